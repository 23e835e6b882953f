// The built program, run as a user would: it opens its window, asks
// "REALLY QUIT?" on a window-close request and ends when YES is chosen with
// the keyboard, leaving its settings behind; without a display it reports the
// failure and ends with a failure status; started again while it runs, the
// second copy says so and ends without touching a file.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <map>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/program.h"
#include "support/program_test.h"
#include "support/e2e_xdotool.h"
#include "support/skip.h"
#include "support/window_shot.h"
#include "support/x11_window.h"

static const char *const PROGRAM = PROGRAM_TEST_BINARY;
static const char *const SUPPRESSIONS = PROGRAM_TEST_SUPPRESSIONS;

class ProgramRun : public ::testing::Test
{
  protected:
	std::string home;
	void SetUp() override
	{
		home = make_test_home(SUPPRESSIONS);
		ASSERT_FALSE(home.empty());
		// The software GL driver keeps a few blocks from the first draws (the
		// title's atlas pages, the fade) and is unloaded before the leak check,
		// so its name no longer matches; a draw call never hands memory to the
		// program, so what is allocated under one is the driver's.
		FILE *file = fopen((home + "/lsan.supp").c_str(), "a");
		ASSERT_TRUE(file);
		fputs("leak:al_draw_tinted_bitmap_region\nleak:al_draw_prim\n", file);
		fclose(file);
	}
	void TearDown() override { remove_tree(home); }
};

TEST_F(ProgramRun, OpensItsWindowAndQuitsThroughTheQuitPrompt)
{
	if(!getenv("DISPLAY"))
		SKIP_TEST() << "needs an X display";
	std::string out = home + "/stdout.txt";
	pid_t pid = start_program(PROGRAM, home, true, out);
	ASSERT_GT(pid, 0);

	unsigned long window = x11_find_window(pid, 120.0);
	ASSERT_NE(window, 0u) << "no window appeared";
	// The window takes the first run's video mode: on the test's 1280x1024
	// screen the medium 960x720 window.
	int width = 0, height = 0;
	for(int i = 0; i < 100 && !(width == 960 && height == 720); i++)
	{
		ASSERT_TRUE(x11_window_size(window, &width, &height));
		if(width != 960 || height != 720)
			usleep(100000);
	}
	EXPECT_EQ(width, 960);
	EXPECT_EQ(height, 720);
	// The title stands still before it is asked to close.
	ASSERT_TRUE(window_shot_wait_title(window, home + "/title.png", 120.0)) << "no title screen";

	// Closing the window opens "REALLY QUIT?"; Down selects YES and Return
	// chooses it, and the program ends after its fade out.
	int status = x11_quit_through_prompt(pid, window);
	EXPECT_EQ(status, 0);
	EXPECT_EQ(slurp(out), "");

	std::string settings = slurp(home + "/.config/qvsoft/Skimtile/settings.ini");
	EXPECT_NE(settings.find("[QVF]"), std::string::npos) << settings;
	EXPECT_NE(settings.find("window_pos_x"), std::string::npos) << settings;
	EXPECT_NE(settings.find("window_pos_y"), std::string::npos) << settings;
	EXPECT_EQ(files_beside(home + "/.config/qvsoft/Skimtile/settings.ini"), std::vector<std::string>{});
	EXPECT_TRUE(file_exists(home + "/.local/share/qvsoft/Skimtile"));
}

TEST_F(ProgramRun, WithoutADisplayReportsTheFailureOnStandardOutput)
{
	std::string out = home + "/stdout.txt";
	pid_t pid = start_program(PROGRAM, home, false, out);
	ASSERT_GT(pid, 0);
	int status = wait_program(pid, 60.0);
	EXPECT_NE(status, 0);
	EXPECT_NE(status, -1) << "the program crashed or hung";
	EXPECT_EQ(slurp(out), "Failed to create display!\nFailed to initialize program!\n");
}

class SavedVideoMode : public ProgramTest
{
};

