// The options menu's video mode arrows on a real display: each press moves to
// the next mode the monitor allows and applies it to the window at once.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "data.h"
#include "front_end.h"
#include "menu.h"
#include "menu_proc.h"
#include "options.h"
#include "qvf/gui.h"
#include "qvf/qvf.h"
#include "skimtile.h"
#include "support/files.h"
#include "support/front_fakes.h"
#include "support/skip.h"
#include "title.h"

static const int FLAGS = QVF_FLAG_KEYBOARD | QVF_FLAG_MOUSE | QVF_FLAG_KEEP_ASPECT;

static void no_logic(void *) {}

class VideoOption : public ::testing::Test
{
  protected:
	static void SetUpTestSuite() { ASSERT_FALSE(use_temp_home().empty()); }
	void SetUp() override
	{
		if(!getenv("DISPLAY"))
			SKIP_TEST() << "needs an X display";
		ASSERT_TRUE(qvf_initialize("SkimtileMenuVideoTest", 640, 480, 60.0, no_logic, no_logic, FLAGS, NULL));
		ASSERT_NE(qvf_display, nullptr);
		front_fakes_reset();
		memset(qvf_key, 0, sizeof(qvf_key));
		sk_state = SK_STATE_TITLE;
		ASSERT_TRUE(sk_title_init());
		sk_create_options_menu("OPTIONS", "BACK");
		sk_select_menu(SK_MENU_OPTIONS);
	}
	void TearDown() override
	{
		sk_title_exit();
		sk_destroy_scratch_bitmap();
		qvf_finish();
		sk_current_menu = SK_MENU_MAIN;
	}
	// Presses the left or right arrow of the video mode row.
	static void press(bool right)
	{
		QVF_GUI *gui = sk_menu[SK_MENU_OPTIONS];
		int at = -1;
		for(int i = 0; gui && i < gui->element_count; i++)
		{
			if(gui->element[i].text && !strcmp(gui->element[i].text, "VIDEO MODE"))
				at = i;
		}
		ASSERT_GE(at, 0);
		gui->hover_element = at + (right ? 3 : 2);
		qvf_activate_selected_gui_element(gui, NULL);
		EXPECT_EQ(sk_current_menu, SK_MENU_OPTIONS);
	}
	// The mode the arrow should reach: the next one round the five that the
	// monitor allows.
	static int next_allowed(int mode, int step)
	{
		for(int tried = 0; tried < 5; tried++)
		{
			mode = (mode + step + 5) % 5;
			if(sk_video_mode_okay(mode))
				return mode;
		}
		return -1;
	}
	static void expect_display(int mode)
	{
		ASSERT_NE(qvf_display, nullptr) << mode;
		EXPECT_FALSE(qvf_quit) << mode;
		bool resizable = al_get_display_flags(qvf_display) & ALLEGRO_RESIZABLE;
		EXPECT_EQ(resizable, mode == SK_VIDEO_MODE_RESIZABLE_WINDOW) << mode;
		EXPECT_EQ((qvf_flags & QVF_FLAG_FULLSCREEN) != 0, mode == SK_VIDEO_MODE_FULL_SCREEN) << mode;
		if(mode == SK_VIDEO_MODE_SMALL_WINDOW || mode == SK_VIDEO_MODE_MEDIUM_WINDOW)
		{
			EXPECT_EQ(al_get_display_width(qvf_display), mode ? 960 : 640) << mode;
			EXPECT_EQ(al_get_display_height(qvf_display), mode ? 720 : 480) << mode;
		}
	}
};

TEST_F(VideoOption, ArrowsSkipModesTheMonitorRefusesAndApplyTheModeAtOnce)
{
	// Windows and full screen always fit; the large window needs a monitor
	// wider than 1280, which this one is not.
	ALLEGRO_MONITOR_INFO info;
	ASSERT_TRUE(al_get_monitor_info(0, &info));
	for(int mode : { SK_VIDEO_MODE_SMALL_WINDOW, SK_VIDEO_MODE_RESIZABLE_WINDOW, SK_VIDEO_MODE_FULL_SCREEN })
		EXPECT_TRUE(sk_video_mode_okay(mode)) << mode;
	if(info.x2 - info.x1 <= 1280)
	{
		EXPECT_FALSE(sk_video_mode_okay(SK_VIDEO_MODE_LARGE_WINDOW));
	}

	int mode = sk_option[SK_OPTION_VIDEO_MODE];
	ASSERT_EQ(mode, SK_VIDEO_MODE_SMALL_WINDOW);
	// Once round to the right and back round to the left.
	for(int step : { 1, 1, 1, 1, -1, -1, -1, -1 })
	{
		int expected = next_allowed(mode, step);
		press(step > 0);
		EXPECT_EQ(sk_option[SK_OPTION_VIDEO_MODE], expected) << "from " << mode << " by " << step;
		mode = sk_option[SK_OPTION_VIDEO_MODE];
		expect_display(mode);
		EXPECT_TRUE(sk_video_mode_okay(mode)) << mode;
	}
	EXPECT_EQ(mode, SK_VIDEO_MODE_SMALL_WINDOW);
}
