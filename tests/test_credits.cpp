// The credits list (its offsets, the steps until it is done, plain and with
// the story's closing lines, and the lines it draws) and the title state that
// shows it from the main menu: the held-pointer speed-up and the ways back.
// No display.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <math.h>
#include <string.h>
#include <string>

#include "assets.h"
#include "credits.h"
#include "data.h"
#include "front_end.h"
#include "menu.h"
#include "particle.h"
#include "qvf/qvf.h"
#include "skimtile.h"
#include "state.h"
#include "support/files.h"
#include "support/front_fakes.h"
#include "title.h"

namespace
{

const char *const kHeadings[12] = { "Producer", "Game Design", "Programming", "Level Art", "Story", "Cinema Art",
	"Cinema Storyboard", "Cinema Programming", "Additional Graphics", "Sound", "Music", "Testing" };
const int kNames[12] = { 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 3, 12 };
const float kHeadingY[12] = { 0, 164, 364, 528, 692, 856, 1020, 1184, 1348, 1512, 1676, 1912 };

// Steps from filling until the list is done.
int steps_to_done(SK_CREDITS *credits)
{
	int steps = 0;
	while(!credits->done && steps < 100000)
	{
		sk_credits_logic(credits);
		steps++;
	}
	return steps;
}

bool is_heading(const SK_CREDIT &line)
{
	return line.colour.r < 0.5f && line.colour.g > 0.9f;
}

TEST(Credits, RolesAndNamesAtTheirOffsets)
{
	static SK_CREDITS credits;
	sk_credits_initialize(&credits, false);
	EXPECT_EQ(credits.scroll, 480.0f);
	EXPECT_FALSE(credits.done);
	int i = 0;
	for(int h = 0; h < 12; h++)
	{
		ASSERT_LT(i, credits.count);
		EXPECT_STREQ(credits.line[i].text, kHeadings[h]);
		EXPECT_EQ(credits.line[i].y, kHeadingY[h]) << kHeadings[h];
		EXPECT_TRUE(is_heading(credits.line[i])) << kHeadings[h];
		i++;
		for(int n = 0; n < kNames[h]; n++, i++)
		{
			ASSERT_LT(i, credits.count);
			EXPECT_EQ(credits.line[i].y, credits.line[i - 1].y + 36) << kHeadings[h] << " name " << n;
			EXPECT_FALSE(is_heading(credits.line[i])) << credits.line[i].text;
			EXPECT_GT(strlen(credits.line[i].text), 0u);
		}
	}
	// The twelve roles are the whole list: the last tester ends it.
	EXPECT_EQ(i, 38);
	EXPECT_EQ(credits.count, 38);
	int headings = 0;
	for(i = 0; i < credits.count; i++)
		headings += is_heading(credits.line[i]) ? 1 : 0;
	EXPECT_EQ(headings, 12);
	EXPECT_EQ(credits.line[37].y, 2344.0f) << "the last tester";
	for(i = 0; i < credits.count; i++)
		EXPECT_EQ(credits.line[i].font, sk_font[2]);
}

TEST(Credits, NamesAreOursAndTheLibrariesHaveTheirNotices)
{
	static SK_CREDITS credits;
	sk_credits_initialize(&credits, false);
	std::string all;
	for(int i = 0; i < credits.count; i++)
		all += std::string(credits.line[i].text) + "\n";
	for(const char *name : { "Skimtile Developers", "make_data", "Roboto", "SCOWL" })
		EXPECT_NE(all.find(name), std::string::npos) << name;
	// The libraries, the font and the word lists are credited, with their
	// authors and licences, in the notices beside the README.
	std::string notices = slurp(SKIMTILE_SOURCE_DIR "/NOTICES.md");
	ASSERT_FALSE(notices.empty()) << SKIMTILE_SOURCE_DIR "/NOTICES.md";
	for(const char *name :
		{ "Allegro", "libcurl", "libvorbis", "FreeType", "Roboto", "SCOWL", "WordNet", "Apache", "zlib" })
		EXPECT_NE(notices.find(name), std::string::npos) << name;
}

TEST(Credits, StepsToDonePlainAndEnding)
{
	static SK_CREDITS credits;
	struct
	{
		bool ending;
		int steps;
		const char *last;
	} cases[] = { { false, 2865, "SQLite" }, { true, 3381, "Enlightened!" } };
	for(auto &c : cases)
	{
		sk_credits_initialize(&credits, c.ending);
		const SK_CREDIT &last = credits.line[credits.count - 1];
		EXPECT_STREQ(last.text, c.last);
		// Done once the last line's top has passed 40 pixels above the screen.
		EXPECT_EQ(c.steps, (int)(480 + last.y + 40) + 1);
		EXPECT_EQ(steps_to_done(&credits), c.steps) << (c.ending ? "ending" : "plain");
	}
	sk_credits_initialize(&credits, true);
	int plain_count = 0;
	while(strcmp(credits.line[plain_count].text, "You Are Truly"))
		plain_count++;
	EXPECT_EQ(credits.count, plain_count + 2);
	EXPECT_EQ(credits.line[plain_count].y, credits.line[plain_count - 1].y + 480) << "a screen between";
	EXPECT_EQ(credits.line[plain_count + 1].y, credits.line[plain_count].y + 36);
	EXPECT_FALSE(is_heading(credits.line[plain_count]));
}

/* Drawing, with the game's 40-pixel font into a memory bitmap. */

class CreditsDrawing : public ::testing::Test
{
  protected:
	ALLEGRO_BITMAP *screen = NULL;
	void SetUp() override
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_font_addon());
		ASSERT_TRUE(al_init_ttf_addon());
		al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
		sk_font[2] = al_load_ttf_font(SKIMTILE_BINARY_DIR "/data/fonts/teen.ttf", 40, 0);
		ASSERT_NE(sk_font[2], nullptr) << "the generated data tree is missing";
		sk_bitmap[SK_SCRATCH_BITMAP] = al_create_bitmap(512, 64);
		screen = al_create_bitmap(640, 480);
		ASSERT_TRUE(sk_bitmap[SK_SCRATCH_BITMAP] && screen);
		qvf_color_black = al_map_rgba_f(0, 0, 0, 1);
	}
	void TearDown() override
	{
		al_set_target_bitmap(NULL);
		al_destroy_bitmap(screen);
		al_destroy_bitmap(sk_bitmap[SK_SCRATCH_BITMAP]);
		sk_bitmap[SK_SCRATCH_BITMAP] = NULL;
		al_destroy_font(sk_font[2]);
		sk_font[2] = NULL;
	}
	// Pixels of rows y1 to y2 that the frame drew on.
	int drawn(SK_CREDITS *credits, int y1, int y2)
	{
		al_set_target_bitmap(screen);
		al_clear_to_color(al_map_rgba(0, 0, 0, 0));
		sk_credits_render(credits);
		int n = 0;
		for(int y = y1; y < y2; y++)
			for(int x = 0; x < 640; x++)
			{
				unsigned char r, g, b, a;
				al_unmap_rgba(al_get_pixel(screen, x, y), &r, &g, &b, &a);
				n += a > 0;
			}
		return n;
	}
};

