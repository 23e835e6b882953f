// Hazards: their timing and mix by level, their set-up around the first
// player, and the tick of each: lasers crossing the board, bombs falling,
// burning their fuse and blowing up, spikes dropping and staying.
#include "hazard.h"

#include <math.h>
#include <stdlib.h>

#include "assets.h"
#include "board.h"
#include "game.h"
#include "globals.h"
#include "palette.h"
#include "player.h"
#include "qvf/animation.h"
#include "qvf/collision.h"
#include "qvf/sound.h"
#include "sprite_slot.h"

// Counts a timer down and, when it runs out, starts a laser, bomb or spikes, chosen by level from
// a chart and placed around the first player's space. The tick function of each kind then moves
// the sprite, flags the spaces in danger and, on a hit, takes life from the avatar and explodes
// the sprite. Bombs and spikes also mark their space as aimed at, which keeps later ones from
// choosing it, and overwrite the letters they land on. The field named state is the direction of a
// laser, but the landed mark of a bomb or spike.
const int sk_hazard_time[SK_LEVELS] = { 30, 28, 26, 24, 22, 20, 18, 16, 14, 10, 0, 0, 0, 0, 0, 0 };

// One of the ten entries in a level's row is drawn evenly, so each entry is worth 10 percent: in
// the last row 2 comes up 20, 1 comes up 50 and 7 comes up 30 percent of the time.
const int sk_hazard_chart[SK_STORY_LEVELS][10] = {
	{ 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 },
	{ 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 },
	{ 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 },
	{ 2, 2, 2, 2, 2, 1, 1, 1, 1, 1 },
	{ 2, 2, 2, 2, 2, 1, 1, 1, 1, 1 },
	{ 2, 2, 2, 2, 2, 1, 1, 1, 1, 1 },
	{ 2, 2, 2, 2, 1, 1, 1, 1, 7, 7 },
	{ 2, 2, 2, 2, 1, 1, 1, 1, 7, 7 },
	{ 2, 2, 2, 2, 1, 1, 1, 1, 7, 7 },
	{ 2, 2, 1, 1, 1, 1, 1, 7, 7, 7 },
};

static void play(int sample, float gain, float pan)
{
	qvf_play_sample(sk_sample[sample], gain, pan, 1.0f);
}

// Pan of a sound made at (x, y), heard where the first player's avatar is.
static float pan_from_avatar(float x, float y)
{
	return qvf_get_sound_position(sk_avatar()->x, sk_avatar()->y, x, y);
}

static void aim_space(int column, int row)
{
	if(sk_on_board(column, row))
	{
		sk_game.board[row][column].hazard_aimed = true;
	}
}

static void flag_square(int column, int row, int flags)
{
	for(int r = row - 2; r <= row + 2; r++)
	{
		for(int c = column - 2; c <= column + 2; c++)
		{
			sk_flag_board_space(c, r, flags);
		}
	}
}

// Width and height of the laser picture's first frame; 0 while it is not loaded.
static void laser_size(float *w, float *h)
{
	*w = 0.0f;
	*h = 0.0f;
	QVF_ANIMATION *animation = sk_animation[SK_ANIMATION_LASER];
	if(animation && animation->frame_count > 0 && animation->frame[0])
	{
		*w = animation->frame[0]->width;
		*h = animation->frame[0]->height;
	}
}

// A hazard's hit on the avatar: the hurt pose and a red tint for 30 ticks.
static void hurt_avatar(float damage)
{
	SK_PLAYER *player = &sk_game.player[0];
	play(SK_SAMPLE_HURT, 1.0f, 0.0f);
	sk_game_player_subtract_life(damage);
	if(player->life < 0.0f)
	{
		player->life = 0.0f;
	}
	player->avatar.aux = 30;
	player->avatar.state = SK_AVATAR_POSE_HURT;
	player->avatar.tick = 0;
}

