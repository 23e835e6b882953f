// Data loading and video modes on a real display: the scratch bitmap's recipe
// and its life around display halts, every video mode applied in turn (some of
// them replace the display) with the assets still held afterwards, and freeing
// everything once, so that no object is destroyed twice or left behind.
#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "assets.h"
#include "data.h"
#include "dictionary.h"
#include "options.h"
#include "profile.h"
#include "qvf/atlas.h"
#include "qvf/qvf.h"
#include "qvf/resource.h"
#include "skimtile.h"
#include "state.h"
#include "support/files.h"
#include "support/skip.h"
#include "video_mode.h"

static const int FLAGS = QVF_FLAG_KEYBOARD | QVF_FLAG_MOUSE | QVF_FLAG_KEEP_ASPECT;

static void no_logic(void *data)
{
	(void)data;
}

// Whether this build's resource manager loads files at all.
static bool resources_load(void)
{
	ALLEGRO_BITMAP *bitmap = NULL;
	qvf_load_resource((void **)&bitmap, QVF_RESOURCE_TYPE_BITMAP, "data/graphics/tile.png", 0, 0, 0);
	if(!bitmap)
		return false;
	if(!qvf_destroy_resource(bitmap))
		al_destroy_bitmap(bitmap);
	return true;
}

class DataOnDisplay : public ::testing::Test
{
  protected:
	static void SetUpTestSuite() { ASSERT_FALSE(use_temp_home().empty()); }
	void SetUp() override
	{
		if(!getenv("DISPLAY"))
			SKIP_TEST() << "needs an X display";
		ASSERT_EQ(chdir(SKIMTILE_BINARY_DIR), 0);
		ASSERT_TRUE(qvf_initialize("SkimtileDataTest", 640, 480, 60.0, no_logic, no_logic, FLAGS, NULL));
		ASSERT_NE(qvf_display, nullptr);
		// Samples load with the audio add-on installed; no voice is needed, and
		// without one the add-on leaves no thread of its own behind.
		ASSERT_TRUE(al_install_audio());
		ASSERT_TRUE(al_init_acodec_addon());
	}
	void TearDown() override
	{
		sk_free_data();
		qvf_finish();
		al_uninstall_audio();
	}
};

TEST_F(DataOnDisplay, ScratchBitmapRecipe)
{
	al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP);
	ASSERT_TRUE(sk_create_scratch_bitmap());
	ALLEGRO_BITMAP *scratch = sk_bitmap[SK_SCRATCH_BITMAP];
	ASSERT_NE(scratch, nullptr);
	EXPECT_EQ(al_get_bitmap_width(scratch), 512);
	EXPECT_EQ(al_get_bitmap_height(scratch), 64);
	int wanted = ALLEGRO_NO_PRESERVE_TEXTURE | ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR;
	EXPECT_EQ(al_get_bitmap_flags(scratch) & wanted, wanted);
	EXPECT_EQ(al_get_new_bitmap_flags(), ALLEGRO_VIDEO_BITMAP) << "the caller's new-bitmap flags were not restored";
	// Making it again keeps the one there.
	EXPECT_TRUE(sk_create_scratch_bitmap());
	EXPECT_EQ(sk_bitmap[SK_SCRATCH_BITMAP], scratch);
}

TEST_F(DataOnDisplay, ScratchBitmapGoesWithAHaltAndComesBackOnResume)
{
	ASSERT_TRUE(sk_create_scratch_bitmap());
	ALLEGRO_EVENT event;
	event.type = ALLEGRO_EVENT_DISPLAY_HALT_DRAWING;
	event.display.source = NULL;
	sk_event_handler(&event, NULL);
	EXPECT_EQ(sk_bitmap[SK_SCRATCH_BITMAP], nullptr);
	event.type = ALLEGRO_EVENT_DISPLAY_RESUME_DRAWING;
	sk_event_handler(&event, NULL);
	EXPECT_NE(sk_bitmap[SK_SCRATCH_BITMAP], nullptr);
}

