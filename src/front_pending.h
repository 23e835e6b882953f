// Declarations of modules being merged from their own branches: the options
// file and video modes, profiles, game set-up, particles and outlined text,
// floating messages and the fade, the music queue, scenes, and the framework's
// sound volumes, random doubles and projected bitmaps. Only what the menus and
// the title screen use is declared here; this file goes once those modules'
// own headers are in.
#ifndef SK_FRONT_PENDING_H
#define SK_FRONT_PENDING_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <stdbool.h>

#include "qvf/rng.h"
#include "qvf/view.h"

struct QVF_ANIMATION;

// Options ("skimtile.cfg") and video modes.
#define SK_OPTION_CONTROLS       0
#define SK_OPTION_MUSIC_VOLUME   1
#define SK_OPTION_SOUND_VOLUME   2
#define SK_OPTION_UPLOAD_SCORES  3
#define SK_OPTION_FIRST_RUN      4
#define SK_OPTION_VIDEO_MODE     5
#define SK_OPTION_LOW_RESOLUTION 6

#define SK_CONTROLS_AUTO     0
#define SK_CONTROLS_MOUSE    1
#define SK_CONTROLS_KEYBOARD 2

#define SK_UPLOAD_AUTO   0
#define SK_UPLOAD_ASK    1
#define SK_UPLOAD_MANUAL 2

extern int sk_option[64];
void sk_save_config(void);
bool sk_video_mode_okay(int mode);
void sk_initialize_video_mode(void);

// Profiles.
#define SK_MAX_PROFILES      32
#define SK_PROFILE_NAME_SIZE 256
#define SK_PROFILE_MODES     64
#define SK_PROFILE_FLAG_UNLOCKED 0x1000
#define SK_AWARD_ENLIGHTENED 0x1

typedef struct SK_PROFILE
{
	char name[SK_PROFILE_NAME_SIZE];
	int *words;
	int capacity;
	int count;
	int play_ticks;
	int moves;
	int undos;
	int invalid_words;
	int highest_progress;
	int games_played;
	int high_score[SK_PROFILE_MODES];
	int best_word[SK_PROFILE_MODES];
	int awards;
	int flags;
} SK_PROFILE;

typedef struct SK_PROFILES
{
	SK_PROFILE profile[SK_MAX_PROFILES];
	int count;
} SK_PROFILES;

extern SK_PROFILES *sk_profiles;
void sk_clear_profile(SK_PROFILE *profile);
bool sk_save_profiles(SK_PROFILES *table, const char *path);

// Game set-up and levels.
bool sk_game_initialize(int how);
void sk_game_scroll_level_name(void);
extern int sk_end_level;

// Particles and outlined text.
#define SK_PARTICLE_LIST_MENU 0
#define SK_TEXT_CENTER  1
#define SK_TEXT_SHADOW  2
#define SK_TEXT_OUTLINE 4

void sk_reset_particles(int list);
int sk_add_particle(int list, int type, struct QVF_ANIMATION *animation, ALLEGRO_COLOR color,
	float x, float y, float z, float size, int life, int value);
void sk_process_particles(int list);
void sk_render_particles(int list, int type);
void sk_draw_text(ALLEGRO_FONT *font, ALLEGRO_COLOR text_color, ALLEGRO_COLOR outline, ALLEGRO_COLOR shadow,
	float x, float y, float shadow_dx, float shadow_dy, int flags, const char *text);

// The screen fade and colours.
extern int sk_fade_tick;
void sk_fade_to(ALLEGRO_COLOR from, ALLEGRO_COLOR to, int ticks);
void sk_stop_fade(void);
ALLEGRO_COLOR sk_darken_color(ALLEGRO_COLOR color, float factor);

// The music queue and the framework's volumes.
bool sk_play_music(const char *file);
void qvf_set_music_volume(float volume);
void qvf_set_sound_volume(float volume);

// Scenes.
typedef struct SK_CINEMA SK_CINEMA;
extern SK_CINEMA *sk_cinema;
SK_CINEMA *sk_load_cinema_script(const char *path);
void sk_set_cinema_view_callbacks(SK_CINEMA *cinema, void (*logic)(void), void (*render)(void));
void sk_destroy_cinema(SK_CINEMA *cinema);
void sk_game_view_logic(void);
void sk_game_view_render(void);

