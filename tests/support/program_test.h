// A test fixture for running the built program in a window: skipped without
// Xvfb or xdotool, an X server and a fresh home folder of the test's own, and
// the program ended, the server stopped and the home removed after it. With a
// server of its own no other test's window covers the program's or takes its
// keys, so program tests run side by side.
#ifndef TESTS_SUPPORT_PROGRAM_TEST_H
#define TESTS_SUPPORT_PROGRAM_TEST_H

#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/e2e_xdotool.h"
#include "support/private_display.h"
#include "support/window_shot.h"

// The built program and the leak suppressions its runs use.
extern const char *const PROGRAM_TEST_BINARY;
extern const char *const PROGRAM_TEST_SUPPRESSIONS;

// Writes "profiles.dat" into `data_folder` (made when missing) with the
// built-in GUEST holding all content unlocked, as the profile page leaves it.
bool write_unlocked_guest(const std::string &data_folder);
// Writes "profiles.dat" at `path` with the GUEST and ALICE, both of whom have
// seen every tutorial, so that their games start on the board.
bool write_guest_and_alice(const std::string &path);

// One step of a route through the menus: once `screen` shows (as
// menu_screens_shows names it), a quick click on its element `element`, or
// (with no element) the keys named, one after another.
typedef struct MENU_STEP
{
	std::string screen;
	int element;
	std::vector<std::string> keys;
} MENU_STEP;

// The route from the title (its first run's set-up already passed) to a
// mode's level list, clicked: GAME, PLAY, the first profile (the GUEST), and
// the mode's row of the game types, locked or with everything unlocked.
std::vector<MENU_STEP> route_to_levels(int mode, bool unlocked);

class ProgramTest : public ::testing::Test
{
  protected:
	std::string home;
	pid_t pid = -1;
	unsigned long win = 0;              // the program's window as last found
	int exit_status = -2;               // -2 while the program runs (or before it started)
	WINDOW_SHOT picture = { 0, 0, {} }; // the last picture wait_until took
	WINDOW_SHOT prompt = { 0, 0, {} };  // the prompt close_and_answer answered last
	int close_tries = 0;                // the closes close_and_answer sent
	PRIVATE_DISPLAY x_server = { -1, "", "", false };
	bool allegro_before = false; // Allegro was running in the test before the X server came
	void SetUp() override;
	void TearDown() override;
	std::string config_folder() const { return home + "/.config/qvsoft/Skimtile"; }
	std::string data_folder() const { return home + "/.local/share/qvsoft/Skimtile"; }
	std::string config_file() const { return config_folder() + "/skimtile.cfg"; }
	std::string profiles_file() const { return data_folder() + "/profiles.dat"; }
	// Presses the keys named (as xdotool names them) one after another.
	static void keys(std::initializer_list<const char *> names)
	{
		for(const char *name : names)
			ASSERT_TRUE(e2e_press(name)) << name;
	}

