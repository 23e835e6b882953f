// The built program driven through real X input with a profile that has
// everything unlocked: the credits and the privacy page from the main menu,
// then a SCENE run chosen from the game types, paused with Escape and quit
// back to the title; the window closes cleanly and the run is counted in
// the saved profile. Where a screenshot tool is installed, each screen is
// kept in the build folder.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "profile.h"
#include "support/files.h"
#include "support/e2e_xdotool.h"
#include "support/program.h"
#include "support/program_test.h"
#include "support/window_shot.h"
#include "support/x11_window.h"

static const char *const PROGRAM = PROGRAM_TEST_BINARY;
static const std::string SHOTS = SKIMTILE_BINARY_DIR "/e2e_scene_";

class SceneProgram : public ProgramTest
{
};

TEST_F(SceneProgram, CreditsPrivacyAndASceneRun)
{
	ASSERT_TRUE(al_init());
	ASSERT_TRUE(write_unlocked_guest(data_folder()));
	std::string out = home + "/stdout.txt";
	pid = start_program(PROGRAM, home, true, out);
	ASSERT_GT(pid, 0);
	unsigned long window = x11_find_window(pid, 30.0);
	ASSERT_NE(window, 0u) << "no window appeared";
	ASSERT_TRUE(e2e_point(window, 4, 4));
	e2e_run({ "xdotool", "windowfocus", std::to_string(window) });
	ASSERT_TRUE(window_shot_wait_title(window, SHOTS + "title.png", 60.0)) << "no title screen";
	// First run: "INITIAL SETUP"; Up from nothing selected wraps to DONE.
	keys({ "Up", "Return" });
	ASSERT_TRUE(window_shot_wait_still(window, 60.0)) << "the main menu did not stand still";

	// CREDITS is the main menu's third item; Escape leaves them.
	keys({ "Down", "Down", "Down", "Return" });
	ASSERT_TRUE(window_shot_wait_still(window, 60.0)) << "the credits did not stand still";
	e2e_screenshot(SHOTS + "credits.png");
	keys({ "Escape" });
	ASSERT_TRUE(window_shot_wait_still(window, 60.0)) << "the title did not stand still";
	// PRIVACY: Up from nothing selected is QUIT, once more PRIVACY; Return leaves.
	keys({ "Up", "Up", "Return" });
	ASSERT_TRUE(window_shot_wait_still(window, 60.0)) << "the privacy page did not stand still";
	e2e_screenshot(SHOTS + "privacy.png");
	keys({ "Return" });
	ASSERT_TRUE(window_shot_wait_still(window, 60.0)) << "the title did not stand still";
	ASSERT_EQ(wait_program_or_running(pid, 0.0), -2) << "the program ended";

	// GAME, PLAY, GUEST, then the fifth game type, SCENE, and its first level.
	keys({ "Down", "Return", "Down", "Return", "Down", "Return" });
	keys({ "Down", "Down", "Down", "Down", "Down" });
	ASSERT_TRUE(window_shot_wait_still(window, 60.0)) << "the game types did not stand still";
	e2e_screenshot(SHOTS + "game_types.png");
	keys({ "Return", "Down", "Return" });
	ASSERT_TRUE(window_shot_wait_still(window, 60.0, window_shot_shows_play)) << "no scene";
	e2e_screenshot(SHOTS + "run.png");
	// Escape pauses; Up from nothing selected is CONTINUE, once more QUIT.
	keys({ "Escape" });
	ASSERT_TRUE(window_shot_wait_still(window, 60.0)) << "the pause menu did not stand still";
	e2e_screenshot(SHOTS + "paused.png");
	keys({ "Up", "Up", "Return" });
	ASSERT_TRUE(window_shot_wait_title(window, SHOTS + "title_again.png", 60.0)) << "the title did not come back";
	e2e_screenshot(SHOTS + "title_again.png");
	ASSERT_EQ(wait_program_or_running(pid, 0.0), -2) << "the program ended";

	// Closing the window on the title asks "REALLY QUIT?": Down selects YES.
	int status = x11_quit_through_prompt(pid, window);
	pid = -1;
	EXPECT_EQ(status, 0);
	EXPECT_EQ(slurp(out), "");

	// Leaving the SCENE run saved the profile: one game, several seconds of it.
	SK_PROFILES *table = sk_load_profiles(profiles_file().c_str());
	ASSERT_NE(table, nullptr);
	EXPECT_EQ(table->profile[0].games_played, 1);
	EXPECT_GT(table->profile[0].play_ticks, 120);
	sk_destroy_profiles(table);
	al_uninstall_system();
}
