// The letter-tile driver drawing into memory bitmaps, and menu input: key and
// pointer sequences on the title's menus and where each leads, the Escape
// rule, hover sparkles and menus that are empty or missing. No display.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <string.h>
#include <vector>

#include "assets.h"
#include "data.h"
#include "front_end.h"
#include "game.h"
#include "menu.h"
#include "menu_proc.h"
#include "message.h"
#include "particle.h"
#include "qvf/qvf.h"
#include "skimtile.h"
#include "state.h"
#include "support/front_fakes.h"
#include "title.h"

/* Tile counts and sizes. */

TEST(MenuTiles, CountsOneTilePerCharacterAndEscape)
{
	// A backslash and the character after it make one tile, so "A\q" counts 2 and "\+\-\.\>"
	// counts 4. A backslash at the very end has nothing to pair with and adds no tile: "AB" with
	// one after it stays at 2, and a backslash alone gives 0.
	struct
	{
		const char *text;
		int tiles;
	} cases[] = {
		{ "BACK", 4 }, { "\\|", 1 }, { "Bonus Levels >>", 15 }, { "\\_", 1 }, { "A\\q", 2 }, { "\\+\\-\\.\\>", 4 },
		{ "AB\\", 2 }, { "\\", 0 }, { "", 0 }, { NULL, 0 },
		{ "\xC3\x89T\xC3\x89", 3 }, // UTF-8 letters are one tile each
		{ "\xE9t\xE9", 3 },         // so are bytes that are no UTF-8
	};
	for(auto &c : cases)
		EXPECT_EQ(sk_menu_get_element_characters(c.text), c.tiles) << (c.text ? c.text : "NULL");

	// The variant for Allegro strings follows the same rule: O, K and the escape make 3 tiles, and
	// NULL counts as none. The string belongs to the test, so it is freed here.
	ALLEGRO_USTR *u = al_ustr_new("OK\\_");
	EXPECT_EQ(sk_menu_get_element_characters_u(u), 3);
	al_ustr_free(u);
	EXPECT_EQ(sk_menu_get_element_characters_u(NULL), 0);
}

// Width is the tile count times the tile size, which depends on which font variable the element
// points to: 4 tiles of 24 pixels give 96 for sk_font[1], 4 of 32 give 128 otherwise. Nothing is
// drawn, so no font has to be loaded.
TEST(MenuTiles, SmallTilesForTheSmallFontOnly)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	ASSERT_TRUE(gui);
	// Elements hold the address of a font variable, not the font itself. This local variable has
	// an address that is neither sk_font slot, and such an element gets the big tiles.
	ALLEGRO_FONT *other = NULL;
	qvf_add_gui_text_element(gui, NULL, "BACK", &sk_font[1], 320, 0, al_map_rgba_f(0, 0, 0, 1), 2);
	qvf_add_gui_text_element(gui, NULL, "BACK", &sk_font[0], 320, 0, al_map_rgba_f(0, 0, 0, 1), 2);
	qvf_add_gui_text_element(gui, NULL, "BACK", &other, 320, 0, al_map_rgba_f(0, 0, 0, 1), 2);
	EXPECT_EQ(sk_menu_get_element_width(&gui->element[0]), 96);
	EXPECT_EQ(sk_menu_get_element_height(&gui->element[0]), 24);
	EXPECT_EQ(sk_menu_get_element_width(&gui->element[1]), 128);
	EXPECT_EQ(sk_menu_get_element_height(&gui->element[1]), 32);
	EXPECT_EQ(sk_menu_get_element_width(&gui->element[2]), 128);
	qvf_destroy_gui(gui);
}

/* Drawing into a memory bitmap. */

class MenuDrawing : public ::testing::Test
{
  protected:
	// The driver draws into target, while tile is the small bitmap that tests lend to sk_bitmap[5]
	// when they want tile backgrounds to appear.
	ALLEGRO_BITMAP *target = NULL, *tile = NULL;
	ALLEGRO_FONT *font = NULL;
	QVF_GUI *gui = NULL;
	// The cursor test sets the global tick by hand, so the old value is kept here and put back in
	// TearDown.
	int saved_tick = 0;
	void SetUp() override
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_font_addon());
		front_fakes_reset();
		// The flag applies only to bitmaps created after it, so it has to come before the creation
		// calls. Memory bitmaps can be drawn to and read back without a display.
		al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
		target = al_create_bitmap(640, 480);
		tile = al_create_bitmap(4, 4);
		font = al_create_builtin_font();
		ASSERT_TRUE(target && tile && font);
		// A plain white tile lets the driver's tint arrive unchanged in the target, so a colour
		// read back there is the tint itself.
		al_set_target_bitmap(tile);
		al_clear_to_color(al_map_rgba_f(1, 1, 1, 1));
		al_set_target_bitmap(target);
		al_clear_to_color(al_map_rgba_f(0, 0, 0, 0));
		// Tiles and letters both start switched off. A test turns on tiles through sk_bitmap[5] or
		// letters through add_glyphs, so it knows which of the two lit a pixel.
		sk_font[0] = sk_font[1] = NULL;
		sk_bitmap[5] = NULL;
		gui = qvf_create_gui(0, 0);
		saved_tick = sk_tick;
	}
	void TearDown() override
	{
		sk_tick = saved_tick;
		// These globals may still point at the fixture's own font and bitmap. They are cleared
		// before those are destroyed, or a later test could draw with freed objects.
		sk_font[0] = sk_font[1] = NULL;
		sk_bitmap[5] = NULL;
		qvf_destroy_gui(gui);
		al_set_target_bitmap(NULL);
		al_destroy_font(font);
		al_destroy_bitmap(tile);
		al_destroy_bitmap(target);
	}
	// Colour channels count as well as alpha, so a pixel is unlit only when it still has the
	// all-zero value left by clearing.
	bool lit(int x, int y)
	{
		ALLEGRO_COLOR c = al_get_pixel(target, x, y);
		return c.a > 0 || c.r > 0 || c.g > 0 || c.b > 0;
	}
	// The right and bottom edges are exclusive, so neighbouring areas can be added up without
	// counting a pixel twice: 288 to 320 is exactly one big tile.
	int lit_in(int x1, int y1, int x2, int y2)
	{
		int n = 0;
		for(int y = y1; y < y2; y++)
			for(int x = x1; x < x2; x++)
				n += lit(x, y);
		return n;
	}
	// This clears whatever bitmap is the current drawing target. SetUp leaves that on target, and
	// the tests here rely on it staying so.
	void clear(void) { al_clear_to_color(al_map_rgba_f(0, 0, 0, 0)); }
	// Glyphs only, in red, with big tiles at (320, 100).
	int add_glyphs(const char *text)
	{
		// The font is set before the element is used, since the element keeps the address of
		// sk_font[0]. The returned index is that of the element just added, also when the caption
		// is empty or NULL.
		sk_font[0] = font;
		qvf_add_gui_text_element(gui, NULL, text, &sk_font[0], 320, 100, al_map_rgba_f(1, 0, 0, 1), 2);
		return gui->element_count - 1;
	}
};

