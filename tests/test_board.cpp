// The board: the letter table and scoring, letter draws, the power-up bag,
// power-up sprites, refills and the per-tick display of every space.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>

#include "assets.h"
#include "board.h"
#include "data.h"
#include "dictionary.h"
#include "game.h"
#include "particle.h"
#include "qvf/rng.h"
#include "support/files.h"

namespace
{

// Hands back the path of a new temporary file holding the bytes. If no file could be made, nothing
// is written and the path comes back empty. Removing the file is the caller's job.
std::string write_list(const std::string &bytes)
{
	std::string path = make_temp_file();
	if(!path.empty())
		spit(path, bytes);
	return path;
}

bool is_powerup(char c)
{
	return c == '?' || c == '!' || c == '_';
}

// The code under test works on the global sk_game, so SetUp rebuilds it before each test.
// sk_dictionary and the particle lists lie outside that struct: a test that needs them in a known
// state has to set or reset them itself.
class Board : public ::testing::Test
{
  protected:
	static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }

	void SetUp() override
	{
		// Must come first, since the letters, the player and the generator's state set below all
		// lie in this struct. Zeroing also turns the power-up rule off and frees every sprite
		// slot.
		memset(&sk_game, 0, sizeof(sk_game));
		fill_board('A');
		sk_game.player[0].x = 3;
		sk_game.player[0].y = 3;
		// Fixed seeds for the game's letter generator and for the C library's rand() make a run
		// repeatable.
		qvf_srand(&sk_game.letter_rng, 12345);
		srand(7);
	}

	void fill_board(char letter)
	{
		for(int y = 0; y < 7; y++)
		{
			for(int x = 0; x < 7; x++)
			{
				sk_game.board[y][x].letter = letter;
			}
		}
	}

	int active_sprites()
	{
		int n = 0;
		for(const SK_SPRITE &sprite : sk_game.sprite)
		{
			// Adds the flag itself, which counts slots as long as active holds 0 or 1.
			n += sprite.active;
		}
		return n;
	}
};

// The letter table, A to Z: frequency and the points each letter scores.
const float table_frequency[26] = {
	8.2f,
	1.5f,
	2.8f,
	4.3f,
	12.7f,
	2.2f,
	2.0f,
	6.1f,
	7.0f,
	0.1f,
	0.8f,
	4.0f,
	2.4f,
	6.7f,
	7.5f,
	1.9f,
	0.1f,
	6.0f,
	6.3f,
	9.1f,
	2.8f,
	1.0f,
	2.4f,
	0.2f,
	2.0f,
	0.1f,
};
const int table_points[26] = {
	1,
	4,
	3,
	2,
	1,
	3,
	4,
	2,
	2,
	5,
	4,
	3,
	3,
	2,
	1,
	4,
	5,
	2,
	2,
	1,
	3,
	4,
	3,
	4,
	4,
	5,
};

TEST_F(Board, LetterTableIsPinned)
{
	double sum = 0.0, sum_to_y = 0.0;
	for(int i = 0; i < 26; i++)
	{
		EXPECT_EQ(sk_letter_probability[i], table_frequency[i]) << (char)('A' + i);
		// "AA" and the letter: (1 + 1 + points) x (3 - 2) x 10.
		char word[4] = { 'A', 'A', (char)('A' + i), 0 };
		// Three letters is the shortest length that scores, and its length factor of 1 leaves the
		// points easy to read: "AAC" gives (1 + 1 + 3) x 1 x 10 = 50.
		EXPECT_EQ(sk_game_figure_base_points(word), (2 + table_points[i]) * 10) << word;
		sum += sk_letter_probability[i];
		if(i < 25)
		{
			// Ends up as the sum of A to Y, about 100.1. A to X make 98.1, so a draw out of 100
			// leaves Y 1.9 of its 2.0.
			sum_to_y = sum;
		}
	}
	EXPECT_NEAR(sum, 100.2, 1e-4);
	EXPECT_GT(sum_to_y, 100.0);                               // so Z is never drawn
	// The float 0.2f is a little above the double 0.2, and the cast makes the comparison happen in
	// double, where that difference shows.
	EXPECT_GT((double)sk_letter_probability['X' - 'A'], 0.2); // so X scores 4, not 5
}

