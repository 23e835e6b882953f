// The player in scripted games: the hop and its landing, taking and putting
// back letters, reach, the move queue and pointer input, exchanging words,
// the drawn meters, and the bounded lists and buffers.
#include <gtest/gtest.h>
#include <limits.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "award.h"
#include "board.h"
#include "dictionary.h"
#include "game.h"
#include "message.h"
#include "particle.h"
#include "player.h"
#include "profile.h"
#include "qvf/qvf.h"
#include "skimtile.h"
#include "support/files.h"
#include "support/play_fakes.h"
#include "support/play_world.h"
#include "tutorial.h"

namespace
{

// Scripted games drive the player through clicks, hops and ticks on a known board, then compare
// the player, board, profile, messages and counted sounds with worked values. The numbers here are
// what play_fakes_sound_count is asked for. A test starts a world, edits letters or player fields,
// sends input and reads the results; TearDown finishes the world. Game, profile, input and
// particle state is global, so order matters: edits come after start, since table-driven tests
// start a fresh world per row. Some tests call sk_game_player_control directly, which handles
// input without the rest of a tick.
enum
{
	JUMP = 0,
	LAND = 1,
	BAD = 2,
	WORD = 3,
	GOOD = 4,
	AMAZING = 6,
	LIFE_UP = 11,
	GURU = 13,
	HOURGLASS = 14,
	BEST = 20
};

class Player : public ::testing::Test
{
  protected:
	// Points into the global game, so it stays usable when a test calls start again for its next
	// row.
	SK_PLAYER *p = &sk_game.player[0];
	SK_PROFILE *profile() { return &sk_profiles->profile[0]; }
	void start(int mode, int level = 1) { ASSERT_TRUE(play_world_start(mode, level, play_world_plain_board)); }
	// Arguments run column first, like play_world_click and play_world_hop, while the board is
	// indexed row first. Swapping them here would edit the mirrored space.
	void put(int column, int row, char c) { sk_game.board[row][column].letter = c; }
	char at(int column, int row) { return sk_game.board[row][column].letter; }
	void TearDown() override { play_world_finish(); }
};

// The height is a sum of speeds: -5.0, -4.5, -4.0 and so on. After n ticks it is -5n + n(n-1)/4,
// which returns to 0 at n = 21, with the lowest value, -27.5, at ticks 10 and 11. The values are
// multiples of a half, exact in a float, so they can be compared with EXPECT_EQ.
TEST_F(Player, HopLastsTwentyOneTicksAndTakesTheLetterOnLanding)
{
	start(SK_GAME_TYPE_CASUAL);
	put(4, 3, 'C');
	int moves = profile()->moves;
	float expected_z = 0.0f, vz = -5.0f;
	play_world_click(4, 3);
	for(int tick = 1; tick <= 21; tick++)
	{
		// The click has already run the first tick, so ticking here as well on the first pass
		// would put the expected height one step behind.
		if(tick > 1)
		{
			play_world_tick(1);
		}
		expected_z += vz;
		vz += 0.5f;
		// Tick 21 is the landing itself: the state is already idle and the letter taken, so the
		// in-flight checks stop at 20.
		if(tick < 21)
		{
			ASSERT_EQ(p->move_state, SK_PLAYER_STATE_HOP) << tick;
			EXPECT_EQ(p->avatar.z, expected_z) << tick;
			EXPECT_EQ(p->word_length, 0) << "the letter is taken on landing only";
		}
	}
	EXPECT_EQ(p->move_state, SK_PLAYER_STATE_IDLE);
	EXPECT_EQ(p->avatar.z, 0.0f);
	// Spaces are 48 units apart, so column 4 is at 192 and row 3 at 144. Sideways steps may leave
	// a rounding error on landing, hence the tolerance until the idle tick below makes the value
	// exact.
	EXPECT_NEAR(p->avatar.x, 192.0f, 1e-3);
	EXPECT_NEAR(p->avatar.y, 144.0f, 1e-3);
	EXPECT_STREQ(p->word, "C");
	EXPECT_EQ(at(4, 3), ' ');
	EXPECT_EQ(profile()->moves, moves + 1) << "one landing counts one move";
	EXPECT_EQ(play_fakes_sound_count(JUMP), 1);
	EXPECT_EQ(play_fakes_sound_count(LAND), 2) << "the drop-in's landing and the hop's";
	// Standing still snaps the avatar onto its space.
	play_world_tick(1);
	EXPECT_EQ(p->avatar.x, 192.0f);
}

// Landing on a letter adds it to the hand, with Q giving the pair QU. The special tiles leave the
// hand empty and act on power, life or the light bulb instead, and '0' does neither. Whatever was
// there, the space ends up blank.
TEST_F(Player, TakingByWhatTheSpaceHolds)
{
	struct Case
	{
		char c;
		const char *word;
		int power;
		float life;
		// -1 means that no particular sound is checked for the row.
		int sound;
	} cases[] = {
		{ 'A', "A", 0, 50, -1 },
		{ 'Q', "QU", 0, 50, -1 },
		{ '0', "", 0, 50, -1 },
		{ '?', "", SK_POWER_GURU, 50, GURU },
		{ '!', "", 0, 100, LIFE_UP },
		{ '_', "", SK_POWER_HOURGLASS, 50, HOURGLASS },
	};
	for(const Case &c : cases)
	{
		start(SK_GAME_TYPE_STORY);
		p->life = 50.0f + sk_life_chart[0]; // 50 left once the hop has drained

		put(4, 3, c.c);
		ASSERT_GT(play_world_hop(4, 3), 0);
		EXPECT_STREQ(p->word, c.word) << c.c;
		EXPECT_EQ(p->power_flags, c.power) << c.c;
		EXPECT_FLOAT_EQ(p->life, c.life) << c.c;
		EXPECT_EQ(at(4, 3), ' ') << c.c;
		if(c.sound >= 0)
		{
			EXPECT_EQ(play_fakes_sound_count(c.sound), 1) << c.c;
		}
		EXPECT_EQ(sk_game.guru_shown, c.c == '?');
	}
}

TEST_F(Player, HoppingOntoAnEmptySpacePutsTheLastLetterBack)
{
	struct Case
	{
		int mode;
		const char *hand;
		const char *after;
		char left;
		int undos;
	} cases[] = {
		{ SK_GAME_TYPE_CASUAL, "CA", "C", 'A', 1 },
		{ SK_GAME_TYPE_CASUAL, "CQU", "C", 'Q', 1 }, // a Q tile's pair goes back as one Q
		{ SK_GAME_TYPE_CASUAL, "", "", ' ', 1 },     // an empty hand empties the space left
		{ SK_GAME_TYPE_PUZZLE, "CA", "CA", '@', 0 }, // Home appears; nothing goes back
	};
	for(const Case &c : cases)
	{
		start(c.mode);
		// The X makes the result visible at the space being left: in each row it must turn into
		// the returned letter, a blank or Home. Without it, an untouched space could pass for an
		// emptied one.
		put(3, 3, 'X');
		put(4, 3, ' ');
		play_world_hand(c.hand);
		ASSERT_GT(play_world_hop(4, 3), 0);
		EXPECT_STREQ(p->word, c.after) << c.hand;
		EXPECT_EQ(p->word_length, (int)strlen(c.after));
		EXPECT_EQ(at(3, 3), c.left) << c.hand;
		// The undo is counted even with an empty hand, where no letter went back; in puzzle mode
		// it is not.
		EXPECT_EQ(profile()->undos, c.undos) << c.hand;
	}
}

TEST_F(Player, PutBackMarksTheSpaceAtTheMoveStart)
{
	start(SK_GAME_TYPE_CASUAL);
	put(4, 3, ' ');
	play_world_hand("CA");
	// The move is queued by hand, without pointer input; the last two numbers are column and row.
	// One control call takes it off the queue and starts the hop, so the letter is back and p->x
	// is already 4 long before the landing.
	p->move_queue[0] = { 0, 0, 4, 3 };
	p->move_count = 1;
	sk_game_player_control();
	EXPECT_EQ(sk_game.board[3][3].letter, 'A');
	EXPECT_EQ(sk_game.board[3][3].display_state, 2);
	EXPECT_EQ(p->x, 4);
	EXPECT_EQ(p->move_count, 0);
}

// Leaving the starting space (3, 3) in puzzle mode turns it into '@', while leaving (4, 3) blanks
// it. The second hop is needed to tell the two apart.
TEST_F(Player, HoppingOntoALetterEmptiesTheSpaceLeftButNotHome)
{
	start(SK_GAME_TYPE_PUZZLE);
	put(4, 3, 'C');
	ASSERT_GT(play_world_hop(4, 3), 0);
	EXPECT_EQ(at(3, 3), '@');
	put(4, 4, 'A');
	ASSERT_GT(play_world_hop(4, 4), 0);
	EXPECT_EQ(at(4, 3), ' ');
	EXPECT_STREQ(p->word, "CA");
}

TEST_F(Player, WordInHandIsLookedUpOnEveryLanding)
{
	start(SK_GAME_TYPE_CASUAL);
	put(4, 3, 'C');
	put(5, 3, 'A');
	put(5, 4, 'T');
	put(4, 4, 'S');
	// The hand grows C, CA, CAT, CATS. Only CAT is in the word list in use, so the flag must rise
	// on the third landing and fall again on the fourth; a lookup that only ever set it would fail
	// here.
	int valid[] = { 0, 0, 1, 0 };
	int column[] = { 4, 5, 5, 4 }, row[] = { 3, 3, 4, 4 };
	for(int i = 0; i < 4; i++)
	{
		ASSERT_GT(play_world_hop(column[i], row[i]), 0);
		EXPECT_EQ(p->valid, (bool)valid[i]) << p->word;
	}
}

TEST_F(Player, ReachGrowsOneStepEveryFourTicksAndLimitsMoves)
{
	// With the last argument false the game begins while the player is still dropping in, so the
	// growth of reach can be followed from 0: 1 at tick 4, 2 at tick 8, 3 at tick 12.
	ASSERT_TRUE(play_world_start(SK_GAME_TYPE_CASUAL, 1, play_world_plain_board, false));
	int steps = 0;
	for(int tick = 1; tick <= 12; tick++)
	{
		play_world_tick(1);
		if(tick % 4 == 0)
		{
			steps++;
		}
		EXPECT_EQ(p->reach, steps) << tick;
	}
	// A click is useful only once the drop-in has ended and the player can start a move.
	while(p->move_state != SK_PLAYER_STATE_IDLE)
	{
		play_world_tick(1);
	}
	// Three spaces away is out of reach: the queue is dropped, nobody moves.
	play_world_click(6, 3);
	EXPECT_EQ(p->move_state, SK_PLAYER_STATE_IDLE);
	EXPECT_EQ(p->x, 3);
	EXPECT_EQ(p->move_count, 0);
	// Two columns and two rows away is accepted at reach 3, where three columns away was refused.
	ASSERT_GT(play_world_hop(5, 5), 0);
	EXPECT_EQ(p->x, 5);
	EXPECT_EQ(p->y, 5);
}

TEST_F(Player, LightBulbPutsTheWholeBoardInReach)
{
	start(SK_GAME_TYPE_STORY);
	put(4, 3, '?');
	ASSERT_GT(play_world_hop(4, 3), 0);
	// Reach climbs from 3 to 7, four steps of four ticks each, which makes 16. The hop that
	// follows covers four columns and could not start at the ordinary reach.
	play_world_tick(16);
	EXPECT_EQ(p->reach, 7);
	ASSERT_GT(play_world_hop(0, 0), 0);
	EXPECT_EQ(p->x, 0);
	// Any exchange ends it: the overlay fades and reach falls back to 3.
	play_world_click(0, 0);
	EXPECT_EQ(p->power_flags & SK_POWER_GURU, 0);
	EXPECT_EQ(sk_game.guru_phase, 3);
	play_world_tick(20);
	EXPECT_EQ(p->reach, 3);
}

TEST_F(Player, PuzzleReachesEverySpace)
{
	start(SK_GAME_TYPE_PUZZLE);
	// Four ticks per step would still leave reach at 5 after 20 ticks if counted from 0, but the
	// drop-in has already run, so the climb starts higher and has time to finish.
	play_world_tick(20);
	EXPECT_EQ(p->reach, 7);
}

// Clicking the player's own space, (3, 3) at the start, hands in the word. One such click must
// update score, life, progress, both word lists, the profile and the messages, and refill the
// blanks, which is why they are checked together.
TEST_F(Player, ValidExchangeScoresAndRewards)
{
	start(SK_GAME_TYPE_STORY);
	// Blanks in two opposite corners show that the refill covers the board and not just the
	// surroundings of the player.
	put(0, 0, ' ');
	put(6, 6, ' ');
	// Lowered from full so that the gain of 5 letters times 2 is not hidden by the upper limit of
	// 100.
	p->life = 50.0f;
	play_world_hand("ZEBRA");
	int entry = play_world_entry("ZEBRA");
	play_world_click(3, 3);
	EXPECT_EQ(p->score, 1950);
	EXPECT_FLOAT_EQ(p->life, 60.0f) << "5 letters in band 2";
	EXPECT_EQ(p->progress, 10);
	EXPECT_EQ(p->words_exchanged, 1);
	EXPECT_EQ(p->words_this_level, 1);
	EXPECT_EQ(p->word_length, 0);
	EXPECT_FALSE(p->valid);
	EXPECT_TRUE(p->latch);
	EXPECT_NE(at(0, 0), ' ') << "refilled";
	EXPECT_NE(at(6, 6), ' ');
	EXPECT_EQ(at(3, 3), ' ') << "the player's own space stays empty";
	ASSERT_EQ(p->words_count, 1);
	EXPECT_EQ(p->words[0], entry);
	EXPECT_EQ(p->top_words_count, 1);
	EXPECT_EQ(p->top_words[0], entry);
	EXPECT_EQ(profile()->count, 1);
	EXPECT_EQ(profile()->words[0], entry);
	EXPECT_EQ(profile()->high_score[SK_GAME_TYPE_STORY], 1950);
	EXPECT_TRUE(profile()->flags & SK_PROFILE_FLAG_SCORE_STORY);
	EXPECT_EQ(profile()->highest_progress, 10);
	ASSERT_EQ(sk_word_messages.count, 1);
	EXPECT_STREQ(sk_word_messages.message[0].text, "1950");
	EXPECT_EQ(sk_word_messages.message[0].type, SK_MESSAGE_TYPE_POINTS);
	EXPECT_EQ(profile()->awards, 0) << "one word brings none of the word awards";
	EXPECT_EQ(sk_award_messages.count, 0);
}

TEST_F(Player, ExchangesSparkleOverTheBoard)
{
	struct
	{
		const char *hand;
		ALLEGRO_COLOR colour; // white for a valid word, red for an invalid one
	} cases[] = {
		{ "ZEBRA", { 1, 1, 1, 1 } },
		{ "XYZ", { 1, 0, 0, 1 } },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.hand);
		start(SK_GAME_TYPE_STORY);
		p->life = 50.0f;
		// Particles left from setting up the game would spoil the count below.
		sk_reset_particles(SK_PARTICLE_LIST_GAME);
		play_world_hand(c.hand);
		play_world_click(3, 3);
		int glows = 0;
		for(const SK_PARTICLE &particle : sk_particle[SK_PARTICLE_LIST_GAME])
		{
			if(!particle.active || particle.type != 0)
			{
				continue;
			}
			glows++;
			EXPECT_EQ(memcmp(&particle.color, &c.colour, sizeof(c.colour)), 0);
			// 72 is the left and top edge of the board and 48 the size of a space, so the range
			// runs from column or row 0 to 6, that is 72 to 360.
			EXPECT_GE(particle.x, 72.0f);
			EXPECT_LE(particle.x, 72.0f + 48 * 6);
			EXPECT_GE(particle.y, 72.0f);
			EXPECT_LE(particle.y, 72.0f + 48 * 6);
		}
		// The rings hold 8, 16 and 24 glows: the 7 by 7 board without its middle space.
		EXPECT_EQ(glows, 48) << "three rings fill the board around its centre";
	}
}

