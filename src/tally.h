// The end of a game: the STORY end with its ending or game-over scene, the
// game's best word in the profile, the PUZZLE penalty for unused tiles, the
// tally state, and the choice between uploading the scores, asking first, or
// showing the end menu at once.
#ifndef SK_TALLY_H
#define SK_TALLY_H

// Ticks the tally state still waits (60 for PUZZLE, 0 for the other modes).
extern int sk_tally_tick;

// Where the upload choice is made: each leads to its own states and plain end.
#define SK_UPLOAD_CHOICE_LOST  0 // a lost STORY game
#define SK_UPLOAD_CHOICE_WON   1 // a won STORY game, after the ending
#define SK_UPLOAD_CHOICE_TALLY 2 // CASUAL, PUZZLE and GURU after the tally

void sk_game_end_story(void);
void sk_game_update_best_flags(void);
// Nothing of this game counts as sent yet; starts an automatic upload.
bool sk_game_upload_scores(void);
// The first player's own scores go up for this game's mode and the board
// waits for them (SCORE UPLOAD FAILED at once when no worker can start).
void sk_game_upload_own_scores(void);
void sk_game_tally_score(void);
// Upload, prompt or plain end, by the first player's profile, the "Upload
// Scores" option and the words made this game.
void sk_game_upload_choice(int place);
void sk_game_tally_logic(void);
void sk_game_tally_render(void);

#endif