TEST_F(Board, ScoresWordsByLettersLengthAndClass)
{
	const struct
	{
		// The base is the letters' points times (length - 2) times 10: QUIT is (5 + 3 + 2 + 1) x 2
		// x 10 = 220. One or two letters score 0 and not less. A character outside A to Z adds no
		// points but counts for the length, so "C@T" is (3 + 0 + 1) x 1 x 10 = 40.
		const char *word;
		int base;
	} bases[] = {
		{ "CAT", 50 },
		{ "QUIT", 220 },
		{ "QUIZ", 300 },
		{ "ZOO", 70 },
		{ "JAZZY", (5 + 1 + 5 + 5 + 4) * 3 * 10 },
		{ "AB", 0 },
		{ "A", 0 },
		{ "", 0 },
		{ "C@T", 40 },
		{ "cat", 0 },
	};
	for(const auto &b : bases)
	{
		EXPECT_EQ(sk_game_figure_base_points(b.word), b.base) << b.word;
	}
	EXPECT_EQ(sk_game_figure_base_points(NULL), 0);

	// The number after a word is its class, which multiplies the base score. These entries show x5
	// for 0 and below, x3 for 1 to 4, x2 for 5 to 8 and x1 from 9 on, so CAT 4 gives 50 x 3 = 150
	// and QUIT 3 gives 220 x 3 = 660.
	std::string path = write_list("CAT -1\nCAT 0\nCAT 1\nCAT 4\nCAT 5\nCAT 6\nCAT 8\nCAT 9\nCAT 100\nQUIT 3\n");
	sk_dictionary = sk_load_dictionary(path.c_str());
	// The file goes before the assertion below, which would leave the test early and the file
	// behind.
	remove(path.c_str());
	ASSERT_NE(sk_dictionary, nullptr);
	const int totals[] = { 250, 250, 150, 150, 100, 100, 100, 50, 50, 660 };
	for(int entry = 0; entry < 10; entry++)
	{
		EXPECT_EQ(sk_game_figure_total_points(entry), totals[entry]) << entry;
	}
	EXPECT_EQ(sk_game_figure_total_points(-1), 0);
	EXPECT_EQ(sk_game_figure_total_points(10), 0);
	sk_destroy_dictionary(sk_dictionary);
	// The pointer is global, so it must not keep pointing at the destroyed dictionary. With none
	// loaded, a total is 0.
	sk_dictionary = NULL;
	EXPECT_EQ(sk_game_figure_total_points(0), 0);
}

TEST_F(Board, LetterDrawsFollowTheTable)
{
	const int draws = 400000;
	int count[26] = { 0 };
	for(int i = 0; i < draws; i++)
	{
		char c = sk_board_generate_letter(true);
		// Has to stop the test on failure, because the next line uses the character as an array
		// index.
		ASSERT_TRUE(c >= 'A' && c <= 'Z') << (int)c;
		count[c - 'A']++;
	}
	for(int i = 0; i < 26; i++)
	{
		// Y's share is cut to 1.9 where the sum passes 100; Z gets nothing.
		double expected = i == 'Y' - 'A' ? 1.9 : i == 'Z' - 'A' ? 0.0 : table_frequency[i];
		// At 400000 draws the standard error of the largest share, E at 12.7 percent, is about
		// 0.05 points, so 0.25 leaves room for chance.
		EXPECT_NEAR(100.0 * count[i] / draws, expected, 0.25) << (char)('A' + i);
	}
	// Checked exactly, as the tolerance above would also accept the 0.1 percent that the table
	// lists for Z.
	EXPECT_EQ(count['Z' - 'A'], 0);

	// The game's own generator drives the draws.
	char first[64], second[64];
	for(char *run : { first, second })
	{
		// The C library's generator is not seeded again here, so two equal runs show that the
		// letters depend on letter_rng alone.
		qvf_srand(&sk_game.letter_rng, 99);
		for(int i = 0; i < 64; i++)
		{
			run[i] = sk_board_generate_letter(false);
		}
	}
	EXPECT_EQ(memcmp(first, second, sizeof(first)), 0);
}

