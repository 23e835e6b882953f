// X11 helpers for tests that drive a real window: find a program's window, read
// its size (the one way the tests measure a window) and ask it to close the
// way a window manager does.
#ifndef TESTS_SUPPORT_X11_WINDOW_H
#define TESTS_SUPPORT_X11_WINDOW_H

#include <sys/types.h>
#include <vector>

// The visible window of process `pid`, waiting up to `timeout` seconds; 0 if none.
unsigned long x11_find_window(pid_t pid, double timeout);
// The window's inner size; false when it cannot be read.
bool x11_window_size(unsigned long window, int *width, int *height);
// Sends WM_DELETE_WINDOW to the window, as a window manager's close button does.
bool x11_request_close(unsigned long window);
// Keeps the window's contents off screen from now on (when the server has the
// Composite extension), so that other windows over it do not spoil what
// x11_window_pixels reads; false when that cannot be arranged.
bool x11_keep_window_contents(unsigned long window);
// The window's pixels, row by row, as 0xRRGGBB; false when they cannot be read.
bool x11_window_pixels(unsigned long window, int *width, int *height, std::vector<unsigned int> *pixels);

#endif
