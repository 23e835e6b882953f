// Recording fakes of the scene player, which the title screen calls and which
// is not in yet, and a profile table for the menus to show. Only the menu,
// title and name-entry tests link them in, by calling front_fakes_reset().
#ifndef TESTS_SUPPORT_FRONT_FAKES_H
#define TESTS_SUPPORT_FRONT_FAKES_H

#include <allegro5/allegro.h>

#include "front_pending.h"
#include "profile.h"

extern int front_cinema_loads;
extern char front_cinema_path[256];
extern bool front_cinema_fails;
extern void (*front_cinema_logic)(void);
extern void (*front_cinema_render)(void);
extern SK_PROFILES front_profiles;

// Clears every record, frees what an earlier game set-up left (word lists,
// collision boxes, level slots), points sk_profiles at an empty
// front_profiles, sets the options to their defaults (first run off), stops
// the fade and empties the menu particles, the game's messages and the music
// queue.
void front_fakes_reset(void);
// Fills front_profiles with `count` profiles named "P0", "P1", ...
void front_fakes_profiles(int count);
// Menu particles added since the list was last reset.
int front_menu_particles(void);

#endif