TEST_F(Board, FullBagHoldsItsPowerupsInOrder)
{
	sk_game_generate_powerups();
	const int bag[8] = { 1, 16, 16, 16, 2, 2, 2, 2 };
	EXPECT_EQ(memcmp(sk_game.powerup_bag, bag, sizeof(bag)), 0);
	EXPECT_EQ(sk_game.powerup_bag_count, 8);
	EXPECT_EQ(sk_game.powerup_pool, 80);
}

TEST_F(Board, BagHandsOutEachPowerupOnceAndRefills)
{
	sk_game.rule_powerups = true;
	sk_game_generate_powerups();
	// A countdown is 30 draws plus a share of the pool. This first share is taken by hand, the way
	// a game's set-up would, and is counted in spent below.
	sk_game.powerup_countdown = 30 + sk_game_use_powerup_randomness();

	// A bag's 80 extra letters are spread over the countdowns drawn from it:
	// the first bag's also pays for the countdown of the game's set-up.
	int spent = sk_game.powerup_countdown - 30;
	ASSERT_GE(spent, 0);
	ASSERT_LE(spent, 19);
	for(int bag = 0; bag < 3; bag++)
	{
		SCOPED_TRACE(bag);
		int kinds[128] = { 0 };
		for(int n = 0; n < 8; n++)
		{
			// The countdown set at the last power-up is the gap to the next.
			int gap = sk_game.powerup_countdown;
			char c = 0;
			// A countdown of n means n - 1 plain letters and then the power-up on draw n, so a gap
			// of 35 gives 34 letters first.
			for(int draw = 1; draw <= gap; draw++)
			{
				c = sk_board_generate_letter(true);
				ASSERT_EQ(is_powerup(c), draw == gap) << draw << " of " << gap;
			}
			kinds[(unsigned char)c]++;
			int extra = sk_game.powerup_countdown - 30;
			ASSERT_GE(extra, 0);
			// The share taken with the eighth power-up has no such limit, because it is all that
			// is left: after seven shares of 5 from a pool of 80 it would be 45.
			if(n < 7)
			{
				ASSERT_LE(extra, 19);
				ASSERT_EQ(sk_game.powerup_bag_count, 7 - n);
			}
			spent += extra;
		}
		EXPECT_EQ(kinds[(unsigned char)'?'], 1);
		EXPECT_EQ(kinds[(unsigned char)'_'], 3);
		EXPECT_EQ(kinds[(unsigned char)'!'], 4);
		EXPECT_EQ(spent, 80);
		// The eighth power-up refilled the bag; its countdown took the old pool's rest.
		EXPECT_EQ(sk_game.powerup_bag_count, 8);
		EXPECT_EQ(sk_game.powerup_pool, 80);
		// The next countdown was already paid for by the old bag, so the new bag's sum starts from
		// nothing.
		spent = 0;
	}
}

TEST_F(Board, RandomnessSpreadsThePool)
{
	const struct
	{
		const char *name;
		int count, pool, low, high;
		bool takes_all;
	} cases[] = {
		{ "a share of 0-19", 8, 80, 0, 19, false },
		{ "never more than is left", 5, 7, 0, 7, false },
		{ "nothing left", 8, 0, 0, 0, false },
		{ "below nothing", 8, -3, 0, 0, false },
		{ "the last power-up takes the rest", 1, 37, 37, 37, true },
		{ "an empty bag takes the rest", 0, 12, 12, 12, true },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		for(int i = 0; i < 200; i++)
		{
			// Set again on every round, because a call takes its share out of the pool.
			sk_game.powerup_bag_count = c.count;
			sk_game.powerup_pool = c.pool;
			int m = sk_game_use_powerup_randomness();
			ASSERT_GE(m, c.low);
			ASSERT_LE(m, c.high);
			// A pool at or below zero stays as it was, so -3 is still -3 after the call. The bag
			// count below does not change either: taking a power-up out of the bag is left to the
			// caller.
			ASSERT_EQ(sk_game.powerup_pool, c.takes_all ? 0 : c.pool > 0 ? c.pool - m : c.pool);
			ASSERT_EQ(sk_game.powerup_bag_count, c.count);
		}
	}
}

