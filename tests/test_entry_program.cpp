// The built program, run as a user would: it opens its window, asks
// "REALLY QUIT?" on a window-close request and ends when YES is chosen with
// the keyboard, leaving its settings behind; without a display it reports the
// failure and ends with a failure status.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <string>

#include "support/files.h"
#include "support/program.h"
#include "support/x11_window.h"

static const char *const PROGRAM = SKIMTILE_BINARY_DIR "/skimtile";
static const char *const SUPPRESSIONS = SKIMTILE_SOURCE_DIR "/tests/lsan.supp";

// Presses and releases a key in the window, held long enough for the game's
// ticks to see it. X11 is opened at run time, as the other window helpers do.
static bool press_key(unsigned long window, KeySym key)
{
	void *library = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
	if(!library)
		return false;
	auto open_display = (Display * (*)(const char *)) dlsym(library, "XOpenDisplay");
	auto close_display = (int (*)(Display *))dlsym(library, "XCloseDisplay");
	auto keycode_of = (KeyCode(*)(Display *, KeySym))dlsym(library, "XKeysymToKeycode");
	auto root_of = (Window(*)(Display *))dlsym(library, "XDefaultRootWindow");
	auto send_event = (Status(*)(Display *, Window, Bool, long, XEvent *))dlsym(library, "XSendEvent");
	auto sync = (int (*)(Display *, Bool))dlsym(library, "XSync");
	if(!open_display || !close_display || !keycode_of || !root_of || !send_event || !sync)
		return false;
	Display *display = open_display(NULL);
	if(!display)
		return false;
	XEvent event;
	memset(&event, 0, sizeof(event));
	event.xkey.display = display;
	event.xkey.window = (Window)window;
	event.xkey.root = root_of(display);
	event.xkey.time = CurrentTime;
	event.xkey.same_screen = True;
	event.xkey.keycode = keycode_of(display, key);
	bool ok = event.xkey.keycode != 0;
	event.type = KeyPress;
	ok = ok && send_event(display, (Window)window, True, KeyPressMask, &event) != 0;
	sync(display, False);
	usleep(150000);
	event.type = KeyRelease;
	ok = ok && send_event(display, (Window)window, True, KeyReleaseMask, &event) != 0;
	sync(display, False);
	usleep(100000);
	close_display(display);
	return ok;
}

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
		GTEST_SKIP() << "needs an X display";
	std::string out = home + "/stdout.txt";
	pid_t pid = start_program(PROGRAM, home, true, out);
	ASSERT_GT(pid, 0);

	unsigned long window = x11_find_window(pid, 60.0);
	ASSERT_NE(window, 0u) << "no window appeared";
	// The window opens at the virtual size, then takes the first run's video
	// mode: on the test's 1280x1024 screen the medium 960x720 window.
	int width = 0, height = 0;
	for(int i = 0; i < 100 && !(width == 960 && height == 720); i++)
	{
		ASSERT_TRUE(x11_window_size(window, &width, &height));
		if(width != 960 || height != 720)
			usleep(100000);
	}
	EXPECT_EQ(width, 960);
	EXPECT_EQ(height, 720);
	// Let the title screen settle before it is asked to close.
	usleep(2000000);

	// Closing the window opens "REALLY QUIT?"; Down selects YES and Return
	// chooses it, and the program ends after its fade out. A request that
	// arrives while the window is still being set up may be lost, as it would
	// be for a user's click, so the whole answer is repeated until the program
	// ends (a repeated close finds the prompt with the last choice selected,
	// and Down wraps round to YES again).
	int status = -2;
	for(int attempt = 0; attempt < 15 && status == -2; attempt++)
	{
		ASSERT_TRUE(x11_request_close(window));
		usleep(300000);
		ASSERT_TRUE(press_key(window, XK_Down));
		ASSERT_TRUE(press_key(window, XK_Return));
		status = wait_program_or_running(pid, 4.0);
	}
	if(status == -2)
		status = wait_program(pid, 1.0);
	EXPECT_EQ(status, 0);
	EXPECT_EQ(slurp(out), "");

	std::string settings = slurp(home + "/.config/qvsoft/Skimtile/settings.ini");
	EXPECT_NE(settings.find("[QVF]"), std::string::npos) << settings;
	EXPECT_NE(settings.find("window_pos_x"), std::string::npos) << settings;
	EXPECT_NE(settings.find("window_pos_y"), std::string::npos) << settings;
	EXPECT_FALSE(file_exists(home + "/.config/qvsoft/Skimtile/settings.ini.tmp"));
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
