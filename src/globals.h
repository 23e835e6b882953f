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
extern int sk_pause_state;
extern int sk_exit_state;
extern int sk_overlay_state;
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
