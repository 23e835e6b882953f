// View selection, clipping, projection, projected drawing and bitmap resizing,
// drawn into memory bitmaps without a display.
#include <gtest/gtest.h>
#include <string>
#include "qvf/qvf.h"
#include "qvf/view.h"
#include "qvf/bitmap.h"
#include "qvf/draw.h"

namespace
{

// Checks what selecting a view does to the drawing target, and what drawing, projection, saved
// state and resizing then produce, all in memory bitmaps so that no window is needed. In the view
// tests, use_display creates the target, makes a default view over it and selects that view; the
// tests then read back the transform, the clipping rectangle or single pixels. The resize tests
// need no view: they build gradients whose colour encodes position, so a result pixel tells where
// it was sampled.
const int LETTERBOX = QVF_FLAG_KEEP_ASPECT;
const int FILL = QVF_FLAG_KEEP_ASPECT | QVF_FLAG_FILL;

// A clipping rectangle in pixels of the target bitmap, not in virtual units.
struct Clip
{
	int x, y, w, h;
};

Clip current_clip()
{
	Clip c;
	al_get_clipping_rectangle(&c.x, &c.y, &c.w, &c.h);
	return c;
}

// The caller's line goes into the trace, since a failure inside this helper would otherwise point
// at the same few lines for each call.
void expect_clip_at(int line, int x, int y, int w, int h)
{
	SCOPED_TRACE(testing::Message() << "clip checked at line " << line);
	Clip c = current_clip();
	EXPECT_EQ(c.x, x);
	EXPECT_EQ(c.y, y);
	EXPECT_EQ(c.w, w);
	EXPECT_EQ(c.h, h);
}
// A macro, because __LINE__ has to expand at the call and not inside the helper.
#define expect_clip(...) expect_clip_at(__LINE__, __VA_ARGS__)

// A memory bitmap of the display's size as the drawing target, and a default
// view covering it.
class MemoryTarget : public ::testing::Test
{
  protected:
	ALLEGRO_BITMAP *target = NULL;

	static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }
	// Called by each test in place of a SetUp, as the size and flags differ. The target must be
	// set before the view is selected, because Allegro keeps the transform and the clipping
	// rectangle per target bitmap.
	void use_display(int width, int height, int flags)
	{
		qvf_virtual_display_width = 640;
		qvf_virtual_display_height = 480;
		al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
		al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ANY);
		target = al_create_bitmap(width, height);
		ASSERT_NE(target, nullptr);
		al_set_target_bitmap(target);
		al_clear_to_color(al_map_rgb(0, 0, 0));
		qvf_default_view = qvf_create_view(0, 0, width, height, 320, 240, flags);
		ASSERT_NE(qvf_default_view, nullptr);
		qvf_select_view(NULL);
	}
	// The order matters: the view goes while the target still exists, since destroying the current
	// view can select another one, and the target is unset before its bitmap is destroyed.
	// Clearing the current view keeps a stale pointer from reaching the next test.
	void TearDown() override
	{
		qvf_destroy_view(qvf_default_view);
		qvf_current_view = NULL;
		al_set_target_bitmap(NULL);
		if(target)
			al_destroy_bitmap(target);
	}
	// The low green limit tells red from white; the limits leave room for rounding in the pixel
	// format.
	bool is_red(int x, int y)
	{
		ALLEGRO_COLOR c = al_get_pixel(target, x, y);
		return c.r > 0.9f && c.g < 0.1f;
	}
};

TEST_F(MemoryTarget, SelectingTheDefaultViewSetsTransformAndClipping)
{
	use_display(1280, 720, LETTERBOX);
	const ALLEGRO_TRANSFORM *t = al_get_current_transform();
	EXPECT_EQ(qvf_get_current_view(), qvf_default_view);
	// In Allegro's matrix m[0][0] and m[1][1] hold the scales, and m[3][0] and m[3][1] the
	// translation.
	EXPECT_FLOAT_EQ(t->m[0][0], 1.5f);
	EXPECT_FLOAT_EQ(t->m[1][1], 1.5f);
	EXPECT_FLOAT_EQ(t->m[3][0], 160.0f);
	EXPECT_FLOAT_EQ(t->m[3][1], 0.0f);
	// 640 * 1.5 = 960 columns starting after the 160-pixel bar, so the bars lie outside the clip.
	expect_clip(160, 0, 960, 720);
	// Selected as the base it stays dirty; selected by itself it is cleaned.
	EXPECT_TRUE(qvf_default_view->dirty);
	qvf_select_view(qvf_default_view);
	EXPECT_FALSE(qvf_default_view->dirty);
	EXPECT_FLOAT_EQ(al_get_current_transform()->m[3][0], 160.0f);
}

