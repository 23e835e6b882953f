// The maker's logo intro: its blocks from our logo and from logos that are
// opaque, transparent, larger or smaller than the sampled area (never more
// blocks than the arrays hold, never a pixel read outside the picture), its
// timeline with and without a click, and the hand-over to the title. No
// display; pictures are memory bitmaps.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_image.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <string>

#include "logo.h"
#include "message.h"
#include "qvf/qvf.h"
#include "skimtile.h"
#include "state.h"
#include "support/files.h"
#include "support/audio.h"

namespace
{

// The intro keeps its state in globals, so each test clears the touch, tick, fade and done values
// first and releases the pictures in TearDown, which gtest runs even after a failed ASSERT.
class Logo : public ::testing::Test
{
  protected:
	std::string dir;
	void SetUp() override
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
		// The flag only affects bitmaps made after it, so it is set before any picture is created
		// or loaded. Memory bitmaps need no display.
		al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
		dir = make_temp_dir();
		ASSERT_FALSE(dir.empty());
		memset(qvf_touch, 0, sizeof(qvf_touch));
		qv_logo_tick = qv_logo_fade = 0;
		qv_logo_done = false;
		// A fixed seed gives every test the same rand() sequence, so a failure can be repeated.
		srand(5);
	}
	void TearDown() override
	{
		qv_logo_finish();
		remove_tree(dir);
		memset(qvf_touch, 0, sizeof(qvf_touch));
	}
	// A picture of the given size: opaque inside the rectangle, clear outside.
	std::string picture(const char *name, int w, int h, int x1, int y1, int x2, int y2)
	{
		ALLEGRO_BITMAP *b = al_create_bitmap(w, h);
		EXPECT_NE(b, nullptr);
		if(!b)
			return "";
		ALLEGRO_STATE state;
		// Drawing needs the new bitmap as target. Restoring the old target before the bitmap is
		// destroyed keeps later drawing off a freed picture.
		al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
		al_set_target_bitmap(b);
		al_clear_to_color(al_map_rgba(0, 0, 0, 0));
		// The bounds clip the rectangle to the picture, and an empty one (0, 0, 0, 0) leaves it
		// fully clear.
		for(int y = y1; y < y2 && y < h; y++)
			for(int x = x1; x < x2 && x < w; x++)
				al_put_pixel(x, y, al_map_rgba(200, 40, 90, 255));
		al_restore_state(&state);
		std::string path = dir + "/" + name;
		EXPECT_TRUE(al_save_bitmap(path.c_str(), b));
		al_destroy_bitmap(b);
		return path;
	}
	// Ticks until done; the tick the intro ended on (0 when it did not).
	static int run(int click_at)
	{
		// The limit turns an intro that never ends into a result of 0 instead of a hang.
		for(int tick = 1; tick <= 1000; tick++)
		{
			// The touch is down for exactly one tick. Ticks start at 1, so a click_at of 0 means
			// no click.
			qvf_touch[0].active = tick == click_at;
			qv_logo_logic();
			if(qv_logo_done)
				return tick;
		}
		return 0;
	}
};

TEST_F(Logo, OurLogoGivesBlocksWhereItIsDrawn)
{
	ASSERT_TRUE(qv_logo_setup(QV_LOGO_FILE, QV_LOGO_SAMPLE_FILE)) << "the generated data tree is missing";
	EXPECT_GT(qv_logo_pixels, 300);
	EXPECT_LT(qv_logo_pixels, QV_LOGO_MAX_PIXELS) << "our logo needs no capping";
	EXPECT_NE(qv_logo_pixel_bitmap, nullptr);
	EXPECT_EQ(al_get_bitmap_width(qv_logo_pixel_bitmap), 10);
	EXPECT_EQ(al_get_bitmap_height(qv_logo_pixel_bitmap), 10);
	for(int i = 0; i < qv_logo_pixels; i++)
	{
		const QV_LOGO_PIXEL &p = qv_logo_pixel[i];
		// Both ranges span 40 steps of 10: 120 + 39 * 10 = 510 across and 40 + 39 * 10 = 430 down.
		EXPECT_GE(p.x, 120.0f);
		EXPECT_LE(p.x, 510.0f);
		EXPECT_GE(p.y, 40.0f);
		EXPECT_LE(p.y, 430.0f);
		EXPECT_EQ(fmodf(p.x - 120.0f, 10.0f), 0.0f);
		EXPECT_LT(p.z, 0.0f);
		if(i > 0)
		{
			EXPECT_LE(p.z, qv_logo_pixel[i - 1].z) << "sorted by z from the greatest down";
		}
	}
	EXPECT_EQ(qv_logo_pixel_list_size, 0) << "every block was picked once";
}

