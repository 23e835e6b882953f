// The play screen drawn on a real display from the generated data tree,
// checked with pixel probes where each part of the screen belongs.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>

#include "assets.h"
#include "data.h"
#include "end_menus.h"
#include "game_over.h"
#include "game.h"
#include "leaderboard_menu.h"
#include "leaderboards.h"
#include "level.h"
#include "menu.h"
#include "message.h"
#include "particle.h"
#include "player.h"
#include "qvf/gui.h"
#include "qvf/qvf.h"
#include "qvf/view.h"
#include "scenery.h"
#include "screen.h"
#include "skimtile.h"
#include "support/backbuffer.h"
#include "support/leaderboard_server.h"
#include "support/screen_world.h"

namespace
{

class PlayScreen : public ::testing::Test
{
  protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(screen_world_open_display(640, 480, 0));
		loaded = screen_world_load(SKIMTILE_BINARY_DIR, true);
	}
	static void TearDownTestSuite()
	{
		screen_world_free();
		screen_world_close_display();
	}
	void SetUp() override
	{
		ASSERT_TRUE(loaded) << "the data tree under " SKIMTILE_BINARY_DIR "/data";
		sk_reset_particles(SK_PARTICLE_LIST_GAME);
		sk_game_messages.count = 0;
		sk_word_messages.count = 0;
		sk_clear_cached_shapes(0);
		sk_clear_cached_shapes(1);
		srand(7);
		screen_world_story();
		screen_world_seed_rings();
		sk_state = SK_STATE_GAME;
		sk_tick = 0;
	}
	void TearDown() override { unlock_backbuffer(); }
	// One frame of a screen's drawing, sk_game_render's unless named.
	static void render(void (*draw)(void) = sk_game_render)
	{
		unlock_backbuffer();
		al_set_target_backbuffer(qvf_display);
		qvf_select_view(qvf_default_view);
		al_clear_to_color(al_map_rgb(0, 0, 0));
		draw();
		ASSERT_TRUE(lock_backbuffer());
	}
	static bool white(Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }
	static bool greenish(Pixel p) { return p.g > p.r + 60 && p.g > p.b + 40; }
	static bool redish(Pixel p) { return p.r > p.g + 60 && p.r > p.b + 40; }
	static bool loaded;
	// First and last coordinate along a line whose pixel passes a test; -1 when none.
	template <typename Test>
	static int first_y(int x, int y1, int y2, Test test)
	{
		for(int y = y1; y < y2; y++)
			if(test(probe(x, y)))
				return y;
		return -1;
	}
	template <typename Test>
	static int last_y(int x, int y1, int y2, Test test)
	{
		for(int y = y2 - 1; y >= y1; y--)
			if(test(probe(x, y)))
				return y;
		return -1;
	}
	template <typename Test>
	static int first_x(int y, int x1, int x2, Test test)
	{
		for(int x = x1; x < x2; x++)
			if(test(probe(x, y)))
				return x;
		return -1;
	}
	template <typename Test>
	static int last_x(int y, int x1, int x2, Test test)
	{
		for(int x = x2 - 1; x >= x1; x--)
			if(test(probe(x, y)))
				return x;
		return -1;
	}
	static bool danger(Pixel p) { return p.r > p.g + 30 && p.r > p.b + 30; }
	static bool meter_fill(Pixel p) { return p.b > 200 && p.r > 100; }
	static bool close(Pixel a, Pixel b, int tolerance)
	{
		return abs(a.r - b.r) <= tolerance && abs(a.g - b.g) <= tolerance && abs(a.b - b.b) <= tolerance;
	}
	// The whole locked frame, to compare two frames by region.
	static std::vector<Pixel> snapshot()
	{
		std::vector<Pixel> frame(640 * 480);
		for(int y = 0; y < 480; y++)
			for(int x = 0; x < 640; x++)
				frame[y * 640 + x] = probe(x, y);
		return frame;
	}
	// Pixels of the current frame in a rectangle that differ from a snapshot.
	static int changed(const std::vector<Pixel> &before, int x1, int y1, int x2, int y2, int tolerance = 8)
	{
		int n = 0;
		for(int y = y1; y < y2; y++)
			for(int x = x1; x < x2; x++)
				n += close(probe(x, y), before[y * 640 + x], tolerance) ? 0 : 1;
		return n;
	}
};

