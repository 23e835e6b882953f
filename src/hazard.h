// Hazards: the lasers, bombs and spikes of STORY play, their timing and mix
// by level, their set-up around the first player's space, and the tick of
// each kind, which the sprites' tick calls by the sprite's type.
#ifndef SK_HAZARD_H
#define SK_HAZARD_H

#include "game.h"

// Seconds between hazards for the STORY levels (the bonus levels' entries 0),
// and for each STORY level the ten sprite types a hazard is drawn from.
extern const int sk_hazard_time[SK_LEVELS];
extern const int sk_hazard_chart[SK_STORY_LEVELS][10];

void sk_game_hazard_logic(void);
void sk_game_initialize_hazard(SK_SPRITE *sprite);

// Ticks to the next hazard at a level: its interval give or take 2.5 seconds
// (one rand() draw). Levels outside the STORY levels count as the nearest of
// them.
int sk_hazard_interval(int level);

// One tick of a laser, a bomb and a spike.
void sk_laser_logic(SK_SPRITE *sprite);
void sk_bomb_logic(SK_SPRITE *sprite);
void sk_spike_logic(SK_SPRITE *sprite);

#endif
