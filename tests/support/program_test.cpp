/*
 * Drives the built program through its window with pointer and keys, and judges it by pictures of
 * that window and by its exit status. After SetUp has brought up a display and a home, start
 * spawns the program, and wait_until takes pictures until a condition holds; the awaiting, hopping
 * and clicking methods build on it. They share `win`, `picture` and `exit_status`: window()
 * refreshes the first, wait_until overwrites the second, which failure messages then describe, and
 * running() or ended() replace the -2 in the third once the child has been reaped.
 */
#include "support/program_test.h"

#include <allegro5/allegro.h>
#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <X11/keysym.h>

#include <algorithm>
#include <deque>

#include "game.h"
#include "layout.h"
#include "profile.h"
#include "support/e2e_xdotool.h"
#include "support/files.h"
#include "support/menu_screens.h"
#include "support/program.h"
#include "support/skip.h"
#include "support/x11_window.h"

const char *const PROGRAM_TEST_BINARY = SKIMTILE_BINARY_DIR "/skimtile";
const char *const PROGRAM_TEST_SUPPRESSIONS = SKIMTILE_SOURCE_DIR "/tests/lsan.supp";

// The quotes keep a folder name with spaces whole for the shell, and mkdir -p also succeeds when
// the folder is already there.
bool write_unlocked_guest(const std::string &data_folder)
{
	std::string make = "mkdir -p '" + data_folder + "'";
	if(system(make.c_str()) != 0)
		return false;
	SK_PROFILES *table = sk_create_profiles();
	if(!table)
		return false;
	// Adds to the flags the new table gave its first profile, where write_guest_and_alice replaces
	// them.
	table->profile[0].flags |= SK_PROFILE_FLAG_UNLOCKED;
	bool saved = sk_save_profiles(table, (data_folder + "/profiles.dat").c_str());
	sk_destroy_profiles(table);
	return saved;
}

bool write_guest_and_alice(const std::string &path)
{
	const int every_tutorial = SK_PROFILE_FLAG_TUTORIAL | SK_PROFILE_FLAG_TUTORIAL_STORY
		| SK_PROFILE_FLAG_TUTORIAL_CASUAL | SK_PROFILE_FLAG_TUTORIAL_PUZZLE | SK_PROFILE_FLAG_TUTORIAL_GURU;
	SK_PROFILES *table = sk_create_profiles();
	if(!table)
		return false;
	table->profile[0].flags = every_tutorial;
	// Clearing comes before the name and flags are set, so that it cannot undo them.
	sk_clear_profile(&table->profile[1]);
	strcpy(table->profile[1].name, "ALICE");
	table->profile[1].flags = every_tutorial;
	// Slot 1 was filled in directly, so the count is set by hand to cover both profiles.
	table->count = 2;
	bool saved = sk_save_profiles(table, path.c_str());
	sk_destroy_profiles(table);
	return saved;
}

void ProgramTest::SetUp()
{
	if(!e2e_have_tool("Xvfb"))
		SKIP_TEST() << "needs Xvfb";
	if(!e2e_have_tool("xdotool"))
		SKIP_TEST() << "needs xdotool";
	// Noted before the display starts, so that TearDown shuts Allegro down only if it was started
	// since. TearDown also runs after a skip or a failed assertion here, and therefore checks what
	// was really set up.
	allegro_before = al_is_system_installed();
	ASSERT_TRUE(private_display_start(&x_server)) << "no X server of our own came up";
	// A key of a test is one press however late its release comes.
	ASSERT_TRUE(x11_key_repeat_is_off()) << "the test's X server repeats held keys";
	home = make_test_home(PROGRAM_TEST_SUPPRESSIONS);
	ASSERT_FALSE(home.empty());
}

void ProgramTest::TearDown()
{
	// A program still running is killed, before its X server goes.
	if(pid > 0 && exit_status == -2)
		wait_program(pid, 0.0);
	pid = -1;
	// Allegro started on the test's own server reads from it on a thread of
	// its own, which would end the test process when the server goes.
	if(x_server.pid > 0 && !allegro_before && al_is_system_installed())
		al_uninstall_system();
	private_display_stop(&x_server);
	// Comes after the kill, so that the program no longer writes into the folder. The home is
	// still empty when SetUp stopped early.
	if(!home.empty())
		remove_tree(home);
	home.clear();
}

