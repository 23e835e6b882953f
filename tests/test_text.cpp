// Outlined text through the scratch bitmap and the word-wrapped text box,
// drawn with a real TrueType font.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <algorithm>
#include <string.h>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "assets.h"
#include "data.h"
#include "game.h"
#include "music.h"
#include "qvf/animation.h"
#include "qvf/font.h"
#include "skimtile.h"
#include "text.h"

namespace
{

// Draws text and text boxes into an off-screen bitmap with a real font, then judges the result by
// reading pixels back. The display, the font and the scratch bitmap are made once per suite, while
// a drawing test makes its own target, draws into it and classifies the pixels as white ink or
// black outline. Wrapping is tested without a target, by comparing the lines returned. The scratch
// bitmap sits in the game's global table, so it must exist before outlined text is drawn.
const char *const FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

typedef char Lines[SK_TEXT_BOX_MAX_LINES][SK_TEXT_BOX_LINE_SIZE];

// Four single bytes leave no padding, which lets whole pictures be compared with memcmp.
struct Pixel
{
	unsigned char r, g, b, a;
};

class TextTest : public ::testing::Test
{
  protected:
	static ALLEGRO_DISPLAY *display;
	static ALLEGRO_FONT *font;
	ALLEGRO_BITMAP *target = NULL;

	// Runs once for TextTest and again for TextBoxTest, which inherits it, so the teardown has to
	// release everything between the two. The font addon must be up before the TrueType addon.
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_font_addon());
		ASSERT_TRUE(al_init_ttf_addon());
		ASSERT_TRUE(al_init_primitives_addon());
		al_set_new_display_flags(0);
		display = al_create_display(640, 480);
		ASSERT_NE(display, nullptr);
		font = al_load_ttf_font(FONT_FILE, 24, 0);
		ASSERT_NE(font, nullptr);
		// Linear filtering is meant for the scratch bitmap alone; the flags go back to 0 so that
		// the targets made later do not inherit it.
		al_set_new_bitmap_flags(ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
		sk_bitmap[SK_SCRATCH_BITMAP] = al_create_bitmap(512, 64);
		ASSERT_NE(sk_bitmap[SK_SCRATCH_BITMAP], nullptr);
		al_set_new_bitmap_flags(0);
	}

	static void TearDownTestSuite()
	{
		al_destroy_bitmap(sk_bitmap[SK_SCRATCH_BITMAP]);
		sk_bitmap[SK_SCRATCH_BITMAP] = NULL;
		al_destroy_font(font);
		// Leaks are checked while the GL driver is still loaded: once the display
		// is gone (at the latest by Allegro's exit handler) the driver's own
		// leftovers can no longer be named and told apart from ours.
#if defined(__SANITIZE_ADDRESS__)
		__lsan_do_leak_check();
#endif
		al_destroy_display(display);
	}

	void make_target(int width, int height, ALLEGRO_COLOR background)
	{
		if(target)
			al_destroy_bitmap(target);
		target = al_create_bitmap(width, height);
		ASSERT_NE(target, nullptr);
		al_set_target_bitmap(target);
		al_clear_to_color(background);
	}

	void TearDown() override
	{
		// Moves drawing off the target before it is destroyed.
		al_set_target_backbuffer(display);
		if(target)
			al_destroy_bitmap(target);
	}

	// Copies the target row by row, pixel (x, y) landing at y * w + x, so a test can keep one
	// picture while it draws the next.
	std::vector<Pixel> pixels()
	{
		int w = al_get_bitmap_width(target), h = al_get_bitmap_height(target);
		std::vector<Pixel> out(w * h);
		for(int y = 0; y < h; y++)
			for(int x = 0; x < w; x++)
			{
				Pixel &p = out[y * w + x];
				al_unmap_rgba(al_get_pixel(target, x, y), &p.r, &p.g, &p.b, &p.a);
			}
		return out;
	}

	Pixel at(int x, int y)
	{
		Pixel p;
		al_unmap_rgba(al_get_pixel(target, x, y), &p.r, &p.g, &p.b, &p.a);
		return p;
	}

	static float width_of(const char *text)
	{
		return (float)al_get_text_width(font, text);
	}
};