// Whether a sprite's box touches the avatar's; false while either has none.
static bool touches_avatar(SK_SPRITE *sprite)
{
	struct QVF_COLLISION_OBJECT *mine = sprite->collision;
	struct QVF_COLLISION_OBJECT *theirs = sk_avatar()->collision;
	return mine && theirs && qvf_check_object_collision(mine, theirs);
}

static void rebox(SK_SPRITE *sprite, float x, float y, float w, float h)
{
	if(sprite->collision)
	{
		// The new box is moved to the sprite at once, so that a touch test right after it uses the
		// current position.
		qvf_recreate_collision_object(sprite->collision, x, y, w, h, 32, 32, 0);
		qvf_move_collision_object_xy(sprite->collision, sprite->x, sprite->y);
	}
}

// Tables cover the STORY levels; any other level counts as the nearest.
static int hazard_level_index(int level)
{
	if(level < 1)
	{
		return 0;
	}
	if(level > SK_STORY_LEVELS)
	{
		return SK_STORY_LEVELS - 1;
	}
	return level - 1;
}

int sk_hazard_interval(int level)
{
	// Seconds turned into ticks, shifted by -150 to 149. Level 1 gives 30 * 60 = 1800, so 1650 to
	// 1949 ticks.
	return sk_hazard_time[hazard_level_index(level)] * SK_TICKS_PER_SECOND + rand() % 300 - 150;
}

void sk_game_hazard_logic(void)
{
	sk_game.hazard_timer--;
	if(sk_game.hazard_timer > 0)
	{
		return;
	}
	int slot = sk_game_free_sprite_slot();
	if(slot >= 0)
	{
		SK_SPRITE *sprite = &sk_game.sprite[slot];
		// The type must be set first, since the set-up switches on it.
		sprite->type = sk_hazard_chart[hazard_level_index(sk_game.player[0].level)][rand() % 10];
		sk_game_initialize_hazard(sprite);
	}
	// Restarted even when no slot was free, so a full sprite list skips this hazard instead of
	// trying again on the next tick.
	sk_game.hazard_timer = sk_hazard_interval(sk_game.player[0].level);
}

static void initialize_laser(SK_SPRITE *sprite, int px, int py)
{
	// Picks the side the laser enters from. It follows the row or column the player stands in now
	// and does not turn when the player moves on. State 0 is horizontal, 1 vertical.
	switch(rand() % 4)
	{
	case 0:
		sprite->x = -420.0f;
		sprite->y = py * SK_SPACE_SIZE;
		sprite->vx = 4.0f;
		sprite->vy = 0.0f;
		sprite->state = 0;
		break;
	case 1:
		sprite->x = 708.0f;
		sprite->y = py * SK_SPACE_SIZE;
		sprite->vx = -4.0f;
		sprite->vy = 0.0f;
		sprite->state = 0;
		break;
	case 2:
		sprite->x = px * SK_SPACE_SIZE;
		sprite->y = -420.0f;
		sprite->vx = 0.0f;
		sprite->vy = 4.0f;
		sprite->state = 1;
		break;
	default:
		sprite->x = px * SK_SPACE_SIZE;
		sprite->y = 708.0f;
		sprite->vx = 0.0f;
		sprite->vy = -4.0f;
		sprite->state = 1;
		break;
	}
	sprite->z = 0.0f;
	sprite->aux = 0;
	sprite->hold = 0;
	sprite->depth_offset = 24.0f;
	sprite->active = true;
	play(SK_SAMPLE_LASER, 1.0f, pan_from_avatar(sprite->x, sprite->y));
}

