// The globals that every layer of the game shares: the state numbers and the
// current and remembered states, the tick counter, keyboard control, the text
// being entered, the game's own event queue for the leaderboard worker, and the
// random generator of effects. The spine (init.cpp) sets them up at start-up.
#ifndef SK_GLOBALS_H
#define SK_GLOBALS_H

#include <allegro5/allegro.h>
#include "qvf/rng.h"

// State numbers; 4, 9 and 23 name no state.
#define SK_STATE_LOGO            0
#define SK_STATE_TITLE           1
#define SK_STATE_GAME            2
#define SK_STATE_GAME_OVER       3
#define SK_STATE_TITLE_EXIT      5
#define SK_STATE_GAME_INTRO      6
#define SK_STATE_GAME_OVER_WAIT  7
#define SK_STATE_TITLE_CREDITS   8
#define SK_STATE_GAME_PAUSED     10
#define SK_STATE_GAME_CONTINUE   11
#define SK_STATE_GAME_QUIT       12
#define SK_STATE_GAME_WIN        13
#define SK_STATE_TITLE_TO_GAME   14
#define SK_STATE_GAME_EXIT       15
#define SK_STATE_GAME_TALLY      16
#define SK_STATE_GAME_DONE       17
#define SK_STATE_GAME_PAUSED_2   18
#define SK_STATE_GAME_TUTORIAL   19
#define SK_STATE_OVERLAY_MENU    20
#define SK_STATE_GAME_MUSIC      21
#define SK_STATE_GAME_MUSIC_QUIT 22
#define SK_STATE_PRIVACY         24
#define SK_STATES                25

extern int sk_state;

// The remembered states: what a menu over a frozen screen, or the program's
// closing fade, draws and returns to. Each is written when such a menu or
// fade begins and read while it stands and when it is answered.

// The state frozen and drawn dimmed under SK_STATE_OVERLAY_MENU, which the
// menu's answers go back to: set by the window-close handler (init.cpp) over
// a scene, the tutorial, the credits, the SCENE mode and the privacy page,
// and by the pause (pause.cpp) over the SCENE mode. Read by the frame
// (state.cpp), the shut-down (exit.cpp) and the answers (menu_proc.cpp,
// pause_menu.cpp, end_menus.cpp).
extern int sk_pause_state;
// The state whose screen SK_STATE_TITLE_EXIT keeps drawing while the program
// fades out, set by the answers that end the program (menu_proc.cpp,
// end_menus.cpp); also the play state remembered when the window is closed
// during play (init.cpp), which CONTINUE may go back to (pause_menu.cpp).
// Read by the frame (state.cpp) and the shut-down (exit.cpp).
extern int sk_exit_state;
// The play state (SK_STATE_GAME, SK_STATE_GAME_TALLY, SK_STATE_GAME_TUTORIAL or
// SK_STATE_GAME_MUSIC) that an in-game pause or the window-close menu goes
// back to from SK_STATE_GAME_PAUSED_2: set when they open (pause.cpp,
// init.cpp), and to SK_OVERLAY_STATE_NONE when a game is chosen from the
// level list (menu_proc.cpp). Read by CONTINUE (pause_menu.cpp) and by the
// scene states, which tell the STORY tutorial's pause by it (cinema_state.cpp).
extern int sk_overlay_state;
// No play state remembered: no in-game menu has opened in this game yet.
#define SK_OVERLAY_STATE_NONE 0

// The logic's fixed rate: sk_tick grows by this much each second.
#define SK_TICKS_PER_SECOND 60

extern int sk_tick;
extern bool sk_mouse_off;
extern char sk_copyright_message[256];
extern ALLEGRO_USTR *sk_entered_text_ustr;
extern ALLEGRO_EVENT_QUEUE *sk_async_queue;
extern ALLEGRO_EVENT_SOURCE sk_async_source;
extern QVF_RNG_STATE sk_rng_state;

// The game's own queue, where the leaderboard worker's results arrive, with
// its event source; closing it when it is not open does nothing.
bool sk_open_async_queue(void);
void sk_close_async_queue(void);

#endif