TEST_F(Logo, BlocksNeverExceedTheArraysNorReadOutsideTheLogo)
{
	// The counts fit one sample per 10 x 10 cell, at offset 5 in it. A width of 95 holds samples 5
	// to 85, so 9 columns; a height of 55 holds 5 to 45, so 5 rows. A width of 6 still holds
	// sample 5, while 4 holds none.
	struct
	{
		const char *what;
		int w, h;
		int x1, y1, x2, y2; // the opaque part
		int blocks;
	} cases[] = {
		{ "opaque 400 x 400", 400, 400, 0, 0, 400, 400, QV_LOGO_MAX_PIXELS },
		{ "opaque and larger", 700, 600, 0, 0, 700, 600, QV_LOGO_MAX_PIXELS },
		{ "clear", 400, 400, 0, 0, 0, 0, 0 },
		{ "opaque, smaller than the grid", 95, 55, 0, 0, 95, 55, 9 * 5 },
		{ "one column wide", 6, 400, 0, 0, 6, 400, 40 },
		{ "smaller than one block", 4, 4, 0, 0, 4, 4, 0 },
		{ "a 100 x 100 square", 400, 400, 100, 100, 200, 200, 100 },
	};
	for(auto &c : cases)
	{
		std::string path = picture("logo.png", c.w, c.h, c.x1, c.y1, c.x2, c.y2);
		ASSERT_TRUE(qv_logo_setup(path.c_str(), NULL)) << c.what;
		// Setup runs again for each case with no finish between, so an exact count also shows that
		// blocks from the case before are not added in.
		EXPECT_EQ(qv_logo_pixels, c.blocks) << c.what;
		EXPECT_EQ(qv_logo_sample, nullptr);
		for(int i = 0; i < qv_logo_pixels; i++)
		{
			// Blocks start at x 120 and y 40, so taking off 115 and 35 gives back the sampled
			// pixel, which must lie inside the picture.
			EXPECT_LT(qv_logo_pixel[i].x - 115.0f, (float)c.w) << c.what;
			EXPECT_LT(qv_logo_pixel[i].y - 35.0f, (float)c.h) << c.what;
		}
	}
}

TEST_F(Logo, BlocksSettleTenATickFromTick120)
{
	std::string path = picture("logo.png", 400, 400, 0, 0, 400, 100); // 400 blocks
	ASSERT_TRUE(qv_logo_setup(path.c_str(), NULL));
	ASSERT_EQ(qv_logo_pixels, 400);
	auto at_rest = []
	{
		int n = 0;
		for(int i = 0; i < qv_logo_pixels; i++)
			n += qv_logo_pixel[i].z == 0.0f;
		return n;
	};
	for(int i = 0; i < 119; i++)
		qv_logo_logic();
	EXPECT_EQ(at_rest(), 0);
	// Block k (in the order they were picked) is due at tick 120 + k / 10.
	for(int tick = 120; tick < 160; tick++)
	{
		qv_logo_logic();
		// Tick 120 brings the first ten to rest, and tick 159 gives 10 * 40 = 400, which is all of
		// them.
		EXPECT_EQ(at_rest(), 10 * (tick - 119)) << "tick " << tick;
	}
}

