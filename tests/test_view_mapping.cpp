// The view mappings and pointer mapping, computed without any display.
#include <gtest/gtest.h>
#include "qvf/qvf.h"
#include "qvf/view.h"

namespace
{

// Checks the arithmetic between virtual and display coordinates in both directions, with no
// drawing at all. The mapping tests fill in a view by hand, have its transformation computed and
// compare the resulting translation, scales and visible edges. The pointer tests go the other way:
// they put display positions into the global mouse and touch fields, select an input view and read
// the virtual positions it writes. A last test covers perspective projection with the focal length
// passed in.
const int STRETCH = 0;
const int LETTERBOX = QVF_FLAG_KEEP_ASPECT;
// Both aspect-keeping modes use one scale for both axes. Letterbox takes the smaller of the two
// ratios and fill the larger: 1920/640 is 3 and 1080/480 is 2.25, so letterbox scales by 2.25 and
// fill by 3.
const int FILL = QVF_FLAG_KEEP_ASPECT | QVF_FLAG_FILL;

struct MappingCase
{
	const char *name;
	float width, height;
	int flags;
	// Expected mapping: display position = translate + scale * virtual position.
	float translate_x, translate_y, scale_x, scale_y;
	// Expected visible part of the virtual screen, in virtual units. Only fill cuts it down: at
	// 1920x1080 the picture is 480 * 3 = 1440 high, 360 too many, so 180 display rows, or 60
	// virtual ones, are lost at the top and again at the bottom.
	float left, top, right, bottom;
};

// The 800x800 fill row shows the cut on the other axis: the scale is 800 / 480, the picture is
// 1066.67 wide, half the excess is 133.33, and divided by the scale that hides 80 virtual columns
// on each side.
const MappingCase mapping_cases[] = {
	{ "1920x1080 letterbox", 1920, 1080, LETTERBOX, 240, 0, 2.25f, 2.25f, 0, 0, 640, 480 },
	{ "1920x1080 fill", 1920, 1080, FILL, 0, -180, 3.0f, 3.0f, 0, 60, 640, 420 },
	{ "1920x1080 stretch", 1920, 1080, STRETCH, 0, 0, 3.0f, 2.25f, 0, 0, 640, 480 },
	{ "1280x720 letterbox", 1280, 720, LETTERBOX, 160, 0, 1.5f, 1.5f, 0, 0, 640, 480 },
	{ "1280x720 fill", 1280, 720, FILL, 0, -120, 2.0f, 2.0f, 0, 60, 640, 420 },
	{ "800x800 letterbox", 800, 800, LETTERBOX, 0, 100, 1.25f, 1.25f, 0, 0, 640, 480 },
	{ "800x800 fill", 800, 800, FILL, -133.333333f, 0, 800.0f / 480.0f, 800.0f / 480.0f, 80, 0, 560, 480 },
	{ "1280x960 letterbox", 1280, 960, LETTERBOX, 0, 0, 2.0f, 2.0f, 0, 0, 640, 480 },
	{ "1280x960 fill", 1280, 960, FILL, 0, 0, 2.0f, 2.0f, 0, 0, 640, 480 },
	{ "1280x960 stretch", 1280, 960, STRETCH, 0, 0, 2.0f, 2.0f, 0, 0, 640, 480 },
	{ "640x480 letterbox", 640, 480, LETTERBOX, 0, 0, 1.0f, 1.0f, 0, 0, 640, 480 },
};

// Builds the view without the library's globals, so the virtual size is always 640x480 here. The
// fields not set stay zero, and the view starts dirty like one fresh from qvf_create_view.
QVF_VIEW make_view(float x, float y, float width, float height, int flags)
{
	QVF_VIEW view = {};
	view.virtual_width = 640;
	view.virtual_height = 480;
	view.x = x;
	view.y = y;
	view.width = width;
	view.height = height;
	view.flags = flags;
	view.dirty = true;
	return view;
}

TEST(ViewMapping, TableOfDisplays)
{
	for(const MappingCase &c : mapping_cases)
	{
		SCOPED_TRACE(c.name);
		QVF_VIEW view = make_view(0, 0, c.width, c.height, c.flags);
		qvf_get_view_transformation(&view);
		EXPECT_NEAR(view.translate_x, c.translate_x, 1e-3);
		EXPECT_NEAR(view.translate_y, c.translate_y, 1e-3);
		// The scales get a tighter tolerance because an error in them is multiplied by coordinates
		// of up to 640.
		EXPECT_NEAR(view.scale_x, c.scale_x, 1e-5);
		EXPECT_NEAR(view.scale_y, c.scale_y, 1e-5);
		EXPECT_NEAR(view.left, c.left, 1e-3);
		EXPECT_NEAR(view.top, c.top, 1e-3);
		EXPECT_NEAR(view.right, c.right, 1e-3);
		EXPECT_NEAR(view.bottom, c.bottom, 1e-3);
	}
}

// The rectangle's corner is added to the centring offset. Letterbox: (1280 - 640 * 1.5) / 2 = 160,
// plus 10 gives 170. Fill: (720 - 480 * 2) / 2 = -120, plus 20 gives -100.
TEST(ViewMapping, KeepAspectViewsSitAtTheirRectangle)
{
	QVF_VIEW letterbox = make_view(10, 20, 1280, 720, LETTERBOX);
	QVF_VIEW fill = make_view(10, 20, 1280, 720, FILL);
	QVF_VIEW stretch = make_view(10, 20, 1280, 720, STRETCH);

	qvf_get_view_transformation(&letterbox);
	qvf_get_view_transformation(&fill);
	qvf_get_view_transformation(&stretch);
	EXPECT_FLOAT_EQ(letterbox.translate_x, 170.0f);
	EXPECT_FLOAT_EQ(letterbox.translate_y, 20.0f);
	EXPECT_FLOAT_EQ(fill.translate_x, 10.0f);
	EXPECT_FLOAT_EQ(fill.translate_y, -100.0f);
	EXPECT_FLOAT_EQ(stretch.translate_x, 10.0f);
	EXPECT_FLOAT_EQ(stretch.translate_y, 20.0f);
}

// An empty rectangle would give a scale of 0 / 640 and an empty virtual screen a division by zero.
// Both must fall back to 1, since a zero scale could not be undone when mapping a display point
// back.
TEST(ViewMapping, DegenerateSizesNeverGiveAZeroScale)
{
	QVF_VIEW empty_rectangle = make_view(0, 0, 0, 0, LETTERBOX);
	QVF_VIEW no_virtual_screen = make_view(0, 0, 640, 480, FILL);
	no_virtual_screen.virtual_width = 0;
	no_virtual_screen.virtual_height = 0;

	qvf_get_view_transformation(&empty_rectangle);
	qvf_get_view_transformation(&no_virtual_screen);
	EXPECT_EQ(empty_rectangle.scale_x, 1.0f);
	EXPECT_EQ(no_virtual_screen.scale_y, 1.0f);
}

// Saves the default view pointer and the global flags around each test, because the tests point
// the default view at views of their own and destroy them before the teardown puts the old pointer
// back.
class PointerMapping : public ::testing::Test
{
  protected:
	QVF_VIEW *saved_default;
	int saved_flags;

