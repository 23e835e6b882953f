// Pictures of a known pattern for the tests that load, pack and reload
// pictures: opaque colours that change from pixel to pixel and from seed to
// seed, with fully transparent pixels between them (no half-transparent ones,
// which loading premultiplies) in a pattern that a picture turned about its
// diagonal does not repeat; and the reading back of that pattern.
#ifndef TESTS_SUPPORT_PIXEL_PATTERN_H
#define TESTS_SUPPORT_PIXEL_PATTERN_H

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <string>

ALLEGRO_COLOR pattern_pixel(int x, int y, int seed);
// The same 8-bit channels.
bool same_color(ALLEGRO_COLOR a, ALLEGRO_COLOR b);
// A picture of the pattern, made with the new-bitmap flags in force; NULL
// when it cannot be made.
ALLEGRO_BITMAP *make_pattern(int w, int h, int seed);
// The pattern saved as a picture file (a memory bitmap is drawn for it).
void save_pattern(const std::string &path, int w, int h, int seed);
// Whether a picture is w by h pixels of the pattern, and where it is not.
::testing::AssertionResult has_pattern(ALLEGRO_BITMAP *bitmap, int w, int h, int seed);

#endif
