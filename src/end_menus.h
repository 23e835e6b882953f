// The game-flow menus, built once at start-up: the STORY game-over menu
// (RETRY, GIVE UP), the STORY pause (QUIT GAME, CONTINUE), the window-close
// menu of play and scenes (EXIT TO OS, KEEP PLAYING), the end menu of the
// other modes (PLAY AGAIN, QUIT) and the pause button of play, and
// their procedures.
#ifndef SK_END_MENUS_H
#define SK_END_MENUS_H

#include <stdbool.h>

#include "qvf/gui.h"

bool sk_create_game_over_menu(void);        // 10
bool sk_create_game_paused_menu(void);      // 11
bool sk_create_game_paused_exit_menu(void); // 13
bool sk_create_game_done_menu(void);        // 15
bool sk_create_overlay_menu(void);          // 21

// Makes the window-close menu current over the screen of `state` (its
// selection left as it is), KEEP PLAYING described by what it returns to:
// the game in progress, or the credits, the ending or the SCENE mode.
void sk_show_game_paused_exit_menu(int state);

int sk_menu_proc_game_over_retry(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_game_over_give_up(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_game_paused_exit(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_game_retry(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_game_quit(void *data, int element, QVF_GUI *gui);

#endif
