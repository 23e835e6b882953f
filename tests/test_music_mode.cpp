// The SCENE mode driven tick by tick on the generated level list, with a
// stand-in clock for the song (no audio device moves a real stream): the end
// of a song in its three forms, the last level of a range, the track buttons,
// fast-forward, the pause menu, the end veil and the way back to the title.
// No display.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <string.h>
#include <vector>

#include "data.h"
#include "front_end.h"
#include "game.h"
#include "level.h"
#include "menu.h"
#include "menu_proc.h"
#include "message.h"
#include "music.h"
#include "music_mode.h"
#include "particle.h"
#include "pause_menu.h"
#include "play.h"
#include "profile.h"
#include "qvf/gui.h"
#include "qvf/qvf.h"
#include "scenery.h"
#include "screen.h"
#include "skimtile.h"
#include "state.h"
#include "support/front_fakes.h"
#include "title.h"

namespace
{

// The song as the test plays it. A song the queue starts after a fade begins
// at 0, as a real new stream would.
struct FakeSong
{
	bool playing = true;
	bool stopped = false;
	double position = 0.0;
	double length = 30.0;
	int seen_queue_state = SK_MUSIC_QUEUE_IDLE;
	std::vector<float> speeds;
};

FakeSong song;

void fake_read(SK_MUSIC_STREAM_STATE *state)
{
	int queue = sk_get_music_queue_state();
	if(song.seen_queue_state == SK_MUSIC_QUEUE_FADING && queue == SK_MUSIC_QUEUE_PLAYING)
	{
		song.position = 0.0;
		song.stopped = false;
	}
	song.seen_queue_state = queue;
	state->playing = song.playing;
	state->stopped = song.stopped;
	state->position = song.position;
	state->length = song.length;
}

void fake_speed(float speed)
{
	song.speeds.push_back(speed);
}

class SceneMode : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
		front_fakes_reset();
		front_fakes_profiles(1);
		front_fakes_no_input();
		qvf_gui_left_clicked = false;
		memset(&sk_game, 0, sizeof(sk_game));
		ASSERT_TRUE(sk_title_init());
		song = FakeSong();
		sk_music_source.read = fake_read;
		sk_music_source.set_speed = fake_speed;
		sk_set_music_fade_speed(1.0f / 240.0f);
		sk_state = SK_STATE_TITLE;
	}
	void TearDown() override
	{
		sk_music_source = sk_music_stream_source;
		sk_clear_music_queue();
		sk_stop_fade();
		sk_title_exit();
		front_fakes_reset();
		sk_state = SK_STATE_TITLE;
		sk_current_menu = SK_MENU_MAIN;
	}
	// The mode from a start level, with its first song under way.
	static void start(int level)
	{
		sk_game.mode = SK_GAME_TYPE_MUSIC;
		sk_game.player[0].start_level = level;
		sk_game.player[0].profile = 0;
		sk_clear_music_queue(); // as the title's song, played directly
		ASSERT_TRUE(sk_game_initialize(0));
		ASSERT_EQ(sk_state, SK_STATE_GAME_MUSIC);
		tick(1);
		ASSERT_EQ(sk_get_music_queue_state(), SK_MUSIC_QUEUE_PLAYING);
	}
	static void tick(int n)
	{
		for(int i = 0; i < n; i++)
		{
			song.position += 0.1;
			sk_logic(NULL);
		}
	}
	// The song jumps back to its start, as a looping stream does at its end.
	static void loop_song(void)
	{
		song.position = 0.0;
		sk_logic(NULL);
	}
	// Ticks until the fade to the next song is over; false if it never ends.
	static bool finish_fade(void)
	{
		for(int i = 0; i < 400 && sk_get_music_queue_state() == SK_MUSIC_QUEUE_FADING; i++)
			tick(1);
		return sk_get_music_queue_state() == SK_MUSIC_QUEUE_PLAYING;
	}
	static int level(void) { return sk_game.player[0].level; }
	static void activate(int id, int element)
	{
		QVF_GUI *gui = sk_menu[id];
		ASSERT_TRUE(gui && element >= 0 && element < gui->element_count);
		gui->hover_element = element;
		qvf_activate_selected_gui_element(gui, NULL);
	}
	// The pause button's procedure. The tests reach it only through the
	// button: naming it here would link the play tests' recorder of it from
	// the test support library in place of the program's own.
	static QVF_GUI_ELEMENT_PROC pause_procedure(void) { return sk_menu[SK_MENU_OVERLAY_MUSIC]->element[1].proc; }
	static bool loaded_levels(void) { return sk_level[0].background != NULL || sk_level[1].background != NULL; }
};

