// The framework with a real window: start-up opens the 640 by 480 virtual
// screen, live mode changes, and the main loop's fixed-rate logic with frames
// drawn only when idle, ended by a window-close request.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_x.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <string>

#include "qvf/qvf.h"
#include "qvf/view.h"
#include "support/files.h"
#include "support/skip.h"
#include "support/x11_window.h"

static const int FLAGS = QVF_FLAG_KEYBOARD | QVF_FLAG_MOUSE | QVF_FLAG_KEEP_ASPECT | QVF_FLAG_TOUCH;

static int ticks, frames, frames_without_tick, slow_frames, slow_ticks, close_requests;
static bool ticked, slow, gave_up;

static void loop_logic(void *data)
{
	(void)data;
	ticks++;
	ticked = true;
	if(slow)
		slow_ticks++;
	// Slow frames from the 30th tick on, once a frame has been drawn at full
	// speed: a busy machine can keep the loop behind its ticks, and so draw
	// nothing, for the first ones.
	if(ticks >= 30 && frames > 0)
		slow = true;
	// Close the way a window manager does, once the slow frames have had 60
	// ticks; repeated in case one is lost.
	if(slow_ticks >= 60 && slow_ticks % 30 == 0)
	{
		close_requests++;
		x11_request_close(al_get_x_window_id(qvf_display));
	}
	if(ticks > 1200)
	{
		gave_up = true;
		qvf_exit();
	}
}

// Counts the timer events the loop takes, and any skipped between two of them
// (each carries the timer's count).
static int timer_events, skipped_timer_events;
static int64_t last_timer_count;

static void counting_handler(ALLEGRO_EVENT *event, void *data)
{
	(void)data;
	if(event->type == ALLEGRO_EVENT_TIMER && event->timer.source == qvf_timer)
	{
		if(timer_events > 0 && event->timer.count != last_timer_count + 1)
			skipped_timer_events++;
		last_timer_count = event->timer.count;
		timer_events++;
	}
	qvf_event_handler(event);
}

static void loop_render(void *data)
{
	(void)data;
	frames++;
	if(!ticked)
		frames_without_tick++;
	ticked = false;
	if(slow)
	{
		// Slower than a tick: the loop must skip frames, never ticks.
		slow_frames++;
		usleep(50000);
	}
	al_clear_to_color(al_map_rgb(20, 40, 60));
}

class LiveDisplay : public ::testing::Test
{
  protected:
	static void SetUpTestSuite() { ASSERT_FALSE(use_temp_home().empty()); }
	void SetUp() override
	{
		if(!getenv("DISPLAY"))
			SKIP_TEST() << "needs an X display";
		ASSERT_TRUE(qvf_initialize("DisplayTest", 640, 480, 60.0, loop_logic, loop_render, FLAGS, NULL));
	}
	void TearDown() override
	{
		qvf_finish();
		EXPECT_EQ(qvf_display, nullptr);
	}
};

TEST_F(LiveDisplay, StartUpOpensTheVirtualScreen)
{
	ASSERT_NE(qvf_display, nullptr);
	EXPECT_EQ(al_get_display_width(qvf_display), 640);
	EXPECT_EQ(al_get_display_height(qvf_display), 480);
	EXPECT_EQ(qvf_virtual_display_width, 640);
	EXPECT_EQ(qvf_virtual_display_height, 480);
	ASSERT_NE(qvf_default_view, nullptr);
	EXPECT_EQ(qvf_default_view->width, 640.0f);
	EXPECT_EQ(qvf_default_view->height, 480.0f);
	EXPECT_EQ(qvf_default_view->vp_x, 320.0f);
	EXPECT_EQ(qvf_default_view->vp_y, 240.0f);
	EXPECT_TRUE(qvf_flags & QVF_FLAG_KEEP_ASPECT);
	EXPECT_TRUE(qvf_flags & QVF_FLAG_KEYBOARD);
	EXPECT_FALSE(qvf_flags & QVF_FLAG_FULLSCREEN);
	EXPECT_FALSE(qvf_flags & QVF_FLAG_RESIZABLE);
	EXPECT_FALSE(qvf_flags & QVF_FLAG_NO_DISPLAY);
	EXPECT_STREQ(qvf_window_title, "DisplayTest");
	EXPECT_EQ(
		al_get_new_bitmap_flags() & (ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR), ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
	int x, y;
	al_get_new_window_position(&x, &y);
	EXPECT_EQ(x, INT_MAX) << "later displays get the system's position";
}

TEST_F(LiveDisplay, LiveModeChanges)
{
	ASSERT_NE(qvf_display, nullptr);
	al_remove_config_key(qvf_config, "QVF", "display_width");
	// Resizing to the same size counts as done.
	EXPECT_EQ(qvf_set_gfx_mode(640, 480, FLAGS), 1);
	EXPECT_STREQ(al_get_config_value(qvf_config, "QVF", "display_width"), "640");
	EXPECT_STREQ(al_get_config_value(qvf_config, "QVF", "display_height"), "480");
	EXPECT_STREQ(al_get_config_value(qvf_config, "QVF", "force_fullscreen"), "false");

	// A window made fixed-size cannot become resizable: the display is untouched.
	EXPECT_EQ(qvf_set_gfx_mode(800, 600, FLAGS | QVF_FLAG_RESIZABLE), 2);
	EXPECT_EQ(al_get_display_width(qvf_display), 640);

	// The resize event re-fits the view and records the size.
	al_remove_config_key(qvf_config, "QVF", "display_width");
	ALLEGRO_EVENT event;
	memset(&event, 0, sizeof(event));
	event.type = ALLEGRO_EVENT_DISPLAY_RESIZE;
	event.display.source = qvf_display;
	event.display.width = 640;
	event.display.height = 480;
	qvf_event_handler(&event);
	EXPECT_STREQ(al_get_config_value(qvf_config, "QVF", "display_width"), "640");
}

TEST_F(LiveDisplay, LoopKeepsItsTicksSkipsFramesAndEndsOnClose)
{
	ASSERT_NE(qvf_display, nullptr);
	ticks = frames = frames_without_tick = slow_frames = slow_ticks = close_requests = 0;
	ticked = slow = gave_up = false;
	timer_events = skipped_timer_events = 0;
	std::string file = qvf_config_filename;
	unlink(file.c_str());

	qvf_set_event_handler(counting_handler);
	qvf_run();
	qvf_set_event_handler(NULL);

	EXPECT_FALSE(gave_up) << "the close request never ended the loop";
	EXPECT_TRUE(qvf_quit);
	EXPECT_GE(close_requests, 1);
	EXPECT_GE(ticks, 90);
	EXPECT_EQ(frames_without_tick, 0) << "a frame is drawn only after a tick";
	EXPECT_GT(slow_ticks, 0) << "no frame was drawn at full speed";
	EXPECT_LT(slow_frames, slow_ticks) << "slow frames are skipped";
	// Every timer tick the loop took ran the logic once, and none was passed
	// over; those still queued when the loop ended were dropped, as many as a
	// busy machine left behind.
	EXPECT_EQ(skipped_timer_events, 0);
	EXPECT_EQ(ticks, timer_events);
	EXPECT_LE(ticks, al_get_timer_count(qvf_timer));
	EXPECT_FALSE(al_get_timer_started(qvf_timer));

	std::string text = slurp(file);
	EXPECT_NE(text.find("window_pos_x"), std::string::npos) << text;
	EXPECT_NE(text.find("window_pos_y"), std::string::npos) << text;
}
