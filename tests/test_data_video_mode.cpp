// The five video modes: the framework settings keys each one writes and the
// display it asks for, worked out without a display.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>
#include <string>

#include "options.h"
#include "qvf/qvf.h"
#include "video_mode.h"

static std::string key(ALLEGRO_CONFIG *config, const char *name)
{
	const char *value = al_get_config_value(config, "QVF", name);
	return value ? value : "(none)";
}

TEST(VideoModePlan, KeysAndRequestOfEachMode)
{
	static const struct
	{
		int mode;
		const char *fullscreen, *resizable, *width_key, *height_key;
		int width, height, flags;
	} cases[] = {
		{ 0, "false", "false", "640", "480", 640, 480, QVF_FLAG_KEEP_ASPECT },
		{ 1, "false", "false", "960", "720", 960, 720, QVF_FLAG_KEEP_ASPECT },
		{ 2, "false", "false", "1280", "960", 1280, 960, QVF_FLAG_KEEP_ASPECT },
		// A window keeps its size when it becomes resizable.
		{ 3, "false", "true", "(none)", "(none)", 800, 600, QVF_FLAG_KEEP_ASPECT | QVF_FLAG_RESIZABLE },
		{ 4, "true", "false", "(none)", "(none)", 1920, 1080, QVF_FLAG_KEEP_ASPECT | QVF_FLAG_FULLSCREEN },
	};
	for(const auto &c : cases)
	{
		ALLEGRO_CONFIG *config = al_create_config();
		SK_VIDEO_REQUEST request;
		ASSERT_TRUE(sk_plan_video_mode(c.mode, config, 1920, 1080, QVF_FLAG_KEEP_ASPECT, 800, 600, &request));
		EXPECT_EQ(key(config, "force_fullscreen"), c.fullscreen) << c.mode;
		EXPECT_EQ(key(config, "force_resizable"), c.resizable) << c.mode;
		EXPECT_EQ(key(config, "display_width"), c.width_key) << c.mode;
		EXPECT_EQ(key(config, "display_height"), c.height_key) << c.mode;
		EXPECT_EQ(request.width, c.width) << c.mode;
		EXPECT_EQ(request.height, c.height) << c.mode;
		EXPECT_EQ(request.flags, c.flags) << c.mode;
		// Nothing outside the framework's section.
		ALLEGRO_CONFIG_ENTRY *entry;
		EXPECT_EQ(al_get_first_config_entry(config, NULL, &entry), nullptr) << c.mode;
		al_destroy_config(config);
	}
}

TEST(VideoModePlan, ResizableFromFullScreenAsksForTheVirtualSize)
{
	SK_VIDEO_REQUEST request;
	ASSERT_TRUE(sk_plan_video_mode(SK_VIDEO_MODE_RESIZABLE_WINDOW, NULL, 1920, 1080,
		QVF_FLAG_KEEP_ASPECT | QVF_FLAG_FULLSCREEN, 1920, 1080, &request));
	EXPECT_EQ(request.width, 640);
	EXPECT_EQ(request.height, 480);
}

// Without a monitor to ask, full screen is requested at the virtual size
// rather than at a size read from nowhere.
TEST(VideoModePlan, FullScreenOnAMonitorThatCannotBeQueried)
{
	SK_VIDEO_REQUEST request;
	ASSERT_TRUE(sk_plan_video_mode(SK_VIDEO_MODE_FULL_SCREEN, NULL, 0, 0, 0, 0, 0, &request));
	EXPECT_EQ(request.width, 640);
	EXPECT_EQ(request.height, 480);
	EXPECT_EQ(request.flags, QVF_FLAG_KEEP_ASPECT | QVF_FLAG_FULLSCREEN);
}

TEST(VideoModePlan, ValueOutsideTheModesWritesNothing)
{
	for(int mode : { -1, 5, 64 })
	{
		ALLEGRO_CONFIG *config = al_create_config();
		al_set_config_value(config, "QVF", "display_width", "123");
		SK_VIDEO_REQUEST request;
		EXPECT_FALSE(sk_plan_video_mode(mode, config, 1920, 1080, 0, 800, 600, &request)) << mode;
		EXPECT_EQ(key(config, "display_width"), "123");
		EXPECT_EQ(key(config, "force_fullscreen"), "(none)");
		al_destroy_config(config);
	}
}

// Headless, with no system to ask, the monitor check refuses the modes that
// need room and allows the others.
TEST(VideoModeCheck, WithoutAMonitorOnlyTheModesThatNeedNoRoom)
{
	ASSERT_FALSE(al_is_system_installed());
	EXPECT_TRUE(sk_video_mode_okay(SK_VIDEO_MODE_SMALL_WINDOW));
	EXPECT_FALSE(sk_video_mode_okay(SK_VIDEO_MODE_MEDIUM_WINDOW));
	EXPECT_FALSE(sk_video_mode_okay(SK_VIDEO_MODE_LARGE_WINDOW));
	EXPECT_TRUE(sk_video_mode_okay(SK_VIDEO_MODE_RESIZABLE_WINDOW));
	EXPECT_TRUE(sk_video_mode_okay(SK_VIDEO_MODE_FULL_SCREEN));
	EXPECT_FALSE(sk_video_mode_okay(5));
}