// One particle of each kind of the game list, each where nothing else is
// drawn over it: x, y (as the kind places it) and the rectangle it covers.
struct ParticleSpot
{
	int type;
	float x, y;
	int x1, y1, x2, y2;
};

const ParticleSpot particle_spot[6] = {
	{ 0, 130, 370, 130, 370, 162, 402 }, // a glow on the board, under the sprites
	{ 1, 592, 430, 592, 430, 640, 478 },
	{ 2, 0, 288, 72, 360, 120, 408 }, // board coordinates
	{ 3, 550, 430, 550, 430, 582, 462 },
	{ 4, 450, 430, 450, 430, 498, 478 },
	{ 5, 500, 430, 500, 430, 548, 478 },
};

bool PlayScreen::loaded = false;

TEST_F(PlayScreen, StoryBoardLooksFinished)
{
	render();
	save_backbuffer("screen_story.png");
	// Every part drew something where it belongs, and the front ring, drawn
	// last, left its strips in the two cache lists.
	EXPECT_GT(count(80, 80, 110, 110, [](Pixel p) { return p.b > p.r; }), 300);
	int front = 0;
	for(int i = 0; i < SK_SHAPE_RING; i++)
		front += sk_fg_shape[i].active ? 1 : 0;
	EXPECT_GT(sk_cached_shapes[0], 0);
	EXPECT_EQ(sk_cached_shapes[0] + sk_cached_shapes[1], front);
}

TEST_F(PlayScreen, LaserWarningBlinksBesideTheBoard)
{
	// The laser waiting left of row 3 shows its "!" centred on x 60 from y 208.
	sk_game.sprite[0].active = false;
	screen_world_sort_sprites();
	render();
	std::vector<Pixel> none = snapshot();
	sk_game.sprite[0].active = true;
	screen_world_sort_sprites();
	render();
	EXPECT_GT(changed(none, 44, 204, 76, 260), 40);
	EXPECT_GT(count(44, 204, 76, 260, white), 10);
	EXPECT_EQ(changed(none, 0, 0, 640, 200), 0);
	EXPECT_EQ(changed(none, 0, 270, 640, 480), 0);
}

TEST_F(PlayScreen, EachParticleKindDrawnOnceInItsPass)
{
	render();
	std::vector<Pixel> bare = snapshot();
	// What each particle looks like drawn once over the finished frame.
	SK_PARTICLE particle[6];
	unlock_backbuffer();
	for(int i = 0; i < 6; i++)
	{
		const ParticleSpot &spot = particle_spot[i];
		sk_initialize_particle(&particle[i], spot.type, sk_animation[1], qvf_color_white, spot.x, spot.y, 0, 32, 10, 0);
		sk_render_particle(&particle[i]);
	}
	ASSERT_TRUE(lock_backbuffer());
	std::vector<Pixel> once = snapshot();

	for(int i = 0; i < 6; i++)
	{
		const ParticleSpot &spot = particle_spot[i];
		sk_add_particle(
			SK_PARTICLE_LIST_GAME, spot.type, sk_animation[1], qvf_color_white, spot.x, spot.y, 0, 32, 10, 0);
	}
	render();
	for(const ParticleSpot &spot : particle_spot)
	{
		EXPECT_GT(changed(bare, spot.x1, spot.y1, spot.x2, spot.y2), 20) << spot.type;
		EXPECT_EQ(changed(once, spot.x1, spot.y1, spot.x2, spot.y2, 3), 0) << spot.type;
	}
}