// A word list that holds the words two awards count.
SK_DICTIONARY *award_words(void)
{
	const char *words = "BISCUIT 9\nCAT 9\nDAMN 9\nFUCK 9\nHELL 9\nMUFFIN 9\nNOODLE 9\nPICKLE 9\nPRETZEL 9\nSHIT 9\n"
						"WAFFLE 9\nZEBRA 0\n";
	const std::string path = make_temp_file();
	if(path.empty() || !spit(path, words))
	{
		return NULL;
	}
	// The dictionary outlives its file, which can be removed at once. The caller owns the result
	// and must destroy it; a file that could not be written gives NULL, which the caller's
	// assertion catches.
	SK_DICTIONARY *dictionary = sk_load_dictionary(path.c_str());
	unlink(path.c_str());
	return dictionary;
}

TEST_F(Player, ExchangeTestsTheWordAwardsInOrder)
{
	start(SK_GAME_TYPE_STORY);
	SK_DICTIONARY *saved = sk_dictionary;
	// The swap comes before the entries are looked up, because an entry number has meaning only
	// within the dictionary it came from. It comes after start, which ran with the usual list.
	sk_dictionary = award_words();
	ASSERT_NE(sk_dictionary, nullptr);
	const char *listed[] = { "BISCUIT", "MUFFIN", "PICKLE", "WAFFLE", "NOODLE", "PRETZEL", "FUCK", "SHIT", "DAMN",
		"HELL" };
	// Ten listed words and 89 times CAT make 99, one short of a hundred, and 29 words this level
	// are one short of thirty. The single exchange of ZEBRA then completes both counts while the
	// words for the other two awards are already in the list.
	for(int i = 0; i < 99; i++)
	{
		p->words[i] = sk_word_in_dictionary(sk_dictionary, i < 10 ? listed[i] : "CAT");
	}
	p->words_count = 99;
	p->words_this_level = 29;
	play_world_hand("ZEBRA");
	play_world_click(3, 3);
	std::vector<int> shown;
	for(int i = 0; i < sk_award_messages.count; i++)
	{
		EXPECT_EQ(sk_award_messages.message[i].type, SK_MESSAGE_TYPE_AWARD);
		shown.push_back(sk_award_messages.message[i].value);
	}
	// The usual dictionary is put back before the comparisons, so a mismatch there cannot leave
	// later tests with a destroyed one.
	sk_destroy_dictionary(sk_dictionary);
	sk_dictionary = saved;
	std::vector<int> expected = { SK_AWARD_HUNDRED, SK_AWARD_BIG_FAN, SK_AWARD_FOUL_MOUTH, SK_AWARD_STRIDE };
	EXPECT_EQ(shown, expected);
	EXPECT_EQ(profile()->awards, SK_AWARD_HUNDRED | SK_AWARD_BIG_FAN | SK_AWARD_FOUL_MOUTH | SK_AWARD_STRIDE);
}

