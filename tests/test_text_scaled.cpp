// Text enlarged the way a big window or full screen enlarges the 640 by 480
// screen: the title's drifting words, outlined text through the scratch bitmap
// and the framework's outlined font, each drawn with the game's linear
// filtering at x1.5, x2 and x3. Filtering may soften the ink by a fraction of a
// source pixel but must never light up the glyph cells around it (no faint
// boxes). The pictures are saved as text_scaled_x*.png in the build folder.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>
#include <math.h>
#include <stdio.h>
#include <string>
#include <vector>

#include "assets.h"
#include "data.h"
#include "dictionary.h"
#include "qvf/font.h"
#include "qvf/qvf.h"
#include "text.h"
#include "title.h"
#include "title_backdrop.h"

namespace
{

const std::string kData = std::string(SKIMTILE_BINARY_DIR) + "/data/fonts/";
const ALLEGRO_COLOR kBackdrop = { 0.125f, 0.125f, 0.375f, 1.0f };
const char *const kWords[] = { "WORDSMITH", "QUILTING", "ABRACADABRA", "MEADOWLARK", "JUXTAPOSE", "ZIGZAG" };
const int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// The fonts and scratch bitmap of one filtering mode.
struct TEXT_SET
{
	ALLEGRO_FONT *small = NULL, *big = NULL;
	QVF_FONT *outline = NULL;
	ALLEGRO_BITMAP *scratch = NULL;
};

class TextScaled : public ::testing::Test
{
  protected:
	static ALLEGRO_DISPLAY *display;
	TEXT_SET linear, nearest;
	SK_DICTIONARY words = {};
	std::vector<SK_DICTIONARY_ENTRY> entries;
	SK_DICTIONARY *saved_dictionary = NULL;
	ALLEGRO_BITMAP *saved_scratch = NULL;

	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
		ASSERT_TRUE(al_init_font_addon());
		ASSERT_TRUE(al_init_ttf_addon());
		al_set_new_display_flags(ALLEGRO_WINDOWED);
		display = al_create_display(640, 480);
		ASSERT_NE(display, nullptr);
	}
	static void TearDownTestSuite()
	{
		if(display)
			al_destroy_display(display);
		display = NULL;
	}
	// Loads the data tree's fonts as the game does, with or without filtering.
	static void load(TEXT_SET *set, int filter)
	{
		al_set_new_bitmap_flags(filter | ALLEGRO_NO_PRESERVE_TEXTURE);
		set->small = al_load_ttf_font((kData + "teen.ttf").c_str(), 14, 0);
		set->big = al_load_ttf_font((kData + "teen.ttf").c_str(), 24, 0);
		set->scratch = al_create_bitmap(SK_SCRATCH_WIDTH, SK_SCRATCH_HEIGHT);
		al_set_new_bitmap_flags(filter);
		set->outline = qvf_load_font((kData + "teen_outline.png").c_str());
		al_set_new_bitmap_flags(0);
	}
	static void unload(TEXT_SET *set)
	{
		al_destroy_font(set->small);
		al_destroy_font(set->big);
		qvf_destroy_font(set->outline);
		al_destroy_bitmap(set->scratch);
	}
	void SetUp() override
	{
		load(&linear, ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
		load(&nearest, 0);
		ASSERT_TRUE(linear.small && linear.big && linear.outline && linear.scratch) << "no generated data tree";
		ASSERT_TRUE(nearest.small && nearest.big && nearest.outline && nearest.scratch);
		for(int i = 0; i < kWordCount; i++)
			entries.push_back(SK_DICTIONARY_ENTRY{ (char *)kWords[i], 10 });
		words.entries = entries.data();
		words.count = kWordCount;
		saved_dictionary = sk_dictionary;
		sk_dictionary = &words;
		saved_scratch = sk_bitmap[SK_SCRATCH_BITMAP];
		// Words at fractional positions, as drifting leaves them.
		for(int i = 0; i < SK_TITLE_WORDS; i++)
		{
			SK_TITLE_WORD *w = &sk_title_word[i];
			*w = SK_TITLE_WORD{};
			w->word = i < kWordCount ? i : -1;
			w->x = 12.37f + 0.29f * i;
			w->y = 10.61f + 31.3f * i;
			w->alpha = 1.0f;
		}
	}
	void TearDown() override
	{
		sk_dictionary = saved_dictionary;
		sk_bitmap[SK_SCRATCH_BITMAP] = saved_scratch;
		unload(&linear);
		unload(&nearest);
	}

	// Draws every kind of text at the given scale into a new memory bitmap.
	ALLEGRO_BITMAP *render(const TEXT_SET &set, float scale)
	{
		int w = (int)lroundf(640 * scale), h = (int)lroundf(480 * scale);
		al_set_new_bitmap_flags(0);
		ALLEGRO_BITMAP *target = al_create_bitmap(w, h);
		if(!target)
			return NULL;
		al_set_target_bitmap(target);
		ALLEGRO_TRANSFORM t;
		al_build_transform(&t, 0, 0, scale, scale, 0);
		al_use_transform(&t);
		al_clear_to_color(kBackdrop);

		// The title's words, bright and at the title's faint factor.
		al_hold_bitmap_drawing(true);
		sk_title_word_render(set.small, 1.0f);
		for(int i = 0; i < kWordCount; i++)
			sk_title_word[i].x += 160;
		sk_title_word_render(set.small, 0.125f);
		for(int i = 0; i < kWordCount; i++)
			sk_title_word[i].x -= 160;
		al_hold_bitmap_drawing(false);

		// Outlined and shadowed text through the scratch bitmap.
		sk_bitmap[SK_SCRATCH_BITMAP] = set.scratch;
		ALLEGRO_COLOR white = al_map_rgba_f(1, 1, 1, 1), black = al_map_rgba_f(0, 0, 0, 1);
		sk_draw_text(set.small, white, black, al_map_rgba_f(0, 0, 0, 0.75f), 340.4f, 20.3f, 2, 2,
			SK_TEXT_SHADOW | SK_TEXT_OUTLINE, "Copyright 2026 qvsoft");
		sk_draw_text(set.big, white, black, al_map_rgba_f(0, 0, 0, 0.75f), 340.7f, 100.6f, 3, 3,
			SK_TEXT_SHADOW | SK_TEXT_OUTLINE, "Video Mode Setting");

		// The framework's outlined font, as the score and floating messages use it.
		const char *lines[] = { "Score: 1234", "( QUILT )", "abcdefghijklm", "nopqrstuvwxyz", "ABCDEFGHIJKLM",
			"NOPQRSTUVWXYZ", "0123456789 _-!?.,:;", "%&@#$*()[]{}|/\\\"'`~^+=<>" };
		for(int i = 0; i < 8; i++)
			qvf_draw_text(set.outline, i == 1 ? al_map_rgba_f(0.5f, 0.5f, 0.5f, 0.5f) : white, 340.3f + 0.17f * i,
				160.45f + 39.3f * i, 0, 0, 0, 0, lines[i]);
		al_set_target_backbuffer(display);
		return target;
	}

	// The backdrop as the picture being read stored it (its bottom-right corner
	// holds no text).
	static unsigned char backdrop[3];
	static bool is_backdrop(ALLEGRO_BITMAP *b, int x, int y)
	{
		unsigned char r, g, bl;
		al_unmap_rgb(al_get_pixel(b, x, y), &r, &g, &bl);
		return r == backdrop[0] && g == backdrop[1] && bl == backdrop[2];
	}

	// Pixels the filtered picture changed farther than `reach` from anything the
	// unfiltered one changed; marks them red in the filtered picture.
	static int stray_pixels(ALLEGRO_BITMAP *filtered, ALLEGRO_BITMAP *plain, int reach)
	{
		int w = al_get_bitmap_width(plain), h = al_get_bitmap_height(plain);
		al_lock_bitmap(plain, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
		al_unmap_rgb(al_get_pixel(plain, w - 1, h - 1), &backdrop[0], &backdrop[1], &backdrop[2]);
		std::vector<int> near_ink((size_t)w * h, 0);
		// Distance to ink along rows, then along columns (a square neighbourhood).
		std::vector<int> row((size_t)w * h, 0);
		for(int y = 0; y < h; y++)
		{
			int last = -1000000;
			for(int x = 0; x < w; x++)
			{
				if(!is_backdrop(plain, x, y))
					last = x;
				row[(size_t)y * w + x] = x - last <= reach;
			}
			last = 1000000;
			for(int x = w - 1; x >= 0; x--)
			{
				if(!is_backdrop(plain, x, y))
					last = x;
				row[(size_t)y * w + x] |= last - x <= reach;
			}
		}
		al_unlock_bitmap(plain);
		for(int x = 0; x < w; x++)
			for(int y = 0; y < h; y++)
			{
				if(!row[(size_t)y * w + x])
					continue;
				for(int d = -reach; d <= reach; d++)
					if(y + d >= 0 && y + d < h)
						near_ink[(size_t)(y + d) * w + x] = 1;
			}
		int stray = 0;
		al_set_target_bitmap(filtered);
		al_lock_bitmap(filtered, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READWRITE);
		al_unmap_rgb(al_get_pixel(filtered, w - 1, h - 1), &backdrop[0], &backdrop[1], &backdrop[2]);
		for(int y = 0; y < h; y++)
			for(int x = 0; x < w; x++)
				if(!near_ink[(size_t)y * w + x] && !is_backdrop(filtered, x, y))
				{
					stray++;
					al_put_pixel(x, y, al_map_rgb(255, 0, 0));
				}
		al_unlock_bitmap(filtered);
		al_set_target_backbuffer(display);
		return stray;
	}
};

ALLEGRO_DISPLAY *TextScaled::display = NULL;
unsigned char TextScaled::backdrop[3];

TEST_F(TextScaled, NoGlyphBoxesAtAnyScale)
{
	const float scales[] = { 1.5f, 2.0f, 3.0f };
	for(float scale : scales)
	{
		ALLEGRO_BITMAP *plain = render(nearest, scale);
		ALLEGRO_BITMAP *filtered = render(linear, scale);
		ASSERT_TRUE(plain && filtered) << scale;
		// Bilinear filtering spreads an ink texel by half a texel at most.
		int reach = (int)ceilf(scale / 2) + 1;
		int stray = stray_pixels(filtered, plain, reach);
		char name[64];
		snprintf(name, sizeof(name), "/text_scaled_x%g.png", scale);
		EXPECT_TRUE(al_save_bitmap((std::string(SKIMTILE_BINARY_DIR) + name).c_str(), filtered));
		EXPECT_EQ(stray, 0) << "pixels lit around the glyphs at x" << scale << ", marked red in " << name;
		al_destroy_bitmap(plain);
		al_destroy_bitmap(filtered);
	}
}

} // namespace
