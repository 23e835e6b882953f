// A picture of a program's window as it stands on the X display, saved as a
// PNG through Allegro, and pixels counted inside a rectangle of the program's
// 640x480 virtual screen.
#ifndef TESTS_SUPPORT_WINDOW_SHOT_H
#define TESTS_SUPPORT_WINDOW_SHOT_H

#include <stdint.h>

#include <string>
#include <vector>

typedef struct WINDOW_SHOT
{
	int width, height;
	std::vector<uint32_t> pixels; // 0xRRGGBB, row by row
} WINDOW_SHOT;

bool window_shot_take(unsigned long window, WINDOW_SHOT *shot);
// Needs Allegro with its image add-on set up in the test process.
bool window_shot_save(const WINDOW_SHOT *shot, const std::string &path);
// Takes a picture and saves it; false when either fails.
bool window_shot(unsigned long window, const std::string &path, WINDOW_SHOT *shot = NULL);
// Takes and saves pictures, a quarter of a second apart, until `shows` holds
// of one or `timeout` seconds have passed; the last one stays in `out` (may
// be NULL) and under `path`. False when it never showed or no picture could
// be had.
bool window_shot_wait(unsigned long window, const std::string &path, bool (*shows)(const WINDOW_SHOT &), double timeout,
	WINDOW_SHOT *out = NULL);
// The pixel at virtual point (vx, vy), mapped into the window the way the
// program letterboxes its view; 0 outside the window.
uint32_t window_shot_at(const WINDOW_SHOT *shot, float vx, float vy);
// The pixels inside the virtual rectangle (x0, y0)-(x1, y1), mapped into the
// window the way the program letterboxes its view, for which `test` holds.
int window_shot_count(const WINDOW_SHOT *shot, float x0, float y0, float x1, float y1, bool (*test)(uint32_t pixel));

#endif
