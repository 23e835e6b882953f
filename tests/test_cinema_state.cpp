// The states that play a story scene over a scripted game: the intro's fast
// forward, its skip from break point to break point and its early end, the
// continue, quit and exit states in STORY and in the other modes, the game
// behind the scenes, and every state with no scene record at all.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <string.h>

#include <string>

#include "cinema.h"
#include "cinema_state.h"
#include "game.h"
#include "message.h"
#include "music.h"
#include "particle.h"
#include "play.h"
#include "player.h"
#include "profile.h"
#include "qvf/qvf.h"
#include "skimtile.h"
#include "state.h"
#include "support/cinema_fixtures.h"
#include "support/play_fakes.h"
#include "support/play_world.h"
#include "title.h"
#include "title_backdrop.h"

namespace
{

// The game on a view entity; break points at ticks 10, 20 and 30; the end at 40.
const char *const stepped_scene = "[event 0]\ntick=0\ntype=1\nbitmap=-1\n"
								  "[event 1]\ntick=10\ntype=9\nentity=0\nbreak_point=true\n"
								  "[event 2]\ntick=10\ntype=9\nentity=0\nbreak_point=true\n"
								  "[event 3]\ntick=10\ntype=9\nentity=0\nbreak_point=true\n"
								  "[event 4]\ntick=10\ntype=255\n";

// The same without break points, 12 ticks long.
const char *const short_scene = "[event 0]\ntick=0\ntype=1\nbitmap=-1\n[event 1]\ntick=12\ntype=255\n";

class SceneStates : public ::testing::Test
{
  protected:
	SK_PLAYER *p = &sk_game.player[0];
	void SetUp() override
	{
		qvf_quit = false;
		sk_stop_fade();
	}
	void TearDown() override
	{
		sk_destroy_cinema(sk_cinema);
		sk_cinema = NULL;
		memset(qvf_key, 0, sizeof(qvf_key));
		memset(qvf_touch, 0, sizeof(qvf_touch));
		qvf_quit = false;
		sk_stop_fade();
		play_world_finish();
	}
	// A game of the mode set up as its scene finds it, the scene loaded from
	// the script text with the game's view procedures, and the state entered.
	// With `drop_in`, the game is the player's first, left while the avatar
	// still drops in: the tutorial is due when it lands.
	void enter(int mode, int state, const char *script, int overlay_state = SK_STATE_GAME, bool drop_in = false)
	{
		ASSERT_TRUE(play_world_start(mode, 1, NULL, !drop_in));
		if(drop_in)
		{
			sk_profiles->profile[p->profile].flags = 0;
			ASSERT_TRUE(sk_player_needs_tutorial());
			ASSERT_EQ(p->move_state, SK_PLAYER_STATE_DROP_IN);
		}
		if(state == SK_STATE_GAME_INTRO)
		{
			ASSERT_TRUE(sk_game_initialize(1));
		}
		sk_overlay_state = overlay_state;
		if(script)
		{
			static int serial = 0;
			path = cinema_script_file("state" + std::to_string(serial++) + ".script", script);
			sk_cinema = sk_load_cinema_script(path.c_str());
			ASSERT_NE(sk_cinema, nullptr);
			if(state == SK_STATE_GAME_INTRO)
				sk_set_cinema_view_callbacks(sk_cinema, sk_game_view_logic, sk_game_view_render);
			else
				sk_set_cinema_view_callbacks(sk_cinema, sk_game_paused_view_logic, NULL);
		}
		sk_state = state;
	}
	int scene_tick() { return sk_cinema ? sk_cinema->tick : -1; }
	// One tick of the state, and the screen fade as sk_logic runs it.
	void tick()
	{
		sk_state_logic(sk_state);
		sk_process_effects();
	}
	// Ticks while the state lasts; how many ran.
	int run_state(int state, int limit)
	{
		int n = 0;
		while(sk_state == state && n < limit)
		{
			tick();
			n++;
		}
		return n;
	}
	std::string path;
};

TEST_F(SceneStates, RightArrowPlaysTheIntroSixteenTimesAsFast)
{
	enter(SK_GAME_TYPE_STORY, SK_STATE_GAME_INTRO, stepped_scene);
	qvf_key[ALLEGRO_KEY_RIGHT] = true;
	tick();
	EXPECT_EQ(scene_tick(), 16) << "break points do not stop the fast forward";
	tick();
	EXPECT_EQ(scene_tick(), 32);
	qvf_key[ALLEGRO_KEY_RIGHT] = false;
	tick();
	EXPECT_EQ(scene_tick(), 33);
	EXPECT_EQ(sk_state, SK_STATE_GAME_INTRO);
}

TEST_F(SceneStates, EachNewSkipJumpsJustPastTheNextBreakPoint)
{
	struct
	{
		const char *name;
		bool *input;
	} presses[] = {
		{ "Space", &qvf_key[ALLEGRO_KEY_SPACE] },
		{ "Enter", &qvf_key[ALLEGRO_KEY_ENTER] },
		{ "a touch", &qvf_touch[5].active },
	};
	enter(SK_GAME_TYPE_STORY, SK_STATE_GAME_INTRO, stepped_scene);
	int expected[3] = { 11, 21, 31 };
	for(int i = 0; i < 3; i++)
	{
		SCOPED_TRACE(presses[i].name);
		*presses[i].input = true;
		tick();
		EXPECT_EQ(scene_tick(), expected[i]);
		// Holding on plays on at one tick a tick: no second skip.
		tick();
		tick();
		EXPECT_EQ(scene_tick(), expected[i] + 2);
		EXPECT_TRUE(*presses[i].input) << "the input is left as it is";
		*presses[i].input = false;
		tick();
		EXPECT_EQ(scene_tick(), expected[i] + 3);
	}
	// After the last break point a click runs the scene to its end, and the
	// intro ends on the next tick.
	qvf_touch[0].active = true;
	tick();
	EXPECT_EQ(scene_tick(), 40);
	EXPECT_EQ(sk_state, SK_STATE_GAME_INTRO);
	qvf_touch[0].active = false;
	tick();
	EXPECT_EQ(sk_state, SK_STATE_GAME);
	EXPECT_EQ(sk_cinema, nullptr);
}

TEST_F(SceneStates, WithoutBreakPointsAClickDoesNotSkip)
{
	enter(SK_GAME_TYPE_STORY, SK_STATE_GAME_INTRO, short_scene);
	qvf_key[ALLEGRO_KEY_SPACE] = true;
	tick();
	EXPECT_EQ(scene_tick(), 1);
}

TEST_F(SceneStates, EscapeOrBackEndsTheIntroAndPlayBegins)
{
	for(int key : { ALLEGRO_KEY_ESCAPE, ALLEGRO_KEY_BACK })
	{
		SCOPED_TRACE(key);
		enter(SK_GAME_TYPE_STORY, SK_STATE_GAME_INTRO, stepped_scene);
		float dropping = p->avatar.z;
		for(int i = 0; i < 5; i++)
			tick();
		EXPECT_EQ(p->life, 0.0f) << "the life meter reads empty behind the scene";
		EXPECT_EQ(p->avatar.z, dropping) << "the avatar waits for play";
		sk_queue_music("data/music/story.ogg");
		sk_game_messages.count = 0;
		qvf_key[key] = true;
		qvf_touch[0].active = true;
		tick();
		EXPECT_EQ(sk_state, SK_STATE_GAME);
		EXPECT_EQ(sk_cinema, nullptr);
		EXPECT_FALSE(qvf_key[ALLEGRO_KEY_ESCAPE]);
		EXPECT_FALSE(qvf_key[ALLEGRO_KEY_BACK]);
		EXPECT_FALSE(qvf_touch[0].active);
		EXPECT_EQ(p->life, 100.0f) << "play begins with full life";
		EXPECT_EQ(p->level, 1);
		// The scene's song gives way to the level's own.
		ASSERT_EQ(sk_music_queue_size, 1);
		EXPECT_STREQ(sk_music_queue_fn[0], "level1.ogg");
		ASSERT_EQ(sk_game_messages.count, 1) << "the level's name scrolls across";
		EXPECT_STREQ(sk_game_messages.message[0].text, "LEVEL 1");
		sk_clear_music_queue();
		play_world_finish();
	}
}

TEST_F(SceneStates, TheIntroEndsOnItsOwnTick)
{
	enter(SK_GAME_TYPE_STORY, SK_STATE_GAME_INTRO, short_scene);
	EXPECT_EQ(run_state(SK_STATE_GAME_INTRO, 100), 12);
	EXPECT_EQ(sk_state, SK_STATE_GAME);
}

TEST_F(SceneStates, ContinuePlaysItsSceneAndPlayGoesOnAsItStood)
{
	enter(SK_GAME_TYPE_STORY, SK_STATE_GAME_CONTINUE, short_scene);
	play_world_set_board("QQQQQQQQQQQQQQQQQQQQQQQQ QQQQQQQQQQQQQQQQQQQQQQQQ");
	p->score = 321;
	p->life = 55;
	qvf_key[ALLEGRO_KEY_ESCAPE] = true;
	EXPECT_EQ(run_state(SK_STATE_GAME_CONTINUE, 100), 12) << "Escape does not cut it short";
	EXPECT_EQ(sk_state, SK_STATE_GAME);
	EXPECT_EQ(sk_cinema, nullptr);
	EXPECT_EQ(sk_game.board[0][0].letter, 'Q');
	EXPECT_EQ(p->score, 321);
	EXPECT_EQ(p->life, 55.0f);
}

TEST_F(SceneStates, QuitAndExitPlayTheSceneInStoryAndWaitForTheFadeElsewhere)
{
	struct
	{
		const char *name;
		int mode, state, overlay;
		bool scene;           // a scene is loaded
		int ticks;            // the state lasts (a fade is seen over on the tick after its last step)
		bool plays;           // the scene's clock runs
		bool drop_in = false; // left during a first game's drop-in: it lands, and no tutorial begins
	} cases[] = {
		{ "STORY quit", SK_GAME_TYPE_STORY, SK_STATE_GAME_QUIT, SK_STATE_GAME, true, 12, true },
		{ "STORY exit", SK_GAME_TYPE_STORY, SK_STATE_GAME_EXIT, SK_STATE_GAME, true, 12, true },
		{ "CASUAL quit", SK_GAME_TYPE_CASUAL, SK_STATE_GAME_QUIT, SK_STATE_GAME, false, 61, false },
		{ "GURU exit", SK_GAME_TYPE_GURU, SK_STATE_GAME_EXIT, SK_STATE_GAME, false, 61, false },
		{ "quitting the STORY tutorial", SK_GAME_TYPE_STORY, SK_STATE_GAME_QUIT, SK_STATE_GAME_TUTORIAL, true, 61,
			false },
		{ "STORY quit without a scene", SK_GAME_TYPE_STORY, SK_STATE_GAME_QUIT, SK_STATE_GAME, false, 61, false },
		{ "STORY exit without a scene", SK_GAME_TYPE_STORY, SK_STATE_GAME_EXIT, SK_STATE_GAME, false, 61, false },
		{ "CASUAL quit during a first game's drop-in", SK_GAME_TYPE_CASUAL, SK_STATE_GAME_QUIT, SK_STATE_GAME, false,
			61, false, true },
		{ "PUZZLE exit during a first game's drop-in", SK_GAME_TYPE_PUZZLE, SK_STATE_GAME_EXIT, SK_STATE_GAME, false,
			61, false, true },
	};
	for(auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		enter(c.mode, c.state, c.scene ? short_scene : NULL, c.overlay, c.drop_in);
		// The leaving menu's fade to black.
		sk_fade_to(al_map_rgba_f(0, 0, 0, 0), al_map_rgba_f(0, 0, 0, 1), 60);
		int before = scene_tick();
		int ran = run_state(c.state, 200);
		EXPECT_EQ(ran, c.ticks);
		if(c.drop_in)
		{
			EXPECT_EQ(p->move_state, SK_PLAYER_STATE_IDLE) << "the avatar landed under the fade";
		}
		if(c.scene && !c.plays)
		{
			ASSERT_NE(sk_cinema, nullptr);
			EXPECT_EQ(scene_tick(), before) << "the tutorial has no scene";
		}
		if(c.state == SK_STATE_GAME_QUIT)
		{
			EXPECT_EQ(sk_state, SK_STATE_TITLE);
			EXPECT_FALSE(qvf_quit);
			// The title fades in from black.
			EXPECT_TRUE(sk_fading);
			EXPECT_EQ(sk_fade_start_color.a, 1.0f);
			EXPECT_EQ(sk_fade_end_color.a, 0.0f);
		}
		else
		{
			EXPECT_TRUE(qvf_quit) << "the program ends after this tick";
		}
		if(c.plays)
		{
			EXPECT_EQ(sk_cinema, nullptr);
		}
		sk_destroy_cinema(sk_cinema);
		sk_cinema = NULL;
		qvf_quit = false;
		sk_stop_fade();
		play_world_finish();
	}
}

TEST_F(SceneStates, WithoutASceneRecordNoStateWaits)
{
	for(int state : { SK_STATE_GAME_INTRO, SK_STATE_GAME_CONTINUE })
	{
		SCOPED_TRACE(state);
		enter(SK_GAME_TYPE_STORY, state, NULL);
		tick();
		EXPECT_EQ(sk_state, SK_STATE_GAME);
		play_world_finish();
	}
}

TEST_F(SceneStates, TheEndingShowsTheGameThenTheTitleWords)
{
	enter(SK_GAME_TYPE_STORY, SK_STATE_GAME_WIN,
		"[event 0]\ntick=0\ntype=1\nbitmap=-1\n[event 1]\ntick=3\ntype=8\nscene=1\n"
		"[event 2]\ntick=0\ntype=1\nbitmap=-1\n[event 3]\ntick=9\ntype=255\n");
	sk_set_cinema_view_callbacks(sk_cinema, sk_ending_view_logic, sk_ending_view_render);
	// Scene 0: the game runs on behind it, the avatar flying off.
	p->move_state = SK_PLAYER_STATE_FLY_OFF;
	float z = p->avatar.z;
	sk_process_cinema(sk_cinema);
	EXPECT_EQ(p->life, 0.0f);
	EXPECT_LT(p->avatar.z, z);
	// Scene 1: the title's words drift instead, and the game stands.
	for(int i = 0; i < 3; i++)
		sk_process_cinema(sk_cinema);
	ASSERT_EQ(sk_cinema->scene, 1);
	p->life = 50;
	z = p->avatar.z;
	SK_TITLE_WORD word = sk_title_word[0];
	sk_process_cinema(sk_cinema);
	EXPECT_EQ(p->life, 50.0f);
	EXPECT_EQ(p->avatar.z, z);
	EXPECT_NE(memcmp(&word, &sk_title_word[0], sizeof(word)), 0);
}

} // namespace