// The spaces of the 5 by 5 square around (px, py), row by row, that a bomb or
// spike may strike: on the board, not the player's own, not already aimed at.
static int hazard_candidates(int px, int py, int *candidate)
{
	int count = 0;
	for(int row = py - 2; row <= py + 2; row++)
	{
		for(int column = px - 2; column <= px + 2; column++)
		{
			if(!sk_on_board(column, row) || (column == px && row == py) || sk_game.board[row][column].hazard_aimed)
			{
				continue;
			}
			// Column and row packed into one number; the set-up functions get them back with % and
			// / by SK_BOARD_SPACES.
			candidate[count++] = column + SK_BOARD_SPACES * row;
		}
	}
	return count;
}

static void initialize_bomb(SK_SPRITE *sprite, const int *candidate, int count)
{
	// Needs count above 0, which the caller checks, as the remainder by zero is undefined.
	int space = candidate[rand() % count];
	if(sk_game_free_sprite_slot() < 0)
	{
		return;
	}
	sprite->x = (space % SK_BOARD_SPACES) * SK_SPACE_SIZE;
	sprite->y = (space / SK_BOARD_SPACES) * SK_SPACE_SIZE;
	// Negative z is above the board. At 14 a tick the bomb first touches down on tick 74.
	sprite->z = -1032.0f;
	sprite->vz = 14.0f;
	sprite->state = 0;
	// The fuse in ticks, five seconds; it only burns once the bomb has settled.
	sprite->aux = 300;
	sprite->tick = 0;
	sprite->pulse = 0.0f;
	sprite->depth_offset = 24.0f;
	sprite->active = true;
}

// Up to three spikes, each on its own candidate, dropping one after another.
static void initialize_spikes(int *candidate, int count)
{
	float h = -1032.0f;
	for(int i = 0; i < 3; i++)
	{
		if(count <= 0)
		{
			return;
		}
		int k = rand() % count;
		int space = candidate[k];
		// The last candidate fills the gap and the list shrinks, so no two spikes share a space.
		// This changes the caller's array.
		candidate[k] = candidate[--count];
		int slot = sk_game_free_sprite_slot();
		if(slot < 0)
		{
			h += (9 - i) * 16;
			continue;
		}
		SK_SPRITE *spike = &sk_game.sprite[slot];
		spike->type = SK_SPRITE_TYPE_SPIKE;
		spike->state = 0;
		spike->x = (space % SK_BOARD_SPACES) * SK_SPACE_SIZE;
		spike->y = (space / SK_BOARD_SPACES) * SK_SPACE_SIZE;
		spike->z = h;
		spike->vz = 14.0f;
		spike->depth_offset = 24.0f;
		spike->active = true;
		// The starts come to -1032, -896 and -776, so at 14 a tick the spikes land on ticks 74, 64
		// and 56, the last one placed landing first.
		h = h - 8 + (9 - i) * 16;
	}
}

void sk_game_initialize_hazard(SK_SPRITE *sprite)
{
	int px = sk_game.player[0].x;
	int py = sk_game.player[0].y;
	// Room for the full 5 by 5 square; at most 24 are filled, as the player's own space is left
	// out.
	int candidate[25];
	int count;
	switch(sprite->type)
	{
	case SK_SPRITE_TYPE_LASER: initialize_laser(sprite, px, py); break;
	case SK_SPRITE_TYPE_BOMB:
		count = hazard_candidates(px, py, candidate);
		// With no candidate the sprite is never made active, and the hazard is passed over until
		// the next interval.
		if(count > 0)
		{
			initialize_bomb(sprite, candidate, count);
		}
		break;
	case SK_SPRITE_TYPE_SPIKE:
		count = hazard_candidates(px, py, candidate);
		initialize_spikes(candidate, count);
		break;
	}
}