TEST_F(SceneMode, TheLastLevelOfTheRangeEndsTheRunOthersGoOn)
{
	struct
	{
		int start, level;
		bool ends;
	} cases[] = {
		{ 1, 1, false },
		{ 3, 9, false },
		{ 3, 10, true },
		{ 10, 10, true },
		{ 11, 11, false },
		{ 11, 15, false },
		{ 11, 16, true },
		{ 16, 16, true },
	};
	for(auto &c : cases)
	{
		start(c.start);
		sk_game.player[0].level = c.level;
		tick(5);
		loop_song();
		EXPECT_EQ(sk_game.music_ending, c.ends) << c.start << " " << c.level;
		EXPECT_EQ(level(), c.ends ? c.level : c.level + 1) << c.start << " " << c.level;
		EXPECT_EQ(sk_game.level_transition_timer, c.ends ? 0 : 239) << c.start << " " << c.level;
		EXPECT_EQ(sk_get_music_queue_state(), SK_MUSIC_QUEUE_FADING) << "the song fades out either way";
	}
}

TEST_F(SceneMode, ASongEndsByLoopingByItsLengthOrByStopping)
{
	struct
	{
		const char *how;
		double length;
		void (*end)(void);
	} cases[] = {
		{ "looped back", 30.0, [] { song.position = 0.5; } },
		{ "reached its length", 30.0, [] { song.position = 30.0; } },
		{ "played once and stopped", 30.0, [] { song.stopped = true; } },
		{ "stopped, length not known", 0.0, [] { song.stopped = true; } },
	};
	for(auto &c : cases)
	{
		song = FakeSong();
		song.length = c.length;
		start(3);
		tick(20);
		EXPECT_EQ(level(), 3) << c.how << ": no end before its time";
		EXPECT_GT(sk_game.music_position, 1.9) << c.how;
		c.end();
		sk_logic(NULL);
		EXPECT_EQ(level(), 4) << c.how;
	}
}

TEST_F(SceneMode, AnUnknownLengthIsNeverReachedAndAStopCountsOnce)
{
	song.length = 0.0;
	start(3);
	tick(50);
	EXPECT_EQ(level(), 3) << "a length of 0 does not end every song at once";

	// Level 4 of the list without a song would keep the stopped song; here the
	// stop of the song is acted on once, not again on every tick.
	song.stopped = true;
	sk_logic(NULL);
	EXPECT_EQ(level(), 4);
	sk_clear_music_queue();
	sk_music_queue_state = SK_MUSIC_QUEUE_PLAYING; // the stopped song goes on as the queue's
	tick(10);
	EXPECT_EQ(level(), 4);
}

TEST_F(SceneMode, TheNextSongStartingLowIsNoLoop)
{
	start(3);
	tick(100);
	loop_song();
	ASSERT_EQ(level(), 4);
	song.position = 25.0;
	ASSERT_TRUE(finish_fade());
	EXPECT_LT(song.position, 1.0) << "the stand-in started the next song";
	tick(30);
	EXPECT_EQ(level(), 4) << "the drop from the old song's position to the new one's is not a loop";
	loop_song();
	EXPECT_EQ(level(), 5);
}

TEST_F(SceneMode, WithoutAPlayingSongNothingAdvances)
{
	song.playing = false;
	start(3);
	sk_game.fast_forward = true;
	tick(600);
	EXPECT_EQ(level(), 3);
	EXPECT_EQ(sk_game.music_position, 0.0);
	EXPECT_EQ(sk_game.previous_music_position, 0.0);
	EXPECT_EQ(sk_game.music_length, 0.0);
	EXPECT_FALSE(sk_game.fast_forward);

	// The framework's own stream: without sound nothing plays, so the mode
	// waits on its level as it does when a song cannot be opened.
	sk_music_source = sk_music_stream_source;
	tick(100);
	EXPECT_EQ(level(), 3);
	EXPECT_EQ(sk_state, SK_STATE_GAME_MUSIC);
}