TEST_F(MemoryTarget, ClippingIsClampedIntoTheVisibleArea)
{
	use_display(800, 800, FILL); // visible columns 80 to 560
	qvf_set_clipping_rectangle(10, 10, 100, 100);
	// The left edge moves from 10 to the first visible column, 80, which is display column 0. The
	// size is kept, not shortened by that move: 100 * 800 / 480 = 166.67, cut to 166. Row 10
	// becomes 16.
	expect_clip(0, 16, 166, 166);
	qvf_set_clipping_rectangle(100, 100, 0, 50);
	// A zero width or height does not clip everything away; it restores the whole visible area.
	expect_clip(0, 0, 800, 800);
	qvf_set_clipping_rectangle(700, -5, 10, 10); // x onto the right edge, y onto the top
	// From the right edge no width is left, so it becomes 0, while the height of 10 still scales
	// to 16.
	expect_clip(800, 0, 0, 16);
}

// The two mappings multiply. The inner view scales by 320 / 640 = 0.5 and the default one by 1.5,
// giving 0.75, and the inner corner lands at 160 + 1.5 * 320 = 640 and 1.5 * 240 = 360.
TEST_F(MemoryTarget, ComposedViewFollowsTheDefaultView)
{
	use_display(1280, 720, LETTERBOX);
	QVF_VIEW *inner = qvf_create_view(320, 240, 320, 240, 320, 240, LETTERBOX);
	ASSERT_NE(inner, nullptr);
	qvf_select_view(inner);
	const ALLEGRO_TRANSFORM *t = al_get_current_transform();
	EXPECT_FLOAT_EQ(t->m[0][0], 0.75f);
	EXPECT_FLOAT_EQ(t->m[3][0], 640.0f);
	EXPECT_FLOAT_EQ(t->m[3][1], 360.0f);
	expect_clip(640, 360, 480, 360);

	// The display grows; the default view is re-fitted and selected on its own
	// first, and the inner view must still follow the new mapping.
	qvf_adjust_view(qvf_default_view, 0, 0, 1920, 1080, 320, 240, LETTERBOX);
	// This cleans the default view's dirty flag, so the inner view cannot rely on that flag to
	// learn that its base has changed.
	qvf_select_view(qvf_default_view);
	qvf_select_view(inner);
	t = al_get_current_transform();
	// 0.5 * 2.25, the letterbox scale of a 1920x1080 display.
	EXPECT_FLOAT_EQ(t->m[0][0], 1.125f);
	EXPECT_FLOAT_EQ(t->m[3][0], 240.0f + 2.25f * 320.0f);
	EXPECT_FLOAT_EQ(t->m[3][1], 2.25f * 240.0f);
	qvf_destroy_view(inner);
}

TEST_F(MemoryTarget, DirtyFlagLifecycle)
{
	use_display(640, 480, LETTERBOX);
	QVF_VIEW *view = qvf_create_view(0, 0, 320, 240, 0, 0, LETTERBOX);
	ASSERT_NE(view, nullptr);
	EXPECT_TRUE(view->dirty);
	qvf_select_view(view);
	EXPECT_FALSE(view->dirty);
	// The focus only moves the vanishing point, so the transform remains valid and the view stays
	// clean. The virtual dimensions change the scale and have to mark it dirty.
	qvf_set_view_focus(view, 10, 20);
	EXPECT_FALSE(view->dirty);
	EXPECT_FLOAT_EQ(view->vp_x, 10.0f);
	qvf_set_view_virtual_dimensions(view, 320, 240);
	EXPECT_TRUE(view->dirty);
	qvf_select_view(view);
	// 320 virtual columns now fill a view 320 wide; with the former 640 the scale was 0.5.
	EXPECT_FLOAT_EQ(al_get_current_transform()->m[0][0], 1.0f);
	qvf_destroy_view(view);
}

