// Sprites: the 64 slots, the depth-sorted draw list, power-ups lying on the
// board, the avatar's poses, debris and the floating text.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include "board.h"
#include "data.h"
#include "game.h"
#include "particle.h"
#include "sprite.h"
#include "sprite_slot.h"
#include "support/play_fakes.h"
#include "support/play_world.h"

namespace
{

// Drives the sprite code through the global game state: tests fill slots, advance the game a step
// at a time and read back slots, board flags, the draw list and particles. The fixture starts a
// casual one-player world before a test and finishes it afterwards. A step clears the board flags
// before the sprite logic runs, so a flag read afterwards was set during that step.
class Sprite : public ::testing::Test
{
  protected:
	SK_PLAYER *p = &sk_game.player[0];
	void SetUp() override { ASSERT_TRUE(play_world_start(SK_GAME_TYPE_CASUAL, 1, NULL)); }
	void TearDown() override { play_world_finish(); }
	void tick()
	{
		sk_clear_board_flags();
		sk_game_sprite_logic();
	}
	int flags(int column, int row) { return sk_game.board[row][column].flags; }
};

TEST_F(Sprite, SlotsAreTakenInOrderUntilNoneIsFree)
{
	for(int i = 0; i < SK_MAX_SPRITES; i++)
	{
		ASSERT_EQ(sk_game_add_sprite(SK_SPRITE_TYPE_TEXT), i);
	}
	EXPECT_EQ(sk_game_add_sprite(SK_SPRITE_TYPE_TEXT), -1);
	// With the table full, freeing one slot in the middle leaves 17 as the one possible answer,
	// and the bomb must replace the old text type.
	sk_game.sprite[17].active = false;
	EXPECT_EQ(sk_game_add_sprite(SK_SPRITE_TYPE_BOMB), 17);
	EXPECT_EQ(sk_game.sprite[17].type, SK_SPRITE_TYPE_BOMB);
}

TEST_F(Sprite, InitialisingSetsThePowerUpsBob)
{
	for(int type = 0; type <= 9; type++)
	{
		SK_SPRITE sprite;
		memset(&sprite, 0, sizeof(sprite));
		sprite.type = type;
		// The starting values differ from what initialising writes, so an untouched field shows:
		// type 3 goes from 3.0 to -0.75, while type 0 keeps 3.0.
		sprite.vz = 3.0f;
		sprite.state = 1;
		sprite.z = -9.0f;
		sk_game_initialize_sprite(&sprite);
		bool set = type == 3 || type == 4 || type == 5 || type == 8;
		EXPECT_EQ(sprite.vz, set ? -0.75f : 3.0f) << type;
		EXPECT_EQ(sprite.state, set ? 0 : 1) << type;
		EXPECT_EQ(sprite.z, set ? 0.0f : -9.0f) << type;
	}
}

TEST_F(Sprite, DrawListHoldsTheAvatarAndEveryActiveSlotSortedByDepth)
{
	for(int i = 0; i < SK_MAX_SPRITES; i++)
	{
		SK_SPRITE *sprite = &sk_game.sprite[sk_game_add_sprite(6)];
		// Steps of 37 wrapped at 300 put slot order out of depth order: slot 8 gets 296, slot 9
		// gets 333 - 300 = 33.
		sprite->y = (float)((i * 37) % 300);
		sprite->depth_offset = (float)(i % 3);
	}
	tick();
	SK_SPRITE_LIST *list = &sk_game.draw_list;
	ASSERT_EQ(list->count, SK_MAX_SPRITES + 1);
	bool avatar = false;
	for(int i = 0; i < list->count; i++)
	{
		avatar |= list->sprite[i] == &p->avatar;
		if(i > 0)
		{
			EXPECT_LE(list->sprite[i - 1]->y + list->sprite[i - 1]->depth_offset,
				list->sprite[i]->y + list->sprite[i]->depth_offset);
		}
	}
	EXPECT_TRUE(avatar);
	sk_game.sprite[5].active = false;
	tick();
	EXPECT_EQ(list->count, SK_MAX_SPRITES);
}

TEST_F(Sprite, Sorter)
{
	SK_SPRITE a, b;
	memset(&a, 0, sizeof(a));
	memset(&b, 0, sizeof(b));
	// Both sort keys come to 34 (10 + 24 and 30 + 4), which is a tie; an offset of 5 later makes
	// the second key 35.
	a.y = 10;
	a.depth_offset = 24;
	b.y = 30;
	b.depth_offset = 4;
	SK_SPRITE *pa = &a, *pb = &b;
	EXPECT_EQ(sk_sprite_sorter(&pa, &pb), 0);
	b.depth_offset = 5;
	EXPECT_EQ(sk_sprite_sorter(&pa, &pb), -1);
	EXPECT_EQ(sk_sprite_sorter(&pb, &pa), 1);
}

TEST_F(Sprite, PowerUpBobsAndGoesOnceItsSpaceIsTaken)
{
	struct Case
	{
		char letter;
		int type;
	} cases[] = {
		{ '!', SK_SPRITE_TYPE_POWERUP_HEALTH },
		{ '?', SK_SPRITE_TYPE_POWERUP_GURU },
		{ '_', SK_SPRITE_TYPE_POWERUP_HOURGLASS },
	};
	for(const Case &c : cases)
	{
		sk_game.board[1][2].letter = c.letter;
		sk_board_generate_powerup_sprite(1, 2, c.letter);
		SK_SPRITE *sprite = &sk_game.sprite[0];
		ASSERT_TRUE(sprite->active);
		ASSERT_EQ(sprite->type, c.type);
		float low = 0, high = 0;
		int ticks = sprite->tick;
		for(int i = 0; i < 200; i++)
		{
			tick();
			EXPECT_EQ(flags(2, 1), SK_SPACE_FLAG_POWERUP);
			low = fminf(low, sprite->z);
			high = fmaxf(high, sprite->z);
			if(c.type == SK_SPRITE_TYPE_POWERUP_HOURGLASS)
			{
				EXPECT_LE(fabsf(sprite->angle), (float)(M_PI / 16 + M_PI / 128) + 1e-4f);
			}
		}
		EXPECT_LT(low, -2.0f) << "bobs up";
		EXPECT_GT(high, -1.0f);
		EXPECT_EQ(sprite->tick - ticks, c.type == SK_SPRITE_TYPE_POWERUP_GURU ? 200 : 0) << "the Light Bulb animates";
		// Replacing the letter takes the space away from the power-up. The tick that notices this
		// still sets the flag; the next one clears it and no sprite sets it again.
		sk_game.board[1][2].letter = 'A';
		tick();
		EXPECT_FALSE(sprite->active);
		EXPECT_EQ(flags(2, 1), SK_SPACE_FLAG_POWERUP) << "still flagged for that tick";
		tick();
		EXPECT_EQ(flags(2, 1), 0);
	}
}

TEST_F(Sprite, PowerUpWithASpaceOffTheBoardGoes)
{
	int slot = sk_game_add_sprite(SK_SPRITE_TYPE_POWERUP_HEALTH);
	sk_game.sprite[slot].aux = 60;
	// The position stays at column 6, row 6 of the 48-pixel grid, so it is aux that puts the space
	// off the board.
	sk_game.sprite[slot].x = 48.0f * 6;
	sk_game.sprite[slot].y = 48.0f * 6;
	tick();
	EXPECT_FALSE(sk_game.sprite[slot].active);
}

TEST_F(Sprite, AvatarPoses)
{
	SK_SPRITE *a = &p->avatar;
	a->state = 0;
	a->tick = 0;
	for(int i = 0; i < 180; i++)
	{
		tick();
	}
	// Either idle pose may come up, so the follow-up is derived from the one found: 4 leads to 5,
	// 6 leads to 7, thirty ticks each.
	ASSERT_TRUE(a->state == 4 || a->state == 6) << a->state;
	int second = a->state + 1;
	EXPECT_EQ(a->tick, 0);
	for(int i = 0; i < 30; i++)
	{
		tick();
	}
	EXPECT_EQ(a->state, second);
	for(int i = 0; i < 30; i++)
	{
		tick();
	}
	EXPECT_EQ(a->state, 0);
	for(int pose : { 1, 2, 3, 9 })
	{
		a->state = pose;
		a->tick = 0;
		// Thirty ticks bring aux down to 0 for these poses; 1, 2 and 3 then fall back to state 0,
		// while 9 holds.
		a->aux = 30;
		for(int i = 0; i < 30; i++)
		{
			tick();
		}
		EXPECT_EQ(a->state, pose == 9 ? 9 : 0) << pose;
		EXPECT_EQ(a->aux, 0);
	}
}

TEST_F(Sprite, DebrisBurstByType)
{
	struct Case
	{
		int type;
		ALLEGRO_COLOR colour;
		bool bursts;
	} cases[] = {
		{ SK_SPRITE_TYPE_BOMB, al_map_rgba_f(0.1f, 0.1f, 0.1f, 1), true },
		{ SK_SPRITE_TYPE_LASER, al_map_rgba(255, 158, 28, 255), true },
		{ SK_SPRITE_TYPE_POWERUP_HEALTH, al_map_rgba_f(1, 1, 1, 1), true },
		{ SK_SPRITE_TYPE_POWERUP_GURU, al_map_rgba(255, 255, 80, 197), true },
		{ SK_SPRITE_TYPE_POWERUP_HOURGLASS, al_map_rgba_f(1, 1, 1, 1), true },
		{ SK_SPRITE_TYPE_SPIKE, al_map_rgba_f(0.7f, 0.7f, 0.7f, 1), true },
		{ SK_SPRITE_TYPE_PLAYER, al_map_rgba_f(0, 0, 0, 0), false },
		{ 6, al_map_rgba_f(0, 0, 0, 0), false },
		{ SK_SPRITE_TYPE_TEXT, al_map_rgba_f(0, 0, 0, 0), false },
	};
	for(const Case &c : cases)
	{
		// The count below expects exactly ten particles for a burst, so those of the previous case
		// must be gone first.
		play_fakes_reset();
		SK_SPRITE sprite;
		memset(&sprite, 0, sizeof(sprite));
		sprite.type = c.type;
		sprite.x = 96;
		sprite.y = 48;
		sprite.active = true;
		sk_explode_sprite(&sprite);
		EXPECT_EQ(sprite.active, !c.bursts) << c.type;
		int n = 0;
		for(const SK_PARTICLE &particle : sk_particle[SK_PARTICLE_LIST_GAME])
		{
			if(!particle.active)
			{
				continue;
			}
			n++;
			EXPECT_EQ(particle.type, 2);
			EXPECT_EQ(particle.z, -8.0f);
			EXPECT_EQ(particle.life, 60);
			EXPECT_EQ(particle.vz, -5.0f);
			// Debris starts around 96 + 24 = 120, the middle of a 48-pixel space, within 4 either
			// way: 116 up to but excluding 124.
			EXPECT_GE(particle.x, 116.0f);
			EXPECT_LT(particle.x, 124.0f);
			EXPECT_GE(particle.vx, -2.0f);
			EXPECT_LT(particle.vx, 2.0f);
			EXPECT_EQ(memcmp(&particle.color, &c.colour, sizeof(ALLEGRO_COLOR)), 0) << c.type;
		}
		EXPECT_EQ(n, c.bursts ? 10 : 0) << c.type;
	}
}

TEST_F(Sprite, FloatingTextRisesForThirtyTicks)
{
	int slot = sk_game_add_sprite(SK_SPRITE_TYPE_TEXT);
	SK_SPRITE *text = &sk_game.sprite[slot];
	for(int i = 1; i <= 30; i++)
	{
		tick();
		ASSERT_TRUE(text->active) << i;
	}
	// One unit up per tick makes -30 after thirty ticks, with the text still active; the
	// thirty-first tick is the one that removes it.
	EXPECT_EQ(text->z, -30.0f);
	tick();
	EXPECT_FALSE(text->active);
}

} // namespace