TEST_F(SceneMode, TrackButtonsChangeTheLevelOrEndTheRun)
{
	enum
	{
		PREVIOUS = 0,
		NEXT = 3
	};
	struct
	{
		int start, level, button;
		int new_level; // 0: the run ends
	} cases[] = {
		{ 3, 3, NEXT, 4 },
		{ 1, 9, NEXT, 10 },
		{ 1, 10, NEXT, 0 },
		{ 11, 15, NEXT, 16 },
		{ 11, 16, NEXT, 0 },
		{ 3, 5, PREVIOUS, 4 },
		{ 1, 1, PREVIOUS, 1 },
		{ 11, 12, PREVIOUS, 11 },
		{ 11, 11, PREVIOUS, 11 },
		{ 12, 14, PREVIOUS, 13 },
	};
	for(auto &c : cases)
	{
		start(c.start);
		sk_game.player[0].level = c.level;
		sk_game.fast_forward = true;
		activate(SK_MENU_OVERLAY_MUSIC, c.button);
		EXPECT_FALSE(sk_game.fast_forward);
		if(c.new_level == 0)
		{
			EXPECT_TRUE(sk_game.music_ending) << c.start << " " << c.level;
			EXPECT_EQ(level(), c.level);
			EXPECT_EQ(sk_get_music_queue_state(), SK_MUSIC_QUEUE_FADING);
			continue;
		}
		EXPECT_FALSE(sk_game.music_ending) << c.start << " " << c.level;
		EXPECT_EQ(sk_game.player[0].start_level, c.new_level) << c.start << " " << c.level;
		EXPECT_EQ(level(), c.new_level);
		EXPECT_EQ(sk_state, SK_STATE_GAME_MUSIC);
		EXPECT_EQ(sk_game.level_transition_timer, 0);
		EXPECT_EQ(sk_music_queue_size, 1) << "only the new level's song waits";
	}
}

TEST_F(SceneMode, ButtonsSitAtTheBottomRight)
{
	QVF_GUI *gui = sk_menu[SK_MENU_OVERLAY_MUSIC];
	ASSERT_NE(gui, nullptr);
	struct
	{
		const char *text;
		int x, flags;
		QVF_GUI_ELEMENT_PROC proc;
	} want[] = {
		{ "\\-", 496, 0, sk_menu_proc_overlay_previous_track },
		{ "\\|", 528, 0, NULL }, // the pause procedure: see the pause tests
		{ "\\>", 560, QVF_GUI_ACTIVATE_ON_HOLD, sk_menu_proc_overlay_fast_forward },
		{ "\\+", 592, 0, sk_menu_proc_overlay_next_track },
	};
	ASSERT_EQ(gui->element_count, 4);
	for(int i = 0; i < 4; i++)
	{
		EXPECT_STREQ(gui->element[i].text, want[i].text);
		EXPECT_EQ(gui->element[i].ox + gui->ox, want[i].x);
		EXPECT_EQ(gui->element[i].oy + gui->oy, 432);
		EXPECT_EQ(gui->element[i].flags, want[i].flags);
		if(want[i].proc)
		{
			EXPECT_EQ(gui->element[i].proc, want[i].proc);
		}
		else
		{
			EXPECT_NE(gui->element[i].proc, nullptr);
		}
	}
}

TEST_F(SceneMode, FastForwardLastsWhileHeld)
{
	start(3);
	sk_game.level_transition_timer = 240;
	bool strips = sk_bg_shape[0].active;
	float x = sk_bg_shape[0].x;
	// Held: the button sets the flag on every tick, the pointer is down.
	qvf_touch[0].active = true;
	sk_menu_proc_overlay_fast_forward(NULL, 2, sk_menu[SK_MENU_OVERLAY_MUSIC]);
	song.speeds.clear();
	tick(1);
	EXPECT_TRUE(sk_game.fast_forward);
	ASSERT_FALSE(song.speeds.empty());
	EXPECT_EQ(song.speeds.back(), 8.0f);
	EXPECT_FLOAT_EQ(sk_music_fade_speed, 1.0f / 30.0f);
	EXPECT_EQ(sk_game.level_transition_timer, 232);
	if(strips)
	{
		EXPECT_FLOAT_EQ(sk_bg_shape[0].x, x + 8.0f) << "the scenery moves 8 steps";
	}
	tick(1);
	EXPECT_EQ(sk_game.level_transition_timer, 224);

	// Released: the flag goes at the next tick (which still runs fast), and
	// the tick after that plays at normal speed.
	qvf_touch[0].active = false;
	tick(1);
	EXPECT_FALSE(sk_game.fast_forward);
	EXPECT_EQ(sk_game.level_transition_timer, 216);
	tick(1);
	EXPECT_EQ(song.speeds.back(), 1.0f);
	EXPECT_FLOAT_EQ(sk_music_fade_speed, 1.0f / 240.0f);
	EXPECT_EQ(sk_game.level_transition_timer, 215);
}

