// The game's spine without a display: command-line flags, state dispatch,
// the tick, the event hook, what closing the window does in each state and
// what shut-down saves.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "data.h"
#include "options.h"
#include "profile.h"
#include "qvf/qvf.h"
#include "skimtile.h"
#include "state.h"
#include "support/files.h"
#include "support/gated_files.h"

static int calls[SK_STATES];
static int last_logic = -1, last_render = -1;

#define STATE_PROCS(n)                                                                                                 \
	static void logic_##n(void)                                                                                        \
	{                                                                                                                  \
		calls[n]++;                                                                                                    \
		last_logic = n;                                                                                                \
	}                                                                                                                  \
	static void render_##n(void)                                                                                       \
	{                                                                                                                  \
		calls[n]++;                                                                                                    \
		last_render = n;                                                                                               \
	}
STATE_PROCS(1)
STATE_PROCS(2)
STATE_PROCS(5)
STATE_PROCS(24)

class Entry : public ::testing::Test
{
  protected:
	SK_STATE_PROC saved_logic[SK_STATES], saved_render[SK_STATES];
	int saved_state;
	void SetUp() override
	{
		memcpy(saved_logic, sk_state_logic_table, sizeof(saved_logic));
		memcpy(saved_render, sk_state_render_table, sizeof(saved_render));
		saved_state = sk_state;
		memset(calls, 0, sizeof(calls));
		last_logic = last_render = -1;
		qvf_quit = false;
		memset(qvf_key, 0, sizeof(qvf_key));
		sk_mouse_off = false;
	}
	void TearDown() override
	{
		memcpy(sk_state_logic_table, saved_logic, sizeof(saved_logic));
		memcpy(sk_state_render_table, saved_render, sizeof(saved_render));
		sk_state = saved_state;
		qvf_quit = false;
	}
	static void install(void)
	{
		sk_state_logic_table[1] = logic_1;
		sk_state_logic_table[2] = logic_2;
		sk_state_logic_table[5] = logic_5;
		sk_state_logic_table[24] = logic_24;
		sk_state_render_table[1] = render_1;
		sk_state_render_table[2] = render_2;
		sk_state_render_table[5] = render_5;
		sk_state_render_table[24] = render_24;
	}
};

TEST(EntryFlags, OpenGLOnlyForTheExactSwitch)
{
	const int base = QVF_FLAG_KEYBOARD | QVF_FLAG_MOUSE | QVF_FLAG_SOUND | QVF_FLAG_KEEP_ASPECT | QVF_FLAG_TOUCH;
	ASSERT_EQ(base, 0x14B);
	struct
	{
		std::vector<const char *> args;
		int flags;
	} cases[] = {
		{ { "skimtile" }, 0x14B }, { { "skimtile", "-opengl" }, 0x34B },
		{ { "skimtile", "-x", "-y", "-opengl" }, 0x34B }, { { "skimtile", "-OpenGL" }, 0x14B },
		{ { "skimtile", "-opengl2" }, 0x14B }, { { "skimtile", "opengl" }, 0x14B },
		{ { "skimtile", " -opengl" }, 0x14B }, { { "-opengl" }, 0x14B }, // the program's own name is not scanned
	};
	for(auto &c : cases)
	{
		std::vector<char *> argv;
		for(const char *arg : c.args)
			argv.push_back(const_cast<char *>(arg));
		argv.push_back(NULL);
		EXPECT_EQ(sk_startup_flags((int)c.args.size(), argv.data()), c.flags) << c.args.back();
	}
}

TEST_F(Entry, StartsOnTheTitleScreen)
{
	EXPECT_EQ(saved_state, SK_STATE_TITLE);
}

TEST_F(Entry, DispatchByStateNumber)
{
	install();
	sk_state_logic(2);
	EXPECT_EQ(last_logic, 2);
	sk_state_render(24);
	EXPECT_EQ(last_render, 24);
	// Numbers without procedures or outside the table do nothing
	// (SK_STATE_LOGO, the maker's logo, has procedures of its own).
	for(int state : { 4, 9, 23, 20, -1, 25, 1000, -1000 })
	{
		sk_state_logic(state);
		sk_state_render(state);
	}
	EXPECT_EQ(calls[2], 1);
	EXPECT_EQ(calls[24], 1);
}