TEST_F(Board, NoPowerupWithoutTheRuleOrWhenNotAllowed)
{
	sk_game_generate_powerups();
	for(bool rule : { false, true })
	{
		sk_game.rule_powerups = rule;
		sk_game.powerup_countdown = 1;
		for(int i = 0; i < 2000; i++)
		{
			// Passing !rule covers both halves: rule off with power-ups allowed, then rule on with
			// them not allowed. The countdown of 1 would bring a power-up on the very next draw if
			// both held, and it has to wait there unchanged.
			ASSERT_FALSE(is_powerup(sk_board_generate_letter(!rule)));
		}
		EXPECT_EQ(sk_game.powerup_countdown, 1);
	}
	EXPECT_EQ(sk_game.powerup_bag_count, 8);
}

TEST_F(Board, PowerupSpritesByCharacter)
{
	const struct
	{
		char letter;
		int type;
	} cases[] = {
		{ '?', SK_SPRITE_TYPE_POWERUP_GURU },
		{ '!', SK_SPRITE_TYPE_POWERUP_HEALTH },
		{ '_', SK_SPRITE_TYPE_POWERUP_HOURGLASS },
	};
	for(const auto &c : cases)
	{
		memset(sk_game.sprite, 0, sizeof(sk_game.sprite));
		// Slot 0 is taken, so the new sprite must land in slot 1. The angle and spare left there
		// show that '_' clears both while the other two leave them alone.
		sk_game.sprite[0].active = true;
		sk_game.sprite[1].angle = 1.0f;
		sk_game.sprite[1].spare = 2.0f;
		// The row comes before the column. Row 5, column 2 at 48 pixels a space gives x = 96 and y
		// = 240, and the space's number is 2 + 7 x 5 = 37.
		sk_board_generate_powerup_sprite(5, 2, c.letter);
		const SK_SPRITE &sprite = sk_game.sprite[1];
		EXPECT_TRUE(sprite.active);
		EXPECT_EQ(sprite.type, c.type);
		EXPECT_EQ(sprite.x, 96.0f);
		EXPECT_EQ(sprite.y, 240.0f);
		EXPECT_EQ(sprite.aux, 2 + 7 * 5);
		EXPECT_EQ(sprite.vz, -0.75f);
		EXPECT_EQ(sprite.z, 0.0f);
		EXPECT_EQ(sprite.angle, c.letter == '_' ? 0.0f : 1.0f);
		EXPECT_EQ(sprite.spare, c.letter == '_' ? 0.0f : 2.0f);
		EXPECT_EQ(active_sprites(), 2);
	}

	// Other characters, and a full set of slots, add nothing.
	memset(sk_game.sprite, 0, sizeof(sk_game.sprite));
	for(char letter : { 'A', ' ', '@', '0' })
	{
		sk_board_generate_powerup_sprite(0, 0, letter);
	}
	EXPECT_EQ(active_sprites(), 0);
	for(SK_SPRITE &sprite : sk_game.sprite)
	{
		sprite.active = true;
		// Marks every slot as a bomb, so that a power-up written over one of them would show in
		// its type.
		sprite.type = SK_SPRITE_TYPE_BOMB;
	}
	sk_board_generate_powerup_sprite(0, 0, '!');
	for(const SK_SPRITE &sprite : sk_game.sprite)
	{
		EXPECT_EQ(sprite.type, SK_SPRITE_TYPE_BOMB);
	}
}

TEST_F(Board, NewPowerupRemovesTheOneOnTheBoard)
{
	sk_game.rule_powerups = true;
	sk_game_generate_powerups();
	sk_game.sprite[0].active = true; // a hazard keeps its slot
	sk_game.sprite[0].type = SK_SPRITE_TYPE_BOMB;
	sk_game.board[2][1].letter = '!';
	sk_board_generate_powerup_sprite(2, 1, '!');
	ASSERT_TRUE(sk_game.sprite[1].active);

	// The next draw brings a power-up. Drawing it is enough to clear the old one: its space turns
	// empty and its sprite goes, before the new one has been placed anywhere.
	sk_game.powerup_countdown = 1;
	EXPECT_TRUE(is_powerup(sk_board_generate_letter(true)));
	EXPECT_EQ(sk_game.board[2][1].letter, ' ');
	EXPECT_FALSE(sk_game.sprite[1].active);
	EXPECT_TRUE(sk_game.sprite[0].active);
	EXPECT_EQ(sk_game.board[0][0].letter, 'A');
}