// Points choose the rating, and the rating chooses sound, message, pose and the life given per
// letter. From 10 life, CAT gives 3 for 13, ZEBRA 10 for 20, JUMBO 15 for 25 and ZEBRAS 30 for 40.
TEST_F(Player, RatingsByPoints)
{
	struct Case
	{
		const char *word;
		int points;
		int sound;
		const char *message;
		int band;
		int pose;
	} cases[] = {
		{ "CAT", 50, WORD, NULL, 1, 0 },
		{ "ZEBRA", 1950, GOOD, NULL, 2, 0 },
		{ "JUMBO", 2400, GOOD, "Great Word!", 3, 0 },
		{ "ZEBRAS", 3000, AMAZING, "Amazing Word!", 5, 2 },
	};
	for(const Case &c : cases)
	{
		start(SK_GAME_TYPE_STORY);
		p->life = 10.0f;
		play_world_hand(c.word);
		play_world_click(3, 3);
		EXPECT_EQ(p->score, c.points) << c.word;
		EXPECT_EQ(play_fakes_sound_count(c.sound), 1) << c.word;
		EXPECT_FLOAT_EQ(p->life, 10.0f + strlen(c.word) * c.band) << c.word;
		EXPECT_EQ(p->avatar.state, c.pose) << c.word;
		// The points message is present in each row; a rating phrase, when there is one, is queued
		// ahead of it as message 0.
		int n = c.message ? 2 : 1;
		ASSERT_EQ(sk_word_messages.count, n) << c.word;
		if(c.message)
		{
			EXPECT_STREQ(sk_word_messages.message[0].text, c.message);
			EXPECT_EQ(sk_word_messages.message[0].type, SK_MESSAGE_TYPE_WORD);
		}
	}
}

