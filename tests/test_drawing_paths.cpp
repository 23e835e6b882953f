// The drawing's shortcuts (outlined text kept as pictures, covered and empty
// scenery skipped, opaque scenery drawn without blending) against the plain
// drawing of every layer in full, in one run on a real display at the game's
// default 960 by 720 window: the play screen with a banner, an award and a
// laser warning, the same during a level change and with every sprite slot
// busy, the title with its notice and a description, and a menu. Each picture
// is saved in the build folder as drawing_<screen>_plain.png and
// drawing_<screen>_shortcuts.png, with drawing_<screen>_difference.png
// marking in red what differs by more than the rounding.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "data.h"
#include "front_end.h"
#include "game.h"
#include "menu.h"
#include "menu_proc.h"
#include "message.h"
#include "particle.h"
#include "qvf/qvf.h"
#include "qvf/view.h"
#include "scenery.h"
#include "screen.h"
#include "skimtile.h"
#include "state.h"
#include "support/front_fakes.h"
#include "support/screen_world.h"
#include "support/window_shot.h"
#include "text.h"
#include "title.h"
#include "title_backdrop.h"

namespace
{

const int WIDTH = 960, HEIGHT = 720;

// How far two pictures are apart.
struct Difference
{
	int largest;  // the largest difference of one channel
	int over_one; // pixels with a channel more than 1 apart
	int over_two; // pixels with a channel more than 2 apart
};

class DrawingPaths : public ::testing::Test
{
  protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(screen_world_open_display(WIDTH, HEIGHT, QVF_FLAG_KEEP_ASPECT));
		al_set_new_bitmap_flags(ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
		front_fakes_reset();
		front_fakes_profiles(2);
		loaded = screen_world_load(SKIMTILE_BINARY_DIR, true);
		snprintf(sk_copyright_message, sizeof(sk_copyright_message), "%s", "Copyright 2026 qvsoft");
		// The logo tiles load through the resource manager from the build folder.
		titled = loaded && sk_title_init() && sk_create_play_mode_menu();
	}
	static void TearDownTestSuite()
	{
		sk_drawing_shortcuts = true;
		sk_title_exit();
		sk_clear_text_cache();
		screen_world_free();
		screen_world_close_display();
		sk_copyright_message[0] = '\0';
	}
	void SetUp() override
	{
		ASSERT_TRUE(loaded) << "the data tree under " SKIMTILE_BINARY_DIR "/data";
		sk_reset_particles(SK_PARTICLE_LIST_GAME);
		sk_reset_particles(SK_PARTICLE_LIST_MENU);
		sk_game_messages.count = 0;
		sk_word_messages.count = 0;
		sk_award_messages.count = 0;
		sk_stop_fade();
		sk_tick = 0;
	}
	void TearDown() override
	{
		sk_drawing_shortcuts = true;
		sk_game_messages.count = 0;
		sk_award_messages.count = 0;
	}