	void SetUp() override
	{
		saved_default = qvf_default_view;
		saved_flags = qvf_flags;
		qvf_virtual_display_width = 640;
		qvf_virtual_display_height = 480;
		qvf_flags = QVF_FLAG_MOUSE | QVF_FLAG_TOUCH;
	}
	void TearDown() override
	{
		qvf_default_view = saved_default;
		qvf_flags = saved_flags;
	}
};

TEST_F(PointerMapping, VirtualPointsRoundTripThroughTheDisplay)
{
	const int modes[] = { STRETCH, LETTERBOX, FILL };
	const float points[][2] = { { 0, 0 }, { 320, 240 }, { 639, 479 }, { 12.5f, 400.25f } };

	for(int mode : modes)
	{
		QVF_VIEW *view = qvf_create_view(0, 0, 1920, 1080, 320, 240, mode);
		ASSERT_NE(view, nullptr);
		qvf_default_view = view;
		// The forward mapping below reads the view's translation and scales, so they must be
		// computed first.
		qvf_get_view_transformation(view);
		for(const auto &p : points)
		{
			SCOPED_TRACE(testing::Message() << "mode " << mode << " point " << p[0] << "," << p[1]);
			float rx = view->translate_x + view->scale_x * p[0];
			float ry = view->translate_y + view->scale_y * p[1];
			// The mouse holds whole pixels and loses its fraction here, while touches keep theirs;
			// hence the wider tolerance for the mouse. In stretch mode 12.5 maps to 37.5, is cut
			// to 37 and comes back as 12.33, within 1/3.
			qvf_real_mouse_x = (int)rx;
			qvf_real_mouse_y = (int)ry;
			qvf_touch[0].real_x = rx;
			qvf_touch[0].real_y = ry;
			qvf_touch[5].real_x = rx;
			qvf_touch[5].real_y = ry;
			qvf_select_input_view(NULL);
			// Whole display pixels land within one display pixel of the point.
			EXPECT_NEAR(qvf_mouse_x, p[0], 1.0f / view->scale_x + 1e-4);
			EXPECT_NEAR(qvf_mouse_y, p[1], 1.0f / view->scale_y + 1e-4);
			EXPECT_NEAR(qvf_touch[0].x, p[0], 1e-3);
			EXPECT_NEAR(qvf_touch[0].y, p[1], 1e-3);
			EXPECT_NEAR(qvf_touch[5].x, p[0], 1e-3);
			EXPECT_NEAR(qvf_touch[5].y, p[1], 1e-3);
		}
		qvf_destroy_view(view);
	}
}

TEST_F(PointerMapping, LetterboxBarsMapOutsideTheVirtualScreen)
{
	QVF_VIEW *view = qvf_create_view(0, 0, 1280, 720, 320, 240, LETTERBOX);
	ASSERT_NE(view, nullptr);
	qvf_default_view = view;
	// The result is not clamped to the virtual screen: (80 - 160) / 1.5 is about -53.3, and row
	// 720 gives 480, one past the last virtual row.
	qvf_real_mouse_x = 80; // in the left bar
	qvf_real_mouse_y = 720;
	qvf_select_input_view(view);
	EXPECT_FLOAT_EQ(qvf_mouse_x, -80.0f / 1.5f);
	EXPECT_FLOAT_EQ(qvf_mouse_y, 480.0f);
	EXPECT_TRUE(view->dirty) << "pointer mapping leaves the drawing selection to rebuild the view";
	qvf_destroy_view(view);
}

TEST_F(PointerMapping, ComposedViewMapsThroughTheDefaultView)
{
	QVF_VIEW *display = qvf_create_view(0, 0, 1280, 720, 320, 240, LETTERBOX);
	// A half-size inner view at (320, 240) of the virtual screen.
	QVF_VIEW *inner = qvf_create_view(320, 240, 320, 240, 320, 240, LETTERBOX);
	ASSERT_NE(display, nullptr);
	ASSERT_NE(inner, nullptr);
	qvf_default_view = display;
	// Virtual (100, 100) of the inner view: virtual (370, 290) of the display view.
	qvf_real_mouse_x = (int)(160 + 1.5f * 370);
	// The positions come out as 715 and 435 exactly, so the casts lose nothing and the tight
	// tolerance holds.
	qvf_real_mouse_y = (int)(1.5f * 290);
	qvf_select_input_view(inner);
	EXPECT_NEAR(qvf_mouse_x, 100.0f, 1e-3);
	EXPECT_NEAR(qvf_mouse_y, 100.0f, 1e-3);
	qvf_destroy_view(inner);
	qvf_destroy_view(display);
}

TEST_F(PointerMapping, OnlyObtainedDevicesAreMapped)
{
	QVF_VIEW *view = qvf_create_view(0, 0, 1280, 960, 320, 240, STRETCH);
	ASSERT_NE(view, nullptr);
	qvf_default_view = view;
	qvf_flags = QVF_FLAG_MOUSE;
	qvf_touch[3].real_x = 100;
	// A marker that must survive: without the touch flag the touch slots are left alone, while the
	// mouse is still mapped, 100 / 2 = 50.
	qvf_touch[3].x = -1;
	qvf_real_mouse_x = 100;
	qvf_select_input_view(view);
	EXPECT_FLOAT_EQ(qvf_mouse_x, 50.0f);
	EXPECT_FLOAT_EQ(qvf_touch[3].x, -1.0f);
	qvf_destroy_view(view);
}

// Coordinates are scaled by focal / (focal + depth) about the vanishing point, here (0, 0): 640 /
// (640 + 640) halves them and depth 0 leaves them as they are. Either pointer may be NULL.
TEST(ViewProjection, ExplicitFocalLength)
{
	float x = 100, y = 50;

	EXPECT_TRUE(qvf_project_coordinates(640, 0, 0, &x, &y, 640));
	EXPECT_FLOAT_EQ(x, 50.0f);
	EXPECT_FLOAT_EQ(y, 25.0f);
	EXPECT_TRUE(qvf_project_coordinates(640, 0, 0, NULL, &y, 0));
	EXPECT_FLOAT_EQ(y, 25.0f);
	x = 7;
	// At depth -640 the divisor is zero and at -700 it is negative. Both report failure and leave
	// x untouched.
	EXPECT_FALSE(qvf_project_coordinates(640, 0, 0, &x, NULL, -640));
	EXPECT_FALSE(qvf_project_coordinates(640, 0, 0, &x, NULL, -700));
	EXPECT_FLOAT_EQ(x, 7.0f);
}

} // namespace