TEST_F(Player, PassingAMeterGivesLife)
{
	start(SK_GAME_TYPE_STORY);
	// ZEBRA is worth 10 progress, so 140 becomes exactly 150 and reaches the end of the meter.
	// Real and drawn progress are set together so the drawn one has no gap to catch up.
	p->progress = p->shown_progress = 140;
	p->life = 50.0f;
	play_world_hand("ZEBRA");
	play_world_click(3, 3);
	EXPECT_EQ(p->progress, 150);
	// 50 plus 10 for the word is 60; the other 25 come from the meter.
	EXPECT_FLOAT_EQ(p->life, 85.0f);
	EXPECT_EQ(play_fakes_sound_count(LIFE_UP), 1);
}

TEST_F(Player, CasualAddsFifteenProgressPerWord)
{
	start(SK_GAME_TYPE_CASUAL);
	play_world_hand("CAT");
	play_world_click(3, 3);
	EXPECT_EQ(p->progress, 15);
	EXPECT_FLOAT_EQ(p->life, 100.0f);
	EXPECT_TRUE(profile()->flags & SK_PROFILE_FLAG_SCORE_CASUAL);
}

// In story mode a bad word costs one life per letter, ends the hourglass, empties the hand and
// refills the board. With no life left, the same cost kills. The other modes listed refuse the
// word: hand, life, power and board stay as they were, and no sound or statistic is added. The
// latch is set either way.
TEST_F(Player, InvalidWordCostsLifeInStoryOnly)
{
	struct Case
	{
		int mode;
		const char *hand;
		float life;
		float after;
		bool dead;
		bool kept;
	} cases[] = {
		{ SK_GAME_TYPE_STORY, "ZZ", 50, 48, false, false },
		{ SK_GAME_TYPE_STORY, "XYZ", 50, 47, false, false },
		{ SK_GAME_TYPE_STORY, "XYZ", 0, 0, true, false },
		{ SK_GAME_TYPE_CASUAL, "ZZ", 100, 100, false, true },
		{ SK_GAME_TYPE_GURU, "XYZ", 50, 50, false, true },
		{ SK_GAME_TYPE_PUZZLE, "XYZ", 100, 100, false, true },
	};
	for(const Case &c : cases)
	{
		start(c.mode);
		put(0, 0, ' ');
		p->life = c.life;
		p->power_flags = SK_POWER_HOURGLASS;
		play_world_hand(c.hand);
		play_world_click(3, 3);
		EXPECT_FLOAT_EQ(p->life, c.after) << c.mode << c.hand;
		EXPECT_EQ(p->dead, c.dead) << c.mode << c.hand;
		EXPECT_EQ(std::string(p->word), c.kept ? std::string(c.hand) : std::string()) << c.mode;
		EXPECT_EQ(p->score, 0);
		EXPECT_EQ(play_fakes_sound_count(BAD), c.kept ? 0 : 1);
		EXPECT_EQ(profile()->invalid_words, c.kept ? 0 : 1);
		EXPECT_EQ(p->power_flags, c.kept ? SK_POWER_HOURGLASS : 0);
		EXPECT_EQ(at(0, 0) != ' ', !c.kept) << "the refill follows a cost";
		EXPECT_EQ(p->avatar.state, c.kept ? 0 : 3);
		EXPECT_TRUE(p->latch);
	}
}

