// The title screen drawn into a memory bitmap with the generated tile, logo
// and font files: backdrop, logo, menu tiles and their letters, the line
// that stands for the menu while a profile-wide upload is out, and the one
// under the board's placeholder while its request is out. No display.
// Setting SKIMTILE_SCREENSHOT to a file name saves the frame there for a look.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>

#include "assets.h"
#include "data.h"
#include "front_end.h"
#include "game.h"
#include "globals.h"
#include "leaderboard_menu.h"
#include "leaderboards.h"
#include "menu.h"
#include "qvf/qvf.h"
#include "skimtile.h"
#include "support/front_fakes.h"
#include "support/leaderboard_server.h"
#include "title.h"
#include "title_backdrop.h"

class TitleRender : public ::testing::Test
{
  protected:
	ALLEGRO_BITMAP *screen = NULL;
	void SetUp() override
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
		ASSERT_TRUE(al_init_font_addon());
		ASSERT_TRUE(al_init_ttf_addon());
		al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP | ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
		screen = al_create_bitmap(640, 480);
		ASSERT_TRUE(screen);
		front_fakes_reset();
		std::string data = std::string(SKIMTILE_BINARY_DIR) + "/data/";
		sk_font[0] = al_load_ttf_font((data + "fonts/teen.ttf").c_str(), 24, 0);
		sk_font[1] = al_load_ttf_font((data + "fonts/teen.ttf").c_str(), 14, 0);
		sk_bitmap[5] = al_load_bitmap((data + "graphics/tile.png").c_str());
		ASSERT_TRUE(sk_font[0] && sk_font[1] && sk_bitmap[5]) << "the generated data tree is missing";
		sk_bitmap[SK_SCRATCH_BITMAP] = al_create_bitmap(512, 64);
		ASSERT_TRUE(sk_bitmap[SK_SCRATCH_BITMAP]);
		snprintf(sk_copyright_message, sizeof(sk_copyright_message), "%s", "Copyright 2026 qvsoft");
		ASSERT_TRUE(sk_title_init());
		const char letters[] = "skimtile";
		for(int i = 0; i < SK_TITLE_TILES; i++)
		{
			std::string name = data + "graphics/logo_" + letters[i] + ".png";
			sk_title_tile[i].bitmap = al_load_bitmap(name.c_str());
			ASSERT_TRUE(sk_title_tile[i].bitmap) << name;
		}
		for(int i = 0; i < SK_TITLE_WORDS; i++)
			sk_title_word[i].alpha = 0;
		sk_select_menu(SK_MENU_MAIN);
		al_set_target_bitmap(screen);
	}
	void TearDown() override
	{
		al_set_target_bitmap(NULL);
		for(int i = 0; i < SK_TITLE_TILES; i++)
		{
			al_destroy_bitmap(sk_title_tile[i].bitmap);
			sk_title_tile[i].bitmap = NULL;
		}
		sk_title_exit();
		al_destroy_bitmap(sk_bitmap[5]);
		al_destroy_bitmap(sk_bitmap[SK_SCRATCH_BITMAP]);
		sk_bitmap[SK_SCRATCH_BITMAP] = NULL;
		al_destroy_font(sk_font[0]);
		al_destroy_font(sk_font[1]);
		sk_bitmap[5] = NULL;
		sk_font[0] = sk_font[1] = NULL;
		al_destroy_bitmap(screen);
		sk_copyright_message[0] = '\0';
	}
	// Saves the frame where SKIMTILE_SCREENSHOT names, for a look.
	void keep_shot()
	{
		const char *shot = getenv("SKIMTILE_SCREENSHOT");
		if(shot)
			al_save_bitmap(shot, screen);
	}
	void rgb(int x, int y, float *r, float *g, float *b) { al_unmap_rgb_f(al_get_pixel(screen, x, y), r, g, b); }
	// Pixels of the rectangle that differ from the backdrop.
	int changed_in(int x1, int y1, int x2, int y2)
	{
		int changed = 0;
		float r, g, b;
		for(int y = y1; y < y2; y++)
			for(int x = x1; x < x2; x++)
			{
				rgb(x, y, &r, &g, &b);
				changed += fabsf(b - 0.375f) > 0.05f || fabsf(r - 0.125f) > 0.05f;
			}
		return changed;
	}
};