TEST_F(Board, NewLettersFillEveryEmptySpaceButThePlayers)
{
	fill_board(' ');
	// '@' is not an empty space, so the refill has to pass over it.
	sk_game.board[1][1].letter = '@';
	sk_board_generate_new_letters();
	for(int y = 0; y < 7; y++)
	{
		for(int x = 0; x < 7; x++)
		{
			char c = sk_game.board[y][x].letter;
			if(x == 3 && y == 3)
			{
				EXPECT_EQ(c, ' ');
			}
			else if(x == 1 && y == 1)
			{
				EXPECT_EQ(c, '@');
			}
			else
			{
				EXPECT_TRUE(c >= 'A' && c <= 'Y') << x << "," << y << " " << c;
			}
		}
	}
	EXPECT_EQ(active_sprites(), 0);

	// With power-ups on, a power-up that comes gets its sprite on its space.
	fill_board(' ');
	sk_game.rule_powerups = true;
	sk_game_generate_powerups();
	// The refill goes row by row from the top left, so the third draw lands on column 2 of row 0,
	// which is space number 2 at x = 96.
	sk_game.powerup_countdown = 3;
	sk_board_generate_new_letters();
	char c = sk_game.board[0][2].letter;
	ASSERT_TRUE(is_powerup(c));
	ASSERT_EQ(active_sprites(), 1);
	EXPECT_EQ(sk_game.sprite[0].aux, 2);
	EXPECT_EQ(sk_game.sprite[0].x, 96.0f);
	EXPECT_EQ(sk_game.sprite[0].y, 0.0f);
}

TEST_F(Board, RegenerateReplacesEmptyAndSpentSpacesOnly)
{
	const char before[] = " !023?_@AQ1";
	sk_game.rule_powerups = true;
	sk_game_generate_powerups();
	sk_game.powerup_countdown = 1;
	for(int x = 0; x < 7; x++)
	{
		// Row 0 gets the first seven characters, ' ' to '_', and row 1 repeats the last four, '@',
		// 'A', 'Q' and '1'. All but the '_' in row 0 are replaced, and row 1 stays whole.
		sk_game.board[0][x].letter = before[x];
		sk_game.board[1][x].letter = before[7 + x % 4];
	}
	sk_board_regenerate();
	for(int x = 0; x < 6; x++)
	{
		char c = sk_game.board[0][x].letter;
		EXPECT_TRUE(c >= 'A' && c <= 'Z') << "was '" << before[x] << "'";
	}
	EXPECT_EQ(sk_game.board[0][6].letter, '_');
	for(int x = 0; x < 7; x++)
	{
		EXPECT_EQ(sk_game.board[1][x].letter, before[7 + x % 4]);
	}
	// Even with the rule on and a power-up due, this refill draws plain letters and leaves the
	// countdown alone.
	EXPECT_EQ(sk_game.powerup_countdown, 1);
}

// The brightness scales red, green and blue but not alpha, so a dimmed space stays as opaque as a
// bright one.
void expect_colour(ALLEGRO_COLOR actual, ALLEGRO_COLOR base, float amount)
{
	EXPECT_FLOAT_EQ(actual.r, base.r * amount);
	EXPECT_FLOAT_EQ(actual.g, base.g * amount);
	EXPECT_FLOAT_EQ(actual.b, base.b * amount);
	EXPECT_FLOAT_EQ(actual.a, base.a);
}

