// The states after a game: the STORY game over (SK_STATE_GAME_OVER, and
// SK_STATE_GAME_OVER_WAIT while its own scores upload), the STORY pause under
// the game-over scene (SK_STATE_GAME_PAUSED), the STORY ending with the
// credits (SK_STATE_GAME_WIN) and the end menu of every mode
// (SK_STATE_GAME_DONE). The game over, its wait and the end menu take the
// leaderboard worker's result events and show the downloaded board with the
// player's own row marked.
#ifndef SK_GAME_OVER_H
#define SK_GAME_OVER_H

void sk_game_over_logic(void);
void sk_game_over_render(void);
void sk_game_over_wait_logic(void);
void sk_game_over_wait_render(void);
void sk_game_paused_logic(void);
void sk_game_paused_render(void);
void sk_game_win_logic(void);
void sk_game_win_render(void);
void sk_game_done_logic(void);
void sk_game_done_render(void);

// Acts on one result event taken from sk_async_queue (and already handed to
// sk_take_leaderboard_event) in a state after a game; a downloaded board
// puts the game into `board_state`.
void sk_game_take_result_event(int type, int board_state);
// Every result waiting in the game's queue, each handed once to the
// leaderboards module and then to sk_game_take_result_event.
void sk_game_take_result_events(int board_state);
// sk_leaderboard_spot: the first row of sk_leaderboard that is the first
// player's own (their profile's name, ignoring case, with this game's score
// or best word); -1 when none is.
void sk_find_leaderboard_spot(void);

#endif