TEST_F(Entry, FrameDrawsTheStateOrTheOneLeft)
{
	install();
	sk_state = SK_STATE_GAME;
	sk_render(NULL);
	EXPECT_EQ(last_render, 2);
	// Leaving the title draws the screen being left, not the exit state's own.
	sk_state = SK_STATE_TITLE_EXIT;
	sk_exit_state = SK_STATE_PRIVACY;
	sk_render(NULL);
	EXPECT_EQ(last_render, 24);
	EXPECT_EQ(calls[5], 0);
}

TEST_F(Entry, TickRunsTheStateAndCounts)
{
	install();
	sk_state = SK_STATE_TITLE;
	int tick = sk_tick;
	sk_logic(NULL);
	EXPECT_EQ(last_logic, 1);
	EXPECT_EQ(sk_tick, tick + 1);
	// A state change takes effect with the next tick.
	sk_state = SK_STATE_GAME;
	sk_logic(NULL);
	EXPECT_EQ(last_logic, 2);
	EXPECT_EQ(sk_tick, tick + 2);
}

TEST_F(Entry, ArrowKeysSwitchToKeyboardControl)
{
	for(int key : { ALLEGRO_KEY_UP, ALLEGRO_KEY_DOWN, ALLEGRO_KEY_LEFT, ALLEGRO_KEY_RIGHT })
	{
		sk_mouse_off = false;
		qvf_key[key] = 1;
		sk_logic(NULL);
		EXPECT_TRUE(sk_mouse_off) << key;
		EXPECT_TRUE(qvf_key[key]) << "left set for the state logic";
		qvf_key[key] = 0;
	}
	sk_mouse_off = false;
	qvf_key[ALLEGRO_KEY_ENTER] = 1;
	sk_logic(NULL);
	EXPECT_FALSE(sk_mouse_off);
}

TEST_F(Entry, TheControlsOptionDecidesWhoSteers)
{
	struct
	{
		int controls;
		bool off_after_arrow; // an arrow key takes keyboard control
		bool off_after_mouse; // then mouse motion leaves it on
	} cases[] = {
		{ SK_CONTROLS_AUTO, true, false }, { SK_CONTROLS_MOUSE, false, false }, { SK_CONTROLS_KEYBOARD, true, true },
		{ 7, true, false }, // out of range counts as AUTO
	};
	int saved = sk_option[SK_OPTION_CONTROLS];
	for(const auto &c : cases)
	{
		sk_option[SK_OPTION_CONTROLS] = c.controls;
		sk_mouse_off = false;
		qvf_key[ALLEGRO_KEY_LEFT] = 1;
		sk_logic(NULL);
		qvf_key[ALLEGRO_KEY_LEFT] = 0;
		EXPECT_EQ(sk_mouse_off, c.off_after_arrow) << c.controls;
		ALLEGRO_EVENT event;
		memset(&event, 0, sizeof(event));
		event.type = ALLEGRO_EVENT_MOUSE_AXES;
		sk_event_handler(&event, NULL);
		EXPECT_EQ(sk_mouse_off, c.off_after_mouse) << c.controls;
		EXPECT_EQ(sk_controls_setting(), c.controls == 7 ? SK_CONTROLS_AUTO : c.controls);
	}
	sk_option[SK_OPTION_CONTROLS] = saved;
	sk_mouse_off = false;
}

TEST_F(Entry, MouseMotionSwitchesBackAndReachesTheFramework)
{
	sk_mouse_off = true;
	ALLEGRO_EVENT event;
	memset(&event, 0, sizeof(event));
	event.type = ALLEGRO_EVENT_MOUSE_AXES;
	event.mouse.x = 123;
	event.mouse.y = 45;
	sk_event_handler(&event, NULL);
	EXPECT_FALSE(sk_mouse_off);
	EXPECT_EQ(qvf_real_mouse_x, 123);
	EXPECT_EQ(qvf_real_mouse_y, 45);

	event.type = ALLEGRO_EVENT_KEY_DOWN;
	event.keyboard.keycode = ALLEGRO_KEY_SPACE;
	sk_event_handler(&event, NULL);
	EXPECT_TRUE(qvf_key[ALLEGRO_KEY_SPACE]);
}

TEST_F(Entry, WindowCloseGoesThroughTheGame)
{
	ALLEGRO_EVENT event;
	memset(&event, 0, sizeof(event));
	event.type = ALLEGRO_EVENT_DISPLAY_CLOSE;
	sk_state = SK_STATE_GAME_QUIT;
	sk_event_handler(&event, NULL);
	EXPECT_FALSE(qvf_quit);
	sk_state = SK_STATE_TITLE;
	sk_event_handler(&event, NULL);
	EXPECT_TRUE(qvf_quit);
}