ALLEGRO_DISPLAY *TextTest::display = NULL;
ALLEGRO_FONT *TextTest::font = NULL;

bool is_white(const Pixel &p)
{
	// Blue is left out: on the blue background red and green are 0, and they alone tell white ink
	// from it.
	return p.a > 200 && p.r > 200 && p.g > 200;
}

bool is_black(const Pixel &p)
{
	// The alpha test keeps a cleared transparent target, whose channels are all 0, from counting
	// as black.
	return p.a > 200 && p.r < 40 && p.g < 40;
}

ALLEGRO_COLOR rgba(float r, float g, float b, float a)
{
	return al_map_rgba_f(r, g, b, a);
}

// Opaque black pixels at most two pixels from opaque white ones: the outline's
// signature (anti-aliased glyph edges lie between the two).
int outline_edges(const std::vector<Pixel> &image, int width)
{
	int height = (int)image.size() / width;
	int edges = 0;
	for(int y = 0; y < height; y++)
		for(int x = 0; x < width; x++)
		{
			if(!is_black(image[y * width + x]))
				continue;
			bool near_white = false;
			// Searches along the row and the column only, not diagonally, and stops at the first
			// white pixel, so a black pixel counts once at most.
			for(int d = -2; d <= 2 && !near_white; d++)
			{
				if(x + d >= 0 && x + d < width && is_white(image[y * width + x + d]))
					near_white = true;
				if(y + d >= 0 && y + d < height && is_white(image[(y + d) * width + x]))
					near_white = true;
			}
			edges += near_white;
		}
	return edges;
}

TEST_F(TextTest, OutlineSurroundsTheText)
{
	make_target(256, 64, rgba(0, 0, 0, 0));
	sk_draw_text(font, rgba(1, 1, 1, 1), rgba(0, 0, 0, 1), rgba(0, 0, 0, 0.75f), 10, 10, 3, 3, SK_TEXT_OUTLINE, "Hill");
	std::vector<Pixel> outlined = pixels();
	EXPECT_GT(outline_edges(outlined, 256), 20);
	int white = 0;
	for(const Pixel &p : outlined)
		white += is_white(p);
	EXPECT_GT(white, 20);

	// Same text, colours and place without the outline flag, so any difference comes from the
	// flag.
	make_target(256, 64, rgba(0, 0, 0, 0));
	sk_draw_text(font, rgba(1, 1, 1, 1), rgba(0, 0, 0, 1), rgba(0, 0, 0, 0.75f), 10, 10, 3, 3, 0, "Hill");
	std::vector<Pixel> plain = pixels();
	EXPECT_EQ(outline_edges(plain, 256), 0);
	int black = 0;
	for(const Pixel &p : plain)
		black += is_black(p);
	EXPECT_EQ(black, 0);
	EXPECT_EQ(al_get_target_bitmap(), target); // the caller's target is back
}

TEST_F(TextTest, ShadowFallsAtItsOffset)
{
	make_target(256, 64, rgba(0, 0, 1, 1));
	sk_draw_text(font, rgba(1, 1, 1, 1), rgba(0, 0, 0, 1), rgba(0, 0, 0, 1), 10, 10, 3, 3, SK_TEXT_SHADOW, "l");
	std::vector<Pixel> image = pixels();
	// The rightmost white column has shadow three pixels to its right.
	int right = -1, row = -1;
	// The strict comparison keeps the first row that reaches the rightmost column, so row is the
	// topmost such pixel.
	for(int y = 0; y < 64; y++)
		for(int x = 0; x < 256; x++)
			if(is_white(image[y * 256 + x]) && x > right)
			{
				right = x;
				row = y;
			}
	ASSERT_GE(right, 0);
	// This is where the shadow of the white pixel found above falls, and opaque black there
	// removes the blue. Six pixels to the right the shadow has ended and the blue is intact.
	Pixel shadow = at(right + 3, row + 3);
	EXPECT_LT(shadow.b, 60);
	Pixel beyond = at(right + 6, row);
	EXPECT_GT(beyond.b, 200);
}