TEST_F(Board, DisplayStateAndTintOfEverySpace)
{
	const ALLEGRO_COLOR plain = al_map_rgba(162, 180, 213, 204);
	const ALLEGRO_COLOR yellow = al_map_rgba(255, 223, 96, 204);
	const ALLEGRO_COLOR red = al_map_rgba(255, 155, 155, 204);
	// The flags pick the colour, with danger before power-up, and the display state goes with the
	// brightness: 2 at full, 0 at 0.6 and 3 at 0.4. A space is in reach when the larger of its
	// column and row distances is below reach, so reach 2 covers the neighbours, diagonals
	// included.
	const struct
	{
		const char *name;
		int move_state, reach, x, y;
		char letter;
		int flags;
		int state;
		ALLEGRO_COLOR colour;
		float amount;
	} cases[] = {
		{ "idle player's own space", SK_PLAYER_STATE_IDLE, 2, 3, 3, 'A', 0, 3, plain, 0.4f },
		{ "hopping player's own space", SK_PLAYER_STATE_HOP, 2, 3, 3, 'A', 0, 2, plain, 1.0f },
		{ "diagonal in reach", SK_PLAYER_STATE_IDLE, 2, 4, 4, 'A', 0, 2, plain, 1.0f },
		{ "two away is out of reach 2", SK_PLAYER_STATE_IDLE, 2, 5, 3, 'A', 0, 0, plain, 0.6f },
		{ "two rows up out of reach 2", SK_PLAYER_STATE_IDLE, 2, 3, 1, 'A', 0, 0, plain, 0.6f },
		{ "reach 0 reaches nothing", SK_PLAYER_STATE_HOP, 0, 3, 3, 'A', 0, 0, plain, 0.6f },
		{ "reach 7 reaches the corner", SK_PLAYER_STATE_IDLE, 7, 0, 6, 'A', 0, 2, plain, 1.0f },
		{ "empty space in reach", SK_PLAYER_STATE_IDLE, 2, 2, 2, ' ', 0, 3, plain, 0.4f },
		{ "empty space out of reach", SK_PLAYER_STATE_IDLE, 2, 0, 0, ' ', 0, 3, plain, 0.4f },
		{ "danger in reach", SK_PLAYER_STATE_IDLE, 2, 4, 3, 'A', SK_SPACE_FLAG_DANGER, 2, red, 1.0f },
		{ "power-up in reach", SK_PLAYER_STATE_IDLE, 2, 2, 3, '!', SK_SPACE_FLAG_POWERUP, 2, yellow, 1.0f },
		{ "danger over power-up", SK_PLAYER_STATE_IDLE, 2, 4, 2, '!', SK_SPACE_FLAG_DANGER | SK_SPACE_FLAG_POWERUP, 2,
			red, 1.0f },
		{ "power-up out of reach", SK_PLAYER_STATE_IDLE, 2, 6, 6, '_', SK_SPACE_FLAG_POWERUP, 0, yellow, 0.6f },
		{ "blocked looks plain", SK_PLAYER_STATE_IDLE, 2, 4, 4, 'A', SK_SPACE_FLAG_BLOCKED, 2, plain, 1.0f },
		{ "danger on the idle player's space", SK_PLAYER_STATE_IDLE, 2, 3, 3, 'A', SK_SPACE_FLAG_DANGER, 3, red, 0.4f },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		fill_board('A');
		// fill_board sets letters and nothing else, so without this the flags of the case before
		// would still be there.
		sk_clear_board_flags();
		sk_game.player[0].move_state = c.move_state;
		sk_game.player[0].reach = c.reach;
		sk_game.board[c.y][c.x].letter = c.letter;
		sk_game.board[c.y][c.x].flags = c.flags;
		sk_board_logic();
		EXPECT_EQ(sk_game.board[c.y][c.x].display_state, c.state);
		expect_colour(sk_game.board[c.y][c.x].tint, c.colour, c.amount);
	}
}

TEST_F(Board, ClearingFlagsKeepsTheLetters)
{
	for(int y = 0; y < 7; y++)
	{
		for(int x = 0; x < 7; x++)
		{
			sk_game.board[y][x].flags = SK_SPACE_FLAG_DANGER | SK_SPACE_FLAG_BLOCKED;
			sk_game.board[y][x].hazard_aimed = true;
		}
	}
	sk_clear_board_flags();
	for(int y = 0; y < 7; y++)
	{
		for(int x = 0; x < 7; x++)
		{
			EXPECT_EQ(sk_game.board[y][x].flags, 0);
			EXPECT_FALSE(sk_game.board[y][x].hazard_aimed);
			EXPECT_EQ(sk_game.board[y][x].letter, 'A');
		}
	}
}

