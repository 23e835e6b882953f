// The built program played as a user would, through real X input: the first
// run's setup, a new player, a CASUAL game with a few moves on the board, and
// the window closed; the settings and the new profile are left behind.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "game.h"
#include "profile.h"
#include "support/files.h"
#include "support/menu_screens.h"
#include "support/e2e_xdotool.h"
#include "support/program.h"
#include "support/program_test.h"
#include "support/window_shot.h"
#include "support/x11_window.h"

static const char *const PROGRAM = PROGRAM_TEST_BINARY;
static const std::string SHOTS = SKIMTILE_BINARY_DIR "/e2e_";

class EndToEnd : public ProgramTest
{
};

// Waits up to `timeout` seconds for `path` to exist.
static bool wait_for_file(const std::string &path, double timeout)
{
	for(double waited = 0; waited < timeout; waited += 0.1)
	{
		if(file_exists(path))
			return true;
		e2e_sleep(0.1);
	}
	return file_exists(path);
}

// Whether the saved profiles hold a player called `name`.
static bool profiles_hold(const std::string &path, const char *name)
{
	SK_PROFILES *table = sk_load_profiles(path.c_str());
	bool found = false;
	for(int i = 0; table && i < table->count && i < SK_MAX_PROFILES; i++)
		found = found || strcmp(table->profile[i].name, name) == 0;
	if(table)
		sk_destroy_profiles(table);
	return found;
}


TEST_F(EndToEnd, NewPlayerPlaysACasualGameAndClosesTheWindow)
{
	ASSERT_TRUE(al_init());
	std::string out = home + "/stdout.txt";
	// The title fades in over a second once the data has loaded.
	ASSERT_NO_FATAL_FAILURE(start_at_title(SHOTS + "setup.png"));
	int width = 0, height = 0;
	ASSERT_TRUE(x11_window_size(win, &width, &height));
	e2e_screenshot(SHOTS + "setup.png");

	// First run: "INITIAL SETUP"; Up from nothing selected wraps to DONE.
	ASSERT_TRUE(walk({ { "setup", -1, { "Up", "Return" } } }));
	EXPECT_TRUE(wait_for_file(config_file(), 120.0)) << "DONE did not save the options";
	// Main menu: GAME; then the game menu: PLAY; "SELECT PROFILE" holds
	// only the built-in GUEST yet: NEW PLAYER is second.
	ASSERT_TRUE(walk({ { "main", -1, { "Down", "Return" } }, { "game", -1, { "Down", "Return" } },
		{ "profiles", -1, { "Down", "Down" } } }));
	e2e_screenshot(SHOTS + "profile_menu.png");
	ASSERT_TRUE(e2e_press("Return"));
	ASSERT_TRUE(await("name")) << "the name entry";
	ASSERT_TRUE(window_shot_wait_still(win, 120.0)) << "the name entry did not stand still";
	ASSERT_TRUE(e2e_type("ALICE"));
	ASSERT_TRUE(window_shot_wait_still(win, 120.0)) << "the typed name did not stand still";
	e2e_screenshot(SHOTS + "name_entry.png");
	ASSERT_TRUE(e2e_press("Return"));
	// The saved profiles hold the new player (the file is renamed into place
	// once written whole).
	for(int waited = 0; waited < 1200 && !profiles_hold(profiles_file(), "ALICE"); waited++)
		e2e_sleep(0.1);
	ASSERT_TRUE(profiles_hold(profiles_file(), "ALICE")) << "the new player was not saved";

	// "GAME TYPE": STORY, CASUAL; then the first level (the row above it is a
	// blank label outside STORY).
	ASSERT_TRUE(walk({ { "mode/locked", -1, { "Down", "Down", "Return" } },
		{ menu_screens_levels(SK_GAME_TYPE_CASUAL, false, 0), -1, { "Down" } } }));
	e2e_screenshot(SHOTS + "level_menu.png");
	ASSERT_TRUE(e2e_press("Return"));
	// The fade to play lasts a second, and the level is set up after it; a
	// new player's first game opens with the tutorial's welcome.
	ASSERT_TRUE(await("tutorial")) << "no tutorial over the first game";
	e2e_screenshot(SHOTS + "game_start.png");

	// A few hops over the board around its middle.
	static const int moves[][2] = { { 4, 4 }, { 5, 4 }, { 5, 5 }, { 4, 5 }, { 3, 4 } };
	for(const auto &move : moves)
		ASSERT_TRUE(e2e_click_space(win, move[0], move[1]));
	// The hops go to the tutorial's steps as far as they take them: the board
	// stands still with one of its boxes, or with none.
	ASSERT_TRUE(window_shot_wait_still(win, 120.0, window_shot_shows_play)) << "play did not stand still";
	e2e_screenshot(SHOTS + "game.png");

	// Closing the window in play offers EXIT TO OS: once that menu shows,
	// Down selects its first choice and Return chooses it.
	std::string seen;
	EXPECT_EQ(close_and_answer(true, &seen), 0) << "the window showed " << seen;
	EXPECT_EQ(slurp(out), "");

	EXPECT_TRUE(file_exists(config_file()));
	EXPECT_TRUE(file_exists(profiles_file()));
	EXPECT_TRUE(profiles_hold(profiles_file(), "ALICE"));
	al_uninstall_system();
}
