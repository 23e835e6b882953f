// The profile pages: the row texts as tables (play time, statistics, high
// scores, best words with "N/A" and the ellipsis), award states and rows for
// given award bits, where every item of every page sits, unlocking and
// deleting on a fixture table saved to a real "profiles.dat", names and best
// words from a damaged table, and walking the pages with the keys. The
// profile-wide upload runs through the title logic, offline, against our
// leaderboard server and given up with Escape while a server never answers.
// No display.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include "assets.h"
#include "award.h"
#include "board.h"
#include "data.h"
#include "dictionary.h"
#include "front_end.h"
#include "game.h"
#include "leaderboards.h"
#include "menu.h"
#include "menu_proc.h"
#include "profile.h"
#include "profile_menu.h"
#include "qvf/qvf.h"
#include "qvf/qvnet.h"
#include "skimtile.h"
#include "support/files.h"
#include "support/front_fakes.h"
#include "support/leaderboard_server.h"
#include "title.h"

// Checks the profile pages on two levels. The row functions write into a caller's buffer and are
// compared with exact strings; the pages are built by the real menu code and read back out of the
// global sk_menu through items(), texts() and ys(). The pages take their data from front_profiles
// and sk_selected_profile, so a test sets up a profile, calls sk_create_profile_menu() to select
// it and only then calls a handler. Keys and uploads advance only when sk_title_logic() runs, so
// those tests run it themselves. Widths are counted in tiles because an escape such as the
// ellipsis takes two characters but one tile.
static int tiles(const std::string &text)
{
	return sk_menu_get_element_characters(text.c_str());
}

/* Row texts. */

TEST(ProfileRows, PlayTimeShowsHoursFromTheFirstFullHour)
{
	struct
	{
		// Sixty ticks make one second. 216000 is therefore one hour, and 216000 + 18000 + 420
		// ticks read as 1:05:07. Up to 100 hours the text keeps nine characters, padded on the
		// left, which lets the stats rows line up.
		int ticks;
		const char *text;
	} cases[] = {
		{ 0, "    00:00" }, { 59, "    00:00" }, { 60, "    00:01" }, { 3599, "    00:59" }, { 3600, "    01:00" },
		{ 215999, "    59:59" }, { 216000, "  1:00:00" }, { 216000 + 3600 * 5 + 60 * 7, "  1:05:07" },
		{ 216000 * 100, "100:00:00" }, { -60, "    00:00" }, // a damaged count shows no negative time
	};
	for(auto &c : cases)
	{
		char text[64];
		sk_profile_play_time_text(c.ticks, text, sizeof(text));
		EXPECT_STREQ(text, c.text) << c.ticks;
	}
}

TEST(ProfileRows, UniqueWordsCountEachEntryOnce)
{
	struct
	{
		std::vector<int> words;
		int unique;
	} cases[] = {
		{ {}, 0 },
		{ { 5 }, 1 },
		{ { 5, 7, 5, 5 }, 2 },
		{ { 3, 2, 1, 0 }, 4 },
		{ { 9, 9, 9, 9, 9 }, 1 },
		{ { 0, 111389, 0, 111389, 42 }, 3 },
	};
	for(auto &c : cases)
		EXPECT_EQ(sk_count_unique_words(c.words.data(), (int)c.words.size()), c.unique);
	// A missing list counts as empty even when the count says four, so the pointer is checked
	// before the count is believed.
	EXPECT_EQ(sk_count_unique_words(NULL, 4), 0);

	// A long list of years of play: 300,000 entries of 60,000 words.
	std::vector<int> words(300000);
	// 7919 shares no factor with 60000, so each run of 60000 entries holds every value once and
	// the whole list holds each value five times. The product is formed in size_t because the
	// largest, about 2.38 billion, is more than a 32-bit int holds.
	for(size_t i = 0; i < words.size(); i++)
		words[i] = (int)((i * 7919) % 60000);
	EXPECT_EQ(sk_count_unique_words(words.data(), (int)words.size()), 60000);
	// Had the list been sorted in place, its five zeros would stand first and this entry would be
	// 0.
	EXPECT_EQ(words[1], 7919) << "the list itself is left as it was";
}

// A zeroed profile with no best words. The -1 is needed because 0 is a valid dictionary index and
// would name a real word.
static SK_PROFILE stats_profile(void)
{
	SK_PROFILE profile;
	memset(&profile, 0, sizeof(profile));
	for(int i = 0; i < SK_PROFILE_MODES; i++)
		profile.best_word[i] = -1;
	return profile;
}

TEST(ProfileRows, StatsRowsAreTwentyWideWhileTheNumbersFit)
{
	// Static storage that the profile only borrows. The profile is never destroyed here, so
	// nothing tries to free the array.
	static int words[] = { 5, 7, 5, 5 };
	SK_PROFILE profile = stats_profile();
	profile.games_played = 12;
	profile.play_ticks = 215999;
	profile.words = words;
	profile.capacity = 4;
	profile.count = 4;
	profile.moves = 345;
	profile.undos = 6;
	profile.invalid_words = 78;
	const char *rows[7] = {
		"GAMES PLAYED      12",
		"PLAY TIME      59:59",
		"WORDS              4",
		"UNIQUE WORDS       2",
		"MOVES            345",
		"UNDOS              6",
		"INVALID WORDS     78",
	};
	for(int row = 0; row < 7; row++)
	{
		char text[96];
		sk_profile_stats_row(&profile, row, text, sizeof(text));
		EXPECT_STREQ(text, rows[row]);
		// The label and the padded number together fill the row: PLAY TIME has 9 letters, 6 spaces
		// and the 5 characters of 59:59.
		EXPECT_EQ(tiles(text), 20) << text;
	}
	char text[96];
	profile.play_ticks = 216000;
	sk_profile_stats_row(&profile, 1, text, sizeof(text));
	EXPECT_STREQ(text, "PLAY TIME    1:00:00");

	// Counts stored as u32 read back as unsigned; a list longer than its
	// room counts only what it holds.
	profile.moves = -1;
	// The count of 9 is more than the capacity of 4. Reading nine entries would run past the
	// array, so the expected answer is still the two different words among the first four.
	profile.count = 9;
	sk_profile_stats_row(&profile, 4, text, sizeof(text));
	// The ten digits do not fit the number column, and the row grows beyond twenty tiles instead
	// of losing digits.
	EXPECT_STREQ(text, "MOVES         4294967295");
	sk_profile_stats_row(&profile, 3, text, sizeof(text));
	EXPECT_STREQ(text, "UNIQUE WORDS       2");
	// With no list the row shows 0, although count and capacity are still set.
	profile.words = NULL;
	sk_profile_stats_row(&profile, 3, text, sizeof(text));
	EXPECT_STREQ(text, "UNIQUE WORDS       0");
}

TEST(ProfileRows, HighScoreRowsAreTwentyOneWide)
{
	SK_PROFILE profile = stats_profile();
	profile.high_score[0] = 0;
	profile.high_score[1] = 1234;
	profile.high_score[2] = 999999;
	profile.high_score[3] = 1000000;
	const char *rows[4] = {
		"STORY               0",
		"CASUAL           1234",
		"PUZZLE         999999",
		"GURU           1000000",
	};
	for(int mode = 0; mode < 4; mode++)
	{
		char text[96];
		sk_profile_high_score_row(&profile, mode, text, sizeof(text));
		EXPECT_STREQ(text, rows[mode]);
		// The number column takes six digits. 999999 still fits in 21 tiles, while the seventh
		// digit of 1000000 pushes GURU's row to 22.
		EXPECT_EQ(tiles(text), mode < 3 ? 21 : 22) << text;
	}
}

