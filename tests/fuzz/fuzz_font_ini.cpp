// Feeds arbitrary text to the font companion INI reader.
#include "qvf/font.h"
#include <allegro5/allegro_memfile.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static bool ready = al_init();
	if(!ready || size == 0)
		return 0;
	unsigned char *copy = (unsigned char *)malloc(size);
	memcpy(copy, data, size);
	ALLEGRO_FILE *file = al_open_memfile(copy, size, "rb");
	ALLEGRO_CONFIG *patch = al_load_config_file_f(file);
	al_fclose(file);
	free(copy);
	if(!patch)
		return 0;
	// The input overrides keys of a complete, valid companion file, so that
	// both the checks and the accepted path are reached.
	ALLEGRO_CONFIG *config = al_create_config();
	for(int i = 0; i < 256; i++)
	{
		char section[32];
		snprintf(section, sizeof(section), "glyph %d", i);
		al_set_config_value(config, section, "x", "1");
		al_set_config_value(config, section, "y", "1");
		al_set_config_value(config, section, "width", "8");
		al_set_config_value(config, section, "height", "10");
	}
	al_merge_config_into(config, patch);
	al_destroy_config(patch);
	QVF_FONT font;
	memset(&font, 0, sizeof(font));
	if(qvf_read_font_config(&font, config, 256, 256))
	{
		// Accepted cells lie on the page; measuring and wrapping stay in bounds.
		for(int i = 0; i < 256; i++)
		{
			if(font.glyph[i].x + font.glyph[i].width > 256 || font.glyph[i].y + font.glyph[i].height > 256)
				abort();
		}
		QVF_TEXT_LINE_DATA lines;
		qvf_get_text_width(&font, "Sample text\xB3\xFF");
		qvf_create_text_line_data(&lines, &font, 120.0f, 8.0f, "The quick brown fox jumps over the lazy dog.\nAgain!");
	}
	al_destroy_config(config);
	return 0;
}
