// Levels: the level list "data/levels/levels.ini" and the shapes files that cut
// a level's scenery strips out of one bitmap, loaded into two level slots so the
// next level can load while the current one is still on screen.
#ifndef SK_LEVEL_H
#define SK_LEVEL_H

#include <allegro5/allegro.h>
#include <stdbool.h>

#include "particle.h"

struct QVF_ANIMATION;

#define SK_LEVEL_LIST_FILE   "data/levels/levels.ini"
#define SK_MAX_LEVEL_SHAPES  16
#define SK_LEVEL_NAME_SIZE   256
#define SK_LEVEL_CREDIT_SIZE 64

typedef struct SK_LEVEL
{
	char name[SK_LEVEL_NAME_SIZE];
	int number;
	struct QVF_ANIMATION *background;
	ALLEGRO_BITMAP *shapes_bitmap; // managed resource handle
	SK_SHAPE_SOURCE source[SK_MAX_LEVEL_SHAPES];
	int source_count;
	bool scenery_started;
	ALLEGRO_COLOR color;
	float zoom_speed;
	float rotate_speed;
	float current_zoom;
	float current_angle;
	float cx, cy; // pivot in the backdrop's pixels
	float ox, oy; // where the pivot is drawn
	char music_artist[SK_LEVEL_CREDIT_SIZE];
	char music_title[SK_LEVEL_CREDIT_SIZE];
} SK_LEVEL;

extern SK_LEVEL sk_level[2];

// how: SK_GAME_START_NEW (a new game or a level advance), SK_GAME_START_INTRO
// (before the intro scene) or SK_GAME_START_CONTINUE (keeps the slot's data).
bool sk_load_level(SK_LEVEL *slot, int number, int how, bool start_music, bool low_res);
bool sk_load_level_shapes(SK_LEVEL *slot, bool low_res);
void sk_free_level(SK_LEVEL *slot);
int sk_get_level_slot(int n);
// The slot that holds level n (1-based) while it is played.
SK_LEVEL *sk_level_in_play(int n);

// The name of a level from the level list into a buffer of
// SK_LEVEL_NAME_SIZE bytes, "level %d" when it has none; the buffer is left
// alone without the file.
void sk_get_level_name(int level, char *buffer);

// The values of the level list's section for `number` (name, colour, speeds,
// pivot, credits) into the slot, with their defaults; the backdrop already in
// the slot gives the pivot's default.
void sk_read_level_section(SK_LEVEL *slot, const ALLEGRO_CONFIG *list, int number);
// Fills the slot's sources from a loaded shapes file for a bitmap of the given
// size; false when the file has no "shapes" count. Strips without a positive
// size are left out and at most 16 are kept.
bool sk_read_level_shapes(SK_LEVEL *slot, const ALLEGRO_CONFIG *shapes, float bitmap_width, float bitmap_height);

#endif
