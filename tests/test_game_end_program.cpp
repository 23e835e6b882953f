// The built program driven through real X input to the end of its games:
// a CASUAL game finished by a named player, whose score goes to our
// leaderboard server and comes back on the board with the player's row in
// white (then the board browsed from the game menu); LEADERBOARDS offline,
// the pause in play and the window closed during play, with the game's
// statistics kept in "profiles.dat"; a STORY game paused, resumed and lost,
// with its game-over scene and menu. Each runs on an X server of its own;
// each new screen is kept in the build folder as e2e_end_*.png.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "award.h"
#include "game.h"
#include "leaderboards.h"
#include "profile.h"
#include "qvf/file_utils.h"
#include "qvf/leaderboard.h"
#include "qvf/qvnet.h"
#include "support/menu_screens.h"
#include "support/e2e_xdotool.h"
#include "support/files.h"
#include "support/leaderboard_server.h"
#include "support/program.h"
#include "support/program_test.h"
#include "support/window_shot.h"
#include "support/x11_window.h"

static const std::string SHOTS = SKIMTILE_BINARY_DIR "/e2e_end_";

static bool white(uint32_t p)
{
	return (p >> 16 & 0xFF) > 235 && (p >> 8 & 0xFF) > 235 && (p & 0xFF) > 235;
}

// Letter tiles and logo letters, against the dark title backdrop.
static bool bright(uint32_t p)
{
	return (p >> 16 & 0xFF) > 80 && (p & 0xFF) > 80;
}

// The day sky at the top right of the first levels, bright while play is
// shown and dimmed by half under an end menu.
static bool day_sky(uint32_t p)
{
	return (p & 0xFF) > 180;
}

// The night of the STORY game-over scene, and the face of a letter tile over
// it (an end menu's item, dimmed by nothing).
static bool night(uint32_t p)
{
	return (p >> 16 & 0xFF) < 60 && (p & 0xFF) < 110;
}

static bool tile_face(uint32_t p)
{
	int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
	return r >= 85 && r <= 125 && g >= 100 && g <= 140 && b >= 115 && b <= 155;
}

// A STORY menu over the game-over scene (the game over's, or the pause's):
// the scene's night sky in the top-left corner and the tiles of the lower
// item (GIVE UP, CONTINUE) below the framed game. The scene and hops still
// being made stand nearly still too, so standing still alone does not tell
// that the menu is up.
static bool shows_story_menu(const WINDOW_SHOT &shot)
{
	return window_shot_count(&shot, 0, 0, 100, 60, night) > 0.8f * 100 * 60
		&& window_shot_count(&shot, 212, 370, 430, 380, tile_face) > 0.5f * 218 * 10;
}

class GameEndProgram : public ProgramTest
{
  protected:
	std::string data_tree;
	LEADERBOARD_SERVER server = { -1, 0, "", "", "", "", false, 0, {} };

	void SetUp() override
	{
		ProgramTest::SetUp();
		if(IsSkipped() || HasFatalFailure())
			return;
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
		// The menus as they are built for the profiles write_profiles writes.
		menu_screens_build({ "GUEST", "ALICE" });
	}
	void TearDown() override
	{
		// The program ends, and its X server with it.
		ProgramTest::TearDown();
		// The server is a child of this test: it must never outlive it.
		if(server.pid > 0)
			leaderboard_server_stop(&server);
		if(!data_tree.empty())
			remove_tree(data_tree);
	}

