// The program tests' screen recogniser (support/menu_screens) on pictures
// drawn here, without the program and without a display, as the game draws
// its screens: every menu the builders make, drawn by the game's own tile
// driver over the title's backdrop and over a board of letter tiles dimmed
// as play is under a menu, in the small window and in the medium one, is
// taken for that menu's screen and no other; play, the tutorial's welcome,
// the credits' backdrop and the privacy page are taken for themselves; and
// the pictures the recogniser once took for several screens at once (the
// set-up's arrows, the title after the SCENE's QUIT) are taken for one.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <ctype.h>
#include <stdio.h>
#include <string>
#include <vector>

#include "assets.h"
#include "globals.h"
#include "menu.h"
#include "palette.h"
#include "privacy.h"
#include "qvf/gui.h"
#include "support/menu_screens.h"
#include "support/window_shot.h"
#include "text.h"
#include "title_backdrop.h"

namespace
{

// What lies under a menu: the title's backdrop, or play dimmed by half.
enum Under
{
	TITLE,
	PLAY
};

// A picture to draw: a menu by name (none for play or the title alone),
// the element lit (the pointer on it; -1 for none), what lies under it and
// the window's width (its height in proportion). A value element can show
// another caption than it was built with.
struct Picture
{
	std::string menu;
	int lit;
	Under under;
	int width;
	int value_element = -1;
	std::string value = "";
};

std::string under_name(Under under)
{
	return under == TITLE ? "the title" : "play";
}

class MenuScreens : public ::testing::Test
{
  protected:
	static ALLEGRO_FONT *large;
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
		ASSERT_TRUE(al_init_font_addon());
		ASSERT_TRUE(al_init_ttf_addon());
		ASSERT_TRUE(al_init_primitives_addon());
		al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP | ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
		menu_screens_build();
		ASSERT_FALSE(menu_places.empty());
		std::string data = SKIMTILE_BINARY_DIR "/data/";
		sk_font[SK_FONT_MEDIUM] = al_load_ttf_font((data + "fonts/teen.ttf").c_str(), 24, 0);
		sk_font[SK_FONT_SMALL] = al_load_ttf_font((data + "fonts/teen.ttf").c_str(), 14, 0);
		large = al_load_ttf_font((data + "fonts/teen.ttf").c_str(), 40, 0);
		sk_bitmap[SK_BITMAP_TILE] = al_load_bitmap((data + "graphics/tile.png").c_str());
		ASSERT_TRUE(sk_font[SK_FONT_MEDIUM] && sk_font[SK_FONT_SMALL] && large && sk_bitmap[SK_BITMAP_TILE])
			<< "the generated data tree is missing";
		sk_set_menu_driver();
	}
	static void TearDownTestSuite()
	{
		al_destroy_font(sk_font[SK_FONT_MEDIUM]);
		al_destroy_font(sk_font[SK_FONT_SMALL]);
		al_destroy_font(large);
		al_destroy_bitmap(sk_bitmap[SK_BITMAP_TILE]);
		sk_font[SK_FONT_MEDIUM] = sk_font[SK_FONT_SMALL] = NULL;
		sk_bitmap[SK_BITMAP_TILE] = NULL;
		al_uninstall_system();
	}