// Four tiles of 32 pixels are 128 wide, so centring on 320 puts them at x 256 to 383, and one row
// from y 100 covers 100 to 131. The pixels tested lie just inside and just outside these edges.
TEST_F(MenuDrawing, BackInBigTilesCentredOn320StartsAt256)
{
	sk_bitmap[5] = tile;
	qvf_add_gui_text_element(gui, NULL, "BACK", &sk_font[0], 320, 100, al_map_rgba_f(0, 0, 0, 1), 2);
	sk_menu_render_element(gui, 0, false);
	EXPECT_FALSE(lit(255, 110));
	EXPECT_TRUE(lit(256, 110));
	EXPECT_TRUE(lit(383, 110));
	EXPECT_FALSE(lit(384, 110));
	EXPECT_FALSE(lit(300, 99));
	EXPECT_TRUE(lit(300, 100));
	EXPECT_TRUE(lit(300, 131));
	EXPECT_FALSE(lit(300, 132));
}

TEST_F(MenuDrawing, SmallTilesFromTheLeftEdgeWithMenuOffset)
{
	sk_bitmap[5] = tile;
	// The menu's own offset is added to the element's position: 80 + 10 starts the tiles at x 90,
	// and two small tiles of 24 end at 137. Down the page, 0 + 20 gives rows 20 to 43.
	gui->ox = 10;
	gui->oy = 20;
	qvf_add_gui_text_element(gui, NULL, "AB", &sk_font[1], 80, 0, al_map_rgba_f(0, 0, 0, 1), 0);
	sk_menu_render_element(gui, 0, false);
	EXPECT_FALSE(lit(89, 30));
	EXPECT_TRUE(lit(90, 20));
	EXPECT_TRUE(lit(137, 43));
	EXPECT_FALSE(lit(138, 30));
	EXPECT_FALSE(lit(100, 44));
}

TEST_F(MenuDrawing, SelectableTilesAreDarkerUntilHovered)
{
	sk_bitmap[5] = tile;
	qvf_add_gui_text_element(gui, NULL, "A", &sk_font[0], 100, 0, al_map_rgba_f(0, 0, 0, 1), 0);
	qvf_add_gui_text_element(gui, NULL, "A", &sk_font[0], 200, 0, al_map_rgba_f(0, 0, 0, 1), QVF_GUI_STATIC);
	sk_menu_render_element(gui, 0, false);
	sk_menu_render_element(gui, 1, false);
	float dark_r = al_get_pixel(target, 110, 10).r, static_r = al_get_pixel(target, 210, 10).r;
	EXPECT_NEAR(dark_r, 162 / 255.0f * 0.6f, 0.02f);
	EXPECT_NEAR(static_r, 162 / 255.0f, 0.02f);
	// The dark tile is wiped first, so the next reading can only come from the hovered drawing.
	clear();
	sk_menu_render_element(gui, 0, true);
	EXPECT_NEAR(al_get_pixel(target, 110, 10).r, 162 / 255.0f, 0.02f);
}

// Two big tiles centred on 320 cover x 288 to 319 and 320 to 351. With no tile bitmap set, lit
// pixels can only be letters, so each half must hold some and the strips on either side must hold
// none.
TEST_F(MenuDrawing, GlyphsSitOnTheirOwnTiles)
{
	int e = add_glyphs("AB");
	sk_menu_render_element(gui, e, false);
	EXPECT_GT(lit_in(288, 100, 320, 132), 0);
	EXPECT_GT(lit_in(320, 100, 352, 132), 0);
	EXPECT_EQ(lit_in(0, 0, 288, 480) + lit_in(352, 0, 640, 480), 0);
}

TEST_F(MenuDrawing, EscapesDrawTheirSymbolsOrNothing)
{
	// One big tile centred on 320 covers x 304 to 335. An unknown escape still takes up a tile in
	// the count, but its tile stays blank.
	struct
	{
		const char *text;
		bool drawn;
	} cases[] = {
		{ "\\+", true },
		{ "\\-", true },
		{ "\\.", true },
		{ "\\>", true },
		{ "\\|", true },
		{ "\\q", false },
		{ "\\ ", false },
	};
	for(auto &c : cases)
	{
		clear();
		// Dropping the earlier element makes the new caption element 0 again, so the menu does not
		// fill up over the loop.
		gui->element_count = 0;
		int e = add_glyphs(c.text);
		sk_menu_render_element(gui, e, false);
		int inside = lit_in(304, 100, 336, 132);
		EXPECT_EQ(inside > 0, c.drawn) << c.text;
		// The count over the whole bitmap equals the count inside the tile only if nothing was
		// drawn elsewhere.
		EXPECT_EQ(lit_in(0, 0, 640, 480), inside) << c.text << " spills outside its one tile";
	}
}

