// The sprite slots of the game record: the space a sprite stands over, the
// first free slot and taking it for a new sprite, and the debris burst that
// ends a sprite and frees its slot. Sprites and hazards both use them.
#ifndef SK_SPRITE_SLOT_H
#define SK_SPRITE_SLOT_H

#include "game.h"

// The space under a sprite: its board pixels over the space size, truncated
// toward zero. Inline, as the sprites ask for it every tick.
inline int sk_sprite_column(const SK_SPRITE *sprite)
{
	return (int)sprite->x / SK_SPACE_SIZE;
}

inline int sk_sprite_row(const SK_SPRITE *sprite)
{
	return (int)sprite->y / SK_SPACE_SIZE;
}

// The first player's avatar, which the sprites and hazards watch.
inline SK_SPRITE *sk_avatar(void)
{
	return &sk_game.player[0].avatar;
}

// The first inactive slot of the 64; -1 when all are in use.
int sk_game_free_sprite_slot(void);
void sk_game_initialize_sprite(SK_SPRITE *sprite);
// Kept for the interface: nothing calls it.
int sk_game_add_sprite(int type);
void sk_explode_sprite(SK_SPRITE *sprite);
// The end of a STORY game: every hazard and power-up bursts (one destroy
// sound for all), a power-up or destroyed space under one emptied first (a
// laser stands on no space of its own).
void sk_explode_all_sprites(void);

#endif