	// The options of a player who has been through the first run's set-up,
	// and the leaderboard server's address when there is one.
	void write_settings(int upload, const std::string &server)
	{
		ASSERT_EQ(system(("mkdir -p '" + config_folder() + "' '" + data_folder() + "'").c_str()), 0);
		ASSERT_TRUE(spit(config_folder() + "/skimtile.cfg",
			"First Run=0\nUpload Scores=" + std::to_string(upload) + "\nVideo Mode=0\n"));
		if(!server.empty())
		{
			ASSERT_TRUE(spit(config_folder() + "/settings.ini", "[Leaderboards]\nserver=" + server + "\n"));
		}
	}
	// GUEST and ALICE, who has seen every tutorial.
	void write_profiles() { ASSERT_TRUE(write_guest_and_alice(profiles_file())); }
	// A copy of the built data tree (by links) whose word list holds every
	// string of three and four letters, so that any three hops spell a word;
	// returns the list's checksum.
	unsigned long make_word_game_tree()
	{
		data_tree = make_temp_dir();
		std::string built = SKIMTILE_BINARY_DIR "/data";
		EXPECT_EQ(system(("mkdir -p '" + data_tree + "/data/misc'").c_str()), 0);
		link_entries(built, data_tree + "/data", "misc");
		link_entries(built + "/misc", data_tree + "/data/misc", "dictionary.txt");
		std::vector<std::string> words;
		char w[5] = { 0 };
		for(int length = 3; length <= 4; length++)
		{
			int total = length == 3 ? 26 * 26 * 26 : 26 * 26 * 26 * 26;
			for(int n = 0; n < total; n++)
			{
				int v = n;
				for(int i = length - 1; i >= 0; i--, v /= 26)
					w[i] = (char)('A' + v % 26);
				w[length] = 0;
				words.push_back(w);
			}
		}
		std::sort(words.begin(), words.end());
		std::string text;
		for(const std::string &word : words)
			text += word + " 9\n";
		std::string list = data_tree + "/data/misc/dictionary.txt";
		EXPECT_TRUE(spit(list, text));
		return (unsigned long)(unsigned int)qvf_checksum_file(list.c_str());
	}
	static void link_entries(const std::string &from, const std::string &to, const std::string &except)
	{
		DIR *dir = opendir(from.c_str());
		ASSERT_NE(dir, nullptr);
		while(struct dirent *entry = readdir(dir))
		{
			std::string name = entry->d_name;
			if(name == "." || name == ".." || name == except)
				continue;
			ASSERT_EQ(symlink((from + "/" + name).c_str(), (to + "/" + name).c_str()), 0) << name;
		}
		closedir(dir);
	}
	void launch(const std::string &folder = "")
	{
		std::string out = home + "/stdout.txt";
		pid = start_program_in(PROGRAM_TEST_BINARY, home, folder, true, out);
		ASSERT_GT(pid, 0);
		ASSERT_NE(window(), 0u) << "no window appeared";
		rest_pointer();
		e2e_run({ "xdotool", "windowfocus", std::to_string(win) });
		// Keys pressed while the data still loads would be lost.
		ASSERT_TRUE(wait_for("title", shows_title, 120.0)) << "no title screen";
		unlink((SHOTS + "title.png").c_str());
		ASSERT_TRUE(await("main")) << "the main menu";
	}
	// The pointer rests in a corner where no item lies, so that the keyboard
	// alone chooses; keys go to the window under the pointer.
	void rest_pointer() { ASSERT_TRUE(e2e_point(win, 4, 4)); }
	WINDOW_SHOT shot(const std::string &name)
	{
		WINDOW_SHOT picture;
		EXPECT_TRUE(window_shot(win, SHOTS + name + ".png", &picture)) << name;
		return picture;
	}
	// Pictures of the window until `shows` holds of one (frames come slowly in
	// a sanitizer build on a software renderer under load), at most `timeout`
	// seconds; the last picture is kept under `name`.
	bool wait_for(const std::string &name, bool (*shows)(const WINDOW_SHOT &), double timeout, WINDOW_SHOT *out = NULL)
	{
		return window_shot_wait(win, SHOTS + name + ".png", shows, timeout, out);
	}
	static bool shows_play(const WINDOW_SHOT &s) { return window_shot_count(&s, 430, 0, 640, 20, day_sky) > 1000; }
	static bool shows_dimmed_play(const WINDOW_SHOT &s)
	{
		return window_shot_count(&s, 430, 0, 640, 20, day_sky) < 50
			&& window_shot_count(&s, 0, 0, 640, 480, window_shot_title_backdrop) < 1000;
	}
	static bool shows_title(const WINDOW_SHOT &s)
	{
		return window_shot_count(&s, 0, 0, 640, 480, window_shot_title_backdrop) > 100000;
	}
	// The brackets around the word in hand at the top are red while the hand
	// is empty (or holds no word) and white around a word.
	static bool red_brackets(const WINDOW_SHOT &s)
	{
		return window_shot_count(&s, 150, 16, 330, 48,
				   [](uint32_t p)
				   {
					   int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
					   return r > 200 && g > 90 && g < 170 && b > 90 && b < 170;
				   })
			> 10;
	}
	static bool word_in_hand(const WINDOW_SHOT &s) { return !red_brackets(s); }
	// Closes the window and answers "REALLY QUIT?" with YES.
	int close_and_quit()
	{
		std::string seen;
		int status = close_and_answer(true, &seen);
		EXPECT_EQ(status, 0) << "the window showed " << seen;
		return status;
	}
	// From the main menu: GAME, PLAY, ALICE, the game type (`downs` presses
	// from nothing selected: 1 STORY, 2 CASUAL) and its first level, each menu
	// awaited before its keys.
	void start_game(int downs, bool story)
	{
		std::vector<std::string> type(downs, "Down");
		type.push_back("Return");
		std::vector<std::string> level = { "Down" };
		if(story)
			level.push_back("Down"); // past the INTRO row
		level.push_back("Return");
		std::string levels = menu_screens_levels(story ? SK_GAME_TYPE_STORY : SK_GAME_TYPE_CASUAL, false, 0);
		ASSERT_TRUE(walk({ { "main", -1, { "Down", "Return" } }, { "game", -1, { "Down", "Return" } },
			{ "profiles", -1, { "Down", "Down", "Return" } }, { "mode/locked", -1, type }, { levels, -1, level } }));
		ASSERT_TRUE(await("play")) << "no play screen";
		ASSERT_TRUE(wait_for(story ? "story_start" : "casual_start", shows_play, 120.0)) << "no play screen";
		ASSERT_TRUE(window_shot_wait_still(win, 120.0, window_shot_shows_play)) << "the avatar did not land";
	}
	SK_PROFILE read_alice()
	{
		SK_PROFILE copy;
		memset(&copy, 0, sizeof(copy));
		SK_PROFILES *table = sk_load_profiles(profiles_file().c_str());
		EXPECT_NE(table, nullptr);
		if(!table)
			return copy;
		EXPECT_GE(table->count, 2);
		copy = table->profile[1];
		copy.words = NULL;
		sk_destroy_profiles(table);
		return copy;
	}
};