TEST_F(SceneMode, TheEndVeilRisesOver240TicksOr30FastForwarded)
{
	struct
	{
		bool fast;
		int ticks;
	} cases[] = { { false, 240 }, { true, 30 } };
	for(auto &c : cases)
	{
		start(10);
		tick(5);
		loop_song();
		ASSERT_TRUE(sk_game.music_ending);
		EXPECT_NEAR(sk_game.end_fade, 1.0f / 240.0f, 1e-6) << "the veil rises on the tick the song ends";
		qvf_touch[0].active = c.fast;
		sk_game.fast_forward = c.fast;
		int ticks = 1;
		while(sk_state == SK_STATE_GAME_MUSIC && ticks < 1000)
		{
			sk_game.fast_forward = c.fast;
			tick(1);
			ticks++;
			if(sk_state == SK_STATE_GAME_MUSIC && c.fast)
			{
				EXPECT_NEAR(sk_game.end_fade * 240.0f, (float)(8 * ticks - 7), 1e-3);
			}
		}
		qvf_touch[0].active = false;
		EXPECT_EQ(ticks, c.fast ? c.ticks + 1 : c.ticks) << (c.fast ? "fast" : "normal");
		EXPECT_EQ(sk_state, SK_STATE_TITLE);
		EXPECT_EQ(sk_current_menu, SK_MENU_MAIN);
		EXPECT_TRUE(sk_fading) << "the title fades in from black";
		EXPECT_EQ(sk_get_music_queue_state(), SK_MUSIC_QUEUE_IDLE) << "the title song plays directly";
		EXPECT_FLOAT_EQ(sk_music_fade_speed, 1.0f / 240.0f) << "later fades keep their length";
		sk_stop_fade();
	}
}

TEST_F(SceneMode, PauseMenuContinuesOrQuitsToTheTitle)
{
	start(3);
	qvf_key[ALLEGRO_KEY_ESCAPE] = true;
	tick(1);
	EXPECT_FALSE(qvf_key[ALLEGRO_KEY_ESCAPE]);
	EXPECT_EQ(sk_state, SK_STATE_OVERLAY_MENU);
	EXPECT_EQ(sk_pause_state, SK_STATE_GAME_MUSIC);
	EXPECT_EQ(sk_overlay_state, SK_STATE_GAME_MUSIC);
	EXPECT_EQ(sk_current_menu, SK_MENU_OVERLAY_PAUSED);
	EXPECT_EQ(sk_music_fade_speed, 0.0f) << "a running fade holds while paused";
	QVF_GUI *pause = sk_menu[SK_MENU_OVERLAY_PAUSED];
	ASSERT_EQ(pause->element_count, 2);
	EXPECT_STREQ(pause->element[0].text, "QUIT");
	EXPECT_STREQ(pause->element[1].text, "CONTINUE");
	EXPECT_EQ(pause->element[0].oy + pause->oy, 200);
	EXPECT_EQ(pause->element[1].oy + pause->oy, 248);

	// Escape on the pause menu continues.
	qvf_key[ALLEGRO_KEY_ESCAPE] = true;
	tick(1);
	EXPECT_EQ(sk_state, SK_STATE_GAME_MUSIC);
	EXPECT_FLOAT_EQ(sk_music_fade_speed, 1.0f / 240.0f);

	// The pause button does the same as Escape; QUIT fades out and leaves.
	activate(SK_MENU_OVERLAY_MUSIC, 1);
	ASSERT_EQ(sk_state, SK_STATE_OVERLAY_MENU);
	activate(SK_MENU_OVERLAY_PAUSED, 0);
	EXPECT_EQ(sk_state, SK_STATE_GAME_MUSIC_QUIT);
	EXPECT_TRUE(sk_fading);
	int ticks = 0;
	while(sk_state == SK_STATE_GAME_MUSIC_QUIT && ticks < 200)
	{
		tick(1);
		ticks++;
	}
	EXPECT_EQ(ticks, 61);
	EXPECT_EQ(sk_state, SK_STATE_TITLE);
	EXPECT_EQ(sk_current_menu, SK_MENU_MAIN);
	EXPECT_EQ(sk_get_music_queue_state(), SK_MUSIC_QUEUE_IDLE);
	EXPECT_FLOAT_EQ(sk_music_fade_speed, 1.0f / 240.0f) << "the pause's frozen fade does not outlive the mode";
}

