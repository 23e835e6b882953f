// The built program's profile pages driven through real X input, with our
// leaderboard server behind it: the list, a player's page, high scores and
// best words, UPLOAD SCORES (which sends what the player owes and saves the
// cleared flags), statistics, awards, unlocking, the guest's page, and
// deleting a player (Escape with NO lit keeps him, YES deletes him); each
// page is kept as a screenshot in the build folder.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "award.h"
#include "dictionary.h"
#include "leaderboards.h"
#include "profile.h"
#include "profile_menu.h"
#include "qvf/file_utils.h"
#include "qvf/qvnet.h"
#include "support/e2e_xdotool.h"
#include "support/files.h"
#include "support/leaderboard_server.h"
#include "support/menu_screens.h"
#include "support/program.h"
#include "support/program_test.h"
#include "support/window_shot.h"
#include "support/x11_window.h"

static const std::string SHOTS = SKIMTILE_BINARY_DIR "/e2e_profile_";

class ProfileProgram : public ProgramTest
{
  protected:
	LEADERBOARD_SERVER server = { -1, 0, "", "", "", "", false, 0, {} };
	SK_DICTIONARY *dictionary = NULL;
	SK_PROFILES *table = NULL; // the profiles the test starts the program with
	void SetUp() override
	{
		ProgramTest::SetUp();
		if(IsSkipped() || HasFatalFailure())
			return;
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(qvnet_initialize());
		dictionary = sk_load_dictionary(SKIMTILE_SOURCE_DIR "/data/misc/dictionary.txt");
		ASSERT_NE(dictionary, nullptr);
		ASSERT_TRUE(leaderboard_server_start(&server, SKIMTILE_SOURCE_DIR "/tools/leaderboard_server.py"));
		table = make_profiles();
		ASSERT_NE(table, nullptr);
		// The menus as they are built for these profiles.
		menu_screens_build_for(table);
	}
	void TearDown() override
	{
		ProgramTest::TearDown();
		if(server.pid > 0)
			leaderboard_server_stop(&server);
		if(table)
			sk_destroy_profiles(table);
		if(dictionary)
			sk_destroy_dictionary(dictionary);
		qvnet_shutdown();
	}
	int word(const char *text) const
	{
		int index = sk_word_in_dictionary(dictionary, text);
		EXPECT_GE(index, 0) << text;
		return index;
	}
	// GUEST, ALICE with a history, scores owed and three awards, BOB and CAROL.
	SK_PROFILES *make_profiles() const
	{
		SK_PROFILES *table = sk_create_profiles();
		if(!table)
			return NULL;
		const char *names[] = { "ALICE", "BOB", "CAROL" };
		for(int i = 1; i <= 3; i++)
		{
			strcpy(table->profile[i].name, names[i - 1]);
			sk_clear_profile(&table->profile[i]);
		}
		table->count = 4;
		SK_PROFILE *alice = &table->profile[1];
		int words[] = { word("QUIZ"), word("JAZZ"), word("QUIZ"), word("SKIM"), word("TILE") };
		alice->capacity = alice->count = 5;
		alice->words = (int *)malloc(sizeof(words));
		memcpy(alice->words, words, sizeof(words));
		alice->games_played = 17;
		alice->play_ticks = 216000 + 3600 * 12 + 60 * 34;
		alice->moves = 1234;
		alice->undos = 56;
		alice->invalid_words = 7;
		alice->high_score[0] = 12345;
		alice->high_score[1] = 678;
		alice->high_score[2] = 90;
		alice->best_word[0] = word("QUIZ");
		alice->best_word[1] = word("ABSENTMINDEDNESS");
		alice->best_word[2] = word("JAZZ");
		alice->awards = SK_AWARD_HUNDRED | SK_AWARD_DEDICATION | SK_AWARD_BIG_FAN;
		alice->flags = SK_PROFILE_FLAG_SCORE_STORY | SK_PROFILE_FLAG_WORD_STORY | SK_PROFILE_FLAG_SCORE_CASUAL
			| SK_PROFILE_FLAG_WORD_CASUAL | SK_PROFILE_FLAG_TUTORIAL;
		table->profile[2].games_played = 1;
		return table;
	}
	// The profiles, and the leaderboard server's address.
	bool write_profiles() const
	{
		std::string make = "mkdir -p '" + data_folder() + "' '" + config_folder() + "'";
		return system(make.c_str()) == 0 && sk_save_profiles(table, profiles_file().c_str())
			&& spit(config_folder() + "/settings.ini", "[Leaderboards]\nserver = " + server.base + "\n");
	}
	// The board's rows as "NAME SCORE EXTRA".
	std::vector<std::string> board(const char *mode) const
	{
		char option[32];
		unsigned long checksum =
			(unsigned long)(unsigned int)qvf_checksum_file(SKIMTILE_BINARY_DIR "/data/misc/dictionary.txt");
		snprintf(option, sizeof(option), "%lu", checksum);
		return leaderboard_server_rows(server.base + SK_LEADERBOARD_QUERY_PATH, mode, option);
	}
	// Whether the saved profiles show ALICE owing the server nothing.
	bool owes_nothing() const
	{
		SK_PROFILES *saved = sk_load_profiles(profiles_file().c_str());
		bool done = saved && saved->count > 1 && saved->profile[1].flags == SK_PROFILE_FLAG_TUTORIAL;
		if(saved)
			sk_destroy_profiles(saved);
		return done;
	}
	// The window as it shows once it stands still, kept in the build folder.
	void shot(const char *name) const
	{
		EXPECT_TRUE(window_shot_wait_still(win, 120.0)) << name << " did not stand still";
		EXPECT_TRUE(x11_window_screenshot(win, SHOTS + name + ".png")) << name;
	}
};

