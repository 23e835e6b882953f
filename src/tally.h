// The end of a game: the PUZZLE tally, the game's best word in the profile,
// and the tally state. A finished game returns to the title until the
// game-over and ending scenes and the end menus are played (see the stand-in
// in tally.cpp).
#ifndef SK_TALLY_H
#define SK_TALLY_H

extern int sk_tally_tick;

void sk_game_end_story(void);
void sk_game_update_best_flags(void);
void sk_game_tally_score(void);
void sk_game_tally_logic(void);
void sk_game_tally_render(void);

#endif
