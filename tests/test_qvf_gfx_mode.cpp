// How the display is created or changed: the decision from the request, the
// settings keys and the screens, checked without a display.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_memfile.h>
#include <string.h>

#include "qvf/qvf.h"

// Checks how a display is planned as a pure calculation, with no window opened. A settings text is
// parsed in memory, joined with a wanted size, flags and one made-up screen, and turned into a
// plan whose fields are compared with a table row. The tables cover creation flags, creation size
// and position, and changes to a live display, with plain tests for orientation and for a null
// configuration. The suites that build plans call al_init first, and no other state passes from
// one case to the next.
static ALLEGRO_CONFIG *config_from_text(const char *text)
{
	// An empty text becomes an empty configuration at once, so the "" rows never ask for a memory
	// file of length zero.
	if(!*text)
		return al_create_config();
	// The memory file reads straight from `text`, so the text must outlive it. The cast drops
	// const, but mode "r" only reads.
	ALLEGRO_FILE *file = al_open_memfile((void *)text, (int64_t)strlen(text), "r");
	if(!file)
		return NULL;
	ALLEGRO_CONFIG *config = al_load_config_file_f(file);
	// Loading from an open file does not close it, so it is closed here whether or not a
	// configuration came back.
	al_fclose(file);
	return config;
}

// Builds one request and returns its plan. The configuration is gone before planning starts, so
// the plan can rest only on what was read into `request.settings`. `live` tells a change of an
// existing display from a creation.
static QVF_GFX_PLAN plan_for(const char *settings, int width, int height, int flags, int current_flags, bool live)
{
	QVF_GFX_REQUEST request;
	// Fields that are not set below stay zero instead of holding stack contents.
	memset(&request, 0, sizeof(request));
	request.width = width;
	request.height = height;
	request.flags = flags;
	request.current_flags = current_flags;
	request.live = live;
	ALLEGRO_CONFIG *config = config_from_text(settings);
	// ASSERT_NE cannot be used in a function that returns a value, so a failed parse is recorded
	// and the run goes on.
	EXPECT_NE(config, nullptr);
	qvf_read_gfx_settings(config, &request.settings);
	al_destroy_config(config);
	// A single screen with its corner at 0,0, so 1280 and 1024 are both its size and its far
	// edges. The expected values in the size table depend on these numbers.
	request.monitors = 1;
	request.monitor[0][0] = 0;
	request.monitor[0][1] = 0;
	request.monitor[0][2] = 1280;
	request.monitor[0][3] = 1024;
	QVF_GFX_PLAN plan;
	qvf_plan_gfx_mode(&request, &plan);
	return plan;
}

// Passed as current flags and expected back in `plan.flags`, which shows that planning the display
// leaves the input device bits alone.
static const int DEVICES = QVF_FLAG_KEYBOARD | QVF_FLAG_MOUSE | QVF_FLAG_TOUCH;
static const int KEEP = QVF_FLAG_KEEP_ASPECT;
static const int FULL = QVF_FLAG_FULLSCREEN;
static const int RESIZE = QVF_FLAG_RESIZABLE;

// One creation request with what it must give. `flags` and `result_flags` are QVF bits, while
// `display_flags` and `retry_flags` are Allegro bits.
struct CreationCase
{
	const char *name;
	const char *settings;
	int flags;
	int display_flags;
	// Of the first attempt's flags only ALLEGRO_RESIZABLE carries over: the last row drops both
	// fullscreen and OpenGL here.
	int retry_flags;
	// Written without DEVICES, which the test adds.
	int result_flags;
};

class GfxCreation : public ::testing::TestWithParam<CreationCase>
{
  protected:
	static void SetUpTestSuite() { al_init(); }
};

// For "ForcedFullscreen" the request is 0, the key turns it into ALLEGRO_FULLSCREEN_WINDOW,
// `plan.flags` becomes DEVICES | FULL, and the retry result drops back to DEVICES.
TEST_P(GfxCreation, DisplayFlagsAndObtainedFlags)
{
	const CreationCase &c = GetParam();
	QVF_GFX_PLAN plan = plan_for(c.settings, 640, 480, c.flags, DEVICES, false);
	EXPECT_EQ(plan.action, QVF_GFX_CREATE);
	EXPECT_EQ(plan.display_flags, c.display_flags);
	EXPECT_EQ(plan.retry_flags, c.retry_flags);
	EXPECT_EQ(plan.flags, DEVICES | c.result_flags);
	// The plain-window retry never counts as fullscreen.
	EXPECT_EQ(plan.retry_result_flags, (DEVICES | c.result_flags) & ~FULL);
	EXPECT_EQ(plan.width, 640);
	EXPECT_EQ(plan.height, 480);
	EXPECT_EQ(plan.orientation, ALLEGRO_DISPLAY_ORIENTATION_LANDSCAPE);
}

