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
// Takes pictures until `shows` (when given) holds of one that shows the same
// screen as the one taken half a second before it (no fade or screen change
// under way: the average brightness within half a level, and at most a tenth
// of the pixels, falling snow or a moving avatar, changed), for at most
// `timeout` seconds; the last one stays in `out` (may be NULL). False when
// that never came.
bool window_shot_wait_still(
	unsigned long window, double timeout, bool (*shows)(const WINDOW_SHOT &) = NULL, WINDOW_SHOT *out = NULL);
// The average brightness of the picture's pixels (0 to 255).
double window_shot_luminance(const WINDOW_SHOT &shot);
// The share of the pixels that differ by more than 40 in a channel between
// two pictures of the same size (0 when the first is empty).
float window_shot_changed(const WINDOW_SHOT &a, const WINDOW_SHOT &b);
// Whether a pixel is the title's backdrop, (0.125, 0.125, 0.375), within two
// levels a channel.
bool window_shot_title_backdrop(uint32_t pixel);
// Whether the picture shows neither the title nor a black screen: play or a
// scene.
bool window_shot_shows_play(const WINDOW_SHOT &shot);
// Whether the picture shows the title faded in: its backdrop, (0.125, 0.125,
// 0.375), covers a third of the window.
bool window_shot_shows_title(const WINDOW_SHOT &shot);
// Waits (as window_shot_wait_still) until the title shows and stands still;
// false, with the last picture kept under `path`, when it did not within
// `timeout` seconds.
bool window_shot_wait_title(unsigned long window, const std::string &path, double timeout);
// How many of the window's pixels across one pixel of the program's 640x480
// screen takes, letterboxed into the window.
float window_shot_scale(const WINDOW_SHOT *shot);
// The pixel at virtual point (vx, vy), mapped into the window the way the
// program letterboxes its view; 0 outside the window.
uint32_t window_shot_at(const WINDOW_SHOT *shot, float vx, float vy);
// The pixels inside the virtual rectangle (x0, y0)-(x1, y1), mapped into the
// window the way the program letterboxes its view, for which `test` holds.
int window_shot_count(const WINDOW_SHOT *shot, float x0, float y0, float x1, float y1, bool (*test)(uint32_t pixel));

#endif
