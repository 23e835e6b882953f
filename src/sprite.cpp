// Sprites: the tick of every sprite by its type (the avatar, power-ups and
// floating text here, the hazards' in their own module) and the
// depth-sorted draw list.
#include "sprite.h"

#include <math.h>
#include <stdlib.h>

#include "board.h"
#include "game.h"
#include "hazard.h"
#include "qvf/collision.h"
#include "sprite_slot.h"

// Ticks the avatar and the active sprite slots, then rebuilds sk_game.draw_list in ascending order
// of y plus depth_offset. sk_sprite_logic picks the behaviour by type, so fields such as aux,
// state and tick mean different things from one type to another. A sprite ends by clearing its own
// active flag, which frees the slot and keeps it out of that tick's list.
int sk_sprite_sorter(const void *a, const void *b)
{
	const SK_SPRITE *first = *(const SK_SPRITE *const *)a;
	const SK_SPRITE *second = *(const SK_SPRITE *const *)b;
	float ka = first->y + first->depth_offset;
	float kb = second->y + second->depth_offset;
	if(ka < kb)
	{
		return -1;
	}
	if(ka > kb)
	{
		return 1;
	}
	return 0;
}

void sk_sprite_list_sort(SK_SPRITE_LIST *list)
{
	// The most a list can hold is every slot plus the avatar; a count beyond that is left
	// unsorted.
	if(list->count > 1 && list->count <= SK_MAX_SPRITES + 1)
	{
		qsort(list->sprite, (size_t)list->count, sizeof(list->sprite[0]), sk_sprite_sorter);
	}
}

void sk_game_sprite_logic(void)
{
	SK_SPRITE_LIST *list = &sk_game.draw_list;
	list->count = 0;
	// The avatar ticks first, so its collision object has already moved when the other sprites
	// run.
	sk_sprite_logic(sk_avatar());
	list->sprite[list->count++] = sk_avatar();
	for(int i = 0; i < SK_MAX_SPRITES; i++)
	{
		SK_SPRITE *sprite = &sk_game.sprite[i];
		if(sprite->active)
		{
			sk_sprite_logic(sprite);
			// Tested again because the sprite's own tick may just have ended it.
			if(sprite->active)
			{
				list->sprite[list->count++] = sprite;
			}
		}
	}
	sk_sprite_list_sort(list);
}

// Poses form a chain timed by tick: after 180 ticks at rest comes a look up then down, or left
// then right, at 30 ticks a pose, and then rest again.
static void avatar_logic(SK_SPRITE *sprite)
{
	if(sprite->collision)
	{
		qvf_move_collision_object_xy(sprite->collision, sprite->x, sprite->y);
	}
	if(sprite->aux > 0)
	{
		sprite->aux--;
	}
	sprite->tick++;
	// -1 keeps the current pose; a change also restarts tick, from which the next pose is timed.
	int next = -1;
	switch(sprite->state)
	{
	case SK_AVATAR_POSE_HURT:
	case SK_AVATAR_POSE_PLEASED:
	case SK_AVATAR_POSE_SAD:
	case SK_AVATAR_POSE_FIDGET_DOWN:
	case SK_AVATAR_POSE_FIDGET_RIGHT:
		if(sprite->tick > 29)
			next = SK_AVATAR_POSE_IDLE;
		break;
	case SK_AVATAR_POSE_FIDGET_UP:
		if(sprite->tick > 29)
			next = SK_AVATAR_POSE_FIDGET_DOWN;
		break;
	case SK_AVATAR_POSE_FIDGET_LEFT:
		if(sprite->tick > 29)
			next = SK_AVATAR_POSE_FIDGET_RIGHT;
		break;
	default:
		// A look up and down or left and right, at random.
		if(sprite->tick > 179)
			next = rand() % 2 ? SK_AVATAR_POSE_FIDGET_LEFT : SK_AVATAR_POSE_FIDGET_UP;
		break;
	}
	if(next >= 0)
	{
		sprite->state = next;
		sprite->tick = 0;
	}
}

// Bobs z by driving vz back and forth past 0.5 and -0.5, with state as the direction. From the
// initial -0.75, vz takes 17 ticks to reach 0.525, then 14 for each later swing.
void sk_sprite_powerup_common_logic(SK_SPRITE *sprite)
{
	if(sprite->collision)
	{
		qvf_move_collision_object_xy(sprite->collision, sprite->x, sprite->y);
	}
	sprite->z += sprite->vz;
	if(sprite->state == 0)
	{
		sprite->vz += 0.075f;
		if(sprite->vz > 0.5f)
		{
			sprite->state = 1;
		}
	}
	else
	{
		sprite->vz -= 0.075f;
		if(sprite->vz < -0.5f)
		{
			sprite->state = 0;
		}
	}
}

static void hourglass_swing(SK_SPRITE *sprite)
{
	// The limit is eight steps, so a sweep from one side to the other takes about 16 ticks; hold
	// is the direction.
	const float step = (float)(M_PI / 128.0);
	const float limit = (float)(M_PI / 16.0);
	if(sprite->hold == 0)
	{
		sprite->angle += step;
		if(sprite->angle >= limit)
		{
			sprite->hold = 1;
		}
	}
	else
	{
		sprite->angle -= step;
		if(sprite->angle <= -limit)
		{
			sprite->hold = 0;
		}
	}
}

static void powerup_logic(SK_SPRITE *sprite, char letter)
{
	if(sprite->type == SK_SPRITE_TYPE_POWERUP_GURU)
	{
		sprite->tick++;
	}
	sk_sprite_powerup_common_logic(sprite);
	if(sprite->type == SK_SPRITE_TYPE_POWERUP_HOURGLASS)
	{
		hourglass_swing(sprite);
	}
	// The power-up lasts while its space still holds its character.
	int space = sprite->aux;
	// aux is row * SK_BOARD_SPACES + column. The range test must come first, as it keeps a bad
	// index away from the board.
	if(space < 0 || space >= SK_BOARD_SPACES * SK_BOARD_SPACES
		|| sk_game.board[space / SK_BOARD_SPACES][space % SK_BOARD_SPACES].letter != letter)
	{
		sprite->active = false;
	}
	sk_flag_board_space(sk_sprite_column(sprite), sk_sprite_row(sprite), SK_SPACE_FLAG_POWERUP);
}

void sk_sprite_logic(SK_SPRITE *sprite)
{
	switch(sprite->type)
	{
	case SK_SPRITE_TYPE_PLAYER: avatar_logic(sprite); break;
	case SK_SPRITE_TYPE_BOMB: sk_bomb_logic(sprite); break;
	case SK_SPRITE_TYPE_LASER: sk_laser_logic(sprite); break;
	case SK_SPRITE_TYPE_POWERUP_HEALTH: powerup_logic(sprite, '!'); break;
	case SK_SPRITE_TYPE_POWERUP_GURU: powerup_logic(sprite, '?'); break;
	case SK_SPRITE_TYPE_POWERUP_HOURGLASS: powerup_logic(sprite, '_'); break;
	case SK_SPRITE_TYPE_SPIKE: sk_spike_logic(sprite); break;
	case SK_SPRITE_TYPE_TEXT:
		sprite->z -= 1.0f;
		sprite->tick++;
		// Counting from zero, the text ends on its 31st tick.
		if(sprite->tick > 30)
		{
			sprite->active = false;
		}
		break;
	}
}
