// The play screen: over the level scenery (scenery_renderer.h), the board with
// its selector, the sprites and their shadows, the meters, the word in hand,
// the score and the two word lists.
#ifndef SK_SCREEN_H
#define SK_SCREEN_H

#include <allegro5/allegro.h>
#include <stddef.h>
#include <stdbool.h>

#include "game.h"
#include "qvf/font.h"

void sk_game_render(void);
void sk_game_render_top_words_list(float x, bool shadow);
void sk_game_render_recent_words_list(float x, bool shadow);
void sk_game_render_word_list_header(const char *text, float x, float y, bool shadow);
void sk_game_render_word_list_word(int word, float x, float y, float alpha, bool shadow);
void sk_draw_truncated_textf(QVF_FONT *font, ALLEGRO_COLOR colour, float x, float y, float z, float width, int flags,
	const char *format, ...) __attribute__((format(printf, 8, 9)));

// The board's tiles and letters, and one sprite's shadow and picture, drawn
// in the current view.
void sk_board_render(void);
void sk_sprite_shadow_render(SK_SPRITE *sprite);
void sk_sprite_render(SK_SPRITE *sprite);

// The moves the life can still pay for at this drain: the smallest n >= 1
// with (100 - life) + n * drain >= 100; -1 when nothing drains.
int sk_game_moves_left(float life, float drain);

// Cuts text (a NUL-terminated string in a buffer of `size` bytes) until it
// measures at most `width` in the font, then appends "..." if anything was
// cut, never past the buffer. True when it cut.
bool sk_truncate_text(QVF_FONT *font, char *text, size_t size, float width);

// One row of a word list as drawn: the dictionary entry, its y and its alpha.
typedef struct SK_WORD_LIST_ROW
{
	int word;
	float y;
	float alpha;
} SK_WORD_LIST_ROW;

#define SK_WORD_LIST_ROWS 7

// Where the entries of the Top Words and Recent Words lists stand this frame
// for a player; the number of rows filled.
int sk_game_layout_top_words(const SK_PLAYER *player, SK_WORD_LIST_ROW row[SK_WORD_LIST_ROWS]);
int sk_game_layout_recent_words(const SK_PLAYER *player, SK_WORD_LIST_ROW row[SK_WORD_LIST_ROWS]);

#endif