TEST_F(Player, HourglassStopsTheDrainUntilTheNextExchange)
{
	start(SK_GAME_TYPE_STORY);
	put(4, 3, '_');
	ASSERT_GT(play_world_hop(4, 3), 0);
	// Read after the landing, because the hop that fetches the hourglass is itself still paid for.
	// The two hops after it must cost nothing.
	float life = p->life;
	ASSERT_GT(play_world_hop(3, 3), 0);
	ASSERT_GT(play_world_hop(4, 3), 0);
	EXPECT_FLOAT_EQ(p->life, life);
	play_world_hand("CAT");
	play_world_click(4, 3);
	EXPECT_EQ(p->power_flags & SK_POWER_HOURGLASS, 0);
	// CAT also gives life, so the starting value is read again; otherwise that gain would be mixed
	// up with the cost of the next hop.
	life = p->life;
	ASSERT_GT(play_world_hop(3, 3), 0);
	EXPECT_FLOAT_EQ(p->life, life - sk_life_chart[0]);
}

// Story looks up its cost by level, with level 1 at index 0. Levels beyond the eleventh stay on
// the last entry, index 10, instead of reading past it. Guru costs the same at levels 1 and 10.
TEST_F(Player, DrainPerMoveByLevelAndMode)
{
	for(int level = 1; level <= 11; level++)
	{
		EXPECT_EQ(sk_game_player_life_drain(SK_GAME_TYPE_STORY, level), sk_life_chart[level - 1]);
	}
	EXPECT_EQ(sk_game_player_life_drain(SK_GAME_TYPE_STORY, 16), sk_life_chart[10]);
	EXPECT_EQ(sk_game_player_life_drain(SK_GAME_TYPE_GURU, 1), 3.8f);
	EXPECT_EQ(sk_game_player_life_drain(SK_GAME_TYPE_GURU, 10), 3.8f);
}

// The drawn life starts at 0 and climbs one unit per tick towards the real value, then follows it
// down in the same way. A last step shorter than one unit is cut: from 20.5 a full step would give
// 19.5, so it stops at 20.
TEST_F(Player, DrawnMetersFollowByOneUnitPerTick)
{
	ASSERT_TRUE(play_world_start(SK_GAME_TYPE_STORY, 3, play_world_plain_board, false));
	EXPECT_EQ(p->shown_progress, 300) << "a game at level 3 shows its progress at once";
	for(int tick = 1; tick <= 30; tick++)
	{
		play_world_tick(1);
		EXPECT_FLOAT_EQ(p->shown_life, (float)tick);
	}
	p->life = 20.0f;
	play_world_tick(1);
	EXPECT_FLOAT_EQ(p->shown_life, 29.0f);
	p->shown_life = 20.5f;
	play_world_tick(1);
	EXPECT_FLOAT_EQ(p->shown_life, 20.0f) << "never past the real value";
	p->progress = 305;
	for(int tick = 1; tick <= 5; tick++)
	{
		play_world_tick(1);
		EXPECT_EQ(p->shown_progress, 300 + tick);
	}
	// Extra ticks after arrival show that progress does not run past its target either.
	play_world_tick(3);
	EXPECT_EQ(p->shown_progress, 305);
}

TEST_F(Player, MoveQueueHoldsSixtyFourMoves)
{
	start(SK_GAME_TYPE_CASUAL);
	p->move_state = SK_PLAYER_STATE_HOP; // no move starts meanwhile
	for(int i = 0; i < 70; i++)
	{
		// The release is set again on each pass because the control call uses it up. The position
		// is 72 + 144 + 10 = 226, ten units inside column 3, and of the 70 moves offered the last
		// six are dropped.
		qvf_touch[0].released = true;
		qvf_touch[0].x = qvf_touch[0].y = 72.0f + 48.0f * 3 + 10;
		sk_game_player_control();
	}
	EXPECT_EQ(p->move_count, SK_MAX_MOVES);
	EXPECT_EQ(p->move_queue[63].column, 3);
	EXPECT_EQ(p->move_queue[63].pointer_x, 226);
}

TEST_F(Player, LatchSwallowsTheReleaseOfAClickStillDown)
{
	start(SK_GAME_TYPE_CASUAL);
	p->latch = true;
	qvf_touch[0].active = true;
	// 240 is the middle of space (3, 3), where an unlatched release would queue a move. That makes
	// the empty queue below proof that the latch swallowed it.
	qvf_touch[0].x = qvf_touch[0].y = 240.0f;
	sk_game_player_control();
	EXPECT_TRUE(p->latch) << "held: the latch stays";
	EXPECT_TRUE(p->touch_held);
	qvf_touch[0].active = false;
	qvf_touch[0].released = true;
	sk_game_player_control();
	EXPECT_EQ(p->move_count, 0);
	EXPECT_FALSE(p->latch);
	EXPECT_FALSE(qvf_touch[0].released);
}