// The lone backslash adds no tile, so "A" is centred as a single tile from 304 to 335. The tile
// bitmap is switched on too, because otherwise a blank tile drawn for the backslash would go
// unnoticed.
TEST_F(MenuDrawing, TrailingBackslashDrawsOnlyTheTilesBeforeIt)
{
	sk_bitmap[5] = tile;
	int e = add_glyphs("A\\");
	sk_menu_render_element(gui, e, false);
	EXPECT_GT(lit_in(304, 100, 336, 132), 0);
	EXPECT_EQ(lit_in(0, 0, 304, 480) + lit_in(336, 0, 640, 480), 0);
}

// The cursor follows the global tick in periods of 30: ticks 0 to 14 show it and 15 to 29 hide it.
// Tick 45 is 15 into the second period and is hidden again. The rows sit on both sides of these
// changes.
TEST_F(MenuDrawing, CursorBlinksEvery15Ticks)
{
	int e = add_glyphs("\\_");
	struct
	{
		int tick;
		bool shown;
	} cases[] = {
		{ 0, true },
		{ 14, true },
		{ 15, false },
		{ 29, false },
		{ 30, true },
		{ 45, false },
	};
	for(auto &c : cases)
	{
		clear();
		sk_tick = c.tick;
		sk_menu_render_element(gui, e, false);
		EXPECT_EQ(lit_in(0, 0, 640, 480) > 0, c.shown) << "tick " << c.tick;
	}
}

// Tiles and letters are both on and the elements are passed as hovered, so any drawing would show.
// Besides empty and NULL captions, an index past the two elements and a missing menu must return
// without touching the bitmap.
TEST_F(MenuDrawing, NothingForEmptyOrMissingCaptions)
{
	sk_bitmap[5] = tile;
	add_glyphs("");
	add_glyphs(NULL);
	sk_menu_render_element(gui, 0, true);
	sk_menu_render_element(gui, 1, true);
	sk_menu_render_element(gui, 5, true);
	sk_menu_render_element(NULL, 0, true);
	EXPECT_EQ(lit_in(0, 0, 640, 480), 0);
}

/* Menu input. */

class MenuInput : public ::testing::Test
{
  protected:
	// A fatal assertion inside a helper only leaves the helper. The wrapper stops the test itself
	// if the title could not be opened.
	void SetUp() override { ASSERT_NO_FATAL_FAILURE(front_fakes_open_title(2)); }
	void TearDown() override { front_fakes_close_title(); }
	// One press is one key flag followed by one tick of the title. The flag is not cleared here:
	// the menu code has to consume it, and the key sequence test checks that it does.
	static void press(int key)
	{
		qvf_key[key] = true;
		sk_title_logic();
	}
	// Moves the mouse onto element i of the current menu (it counts as moved).
	static void point_at(int i)
	{
		// The position adds the menu's offset to the element's and goes half a tile down, which
		// lies on the caption if it is centred. Nothing reacts until the next tick reads the new
		// position.
		QVF_GUI *gui = sk_menu[sk_current_menu];
		QVF_GUI_ELEMENT *e = &gui->element[i];
		qvf_mouse_x = gui->ox + e->ox + 0.5f;
		qvf_mouse_y = gui->oy + e->oy + sk_menu_get_element_height(e) / 2;
	}
	// The second tick, with the button up, matters: a press that is still held does nothing on a
	// menu opened by that press, so without the release a following click would be ignored.
	static void click_at(int i)
	{
		point_at(i);
		qvf_mouse_button[0] = true;
		sk_title_logic();
		qvf_mouse_button[0] = false;
		sk_title_logic();
	}
};

// Each row opens a menu, gives one key per tick and checks where it ends. With nothing lit, Down
// lights the first selectable element and Up the last. So on the profile list Up, Up passes BACK
// to reach NEW PLAYER, and on the main menu Up, Enter, Escape opens the quit prompt and leaves it
// through NO.
TEST_F(MenuInput, KeySequencesLeadToTheirMenus)
{
	enum
	{
		U = ALLEGRO_KEY_UP,
		D = ALLEGRO_KEY_DOWN,
		E = ALLEGRO_KEY_ENTER,
		S = ALLEGRO_KEY_SPACE,
		X = ALLEGRO_KEY_ESCAPE,
		B = ALLEGRO_KEY_BACK
	};
	struct
	{
		const char *name;
		int start;
		std::vector<int> keys;
		int menu;
	} cases[] = {
		{ "nothing pressed", SK_MENU_MAIN, {}, SK_MENU_MAIN },
		{ "Down Enter: GAME", SK_MENU_MAIN, { D, E }, SK_MENU_GAME },
		{ "Down Down Space: OPTIONS", SK_MENU_MAIN, { D, D, S }, SK_MENU_OPTIONS },
		{ "Up Enter: QUIT", SK_MENU_MAIN, { U, E }, SK_MENU_MAIN_QUIT },
		{ "Escape, nothing selected: QUIT", SK_MENU_MAIN, { X }, SK_MENU_MAIN_QUIT },
		{ "Back key acts as Escape", SK_MENU_MAIN, { B }, SK_MENU_MAIN_QUIT },
		{ "Escape with OPTIONS lit: QUIT, not GAME", SK_MENU_MAIN, { D, D, X }, SK_MENU_MAIN_QUIT },
		{ "Escape with QUIT lit: QUIT, not PRIVACY", SK_MENU_MAIN, { U, X }, SK_MENU_MAIN_QUIT },
		{ "Escape on GAME wraps to QUIT", SK_MENU_MAIN, { D, X }, SK_MENU_MAIN_QUIT },
		{ "QUIT then NO", SK_MENU_MAIN, { U, E, X }, SK_MENU_MAIN },
		{ "game menu PLAY", SK_MENU_GAME, { D, E }, SK_MENU_PLAY },
		{ "game menu Escape: BACK", SK_MENU_GAME, { X }, SK_MENU_MAIN },
		{ "profile list first profile", SK_MENU_PLAY, { D, E }, SK_MENU_PLAY_MODE },
		{ "profile list NEW PLAYER", SK_MENU_PLAY, { U, U, E }, SK_MENU_PLAY_NEW },
		{ "profile list Escape: BACK", SK_MENU_PLAY, { X }, SK_MENU_GAME },
		{ "game type STORY", SK_MENU_PLAY_MODE, { D, E }, SK_MENU_PLAY_SELECT },
		{ "game type Escape: BACK", SK_MENU_PLAY_MODE, { X }, SK_MENU_PLAY },
		{ "level list Escape: BACK", SK_MENU_PLAY_SELECT, { X }, SK_MENU_PLAY_MODE },
		{ "options Escape: BACK", SK_MENU_OPTIONS, { X }, SK_MENU_MAIN },
		{ "options Down Down Escape: BACK", SK_MENU_OPTIONS, { D, D, X }, SK_MENU_MAIN },
		{ "players Escape: BACK", SK_MENU_GAME_PLAYERS, { X }, SK_MENU_GAME },
		{ "players SINGLE PLAYER", SK_MENU_GAME_PLAYERS, { D, E }, SK_MENU_PLAY },
		{ "players MULTIPLAYER", SK_MENU_GAME_PLAYERS, { D, D, E }, SK_MENU_GAME_MULTIPLAYER },
		{ "multiplayer Escape: BACK", SK_MENU_GAME_MULTIPLAYER, { X }, SK_MENU_GAME_PLAYERS },
		{ "multiplayer PARTY", SK_MENU_GAME_MULTIPLAYER, { D, E }, SK_MENU_PARTY_PLAY },
		{ "main to level list", SK_MENU_MAIN, { D, E, D, E, D, E, D, E }, SK_MENU_PLAY_SELECT },
	};
	for(auto &c : cases)
	{
		// The rows share the game's globals, and opening menus can change them. They are set again
		// here so that no row depends on the one before.
		sk_game.party_count = 1;
		sk_game.mode = SK_GAME_TYPE_STORY;
		sk_entering_text = false;
		// These menus are built anew before they are shown, so that they match the mode just set.
		// This has to come before sk_select_menu, which refuses a slot that holds no menu.
		if(c.start == SK_MENU_PLAY_MODE)
			sk_create_play_mode_menu();
		if(c.start == SK_MENU_PLAY_SELECT)
			sk_create_play_select_menu();
		if(c.start == SK_MENU_OPTIONS)
			sk_create_options_menu("OPTIONS", "BACK");
		// NO in the quit prompt leads to this menu, so a value left over from an earlier row would
		// change the result.
		sk_last_menu = SK_MENU_MAIN;
		ASSERT_TRUE(sk_select_menu(c.start)) << c.name;
		for(int key : c.keys)
			press(key);
		EXPECT_EQ(sk_current_menu, c.menu) << c.name;
		// A key flag that survives would act again on the next tick, in whatever menu is open by
		// then.
		for(int key : { U, D, E, S, X, B })
			EXPECT_FALSE(qvf_key[key]) << c.name << ": key " << key << " left set";
	}
}

