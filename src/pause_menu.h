// The pause menu of the pause buttons (SK_MENU_OVERLAY_PAUSED, QUIT and
// CONTINUE over the frozen game) and its procedures. CONTINUE also answers the
// window-close menu's KEEP PLAYING and the STORY pause, which goes on through
// the continue scene.
#ifndef SK_PAUSE_MENU_H
#define SK_PAUSE_MENU_H

#include <stdbool.h>

#include "qvf/gui.h"

bool sk_create_overlay_paused_menu(void);
int sk_menu_proc_game_paused_quit(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_game_paused_continue(void *data, int element, QVF_GUI *gui);

#endif
