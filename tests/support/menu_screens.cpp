// What a program test sees of the game's screens: the menus' places and
// captions, built here by the game's own menu builders, and which screen a
// picture shows, read from the letters on its tiles (support/menu_letters).
#include "support/menu_screens.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <tuple>

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>

#include "assets.h"
#include "dictionary.h"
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
#include "support/menu_letters.h"
#include "title.h"
#include "tutorial_menu.h"

std::map<std::string, std::vector<MENU_PLACE>> menu_places;

namespace
{

/* Keeping the menus. */

// A setting's value, a board's row and the name being typed: an element that
// can be lit but does nothing, or the name entry's own text.
bool shows_a_value(const QVF_GUI_ELEMENT *e)
{
	return (!(e->flags & QVF_GUI_STATIC) && !e->proc) || e->text == sk_entered_text;
}

void keep_places(const std::string &name, int id)
{
	std::vector<MENU_PLACE> points;
	QVF_GUI *gui = sk_menu[id];
	for(int i = 0; gui && i < gui->element_count; i++)
	{
		QVF_GUI_ELEMENT *e = &gui->element[i];
		float w = sk_menu_get_element_width(e), h = sk_menu_get_element_height(e);
		float left = gui->ox + e->ox - ((e->flags & QVF_GUI_CENTRED) ? w / 2 : 0);
		bool text = e->type == QVF_GUI_ELEMENT_TYPE_TEXT && e->text;
		MENU_PLACE place;
		place.x = left + w / 2;
		place.y = gui->oy + e->oy + h / 2;
		place.half_w = w / 2;
		place.half_h = h / 2;
		place.drawn = text && e->text[0] && w > 0;
		place.centred = (e->flags & QVF_GUI_CENTRED) != 0;
		place.selectable = !(e->flags & QVF_GUI_STATIC);
		place.caption = text ? e->text : "";
		place.size = (int)h;
		place.white = e->color.r > 0.5f;
		place.value = shows_a_value(e);
		place.row_only = (e->flags & QVF_GUI_ROW_ONLY) != 0;
		if(place.drawn)
			menu_letters_learn(place.size, place.caption);
		points.push_back(place);
	}
	menu_places[name] = points;
}

// The board as the program shows it once its rows are in, empty: browsed
// from the game menu (arrows beside both captions) or after an upload. Its
// captions (the game type's "... MODE", HIGH SCORE or BEST WORDS) show the
// board the program holds, as its rows do: values, like a setting's.
void keep_board(const std::string &name, int style)
{
	QVNET_LEADERBOARD *board = (QVNET_LEADERBOARD *)calloc(1, sizeof(QVNET_LEADERBOARD));
	ASSERT_NE(board, nullptr);
	sk_leaderboard = board;
	sk_leaderboard_style = style;
	sk_leaderboard_spot = -1;
	ASSERT_TRUE(sk_create_leaderboard_menu(SK_GAME_TYPE_CASUAL, 0));
	keep_places(name, SK_MENU_LEADERBOARDS);
	for(MENU_PLACE &place : menu_places[name])
		place.value = place.value || !place.selectable;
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

// The menus of the title and of play, the pages of each profile of `table`,
// the prompts and the ends of a game, as the program builds them.
void keep_menus(const SK_PROFILES *table)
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
	// The table as it stands, its word lists lent for the build (the stats
	// count their words).
	int count = table->count < 0 ? 0 : table->count > SK_MAX_PROFILES ? SK_MAX_PROFILES : table->count;
	for(int i = 0; i < count; i++)
		front_profiles.profile[i] = table->profile[i];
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

/* How one menu stands to another. */

// An element as the reader checks it: its caption on its tiles, in its
// letters' colour.
typedef struct SHOWN_CAPTION
{
	std::string caption;
	int size, left, top;
	bool white;
	bool operator<(const SHOWN_CAPTION &o) const { return key() < o.key(); }
	bool operator==(const SHOWN_CAPTION &o) const { return key() == o.key(); }
	std::tuple<std::string, int, int, int, bool> key() const { return { caption, size, left, top, white }; }
} SHOWN_CAPTION;

// Whether the reader checks an element when it tells a menu: a caption that
// shows whatever the pointer does, and that is no value.
bool checked(const MENU_PLACE &p)
{
	return p.drawn && !p.value && !p.row_only;
}

std::set<SHOWN_CAPTION> checked_captions(const std::vector<MENU_PLACE> &menu)
{
	std::set<SHOWN_CAPTION> all;
	for(const MENU_PLACE &p : menu)
		if(checked(p))
			all.insert({ p.caption, p.size, (int)lroundf(p.x - p.half_w), (int)lroundf(p.y - p.half_h), p.white });
	return all;
}

// Each menu's checked captions, kept once the menus are built.
std::map<std::string, std::set<SHOWN_CAPTION>> shown_captions;

void keep_shown_captions(void)
{
	shown_captions.clear();
	for(const auto &menu : menu_places)
		shown_captions[menu.first] = checked_captions(menu.second);
}

} // namespace

void menu_screens_build(const std::vector<std::string> &profiles)
{
	static SK_PROFILES table;
	memset(&table, 0, sizeof(table));
	for(size_t i = 0; i < profiles.size() && i < SK_MAX_PROFILES; i++)
	{
		snprintf(table.profile[i].name, SK_PROFILE_NAME_SIZE, "%s", profiles[i].c_str());
		sk_clear_profile(&table.profile[i]);
		table.count++;
	}
	menu_screens_build_for(&table);
}

namespace
{

// The word list the program reads, loaded for the build while nothing in
// this process has loaded one and a profile's best word is to be shown; NULL
// when none was loaded here.
SK_DICTIONARY *load_words_for(const SK_PROFILES *table)
{
	bool words = false;
	for(int i = 0; i < table->count && i < SK_MAX_PROFILES; i++)
		for(int mode = 0; mode < SK_PROFILE_MODES; mode++)
			words = words || table->profile[i].best_word[mode] >= 0;
	if(sk_dictionary || !words)
		return NULL;
	sk_dictionary = sk_load_dictionary(SKIMTILE_BINARY_DIR "/data/misc/dictionary.txt");
	EXPECT_NE(sk_dictionary, nullptr) << "the generated data tree's word list";
	return sk_dictionary;
}

} // namespace

void menu_screens_build_for(const SK_PROFILES *table)
{
	menu_places.clear();
	SK_DICTIONARY *words = load_words_for(table);
	bool opened = menu_letters_open();
	EXPECT_TRUE(opened) << "the generated data tree's font " SKIMTILE_BINARY_DIR "/data/fonts/teen.ttf";
	if(opened)
	{
		keep_menus(table);
		// The word lists lent to the build go back.
		for(SK_PROFILE &profile : front_profiles.profile)
		{
			profile.words = NULL;
			profile.capacity = profile.count = 0;
		}
	}
	menu_letters_close();
	if(words)
	{
		sk_destroy_dictionary(words);
		sk_dictionary = NULL;
	}
	keep_shown_captions();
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

float luminance(uint32_t p)
{
	return ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3.0f;
}

// Whether `caption`, laid out as the game lays it out in the element's place,
// shows in the picture. The first pass only checks each tile against its own
// letter, which rules most screens out at their first tile; the second
// (`against_others`) compares each tile with every other letter too.
bool place_reads(MENU_READING *reading, const MENU_PLACE &place, const std::string &caption, bool against_others)
{
	int width = (int)menu_letters_tiles(caption).size() * place.size;
	int left = (int)lroundf(place.centred ? place.x - width / 2 : place.x - place.half_w);
	int top = (int)lroundf(place.y - place.half_h);
	return menu_letters_read(reading, caption, place.size, left, top, place.white, against_others);
}

// Whether every checked element of the menu shows its caption.
bool menu_reads(MENU_READING *reading, const std::vector<MENU_PLACE> &menu)
{
	bool any = false;
	for(bool against_others : { false, true })
		for(const MENU_PLACE &place : menu)
		{
			if(!checked(place))
				continue;
			if(!place_reads(reading, place, place.caption, against_others))
				return false;
			any = true;
		}
	return any;
}

} // namespace

bool menu_screens_reads(const WINDOW_SHOT &shot, const std::string &name, int element, const std::string &caption)
{
	auto menu = menu_places.find(name);
	if(menu == menu_places.end() || element < 0 || element >= (int)menu->second.size() || shot.pixels.empty())
		return false;
	MENU_READING reading = { &shot, {}, {} };
	const MENU_PLACE &place = menu->second[element];
	return place_reads(&reading, place, caption, false) && place_reads(&reading, place, caption, true);
}

bool menu_screens_shows_menu(const WINDOW_SHOT &shot, const std::string &name)
{
	auto menu = menu_places.find(name);
	if(menu == menu_places.end() || shot.pixels.empty())
		return false;
	MENU_READING reading = { &shot, {}, {} };
	return menu_reads(&reading, menu->second);
}

bool menu_screens_still(const WINDOW_SHOT &now, const WINDOW_SHOT &earlier)
{
	return earlier.width == now.width && earlier.height == now.height && now.width > 0
		&& fabs(window_shot_luminance(now) - window_shot_luminance(earlier)) < 1.0
		&& window_shot_changed(now, earlier) < 0.1f;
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
			sum += luminance(p);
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

namespace
{

/* The screens. */

// Whether another of the menus shown shows every checked caption of menu
// `name` and more.
bool covered(const std::string &name, const std::vector<std::string> &shown)
{
	const std::set<SHOWN_CAPTION> &mine = shown_captions[name];
	for(const std::string &other : shown)
	{
		const std::set<SHOWN_CAPTION> &theirs = shown_captions[other];
		if(theirs.size() > mine.size() && std::includes(theirs.begin(), theirs.end(), mine.begin(), mine.end()))
			return true;
	}
	return false;
}

// The menus whose captions all show, a menu left out when another of them
// shows its captions and more, and menus built alike taken as one screen.
std::vector<std::vector<std::string>> menus_seen(const WINDOW_SHOT &shot)
{
	std::vector<std::string> shown;
	MENU_READING reading = { &shot, {}, {} };
	for(const auto &menu : menu_places)
		if(menu_reads(&reading, menu.second))
			shown.push_back(menu.first);
	std::vector<std::vector<std::string>> seen;
	for(const std::string &name : shown)
	{
		if(covered(name, shown))
			continue;
		auto alike = std::find_if(seen.begin(), seen.end(),
			[&](const std::vector<std::string> &screen) { return shown_captions[screen[0]] == shown_captions[name]; });
		if(alike != seen.end())
			alike->push_back(name);
		else
			seen.push_back({ name });
	}
	return seen;
}

// Play or a scene, faded in: neither the title nor black, and standing still.
bool shows_play(const WINDOW_SHOT &now, const WINDOW_SHOT &earlier)
{
	return share(now, 0, 0, 640, 480, window_shot_title_backdrop) < 0.01f && window_shot_luminance(now) > 40
		&& menu_screens_still(now, earlier);
}

// A tutorial's text box over the board right of the welcome's first line,
// which the welcome's box and the taller ones cover.
bool tutorial_box(const WINDOW_SHOT &now)
{
	return share(now, 310, 186, 385, 204, box_face) > 0.6f;
}

// The privacy page's text box across the middle of the title.
bool privacy_box(const WINDOW_SHOT &s)
{
	return share(s, 40, 230, 600, 250, box_face) > 0.5f;
}

// The title's backdrop with no menu tiles over it and no text box.
bool shows_credits(const WINDOW_SHOT &s)
{
	if(share(s, 0, 0, 640, 480, window_shot_title_backdrop) < 0.5f || privacy_box(s))
		return false;
	for(const MENU_PLACE &place : menu_places["main"])
		if(share(s, place.x - place.half_h, place.y - 4, place.x + place.half_h, place.y + 4, tile_face) > 0.1f)
			return false;
	return true;
}

// The one screen that is no menu, where no menu shows; "" for none.
std::string other_screen(const WINDOW_SHOT &now, const WINDOW_SHOT &earlier)
{
	if(privacy_box(now))
		return "privacy";
	if(shows_credits(now))
		return "credits";
	if(!shows_play(now, earlier))
		return "";
	return tutorial_box(now) ? "tutorial" : "play";
}

} // namespace

std::vector<std::vector<std::string>> menu_screens_seen(const WINDOW_SHOT &now, const WINDOW_SHOT &earlier)
{
	if(now.pixels.empty())
		return {};
	std::vector<std::vector<std::string>> seen = menus_seen(now);
	if(seen.empty())
	{
		std::string other = other_screen(now, earlier);
		if(!other.empty())
			seen.push_back({ other });
	}
	return seen;
}

bool menu_screens_shows(const std::string &screen, const WINDOW_SHOT &now, const WINDOW_SHOT &earlier,
	std::vector<std::vector<std::string>> *seen)
{
	bool title = screen == "title";
	std::vector<std::vector<std::string>> screens = menu_screens_seen(now, earlier);
	if(seen)
		*seen = screens;
	if(screens.size() != 1)
		return false;
	const std::vector<std::string> &names = screens[0];
	if(std::find(names.begin(), names.end(), title ? "main" : screen) == names.end())
		return false;
	return !title
		|| (share(now, 0, 0, 640, 480, window_shot_title_backdrop) > 0.4f && menu_screens_still(now, earlier));
}

std::string menu_screens_list(const std::vector<std::vector<std::string>> &seen)
{
	std::string list;
	for(const std::vector<std::string> &screen : seen)
	{
		std::string names;
		for(const std::string &name : screen)
			names += (names.empty() ? "" : " = ") + name;
		bool menu = menu_places.count(screen[0]) > 0;
		list += (list.empty() ? "" : ", ") + (menu ? "menu \"" + names + "\"" : names);
	}
	return list;
}

std::string menu_screens_describe(const WINDOW_SHOT &shot)
{
	if(shot.pixels.empty())
		return "no picture of the window";
	std::string seen = menu_screens_list(menu_screens_seen(shot, shot));
	if(seen.empty())
		seen = window_shot_shows_title(shot) ? "the title, no known menu"
			: window_shot_shows_play(shot)   ? "play or a scene, no known menu"
											 : "no known screen";
	char size[96];
	snprintf(
		size, sizeof(size), " (window %dx%d, brightness %.0f)", shot.width, shot.height, window_shot_luminance(shot));
	return seen + size;
}
