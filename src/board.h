// The board: the drawing of new letters and power-ups onto its seven by seven
// spaces (SK_BOARD_SPACE, in the game record), the per-tick tint and reach
// display, the sparkles that mark board events, and the scoring of words.
#ifndef SK_BOARD_H
#define SK_BOARD_H

#include <allegro5/allegro.h>
#include <stdbool.h>

#include "game.h"

// How often each letter A-Z is drawn, in percent; also gives its points.
extern const float sk_letter_probability[26];

void sk_clear_board_flags(void);
// Adds flags (SK_SPACE_FLAG_*) to a space for this tick; nothing for a
// column and row off the board. Inline: the sprites call it for every space
// they shade, every tick.
inline void sk_flag_board_space(int column, int row, int flags)
{
	if(sk_on_board(column, row))
	{
		sk_game.board[row][column].flags |= flags;
	}
}
void sk_board_logic(void);
char sk_board_generate_letter(bool allow_powerup);
void sk_board_generate_powerup_sprite(int y, int x, char letter);
void sk_board_generate_new_letters(void);
// Kept for the interface: nothing calls it (the refill after a word is
// sk_board_generate_new_letters).
void sk_board_regenerate(void);
void sk_game_generate_powerups(void);
int sk_game_use_powerup_randomness(void);
void sk_add_board_particle(ALLEGRO_COLOR colour, int x, int y, int life);
void sk_generate_board_particles(ALLEGRO_COLOR colour, int x, int y, int rings);
int sk_game_figure_base_points(const char *word);
int sk_game_figure_total_points(int entry);

#endif