TEST(ProfileRows, BestWordRowsFillTwentyOneTiles)
{
	// A NULL word stands for no best word. The label and the space after it leave 15 tiles for
	// STORY, 14 for CASUAL and PUZZLE and 16 for GURU; a shorter word is pushed to the right edge
	// by spaces.
	struct
	{
		int mode;
		const char *word;
		const char *row;
	} cases[] = {
		{ 0, NULL, "STORY             N/A" },
		{ 1, NULL, "CASUAL            N/A" },
		{ 2, NULL, "PUZZLE            N/A" },
		{ 3, NULL, "GURU              N/A" },
		{ 0, "SKIM", "STORY            SKIM" },
		{ 1, "SKIM", "CASUAL           SKIM" },
		{ 2, "SKIM", "PUZZLE           SKIM" },
		{ 3, "SKIM", "GURU             SKIM" },
		// STORY: 15 letters whole, 16 cut to 14 and an ellipsis.
		{ 0, "ABSTRACTIONISMS", "STORY ABSTRACTIONISMS" },
		{ 0, "ABSENTMINDEDNESS", "STORY ABSENTMINDEDNE\\." },
		// CASUAL and PUZZLE: 14 whole, 15 cut to 13.
		{ 1, "ABSENTMINDEDLY", "CASUAL ABSENTMINDEDLY" },
		{ 2, "ABSTRACTIONISMS", "PUZZLE ABSTRACTIONIS\\." },
		// GURU: 14 whole after two spaces; 15 keeps all 15 and adds an ellipsis.
		{ 3, "ABSENTMINDEDLY", "GURU   ABSENTMINDEDLY" },
		{ 3, "ABSTRACTIONISMS", "GURU ABSTRACTIONISMS\\." },
		{ 3, "ADRENOCORTICOTROPIC", "GURU ADRENOCORTICOTR\\." },
	};
	for(auto &c : cases)
	{
		char text[96];
		sk_profile_best_word_row(c.mode, c.word, text, sizeof(text));
		EXPECT_STREQ(text, c.row);
		// A cut row is 22 characters long in C, since the ellipsis is written as a backslash and a
		// dot. Counted in tiles it is 21 like the others, so strlen() would not do here.
		EXPECT_EQ(tiles(text), 21) << text;
	}
}

TEST(ProfileAwards, StatesFollowTheNeighbourRule)
{
	enum
	{
		H = SK_AWARD_STATE_HIDDEN,
		K = SK_AWARD_STATE_KNOWN,
		E = SK_AWARD_STATE_EARNED
	};
	// The first award is at least known even with nothing earned. An earned award makes those next
	// to it known, but the last two stand outside this: All Clear leaves Big Fan hidden, and Big
	// Fan leaves both All Clear and Foul Mouth hidden. With Hundred, index 2, the awards at 1 and
	// 3 become known.
	struct
	{
		const char *name;
		int awards;
		int state[SK_AWARDS];
	} cases[] = {
		{ "none", 0, { K, H, H, H, H, H, H, H, H, H } },
		{ "Enlightened", SK_AWARD_ENLIGHTENED, { E, K, H, H, H, H, H, H, H, H } },
		{ "Hundred", SK_AWARD_HUNDRED, { K, K, E, K, H, H, H, H, H, H } },
		{ "All Clear", SK_AWARD_ALL_CLEAR, { K, H, H, H, H, H, K, E, H, H } },
		{ "Loser", SK_AWARD_LOSER, { K, H, H, H, H, K, E, K, H, H } },
		{ "Hundred and Dedication", SK_AWARD_HUNDRED | SK_AWARD_DEDICATION, { K, K, E, E, K, H, H, H, H, H } },
		{ "Big Fan makes no neighbour known", SK_AWARD_BIG_FAN, { K, H, H, H, H, H, H, H, E, H } },
		{ "Foul Mouth and Quickie", SK_AWARD_FOUL_MOUTH | SK_AWARD_QUICKIE, { K, H, H, H, K, E, K, H, H, E } },
		{ "every award", 0x3ff, { E, E, E, E, E, E, E, E, E, E } },
		{ "bits above the ten", 0x400 | 0x40000000, { K, H, H, H, H, H, H, H, H, H } },
	};
	// Ten awards use the bits of 0x3ff. The last case sets 0x400 and a much higher bit, which must
	// neither earn an award nor make a neighbour known.
	for(auto &c : cases)
	{
		int state[SK_AWARDS];
		sk_award_states(c.awards, state);
		for(int i = 0; i < SK_AWARDS; i++)
			EXPECT_EQ(state[i], c.state[i]) << c.name << ", award " << i;
	}
}

/* The pages. */

struct ITEM
{
	// The texts are copied, so a list stays readable after the page it came from has been built
	// again.
	std::string text;
	// Relative to the page's own origin, which is why the title stands at 0 on each page.
	// expect_on_screen() adds the origin to get the place on the screen.
	int y;
	int flags;
	// True when the element has a handler. Score rows have one too, which lets them be hovered and
	// show their description.
	bool selectable;
	std::string description;
};

// Takes a copy of a page as it stands now. A page that was never built gives an empty list, so a
// comparison fails with a message instead of crashing, and NULL texts and descriptions come back
// as empty strings.
static std::vector<ITEM> items(int id)
{
	std::vector<ITEM> list;
	QVF_GUI *gui = sk_menu[id];
	for(int i = 0; gui && i < gui->element_count; i++)
	{
		QVF_GUI_ELEMENT *e = &gui->element[i];
		list.push_back(
			{ e->text ? e->text : "", e->oy, e->flags, e->proc != NULL, e->description ? e->description : "" });
	}
	return list;
}

static std::vector<std::string> texts(int id)
{
	std::vector<std::string> list;
	for(auto &item : items(id))
		list.push_back(item.text);
	return list;
}

static std::vector<int> ys(int id)
{
	std::vector<int> list;
	for(auto &item : items(id))
		list.push_back(item.y);
	return list;
}

// Gives the dictionary index of a word the tests rely on. A word that is not there is reported but
// does not stop the test, and the negative index is then returned. The dictionary has to be loaded
// first.
static int word(const char *text)
{
	int index = sk_word_in_dictionary(sk_dictionary, text);
	EXPECT_GE(index, 0) << text;
	return index;
}

// Gives each test five profiles, the title on the game menu and a temporary folder to save in.
// Almost all the state is global, so SetUp puts it in a known condition and TearDown puts the data
// path back for the tests that follow.
class ProfileMenus : public ::testing::Test
{
  protected:
	std::string folder;
	// The data path from before the test, held here while qvf_data_path points into the temporary
	// folder.
	ALLEGRO_PATH *saved_data_path = NULL;

