// The game's options and their file "skimtile.cfg": defaults, ranges, reading
// and saving; and which video modes suit the monitor.
#include "options.h"

#include <limits.h>
#include <stdio.h>

#include "globals.h"
#include "message.h"
#include "qvf/file.h"
#include "qvf/file_utils.h"
#include "qvf/music.h"
#include "qvf/qvf.h"
#include "qvf/safe_file.h"
#include "qvf/sound.h"

int sk_option[SK_MAX_OPTIONS];

static const char *const config_file_name = "skimtile.cfg";

// Keys in the order they are written.
static const char *const option_key[7] = { "Controls", "Music Volume", "Sound Volume", "Video Mode", "Upload Scores",
	"First Run", "Low Resolution" };
static const int option_slot[7] = { SK_OPTION_CONTROLS, SK_OPTION_MUSIC_VOLUME, SK_OPTION_SOUND_VOLUME,
	SK_OPTION_VIDEO_MODE, SK_OPTION_UPLOAD_SCORES, SK_OPTION_FIRST_RUN, SK_OPTION_LOW_RESOLUTION };

static char *config_file_path(char *buffer, int size)
{
	buffer[0] = '\0';
	if(!qvf_config_path || !qvf_get_filename(qvf_config_path, config_file_name, buffer, size) || !buffer[0])
		return NULL;
	return buffer;
}

// A key's value when it is there, read as an integer: the number it begins
// with ("12abc" reads as 12), 0 when it begins with none ("abc", ""), and a
// number beyond an int as its nearest end, out of every option's range.
static bool read_key(const ALLEGRO_CONFIG *config, const char *key, int *value)
{
	const char *text = al_get_config_value(config, NULL, key);
	if(!text)
		return false;
	*value = qvf_atoi(text);
	return true;
}

// The same as unsigned, so that negative values fall out of range too.
static bool read_unsigned_key(const ALLEGRO_CONFIG *config, const char *key, unsigned int *value)
{
	int number;
	if(!read_key(config, key, &number))
		return false;
	*value = (unsigned int)number;
	return true;
}

static void read_ranged(const ALLEGRO_CONFIG *config, const char *key, int slot, unsigned int last, int fallback)
{
	unsigned int value;
	if(read_unsigned_key(config, key, &value))
		sk_option[slot] = value <= last ? (int)value : fallback;
}

void sk_read_config(const ALLEGRO_CONFIG *config, int monitor_width, int monitor_height)
{
	sk_option[SK_OPTION_CONTROLS] = SK_CONTROLS_AUTO;
	sk_option[SK_OPTION_MUSIC_VOLUME] = SK_VOLUME_FULL;
	sk_option[SK_OPTION_SOUND_VOLUME] = SK_VOLUME_FULL;
	sk_option[SK_OPTION_VIDEO_MODE] = SK_VIDEO_MODE_LARGE_WINDOW;
	if(!sk_video_mode_fits(SK_VIDEO_MODE_LARGE_WINDOW, monitor_width, monitor_height))
	{
		sk_option[SK_OPTION_VIDEO_MODE] = SK_VIDEO_MODE_MEDIUM_WINDOW;
		if(!sk_video_mode_fits(SK_VIDEO_MODE_MEDIUM_WINDOW, monitor_width, monitor_height))
			sk_option[SK_OPTION_VIDEO_MODE] = SK_VIDEO_MODE_SMALL_WINDOW;
	}
	sk_option[SK_OPTION_UPLOAD_SCORES] = SK_UPLOAD_ASK;
	sk_option[SK_OPTION_FIRST_RUN] = 1;
	sk_option[SK_OPTION_LOW_RESOLUTION] = 0;
	if(!config)
		return;

	read_ranged(config, "Controls", SK_OPTION_CONTROLS, 2, SK_CONTROLS_AUTO);
	read_ranged(config, "Music Volume", SK_OPTION_MUSIC_VOLUME, SK_VOLUME_MAX, SK_VOLUME_FULL);
	read_ranged(config, "Sound Volume", SK_OPTION_SOUND_VOLUME, SK_VOLUME_MAX, SK_VOLUME_FULL);
	unsigned int mode;
	if(read_unsigned_key(config, "Video Mode", &mode))
	{
		bool fits = mode < SK_VIDEO_MODES && sk_video_mode_fits((int)mode, monitor_width, monitor_height);
		sk_option[SK_OPTION_VIDEO_MODE] = fits ? (int)mode : SK_VIDEO_MODE_SMALL_WINDOW;
	}
	read_ranged(config, "Upload Scores", SK_OPTION_UPLOAD_SCORES, 2, SK_UPLOAD_ASK);
	// Any int stays; a number at an end of the int range may be a larger one
	// held there, and leaves the default.
	int first_run;
	if(read_key(config, "First Run", &first_run) && first_run != INT_MAX && first_run != INT_MIN)
		sk_option[SK_OPTION_FIRST_RUN] = first_run;
}

