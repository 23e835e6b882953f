// Sprites: everything besides the letters that moves on the board (the
// avatar, lasers, bombs, spikes, power-ups) in the 64 sprite slots of the game
// record (SK_SPRITE there) with their depth-sorted draw list, the timing and
// set-up of hazards by level, and the debris burst of a destroyed sprite.
#ifndef SK_SPRITE_H
#define SK_SPRITE_H

#include <stdbool.h>

#include "game.h"

// Seconds between hazards for the STORY levels (the bonus levels' entries 0),
// and for each STORY level the ten sprite types a hazard is drawn from.
extern const int sk_hazard_time[SK_LEVELS];
extern const int sk_hazard_chart[SK_STORY_LEVELS][10];

int sk_sprite_sorter(const void *a, const void *b);
void sk_sprite_list_sort(SK_SPRITE_LIST *list);
void sk_game_initialize_sprite(SK_SPRITE *sprite);
int sk_game_add_sprite(int type);
void sk_game_sprite_logic(void);
void sk_game_hazard_logic(void);
void sk_game_initialize_hazard(SK_SPRITE *sprite);
void sk_explode_sprite(SK_SPRITE *sprite);
void sk_sprite_powerup_common_logic(SK_SPRITE *sprite);
void sk_sprite_logic(SK_SPRITE *sprite);

// Ticks to the next hazard at a level: its interval give or take 2.5 seconds
// (one rand() draw). Levels outside the STORY levels count as the nearest of
// them.
int sk_hazard_interval(int level);

#endif
