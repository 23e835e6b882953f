// Every row of every menu a player can reach, clicked once in the built
// program with a quick click (press and release with no pause, as a tap on a
// touchpad), each from a fresh start: whatever the row does, the program
// still answers the window's close button afterwards, the quit prompt's YES
// included, and ends cleanly. The rows' places come from the game's own menu
// builders, run here in the test.
#include <gtest/gtest.h>
#include <X11/keysym.h>
#include <allegro5/allegro.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "end_menus.h"
#include "front_end.h"
#include "game.h"
#include "menu.h"
#include "menu_proc.h"
#include "music_mode.h"
#include "pause_menu.h"
#include "profile.h"
#include "profile_menu.h"
#include "skimtile.h"
#include "support/e2e_xdotool.h"
#include "support/files.h"
#include "support/front_fakes.h"
#include "support/program.h"
#include "support/program_test.h"
#include "support/x11_window.h"
#include "title.h"
#include "tutorial_menu.h"

static const char *const PROGRAM = PROGRAM_TEST_BINARY;
static const char *const SUPPRESSIONS = PROGRAM_TEST_SUPPRESSIONS;

namespace
{

double now(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

struct Point
{
	float x, y;
};

// The middle of every element of each menu, by a name of the menu as built for
// one situation ("mode/locked", "levels/casual/unlocked/1", ...).
std::map<std::string, std::vector<Point>> places;

void keep_places(const std::string &name, int id)
{
	std::vector<Point> points;
	QVF_GUI *gui = sk_menu[id];
	for(int i = 0; gui && i < gui->element_count; i++)
	{
		QVF_GUI_ELEMENT *e = &gui->element[i];
		float w = sk_menu_get_element_width(e), h = sk_menu_get_element_height(e);
		float left = gui->ox + e->ox - ((e->flags & QVF_GUI_CENTRED) ? w / 2 : 0);
		points.push_back({ left + w / 2, gui->oy + e->oy + h / 2 });
	}
	places[name] = points;
}

// Builds the menus in this process as the program builds them for a fresh
// home (the built-in GUEST alone, locked or with everything unlocked).
void build_places(void)
{
	front_fakes_reset();
	memset(&sk_game, 0, sizeof(sk_game));
	ASSERT_TRUE(sk_title_init());
	keep_places("main", SK_MENU_MAIN);
	keep_places("game", SK_MENU_GAME);
	keep_places("quit", SK_MENU_MAIN_QUIT);
	ASSERT_TRUE(sk_create_game_paused_exit_menu());
	keep_places("exit", SK_MENU_GAME_PAUSED_EXIT);
	ASSERT_TRUE(sk_create_name_entry_menu());
	keep_places("name", SK_MENU_PLAY_NEW);
	sk_create_options_menu("OPTIONS", "BACK");
	keep_places("options", SK_MENU_OPTIONS);
	ASSERT_TRUE(sk_create_overlay_music_menu());
	keep_places("scene buttons", SK_MENU_OVERLAY_MUSIC);
	ASSERT_TRUE(sk_create_overlay_paused_menu());
	keep_places("pause", SK_MENU_OVERLAY_PAUSED);
	ASSERT_TRUE(sk_create_tutorial_skip_menu());
	keep_places("skip tutorial", SK_MENU_TUTORIAL_SKIP);
	front_profiles.count = 1;
	strcpy(front_profiles.profile[0].name, "GUEST");
	ASSERT_TRUE(sk_create_play_menu());
	keep_places("profiles", SK_MENU_PLAY);
	// PROFILES and LEADERBOARDS: the GUEST's pages, locked and unlocked, and
	// the prompts a player meets there.
	ASSERT_TRUE(sk_create_profiles_menu());
	keep_places("profile list", SK_MENU_PROFILES);
	for(bool unlocked : { false, true })
	{
		front_profiles.profile[0].flags = unlocked ? SK_PROFILE_FLAG_UNLOCKED : 0;
		ASSERT_TRUE(sk_create_profile_menu(0));
		keep_places(std::string("profile page/") + (unlocked ? "unlocked" : "locked"), SK_MENU_PROFILE);
	}
	front_profiles.profile[0].flags = 0;
	sk_menu_proc_profile_high_scores(NULL, 1, NULL);
	keep_places("high scores", SK_MENU_PROFILE_HIGH_SCORES);
	sk_menu_proc_profile_stats(NULL, 2, NULL);
	keep_places("stats", SK_MENU_PROFILE_STATS);
	ASSERT_TRUE(sk_create_awards_menu(0));
	keep_places("awards", SK_MENU_AWARDS);
	keep_places("unlock", SK_MENU_PROFILE_UNLOCK);
	keep_places("download failed", SK_MENU_DOWNLOAD_FAILED);
	for(bool unlocked : { false, true })
	{
		front_profiles.profile[0].flags = unlocked ? SK_PROFILE_FLAG_UNLOCKED : 0;
		std::string lock = unlocked ? "unlocked" : "locked";
		ASSERT_TRUE(sk_create_play_mode_menu());
		keep_places("mode/" + lock, SK_MENU_PLAY_MODE);
		for(int mode : { SK_GAME_TYPE_STORY, SK_GAME_TYPE_CASUAL, SK_GAME_TYPE_MUSIC })
			for(int page : { 0, 1 })
			{
				sk_game.mode = mode;
				sk_level_page = page;
				ASSERT_TRUE(sk_create_play_select_menu());
				keep_places(
					"levels/" + std::to_string(mode) + "/" + lock + "/" + std::to_string(page), SK_MENU_PLAY_SELECT);
			}
	}
	sk_level_page = 0;
	sk_title_exit();
}

// One click: an element of a menu, and how long to wait after it; or, with
// a key, that key pressed instead.
struct Click
{
	std::string menu;
	int element;
	double wait;
	unsigned long key = 0;
};

struct MenuRun
{
	std::string name;
	bool unlocked, first_run;
	std::vector<Click> clicks;
	const char *saved_option = nullptr; // a line the options file holds afterwards, when given
};

// Waits after a click: a menu change takes a tick or two; a game starts after
// a second's fade and the level's set-up.
const double step = 0.25, game = 1.2;

// The clicks that lead from the title to the level list of a mode.
std::vector<Click> to_levels(int mode, bool unlocked)
{
	std::string lock = unlocked ? "unlocked" : "locked";
	int row = mode == SK_GAME_TYPE_MUSIC ? 5 : 1 + mode;
	return { { "main", 0, step }, { "game", 0, step }, { "profiles", 1, step }, { "mode/" + lock, row, step } };
}

std::vector<Click> plus(std::vector<Click> path, const std::vector<Click> &more)
{
	path.insert(path.end(), more.begin(), more.end());
	return path;
}

std::string levels(int mode, bool unlocked, int page)
{
	return "levels/" + std::to_string(mode) + "/" + (unlocked ? "unlocked" : "locked") + "/" + std::to_string(page);
}

std::vector<MenuRun> runs(void)
{
	std::vector<MenuRun> all;
	// The main menu; OPTIONS with every setting's value and arrows, then BACK.
	all.push_back({ "GAME", false, false, { { "main", 0, step } } });
	std::vector<Click> options = { { "main", 1, step } };
	for(int row = 0; row < 5; row++)
	{
		options.push_back({ "options", 2 + 4 * row, step }); // the value
		options.push_back({ "options", 4 + 4 * row, 1.0 });  // >
		options.push_back({ "options", 3 + 4 * row, 1.0 });  // < (back to where it was)
	}
	options.push_back({ "options", 21, step });
	// BACK saves every option, so the options file then holds the volumes.
	all.push_back({ "OPTIONS and its rows", false, false, options, "Music Volume=100" });
	all.push_back({ "CREDITS", false, false, { { "main", 2, 1.0 } } });
	all.push_back({ "PRIVACY", false, false, { { "main", 3, 1.0 } } });
	all.push_back({ "QUIT", false, false, { { "main", 4, step } } });
	all.push_back({ "QUIT, NO", false, false, { { "main", 4, step }, { "quit", 2, step } } });
	// The first run's set-up: the same rows, then DONE.
	std::vector<Click> setup(options.begin() + 1, options.end());
	all.push_back({ "INITIAL SETUP and its rows", false, true, setup, "First Run=0" });
	// The game menu: PROFILES and the GUEST's pages, each row of them, then
	// UNLOCK CONTENT? NO and YES; LEADERBOARDS offline with its RETRY and
	// CANCEL; BACK.
	std::vector<Click> to_page = { { "main", 0, step }, { "game", 1, step }, { "profile list", 1, step } };
	all.push_back({ "PROFILES, BACK", false, false,
		{ { "main", 0, step }, { "game", 1, step }, { "profile list", 0, step }, { "profile list", 2, step },
			{ "game", 3, step } } });
	std::vector<Click> high_scores = plus(to_page, { { "profile page/locked", 1, step } });
	for(int row = 0; row < 10; row++)
		high_scores.push_back({ "high scores", row, 0.1 });
	high_scores.push_back({ "high scores", 10, step });
	all.push_back({ "HIGH SCORES and its rows", false, false, high_scores });
	std::vector<Click> stats = plus(to_page, { { "profile page/locked", 2, step } });
	for(int row = 0; row < 8; row++)
		stats.push_back({ "stats", row, 0.1 });
	stats.push_back({ "stats", 8, step });
	std::vector<Click> awards = plus(stats, { { "profile page/locked", 3, step } });
	for(int row = 0; row < 9; row++)
		awards.push_back({ "awards", row, 0.1 });
	awards.push_back({ "awards", 9, step });
	all.push_back({ "STATS and AWARDS and their rows", false, false, awards });
	all.push_back({ "UNLOCK CONTENT? NO, YES, the page's BACK", false, false,
		plus(to_page,
			{ { "profile page/locked", 4, step }, { "unlock", 0, step }, { "unlock", 2, step },
				{ "profile page/locked", 4, step }, { "unlock", 1, step }, { "profile page/unlocked", 0, step },
				{ "profile page/unlocked", 4, step } }) });
	all.push_back({ "LEADERBOARDS offline, RETRY, CANCEL, BACK", false, false,
		{ { "main", 0, step }, { "game", 2, 1.0 }, { "download failed", 0, step }, { "download failed", 1, 1.0 },
			{ "download failed", 2, step }, { "game", 3, step } } });
	all.push_back({ "PLAY", false, false, { { "main", 0, step }, { "game", 0, step } } });
	// The profile list and the name entry.
	for(int row : { 1, 3 })
		all.push_back({ "profile row " + std::to_string(row), false, false,
			{ { "main", 0, step }, { "game", 0, step }, { "profiles", row, step } } });
	all.push_back({ "NEW PLAYER, the name, OK, CANCEL", false, false,
		{ { "main", 0, step }, { "game", 0, step }, { "profiles", 2, step }, { "name", 1, step }, { "name", 2, step },
			{ "name", 3, step } } });
	// The game types, each with the rows of its level list.
	all.push_back({ "game type BACK", false, false,
		{ { "main", 0, step }, { "game", 0, step }, { "profiles", 1, step }, { "mode/locked", 5, step } } });
	std::string story = levels(SK_GAME_TYPE_STORY, false, 0);
	all.push_back({ "STORY, INTRO", false, false, plus(to_levels(SK_GAME_TYPE_STORY, false), { { story, 1, game } }) });
	all.push_back(
		{ "STORY, LEVEL 1", false, false, plus(to_levels(SK_GAME_TYPE_STORY, false), { { story, 2, game } }) });
	all.push_back({ "STORY, BACK", false, false, plus(to_levels(SK_GAME_TYPE_STORY, false), { { story, 3, step } }) });
	for(int mode : { SK_GAME_TYPE_CASUAL, SK_GAME_TYPE_PUZZLE, SK_GAME_TYPE_GURU })
		all.push_back({ "mode " + std::to_string(mode) + ", LEVEL 1", false, false,
			plus(to_levels(mode, false), { { levels(SK_GAME_TYPE_CASUAL, false, 0), 2, game } }) });
	// The first CASUAL game teaches; Escape asks SKIP TUTORIAL?.
	for(int row : { 1, 2 })
		all.push_back({ "SKIP TUTORIAL? row " + std::to_string(row), false, false,
			plus(to_levels(SK_GAME_TYPE_CASUAL, false),
				{ { levels(SK_GAME_TYPE_CASUAL, false, 0), 2, 4.0 }, { "", 0, 1.0, XK_Escape },
					{ "skip tutorial", row, 1.0 } }) });
	all.push_back({ "CASUAL, BACK", false, false,
		plus(to_levels(SK_GAME_TYPE_CASUAL, false), { { levels(SK_GAME_TYPE_CASUAL, false, 0), 3, step } }) });
	// Everything unlocked: every level and the bonus page.
	std::string main_page = levels(SK_GAME_TYPE_CASUAL, true, 0), bonus = levels(SK_GAME_TYPE_CASUAL, true, 1);
	for(int level = 1; level <= 10; level++)
		all.push_back({ "CASUAL, level " + std::to_string(level), true, false,
			plus(to_levels(SK_GAME_TYPE_CASUAL, true), { { main_page, 1 + level, game } }) });
	for(int level = 11; level <= 16; level++)
		all.push_back({ "CASUAL, level " + std::to_string(level), true, false,
			plus(to_levels(SK_GAME_TYPE_CASUAL, true), { { main_page, 12, step }, { bonus, level - 9, game } }) });
	all.push_back({ "Bonus Levels, Main Levels, BACK", true, false,
		plus(to_levels(SK_GAME_TYPE_CASUAL, true),
			{ { main_page, 12, step }, { bonus, 8, step }, { main_page, 13, step } }) });
	// SCENE: a run with its four buttons and its pause menu.
	std::string scene = levels(SK_GAME_TYPE_MUSIC, true, 0);
	all.push_back({ "SCENE, its buttons and pause menu", true, false,
		plus(to_levels(SK_GAME_TYPE_MUSIC, true),
			{ { scene, 2, game }, { "scene buttons", 0, 1.0 }, { "scene buttons", 3, 1.0 }, { "scene buttons", 2, 0.5 },
				{ "scene buttons", 1, 0.5 }, { "pause", 1, 0.5 }, { "scene buttons", 1, 0.5 },
				{ "pause", 0, game } }) });
	return all;
}

class EndToEndMenus : public ::testing::Test
{
  protected:
	std::string home;
	pid_t pid = -1;
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		build_places();
	}
	void SetUp() override
	{
		if(!getenv("DISPLAY") || !*getenv("DISPLAY"))
			GTEST_SKIP() << "needs an X display";
		if(!e2e_have_tool("xdotool"))
			GTEST_SKIP() << "needs xdotool";
	}
	void TearDown() override { finish(); }
	void finish()
	{
		if(pid > 0)
			wait_program(pid, 0.0);
		pid = -1;
		win = 0;
		if(!home.empty())
			remove_tree(home);
		home.clear();
	}
	std::string data_folder() const { return home + "/.local/share/qvsoft/Skimtile"; }
	unsigned long win = 0;
	// The program's window now (a video mode change makes a new one).
	unsigned long window()
	{
		int w, h;
		if(!win || !x11_window_size(win, &w, &h))
			win = x11_find_window(pid, 5.0);
		return win;
	}
	// Waits until the title is drawn: the window's middle is no longer black.
	bool wait_for_title(double timeout)
	{
		for(double waited = 0; waited < timeout; waited += 0.1)
		{
			int w, h;
			std::vector<unsigned int> pixels;
			if(window() && x11_window_pixels(win, &w, &h, &pixels) && w > 0 && h > 0
				&& pixels[(size_t)(h / 2) * w + w / 2] != 0)
				return true;
			e2e_sleep(0.1);
		}
		return false;
	}
	// A press and release with no pause between them at virtual point (x, y).
	bool quick_click(float x, float y)
	{
		return window() && e2e_point(win, x, y) && e2e_run({ "xdotool", "click", "1" }) == 0;
	}
	bool running() const { return wait_program_or_running(pid, 0.0) == -2; }
	// Closes the window: the program ends, or the quit prompt comes up and its
	// YES, clicked as quickly, ends it (after the title's second of fading).
	// A screen that takes no close (a fade to play) is given a few tries.
	int close_and_answer(int *tries)
	{
		for(*tries = 1; *tries <= 6; (*tries)++)
		{
			if(!window() || !x11_request_close(win))
				break;
			int status = wait_program_or_running(pid, 1.0);
			if(status != -2)
				return status;
			// "REALLY QUIT?" answered YES, or, over play and scenes, EXIT TO OS.
			for(const char *menu : { "quit", "exit" })
			{
				Point yes = places[menu][1];
				quick_click(yes.x, yes.y);
				status = wait_program_or_running(pid, 2.5);
				if(status != -2)
					return status;
			}
		}
		return -2;
	}
};

TEST_F(EndToEndMenus, EveryRowClickedQuicklyLeavesTheProgramAnswering)
{
	// E2E_ONLY=<part of a run's name> runs only the runs so named.
	const char *only = getenv("E2E_ONLY");
	for(const MenuRun &run : runs())
	{
		if(only && run.name.find(only) == std::string::npos)
		{
			continue;
		}
		SCOPED_TRACE(run.name);
		home = make_test_home(SUPPRESSIONS);
		ASSERT_FALSE(home.empty());
		// The small window, moved away from the corner where other tests'
		// windows open, so that every click lands in this one.
		ASSERT_EQ(system(("mkdir -p '" + home + "/.config/qvsoft/Skimtile'").c_str()), 0);
		ASSERT_TRUE(spit(home + "/.config/qvsoft/Skimtile/skimtile.cfg",
			std::string("Video Mode=0\n") + (run.first_run ? "" : "First Run=0\n")));
		if(run.unlocked)
		{
			ASSERT_TRUE(write_unlocked_guest(data_folder()));
		}
		pid = start_program(PROGRAM, home, true, home + "/stdout.txt");
		ASSERT_GT(pid, 0);
		win = x11_find_window(pid, 30.0);
		ASSERT_NE(win, 0u) << "no window appeared";
		e2e_run({ "xdotool", "windowmove", std::to_string(win), "640", "540" });
		ASSERT_TRUE(wait_for_title(30.0)) << "no title appeared";
		e2e_sleep(0.3);
		for(const Click &click : run.clicks)
		{
			if(click.key)
			{
				ASSERT_TRUE(window() && x11_press_key(win, click.key));
				e2e_sleep(click.wait);
				continue;
			}
			const std::vector<Point> &menu = places[click.menu];
			ASSERT_LT(click.element, (int)menu.size()) << click.menu;
			Point p = menu[click.element];
			ASSERT_TRUE(quick_click(p.x, p.y)) << click.menu << " " << click.element;
			e2e_sleep(click.wait);
			ASSERT_TRUE(running()) << "the program ended after " << click.menu << " element " << click.element;
		}
		int tries = 0;
		double started = now();
		int status = close_and_answer(&tries);
		printf("%-40s closed after %d tries, %.1f s\n", run.name.c_str(), tries, now() - started);
		EXPECT_EQ(status, 0) << "the program did not end through the close button (" << tries << " tries)";
		std::string out = slurp(home + "/stdout.txt");
		EXPECT_EQ(out, "");
		if(run.saved_option)
		{
			std::string options = slurp(home + "/.config/qvsoft/Skimtile/skimtile.cfg");
			EXPECT_NE(options.find(run.saved_option), std::string::npos) << options;
		}
		finish();
	}
}

} // namespace
