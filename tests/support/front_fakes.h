// Recording fakes of the modules the menus and the title screen call that are
// still being merged (options, profiles, game set-up, particles, text, fade,
// music, scenes). Only the menu, title and name-entry tests link them in, by
// calling front_fakes_reset().
#ifndef TESTS_SUPPORT_FRONT_FAKES_H
#define TESTS_SUPPORT_FRONT_FAKES_H

#include <allegro5/allegro.h>

#include "front_pending.h"

typedef struct FRONT_PARTICLE
{
	int list, type;
	struct QVF_ANIMATION *animation;
	ALLEGRO_COLOR color;
	float x, y, z, size;
	int life, value;
} FRONT_PARTICLE;

#define FRONT_MAX_PARTICLES 256

extern FRONT_PARTICLE front_particle[FRONT_MAX_PARTICLES];
extern int front_particles;              // added since the last reset of list 0
extern int front_reset_particles_calls;
extern int front_fade_calls;
extern ALLEGRO_COLOR front_fade_from, front_fade_to;
extern int front_fade_ticks;
extern int front_stop_fade_calls;
extern int front_save_config_calls;
extern int front_video_mode_calls;
extern bool front_video_mode_allowed[5];
extern int front_save_profiles_calls;
extern char front_saved_profiles_path[1024];
extern int front_game_initialize_calls;
extern int front_game_initialize_how;
extern int front_scroll_level_name_calls;
extern int front_cinema_loads;
extern char front_cinema_path[256];
extern bool front_cinema_fails;
extern void (*front_cinema_logic)(void);
extern void (*front_cinema_render)(void);
extern float front_music_volume, front_sound_volume;
extern char front_music_played[256];
extern char front_drawn_text[256];
extern float front_drawn_text_x, front_drawn_text_y;
extern int front_drawn_text_flags;
extern int front_draw_text_calls;
extern double front_drand_value[16];    // returned in turn; 0.5 once used up
extern int front_drand_values, front_drand_next;
extern SK_PROFILES front_profiles;

// Clears every record, points sk_profiles at an empty front_profiles, sets the
// options to their defaults (first run off) and the fade to finished.
void front_fakes_reset(void);
// Fills front_profiles with `count` profiles named "P0", "P1", ...
void front_fakes_profiles(int count);

#endif
