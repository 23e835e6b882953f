// The asset generator's shared pieces: a floating-point drawing canvas with
// anti-aliased distance-field shapes, a seeded random source, the file writers
// and the entry points of each group of assets.
#ifndef MAKE_DATA_H
#define MAKE_DATA_H

#include <allegro5/allegro.h>
#include <math.h>
#include <stdint.h>

#define MD_PI 3.14159265358979f

// The TrueType font the data tree ships, from Debian's fonts-roboto-unhinted: a
// condensed bold face, so that "Qu" in the 40-pixel font fits a 48-pixel tile.
// Its copyright file and the Apache licence it refers to go beside it.
#define MD_SYSTEM_FONT           "/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Bold.ttf"
#define MD_SYSTEM_FONT_COPYRIGHT "/usr/share/doc/fonts-roboto-unhinted/copyright"
#define MD_SYSTEM_FONT_LICENCE   "/usr/share/common-licenses/Apache-2.0"

// A colour with straight (not premultiplied) alpha, components 0 to 1.
typedef struct MD_COLOR
{
	float r, g, b, a;
} MD_COLOR;

// A picture being drawn: premultiplied RGBA floats, row by row.
typedef struct MD_CANVAS
{
	int w, h;
	float *px;
} MD_CANVAS;

// A small seeded generator, so that every run makes the same bytes.
typedef struct MD_RNG
{
	uint32_t state;
} MD_RNG;

void md_seed(MD_RNG *rng, uint32_t seed);
uint32_t md_next(MD_RNG *rng);
float md_frand(MD_RNG *rng); // 0 <= n < 1
float md_range(MD_RNG *rng, float lo, float hi);

// Hash-based value noise, 0 to 1.
float md_noise1(float x, uint32_t seed);
float md_noise2(float x, float y, uint32_t seed);
float md_fbm2(float x, float y, int octaves, uint32_t seed);

MD_COLOR md_rgb(int r, int g, int b);
MD_COLOR md_rgba(int r, int g, int b, float a);
MD_COLOR md_mix(MD_COLOR a, MD_COLOR b, float t);
MD_COLOR md_scale(MD_COLOR c, float k); // rgb times k, alpha kept
MD_COLOR md_alpha(MD_COLOR c, float a);

MD_CANVAS *md_canvas_create(int w, int h);
void md_canvas_destroy(MD_CANVAS *c);
MD_CANVAS *md_canvas_clone(const MD_CANVAS *c);
void md_canvas_clear(MD_CANVAS *c);
// Source-over blend of a straight-alpha colour at the given coverage.
void md_blend(MD_CANVAS *c, int x, int y, MD_COLOR col, float coverage);
// Draws src over dst with its top-left at (dx, dy), whole pixels.
void md_canvas_draw(MD_CANVAS *dst, const MD_CANVAS *src, int dx, int dy, float opacity);
// Box-filtered reduction by an integer factor.
MD_CANVAS *md_canvas_downscale(const MD_CANVAS *c, int factor);
// Bilinear resize to an arbitrary size.
MD_CANVAS *md_canvas_resize(const MD_CANVAS *c, int w, int h);
// Multiplies the alpha of every pixel by a blurred copy of itself shifted, used for
// soft drop shadows: returns a black shadow of c's shape, blurred by radius.
MD_CANVAS *md_canvas_shadow(const MD_CANVAS *c, int radius, float opacity, int dx, int dy);
// Adds a dark outline of the given thickness around everything opaque.
void md_canvas_outline(MD_CANVAS *c, float thickness, MD_COLOR col);
void md_canvas_blur(MD_CANVAS *c, int radius);

// Signed distances in pixels (negative inside).
float md_sd_circle(float x, float y, float cx, float cy, float r);
float md_sd_ellipse(float x, float y, float cx, float cy, float rx, float ry);
float md_sd_box(float x, float y, float cx, float cy, float hw, float hh, float radius);
float md_sd_segment(float x, float y, float ax, float ay, float bx, float by, float r);
float md_sd_polygon(float x, float y, const float *xy, int n);
float md_smooth_min(float a, float b, float k);

