// The data tree's TrueType font against the tiles it is drawn on: every letter
// A-Z (and "Qu" on the board, the digits and the percent sign in the menus)
// keeps its ink inside its own tile, drawn by the board and by the letter-tile
// menu driver at the sizes the game loads. Also the font's licence beside it.
// No display.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <stdio.h>
#include <string>

#include "assets.h"
#include "data.h"
#include "game.h"
#include "menu.h"
#include "qvf/gui.h"
#include "screen.h"
#include "support/front_fakes.h"

namespace
{

const std::string kFonts = std::string(SKIMTILE_BINARY_DIR) + "/data/fonts/";

struct INK
{
	int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // inclusive; right < 0 when none
};

class TileLetters : public ::testing::Test
{
  protected:
	ALLEGRO_BITMAP *target = NULL;
	void SetUp() override
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_font_addon());
		ASSERT_TRUE(al_init_ttf_addon());
		front_fakes_reset();
		al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
		target = al_create_bitmap(640, 480);
		ASSERT_TRUE(target);
		for(int i = 0; i < SK_TTF_FONTS; i++)
		{
			sk_font[i] = al_load_ttf_font((kFonts + "teen.ttf").c_str(), sk_ttf_font_size[i], 0);
			ASSERT_TRUE(sk_font[i]) << "the generated data tree is missing";
		}
		sk_bitmap[5] = NULL; // glyphs only
		al_set_target_bitmap(target);
	}
	void TearDown() override
	{
		al_set_target_bitmap(NULL);
		for(int i = 0; i < SK_TTF_FONTS; i++)
		{
			al_destroy_font(sk_font[i]);
			sk_font[i] = NULL;
		}
		al_destroy_bitmap(target);
	}
	INK ink(void)
	{
		INK box;
		al_lock_bitmap(target, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
		for(int y = 0; y < 480; y++)
			for(int x = 0; x < 640; x++)
				if(al_get_pixel(target, x, y).a > 0)
				{
					box.left = x < box.left ? x : box.left;
					box.right = x > box.right ? x : box.right;
					box.top = y < box.top ? y : box.top;
					box.bottom = y > box.bottom ? y : box.bottom;
				}
		al_unlock_bitmap(target);
		return box;
	}
	// The ink lies inside the square tile with top-left (x, y) and side s.
	static void expect_inside(const INK &box, int x, int y, int s, const std::string &what)
	{
		ASSERT_GE(box.right, 0) << what << " drew nothing";
		EXPECT_GE(box.left, x) << what;
		EXPECT_LT(box.right, x + s) << what;
		EXPECT_GE(box.top, y) << what;
		EXPECT_LT(box.bottom, y + s) << what;
	}
};

TEST_F(TileLetters, EveryBoardLetterAndQuStayOnItsTile)
{
	std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
	for(char letter : letters)
	{
		for(int y = 0; y < 7; y++)
			for(int x = 0; x < 7; x++)
				sk_game.board[y][x].letter = ' ';
		// A space in the middle, so that spilling ink would land on a neighbour.
		sk_game.board[3][2].letter = letter;
		al_clear_to_color(al_map_rgba_f(0, 0, 0, 0));
		sk_board_render();
		expect_inside(ink(), 72 + 48 * 2, 72 + 48 * 3, 48, letter == 'Q' ? "Qu" : std::string(1, letter));
	}
}

TEST_F(TileLetters, EveryMenuLetterAndDigitStaysOnItsTile)
{
	std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789%";
	struct
	{
		ALLEGRO_FONT **font;
		int tile;
	} sizes[] = { { &sk_font[0], SK_MENU_BIG_TILE }, { &sk_font[1], SK_MENU_SMALL_TILE } };
	for(auto &size : sizes)
	{
		for(char c : characters)
		{
			QVF_GUI *gui = qvf_create_gui(0, 0);
			ASSERT_TRUE(gui);
			char caption[2] = { c, '\0' };
			// One tile centred on 320: it spans 320 - s/2 to 320 + s/2.
			qvf_add_gui_text_element(gui, NULL, caption, size.font, 320, 100, al_map_rgba_f(0, 0, 0, 1), 2);
			al_clear_to_color(al_map_rgba_f(0, 0, 0, 0));
			sk_menu_render_element(gui, 0, false);
			char what[32];
			snprintf(what, sizeof(what), "'%c' on a %d-pixel tile", c, size.tile);
			expect_inside(ink(), 320 - size.tile / 2, 100, size.tile, what);
			qvf_destroy_gui(gui);
		}
	}
}

TEST(FontLicence, CopyrightAndLicenceTextBesideTheFont)
{
	FILE *f = fopen((kFonts + "teen.ttf.copyright").c_str(), "rb");
	ASSERT_TRUE(f) << "no teen.ttf.copyright in the data tree";
	std::string text;
	char buffer[4096];
	size_t n;
	while((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
		text.append(buffer, n);
	fclose(f);
	EXPECT_NE(text.find("Upstream-Name: Roboto"), std::string::npos);
	EXPECT_NE(text.find("License: Apache-2.0"), std::string::npos);
	// The licence itself, not only the name of a file that exists on Debian.
	EXPECT_NE(text.find("TERMS AND CONDITIONS FOR USE, REPRODUCTION, AND DISTRIBUTION"), std::string::npos);
}

} // namespace