	// The menu as the game holds it, from its kept places: each element's
	// caption in its font at its place, with its flags and letters' colour.
	static QVF_GUI *rebuilt(const Picture &p)
	{
		QVF_GUI *gui = qvf_create_gui(0, 0);
		const std::vector<MENU_PLACE> &menu = menu_places[p.menu];
		for(size_t i = 0; gui && i < menu.size(); i++)
		{
			const MENU_PLACE &e = menu[i];
			std::string caption = (int)i == p.value_element ? p.value : e.caption;
			ALLEGRO_FONT **font = e.size == SK_MENU_SMALL_TILE ? &sk_font[SK_FONT_SMALL] : &sk_font[SK_FONT_MEDIUM];
			int flags = QVF_GUI_OWN_COPIES | (e.centred ? QVF_GUI_CENTRED : 0) | (e.selectable ? 0 : QVF_GUI_STATIC)
				| (e.row_only ? QVF_GUI_ROW_ONLY : 0);
			float x = e.centred ? e.x : e.x - e.half_w;
			ALLEGRO_COLOR color = e.white ? al_map_rgb(255, 255, 255) : al_map_rgb(0, 0, 0);
			EXPECT_TRUE(qvf_add_gui_text_element(
				gui, NULL, caption.c_str(), font, (int)x, (int)(e.y - e.half_h), color, flags));
		}
		return gui;
	}
	// A board of letter tiles over a sky and a meadow, as play shows it.
	static void draw_play(void)
	{
		al_clear_to_color(al_map_rgb(96, 150, 220));
		al_draw_filled_rectangle(0, 300, 640, 480, al_map_rgb(60, 120, 50));
		ALLEGRO_BITMAP *tile = sk_bitmap[SK_BITMAP_TILE];
		float w = al_get_bitmap_width(tile), h = al_get_bitmap_height(tile);
		for(int row = 0; row < 7; row++)
			for(int column = 0; column < 7; column++)
			{
				float x = 76 + 48 * column, y = 76 + 48 * row;
				al_draw_tinted_scaled_bitmap(tile, SK_COLOR_TILE, 0, 0, w, h, x, y, 44, 44, 0);
				char letter[2] = { (char)('A' + (row * 7 + column * 5) % 26), 0 };
				al_draw_text(large, SK_COLOR_BLACK, x + 22, y - 2, ALLEGRO_ALIGN_CENTRE, letter);
			}
	}
	// A few of the title's drifting words over its backdrop.
	static void draw_title(void)
	{
		al_clear_to_color(sk_title_backdrop_color());
		static const char *const words[] = { "MEADOW", "BLACKLIST", "QUOTIENT", "SKIMMING", "TILES" };
		for(int i = 0; i < 5; i++)
			al_draw_text(sk_font[SK_FONT_MEDIUM], al_map_rgba_f(0.3f, 0.3f, 0.35f, 0.4f), 40 + 120 * i, 60 + 90 * i, 0,
				words[i]);
	}
	// The picture, drawn on the 640x480 screen scaled into the window as the
	// program letterboxes it.
	static WINDOW_SHOT draw(const Picture &p, void (*extra)(void) = NULL)
	{
		int height = p.width * 3 / 4;
		ALLEGRO_BITMAP *target = al_create_bitmap(p.width, height);
		EXPECT_TRUE(target);
		if(!target)
			return WINDOW_SHOT{ 0, 0, {} };
		al_set_target_bitmap(target);
		ALLEGRO_TRANSFORM scale;
		al_build_transform(&scale, 0, 0, p.width / 640.0f, p.width / 640.0f, 0);
		al_use_transform(&scale);
		if(p.under == TITLE)
			draw_title();
		else
			draw_play();
		if(extra)
			extra();
		if(!p.menu.empty())
		{
			if(p.under == PLAY)
				al_draw_filled_rectangle(0, 0, 640, 480, SK_COLOR_DIM);
			QVF_GUI *gui = rebuilt(p);
			gui->hover_element = p.lit;
			if(p.lit >= 0)
				qvf_gui_hover_y = gui->element[p.lit].oy;
			qvf_render_gui(gui);
			qvf_destroy_gui(gui);
		}
		WINDOW_SHOT shot = { p.width, height, std::vector<uint32_t>((size_t)p.width * height) };
		for(int y = 0; y < height; y++)
			for(int x = 0; x < p.width; x++)
			{
				unsigned char r, g, b;
				al_unmap_rgb(al_get_pixel(target, x, y), &r, &g, &b);
				shot.pixels[(size_t)y * p.width + x] = (uint32_t)r << 16 | (uint32_t)g << 8 | b;
			}
		al_set_target_bitmap(NULL);
		al_destroy_bitmap(target);
		return shot;
	}
	// The screens a picture is taken for, standing still.
	static std::vector<std::vector<std::string>> seen(const WINDOW_SHOT &shot) { return menu_screens_seen(shot, shot); }
	// Whether the picture is taken for the one screen named `name` alone.
	static ::testing::AssertionResult taken_for(const WINDOW_SHOT &shot, const std::string &name)
	{
		std::vector<std::vector<std::string>> screens = seen(shot);
		bool alone = screens.size() == 1;
		for(const std::string &n : alone ? screens[0] : std::vector<std::string>{})
			if(n == name)
				return ::testing::AssertionSuccess();
		return ::testing::AssertionFailure()
			<< "taken for " << (screens.empty() ? "nothing" : menu_screens_list(screens));
	}
};

ALLEGRO_FONT *MenuScreens::large = NULL;

// A picture that was taken for the wrong screens, kept in the build folder
// for a look; the message says where.
std::string kept(const WINDOW_SHOT &shot, std::string name, bool taken)
{
	if(taken)
		return "";
	for(char &c : name)
		c = isalnum((unsigned char)c) ? c : '_';
	std::string path = SKIMTILE_BINARY_DIR "/menu_screens_" + name + ".png";
	return window_shot_save(&shot, path) ? "; the picture is " + path : "";
}

