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
#include "support/x11_window.h"

static const char *const PROGRAM = PROGRAM_TEST_BINARY;
static const std::string SHOTS = SKIMTILE_BINARY_DIR "/e2e_tutorial_";

namespace
{

// One capture of the window, with the virtual screen's mapping into it.
struct Shot
{
	int width = 0, height = 0;
	std::vector<unsigned> pixels;
	float scale = 1, left = 0, top = 0;

	unsigned at(float vx, float vy) const
	{
		int x = (int)(left + vx * scale), y = (int)(top + vy * scale);
		if(x < 0 || y < 0 || x >= width || y >= height)
			return 0;
		return pixels[(size_t)y * width + x];
	}
	// The share of the virtual rectangle's pixels that are light and grey, as
	// the text box's face is.
	float box_face(float x0, float y0, float x1, float y1) const
	{
		int light = 0, all = 0;
		for(float y = y0; y < y1; y += 1)
		{
			for(float x = x0; x < x1; x += 1)
			{
				unsigned c = at(x, y);
				int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
				int hi = r > g ? (r > b ? r : b) : (g > b ? g : b);
				int lo = r < g ? (r < b ? r : b) : (g < b ? g : b);
				light += lo >= 200 && hi - lo <= 12;
				all++;
			}
		}
		return all ? (float)light / all : 0;
	}
};

bool capture(unsigned long window, const std::string &name, Shot *shot)
{
	if(!x11_window_pixels(window, &shot->width, &shot->height, &shot->pixels))
		return false;
	float sx = shot->width / 640.0f, sy = shot->height / 480.0f;
	shot->scale = sx < sy ? sx : sy;
	shot->left = (shot->width - 640 * shot->scale) / 2;
	shot->top = (shot->height - 480 * shot->scale) / 2;
	int flags = al_get_new_bitmap_flags();
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_BITMAP *bitmap = al_create_bitmap(shot->width, shot->height);
	al_set_new_bitmap_flags(flags);
	if(!bitmap)
		return false;
	ALLEGRO_LOCKED_REGION *region = al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_WRITEONLY);
	for(int y = 0; region && y < shot->height; y++)
	{
		unsigned char *row = (unsigned char *)region->data + y * region->pitch;
		for(int x = 0; x < shot->width; x++)
		{
			unsigned c = shot->pixels[(size_t)y * shot->width + x];
			row[4 * x] = c >> 16 & 255;
			row[4 * x + 1] = c >> 8 & 255;
			row[4 * x + 2] = c & 255;
			row[4 * x + 3] = 255;
		}
	}
	if(region)
		al_unlock_bitmap(bitmap);
	bool saved = region && al_save_bitmap((SHOTS + name + ".png").c_str(), bitmap);
	al_destroy_bitmap(bitmap);
	return saved;
}

// Captures the window until `shows` holds of the capture (frames can come
// slowly in a sanitizer build on a software renderer), at most `timeout`
// seconds; the last capture is kept under `name`.
bool wait_for_screen(
	unsigned long window, const std::string &name, bool (*shows)(const Shot &), double timeout, Shot *shot)
{
	for(double waited = 0;; waited += 0.25)
	{
		if(!capture(window, name, shot))
			return false;
		if(shows(*shot) || waited >= timeout)
			return shows(*shot);
		e2e_sleep(0.25);
	}
}

// Two patches of the screen: one right of the first line of the welcome's
// box, which that box covers alone; one inside every box that the lessons
// show first (the welcome's blank second line, right of the next box's one
// line).
bool welcome_patch(const Shot &s)
{
	return s.box_face(310, 186, 385, 204) > 0.6f;
}
bool middle_patch(const Shot &s)
{
	return s.box_face(362, 226, 386, 236) > 0.6f;
}
bool shows_welcome(const Shot &s)
{
	return welcome_patch(s) && middle_patch(s);
}
bool shows_basics(const Shot &s)
{
	return !welcome_patch(s) && middle_patch(s);
}
bool shows_no_box(const Shot &s)
{
	return !welcome_patch(s) && !middle_patch(s);
}

class TutorialProgram : public ProgramTest
{
  protected:
	static void keys(std::initializer_list<const char *> names)
	{
		for(const char *name : names)
			ASSERT_TRUE(e2e_press(name)) << name;
	}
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
	e2e_sleep(3.0);

	// INITIAL SETUP's DONE; GAME, PLAY; NEW PLAYER named BOB.
	keys({ "Up", "Return", "Down", "Return", "Down", "Return", "Down", "Down", "Return" });
	e2e_sleep(0.5);
	ASSERT_TRUE(e2e_type("BOB"));
	e2e_sleep(0.3);
	keys({ "Return" });
	e2e_sleep(0.5);
	// CASUAL and its first level; the fade, the set-up and the drop-in.
	keys({ "Down", "Down", "Return", "Down", "Return" });
	e2e_sleep(4.0);

	// The welcome: a tall box around the middle of the screen.
	Shot shot;
	EXPECT_TRUE(wait_for_screen(window, "welcome", shows_welcome, 5.0, &shot)) << "no welcome box over the board";
	// A click moves on to the one-line "First, let's cover the basics".
	ASSERT_TRUE(e2e_click(window, 560, 400));
	EXPECT_TRUE(wait_for_screen(window, "basics", shows_basics, 5.0, &shot)) << "the click did not move on";
	// Escape asks SKIP TUTORIAL?; Down selects YES. The avatar flies off and
	// a normal game drops in.
	keys({ "Escape" });
	e2e_sleep(1.0);
	capture(window, "skip", &shot);
	keys({ "Down", "Return" });
	e2e_sleep(2.0);
	EXPECT_TRUE(wait_for_screen(window, "game", shows_no_box, 5.0, &shot)) << "a text box after the skip";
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
