// Feeds arbitrary bytes to the "QVFV" vector object reader; whatever loads must
// hold at most 256 finite segments and save again.
#include "qvf/vector.h"
#include <allegro5/allegro_memfile.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// Loads each input as a vector object through a memory file and, if that succeeds, checks it here,
// saves it to a second memory file and destroys it. A segment count outside 0 to
// QVF_VECTOR_MAX_SEGMENTS, or an infinite or NaN coordinate or thickness, aborts the run.
static void check_object(const QVF_VECTOR_OBJECT *object)
{
	if(object->segments < 0 || object->segments > QVF_VECTOR_MAX_SEGMENTS)
		abort();
	for(int i = 0; i < object->segments; i++)
	{
		const QVF_VECTOR_SEGMENT *s = object->segment[i];
		if(!isfinite(s->x1) || !isfinite(s->y1) || !isfinite(s->z1) || !isfinite(s->x2) || !isfinite(s->y2)
			|| !isfinite(s->z2) || !isfinite(s->thickness))
			abort();
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static bool ready = al_init();
	if(!ready || size == 0)
		return 0;
	// The memory file works directly on this block instead of holding its own copy, so the block
	// has to stay allocated until al_fclose.
	void *copy = malloc(size);
	memcpy(copy, data, size);
	ALLEGRO_FILE *file = al_open_memfile(copy, (int64_t)size, "rb");
	QVF_VECTOR_OBJECT *object = qvf_load_vector_object_f(file);
	al_fclose(file);
	if(object)
	{
		check_object(object);
		static char out[64 * 1024];
		file = al_open_memfile(out, sizeof(out), "wb");
		qvf_save_vector_object_f(object, file);
		al_fclose(file);
		qvf_destroy_vector_object(object);
	}
	free(copy);
	return 0;
}
