// Every row of every menu a player can reach, clicked once in the built
// program with a quick click (press and release with no pause, as a tap on a
// touchpad), each run from a fresh start on an X server of its own: whatever
// the row does, the program still answers the window's close button
// afterwards, the quit prompt's YES included, and ends cleanly. The rows'
// places come from the game's own menu builders, run here in the test; each
// click waits until its menu shows in the window, and a run's last click
// until its menu has gone (or the game it starts shows). A run may also press
// a key or close the window once a screen shows (the credits closed and taken
// back end on the title). Each run is a test of its own; a run that gives up keeps its last picture in the build folder
// as e2e_menus_<run>.png.
#include <gtest/gtest.h>
#include <X11/keysym.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <deque>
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
#include "support/window_shot.h"
#include "support/x11_window.h"
#include "title.h"
#include "tutorial_menu.h"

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

// An element of a menu on the 640x480 screen: its middle, its half width and
// height, and whether it draws tiles (an empty caption draws nothing).
struct Place
{
	float x, y, half_w, half_h;
	bool drawn;
};

// Every element of each menu, by a name of the menu as built for one
// situation ("mode/locked", "levels/casual/unlocked/1", ...).
std::map<std::string, std::vector<Place>> places;

void keep_places(const std::string &name, int id)
{
	std::vector<Place> points;
	QVF_GUI *gui = sk_menu[id];
	for(int i = 0; gui && i < gui->element_count; i++)
	{
		QVF_GUI_ELEMENT *e = &gui->element[i];
		float w = sk_menu_get_element_width(e), h = sk_menu_get_element_height(e);
		float left = gui->ox + e->ox - ((e->flags & QVF_GUI_CENTRED) ? w / 2 : 0);
		bool drawn = e->type == QVF_GUI_ELEMENT_TYPE_TEXT && e->text && e->text[0] && w > 0;
		points.push_back({ left + w / 2, gui->oy + e->oy + h / 2, w / 2, h / 2, drawn });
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
	sk_create_options_menu("INITIAL SETUP", "DONE");
	keep_places("setup", SK_MENU_OPTIONS);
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

/* What the window shows. */

// The face of a menu's letter tile, bluish grey whether it is pointed at or
// not (its letters are black), a little of what lies under it showing
// through; not the title's words nor a text box's light grey.
bool tile_face(uint32_t p)
{
	int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
	return r >= 70 && r <= 175 && g - r >= 2 && g - r <= 24 && b - g >= 6 && b - g <= 50;
}

// The light grey face of a text box (the privacy page's, the tutorial's).
bool box_face(uint32_t p)
{
	int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
	int hi = r > g ? (r > b ? r : b) : (g > b ? g : b);
	int lo = r < g ? (r < b ? r : b) : (g < b ? g : b);
	return lo >= 200 && hi - lo <= 12;
}

// The share of the pixels of a virtual rectangle for which `test` holds.
float share(const WINDOW_SHOT &s, float x0, float y0, float x1, float y1, bool (*test)(uint32_t))
{
	int all = window_shot_count(&s, x0, y0, x1, y1, [](uint32_t) { return true; });
	return all ? (float)window_shot_count(&s, x0, y0, x1, y1, test) / all : 0;
}

// Two pictures half a second apart show the same screen: no fade under way and
// no screen turning into another, though snow may fall, the title's words
// drift and the avatar move.
bool still(const WINDOW_SHOT &now, const WINDOW_SHOT &earlier)
{
	return earlier.width == now.width && earlier.height == now.height && now.width > 0
		&& fabs(window_shot_luminance(now) - window_shot_luminance(earlier)) < 1.0
		&& window_shot_changed(now, earlier) < 0.1f;
}

bool inside(const Place &place, float x, float y)
{
	return x >= place.x - place.half_w && x <= place.x + place.half_w && y >= place.y - place.half_h
		&& y <= place.y + place.half_h;
}

// The share of tile faces in a square an element's height across around
// virtual x on the element's middle line, `band` pixels above and below it.
float tile_share(const WINDOW_SHOT &shot, const Place &place, float x, float band)
{
	return share(shot, x - place.half_h, place.y - band, x + place.half_h, place.y + band, tile_face);
}

bool tile_at(const WINDOW_SHOT &shot, const Place &place, float x)
{
	return tile_share(shot, place, x, place.half_h - 3) >= 0.3f;
}

// Tiles from one end of the element to the other and none just past either
// end (unless another element of the menu lies there).
bool shows_element_exactly(const WINDOW_SHOT &shot, const Place &place, const std::vector<Place> &menu)
{
	float left = place.x - place.half_w, right = place.x + place.half_w;
	if(!tile_at(shot, place, left + place.half_h) || !tile_at(shot, place, right - place.half_h))
		return false;
	for(float x : { left - 10, right + 10 })
	{
		bool other = false;
		for(const Place &p : menu)
			other = other || (p.drawn && inside(p, x, place.y));
		if(!other
			&& share(shot, x - 4, place.y - place.half_h + 3, x + 4, place.y + place.half_h - 3, tile_face) > 0.25f)
			return false;
	}
	return true;
}

// Whether the picture shows menu `name`: a tile at the middle of each drawn
// element wider than one tile, and at least half of them tile for tile as
// built (a caption that shows a setting or a name may have another length).
// Single tiles (the arrows beside a setting, which show while it is pointed
// at, and buttons) need not show, unless the menu has nothing else, when
// one of them must.
bool shows_menu(const WINDOW_SHOT &shot, const std::string &name)
{
	const std::vector<Place> &menu = places[name];
	int wide = 0, exact = 0, singles = 0;
	for(const Place &place : menu)
	{
		if(!place.drawn)
			continue;
		if(place.half_w <= place.half_h)
		{
			singles += tile_at(shot, place, place.x);
			continue;
		}
		wide++;
		if(!tile_at(shot, place, place.x))
			return false;
		exact += shows_element_exactly(shot, place, menu);
	}
	return wide ? 2 * exact >= wide : singles > 0;
}

// Play or a scene, faded in: neither the title nor black, and standing still.
bool shows_play(const WINDOW_SHOT &now, const WINDOW_SHOT &earlier)
{
	return share(now, 0, 0, 640, 480, window_shot_title_backdrop) < 0.01f && window_shot_luminance(now) > 40
		&& still(now, earlier);
}

// The tutorial's welcome box over the board, right of its first line.
bool shows_tutorial(const WINDOW_SHOT &now, const WINDOW_SHOT &earlier)
{
	return shows_play(now, earlier) && share(now, 310, 186, 385, 204, box_face) > 0.6f;
}

// The title's backdrop with no menu over it.
bool shows_credits(const WINDOW_SHOT &s)
{
	if(share(s, 0, 0, 640, 480, window_shot_title_backdrop) < 0.5f)
		return false;
	for(const Place &place : places["main"])
		if(tile_share(s, place, place.x, 4) > 0.1f)
			return false;
	return true;
}

// The privacy page's text box across the middle of the title.
bool shows_privacy(const WINDOW_SHOT &s)
{
	return share(s, 40, 230, 600, 250, box_face) > 0.5f;
}

// The title again, whatever its menu.
bool shows_title(const WINDOW_SHOT &now, const WINDOW_SHOT &earlier)
{
	return share(now, 0, 0, 640, 480, window_shot_title_backdrop) > 0.4f && still(now, earlier);
}

// What a run's last click leads to: "play" (a game or a scene), "tutorial",
// "credits", "privacy", "title", or the name of a menu.
bool shows_screen(const std::string &screen, const WINDOW_SHOT &now, const WINDOW_SHOT &earlier)
{
	if(screen == "play")
		return shows_play(now, earlier);
	if(screen == "tutorial")
		return shows_tutorial(now, earlier);
	if(screen == "credits")
		return shows_credits(now);
	if(screen == "privacy")
		return shows_privacy(now);
	if(screen == "title")
		return shows_title(now, earlier);
	return shows_menu(now, screen);
}

/* The runs. */

// One click: an element of a menu, once that menu shows; or, with a key, that
// key pressed once the screen `awaits` names shows (as shows_screen names it);
// or, with `close`, the window's close button then.
struct Click
{
	std::string menu;
	int element;
	unsigned long key = 0;
	std::string awaits = "";
	bool close = false;
};

struct MenuRun
{
	std::string name;
	bool unlocked, first_run;
	std::vector<Click> clicks;
	// What the last click leads to (as shows_screen names it), waited for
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
	std::string lock = unlocked ? "unlocked" : "locked";
	int row = mode == SK_GAME_TYPE_MUSIC ? 5 : 1 + mode;
	return { { "main", 0 }, { "game", 0 }, { "profiles", 1 }, { "mode/" + lock, row } };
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
	all.push_back({ "GAME", false, false, { { "main", 0 } }, "game" });
	std::vector<Click> options = { { "main", 1 } };
	for(int row = 0; row < 5; row++)
	{
		options.push_back({ "options", 2 + 4 * row }); // the value
		options.push_back({ "options", 4 + 4 * row }); // >
		options.push_back({ "options", 3 + 4 * row }); // < (back to where it was)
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
		setup.push_back({ "setup", options[i].element });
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
		{ { "main", 0 }, { "game", 2 }, { "download failed", 0 }, { "download failed", 1 }, { "download failed", 2 },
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
	std::string story = levels(SK_GAME_TYPE_STORY, false, 0);
	all.push_back(
		{ "STORY, INTRO", false, false, plus(to_levels(SK_GAME_TYPE_STORY, false), { { story, 1 } }), "play" });
	all.push_back(
		{ "STORY, LEVEL 1", false, false, plus(to_levels(SK_GAME_TYPE_STORY, false), { { story, 2 } }), "play" });
	all.push_back(
		{ "STORY, BACK", false, false, plus(to_levels(SK_GAME_TYPE_STORY, false), { { story, 3 } }), "mode/locked" });
	for(int mode : { SK_GAME_TYPE_CASUAL, SK_GAME_TYPE_PUZZLE, SK_GAME_TYPE_GURU })
		all.push_back({ "mode " + std::to_string(mode) + ", LEVEL 1", false, false,
			plus(to_levels(mode, false), { { levels(SK_GAME_TYPE_CASUAL, false, 0), 2 } }), "play" });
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
			plus(to_levels(SK_GAME_TYPE_CASUAL, true), { { main_page, 1 + level } }), "play" });
	for(int level = 11; level <= 16; level++)
		all.push_back({ "CASUAL, level " + std::to_string(level), true, false,
			plus(to_levels(SK_GAME_TYPE_CASUAL, true), { { main_page, 12 }, { bonus, level - 9 } }), "play" });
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
		build_places();
	}
	unsigned long win = 0;
	int exit_status = -2; // -2 while the program runs
	WINDOW_SHOT picture = { 0, 0, {} };
	std::string kept_picture() const { return SHOTS + test_name({ GetParam(), 0 }) + ".png"; }
	// The program's window now (a video mode change makes a new one); 0
	// while there is none.
	unsigned long window()
	{
		int w, h;
		if(!win || !x11_window_size(win, &w, &h))
			win = running() ? x11_find_window(pid, 1.0) : 0;
		return win;
	}
	bool running()
	{
		if(exit_status == -2)
			exit_status = wait_program_or_running(pid, 0.0);
		return exit_status == -2;
	}
	// Waits up to `timeout` seconds for the program to end (killed after
	// that); its exit status, -1 when it crashed or did not end.
	int ended(double timeout)
	{
		if(running())
			exit_status = wait_program(pid, timeout);
		pid = -1;
		return exit_status;
	}
	// Pictures of the window until `shows` holds of the latest one (and of
	// the one taken at least half a second before it, for screens that
	// must stand still), while the program runs, for at most `timeout` seconds
	// (frames come slowly in a sanitizer build on a software renderer under
	// load). The last picture stays in `picture`.
	bool wait_until(std::function<bool(const WINDOW_SHOT &, const WINDOW_SHOT &)> shows, double timeout = 60.0)
	{
		double end = now() + timeout;
		std::deque<std::pair<double, WINDOW_SHOT>> taken;
		WINDOW_SHOT none = { 0, 0, {} };
		for(;;)
		{
			double at = now();
			if(window() && window_shot_take(win, &picture))
			{
				while(taken.size() > 1 && taken[1].first <= at - 0.5)
					taken.pop_front();
				const WINDOW_SHOT &earlier = !taken.empty() && taken[0].first <= at - 0.5 ? taken[0].second : none;
				if(shows(picture, earlier))
					return true;
				taken.push_back({ at, picture });
			}
			if(at > end || !running())
				return false;
			e2e_sleep(0.05);
		}
	}
	bool wait_until(bool (*shows)(const WINDOW_SHOT &), double timeout = 60.0)
	{
		return wait_until([shows](const WINDOW_SHOT &s, const WINDOW_SHOT &) { return shows(s); }, timeout);
	}
	// As wait_until, for what a test needs: on giving up the last picture is
	// kept in the build folder.
	bool await(const std::string &screen)
	{
		if(wait_until([&](const WINDOW_SHOT &s, const WINDOW_SHOT &e) { return shows_screen(screen, s, e); }))
			return true;
		window_shot_save(&picture, kept_picture());
		return false;
	}
	// A press and release with no pause between them at virtual point (x, y).
	bool quick_click(float x, float y)
	{
		return window() && e2e_point(win, x, y) && e2e_run({ "xdotool", "click", "1" }) == 0;
	}
	// Closes the window: the program ends, or the quit prompt ("REALLY QUIT?")
	// or the window-close menu of play and scenes (EXIT TO OS) comes up, and
	// its first choice, clicked as quickly, ends the program after its fade
	// to black. A screen that takes no close is asked again. Returns the exit
	// status, -1 when the program crashed or did not end.
	int close_and_answer(int *tries)
	{
		for(*tries = 1; *tries <= 6 && running(); (*tries)++)
		{
			WINDOW_SHOT before;
			if(!window() || !window_shot_take(win, &before) || !x11_request_close(win))
				break;
			// The prompt over the screen, drawn whole: the picture changed and
			// then stood still (or the quit prompt shows as built).
			WINDOW_SHOT prompt;
			bool shown = wait_until(
				[&](const WINDOW_SHOT &s, const WINDOW_SHOT &earlier)
				{
					prompt = s;
					return shows_menu(s, "quit") || (window_shot_changed(before, s) > 0.02f && still(s, earlier));
				},
				30.0);
			if(!running())
				break;
			if(!shown)
			{
				window_shot_save(&picture, kept_picture());
				continue;
			}
			// The quit prompt shows over the title and the pages, the
			// window-close menu mostly over a frozen, dimmed game or scene;
			// YES of the one lies where the other has nothing. The choice that
			// was the prompt's starts the fade to black.
			double shown_luminance = window_shot_luminance(prompt);
			std::vector<std::string> answers = { "quit", "exit" };
			if(!shows_menu(prompt, "quit"))
				answers = { "exit", "quit" };
			for(const std::string &menu : answers)
			{
				Place yes = places[menu][1];
				quick_click(yes.x, yes.y);
				if(wait_until([&](const WINDOW_SHOT &s, const WINDOW_SHOT &)
					   { return window_shot_luminance(s) < 0.8 * shown_luminance; },
					   10.0)
					|| !running())
					return ended(60.0);
			}
		}
		return ended(60.0);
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
	pid = start_program(PROGRAM, home, true, home + "/stdout.txt");
	ASSERT_GT(pid, 0);
	win = x11_find_window(pid, 60.0);
	ASSERT_NE(win, 0u) << "no window appeared; the program printed \"" << slurp(home + "/stdout.txt") << "\"";
	for(size_t i = 0; i < run.clicks.size(); i++)
	{
		const Click &click = run.clicks[i];
		if(click.close)
		{
			ASSERT_TRUE(await(click.awaits)) << "no " << click.awaits << " before closing, step " << i + 1;
			ASSERT_TRUE(window() && x11_request_close(win));
			continue;
		}
		if(click.key)
		{
			ASSERT_TRUE(await(click.awaits)) << "no " << click.awaits << " before key " << i + 1;
			ASSERT_TRUE(window() && x11_press_key(win, click.key));
			continue;
		}
		ASSERT_TRUE(places.count(click.menu)) << click.menu;
		const std::vector<Place> &menu = places[click.menu];
		ASSERT_LT(click.element, (int)menu.size()) << click.menu;
		ASSERT_TRUE(await(click.menu)) << "menu \"" << click.menu << "\" did not show for click " << i + 1;
		Place p = menu[click.element];
		ASSERT_TRUE(quick_click(p.x, p.y)) << click.menu << " " << click.element;
		ASSERT_TRUE(running()) << "the program ended after " << click.menu << " element " << click.element;
	}
	ASSERT_TRUE(await(run.then)) << "\"" << run.then << "\" did not show after the last click";
	ASSERT_TRUE(running()) << "the program ended after the last click";
	int tries = 0;
	double started = now();
	int status = close_and_answer(&tries);
	printf("%-40s closed after %d tries, %.1f s\n", run.name.c_str(), tries, now() - started);
	EXPECT_EQ(status, 0) << "the program did not end through the close button (" << tries << " tries)";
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
