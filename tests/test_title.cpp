// The title screen without a display: drifting words, bouncing logo tiles,
// and the title states that quit and start a game.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "cinema.h"
#include "cinema_state.h"
#include "dictionary.h"
#include "front_end.h"
#include "game.h"
#include "level.h"
#include "menu.h"
#include "menu_proc.h"
#include "message.h"
#include "music.h"
#include "particle.h"
#include "qvf/qvf.h"
#include "skimtile.h"
#include "state.h"
#include "support/cinema_fixtures.h"
#include "support/front_fakes.h"
#include "title.h"
#include "title_backdrop.h"

// Runs the title's logic one tick at a time and checks the globals it leaves behind. The fixture
// puts a three-word dictionary in place before sk_title_init, then each test sets the state, fade
// or words it needs and calls either one routine, sk_state_logic for a single state, or sk_logic
// for a whole tick. Random words are checked by seeding both generators and repeating the draws.
// The game-start tests read the result from the player, profile, music queue, messages, fade and
// scene. These globals outlive a test, so SetUp and TearDown reset them.
static char word_text[] = "CAT\0DOG\0EMU\0";
// Each word takes three letters and a terminator, so the entries start 4 characters apart in
// word_text.
static SK_DICTIONARY_ENTRY word_entries[3] = { { word_text, 1 }, { word_text + 4, 2 }, { word_text + 8, 3 } };

class Title : public ::testing::Test
{
  protected:
	SK_DICTIONARY dictionary;
	SK_DICTIONARY *saved_dictionary = NULL;
	char saved_folder[1024] = "";
	void SetUp() override
	{
		ASSERT_TRUE(al_init());
		// Starting a game loads its level from the generated data tree.
		ASSERT_TRUE(al_init_image_addon());
		// The folder is a setting of the whole process, so it is kept here and put back in
		// TearDown for the tests that follow.
		ASSERT_TRUE(getcwd(saved_folder, sizeof(saved_folder)));
		ASSERT_EQ(chdir(SKIMTILE_BINARY_DIR), 0);
		front_fakes_reset();
		memset(&dictionary, 0, sizeof(dictionary));
		dictionary.text = word_text;
		dictionary.entries = word_entries;
		dictionary.count = 3;
		saved_dictionary = sk_dictionary;
		sk_dictionary = &dictionary;
		memset(qvf_key, 0, sizeof(qvf_key));
		memset(qvf_touch, 0, sizeof(qvf_touch));
		memset(&sk_game, 0, sizeof(sk_game));
		qvf_quit = false;
		sk_state = SK_STATE_TITLE;
		ASSERT_TRUE(sk_title_init());
		sk_select_menu(SK_MENU_MAIN);
	}
	void TearDown() override
	{
		sk_title_exit();
		front_fakes_reset();
		// TearDown runs even when an ASSERT stopped SetUp early; the name is still empty if the
		// folder was never read, and there is then nothing to go back to.
		if(saved_folder[0])
		{
			EXPECT_EQ(chdir(saved_folder), 0);
		}
		sk_dictionary = saved_dictionary;
		sk_state = SK_STATE_TITLE;
		qvf_quit = false;
	}
};

TEST_F(Title, LogoTilesStartOutOfStepAndBounce)
{
	for(int i = 0; i < SK_TITLE_TILES; i++)
	{
		EXPECT_EQ(sk_title_tile[i].x, 128 + 48 * i);
		EXPECT_FLOAT_EQ(sk_title_tile[i].y, i % 2 == 0 ? 57.125f : 64.0f) << i;
		EXPECT_FLOAT_EQ(sk_title_tile[i].vy, i % 2 == 0 ? 0.0f : -1.25f) << i;
	}
	// From rest a bounce lasts 21 ticks and peaks 6.875 pixels up.
	SK_TITLE_TILE tile = { NULL, 0, 64, -1.25f };
	float top = 64;
	int ticks = 0;
	do
	{
		sk_title_tile_logic(&tile);
		if(tile.y < top)
			top = tile.y;
		ticks++;
	} while(tile.y < 64 && ticks < 100);
	// The numbers fit a speed that changes by 0.125 after each move: 1.25 + 1.125 + ... + 0.125 =
	// 6.875 over ten ticks up, one tick at speed zero, and ten down. The even tiles start at that
	// peak, 64 - 6.875 = 57.125, with no speed.
	EXPECT_EQ(ticks, 21);
	EXPECT_FLOAT_EQ(64 - top, 6.875f);
	EXPECT_FLOAT_EQ(tile.vy, -1.25f);
}