// The first element that can be chosen and draws tiles; -1 for none.
int first_selectable(const std::string &menu)
{
	const std::vector<MENU_PLACE> &places = menu_places[menu];
	for(size_t i = 0; i < places.size(); i++)
		if(places[i].selectable && places[i].drawn && !places[i].row_only)
			return (int)i;
	return -1;
}

TEST_F(MenuScreens, EveryMenuIsTakenForItselfAlone)
{
	int pictures = 0;
	for(const auto &menu : menu_places)
	{
		// Over the title with nothing lit in the small window; over play with
		// its first item lit in the medium one.
		Picture title = { menu.first, -1, TITLE, 640 };
		Picture play = { menu.first, first_selectable(menu.first), PLAY, 960 };
		for(const Picture &p : { title, play })
		{
			WINDOW_SHOT shot = draw(p);
			::testing::AssertionResult taken = taken_for(shot, p.menu);
			EXPECT_TRUE(taken) << "the menu \"" << p.menu << "\" over " << under_name(p.under) << " at " << p.width
							   << " wide" << kept(shot, p.menu + " over " + under_name(p.under), taken);
			pictures++;
		}
	}
	EXPECT_GT(pictures, 80);
}

void draw_welcome(void)
{
	sk_draw_text_box(sk_font[SK_FONT_MEDIUM], SK_COLOR_TEXT_BOX, SK_COLOR_BLACK, 88.0f, 240.0f, 304.0f, 0,
		"Welcome to Skimtile!\n\nThis tutorial will teach you how to play the game.");
}

void draw_privacy(void)
{
	sk_privacy_render();
}

TEST_F(MenuScreens, TheScreensThatAreNoMenuAreTakenForThemselvesAlone)
{
	const struct
	{
		const char *screen;
		Under under;
		void (*extra)(void);
	} cases[] = {
		{ "play", PLAY, NULL },
		{ "tutorial", PLAY, draw_welcome },
		{ "credits", TITLE, NULL },
		{ "privacy", TITLE, draw_privacy },
	};
	for(const auto &c : cases)
		for(int width : { 640, 960 })
			EXPECT_TRUE(taken_for(draw({ "", -1, c.under, width }, c.extra), c.screen))
				<< c.screen << " at " << width << " wide";
}

// The pictures of the window that the program tests once waited on in vain:
// each taken for one screen, and a setting's new value read where it shows.
TEST_F(MenuScreens, PicturesOnceTakenForSeveralScreensAreTakenForOne)
{
	const struct
	{
		const char *name;
		Picture picture;
		const char *screen;
		const char *value;    // what the value element reads, when given
		const char *not_read; // a caption it does not read
	} cases[] = {
		// The set-up and the options after MUSIC VOLUME's ">", the pointer
		// resting on it, lit or not.
		{ "set-up, > lit", { "setup", 8, TITLE, 640, 6, "105%" }, "setup", "105%", "100%" },
		{ "set-up, > unlit", { "setup", -1, TITLE, 640, 6, "105%" }, "setup", "105%", "100%" },
		{ "options, > lit", { "options", 8, TITLE, 640, 6, "105%" }, "options", "105%", "100%" },
		{ "options, video mode", { "options", 16, TITLE, 960, 14, "MEDIUM WINDOW" }, "options", "MEDIUM WINDOW",
			"SMALL WINDOW" },
		// The title's main menu after the SCENE's QUIT, and the SCENE's pause.
		{ "the title after QUIT", { "main", -1, TITLE, 640 }, "main", NULL, NULL },
		{ "the title after QUIT, medium", { "main", -1, TITLE, 960 }, "main", NULL, NULL },
		{ "the SCENE's pause", { "pause", 0, PLAY, 960 }, "pause", NULL, NULL },
		{ "STORY's pause", { "story pause", 1, PLAY, 640 }, "story pause", NULL, NULL },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		WINDOW_SHOT shot = draw(c.picture);
		EXPECT_TRUE(taken_for(shot, c.screen));
		if(c.value)
		{
			EXPECT_TRUE(menu_screens_reads(shot, c.picture.menu, c.picture.value_element, c.value));
			EXPECT_FALSE(menu_screens_reads(shot, c.picture.menu, c.picture.value_element, c.not_read));
		}
	}
}

} // namespace
