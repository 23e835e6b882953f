// Each award's rule, given once per profile and announced as a notice.
#include <gtest/gtest.h>
#include <string.h>

#include "assets.h"
#include "award.h"
#include "data.h"
#include "dictionary.h"
#include "game.h"
#include "message.h"
#include "profile.h"

// A small word list: entry indexes are what the game's words hold.
enum
{
	// The order must match word_text, because the fixture pairs entries[i] with word_text[i].
	// WORD_COUNT doubles as the first index outside the list.
	CAT,
	FUCK,
	SHIT,
	DAMN,
	HELL_MIXED,
	BISCUIT,
	MUFFIN,
	PICKLE,
	WAFFLE,
	NOODLE,
	PRETZEL,
	WORD_COUNT
};
static char word_text[WORD_COUNT][16] = {
	"CAT",
	"FUCK",
	"SHIT",
	"DAMN",
	"HeLL",
	"BISCUIT",
	"MUFFIN",
	"PICKLE",
	"WAFFLE",
	"NOODLE",
	"PRETZEL",
};

// Appends word indexes to the first player's list and raises words_count only. The
// words_this_level count stays as the fixture set it.
static void play_words(std::initializer_list<int> words)
{
	SK_PLAYER *player = &sk_game.player[0];
	for(int word : words)
	{
		player->words[player->words_count++] = word;
	}
}

// An empty space holds ' ', not the zero that clearing sk_game leaves, so every cell has to be
// written.
static void empty_board(void)
{
	for(int row = 0; row < 7; row++)
	{
		for(int column = 0; column < 7; column++)
		{
			sk_game.board[row][column].letter = ' ';
		}
	}
}

// The player lands on the Home space at (5, 2) of an otherwise empty board.
static void land_home(void)
{
	// Must run before the '@' is placed, since it overwrites the whole board, including the 'A'
	// put there by SetUp.
	empty_board();
	sk_game.player[0].x = 5;
	sk_game.player[0].y = 2;
	// The board is indexed by row and then column, so x = 5, y = 2 is board[2][5].
	sk_game.board[2][5].letter = '@';
}

struct AwardCase
{
	const char *what;
	int award;
	// Runs after SetUp and changes only what the case needs. The lambdas capture nothing, which
	// lets them convert to this plain function pointer.
	void (*setup)(SK_PROFILE *profile);
	bool given;
};

// Counted rules are tested on both sides of their limit: 100 and 99 words, 30 and 29 words in a
// level, 9 and 10 words for a quick one. The other cases break one condition at a time. The text
// in front also becomes part of the test's name.
static const AwardCase award_cases[] = {
	{ "story won", SK_AWARD_ENLIGHTENED, [](SK_PROFILE *) { sk_game.story_won = true; }, true },
	{ "story not won", SK_AWARD_ENLIGHTENED, [](SK_PROFILE *) {}, false },
	{ "story won from level 1", SK_AWARD_MARATHON,
		[](SK_PROFILE *)
		{
			sk_game.story_won = true;
			sk_game.player[0].start_level = 1;
		},
		true },
	{ "story won from level 4", SK_AWARD_MARATHON,
		[](SK_PROFILE *)
		{
			sk_game.story_won = true;
			sk_game.player[0].start_level = 4;
		},
		false },
	{ "100 words", SK_AWARD_HUNDRED, [](SK_PROFILE *) { sk_game.player[0].words_count = 100; }, true },
	{ "99 words", SK_AWARD_HUNDRED, [](SK_PROFILE *) { sk_game.player[0].words_count = 99; }, false },
	{ "100 games", SK_AWARD_DEDICATION, [](SK_PROFILE *p) { p->games_played = 100; }, true },
	{ "99 games", SK_AWARD_DEDICATION, [](SK_PROFILE *p) { p->games_played = 99; }, false },
	{ "30 words this level", SK_AWARD_STRIDE, [](SK_PROFILE *) { sk_game.player[0].words_this_level = 30; }, true },
	{ "29 words this level", SK_AWARD_STRIDE, [](SK_PROFILE *) { sk_game.player[0].words_this_level = 29; }, false },
	{ "level in 9 words", SK_AWARD_QUICKIE, [](SK_PROFILE *) { sk_game.player[0].words_this_level = 9; }, true },
	{ "level in 10 words", SK_AWARD_QUICKIE, [](SK_PROFILE *) { sk_game.player[0].words_this_level = 10; }, false },
	{ "death without a word", SK_AWARD_LOSER, [](SK_PROFILE *) {}, true },
	{ "death after one word", SK_AWARD_LOSER, [](SK_PROFILE *) { play_words({ CAT }); }, false },
	{ "home on a clear board", SK_AWARD_ALL_CLEAR, [](SK_PROFILE *) { land_home(); }, true },
	{ "home with one tile left", SK_AWARD_ALL_CLEAR,
		[](SK_PROFILE *)
		{
			land_home();
			sk_game.board[6][0].letter = 'E';
		},
		false },
	{ "home with a power-up left", SK_AWARD_ALL_CLEAR,
		[](SK_PROFILE *)
		{
			land_home();
			sk_game.board[0][6].letter = '!';
		},
		false },
	{ "home with a word in hand", SK_AWARD_ALL_CLEAR,
		[](SK_PROFILE *)
		{
			land_home();
			strcpy(sk_game.player[0].word, "AT");
			sk_game.player[0].word_length = 2;
		},
		false },
	{ "all six characters", SK_AWARD_BIG_FAN,
		[](SK_PROFILE *) {
			// Seven words, of which CAT does not count, leaving exactly the six needed.
			play_words({ BISCUIT, CAT, MUFFIN, PICKLE, WAFFLE, NOODLE, PRETZEL });
		},
		true },
	{ "one character six times", SK_AWARD_BIG_FAN,
		[](SK_PROFILE *) {
			// Repeats count: the rule asks for six matching words, not six different ones.
			play_words({ NOODLE, NOODLE, NOODLE, NOODLE, NOODLE, NOODLE });
		},
		true },
	{ "five characters", SK_AWARD_BIG_FAN,
		[](SK_PROFILE *) {
			play_words({ BISCUIT, MUFFIN, PICKLE, WAFFLE, NOODLE, CAT });
		},
		false },
	{ "one foul word four times", SK_AWARD_FOUL_MOUTH,
		[](SK_PROFILE *) {
			play_words({ DAMN, CAT, DAMN, DAMN, DAMN });
		},
		true },
	{ "four foul words, one in other case", SK_AWARD_FOUL_MOUTH,
		[](SK_PROFILE *) {
			// The fourth match is stored as "HeLL", so this passes only if letter case is ignored.
			play_words({ FUCK, SHIT, DAMN, HELL_MIXED });
		},
		true },
	{ "three foul words", SK_AWARD_FOUL_MOUTH,
		[](SK_PROFILE *) {
			play_words({ FUCK, SHIT, CAT, DAMN });
		},
		false },
	{ "words outside the list are skipped", SK_AWARD_FOUL_MOUTH,
		[](SK_PROFILE *) {
			// -1 and WORD_COUNT lie just outside the list on either side. They must be passed over
			// without looking up an entry, which leaves three foul words, one too few.
			play_words({ FUCK, -1, WORD_COUNT, SHIT, DAMN });
		},
		false },
};

