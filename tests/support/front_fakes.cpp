// Recording fakes of the modules still to come; see front_fakes.h.
#include "support/front_fakes.h"

#include <stdio.h>
#include <string.h>

#include "message.h"
#include "particle.h"

struct SK_CINEMA
{
	int serial;
};
static SK_CINEMA fake_cinema[8];

int front_save_config_calls = 0;
int front_video_mode_calls = 0;
bool front_video_mode_allowed[5];
int front_game_initialize_calls = 0;
int front_game_initialize_how = -1;
int front_scroll_level_name_calls = 0;
int front_cinema_loads = 0;
char front_cinema_path[256];
bool front_cinema_fails = false;
void (*front_cinema_logic)(void) = NULL;
void (*front_cinema_render)(void) = NULL;
float front_music_volume = -1, front_sound_volume = -1;
char front_music_played[256];
SK_PROFILES front_profiles;

void front_fakes_reset(void)
{
	memset(sk_option, 0, sizeof(sk_option));
	sk_option[SK_OPTION_MUSIC_VOLUME] = 100;
	sk_option[SK_OPTION_SOUND_VOLUME] = 100;
	sk_option[SK_OPTION_UPLOAD_SCORES] = SK_UPLOAD_ASK;
	sk_option[SK_OPTION_VIDEO_MODE] = 0;
	memset(&front_profiles, 0, sizeof(front_profiles));
	sk_profiles = &front_profiles;
	sk_end_level = 10;
	sk_cinema = NULL;
	sk_stop_fade();
	sk_reset_particles(SK_PARTICLE_LIST_MENU);
	front_save_config_calls = 0;
	front_video_mode_calls = 0;
	for(int i = 0; i < 5; i++)
		front_video_mode_allowed[i] = true;
	front_game_initialize_calls = 0;
	front_game_initialize_how = -1;
	front_scroll_level_name_calls = 0;
	front_cinema_loads = 0;
	front_cinema_path[0] = '\0';
	front_cinema_fails = false;
	front_cinema_logic = NULL;
	front_cinema_render = NULL;
	front_music_volume = front_sound_volume = -1;
	front_music_played[0] = '\0';
}

void front_fakes_profiles(int count)
{
	front_profiles.count = count;
	for(int i = 0; i < count && i < SK_MAX_PROFILES; i++)
		snprintf(front_profiles.profile[i].name, SK_PROFILE_NAME_SIZE, "P%d", i);
}

int front_menu_particles(void)
{
	return sk_current_particle[SK_PARTICLE_LIST_MENU];
}

void sk_save_config(void) { front_save_config_calls++; }
bool sk_video_mode_okay(int mode) { return mode >= 0 && mode < 5 && front_video_mode_allowed[mode]; }
void sk_initialize_video_mode(void) { front_video_mode_calls++; }

bool sk_game_initialize(int how)
{
	front_game_initialize_calls++;
	front_game_initialize_how = how;
	return true;
}

void sk_game_scroll_level_name(void) { front_scroll_level_name_calls++; }

bool sk_play_music(const char *file)
{
	snprintf(front_music_played, sizeof(front_music_played), "%s", file ? file : "");
	return true;
}

void qvf_set_music_volume(float volume) { front_music_volume = volume; }
void qvf_set_sound_volume(float volume) { front_sound_volume = volume; }

SK_CINEMA *sk_load_cinema_script(const char *path)
{
	front_cinema_loads++;
	snprintf(front_cinema_path, sizeof(front_cinema_path), "%s", path ? path : "");
	if(front_cinema_fails)
		return NULL;
	SK_CINEMA *cinema = &fake_cinema[front_cinema_loads % 8];
	cinema->serial = front_cinema_loads;
	return cinema;
}

void sk_set_cinema_view_callbacks(SK_CINEMA *, void (*logic)(void), void (*render)(void))
{
	front_cinema_logic = logic;
	front_cinema_render = render;
}

void sk_destroy_cinema(SK_CINEMA *) {}
void sk_game_view_logic(void) {}
void sk_game_view_render(void) {}