std::vector<MENU_STEP> route_to_levels(int mode, bool unlocked)
{
	std::string lock = unlocked ? "unlocked" : "locked";
	// Modes other than music stand one row below their number: mode 2 is on row 3. The lock
	// changes the name of the screen, not the row.
	int row = mode == SK_GAME_TYPE_MUSIC ? 5 : 1 + mode;
	return { { "main", 0, {} }, { "game", 0, {} }, { "profiles", 1, {} }, { "mode/" + lock, row, {} } };
}

static double seconds(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

// Forgets the last run's window and status, so that a test can start the program again in the same
// home once an earlier run has ended.
bool ProgramTest::start(void)
{
	win = 0;
	exit_status = -2;
	pid = start_program(PROGRAM_TEST_BINARY, home, true, home + "/stdout.txt");
	return pid > 0;
}

// A failed ASSERT leaves only this method, so a caller that must not go on has to check
// HasFatalFailure().
void ProgramTest::start_at_title(const std::string &picture)
{
	ASSERT_TRUE(start());
	ASSERT_NE(window(), 0u) << "no window appeared";
	ASSERT_TRUE(e2e_point(win, 4, 4));
	e2e_run({ "xdotool", "windowfocus", std::to_string(win) });
	ASSERT_TRUE(window_shot_wait_title(win, picture, 120.0)) << "no title screen";
}

// Asking for the window's size tells whether the known handle still works. If not, the search may
// block for up to 120 s, and so may every method that calls this one.
unsigned long ProgramTest::window(void)
{
	int width, height;
	if(!win || !x11_window_size(win, &width, &height))
		win = running() ? x11_find_window(pid, 120.0) : 0;
	return win;
}

bool ProgramTest::running(void)
{
	if(pid <= 0)
		return false;
	// Asked only until an end is seen: a second waitpid on a reaped child fails and would replace
	// the real status with -1.
	if(exit_status == -2)
		exit_status = wait_program_or_running(pid, 0.0);
	return exit_status == -2;
}

// A status already kept is returned at once. Where no program was started the result is still -2.
int ProgramTest::ended(double timeout)
{
	if(running())
		exit_status = wait_program(pid, timeout);
	return exit_status;
}

// Takes a picture about every 50 ms, and hands `shows` the newest together with an older one, so
// that a condition can ask for something that stands still.
bool ProgramTest::wait_until(std::function<bool(const WINDOW_SHOT &, const WINDOW_SHOT &)> shows, double timeout)
{
	double end = seconds() + timeout;
	std::deque<std::pair<double, WINDOW_SHOT>> taken;
	WINDOW_SHOT none = { 0, 0, {} };
	for(;;)
	{
		double at = seconds();
		if(window() && window_shot_take(win, &picture))
		{
			// Leaves at the front the newest picture that is at least half a second old. With
			// pictures from 0.0, 0.2, 0.4, 0.6 and 0.8 s and the time at 1.0 s, the first two are
			// dropped and the one from 0.4 s is compared.
			while(taken.size() > 1 && taken[1].first <= at - 0.5)
				taken.pop_front();
			const WINDOW_SHOT &earlier = !taken.empty() && taken[0].first <= at - 0.5 ? taken[0].second : none;
			if(shows(picture, earlier))
				return true;
			// Added only after the comparison, so that a picture is not compared with itself.
			taken.push_back({ at, picture });
		}
		// Checked after the picture, so even a very short timeout gets one try. A program that has
		// ended stops the wait early.
		if(at > end || !running())
			return false;
		e2e_sleep(0.05);
	}
}

std::string ProgramTest::kept_picture(void) const
{
	// There is no test info outside a running test, hence the fallback name.
	const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
	std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "program";
	// Names of parameterized tests contain slashes, which would read as folders: suite Play with
	// test Hop/1 gives e2e_Play_Hop_1.png. The cast is needed because isalnum is undefined for
	// negative values.
	for(char &c : name)
		if(!isalnum((unsigned char)c))
			c = '_';
	return SKIMTILE_BINARY_DIR "/e2e_" + name + ".png";
}

::testing::AssertionResult ProgramTest::await(const std::string &screen, double timeout)
{
	return await_showing(screen, nullptr, screen, timeout);
}

::testing::AssertionResult ProgramTest::await_showing(const std::string &screen,
	std::function<bool(const WINDOW_SHOT &)> also, const std::string &awaited, double timeout)
{
	// These screens are not menus and have no entry in menu_places, so they skip the check below.
	static const char *const screens[] = { "play", "tutorial", "credits", "privacy", "title" };
	bool menu = true;
	for(const char *name : screens)
		menu = menu && screen != name;
	// Fails at once on a misspelled menu, which would otherwise use up the whole timeout.
	if(menu && (!menu_screens_ready() || !menu_places.count(screen)))
		return ::testing::AssertionFailure() << "no menu is known as \"" << screen << "\"";
	double started = seconds();
	// Emptied so that a failure does not describe or save a picture from an earlier wait.
	picture = WINDOW_SHOT{ 0, 0, {} };
	std::vector<std::vector<std::string>> seen;
	// The wait also ends when a picture fits several screens, so `shown` alone does not mean
	// success. The size of `seen` is tested after menu_screens_shows, which is what fills it.
	bool shown = wait_until([&](const WINDOW_SHOT &now, const WINDOW_SHOT &earlier)
		{ return (menu_screens_shows(screen, now, earlier, &seen) && (!also || also(now))) || seen.size() > 1; },
		timeout);
	if(shown && seen.size() <= 1)
		return ::testing::AssertionSuccess();
	::testing::AssertionResult failure = ::testing::AssertionFailure();
	if(seen.size() > 1)
		failure << "awaited " << awaited << ", but after " << (int)(seconds() - started)
				<< " s the window showed a picture taken for " << menu_screens_list(seen) << " at once";
	else
		failure << "awaited " << awaited << " for " << (int)(seconds() - started) << " s; the window showed "
				<< menu_screens_describe(picture);
	// Calling running() also brings exit_status up to date for the message.
	if(!running())
		failure << "; the program had ended (status " << exit_status << ")";
	if(!picture.pixels.empty() && window_shot_save(&picture, kept_picture()))
		failure << "; the last picture is " << kept_picture();
	return failure;
}

// Whether a picture shows the quit prompt or the window-close menu, and which.
static bool shows_prompt(const WINDOW_SHOT &shot, std::string *which)
{
	// The same picture is given as now and earlier, so one picture is enough and the prompt need
	// not have stood still. `which` has to come in empty, since it is only written on a match.
	for(const char *name : { "quit", "exit" })
		if(menu_screens_shows(name, shot, shot))
			*which = name;
	return !which->empty();
}

// Each round sends a close request, waits for a prompt, answers it and watches for the fade. A
// round that gets stuck prints why and starts over until the deadline.
int ProgramTest::close_and_answer(bool by_keys, std::string *seen)
{
	std::string what = "no picture of the window";
	double deadline = seconds() + 240.0;
	// Cuts a wait to the time remaining but never below a second: with 50 s to go, left(120.0)
	// gives 50, and past the deadline it gives 1.
	auto left = [&](double most) { return std::max(1.0, std::min(most, deadline - seconds())); };
	for(close_tries = 1; seconds() < deadline && running(); close_tries++)
	{
		// A window that cannot be found for a moment (a busy X server) is
		// tried again, not given up.
		if(!window() || !x11_request_close(win))
		{
			printf("close %d: %s\n", close_tries, win ? "the close request could not be sent" : "no window");
			continue;
		}
		std::string menu;
		bool shown =
			wait_until([&](const WINDOW_SHOT &s, const WINDOW_SHOT &) { return shows_prompt(s, &menu); }, left(120.0));
		what = menu_screens_describe(picture);
		// The program may end without a prompt being seen; its status is then collected below.
		if(!running())
			break;
		if(!shown)
		{
			printf("close %d brought no prompt; the window showed %s\n", close_tries, what.c_str());
			window_shot_save(&picture, kept_picture());
			continue;
		}
		prompt = picture;
		// Measured before answering, as the level the fade is compared with.
		double shown_luminance = window_shot_luminance(picture);
		if(!by_keys)
			click_element(menu, 1);
		else if(e2e_point(win, 4, 4) && x11_press_key(win, XK_Down))
			x11_press_key(win, XK_Return);
		// A picture more than a fifth darker than the prompt counts as the fade: from a luminance
		// of 100, anything below 80. The program may also be gone before a dark picture is caught,
		// which is just as good.
		if(wait_until([&](const WINDOW_SHOT &s, const WINDOW_SHOT &)
			   { return window_shot_luminance(s) < 0.8 * shown_luminance; },
			   left(60.0))
			|| !running())
			break;
		what = "no fade after answering \"" + menu + "\"; " + menu_screens_describe(picture);
		printf("close %d: %s\n", close_tries, what.c_str());
	}
	// Reached after a fade, after the program's end and at the deadline alike. A program still
	// running gets 120 s more before it is killed.
	int status = ended(120.0);
	if(seen)
		*seen = status == 0 ? "" : what + " (" + std::to_string(close_tries) + " closes)";
	return status;
}

bool ProgramTest::quick_click(float x, float y)
{
	// The chain stops at the first failure, so no click is sent when the pointer could not be
	// placed.
	return window() && e2e_point(win, x, y) && e2e_run({ "xdotool", "click", "1" }) == 0;
}

// The avatar's orange face; nothing else of play is orange.
static bool avatar_face(uint32_t p)
{
	// Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7. 0xFFA030 gives 255, 160 and 48,
	// which counts as orange.
	int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
	return r > 200 && g > 90 && g < 190 && b < 80;
}

// Whether the avatar stands on board space (column, row): its face covers
// a good part of the space (about a twelfth while it stands there, shared
// between two spaces in flight).
static bool avatar_on(const WINDOW_SHOT &shot, int column, int row)
{
	float left = SK_BOARD_CORNER + SK_SPACE_SIZE * column, top = SK_BOARD_CORNER + SK_SPACE_SIZE * row;
	float right = left + SK_SPACE_SIZE, bottom = top + SK_SPACE_SIZE;
	// Counting with a test that is always true gives the space's area in pixels of this picture,
	// whatever the window's size. It is 0 when nothing of the space was counted, which the next
	// line rules out.
	int all = window_shot_count(&shot, left, top, right, bottom, [](uint32_t) { return true; });
	// The limit of a twentieth lies between standing and flying: of 2400 pixels, more than 120 are
	// needed; a standing avatar shows about 200, one shared between two spaces about 100 on each.
	return all > 0 && window_shot_count(&shot, left, top, right, bottom, avatar_face) > all / 20;
}

::testing::AssertionResult ProgramTest::hop_to(int column, int row, double timeout)
{
	// Without an `over` condition the wait can succeed only by landing, so the flag needs no look.
	bool landed = false;
	return hop_to_or_end(column, row, nullptr, &landed, timeout);
}

::testing::AssertionResult ProgramTest::hop_to_or_end(
	int column, int row, std::function<bool(const WINDOW_SHOT &)> over, bool *landed, double timeout)
{
	*landed = false;
	if(!window() || !e2e_click_space(win, column, row))
		return ::testing::AssertionFailure() << "space (" << column << ", " << row << ") could not be clicked";
	// Landing is tested first, so a picture pair that shows both the landing and the end counts as
	// landed. `over` is not asked until there is an earlier picture.
	if(wait_until(
		   [&](const WINDOW_SHOT &now, const WINDOW_SHOT &earlier)
		   {
			   *landed = avatar_on(now, column, row) && avatar_on(earlier, column, row);
			   return *landed || (over && !earlier.pixels.empty() && over(now) && over(earlier));
		   },
		   timeout))
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << "the avatar did not land on space (" << column << ", " << row << ")"
										 << (over ? " and the game did not end" : "") << "; the window showed "
										 << menu_screens_describe(picture);
}

// Element `element` of menu `menu` as built; NULL when there is no such one.
static const MENU_PLACE *menu_place(const std::string &menu, int element)
{
	// menu_screens_ready comes first because it gets the places built. The count check keeps
	// operator[] from adding an empty menu under an unknown name.
	if(!menu_screens_ready() || !menu_places.count(menu) || element < 0 || element >= (int)menu_places[menu].size())
		return NULL;
	return &menu_places[menu][element];
}

bool ProgramTest::click_element(const std::string &menu, int element)
{
	const MENU_PLACE *place = menu_place(menu, element);
	return place && quick_click(place->x, place->y);
}

// The element the selection moves on to from `element` when Down is
// pressed: the next one that can be chosen, round to the first; -1 for none.
static int next_selectable(const std::string &menu, int element)
{
	// The menu must be known already; callers make sure of that by lighting one of its elements
	// first.
	const std::vector<MENU_PLACE> &places = menu_places[menu];
	// Goes once round the others without trying `element` itself: from element 3 of 4 it tries 0,
	// 1 and 2.
	for(size_t step = 1; step < places.size(); step++)
	{
		int i = (int)((element + step) % places.size());
		if(places[i].selectable)
			return i;
	}
	return -1;
}

// Brings the pointer onto an element and waits until it is lit.
::testing::AssertionResult ProgramTest::point_and_await_lit(const std::string &menu, int element, double timeout)
{
	const MENU_PLACE *place = menu_place(menu, element);
	if(!place)
		return ::testing::AssertionFailure() << "no element " << element << " of a menu \"" << menu << "\"";
	if(!window() || !e2e_point(win, place->x, place->y))
		return ::testing::AssertionFailure() << "the pointer could not be brought onto " << menu << " " << element;
	return await_showing(
		menu, [&](const WINDOW_SHOT &s) { return menu_screens_lit(s, menu, element); },
		"\"" + menu + "\" with its element " + std::to_string(element) + " lit under the pointer", timeout);
}

::testing::AssertionResult ProgramTest::click_and_await_again(const std::string &menu, int element, double timeout)
{
	::testing::AssertionResult pointed = point_and_await_lit(menu, element, timeout);
	if(!pointed)
		return pointed;
	// A click that brings back the same menu leaves nothing to see. Moving the selection off the
	// pointer first gives the menu a state that the click then visibly undoes.
	int next = next_selectable(menu, element);
	if(next < 0 || !e2e_press("Down"))
		return ::testing::AssertionFailure() << "Down could not be pressed on " << menu;
	auto next_lit = [&](const WINDOW_SHOT &s) { return menu_screens_lit(s, menu, next); };
	std::string lit_by_down = "\"" + menu + "\" with its element " + std::to_string(next) + " lit by Down";
	::testing::AssertionResult moved = await_showing(menu, next_lit, lit_by_down, timeout);
	if(!moved)
		return moved;
	// Down moved the selection and not the pointer, which still rests on `element`, so the click
	// needs no new position.
	if(e2e_run({ "xdotool", "click", "1" }) != 0)
		return ::testing::AssertionFailure() << "could not click " << menu << " " << element;
	// The missing light counts only in a picture recognised as this menu, so a blank or fading
	// window does not pass.
	return await_showing(
		menu, [&](const WINDOW_SHOT &s) { return !next_lit(s); },
		"\"" + menu + "\" shown afresh after its element " + std::to_string(element) + " was clicked", timeout);
}

::testing::AssertionResult ProgramTest::click_and_await_value(
	const std::string &menu, int element, int value_element, const std::string &value, double timeout)
{
	::testing::AssertionResult pointed = point_and_await_lit(menu, element, timeout);
	// Waiting for the light first shows that the menu takes input; a click sent before that could
	// be lost.
	if(!pointed)
		return pointed;
	if(e2e_run({ "xdotool", "click", "1" }) != 0)
		return ::testing::AssertionFailure() << "could not click " << menu << " " << element;
	return await_showing(
		menu, [&](const WINDOW_SHOT &s) { return menu_screens_reads(s, menu, value_element, value); },
		"\"" + menu + "\" showing \"" + value + "\" after its element " + std::to_string(element) + " was clicked",
		timeout);
}

::testing::AssertionResult ProgramTest::walk(const std::vector<MENU_STEP> &route)
{
	// Awaiting each screen before acting keeps a click from falling on the screen before it. The
	// walk returns right after the last input, so the caller awaits whatever that brings.
	for(size_t i = 0; i < route.size(); i++)
	{
		const MENU_STEP &step = route[i];
		::testing::AssertionResult shown = await(step.screen);
		if(!shown)
			return shown << " (step " << i + 1 << " of the route)";
		// A negative element means that the step has keys only. A step with both is clicked first
		// and then gets its keys.
		if(step.element >= 0 && !click_element(step.screen, step.element))
			return ::testing::AssertionFailure() << "could not click element " << step.element << " of " << step.screen;
		for(const std::string &key : step.keys)
			if(!e2e_press(key))
				return ::testing::AssertionFailure() << "could not press " << key << " on " << step.screen;
	}
	return ::testing::AssertionSuccess();
}