TEST_F(Title, WordsAreDrawnFromTheListInOrder)
{
	// Position and speed come from the game's generator in the order x, vx, y, vy.
	QVF_RNG_STATE expect;
	qvf_srand(&expect, 99);
	// Initialisers in one declaration run from left to right, so the four draws come in the order
	// named above. Passing them as arguments of one call would not promise that order.
	double x = qvf_drand(&expect), vx = qvf_drand(&expect), y = qvf_drand(&expect), vy = qvf_drand(&expect);
	qvf_srand(&sk_rng_state, 99);
	SK_TITLE_WORD word;
	srand(7);
	int first = rand() % 3;
	int life = rand() % 180 + 60;
	// Seeded again so that sk_generate_title_word meets the same two values: the word index first,
	// then the life of 60 to 239 ticks.
	srand(7);
	sk_generate_title_word(&word);
	EXPECT_EQ(word.word, first);
	EXPECT_FLOAT_EQ(word.x, (float)(x * 800 - 160));
	EXPECT_FLOAT_EQ(word.vx, (float)(vx * 2 - 1));
	EXPECT_FLOAT_EQ(word.y, (float)(y * 640 - 160));
	EXPECT_FLOAT_EQ(word.vy, (float)(vy * 2 - 1));
	// Equal states show that exactly these four numbers were drawn; an extra draw would shift
	// whatever the game draws next from this generator.
	EXPECT_EQ(sk_rng_state, expect);
	EXPECT_EQ(word.alpha, 0);
	EXPECT_FLOAT_EQ(word.alpha_step, 0.01f);
	EXPECT_EQ(word.life, life);
	for(int i = 0; i < 200; i++)
	{
		sk_generate_title_word(&word);
		EXPECT_GE(word.x, -160);
		EXPECT_LT(word.x, 640);
		EXPECT_GE(word.y, -160);
		EXPECT_LT(word.y, 480);
		EXPECT_GE(word.vx, -1);
		EXPECT_LT(word.vx, 1);
		EXPECT_GE(word.word, 0);
		EXPECT_LT(word.word, 3);
		EXPECT_GE(word.life, 60);
		EXPECT_LE(word.life, 239);
	}
}

TEST_F(Title, AnEmptyWordListGivesBlankWords)
{
	// With no entries there is no index to pick, and a remainder by a count of 0 is undefined, so
	// -1 stands for no word. A missing dictionary has to give the same, and logic and drawing must
	// cope with it.
	dictionary.count = 0;
	SK_TITLE_WORD word;
	sk_generate_title_word(&word);
	EXPECT_EQ(word.word, -1);
	sk_dictionary = NULL;
	sk_generate_title_word(&word);
	EXPECT_EQ(word.word, -1);
	sk_title_word_logic();
	sk_title_word_render(NULL, 0.125f);
}

TEST_F(Title, WordsFadeInForTheirLifeThenOutAndAreReplaced)
{
	for(int i = 0; i < SK_TITLE_WORDS; i++)
	{
		sk_title_word[i].life = 60;
		sk_title_word[i].alpha = 0;
		sk_title_word[i].x = sk_title_word[i].y = 0;
		sk_title_word[i].vx = 1;
		sk_title_word[i].vy = -0.5f;
	}
	sk_title_word[1].life = 239;
	for(int t = 0; t < 60; t++)
		sk_title_word_logic();
	// Sixty ticks at 0.01 give 0.6, and the word has moved 60 * 1 across and 60 * -0.5 = -30 down
	// while its life ran out.
	EXPECT_NEAR(sk_title_word[0].alpha, 0.6f, 1e-4);
	EXPECT_EQ(sk_title_word[0].life, 0);
	EXPECT_FLOAT_EQ(sk_title_word[0].x, 60);
	EXPECT_FLOAT_EQ(sk_title_word[0].y, -30);
	for(int t = 0; t < 59; t++)
		sk_title_word_logic();
	// The fade out takes the same step: 0.6 - 59 * 0.01 = 0.01, so the word is still just visible
	// and keeps its speed.
	EXPECT_NEAR(sk_title_word[0].alpha, 0.01f, 1e-4);
	EXPECT_FLOAT_EQ(sk_title_word[0].vx, 1) << "not replaced yet";
	sk_title_word_logic();
	sk_title_word_logic();
	// Replaced, with its new life already under way.
	EXPECT_LE(sk_title_word[0].alpha, 0.0101f);
	// A fresh life is 60 to 239, and one or two ticks of it may be used by now: 60 - 2 = 58 and
	// 239 - 1 = 238.
	EXPECT_GE(sk_title_word[0].life, 58);
	EXPECT_LE(sk_title_word[0].life, 238);
	// New speeds stay below 1, so the value set by the test cannot come back by chance.
	EXPECT_NE(sk_title_word[0].vx, 1);
	// A long life holds at full visibility.
	EXPECT_FLOAT_EQ(sk_title_word[1].alpha, 1);
	// 60 + 59 + 2 = 121 ticks have run. Visibility reached 1 after 100 of them and stayed there,
	// since life is left.
	EXPECT_EQ(sk_title_word[1].life, 239 - 121);
}