TEST_F(PlayScreen, FirstGameMessageAndEveryWordMessageDrawn)
{
	render();
	std::vector<Pixel> bare = snapshot();
	const struct
	{
		SK_MESSAGE_LIST *list;
		int type;
		float x, y;
	} message[4] = {
		{ &sk_game_messages, SK_MESSAGE_TYPE_BANNER, 100, 120 },
		{ &sk_game_messages, SK_MESSAGE_TYPE_BANNER, 100, 300 }, // only the first banner shows
		{ &sk_word_messages, SK_MESSAGE_TYPE_WORD, 500, 440 },
		{ &sk_word_messages, SK_MESSAGE_TYPE_POINTS, 300, 440 },
	};
	for(const auto &m : message)
	{
		SK_MESSAGE *entry = &m.list->message[m.list->count++];
		memset(entry, 0, sizeof(*entry));
		entry->type = m.type;
		strcpy(entry->text, "SKIM");
		entry->x = m.x;
		entry->y = m.y;
		entry->font = m.type == SK_MESSAGE_TYPE_BANNER ? (void *)sk_font[2] : (void *)sk_ascii_font[0];
		entry->state = SK_MESSAGE_STATE_HOLD;
	}
	render();
	save_backbuffer("screen_messages.png");
	EXPECT_GT(changed(bare, 100, 120, 220, 170), 100) << "the first banner";
	EXPECT_EQ(changed(bare, 90, 290, 240, 350), 0) << "the second banner";
	EXPECT_GT(changed(bare, 460, 436, 540, 476), 40) << "a word";
	EXPECT_GT(changed(bare, 260, 436, 340, 476), 40) << "points";
}

TEST_F(PlayScreen, BoardSpacesStandFrom72In48PixelSteps)
{
	render();
	// The red row of the laser (row 3) spans the board from x 72 to 408 and
	// from y 216 to 264, and nothing red lies outside it along those lines.
	int left = first_x(240, 56, 440, danger), right = last_x(240, 56, 440, danger);
	EXPECT_GE(left, 72);
	EXPECT_LE(left, 78);
	EXPECT_GE(right, 402);
	EXPECT_LE(right, 408);
	int top = first_y(130, 150, 330, danger), bottom = last_y(130, 150, 330, danger);
	EXPECT_GE(top, 216);
	EXPECT_LE(top, 222);
	EXPECT_GE(bottom, 258);
	EXPECT_LE(bottom, 264);
}

TEST_F(PlayScreen, LifeMeterFillsUpwardFromItsBottom)
{
	struct
	{
		float life;
		int fill_top;
	} cases[] = { { 42, 267 }, { 80, 139 }, { 100, 72 } };
	for(const auto &c : cases)
	{
		sk_game.player[0].life = sk_game.player[0].shown_life = c.life;
		render();
		// x 36 is the middle of the meter, which stands from (20, 72) to
		// (52, 408); the hills behind it are green too, so look inside.
		int green_top = first_y(36, 60, 409, greenish);
		EXPECT_NEAR(green_top, c.fill_top, 4) << c.life;
		EXPECT_NEAR(last_y(36, 60, 409, greenish), 404, 5) << c.life;
		if(c.life < 100)
		{
			EXPECT_NEAR(first_y(36, 60, 409, redish), 74, 4) << c.life;
			EXPECT_LT(last_y(36, 60, 409, redish), green_top) << c.life;
			EXPECT_NEAR(first_x(green_top - 10, 0, 70, redish), 22, 3);
			EXPECT_NEAR(last_x(green_top - 10, 0, 70, redish), 49, 4);
		}
	}
}

