// Feeds arbitrary bytes to the animation loader through a memory file.
#include "qvf/animation.h"
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static bool ready = al_init() && al_init_image_addon();
	if(!ready || size == 0)
		return 0;
	unsigned char *copy = (unsigned char *)malloc(size);
	memcpy(copy, data, size);
	ALLEGRO_FILE *file = al_open_memfile(copy, size, "rb");
	QVF_ANIMATION *animation = qvf_load_animation_f(file, "fuzz.qva");
	if(animation)
	{
		// Every lookup must stay inside the loaded lists.
		for(int tick = 0; tick < 2 * QVF_ANIMATION_MAX_TICKS + 3; tick += 7)
		{
			qvf_animation_get_frame(animation, tick);
			qvf_animation_get_bitmap(animation, tick);
		}
		qvf_destroy_animation(animation);
	}
	al_fclose(file);
	free(copy);
	return 0;
}