TEST_F(Title, TitleStateMovesTheWordsAndTiles)
{
	float y = sk_title_tile[1].y, x = sk_title_word[0].x + sk_title_word[0].vx;
	sk_state_logic(SK_STATE_TITLE);
	EXPECT_FLOAT_EQ(sk_title_tile[1].y, y - 1.25f);
	EXPECT_FLOAT_EQ(sk_title_word[0].x, x);
}

TEST_F(Title, QuittingEndsTheProgramWhenTheFadeIsOver)
{
	sk_state = SK_STATE_TITLE_EXIT;
	// Set by hand, because this state handler is called alone here; the tiles must go on moving
	// while the fade lasts.
	sk_fade_tick = 10;
	float y = sk_title_tile[1].y;
	sk_state_logic(SK_STATE_TITLE_EXIT);
	EXPECT_FALSE(qvf_quit);
	EXPECT_NE(sk_title_tile[1].y, y);
	sk_fade_tick = 0;
	sk_state_logic(SK_STATE_TITLE_EXIT);
	EXPECT_TRUE(qvf_quit);
}

TEST_F(Title, YesEndsTheProgramOnceItsFadeHasRun)
{
	sk_menu_proc_main_quit_yes(NULL, 1, NULL);
	ASSERT_EQ(sk_state, SK_STATE_TITLE_EXIT);
	// The 60th tick ends the fade, but the program quits only in the 61st, after the screen has
	// been fully covered.
	for(int t = 0; t < 60; t++)
		sk_logic(NULL);
	EXPECT_FALSE(qvf_quit) << "the fade has only just ended";
	EXPECT_FALSE(sk_fading);
	EXPECT_EQ(sk_fade_current_color.a, 1.0f);
	sk_logic(NULL);
	EXPECT_TRUE(qvf_quit);
}

TEST_F(Title, StartingAGameWaitsForTheFade)
{
	sk_state = SK_STATE_TITLE_TO_GAME;
	sk_game.mode = SK_GAME_TYPE_CASUAL;
	// Level 3 differs from the zeroed player's level 0, so a game set up too early would show in
	// the checks below.
	sk_game.player[0].start_level = 3;
	front_fakes_profiles(1);
	sk_fade_tick = 1;
	sk_state_logic(SK_STATE_TITLE_TO_GAME);
	EXPECT_EQ(sk_state, SK_STATE_TITLE_TO_GAME);
	EXPECT_EQ(front_profiles.profile[0].games_played, 0) << "no game was set up";
	EXPECT_EQ(sk_game.player[0].level, 0);
	EXPECT_EQ(sk_music_queue_size, 0);
}

