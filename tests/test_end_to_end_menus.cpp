// Every row of every menu a player can reach, clicked once in the built
// program with a quick click (press and release with no pause, as a tap on a
// touchpad), each run from a fresh start on an X server of its own: whatever
// the row does, the program still answers the window's close button
// afterwards, the quit prompt's YES included, and ends cleanly. The rows'
// places and captions come from the game's own menu builders, run here in
// the test; each click waits until its menu shows in the window, and a run's
// last click until the screen it leads to shows. A run may also press
// a key or close the window once a screen shows (the credits closed and taken
// back end on the title). Each run is a test of its own; a run that gives up
// keeps its last picture in the build folder as e2e_menus_<run>.png (and the
// prompt it answered last as e2e_menus_<run>_prompt.png).
#include <gtest/gtest.h>
#include <X11/keysym.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "game.h"
#include "support/e2e_xdotool.h"
#include "support/files.h"
#include "support/menu_screens.h"
#include "support/program.h"
#include "support/program_test.h"
#include "support/window_shot.h"
#include "support/x11_window.h"

static const char *const PROGRAM = PROGRAM_TEST_BINARY;
static const std::string SHOTS = SKIMTILE_BINARY_DIR "/e2e_menus_";

namespace
{

double now(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

/* The runs. */

// One click: an element of a menu, once that menu shows; or, with a key, that
// key pressed once the screen `awaits` names shows (as menu_screens_seen
// names it); or, with `close`, the window's close button then. With
// `comes_back`, the element brings its own menu back unchanged, and the
// click's effect is awaited (click_and_await_again) before the next; with a
// `value`, the element is an arrow beside a setting, and the menu is awaited
// with the setting's element `value_element` showing that new value
// (click_and_await_value).
struct Click
{
	std::string menu;
	int element;
	unsigned long key = 0;
	std::string awaits = "";
	bool close = false;
	bool comes_back = false;
	int value_element = -1;
	std::string value = "";
};

// A click on an element that brings its own menu back.
Click again(const std::string &menu, int element)
{
	Click click = { menu, element };
	click.comes_back = true;
	return click;
}

// A click on an arrow whose setting then shows `value`.
Click arrow(const std::string &menu, int element, int value_element, const std::string &value)
{
	Click click = { menu, element };
	click.value_element = value_element;
	click.value = value;
	return click;
}

struct MenuRun
{
	std::string name;
	bool unlocked, first_run;
	std::vector<Click> clicks;
	// What the last click leads to (as menu_screens_shows names it), waited for
	// before the window is closed.
	std::string then;
	const char *saved_option = nullptr; // a line the options file holds afterwards, when given
};

void PrintTo(const MenuRun &run, std::ostream *os)
{
	*os << run.name;
}

// The clicks that lead from the title to the level list of a mode.
std::vector<Click> to_levels(int mode, bool unlocked)
{
	std::vector<Click> clicks;
	for(const MENU_STEP &step : route_to_levels(mode, unlocked))
		clicks.push_back({ step.screen, step.element });
	return clicks;
}

std::vector<Click> plus(std::vector<Click> path, const std::vector<Click> &more)
{
	path.insert(path.end(), more.begin(), more.end());
	return path;
}

std::string levels(int mode, bool unlocked, int page)
{
	return menu_screens_levels(mode, unlocked, page);
}

std::vector<MenuRun> runs(void)
{
	std::vector<MenuRun> all;
	// The main menu; OPTIONS with every setting's value and arrows, then BACK.
	// An arrow shows the menu afresh with the setting's new value (the video
	// mode's also resizes the window: on the test's 1280x1024 screen the
	// medium window is the next), which is awaited before the next click.
	all.push_back({ "GAME", false, false, { { "main", 0 } }, "game" });
	static const char *const value[5] = { "AUTO", "100%", "100%", "SMALL WINDOW", "ASK" };
	static const char *const next[5] = { "MOUSE ONLY", "105%", "105%", "MEDIUM WINDOW", "MANUAL" };
	std::vector<Click> options = { { "main", 1 } };
	for(int row = 0; row < 5; row++)
	{
		options.push_back({ "options", 2 + 4 * row });                             // the value
		options.push_back(arrow("options", 4 + 4 * row, 2 + 4 * row, next[row]));  // >
		options.push_back(arrow("options", 3 + 4 * row, 2 + 4 * row, value[row])); // < (back to where it was)
	}
	options.push_back({ "options", 21 });
	// BACK saves every option, so the options file then holds the volumes.
	all.push_back({ "OPTIONS and its rows", false, false, options, "main", "Music Volume=100" });
	all.push_back({ "CREDITS", false, false, { { "main", 2 } }, "credits" });
	// The window closed over the credits and KEEP PLAYING: the credits go on,
	// and Escape leaves them for the title's main menu as ever, no game.
	all.push_back({ "CREDITS, close, KEEP PLAYING, Escape", false, false,
		{ { "main", 2 }, { "", 0, 0, "credits", true }, { "exit", 2 }, { "", 0, XK_Escape, "credits" } }, "main" });
	all.push_back({ "PRIVACY", false, false, { { "main", 3 } }, "privacy" });
	all.push_back({ "QUIT", false, false, { { "main", 4 } }, "quit" });
	all.push_back({ "QUIT, NO", false, false, { { "main", 4 }, { "quit", 2 } }, "main" });
	// The first run's set-up: the same rows, then DONE.
	std::vector<Click> setup;
	for(size_t i = 1; i < options.size(); i++)
	{
		Click click = options[i];
		click.menu = "setup";
		setup.push_back(click);
	}
	all.push_back({ "INITIAL SETUP and its rows", false, true, setup, "main", "First Run=0" });
	// The game menu: PROFILES and the GUEST's pages, each row of them, then
	// UNLOCK CONTENT? NO and YES; LEADERBOARDS offline with its RETRY and
	// CANCEL; BACK.
	std::vector<Click> to_page = { { "main", 0 }, { "game", 1 }, { "profile list", 1 } };
	all.push_back({ "PROFILES, BACK", false, false,
		{ { "main", 0 }, { "game", 1 }, { "profile list", 0 }, { "profile list", 2 }, { "game", 3 } }, "main" });
	std::vector<Click> high_scores = plus(to_page, { { "profile page/locked", 1 } });
	for(int row = 0; row < 10; row++)
		high_scores.push_back({ "high scores", row });
	high_scores.push_back({ "high scores", 10 });
	all.push_back({ "HIGH SCORES and its rows", false, false, high_scores, "profile page/locked" });
	std::vector<Click> stats = plus(to_page, { { "profile page/locked", 2 } });
	for(int row = 0; row < 8; row++)
		stats.push_back({ "stats", row });
	stats.push_back({ "stats", 8 });
	std::vector<Click> awards = plus(stats, { { "profile page/locked", 3 } });
	for(int row = 0; row < 9; row++)
		awards.push_back({ "awards", row });
	awards.push_back({ "awards", 9 });
	all.push_back({ "STATS and AWARDS and their rows", false, false, awards, "profile page/locked" });
	all.push_back({ "UNLOCK CONTENT? NO, YES, the page's BACK", false, false,
		plus(to_page,
			{ { "profile page/locked", 4 }, { "unlock", 0 }, { "unlock", 2 }, { "profile page/locked", 4 },
				{ "unlock", 1 }, { "profile page/unlocked", 0 }, { "profile page/unlocked", 4 } }),
		"profile list" });
	all.push_back({ "LEADERBOARDS offline, RETRY, CANCEL, BACK", false, false,
		{ { "main", 0 }, { "game", 2 }, { "download failed", 0 }, again("download failed", 1), { "download failed", 2 },
			{ "game", 3 } },
		"main" });
	all.push_back({ "PLAY", false, false, { { "main", 0 }, { "game", 0 } }, "profiles" });
	// The profile list (the GUEST, then BACK) and the name entry.
	all.push_back(
		{ "profile row 1", false, false, { { "main", 0 }, { "game", 0 }, { "profiles", 1 } }, "mode/locked" });
	all.push_back({ "profile row 3", false, false, { { "main", 0 }, { "game", 0 }, { "profiles", 3 } }, "game" });
	all.push_back({ "NEW PLAYER, the name, OK, CANCEL", false, false,
		{ { "main", 0 }, { "game", 0 }, { "profiles", 2 }, { "name", 1 }, { "name", 2 }, { "name", 3 } }, "profiles" });
	// The game types, each with the rows of its level list.
	all.push_back({ "game type BACK", false, false,
		{ { "main", 0 }, { "game", 0 }, { "profiles", 1 }, { "mode/locked", 5 } }, "profiles" });
	// The GUEST sees the tutorial in every game: a level opens on its welcome
	// over the board.
	std::string story = levels(SK_GAME_TYPE_STORY, false, 0);
	all.push_back(
		{ "STORY, INTRO", false, false, plus(to_levels(SK_GAME_TYPE_STORY, false), { { story, 1 } }), "play" });
	all.push_back(
		{ "STORY, LEVEL 1", false, false, plus(to_levels(SK_GAME_TYPE_STORY, false), { { story, 2 } }), "tutorial" });
	all.push_back(
		{ "STORY, BACK", false, false, plus(to_levels(SK_GAME_TYPE_STORY, false), { { story, 3 } }), "mode/locked" });
	for(int mode : { SK_GAME_TYPE_CASUAL, SK_GAME_TYPE_PUZZLE, SK_GAME_TYPE_GURU })
		all.push_back({ "mode " + std::to_string(mode) + ", LEVEL 1", false, false,
			plus(to_levels(mode, false), { { levels(SK_GAME_TYPE_CASUAL, false, 0), 2 } }), "tutorial" });
	// The window closed over the first PUZZLE game's tutorial, the pointer
	// still where LEVEL 1 was: the window-close menu lies over a board whose
	// every tile is in reach, its EXIT TO OS pointed at.
	all.push_back({ "PUZZLE, LEVEL 1, its tutorial", false, false,
		plus(to_levels(SK_GAME_TYPE_PUZZLE, false), { { levels(SK_GAME_TYPE_CASUAL, false, 0), 2 } }), "tutorial" });
	// The first CASUAL game teaches; Escape asks SKIP TUTORIAL?.
	for(int row : { 1, 2 })
		all.push_back({ "SKIP TUTORIAL? row " + std::to_string(row), false, false,
			plus(to_levels(SK_GAME_TYPE_CASUAL, false),
				{ { levels(SK_GAME_TYPE_CASUAL, false, 0), 2 }, { "", 0, XK_Escape, "tutorial" },
					{ "skip tutorial", row } }),
			row == 1 ? "play" : "tutorial" });
	all.push_back({ "CASUAL, BACK", false, false,
		plus(to_levels(SK_GAME_TYPE_CASUAL, false), { { levels(SK_GAME_TYPE_CASUAL, false, 0), 3 } }), "mode/locked" });
	// Everything unlocked: every level and the bonus page.
	std::string main_page = levels(SK_GAME_TYPE_CASUAL, true, 0), bonus = levels(SK_GAME_TYPE_CASUAL, true, 1);
	for(int level = 1; level <= 10; level++)
		all.push_back({ "CASUAL, level " + std::to_string(level), true, false,
			plus(to_levels(SK_GAME_TYPE_CASUAL, true), { { main_page, 1 + level } }), "tutorial" });
	for(int level = 11; level <= 16; level++)
		all.push_back({ "CASUAL, level " + std::to_string(level), true, false,
			plus(to_levels(SK_GAME_TYPE_CASUAL, true), { { main_page, 12 }, { bonus, level - 9 } }), "tutorial" });
	all.push_back({ "Bonus Levels, Main Levels, BACK", true, false,
		plus(to_levels(SK_GAME_TYPE_CASUAL, true), { { main_page, 12 }, { bonus, 8 }, { main_page, 13 } }),
		"mode/unlocked" });
	// SCENE: a run with its four buttons and its pause menu; QUIT leads back
	// to the title.
	std::string scene = levels(SK_GAME_TYPE_MUSIC, true, 0);
	all.push_back({ "SCENE, its buttons and pause menu", true, false,
		plus(to_levels(SK_GAME_TYPE_MUSIC, true),
			{ { scene, 2 }, { "scene buttons", 0 }, { "scene buttons", 3 }, { "scene buttons", 2 },
				{ "scene buttons", 1 }, { "pause", 1 }, { "scene buttons", 1 }, { "pause", 0 } }),
		"title" });
	return all;
}

// A run's name as a test name: letters and digits, the rest as "_".
std::string test_name(const ::testing::TestParamInfo<MenuRun> &info)
{
	std::string name;
	for(char c : info.param.name)
		name += isalnum((unsigned char)c) ? c : '_';
	return name;
}

class EndToEndMenus : public ProgramTest, public ::testing::WithParamInterface<MenuRun>
{
  protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
		menu_screens_build();
	}
	std::string kept_picture() const override { return SHOTS + test_name({ GetParam(), 0 }) + ".png"; }
	// Keeps the prompt answered last and the window after the answer.
	void keep_pictures(void)
	{
		window_shot_save(&prompt, SHOTS + test_name({ GetParam(), 0 }) + "_prompt.png");
		window_shot_save(&picture, kept_picture());
	}
};

TEST_P(EndToEndMenus, LeavesTheProgramAnswering)
{
	const MenuRun &run = GetParam();
	unlink(kept_picture().c_str());
	// The small window, past the first run's set-up unless the run is about it.
	ASSERT_EQ(system(("mkdir -p '" + config_folder() + "'").c_str()), 0);
	ASSERT_TRUE(spit(config_file(), std::string("Video Mode=0\n") + (run.first_run ? "" : "First Run=0\n")));
	if(run.unlocked)
	{
		ASSERT_TRUE(write_unlocked_guest(data_folder()));
	}
	ASSERT_TRUE(start());
	win = x11_find_window(pid, 120.0);
	ASSERT_NE(win, 0u) << "no window appeared; the program printed \"" << slurp(home + "/stdout.txt") << "\"";
	for(size_t i = 0; i < run.clicks.size(); i++)
	{
		const Click &click = run.clicks[i];
		if(click.close)
		{
			ASSERT_TRUE(await(click.awaits)) << "before closing, step " << i + 1;
			ASSERT_TRUE(window() && x11_request_close(win));
			continue;
		}
		if(click.key)
		{
			ASSERT_TRUE(await(click.awaits)) << "before key " << i + 1;
			ASSERT_TRUE(window() && x11_press_key(win, click.key));
			continue;
		}
		ASSERT_TRUE(menu_places.count(click.menu)) << click.menu;
		ASSERT_LT(click.element, (int)menu_places[click.menu].size()) << click.menu;
		ASSERT_TRUE(await(click.menu)) << "for click " << i + 1;
		if(click.comes_back)
		{
			ASSERT_TRUE(click_and_await_again(click.menu, click.element)) << "click " << i + 1;
		}
		else if(click.value_element >= 0)
		{
			ASSERT_TRUE(click_and_await_value(click.menu, click.element, click.value_element, click.value))
				<< "click " << i + 1;
		}
		else
		{
			ASSERT_TRUE(click_element(click.menu, click.element)) << click.menu << " " << click.element;
		}
		ASSERT_TRUE(running()) << "the program ended after " << click.menu << " element " << click.element;
	}
	ASSERT_TRUE(await(run.then)) << "after the last click";
	ASSERT_TRUE(running()) << "the program ended after the last click";
	double started = now();
	std::string seen;
	int status = close_and_answer(false, &seen);
	printf("%-40s closed after %d tries, %.1f s\n", run.name.c_str(), close_tries, now() - started);
	EXPECT_EQ(status, 0) << "the program did not end through the close button; the window showed " << seen;
	if(status != 0)
		keep_pictures();
	std::string out = slurp(home + "/stdout.txt");
	EXPECT_EQ(out, "");
	if(run.saved_option)
	{
		std::string options = slurp(config_file());
		EXPECT_NE(options.find(run.saved_option), std::string::npos) << options;
	}
}

INSTANTIATE_TEST_SUITE_P(Row, EndToEndMenus, ::testing::ValuesIn(runs()), test_name);

} // namespace
