// What a program test sees of the game's screens: the menus' places, built
// here by the game's own menu builders, and which screen a picture shows.
#include "support/menu_screens.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>

#include "end_menus.h"
#include "front_end.h"
#include "game.h"
#include "leaderboard_menu.h"
#include "leaderboards.h"
#include "menu.h"
#include "menu_proc.h"
#include "music_mode.h"
#include "pause_menu.h"
#include "profile.h"
#include "profile_menu.h"
#include "qvf/leaderboard.h"
#include "skimtile.h"
#include "support/front_fakes.h"
#include "title.h"
#include "tutorial_menu.h"

std::map<std::string, std::vector<MENU_PLACE>> menu_places;

namespace
{

void keep_places(const std::string &name, int id)
{
	std::vector<MENU_PLACE> points;
	QVF_GUI *gui = sk_menu[id];
	for(int i = 0; gui && i < gui->element_count; i++)
	{
		QVF_GUI_ELEMENT *e = &gui->element[i];
		float w = sk_menu_get_element_width(e), h = sk_menu_get_element_height(e);
		float left = gui->ox + e->ox - ((e->flags & QVF_GUI_CENTRED) ? w / 2 : 0);
		bool drawn = e->type == QVF_GUI_ELEMENT_TYPE_TEXT && e->text && e->text[0] && w > 0;
		bool centred = (e->flags & QVF_GUI_CENTRED) != 0, selectable = !(e->flags & QVF_GUI_STATIC);
		points.push_back({ left + w / 2, gui->oy + e->oy + h / 2, w / 2, h / 2, drawn, centred, selectable });
	}
	menu_places[name] = points;
}

// The board as the program shows it once its rows are in, empty: browsed
// from the game menu (arrows beside both captions) or after an upload.
void keep_board(const std::string &name, int style)
{
	QVNET_LEADERBOARD *board = (QVNET_LEADERBOARD *)calloc(1, sizeof(QVNET_LEADERBOARD));
	ASSERT_NE(board, nullptr);
	sk_leaderboard = board;
	sk_leaderboard_style = style;
	sk_leaderboard_spot = -1;
	ASSERT_TRUE(sk_create_leaderboard_menu(SK_GAME_TYPE_CASUAL, 0));
	keep_places(name, SK_MENU_LEADERBOARDS);
	sk_leaderboard = NULL;
	sk_leaderboard_style = 0;
	free(board);
}

// Each profile's own pages, by its place in the table (its page also as it
// shows once UNLOCK CONTENT has been answered YES).
void keep_pages(int count)
{
	for(int i = 0; i < count; i++)
	{
		std::string at = "/" + std::to_string(i);
		int flags = front_profiles.profile[i].flags;
		front_profiles.profile[i].flags |= SK_PROFILE_FLAG_UNLOCKED;
		ASSERT_TRUE(sk_create_profile_menu(i));
		keep_places("profile page" + at + "/unlocked", SK_MENU_PROFILE);
		front_profiles.profile[i].flags = flags;
		ASSERT_TRUE(sk_create_profile_menu(i));
		keep_places("profile page" + at, SK_MENU_PROFILE);
		sk_menu_proc_profile_high_scores(NULL, 1, NULL);
		keep_places("high scores" + at, SK_MENU_PROFILE_HIGH_SCORES);
		sk_menu_proc_profile_stats(NULL, 2, NULL);
		keep_places("stats" + at, SK_MENU_PROFILE_STATS);
		ASSERT_TRUE(sk_create_awards_menu(i));
		keep_places("awards" + at, SK_MENU_AWARDS);
	}
}

} // namespace

void menu_screens_build(const std::vector<std::string> &profiles)
{
	static SK_PROFILES table;
	memset(&table, 0, sizeof(table));
	for(size_t i = 0; i < profiles.size() && i < SK_MAX_PROFILES; i++)
	{
		snprintf(table.profile[i].name, SK_PROFILE_NAME_SIZE, "%s", profiles[i].c_str());
		table.count++;
	}
	menu_screens_build_for(&table);
}