// The rows fix the precedence. A forced window beats both a forced and a requested fullscreen, and
// force_opengl can add OpenGL but not take it away. force_aspect_ratio replaces the request
// whenever it is present, so "yes" turns the aspect off just as "false" does.
static const CreationCase creation_cases[] = {
	{ "NoSettingsFollowTheRequest", "", KEEP, 0, 0, KEEP },
	{ "Fullscreen", "", FULL, ALLEGRO_FULLSCREEN_WINDOW, 0, FULL },
	{ "RealFullscreen", "[QVF]\nreal_fullscreen=true\n", FULL, ALLEGRO_FULLSCREEN, 0, FULL },
	{ "RealFullscreenInCapitalsIsAWindow", "[QVF]\nreal_fullscreen=TRUE\n", FULL, ALLEGRO_FULLSCREEN_WINDOW, 0, FULL },
	{ "ForcedFullscreen", "[QVF]\nforce_fullscreen=true\n", 0, ALLEGRO_FULLSCREEN_WINDOW, 0, FULL },
	{ "ForcedWindowBeatsFullscreen", "[QVF]\nforce_window=true\nforce_fullscreen=true\n", FULL, 0, 0, 0 },
	{ "Resizable", "", RESIZE, ALLEGRO_RESIZABLE, ALLEGRO_RESIZABLE, RESIZE },
	{ "ForcedResizable", "[QVF]\nforce_resizable=true\n", 0, ALLEGRO_RESIZABLE, ALLEGRO_RESIZABLE, RESIZE },
	{ "OpenGL", "", QVF_FLAG_OPENGL, ALLEGRO_OPENGL, 0, QVF_FLAG_OPENGL },
	{ "ForcedOpenGL", "[QVF]\nforce_opengl=true\n", 0, ALLEGRO_OPENGL, 0, QVF_FLAG_OPENGL },
	{ "ForcedOpenGLOtherValueKeepsRequest", "[QVF]\nforce_opengl=no\n", QVF_FLAG_OPENGL, ALLEGRO_OPENGL, 0,
		QVF_FLAG_OPENGL },
	{ "AspectForcedOff", "[QVF]\nforce_aspect_ratio=false\n", KEEP, 0, 0, 0 },
	{ "AspectForcedOn", "[QVF]\nforce_aspect_ratio=true\n", 0, 0, 0, KEEP },
	{ "AspectKeyAnyOtherValueIsOff", "[QVF]\nforce_aspect_ratio=yes\n", KEEP, 0, 0, 0 },
	{ "Fill", "", KEEP | QVF_FLAG_FILL, 0, 0, KEEP | QVF_FLAG_FILL },
	{ "LetterboxRemovesFill", "[QVF]\nforce_letterbox=true\n", KEEP | QVF_FLAG_FILL, 0, 0, KEEP },
	{ "ResizableFullscreenOpenGL", "", FULL | RESIZE | QVF_FLAG_OPENGL,
		ALLEGRO_FULLSCREEN_WINDOW | ALLEGRO_RESIZABLE | ALLEGRO_OPENGL, ALLEGRO_RESIZABLE,
		FULL | RESIZE | QVF_FLAG_OPENGL },
};

// The row's name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, GfxCreation, ::testing::ValuesIn(creation_cases),
	[](const ::testing::TestParamInfo<CreationCase> &info) { return std::string(info.param.name); });

// `x` and `y` count only when `set_position` is true; the zeros in other rows are fillers.
struct SizeCase
{
	const char *settings;
	int width, height;
	bool set_position;
	int x, y;
};

class GfxCreationSize : public ::testing::TestWithParam<SizeCase>
{
  protected:
	static void SetUpTestSuite() { al_init(); }
};