TEST_F(Logo, TimelineWithAndWithoutAClick)
{
	std::string path = picture("logo.png", 400, 400, 0, 0, 0, 0);
	// A click ends the intro 60 ticks later: 100 gives 160. The unclicked end at 330 fits a fade
	// that starts at 270, so a click from then on gains nothing.
	struct
	{
		const char *what;
		int click_at;
		int done_at;
	} cases[] = {
		{ "no click", 0, 330 },
		{ "a click at tick 100", 100, 160 },
		{ "a click at tick 1", 1, 61 },
		{ "a click at tick 269", 269, 329 },
		{ "a click at tick 270 changes nothing", 270, 330 },
		{ "a click at tick 300 changes nothing", 300, 330 },
	};
	for(auto &c : cases)
	{
		// The previous case left the counters at its end and the done flag set, so they are
		// cleared before the next timeline starts.
		qv_logo_tick = qv_logo_fade = 0;
		qv_logo_done = false;
		ASSERT_TRUE(qv_logo_setup(path.c_str(), NULL)) << "a fully clear logo still runs";
		EXPECT_EQ(run(c.click_at), c.done_at) << c.what;
		EXPECT_EQ(qv_logo_tick, c.done_at) << c.what << ": the blocks keep flying";
	}
}

TEST_F(Logo, SetupFailsWithoutItsPictures)
{
	std::string path = picture("logo.png", 40, 40, 0, 0, 40, 40);
	EXPECT_FALSE(qv_logo_setup((dir + "/missing.png").c_str(), NULL));
	EXPECT_FALSE(qv_logo_setup(NULL, NULL));
	EXPECT_TRUE(qv_logo_setup(path.c_str(), (dir + "/missing.wav").c_str())) << "a missing sound is allowed";
	EXPECT_EQ(qv_logo_sample, nullptr);

	// Without the block picture beside it.
	char here[1024];
	ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
	// The block picture is looked up from the working directory, so moving to the temp folder
	// hides it while the logo itself still loads. The directory belongs to the whole process and
	// is put back for the tests that follow.
	ASSERT_EQ(chdir(dir.c_str()), 0);
	EXPECT_FALSE(qv_logo_setup(path.c_str(), NULL));
	EXPECT_NE(qv_logo_bitmap, nullptr) << "what was made stays until the finish";
	ASSERT_EQ(chdir(here), 0);
	qv_logo_finish();
	EXPECT_EQ(qv_logo_bitmap, nullptr);
	EXPECT_EQ(qv_logo_pixel_parent_bitmap, nullptr);
	EXPECT_EQ(qv_logo_pixel_bitmap, nullptr);
}

TEST_F(Logo, StateZeroHandsOverToTheTitle)
{
	std::string path = picture("logo.png", 400, 400, 0, 0, 50, 50);
	ASSERT_TRUE(qv_logo_setup(path.c_str(), NULL));
	sk_state = SK_STATE_LOGO;
	int ticks = 0;
	while(sk_state == SK_STATE_LOGO && ticks < 1000)
	{
		sk_state_logic(sk_state);
		ticks++;
	}
	// The same length as the unclicked timeline, so the hand-over happens on the very tick the
	// intro ends.
	EXPECT_EQ(ticks, 330);
	EXPECT_EQ(sk_state, SK_STATE_TITLE);
	EXPECT_TRUE(sk_fading) << "the title fades in from black";
	EXPECT_EQ(qv_logo_bitmap, nullptr) << "the intro's pictures are freed";
	// The fade is global too, and is stopped here so that it does not run on into another test.
	sk_stop_fade();
}

TEST(LogoOrder, GreatestZFirst)
{
	struct
	{
		float a, b;
		int order;
	} cases[] = { { -10, -5, 1 }, { -5, -10, -1 }, { -3, -3, 0 }, { 0, -600, -1 } };
	// The sorter follows the qsort convention: a positive result puts b first, so for -10 and -5
	// it returns 1 and -5 comes out ahead.
	for(auto &c : cases)
	{
		QV_LOGO_PIXEL a = {}, b = {};
		a.z = c.a;
		b.z = c.b;
		EXPECT_EQ(pixel_sorter(&a, &b), c.order) << c.a << " " << c.b;
	}
}

} // namespace
