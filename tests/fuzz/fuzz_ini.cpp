// Feeds arbitrary text to the shared INI reading path and to each loader that
// reads an INI file. The first byte chooses the loader (modulo 8, so the digit
// characters choose them too), the rest is the file:
//   0 and 7 the reading path alone, 1 "skimtile.cfg", 2 "settings.ini",
//   3 "levels.ini", 4 a shapes file, 5 a cinema script, 6 a per-song INI file.
// Every loader must return (a hang is a failure of the run) and leave what it
// fills inside its ranges.
#include <allegro5/allegro.h>
#include <allegro5/allegro_memfile.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "cinema.h"
#include "options.h"
#include "leaderboards.h"
#include "level.h"
#include "qvf/music.h"
#include "qvf/qvf.h"
#include "qvf/safe_file.h"

#define LOADERS 8

static void require(bool condition)
{
	if(!condition)
		abort();
}

static bool terminated(const char *text, size_t size)
{
	return memchr(text, 0, size) != NULL;
}

// Every section, key and value of an accepted file is valid text again.
static void check_reading_path(const ALLEGRO_CONFIG *config, const uint8_t *text, size_t size)
{
	bool text_file = size <= QVF_MAX_CONFIG_FILE_SIZE && !memchr(text, 0, size) && qvf_is_valid_utf8(text, size);
	require((config != NULL) == text_file);
	if(!config)
		return;
	ALLEGRO_CONFIG_SECTION *section_it = NULL;
	for(const char *section = al_get_first_config_section(config, &section_it); section;
		section = al_get_next_config_section(&section_it))
	{
		require(qvf_is_valid_utf8(section, strlen(section)));
		ALLEGRO_CONFIG_ENTRY *entry_it = NULL;
		for(const char *key = al_get_first_config_entry(config, section, &entry_it); key;
			key = al_get_next_config_entry(&entry_it))
		{
			const char *value = al_get_config_value(config, section, key);
			require(qvf_is_valid_utf8(key, strlen(key)));
			require(!value || qvf_is_valid_utf8(value, strlen(value)));
		}
	}
}

static void check_options(const ALLEGRO_CONFIG *config)
{
	static const int monitor[2][2] = { { 1920, 1200 }, { 800, 600 } };
	for(const auto &m : monitor)
	{
		sk_read_config(config, m[0], m[1]);
		require(sk_option[SK_OPTION_CONTROLS] >= 0 && sk_option[SK_OPTION_CONTROLS] <= 2);
		require(sk_option[SK_OPTION_MUSIC_VOLUME] >= 0 && sk_option[SK_OPTION_MUSIC_VOLUME] <= 200);
		require(sk_option[SK_OPTION_SOUND_VOLUME] >= 0 && sk_option[SK_OPTION_SOUND_VOLUME] <= 200);
		require(sk_option[SK_OPTION_UPLOAD_SCORES] >= 0 && sk_option[SK_OPTION_UPLOAD_SCORES] <= 2);
		require(sk_video_mode_fits(sk_option[SK_OPTION_VIDEO_MODE], m[0], m[1]));
		require(sk_option[SK_OPTION_LOW_RESOLUTION] == 0);
	}
}

static void check_settings(ALLEGRO_CONFIG *config)
{
	qvf_read_settings(config);
	QVF_GFX_REQUEST request;
	memset(&request, 0, sizeof(request));
	request.width = 640;
	request.height = 480;
	request.flags = QVF_FLAG_KEEP_ASPECT;
	qvf_read_gfx_settings(config, &request.settings);
	request.monitors = 1;
	request.monitor[0][2] = 1280;
	request.monitor[0][3] = 1024;
	QVF_GFX_PLAN plan;
	qvf_plan_gfx_mode(&request, &plan);
	// A saved size is fitted to the screen.
	require(plan.width >= 1 && plan.width <= 1280 && plan.height >= 1 && plan.height <= 1024);
	request.live = true;
	qvf_plan_gfx_mode(&request, &plan);
	ALLEGRO_CONFIG *kept = qvf_config;
	qvf_config = config;
	char url[256];
	if(sk_leaderboard_server_url("/qvnet2/leaderboards/query.php", url, sizeof(url)))
		require(terminated(url, sizeof(url)));
	qvf_config = kept;
}

