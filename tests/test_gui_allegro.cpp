// The GUI's built-in drawing driver, drawing into memory bitmaps (no display):
// measuring, the lift on hover, shadows, centring and missing objects.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <string.h>

#include "qvf/gui.h"
#include "qvf/qvf.h"


namespace
{

// Edges are inclusive, so a picture 10 wide has right equal to left + 9. The starting values are
// inside out: the first matching pixel replaces all four through min and max, and right stays at
// -1 if none matches.
struct Rect
{
	int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
	bool empty() const { return right < 0; }
};

// Bounding box of the target's pixels that match the test.
template <typename Test>
Rect find_pixels(ALLEGRO_BITMAP *bitmap, Test test)
{
	Rect r;
	for(int y = 0; y < al_get_bitmap_height(bitmap); y++)
		for(int x = 0; x < al_get_bitmap_width(bitmap); x++)
		{
			float c[4];
			al_unmap_rgba_f(al_get_pixel(bitmap, x, y), &c[0], &c[1], &c[2], &c[3]);
			if(!test(c))
				continue;
			r.left = std::min(r.left, x);
			r.top = std::min(r.top, y);
			r.right = std::max(r.right, x);
			r.bottom = std::max(r.bottom, y);
		}
	return r;
}

// The tests allow a small tolerance and demand a nearly opaque pixel, so neither the shadow nor
// the cleared background is taken for text or picture.
bool is_red(const float *c)
{
	return c[0] > 0.9f && c[1] < 0.1f && c[3] > 0.9f;
}
bool is_green(const float *c)
{
	return c[1] > 0.9f && c[0] < 0.1f && c[3] > 0.9f;
}
// Black at about half alpha. The bounds on alpha keep out the cleared background at 0 and solid
// black at 1.
bool is_shadow(const float *c)
{
	return c[0] < 0.05f && c[1] < 0.05f && c[3] > 0.4f && c[3] < 0.6f;
}

class GuiAllegro : public testing::Test
{
  protected:
	ALLEGRO_FONT *font = NULL;
	ALLEGRO_BITMAP *target = NULL;
	ALLEGRO_BITMAP *picture = NULL;
	QVF_GUI *gui = NULL;
	const ALLEGRO_COLOR red = { 1, 0, 0, 1 };

	void SetUp() override
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_font_addon());
		// Must come before the font and bitmaps are created, as it only affects bitmaps made
		// afterwards.
		al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
		font = al_create_builtin_font();
		ASSERT_NE(font, nullptr);
		target = al_create_bitmap(200, 120);
		picture = al_create_bitmap(10, 6);
		// Clearing acts on the current target, so the picture is made the target to fill it green,
		// and then the drawing target is put back.
		al_set_target_bitmap(picture);
		al_clear_to_color(al_map_rgba_f(0, 1, 0, 1));
		al_set_target_bitmap(target);
		qvf_set_gui_driver(NULL);
		qvf_gui_hover_y = 0;
		gui = qvf_create_gui(10, 10);
	}

	void TearDown() override
	{
		// The menu goes first, while the objects its elements point to still exist. The target is
		// unset before its bitmap is destroyed.
		qvf_destroy_gui(gui);
		al_set_target_bitmap(NULL);
		al_destroy_bitmap(picture);
		al_destroy_bitmap(target);
		al_destroy_font(font);
	}

	// Draws element 0 alone into a cleared target.
	void draw(bool hover)
	{
		al_set_target_bitmap(target);
		// Cleared to alpha 0, so the pixels found later were drawn by this call, and a half-black
		// shadow keeps its own alpha.
		al_clear_to_color(al_map_rgba_f(0, 0, 0, 0));
		qvf_render_gui_element(gui, 0, hover);
	}
};