// The window comes up once, in the mode the options and settings name, and
// stays the same window: it is not made at the virtual size and then resized
// or made again (a player would see it flash).
TEST_F(SavedVideoMode, TheWindowIsMadeOnceInThatMode)
{
	struct
	{
		const char *name;
		const char *options;  // "skimtile.cfg", NULL for a first run
		const char *settings; // "settings.ini", NULL for none
		int width, height;
		const char *menu; // the title's menu: the first run's set-up, else the main menu
	} cases[] = {
		{ "first run: the medium window", NULL, NULL, 960, 720, "setup" },
		{ "the small window", "Video Mode=0\nFirst Run=0\n", NULL, 640, 480, "main" },
		{ "the resizable window", "Video Mode=3\nFirst Run=0\n", NULL, 640, 480, "main" },
		{ "the resizable window at its saved size", "Video Mode=3\nFirst Run=0\n",
			"[QVF]\ndisplay_width=800\ndisplay_height=600\n", 800, 600, "main" },
	};
	ASSERT_EQ(system(("mkdir -p '" + config_folder() + "'").c_str()), 0);
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		unlink(config_file().c_str());
		unlink((config_folder() + "/settings.ini").c_str());
		if(c.options)
		{
			ASSERT_TRUE(spit(config_file(), c.options));
		}
		if(c.settings)
		{
			ASSERT_TRUE(spit(config_folder() + "/settings.ini", c.settings));
		}
		ASSERT_TRUE(start());
		// The first window seen, at once: its size as it was made.
		unsigned long first = 0;
		for(int i = 0; i < 1200 && !first && running(); i++)
		{
			first = x11_visible_window(pid);
			if(!first)
				usleep(100000);
		}
		ASSERT_NE(first, 0u) << "no window appeared";
		int width = 0, height = 0;
		ASSERT_TRUE(x11_window_size(first, &width, &height));
		EXPECT_EQ(width, c.width);
		EXPECT_EQ(height, c.height);
		ASSERT_TRUE(await(c.menu));
		EXPECT_EQ(x11_visible_window(pid), first) << "the window was made again";
		ASSERT_TRUE(x11_window_size(first, &width, &height));
		EXPECT_EQ(width, c.width);
		EXPECT_EQ(height, c.height);
		EXPECT_EQ(x11_quit_through_prompt(pid, first), 0);
		pid = -1;
	}
}

class SecondCopy : public ProgramTest
{
};

// Starting the game again while it runs, in the same home (a double click):
// the second copy says that the game is already running, in a message box
// when it has a display (closed here as a player closes it) and on standard
// output, and ends at once, every file of the player's as it was; the
// running game plays on.
TEST_F(SecondCopy, SaysTheGameRunsAndTouchesNoFile)
{
	ASSERT_TRUE(write_unlocked_guest(data_folder()));
	ASSERT_EQ(system(("mkdir -p '" + config_folder() + "'").c_str()), 0);
	ASSERT_TRUE(spit(config_folder() + "/settings.ini", "[Leaderboards]\nserver = http://192.0.2.7:8080\n"));
	ASSERT_TRUE(spit(config_file(), "Video Mode=0\nFirst Run=0\n"));
	ASSERT_TRUE(start());
	ASSERT_TRUE(await("title"));
	const std::map<std::string, std::string> settings = entries_under(config_folder()),
											 data = entries_under(data_folder());
	for(bool with_display : { true, false })
	{
		SCOPED_TRACE(with_display ? "with a display" : "without a display");
		const std::string out = home + "/second.txt";
		pid_t second = start_program(PROGRAM, home, with_display, out);
		ASSERT_GT(second, 0);
		if(with_display)
		{
			unsigned long box = x11_find_window(second, 120.0);
			EXPECT_NE(box, 0u) << "no message box";
			std::string title;
			e2e_run({ "xdotool", "getwindowname", std::to_string(box) }, &title);
			EXPECT_EQ(title, "Skimtile\n");
			// The player presses Return in the box, which takes it as OK, once
			// the box is drawn and stands still.
			EXPECT_TRUE(window_shot_wait_still(box, 120.0)) << "the message box did not show";
			EXPECT_EQ(e2e_run({ "xdotool", "windowfocus", "--sync", std::to_string(box) }), 0);
			EXPECT_TRUE(e2e_press("Return"));
		}
		EXPECT_EQ(wait_program(second, 120.0), 255) << "the second copy did not end as it should";
		EXPECT_EQ(slurp(out), "Skimtile is already running.\n");
		EXPECT_EQ(entries_under(config_folder()), settings);
		EXPECT_EQ(entries_under(data_folder()), data);
		EXPECT_TRUE(running()) << "the game that ran first has ended";
	}
	EXPECT_EQ(x11_quit_through_prompt(pid, window()), 0);
	pid = -1;
}