void sk_laser_logic(SK_SPRITE *sprite)
{
	sprite->aux++;
	if(sprite->collision)
	{
		if(sprite->state == 0)
			qvf_recreate_collision_object(sprite->collision, 4, 12, 28, 20, 32, 32, 0);
		else
			qvf_recreate_collision_object(sprite->collision, 12, 4, 20, 28, 32, 32, 0);
	}
	// The whole row or column is flagged from the first tick, while the laser is still outside the
	// board.
	for(int i = 0; i < SK_BOARD_SPACES; i++)
	{
		if(sprite->state == 0)
			sk_flag_board_space(i, sk_sprite_row(sprite), SK_SPACE_FLAG_DANGER);
		else
			sk_flag_board_space(sk_sprite_column(sprite), i, SK_SPACE_FLAG_DANGER);
	}
	// A held laser keeps its spaces flagged but neither moves nor hits.
	if(sprite->hold)
	{
		return;
	}
	sprite->x += sprite->vx;
	sprite->y += sprite->vy;
	float w, h;
	laser_size(&w, &h);
	// Lasers going left or up must clear their own picture size as well, since x and y are its
	// near corner. One going right from -420 is gone on tick 199, at 376.
	if((sprite->vx > 0 && sprite->x > 372) || (sprite->vx < 0 && sprite->x < -36 - w)
		|| (sprite->vy > 0 && sprite->y > 372) || (sprite->vy < 0 && sprite->y < -36 - h))
	{
		sprite->active = false;
		return;
	}
	if(sprite->collision)
	{
		qvf_move_collision_object_xy(sprite->collision, sprite->x, sprite->y);
	}
	if(touches_avatar(sprite))
	{
		hurt_avatar(10.0f);
		sk_explode_sprite(sprite);
	}
}

// Height step of a falling bomb or spike, with the swoosh as it passes -280.
static float fall_step(SK_SPRITE *sprite)
{
	float z = sprite->z + sprite->vz;
	// Tests for the crossing, not the exact height, which a step can jump over: a fall from -1032
	// goes from -290 to -276.
	if(sprite->z < -280.0f && z >= -280.0f)
	{
		play(SK_SAMPLE_SWOOSH, 1.0f, pan_from_avatar(sprite->x, sprite->y));
	}
	return z;
}

static void bomb_explode(SK_SPRITE *bomb)
{
	int column = sk_sprite_column(bomb);
	int row = sk_sprite_row(bomb);
	const SK_PLAYER *player = &sk_game.player[0];
	play(SK_SAMPLE_BOMB, 1.0f, pan_from_avatar(bomb->x, bomb->y));
	// Distance is counted in spaces and ignores the avatar's height, so being in the air does not
	// avoid the blast.
	if(abs(player->x - column) <= 2 && abs(player->y - row) <= 2)
	{
		hurt_avatar(20.0f);
	}
	for(int r = row - 2; r <= row + 2; r++)
	{
		for(int c = column - 2; c <= column + 2; c++)
		{
			// Blank spaces stay blank. The '0' the bomb wrote on its own space is replaced here
			// too.
			if(sk_on_board(c, r) && sk_game.board[r][c].letter != ' ')
			{
				sk_game.board[r][c].letter = sk_board_generate_letter(false);
			}
		}
	}
	bool first = true;
	for(int i = 0; i < SK_MAX_SPRITES; i++)
	{
		SK_SPRITE *spike = &sk_game.sprite[i];
		// Only spikes that have landed are destroyed; those still falling have a negative z.
		if(spike->active && spike->type == SK_SPRITE_TYPE_SPIKE && spike->z >= 0.0f
			&& abs(sk_sprite_column(spike) - column) <= 2 && abs(sk_sprite_row(spike) - row) <= 2)
		{
			if(first)
			{
				play(SK_SAMPLE_DESTROY, 1.0f, 0.0f);
				first = false;
			}
			sk_explode_sprite(spike);
		}
	}
	sk_explode_sprite(bomb);
	sk_generate_board_particles(SK_COLOR_BLAST, column, row, 3);
}

