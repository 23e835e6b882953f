// Hazards: their timing and mix by level, where bombs and spikes may strike,
// the bomb's fall, fuse and blast, spikes, lasers crossing the board, and
// staying on the board at its edges and corners.
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "board.h"
#include "game.h"
#include "hazard.h"
#include "sprite.h"
#include "sprite_slot.h"
#include "support/play_fakes.h"
#include "support/play_world.h"

namespace
{

// Drives the game's hazard code one step at a time on a freshly started story game and checks the
// sprites, board spaces, player and recorded sounds it leaves behind. Some tests go through the
// hazard timer or sk_game_initialize_hazard, where chance picks the outcome, so they repeat the
// draw many times. Others place a sprite by hand and run ticks, which makes positions and tick
// counts exact. Shared state is the global sk_game, so loops that reuse it empty the sprite slots
// between rounds. The numbers here are the sample ids the tests look for among the recorded
// sounds.
enum
{
	LAND = 1,
	BOMB = 8,
	SPIKE = 9,
	LASER = 10,
	HURT = 16,
	DESTROY = 17
};

class Hazard : public ::testing::Test
{
  protected:
	// Taken before SetUp runs, which works because sk_game is a global and the address of its
	// first player does not change.
	SK_PLAYER *p = &sk_game.player[0];
	void SetUp() override { ASSERT_TRUE(play_world_start(SK_GAME_TYPE_STORY, 1, NULL)); }
	void TearDown() override { play_world_finish(); }
	// Flags are cleared before the logic runs, so what a test reads afterwards was marked by the
	// sprites during this very tick.
	void tick()
	{
		sk_clear_board_flags();
		sk_game_sprite_logic();
	}
	void fill(char letter)
	{
		for(int i = 0; i < 49; i++)
		{
			// Walks the 7 by 7 board as one run of 49: i = 9 gives row 1, column 2.
			sk_game.board[i / 7][i % 7].letter = letter;
		}
	}
	// Sets the player's board space and the avatar's pixel position together, at 48 pixels a
	// space: column 2, row 5 puts the avatar at 96, 240. A z of 0 is on the ground; negative z is
	// in the air.
	void stand(int column, int row)
	{
		p->x = column;
		p->y = row;
		p->avatar.x = 48.0f * column;
		p->avatar.y = 48.0f * row;
		p->avatar.z = 0.0f;
	}
	void clear_sprites()
	{
		for(SK_SPRITE &sprite : sk_game.sprite)
		{
			sprite.active = false;
		}
	}
	// Takes a slot the way the game does but skips sk_game_initialize_hazard, so the place is the
	// caller's and not random. The defaults suit something falling at 14 a tick, and a bomb gets a
	// fuse of 300 ticks; lasers and sprites already on the ground have their fields overwritten by
	// the test.
	SK_SPRITE *make(int type, int column, int row, float z)
	{
		int slot = sk_game_add_sprite(type);
		EXPECT_GE(slot, 0);
		SK_SPRITE *sprite = &sk_game.sprite[slot];
		sprite->x = 48.0f * column;
		sprite->y = 48.0f * row;
		sprite->z = z;
		sprite->vz = 14.0f;
		sprite->state = 0;
		sprite->aux = type == SK_SPRITE_TYPE_BOMB ? 300 : 0;
		return sprite;
	}
	int active_count()
	{
		int n = 0;
		for(const SK_SPRITE &sprite : sk_game.sprite)
		{
			n += sprite.active;
		}
		return n;
	}
};

TEST_F(Hazard, IntervalsByLevel)
{
	for(int level = 1; level <= 10; level++)
	{
		int base = sk_hazard_time[level - 1] * 60;
		int low = 1 << 30, high = -1;
		for(int i = 0; i < 3000; i++)
		{
			p->level = level;
			// A timer of 1 runs out on the next call, so each pass draws one new interval.
			sk_game.hazard_timer = 1;
			clear_sprites();
			sk_game_hazard_logic();
			low = std::min(low, sk_game.hazard_timer);
			high = std::max(high, sk_game.hazard_timer);
		}
		EXPECT_GE(low, base - 150) << level;
		EXPECT_LE(high, base + 149) << level;
		// The range holds 300 values, base - 150 to base + 149. Requiring one of the ten lowest
		// and one of the nine highest among 3000 draws catches a spread that has become too
		// narrow.
		EXPECT_LT(low, base - 140) << "the whole spread is used";
		EXPECT_GT(high, base + 140);
	}
	srand(3);
	for(int i = 0; i < 2000; i++)
	{
		int one = sk_hazard_interval(1), ten = sk_hazard_interval(10);
		// Level 1 has a base of 1800 ticks, giving 1650 to 1949; level 10 has 600, giving 450 to
		// 749.
		ASSERT_TRUE(one >= 1650 && one <= 1949) << one;
		ASSERT_TRUE(ten >= 450 && ten <= 749) << ten;
		int beyond = sk_hazard_interval(14);
		ASSERT_TRUE(beyond >= 450 && beyond <= 749) << "levels past 10 keep level 10's pace";
	}
}

TEST_F(Hazard, TimerCountsDownToTheNextHazard)
{
	sk_game.hazard_timer = 3;
	sk_game_hazard_logic();
	sk_game_hazard_logic();
	EXPECT_EQ(active_count(), 0);
	// The count goes 3, 2, 1, and the third call fires instead of leaving a 0 behind.
	EXPECT_EQ(sk_game.hazard_timer, 1);
	sk_game_hazard_logic();
	EXPECT_EQ(active_count(), 1) << "level 1 sends a laser";
	EXPECT_EQ(sk_game.sprite[0].type, SK_SPRITE_TYPE_LASER);
	EXPECT_GE(sk_game.hazard_timer, 1650);
}

TEST_F(Hazard, MixByLevel)
{
	struct Case
	{
		int level;
		double laser, bomb, spike;
	} cases[] = {
		{ 1, 1.0, 0, 0 },
		{ 3, 1.0, 0, 0 },
		{ 4, 0.5, 0.5, 0 },
		{ 6, 0.5, 0.5, 0 },
		{ 7, 0.4, 0.4, 0.2 },
		{ 9, 0.4, 0.4, 0.2 },
		{ 10, 0.2, 0.5, 0.3 },
	};
	const int draws = 4000;
	for(const Case &c : cases)
	{
		// Indexed by sprite type, so the hazard types must stay below 8.
		int count[8] = { 0 };
		p->level = c.level;
		for(int i = 0; i < draws; i++)
		{
			clear_sprites();
			// Bombs and spikes find no room once the spaces around the player are all aimed at, so
			// each draw begins with cleared flags.
			sk_clear_board_flags();
			sk_game.hazard_timer = 1;
			sk_game_hazard_logic();
			ASSERT_TRUE(sk_game.sprite[0].active);
			// With all slots empty the hazard lands in slot 0. Spikes fill further slots too, but
			// looking at slot 0 alone counts them as one draw.
			count[sk_game.sprite[0].type]++;
		}
		// A margin of 0.03 is 120 of the 4000 draws, so a share of 0.5 passes from 1880 to 2120.
		EXPECT_NEAR(count[SK_SPRITE_TYPE_LASER] / (double)draws, c.laser, 0.03) << c.level;
		EXPECT_NEAR(count[SK_SPRITE_TYPE_BOMB] / (double)draws, c.bomb, 0.03) << c.level;
		EXPECT_NEAR(count[SK_SPRITE_TYPE_SPIKE] / (double)draws, c.spike, 0.03) << c.level;
	}
}

TEST_F(Hazard, LaserStartsOffTheBoardAimedAtThePlayer)
{
	stand(2, 5);
	bool seen[4] = { false };
	for(int i = 0; i < 200; i++)
	{
		clear_sprites();
		SK_SPRITE *laser = &sk_game.sprite[0];
		laser->type = SK_SPRITE_TYPE_LASER;
		sk_game_initialize_hazard(laser);
		ASSERT_TRUE(laser->active);
		EXPECT_EQ(laser->depth_offset, 24.0f);
		if(laser->state == 0)
		{
			EXPECT_EQ(laser->y, 240.0f);
			EXPECT_EQ(laser->vy, 0.0f);
			// Both starts lie 420 pixels beyond an edge space: 0 - 420 on one side and 6 * 48 +
			// 420 = 708 on the other, with the speed pointing back at the board. State 0 flies
			// along the player's row, the other state along the column.
			ASSERT_TRUE((laser->x == -420.0f && laser->vx == 4.0f) || (laser->x == 708.0f && laser->vx == -4.0f));
			seen[laser->x < 0 ? 0 : 1] = true;
		}
		else
		{
			EXPECT_EQ(laser->x, 96.0f);
			ASSERT_TRUE((laser->y == -420.0f && laser->vy == 4.0f) || (laser->y == 708.0f && laser->vy == -4.0f));
			seen[laser->y < 0 ? 2 : 3] = true;
		}
	}
	EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
	EXPECT_EQ(play_fakes_sound_count(LASER), 200);
}

TEST_F(Hazard, LaserCrossesTheBoardShadingItsRow)
{
	// The player stands three rows below the laser's, so it can cross the whole board without
	// being stopped.
	stand(3, 5);
	SK_SPRITE *laser = make(SK_SPRITE_TYPE_LASER, 0, 2, 0);
	laser->x = -420.0f;
	laser->vx = 4.0f;
	laser->vz = 0;
	laser->depth_offset = 24;
	int ticks = 0;
	while(laser->active && ticks < 1000)
	{
		tick();
		ticks++;
		if(laser->active)
		{
			for(int column = 0; column < 7; column++)
			{
				// The whole row is marked from the first tick, while the laser itself is still far
				// off the board.
				ASSERT_EQ(sk_game.board[2][column].flags & SK_SPACE_FLAG_DANGER, SK_SPACE_FLAG_DANGER);
				ASSERT_EQ(sk_game.board[3][column].flags & SK_SPACE_FLAG_DANGER, 0);
			}
		}
	}
	// From -420 at 4 a tick, x is exactly 372 after 198 ticks and still counts as inside; tick 199
	// takes it to 376 and ends it.
	EXPECT_EQ(ticks, 199) << "gone once past x 372";
	EXPECT_EQ(p->life, 100.0f);
	EXPECT_EQ(laser->aux, 199);
}

TEST_F(Hazard, LaserHitsThePlayerInItsPath)
{
	stand(3, 2);
	SK_SPRITE *laser = make(SK_SPRITE_TYPE_LASER, 0, 2, 0);
	laser->x = 708.0f;
	laser->vx = -4.0f;
	laser->state = 0;
	for(int i = 0; i < 250 && laser->active; i++)
	{
		tick();
	}
	EXPECT_FALSE(laser->active);
	// The player is at x 144. A laser that flew on would pass x 100 after 152 of the 250 ticks
	// allowed, so a larger x shows that the hit ended it.
	EXPECT_GT(laser->x, 100.0f) << "stopped at the player";
	EXPECT_EQ(p->life, 90.0f);
	EXPECT_EQ(p->avatar.state, 1);
	EXPECT_EQ(p->avatar.aux, 30);
	EXPECT_EQ(play_fakes_sound_count(HURT), 1);
}

TEST_F(Hazard, HeldLaserKeepsItsColumnRedAndNeverHits)
{
	stand(4, 4);
	SK_SPRITE *laser = make(SK_SPRITE_TYPE_LASER, 4, 0, 0);
	// Placed right on the player with a speed set, so only hold keeps it from moving or hurting.
	// Unheld, it would be 400 pixels further on after 100 ticks.
	laser->y = 4 * 48.0f;
	laser->vy = 4.0f;
	laser->state = 1;
	laser->hold = 1;
	for(int i = 0; i < 100; i++)
	{
		tick();
		ASSERT_EQ(sk_game.board[i % 7][4].flags & SK_SPACE_FLAG_DANGER, SK_SPACE_FLAG_DANGER);
	}
	EXPECT_TRUE(laser->active);
	EXPECT_EQ(laser->y, 192.0f);
	EXPECT_EQ(p->life, 100.0f);
}

TEST_F(Hazard, CornerHasEightCandidates)
{
	stand(0, 0);
	int hits[7][7] = { { 0 } };
	for(int i = 0; i < 400; i++)
	{
		clear_sprites();
		sk_clear_board_flags();
		SK_SPRITE *bomb = &sk_game.sprite[0];
		bomb->type = SK_SPRITE_TYPE_BOMB;
		sk_game_initialize_hazard(bomb);
		ASSERT_TRUE(bomb->active);
		hits[(int)bomb->y / 48][(int)bomb->x / 48]++;
	}
	int used = 0;
	for(int row = 0; row < 7; row++)
	{
		for(int column = 0; column < 7; column++)
		{
			// A strike may fall up to two spaces from the player in each direction, but not on the
			// player's own space. In the corner that leaves 3 * 3 - 1 = 8 spaces.
			bool candidate = row <= 2 && column <= 2 && !(row == 0 && column == 0);
			EXPECT_EQ(hits[row][column] > 0, candidate) << column << "," << row;
			used += hits[row][column] > 0;
		}
	}
	EXPECT_EQ(used, 8);
	// Every candidate already struck: neither a bomb nor spikes find room.
	clear_sprites();
	for(int row = 0; row <= 2; row++)
	{
		for(int column = 0; column <= 2; column++)
		{
			sk_game.board[row][column].hazard_aimed = true;
		}
	}
	for(int type : { SK_SPRITE_TYPE_BOMB, SK_SPRITE_TYPE_SPIKE })
	{
		sk_game.sprite[0].type = type;
		sk_game_initialize_hazard(&sk_game.sprite[0]);
		EXPECT_EQ(active_count(), 0) << type;
	}
}

TEST_F(Hazard, SpikesDropOneAfterAnother)
{
	SK_SPRITE *first = &sk_game.sprite[0];
	first->type = SK_SPRITE_TYPE_SPIKE;
	sk_game_initialize_hazard(first);
	ASSERT_EQ(active_count(), 3);
	// One call sets up three spikes, the first in the slot given and the others in free slots. The
	// first starts highest, so at a steady 14 a tick the third is down first, after 56 ticks, then
	// the second after 64 and the first after 74.
	float heights[3] = { -1032.0f, -896.0f, -776.0f };
	for(int i = 0; i < 3; i++)
	{
		SK_SPRITE *spike = &sk_game.sprite[i];
		EXPECT_EQ(spike->type, SK_SPRITE_TYPE_SPIKE);
		EXPECT_EQ(spike->z, heights[i]);
		EXPECT_EQ(spike->vz, 14.0f);
		EXPECT_EQ(spike->depth_offset, 24.0f);
		int column = (int)spike->x / 48, row = (int)spike->y / 48;
		// The player has not been moved in this test, so the two-space reach is measured from the
		// middle space, column 3, row 3.
		EXPECT_LE(abs(column - 3), 2);
		EXPECT_LE(abs(row - 3), 2);
		EXPECT_FALSE(column == 3 && row == 3);
		for(int j = 0; j < i; j++)
		{
			EXPECT_FALSE(spike->x == sk_game.sprite[j].x && spike->y == sk_game.sprite[j].y) << "different spaces";
		}
	}
	// With one slot free only the first spike falls.
	clear_sprites();
	for(int i = 1; i < SK_MAX_SPRITES; i++)
	{
		sk_game.sprite[i].active = true;
		sk_game.sprite[i].type = 6;
	}
	first->type = SK_SPRITE_TYPE_SPIKE;
	sk_game_initialize_hazard(first);
	EXPECT_TRUE(first->active);
	EXPECT_EQ(first->z, -1032.0f);
}

TEST_F(Hazard, SpikeLandsAndStays)
{
	fill('E');
	stand(6, 6);
	SK_SPRITE *on_letter = make(SK_SPRITE_TYPE_SPIKE, 1, 1, -100);
	SK_SPRITE *on_empty = make(SK_SPRITE_TYPE_SPIKE, 2, 1, -100);
	// Emptied after the fill so that the two spikes land on different ground: a letter turns into
	// '0', while an empty space is left alone.
	sk_game.board[1][2].letter = ' ';
	for(int i = 0; i < 60; i++)
	{
		tick();
	}
	EXPECT_EQ(on_letter->state, 1);
	EXPECT_EQ(on_letter->z, 0.0f);
	EXPECT_EQ(sk_game.board[1][1].letter, '0');
	EXPECT_EQ(sk_game.board[1][2].letter, ' ') << "an empty space stays empty";
	EXPECT_TRUE(on_empty->active);
	EXPECT_EQ(play_fakes_sound_count(SPIKE), 2) << "once per spike";
	EXPECT_TRUE(sk_game.board[1][1].hazard_aimed);
	EXPECT_EQ(sk_game.board[1][1].flags, SK_SPACE_FLAG_DANGER);
	// Stepping onto it hurts and breaks it.
	stand(1, 1);
	tick();
	EXPECT_FALSE(on_letter->active);
	EXPECT_EQ(p->life, 90.0f);
	// A hit on an empty meter marks the player dead.
	p->life = 0.0f;
	stand(2, 1);
	tick();
	EXPECT_FALSE(on_empty->active);
	EXPECT_TRUE(p->dead);
	EXPECT_EQ(p->life, 0.0f);
}

TEST_F(Hazard, BombFallsBouncesSettlesAndBlowsUpAfterItsFuse)
{
	// '#' is no letter, so afterwards any A to Z on the board must have been put there by the
	// blast.
	fill('#');
	sk_game.board[0][3].letter = ' ';
	stand(6, 6);
	SK_SPRITE *bomb = make(SK_SPRITE_TYPE_BOMB, 1, 1, -1032);
	SK_SPRITE *far_spike = make(SK_SPRITE_TYPE_SPIKE, 5, 5, 0);
	SK_SPRITE *near_spike = make(SK_SPRITE_TYPE_SPIKE, 3, 2, 0);
	// Inside the blast area but far up and without speed, so it is still in the air when the bomb
	// goes off.
	SK_SPRITE *falling_spike = make(SK_SPRITE_TYPE_SPIKE, 2, 3, -50000);
	near_spike->vz = far_spike->vz = 0.5f;
	falling_spike->vz = 0.0f;
	int tick_count = 0;
	int landed = -1, settled = -1;
	while(bomb->active && tick_count < 1000)
	{
		tick();
		tick_count++;
		if(tick_count < 74)
		{
			// The fall is steady: after 73 ticks z is -1032 + 14 * 73 = -10. Tick 74 would reach 4
			// and is stopped at 0, where the bounce begins.
			ASSERT_EQ(bomb->z, -1032.0f + 14 * tick_count) << tick_count;
		}
		if(landed < 0 && bomb->z == 0.0f)
		{
			landed = tick_count;
			EXPECT_EQ(bomb->vz, -2.5f) << "bounces";
			ASSERT_FALSE(play_fakes.sounds.empty());
			EXPECT_EQ(play_fakes.sounds.back().sample, LAND);
			EXPECT_EQ(play_fakes.sounds.back().gain, 1.0f);
		}
		if(settled < 0 && bomb->state == 1)
		{
			settled = tick_count;
			EXPECT_EQ(play_fakes.sounds.back().gain, 0.5f);
		}
		if(bomb->active)
		{
			// The blast reaches two spaces from the bomb at 1, 1, so 3, 3 is marked as dangerous
			// and 4, 4 is not. The marks are there during the fall too, before the bomb lands.
			ASSERT_EQ(sk_game.board[3][3].flags & SK_SPACE_FLAG_DANGER, SK_SPACE_FLAG_DANGER);
			ASSERT_EQ(sk_game.board[4][4].flags & SK_SPACE_FLAG_DANGER, 0);
			ASSERT_TRUE(sk_game.board[1][1].hazard_aimed);
		}
		if(settled >= 0 && tick_count > settled && bomb->active)
		{
			ASSERT_EQ(sk_game.board[1][1].letter, '0');
		}
	}
	EXPECT_EQ(landed, 74);
	EXPECT_EQ(settled, 85);
	// The fuse burns only once the bomb has settled, so fall and bounce add to it: 85 + 300 = 385
	// ticks in all.
	EXPECT_EQ(tick_count, settled + 300);
	EXPECT_EQ(play_fakes_sound_count(BOMB), 1);
	EXPECT_EQ(p->life, 100.0f) << "out of the blast";
	for(int row = 0; row < 7; row++)
	{
		for(int column = 0; column < 7; column++)
		{
			char letter = sk_game.board[row][column].letter;
			// Tested ahead of the blast area, which also covers this space: the blast gives new
			// letters only to spaces that are not empty.
			if(column == 3 && row == 0)
				EXPECT_EQ(letter, ' ');
			else if(column == 5 && row == 5)
				EXPECT_EQ(letter, '0') << "under the spike left standing";
			else if(column <= 3 && row <= 3)
				EXPECT_TRUE(letter >= 'A' && letter <= 'Z') << column << "," << row;
			else
				EXPECT_EQ(letter, '#') << column << "," << row;
		}
	}
	EXPECT_FALSE(near_spike->active);
	EXPECT_TRUE(far_spike->active);
	EXPECT_TRUE(falling_spike->active) << "spikes in the air are spared";
	EXPECT_EQ(play_fakes_sound_count(DESTROY), 1);
}

TEST_F(Hazard, BombBlastHurtsEvenInMidHop)
{
	fill('E');
	stand(2, 2);
	p->avatar.z = -20.0f;
	// Two spaces away on both axes, the far corner of the blast, and with one tick of fuse left.
	// Being in the air does not help the player here, and the bomb takes 20 life where a laser or
	// spike takes 10.
	SK_SPRITE *bomb = make(SK_SPRITE_TYPE_BOMB, 4, 4, 0);
	bomb->state = 1;
	bomb->aux = 1;
	tick();
	EXPECT_FALSE(bomb->active);
	EXPECT_EQ(p->life, 80.0f);
	EXPECT_EQ(p->avatar.state, 1);
}

TEST_F(Hazard, SteppingOntoABombSetsItOff)
{
	fill('E');
	stand(2, 2);
	SK_SPRITE *bomb = make(SK_SPRITE_TYPE_BOMB, 2, 2, 0);
	bomb->state = 1;
	// With 250 ticks left on the fuse, only the player's presence on the space can set it off in
	// this single tick. The loss stays at 20, so contact and blast are not charged separately.
	bomb->aux = 250;
	tick();
	EXPECT_FALSE(bomb->active);
	EXPECT_EQ(p->life, 80.0f);
}

TEST_F(Hazard, EdgesAndCornersStayOnTheBoard)
{
	fill('E');
	for(int corner = 0; corner < 4; corner++)
	{
		// Bit 0 picks the column and bit 1 the row: corner 1 is column 6, row 0, and corner 2 is
		// column 0, row 6.
		int column = corner & 1 ? 6 : 0, row = corner & 2 ? 6 : 0;
		clear_sprites();
		stand(column, row);
		SK_SPRITE *bomb = make(SK_SPRITE_TYPE_BOMB, column, row, 0);
		bomb->state = 1;
		bomb->aux = 2;
		make(SK_SPRITE_TYPE_SPIKE, 6 - column, 6 - row, 0);
		SK_SPRITE *laser = make(SK_SPRITE_TYPE_LASER, 0, 0, 0);
		// Held off the board for the whole run, so the space worked out from its position is out
		// of range: y -420 would be row -8 and 708 row 14. Shading must cope with that.
		laser->x = corner & 1 ? 708.0f : -420.0f;
		laser->y = corner & 2 ? 708.0f : -420.0f;
		laser->vx = laser->vy = 0.0f;
		laser->state = corner & 1;
		laser->hold = 1;
		for(int type : { SK_SPRITE_TYPE_BOMB, SK_SPRITE_TYPE_SPIKE, SK_SPRITE_TYPE_LASER })
		{
			int slot = sk_game_add_sprite(type);
			ASSERT_GE(slot, 0);
			sk_game_initialize_hazard(&sk_game.sprite[slot]);
		}
		// Long enough for the two-tick fuse to blow at the edge and for hazards starting at -1032
		// to come down.
		for(int i = 0; i < 120; i++)
		{
			tick();
		}
		EXPECT_FALSE(bomb->active);
		// Life is not refilled between corners, so the damage adds up over the four rounds and
		// only the lower bound is checked.
		EXPECT_GE(p->life, 0.0f);
	}
}

TEST_F(Hazard, NoFreeSlotSkipsTheHazardButResetsTheTimer)
{
	for(SK_SPRITE &sprite : sk_game.sprite)
	{
		sprite.active = true;
		sprite.type = 6;
	}
	sk_game.hazard_timer = 1;
	sk_game_hazard_logic();
	EXPECT_GE(sk_game.hazard_timer, 1650);
	for(const SK_SPRITE &sprite : sk_game.sprite)
	{
		// No sprite already in use may be overwritten to make room for a hazard.
		EXPECT_EQ(sprite.type, 6);
	}
}

} // namespace