static void check_level_list(const ALLEGRO_CONFIG *config)
{
	static SK_LEVEL slot;
	for(int number = 0; number <= 17; number++)
	{
		sk_read_level_section(&slot, config, number);
		require(terminated(slot.name, sizeof(slot.name)));
		require(terminated(slot.music_artist, sizeof(slot.music_artist)));
		require(terminated(slot.music_title, sizeof(slot.music_title)));
	}
}

static void check_shapes(const ALLEGRO_CONFIG *config)
{
	static const float size[3][2] = { { 512.0f, 256.0f }, { 1.0f, 1.0f }, { 1024.0f, 4096.0f } };
	for(const auto &s : size)
	{
		SK_LEVEL slot;
		memset(&slot, 0, sizeof(slot));
		if(!sk_read_level_shapes(&slot, config, s[0], s[1]))
			continue;
		require(slot.source_count >= 0 && slot.source_count <= SK_MAX_LEVEL_SHAPES);
		for(int i = 0; i < slot.source_count; i++)
		{
			const SK_SHAPE_SOURCE *source = &slot.source[i];
			require(
				source->width > 0.0f && source->height > 0.0f && isfinite(source->width) && isfinite(source->height));
		}
	}
}

// The script is read and played for a while, as its scene would be.
static void check_cinema(const ALLEGRO_CONFIG *config)
{
	SK_CINEMA *cinema = sk_create_cinema();
	if(!cinema)
		return;
	sk_read_cinema_script(cinema, config, NULL);
	require(cinema->event_count >= 0 && cinema->event_count <= SK_CINEMA_MAX_EVENTS);
	for(int tick = 0; tick < 256 && (unsigned)cinema->tick <= (unsigned)cinema->length; tick++)
	{
		sk_process_cinema(cinema);
		require(cinema->entity_count >= 0 && cinema->entity_count <= SK_CINEMA_MAX_ENTITIES);
	}
	sk_destroy_cinema(cinema);
}

static void check_song_settings(const ALLEGRO_CONFIG *config)
{
	QVF_MUSIC_SETTINGS settings;
	qvf_get_music_settings("data/music/song.ogg", config, false, &settings);
	require(settings.gain >= 0.0f && settings.gain <= QVF_MUSIC_MAX_GAIN);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static bool ready = al_init();
	if(!ready || size == 0)
		return 0;
	int loader = data[0] % LOADERS;
	const uint8_t *text = data + 1;
	size_t length = size - 1;
	// The reading path reads an open file, as it reads every file (a memory
	// file cannot be empty: an empty file is read as text).
	ALLEGRO_CONFIG *config;
	if(length)
	{
		unsigned char *copy = (unsigned char *)malloc(length);
		if(!copy)
			return 0;
		memcpy(copy, text, length);
		ALLEGRO_FILE *file = al_open_memfile(copy, (int64_t)length, "rb");
		int status = QVF_FILE_DAMAGED;
		config = file ? qvf_load_config_file_f(file, &status) : NULL;
		if(file)
			al_fclose(file);
		free(copy);
		require((config != NULL) == (status == QVF_FILE_READ));
	}
	else
		config = qvf_parse_config_text(text, 0);
	switch(loader)
	{
	case 0: check_reading_path(config, text, length); break;
	case 1: check_options(config); break;
	case 2:
		if(config)
			check_settings(config);
		break;
	case 3:
		if(config)
			check_level_list(config);
		break;
	case 4:
		if(config)
			check_shapes(config);
		break;
	case 5: check_cinema(config); break;
	case 6: check_song_settings(config); break;
	default: check_reading_path(config, text, length); break;
	}
	if(config)
		al_destroy_config(config);
	return 0;
}
