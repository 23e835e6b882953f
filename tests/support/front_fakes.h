// Recording fakes of the modules the menus and the title screen call that are
// not in yet (options saving and video modes, game set-up, music, volumes and
// scenes), and a profile table for the menus to show. Only the menu, title
// and name-entry tests link them in, by calling front_fakes_reset().
#ifndef TESTS_SUPPORT_FRONT_FAKES_H
#define TESTS_SUPPORT_FRONT_FAKES_H

#include <allegro5/allegro.h>

#include "front_pending.h"
#include "profile.h"

extern int front_save_config_calls;
extern int front_video_mode_calls;
extern bool front_video_mode_allowed[5];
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
extern SK_PROFILES front_profiles;

// Clears every record, points sk_profiles at an empty front_profiles, sets the
// options to their defaults (first run off), stops the fade and empties the
// menu particles.
void front_fakes_reset(void);
// Fills front_profiles with `count` profiles named "P0", "P1", ...
void front_fakes_profiles(int count);
// Menu particles added since the list was last reset.
int front_menu_particles(void);

#endif
