// Feeds arbitrary bytes to the "QVFVF" vector font reader; whatever loads must
// measure every character code, keep a height of at least 0 and save again.
#include "qvf/vector.h"
#include <allegro5/allegro_memfile.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static bool ready = al_init();
	if(!ready || size == 0)
		return 0;
	void *copy = malloc(size);
	memcpy(copy, data, size);
	ALLEGRO_FILE *file = al_open_memfile(copy, (int64_t)size, "rb");
	QVF_VECTOR_FONT *font = qvf_load_vector_font_f(file);
	al_fclose(file);
	if(font)
	{
		if(!(font->height >= 0) || !isfinite(font->height))
			abort();
		// Every byte value, those above 127 included, as one text.
		char text[QVF_VECTOR_FONT_CHARACTERS];
		for(int i = 1; i < QVF_VECTOR_FONT_CHARACTERS; i++)
			text[i - 1] = (char)i;
		text[QVF_VECTOR_FONT_CHARACTERS - 1] = '\0';
		qvf_get_vector_text_width(font, text);
		static char out[1024 * 1024];
		file = al_open_memfile(out, sizeof(out), "wb");
		qvf_save_vector_font_f(font, file);
		al_fclose(file);
		qvf_destroy_vector_font(font);
	}
	free(copy);
	return 0;
}
