// X11 helpers for tests that drive a real window: find a program's window, read
// its size (the one way the tests measure a window) and its pixels, keep a
// picture of it, ask it to close the way a window manager does and press keys
// in it.
#ifndef TESTS_SUPPORT_X11_WINDOW_H
#define TESTS_SUPPORT_X11_WINDOW_H

#include <sys/types.h>
#include <string>
#include <vector>

// The visible window of process `pid` now; 0 if none.
unsigned long x11_visible_window(pid_t pid);
// The visible window of process `pid`, seen twice half a second apart (not
// one it makes and replaces while it starts), waiting up to `timeout`
// seconds; 0 if none.
unsigned long x11_find_window(pid_t pid, double timeout);
// The window's inner size; false when it cannot be read.
bool x11_window_size(unsigned long window, int *width, int *height);
// The window's pixels as 0xRRGGBB, row by row, and its size; false when they
// cannot be read.
bool x11_window_pixels(unsigned long window, int *width, int *height, std::vector<unsigned> *pixels);
// Saves what the window shows as a PNG (needs Allegro started); false when the
// window cannot be read or the file cannot be written.
bool x11_window_screenshot(unsigned long window, const std::string &path);
// Sends WM_DELETE_WINDOW to the window, as a window manager's close button does.
bool x11_request_close(unsigned long window);
// Keeps the window's contents off screen from now on (when the server has the
// Composite extension), so that other windows over it do not spoil what
// x11_window_pixels reads; false when that cannot be arranged.
bool x11_keep_window_contents(unsigned long window);
// Whether the X server of DISPLAY repeats no key that is held down.
bool x11_key_repeat_is_off(void);
// Presses and releases key `keysym` in the window, held long enough for the
// program's ticks to see it.
bool x11_press_key(unsigned long window, unsigned long keysym);
// Ends the game of process `pid` as a player does: closes its window, which
// asks "REALLY QUIT?", and once that prompt shows chooses YES with Down and
// Return. A request that the screen does not take (a fade under way) is made
// again, until the program ends.
// Returns its exit status, -1 when it crashed or did not end.
int x11_quit_through_prompt(pid_t pid, unsigned long window);

#endif
