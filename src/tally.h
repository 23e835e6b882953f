// The end of a game: the STORY end with its ending or game-over scene, the
// game's best word in the profile, the PUZZLE penalty for unused tiles, the
// tally state, and the choice between uploading the scores, asking first, or
// showing the end menu at once.
#ifndef SK_TALLY_H
#define SK_TALLY_H

// Step of the STORY ending (SK_STATE_GAME_WIN): 0 while the ending scene and
// the credits run, 1 while the screen fades to black.
extern int sk_ending_state;

// Where the upload choice is made: each leads to its own states and plain end.
#define SK_UPLOAD_CHOICE_LOST  0 // a lost STORY game
#define SK_UPLOAD_CHOICE_WON   1 // a won STORY game, after the ending
#define SK_UPLOAD_CHOICE_TALLY 2 // CASUAL, PUZZLE and GURU after the tally

void sk_game_end_story(void);
void sk_game_update_best_flags(void);
// PUZZLE only: 100 points off for every letter left on the board or in hand,
// and the charged score noted as the profile's high score.
void sk_game_tally_score(void);
// Upload, prompt or plain end, by the first player's profile, the "Upload
// Scores" option and the words made this game.
void sk_game_upload_choice(int place);
void sk_game_tally_logic(void);
void sk_game_tally_render(void);

// Hands play the STORY end and the tally (sk_game_end_procs), which
// sk_game_end calls; start-up does it once.
void sk_game_end_connect(void);

#endif