TEST_F(ProfileProgram, EveryPageUploadUnlockAndDelete)
{
	ASSERT_TRUE(write_profiles());
	std::string out = home + "/stdout.txt";
	ASSERT_TRUE(start());
	ASSERT_NE(window(), 0u) << "no window appeared";
	// Other tests' windows over this one do not spoil its pictures.
	x11_keep_window_contents(win);
	ASSERT_TRUE(e2e_point(win, 4, 4));
	e2e_run({ "xdotool", "windowfocus", std::to_string(win) });
	ASSERT_TRUE(window_shot_wait_title(win, SHOTS + "title.png", 120.0)) << "no title screen";
	// First run: "INITIAL SETUP"; Up from nothing selected wraps to DONE.
	// Then GAME, and PROFILES, the game menu's second item.
	ASSERT_TRUE(walk({ { "setup", -1, { "Up", "Return" } }, { "main", -1, { "Down", "Return" } },
		{ "game", -1, { "Down", "Down" } } }));
	shot("game_menu");
	// ALICE is the second row.
	ASSERT_TRUE(walk({ { "game", -1, { "Return" } }, { "profile list", -1, {} } }));
	shot("list");
	ASSERT_TRUE(walk({ { "profile list", -1, { "Down", "Down", "Return" } }, { "profile page/1", -1, {} } }));
	shot("page");

	// HIGH SCORES; the sixth selectable row is CASUAL's best word, cut on its
	// row and described whole below.
	ASSERT_TRUE(walk({ { "profile page/1", -1, { "Down", "Return" } }, { "high scores/1", -1, {} } }));
	shot("high_scores");
	ASSERT_TRUE(walk({ { "high scores/1", -1, { "Down", "Down", "Down", "Down", "Down", "Down" } } }));
	shot("high_scores_word");
	// UPLOAD SCORES follows the last best word.
	ASSERT_TRUE(walk({ { "high scores/1", -1, { "Down", "Down", "Down" } } }));
	shot("high_scores_upload");
	// The upload runs while only the title shows; then ALICE's page is back
	// and the upload's cleared flags are saved.
	ASSERT_TRUE(walk({ { "high scores/1", -1, { "Return" } }, { "profile page/1", -1, {} } }))
		<< "the page after the upload";
	for(int waited = 0; waited < 1800 && !owes_nothing(); waited++)
		e2e_sleep(0.1);
	shot("after_upload");
	ASSERT_TRUE(running()) << "the program ended";
	EXPECT_EQ(board("story"), (std::vector<std::string>{ "ALICE 12345 " }));
	EXPECT_EQ(board("casual"), (std::vector<std::string>{ "ALICE 678 " }));
	EXPECT_EQ(board("puzzle").size(), 0u) << "PUZZLE's score was not owed";
	EXPECT_EQ(board("best_word").size(), 1u);
	EXPECT_EQ(board("best_word_casual").size(), 1u);
	SK_PROFILES *saved = sk_load_profiles(profiles_file().c_str());
	ASSERT_NE(saved, nullptr);
	EXPECT_EQ(saved->profile[1].flags, SK_PROFILE_FLAG_TUTORIAL) << "the upload's cleared flags were saved";
	sk_destroy_profiles(saved);

	// STATS (the page's second item); BACK is the last, so Up from nothing.
	ASSERT_TRUE(walk({ { "profile page/1", -1, { "Down", "Down", "Return" } }, { "stats/1", -1, {} } }));
	shot("stats");
	// AWARDS, with a known award hovered to show its description; Up from
	// the first row wraps to BACK.
	ASSERT_TRUE(walk({ { "stats/1", -1, { "Up", "Return" } },
		{ "profile page/1", -1, { "Down", "Down", "Down", "Return" } }, { "awards/1", -1, { "Down" } } }));
	shot("awards");
	// UNLOCK CONTENT, answered YES.
	ASSERT_TRUE(walk({ { "awards/1", -1, { "Up", "Return" } },
		{ "profile page/1", -1, { "Down", "Down", "Down", "Down", "Return" } }, { "unlock", -1, {} } }));
	shot("unlock");
	ASSERT_TRUE(walk({ { "unlock", -1, { "Down", "Return" } }, { "profile page/1/unlocked", -1, {} } }));
	shot("page_unlocked");

	// Back to the list, and the guest's page: no DELETE PROFILE there.
	ASSERT_TRUE(walk({ { "profile page/1/unlocked", -1, { "Up", "Return" } },
		{ "profile list", -1, { "Down", "Return" } }, { "profile page/0", -1, {} } }));
	shot("guest");
	// BOB, the third row: DELETE PROFILE is the item before BACK.
	ASSERT_TRUE(walk(
		{ { "profile page/0", -1, { "Up", "Return" } }, { "profile list", -1, { "Down", "Down", "Down", "Return" } },
			{ "profile page/2", -1, { "Up", "Up", "Return" } }, { "delete", -1, {} } }));
	shot("delete");
	// NO lit, then Escape: the prompt's way back, whatever is lit. BOB stays
	// and his page is back.
	ASSERT_TRUE(walk({ { "delete", -1, { "Down", "Down", "Escape" } }, { "profile page/2", -1, {} } }));
	shot("delete_kept");
	saved = sk_load_profiles(profiles_file().c_str());
	ASSERT_NE(saved, nullptr);
	EXPECT_EQ(saved->count, 4) << "Escape deleted a profile";
	EXPECT_STREQ(saved->profile[2].name, "BOB");
	sk_destroy_profiles(saved);
	// DELETE PROFILE again (Up from nothing is BACK, once more DELETE), YES;
	// the list, one row shorter, is on the title: the menus as they are
	// built for the profiles without BOB.
	ASSERT_TRUE(walk({ { "profile page/2", -1, { "Up", "Up", "Return" } }, { "delete", -1, {} } }));
	shot("delete_again");
	ASSERT_TRUE(walk({ { "delete", -1, { "Down", "Return" } } }));
	sk_delete_profile(table, 2);
	menu_screens_build_for(table);
	ASSERT_TRUE(await("profile list")) << "the list without BOB";
	shot("list_after_delete");
	ASSERT_TRUE(running()) << "the program ended";

	// Closing the window asks "REALLY QUIT?": Down selects YES.
	std::string seen;
	EXPECT_EQ(close_and_answer(true, &seen), 0) << "the window showed " << seen;
	EXPECT_EQ(slurp(out), "");

	saved = sk_load_profiles(profiles_file().c_str());
	ASSERT_NE(saved, nullptr);
	ASSERT_EQ(saved->count, 3);
	EXPECT_STREQ(saved->profile[0].name, "GUEST");
	EXPECT_STREQ(saved->profile[1].name, "ALICE");
	EXPECT_STREQ(saved->profile[2].name, "CAROL") << "BOB was deleted";
	EXPECT_EQ(saved->profile[1].flags, SK_PROFILE_FLAG_TUTORIAL | SK_PROFILE_FLAG_UNLOCKED);
	EXPECT_EQ(saved->profile[1].count, 5);
	sk_destroy_profiles(saved);
}