TEST_F(Title, StartingAGameByModeAndStartLevel)
{
	struct
	{
		const char *name;
		int mode, start_level;
		bool cinema_fails;
		int how, state;
		bool scroll, fade_in, cinema;
	} cases[] = {
		{ "CASUAL level 3", SK_GAME_TYPE_CASUAL, 3, false, 0, SK_STATE_GAME, false, true, false },
		{ "STORY level 2", SK_GAME_TYPE_STORY, 2, false, 0, SK_STATE_GAME, true, true, false },
		{ "SCENE", SK_GAME_TYPE_MUSIC, 1, false, 0, SK_STATE_GAME_MUSIC, false, true, false },
		{ "STORY intro", SK_GAME_TYPE_STORY, 0, false, 1, SK_STATE_GAME_INTRO, false, false, true },
		// Without a scene record the story starts at level 1 without its intro.
		{ "STORY intro without a scene", SK_GAME_TYPE_STORY, 0, true, 0, SK_STATE_GAME, true, true, false },
	};
	for(auto &c : cases)
	{
		front_fakes_reset();
		memset(&sk_game, 0, sizeof(sk_game));
		front_fakes_profiles(1);
		sk_game.mode = c.mode;
		sk_game.player[0].start_level = c.start_level;
		// Left over as if from an earlier game; starting a new one must clear both, or it would
		// begin as a retry.
		sk_game.level_retried = sk_game.retry_sweep = true;
		cinema_refuse_records(c.cinema_fails);
		// As the fade out leaves them: the screen covered, sparkles about.
		sk_fade_current_color = al_map_rgba_f(0, 0, 0, 1);
		sk_add_particle(SK_PARTICLE_LIST_MENU, 0, NULL, al_map_rgba_f(1, 1, 1, 1), 0, 0, 0, 32, 10, 0);
		sk_state = SK_STATE_TITLE_TO_GAME;
		sk_title_to_game_logic();
		cinema_refuse_records(false);
		// A game set up once counts one game played and puts the player on
		// the start level; only a full start (how 0) queues the level's music
		// and enters play, and only the intro (how 1) leaves that to the scene.
		EXPECT_EQ(front_profiles.profile[0].games_played, c.how >= 0 ? 1 : 0) << c.name;
		// A story with start level 0 begins at level 1, with its intro or without a scene; the
		// other cases keep their own start level.
		int level = c.how == 1 || c.cinema_fails ? 1 : c.how == 0 ? c.start_level : 0;
		EXPECT_EQ(sk_game.player[0].level, level) << c.name;
		// Each finished level is worth 150, so level 3 starts at 300 and level 1 at 0.
		EXPECT_EQ(sk_game.player[0].progress, level > 0 ? (level - 1) * 150 : 0) << c.name;
		EXPECT_EQ(sk_music_queue_size, c.how == 0 ? 1 : 0) << c.name;
		EXPECT_EQ(sk_state, c.state) << c.name;
		// The STORY level's name scrolls across as a banner.
		ASSERT_EQ(sk_game_messages.count, c.scroll ? 1 : 0) << c.name;
		if(c.scroll)
		{
			EXPECT_EQ(sk_game_messages.message[0].type, SK_MESSAGE_TYPE_BANNER);
			char name[256] = "";
			sk_get_level_name(level, name);
			// Two empty strings would also compare equal, so the name is first shown to hold
			// something.
			EXPECT_STRNE(name, "");
			EXPECT_STREQ(sk_game_messages.message[0].text, name) << c.name;
		}
		EXPECT_EQ(sk_fading, c.fade_in) << c.name;
		if(c.fade_in)
		{
			EXPECT_EQ(sk_fade_start_color.a, 1.0f) << c.name;
			EXPECT_EQ(sk_fade_end_color.a, 0.0f) << c.name;
			EXPECT_EQ(sk_fade_time, 60) << c.name;
			EXPECT_EQ(sk_fade_tick, 60) << c.name;
		}
		EXPECT_EQ(sk_cinema != NULL, c.cinema) << c.name;
		if(c.cinema && sk_cinema)
		{
			// The intro script was read: it has break points to step through.
			EXPECT_GT(sk_cinema->event_count, 0) << c.name;
			EXPECT_GT(sk_cinema->break_point_count, 0) << c.name;
			// The fade was stopped: its cover is gone before the scene.
			EXPECT_EQ(sk_fade_current_color.a, 0.0f) << c.name;
		}
		if(c.how >= 0)
		{
			EXPECT_FALSE(sk_game.level_retried) << c.name;
			EXPECT_FALSE(sk_game.retry_sweep) << c.name;
		}
		if(c.how == 1)
		{
			// The intro moves the start level from 0 to 1, so a later start from it does not ask
			// for the intro again.
			EXPECT_EQ(sk_game.player[0].start_level, 1);
			ASSERT_TRUE(sk_cinema != NULL);
			EXPECT_EQ(sk_cinema->logic_proc, sk_game_view_logic);
			EXPECT_EQ(sk_cinema->render_proc, sk_game_view_render);
		}
		if(c.how >= 0 || c.cinema)
		{
			EXPECT_EQ(front_menu_particles(), 0) << c.name;
			EXPECT_FALSE(sk_particle[SK_PARTICLE_LIST_MENU][0].active) << c.name;
		}
	}
}

TEST_F(Title, ExitFreesEveryMenu)
{
	// Adds a menu beyond those the fixture made, so that sk_title_exit has to clear this slot too.
	sk_create_options_menu("OPTIONS", "BACK");
	sk_title_exit();
	for(int i = 0; i < SK_MAX_MENUS; i++)
		EXPECT_EQ(sk_menu[i], nullptr) << i;
	for(int i = 0; i < SK_TITLE_TILES; i++)
		EXPECT_EQ(sk_title_tile[i].bitmap, nullptr) << i;
	// TearDown calls sk_title_exit once more, so the title is set up again for it to take down.
	ASSERT_TRUE(sk_title_init());
}