TEST_F(MemoryTarget, DestroyingTheCurrentViewFallsBackToTheDefaultView)
{
	use_display(1280, 720, LETTERBOX);
	QVF_VIEW *view = qvf_create_view(100, 100, 200, 200, 0, 0, 0);
	ASSERT_NE(view, nullptr);
	qvf_select_view(view);
	ASSERT_EQ(qvf_current_view, view);
	qvf_destroy_view(view);
	EXPECT_EQ(qvf_current_view, qvf_default_view);
	// The fallback also puts the default view's transform back on the target; resetting the
	// pointer alone would leave drawing in the destroyed view's coordinates.
	EXPECT_FLOAT_EQ(al_get_current_transform()->m[3][0], 160.0f);
	EXPECT_FLOAT_EQ(qvf_project_x(100, 0), 100.0f);

	// Even the default view itself: nothing is left pointing at it.
	qvf_destroy_view(qvf_default_view);
	EXPECT_EQ(qvf_default_view, nullptr);
	EXPECT_EQ(qvf_current_view, nullptr);
	// With no view there is no vanishing point, so the coordinate comes back unchanged whatever
	// the depth.
	EXPECT_FLOAT_EQ(qvf_project_x(100, 500), 100.0f);
	qvf_select_view(NULL);
	qvf_set_clipping_rectangle(0, 0, 0, 0);
	// With no view at all, a zero size opens the clip to the whole target bitmap.
	expect_clip(0, 0, 1280, 720);
}

TEST_F(MemoryTarget, ProjectionTowardTheVanishingPoint)
{
	use_display(640, 480, 0);
	// Each point moves to focus + (point - focus) * 640 / (640 + z), with the focus at (320, 240).
	// At z = -320 the factor is 2, so x = 0 goes to 320 - 640 = -320. From z = -640 backwards the
	// divisor is zero or negative and both functions return -65536 instead.
	struct
	{
		float x, y, z, px, py;
	} cases[] = {
		{ 0, 0, 0, 0, 0 },
		{ 0, 0, 640, 160, 120 },
		{ 640, 480, 640, 480, 360 },
		{ 320, 240, 5000, 320, 240 },
		{ 0, 0, -320, -320, -240 },
		{ 0, 0, -640, -65536, -65536 },
		{ 0, 0, -1000, -65536, -65536 },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "z " << c.z);
		EXPECT_FLOAT_EQ(qvf_project_x(c.x, c.z), c.px);
		EXPECT_FLOAT_EQ(qvf_project_y(c.y, c.z), c.py);
	}
}

TEST_F(MemoryTarget, ProjectedDrawing)
{
	use_display(640, 480, 0);
	ALLEGRO_BITMAP *red = al_create_bitmap(64, 64);
	ASSERT_NE(red, nullptr);
	al_set_target_bitmap(red);
	al_clear_to_color(al_map_rgb(255, 0, 0));
	al_set_target_bitmap(target);
	qvf_select_view(NULL);
	ALLEGRO_COLOR white = al_map_rgb_f(1, 1, 1);

	// Behind the viewer: nothing at all.
	qvf_draw_bitmap(red, white, 0, 0, -640, 0);
	qvf_draw_scaled_bitmap(red, white, 0, 0, -640, 640, 480, 0);
	qvf_draw_rotated_bitmap(red, white, 0, 0, 320, 240, -700, 0, 0);
	qvf_draw_scaled_rotated_bitmap(red, white, 0, 0, 320, 240, -640, 0, 1, 1, 0);
	// The centre and the corner would be covered if one of the four calls ignored the depth and
	// drew at its plain position.
	EXPECT_FALSE(is_red(320, 240));
	EXPECT_FALSE(is_red(1, 1));

	// Half size at z = 640: (0, 0)-(64, 64) becomes (160, 120)-(192, 152).
	qvf_draw_bitmap(red, white, 0, 0, 640, 0);
	EXPECT_TRUE(is_red(161, 121));
	EXPECT_TRUE(is_red(190, 150));
	EXPECT_FALSE(is_red(194, 140));
	EXPECT_FALSE(is_red(158, 140));

	qvf_draw_scaled_bitmap(red, white, 400, 300, 0, 100, 50, 0);
	// At depth 0 nothing shrinks: the bitmap covers 400 to 500 by 300 to 350. The probes keep a
	// pixel or two away from the edges, where rounding could decide either way.
	EXPECT_TRUE(is_red(401, 301));
	EXPECT_TRUE(is_red(498, 348));
	EXPECT_FALSE(is_red(502, 330));
	EXPECT_FALSE(is_red(450, 352));

	// Its centre at the vanishing point, half size: 304 to 336.
	qvf_draw_rotated_bitmap(red, white, 32, 32, 320, 240, 640, 0, 0);
	EXPECT_TRUE(is_red(306, 238));
	EXPECT_TRUE(is_red(334, 238));
	EXPECT_FALSE(is_red(338, 240));

	// Twice as wide at the screen plane: 20 to 148 by 400 to 464.
	qvf_draw_scaled_rotated_bitmap(red, white, 0, 0, 20, 400, 0, 0, 2, 1, 0);
	EXPECT_TRUE(is_red(146, 402));
	EXPECT_FALSE(is_red(150, 402));
	EXPECT_FALSE(is_red(100, 466));
	al_destroy_bitmap(red);
}