void sk_monitor_size(int *width, int *height)
{
	ALLEGRO_MONITOR_INFO info;
	*width = 0;
	*height = 0;
	if(!al_is_system_installed() || al_get_num_video_adapters() < 1 || !al_get_monitor_info(0, &info))
		return;
	if(info.x2 > info.x1 && info.y2 > info.y1)
	{
		*width = info.x2 - info.x1;
		*height = info.y2 - info.y1;
	}
}

float sk_option_volume(int slot)
{
	return sk_option[slot] / (float)SK_VOLUME_FULL;
}

int sk_controls_setting(void)
{
	int value = sk_option[SK_OPTION_CONTROLS];
	return value == SK_CONTROLS_MOUSE || value == SK_CONTROLS_KEYBOARD ? value : SK_CONTROLS_AUTO;
}

void sk_load_config(void)
{
	const ALLEGRO_FILE_INTERFACE *interface = al_get_new_file_interface();
	al_set_standard_file_interface();
	int monitor_width, monitor_height;
	sk_monitor_size(&monitor_width, &monitor_height);

	// What saves cut short left goes (start-up holds the folders); a damaged
	// file is kept aside and every option starts from its default; one that
	// cannot be read at all stays as it is.
	char path[1024];
	int status = QVF_FILE_MISSING;
	ALLEGRO_CONFIG *config = NULL;
	if(config_file_path(path, sizeof(path)))
	{
		qvf_remove_leftover_saves(path);
		config = qvf_load_user_config_file(path, &status);
	}
	if(status == QVF_FILE_DAMAGED && qvf_keep_damaged_file(path))
		sk_hold_title_message(SK_SETTINGS_KEPT_ASIDE_TEXT);
	sk_read_config(config, monitor_width, monitor_height);
	if(config)
		al_destroy_config(config);

	qvf_set_music_volume(sk_option_volume(SK_OPTION_MUSIC_VOLUME));
	qvf_set_new_music_volume(sk_option_volume(SK_OPTION_MUSIC_VOLUME));
	qvf_set_sound_volume(sk_option_volume(SK_OPTION_SOUND_VOLUME));
	if(sk_controls_setting() == SK_CONTROLS_KEYBOARD)
		sk_mouse_off = true;
	al_set_new_file_interface(interface);
}

bool sk_save_config(void)
{
	const ALLEGRO_FILE_INTERFACE *interface = al_get_new_file_interface();
	al_set_standard_file_interface();
	bool ok = false;
	char path[1024];
	ALLEGRO_CONFIG *config = config_file_path(path, sizeof(path)) ? al_create_config() : NULL;
	if(config)
	{
		for(int i = 0; i < 7; i++)
		{
			char value[16];
			snprintf(value, sizeof(value), "%d", sk_option[option_slot[i]]);
			al_set_config_value(config, NULL, option_key[i], value);
		}
		ok = qvf_save_config_file_atomically(config, path);
		if(!ok)
			qvf_print_save_failure(path);
		al_destroy_config(config);
	}
	al_set_new_file_interface(interface);
	if(!ok)
		sk_add_save_failure_message(SK_SETTINGS_NOT_SAVED_TEXT);
	return ok;
}

bool sk_video_mode_fits(int mode, int monitor_width, int monitor_height)
{
	switch(mode)
	{
	case SK_VIDEO_MODE_SMALL_WINDOW:
	case SK_VIDEO_MODE_RESIZABLE_WINDOW:
	case SK_VIDEO_MODE_FULL_SCREEN: return true;
	case SK_VIDEO_MODE_MEDIUM_WINDOW: return monitor_width > 960 && monitor_height > 720;
	case SK_VIDEO_MODE_LARGE_WINDOW: return monitor_width > 1280 && monitor_height > 960;
	default: return false;
	}
}

bool sk_video_mode_okay(int mode)
{
	int width, height;
	sk_monitor_size(&width, &height);
	return sk_video_mode_fits(mode, width, height);
}
