// Feeds arbitrary bytes to the collision object reader; whatever loads must have
// bounded edge lists and save again.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_memfile.h>

#include "qvf/collision.h"

static void check_list(const QVF_COLLISION_LIST *list)
{
	if(list->count < 2 || list->count > QVF_COLLISION_MAX_POINTS)
		abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static bool ready = al_init();
	if(!ready || size == 0)
		return 0;
	void *copy = malloc(size);
	memcpy(copy, data, size);
	// The spacings come from the last byte (past the end of a whole file) so that
	// fine and unusable ones are tried.
	int spacing = (int)(int8_t)data[size - 1];
	ALLEGRO_FILE *file = al_open_memfile(copy, size, "rb");
	QVF_COLLISION_OBJECT *object = qvf_load_collision_object_f(file, spacing, spacing);
	al_fclose(file);
	if(object)
	{
		check_list(&object->top);
		check_list(&object->bottom);
		check_list(&object->left);
		check_list(&object->right);
		char out[256];
		file = al_open_memfile(out, sizeof(out), "wb");
		qvf_save_collision_object_f(object, file);
		al_fclose(file);
		qvf_destroy_collision_object(object);
	}
	free(copy);
	return 0;
}
