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

#include "game.h"
#include "message.h"
#include "profile.h"
#include "support/menu_screens.h"
#include "support/files.h"
#include "support/e2e_xdotool.h"
#include "support/program.h"
#include "support/program_test.h"
#include "support/window_shot.h"
#include "support/x11_window.h"

static const std::string SHOTS = SKIMTILE_BINARY_DIR "/e2e_scene_";

class SceneProgram : public ProgramTest
{
};

TEST_F(SceneProgram, CreditsPrivacyAndASceneRun)
{
	ASSERT_TRUE(al_init());
	ASSERT_TRUE(write_unlocked_guest(data_folder()));
	std::string out = home + "/stdout.txt";
	ASSERT_NO_FATAL_FAILURE(start_at_title(SHOTS + "title.png"));
	// First run: "INITIAL SETUP"; Up from nothing selected wraps to DONE.
	// CREDITS is the main menu's third item.
	ASSERT_TRUE(walk({ { "setup", -1, { "Up", "Return" } }, { "main", -1, { "Down", "Down", "Down", "Return" } } }));
	ASSERT_TRUE(await("credits"));
	e2e_screenshot(SHOTS + "credits.png");
	// Escape leaves them. PRIVACY: Up from nothing selected is QUIT, once
	// more PRIVACY; Return leaves.
	ASSERT_TRUE(walk({ { "credits", -1, { "Escape" } }, { "main", -1, { "Up", "Up", "Return" } } }));
	ASSERT_TRUE(await("privacy"));
	e2e_screenshot(SHOTS + "privacy.png");
	ASSERT_TRUE(walk({ { "privacy", -1, { "Return" } }, { "main", -1, {} } }));
	ASSERT_TRUE(running()) << "the program ended";

	// GAME, PLAY, GUEST, then the fifth game type, SCENE, and its first level.
	ASSERT_TRUE(walk({ { "main", -1, { "Down", "Return" } }, { "game", -1, { "Down", "Return" } },
		{ "profiles", -1, { "Down", "Return" } },
		{ "mode/unlocked", -1, { "Down", "Down", "Down", "Down", "Down" } } }));
	e2e_screenshot(SHOTS + "game_types.png");
	ASSERT_TRUE(walk({ { "mode/unlocked", -1, { "Return" } },
		{ menu_screens_levels(SK_GAME_TYPE_MUSIC, true, 0), -1, { "Down", "Return" } } }));
	// The scene's run shows its buttons at the bottom right.
	ASSERT_TRUE(await("scene buttons")) << "no scene";
	e2e_screenshot(SHOTS + "run.png");
	// Escape pauses; Up from nothing selected is CONTINUE, once more QUIT,
	// which leads back to the title's main menu.
	ASSERT_TRUE(walk({ { "scene buttons", -1, { "Escape" } }, { "pause", -1, {} } }));
	e2e_screenshot(SHOTS + "paused.png");
	ASSERT_TRUE(walk({ { "pause", -1, { "Up", "Up", "Return" } }, { "title", -1, {} } }));
	e2e_screenshot(SHOTS + "title_again.png");
	ASSERT_TRUE(running()) << "the program ended";

	// Closing the window on the title asks "REALLY QUIT?"; its YES ends it.
	std::string seen;
	EXPECT_EQ(close_and_answer(true, &seen), 0) << "the window showed " << seen;
	EXPECT_EQ(slurp(out), "");

	// Leaving the SCENE run saved the profile: one game, with its ticks. How
	// many passed before the Escape is the machine's speed's; the run had at
	// least the one that took the Escape, and the whole fade to black that
	// QUIT left it by.
	SK_PROFILES *table = sk_load_profiles(profiles_file().c_str());
	ASSERT_NE(table, nullptr);
	EXPECT_EQ(table->profile[0].games_played, 1);
	EXPECT_GT(table->profile[0].play_ticks, SK_SCREEN_FADE_TICKS);
	sk_destroy_profiles(table);
	al_uninstall_system();
}