	// Runs once for the whole suite. The dictionary is shared by its tests, so a test that changes
	// it has to put it back before it ends.
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		sk_dictionary = sk_load_dictionary(SKIMTILE_SOURCE_DIR "/data/misc/dictionary.txt");
		ASSERT_NE(sk_dictionary, nullptr);
	}
	static void TearDownTestSuite()
	{
		sk_destroy_dictionary(sk_dictionary);
		sk_dictionary = NULL;
	}
	void SetUp() override
	{
		front_fakes_reset();
		front_fakes_profiles(5);
		strcpy(front_profiles.profile[0].name, "GUEST");
		// Clearing leaves the names alone: the pages still list GUEST and P1 to P4 afterwards.
		for(int i = 0; i < 5; i++)
			sk_clear_profile(&front_profiles.profile[i]);
		// Made only when there is none, so a string left by an earlier test is used again instead
		// of leaking.
		if(!sk_entered_text_ustr)
			sk_entered_text_ustr = al_ustr_new("\\_");
		front_fakes_no_input();
		sk_mouse_clicked = false;
		sk_entering_text = false;
		sk_state = SK_STATE_TITLE;
		memset(&sk_game, 0, sizeof(sk_game));
		sk_selected_profile = 0;
		ASSERT_TRUE(sk_title_init());
		ASSERT_TRUE(sk_select_menu(SK_MENU_GAME));
		folder = make_temp_dir();
		ASSERT_FALSE(folder.empty());
		// The old pointer has to be kept before it is replaced. From here on, what the pages save
		// goes to profiles_file(), and a test can tell from that file whether anything was saved.
		saved_data_path = qvf_data_path;
		qvf_data_path = al_create_path_for_directory(folder.c_str());
	}
	void TearDown() override
	{
		// The title is left while the profiles and the data path are still there; the path made by
		// SetUp is destroyed and the old one restored after that.
		sk_title_exit();
		sk_current_menu = SK_MENU_MAIN;
		al_destroy_path(qvf_data_path);
		qvf_data_path = saved_data_path;
		remove_tree(folder);
		front_fakes_reset();
	}
	std::string profiles_file() const { return folder + "/profiles.dat"; }
	// Gives the slot without comparing the index with the table's count, so a test can also look
	// at the slot a deleted profile has left.
	static SK_PROFILE *profile(int index) { return &front_profiles.profile[index]; }
	// A word list the profile owns, as a loaded profile's.
	static void give_words(int index, std::vector<int> words)
	{
		SK_PROFILE *p = profile(index);
		// The old list is released first, so a test may give the same profile words more than
		// once.
		free(p->words);
		// The extra byte keeps the size above zero for an empty list, where malloc(0) would be
		// allowed to return NULL.
		p->words = (int *)malloc(words.size() * sizeof(int) + 1);
		memcpy(p->words, words.data(), words.size() * sizeof(int));
		p->capacity = p->count = (int)words.size();
	}
	// One key press and one tick of the title. Nothing here clears the key again, so the sequences
	// count on the tick using it up: a Down left set would move the selection once more in the
	// tick meant for Enter.
	static void press(int key)
	{
		qvf_key[key] = true;
		sk_title_logic();
	}
	static void keys(std::initializer_list<int> list)
	{
		for(int key : list)
			press(key);
	}
	// Chooses the item of menu id with the caption, as a click on it does.
	static void click(int id, const char *caption)
	{
		// The ASSERTs below leave only this helper, not the test that called it; the test goes on
		// with the failure recorded.
		QVF_GUI *gui = sk_menu[id];
		ASSERT_NE(gui, nullptr) << caption;
		int element = -1;
		// The search does not stop at the first match, so of two items with the same caption the
		// lower one would be taken.
		for(int i = 0; i < gui->element_count; i++)
			if(gui->element[i].text && !strcmp(gui->element[i].text, caption))
				element = i;
		ASSERT_GE(element, 0) << caption;
		// Titles have no handler, and calling through their NULL pointer would crash the test.
		ASSERT_NE(gui->element[element].proc, nullptr) << caption;
		gui->hover_element = element;
		gui->element[element].proc(NULL, element, gui);
	}
	// Every tile of every element lies on the 640 by 480 screen.
	static void expect_on_screen(int id, const char *name)
	{
		QVF_GUI *gui = sk_menu[id];
		ASSERT_NE(gui, nullptr) << name;
		for(int i = 0; i < gui->element_count; i++)
		{
			QVF_GUI_ELEMENT *e = &gui->element[i];
			float w = sk_menu_get_element_width(e), h = sk_menu_get_element_height(e);
			// For a centred element ox is the middle, so half the width is taken off to reach the
			// left edge. The width is cut to a whole number before it is halved: 201 tiles' worth
			// of pixels or 201.5 both move the edge by 100.
			float left = gui->ox + e->ox - ((e->flags & QVF_GUI_CENTRED) ? (int)w / 2 : 0);
			float top = gui->oy + e->oy;
			EXPECT_GE(left, 0) << name << ": " << e->text;
			EXPECT_LE(left + w, 640) << name << ": " << e->text;
			EXPECT_GE(top, 0) << name << ": " << e->text;
			EXPECT_LE(top + h, 480) << name << ": " << e->text;
		}
	}
};

TEST_F(ProfileMenus, ProfilesOnTheGameMenuListsEveryProfile)
{
	// A page opens with nothing selected. The first Down takes the first item that can be chosen
	// and the second takes the next one, PROFILES.
	press(ALLEGRO_KEY_DOWN);
	press(ALLEGRO_KEY_DOWN);
	press(ALLEGRO_KEY_ENTER);
	ASSERT_EQ(sk_current_menu, SK_MENU_PROFILES);
	EXPECT_EQ(texts(SK_MENU_PROFILES),
		(std::vector<std::string>{ "SELECT PROFILE", "GUEST", "P1", "P2", "P3", "P4", "BACK" }));
	// Rows start at 48 and are 32 apart, with BACK 8 further down than the next row would be. Five
	// profiles give 48 + 5 * 32 + 8 = 216.
	EXPECT_EQ(ys(SK_MENU_PROFILES), (std::vector<int>{ 0, 48, 80, 112, 144, 176, 216 }));
	std::vector<ITEM> list = items(SK_MENU_PROFILES);
	EXPECT_EQ(list[0].flags, 3);
	EXPECT_EQ(list[1].flags, 18);
	EXPECT_EQ(list[6].flags, 2);
	// An element's data points at an entry of sk_font, so comparing the addresses shows which font
	// it uses: small for the names, medium for BACK.
	EXPECT_EQ(sk_menu[SK_MENU_PROFILES]->element[1].data, (void *)&sk_font[SK_FONT_SMALL]);
	EXPECT_EQ(sk_menu[SK_MENU_PROFILES]->element[6].data, (void *)&sk_font[SK_FONT_MEDIUM]);

	// No profile at all: BACK at 56.
	front_profiles.count = 0;
	ASSERT_TRUE(sk_create_profiles_menu());
	EXPECT_EQ(ys(SK_MENU_PROFILES), (std::vector<int>{ 0, 56 }));
}

TEST_F(ProfileMenus, ProfilePageOffersUnlockAndDeleteByProfile)
{
	// UNLOCK CONTENT goes away when either the unlocked flag or the Enlightened award is there,
	// and DELETE PROFILE is missing for profile 0, the guest. Items are 48 apart and leave no gap
	// for a missing one, so BACK moves between 192 and 288.
	struct
	{
		const char *name;
		int index, awards, flags;
		std::vector<std::string> texts;
		std::vector<int> ys;
	} cases[] = {
		{ "guest, locked", 0, 0, 0, { "GUEST", "HIGH SCORES", "STATS", "AWARDS", "UNLOCK CONTENT", "BACK" },
			{ 0, 48, 96, 144, 192, 240 } },
		{ "guest, unlocked", 0, 0, SK_PROFILE_FLAG_UNLOCKED, { "GUEST", "HIGH SCORES", "STATS", "AWARDS", "BACK" },
			{ 0, 48, 96, 144, 192 } },
		{ "other, locked", 2, 0, 0,
			{ "P2", "HIGH SCORES", "STATS", "AWARDS", "UNLOCK CONTENT", "DELETE PROFILE", "BACK" },
			{ 0, 48, 96, 144, 192, 240, 288 } },
		{ "other, story won", 3, SK_AWARD_ENLIGHTENED, 0,
			{ "P3", "HIGH SCORES", "STATS", "AWARDS", "DELETE PROFILE", "BACK" }, { 0, 48, 96, 144, 192, 240 } },
	};
	for(auto &c : cases)
	{
		profile(c.index)->awards = c.awards;
		profile(c.index)->flags = c.flags;
		ASSERT_TRUE(sk_create_profile_menu(c.index)) << c.name;
		// Building the page also selects the profile. The handlers called later in these tests
		// depend on that.
		EXPECT_EQ(sk_selected_profile, c.index);
		EXPECT_EQ(texts(SK_MENU_PROFILE), c.texts) << c.name;
		EXPECT_EQ(ys(SK_MENU_PROFILE), c.ys) << c.name;
		std::vector<ITEM> list = items(SK_MENU_PROFILE);
		EXPECT_EQ(list[0].flags, 19);
		EXPECT_EQ(list[1].description, "See Your Personal Bests");
		EXPECT_EQ(list[2].description, "Various Game Stats");
		EXPECT_EQ(list[3].description, "View Your Awards");
		EXPECT_EQ(list.back().description, "");
		expect_on_screen(SK_MENU_PROFILE, c.name);
	}
	EXPECT_FALSE(sk_create_profile_menu(5));
	EXPECT_FALSE(sk_create_profile_menu(-1));
	// The last good case selected profile 3, and the two refused calls must not have moved the
	// selection to 5 or -1.
	EXPECT_EQ(sk_selected_profile, 3) << "a profile that does not exist is not selected";
}

