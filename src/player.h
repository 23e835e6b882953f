// The player: the moves that its input (player_input.h) queues made on the
// board, the word in hand (taking, putting back, exchanging for points), the
// life and progress meters and their drawn values, level advance, the end of
// a game by its goal or by death, and the Light Bulb overlay.
#ifndef SK_PLAYER_H
#define SK_PLAYER_H

#include <stdbool.h>

#include "game.h"

struct SK_PROFILE;

// Life drained per move at levels 1-11 (GURU drains its own fixed rate).
extern const float sk_life_chart[11];
// The last STORY level.
extern const int sk_end_level;

void sk_game_player_control(void);
void sk_game_player_use_invalid_word(void);
void sk_game_player_add_word_to_list(int entry, int points);
int sk_get_best_word(void);
bool sk_player_needs_tutorial(void);
void sk_game_player_add_life(float amount); // kept for the interface: nothing calls it
void sk_game_player_subtract_life(float amount);
// A space as one number, x + 7y, and back; kept for the interface, nothing
// calls them.
int sk_game_player_pos_to_move(int x, int y);
int sk_game_player_move_to_x(int m);
int sk_game_player_move_to_y(int m);

void sk_game_player_logic(void);
void sk_player_rules_logic(void);
void sk_game_guru_logic(void);
// The Light Bulb's effect ends, when its overlay is shown: the player's reach
// falls back and the overlay fades out (an exchange, the STORY end).
void sk_game_player_end_light_bulb(SK_PLAYER *player);
// The first player's avatar flies off the board, the space it leaves emptied
// (the end of a game, a skipped tutorial).
void sk_game_player_fly_off(void);

// What the end of a game keeps in the record: its best word (-1 when no word
// was made), which it also returns; and in PUZZLE the letters left on the
// board and in hand, each charged SK_UNUSED_TILE_PENALTY points (the score not
// below 0), the hand emptied, their count returned.
#define SK_UNUSED_TILE_PENALTY 100
int sk_game_note_best_word(void);
int sk_game_charge_unused_tiles(void);

// Life drained by one move in the current mode at a level.
float sk_game_player_life_drain(int mode, int level);
// Hops a player with this life can still start while the drain runs; the last
// of them finds the meter empty and is the one the game ends after.
int sk_game_player_moves_left(float life, float drain);

// Bounded appends: a full list or buffer drops what does not fit, and says so.
bool sk_append_entry(int *list, int *count, int capacity, int entry);
bool sk_append_letters(char *word, int *length, int size, const char *letters);

// The profile of a player of the game; NULL when the player has none.
struct SK_PROFILE *sk_game_player_profile(int player);

#endif
