// X11 helpers for tests that drive a real window: find a program's window, read
// its size (the one way the tests measure a window) and ask it to close the
// way a window manager does.
#ifndef TESTS_SUPPORT_X11_WINDOW_H
#define TESTS_SUPPORT_X11_WINDOW_H

#include <sys/types.h>

// The visible window of process `pid`, waiting up to `timeout` seconds; 0 if none.
unsigned long x11_find_window(pid_t pid, double timeout);
// The window's inner size; false when it cannot be read.
bool x11_window_size(unsigned long window, int *width, int *height);
// Sends WM_DELETE_WINDOW to the window, as a window manager's close button does.
bool x11_request_close(unsigned long window);

#endif