TEST_F(MemoryTarget, StoreAndRestoreTheCurrentView)
{
	use_display(1280, 720, LETTERBOX);
	QVF_VIEW copy;
	// Selected by itself the view becomes clean, so the copy is taken with dirty unset;
	// use_display selects it only as the base, which leaves it dirty.
	qvf_select_view(qvf_default_view);
	qvf_store_state(&copy);
	// Changes the very view that was stored, with values that all differ from the old ones, so the
	// restore has to write the fields back into it.
	qvf_adjust_view(qvf_current_view, 5, 6, 7, 8, 9, 10, 0);
	qvf_restore_state(&copy);
	EXPECT_FLOAT_EQ(qvf_current_view->width, 1280.0f);
	EXPECT_FLOAT_EQ(qvf_current_view->vp_x, 320.0f);
	EXPECT_EQ(qvf_current_view->flags, LETTERBOX);
	EXPECT_FALSE(qvf_current_view->dirty);
}

TEST_F(MemoryTarget, StateStackHoldsSixteen)
{
	use_display(64, 64, 0);
	for(int i = 0; i < 16; i++)
		EXPECT_TRUE(qvf_push_state(ALLEGRO_STATE_TARGET_BITMAP));
	// The seventeenth push is refused and must not disturb the sixteen states already held.
	EXPECT_FALSE(qvf_push_state(ALLEGRO_STATE_TARGET_BITMAP));
	// Changes the target so that the final check can pass only if the pops really restored it.
	al_set_target_bitmap(NULL);
	for(int i = 0; i < 16; i++)
		EXPECT_TRUE(qvf_pop_state());
	EXPECT_FALSE(qvf_pop_state());
	EXPECT_EQ(al_get_target_bitmap(), target);
}

// Resizing works on exact float pixels, so the sampled fractions can be read back.
class Resize : public ::testing::Test
{
  protected:
	static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }
	void SetUp() override
	{
		al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
		// Float channels keep 0.25 exact; with 8 bits it would be rounded to 64 / 255 and fail the
		// exact comparisons.
		al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_F32);
	}
	// The pixel format is global in the same way as the flags, so it is reset for later tests.
	void TearDown() override { al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ANY); }
	// Red grows with the column, green with the row.
	static ALLEGRO_BITMAP *gradient(int w, int h)
	{
		// A side of one pixel gets a constant 0.5, which avoids dividing by w - 1 = 0. Four
		// columns get 0, 1/3, 2/3 and 1. The caller destroys the bitmap.
		ALLEGRO_BITMAP *b = al_create_bitmap(w, h);
		ALLEGRO_STATE state;
		al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
		al_set_target_bitmap(b);
		for(int y = 0; y < h; y++)
			for(int x = 0; x < w; x++)
				al_put_pixel(x, y,
					al_map_rgba_f(w > 1 ? (float)x / (w - 1) : 0.5f, h > 1 ? (float)y / (h - 1) : 0.5f, 0.25f, 1.0f));
		al_restore_state(&state);
		return b;
	}
};