	// Starts the program in the test's home on its X server; false when it
	// could not be started.
	bool start(void);
	// Starts the program and waits for its title, ready for keys: its window
	// found, the pointer resting in the window's corner, where no menu item
	// lies, so that the keyboard alone chooses (keys go to the window under
	// the pointer), the window focused, and the title shown, its picture kept
	// at `picture`. A failure fails the test at once.
	void start_at_title(const std::string &picture);
	// The program's window now, found again when the program has replaced it
	// (waiting up to two minutes while it runs: a sanitizer build starts
	// slowly under load); 0 when none came (or once the program has ended).
	unsigned long window(void);
	// Whether the program still runs; its exit status is kept once it ended.
	bool running(void);
	// Waits up to `timeout` seconds for the program to end (killed after that);
	// its exit status, -1 when it crashed or did not end.
	int ended(double timeout);
	// Pictures of the window until `shows` holds of the latest one and of the
	// one taken at least half a second before it (an empty picture while there
	// is none yet), while the program runs, for at most `timeout` seconds:
	// frames come slowly in a sanitizer build on a software renderer under
	// load. The last picture stays in `picture`.
	bool wait_until(std::function<bool(const WINDOW_SHOT &, const WINDOW_SHOT &)> shows, double timeout = 180.0);
	// Waits for `screen` (as menu_screens_seen names it, or "title": the
	// title's main menu standing still; menus are known once
	// menu_screens_build has run, which the first wait for a menu does for a
	// fresh home, menu_screens_ready): a picture taken for that screen and
	// no other. A picture taken for several screens at once ends the wait
	// there, a failure naming them; on failure the message names what was
	// awaited and what the window showed instead, and the last picture is
	// kept (kept_picture).
	::testing::AssertionResult await(const std::string &screen, double timeout = 180.0);
	// The same for `screen` showing what `also` asks of its picture too (an
	// element lit, a setting's value); `awaited` says what for a message.
	::testing::AssertionResult await_showing(const std::string &screen, std::function<bool(const WINDOW_SHOT &)> also,
		const std::string &awaited, double timeout = 180.0);
	// Walks a route: each step's screen awaited, then its click or keys.
	::testing::AssertionResult walk(const std::vector<MENU_STEP> &route);
	// Closes the window and answers what comes up: the quit prompt ("REALLY
	// QUIT?", over the title and the pages) or the window-close menu (EXIT TO
	// OS, over the frozen play or scene; in STORY play once its scene has
	// ended), whose first choice ends the program after its fade to black:
	// clicked as quickly once the prompt shows, or (with `by_keys`, the
	// pointer resting off the menu) chosen by Down and Return. A close that
	// brought no prompt, or an answer that started no fade, is tried again,
	// for four minutes in all, so that a test that gives up says so well
	// within its time. The exit status, -1 when the program crashed or did
	// not end; `seen` (when given) says what the window showed last.
	int close_and_answer(bool by_keys = false, std::string *seen = NULL);
	// A press and release with no pause between them at virtual point (x, y).
	bool quick_click(float x, float y);
	// A quick click on element `element` of menu `menu`.
	bool click_element(const std::string &menu, int element);
	// A click on board space (column, row) in play, with its effect awaited:
	// the avatar standing on that space in two pictures half a second apart,
	// landed there.
	::testing::AssertionResult hop_to(int column, int row, double timeout = 120.0);
	// The same for a hop that may end the game: awaited until the avatar has
	// landed there (`landed` set) or until `over` holds of two pictures half
	// a second apart (`landed` cleared), the game ended before the avatar
	// could be seen there.
	::testing::AssertionResult hop_to_or_end(
		int column, int row, std::function<bool(const WINDOW_SHOT &)> over, bool *landed, double timeout = 120.0);
	// A click on an element that brings its own menu back unchanged (RETRY
	// of a download that fails at once), with its effect awaited: the
	// pointer brought onto the element until the element is lit (the menu
	// takes input), Down pressed until the next element is lit instead (the
	// pointer resting), the quick click, then the menu awaited with that next
	// element no longer lit: the click lit the element under the pointer or
	// left nothing lit, the menu shown afresh. The element under the pointer
	// itself may show lit or not after the click, as the button's release
	// came in the click's frame or in a later one.
	::testing::AssertionResult click_and_await_again(const std::string &menu, int element, double timeout = 180.0);
	// A click on an arrow beside a setting, with its effect awaited: the
	// pointer brought onto the arrow until it is lit, the quick click, then
	// the menu awaited with the setting's value (its element
	// `value_element`) showing `value`, the arrow's new value.
	::testing::AssertionResult click_and_await_value(
		const std::string &menu, int element, int value_element, const std::string &value, double timeout = 180.0);
	// Brings the pointer onto element `element` of menu `menu` and waits
	// until it is lit there: the menu takes the pointer.
	::testing::AssertionResult point_and_await_lit(const std::string &menu, int element, double timeout = 180.0);
	// Where a picture of a wait that gave up is kept: the build folder, named
	// after the test.
	virtual std::string kept_picture(void) const;
};

#endif