// The request is 640 by 480 in each case, so a row that expects that size says the saved one was
// turned down or absent.
TEST_P(GfxCreationSize, SavedSizeAndPosition)
{
	const SizeCase &c = GetParam();
	QVF_GFX_PLAN plan = plan_for(c.settings, 640, 480, KEEP, DEVICES, false);
	EXPECT_EQ(plan.width, c.width);
	EXPECT_EQ(plan.height, c.height);
	EXPECT_EQ(plan.set_position, c.set_position);
	if(c.set_position)
	{
		EXPECT_EQ(plan.x, c.x);
		EXPECT_EQ(plan.y, c.y);
	}
}

// A saved size needs both keys, each from 1 to 16384, and is then cut to the screen one side at a
// time: 16384 by 1 gives 1280 by 1. A saved position must leave enough of the window in view:
// x=1270 shows 10 columns and is dropped, while 1248,992 shows a 32 by 32 corner and is kept. The
// last row uses the ends of the int range, where adding a window size could overflow.
static const SizeCase size_cases[] = {
	{ "[QVF]\ndisplay_width=800\ndisplay_height=600\n", 800, 600, false, 0, 0 },
	{ "[QVF]\ndisplay_width=800\n", 640, 480, false, 0, 0 },
	{ "[QVF]\ndisplay_height=600\n", 640, 480, false, 0, 0 },
	{ "[QVF]\ndisplay_width=0\ndisplay_height=600\n", 640, 480, false, 0, 0 },
	{ "[QVF]\ndisplay_width=-800\ndisplay_height=600\n", 640, 480, false, 0, 0 },
	{ "[QVF]\ndisplay_width=16385\ndisplay_height=600\n", 640, 480, false, 0, 0 },
	// A saved size larger than the 1280 by 1024 screen is fitted to it.
	{ "[QVF]\ndisplay_width=16384\ndisplay_height=1\n", 1280, 1, false, 0, 0 },
	{ "[QVF]\ndisplay_width=16384\ndisplay_height=16384\n", 1280, 1024, false, 0, 0 },
	{ "[QVF]\ndisplay_width=1280\ndisplay_height=1025\n", 1280, 1024, false, 0, 0 },
	{ "[QVF]\ndisplay_width=1280\ndisplay_height=1024\n", 1280, 1024, false, 0, 0 },
	// Sizes read as integers: the number a value begins with, 0 (no size) for none.
	{ "[QVF]\ndisplay_width=800px\ndisplay_height=600\n", 800, 600, false, 0, 0 },
	{ "[QVF]\ndisplay_width=abc\ndisplay_height=600\n", 640, 480, false, 0, 0 },
	{ "[QVF]\ndisplay_width=99999999999999999999\ndisplay_height=600\n", 640, 480, false, 0, 0 },
	{ "[QVF]\nsave_window_pos=true\nwindow_pos_x=100\nwindow_pos_y=50\n", 640, 480, true, 100, 50 },
	// Positions read as integers too: 0 for a value that begins with no number.
	{ "[QVF]\nsave_window_pos=true\nwindow_pos_x=abc\nwindow_pos_y=50px\n", 640, 480, true, 0, 50 },
	{ "[QVF]\nwindow_pos_x=100\nwindow_pos_y=50\n", 640, 480, false, 0, 0 },
	{ "[QVF]\nsave_window_pos=true\nwindow_pos_x=100\n", 640, 480, false, 0, 0 },
	// Positions off every screen would hide the window.
	{ "[QVF]\nsave_window_pos=true\nwindow_pos_x=5000\nwindow_pos_y=50\n", 640, 480, false, 0, 0 },
	{ "[QVF]\nsave_window_pos=true\nwindow_pos_x=-5000\nwindow_pos_y=50\n", 640, 480, false, 0, 0 },
	{ "[QVF]\nsave_window_pos=true\nwindow_pos_x=1270\nwindow_pos_y=50\n", 640, 480, false, 0, 0 },
	{ "[QVF]\nsave_window_pos=true\nwindow_pos_x=1248\nwindow_pos_y=992\n", 640, 480, true, 1248, 992 },
	{ "[QVF]\nsave_window_pos=true\nwindow_pos_x=-2147483648\nwindow_pos_y=2147483647\n", 640, 480, false, 0, 0 },
};

