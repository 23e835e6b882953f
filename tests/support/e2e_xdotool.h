// Driving a real window through xdotool, and screenshots of the whole screen.
// The window itself is found and measured with support/x11_window.h.
#ifndef TESTS_SUPPORT_E2E_XDOTOOL_H
#define TESTS_SUPPORT_E2E_XDOTOOL_H

#include <string>
#include <vector>

// Whether `name` is an executable found on PATH.
bool e2e_have_tool(const char *name);
// Runs a tool found on PATH with `args` (no shell); returns its exit status,
// -1 when it could not run. Its standard output goes into `out` when given.
int e2e_run(const std::vector<std::string> &args, std::string *out = NULL);
// Holds key `key` (an X keysym name) down long enough for a logic tick to see it.
bool e2e_press(const std::string &key);
// Types `text` as key-char events.
bool e2e_type(const std::string &text);
// Moves the pointer to virtual screen point (x, y) of the 640x480 view,
// scaled and centred into the window as the program does.
bool e2e_point(unsigned long window, float x, float y);
// A left click at virtual point (x, y).
bool e2e_click(unsigned long window, float x, float y);
// A left click in the middle of board space (column, row).
bool e2e_click_space(unsigned long window, int column, int row);
// Saves the whole screen as a PNG with whichever tool is installed; false
// when none is.
bool e2e_screenshot(const std::string &path);
void e2e_sleep(double seconds);

#endif