TEST_F(PlayScreen, LifeAtTenFlashesUnlessFrozen)
{
	SK_PLAYER *player = &sk_game.player[0];
	player->life = player->shown_life = 10;
	sk_tick = 0;
	render();
	Pixel flash = probe(36, 400);
	sk_tick = 59;
	render();
	Pixel calm = probe(36, 400);
	EXPECT_TRUE(white(flash)) << flash.r << "," << flash.g << "," << flash.b;
	EXPECT_TRUE(greenish(calm)) << calm.r << "," << calm.g << "," << calm.b;

	player->power_flags = SK_POWER_HOURGLASS;
	player->hourglass_overlay = 1;
	sk_tick = 0;
	render();
	Pixel frozen = probe(36, 400);
	EXPECT_FALSE(white(frozen));
	EXPECT_GT(frozen.b, frozen.r + 30) << "icy blue";
}

TEST_F(PlayScreen, ProgressMeterGrowsFromTheLeft)
{
	struct
	{
		int progress;
		int right;
	} cases[] = { { 0, -1 }, { 75, 240 }, { 120, 340 }, { 225, 240 } };
	for(const auto &c : cases)
	{
		sk_game.player[0].progress = sk_game.player[0].shown_progress = c.progress;
		render();
		int right = last_x(444, 60, 420, meter_fill);
		if(c.right < 0)
			EXPECT_EQ(right, -1);
		else
		{
			EXPECT_NEAR(right, c.right, 6) << c.progress;
			EXPECT_NEAR(first_x(444, 60, 420, meter_fill), 75, 4) << c.progress;
		}
	}
}

TEST_F(PlayScreen, ScoreEndsAt624)
{
	render();
	EXPECT_GT(count(560, 24, 624, 50, white), 30);
	EXPECT_EQ(count(626, 20, 640, 52, white), 0);
	int rightmost = -1;
	for(int y = 24; y < 50; y++)
		rightmost = std::max(rightmost, last_x(y, 540, 640, white));
	EXPECT_GE(rightmost, 614);
	EXPECT_LE(rightmost, 625);
	// "Score:" in green left of the figure, and a small score leaves the
	// space of the large one empty.
	EXPECT_GT(count(440, 20, 540, 50, greenish), 30);
	sk_game.player[0].score = 0;
	render();
	EXPECT_EQ(count(540, 24, 600, 50, white), 0);
	EXPECT_GT(count(600, 24, 625, 50, white), 10);
}

TEST_F(PlayScreen, WordInHandCentredOn240AndRedWhenItCannotBeExchanged)
{
	render();
	int left = 640, right = -1;
	for(int y = 20; y < 48; y++)
	{
		int l = first_x(y, 120, 360, white), r = last_x(y, 120, 360, white);
		if(l >= 0)
			left = std::min(left, l);
		right = std::max(right, r);
	}
	ASSERT_GE(right, 0);
	EXPECT_NEAR((left + right) / 2.0, 240, 4);
	EXPECT_EQ(count(120, 18, 360, 50, redish), 0);

	sk_game.mode = SK_GAME_TYPE_CASUAL;
	sk_game.rule_invalid_penalty = false;
	sk_game.player[0].valid = false;
	strcpy(sk_game.player[0].word, "XQZ");
	render();
	save_backbuffer("screen_invalid_word.png");
	EXPECT_EQ(count(120, 18, 360, 50, white), 0);
	EXPECT_GT(count(120, 18, 360, 50, [](Pixel p) { return p.r > 200 && p.g > 100 && p.g < 160; }), 20);
}

TEST_F(PlayScreen, SelectorGreenOnOwnSpaceWithAWordToExchange)
{
	SK_PLAYER *player = &sk_game.player[0];
	player->cursor_x = player->cursor_y = 3;
	render();
	int on_own = count(216, 216, 264, 264, [](Pixel p) { return p.g > 150 && p.r < 60; });
	player->cursor_x = player->cursor_y = -1;
	render();
	int none = count(216, 216, 264, 264, [](Pixel p) { return p.g > 150 && p.r < 60; });
	EXPECT_GT(on_own, none + 20);
	player->cursor_x = player->cursor_y = 3;
	player->latch = true;
	render();
	EXPECT_EQ(count(216, 216, 264, 264, [](Pixel p) { return p.g > 150 && p.r < 60; }), none);

	// Under keyboard control the next tick with nothing held shows the
	// selector on the keyboard cursor, green on the player's own space.
	memset(qvf_touch, 0, sizeof(qvf_touch));
	memset(qvf_key, 0, sizeof(qvf_key));
	sk_mouse_off = true;
	player->cursor_x = player->cursor_y = -1;
	sk_game_player_control();
	render();
	save_backbuffer("screen_keyboard_selector.png");
	sk_mouse_off = false;
	EXPECT_EQ(player->cursor_x, 3);
	EXPECT_GT(count(216, 216, 264, 264, [](Pixel p) { return p.g > 150 && p.r < 60; }), none + 20);
}