class AwardTest : public ::testing::TestWithParam<AwardCase>
{
  protected:
	void SetUp() override
	{
		memset(&sk_game, 0, sizeof(sk_game));
		sk_game.player[0].start_level = 1;
		sk_game.player[0].words_this_level = 15; // neither quick nor a stride
		sk_game.board[3][3].letter = 'A';        // not a clear board
		sk_award_messages.count = 0;

		for(int i = 0; i < WORD_COUNT; i++)
		{
			entries[i].word = word_text[i];
			entries[i].value = 5;
		}
		dictionary.entries = entries;
		dictionary.count = WORD_COUNT;
		saved_dictionary = sk_dictionary;
		// The game finds its words through this global pointer. TearDown puts the old value back
		// because the entries here end with the fixture.
		sk_dictionary = &dictionary;

		memset(&profile, 0, sizeof(profile));
		strcpy(profile.name, "TESTER");
		sk_clear_profile(&profile);
	}

	void TearDown() override
	{
		sk_dictionary = saved_dictionary;
		sk_award_messages.count = 0;
	}

	SK_DICTIONARY_ENTRY entries[WORD_COUNT];
	SK_DICTIONARY dictionary = {};
	SK_DICTIONARY *saved_dictionary = NULL;
	SK_PROFILE profile;
};

// Gives the notice text expected for each award, written out here so that the test does not take
// it from the code it checks.
static const char *award_message(int award)
{
	switch(award)
	{
	case SK_AWARD_ENLIGHTENED: return "Enlightened Award";
	case SK_AWARD_MARATHON: return "Marathon Award";
	case SK_AWARD_HUNDRED: return "Hundred Award";
	case SK_AWARD_DEDICATION: return "Dedication Award";
	case SK_AWARD_STRIDE: return "Stride Award";
	case SK_AWARD_QUICKIE: return "Quickie Award";
	case SK_AWARD_LOSER: return "Loser Award";
	case SK_AWARD_ALL_CLEAR: return "All Clear Award";
	case SK_AWARD_BIG_FAN: return "Big Fan Award";
	case SK_AWARD_FOUL_MOUTH: return "Foul Mouth Award";
	}
	return "";
}

