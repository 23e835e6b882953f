// Feeds arbitrary text, through the shared INI reading path, to the font
// companion INI reader. No picture is loaded: the reader is given the page
// size, so the run makes thousands of executions a second.
#include "qvf/font.h"
#include "qvf/safe_file.h"
#include <allegro5/allegro_memfile.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char *const glyph_keys[4] = { "x", "y", "width", "height" };
static const char *const glyph_values[4] = { "1", "1", "8", "10" };

// A complete, valid companion file, made once; each input overrides some of
// its keys for one run, so that both the checks and the accepted path are
// reached, and is taken out of it again afterwards.
static ALLEGRO_CONFIG *base_config(void)
{
	ALLEGRO_CONFIG *config = al_create_config();
	for(int i = 0; i < 256; i++)
	{
		char section[32];
		snprintf(section, sizeof(section), "glyph %d", i);
		for(int k = 0; k < 4; k++)
			al_set_config_value(config, section, glyph_keys[k], glyph_values[k]);
	}
	return config;
}

// The glyph number of a section the base holds, -1 for any other.
static int base_glyph(const char *section)
{
	int glyph;
	char again[32];
	if(sscanf(section, "glyph %d", &glyph) != 1 || glyph < 0 || glyph > 255)
		return -1;
	snprintf(again, sizeof(again), "glyph %d", glyph);
	return strcmp(again, section) ? -1 : glyph;
}

static int base_key(const char *key)
{
	for(int k = 0; k < 4; k++)
	{
		if(!strcmp(key, glyph_keys[k]))
			return k;
	}
	return -1;
}

// Puts back what the patch changed: base keys get their value again, other
// keys and sections go.
static void restore(ALLEGRO_CONFIG *config, const ALLEGRO_CONFIG *patch)
{
	ALLEGRO_CONFIG_SECTION *section_it = NULL;
	for(const char *section = al_get_first_config_section(patch, &section_it); section;
		section = al_get_next_config_section(&section_it))
	{
		bool in_base = base_glyph(section) >= 0;
		if(!in_base && section[0])
		{
			al_remove_config_section(config, section);
			continue;
		}
		ALLEGRO_CONFIG_ENTRY *entry_it = NULL;
		for(const char *key = al_get_first_config_entry(patch, section, &entry_it); key;
			key = al_get_next_config_entry(&entry_it))
		{
			int k = in_base ? base_key(key) : -1;
			if(k >= 0)
				al_set_config_value(config, section, key, glyph_values[k]);
			else
				al_remove_config_key(config, section, key);
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static bool ready = al_init();
	static ALLEGRO_CONFIG *config = ready ? base_config() : NULL;
	if(!config || size == 0)
		return 0;
	unsigned char *copy = (unsigned char *)malloc(size);
	memcpy(copy, data, size);
	ALLEGRO_FILE *file = al_open_memfile(copy, (int64_t)size, "rb");
	ALLEGRO_CONFIG *patch = file ? qvf_load_config_file_f(file, NULL) : NULL;
	if(file)
		al_fclose(file);
	free(copy);
	if(!patch)
		return 0;
	al_merge_config_into(config, patch);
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
	restore(config, patch);
	al_destroy_config(patch);
	return 0;
}