TEST_F(TextTest, CentringUsesTheFontsWidth)
{
	const char *text = "Level Seven";
	// Integer halving matters because the pictures are compared byte for byte: a width of 131
	// would give 65 and a left edge of 95, not 94.5.
	int half = al_get_text_width(font, text) / 2;
	make_target(320, 64, rgba(0, 0, 0, 0));
	sk_draw_text(font, rgba(1, 1, 1, 1), rgba(0, 0, 0, 1), rgba(0, 0, 0, 0.75f), 160, 10, 3, 3,
		SK_TEXT_CENTER | SK_TEXT_OUTLINE, text);
	std::vector<Pixel> centred = pixels();
	make_target(320, 64, rgba(0, 0, 0, 0));
	sk_draw_text(font, rgba(1, 1, 1, 1), rgba(0, 0, 0, 1), rgba(0, 0, 0, 0.75f), (float)(160 - half), 10, 3, 3,
		SK_TEXT_OUTLINE, text);
	std::vector<Pixel> placed = pixels();
	ASSERT_EQ(centred.size(), placed.size());
	EXPECT_EQ(memcmp(centred.data(), placed.data(), centred.size() * sizeof(Pixel)), 0);
}

class TextBoxTest : public TextTest
{
  protected:
	std::vector<std::string> wrap(float width, const std::string &text)
	{
		// The buffer is reused by the next call, so the lines are copied into strings before
		// returning.
		static Lines lines;
		int count = sk_wrap_text_box(font, width, text.c_str(), lines);
		EXPECT_GE(count, 1);
		EXPECT_LE(count, SK_TEXT_BOX_MAX_LINES);
		return std::vector<std::string>(lines, lines + count);
	}
};

typedef std::vector<std::string> Text;

TEST_F(TextBoxTest, WrapsAtSpacesAndLineFeeds)
{
	// Padding is taken off both sides, so this is the narrowest box that holds both words; one
	// pixel less splits them.
	float fits = width_of("alpha beta") + 2 * SK_TEXT_BOX_PADDING;
	EXPECT_EQ(wrap(fits, "alpha beta gamma"), (Text{ "alpha beta", "gamma" }));
	EXPECT_EQ(wrap(fits - 1, "alpha beta gamma"), (Text{ "alpha", "beta", "gamma" }));
	// A line feed stays at the end of its line, unlike the space at a break, and a final one opens
	// an empty last line.
	EXPECT_EQ(wrap(400, "one\n\ntwo"), (Text{ "one\n", "\n", "two" }));
	EXPECT_EQ(wrap(400, "end\n"), (Text{ "end\n", "" }));
	EXPECT_EQ(wrap(400, ""), (Text{ "" }));
	EXPECT_EQ(wrap(400, "short"), (Text{ "short" }));
}

TEST_F(TextBoxTest, WordWiderThanTheBoxIsBroken)
{
	std::string text = "a abcdefghijklmnopqrstuvwxyz b";
	float width = width_of("abcdefgh") + 2 * SK_TEXT_BOX_PADDING;
	Text lines = wrap(width, text);
	std::string joined;
	for(const std::string &line : lines)
	{
		EXPECT_LE(width_of(line.c_str()), width - 2 * SK_TEXT_BOX_PADDING) << line;
		EXPECT_FALSE(line.empty());
		joined += line;
	}
	EXPECT_EQ(lines.front(), "a");
	// Spaces at breaks are dropped, so both sides are compared without them: no letter may be
	// lost, repeated or moved.
	std::string letters = text;
	letters.erase(std::remove(letters.begin(), letters.end(), ' '), letters.end());
	joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
	EXPECT_EQ(joined, letters);
}

TEST_F(TextBoxTest, WrappingAlwaysFinishesWithinTheRecord)
{
	std::string many;
	for(int i = 0; i < 30; i++)
		many += "x\n";
	EXPECT_EQ(wrap(400, many).size(), (size_t)SK_TEXT_BOX_MAX_LINES);
	// Even with no room a line takes one character, so wrapping advances until the lines run out.
	Text narrow = wrap(0, "no room at all for anything");
	EXPECT_EQ(narrow.size(), (size_t)SK_TEXT_BOX_MAX_LINES);
	EXPECT_EQ(narrow[0], "n");
	// Width is no limit here, so the size of a line's buffer forces the break: 255 + 45 = 300.
	Text long_line = wrap(1e9f, std::string(300, 'i'));
	ASSERT_EQ(long_line.size(), 2u);
	EXPECT_EQ(long_line[0].size(), 255u);
	EXPECT_EQ(long_line[1].size(), 45u);
}

