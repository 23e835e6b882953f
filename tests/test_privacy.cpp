// The privacy page: opened from the main menu, left by Enter, Escape, a click
// or a touch (not by Space or Back), without the click that leaves acting on
// the title menu; and the notice, its parts and its wrapping in the box.
// No display.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <string.h>
#include <string>
#include <vector>

#include "data.h"
#include "front_end.h"
#include "menu.h"
#include "particle.h"
#include "privacy.h"
#include "qvf/qvf.h"
#include "skimtile.h"
#include "state.h"
#include "support/front_fakes.h"
#include "text.h"
#include "title.h"

namespace
{

// Opens the privacy page from the title menu, leaves it again by keys, clicks and touches, and
// checks the text it shows. The fixture opens the title before each page test; the title logic or
// the menu's own handler switches sk_state to the page, and sk_privacy_logic switches it back.
// Both screens read the same global input arrays, so the tests follow a held click across the
// change to see that it acts once. The notice tests need no fixture and work on the string and a
// font alone.
class Privacy : public ::testing::Test
{
  protected:
	void SetUp() override { ASSERT_NO_FATAL_FAILURE(front_fakes_open_title(0)); }
	void TearDown() override { front_fakes_close_title(); }
	// Moves the mouse onto element i of the main menu.
	static void point_at(int i)
	{
		QVF_GUI *gui = sk_menu[SK_MENU_MAIN];
		QVF_GUI_ELEMENT *e = &gui->element[i];
		// Just inside the left edge and halfway down the element, away from the borders it shares
		// with its neighbours.
		qvf_mouse_x = gui->ox + e->ox + 0.5f;
		qvf_mouse_y = gui->oy + e->oy + sk_menu_get_element_height(e) / 2;
	}
	static void open_page(void)
	{
		// Set first, so that the assertion below proves the handler made the change, even when a
		// previous row left the page open.
		sk_state = SK_STATE_TITLE;
		sk_menu_proc_main_privacy(NULL, 3, sk_menu[SK_MENU_MAIN]);
		ASSERT_EQ(sk_state, SK_STATE_PRIVACY);
	}
};

TEST_F(Privacy, ClickOnPrivacyOpensThePageWithTheClickUsedUp)
{
	point_at(3);
	// A mouse click shows up both as a button and as pointer slot 0, so the tests set the two
	// together.
	qvf_mouse_button[0] = true;
	qvf_touch[0].active = true;
	sk_title_logic();
	EXPECT_EQ(sk_state, SK_STATE_PRIVACY);
	EXPECT_FALSE(qvf_touch[0].active) << "the click that chose the page does not leave it at once";
	EXPECT_EQ(sk_menu[SK_MENU_MAIN]->hover_element, -1);
	EXPECT_EQ(front_menu_particles(), 0);
	// Runs the page once with the mouse button still down; had slot 0 stayed active, this call
	// would leave the page.
	sk_privacy_logic();
	EXPECT_EQ(sk_state, SK_STATE_PRIVACY);
	EXPECT_EQ(sk_state_logic_table[SK_STATE_PRIVACY], sk_privacy_logic);
	EXPECT_EQ(sk_state_render_table[SK_STATE_PRIVACY], sk_privacy_render);
}

TEST_F(Privacy, WhatLeavesThePage)
{
	struct
	{
		const char *what;
		int key;   // 0: none
		int touch; // pointer slot held, -1: none
		bool leaves;
	} cases[] = {
		{ "Enter", ALLEGRO_KEY_ENTER, -1, true },
		{ "Escape", ALLEGRO_KEY_ESCAPE, -1, true },
		{ "Space", ALLEGRO_KEY_SPACE, -1, false },
		{ "Back", ALLEGRO_KEY_BACK, -1, false },
		{ "a letter", ALLEGRO_KEY_A, -1, false },
		{ "a mouse click", 0, 0, true },
		{ "a touch", 0, 5, true },
		{ "nothing", 0, -1, false },
	};
	for(auto &c : cases)
	{
		open_page();
		sk_mouse_clicked = false;
		// A marker: leaving must clear the menu particles, staying must not be needed to.
		sk_particle[SK_PARTICLE_LIST_MENU][0].active = true;
		if(c.key)
			qvf_key[c.key] = true;
		if(c.touch >= 0)
			qvf_touch[c.touch].active = true;
		// Several ticks show that an ignored input stays ignored and that a page once left stays
		// left.
		for(int i = 0; i < 3; i++)
			sk_privacy_logic();
		EXPECT_EQ(sk_state, c.leaves ? SK_STATE_TITLE : SK_STATE_PRIVACY) << c.what;
		// Set on leaving by a key as well, which makes the title wait for a release before it
		// takes a click.
		EXPECT_EQ(sk_mouse_clicked, c.leaves) << c.what;
		if(c.leaves)
		{
			EXPECT_FALSE(qvf_key[ALLEGRO_KEY_ENTER]) << c.what;
			EXPECT_FALSE(qvf_key[ALLEGRO_KEY_ESCAPE]) << c.what;
			EXPECT_FALSE(sk_particle[SK_PARTICLE_LIST_MENU][0].active) << c.what;
			EXPECT_EQ(sk_current_menu, SK_MENU_MAIN) << c.what;
		}
		// The page does not use up ignored keys or the pointer slots, so they would carry over
		// into the next row.
		memset(qvf_key, 0, sizeof(qvf_key));
		memset(qvf_touch, 0, sizeof(qvf_touch));
	}
}

TEST_F(Privacy, TheClickThatLeavesDoesNotActOnTheTitleMenu)
{
	// Opened by the keyboard, left by a click held over QUIT.
	for(int key : { ALLEGRO_KEY_UP, ALLEGRO_KEY_UP, ALLEGRO_KEY_ENTER })
	{
		qvf_key[key] = true;
		sk_title_logic();
	}
	ASSERT_EQ(sk_state, SK_STATE_PRIVACY);
	point_at(4);
	qvf_mouse_button[0] = true;
	qvf_touch[0].active = true;
	sk_privacy_logic();
	ASSERT_EQ(sk_state, SK_STATE_TITLE);
	// The button is still down over QUIT, so a title that looked only at the button would open the
	// quit menu here.
	for(int i = 0; i < 3; i++)
		sk_title_logic();
	EXPECT_EQ(sk_current_menu, SK_MENU_MAIN) << "QUIT under the pointer was not activated";
	// Released, the next click on it acts.
	qvf_mouse_button[0] = false;
	qvf_touch[0].active = false;
	// The tick with nothing held is what lets the title accept a new press.
	sk_title_logic();
	qvf_mouse_button[0] = true;
	sk_title_logic();
	EXPECT_EQ(sk_current_menu, SK_MENU_MAIN_QUIT);
}

TEST(PrivacyNotice, TwoHeadingsEachWithItsParagraph)
{
	std::string notice = sk_privacy_notice;
	std::vector<std::string> parts;
	size_t at = 0, blank;
	while((blank = notice.find("\n\n", at)) != std::string::npos)
	{
		parts.push_back(notice.substr(at, blank - at));
		at = blank + 2;
	}
	// The last paragraph has no blank line after it, so the loop leaves it over.
	parts.push_back(notice.substr(at));
	ASSERT_EQ(parts.size(), 4u);
	EXPECT_EQ(parts[0], "Information We Collect:");
	EXPECT_EQ(parts[2], "What We Do with Your Information:");
	// Line breaks inside a part would fix the wrapping, which is left to the text box.
	for(const std::string &part : parts)
		EXPECT_EQ(part.find('\n'), std::string::npos) << part;
	EXPECT_GE(notice.size(), 380u);
	EXPECT_LE(notice.size(), 460u);
	// It says what is sent, and when.
	for(const char *words :
		{ "leaderboard server", "profile name", "scores", "best words", "nothing else", "nothing leaves" })
		EXPECT_NE(notice.find(words), std::string::npos) << words;
}

TEST(PrivacyNotice, WrapsInsideTheBoxWithHeadingsOnLinesOfTheirOwn)
{
	ASSERT_TRUE(al_init());
	ASSERT_TRUE(al_init_font_addon());
	ASSERT_TRUE(al_init_ttf_addon());
	// Glyphs go into memory bitmaps, as there is no display to hold them.
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_FONT *font = al_load_ttf_font(SKIMTILE_BINARY_DIR "/data/fonts/teen.ttf", 14, 0);
	ASSERT_NE(font, nullptr) << "the generated data tree is missing";
	static char line[SK_TEXT_BOX_MAX_LINES][SK_TEXT_BOX_LINE_SIZE];
	int count = sk_wrap_text_box(font, 576, sk_privacy_notice, line);
	ASSERT_GT(count, 6);
	// A count equal to the maximum could mean that text was cut, so it must stay below.
	ASSERT_LT(count, SK_TEXT_BOX_MAX_LINES) << "nothing is cut off";
	EXPECT_STREQ(line[0], "Information We Collect:\n");
	EXPECT_STREQ(line[1], "\n");
	int second = -1;
	for(int i = 0; i < count; i++)
	{
		// The padding is taken off both sides of the 576 wide box.
		EXPECT_LE(al_get_text_width(font, line[i]), 576 - 2 * SK_TEXT_BOX_PADDING) << line[i];
		if(!strcmp(line[i], "What We Do with Your Information:\n"))
			second = i;
	}
	// Also fails if the heading was not found, as second is then still -1.
	ASSERT_GT(second, 2);
	EXPECT_STREQ(line[second - 1], "\n");
	EXPECT_STREQ(line[second + 1], "\n");
	al_destroy_font(font);
}

} // namespace