TEST_F(MenuInput, EscapeLeavesNothingSelectedAndNoSparkles)
{
	press(ALLEGRO_KEY_DOWN);
	press(ALLEGRO_KEY_DOWN);
	// The two Down presses made sparkles of their own. With the list emptied here, any sparkle
	// found at the end must come from Escape.
	sk_reset_particles(SK_PARTICLE_LIST_MENU);
	press(ALLEGRO_KEY_ESCAPE);
	EXPECT_EQ(sk_current_menu, SK_MENU_MAIN_QUIT);
	EXPECT_EQ(sk_menu[SK_MENU_MAIN_QUIT]->hover_element, -1);
	EXPECT_EQ(front_menu_particles(), 0);
}

TEST_F(MenuInput, QuitPromptRemembersTheMenuAndYesFadesOut)
{
	sk_select_menu(SK_MENU_GAME);
	// The procedure is called directly, as if QUIT had been chosen. It notes the current menu in
	// sk_last_menu before it opens the prompt.
	sk_menu_proc_main_quit(NULL, 0, NULL);
	EXPECT_EQ(sk_current_menu, SK_MENU_MAIN_QUIT);
	EXPECT_EQ(sk_last_menu, SK_MENU_GAME);
	// Choosing QUIT again from the prompt keeps the way back.
	sk_menu_proc_main_quit(NULL, 0, NULL);
	// If the prompt had noted itself, NO would lead from the prompt to the prompt and there would
	// be no way out.
	EXPECT_EQ(sk_last_menu, SK_MENU_GAME);
	// Down lights YES, the first selectable element under the heading. sk_exit_state then tells
	// which state the fade is leaving.
	press(ALLEGRO_KEY_DOWN);
	press(ALLEGRO_KEY_ENTER);
	EXPECT_EQ(sk_state, SK_STATE_TITLE_EXIT);
	EXPECT_EQ(sk_exit_state, SK_STATE_TITLE);
	// A fade to opaque black over 60 ticks has just begun.
	EXPECT_TRUE(sk_fading);
	EXPECT_EQ(sk_fade_start_color.a, 0.0f);
	EXPECT_EQ(sk_fade_end_color.a, 1.0f);
	EXPECT_EQ(sk_fade_time, 60);
	EXPECT_EQ(sk_fade_tick, 60);
}

// When the prompt lies over another page, sk_state is the overlay and sk_pause_state holds the
// page beneath. NO returns to that page, and YES gives it as the state being left rather than the
// overlay.
TEST_F(MenuInput, QuitPromptOverThePrivacyPage)
{
	sk_state = SK_STATE_OVERLAY_MENU;
	sk_pause_state = SK_STATE_PRIVACY;
	sk_last_menu = SK_MENU_MAIN;
	sk_current_menu = SK_MENU_MAIN_QUIT;
	sk_menu_proc_main_quit_no(NULL, 2, NULL);
	EXPECT_EQ(sk_state, SK_STATE_PRIVACY);
	EXPECT_EQ(sk_current_menu, SK_MENU_MAIN);

	// NO has just changed the state, so the overlay is set up again before YES is tried.
	sk_state = SK_STATE_OVERLAY_MENU;
	sk_menu_proc_main_quit_yes(NULL, 1, NULL);
	EXPECT_EQ(sk_exit_state, SK_STATE_PRIVACY);
	EXPECT_EQ(sk_state, SK_STATE_TITLE_EXIT);
}

