// The level scenery's motion: the backdrop turning and zooming, and two rings
// of textured strips drifting across the screen, one step a tick; the look
// layer draws them.
#ifndef SK_SCENERY_H
#define SK_SCENERY_H

#include "level.h"
#include "particle.h"

#define SK_SHAPE_RING 32

// The scenery rings: the back ring is drawn darker; each cursor names the slot
// that receives the next strip.
extern SK_SHAPE sk_bg_shape[SK_SHAPE_RING];
extern SK_SHAPE sk_fg_shape[SK_SHAPE_RING];
extern int sk_current_bg_shape;
extern int sk_current_fg_shape;

// Fills both rings for a level that starts.
void sk_start_scenery(SK_LEVEL *level);
// One tick of the scenery of the first player's level (and of the level
// before it, still fading out during a level change).
void sk_game_process_bg(void);

#endif