TEST_F(SceneMode, ContinueFromTheOtherPauses)
{
	struct
	{
		const char *what;
		int mode, state;
		int state_after;
	} cases[] = {
		{ "over the frozen play of another mode", SK_GAME_TYPE_CASUAL, SK_STATE_GAME_PAUSED_2, SK_STATE_GAME },
		{ "another state outside STORY: the one left", SK_GAME_TYPE_GURU, SK_STATE_GAME_EXIT, SK_STATE_GAME_TALLY },
		{ "the STORY pause: its continue scene", SK_GAME_TYPE_STORY, SK_STATE_GAME_PAUSED, SK_STATE_GAME_CONTINUE },
	};
	for(auto &c : cases)
	{
		sk_game.mode = c.mode;
		sk_state = c.state;
		sk_overlay_state = SK_STATE_GAME;
		sk_exit_state = SK_STATE_GAME_TALLY;
		sk_game.player[0].latch = false;
		activate(SK_MENU_OVERLAY_PAUSED, 1);
		EXPECT_EQ(sk_state, c.state_after) << c.what;
		EXPECT_TRUE(sk_game.player[0].latch) << c.what;
	}
	EXPECT_NE(sk_cinema, nullptr) << "the continue scene from the data tree";
}

TEST_F(SceneMode, PauseOutsideTheSceneModeFreezesPlayUnderItsMenu)
{
	sk_game.mode = SK_GAME_TYPE_CASUAL;
	sk_state = SK_STATE_GAME;
	pause_procedure()(NULL, 1, sk_menu[SK_MENU_OVERLAY_MUSIC]);
	EXPECT_EQ(sk_state, SK_STATE_GAME_PAUSED_2);
	EXPECT_EQ(sk_overlay_state, SK_STATE_GAME);
	EXPECT_EQ(sk_current_menu, SK_MENU_OVERLAY_PAUSED);
}

TEST_F(SceneMode, PanelValuesComeFromTheLevelList)
{
	start(3);
	ASSERT_TRUE(loaded_levels()) << "the levels' bitmaps did not load";
	SK_LEVEL *three = &sk_level[sk_get_level_slot(2)];
	EXPECT_STREQ(three->name, "Harbour Lights");
	EXPECT_STREQ(three->music_title, "Letters on the Wind");
	EXPECT_STREQ(three->music_artist, "Skimtile Band");
	loop_song();
	SK_LEVEL *four = &sk_level[sk_get_level_slot(3)];
	EXPECT_STREQ(four->name, "Dusty Canyon");
	EXPECT_STREQ(three->name, "Harbour Lights") << "the old level stays while its panel fades out";
}

TEST_F(SceneMode, TheSceneRowLeadsIntoTheMode)
{
	front_profiles.profile[0].flags |= SK_PROFILE_FLAG_UNLOCKED;
	sk_game.party_count = 1;
	sk_menu_proc_play_profile(NULL, 1, NULL);
	ASSERT_EQ(sk_current_menu, SK_MENU_PLAY_MODE);
	QVF_GUI *modes = sk_menu[SK_MENU_PLAY_MODE];
	int scene = -1;
	for(int i = 0; i < modes->element_count; i++)
		if(modes->element[i].text && !strcmp(modes->element[i].text, "SCENE"))
			scene = i;
	ASSERT_GE(scene, 0);
	activate(SK_MENU_PLAY_MODE, scene);
	ASSERT_EQ(sk_current_menu, SK_MENU_PLAY_SELECT);
	activate(SK_MENU_PLAY_SELECT, 2); // the first level row
	ASSERT_EQ(sk_state, SK_STATE_TITLE_TO_GAME);
	for(int i = 0; i < 100 && sk_state == SK_STATE_TITLE_TO_GAME; i++)
		sk_logic(NULL);
	EXPECT_EQ(sk_state, SK_STATE_GAME_MUSIC);
	EXPECT_EQ(sk_game.mode, SK_GAME_TYPE_MUSIC);
	EXPECT_EQ(level(), 1);
	tick(2);
	EXPECT_EQ(sk_get_music_queue_state(), SK_MUSIC_QUEUE_PLAYING) << "level 1's song took over from the title's";
}

} // namespace
