// Views and bitmap squeezing on a real display.
#include <gtest/gtest.h>
#include <string>
#include "qvf/qvf.h"
#include "qvf/view.h"
#include "qvf/bitmap.h"
#include "qvf/draw.h"

namespace
{

// Exercises squeezing, resizing and letterboxed drawing against one 640x360 window that the suite
// opens before its first test and closes after its last. The virtual screen is 320x240, so its
// shape differs from the window's and an aspect-keeping view must leave bars. Tests work on
// bitmaps they create and destroy themselves, and read single pixels back to judge the result. The
// new-bitmap flags and the default view are global state, so the teardown after each test resets
// the flags and destroys the default view.
class Display : public ::testing::Test
{
  protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		al_set_new_display_flags(ALLEGRO_WINDOWED);
		qvf_display = al_create_display(640, 360);
		ASSERT_NE(qvf_display, nullptr);
		qvf_virtual_display_width = 320;
		qvf_virtual_display_height = 240;
	}
	static void TearDownTestSuite()
	{
		if(qvf_display)
			al_destroy_display(qvf_display);
		qvf_display = NULL;
	}
	void TearDown() override
	{
		qvf_destroy_view(qvf_default_view);
		al_set_new_bitmap_flags(0);
	}
	// Saves and restores only the drawing target, so the caller's target survives but the memory
	// flag stays set: bitmaps created later in the same test are memory bitmaps too, until the
	// flags are changed. The caller destroys the result.
	static ALLEGRO_BITMAP *memory_bitmap(int w, int h, ALLEGRO_COLOR color)
	{
		al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
		ALLEGRO_BITMAP *b = al_create_bitmap(w, h);
		ALLEGRO_STATE state;
		al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
		al_set_target_bitmap(b);
		al_clear_to_color(color);
		al_restore_state(&state);
		return b;
	}
};

TEST_F(Display, SqueezeCopiesWhatFitsAndShrinksWhatDoesNot)
{
	int max_size = al_get_display_option(qvf_display, ALLEGRO_MAX_BITMAP_SIZE);
	ASSERT_GT(max_size, 0);
	ALLEGRO_COLOR blue = al_map_rgb(0, 0, 255);

	ALLEGRO_BITMAP *small = memory_bitmap(8, 4, blue);
	int w = 0, h = 0;
	testing::internal::CaptureStdout();
	ALLEGRO_BITMAP *copy = qvf_squeeze_bitmap(small, &w, &h);
	// The captured output has to match exactly, so the wording and order of these messages are
	// part of what is tested.
	std::string expected = "max size = " + std::to_string(max_size) + "\nclone (8, 4) (8, 4)\n";
	EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(w, 8);
	EXPECT_EQ(h, 4);

	// One column too wide: resampled to the maximum width at its own height.
	ALLEGRO_BITMAP *wide = memory_bitmap(max_size + 1, 3, blue);
	testing::internal::CaptureStdout();
	// The width pointer may be NULL when the caller wants only the height.
	ALLEGRO_BITMAP *squeezed = qvf_squeeze_bitmap(wide, NULL, &h);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "max size = " + std::to_string(max_size) + "\n");
	ASSERT_NE(squeezed, nullptr);
	EXPECT_EQ(al_get_bitmap_width(squeezed), max_size);
	EXPECT_EQ(al_get_bitmap_height(squeezed), 3);
	EXPECT_EQ(h, 3);
	// The source is one solid colour, so blending neighbours at whatever fraction must still give
	// full blue, even in the last column and row.
	ALLEGRO_COLOR c = al_get_pixel(squeezed, max_size - 1, 2);
	EXPECT_NEAR(c.b, 1.0f, 1e-3);
	al_destroy_bitmap(squeezed);
	al_destroy_bitmap(wide);
	al_destroy_bitmap(copy);
	al_destroy_bitmap(small);
}

TEST_F(Display, ResizingVideoBitmaps)
{
	// Zero flags ask for video bitmaps; the assertion on the source's flags confirms that the
	// video path is the one under test.
	al_set_new_bitmap_flags(0);
	ALLEGRO_BITMAP *source = al_create_bitmap(2, 2);
	ASSERT_NE(source, nullptr);
	ASSERT_FALSE(al_get_bitmap_flags(source) & ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
	al_set_target_bitmap(source);
	al_clear_to_color(al_map_rgb(0, 0, 0));
	al_put_pixel(1, 0, al_map_rgb(255, 255, 255));
	al_put_pixel(1, 1, al_map_rgb(255, 255, 255));
	al_restore_state(&state);

	// Resizing has to draw into its new bitmap, so the target is noted here to check that it is
	// put back afterwards.
	ALLEGRO_BITMAP *target = al_get_target_bitmap();
	ALLEGRO_BITMAP *result = qvf_resize_bitmap(source, 4, 4);
	ASSERT_NE(result, nullptr);
	EXPECT_FALSE(al_get_bitmap_flags(result) & ALLEGRO_MEMORY_BITMAP);
	EXPECT_EQ(al_get_target_bitmap(), target);
	for(int i = 0; i < 4; i++)
		EXPECT_NEAR(al_get_pixel(result, i, 3).r, i * 0.25f, 1.0f / 255) << "column " << i;
	al_destroy_bitmap(result);
	al_destroy_bitmap(source);
}

// Drawn into a memory bitmap of the display's size: software drawing, while the
// display holds deferred drawing (selection releases and holds it again).
TEST_F(Display, DrawingThroughALetterboxedViewWhileDrawingIsHeld)
{
	// 320x240 on 640x360: scale 1.5 with 80-pixel bars left and right.
	qvf_default_view = qvf_create_view(0, 0, 640, 360, 160, 120, QVF_FLAG_KEEP_ASPECT);
	ASSERT_NE(qvf_default_view, nullptr);
	ALLEGRO_BITMAP *screen = memory_bitmap(640, 360, al_map_rgb(0, 0, 0));
	ALLEGRO_BITMAP *red = memory_bitmap(16, 16, al_map_rgb(255, 0, 0));
	ASSERT_NE(screen, nullptr);
	ASSERT_NE(red, nullptr);
	al_set_target_bitmap(screen);

	al_hold_bitmap_drawing(true);
	qvf_select_view(qvf_default_view);
	// The whole virtual screen covered: only the area between the bars is drawn.
	qvf_draw_scaled_bitmap(red, al_map_rgb_f(1, 1, 1), -100, -100, 0, 520, 440, 0);
	qvf_select_view(qvf_default_view);
	EXPECT_TRUE(al_is_bitmap_drawing_held());
	al_hold_bitmap_drawing(false);

	// The scaled area spans columns 80 to 560. The probes at 81 and 562 sit just inside and just
	// outside it, and those at 78 and 562 would turn red if the oversized bitmap leaked into the
	// bars.
	EXPECT_GT(al_get_pixel(screen, 320, 180).r, 0.9f);
	EXPECT_GT(al_get_pixel(screen, 81, 2).r, 0.9f);
	EXPECT_LT(al_get_pixel(screen, 78, 180).r, 0.1f);
	EXPECT_LT(al_get_pixel(screen, 562, 180).r, 0.1f);
	// Moves the target off the memory bitmap before that bitmap is destroyed.
	al_set_target_backbuffer(qvf_display);
	al_destroy_bitmap(red);
	al_destroy_bitmap(screen);
}

} // namespace