	// What the backbuffer holds now.
	static WINDOW_SHOT read_back()
	{
		ALLEGRO_BITMAP *backbuffer = al_get_backbuffer(qvf_display);
		ALLEGRO_LOCKED_REGION *locked =
			al_lock_bitmap(backbuffer, ALLEGRO_PIXEL_FORMAT_XRGB_8888, ALLEGRO_LOCK_READONLY);
		WINDOW_SHOT shot = { 0, 0, {} };
		EXPECT_NE(locked, nullptr);
		if(!locked)
			return shot;
		shot.width = WIDTH;
		shot.height = HEIGHT;
		shot.pixels.resize(WIDTH * HEIGHT);
		for(int y = 0; y < HEIGHT; y++)
		{
			const uint32_t *row = (const uint32_t *)((const char *)locked->data + y * locked->pitch);
			for(int x = 0; x < WIDTH; x++)
				shot.pixels[y * WIDTH + x] = row[x] & 0xFFFFFF;
		}
		al_unlock_bitmap(backbuffer);
		return shot;
	}
	static WINDOW_SHOT frame()
	{
		al_set_target_backbuffer(qvf_display);
		qvf_select_view(qvf_default_view);
		al_clear_to_color(al_map_rgb(255, 0, 255)); // shows whatever nothing covers
		sk_render(NULL);
		return read_back();
	}
	static void save(const WINDOW_SHOT &picture, const std::string &name)
	{
		std::string path = std::string(SKIMTILE_BINARY_DIR) + "/drawing_" + name + ".png";
		EXPECT_TRUE(window_shot_save(&picture, path)) << path;
	}
	// The largest difference of one channel between two pixels.
	static int gap(uint32_t a, uint32_t b)
	{
		int most = 0;
		for(int shift = 0; shift < 24; shift += 8)
			most = std::max(most, abs((int)(a >> shift & 255) - (int)(b >> shift & 255)));
		return most;
	}
	static Difference compare(const WINDOW_SHOT &a, const WINDOW_SHOT &b)
	{
		Difference d = { 0, 0, 0 };
		if(a.pixels.size() != b.pixels.size())
			return Difference{ 255, WIDTH * HEIGHT, WIDTH * HEIGHT };
		for(size_t i = 0; i < a.pixels.size(); i++)
		{
			int most = gap(a.pixels[i], b.pixels[i]);
			d.largest = std::max(d.largest, most);
			d.over_one += most > 1;
			d.over_two += most > 2;
		}
		return d;
	}
	// The plain picture dimmed, with the pixels more than 2 apart in red.
	static WINDOW_SHOT difference(const WINDOW_SHOT &a, const WINDOW_SHOT &b)
	{
		WINDOW_SHOT d = a;
		for(size_t i = 0; i < d.pixels.size() && i < b.pixels.size(); i++)
			d.pixels[i] = gap(a.pixels[i], b.pixels[i]) > 2 ? 0xFF0000 : (a.pixels[i] >> 2) & 0x3F3F3F;
		return d;
	}
	// The screen drawn the plain way and with the shortcuts (twice: the first
	// frame with the shortcuts fills their caches), saved and compared.
	static void expect_same_picture(const std::string &name, void (*prepare)(void))
	{
		sk_drawing_shortcuts = false;
		prepare();
		WINDOW_SHOT plain = frame();
		sk_drawing_shortcuts = true;
		prepare();
		WINDOW_SHOT first = frame();
		prepare();
		WINDOW_SHOT again = frame();
		save(plain, name + "_plain");
		save(again, name + "_shortcuts");
		save(difference(plain, again), name + "_difference");
		for(const WINDOW_SHOT *p : { &first, &again })
		{
			Difference d = compare(plain, *p);
			SCOPED_TRACE(name + (p == &first ? ", first frame" : ", next frame"));
			// Only the rounding of blending, a step or two on a few pixels; and
			// the odd pixel on the diagonal between a strip's two triangles,
			// where the test renderer may leave a seam that strips cut into
			// pieces do not have.
			EXPECT_LE(d.over_one, WIDTH * HEIGHT / 1000) << "largest difference " << d.largest;
			EXPECT_LE(d.over_two, WIDTH * HEIGHT / 10000) << "largest difference " << d.largest;
		}
		// The play screen is all drawn: the clear colour shows nowhere.
		int magenta = 0;
		for(uint32_t pixel : again.pixels)
			magenta += pixel == 0xFF00FF;
		if(name.compare(0, 4, "play") == 0)
		{
			EXPECT_EQ(magenta, 0) << name;
		}
	}
	static bool loaded, titled;
};

bool DrawingPaths::loaded = false;
bool DrawingPaths::titled = false;

void story_with_notices(void)
{
	screen_world_play();
	screen_world_notices(45);
}

// Level 2 arriving: its backdrop under level 1's fading one, the rings half
// of each level's strips, the colour between the two.
void level_change(void)
{
	story_with_notices();
	sk_game.player[0].level = 2;
	for(int i = 0; i < 300; i++)
		sk_game_process_bg();
	sk_game.level_transition_timer = 120;
}

// Level 2 after its change is over: its backdrop alone, which the picture of
// level 1's backdrop kept from before must not stand for.
void level_two(void)
{
	level_change();
	sk_game.level_transition_timer = 0;
}

void busy_sprites(void)
{
	story_with_notices();
	screen_world_busy_sprites();
}

void title_with_description(void)
{
	sk_state = SK_STATE_TITLE;
	sk_select_menu(SK_MENU_MAIN);
	sk_menu[SK_MENU_MAIN]->hover_element = 0;
	for(int i = 0; i < SK_TITLE_WORDS; i++)
		sk_title_word[i].alpha = 1.0f;
}

void menu_with_description(void)
{
	sk_state = SK_STATE_TITLE;
	sk_select_menu(SK_MENU_PLAY_MODE);
	sk_menu[SK_MENU_PLAY_MODE]->hover_element = 1;
}

} // namespace