TEST_F(Resize, TwoByTwoToFourByFourSamplesQuarterSteps)
{
	ALLEGRO_BITMAP *source = gradient(2, 2);
	ALLEGRO_BITMAP *result = qvf_resize_bitmap(source, 4, 4);
	ASSERT_NE(result, nullptr);
	ASSERT_EQ(al_get_bitmap_width(result), 4);
	ASSERT_EQ(al_get_bitmap_height(result), 4);
	for(int j = 0; j < 4; j++)
	{
		for(int i = 0; i < 4; i++)
		{
			ALLEGRO_COLOR c = al_get_pixel(result, i, j);
			// Result column i samples source position i * (2 - 1) / 4, so the last column reads
			// 0.75 and not the source's edge value of 1.
			EXPECT_FLOAT_EQ(c.r, i * 0.25f);
			EXPECT_FLOAT_EQ(c.g, j * 0.25f);
			EXPECT_FLOAT_EQ(c.b, 0.25f);
			EXPECT_FLOAT_EQ(c.a, 1.0f);
		}
	}
	al_destroy_bitmap(result);
	al_destroy_bitmap(source);
}

TEST_F(Resize, ShrinkingBlendsNeighbours)
{
	ALLEGRO_BITMAP *source = gradient(4, 4);
	ALLEGRO_BITMAP *result = qvf_resize_bitmap(source, 2, 2);
	ASSERT_NE(result, nullptr);
	// Column 1 samples 1.5 source columns in: halfway between 1/3 and 2/3.
	EXPECT_FLOAT_EQ(al_get_pixel(result, 1, 0).r, 0.5f);
	EXPECT_FLOAT_EQ(al_get_pixel(result, 0, 1).g, 0.5f);
	EXPECT_FLOAT_EQ(al_get_pixel(result, 0, 0).r, 0.0f);
	al_destroy_bitmap(result);
	al_destroy_bitmap(source);
}

// The step is (1 - 1) / 3 = 0, so each result column samples source column 0, which has no right
// neighbour to blend with. The height stays at 2, yet row 1 samples (2 - 1) / 2 = 0.5 rows in,
// hence green 0.5 and not 1.
TEST_F(Resize, OnePixelWideSourceRepeatsItsEdge)
{
	ALLEGRO_BITMAP *source = gradient(1, 2);
	ALLEGRO_BITMAP *result = qvf_resize_bitmap(source, 3, 2);
	ASSERT_NE(result, nullptr);
	for(int i = 0; i < 3; i++)
	{
		EXPECT_FLOAT_EQ(al_get_pixel(result, i, 0).r, 0.5f);
		EXPECT_FLOAT_EQ(al_get_pixel(result, i, 0).g, 0.0f);
		EXPECT_FLOAT_EQ(al_get_pixel(result, i, 1).g, 0.5f);
	}
	al_destroy_bitmap(result);
	al_destroy_bitmap(source);
}

TEST_F(Resize, SameSizeIsACloneAndAnEmptySizeFails)
{
	ALLEGRO_BITMAP *source = gradient(3, 3);
	ALLEGRO_BITMAP *clone = qvf_resize_bitmap(source, 3, 3);
	ASSERT_NE(clone, nullptr);
	EXPECT_NE(clone, source);
	// An exact copy keeps the edge value 1; resampling would read column 2 * 2 / 3 = 1.33 and give
	// about 0.67.
	EXPECT_FLOAT_EQ(al_get_pixel(clone, 2, 1).r, 1.0f);
	al_destroy_bitmap(clone);

	testing::internal::CaptureStdout();
	// A zero width makes creating the result bitmap fail, which is reported on standard output and
	// by a null return.
	EXPECT_EQ(qvf_resize_bitmap(source, 0, 5), nullptr);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "failed to create return bitmap\n");
	EXPECT_EQ(qvf_resize_bitmap(NULL, 5, 5), nullptr);
	al_destroy_bitmap(source);
}

TEST_F(Resize, SqueezeWithoutADisplayCopies)
{
	ALLEGRO_BITMAP *source = gradient(5, 7);
	int w = 0, h = 0;
	testing::internal::CaptureStdout();
	ALLEGRO_BITMAP *copy = qvf_squeeze_bitmap(source, &w, &h);
	// Without a display the maximum size is 0, which has to mean no limit: taken literally, it
	// would make any bitmap too large.
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "max size = 0\nclone (5, 7) (5, 7)\n");
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(w, 5);
	EXPECT_EQ(h, 7);
	EXPECT_EQ(al_get_bitmap_width(copy), 5);
	al_destroy_bitmap(copy);
	al_destroy_bitmap(source);
}

} // namespace
