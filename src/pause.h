// The pause: what the pause buttons, Escape and Back do in play, in the SCENE
// mode and in the tutorial, and the game frozen under a menu
// (SK_STATE_GAME_PAUSED_2).
#ifndef SK_PAUSE_H
#define SK_PAUSE_H

#include "qvf/gui.h"

// The pause procedure: the element procedure of the pause buttons
// (SK_MENU_OVERLAY and SK_MENU_OVERLAY_MUSIC), which Escape and Back press. Outside STORY it shows the pause menu
// over the frozen game (or the frozen SCENE mode, its music paused); in
// STORY play the game-over scene plays behind the pause menu.
int sk_menu_proc_overlay_menu(void *data, int element, QVF_GUI *gui);

// The game frozen under a menu: the world runs on without input, and the
// current menu is drawn over the dimmed play screen.
void sk_game_paused_2_logic(void);
void sk_game_paused_2_render(void);

#endif
