// The built program ended from outside while it runs: by a desktop's logout
// (SIGTERM), a closed terminal (SIGHUP) or Ctrl-C (SIGINT), on the title and
// during a game, and by its X server going away during a game. A signal ends
// it as closing the window and answering YES (or EXIT TO OS) does: the
// settings and options written, a game under way saved with its statistics,
// status 0. With the X server gone there is no window to ask: the same is
// saved, a line says why, and the status is 1. With the X server stopped the
// program cannot come back to its loop, and a signal ends it as its default
// does.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>

#include <map>
#include <string>
#include <vector>

#include "game.h"
#include "profile.h"
#include "support/e2e_xdotool.h"
#include "support/files.h"
#include "support/menu_screens.h"
#include "support/program.h"
#include "support/program_test.h"
#include "support/window_shot.h"

// The files of a folder by name, with what they hold.
static std::map<std::string, std::string> files_in(const std::string &folder)
{
	std::map<std::string, std::string> files;
	DIR *dir = opendir(folder.c_str());
	while(struct dirent *entry = dir ? readdir(dir) : NULL)
	{
		std::string name = entry->d_name;
		if(name != "." && name != "..")
			files[name] = slurp(folder + "/" + name);
	}
	if(dir)
		closedir(dir);
	return files;
}

class Ending : public ProgramTest
{
  protected:
	void SetUp() override
	{
		ProgramTest::SetUp();
		if(IsSkipped() || HasFatalFailure())
			return;
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
		menu_screens_build({ "GUEST", "ALICE" });
	}
	// A player past the first run's set-up, with the GUEST and ALICE, who
	// has seen every tutorial; no settings file yet.
	void write_player_files()
	{
		ASSERT_EQ(system(("mkdir -p '" + config_folder() + "' '" + data_folder() + "'").c_str()), 0);
		unlink((config_folder() + "/settings.ini").c_str());
		ASSERT_TRUE(spit(config_file(), "First Run=0\nVideo Mode=0\n"));
		ASSERT_TRUE(write_guest_and_alice(profiles_file()));
	}
	void start_at_main_menu()
	{
		ASSERT_NO_FATAL_FAILURE(start_at_title(SKIMTILE_BINARY_DIR "/e2e_ending_title.png"));
		ASSERT_TRUE(await("main"));
	}
	// From the main menu: GAME, PLAY, ALICE, CASUAL and its first level, each
	// menu awaited before its keys; then three hops once the avatar has
	// landed, each awaited where it lands, and play standing still after them.
	void play_three_hops()
	{
		std::string levels = menu_screens_levels(SK_GAME_TYPE_CASUAL, false, 0);
		ASSERT_TRUE(walk({ { "main", -1, { "Down", "Return" } }, { "game", -1, { "Down", "Return" } },
			{ "profiles", -1, { "Down", "Down", "Return" } }, { "mode/locked", -1, { "Down", "Down", "Return" } },
			{ levels, -1, { "Down", "Return" } } }));
		ASSERT_TRUE(await("play"));
		ASSERT_TRUE(window_shot_wait_still(win, 120.0, window_shot_shows_play)) << "the avatar did not land";
		for(int column : { 4, 5, 4 })
			ASSERT_TRUE(hop_to(column, 4));
		ASSERT_TRUE(e2e_point(win, 4, 4));
		ASSERT_TRUE(window_shot_wait_still(win, 120.0, window_shot_shows_play)) << "play did not stand still";
	}
	// What a game under way leaves saved: the settings (with the window's
	// place, when a window could still be asked), all the options, and
	// ALICE's game with its hops and time.
	void expect_the_game_saved(bool window_place)
	{
		std::string settings = slurp(config_folder() + "/settings.ini");
		EXPECT_TRUE(file_exists(config_folder() + "/settings.ini"));
		EXPECT_EQ(settings.find("window_pos_x") != std::string::npos, window_place) << settings;
		EXPECT_NE(slurp(config_file()).find("Music Volume"), std::string::npos) << "the options were not written";
		SK_PROFILES *table = sk_load_profiles(profiles_file().c_str());
		ASSERT_NE(table, nullptr);
		ASSERT_EQ(table->count, 2);
		EXPECT_EQ(table->profile[1].games_played, 1);
		EXPECT_GE(table->profile[1].moves, 3);
		EXPECT_GT(table->profile[1].play_ticks, 0);
		sk_destroy_profiles(table);
	}
};

