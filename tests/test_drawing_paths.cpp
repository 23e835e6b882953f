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
#include "game.h"
#include "menu.h"
#include "menu_proc.h"
#include "message.h"
#include "particle.h"
#include "qvf/qvf.h"
#include "qvf/view.h"
#include "screen.h"
#include "skimtile.h"
#include "state.h"
#include "support/front_fakes.h"
#include "support/screen_world.h"
#include "text.h"
#include "title.h"

namespace
{

const int WIDTH = 960, HEIGHT = 720;

struct Picture
{
	std::vector<unsigned char> rgb;
};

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

	static Picture frame()
	{
		al_set_target_backbuffer(qvf_display);
		qvf_select_view(qvf_default_view);
		al_clear_to_color(al_map_rgb(255, 0, 255)); // shows whatever nothing covers
		sk_render(NULL);
		ALLEGRO_BITMAP *backbuffer = al_get_backbuffer(qvf_display);
		ALLEGRO_LOCKED_REGION *locked = al_lock_bitmap(backbuffer, ALLEGRO_PIXEL_FORMAT_RGB_888, ALLEGRO_LOCK_READONLY);
		Picture picture;
		EXPECT_NE(locked, nullptr);
		if(!locked)
			return picture;
		picture.rgb.resize(WIDTH * HEIGHT * 3);
		for(int y = 0; y < HEIGHT; y++)
			memcpy(&picture.rgb[y * WIDTH * 3], (const unsigned char *)locked->data + y * locked->pitch, WIDTH * 3);
		al_unlock_bitmap(backbuffer);
		return picture;
	}
	static void save(const Picture &picture, const std::string &name)
	{
		ALLEGRO_STATE state;
		al_store_state(&state, ALLEGRO_STATE_NEW_BITMAP_PARAMETERS | ALLEGRO_STATE_TARGET_BITMAP);
		al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
		ALLEGRO_BITMAP *bitmap = al_create_bitmap(WIDTH, HEIGHT);
		ASSERT_NE(bitmap, nullptr);
		al_set_target_bitmap(bitmap);
		for(int y = 0; y < HEIGHT; y++)
			for(int x = 0; x < WIDTH; x++)
			{
				const unsigned char *p = &picture.rgb[(y * WIDTH + x) * 3];
				al_put_pixel(x, y, al_map_rgb(p[2], p[1], p[0]));
			}
		std::string path = std::string(SKIMTILE_BINARY_DIR) + "/drawing_" + name + ".png";
		EXPECT_TRUE(al_save_bitmap(path.c_str(), bitmap)) << path;
		al_destroy_bitmap(bitmap);
		al_restore_state(&state);
	}
	static Difference compare(const Picture &a, const Picture &b)
	{
		Difference d = { 0, 0, 0 };
		if(a.rgb.size() != b.rgb.size())
			return Difference{ 255, WIDTH * HEIGHT, WIDTH * HEIGHT };
		for(size_t i = 0; i < a.rgb.size(); i += 3)
		{
			int most = 0;
			for(int c = 0; c < 3; c++)
				most = std::max(most, abs((int)a.rgb[i + c] - (int)b.rgb[i + c]));
			d.largest = std::max(d.largest, most);
			d.over_one += most > 1;
			d.over_two += most > 2;
		}
		return d;
	}
	// The plain picture dimmed, with the pixels more than 2 apart in red.
	static Picture difference(const Picture &a, const Picture &b)
	{
		Picture d = a;
		for(size_t i = 0; i + 2 < d.rgb.size() && i + 2 < b.rgb.size(); i += 3)
		{
			int most = 0;
			for(int c = 0; c < 3; c++)
				most = std::max(most, abs((int)a.rgb[i + c] - (int)b.rgb[i + c]));
			for(int c = 0; c < 3; c++)
				d.rgb[i + c] = (unsigned char)(a.rgb[i + c] / 4);
			if(most > 2)
			{
				d.rgb[i] = 0;
				d.rgb[i + 1] = 0;
				d.rgb[i + 2] = 255;
			}
		}
		return d;
	}
	// The screen drawn the plain way and with the shortcuts (twice: the first
	// frame with the shortcuts fills their caches), saved and compared.
	static void expect_same_picture(const std::string &name, void (*prepare)(void))
	{
		sk_drawing_shortcuts = false;
		prepare();
		Picture plain = frame();
		sk_drawing_shortcuts = true;
		prepare();
		Picture first = frame();
		prepare();
		Picture again = frame();
		save(plain, name + "_plain");
		save(again, name + "_shortcuts");
		save(difference(plain, again), name + "_difference");
		for(const Picture *p : { &first, &again })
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
		for(size_t i = 0; i < again.rgb.size(); i += 3)
			magenta += again.rgb[i] == 255 && again.rgb[i + 1] == 0 && again.rgb[i + 2] == 255;
		if(name.compare(0, 4, "play") == 0)
		{
			EXPECT_EQ(magenta, 0) << name;
		}
	}
	static bool loaded, titled;
};

bool DrawingPaths::loaded = false;
bool DrawingPaths::titled = false;

// A banner resting in the middle and an award notice hanging from the top.
void add_notices(void)
{
	sk_game_messages.count = 0;
	sk_award_messages.count = 0;
	sk_add_message(&sk_game_messages, SK_MESSAGE_TYPE_BANNER, "Sunny Meadow", sk_font[SK_FONT_LARGE], 0);
	while(sk_game_messages.message[0].state == SK_MESSAGE_STATE_SLIDE_IN)
		sk_message_logic(&sk_game_messages, false);
	sk_add_message(&sk_award_messages, SK_MESSAGE_TYPE_AWARD, "Hundred Award", sk_font[SK_FONT_MEDIUM], 0);
	for(int i = 0; i < 45; i++)
		sk_message_logic(&sk_award_messages, false);
}

void story_with_notices(void)
{
	srand(7);
	screen_world_story();
	screen_world_seed_rings();
	sk_state = SK_STATE_GAME;
	add_notices();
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
	Picture before = frame();
	sk_destroy_scratch_bitmap();
	Picture without = frame();
	ASSERT_TRUE(sk_create_scratch_bitmap());
	Picture after = frame();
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
	Picture fresh = frame();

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
	ALLEGRO_BITMAP *backbuffer = al_get_backbuffer(qvf_display);
	int lit = 0;
	for(int y = 0; y < HEIGHT; y += 3)
		for(int x = 0; x < WIDTH; x += 3)
		{
			unsigned char r, g, b;
			al_unmap_rgb(al_get_pixel(backbuffer, x, y), &r, &g, &b);
			lit += r || g || b;
		}
	EXPECT_EQ(lit, 0) << "the warm-up left pixels drawn";
	Picture warmed = frame();
	Difference d = compare(fresh, warmed);
	EXPECT_EQ(d.over_one, 0) << "largest difference " << d.largest;
}