TEST_F(Player, TouchReleasedOffTheBoardIsUsedUpOnTheNextTick)
{
	start(SK_GAME_TYPE_CASUAL);
	qvf_touch[5].released = true;
	// 20 lies before the board's edge at 72, so the cursor has no space and reads -1.
	qvf_touch[5].x = qvf_touch[5].y = 20.0f;
	sk_game_player_control();
	EXPECT_TRUE(qvf_touch[5].released) << "left for the pause button this tick";
	EXPECT_EQ(p->touch_index, 5);
	EXPECT_EQ(p->cursor_x, -1);
	sk_game_player_control();
	EXPECT_FALSE(qvf_touch[5].released);
	// On the board a touch release is used up at once and queues a move.
	p->move_state = SK_PLAYER_STATE_HOP;
	qvf_touch[7].released = true;
	// 168 is exactly the edge where column 2 begins, and it counts as column 2. The hop state set
	// above keeps the new move in the queue, where it can be counted.
	qvf_touch[7].x = qvf_touch[7].y = 72.0f + 48.0f * 2;
	sk_game_player_control();
	EXPECT_FALSE(qvf_touch[7].released);
	EXPECT_EQ(p->move_count, 1);
	EXPECT_EQ(p->cursor_x, 2);
	EXPECT_EQ(p->hover_y, 2);
}

TEST_F(Player, KeysSteerTheCursorAndSpaceQueuesItsSpace)
{
	start(SK_GAME_TYPE_CASUAL);
	sk_mouse_off = true;
	// -1 stands for no cursor. The first keys then steer from the player's space: up and left from
	// (3, 3) give (2, 2).
	p->cursor_x = p->cursor_y = -1;
	p->move_state = SK_PLAYER_STATE_HOP;
	qvf_key[ALLEGRO_KEY_UP] = qvf_key[ALLEGRO_KEY_LEFT] = true;
	sk_game_player_control();
	EXPECT_EQ(p->cursor_x, 2);
	EXPECT_EQ(p->cursor_y, 2);
	EXPECT_FALSE(qvf_key[ALLEGRO_KEY_UP]);
	qvf_key[ALLEGRO_KEY_SPACE] = true;
	sk_game_player_control();
	ASSERT_EQ(p->move_count, 1);
	EXPECT_EQ(p->move_queue[0].column, 2);
	EXPECT_TRUE(p->highlight);
	// Edges stop the cursor.
	p->cursor_x = 6;
	p->cursor_y = 0;
	qvf_key[ALLEGRO_KEY_RIGHT] = qvf_key[ALLEGRO_KEY_UP] = true;
	sk_game_player_control();
	EXPECT_EQ(p->cursor_x, 6);
	EXPECT_EQ(p->cursor_y, 0);
	EXPECT_FALSE(p->highlight);
	// Under the pointer a lone key can leave the cursor half off the board;
	// Space then names no space.
	sk_mouse_off = false;
	// 10 is outside the board, so the mouse sets the cursor to -1 in place of the keyboard's last
	// space.
	qvf_mouse_x = qvf_mouse_y = 10.0f;
	sk_game_player_control();
	EXPECT_EQ(p->cursor_x, -1);
	qvf_key[ALLEGRO_KEY_DOWN] = true;
	qvf_key[ALLEGRO_KEY_SPACE] = true;
	sk_game_player_control();
	EXPECT_EQ(p->move_count, 1);
}

// A held click keeps the latch, and a tick with nothing held clears it, whichever device steers.
// Both rounds use the player's own space, so the same position serves for the hover check and then
// for the exchange.
TEST_F(Player, TheLatchClearsUnderKeyboardControlAsUnderTheMouse)
{
	for(bool keyboard : { false, true })
	{
		SCOPED_TRACE(keyboard ? "keyboard" : "mouse");
		start(SK_GAME_TYPE_CASUAL);
		p->latch = true; // as set-up or a menu leaves it
		sk_mouse_off = keyboard;
		qvf_mouse_x = qvf_mouse_y = 72.0f + 48 * 3 + 24; // over the player's space
		qvf_touch[0].x = qvf_mouse_x;
		qvf_touch[0].y = qvf_mouse_y;
		qvf_touch[0].active = true; // a click still down
		sk_game_player_control();
		EXPECT_TRUE(p->latch) << "held: the latch stays";
		qvf_touch[0].active = false;
		sk_game_player_control();
		EXPECT_FALSE(p->latch) << "nothing held: the cursor may show";
		EXPECT_EQ(p->cursor_x, 3);
		EXPECT_EQ(p->cursor_y, 3);

		// An exchange sets the latch; the next tick with nothing held clears it.
		play_world_hand("CAT");
		// The input differs per round, but both queue the space under the cursor, which is the
		// player's own and therefore an exchange.
		if(keyboard)
			qvf_key[ALLEGRO_KEY_SPACE] = true;
		else
			qvf_touch[0].released = true;
		sk_game_player_control();
		EXPECT_EQ(p->words_exchanged, 1);
		EXPECT_TRUE(p->latch);
		sk_game_player_control();
		EXPECT_FALSE(p->latch);
	}
	// A global setting that the last round left on; later tests expect the mouse.
	sk_mouse_off = false;
}