TEST_F(CreditsDrawing, EveryLineFitsTheOutlineBitmap)
{
	static SK_CREDITS credits;
	sk_credits_initialize(&credits, true);
	for(int i = 0; i < credits.count; i++)
		EXPECT_LE(al_get_text_width(sk_font[2], credits.line[i].text) + 2, 512) << credits.line[i].text;
}

TEST_F(CreditsDrawing, OnlyLinesInsideTheScreenAreDrawn)
{
	static SK_CREDITS credits;
	sk_credits_initialize(&credits, false);
	EXPECT_EQ(drawn(&credits, 0, 480), 0) << "the list starts just below the screen";
	for(int i = 0; i < 100; i++)
		sk_credits_logic(&credits);
	EXPECT_GT(drawn(&credits, 380, 440), 200) << "the first heading, 100 pixels up";
	EXPECT_EQ(drawn(&credits, 0, 370), 0);

	// A line still counts while its top is up to 32 pixels above the screen:
	// the first heading's lower part shows at the top edge.
	credits.count = 1;
	credits.scroll = -32;
	EXPECT_GT(drawn(&credits, 0, 12), 0);
	credits.scroll = -33;
	EXPECT_EQ(drawn(&credits, 0, 12), 0);
}

/* The title state. */

class TitleCredits : public ::testing::Test
{
  protected:
	void SetUp() override { ASSERT_NO_FATAL_FAILURE(front_fakes_open_title(0)); }
	void TearDown() override { front_fakes_close_title(); }
	static float scrolled(int ticks)
	{
		float before = sk_credits.scroll;
		for(int i = 0; i < ticks; i++)
			sk_title_credits_logic();
		return before - sk_credits.scroll;
	}
};