TEST_F(GameEndProgram, ACasualGameOfANamedPlayerEndsOnTheBoardWithTheirRow)
{
	ASSERT_TRUE(leaderboard_server_start(&server, SKIMTILE_SOURCE_DIR "/tools/leaderboard_server.py"));
	unsigned long checksum = make_word_game_tree();
	write_settings(1, server.base); // ASK
	write_profiles();
	ASSERT_NO_FATAL_FAILURE(launch(data_tree));

	ASSERT_NO_FATAL_FAILURE(start_game(2, false));
	// Ten words of three hops around the middle 2x2 block, each exchanged on
	// the space the third hop ends on once the hops have spelled it; the next
	// word waits until the hand is empty again (a click made before the
	// exchange has run would fall to its latch).
	static const int block[4][2] = { { 3, 3 }, { 4, 3 }, { 4, 4 }, { 3, 4 } };
	int at = 0;
	for(int word = 0; word < 10; word++)
	{
		for(int hop = 1; hop <= 3; hop++)
		{
			const int *space = block[(at + hop) % 4];
			ASSERT_TRUE(e2e_click_space(win, space[0], space[1]));
		}
		at = (at + 3) % 4;
		std::string name = "casual_word_" + std::to_string(word + 1);
		ASSERT_TRUE(wait_for(name, word_in_hand, 120.0)) << "no word in hand for word " << word + 1;
		ASSERT_TRUE(e2e_click_space(win, block[at][0], block[at][1]));
		if(word < 9)
		{
			ASSERT_TRUE(wait_for(name, red_brackets, 120.0)) << "word " << word + 1 << " was not exchanged";
		}
		unlink((SHOTS + name + ".png").c_str());
		if(word == 4)
			shot("casual_play");
	}
	rest_pointer();
	ASSERT_TRUE(await("upload score")) << "UPLOAD SCORE?";
	ASSERT_TRUE(wait_for("upload_prompt", shows_dimmed_play, 120.0)) << "no end menu over the game";
	ASSERT_TRUE(running());

	// UPLOAD SCORE? YES: the board comes back with ALICE's row in white.
	ASSERT_TRUE(walk({ { "upload score", -1, { "Down", "Return" } }, { "board/own row", -1, {} } }));
	WINDOW_SHOT board;
	// Row 0 of the board (after centring y 100-124, 21 tiles from x 68).
	EXPECT_TRUE(wait_for(
		"board_own_row", [](const WINDOW_SHOT &s) { return window_shot_count(&s, 68, 100, 572, 124, white) > 40; },
		120.0, &board))
		<< "the player's row in white";
	EXPECT_LT(window_shot_count(&board, 68, 132, 572, 156, white), 5) << "the empty row below in black";

	// DONE: PLAY AGAIN or QUIT; QUIT goes to the title.
	ASSERT_TRUE(walk({ { "board/own row", -1, { "Up", "Return" } }, { "game done", -1, {} } }));
	shot("game_done");
	ASSERT_TRUE(walk({ { "game done", -1, { "Up", "Return" } } }));
	ASSERT_TRUE(wait_for("title_after_casual", shows_title, 120.0));
	ASSERT_TRUE(await("main")) << "the title's main menu";

	// Browsing from the game menu: STORY is empty, ">" shows CASUAL with
	// ALICE's row, now in black.
	ASSERT_TRUE(walk({ { "main", -1, { "Down", "Return" } }, { "game", -1, { "Down", "Down", "Down", "Return" } },
		{ "board", -1, {} } }));
	shot("board_story");
	ASSERT_TRUE(walk({ { "board", -1, { "Down", "Down", "Return" } } }));
	WINDOW_SHOT browsed;
	EXPECT_TRUE(wait_for(
		"board_browse", [](const WINDOW_SHOT &s) { return window_shot_count(&s, 68, 100, 572, 124, bright) > 1000; },
		120.0, &browsed))
		<< "the row's tiles";
	EXPECT_LT(window_shot_count(&browsed, 68, 100, 572, 124, white), 5) << "now in black";
	// DONE: the game menu.
	ASSERT_TRUE(walk({ { "board", -1, { "Up", "Return" } }, { "game", -1, {} } }));
	ASSERT_TRUE(running());
	close_and_quit();
	EXPECT_EQ(slurp(home + "/stdout.txt"), "");

	// The profile keeps the game; the uploaded score is no longer owed.
	SK_PROFILE alice = read_alice();
	EXPECT_EQ(alice.games_played, 1);
	EXPECT_GT(alice.high_score[1], 0);
	EXPECT_GE(alice.best_word[1], 0);
	EXPECT_FALSE(alice.flags & SK_PROFILE_FLAG_SCORE_CASUAL);
	// The server holds the row.
	ASSERT_TRUE(qvnet_initialize());
	char option[32];
	snprintf(option, sizeof(option), "%lu", checksum);
	QVNET_LEADERBOARD *casual = qvnet_get_leaderboard((server.base + SK_LEADERBOARD_QUERY_PATH).c_str(),
		SK_LEADERBOARD_GAME, SK_LEADERBOARD_VERSION, "casual", option, 10, false);
	EXPECT_NE(casual, nullptr);
	if(casual)
	{
		EXPECT_EQ(casual->entries, 1);
		if(casual->entries >= 1)
		{
			EXPECT_STREQ(casual->entry[0]->name, "ALICE");
			EXPECT_EQ(sk_decode_leaderboard_score(casual->entry[0]->score), (unsigned)alice.high_score[1]);
		}
		qvnet_destroy_leaderboard(casual);
	}
	qvnet_shutdown();
	al_uninstall_system();
}