// The modes in an order that both changes the live display and replaces it
// (a window cannot become resizable, nor stop being so, in place).
TEST_F(DataOnDisplay, EveryVideoModeKeepsTheAssetsAndTheDisplay)
{
	bool full = resources_load();
	if(full)
		ASSERT_TRUE(sk_load_data());
	else
	{
		// Without a resource manager only what bypasses it can be loaded.
		for(const SK_ASSET_FILE &asset : sk_animation_file)
			ASSERT_TRUE(sk_load_animation(asset.index, asset.file)) << asset.file;
		ASSERT_TRUE(sk_create_scratch_bitmap());
	}

	static const int modes[] = {
		SK_VIDEO_MODE_SMALL_WINDOW,
		SK_VIDEO_MODE_MEDIUM_WINDOW,
		SK_VIDEO_MODE_RESIZABLE_WINDOW,
		SK_VIDEO_MODE_SMALL_WINDOW,
		SK_VIDEO_MODE_FULL_SCREEN,
		SK_VIDEO_MODE_RESIZABLE_WINDOW,
		SK_VIDEO_MODE_MEDIUM_WINDOW,
	};
	for(int mode : modes)
	{
		sk_option[SK_OPTION_VIDEO_MODE] = mode;
		ASSERT_TRUE(sk_initialize_video_mode()) << mode;
		ASSERT_NE(qvf_display, nullptr) << mode;
		EXPECT_NE(sk_bitmap[SK_SCRATCH_BITMAP], nullptr) << mode;
		bool resizable = al_get_display_flags(qvf_display) & ALLEGRO_RESIZABLE;
		EXPECT_EQ(resizable, mode == SK_VIDEO_MODE_RESIZABLE_WINDOW) << mode;
		if(mode == SK_VIDEO_MODE_SMALL_WINDOW || mode == SK_VIDEO_MODE_MEDIUM_WINDOW)
		{
			EXPECT_EQ(al_get_display_width(qvf_display), mode ? 960 : 640) << mode;
			EXPECT_EQ(al_get_display_height(qvf_display), mode ? 720 : 480) << mode;
		}
		if(full)
		{
			for(const SK_ASSET_FILE &asset : sk_bitmap_file)
				EXPECT_NE(sk_bitmap[asset.index], nullptr) << "bitmap " << asset.index << " after mode " << mode;
			for(int i = 0; i < SK_TTF_FONTS; i++)
				EXPECT_NE(sk_font[i], nullptr) << "font " << i << " after mode " << mode;
			EXPECT_NE(sk_ascii_font[0], nullptr) << mode;
			// The atlases were rebuilt with the resources: the tile and the
			// meters are drawn from the pages again, not from stand-alone copies.
			ASSERT_NE(sk_atlas[0], nullptr);
			ASSERT_NE(sk_atlas[1], nullptr);
			EXPECT_EQ(al_get_parent_bitmap(sk_bitmap[5]), sk_atlas[0]->page) << mode;
			EXPECT_EQ(al_get_parent_bitmap(sk_bitmap[1]), sk_atlas[1]->page) << mode;
		}
		// Drawing the assets must still work on whatever display there is now.
		al_set_target_backbuffer(qvf_display);
		if(sk_bitmap[5])
			al_draw_bitmap(sk_bitmap[5], 0, 0, 0);
		al_draw_bitmap(sk_bitmap[SK_SCRATCH_BITMAP], 0, 0, 0);
	}
	sk_free_data();
	for(int i = 0; i < SK_MAX_BITMAPS; i++)
		EXPECT_EQ(sk_bitmap[i], nullptr) << i;
	for(int i = 0; i < SK_MAX_ANIMATIONS; i++)
		EXPECT_EQ(sk_animation[i], nullptr) << i;
	EXPECT_EQ(sk_atlas[0], nullptr);
	EXPECT_EQ(sk_dictionary, nullptr);
	EXPECT_EQ(sk_profiles, nullptr);
}

// A mode the display already has is not applied again: the window is not
// resized or cleared; another mode is, and writes its keys as before.
TEST_F(DataOnDisplay, TheModeTheDisplayHasIsLeftAsItIs)
{
	ALLEGRO_DISPLAY *display = qvf_display;
	ASSERT_EQ(al_get_display_width(display), 640);
	al_set_target_backbuffer(display);
	al_set_clipping_rectangle(0, 0, 640, 480);
	al_clear_to_color(al_map_rgb(255, 0, 0));
	sk_option[SK_OPTION_VIDEO_MODE] = SK_VIDEO_MODE_SMALL_WINDOW;
	ASSERT_TRUE(sk_initialize_video_mode());
	EXPECT_EQ(qvf_display, display);
	unsigned char r, g, b;
	al_unmap_rgb(al_get_pixel(al_get_backbuffer(qvf_display), 10, 10), &r, &g, &b);
	EXPECT_EQ(r, 255) << "the frame was cleared";
	EXPECT_STREQ(al_get_config_value(qvf_config, "QVF", "display_width"), "640");
	EXPECT_STREQ(al_get_config_value(qvf_config, "QVF", "force_fullscreen"), "false");

	sk_option[SK_OPTION_VIDEO_MODE] = SK_VIDEO_MODE_MEDIUM_WINDOW;
	ASSERT_TRUE(sk_initialize_video_mode());
	ASSERT_NE(qvf_display, nullptr);
	EXPECT_EQ(al_get_display_width(qvf_display), 960);
	EXPECT_STREQ(al_get_config_value(qvf_config, "QVF", "display_width"), "960");
	al_unmap_rgb(al_get_pixel(al_get_backbuffer(qvf_display), 10, 10), &r, &g, &b);
	EXPECT_EQ(r, 0) << "a resized window starts black";
}

