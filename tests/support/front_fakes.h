// A profile table for the menus to show, a reset of what the menu, title and
// name-entry tests share, and the title with its menus built. Only those tests
// link it in, by calling front_fakes_reset() or front_fakes_open_title().
#ifndef TESTS_SUPPORT_FRONT_FAKES_H
#define TESTS_SUPPORT_FRONT_FAKES_H

#include <allegro5/allegro.h>

#include "cinema.h"
#include "profile.h"

extern SK_PROFILES front_profiles;

// Clears every record, frees what an earlier game set-up left (word lists,
// collision boxes, level slots, a scene), points sk_profiles at an empty
// front_profiles, sets the options to their defaults (first run off), stops
// the fade and empties the menu particles, the game's messages and the music
// queue.
void front_fakes_reset(void);
// Fills front_profiles with `count` profiles named "P0", "P1", ...
void front_fakes_profiles(int count);
// No key, touch or mouse button down, and the pointer far off the screen.
void front_fakes_no_input(void);
// Menu particles added since the list was last reset.
int front_menu_particles(void);

// The title as the title, menu, credits and privacy tests start from it: a
// reset with `profiles` profiles (front_fakes_profiles), no input, no click
// pending, no name being typed, no game (sk_game cleared), the title state
// (also the one remembered under a menu over it), and its fixed menus built
// with the main menu open. A failure fails the test at once.
void front_fakes_open_title(int profiles);
// Frees the title's menus and leaves the title state with the main menu
// current and no pointer slot or mouse button down.
void front_fakes_close_title(void);

#endif