TEST_F(DrawingPaths, PlayScreenWithBannerAwardAndWarning)
{
	expect_same_picture("play", story_with_notices);
}

TEST_F(DrawingPaths, PlayScreenDuringALevelChange)
{
	expect_same_picture("play_level_change", level_change);
}

TEST_F(DrawingPaths, PlayScreenOfTheNextLevel)
{
	story_with_notices();
	frame(); // level 1's backdrop is kept for the frames to come
	frame();
	expect_same_picture("play_level_two", level_two);
}

TEST_F(DrawingPaths, PlayScreenWithEverySpriteBusy)
{
	expect_same_picture("play_busy", busy_sprites);
}

TEST_F(DrawingPaths, TitleWithNoticeAndDescription)
{
	ASSERT_TRUE(titled);
	expect_same_picture("title", title_with_description);
}

TEST_F(DrawingPaths, MenuWithDescription)
{
	ASSERT_TRUE(titled);
	expect_same_picture("menu", menu_with_description);
}

// A picture kept from before a display halt is not used after it: the
// pictures go with the scratch bitmap, and a new one is rendered.
TEST_F(DrawingPaths, TextPicturesGoWithTheScratchBitmap)
{
	story_with_notices();
	WINDOW_SHOT before = frame();
	sk_destroy_scratch_bitmap();
	WINDOW_SHOT without = frame();
	ASSERT_TRUE(sk_create_scratch_bitmap());
	WINDOW_SHOT after = frame();
	Difference d = compare(before, after);
	EXPECT_EQ(d.over_one, 0) << "largest " << d.largest << ", over one " << d.over_one;
	EXPECT_GT(compare(before, without).over_two, 1000) << "outlined text is drawn without its scratch bitmap";
}

// The warm-up before the first frame draws nothing that stays: the frame is
// left black with its clipping as it was, and the title's frame drawn after it
// is the frame drawn without it.
TEST_F(DrawingPaths, TitleWarmUpLeavesNoTrace)
{
	ASSERT_TRUE(titled);
	title_with_description();
	sk_clear_text_cache();
	WINDOW_SHOT fresh = frame();

	sk_clear_text_cache();
	al_set_target_backbuffer(qvf_display);
	qvf_select_view(qvf_default_view);
	al_clear_to_color(al_map_rgb(255, 0, 255));
	int clip[4];
	al_get_clipping_rectangle(&clip[0], &clip[1], &clip[2], &clip[3]);
	sk_title_warm_up();
	int after[4];
	al_get_clipping_rectangle(&after[0], &after[1], &after[2], &after[3]);
	EXPECT_EQ(std::vector<int>(clip, clip + 4), std::vector<int>(after, after + 4));
	EXPECT_FALSE(al_is_bitmap_drawing_held());
	int lit = 0;
	for(uint32_t pixel : read_back().pixels)
		lit += pixel != 0;
	EXPECT_EQ(lit, 0) << "the warm-up left pixels drawn";
	WINDOW_SHOT warmed = frame();
	Difference d = compare(fresh, warmed);
	EXPECT_EQ(d.over_one, 0) << "largest difference " << d.largest;
}
