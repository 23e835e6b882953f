// The game's spine: start-up, window closing and shut-down. The state numbers
// and the globals every state shares are in globals.h.
#ifndef SKIMTILE_H
#define SKIMTILE_H

#include <allegro5/allegro.h>

#include "globals.h" // IWYU pragma: export

// Framework flags asked for by the command line ("-opengl" adds OpenGL).
int sk_startup_flags(int argc, char **argv);
bool sk_initialize(int argc, char **argv);
void sk_event_handler(ALLEGRO_EVENT *event, void *data);
// The window's close button: the quit prompt, the window-close menu or the
// end, as the screen shown takes it. During the passage between the title
// and a game it waits for sk_answer_waiting_close, which each tick calls.
void sk_close(void);
void sk_answer_waiting_close(void);

// What ending the program saves, however it ends (the window closed, a
// logout, an interrupt, the display gone): the options, and the profiles when
// a game was under way or their last save failed. sk_exit saves it first.
void sk_save_at_exit(void);
void sk_exit(void);

#endif