TEST_F(DataOnDisplay, LoadsEverythingAndFreesItOnce)
{
	ASSERT_TRUE(resources_load()) << "the resource manager does not load files";
	ASSERT_TRUE(sk_load_data());
	for(const SK_ASSET_FILE &asset : sk_animation_file)
		EXPECT_NE(sk_animation[asset.index], nullptr) << asset.index;
	EXPECT_EQ(sk_animation[0], nullptr);
	EXPECT_EQ(sk_bitmap[6], nullptr);
	EXPECT_NE(sk_atlas[0], nullptr);
	EXPECT_NE(sk_atlas[1], nullptr);
	for(const SK_ASSET_FILE &asset : sk_sample_file)
		EXPECT_NE(sk_sample[asset.index], nullptr) << asset.index;
	EXPECT_EQ(sk_sample[5], nullptr);
	EXPECT_NE(sk_dictionary, nullptr);
	EXPECT_NE(sk_dictionary_checksum, 0u);
	ASSERT_NE(sk_profiles, nullptr);
	sk_free_data();
	sk_free_data();
	EXPECT_EQ(qvf_resources, 0) << "records of freed resources remain";
}

// Start-up loads what the title draws, with the word list and the profiles;
// the rest comes one part a call, or all at once, and ends as sk_load_data.
TEST_F(DataOnDisplay, StartUpLoadsTheTitlesShareFirstAndTheRestAfter)
{
	ASSERT_TRUE(resources_load()) << "the resource manager does not load files";
	sk_start_reading_dictionary();
	ASSERT_TRUE(sk_start_loading_data(NULL));
	EXPECT_TRUE(sk_data_loading());
	EXPECT_NE(sk_bitmap[SK_BITMAP_TILE], nullptr);
	EXPECT_NE(sk_animation[SK_ANIMATION_PARTICLE], nullptr);
	EXPECT_NE(sk_bitmap[SK_SCRATCH_BITMAP], nullptr);
	for(int i = 0; i < SK_TTF_FONTS; i++)
		EXPECT_NE(sk_font[i], nullptr) << i;
	ASSERT_NE(sk_dictionary, nullptr);
	EXPECT_NE(sk_dictionary_checksum, 0u);
	EXPECT_NE(sk_profiles, nullptr);
	EXPECT_EQ(sk_animation[SK_ANIMATION_PLAYER_0], nullptr);
	EXPECT_EQ(sk_bitmap[SK_BITMAP_LIFE], nullptr);
	EXPECT_EQ(sk_ascii_font[SK_ASCII_FONT_OUTLINE], nullptr);
	EXPECT_EQ(sk_atlas[SK_ATLAS_SPRITES], nullptr);

	// One part at a time: the play's pictures first, the sounds last.
	sk_continue_loading_data();
	EXPECT_NE(sk_animation[SK_ANIMATION_PLAYER_0], nullptr);
	EXPECT_EQ(sk_bitmap[SK_BITMAP_LIFE], nullptr);
	int calls = 1;
	while(sk_data_loading() && calls < 100)
	{
		sk_continue_loading_data();
		calls++;
	}
	EXPECT_FALSE(sk_data_loading());
	EXPECT_GT(calls, 2);
	for(const SK_ASSET_FILE &asset : sk_animation_file)
		EXPECT_NE(sk_animation[asset.index], nullptr) << asset.index;
	for(const SK_ASSET_FILE &asset : sk_bitmap_file)
		EXPECT_NE(sk_bitmap[asset.index], nullptr) << asset.index;
	for(const SK_ASSET_FILE &asset : sk_sample_file)
		EXPECT_NE(sk_sample[asset.index], nullptr) << asset.index;
	EXPECT_NE(sk_ascii_font[SK_ASCII_FONT_OUTLINE], nullptr);
	ASSERT_NE(sk_atlas[SK_ATLAS_SPRITES], nullptr);
	EXPECT_EQ(al_get_parent_bitmap(sk_bitmap[SK_BITMAP_TILE]), sk_atlas[SK_ATLAS_SPRITES]->page);
	sk_continue_loading_data(); // nothing left: nothing happens
	sk_finish_loading_data();
	EXPECT_FALSE(sk_data_loading());
}

// A state other than the title finishes the loading before its first tick.
TEST_F(DataOnDisplay, AnyOtherStateFinishesTheLoadingAtOnce)
{
	ASSERT_TRUE(resources_load()) << "the resource manager does not load files";
	ASSERT_TRUE(sk_start_loading_data(NULL));
	int state = sk_state, tick = sk_tick;
	sk_state = SK_STATE_TITLE;
	sk_tick = 0;
	sk_logic(NULL); // the first tick: the first frame is still to come
	EXPECT_TRUE(sk_data_loading());
	sk_state = SK_STATE_TITLE_CREDITS;
	sk_logic(NULL);
	EXPECT_FALSE(sk_data_loading());
	EXPECT_NE(sk_sample[SK_SAMPLE_THAW], nullptr);
	sk_state = state;
	sk_tick = tick;
}