TEST_P(AwardTest, RuleGivesTheAwardOnce)
{
	const AwardCase &c = GetParam();
	c.setup(&profile);
	sk_award_logic(&profile, c.award);
	if(!c.given)
	{
		// Compares the whole value, so giving some other award by mistake fails too.
		EXPECT_EQ(0, profile.awards);
		EXPECT_EQ(0, sk_award_messages.count);
		return;
	}
	EXPECT_EQ(c.award, profile.awards);
	ASSERT_EQ(1, sk_award_messages.count);
	const SK_MESSAGE *message = &sk_award_messages.message[0];
	EXPECT_EQ(SK_MESSAGE_TYPE_AWARD, message->type);
	EXPECT_STREQ(award_message(c.award), message->text);
	EXPECT_EQ((void *)sk_font[0], message->font);

	// Held already: neither the bit nor the notice again.
	sk_award_logic(&profile, c.award);
	EXPECT_EQ(c.award, profile.awards);
	EXPECT_EQ(1, sk_award_messages.count);
}

INSTANTIATE_TEST_SUITE_P(Rules, AwardTest, ::testing::ValuesIn(award_cases),
	[](const ::testing::TestParamInfo<AwardCase> &info)
	{
		// Test names may hold only letters, digits and underscores and must be unique. The index
		// takes care of the second, so "99 words" becomes "5_99_words".
		std::string name = std::to_string(info.index) + "_";
		for(const char *p = info.param.what; *p; p++)
		{
			// The cast matters because isalnum is undefined for negative values other than EOF.
			name += isalnum((unsigned char)*p) ? *p : '_';
		}
		return name;
	});

TEST_F(AwardTest, OtherAwardValuesDoNothing)
{
	sk_game.story_won = true;
	// With the story won from level 1 and no words played, several awards are due at once, so a
	// value matched too loosely would give one.
	sk_game.player[0].words_count = 0;
	// 0x3 and 0x41 have two bits set and -1 has all of them: the argument must name exactly one
	// award and is not a mask.
	for(int award : { 0, 0x3, 0x400, -1, 0x41 })
	{
		sk_award_logic(&profile, award);
	}
	sk_award_logic(NULL, SK_AWARD_LOSER);
	EXPECT_EQ(0, profile.awards);
	EXPECT_EQ(0, sk_award_messages.count);
}

TEST_F(AwardTest, EachAwardKeepsItsOwnBit)
{
	profile.awards = SK_AWARD_ENLIGHTENED | SK_AWARD_FOUL_MOUTH;
	sk_award_logic(&profile, SK_AWARD_LOSER);
	// Held already, so it adds no notice even though the story is not won here. Only the Loser
	// notice is expected below.
	sk_award_logic(&profile, SK_AWARD_ENLIGHTENED);
	EXPECT_EQ(SK_AWARD_ENLIGHTENED | SK_AWARD_FOUL_MOUTH | SK_AWARD_LOSER, profile.awards);
	ASSERT_EQ(1, sk_award_messages.count);
	EXPECT_STREQ("Loser Award", sk_award_messages.message[0].text);
}

// The word-list awards look only at the words added since the last check;
// what they counted before still counts.
TEST_F(AwardTest, WordListCountsGrowWordByWord)
{
	// The running count goes 2, then 3 with DAMN, then 4 with HELL_MIXED, which gives the award.
	// Starting over at each check would find only one foul word in the last step.
	play_words({ FUCK, SHIT });
	sk_award_logic(&profile, SK_AWARD_FOUL_MOUTH);
	play_words({ CAT, DAMN });
	sk_award_logic(&profile, SK_AWARD_FOUL_MOUTH);
	EXPECT_EQ(0, profile.awards);
	play_words({ HELL_MIXED });
	sk_award_logic(&profile, SK_AWARD_FOUL_MOUTH);
	EXPECT_EQ(SK_AWARD_FOUL_MOUTH, profile.awards);
}

// A new game of the same profile counts only its own words, even when they
// begin and end like the last game's.
TEST_F(AwardTest, WordListCountsStartAgainWithANewGame)
{
	play_words({ FUCK, SHIT, DAMN });
	sk_award_logic(&profile, SK_AWARD_FOUL_MOUTH);
	// The list is about to have the same length, first word and last word as before, so the
	// changed games_played is what marks a new game.
	profile.games_played++;
	sk_game.player[0].words_count = 0;
	play_words({ FUCK, CAT, DAMN });
	sk_award_logic(&profile, SK_AWARD_FOUL_MOUTH);
	// This is the third foul word of the new game. Had the three from the last game been carried
	// over, it would be the fourth and give the award too early.
	play_words({ HELL_MIXED });
	sk_award_logic(&profile, SK_AWARD_FOUL_MOUTH);
	EXPECT_EQ(0, profile.awards);
	// The fourth foul word of this game, so now the award is due.
	play_words({ SHIT });
	sk_award_logic(&profile, SK_AWARD_FOUL_MOUTH);
	EXPECT_EQ(SK_AWARD_FOUL_MOUTH, profile.awards);
}