TEST_F(MenuInput, PointerClickActivatesOnceAndTheHeldPressDoesNotCarryOver)
{
	point_at(0);
	qvf_mouse_button[0] = true;
	sk_title_logic();
	EXPECT_EQ(sk_current_menu, SK_MENU_GAME);
	// The press still held, moved onto PLAY, does nothing.
	point_at(0);
	sk_title_logic();
	// While the old press is held the pointer still lights elements. Only activation is held back,
	// until a tick has seen the button up.
	EXPECT_EQ(sk_menu[SK_MENU_GAME]->hover_element, 0);
	EXPECT_EQ(sk_current_menu, SK_MENU_GAME);
	qvf_mouse_button[0] = false;
	sk_title_logic();
	EXPECT_EQ(sk_current_menu, SK_MENU_GAME);
	// A new press does.
	qvf_mouse_button[0] = true;
	sk_title_logic();
	EXPECT_EQ(sk_current_menu, SK_MENU_PLAY);
}

// Which element a menu activated, its procedures replaced by this one.
int activated_element = -1;

// It has the signature of an element procedure but opens no menu and changes no state. A test can
// therefore see which element was activated while the menu stays open for the next try.
int note_activation(void *, int element, QVF_GUI *)
{
	activated_element = element;
	return 1;
}

// The index of a menu's last selectable element: its way back.
static int way_back_of(const QVF_GUI *gui)
{
	// Headings and blank rows are static and are skipped from the end backwards. A menu with
	// nothing selectable gives -1, which the caller treats as a failure.
	for(int i = gui->element_count - 1; i >= 0; i--)
		if(!(gui->element[i].flags & QVF_GUI_STATIC))
			return i;
	return -1;
}

// For every menu listed, both keys are tried with each selectable element lit in turn, once by
// pointer and once by arrow keys. The last selectable element must be activated every time, never
// the one that is lit.
TEST_F(MenuInput, EscapeTakesTheWayBackWhateverIsLitAndWhereverThePointerRests)
{
	// The two kinds of options menu share one slot, so the later build replaces the earlier. Rows
	// that need one have it built at the start of their turn, while BUILT rows use what is already
	// there.
	enum
	{
		BUILT,   // built at start-up
		OPTIONS, // the options menu from the main menu
		SETUP    // the options menu of the first run
	};
	struct
	{
		const char *name;
		int menu, build;
		const char *way_back; // the caption of its last selectable element
	} cases[] = {
		{ "game menu", SK_MENU_GAME, BUILT, "BACK" },
		{ "profile list", SK_MENU_PLAY, BUILT, "BACK" },
		{ "options", SK_MENU_OPTIONS, OPTIONS, "BACK" },
		{ "SCORE UPLOAD FAILED", SK_MENU_UPLOAD_FAILED, BUILT, "CANCEL" },
		{ "DOWNLOAD FAILED", SK_MENU_DOWNLOAD_FAILED, BUILT, "CANCEL" },
		{ "REALLY QUIT?", SK_MENU_MAIN_QUIT, BUILT, "NO" },
		{ "DELETE PROFILE?", SK_MENU_PROFILE_DELETE, BUILT, "NO" },
		{ "UNLOCK CONTENT?", SK_MENU_PROFILE_UNLOCK, BUILT, "NO" },
		{ "UPLOAD SCORE?", SK_MENU_UPLOAD, BUILT, "NO" },
		{ "SKIP TUTORIAL?", SK_MENU_TUTORIAL_SKIP, BUILT, "NO" },
		{ "pause menu", SK_MENU_OVERLAY_PAUSED, BUILT, "CONTINUE" },
		{ "STORY pause menu", SK_MENU_GAME_PAUSED, BUILT, "CONTINUE" },
		{ "window-close menu", SK_MENU_GAME_PAUSED_EXIT, BUILT, "KEEP PLAYING" },
		{ "initial setup", SK_MENU_OPTIONS, SETUP, "DONE" },
		{ "STORY game over", SK_MENU_GAME_OVER, BUILT, "GIVE UP" },
		{ "title main menu", SK_MENU_MAIN, BUILT, "QUIT" },
		{ "end of a game", SK_MENU_GAME_DONE, BUILT, "QUIT" },
	};
	for(auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		if(c.build != BUILT)
			sk_create_options_menu(c.build == SETUP ? "INITIAL SETUP" : "OPTIONS", c.build == SETUP ? "DONE" : "BACK");
		QVF_GUI *gui = sk_menu[c.menu];
		ASSERT_NE(gui, nullptr);
		int last = way_back_of(gui);
		ASSERT_GE(last, 0);
		ASSERT_STREQ(gui->element[last].text, c.way_back);
		// The real procedures would leave the menu at the first activation. They are kept here
		// while the recorder takes their place, and are put back after the last key has been
		// tried.
		QVF_GUI_ELEMENT_PROC proc[QVF_GUI_MAX_ELEMENTS];
		for(int i = 0; i < gui->element_count; i++)
		{
			proc[i] = gui->element[i].proc;
			gui->element[i].proc = note_activation;
		}
		for(int key : { ALLEGRO_KEY_ESCAPE, ALLEGRO_KEY_BACK })
			for(int i = 0; i < gui->element_count; i++)
			{
				if(gui->element[i].flags & QVF_GUI_STATIC)
					continue;
				// The pointer moves onto the element and rests there; or the
				// element is lit with the arrow keys, the pointer away.
				for(bool keys : { false, true })
				{
					const char *how = keys ? "lit with the keys" : "the pointer on it";
					ASSERT_TRUE(sk_select_menu(c.menu));
					if(keys)
					{
						front_fakes_no_input();
						sk_title_logic();
						// The number of presses is bounded by the element count. If the arrow keys
						// can't reach an element, the loop ends and the assertion after it reports
						// the failure.
						for(int presses = 0; presses < gui->element_count && gui->hover_element != i; presses++)
							press(ALLEGRO_KEY_DOWN);
					}
					else
					{
						point_at(i);
						sk_title_logic();
					}
					ASSERT_EQ(gui->hover_element, i) << "element " << i << " " << how;
					activated_element = -1;
					press(key);
					EXPECT_EQ(activated_element, last) << "element " << i << " " << how << ", key " << key;
					// Escape activates the last element without leaving it lit, and the current
					// menu is unchanged because the recorder goes nowhere.
					EXPECT_EQ(gui->hover_element, -1);
					EXPECT_EQ(sk_current_menu, c.menu);
				}
			}
		for(int i = 0; i < gui->element_count; i++)
			gui->element[i].proc = proc[i];
	}
}