TEST_F(Entry, CloseByState)
{
	// States whose screen offers no menu to answer yet end the program; those
	// in the middle of a change keep the close for the screen after it.
	struct
	{
		int state;
		bool ends;
	} cases[] = {
		{ 0, true },
		{ 1, true },
		{ 2, true },
		{ 3, true },
		{ 4, true },
		{ 5, true },
		{ 6, true },
		{ 7, true },
		{ 8, true },
		{ 9, true },
		{ 10, true },
		{ 11, true },
		{ 12, false },
		{ 13, true },
		{ 14, false },
		{ 15, true },
		{ 16, true },
		{ 17, true },
		{ 18, true },
		{ 19, true },
		{ 20, false },
		{ 21, true },
		{ 22, true },
		{ 23, true },
		{ 24, true },
		{ 25, true },
		{ -1, true },
	};
	for(auto &c : cases)
	{
		qvf_quit = false;
		sk_state = c.state;
		sk_close();
		EXPECT_EQ(qvf_quit, c.ends) << "state " << c.state;
		EXPECT_EQ(sk_state, c.state);
	}
}

// A profile made while its file could not be written is saved when the
// program ends, even when it ends from the menus, where nothing else saves
// the profiles.
TEST(EntryExit, AFailedProfileSaveIsTriedAgainAtShutDown)
{
	ASSERT_TRUE(al_init());
	const std::string folder = make_temp_dir(), path = folder + "/profiles.dat";
	ASSERT_FALSE(folder.empty());
	ALLEGRO_PATH *data_path = qvf_data_path, *config_path = qvf_config_path;
	qvf_data_path = al_create_path_for_directory(folder.c_str());
	qvf_config_path = al_create_path_for_directory(folder.c_str());
	const int state = sk_state;

	sk_profiles = sk_create_profiles();
	ASSERT_EQ(sk_add_profile(sk_profiles, "ALICE"), 1);
	// No temporary file can be made in a read-only folder.
	{
		ReadOnlyFolder read_only(folder);
		ASSERT_TRUE(read_only.made);
		EXPECT_FALSE(sk_save_profile_file());
		EXPECT_TRUE(sk_profile_save_failed());
	}
	ASSERT_NE(access(path.c_str(), F_OK), 0);

	sk_state = SK_STATE_TITLE;
	sk_exit();
	EXPECT_EQ(sk_profiles, nullptr);
	SK_PROFILES *saved = sk_load_profiles(path.c_str());
	ASSERT_NE(saved, nullptr) << "the profiles were not saved at shut-down";
	ASSERT_EQ(saved->count, 2);
	EXPECT_STREQ(saved->profile[1].name, "ALICE");
	sk_destroy_profiles(saved);
	EXPECT_FALSE(sk_profile_save_failed());

	sk_state = state;
	al_destroy_path(qvf_data_path);
	al_destroy_path(qvf_config_path);
	qvf_data_path = data_path;
	qvf_config_path = config_path;
	EXPECT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
}

// A start-up that fails once the word list's reader has started stops the
// reader before it returns: the stop waits for the reader to end, so that no
// thread reads on after main has returned.
TEST(EntryStartUp, AFailedStartUpWaitsForTheWordListReader)
{
	ASSERT_TRUE(al_init());
	char *cwd = getcwd(NULL, 0);
	ASSERT_EQ(chdir(SKIMTILE_SOURCE_DIR), 0) << "the committed word list";
	test_gated_files_install(true);
	sk_start_reading_dictionary();
	for(int i = 0; i < 2000 && !test_gated_files_waiting(); i++)
		al_rest(0.005);
	test_gated_files_remove();
	ASSERT_TRUE(test_gated_files_waiting()) << "the reader never opened the list";

	std::atomic<bool> stopped(false);
	std::atomic<int> opens(-1);
	std::thread stopper(
		[&]
		{
			sk_stop_reading_dictionary();
			opens = test_gated_files_opens();
			stopped = true;
		});
	// A stop that did not wait would be back while the reader still waits at
	// the gate.
	for(int i = 0; i < 100 && !stopped; i++)
		al_rest(0.005);
	test_gated_files_open_gate();
	stopper.join();
	EXPECT_EQ(opens, 2) << "when the stop returned the reader had read the list and summed it";
	EXPECT_EQ(chdir(cwd), 0);
	free(cwd);
}