void sk_bomb_logic(SK_SPRITE *sprite)
{
	if(sprite->state == 0)
	{
		float z = fall_step(sprite);
		if(z < 0.0f)
		{
			sprite->z = z;
			sprite->vz += 0.5f;
		}
		else
		{
			sprite->z = 0.0f;
			// The first impact comes at full speed and bounces the bomb with -2.5. It rises to
			// -7.5 and is back at 0 eleven ticks later with a speed of 2.5, which takes the other
			// branch and settles it.
			if(sprite->vz >= 14.0f)
			{
				play(SK_SAMPLE_LAND, 1.0f, 0.0f);
				sprite->vz = -2.5f;
			}
			else
			{
				play(SK_SAMPLE_LAND, 0.5f, 0.0f);
				sprite->state = 1;
				sprite->vz += 0.5f;
			}
		}
		if(sprite->vz > 14.0f)
		{
			sprite->vz = 14.0f;
		}
	}
	else
	{
		int column = sk_sprite_column(sprite);
		int row = sk_sprite_row(sprite);
		if(sk_on_board(column, row))
		{
			// Written again every tick, so a letter put here meanwhile does not last while the
			// bomb stands.
			sk_game.board[row][column].letter = '0';
		}
		sprite->aux--;
		rebox(sprite, 4, 4, 24, 24);
		// The height test lets an avatar more than 1 above the bomb pass over it without setting
		// it off.
		if(sprite->aux <= 0 || (fabsf(sk_avatar()->z - sprite->z) <= 1.0f && touches_avatar(sprite)))
		{
			bomb_explode(sprite);
			return;
		}
	}
	sprite->tick++;
	float pulse = 3.0f;
	// The pulse quickens by 0.5 for each 60 ticks of fuse burnt: 1 down to 240 left, 1.5 down to
	// 180, and 3 below 60. A falling bomb still has 300 and pulses at 1.
	if(sprite->aux > 239)
		pulse = 1.0f;
	else if(sprite->aux > 179)
		pulse = 1.5f;
	else if(sprite->aux > 119)
		pulse = 2.0f;
	else if(sprite->aux > 59)
		pulse = 2.5f;
	sprite->pulse += pulse;
	// The whole blast square is flagged as danger, even during the fall, but only the landing
	// space counts as aimed at.
	flag_square(sk_sprite_column(sprite), sk_sprite_row(sprite), SK_SPACE_FLAG_DANGER);
	aim_space(sk_sprite_column(sprite), sk_sprite_row(sprite));
}

void sk_spike_logic(SK_SPRITE *sprite)
{
	float z = fall_step(sprite);
	if(z < 0.0f)
	{
		sprite->z = z;
		sprite->vz = fminf(sprite->vz + 0.5f, 14.0f);
	}
	else
	{
		// This branch runs every tick once the spike is down, so the state keeps the landing sound
		// to the first one.
		if(sprite->state == 0)
		{
			play(SK_SAMPLE_SPIKE, 1.0f, pan_from_avatar(sprite->x, sprite->y));
		}
		sprite->state = 1;
		sprite->z = 0.0f;
		int column = sk_sprite_column(sprite);
		int row = sk_sprite_row(sprite);
		if(sk_on_board(column, row) && sk_game.board[row][column].letter != ' ')
		{
			sk_game.board[row][column].letter = '0';
		}
		// A small positive speed makes the next step 0.5, which is not below 0, so the spike stays
		// in the landed branch.
		sprite->vz = 0.5f;
	}
	rebox(sprite, 8, 8, 16, 16);
	// Also tested during the fall, so a dropping spike can hit once it is within 1 of the avatar's
	// height.
	if(fabsf(sk_avatar()->z - sprite->z) <= 1.0f && touches_avatar(sprite))
	{
		hurt_avatar(10.0f);
		sk_explode_sprite(sprite);
	}
	sk_flag_board_space(sk_sprite_column(sprite), sk_sprite_row(sprite), SK_SPACE_FLAG_DANGER);
	aim_space(sk_sprite_column(sprite), sk_sprite_row(sprite));
}