// With the real procedures in place, this checks the effect of Escape instead of the element
// number. The paused game is driven through sk_title_process_menu, since sk_state is not the title
// there.
TEST_F(MenuInput, EscapeWithTheRealItemsBacksOutWhateverIsLit)
{
	// The pause menu with CONTINUE pointed at, or lit with the keys: the game
	// goes on, it does not end.
	for(bool keys : { false, true })
	{
		SCOPED_TRACE(keys ? "lit with the keys" : "the pointer on it");
		sk_stop_fade();
		sk_state = SK_STATE_GAME_PAUSED_2;
		// CONTINUE goes back to the state kept in sk_overlay_state, so this is the value expected
		// in sk_state after Escape.
		sk_overlay_state = SK_STATE_GAME;
		ASSERT_TRUE(sk_select_menu(SK_MENU_OVERLAY_PAUSED));
		if(keys)
		{
			front_fakes_no_input();
			sk_title_process_menu();
			// The first Down lights element 0 and the second moves on to element 1, the same
			// element that the other branch points at.
			qvf_key[ALLEGRO_KEY_DOWN] = true;
			sk_title_process_menu();
			qvf_key[ALLEGRO_KEY_DOWN] = true;
			sk_title_process_menu();
		}
		else
		{
			point_at(1);
			sk_title_process_menu();
		}
		ASSERT_EQ(sk_menu[SK_MENU_OVERLAY_PAUSED]->hover_element, 1) << "CONTINUE";
		qvf_key[ALLEGRO_KEY_ESCAPE] = true;
		sk_title_process_menu();
		EXPECT_EQ(sk_state, SK_STATE_GAME) << "CONTINUE, not QUIT";
		// Leaving the game would start a fade, so the absence of one also tells CONTINUE from
		// QUIT. Any older fade was stopped at the top of the loop.
		EXPECT_FALSE(sk_fading);
	}

	// The title: the pointer resting on GAME and OPTIONS lit, or QUIT lit:
	// Escape asks REALLY QUIT? rather than opening GAME or PRIVACY; there,
	// with NO lit, Escape goes back instead of quitting.
	sk_state = SK_STATE_TITLE;
	ASSERT_TRUE(sk_select_menu(SK_MENU_MAIN));
	point_at(0);
	sk_title_logic();
	// The pointer still rests on GAME but has not moved, so it doesn't pull the selection back and
	// the arrow key moves it to OPTIONS.
	press(ALLEGRO_KEY_DOWN);
	ASSERT_EQ(sk_menu[SK_MENU_MAIN]->hover_element, 1);
	press(ALLEGRO_KEY_ESCAPE);
	EXPECT_EQ(sk_current_menu, SK_MENU_MAIN_QUIT);
	EXPECT_EQ(sk_last_menu, SK_MENU_MAIN);
	press(ALLEGRO_KEY_DOWN);
	press(ALLEGRO_KEY_DOWN);
	ASSERT_EQ(sk_menu[SK_MENU_MAIN_QUIT]->hover_element, 2) << "NO";
	press(ALLEGRO_KEY_ESCAPE);
	EXPECT_EQ(sk_current_menu, SK_MENU_MAIN);
	EXPECT_EQ(sk_state, SK_STATE_TITLE) << "the program goes on";
	EXPECT_FALSE(sk_fading);
	// Nothing is lit on returning from the prompt, so a single Up goes straight to the last
	// element.
	press(ALLEGRO_KEY_UP);
	ASSERT_EQ(sk_menu[SK_MENU_MAIN]->hover_element, sk_menu[SK_MENU_MAIN]->element_count - 1) << "QUIT";
	press(ALLEGRO_KEY_ESCAPE);
	EXPECT_EQ(sk_current_menu, SK_MENU_MAIN_QUIT);
	EXPECT_EQ(sk_state, SK_STATE_TITLE) << "not the privacy page";
}

// While a touch is down the tick stops before it reads the menu keys, so the Down press stays
// waiting. Once the touch ends, the next tick clears sk_mouse_clicked and handles that same Down,
// which is why element 0 is lit without another press.
TEST_F(MenuInput, HeldTouchBlocksTheMenuAfterTheCredits)
{
	sk_mouse_clicked = true;
	qvf_touch[3].active = true;
	press(ALLEGRO_KEY_DOWN);
	EXPECT_TRUE(sk_mouse_clicked);
	EXPECT_EQ(sk_menu[SK_MENU_MAIN]->hover_element, -1);
	qvf_touch[3].active = false;
	sk_title_logic();
	EXPECT_FALSE(sk_mouse_clicked);
	EXPECT_EQ(sk_menu[SK_MENU_MAIN]->hover_element, 0);
}