TEST_F(TitleCredits, ChosenFromTheMainMenu)
{
	// CREDITS is the third item; Down three times and Enter.
	for(int key : { ALLEGRO_KEY_DOWN, ALLEGRO_KEY_DOWN, ALLEGRO_KEY_DOWN, ALLEGRO_KEY_ENTER })
	{
		qvf_key[key] = true;
		sk_title_logic();
	}
	EXPECT_EQ(sk_state, SK_STATE_TITLE_CREDITS);
	EXPECT_TRUE(sk_mouse_clicked);
	EXPECT_EQ(sk_menu[SK_MENU_MAIN]->hover_element, -1);
	EXPECT_EQ(sk_credits.scroll, 480.0f);
	EXPECT_EQ(sk_credits.count, 38) << "the plain credits";
	EXPECT_EQ(front_menu_particles(), 0);
	EXPECT_EQ(sk_state_logic_table[SK_STATE_TITLE_CREDITS], sk_title_credits_logic);
	EXPECT_EQ(sk_state_render_table[SK_STATE_TITLE_CREDITS], sk_title_credits_render);
}

TEST_F(TitleCredits, AHeldPointerSpeedsUpButNotThePressThatOpenedThem)
{
	sk_menu_proc_main_credits(NULL, 2, sk_menu[SK_MENU_MAIN]);
	// The touch that chose CREDITS is still down: one pixel a tick.
	qvf_touch[3].active = true;
	EXPECT_EQ(scrolled(10), 10.0f);
	EXPECT_TRUE(sk_mouse_clicked);
	// Released, then held anew: sixteen pixels a tick.
	qvf_touch[3].active = false;
	EXPECT_EQ(scrolled(1), 1.0f);
	EXPECT_FALSE(sk_mouse_clicked);
	qvf_touch[0].active = true;
	EXPECT_EQ(scrolled(10), 160.0f);
	qvf_touch[0].active = false;
	EXPECT_EQ(scrolled(5), 5.0f);
	EXPECT_EQ(sk_state, SK_STATE_TITLE_CREDITS);
}

TEST_F(TitleCredits, EscapeBackOrTheEndReturnToTheMainMenu)
{
	struct
	{
		const char *how;
		int key;
	} cases[] = { { "Escape", ALLEGRO_KEY_ESCAPE }, { "Back", ALLEGRO_KEY_BACK }, { "the end", 0 } };
	for(auto &c : cases)
	{
		sk_state = SK_STATE_TITLE;
		sk_menu_proc_main_credits(NULL, 2, sk_menu[SK_MENU_MAIN]);
		sk_title_credits_logic();
		sk_mouse_clicked = false;
		if(c.key)
			qvf_key[c.key] = true;
		int ticks = 0;
		while(sk_state == SK_STATE_TITLE_CREDITS && ticks < 5000)
		{
			sk_title_credits_logic();
			ticks++;
		}
		EXPECT_EQ(sk_state, SK_STATE_TITLE) << c.how;
		EXPECT_EQ(ticks, c.key ? 1 : 2865 - 1) << c.how;
		EXPECT_TRUE(sk_mouse_clicked) << c.how;
		EXPECT_FALSE(qvf_key[ALLEGRO_KEY_ESCAPE]);
		EXPECT_FALSE(qvf_key[ALLEGRO_KEY_BACK]);
		EXPECT_EQ(sk_current_menu, SK_MENU_MAIN) << c.how;
		EXPECT_EQ(sk_menu[SK_MENU_MAIN]->hover_element, -1) << c.how;
	}
}

} // namespace