// With no name function the cases are numbered by row, so a row put in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Table, GfxCreationSize, ::testing::ValuesIn(size_cases));

// Landscape needs a width strictly greater than the height: 641 by 640 passes, 480 by 480 does
// not.
TEST(GfxCreationOrientation, SquareAndTallWindowsArePortrait)
{
	al_init();
	EXPECT_EQ(plan_for("", 1, 1, 0, 0, false).orientation, ALLEGRO_DISPLAY_ORIENTATION_PORTRAIT);
	EXPECT_EQ(plan_for("", 480, 480, 0, 0, false).orientation, ALLEGRO_DISPLAY_ORIENTATION_PORTRAIT);
	EXPECT_EQ(plan_for("", 480, 640, 0, 0, false).orientation, ALLEGRO_DISPLAY_ORIENTATION_PORTRAIT);
	EXPECT_EQ(plan_for("", 641, 640, 0, 0, false).orientation, ALLEGRO_DISPLAY_ORIENTATION_LANDSCAPE);
}

// `flags` is what is asked for and `current_flags` is what the display has now; the action follows
// from the difference.
struct LiveCase
{
	const char *name;
	const char *settings;
	int flags;
	int current_flags;
	int action;
};

class GfxLive : public ::testing::TestWithParam<LiveCase>
{
  protected:
	static void SetUpTestSuite() { al_init(); }
};

// `plan.flags` stays at the current flags even when a switch is planned: "WindowToFullscreen"
// expects no FULL bit there.
TEST_P(GfxLive, Action)
{
	const LiveCase &c = GetParam();
	QVF_GFX_PLAN plan = plan_for(c.settings, 800, 600, c.flags, DEVICES | c.current_flags, true);
	EXPECT_EQ(plan.action, c.action);
	EXPECT_EQ(plan.width, 800);
	EXPECT_EQ(plan.height, 600);
	EXPECT_EQ(plan.flags, DEVICES | c.current_flags);
}

// Resizability must match first, or the change is refused. force_resizable counts as part of the
// wish, so a plain window with that key is refused even for a plain request. After that the
// fullscreen bits decide: both off resizes, both on keeps, and a difference switches.
static const LiveCase live_cases[] = {
	{ "WindowToWindowResizes", "", 0, 0, QVF_GFX_RESIZE },
	{ "FullscreenToWindow", "", 0, FULL, QVF_GFX_TO_WINDOW },
	{ "WindowToFullscreen", "", FULL, 0, QVF_GFX_TO_FULLSCREEN },
	{ "FullscreenStaysAndIgnoresSize", "", FULL, FULL, QVF_GFX_KEEP },
	{ "CannotBecomeResizable", "", RESIZE, 0, QVF_GFX_REFUSE },
	{ "CannotStopBeingResizable", "", 0, RESIZE, QVF_GFX_REFUSE },
	{ "ForcedResizableCountsForLiveChanges", "[QVF]\nforce_resizable=true\n", 0, 0, QVF_GFX_REFUSE },
	{ "ResizableStaysResizable", "", RESIZE, RESIZE, QVF_GFX_RESIZE },
	{ "CreationKeysAreNotRead", "[QVF]\nforce_window=true\nforce_fullscreen=true\n", FULL, 0, QVF_GFX_TO_FULLSCREEN },
	{ "ForcedFullscreenNotReadLive", "[QVF]\nforce_fullscreen=true\n", 0, 0, QVF_GFX_RESIZE },
};

INSTANTIATE_TEST_SUITE_P(Table, GfxLive, ::testing::ValuesIn(live_cases),
	[](const ::testing::TestParamInfo<LiveCase> &info) { return std::string(info.param.name); });

TEST(GfxSettings, MissingConfigurationReadsAsNoKeys)
{
	QVF_GFX_SETTINGS settings;
	// Filling with 0xff makes the flags start out non-zero, so the checks pass only if the reader
	// clears them itself.
	memset(&settings, 0xff, sizeof(settings));
	qvf_read_gfx_settings(NULL, &settings);
	EXPECT_FALSE(settings.real_fullscreen);
	EXPECT_FALSE(settings.has_force_aspect_ratio);
	EXPECT_FALSE(settings.has_display_size);
	EXPECT_FALSE(settings.has_window_pos);
}