// The framework's random doubles in [0, 1).
double qvf_drand(QVF_RNG_STATE *state);

// Stand-ins that let the program link before those modules arrive. They are
// weak, so the real definitions (and the tests' recording fakes) replace them.
#ifndef SK_FRONT_FAKES
#define SK_PENDING_STAND_IN __attribute__((weak))
SK_PENDING_STAND_IN int sk_option[64];
SK_PENDING_STAND_IN SK_PROFILES *sk_profiles;
SK_PENDING_STAND_IN int sk_end_level = 10;
SK_PENDING_STAND_IN int sk_fade_tick;
SK_PENDING_STAND_IN SK_CINEMA *sk_cinema;
SK_PENDING_STAND_IN void sk_save_config(void) {}
SK_PENDING_STAND_IN bool sk_video_mode_okay(int mode) { return mode == 0 || mode == 3 || mode == 4; }
SK_PENDING_STAND_IN void sk_initialize_video_mode(void) {}
SK_PENDING_STAND_IN void sk_clear_profile(SK_PROFILE *profile) { *profile = SK_PROFILE(); }
SK_PENDING_STAND_IN bool sk_save_profiles(SK_PROFILES *, const char *) { return false; }
SK_PENDING_STAND_IN bool sk_game_initialize(int) { return false; }
SK_PENDING_STAND_IN void sk_game_scroll_level_name(void) {}
SK_PENDING_STAND_IN void sk_reset_particles(int) {}
SK_PENDING_STAND_IN int sk_add_particle(int, int, struct QVF_ANIMATION *, ALLEGRO_COLOR,
	float, float, float, float, int, int) { return -1; }
SK_PENDING_STAND_IN void sk_process_particles(int) {}
SK_PENDING_STAND_IN void sk_render_particles(int, int) {}
SK_PENDING_STAND_IN void sk_draw_text(ALLEGRO_FONT *font, ALLEGRO_COLOR text_color, ALLEGRO_COLOR, ALLEGRO_COLOR,
	float x, float y, float, float, int flags, const char *text)
{
	if(font && text)
		al_draw_text(font, text_color, x, y, (flags & SK_TEXT_CENTER) ? ALLEGRO_ALIGN_CENTRE : 0, text);
}
SK_PENDING_STAND_IN void sk_fade_to(ALLEGRO_COLOR, ALLEGRO_COLOR, int) {}
SK_PENDING_STAND_IN void sk_stop_fade(void) {}
SK_PENDING_STAND_IN ALLEGRO_COLOR sk_darken_color(ALLEGRO_COLOR color, float factor)
{
	return al_map_rgba_f(color.r * factor, color.g * factor, color.b * factor, color.a);
}
SK_PENDING_STAND_IN bool sk_play_music(const char *) { return false; }
SK_PENDING_STAND_IN void qvf_set_music_volume(float) {}
SK_PENDING_STAND_IN void qvf_set_sound_volume(float) {}
SK_PENDING_STAND_IN SK_CINEMA *sk_load_cinema_script(const char *) { return NULL; }
SK_PENDING_STAND_IN void sk_set_cinema_view_callbacks(SK_CINEMA *, void (*)(void), void (*)(void)) {}
SK_PENDING_STAND_IN void sk_destroy_cinema(SK_CINEMA *) {}
SK_PENDING_STAND_IN void sk_game_view_logic(void) {}
SK_PENDING_STAND_IN void sk_game_view_render(void) {}
SK_PENDING_STAND_IN double qvf_drand(QVF_RNG_STATE *state) { return qvf_random(state, 65536) / 65536.0; }
SK_PENDING_STAND_IN void qvf_draw_bitmap(ALLEGRO_BITMAP *bitmap, ALLEGRO_COLOR color, float x, float y, float z, int flags)
{
	(void)z;
	al_draw_tinted_bitmap(bitmap, color, x, y, flags);
}
#endif

#endif
