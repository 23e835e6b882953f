// The five story scenes the game ships, played on a real display from the
// generated data tree over a running STORY board: each plays to its end in the
// time its state allows, every picture it names loads, the scenes that hand
// over to play end on the plain game screen, and frames of each are kept as
// PNG files in the build folder ("scene_<name>_<tick>.png").
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cinema.h"
#include "cinema_state.h"
#include "data.h"
#include "game.h"
#include "level.h"
#include "message.h"
#include "particle.h"
#include "qvf/qvf.h"
#include "qvf/view.h"
#include "scenery.h"
#include "screen.h"
#include "skimtile.h"
#include "support/files.h"
#include "support/screen_world.h"
#include "text.h"
#include "title.h"
#include "title_backdrop.h"

namespace
{

class Scenes : public ::testing::Test
{
  protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(screen_world_open_display(640, 480, 0));
		qvf_select_view(qvf_default_view);
		loaded = screen_world_load(SKIMTILE_BINARY_DIR, true);
		for(int i = 0; loaded && i < SK_TITLE_WORDS; i++)
			sk_generate_title_word(&sk_title_word[i]);
	}
	static void TearDownTestSuite()
	{
		screen_world_free();
		screen_world_close_display();
	}
	void SetUp() override
	{
		ASSERT_TRUE(loaded) << "the data tree under " SKIMTILE_BINARY_DIR "/data";
		ASSERT_TRUE(getcwd(folder, sizeof(folder)));
		// Scripts name their pictures from the folder above the data tree.
		ASSERT_EQ(chdir(SKIMTILE_BINARY_DIR), 0);
		sk_reset_particles(SK_PARTICLE_LIST_GAME);
		sk_game_messages.count = 0;
		sk_word_messages.count = 0;
		srand(7);
		screen_world_story();
		screen_world_seed_rings();
		sk_tick = 0;
	}
	void TearDown() override
	{
		sk_destroy_cinema(sk_cinema);
		sk_cinema = NULL;
		EXPECT_EQ(chdir(folder), 0);
	}
	static void draw(void (*render)(void))
	{
		al_set_target_backbuffer(qvf_display);
		qvf_select_view(qvf_default_view);
		al_clear_to_color(al_map_rgb(0, 0, 0));
		render();
		al_hold_bitmap_drawing(false);
	}
	static void save(const std::string &name)
	{
		std::string path = std::string(SKIMTILE_BINARY_DIR) + "/" + name;
		EXPECT_TRUE(al_save_bitmap(path.c_str(), al_get_backbuffer(qvf_display))) << path;
	}
	// The backbuffer's pixels, row by row.
	static std::vector<unsigned char> pixels()
	{
		std::vector<unsigned char> out(640 * 480 * 4);
		ALLEGRO_BITMAP *back = al_get_backbuffer(qvf_display);
		ALLEGRO_LOCKED_REGION *lr = al_lock_bitmap(back, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
		if(!lr)
			return out;
		for(int y = 0; y < 480; y++)
			memcpy(&out[y * 640 * 4], (const char *)lr->data + y * lr->pitch, 640 * 4);
		al_unlock_bitmap(back);
		return out;
	}
	// Every picture the scene's section names is in its slot.
	static void expect_pictures(const char *script, SK_CINEMA *cinema)
	{
		ALLEGRO_CONFIG *config = al_load_config_file(script);
		ASSERT_NE(config, nullptr) << script;
		char section[32];
		snprintf(section, sizeof(section), "scene %d", cinema->scene);
		int named = 0;
		for(int i = 0; i < SK_CINEMA_MAX_BITMAPS; i++)
		{
			char key[32];
			snprintf(key, sizeof(key), "bitmap %d", i);
			const char *file = al_get_config_value(config, section, key);
			if(!file)
				continue;
			named++;
			EXPECT_NE(cinema->bitmap[i], nullptr) << script << " [" << section << "] " << file;
		}
		EXPECT_GT(named, 0) << script << " " << section;
		al_destroy_config(config);
	}
	char folder[1024] = "";
	static bool loaded;
};

bool Scenes::loaded = false;

void pause_render(void)
{
	sk_game_render();
}

void scene_render(void)
{
	sk_render_cinema(sk_cinema);
}

TEST_F(Scenes, EachShippedScenePlaysToItsEnd)
{
	struct
	{
		const char *name;
		const char *script;
		SK_CINEMA_PROC logic, render;
		int state;
		int longest;       // the most ticks its state can give it
		int break_points;  // at least
		bool ends_on_game; // play follows, so the last frame is the game screen
		std::vector<int> frames;
	} cases[] = {
		{ "intro", "data/scripts/intro.script", sk_game_view_logic, sk_game_view_render, SK_STATE_GAME_INTRO, 1800, 4,
			true, { 150, 420, 700, 1000, 1290, 1440 } },
		// Under the 60-tick fade of the leaving menu.
		{ "quit", "data/scripts/quit.script", sk_game_paused_view_logic, pause_render, SK_STATE_GAME_QUIT, 60, 0, false,
			{ 10, 30 } },
		// Behind the pause menu, which waits for the scene's end.
		{ "game_over", "data/scripts/game_over.script", sk_game_view_logic, sk_game_view_render, SK_STATE_GAME_OVER, 90,
			0, false, { 24, 59 } },
		{ "continue", "data/scripts/continue.script", sk_game_paused_view_logic, pause_render, SK_STATE_GAME_CONTINUE,
			120, 0, true, { 8, 20 } },
		{ "ending", "data/scripts/ending.script", sk_ending_view_logic, sk_ending_view_render, SK_STATE_GAME_WIN, 3600,
			0, false, { 60, 300, 420, 620, 935 } },
	};
	for(auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		screen_world_story();
		screen_world_seed_rings();
		sk_state = c.state;
		sk_destroy_cinema(sk_cinema);
		sk_cinema = sk_load_cinema_script(c.script);
		ASSERT_NE(sk_cinema, nullptr);
		sk_set_cinema_view_callbacks(sk_cinema, c.logic, c.render);
		EXPECT_NE(slurp(c.script).find("type=255"), std::string::npos) << "the script has its end event";
		EXPECT_GT(sk_cinema->event_count, 0);
		EXPECT_LE(sk_cinema->length, c.longest);
		EXPECT_GE(sk_cinema->break_point_count, c.break_points);
		expect_pictures(c.script, sk_cinema);
		int scene = sk_cinema->scene;
		int ticks = 0;
		while(!sk_cinema_ended(sk_cinema) && ticks < c.longest)
		{
			sk_process_cinema(sk_cinema);
			ticks++;
			if(sk_cinema->scene != scene)
			{
				scene = sk_cinema->scene;
				expect_pictures(c.script, sk_cinema);
			}
			for(int frame : c.frames)
			{
				if(frame != ticks)
					continue;
				draw(scene_render);
				save(std::string("scene_") + c.name + "_" + std::to_string(frame) + ".png");
			}
		}
		EXPECT_TRUE(sk_cinema_ended(sk_cinema)) << "within " << c.longest << " ticks";
		if(c.ends_on_game)
		{
			// The last frame is the game screen itself, so play takes over
			// without a jump.
			draw(scene_render);
			std::vector<unsigned char> scene_frame = pixels();
			draw(sk_game_render);
			std::vector<unsigned char> game_frame = pixels();
			int differ = 0;
			for(size_t i = 0; i < scene_frame.size(); i++)
				differ += abs(scene_frame[i] - game_frame[i]) > 8;
			EXPECT_LT(differ, 640 * 480 / 100) << "pixel components off the game screen";
		}
	}
}

TEST_F(Scenes, PlayOverALevelWithoutSceneryLeavesNothingOfTheSkippedStory)
{
	// The intro on a page with its caption box, as the player skips it.
	sk_state = SK_STATE_GAME_INTRO;
	sk_cinema = sk_load_cinema_script("data/scripts/intro.script");
	ASSERT_NE(sk_cinema, nullptr);
	sk_set_cinema_view_callbacks(sk_cinema, sk_game_view_logic, sk_game_view_render);
	for(int tick = 0; tick < 420 && !sk_cinema_ended(sk_cinema); tick++)
		sk_process_cinema(sk_cinema);
	// The level has no scenery: no backdrop (the level list gives none, or its
	// files are damaged) and no strips.
	SK_LEVEL *slot = &sk_level[sk_get_level_slot(sk_game.player[0].level - 1) & 1];
	QVF_ANIMATION *background = slot->background;
	slot->background = NULL;
	for(int i = 0; i < SK_SHAPE_RING; i++)
		sk_bg_shape[i].active = sk_fg_shape[i].active = false;
	for(bool shortcuts : { false, true })
	{
		SCOPED_TRACE(shortcuts ? "with the drawing shortcuts" : "every layer in full");
		sk_drawing_shortcuts = shortcuts;
		sk_state = SK_STATE_GAME;
		draw(sk_game_render);
		std::vector<unsigned char> clean = pixels();
		sk_state = SK_STATE_GAME_INTRO;
		draw(scene_render);
		std::vector<unsigned char> story = pixels();
		save(std::string("scene_skipped_") + (shortcuts ? "shortcuts" : "plain") + ".png");
		// Play's first frame, drawn over the story's last one.
		sk_state = SK_STATE_GAME;
		al_set_target_backbuffer(qvf_display);
		qvf_select_view(qvf_default_view);
		sk_game_render();
		al_hold_bitmap_drawing(false);
		std::vector<unsigned char> over = pixels();
		save(std::string("scene_skipped_then_play_") + (shortcuts ? "shortcuts" : "plain") + ".png");
		int story_shows = 0, left_over = 0;
		for(size_t i = 0; i < clean.size(); i += 4)
		{
			bool differs = false, remains = false;
			for(size_t k = i; k < i + 3; k++)
			{
				differs = differs || abs(story[k] - clean[k]) > 8;
				remains = remains || abs(over[k] - clean[k]) > 8;
			}
			story_shows += differs;
			left_over += remains;
		}
		EXPECT_GT(story_shows, 640 * 480 / 10) << "the story's frame is not the play screen";
		EXPECT_EQ(left_over, 0) << "pixels of the story left behind the board";
	}
	sk_drawing_shortcuts = true;
	slot->background = background;
}

} // namespace