TEST_F(TextBoxTest, BoxBorderLinesAndCaret)
{
	const char *text = "alpha beta gamma";
	float width = width_of("alpha beta") + 2 * SK_TEXT_BOX_PADDING + 2;
	float x = 20;
	int line_height = al_get_font_line_height(font);
	// Two lines of text plus 8 pixels, centred on y = 100: a line height of 29 would give a height
	// of 66 and a top of 67.
	int height = 2 * line_height + 8;
	int top = 100 - height / 2;

	make_target(320, 200, rgba(0, 0, 1, 1));
	sk_tick = 0;
	sk_draw_text_box(font, rgba(0.5f, 0.5f, 0.5f, 1), rgba(1, 1, 1, 1), x, 100, width, 0, text);
	EXPECT_FALSE(al_is_bitmap_drawing_held());
	std::vector<Pixel> shown = pixels();

	int mid = (int)(x + width / 2);
	EXPECT_TRUE(is_black(at(mid, top))) << "top border";
	EXPECT_TRUE(is_black(at(mid, top + height))) << "bottom border";
	EXPECT_GT(at(mid, top - 3).b, 200) << "nothing above the box";
	EXPECT_GT(at(mid, top + height + 3).b, 200) << "nothing below the box";
	// Samples the fill near the top right corner, clear of the text: 0.5 * 255 is about 128, and
	// the low blue shows that the background is covered.
	Pixel inside = at((int)(x + width) - 4, top + 4);
	EXPECT_NEAR(inside.r, 128, 2);
	EXPECT_LT(inside.b, 140);

	// Text on both lines, "gamma" alone on the second.
	auto white_in = [&](const std::vector<Pixel> &image, int x0, int x1, int y0, int y1)
	{
		int n = 0;
		for(int y = y0; y < y1; y++)
			for(int xx = x0; xx < x1; xx++)
				n += is_white(image[y * 320 + xx]);
		return n;
	};
	int left = (int)x + SK_TEXT_BOX_PADDING;
	int first = top + SK_TEXT_BOX_PADDING;
	int gamma_end = left + (int)width_of("gamma") + 2;
	// The caret is an underscore against the right padding of the last line, so its pixels can be
	// counted apart from "gamma".
	int caret_left = (int)(x + width) - SK_TEXT_BOX_PADDING - (int)width_of("_");
	EXPECT_GT(white_in(shown, left, caret_left, first, first + line_height), 0);
	EXPECT_GT(white_in(shown, left, gamma_end, first + line_height, first + 2 * line_height), 0);
	EXPECT_EQ(white_in(shown, gamma_end, caret_left - 1, first + line_height, first + 2 * line_height), 0);
	int caret = white_in(shown, caret_left, (int)(x + width), first + line_height, first + 2 * line_height);
	EXPECT_GT(caret, 0);

	make_target(320, 200, rgba(0, 0, 1, 1));
	// The caret blinks with the tick: shown at 0, hidden at 15, shown again at 30 with the same
	// number of white pixels.
	sk_tick = 15;
	sk_draw_text_box(font, rgba(0.5f, 0.5f, 0.5f, 1), rgba(1, 1, 1, 1), x, 100, width, 0, text);
	std::vector<Pixel> hidden = pixels();
	EXPECT_EQ(white_in(hidden, caret_left, (int)(x + width), first + line_height, first + 2 * line_height), 0);
	sk_tick = 30;
	sk_draw_text_box(font, rgba(0.5f, 0.5f, 0.5f, 1), rgba(1, 1, 1, 1), x, 100, width, 0, text);
	EXPECT_EQ(white_in(pixels(), caret_left, (int)(x + width), first + line_height, first + 2 * line_height), caret);
	sk_tick = 0;
}

} // namespace
