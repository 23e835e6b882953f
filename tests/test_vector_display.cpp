// Vector objects and text drawn on a real display through the depth
// projection, checked by probing a few pixels of the backbuffer.
#include <gtest/gtest.h>
#include "qvf/qvf.h"
#include "qvf/vector.h"
#include "qvf/view.h"
#include <allegro5/allegro_primitives.h>
#include <stdlib.h>
#include "support/skip.h"

namespace
{

const int WIDTH = 320, HEIGHT = 240;

class VectorDisplay : public ::testing::Test
{
  protected:
	QVF_VECTOR_OBJECT *dash = NULL; // (0, 0, 0) to (10, 0, 0), green

	static void SetUpTestSuite()
	{
		if(!getenv("DISPLAY") || !*getenv("DISPLAY"))
			return;
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_primitives_addon());
		al_set_new_display_flags(ALLEGRO_WINDOWED);
		qvf_display = al_create_display(WIDTH, HEIGHT);
		ASSERT_NE(qvf_display, nullptr);
		qvf_virtual_display_width = WIDTH;
		qvf_virtual_display_height = HEIGHT;
		// The vanishing point in the middle; depth 0 maps every point to itself.
		qvf_default_view = qvf_create_view(0, 0, WIDTH, HEIGHT, WIDTH / 2, HEIGHT / 2, 0);
		ASSERT_NE(qvf_default_view, nullptr);
	}
	static void TearDownTestSuite()
	{
		qvf_destroy_view(qvf_default_view);
		if(qvf_display)
			al_destroy_display(qvf_display);
		qvf_display = NULL;
	}
	void SetUp() override
	{
		if(!qvf_display)
			SKIP_TEST() << "needs an X display";
		al_set_target_backbuffer(qvf_display);
		qvf_select_view(NULL);
		al_clear_to_color(al_map_rgb(0, 0, 0));
		dash = qvf_create_vector_object();
		qvf_add_vector_segment(dash, 0, 0, 0, 10, 0, 0, al_map_rgb(0, 255, 0), 1);
	}
	void TearDown() override { qvf_destroy_vector_object(dash); }

	// 'g' green, 'r' red, 'w' white, '.' black (nothing drawn), '?' other.
	static char at(int x, int y)
	{
		unsigned char r, g, b;
		al_unmap_rgb(al_get_pixel(al_get_backbuffer(qvf_display), x, y), &r, &g, &b);
		if(r < 60 && g < 60 && b < 60)
			return '.';
		if(r > 200 && g > 200 && b > 200)
			return 'w';
		if(g > 200 && r < 60)
			return 'g';
		if(r > 200 && g < 60)
			return 'r';
		return '?';
	}
	// The pixels from (x, y) to the right, one character each.
	static std::string row(int x, int y, int count)
	{
		std::string s;
		for(int i = 0; i < count; i++)
			s += at(x + i, y);
		return s;
	}
};

// A segment from (0, 0) to (10, 0) drawn at (100, 50) is a line from
// (100.5, 50.5) to (110.5, 50.5): the pixels 101 to 109 of row 50 at least.
TEST_F(VectorDisplay, ObjectsPlainMorphedAndTinted)
{
	qvf_draw_vector_object(dash, 100, 50, 0, 1);
	EXPECT_EQ(row(98, 50, 15).substr(0, 2), "..");
	EXPECT_EQ(row(101, 50, 9), "ggggggggg");
	EXPECT_EQ(row(111, 50, 3), "...");
	EXPECT_EQ(row(101, 48, 9), ".........");
	EXPECT_EQ(row(101, 52, 9), ".........");

	qvf_draw_morphed_vector_object(dash, 100, 80, 0, 2, 1, 1, 1);
	EXPECT_EQ(row(101, 80, 19), std::string(19, 'g')) << "stretched to end at 120.5";
	EXPECT_EQ(row(121, 80, 3), "...");

	qvf_draw_tinted_vector_object(dash, 100, 110, 0, 1, al_map_rgb(255, 0, 0));
	EXPECT_EQ(row(101, 110, 9), std::string(9, 'r'));

	// The thickness factor multiplies the segment's own.
	qvf_draw_vector_object(dash, 100, 140, 0, 5);
	for(int y = 139; y <= 142; y++)
		EXPECT_EQ(at(105, y), 'g') << y;
	EXPECT_EQ(at(105, 145), '.');
}

// Deeper points move toward the vanishing point (160, 120): at depth 320 (the
// view's width) halfway.
TEST_F(VectorDisplay, DepthAndExtrusion)
{
	qvf_draw_vector_object(dash, 40, 40, 320, 3);
	EXPECT_EQ(at(103, 80), 'g') << "(40, 40) seen at depth 320 lies at (100, 80)";
	EXPECT_EQ(at(40, 40), '.');

	al_clear_to_color(al_map_rgb(0, 0, 0));
	// Only the edge from the start point back to depth 320 is drawn: from
	// (100.5, 50.5) to (130.5, 85.5); the segment itself is not.
	qvf_draw_morphed_vector_object_extrusion(dash, 100, 50, 0, 1, 1, 1, 320, 3);
	EXPECT_EQ(at(115, 68), 'g');
	EXPECT_EQ(at(108, 50), '.');
	EXPECT_EQ(at(131, 91), '.');
	qvf_draw_tinted_morphed_vector_object_extrusion(dash, 200, 50, 0, 1, 1, 1, 320, 3, al_map_rgb(255, 0, 0));
	EXPECT_EQ(at(190, 68), 'r') << "from (200.5, 50.5) to (180.5, 85.5)";
}

// "A" is a vertical stroke 8 wide; byte 0xC9 a horizontal one 4 wide; "B" has
// no character and neither draws nor advances.
TEST_F(VectorDisplay, Text)
{
	QVF_VECTOR_FONT *font = qvf_create_vector_font();
	QVF_VECTOR_OBJECT *a = qvf_create_vector_object();
	qvf_add_vector_segment(a, 0, 0, 0, 0, 10, 0, al_map_rgb(0, 255, 0), 1);
	qvf_add_vector_character(font, 'A', a, 8);
	QVF_VECTOR_OBJECT *e = qvf_create_vector_object();
	qvf_add_vector_segment(e, 0, 0, 0, 3, 0, 0, al_map_rgb(0, 255, 0), 1);
	qvf_add_vector_character(font, 0xC9, e, 4);

	ALLEGRO_COLOR white = al_map_rgb(255, 255, 255);
	qvf_draw_vector_text(font, white, 20, 20, 0, 2, "ABA");
	EXPECT_EQ(row(18, 25, 16), "..ww......ww....") << "strokes at 20.5 and 28.5, in the text's colour";

	qvf_draw_vector_text(font, white, 20, 60, 0, 2,
		"\xC9"
		"A");
	EXPECT_EQ(at(22, 60), 'w') << "the byte 0xC9 selects its own character";
	EXPECT_EQ(row(23, 65, 3), ".ww") << "and advances by its width";

	qvf_draw_morphed_vector_text(font, white, 20, 100, 0, 2, 1, 1, 2, "AA");
	EXPECT_EQ(row(18, 105, 22), "..ww..............ww..") << "the pen advances by sx times the width";

	qvf_destroy_vector_font(font);
}

} // namespace