TEST_F(ProfileMenus, HighScoresShowBestWordsAndUploadOnlyWhenOwed)
{
	SK_PROFILE *p = profile(1);
	p->high_score[0] = 4321;
	p->high_score[3] = 77;
	p->best_word[0] = word("ABSENTMINDEDNESS");
	p->best_word[1] = word("SKIM");
	// Valid indices run from 0 to count - 1, so count is the first one that names no word.
	p->best_word[2] = sk_dictionary->count; // past the end of the list
	p->best_word[3] = -7;
	// A single owed item is enough for UPLOAD SCORES to appear. It does not matter that CASUAL's
	// score here is 0.
	p->flags = SK_PROFILE_FLAG_WORD_CASUAL;
	ASSERT_TRUE(sk_create_profile_menu(1));
	// Called directly, as choosing the item would. The profile comes from the selection made on
	// the line above, not from the arguments.
	sk_menu_proc_profile_high_scores(NULL, 1, sk_menu[SK_MENU_PROFILE]);
	ASSERT_EQ(sk_current_menu, SK_MENU_PROFILE_HIGH_SCORES);
	EXPECT_EQ(texts(SK_MENU_PROFILE_HIGH_SCORES),
		(std::vector<std::string>{ "HIGH SCORES", "STORY            4321", "CASUAL              0",
			"PUZZLE              0", "GURU               77", "BEST WORDS", "STORY ABSENTMINDEDNE\\.",
			"CASUAL           SKIM", "PUZZLE            N/A", "GURU              N/A", "UPLOAD SCORES", "BACK" }));
	EXPECT_EQ(
		ys(SK_MENU_PROFILE_HIGH_SCORES), (std::vector<int>{ 0, 48, 80, 112, 144, 184, 232, 264, 296, 328, 368, 416 }));
	std::vector<ITEM> list = items(SK_MENU_PROFILE_HIGH_SCORES);
	EXPECT_EQ(list[6].description, "ABSENTMINDEDNESS") << "the whole word";
	EXPECT_EQ(list[7].description, "SKIM");
	EXPECT_EQ(list[8].description, "");
	EXPECT_EQ(list[9].description, "");
	EXPECT_EQ(list[10].description, "Upload Your Best Scores");
	EXPECT_EQ(list[5].flags, 3);
	EXPECT_TRUE(list[1].selectable) << "rows can be hovered";
	expect_on_screen(SK_MENU_PROFILE_HIGH_SCORES, "high scores with upload");

	// Nothing owed, or the guest: BACK at 368.
	struct
	{
		// The first case carries flags that have nothing to do with uploads, the second has
		// everything owed but is the guest. Both must leave out the upload row, giving 11 items
		// instead of 12.
		int index, flags;
	} cases[] = { { 1, SK_PROFILE_FLAG_UNLOCKED | SK_PROFILE_FLAG_TUTORIAL }, { 0, SK_PROFILE_PENDING_UPLOAD } };
	for(auto &c : cases)
	{
		profile(c.index)->flags = c.flags;
		ASSERT_TRUE(sk_create_profile_menu(c.index));
		sk_menu_proc_profile_high_scores(NULL, 1, sk_menu[SK_MENU_PROFILE]);
		EXPECT_EQ(texts(SK_MENU_PROFILE_HIGH_SCORES).back(), "BACK");
		EXPECT_EQ(texts(SK_MENU_PROFILE_HIGH_SCORES).size(), 11u) << c.index;
		EXPECT_EQ(ys(SK_MENU_PROFILE_HIGH_SCORES).back(), 368);
	}
}

TEST_F(ProfileMenus, StatsPageCountsTheWordList)
{
	give_words(2, { 5, 7, 5, 5 });
	profile(2)->games_played = 3;
	profile(2)->play_ticks = 216000;
	ASSERT_TRUE(sk_create_profile_menu(2));
	sk_menu_proc_profile_stats(NULL, 2, sk_menu[SK_MENU_PROFILE]);
	ASSERT_EQ(sk_current_menu, SK_MENU_PROFILE_STATS);
	EXPECT_EQ(texts(SK_MENU_PROFILE_STATS),
		(std::vector<std::string>{ "STATS", "GAMES PLAYED       3", "PLAY TIME    1:00:00", "WORDS              4",
			"UNIQUE WORDS       2", "MOVES              0", "UNDOS              0", "INVALID WORDS      0", "BACK" }));
	EXPECT_EQ(ys(SK_MENU_PROFILE_STATS), (std::vector<int>{ 0, 48, 80, 112, 144, 176, 208, 240, 280 }));
	expect_on_screen(SK_MENU_PROFILE_STATS, "stats");
	// Escape acts as the page's BACK and leads to the profile's own page.
	press(ALLEGRO_KEY_ESCAPE);
	EXPECT_EQ(sk_current_menu, SK_MENU_PROFILE);
}

TEST_F(ProfileMenus, AwardRowsForAwardBits)
{
	struct
	{
		const char *name;
		int awards;
		std::vector<std::string> rows; // after the title, BACK last
		std::vector<int> ys;
		// One entry for each award row and none for BACK. An earned award among the first eight is
		// expected in white; the last two are not, even when earned.
		std::vector<bool> white;
	} cases[] = {
		{ "Hundred alone", SK_AWARD_HUNDRED,
			{ "X Enlightened X", "X  Marathon   X", "*   Hundred   *", "X Dedication  X", "???", "???", "???", "???",
				"BACK" },
			{ 48, 80, 112, 144, 176, 208, 240, 272, 312 }, { false, false, true, false, false, false, false, false } },
		{ "Big Fan alone", SK_AWARD_BIG_FAN,
			{ "X Enlightened X", "???", "???", "???", "???", "???", "???", "???", "*  Big Fan  ", "BACK" },
			{ 48, 80, 112, 144, 176, 208, 240, 272, 304, 344 },
			{ false, false, false, false, false, false, false, false, false } },
		{ "everything", 0x3ff,
			{ "* Enlightened *", "*  Marathon   *", "*   Hundred   *", "* Dedication  *", "*   Stride    *",
				"*   Quickie   *", "*    Loser    *", "*  All Clear  *", "*  Big Fan  ", "*Foul Mouth ", "BACK" },
			{ 48, 80, 112, 144, 176, 208, 240, 272, 304, 336, 376 },
			{ true, true, true, true, true, true, true, true, false, false } },
	};
	for(auto &c : cases)
	{
		profile(4)->awards = c.awards;
		ASSERT_TRUE(sk_create_profile_menu(4));
		sk_menu_proc_profile_awards(NULL, 3, sk_menu[SK_MENU_PROFILE]);
		ASSERT_EQ(sk_current_menu, SK_MENU_AWARDS) << c.name;
		std::vector<ITEM> list = items(SK_MENU_AWARDS);
		ASSERT_EQ(list.size(), c.rows.size() + 1) << c.name;
		EXPECT_EQ(list[0].text, "AWARDS");
		EXPECT_EQ(list[0].flags, 19);
		QVF_GUI *gui = sk_menu[SK_MENU_AWARDS];
		for(size_t i = 0; i < c.rows.size(); i++)
		{
			// Row i is compared with the description of award i, which holds only while no award
			// before it is left out. A case with Foul Mouth but not Big Fan would shift the rows
			// and need a mapping of its own.
			const ITEM &item = list[i + 1];
			EXPECT_EQ(item.text, c.rows[i]) << c.name;
			EXPECT_EQ(item.y, c.ys[i]) << c.name << ": " << item.text;
			// BACK comes last and has no entry in white, so reading on would run past the end of
			// that vector.
			if(i + 1 == c.rows.size())
				break;
			EXPECT_EQ(item.flags, 18);
			EXPECT_EQ(gui->element[i + 1].color.r, c.white[i] ? 1.0f : 0.0f) << c.name << ": " << item.text;
			EXPECT_EQ(gui->element[i + 1].color.a, 1.0f);
			// Hidden rows have no description; the others their award's own.
			EXPECT_EQ(item.description, item.text == "???" ? "" : sk_award_description[i]) << item.text;
		}
		expect_on_screen(SK_MENU_AWARDS, c.name);
		press(ALLEGRO_KEY_ESCAPE);
		EXPECT_EQ(sk_current_menu, SK_MENU_PROFILE) << c.name;
	}
}