// Fills every pixel of the rectangle [x0, x1) x [y0, y1) where the distance
// function is negative, anti-aliased over one pixel, with the colour function.
template <class DIST, class COLOUR>
void md_fill(MD_CANVAS *c, int x0, int y0, int x1, int y1, DIST dist, COLOUR colour)
{
	if(x0 < 0)
		x0 = 0;
	if(y0 < 0)
		y0 = 0;
	if(x1 > c->w)
		x1 = c->w;
	if(y1 > c->h)
		y1 = c->h;
	for(int y = y0; y < y1; y++)
	{
		for(int x = x0; x < x1; x++)
		{
			float px = x + 0.5f, py = y + 0.5f;
			float d = dist(px, py);
			float cov = 0.5f - d;
			if(cov <= 0.0f)
				continue;
			if(cov > 1.0f)
				cov = 1.0f;
			md_blend(c, x, y, colour(px, py), cov);
		}
	}
}

// The same over the whole canvas.
template <class DIST, class COLOUR>
void md_fill_all(MD_CANVAS *c, DIST dist, COLOUR colour)
{
	md_fill(c, 0, 0, c->w, c->h, dist, colour);
}

// A cartoon shape: an outline band of the given width in the outline colour,
// then the shape itself in the colour function.
template <class DIST, class COLOUR>
void md_toon(MD_CANVAS *c, DIST dist, COLOUR colour, MD_COLOR outline, float width)
{
	if(width > 0.0f)
		md_fill_all(
			c, [&](float x, float y) { return dist(x, y) - width; }, [&](float, float) { return outline; });
	md_fill_all(c, dist, colour);
}

// A plain colour as a colour function.
struct MD_FLAT
{
	MD_COLOR c;
	MD_COLOR operator()(float, float) const { return c; }
};
inline MD_FLAT md_flat(MD_COLOR c)
{
	MD_FLAT f = { c };
	return f;
}

// Text drawn with the TrueType font into a white canvas (alpha = glyph coverage),
// rendered at 4x and reduced, trimmed to the given box and centred in it.
MD_CANVAS *md_text_canvas(const char *text, int pixel_size, int w, int h);

// Files.
bool md_make_directory(const char *path);
ALLEGRO_BITMAP *md_canvas_to_bitmap(const MD_CANVAS *c);
bool md_write_canvas(const char *root, const char *name, const MD_CANVAS *c);
bool md_write_bitmap(const char *root, const char *name, ALLEGRO_BITMAP *bitmap);
bool md_write_file(const char *root, const char *name, const void *data, size_t size);
bool md_write_text(const char *root, const char *name, const char *text);
bool md_copy_file(const char *from, const char *root, const char *name);
// Writes the files one after the other into one file of the tree.
bool md_join_files(const char *const *from, int count, const char *root, const char *name);
// An animation given as frames with their display ticks.
bool md_write_animation(const char *root, const char *name, MD_CANVAS **frames, const int *ticks, int count, int flags);
void md_join(char *out, size_t size, const char *root, const char *name);

// The avatar in one of its moods, in a square picture of `size` pixels (a
// multiple of 48), for the story scenes.
enum
{
	MD_MOOD_SMILE,
	MD_MOOD_SLEEP,
	MD_MOOD_SURPRISED,
	MD_MOOD_SAD,
	MD_MOOD_HAPPY,
	MD_MOOD_EAGER // looking ahead, a bundle over the shoulder
};
MD_CANVAS *md_avatar_picture(int mood, int size);
// A letter on a bevelled tile of the given colour, like the title's logo.
MD_CANVAS *md_letter_tile(char letter, int size, MD_COLOR colour);

// Asset groups; each returns false when a file could not be written.
bool md_make_sprites(const char *root);
bool md_make_interface(const char *root);
bool md_make_levels(const char *root);
bool md_make_sounds(const char *root);
bool md_make_music(const char *root);
bool md_make_fonts(const char *root);
bool md_make_scenes(const char *root);

#endif