void menu_screens_build_for(const SK_PROFILES *table)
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
	// The table without its word lists, which no menu shows.
	int count = table->count < 0 ? 0 : table->count > SK_MAX_PROFILES ? SK_MAX_PROFILES : table->count;
	for(int i = 0; i < count; i++)
	{
		front_profiles.profile[i] = table->profile[i];
		front_profiles.profile[i].words = NULL;
		front_profiles.profile[i].capacity = front_profiles.profile[i].count = 0;
	}
	front_profiles.count = count;
	int guest_flags = front_profiles.profile[0].flags;
	ASSERT_TRUE(sk_create_play_menu());
	keep_places("profiles", SK_MENU_PLAY);
	// PROFILES and LEADERBOARDS: the GUEST's pages, locked and unlocked, and
	// the prompts a player meets there.
	ASSERT_TRUE(sk_create_profiles_menu());
	keep_places("profile list", SK_MENU_PROFILES);
	keep_pages(count);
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
	keep_places("delete", SK_MENU_PROFILE_DELETE);
	keep_places("download failed", SK_MENU_DOWNLOAD_FAILED);
	keep_places("upload failed", SK_MENU_UPLOAD_FAILED);
	keep_places("upload score", SK_MENU_UPLOAD);
	keep_board("board", 0);
	keep_board("board/own row", 1);
	// The ends of a game: CASUAL's and the others', and STORY's pause and
	// game over over their scene.
	keep_places("game done", SK_MENU_GAME_DONE);
	keep_places("story pause", SK_MENU_GAME_PAUSED);
	keep_places("game over", SK_MENU_GAME_OVER);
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
				keep_places(menu_screens_levels(mode, unlocked, page), SK_MENU_PLAY_SELECT);
			}
	}
	front_profiles.profile[0].flags = guest_flags;
	sk_level_page = 0;
	sk_title_exit();
}

namespace
{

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

} // namespace

bool menu_screens_still(const WINDOW_SHOT &now, const WINDOW_SHOT &earlier)
{
	return earlier.width == now.width && earlier.height == now.height && now.width > 0
		&& fabs(window_shot_luminance(now) - window_shot_luminance(earlier)) < 1.0
		&& window_shot_changed(now, earlier) < 0.1f;
}

namespace
{

bool inside(const MENU_PLACE &place, float x, float y)
{
	return x >= place.x - place.half_w && x <= place.x + place.half_w && y >= place.y - place.half_h
		&& y <= place.y + place.half_h;
}

// The share of tile faces in a square an element's height across around
// virtual x on the element's middle line, `band` pixels above and below it.
float tile_share(const WINDOW_SHOT &shot, const MENU_PLACE &place, float x, float band)
{
	return share(shot, x - place.half_h, place.y - band, x + place.half_h, place.y + band, tile_face);
}

bool tile_at(const WINDOW_SHOT &shot, const MENU_PLACE &place, float x)
{
	return tile_share(shot, place, x, place.half_h - 3) >= 0.3f;
}

// Whether tiles lie at virtual x on the element's middle line that belong to
// no other element of the menu.
bool foreign_tile_at(const WINDOW_SHOT &shot, const MENU_PLACE &place, const std::vector<MENU_PLACE> &menu, float x)
{
	for(const MENU_PLACE &p : menu)
		if(p.drawn && inside(p, x, place.y))
			return false;
	return share(shot, x - 4, place.y - place.half_h + 3, x + 4, place.y + place.half_h - 3, tile_face) > 0.25f;
}

// Whether a column of the element's middle band holds no tile face.
bool bare_column(const WINDOW_SHOT &shot, const MENU_PLACE &place, float x)
{
	return share(shot, x, place.y - place.half_h + 2, x + 1, place.y + place.half_h - 2, tile_face) == 0;
}

// The tiles of an element stand side by side, a seam of a few pixels
// between them; a board's tiles stand apart, with wider gaps and taller
// letters between their faces. Whether a bare stretch of the element's
// middle band is anything but such a seam.
bool gap_inside(const WINDOW_SHOT &shot, const MENU_PLACE &place)
{
	float size = 2 * place.half_h, left = place.x - place.half_w, right = place.x + place.half_w;
	float bare_from = 0;
	int bare = 0;
	for(float x = left + 2; x < right - 2; x += 1)
	{
		if(bare_column(shot, place, x))
		{
			if(bare++ == 0)
				bare_from = x;
			continue;
		}
		if(bare == 0)
			continue;
		float seam = left + size * roundf(((bare_from + x - 1) / 2 - left) / size);
		if(bare > 5 || bare_from < seam - 4 || x - 1 > seam + 3)
			return true;
		bare = 0;
	}
	return false;
}

// Tiles from one end of the element to the other, side by side, and no
// longer element in its place: one of those reaches past the element's right
// end, and past both ends when it is centred. A tile past one end of a
// centred element is something else's (a board tile beside a menu over play).
bool shows_element_exactly(const WINDOW_SHOT &shot, const MENU_PLACE &place, const std::vector<MENU_PLACE> &menu)
{
	float left = place.x - place.half_w, right = place.x + place.half_w;
	if(!tile_at(shot, place, left + place.half_h) || !tile_at(shot, place, right - place.half_h)
		|| gap_inside(shot, place))
		return false;
	bool past_right = foreign_tile_at(shot, place, menu, right + 10);
	if(!place.centred)
		return !past_right;
	return !(past_right && foreign_tile_at(shot, place, menu, left - 10));
}

} // namespace

