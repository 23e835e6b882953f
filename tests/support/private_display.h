// An X server of the test's own (Xvfb on a free display number) for tests
// that drive a program's window: no other test's window can open over it,
// take its clicks or hide it from a picture. While it runs, DISPLAY names it,
// so the program, xdotool and the X11 helpers all use it.
#ifndef TESTS_SUPPORT_PRIVATE_DISPLAY_H
#define TESTS_SUPPORT_PRIVATE_DISPLAY_H

#include <sys/types.h>

#include <string>

typedef struct PRIVATE_DISPLAY
{
	pid_t pid;
	std::string name;     // ":<number>"
	std::string previous; // DISPLAY before, restored by the stop
	bool had_previous;
} PRIVATE_DISPLAY;

// Starts "Xvfb -screen 0 1280x1024x24" without key repeat and points DISPLAY at it once it takes
// connections; false (nothing left running) when it has not said so within a
// minute.
bool private_display_start(PRIVATE_DISPLAY *display);
void private_display_stop(PRIVATE_DISPLAY *display);

#endif