TEST_F(ProfileMenus, UnlockSavesTheTableAndTheItemGoes)
{
	ASSERT_TRUE(sk_create_profile_menu(2));
	ASSERT_TRUE(sk_select_menu(SK_MENU_PROFILE));
	sk_menu_proc_profile_unlock(NULL, 4, sk_menu[SK_MENU_PROFILE]);
	ASSERT_EQ(sk_current_menu, SK_MENU_PROFILE_UNLOCK);
	EXPECT_EQ(texts(SK_MENU_PROFILE_UNLOCK), (std::vector<std::string>{ "UNLOCK CONTENT?", "YES", "NO" }));
	EXPECT_EQ(ys(SK_MENU_PROFILE_UNLOCK), (std::vector<int>{ 0, 48, 96 }));
	// NO changes nothing.
	press(ALLEGRO_KEY_ESCAPE);
	EXPECT_EQ(sk_current_menu, SK_MENU_PROFILE);
	// The folder is new for this test, so a file that does not exist proves that nothing was
	// saved.
	EXPECT_FALSE(file_exists(profiles_file()));
	EXPECT_EQ(profile(2)->flags, 0);

	sk_menu_proc_profile_unlock(NULL, 4, sk_menu[SK_MENU_PROFILE]);
	// The title cannot be chosen, so one Down lands on YES.
	keys({ ALLEGRO_KEY_DOWN, ALLEGRO_KEY_ENTER });
	EXPECT_EQ(sk_current_menu, SK_MENU_PROFILE);
	EXPECT_EQ(profile(2)->flags, SK_PROFILE_FLAG_UNLOCKED);
	EXPECT_EQ(texts(SK_MENU_PROFILE),
		(std::vector<std::string>{ "P2", "HIGH SCORES", "STATS", "AWARDS", "DELETE PROFILE", "BACK" }));
	// Loaded from the file into a table of its own, so these checks see what was written and not
	// what is in memory. The test owns this table and has to destroy it.
	SK_PROFILES *saved = sk_load_profiles(profiles_file().c_str());
	ASSERT_NE(saved, nullptr);
	EXPECT_EQ(saved->count, 5);
	EXPECT_EQ(saved->profile[2].flags, SK_PROFILE_FLAG_UNLOCKED);
	EXPECT_EQ(saved->profile[1].flags, 0);
	sk_destroy_profiles(saved);
}

TEST_F(ProfileMenus, DeletingMovesTheLaterProfilesDownAndSaves)
{
	// Each list names its first owner: profile 3 gets { 3, 13 }. After the deletion this shows
	// whether the lists moved together with the names.
	for(int i = 0; i < 5; i++)
		give_words(i, { i, i + 10 });
	ASSERT_TRUE(sk_create_profile_menu(2));
	ASSERT_TRUE(sk_select_menu(SK_MENU_PROFILE));
	sk_menu_proc_profile_delete(NULL, 5, sk_menu[SK_MENU_PROFILE]);
	ASSERT_EQ(sk_current_menu, SK_MENU_PROFILE_DELETE);
	EXPECT_EQ(texts(SK_MENU_PROFILE_DELETE), (std::vector<std::string>{ "DELETE PROFILE?", "YES", "NO" }));
	// With nothing selected, Up goes to the last item, which is NO.
	keys({ ALLEGRO_KEY_UP, ALLEGRO_KEY_ENTER }); // NO
	EXPECT_EQ(sk_current_menu, SK_MENU_PROFILE);
	EXPECT_EQ(front_profiles.count, 5);

	sk_menu_proc_profile_delete(NULL, 5, sk_menu[SK_MENU_PROFILE]);
	keys({ ALLEGRO_KEY_DOWN, ALLEGRO_KEY_ENTER }); // YES
	EXPECT_EQ(sk_current_menu, SK_MENU_PROFILES);
	ASSERT_EQ(front_profiles.count, 4);
	const char *names[4] = { "GUEST", "P1", "P3", "P4" };
	for(int i = 0; i < 4; i++)
	{
		EXPECT_STREQ(profile(i)->name, names[i]);
		ASSERT_NE(profile(i)->words, nullptr);
		// Profiles 0 and 1 keep their places. From slot 2 on, each slot holds the profile that
		// stood one further down, so slot 2 starts with 3.
		int first = i < 2 ? i : i + 1;
		EXPECT_EQ(profile(i)->words[0], first) << "profile " << i << " kept its own list";
	}
	// The vacated slot holds nothing (its list belongs to profile 3 now).
	EXPECT_EQ(profile(4)->words, nullptr);
	// Moving a profile copies its list pointer. If the old slot kept that pointer, two slots would
	// own one list and it could be freed twice.
	EXPECT_EQ(profile(4)->name[0], '\0');
	EXPECT_EQ(profile(4)->count, 0);
	EXPECT_EQ(
		texts(SK_MENU_PROFILES), (std::vector<std::string>{ "SELECT PROFILE", "GUEST", "P1", "P3", "P4", "BACK" }));
	EXPECT_EQ(sk_selected_profile, 2) << "the index stays; it names the next profile now";

	SK_PROFILES *saved = sk_load_profiles(profiles_file().c_str());
	ASSERT_NE(saved, nullptr);
	ASSERT_EQ(saved->count, 4);
	for(int i = 0; i < 4; i++)
		EXPECT_STREQ(saved->profile[i].name, names[i]);
	// Slot 2 now holds P3, whose list was { 3, 13 }.
	EXPECT_EQ(saved->profile[2].words[1], 13);
	sk_destroy_profiles(saved);
}

TEST_F(ProfileMenus, DeletingTheLastProfileKeepsTheSelectionInRange)
{
	give_words(4, { 1, 2, 3 });
	ASSERT_TRUE(sk_create_profile_menu(4));
	sk_menu_proc_profile_delete_yes(NULL, 1, sk_menu[SK_MENU_PROFILE_DELETE]);
	EXPECT_EQ(front_profiles.count, 4);
	// Index 4 is gone, so the selection drops to the new last profile. Kept at 4, it would name an
	// empty slot.
	EXPECT_EQ(sk_selected_profile, 3);
	EXPECT_NE(sk_get_profile(sk_selected_profile), nullptr);
	EXPECT_EQ(profile(4)->words, nullptr);
	// Down to the guest alone.
	for(int i = 3; i >= 1; i--)
	{
		// Going from 3 down to 1 makes the deleted profile the last one each time, so the
		// selection has to step back again and again until only the guest is left.
		ASSERT_TRUE(sk_create_profile_menu(i));
		sk_menu_proc_profile_delete_yes(NULL, 1, sk_menu[SK_MENU_PROFILE_DELETE]);
	}
	EXPECT_EQ(front_profiles.count, 1);
	EXPECT_EQ(sk_selected_profile, 0);
	// One name at 48, then BACK at 48 + 32 + 8 = 88.
	EXPECT_EQ(ys(SK_MENU_PROFILES), (std::vector<int>{ 0, 48, 88 }));
}

TEST_F(ProfileMenus, TheGuestIsNeverDeleted)
{
	ASSERT_TRUE(sk_create_profile_menu(0));
	for(auto &item : items(SK_MENU_PROFILE))
		EXPECT_NE(item.text, "DELETE PROFILE");
	// The page has no item for this, so the handler is called directly to show that it refuses the
	// guest by itself. It still goes on to the list of profiles, without saving.
	sk_menu_proc_profile_delete_yes(NULL, 1, sk_menu[SK_MENU_PROFILE_DELETE]);
	EXPECT_EQ(front_profiles.count, 5);
	EXPECT_STREQ(profile(0)->name, "GUEST");
	EXPECT_EQ(sk_current_menu, SK_MENU_PROFILES);
	EXPECT_FALSE(file_exists(profiles_file()));
}

TEST_F(ProfileMenus, DamagedNamesAndWordsShowSafely)
{
	// A name that fills its whole field without a terminator.
	memset(profile(3)->name, 'N', SK_PROFILE_NAME_SIZE);
	// The largest int is far past the list, while the index on the next line is the last valid
	// one. Together they test both sides of the range check.
	profile(3)->best_word[0] = 0x7fffffff;
	profile(3)->best_word[3] = sk_dictionary->count - 1;
	ASSERT_TRUE(sk_create_profiles_menu());
	// Entry 4 is profile 3, since the title takes entry 0. The name is cut to one less than its
	// field, leaving room for the terminator.
	EXPECT_EQ(texts(SK_MENU_PROFILES)[4], std::string(SK_PROFILE_NAME_SIZE - 1, 'N'));
	ASSERT_TRUE(sk_create_profile_menu(3));
	EXPECT_EQ(texts(SK_MENU_PROFILE)[0].size(), (size_t)SK_PROFILE_NAME_SIZE - 1);
	sk_menu_proc_profile_high_scores(NULL, 1, sk_menu[SK_MENU_PROFILE]);
	std::vector<std::string> rows = texts(SK_MENU_PROFILE_HIGH_SCORES);
	EXPECT_EQ(rows[6], "STORY             N/A");
	// The last word of the list is not named here, so only the row's width and the absence of N/A
	// are checked.
	EXPECT_EQ(tiles(rows[9]), 21);
	EXPECT_NE(rows[9], "GURU              N/A") << "the last entry of the list is a word";
	EXPECT_EQ(sk_profile_word_text(-1), nullptr);
	EXPECT_EQ(sk_profile_word_text(sk_dictionary->count), nullptr);
}

