// What a program test sees of the game's screens in the program's window:
// where every menu's elements lie, worked out in the test by the game's own
// menu builders, and which screen a picture of the window shows. A test
// sends a key or a click only once the screen that takes it shows.
#ifndef TESTS_SUPPORT_MENU_SCREENS_H
#define TESTS_SUPPORT_MENU_SCREENS_H

#include <map>
#include <string>
#include <vector>

#include "support/window_shot.h"

// An element of a menu on the 640x480 screen: its middle, its half width and
// height, whether it draws tiles (an empty caption draws nothing), whether
// it is centred on its place (else it starts there) and whether it can be
// chosen (a menu's title cannot).
typedef struct MENU_PLACE
{
	float x, y, half_w, half_h;
	bool drawn, centred, selectable;
} MENU_PLACE;

// Every element of each menu, by a name of the menu as built for one
// situation: "main", "game", "quit", "exit", "name", "options", "setup",
// "scene buttons", "pause" (over play and scenes), "skip tutorial",
// "profiles", "profile list", the GUEST's "profile page/locked" and
// "/unlocked", "high scores", "stats", "awards", every profile's
// "profile page/<i>" (and "profile page/<i>/unlocked", once unlocked),
// "high scores/<i>", "stats/<i>" and "awards/<i>" (by its place in the
// table), the prompts "unlock", "delete", "download failed",
// "upload failed" and "upload score", the leaderboard as browsed ("board")
// and after an upload ("board/own row"), the ends of a game ("game done",
// STORY's "story pause" and "game over"), "mode/locked" and "/unlocked", and
// "levels/<mode>/<locked or unlocked>/<page>" (menu_screens_levels).
extern std::map<std::string, std::vector<MENU_PLACE>> menu_places;

// Builds the menus in this process (Allegro started) as the program builds
// them for a home whose profiles are `profiles` in order (the built-in GUEST
// first), the GUEST locked or with everything unlocked, and keeps their places.
void menu_screens_build(const std::vector<std::string> &profiles = { "GUEST" });
// The same for a home whose profiles file holds `table`, so that each
// profile's pages show what its scores, awards and flags make of them.
void menu_screens_build_for(const struct SK_PROFILES *table);
// Whether menu_places is filled, built for a fresh home (Allegro started
// when it is not) unless a test built it already.
bool menu_screens_ready(void);
// The name of a mode's level list as menu_places knows it.
std::string menu_screens_levels(int mode, bool unlocked, int page);

// Two pictures half a second apart show the same screen: no fade under way and
// no screen turning into another, though snow may fall, the title's words
// drift and the avatar move.
bool menu_screens_still(const WINDOW_SHOT &now, const WINDOW_SHOT &earlier);
// Whether the picture shows menu `name`: a tile at the middle of each drawn
// element wider than one tile, and at least half of them tile for tile as
// built, no longer (a caption that shows a setting or a name may have another
// length; over play the board's tiles may lie beside an element).
// Single tiles (the arrows beside a setting, which show while it is pointed
// at, and buttons) need not show, unless the menu has nothing else, when
// one of them must.
bool menu_screens_shows_menu(const WINDOW_SHOT &shot, const std::string &name);
// Whether element `element` of menu `name` is lit in the picture, as the
// element the pointer rests on is: its tiles brighter than those of every
// other element that can be chosen (those are dimmed while not pointed at).
bool menu_screens_lit(const WINDOW_SHOT &shot, const std::string &name, int element);
// Whether `now` (with `earlier`, taken at least half a second before it)
// shows `screen`: "play" (a game or a scene, faded in and standing still),
// "tutorial", "credits", "privacy", "title" (whatever its menu), or the name
// of a menu.
bool menu_screens_shows(const std::string &screen, const WINDOW_SHOT &now, const WINDOW_SHOT &earlier);
// What a picture shows, for a failure message: the known menus and screens
// it matches, its size and brightness.
std::string menu_screens_describe(const WINDOW_SHOT &shot);

#endif