TEST_F(GameEndProgram, OfflineBoardsThePauseAndClosingTheWindowDuringPlay)
{
	write_settings(0, "");
	write_profiles();
	ASSERT_NO_FATAL_FAILURE(launch());

	// LEADERBOARDS offline: DOWNLOAD FAILED at once; CANCEL to the game menu.
	ASSERT_TRUE(walk({ { "main", -1, { "Down", "Return" } }, { "game", -1, { "Down", "Down", "Down", "Return" } },
		{ "download failed", -1, {} } }));
	// No placeholder rows stand below the three lines of the prompt.
	WINDOW_SHOT failed;
	EXPECT_TRUE(wait_for(
		"download_failed",
		[](const WINDOW_SHOT &s)
		{
			return window_shot_count(&s, 60, 330, 580, 430, bright) < 50
				&& window_shot_count(&s, 100, 176, 540, 208, bright) > 2000;
		},
		120.0, &failed))
		<< "DOWNLOAD FAILED";
	ASSERT_TRUE(walk({ { "download failed", -1, { "Up", "Return" } }, { "game", -1, {} } }));
	EXPECT_TRUE(window_shot_wait_still(win, 120.0)) << "the game menu did not stand still";
	WINDOW_SHOT game_menu = shot("game_menu_again");
	EXPECT_GT(window_shot_count(&game_menu, 128, 64, 512, 110, bright), 2000) << "the logo over the game menu";

	// A CASUAL game: a few hops, the pause menu, on again, more hops.
	// PLAY, ALICE, CASUAL and its first level.
	ASSERT_TRUE(walk({ { "game", -1, { "Down", "Return" } }, { "profiles", -1, { "Down", "Down", "Return" } },
		{ "mode/locked", -1, { "Down", "Down", "Return" } },
		{ menu_screens_levels(SK_GAME_TYPE_CASUAL, false, 0), -1, { "Down", "Return" } }, { "play", -1, {} } }));
	ASSERT_TRUE(wait_for("offline_play", shows_play, 120.0)) << "no play screen";
	ASSERT_TRUE(window_shot_wait_still(win, 120.0, window_shot_shows_play)) << "the avatar did not land";
	for(int column : { 4, 5, 4 })
		ASSERT_TRUE(hop_to(column, 4));
	rest_pointer();
	ASSERT_TRUE(walk({ { "play", -1, { "Escape" } }, { "pause", -1, {} } }));
	shot("pause");
	// CONTINUE.
	ASSERT_TRUE(walk({ { "pause", -1, { "Up", "Return" } }, { "play", -1, {} } })) << "play did not come back";
	for(int column : { 3, 2 })
		ASSERT_TRUE(hop_to(column, 3));
	rest_pointer();
	EXPECT_TRUE(window_shot_wait_still(win, 120.0, window_shot_shows_play)) << "play did not stand still";

	// Closing the window: EXIT TO OS or KEEP PLAYING over the frozen game;
	// closing it again asks REALLY QUIT?, and YES ends the program.
	ASSERT_TRUE(await("play"));
	ASSERT_TRUE(x11_request_close(win));
	ASSERT_TRUE(await("exit")) << "the close menu";
	shot("close_menu");
	ASSERT_TRUE(running()) << "the game waits for an answer";
	ASSERT_TRUE(x11_request_close(win));
	ASSERT_TRUE(await("quit")) << "REALLY QUIT?";
	shot("really_quit");
	ASSERT_TRUE(walk({ { "quit", -1, { "Down", "Return" } } }));
	EXPECT_EQ(ended(120.0), 0);
	EXPECT_EQ(slurp(home + "/stdout.txt"), "");

	// The game's statistics were saved although the game was never left: its
	// five hops, and at least the ticks of its drop-in (23) and of those hops
	// (21 each); how many more passed is the machine's speed's.
	SK_PROFILE alice = read_alice();
	EXPECT_EQ(alice.games_played, 1);
	EXPECT_GE(alice.moves, 5);
	EXPECT_GE(alice.play_ticks, 23 + 5 * 21);
	al_uninstall_system();
}