TEST_F(GuiAllegro, MeasuresTextAndImages)
{
	ASSERT_TRUE(qvf_add_gui_text_element(gui, NULL, "HI", &font, 0, 0, red, 0));
	ASSERT_TRUE(qvf_add_gui_image_element(gui, NULL, &picture, 0, 0, 0));
	QVF_GUI_DRIVER *d = qvf_gui_current_driver;
	EXPECT_EQ(d->get_element_width(&gui->element[0]), al_get_text_width(font, "HI"));
	EXPECT_EQ(d->get_element_height(&gui->element[0]), al_get_font_line_height(font));
	EXPECT_EQ(d->get_element_width(&gui->element[1]), 10);
	EXPECT_EQ(d->get_element_height(&gui->element[1]), 6);
	// A copy, so the menu's own element keeps its type. A type the driver does not know measures 0
	// by 0.
	QVF_GUI_ELEMENT other = gui->element[0];
	other.type = 7;
	EXPECT_EQ(d->get_element_width(&other), 0);
	EXPECT_EQ(d->get_element_height(&other), 0);
}

TEST_F(GuiAllegro, TextIsLiftedByItsShadowOffsetAndTwiceOnHover)
{
	// The base point is (10 + 20, 10 + 30) = (30, 40). With the default offset of 2 the text
	// starts from (28, 38) at rest and from (26, 36) on hover.
	ASSERT_TRUE(qvf_add_gui_text_element(gui, NULL, "HH", &font, 20, 30, red, 0));
	draw(false);
	Rect rest = find_pixels(target, is_red);
	ASSERT_FALSE(rest.empty());
	EXPECT_TRUE(find_pixels(target, is_shadow).empty());
	draw(true);
	Rect lifted = find_pixels(target, is_red);
	EXPECT_EQ(lifted.left, rest.left - 2);
	EXPECT_EQ(lifted.top, rest.top - 2);
	// The text's cell starts at the base point minus the lift.
	EXPECT_GE(rest.left, 30 - 2);
	// The built-in font has cells 8 wide, so the first H must begin within the first cell.
	EXPECT_LT(rest.left, 30 - 2 + 8);
	EXPECT_GE(rest.top, 40 - 2);
}

TEST_F(GuiAllegro, ShadowFlagDrawsAHalfBlackCopyAtTheBasePoint)
{
	ASSERT_TRUE(qvf_add_gui_text_element(gui, NULL, "HH", &font, 20, 30, red, QVF_GUI_SHADOW));
	draw(false);
	Rect text = find_pixels(target, is_red);
	Rect shadow = find_pixels(target, is_shadow);
	ASSERT_FALSE(shadow.empty());
	// The shadow lies at the base point and the text 2 up and left of it, so the shadow sticks out
	// by 2 at the right and bottom. Those are the edges compared, as the text may cover the
	// others.
	EXPECT_EQ(shadow.right, text.right + 2);
	EXPECT_EQ(shadow.bottom, text.bottom + 2);
}

TEST_F(GuiAllegro, CentredTextIsCentredOnItsX)
{
	// Centred on x 10 + 90 = 100, and the lift of 2 then moves the middle to 98. The last two
	// checks make sure there is text on both sides of it.
	ASSERT_TRUE(qvf_add_gui_text_element(gui, NULL, "HHHH", &font, 90, 30, red, QVF_GUI_CENTRED));
	draw(false);
	Rect r = find_pixels(target, is_red);
	int w = al_get_text_width(font, "HHHH");
	EXPECT_GE(r.left, 100 - w / 2 - 2);
	EXPECT_LE(r.right, 100 + w / 2 - 2);
	EXPECT_LT(r.left, 100 - 2);
	EXPECT_GT(r.right, 100 - 2);
}

