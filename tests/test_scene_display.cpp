// The SCENE mode, the credits, the privacy page and the maker's logo intro
// drawn on a real display from the generated data tree: a SCENE run through
// two levels, driven by a stand-in clock for the song, with pixel probes of
// the panel and the buttons; the pages over the title background. Each
// screen is kept as a picture in the build folder.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "credits.h"
#include "data.h"
#include "front_end.h"
#include "game.h"
#include "level.h"
#include "logo.h"
#include "menu.h"
#include "message.h"
#include "music.h"
#include "music_mode.h"
#include "particle.h"
#include "play.h"
#include "privacy.h"
#include "qvf/qvf.h"
#include "qvf/view.h"
#include "skimtile.h"
#include "state.h"
#include "support/backbuffer.h"
#include "support/front_fakes.h"
#include "support/screen_world.h"
#include "support/skip.h"
#include "title.h"
#include "title_backdrop.h"

namespace
{

// The song as the test plays it; a song the queue starts after a fade
// begins at 0.
double song_position = 0.0;
int song_queue_state = SK_MUSIC_QUEUE_IDLE;

void song_read(SK_MUSIC_STREAM_STATE *state)
{
	int queue = sk_get_music_queue_state();
	if(song_queue_state == SK_MUSIC_QUEUE_FADING && queue == SK_MUSIC_QUEUE_PLAYING)
		song_position = 0.0;
	song_queue_state = queue;
	state->playing = true;
	state->stopped = false;
	state->position = song_position;
	state->length = 40.0;
}

void song_speed(float) {}

class SceneDisplay : public ::testing::Test
{
  protected:
	static bool loaded;
	static void SetUpTestSuite()
	{
		if(!getenv("DISPLAY"))
			return;
		ASSERT_TRUE(screen_world_open_display(640, 480, 0));
		loaded = screen_world_load(SKIMTILE_BINARY_DIR, true);
	}
	static void TearDownTestSuite()
	{
		if(!qvf_display)
			return;
		front_fakes_reset();
		screen_world_free();
		screen_world_close_display();
	}
	void SetUp() override
	{
		if(!qvf_display)
			SKIP_TEST() << "needs an X display";
		ASSERT_TRUE(loaded) << "the data tree under " SKIMTILE_BINARY_DIR "/data";
		front_fakes_reset();
		front_fakes_profiles(1);
		memset(qvf_key, 0, sizeof(qvf_key));
		memset(qvf_touch, 0, sizeof(qvf_touch));
		memset(qvf_mouse_button, 0, sizeof(qvf_mouse_button));
		qvf_mouse_x = qvf_gui_mouse_x = -1000;
		qvf_mouse_y = qvf_gui_mouse_y = -1000;
		memset(&sk_game, 0, sizeof(sk_game));
		srand(3);
		qvf_srand(&sk_rng_state, 3);
		ASSERT_TRUE(sk_title_init());
		// The title words a while after start-up, partly faded in.
		for(int i = 0; i < 90; i++)
			sk_title_word_logic();
		sk_music_source.read = song_read;
		sk_music_source.set_speed = song_speed;
		song_position = 0.0;
		song_queue_state = SK_MUSIC_QUEUE_IDLE;
		sk_state = SK_STATE_TITLE;
		sk_tick = 0;
	}
	void TearDown() override
	{
		unlock_backbuffer();
		sk_music_source = sk_music_stream_source;
		sk_clear_music_queue();
		sk_stop_fade();
		sk_title_exit();
		sk_state = SK_STATE_TITLE;
		sk_current_menu = SK_MENU_MAIN;
	}
	// One frame of the current state, as the game draws it, then locked for probes.
	static void render()
	{
		unlock_backbuffer();
		al_set_target_backbuffer(qvf_display);
		qvf_select_view(qvf_default_view);
		al_clear_to_color(al_map_rgb(0, 0, 0));
		sk_render(NULL);
		ASSERT_TRUE(lock_backbuffer());
	}
	static bool panel_green(Pixel p) { return p.g > 150 && p.r < 60 && p.b < 120; }
	static bool white(Pixel p) { return p.r > 220 && p.g > 220 && p.b > 220; }
	static bool black(Pixel p) { return p.r < 16 && p.g < 16 && p.b < 16; }
	static void tick(int n)
	{
		for(int i = 0; i < n; i++)
		{
			song_position += 1.0 / 60.0;
			sk_logic(NULL);
		}
	}
};

bool SceneDisplay::loaded = false;

TEST_F(SceneDisplay, ARunThroughTwoLevels)
{
	sk_game.mode = SK_GAME_TYPE_MUSIC;
	sk_game.player[0].start_level = 1;
	ASSERT_TRUE(sk_game_initialize(0));
	ASSERT_EQ(sk_state, SK_STATE_GAME_MUSIC);
	tick(300);
	render();
	save_backbuffer("scene_panel.png");
	// The labels in green at the top left, the values in white beside them.
	EXPECT_GT(count(0, 8, 110, 110, panel_green), 300) << "the four labels";
	EXPECT_GT(count(110, 8, 330, 110, white), 300) << "the four values";
	EXPECT_EQ(count(0, 8, 110, 110, white), 0) << "the labels are not white";
	// The four buttons at the bottom right: letter tiles with their symbols.
	int buttons = count(496, 432, 624, 464, [](Pixel p) { return p.b > p.r + 10 && p.b > 120; });
	EXPECT_GT(buttons, 1500) << "the tiles' blue-grey";
	EXPECT_GT(count(496, 432, 624, 464, black), 40) << "their symbols";

	// Level 1's song loops: level 2 cross-fades in over 240 ticks.
	song_position = 0.0;
	tick(1);
	ASSERT_EQ(sk_game.player[0].level, 2);
	tick(120);
	render();
	save_backbuffer("scene_transition.png");
	int values_mid = count(110, 8, 330, 110, white);
	tick(240);
	ASSERT_EQ(sk_game.level_transition_timer, 0);
	render();
	save_backbuffer("scene_level_2.png");
	EXPECT_LT(values_mid, count(110, 8, 330, 110, white)) << "halfway, both levels' values are half faded";
	EXPECT_GT(count(0, 8, 110, 110, panel_green), 300) << "the labels stay";

	// Level 2's song ends too; level 3 follows.
	song_position = 0.0;
	tick(1);
	EXPECT_EQ(sk_game.player[0].level, 3);

	// Next track from level 9 starts level 10; there it ends the run under a
	// rising veil.
	sk_game.player[0].level = 9;
	sk_menu_proc_overlay_next_track(NULL, 3, sk_menu[SK_MENU_OVERLAY_MUSIC]);
	ASSERT_EQ(sk_game.player[0].level, 10);
	tick(60);
	sk_menu_proc_overlay_next_track(NULL, 3, sk_menu[SK_MENU_OVERLAY_MUSIC]);
	ASSERT_TRUE(sk_game.music_ending);
	tick(120);
	render();
	save_backbuffer("scene_end.png");
	Pixel middle = probe(320, 240);
	EXPECT_LT(middle.r + middle.g + middle.b, 3 * 140) << "half dark";
	EXPECT_LT(count(496, 432, 624, 464, black), 5) << "no button symbols once the run ends";
}

TEST_F(SceneDisplay, CreditsOverTheTitleBackground)
{
	sk_menu_proc_main_credits(NULL, 2, sk_menu[SK_MENU_MAIN]);
	ASSERT_EQ(sk_state, SK_STATE_TITLE_CREDITS);
	for(int i = 0; i < 800; i++)
		sk_credits_logic(&sk_credits);
	render();
	save_backbuffer("credits.png");
	// "Programming" in green at y 44, its name in white at 80, "Level Art" at 208.
	EXPECT_GT(count(200, 44, 440, 84, [](Pixel p) { return p.g > 200 && p.r < 120 && p.b < 120; }), 300);
	EXPECT_GT(count(160, 80, 480, 120, white), 300);
	EXPECT_GT(count(220, 208, 420, 248, [](Pixel p) { return p.g > 200 && p.r < 120 && p.b < 120; }), 200);
	// The backdrop is the title's dark blue, and nothing is drawn at the sides.
	Pixel corner = probe(4, 470);
	EXPECT_NEAR(corner.b, 96, 30);
	EXPECT_EQ(count(0, 0, 60, 480, white), 0);
}

TEST_F(SceneDisplay, ThePrivacyPage)
{
	sk_menu_proc_main_privacy(NULL, 3, sk_menu[SK_MENU_MAIN]);
	ASSERT_EQ(sk_state, SK_STATE_PRIVACY);
	sk_tick = 20; // the box's caret hidden
	render();
	save_backbuffer("privacy.png");
	// A light box 576 wide from x 32, centred on y 240, with dark text in it.
	Pixel box = probe(600, 240);
	EXPECT_GT(box.r, 170);
	EXPECT_GT(box.g, 170);
	Pixel outside = probe(16, 240);
	EXPECT_LT(outside.r, 80);
	EXPECT_GT(count(36, 150, 604, 330, black), 1000) << "the notice's letters";
}

TEST_F(SceneDisplay, TheLogoIntro)
{
	qv_logo_tick = qv_logo_fade = 0;
	qv_logo_done = false;
	ASSERT_TRUE(qv_logo_setup(QV_LOGO_FILE, QV_LOGO_SAMPLE_FILE));
	sk_state = SK_STATE_LOGO;
	for(int i = 0; i < 150; i++)
		sk_state_logic(sk_state);
	render();
	save_backbuffer("logo_blocks.png");
	EXPECT_TRUE(white(probe(20, 20))) << "the white ground";
	int blocks = count(120, 40, 520, 440, [](Pixel p) { return !(p.r > 240 && p.g > 240 && p.b > 240); });
	EXPECT_GT(blocks, 10000) << "the blocks flying in and settling";

	for(int i = 0; i < 90; i++)
		sk_state_logic(sk_state);
	render();
	save_backbuffer("logo_intro.png");
	// The Q tile's red and the V tile's blue.
	Pixel q = probe(120 + 60, 40 + 150);
	Pixel v = probe(120 + 340, 40 + 150);
	EXPECT_GT(q.r, q.b + 80) << "Q tile";
	EXPECT_GT(v.b, v.r + 80) << "V tile";

	for(int i = 0; i < 90 && sk_state == SK_STATE_LOGO; i++)
		sk_state_logic(sk_state);
	EXPECT_EQ(sk_state, SK_STATE_TITLE);
	sk_stop_fade();
}

} // namespace
