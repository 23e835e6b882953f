// The board: seven by seven letter spaces at (72, 72) on the virtual screen,
// the drawing of new letters and power-ups, the per-tick tint and reach
// display, the sparkles that mark board events, and the scoring of words.
#ifndef SK_BOARD_H
#define SK_BOARD_H

#include <allegro5/allegro.h>
#include <stdbool.h>

// The board's geometry: SK_BOARD_SPACES by SK_BOARD_SPACES spaces of
// SK_SPACE_SIZE pixels with the top-left corner at (SK_BOARD_CORNER,
// SK_BOARD_CORNER) on the virtual screen. Sprites and the avatar keep board
// pixels, SK_SPACE_SIZE per space, counted from that corner.
#define SK_BOARD_SPACES 7
#define SK_SPACE_SIZE   48
#define SK_BOARD_CORNER 72

// Whether (column, row) is a space of the board.
inline bool sk_on_board(int column, int row)
{
	return column >= 0 && column < SK_BOARD_SPACES && row >= 0 && row < SK_BOARD_SPACES;
}

#define SK_SPACE_FLAG_POWERUP 4
#define SK_SPACE_FLAG_DANGER  8
#define SK_SPACE_FLAG_BLOCKED 16

// One board space. letter: 'A'-'Z' a tile, ' ' empty, '@' Home, '?' Light
// Bulb, '!' Health Box, '_' Hourglass, '0' destroyed by a hazard.
typedef struct SK_BOARD_SPACE
{
	char letter;
	int display_state; // 0 out of reach, 2 in reach, 3 empty or the idle player's space
	ALLEGRO_COLOR tint;
	bool hazard_aimed; // a hazard sits on or aims at this space
	int flags;         // SK_SPACE_FLAG_*
} SK_BOARD_SPACE;

// How often each letter A-Z is drawn, in percent; also gives its points.
extern const float sk_letter_probability[26];

void sk_clear_board_flags(void);
void sk_board_logic(void);
char sk_board_generate_letter(bool allow_powerup);
void sk_board_generate_powerup_sprite(int y, int x, char letter);
void sk_board_generate_new_letters(void);
void sk_board_regenerate(void);
void sk_game_generate_powerups(void);
int sk_game_use_powerup_randomness(void);
void sk_add_board_particle(ALLEGRO_COLOR colour, int x, int y, int life);
void sk_generate_board_particles(ALLEGRO_COLOR colour, int x, int y, int rings);
int sk_game_figure_base_points(const char *word);
int sk_game_figure_total_points(int entry);

#endif