TEST_F(PlayScreen, WordListsRightAlignedAtTheListX)
{
	render();
	int heading = -1;
	for(int y = 70; y < 96; y++)
		heading = std::max(heading, last_x(y, 400, 640, greenish));
	EXPECT_NEAR(heading, 622, 4);
	EXPECT_GT(count(500, 96, 624, 216, white), 100);  // five top words
	EXPECT_GT(count(500, 264, 624, 408, white), 100); // six recent words
	EXPECT_EQ(count(626, 60, 640, 420, white), 0);
}

TEST_F(PlayScreen, PauseTileOnlyWhereItActs)
{
	// The board's screen without the tile, then with SK_MENU_OVERLAY in each
	// state that draws the play screen: the "| |" tile at (20, 20) shows only where
	// it can be pressed.
	render();
	std::vector<Pixel> none = snapshot();
	unlock_backbuffer();
	QVF_GUI_DRIVER *driver = qvf_gui_current_driver;
	sk_set_menu_driver();
	ASSERT_TRUE(sk_create_overlay_menu());
	const struct
	{
		const char *name;
		int state;
		bool shown;
	} cases[] = {
		{ "play", SK_STATE_GAME, true },
		{ "tutorial", SK_STATE_GAME_TUTORIAL, true },
		{ "game done", SK_STATE_GAME_DONE, false },
		{ "tally", SK_STATE_GAME_TALLY, false },
		{ "paused", SK_STATE_GAME_PAUSED_2, false },
		{ "STORY pause scene", SK_STATE_GAME_PAUSED, false },
		{ "game over scene", SK_STATE_GAME_OVER, false },
		{ "leaving play", SK_STATE_GAME_QUIT, false },
	};
	for(const auto &c : cases)
	{
		sk_state = c.state;
		render();
		int tile = changed(none, 20, 20, 52, 52);
		if(c.shown)
			EXPECT_GT(tile, 200) << c.name;
		else
			EXPECT_EQ(tile, 0) << c.name;
		EXPECT_EQ(changed(none, 52, 0, 640, 480), 0) << c.name << ": nothing else changes";
	}
	unlock_backbuffer();
	qvf_destroy_gui(sk_menu[SK_MENU_OVERLAY]);
	sk_menu[SK_MENU_OVERLAY] = NULL;
	qvf_set_gui_driver(driver);
	sk_state = SK_STATE_GAME;
}