TEST_F(GuiAllegro, ImagesAreDrawnLiftedShadowedAndCentredOnX)
{
	// The base point is (50, 20). At rest the picture is at (48, 18), on hover at (46, 16).
	// Centring takes off half of its width of 10, 50 - 5 - 2 = 43, and leaves the top alone.
	struct Case
	{
		int flags;
		bool hover;
		int left, top;
		bool shadow;
	} cases[] = {
		{ 0, false, 48, 18, false },
		{ 0, true, 46, 16, false },
		{ QVF_GUI_SHADOW, false, 48, 18, true },
		{ QVF_GUI_CENTRED, false, 43, 18, false },
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "flags " << c.flags << " hover " << c.hover);
		// A new menu for each case, since draw only renders element 0.
		qvf_destroy_gui(gui);
		gui = qvf_create_gui(10, 10);
		ASSERT_TRUE(qvf_add_gui_image_element(gui, NULL, &picture, 40, 10, c.flags));
		draw(c.hover);
		Rect r = find_pixels(target, is_green);
		EXPECT_EQ(r.left, c.left);
		EXPECT_EQ(r.top, c.top);
		EXPECT_EQ(r.right, c.left + 9);
		EXPECT_EQ(r.bottom, c.top + 5);
		Rect s = find_pixels(target, is_shadow);
		EXPECT_EQ(!s.empty(), c.shadow);
		if(c.shadow)
		{
			// The shadow is not lifted: it covers 50 to 59 across and 20 to 25 down.
			EXPECT_EQ(s.right, 59);
			EXPECT_EQ(s.bottom, 25);
		}
	}
}

TEST_F(GuiAllegro, OwnCopyOfAnUnmanagedBitmapUsesTheCallersBitmap)
{
	ASSERT_TRUE(qvf_add_gui_image_element(gui, NULL, &picture, 40, 10, QVF_GUI_OWN_COPIES));
	// No copy is made in this case despite the flag. The element points at the fixture's variable,
	// and TearDown remains the one to destroy the picture.
	EXPECT_EQ(gui->element[0].data, (void *)&picture);
	draw(false);
	EXPECT_FALSE(find_pixels(target, is_green).empty());
}

TEST_F(GuiAllegro, MissingFontOrBitmapDrawsAndMeasuresNothing)
{
	// The addresses passed on are valid; it is the pointers stored there that are NULL. The third
	// element has a font but no text.
	ALLEGRO_FONT *no_font = NULL;
	ALLEGRO_BITMAP *no_bitmap = NULL;
	ASSERT_TRUE(qvf_add_gui_text_element(gui, NULL, "HI", &no_font, 0, 0, red, QVF_GUI_SHADOW));
	ASSERT_TRUE(qvf_add_gui_image_element(gui, NULL, &no_bitmap, 0, 0, QVF_GUI_SHADOW));
	ASSERT_TRUE(qvf_add_gui_text_element(gui, NULL, NULL, &font, 0, 0, red, 0));
	al_clear_to_color(al_map_rgba_f(0, 0, 0, 0));
	qvf_render_gui(gui);
	EXPECT_TRUE(find_pixels(target, [](const float *c) { return c[3] > 0; }).empty());
	for(int i = 0; i < 3; i++)
		EXPECT_EQ(qvf_gui_current_driver->get_element_width(&gui->element[i]), 0) << i;
}

TEST_F(GuiAllegro, RowOnlyTextOutsideTheRowIsNotDrawnByTheDriver)
{
	ASSERT_TRUE(qvf_add_gui_text_element(gui, NULL, "HI", &font, 0, 30, red, QVF_GUI_ROW_ONLY));
	qvf_gui_hover_y = 0;
	al_clear_to_color(al_map_rgba_f(0, 0, 0, 0));
	// Calls the driver directly, without qvf_render_gui, to show that it checks the row itself.
	// The text starts at y 40, so a hover y of 0 misses it and 42 is inside.
	qvf_gui_current_driver->render_element(gui, 0, false);
	EXPECT_TRUE(find_pixels(target, is_red).empty());
	qvf_gui_hover_y = 42;
	qvf_gui_current_driver->render_element(gui, 0, false);
	EXPECT_FALSE(find_pixels(target, is_red).empty());
}

} // namespace
