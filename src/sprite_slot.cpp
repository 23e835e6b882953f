// The sprite slots: the space under a sprite, finding a free slot and taking
// it for a new sprite, and the debris burst that ends a sprite.
#include "sprite_slot.h"

#include "assets.h"
#include "game.h"
#include "globals.h"
#include "palette.h"
#include "particle.h"
#include "qvf/rng.h"
#include "qvf/sound.h"

// Hands out sprite slots and retires them, a slot being free whenever its active flag is clear. A
// new sprite gets its type, then the starting motion for that type, and only then becomes active.
// Bursting a sprite throws ten debris particles and clears the flag.
int sk_game_free_sprite_slot(void)
{
	for(int i = 0; i < SK_MAX_SPRITES; i++)
	{
		if(!sk_game.sprite[i].active)
		{
			return i;
		}
	}
	return -1;
}

// Needs type set beforehand. Fields not assigned here, such as tick, aux and angle, keep what the
// slot's last sprite left in them.
void sk_game_initialize_sprite(SK_SPRITE *sprite)
{
	switch(sprite->type)
	{
	case SK_SPRITE_TYPE_POWERUP_HEALTH:
	case SK_SPRITE_TYPE_POWERUP_GURU:
	case SK_SPRITE_TYPE_POWERUP_HOURGLASS:
	case SK_SPRITE_TYPE_TEXT:
		sprite->vz = -0.75f;
		sprite->state = 0;
		sprite->z = 0.0f;
		sprite->vx = 0.0f;
		sprite->vy = 0.0f;
		break;
	}
}

int sk_game_add_sprite(int type)
{
	int slot = sk_game_free_sprite_slot();
	if(slot < 0)
	{
		return -1;
	}
	SK_SPRITE *sprite = &sk_game.sprite[slot];
	sprite->type = type;
	sk_game_initialize_sprite(sprite);
	sprite->active = true;
	return slot;
}

// Types without a case, such as the health and hourglass power-ups, burst in white.
static ALLEGRO_COLOR debris_colour(int type)
{
	switch(type)
	{
	case SK_SPRITE_TYPE_BOMB: return SK_COLOR_BOMB_DEBRIS;
	case SK_SPRITE_TYPE_LASER: return SK_COLOR_LASER_DEBRIS;
	case SK_SPRITE_TYPE_POWERUP_GURU: return SK_COLOR_LIGHT_BULB_DEBRIS;
	case SK_SPRITE_TYPE_SPIKE: return SK_COLOR_SPIKE_DEBRIS;
	}
	return SK_COLOR_WHITE;
}

void sk_explode_sprite(SK_SPRITE *sprite)
{
	// Relies on the numeric order of the type constants; a type outside the range returns here and
	// stays active.
	if(sprite->type < SK_SPRITE_TYPE_BOMB || sprite->type > SK_SPRITE_TYPE_SPIKE
		|| sprite->type == SK_SPRITE_TYPE_UNUSED)
	{
		return;
	}
	ALLEGRO_COLOR colour = debris_colour(sprite->type);
	for(int i = 0; i < 10; i++)
	{
		float u1 = (float)qvf_drand(&sk_rng_state);
		float u2 = (float)qvf_drand(&sk_rng_state);
		int index = sk_add_particle(SK_PARTICLE_LIST_GAME, SK_PARTICLE_DEBRIS, sk_animation[SK_ANIMATION_PARTICLE_3],
			colour, sprite->x + 20 + 8 * u2, sprite->y + 20 + 8 * u1, -8.0f, 0.0f, 60, 0);
		// Drawn before the index is checked, so a particle that could not be added still uses up
		// its draws.
		float u3 = (float)qvf_drand(&sk_rng_state);
		float u4 = (float)qvf_drand(&sk_rng_state);
		if(index >= 0 && index < SK_MAX_PARTICLES)
		{
			SK_PARTICLE *particle = &sk_particle[SK_PARTICLE_LIST_GAME][index];
			// A draw of 0.5 gives no sideways speed, and 0.25 gives -1.
			particle->vx = 4 * u3 - 2;
			particle->vy = 4 * u4 - 2;
			particle->vz = -5.0f;
		}
	}
	sprite->active = false;
}

void sk_explode_all_sprites(void)
{
	bool sounded = false;
	for(int i = 0; i < SK_MAX_SPRITES; i++)
	{
		SK_SPRITE *sprite = &sk_game.sprite[i];
		if(!sprite->active)
			continue;
		// Waits for the first active sprite, so an empty board makes no sound.
		if(!sounded)
		{
			qvf_play_sample(sk_sample[SK_SAMPLE_DESTROY], 1.0f, 0.0f, 1.0f);
			sounded = true;
		}
		if(sprite->type != SK_SPRITE_TYPE_LASER)
		{
			int column = sk_sprite_column(sprite), row = sk_sprite_row(sprite);
			// Guards the board access below against a sprite standing outside it.
			if(sk_on_board(column, row))
			{
				char *letter = &sk_game.board[row][column].letter;
				// Only these markers are emptied; an ordinary letter under a bomb or spike stays.
				if(*letter == '!' || *letter == '?' || *letter == '_' || *letter == '0')
					*letter = ' ';
			}
		}
		sk_explode_sprite(sprite);
	}
}