TEST_F(PlayScreen, TheEndOfAGamesBoardSaysWhatItWaitsFor)
{
	// The board's placeholder over the frozen game at the end of a CASUAL
	// game and over the STORY game over: while its request is out, the line
	// under the board says so; once the result is taken the line is gone.
	QVF_GUI_DRIVER *driver = qvf_gui_current_driver;
	sk_set_menu_driver();
	ASSERT_TRUE(sk_open_async_queue());
	ASSERT_TRUE(sk_create_leaderboard_load_menu(0, 0));
	ASSERT_TRUE(sk_select_menu(SK_MENU_LEADERBOARDS));
	const struct
	{
		const char *name;
		int mode;
		void (*draw)(void);
	} cases[] = {
		{ "a CASUAL game done", SK_GAME_TYPE_CASUAL, sk_game_done_render },
		{ "the STORY game over", SK_GAME_TYPE_STORY, sk_game_over_render },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		sk_game.mode = c.mode;
		render(c.draw);
		std::vector<Pixel> idle = snapshot();
		// Offline the worker answers at once, but until its result is taken
		// the request is out.
		ASSERT_TRUE(sk_upload_scores(false));
		render(c.draw);
		EXPECT_GT(changed(idle, 203, 446, 443, 476), 300) << "the line where a description stands";
		EXPECT_EQ(changed(idle, 0, 0, 640, 440), 0) << "nothing else changes";
		leaderboard_settle_workers();
		render(c.draw);
		EXPECT_EQ(changed(idle, 0, 0, 640, 480), 0) << "the result taken: the line is gone";
	}
	unlock_backbuffer();
	sk_close_async_queue();
	sk_current_menu = SK_MENU_NONE;
	qvf_destroy_gui(sk_menu[SK_MENU_LEADERBOARDS]);
	sk_menu[SK_MENU_LEADERBOARDS] = NULL;
	qvf_set_gui_driver(driver);
	sk_game.mode = SK_GAME_TYPE_STORY;
}

TEST_F(PlayScreen, NoBackdropWithoutAPicture)
{
	render();
	Pixel sky = probe(300, 20);
	QVF_ANIMATION *background = sk_level[0].background;
	sk_level[0].background = NULL;
	render();
	save_backbuffer("screen_no_backdrop.png");
	Pixel none = probe(300, 20);
	sk_level[0].background = background;
	EXPECT_GT(sky.b, 150);
	EXPECT_LT(none.r + none.g + none.b, 60);
}

TEST_F(PlayScreen, LevelChangeFadesTheOldBackdropOutOverTheNew)
{
	// Each backdrop on its own, then the change from level 1 to 2.
	render();
	Pixel meadow = probe(600, 20);
	sk_game.player[0].level = 2;
	screen_world_sort_sprites();
	render();
	Pixel pines = probe(600, 20);
	ASSERT_FALSE(close(meadow, pines, 20));
	sk_game.level_transition_timer = 240;
	render();
	EXPECT_TRUE(close(probe(600, 20), meadow, 4));
	sk_game.level_transition_timer = 120;
	render();
	save_backbuffer("screen_level_change.png");
	Pixel half = probe(600, 20);
	EXPECT_NEAR(half.r, (meadow.r + pines.r) / 2, 8);
	EXPECT_NEAR(half.g, (meadow.g + pines.g) / 2, 8);
	EXPECT_NEAR(half.b, (meadow.b + pines.b) / 2, 8);
	sk_game.level_transition_timer = 1;
	render();
	EXPECT_TRUE(close(probe(600, 20), pines, 4));
}

TEST_F(PlayScreen, TouchPreviewShowsTheLetterAboveTheFinger)
{
	SK_PLAYER *player = &sk_game.player[0];
	player->cursor_x = 1;
	player->cursor_y = 2; // "A"
	player->touch_held = true;
	player->touch_index = 1;
	render();
	save_backbuffer("screen_touch.png");
	// The popup stands over the space: centred on x 144, ending at y 168.
	int shown = count(112, 104, 176, 168, [](Pixel p) { return p.r + p.g + p.b > 600; });
	player->touch_index = 0; // the mouse shows no preview
	render();
	int mouse = count(112, 104, 176, 168, [](Pixel p) { return p.r + p.g + p.b > 600; });
	EXPECT_GT(shown, mouse + 200);
}

TEST_F(PlayScreen, BusySpritesAndEveryPoseDraw)
{
	screen_world_busy_sprites();
	for(int pose = 0; pose < 9; pose++)
	{
		sk_game.player[0].avatar.state = pose;
		sk_game.player[0].avatar.aux = pose == 1 ? 15 : 0;
		render();
	}
	save_backbuffer("screen_busy.png");
	SUCCEED();
}

}