TEST_F(GameEndProgram, AStoryGamePausedResumedAndLost)
{
	write_settings(2, ""); // MANUAL: the game-over menu follows the scene
	write_profiles();
	ASSERT_NO_FATAL_FAILURE(launch());
	ASSERT_NO_FATAL_FAILURE(start_game(1, true));

	// Escape: the game-over scene plays behind the STORY pause, then its menu.
	ASSERT_TRUE(walk({ { "play", -1, { "Escape" } }, { "story pause", -1, {} } }));
	EXPECT_TRUE(window_shot_wait_still(win, 120.0, shows_story_menu)) << "the STORY pause's menu did not show";
	shot("story_pause");
	// CONTINUE, through the continue scene.
	ASSERT_TRUE(walk({ { "story pause", -1, { "Up", "Return" } }, { "play", -1, {} } })) << "play did not come back";
	ASSERT_TRUE(wait_for("story_play", shows_play, 120.0)) << "the day sky of play did not come back";
	ASSERT_TRUE(window_shot_wait_still(win, 120.0, window_shot_shows_play)) << "play did not come back";
	ASSERT_TRUE(running());

	// Back and forth between two spaces: each hop drains the life and no
	// word is ever made, so the life runs out well within 70 hops. Each hop
	// is clicked on play standing still with its day sky and awaited where it
	// lands; once the sky has given way to the game-over scene no more clicks
	// are made, so none falls on the scene or on the menu that follows it.
	// Hazards strike on the game's clock meanwhile, so how many hops the life
	// lasts is the machine's speed's; what the test knows is the hops it saw
	// land. The last click may end the game before its landing can be seen:
	// a hop started on an empty life lands and ends the game at once, the
	// avatar flying off, while a hazard that ends the game first drops the
	// click. That click is a made hop or none, and the test cannot tell which.
	int landed_hops = 0;
	bool unseen_hop = false;
	for(int hop = 0; hop < 70 && !unseen_hop; hop++)
	{
		WINDOW_SHOT now;
		ASSERT_TRUE(window_shot_wait_still(win, 120.0, NULL, &now))
			<< "play did not stand still before hop " << hop + 1;
		if(!shows_play(now))
			break;
		bool landed = false;
		ASSERT_TRUE(hop_to_or_end(
			3 + (hop + 1) % 2, 3, [](const WINDOW_SHOT &s) { return !shows_play(s); }, &landed))
			<< "hop " << hop + 1;
		landed_hops += landed;
		unseen_hop = !landed;
	}
	rest_pointer();
	shot("game_over");
	ASSERT_TRUE(await("game over", 240.0)) << "the game-over menu";
	EXPECT_TRUE(window_shot_wait_still(win, 120.0, shows_story_menu))
		<< "the game-over menu did not show and stand still";
	WINDOW_SHOT over = shot("game_over_menu");
	EXPECT_LT(window_shot_count(&over, 0, 0, 640, 480, window_shot_title_backdrop), 1000) << "not back on the title";
	ASSERT_TRUE(running());

	// Escape on the game-over menu takes its last item, GIVE UP: the quit
	// scene, then the title.
	ASSERT_TRUE(walk({ { "game over", -1, { "Escape" } } }));
	WINDOW_SHOT title;
	EXPECT_TRUE(wait_for("title_after_story", shows_title, 120.0, &title)) << "the title";
	ASSERT_TRUE(await("main")) << "the title's main menu";
	title = shot("title_after_story");
	EXPECT_GT(window_shot_count(&title, 128, 64, 512, 110, bright), 2000) << "its logo over the main menu";
	close_and_quit();
	EXPECT_EQ(slurp(home + "/stdout.txt"), "");
	SK_PROFILE alice = read_alice();
	EXPECT_EQ(alice.games_played, 1);
	EXPECT_TRUE(alice.awards & SK_AWARD_LOSER) << "the life ran out";
	EXPECT_GE(alice.moves, landed_hops) << "the hops seen landing";
	EXPECT_LE(alice.moves, landed_hops + unseen_hop) << "more moves than hops clicked";
	al_uninstall_system();
}