// One sparkle is made for each tile of the newly lit caption. "GAME" is four big tiles centred on
// 320, so they stand at x 256, 288, 320 and 352, and their lives of 10, 12, 14 and 16 make them go
// out from left to right.
TEST_F(MenuInput, NewSelectionSparklesAlongItsTiles)
{
	press(ALLEGRO_KEY_DOWN);
	QVF_GUI *gui = sk_menu[SK_MENU_MAIN];
	ASSERT_EQ(front_menu_particles(), 4); // "GAME"
	for(int i = 0; i < 4; i++)
	{
		SK_PARTICLE *p = &sk_particle[SK_PARTICLE_LIST_MENU][i];
		EXPECT_TRUE(p->active);
		EXPECT_EQ(p->type, 0);
		EXPECT_EQ(p->animation, sk_animation[1]);
		EXPECT_EQ(p->x, 256 + 32 * i);
		EXPECT_EQ(p->y, gui->oy);
		EXPECT_EQ(p->z, 0);
		EXPECT_EQ(p->size, 32);
		EXPECT_EQ(p->life, 10 + 2 * i);
		EXPECT_EQ(p->color.a, 1.0f);
	}
	// The list fills from slot 0, so the first slot after the four is still free.
	EXPECT_FALSE(sk_particle[SK_PARTICLE_LIST_MENU][4].active);
	EXPECT_EQ(sk_current_particle[SK_PARTICLE_LIST_GAME], 0) << "the game's list is left alone";
	sk_title_logic();
	EXPECT_EQ(front_menu_particles(), 4) << "a selection that stays starts no new sparkles";
	press(ALLEGRO_KEY_DOWN);
	EXPECT_EQ(front_menu_particles(), 4 + 7); // "OPTIONS"
}

// A selection and a sparkle are planted by hand. Opening the menu must clear both, or it would
// come up with an old element lit and sparkles from elsewhere.
TEST_F(MenuInput, SelectingAMenuResetsItsSelectionAndSparkles)
{
	sk_menu[SK_MENU_GAME]->hover_element = 2;
	sk_add_particle(SK_PARTICLE_LIST_MENU, 0, NULL, al_map_rgba_f(1, 1, 1, 1), 0, 0, 0, 32, 10, 0);
	EXPECT_TRUE(sk_select_menu(SK_MENU_GAME));
	EXPECT_EQ(sk_menu[SK_MENU_GAME]->hover_element, -1);
	EXPECT_EQ(front_menu_particles(), 0);
	EXPECT_FALSE(sk_particle[SK_PARTICLE_LIST_MENU][0].active);
}

// This menu exists but has no elements, so there is nothing for the arrows to light and no way
// back for Escape. The keys must still be consumed and the selection must stay at -1.
TEST_F(MenuInput, TheEmptyMenuIgnoresUpDownAndEscape)
{
	ASSERT_TRUE(sk_select_menu(SK_MENU_NONE));
	for(int key : { ALLEGRO_KEY_UP, ALLEGRO_KEY_DOWN, ALLEGRO_KEY_ESCAPE, ALLEGRO_KEY_BACK, ALLEGRO_KEY_ENTER })
	{
		press(key);
		EXPECT_FALSE(qvf_key[key]);
		EXPECT_EQ(sk_current_menu, SK_MENU_NONE);
		EXPECT_EQ(sk_menu[SK_MENU_NONE]->hover_element, -1);
	}
}

TEST_F(MenuInput, AMissingMenuIsNeverShownOrDriven)
{
	// Slot 9 holds no menu, while -1 and SK_MAX_MENUS lie outside the table. All three are refused
	// and the current menu stays as it was.
	EXPECT_FALSE(sk_select_menu(9));
	EXPECT_FALSE(sk_select_menu(-1));
	EXPECT_FALSE(sk_select_menu(SK_MAX_MENUS));
	EXPECT_EQ(sk_current_menu, SK_MENU_MAIN);

	// A slot emptied behind its back is neither driven nor drawn.
	sk_current_menu = 9;
	qvf_key[ALLEGRO_KEY_DOWN] = true;
	sk_title_logic();
	sk_title_render_menu();
	sk_current_menu = 70;
	sk_title_logic();
	sk_title_render_menu();
	sk_current_menu = SK_MENU_MAIN;
}

// A replacement is refused when its third argument is false, when there is no new menu, or when
// the slot is out of range. The first two name a slot in use, whose menu pointer must not change.
TEST_F(MenuInput, AFailedBuildKeepsTheMenuThatWasThere)
{
	QVF_GUI *before = sk_menu[SK_MENU_PLAY];
	EXPECT_FALSE(sk_replace_menu(SK_MENU_PLAY, qvf_create_gui(0, 0), false, 0));
	EXPECT_FALSE(sk_replace_menu(SK_MENU_PLAY, NULL, true, 0));
	EXPECT_FALSE(sk_replace_menu(SK_MAX_MENUS, qvf_create_gui(0, 0), true, 0));
	EXPECT_EQ(sk_menu[SK_MENU_PLAY], before);
}

TEST_F(MenuInput, MenusBelowTheLogoAreCentredBetween120And480)
{
	// Five big items from y 0 to 224.
	EXPECT_EQ(sk_menu[SK_MENU_MAIN]->oy, 188);
	EXPECT_EQ(sk_menu[SK_MENU_GAME]->oy, 300 - 88);
	// The quit prompt (0 to 128) sits between 0 and 480.
	EXPECT_EQ(sk_menu[SK_MENU_MAIN_QUIT]->oy, 176);
	EXPECT_EQ(sk_menu[SK_MENU_NONE]->element_count, 0);
}

// Where the description line was drawn into a memory bitmap.
struct TEXT_BAND
{
	int pixels, white, dark; // drawn pixels; the text's, the outline's and shadow's
	// These are the outermost columns and the first row drawn on, all inclusive.
	int left, right, top;
};

static TEXT_BAND text_band(ALLEGRO_BITMAP *target, int y1, int y2)
{
	// The edges start at the far side from where they should end, so the first drawn pixel sets
	// them. If nothing is drawn, left stays above right and pixels is 0.
	TEXT_BAND band = { 0, 0, 0, 640, -1, 480 };
	for(int y = y1; y < y2; y++)
		for(int x = 0; x < 640; x++)
		{
			ALLEGRO_COLOR c = al_get_pixel(target, x, y);
			if(c.a <= 0)
				continue;
			band.pixels++;
			// Only nearly opaque pixels count as white, but dark takes in faint ones too. A pixel
			// between the two is counted in neither, so the two need not add up to pixels.
			band.white += c.r > 0.9f && c.a > 0.9f;
			band.dark += c.r < 0.1f;
			band.left = x < band.left ? x : band.left;
			band.right = x > band.right ? x : band.right;
			band.top = y < band.top ? y : band.top;
		}
	return band;
}

