// Recording fakes of the modules still being merged; see front_fakes.h.
#define SK_FRONT_FAKES
#include "support/front_fakes.h"

#include <stdio.h>
#include <string.h>

int sk_option[64];
SK_PROFILES *sk_profiles = NULL;
int sk_end_level = 10;
int sk_fade_tick = 0;
SK_CINEMA *sk_cinema = NULL;

struct SK_CINEMA
{
	int serial;
};
static SK_CINEMA fake_cinema[8];

FRONT_PARTICLE front_particle[FRONT_MAX_PARTICLES];
int front_particles = 0;
int front_reset_particles_calls = 0;
int front_fade_calls = 0;
ALLEGRO_COLOR front_fade_from, front_fade_to;
int front_fade_ticks = 0;
int front_stop_fade_calls = 0;
int front_save_config_calls = 0;
int front_video_mode_calls = 0;
bool front_video_mode_allowed[5];
int front_save_profiles_calls = 0;
char front_saved_profiles_path[1024];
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
char front_drawn_text[256];
float front_drawn_text_x, front_drawn_text_y;
int front_drawn_text_flags;
int front_draw_text_calls = 0;
double front_drand_value[16];
int front_drand_values = 0, front_drand_next = 0;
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
	sk_fade_tick = 0;
	sk_cinema = NULL;
	front_particles = 0;
	front_reset_particles_calls = 0;
	front_fade_calls = 0;
	front_fade_ticks = 0;
	front_stop_fade_calls = 0;
	front_save_config_calls = 0;
	front_video_mode_calls = 0;
	for(int i = 0; i < 5; i++)
		front_video_mode_allowed[i] = true;
	front_save_profiles_calls = 0;
	front_saved_profiles_path[0] = '\0';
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
	front_drawn_text[0] = '\0';
	front_draw_text_calls = 0;
	front_drand_values = front_drand_next = 0;
}

void front_fakes_profiles(int count)
{
	front_profiles.count = count;
	for(int i = 0; i < count && i < SK_MAX_PROFILES; i++)
		snprintf(front_profiles.profile[i].name, SK_PROFILE_NAME_SIZE, "P%d", i);
}

void sk_save_config(void) { front_save_config_calls++; }
bool sk_video_mode_okay(int mode) { return mode >= 0 && mode < 5 && front_video_mode_allowed[mode]; }
void sk_initialize_video_mode(void) { front_video_mode_calls++; }

void sk_clear_profile(SK_PROFILE *profile)
{
	memset(profile, 0, sizeof(*profile));
	for(int i = 0; i < SK_PROFILE_MODES; i++)
		profile->best_word[i] = -1;
}

bool sk_save_profiles(SK_PROFILES *, const char *path)
{
	front_save_profiles_calls++;
	snprintf(front_saved_profiles_path, sizeof(front_saved_profiles_path), "%s", path ? path : "");
	return true;
}

bool sk_game_initialize(int how)
{
	front_game_initialize_calls++;
	front_game_initialize_how = how;
	return true;
}

void sk_game_scroll_level_name(void) { front_scroll_level_name_calls++; }

void sk_reset_particles(int list)
{
	if(list == SK_PARTICLE_LIST_MENU)
		front_particles = 0;
	front_reset_particles_calls++;
}

int sk_add_particle(int list, int type, struct QVF_ANIMATION *animation, ALLEGRO_COLOR color,
	float x, float y, float z, float size, int life, int value)
{
	if(front_particles >= FRONT_MAX_PARTICLES)
		return -1;
	front_particle[front_particles] = { list, type, animation, color, x, y, z, size, life, value };
	return front_particles++;
}

void sk_process_particles(int) {}
void sk_render_particles(int, int) {}

void sk_draw_text(ALLEGRO_FONT *, ALLEGRO_COLOR, ALLEGRO_COLOR, ALLEGRO_COLOR,
	float x, float y, float, float, int flags, const char *text)
{
	front_draw_text_calls++;
	snprintf(front_drawn_text, sizeof(front_drawn_text), "%s", text ? text : "");
	front_drawn_text_x = x;
	front_drawn_text_y = y;
	front_drawn_text_flags = flags;
}

void sk_fade_to(ALLEGRO_COLOR from, ALLEGRO_COLOR to, int ticks)
{
	front_fade_calls++;
	front_fade_from = from;
	front_fade_to = to;
	front_fade_ticks = ticks;
}

void sk_stop_fade(void) { front_stop_fade_calls++; }

ALLEGRO_COLOR sk_darken_color(ALLEGRO_COLOR color, float factor)
{
	return al_map_rgba_f(color.r * factor, color.g * factor, color.b * factor, color.a);
}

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

double qvf_drand(QVF_RNG_STATE *)
{
	if(front_drand_next < front_drand_values)
		return front_drand_value[front_drand_next++];
	return 0.5;
}

void qvf_draw_bitmap(ALLEGRO_BITMAP *bitmap, ALLEGRO_COLOR color, float x, float y, float, int flags)
{
	al_draw_tinted_bitmap(bitmap, color, x, y, flags);
}
