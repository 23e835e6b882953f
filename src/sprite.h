// Sprites: everything besides the letters that moves on the board (the
// avatar, lasers, bombs, spikes, power-ups) in the 64 sprite slots of the game
// record (SK_SPRITE there): the tick of every sprite by its type and the
// depth-sorted draw list. The slots themselves are in sprite_slot.h, the
// hazards in hazard.h.
#ifndef SK_SPRITE_H
#define SK_SPRITE_H

#include <stdbool.h>

#include "game.h"

int sk_sprite_sorter(const void *a, const void *b);
void sk_sprite_list_sort(SK_SPRITE_LIST *list);
void sk_game_sprite_logic(void);
void sk_sprite_powerup_common_logic(SK_SPRITE *sprite);
void sk_sprite_logic(SK_SPRITE *sprite);

#endif
