// The letters of the game's menu tiles as a program test reads them: every
// letter a tile can show, drawn in the test by the game's own tile driver with
// the generated data tree's font, and a picture of the program's window read
// tile by tile against them.
#ifndef TESTS_SUPPORT_MENU_LETTERS_H
#define TESTS_SUPPORT_MENU_LETTERS_H

#include <map>
#include <string>
#include <vector>

#include "support/window_shot.h"

// Puts the game's two menu fonts, from the generated data tree, into sk_font
// (Allegro started), to draw letters with; false when they cannot be loaded.
// menu_letters_close gives sk_font back what it held.
bool menu_letters_open(void);
void menu_letters_close(void);
// Draws the letters of `caption` on tiles `size` across (SK_MENU_SMALL_TILE
// or SK_MENU_BIG_TILE) that are not drawn yet, the fonts open; the first
// time also every printable character and every escape a caption can hold,
// on both sizes.
void menu_letters_learn(int size, const std::string &caption);
// The caption's bytes that make each of its tiles, as the game counts them.
std::vector<std::string> menu_letters_tiles(const std::string &caption);

// One tile of a picture as it is read: whether a tile in full light shows
// there, and how it is covered by letters of its colour (per virtual pixel,
// how far it has gone from the tile's face towards black or white, 0 to 1,
// row by row), with the count, sum and sum of squares of that ink over the
// part a letter may cover, and how many of its pixels there are strokes.
typedef struct MENU_TILE_SEEN
{
	bool shown;
	std::vector<float> ink;
	double n, sum, squares;
	int strokes;
} MENU_TILE_SEEN;

// A picture being read, with its tiles seen and letters read so far: the
// menus of one picture share places and letters.
typedef struct MENU_READING
{
	const WINDOW_SHOT *shot;
	std::map<std::vector<int>, MENU_TILE_SEEN> tiles;
	std::map<std::vector<int>, bool> letters;
} MENU_READING;

// Whether `caption`, on tiles `size` across from virtual (left, top) in black
// letters (or white ones), shows in the picture: each tile's ink is like its
// letter's (a blank tile's: next to none). With `against_others` each tile's
// ink is also like no other letter of its size more; without, most pictures
// are ruled out at a caption's first tile at little cost.
bool menu_letters_read(
	MENU_READING *reading, const std::string &caption, int size, int left, int top, bool white, bool against_others);

#endif