// Words and a best word stored past the end of a shorter word list load as
// they were: WORDS and UNIQUE WORDS count them, and the best-word row shows
// such a word as none ("N/A", no description). With the longer list back, the
// word shows again.
TEST_F(ProfileMenus, WordsPastAShorterListCountAndShowAsNoWord)
{
	// The destructor puts the real count back however the test ends, also when an ASSERT returns
	// early. Without it the later tests of the suite would see a shortened dictionary.
	struct RESTORE_COUNT
	{
		int count;
		~RESTORE_COUNT() { sk_dictionary->count = count; }
	} full = { sk_dictionary->count };
	// Ten fewer entries put the indices at count - 5, - 3 and - 2 past the end, while SKIM must
	// still lie inside, which is checked below.
	const int shorter = full.count - 10;
	const int skim = word("SKIM");
	ASSERT_LT(skim, shorter);
	give_words(1, { skim, full.count - 5, full.count - 5, full.count - 3 });
	profile(1)->best_word[0] = full.count - 2;
	profile(1)->best_word[1] = skim;
	// Saved while the full list is in place, then loaded with the shorter one. The indices
	// therefore have to pass through the loading unchanged.
	ASSERT_TRUE(sk_save_profiles(&front_profiles, profiles_file().c_str()));

	sk_dictionary->count = shorter;
	SK_PROFILES *loaded = sk_load_profiles(profiles_file().c_str());
	ASSERT_NE(loaded, nullptr);
	ASSERT_EQ(loaded->count, 5);
	// The next line overwrites the whole profile, its list pointer included, so the old list has
	// to be released before that.
	free(profile(1)->words);
	*profile(1) = loaded->profile[1];
	// The list now belongs to profile 1. Clearing the pointer keeps sk_destroy_profiles() from
	// freeing a list that is still in use.
	loaded->profile[1].words = NULL;
	sk_destroy_profiles(loaded);

	ASSERT_TRUE(sk_create_profile_menu(1));
	sk_menu_proc_profile_stats(NULL, 1, sk_menu[SK_MENU_PROFILE]);
	std::vector<std::string> rows = texts(SK_MENU_PROFILE_STATS);
	EXPECT_EQ(rows[3], "WORDS              4");
	// The four entries are SKIM, one missing word twice and another missing word once, which makes
	// three different ones.
	EXPECT_EQ(rows[4], "UNIQUE WORDS       3");
	sk_menu_proc_profile_high_scores(NULL, 1, sk_menu[SK_MENU_PROFILE]);
	std::vector<ITEM> list = items(SK_MENU_PROFILE_HIGH_SCORES);
	EXPECT_EQ(list[6].text, "STORY             N/A");
	EXPECT_EQ(list[6].description, "");
	EXPECT_EQ(list[7].text, "CASUAL           SKIM");

	sk_dictionary->count = full.count;
	sk_menu_proc_profile_high_scores(NULL, 1, sk_menu[SK_MENU_PROFILE]);
	list = items(SK_MENU_PROFILE_HIGH_SCORES);
	EXPECT_EQ(list[6].description, sk_dictionary->entries[full.count - 2].word) << "the word is back";
}

TEST_F(ProfileMenus, EveryPageFitsTheScreenAtItsFullest)
{
	// Ten profiles with 18-letter names (as many as NEW PLAYER makes).
	front_fakes_profiles(10);
	for(int i = 0; i < 10; i++)
	{
		sk_clear_profile(profile(i));
		snprintf(profile(i)->name, SK_PROFILE_NAME_SIZE, "%s%02d", "WWWWWWWWWWWWWWWW", i);
	}
	SK_PROFILE *p = profile(9);
	for(int mode = 0; mode < 4; mode++)
	{
		p->high_score[mode] = 999999;
		// At 21 letters the word is too long for any of the four rows, so each is cut and ends in
		// an ellipsis, while the description has the whole word.
		p->best_word[mode] = word("ELECTROENCEPHALOGRAMS");
	}
	p->games_played = 99999;
	// 999 hours, the most that fits in three digits of hours; as ticks it is about 216 million,
	// well within an int.
	p->play_ticks = 216000 * 999;
	p->awards = 0x3ff;
	p->flags = SK_PROFILE_PENDING_UPLOAD;
	// With ten names BACK stands at 48 + 10 * 32 + 8 = 376 below the page's origin, the longest
	// this list gets here.
	ASSERT_TRUE(sk_create_profiles_menu());
	expect_on_screen(SK_MENU_PROFILES, "ten profiles");
	ASSERT_TRUE(sk_create_profile_menu(9));
	expect_on_screen(SK_MENU_PROFILE, "profile");
	// The handlers are given no menu at all, which works because they go by the selected profile.
	sk_menu_proc_profile_high_scores(NULL, 1, NULL);
	expect_on_screen(SK_MENU_PROFILE_HIGH_SCORES, "high scores");
	sk_menu_proc_profile_stats(NULL, 2, NULL);
	expect_on_screen(SK_MENU_PROFILE_STATS, "stats");
	sk_menu_proc_profile_awards(NULL, 3, NULL);
	expect_on_screen(SK_MENU_AWARDS, "awards");
	expect_on_screen(SK_MENU_PROFILE_UNLOCK, "unlock");
	expect_on_screen(SK_MENU_PROFILE_DELETE, "delete");
}

TEST_F(ProfileMenus, KeysWalkThePagesAndBack)
{
	enum
	{
		U = ALLEGRO_KEY_UP,
		D = ALLEGRO_KEY_DOWN,
		E = ALLEGRO_KEY_ENTER,
		X = ALLEGRO_KEY_ESCAPE
	};
	// Each path starts on the game menu with nothing selected. Two Downs reach PROFILES there and
	// P1 in the list, where GUEST comes first. On a profile's page Up goes to BACK, so Up twice
	// reaches DELETE PROFILE.
	struct
	{
		const char *name;
		std::vector<int> keys;
		int menu;
	} cases[] = {
		{ "PROFILES", { D, D, E }, SK_MENU_PROFILES },
		{ "list BACK", { D, D, E, X }, SK_MENU_GAME },
		{ "P1's page", { D, D, E, D, D, E }, SK_MENU_PROFILE },
		{ "HIGH SCORES", { D, D, E, D, D, E, D, E }, SK_MENU_PROFILE_HIGH_SCORES },
		{ "HIGH SCORES BACK", { D, D, E, D, D, E, D, E, X }, SK_MENU_PROFILE },
		{ "STATS", { D, D, E, D, D, E, D, D, E }, SK_MENU_PROFILE_STATS },
		{ "AWARDS", { D, D, E, D, D, E, D, D, D, E }, SK_MENU_AWARDS },
		{ "UNLOCK CONTENT?", { D, D, E, D, D, E, D, D, D, D, E }, SK_MENU_PROFILE_UNLOCK },
		{ "DELETE PROFILE?", { D, D, E, D, D, E, U, U, E }, SK_MENU_PROFILE_DELETE },
		{ "DELETE PROFILE? NO", { D, D, E, D, D, E, U, U, E, X }, SK_MENU_PROFILE },
		{ "page BACK", { D, D, E, D, D, E, X }, SK_MENU_PROFILES },
	};
	for(auto &c : cases)
	{
		ASSERT_TRUE(sk_select_menu(SK_MENU_GAME));
		for(int key : c.keys)
			press(key);
		EXPECT_EQ(sk_current_menu, c.menu) << c.name;
		// Each page opens with nothing selected. The key counts in the table depend on it, since a
		// remembered selection would shift each later step.
		EXPECT_EQ(sk_menu[sk_current_menu]->hover_element, -1) << c.name;
	}
	EXPECT_EQ(front_profiles.count, 5) << "walking changes nothing";
	EXPECT_FALSE(file_exists(profiles_file()));
}

/* The profile-wide upload through the title logic. */

