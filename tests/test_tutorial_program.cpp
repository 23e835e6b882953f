// The built program driven through real X input: a new player's first CASUAL
// game opens with the tutorial's first text box, a click moves on to the next
// one, and SKIP TUTORIAL? YES hands the board to a normal game. Each screen is
// kept in the build folder as "e2e_tutorial_*.png".
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "game.h"
#include "profile.h"
#include "support/menu_screens.h"
#include "support/files.h"
#include "support/e2e_xdotool.h"
#include "support/program.h"
#include "support/program_test.h"
#include "support/window_shot.h"
#include "support/x11_window.h"

static const std::string SHOTS = SKIMTILE_BINARY_DIR "/e2e_tutorial_";

namespace
{

// The share of the virtual rectangle's pixels that are light and grey, as
// the text box's face is.
float box_face(const WINDOW_SHOT &s, float x0, float y0, float x1, float y1)
{
	int light = 0, all = 0;
	for(float y = y0; y < y1; y += 1)
	{
		for(float x = x0; x < x1; x += 1)
		{
			uint32_t c = window_shot_at(&s, x, y);
			int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
			int hi = r > g ? (r > b ? r : b) : (g > b ? g : b);
			int lo = r < g ? (r < b ? r : b) : (g < b ? g : b);
			light += lo >= 200 && hi - lo <= 12;
			all++;
		}
	}
	return all ? (float)light / all : 0;
}

// Pictures of the window until `shows` holds of one (frames can come slowly
// in a sanitizer build on a software renderer); the last is kept under `name`.
bool wait_for_screen(unsigned long window, const std::string &name, bool (*shows)(const WINDOW_SHOT &), double timeout,
	WINDOW_SHOT *shot)
{
	return window_shot_wait(window, SHOTS + name + ".png", shows, timeout, shot);
}

// Two patches of the screen: one right of the first line of the welcome's
// box, which that box covers alone; one inside every box that the lessons
// show first (the welcome's blank second line, right of the next box's one
// line).
bool welcome_patch(const WINDOW_SHOT &s)
{
	return box_face(s, 310, 186, 385, 204) > 0.6f;
}
bool middle_patch(const WINDOW_SHOT &s)
{
	return box_face(s, 362, 226, 386, 236) > 0.6f;
}
bool shows_welcome(const WINDOW_SHOT &s)
{
	return welcome_patch(s) && middle_patch(s);
}
bool shows_basics(const WINDOW_SHOT &s)
{
	return !welcome_patch(s) && middle_patch(s);
}
bool shows_no_box(const WINDOW_SHOT &s)
{
	return !welcome_patch(s) && !middle_patch(s);
}

class TutorialProgram : public ProgramTest
{
};

} // namespace

TEST_F(TutorialProgram, ANewPlayersFirstCasualGameOpensWithTheTutorial)
{
	ASSERT_TRUE(al_init());
	ASSERT_TRUE(al_init_image_addon());
	std::string out = home + "/stdout.txt";
	ASSERT_NO_FATAL_FAILURE(start_at_title(SHOTS + "title.png"));

	// INITIAL SETUP's DONE; GAME, PLAY; NEW PLAYER named BOB.
	ASSERT_TRUE(walk({ { "setup", -1, { "Up", "Return" } }, { "main", -1, { "Down", "Return" } },
		{ "game", -1, { "Down", "Return" } }, { "profiles", -1, { "Down", "Down", "Return" } } }));
	ASSERT_TRUE(await("name")) << "the name entry";
	ASSERT_TRUE(e2e_type("BOB"));
	ASSERT_TRUE(window_shot_wait_still(win, 120.0)) << "the typed name did not stand still";
	keys({ "Return" });
	// CASUAL and its first level; the fade, the set-up and the drop-in.
	ASSERT_TRUE(walk({ { "mode/locked", -1, { "Down", "Down", "Return" } },
		{ menu_screens_levels(SK_GAME_TYPE_CASUAL, false, 0), -1, { "Down", "Return" } } }));

	// The welcome: a tall box around the middle of the screen.
	WINDOW_SHOT shot;
	ASSERT_TRUE(wait_for_screen(win, "welcome", shows_welcome, 180.0, &shot)) << "no welcome box over the board";
	// A click moves on to the one-line "First, let's cover the basics".
	ASSERT_TRUE(e2e_click(win, 560, 400));
	ASSERT_TRUE(wait_for_screen(win, "basics", shows_basics, 120.0, &shot)) << "the click did not move on";
	// Escape asks SKIP TUTORIAL?; Down selects YES. The avatar flies off and
	// a normal game drops in.
	keys({ "Escape" });
	ASSERT_TRUE(await("skip tutorial"));
	window_shot(win, SHOTS + "skip.png", &shot);
	ASSERT_TRUE(walk({ { "skip tutorial", -1, { "Down", "Return" } }, { "play", -1, {} } }))
		<< "no game after the skip";
	EXPECT_TRUE(wait_for_screen(win, "game", shows_no_box, 120.0, &shot)) << "a text box after the skip";
	ASSERT_TRUE(running()) << "the program ended";

	// Closing the window ends the program, through "EXIT TO OS".
	std::string seen;
	EXPECT_EQ(close_and_answer(true, &seen), 0) << "the window showed " << seen;
	EXPECT_EQ(slurp(out), "");
	al_uninstall_system();
}