// The list is kept by falling score with at most six entries. A word goes in behind its equals and
// pushes the last one off when the list is full: the second QUIT lands at position 3 and one CAT
// drops out. The sound for a new best word needs a word to beat, so the first CAT is silent
// although it takes position 0.
TEST_F(Player, BestSixWords)
{
	start(SK_GAME_TYPE_CASUAL);
	int cat = play_world_entry("CAT"), dog = play_world_entry("DOG"), tea = play_world_entry("TEA");
	int quit = play_world_entry("QUIT"), zebra = play_world_entry("ZEBRA"), jumbo = play_world_entry("JUMBO");
	int zebras = play_world_entry("ZEBRAS");
	struct Step
	{
		int entry;
		std::vector<int> list;
		int position;
		int timer;
		bool best;
	} steps[] = {
		{ cat, { cat }, 0, 24, false },
		{ dog, { dog, cat }, 0, 24, true },
		{ quit, { quit, dog, cat }, 0, 24, true },
		{ cat, { quit, dog, cat, cat }, 3, 24, false }, // an equal score goes after
		{ zebra, { zebra, quit, dog, cat, cat }, 0, 24, true },
		{ jumbo, { jumbo, zebra, quit, dog, cat, cat }, 0, 24, true },
		{ tea, { jumbo, zebra, quit, dog, cat, cat }, 0, 0, false }, // full, scores less than all
		{ quit, { jumbo, zebra, quit, quit, dog, cat }, 3, 24, false },
		{ zebras, { zebras, jumbo, zebra, quit, quit, dog }, 0, 24, true },
	};
	for(const Step &s : steps)
	{
		// Cleared before each step so that a timer of 24 can only come from this insertion; the
		// sound count is taken as a difference for the same reason.
		p->top_insert_timer = 0;
		int best = play_fakes_sound_count(BEST);
		sk_game_player_add_word_to_list(s.entry, sk_game_figure_total_points(s.entry));
		std::vector<int> list(p->top_words, p->top_words + p->top_words_count);
		EXPECT_EQ(list, s.list);
		EXPECT_EQ(p->top_insert_timer, s.timer);
		if(s.timer)
		{
			EXPECT_EQ(p->top_insert_position, s.position);
		}
		EXPECT_EQ(play_fakes_sound_count(BEST) - best, s.best ? 1 : 0);
	}
	// Position 5 of a full list is overwritten without the insert animation.
	p->top_insert_timer = 0;
	// The score is handed in separately, so CAT can be given 100 to beat DOG in last place.
	sk_game_player_add_word_to_list(cat, 100);
	EXPECT_EQ(p->top_words[5], cat);
	EXPECT_EQ(p->top_insert_timer, 0);
	// Nine steps and this call: the game's own list records TEA too, although the best six refused
	// it.
	EXPECT_EQ(p->words_count, 10);
	EXPECT_EQ(p->words_list_timer, 24);
	EXPECT_EQ(sk_get_best_word(), zebras);
}

TEST_F(Player, BestWordOfTheGame)
{
	start(SK_GAME_TYPE_CASUAL);
	// No words yet gives -1, which cannot be mistaken for an entry, since entries are indices.
	EXPECT_EQ(sk_get_best_word(), -1);
	int cat = play_world_entry("CAT"), quit = play_world_entry("QUIT");
	p->words[0] = cat;
	p->words[1] = quit;
	p->words[2] = quit;
	p->words_count = 3;
	EXPECT_EQ(sk_get_best_word(), quit);
}

TEST_F(Player, GameAndProfileWordListsAreBounded)
{
	start(SK_GAME_TYPE_CASUAL);
	int cat = play_world_entry("CAT");
	// The count alone is raised to its limit, which is enough for the list to refuse another
	// entry.
	p->words_count = 1024;
	sk_game_player_add_word_to_list(cat, 50);
	EXPECT_EQ(p->words_count, 1024);
	profile()->count = profile()->capacity;
	play_world_hand("CAT");
	play_world_click(3, 3);
	EXPECT_EQ(profile()->count, profile()->capacity);
	EXPECT_EQ(p->score, 50) << "the word itself still counts";
}

// Counters that reached their maximum stay there instead of overflowing.
TEST_F(Player, CountersOfPlayStopAtTheirMaximum)
{
	start(SK_GAME_TYPE_CASUAL);
	// CAT scores 50, five times the room left, so a plain addition would overflow.
	p->score = INT_MAX - 10;
	p->words_exchanged = INT_MAX;
	p->words_this_level = INT_MAX;
	profile()->moves = INT_MAX;
	play_world_hand("CAT");
	play_world_click(3, 3);
	EXPECT_EQ(p->score, INT_MAX);
	EXPECT_EQ(p->words_exchanged, INT_MAX);
	EXPECT_EQ(p->words_this_level, INT_MAX);
	sk_count_profile_statistic(profile(), SK_STATISTIC_MOVES);
	EXPECT_EQ(profile()->moves, INT_MAX);
}

TEST_F(Player, BoundedAppends)
{
	int list[3] = { 0, 0, 0 }, count = 0;
	for(int i = 0; i < 5; i++)
	{
		EXPECT_EQ(sk_append_entry(list, &count, 3, 10 + i), i < 3);
	}
	EXPECT_EQ(count, 3);
	EXPECT_EQ(list[2], 12);

	char word[8] = "";
	int length = 0;
	// The size of 8 includes the terminator, leaving seven letters. After ABCDE and F one place
	// remains: QU is refused whole and leaves the hand unchanged, so G still fits, and then H does
	// not.
	EXPECT_TRUE(sk_append_letters(word, &length, 8, "ABCDE"));
	EXPECT_TRUE(sk_append_letters(word, &length, 8, "F"));
	EXPECT_FALSE(sk_append_letters(word, &length, 8, "QU")) << "a pair that does not fit is not split";
	EXPECT_TRUE(sk_append_letters(word, &length, 8, "G"));
	EXPECT_FALSE(sk_append_letters(word, &length, 8, "H"));
	EXPECT_STREQ(word, "ABCDEFG");
	EXPECT_EQ(length, 7);
}

TEST_F(Player, FullHandTakesNoMoreLetters)
{
	start(SK_GAME_TYPE_CASUAL);
	// One place is left below the limit of 255 letters, so a Q, which needs two, adds nothing
	// while a single A fills it.
	std::string hand(254, 'E');
	play_world_hand(hand.c_str());
	put(4, 3, 'Q');
	ASSERT_GT(play_world_hop(4, 3), 0);
	EXPECT_EQ(p->word_length, 254);
	// A letter is put down before each hop, since landing on a blank space would take one out of
	// the hand.
	put(3, 3, 'A');
	ASSERT_GT(play_world_hop(3, 3), 0);
	EXPECT_EQ(p->word_length, 255);
	put(4, 3, 'A');
	ASSERT_GT(play_world_hop(4, 3), 0);
	EXPECT_EQ(p->word_length, 255);
	EXPECT_EQ(p->word[255], '\0');
}