// On the title each signal leaves the player's files as closing the window
// and answering YES leaves them, byte for byte.
TEST_F(Ending, ASignalOnTheTitleSavesWhatQuittingThroughThePromptSaves)
{
	ASSERT_NO_FATAL_FAILURE(write_player_files());
	ASSERT_NO_FATAL_FAILURE(start_at_main_menu());
	ASSERT_EQ(close_and_answer(true), 0) << "closing the window and answering YES";
	const std::map<std::string, std::string> settings = files_in(config_folder()), data = files_in(data_folder());
	ASSERT_TRUE(settings.count("settings.ini"));
	for(int number : { SIGTERM, SIGHUP, SIGINT })
	{
		SCOPED_TRACE(strsignal(number));
		ASSERT_NO_FATAL_FAILURE(write_player_files());
		ASSERT_NO_FATAL_FAILURE(start_at_main_menu());
		ASSERT_EQ(kill(pid, number), 0);
		EXPECT_EQ(ended(120.0), 0);
		EXPECT_EQ(slurp(home + "/stdout.txt"), "");
		EXPECT_EQ(files_in(config_folder()), settings);
		EXPECT_EQ(files_in(data_folder()), data);
	}
	al_uninstall_system();
}

class EndingBySignal : public Ending, public ::testing::WithParamInterface<int>
{
};

// During a game each signal saves the game as closing the window and
// answering EXIT TO OS does.
TEST_P(EndingBySignal, DuringAGameSavesItAsExitToOsDoes)
{
	ASSERT_NO_FATAL_FAILURE(write_player_files());
	ASSERT_NO_FATAL_FAILURE(start_at_main_menu());
	ASSERT_NO_FATAL_FAILURE(play_three_hops());
	ASSERT_EQ(kill(pid, GetParam()), 0);
	EXPECT_EQ(ended(120.0), 0);
	EXPECT_EQ(slurp(home + "/stdout.txt"), "");
	expect_the_game_saved(true);
	al_uninstall_system();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingBySignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
	[](const ::testing::TestParamInfo<int> &info) {
		return std::string(info.param == SIGTERM ? "SIGTERM" : info.param == SIGHUP ? "SIGHUP" : "SIGINT");
	});

// The X server killed under a game: the game, the options and the settings are
// saved before the program ends.
TEST_F(Ending, TheXServerGoneDuringAGameSavesIt)
{
	ASSERT_NO_FATAL_FAILURE(write_player_files());
	ASSERT_NO_FATAL_FAILURE(start_at_main_menu());
	ASSERT_NO_FATAL_FAILURE(play_three_hops());
	// This process lets its own connection go first: Xlib would end it too.
	al_uninstall_system();
	private_display_stop(&x_server);
	EXPECT_EQ(ended(120.0), 1);
	EXPECT_EQ(slurp(home + "/stdout.txt"), "Lost the connection to the display.\n");
	ASSERT_TRUE(al_init());
	expect_the_game_saved(false);
	al_uninstall_system();
}

// With its X server stopped (frozen, or an ssh -X connection gone dead) the
// program's main thread waits inside the platform for the server and does
// not come back to its loop to take a request: a signal still ends it, as
// the signal's default does, a second one at once and a first one alone once
// its grace is over, and the player's files stay whole. The signals are sent
// on the title, one by one, each once the last has been delivered.
class EndingFrozen : public Ending, public ::testing::WithParamInterface<std::vector<int>>
{
};

TEST_P(EndingFrozen, ASignalEndsAProgramWhoseXServerStopped)
{
	ASSERT_NO_FATAL_FAILURE(write_player_files());
	ASSERT_NO_FATAL_FAILURE(start_at_main_menu());
	const std::vector<int> &signals = GetParam();
	ASSERT_EQ(kill(x_server.pid, SIGSTOP), 0);
	int status = -1;
	bool delivered = true;
	for(int number : signals)
		if(delivered && kill(pid, number) == 0)
			delivered = await_signal_delivered(pid, number, 60.0);
	if(delivered)
		status = wait_program_status(pid, 120.0);
	kill(x_server.pid, SIGCONT);
	ASSERT_TRUE(delivered) << "a signal was never delivered";
	exit_status = status;
	ASSERT_NE(status, -1) << "the program did not end";
	ASSERT_TRUE(WIFSIGNALED(status)) << "it exited with " << WEXITSTATUS(status);
	EXPECT_EQ(WTERMSIG(status), signals.back()) << strsignal(WTERMSIG(status));
	SK_PROFILES *table = sk_load_profiles(profiles_file().c_str());
	ASSERT_NE(table, nullptr);
	EXPECT_EQ(table->count, 2);
	sk_destroy_profiles(table);
	al_uninstall_system();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingFrozen,
	::testing::Values(std::vector<int>{ SIGTERM }, std::vector<int>{ SIGTERM, SIGTERM }),
	[](const ::testing::TestParamInfo<std::vector<int>> &info)
	{ return std::string(info.param.size() == 1 ? "Once" : "Twice"); });
