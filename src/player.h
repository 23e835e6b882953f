// The player: the moves that its input (player_input.h) queues made on the
// board, the word in hand (taking, putting back, exchanging for points), the
// life and progress meters and their drawn values, level advance, the end of
// a game by its goal or by death, and the Light Bulb overlay.
#ifndef SK_PLAYER_H
#define SK_PLAYER_H

#include <stdbool.h>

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
void sk_game_player_add_life(float amount);
void sk_game_player_subtract_life(float amount);
int sk_game_player_pos_to_move(int x, int y);
int sk_game_player_move_to_x(int m);
int sk_game_player_move_to_y(int m);

void sk_game_player_logic(void);
void sk_player_rules_logic(void);
void sk_game_guru_logic(void);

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