// The result is the life divided by the drain, rounded up, plus one, because emptying the meter
// does not kill yet. 100 / 1.8 is 55.6, so 56 hops empty it and the answer is 57. A drain of 0
// gives -1: no number of moves ends the game.
TEST_F(Player, MovesLeft)
{
	struct Case
	{
		float life, drain;
		int moves;
	} cases[] = {
		{ 100.0f, 3.8f, 28 }, // 27 hops empty the meter, the 28th finds it empty
		{ 100.0f, 1.8f, 57 },
		{ 100.0f, 4.0f, 26 },
		{ 3.8f, 3.8f, 2 },
		{ 0.0f, 3.8f, 1 },
		{ 50.0f, 0.0f, -1 },
	};
	for(const Case &c : cases)
	{
		EXPECT_EQ(sk_game_player_moves_left(c.life, c.drain), c.moves) << c.life << " " << c.drain;
	}
}

TEST_F(Player, LifeHelpers)
{
	start(SK_GAME_TYPE_STORY);
	p->life = 5.0f;
	sk_game_player_subtract_life(10.0f);
	// The surplus is dropped at 0 and the player survives; death needs another loss from an empty
	// meter. Adding life stops at 100 and brings the player back.
	EXPECT_EQ(p->life, 0.0f);
	EXPECT_FALSE(p->dead);
	sk_game_player_subtract_life(10.0f);
	EXPECT_TRUE(p->dead) << "hit with the meter already empty";
	sk_game_player_add_life(150.0f);
	EXPECT_EQ(p->life, 100.0f);
	EXPECT_FALSE(p->dead);
	// A move number is row times 7 plus column: 5 * 7 + 3 = 38. The remainder and quotient by 7
	// give column and row back.
	EXPECT_EQ(sk_game_player_pos_to_move(3, 5), 38);
	EXPECT_EQ(sk_game_player_move_to_x(38), 3);
	EXPECT_EQ(sk_game_player_move_to_y(38), 5);
}

// A tutorial is due when the general flag or the flag of the mode being played is missing, unless
// it was already seen in this game. Another mode's missing flag does not matter, and a mode
// without its own flag, like music, needs just the general one.
TEST_F(Player, TutorialDueByProfileFlagsAndMode)
{
	const int all = SK_PROFILE_FLAG_TUTORIAL | SK_PROFILE_FLAG_TUTORIAL_STORY | SK_PROFILE_FLAG_TUTORIAL_CASUAL
		| SK_PROFILE_FLAG_TUTORIAL_PUZZLE | SK_PROFILE_FLAG_TUTORIAL_GURU;
	struct Case
	{
		int mode;
		int flags;
		bool seen;
		bool due;
	} cases[] = {
		{ SK_GAME_TYPE_STORY, 0, false, true },
		{ SK_GAME_TYPE_STORY, 0, true, false },
		{ SK_GAME_TYPE_STORY, all, false, false },
		{ SK_GAME_TYPE_STORY, all & ~SK_PROFILE_FLAG_TUTORIAL_STORY, false, true },
		{ SK_GAME_TYPE_CASUAL, all & ~SK_PROFILE_FLAG_TUTORIAL_CASUAL, false, true },
		{ SK_GAME_TYPE_PUZZLE, all & ~SK_PROFILE_FLAG_TUTORIAL_PUZZLE, false, true },
		{ SK_GAME_TYPE_GURU, all & ~SK_PROFILE_FLAG_TUTORIAL_GURU, false, true },
		{ SK_GAME_TYPE_GURU, all & ~SK_PROFILE_FLAG_TUTORIAL_STORY, false, false },
		{ SK_GAME_TYPE_MUSIC, SK_PROFILE_FLAG_TUTORIAL, false, false },
	};
	for(const Case &c : cases)
	{
		start(SK_GAME_TYPE_CASUAL);
		// The mode is changed after a casual start, so the rows differ only in what the check
		// itself reads.
		sk_game.mode = c.mode;
		profile()->flags = c.flags;
		p->tutorial_seen = c.seen;
		EXPECT_EQ(sk_player_needs_tutorial(), c.due) << c.mode << " " << c.flags;
	}
}

TEST_F(Player, DropInLandingStartsADueTutorial)
{
	ASSERT_TRUE(play_world_start(SK_GAME_TYPE_STORY, 1, play_world_plain_board, false));
	profile()->flags = 0;
	for(int tick = 1; tick <= 23; tick++)
	{
		// Checked before the tick, so the state must still be the game after 22 ticks and change
		// on the 23rd, when the drop-in lands.
		ASSERT_EQ(sk_state, SK_STATE_GAME) << tick;
		play_world_tick(1);
		EXPECT_EQ(play_fakes_sound_count(15), tick >= 3 ? 1 : 0) << "the swoosh at -280, tick " << tick;
	}
	EXPECT_EQ(sk_state, SK_STATE_GAME_TUTORIAL);
	EXPECT_EQ(sk_tutorial_step, 0);
	EXPECT_FALSE(sk_game.rule_life);
	EXPECT_FALSE(sk_game.rule_progress);
	EXPECT_TRUE(sk_game.rule_hazards);
	EXPECT_EQ(p->avatar.z, 0.0f);

	ASSERT_TRUE(play_world_start(SK_GAME_TYPE_CASUAL, 1, play_world_plain_board, false));
	// With the general part already done, casual play joins the tutorial at step 14 instead of 0.
	profile()->flags = SK_PROFILE_FLAG_TUTORIAL;
	play_world_tick(23);
	EXPECT_EQ(sk_state, SK_STATE_GAME_TUTORIAL);
	EXPECT_EQ(sk_tutorial_step, 14);
}

} // namespace
