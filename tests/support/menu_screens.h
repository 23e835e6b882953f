// What a program test sees of the game's screens in the program's window:
// every menu's elements and captions, worked out in the test by the game's own
// menu builders, and which screen a picture of the window shows, read from the
// letters on its tiles. A test sends a key or a click only once the screen
// that takes it shows.
#ifndef TESTS_SUPPORT_MENU_SCREENS_H
#define TESTS_SUPPORT_MENU_SCREENS_H

#include <map>
#include <string>
#include <vector>

#include "support/window_shot.h"

// An element of a menu on the 640x480 screen: its middle, its half width and
// height, whether it draws tiles (an empty caption draws nothing), whether
// it is centred on its place (else it starts there) and whether it can be
// chosen (a menu's title cannot); its caption, one tile a character, on
// tiles `size` across (24 for the small font, 32 for the other), in black
// letters or white ones (an earned award, the player's own row). A value
// (a setting's value, the name being typed, a board's row) shows what the
// program holds, not what the builder was given: it is left out when the
// menu is told from others, and read with menu_screens_reads. A setting's
// arrows show only while their row is pointed at (row_only).
typedef struct MENU_PLACE
{
	float x, y, half_w, half_h;
	bool drawn, centred, selectable;
	std::string caption;
	int size;
	bool white, value, row_only;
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
// "levels/<mode>/<locked or unlocked>/<page>" (menu_screens_levels). Two
// names whose menus are built alike (the GUEST's page and "profile page/0")
// name the same screen.
extern std::map<std::string, std::vector<MENU_PLACE>> menu_places;

// Builds the menus in this process (Allegro started) as the program builds
// them for a home whose profiles are `profiles` in order (the built-in GUEST
// first), the GUEST locked or with everything unlocked, keeps their places
// and captions, and draws every letter their tiles can show as the game draws
// it, from the generated data tree's font (support/menu_letters).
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
// Whether element `element` of menu `name` shows `caption` in the picture,
// laid out on its tiles as the game lays out that caption in the element's
// place: every tile's letter reads as that letter and as no other.
bool menu_screens_reads(const WINDOW_SHOT &shot, const std::string &name, int element, const std::string &caption);
// Whether every element of menu `name` shows its caption, values and a
// setting's arrows aside (over play the board's tiles may lie beside or
// under an element). A menu whose captions another menu shows too, in the
// same places and more besides, shows in a picture of that other menu as
// well: menu_screens_seen tells them apart.
bool menu_screens_shows_menu(const WINDOW_SHOT &shot, const std::string &name);
// Whether element `element` of menu `name` is lit in the picture, as the
// element the pointer rests on is: its tiles brighter than those of every
// other element that can be chosen (those are dimmed while not pointed at).
bool menu_screens_lit(const WINDOW_SHOT &shot, const std::string &name, int element);
// The screens that `now` (with `earlier`, taken at least half a second
// before it) is taken for, each as the names of one screen: a menu (its
// captions all show, and no other menu shows them and more), or, where no
// menu shows, "privacy" (its text box over the title), "credits" (the
// title's backdrop alone), "tutorial" (a tutorial's text box over play
// standing still, where the welcome's first line ends: the welcome's and the
// taller boxes) or "play" (a game or a scene, faded in and standing still,
// with no menu and no such box over it; a SCENE run shows its "scene
// buttons").
// The screens exclude one another, so a picture taken for more than one is a
// fault of the recogniser.
std::vector<std::vector<std::string>> menu_screens_seen(const WINDOW_SHOT &now, const WINDOW_SHOT &earlier);
// Whether the picture is taken for `screen` (a name menu_screens_seen gives)
// and nothing else; "title" is the title's main menu standing still. What
// it is taken for goes to `seen` when given.
bool menu_screens_shows(const std::string &screen, const WINDOW_SHOT &now, const WINDOW_SHOT &earlier,
	std::vector<std::vector<std::string>> *seen = NULL);
// The screens of menu_screens_seen as a list for a message ("menu \"main\"",
// names of one screen joined by " = ").
std::string menu_screens_list(const std::vector<std::vector<std::string>> &seen);
// What a picture shows, for a failure message: the screens it is taken for,
// its size and brightness.
std::string menu_screens_describe(const WINDOW_SHOT &shot);

#endif
