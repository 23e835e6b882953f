// The states that play a story scene over the game and then hand over to play,
// to the title screen or to the end of the program (intro, continue, quit and
// exit), and the view procedures that show the game inside a scene.
#ifndef SK_CINEMA_STATE_H
#define SK_CINEMA_STATE_H

void sk_game_intro_logic(void);
void sk_game_intro_skip_logic(void);
void sk_game_intro_render(void);
void sk_game_continue_logic(void);
void sk_game_quit_logic(void);
void sk_game_exit_logic(void);

void sk_game_view_logic(void);
void sk_game_view_render(void);
void sk_game_paused_view_logic(void);
void sk_ending_view_logic(void);
void sk_ending_view_render(void);

#endif