TEST_F(Board, SparkleRingsStayOnTheBoard)
{
	// Corners, edges and rings reaching past the board, under the sanitizers.
	for(int rings : { -1, 0, 1, 2, 3, 9 })
	{
		// The row 6 - x pairs up as (0,6), (3,3) and (6,0). Nothing is asserted: a write outside
		// the board has to be caught by the sanitizers.
		for(int x : { 0, 3, 6 })
		{
			sk_generate_board_particles(al_map_rgb_f(1, 1, 1), x, 6 - x, rings);
		}
	}
}

// The game list's active particles.
static std::vector<SK_PARTICLE> game_particles(void)
{
	std::vector<SK_PARTICLE> found;
	for(const SK_PARTICLE &particle : sk_particle[SK_PARTICLE_LIST_GAME])
	{
		if(particle.active)
		{
			found.push_back(particle);
		}
	}
	return found;
}

TEST_F(Board, SparklesGlowOverTheSpacesOfEachRing)
{
	// Rings run from 1 to rings - 1 and the centre gets no sparkle. From the middle, rings 1 and 2
	// give 8 + 16 = 24; from a corner 3 + 5 = 8; from the middle of an edge, ring 1 keeps 5 of its
	// 8.
	struct
	{
		int x, y, rings;
		int count;      // sparkles put on the board
		int outer_life; // life of the outermost ring's sparkles
	} cases[] = {
		{ 3, 3, 10, 48, 16 },                  // a word: rings 1 to 3 fill the board, the rest fall off it
		{ 3, 3, 3, 24, 14 },                   // a bomb: two rings
		{ 0, 0, 3, 8, 14 },                    // a corner keeps the quarter of each ring on the board
		{ 6, 3, 2, 5, 12 }, { 3, 3, 1, 0, 0 }, // fewer than two rings: nothing
	};
	const ALLEGRO_COLOR orange = al_map_rgba_f(1.0f, 0.5f, 0.0f, 1.0f);
	for(const auto &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " rings " + std::to_string(c.rings));
		// The list is global and its sparkles are still active after an earlier case, which would
		// spoil the count.
		sk_reset_particles(SK_PARTICLE_LIST_GAME);
		sk_generate_board_particles(orange, c.x, c.y, c.rings);
		std::vector<SK_PARTICLE> found = game_particles();
		ASSERT_EQ((int)found.size(), c.count);
		int outer = 0;
		for(const SK_PARTICLE &particle : found)
		{
			EXPECT_EQ(particle.type, 0);
			EXPECT_EQ(particle.animation, sk_animation[SK_ANIMATION_PARTICLE]);
			EXPECT_EQ(memcmp(&particle.color, &orange, sizeof(orange)), 0);
			EXPECT_EQ(particle.size, 48.0f);
			EXPECT_EQ(particle.z, 0.0f);
			// On a space's top-left corner, k spaces from the centre for life 10 + 2k.
			int column = ((int)particle.x - 72) / 48, row = ((int)particle.y - 72) / 48;
			// The division above drops any remainder, so a sparkle off the grid fails here: x =
			// 200 gives column 2, which stands for 168.
			EXPECT_EQ(particle.x, 72.0f + 48 * column);
			EXPECT_EQ(particle.y, 72.0f + 48 * row);
			EXPECT_TRUE(column >= 0 && column < 7 && row >= 0 && row < 7);
			// A ring is a square, so its number is the larger of the two distances: from (3,3) to
			// (5,4) k is 2 and the life 14.
			int k = std::max(abs(column - c.x), abs(row - c.y));
			EXPECT_EQ(particle.life, 10 + 2 * k);
			outer = std::max(outer, particle.life);
		}
		EXPECT_EQ(outer, c.outer_life);
	}
	sk_reset_particles(SK_PARTICLE_LIST_GAME);
}

} // namespace