TEST_F(TitleRender, BackdropLogoAndMenuTiles)
{
	sk_menu[SK_MENU_MAIN]->hover_element = 0;
	sk_title_render();
	keep_shot();

	float r, g, b;
	rgb(4, 470, &r, &g, &b);
	EXPECT_NEAR(r, 0.125f, 0.02f);
	EXPECT_NEAR(g, 0.125f, 0.02f);
	EXPECT_NEAR(b, 0.375f, 0.02f);

	// Some of every logo tile differs from the backdrop.
	for(int i = 0; i < SK_TITLE_TILES; i++)
	{
		int changed = 0;
		for(int y = 56; y < 104; y += 2)
			for(int x = 128 + 48 * i; x < 128 + 48 * i + 40; x += 2)
			{
				rgb(x, y, &r, &g, &b);
				changed += fabsf(b - 0.375f) > 0.05f || fabsf(r - 0.125f) > 0.05f;
			}
		EXPECT_GT(changed, 20) << "logo tile " << i;
	}

	// The selected GAME's tiles (256 to 384) are brighter than OPTIONS' below.
	int game_y = sk_menu[SK_MENU_MAIN]->oy + 16, options_y = game_y + 48;
	float game = 0, options = 0;
	for(int x = 258; x < 382; x += 4)
	{
		rgb(x, game_y, &r, &g, &b);
		game += r + g + b;
		rgb(x, options_y, &r, &g, &b);
		options += r + g + b;
	}
	EXPECT_GT(game, options);
	rgb(250, game_y, &r, &g, &b);
	EXPECT_NEAR(b, 0.375f, 0.05f) << "left of GAME's first tile";

	// The rights notice under the logo and GAME's description at the bottom,
	// both centred on x 323.
	EXPECT_GT(changed_in(263, 118, 383, 140), 50);
	EXPECT_GT(changed_in(243, 446, 403, 476), 100);
	EXPECT_EQ(changed_in(0, 446, 150, 480) + changed_in(500, 446, 640, 480), 0);
}

TEST_F(TitleRender, OtherMenusHideTheLogo)
{
	sk_select_menu(SK_MENU_PLAY);
	sk_title_render();
	float r, g, b;
	int changed = 0;
	for(int x = 128; x < 512; x += 4)
	{
		rgb(x, 80, &r, &g, &b);
		changed += fabsf(b - 0.375f) > 0.05f;
	}
	EXPECT_LT(changed, 10);
}

TEST_F(TitleRender, AProfileWideUploadSaysSoWhereTheNoticeStands)
{
	ASSERT_TRUE(sk_open_async_queue());
	memset(&sk_game, 0, sizeof(sk_game));
	sk_leaderboard_mode = -1;
	sk_select_menu(SK_MENU_NONE);
	sk_title_render();
	EXPECT_EQ(changed_in(0, 0, 640, 480), 0) << "nothing is out: only the backdrop";

	// Offline the worker answers at once, but until its result is taken the
	// upload is out.
	ASSERT_TRUE(sk_upload_scores(true));
	sk_title_render();
	keep_shot();
	EXPECT_GT(changed_in(203, 116, 443, 142), 150) << "the line under where the logo stands";
	EXPECT_EQ(changed_in(0, 0, 640, 104) + changed_in(0, 150, 640, 480), 0) << "and nothing else";

	leaderboard_settle_workers();
	sk_leaderboard_mode = 0;
	sk_title_render();
	EXPECT_EQ(changed_in(0, 0, 640, 480), 0) << "the result taken: the line is gone";
	sk_close_async_queue();
}

TEST_F(TitleRender, TheBoardsPlaceholderSaysWhatItWaitsForOnTheDescriptionLine)
{
	ASSERT_TRUE(sk_open_async_queue());
	memset(&sk_game, 0, sizeof(sk_game));
	sk_leaderboard_mode = sk_leaderboard_type = 0;
	ASSERT_TRUE(sk_create_leaderboard_load_menu(0, 0));
	ASSERT_TRUE(sk_select_menu(SK_MENU_LEADERBOARDS));
	// Below the last row of "..." only the backdrop while nothing is out.
	sk_title_render();
	EXPECT_EQ(changed_in(0, 420, 640, 480), 0) << "nothing is out";

	// Offline each worker answers at once, but until its result is taken the
	// request is out.
	for(bool upload : { true, false })
	{
		SCOPED_TRACE(upload ? "upload" : "download");
		ASSERT_TRUE(upload ? sk_upload_scores(false) : sk_download_scores());
		sk_title_render();
		keep_shot();
		EXPECT_GT(changed_in(203, 446, 443, 476), 300) << "the line where a description stands";
		EXPECT_EQ(changed_in(0, 420, 120, 480) + changed_in(530, 420, 640, 480), 0) << "centred on it";
		leaderboard_settle_workers();
		sk_title_render();
		EXPECT_EQ(changed_in(0, 420, 640, 480), 0) << "the result taken: the line is gone";
	}
	sk_close_async_queue();
}
