// The game-flow menus, built once at start-up: the STORY game-over menu
// (RETRY, GIVE UP), the STORY pause (QUIT GAME, CONTINUE), the window-close
// menu of play and scenes (EXIT TO OS, KEEP PLAYING), the end menu of the
// other modes (PLAY AGAIN, QUIT) and the pause button of play; their
// procedures, and the scene change they share.
#ifndef SK_END_MENUS_H
#define SK_END_MENUS_H

#include <stdbool.h>

#include "cinema.h"
#include "qvf/gui.h"

bool sk_create_game_over_menu(void);        // 10
bool sk_create_game_paused_menu(void);      // 11
bool sk_create_game_paused_exit_menu(void); // 13
bool sk_create_game_done_menu(void);        // 15
bool sk_create_overlay_menu(void);          // 21

int sk_menu_proc_game_over_retry(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_game_over_give_up(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_game_paused_exit(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_game_retry(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_game_quit(void *data, int element, QVF_GUI *gui);

// Replaces the running scene with the one `script` describes, shown through
// the two view procedures. qvf_timer stops while the script loads and always
// runs again afterwards. False when no scene could be made (sk_cinema is then
// NULL).
bool sk_start_scene(const char *script, SK_CINEMA_PROC logic, SK_CINEMA_PROC render);

#endif
