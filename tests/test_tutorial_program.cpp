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

#include "profile.h"
#include "support/files.h"
#include "support/e2e_xdotool.h"
#include "support/program.h"
#include "support/program_test.h"
#include "support/window_shot.h"
#include "support/x11_window.h"

static const char *const PROGRAM = PROGRAM_TEST_BINARY;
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
	pid = start_program(PROGRAM, home, true, out);
	ASSERT_GT(pid, 0);
	unsigned long window = x11_find_window(pid, 30.0);
	ASSERT_NE(window, 0u) << "no window appeared";
	// The pointer rests in a corner where no menu item lies, so that the
	// keyboard alone chooses; keys go to the window under the pointer.
	ASSERT_TRUE(e2e_point(window, 4, 4));
	e2e_run({ "xdotool", "windowfocus", std::to_string(window) });
	ASSERT_TRUE(window_shot_wait_title(window, SHOTS + "title.png", 60.0)) << "no title screen";

	// INITIAL SETUP's DONE; GAME, PLAY; NEW PLAYER named BOB.
	keys({ "Up", "Return", "Down", "Return", "Down", "Return", "Down", "Down", "Return" });
	ASSERT_TRUE(window_shot_wait_still(window, 60.0)) << "the name entry did not stand still";
	ASSERT_TRUE(e2e_type("BOB"));
	ASSERT_TRUE(window_shot_wait_still(window, 60.0)) << "the typed name did not stand still";
	keys({ "Return" });
	ASSERT_TRUE(window_shot_wait_still(window, 60.0)) << "the game types did not stand still";
	// CASUAL and its first level; the fade, the set-up and the drop-in.
	keys({ "Down", "Down", "Return", "Down", "Return" });

	// The welcome: a tall box around the middle of the screen.
	WINDOW_SHOT shot;
	EXPECT_TRUE(wait_for_screen(window, "welcome", shows_welcome, 60.0, &shot)) << "no welcome box over the board";
	// A click moves on to the one-line "First, let's cover the basics".
	ASSERT_TRUE(e2e_click(window, 560, 400));
	EXPECT_TRUE(wait_for_screen(window, "basics", shows_basics, 30.0, &shot)) << "the click did not move on";
	// Escape asks SKIP TUTORIAL?; Down selects YES. The avatar flies off and
	// a normal game drops in.
	keys({ "Escape" });
	EXPECT_TRUE(window_shot_wait_still(window, 60.0, NULL, &shot)) << "SKIP TUTORIAL? did not stand still";
	window_shot(window, SHOTS + "skip.png", &shot);
	keys({ "Down", "Return" });
	EXPECT_TRUE(window_shot_wait_still(window, 60.0, window_shot_shows_play, &shot)) << "no game after the skip";
	EXPECT_TRUE(wait_for_screen(window, "game", shows_no_box, 30.0, &shot)) << "a text box after the skip";
	ASSERT_EQ(wait_program_or_running(pid, 0.0), -2) << "the program ended";

	// Closing the window ends the program, through "EXIT TO OS" or "REALLY
	// QUIT?" where the game asks.
	int status = -2;
	for(int attempt = 0; attempt < 5 && status == -2; attempt++)
	{
		ASSERT_TRUE(x11_request_close(window));
		status = wait_program_or_running(pid, 3.0);
		if(status == -2)
		{
			keys({ "Down", "Return" });
			status = wait_program_or_running(pid, 3.0);
		}
	}
	if(status == -2)
		status = wait_program(pid, 5.0);
	pid = -1;
	EXPECT_EQ(status, 0);
	EXPECT_EQ(slurp(out), "");
	al_uninstall_system();
}