TEST_F(MenuInput, DescriptionOfTheSelectionIsDrawnBelow)
{
	ASSERT_TRUE(al_init_font_addon());
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_BITMAP *target = al_create_bitmap(640, 480);
	ALLEGRO_FONT *font = al_create_builtin_font();
	// The description needs this scratch bitmap and the big font. The test lends both to the
	// globals and takes them back at the end.
	sk_bitmap[SK_SCRATCH_BITMAP] = al_create_bitmap(512, 64);
	ASSERT_TRUE(target && font && sk_bitmap[SK_SCRATCH_BITMAP]);
	sk_font[0] = font;
	al_set_target_bitmap(target);
	// Each call starts from an empty bitmap. The band from 440 down lies below the menu itself,
	// whose items end at 188 + 224 = 412, so what it finds is the description.
	auto render = [&](void)
	{
		al_clear_to_color(al_map_rgba_f(0, 0, 0, 0));
		sk_title_render_menu();
		return text_band(target, 440, 480);
	};

	EXPECT_EQ(render().pixels, 0) << "nothing selected, no description";
	press(ALLEGRO_KEY_DOWN);
	TEXT_BAND band = render();
	// "Play the Game" in white with its outline and shadow, centred on 323
	// from y 448 (the shadow reaches 3 pixels further right and down).
	EXPECT_GT(band.white, 0);
	EXPECT_GT(band.dark, 0);
	EXPECT_NEAR((band.left + band.right) / 2.0, 323 + 2.5, 4.0);
	// The builtin font is 8 pixels wide, so these 13 characters take 104 and about 109 is expected
	// with outline and shadow. The tolerance covers empty columns at the sides of the first and
	// last letters.
	EXPECT_NEAR(band.right - band.left, al_get_text_width(font, "Play the Game") + 5, 6.0);
	EXPECT_GE(band.top, 448);
	EXPECT_LE(band.top, 450);
	// QUIT has no description.
	press(ALLEGRO_KEY_UP);
	// GAME was lit, so Up wraps round to the last element of the main menu.
	EXPECT_EQ(render().pixels, 0);

	// The globals outlive the test, so they are cleared along with the objects they point to.
	al_set_target_bitmap(NULL);
	sk_font[0] = NULL;
	al_destroy_bitmap(sk_bitmap[SK_SCRATCH_BITMAP]);
	sk_bitmap[SK_SCRATCH_BITMAP] = NULL;
	al_destroy_font(font);
	al_destroy_bitmap(target);
}

TEST_F(MenuInput, ProfilesOpensTheProfileList)
{
	struct
	{
		int menu;
		int element;
		const char *caption;
		int leads_to;
	} cases[] = {
		{ SK_MENU_GAME, 1, "PROFILES", SK_MENU_PROFILES },
	};
	for(auto &c : cases)
	{
		ASSERT_TRUE(sk_select_menu(c.menu));
		EXPECT_STREQ(sk_menu[c.menu]->element[c.element].text, c.caption);
		// A full click, press and release, is used here, unlike in the key tests. The state must
		// stay the title, since only the menu changes.
		click_at(c.element);
		EXPECT_EQ(sk_current_menu, c.leads_to) << c.caption;
		EXPECT_EQ(sk_state, SK_STATE_TITLE) << c.caption;
	}
}

// A close that comes while the screen passes between a game and the title is
// kept, not dropped: the screen after the passage answers it, once.
TEST_F(MenuInput, ACloseDuringAPassageIsAnsweredWhenItEnds)
{
	// During a passage the close is only remembered, and asking for an answer changes neither menu
	// nor state. Once the state is the title again, the next sk_logic opens the prompt.
	for(int passage : { SK_STATE_GAME_QUIT, SK_STATE_TITLE_TO_GAME })
	{
		SCOPED_TRACE(passage);
		ASSERT_TRUE(sk_select_menu(SK_MENU_MAIN));
		qvf_quit = false;
		sk_state = passage;
		sk_close();
		sk_answer_waiting_close();
		EXPECT_EQ(sk_current_menu, SK_MENU_MAIN) << "nothing answers during the passage";
		EXPECT_EQ(sk_state, passage);
		// The passage ends on the title, whose tick asks REALLY QUIT?.
		sk_state = SK_STATE_TITLE;
		sk_logic(NULL);
		EXPECT_EQ(sk_current_menu, SK_MENU_MAIN_QUIT);
		EXPECT_FALSE(qvf_quit);
		press(ALLEGRO_KEY_ESCAPE);
		EXPECT_EQ(sk_current_menu, SK_MENU_MAIN) << "NO leads back";
		// A close that was still remembered would open the prompt again on this tick.
		sk_logic(NULL);
		EXPECT_EQ(sk_current_menu, SK_MENU_MAIN) << "the close was answered once";
	}
}

TEST_F(MenuInput, WindowCloseOpensTheQuitPromptAndNoLeadsBack)
{
	sk_select_menu(SK_MENU_GAME);
	qvf_quit = false;
	sk_close();
	// Closing the window asks first, so qvf_quit must stay false while the prompt is open.
	EXPECT_FALSE(qvf_quit);
	EXPECT_EQ(sk_current_menu, SK_MENU_MAIN_QUIT);
	EXPECT_EQ(sk_state, SK_STATE_TITLE);
	// Closing again while the prompt shows keeps the menu to return to.
	sk_close();
	EXPECT_EQ(sk_last_menu, SK_MENU_GAME);
	press(ALLEGRO_KEY_ESCAPE);
	EXPECT_EQ(sk_current_menu, SK_MENU_GAME);

	// Outside the title's menus the prompt is laid over the page. The page's state moves to
	// sk_pause_state, which is where NO finds it again.
	sk_state = SK_STATE_PRIVACY;
	sk_close();
	EXPECT_EQ(sk_state, SK_STATE_OVERLAY_MENU);
	EXPECT_EQ(sk_pause_state, SK_STATE_PRIVACY);
	EXPECT_EQ(sk_current_menu, SK_MENU_MAIN_QUIT);
	EXPECT_FALSE(qvf_quit);
}