bool menu_screens_shows_menu(const WINDOW_SHOT &shot, const std::string &name)
{
	const std::vector<MENU_PLACE> &menu = menu_places[name];
	int wide = 0, exact = 0, singles = 0;
	for(const MENU_PLACE &place : menu)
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

namespace
{

// The mean brightness (0 to 255) of the tile faces in an element's middle
// band; 0 when none shows there.
float face_brightness(const WINDOW_SHOT &shot, const MENU_PLACE &place)
{
	double sum = 0;
	int faces = 0;
	for(float y = place.y - place.half_h + 3; y <= place.y + place.half_h - 3; y += 1)
		for(float x = place.x - place.half_w + 2; x <= place.x + place.half_w - 2; x += 1)
		{
			uint32_t p = window_shot_at(&shot, x, y);
			if(!tile_face(p))
				continue;
			sum += ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3.0;
			faces++;
		}
	return faces ? (float)(sum / faces) : 0;
}

} // namespace

bool menu_screens_lit(const WINDOW_SHOT &shot, const std::string &name, int element)
{
	const std::vector<MENU_PLACE> &menu = menu_places[name];
	if(element < 0 || element >= (int)menu.size() || !menu[element].drawn)
		return false;
	float lit = face_brightness(shot, menu[element]);
	bool compared = false;
	for(int i = 0; i < (int)menu.size(); i++)
	{
		if(i == element || !menu[i].drawn || !menu[i].selectable)
			continue;
		if(lit < 1.25f * face_brightness(shot, menu[i]))
			return false;
		compared = true;
	}
	return compared && lit > 0;
}

// Play or a scene, faded in: neither the title nor black, and standing still.
namespace
{

bool shows_play(const WINDOW_SHOT &now, const WINDOW_SHOT &earlier)
{
	return share(now, 0, 0, 640, 480, window_shot_title_backdrop) < 0.01f && window_shot_luminance(now) > 40
		&& menu_screens_still(now, earlier);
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
	for(const MENU_PLACE &place : menu_places["main"])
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
	return share(now, 0, 0, 640, 480, window_shot_title_backdrop) > 0.4f && menu_screens_still(now, earlier);
}

} // namespace

bool menu_screens_shows(const std::string &screen, const WINDOW_SHOT &now, const WINDOW_SHOT &earlier)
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
	return menu_screens_shows_menu(now, screen);
}

bool menu_screens_ready(void)
{
	if(!menu_places.empty())
		return true;
	if(!al_is_system_installed() && !al_init())
		return false;
	al_init_image_addon();
	menu_screens_build();
	return !menu_places.empty();
}

std::string menu_screens_levels(int mode, bool unlocked, int page)
{
	return "levels/" + std::to_string(mode) + "/" + (unlocked ? "unlocked" : "locked") + "/" + std::to_string(page);
}

std::string menu_screens_describe(const WINDOW_SHOT &shot)
{
	if(shot.pixels.empty())
		return "no picture of the window";
	std::string seen;
	for(const auto &menu : menu_places)
		if(menu_screens_shows_menu(shot, menu.first))
			seen += (seen.empty() ? "menu \"" : ", \"") + menu.first + "\"";
	static const char *const screens[] = { "credits", "privacy" };
	for(const char *screen : screens)
		if(menu_screens_shows(screen, shot, shot))
			seen += (seen.empty() ? "" : ", ") + std::string(screen);
	if(seen.empty())
		seen = window_shot_shows_title(shot) ? "the title, no known menu"
			: window_shot_shows_play(shot)   ? "play or a scene, no known menu"
											 : "no known screen";
	char size[96];
	snprintf(
		size, sizeof(size), " (window %dx%d, brightness %.0f)", shot.width, shot.height, window_shot_luminance(shot));
	return seen + size;
}