static double seconds(void)
{
	// The monotonic clock is not moved when the system time is set, so the deadlines built on it
	// neither end early nor stretch.
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

// Started once and shared by all upload tests, which is why it lives outside the fixture.
static LEADERBOARD_SERVER server;

class ProfileUpload : public ProfileMenus
{
  protected:
	static void SetUpTestSuite()
	{
		// Only this class's suite functions are run by the test framework, so the base's have to
		// be called by hand, here first and in the teardown last.
		ProfileMenus::SetUpTestSuite();
		ASSERT_TRUE(sk_open_async_queue());
		ASSERT_TRUE(qvnet_initialize());
		// The same number as the 777 that board() asks for. If the two differ, the boards read
		// back do not match what was sent.
		sk_dictionary_checksum = 777;
		qvf_config = al_create_config();
		ASSERT_TRUE(leaderboard_server_start(&server, SKIMTILE_SOURCE_DIR "/tools/leaderboard_server.py"));
	}
	static void TearDownTestSuite()
	{
		leaderboard_server_stop(&server);
		al_destroy_config(qvf_config);
		qvf_config = NULL;
		sk_close_async_queue();
		qvnet_shutdown();
		ProfileMenus::TearDownTestSuite();
	}
	void SetUp() override
	{
		// Set before anything else can fail, because TearDown hands this server to
		// fake_http_stop() even in tests that never start it.
		silent.socket = -1;
		ProfileMenus::SetUp();
		sk_leaderboard_thread_counter = 0;
		sk_leaderboard_mode = 0;
		// Some tests point the setting at another address, so each one starts again with the
		// working server.
		set_server(server.base);
		SK_PROFILE *p = profile(1);
		strcpy(p->name, "ALICE");
		p->high_score[0] = 5000;
		p->high_score[1] = 321;
		// GURU has a score but no flag, so it must not be sent.
		p->high_score[3] = 42;
		p->best_word[0] = word("QUIZ");
		p->best_word[2] = word("JAZZ");
		// STORY's score and word, CASUAL's score and PUZZLE's word are owed.
		p->flags = SK_PROFILE_FLAG_SCORE_STORY | SK_PROFILE_FLAG_WORD_STORY | SK_PROFILE_FLAG_SCORE_CASUAL
			| SK_PROFILE_FLAG_WORD_PUZZLE | SK_PROFILE_FLAG_UNLOCKED;
	}
	void TearDown() override
	{
		// Workers still out have to be done before the silent server, the menus and the profiles
		// go away.
		leaderboard_settle_workers();
		fake_http_stop(&silent);
		// One test raises the time-out to 600, and the next must not inherit that.
		qvnet_timeout = 10;
		ProfileMenus::TearDown();
	}
	FAKE_HTTP silent; // a server that takes requests and never answers
	static void set_server(const std::string &address)
	{
		al_set_config_value(qvf_config, SK_LEADERBOARD_SETTINGS_SECTION, SK_LEADERBOARD_SETTINGS_KEY, address.c_str());
	}
	// UPLOAD SCORES on ALICE's high scores; the title logic runs until
	// another menu than the empty one shows (the ticks spent; -1 on time-out).
	int upload(void)
	{
		// This function returns a value, so it can use only the EXPECT forms; the ASSERT forms
		// work only in functions returning void.
		EXPECT_TRUE(sk_create_profile_menu(1));
		sk_menu_proc_profile_high_scores(NULL, 1, NULL);
		// Item 10 follows two titles and two blocks of four rows.
		EXPECT_EQ(texts(SK_MENU_PROFILE_HIGH_SCORES)[10], "UPLOAD SCORES");
		sk_menu_proc_profile_upload(NULL, 10, sk_menu[SK_MENU_PROFILE_HIGH_SCORES]);
		EXPECT_EQ(sk_current_menu, SK_MENU_NONE);
		EXPECT_EQ(sk_leaderboard_mode, -1);
		int ticks = 0;
		for(double end = seconds() + 60; seconds() < end; ticks++)
		{
			sk_title_logic();
			if(sk_current_menu != SK_MENU_NONE)
				return ticks;
			// Up, Down and Enter do nothing meanwhile (Escape gives the upload up).
			static const int keys[3] = { ALLEGRO_KEY_UP, ALLEGRO_KEY_DOWN, ALLEGRO_KEY_ENTER };
			// Set after the tick, so the next tick finds it. That includes the tick that brings up
			// the next page, where a key left over would move the selection.
			qvf_key[keys[ticks % 3]] = true;
			// Gives the workers time to finish and keeps the loop from running at full load.
			al_rest(1.0 / 120);
		}
		return -1;
	}
	static std::vector<std::string> board(const char *mode)
	{
		char url[512];
		if(!sk_leaderboard_server_url(SK_LEADERBOARD_QUERY_PATH, url, sizeof(url)))
			return {};
		return leaderboard_server_rows(url, mode, "777");
	}
};

TEST_F(ProfileUpload, SendsWhatIsOwedModeByModeAndSaves)
{
	ASSERT_GE(upload(), 0) << "the upload never finished";
	EXPECT_EQ(sk_current_menu, SK_MENU_PROFILE);
	EXPECT_EQ(sk_menu[SK_MENU_PROFILE]->hover_element, -1);
	EXPECT_EQ(sk_leaderboard_thread_counter, 0);
	EXPECT_EQ(sk_leaderboard_upload.mode, 4) << "all four modes were walked";
	EXPECT_EQ(profile(1)->flags & SK_PROFILE_PENDING_UPLOAD, 0);
	EXPECT_EQ(profile(1)->flags, SK_PROFILE_FLAG_UNLOCKED);

	EXPECT_EQ(board("story"), (std::vector<std::string>{ "ALICE 5000 " }));
	EXPECT_EQ(board("casual"), (std::vector<std::string>{ "ALICE 321 " }));
	EXPECT_EQ(board("guru"), (std::vector<std::string>{})) << "GURU's score was not owed";
	// A row of a word board holds the name, the word's points and its dictionary index. Both
	// numbers are worked out from the loaded dictionary, so the check does not depend on where the
	// word stands in it.
	std::string quiz =
		"ALICE " + std::to_string(sk_game_figure_total_points(word("QUIZ"))) + " " + std::to_string(word("QUIZ"));
	EXPECT_EQ(board("best_word"), (std::vector<std::string>{ quiz }));
	EXPECT_EQ(board("best_word_puzzle").size(), 1u);
	EXPECT_EQ(board("best_word_casual").size(), 0u);

	// Saved once the flags had changed.
	SK_PROFILES *saved = sk_load_profiles(profiles_file().c_str());
	ASSERT_NE(saved, nullptr);
	EXPECT_EQ(saved->profile[1].flags, SK_PROFILE_FLAG_UNLOCKED);
	sk_destroy_profiles(saved);

	// Nothing is owed any more: the page offers no upload.
	sk_menu_proc_profile_high_scores(NULL, 1, NULL);
	EXPECT_EQ(texts(SK_MENU_PROFILE_HIGH_SCORES).back(), "BACK");
	EXPECT_EQ(ys(SK_MENU_PROFILE_HIGH_SCORES).back(), 368);
}

// The upload takes its arguments from a record of its own: the game the
// player last played stays as it ended.
TEST_F(ProfileUpload, TheLastGameIsLeftAsItEnded)
{
	// Each of these values differs from what the upload sends: another profile, another score,
	// another mode. An upload that borrowed sk_game would change them visibly.
	sk_game.mode = SK_GAME_TYPE_PUZZLE;
	sk_game.leftover_tiles = 5;
	sk_game.best_word = word("JAZZ");
	sk_game.player[0].profile = 0;
	sk_game.player[0].score = 777;
	sk_game.player[0].words[0] = word("JAZZ");
	sk_game.player[0].words_count = 1;
	// The comparison covers the whole record byte by byte, so a change in a field not named below
	// is found as well.
	std::vector<unsigned char> before(sizeof(SK_GAME));
	memcpy(before.data(), &sk_game, sizeof(SK_GAME));
	ASSERT_GE(upload(), 0) << "the upload never finished";
	ASSERT_EQ(sk_current_menu, SK_MENU_PROFILE);
	EXPECT_EQ(board("story"), (std::vector<std::string>{ "ALICE 5000 " }));
	EXPECT_EQ(memcmp(before.data(), &sk_game, sizeof(SK_GAME)), 0);
	// These repeat part of the memcmp() so that a failure names the field.
	EXPECT_EQ(sk_game.mode, SK_GAME_TYPE_PUZZLE);
	EXPECT_EQ(sk_game.player[0].profile, 0);
	EXPECT_EQ(sk_game.player[0].score, 777);
}

TEST_F(ProfileUpload, OfflineTheFailureShowsAndNothingIsSaved)
{
	struct
	{
		const char *name;
		std::string server;
	} cases[] = { { "no address", "" }, { "refused", refused_base() } };
	for(auto &c : cases)
	{
		set_server(c.server);
		// Read anew in each round. The failed upload of the first round must have left the flags
		// as they were, so the second starts with the same things owed.
		int before = profile(1)->flags;
		ASSERT_GE(upload(), 0) << c.name << ": the empty menu stayed";
		EXPECT_EQ(sk_current_menu, SK_MENU_UPLOAD_FAILED) << c.name;
		EXPECT_EQ(texts(SK_MENU_UPLOAD_FAILED), (std::vector<std::string>{ "SCORE UPLOAD FAILED", "RETRY", "CANCEL" }));
		EXPECT_EQ(sk_leaderboard_upload.mode, 0) << "STORY failed first";
		EXPECT_EQ(profile(1)->flags, before);
		EXPECT_FALSE(file_exists(profiles_file())) << c.name;
		EXPECT_EQ(sk_leaderboard_thread_counter, 0);
		// CANCEL goes back to the high scores, which still offer the upload.
		click(SK_MENU_UPLOAD_FAILED, "CANCEL");
		EXPECT_EQ(sk_current_menu, SK_MENU_PROFILE_HIGH_SCORES) << c.name;
		EXPECT_EQ(texts(SK_MENU_PROFILE_HIGH_SCORES)[10], "UPLOAD SCORES");
		// Thirty more ticks give a result that comes late the chance to change the page.
		for(int tick = 0; tick < 30; tick++)
			sk_title_logic();
		EXPECT_EQ(sk_current_menu, SK_MENU_PROFILE_HIGH_SCORES) << c.name << ": no late result moves on";
	}
}

TEST_F(ProfileUpload, ClosingTheWindowMeanwhileKeepsThePrompt)
{
	// upload() cannot be used here: it returns as soon as a menu shows, and the quit prompt is
	// one.
	EXPECT_TRUE(sk_create_profile_menu(1));
	sk_menu_proc_profile_high_scores(NULL, 1, NULL);
	sk_menu_proc_profile_upload(NULL, 10, sk_menu[SK_MENU_PROFILE_HIGH_SCORES]);
	ASSERT_EQ(sk_current_menu, SK_MENU_NONE);
	sk_close();
	ASSERT_EQ(sk_current_menu, SK_MENU_MAIN_QUIT);
	// Waits until no worker is out and all four modes are past. Both parts are needed: with no
	// worker out but mode at 2 the sum is 1 and the loop goes on, so a gap between two modes does
	// not end it.
	for(double end = seconds() + 60;
		seconds() < end && sk_leaderboard_thread_counter + (sk_leaderboard_upload.mode < 4) > 0;)
	{
		sk_title_logic();
		al_rest(1.0 / 120);
	}
	EXPECT_EQ(sk_leaderboard_upload.mode, 4);
	EXPECT_EQ(sk_current_menu, SK_MENU_MAIN_QUIT) << "the prompt stays up";
	// The finished upload changed the page to return to, not the one showing. Answering NO then
	// leads to the profile's page.
	EXPECT_EQ(sk_last_menu, SK_MENU_PROFILE);
	// The flags changed with the prompt up: saved.
	EXPECT_TRUE(file_exists(profiles_file()));
	sk_menu_proc_main_quit_no(NULL, 2, NULL);
	EXPECT_EQ(sk_current_menu, SK_MENU_PROFILE);
}

TEST_F(ProfileUpload, AfterAFailureTheUploadCanBeTakenUpAgain)
{
	set_server(refused_base());
	ASSERT_GE(upload(), 0);
	ASSERT_EQ(sk_current_menu, SK_MENU_UPLOAD_FAILED);
	EXPECT_NE(profile(1)->flags & SK_PROFILE_PENDING_UPLOAD, 0);

	// The server is back: RETRY sends the failed mode again, then the rest,
	// with the board's placeholder up meanwhile, and ends on the profile's page.
	set_server(server.base);
	click(SK_MENU_UPLOAD_FAILED, "RETRY");
	// Unlike the first try, RETRY does not show the empty menu, so upload() would not wait here
	// and the loop below waits for the profile's page instead.
	EXPECT_EQ(sk_current_menu, SK_MENU_LEADERBOARDS);
	for(double end = seconds() + 60; seconds() < end && sk_current_menu != SK_MENU_PROFILE;)
	{
		sk_title_logic();
		al_rest(1.0 / 120);
	}
	EXPECT_EQ(sk_current_menu, SK_MENU_PROFILE);
	EXPECT_EQ(profile(1)->flags, SK_PROFILE_FLAG_UNLOCKED);
	SK_PROFILES *saved = sk_load_profiles(profiles_file().c_str());
	ASSERT_NE(saved, nullptr);
	EXPECT_EQ(saved->profile[1].flags, SK_PROFILE_FLAG_UNLOCKED);
	sk_destroy_profiles(saved);
}

TEST_F(ProfileUpload, EscapeGivesUpAnUploadTheServerNeverAnswers)
{
	ASSERT_TRUE(fake_http_start(&silent, FAKE_HTTP_SILENT, 200, ""));
	set_server(silent.base);
	// The client would wait far longer than this test does.
	qvnet_timeout = 600;
	int before = profile(1)->flags;
	EXPECT_TRUE(sk_create_profile_menu(1));
	sk_menu_proc_profile_high_scores(NULL, 1, NULL);
	EXPECT_EQ(sk_title_wait_notice(), nullptr);
	sk_menu_proc_profile_upload(NULL, 10, sk_menu[SK_MENU_PROFILE_HIGH_SCORES]);
	ASSERT_EQ(sk_current_menu, SK_MENU_NONE);
	// The Escape is meant to meet a request already under way, so the loop runs until the server
	// has seen one.
	for(double end = seconds() + 20; fake_http_targets(&silent).empty() && seconds() < end; al_rest(1.0 / 120))
		sk_title_logic();
	ASSERT_EQ(fake_http_targets(&silent).size(), 1u) << "the upload never reached the server";
	// The title says that the upload is out, and how to leave it.
	EXPECT_STREQ(sk_title_wait_notice(), "Uploading scores... (Escape cancels)");

	press(ALLEGRO_KEY_ESCAPE);
	// Twenty seconds are far below the time-out of 600, so leaving the empty menu in time shows
	// that the key did it and not the time-out.
	for(double end = seconds() + 20; sk_current_menu == SK_MENU_NONE && seconds() < end; al_rest(1.0 / 120))
		sk_title_logic();
	EXPECT_EQ(sk_current_menu, SK_MENU_PROFILE_HIGH_SCORES) << "where CANCEL of SCORE UPLOAD FAILED goes";
	EXPECT_EQ(sk_title_wait_notice(), nullptr);
	// The given-up upload's result comes later and moves nothing on.
	for(double end = seconds() + 20; sk_leaderboard_thread_counter > 0 && seconds() < end; al_rest(1.0 / 120))
		sk_title_logic();
	EXPECT_EQ(sk_leaderboard_thread_counter, 0) << "the cancelled worker's result never came";
	for(int tick = 0; tick < 30; tick++)
		sk_title_logic();
	EXPECT_EQ(sk_current_menu, SK_MENU_PROFILE_HIGH_SCORES);
	// Still at STORY, the first mode. Taking the cancelled result for a success would have moved
	// on to CASUAL.
	EXPECT_EQ(sk_leaderboard_upload.mode, 0) << "no next mode was started";
	EXPECT_EQ(profile(1)->flags, before) << "everything is still owed";
	EXPECT_EQ(texts(SK_MENU_PROFILE_HIGH_SCORES)[10], "UPLOAD SCORES");
	EXPECT_EQ(fake_http_targets(&silent).size(), 1u) << "nothing was sent after the cancel";
	fake_http_stop(&silent);

	// With the server back, the upload goes through from the start.
	set_server(server.base);
	// The long time-out was only for the silent server. The real upload runs with the usual one,
	// which is shorter than the 60 seconds upload() waits.
	qvnet_timeout = 10;
	ASSERT_GE(upload(), 0) << "the upload never finished";
	EXPECT_EQ(sk_current_menu, SK_MENU_PROFILE);
	EXPECT_EQ(profile(1)->flags, SK_PROFILE_FLAG_UNLOCKED);
}
