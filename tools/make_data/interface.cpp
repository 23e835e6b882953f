// Interface pictures: the letter tile, the touch preview popup, the life and
// progress meters, the eight letter tiles of the title logo (and letter
// tiles like them for the story scenes), and the maker's logo with the block
// its intro flies in.
#include "make_data.h"

#include <stdio.h>
#include <string.h>

#define S 4 // supersampling factor

template <class DIST, class COLOUR>
static void shape(MD_CANVAS *c, DIST d, COLOUR col, MD_COLOR outline, float width)
{
	md_toon(
		c, [&](float x, float y) { return d(x / S, y / S) * S; }, [&](float x, float y) { return col(x / S, y / S); },
		outline, width * S);
}

template <class DIST, class COLOUR>
static void fill(MD_CANVAS *c, DIST d, COLOUR col)
{
	md_fill_all(
		c, [&](float x, float y) { return d(x / S, y / S) * S; }, [&](float x, float y) { return col(x / S, y / S); });
}

static bool save(const char *root, const char *name, MD_CANVAS *big)
{
	MD_CANVAS *c = md_canvas_downscale(big, S);
	md_canvas_destroy(big);
	bool ok = md_write_canvas(root, name, c);
	md_canvas_destroy(c);
	return ok;
}

// A bevelled square tile of the given base colour filling a size x size image.
static void draw_tile(MD_CANVAS *c, float size, MD_COLOR base, MD_COLOR edge)
{
	float m = size / 2.0f, r = size * 0.17f, half = size / 2.0f - 1.0f;
	// Body with a darker lower lip for thickness.
	fill(
		c, [=](float x, float y) { return md_sd_box(x, y, m, m, half, half, r); }, md_flat(edge));
	fill(
		c, [=](float x, float y) { return md_sd_box(x, y, m, m, half - 1.0f, half - 1.0f, r - 1.0f); },
		md_flat(md_scale(base, 0.78f)));
	fill(
		c,
		[=](float x, float y)
		{ return md_sd_box(x, y, m, m - size * 0.045f, half - 1.0f, half - 1.0f - size * 0.045f, r - 1.0f); },
		[=](float x, float y)
		{
			float t = (x + y) / (2 * size);
			return md_mix(md_scale(base, 1.06f), md_scale(base, 0.93f), t);
		});
	// Soft light on the upper face.
	fill(
		c,
		[=](float x, float y)
		{ return md_sd_box(x, y, m, size * 0.3f, half - size * 0.12f, size * 0.14f, size * 0.12f); },
		[=](float, float y) { return md_rgba(255, 255, 255, 0.35f * (1.0f - (y - size * 0.16f) / (size * 0.28f))); });
}

static bool make_tile(const char *root)
{
	MD_CANVAS *c = md_canvas_create(48 * S, 48 * S);
	if(!c)
		return false;
	// Near white, so that the game's tints show their own colour.
	draw_tile(c, 48, md_rgb(252, 250, 246), md_rgba(70, 70, 90, 0.9f));
	return save(root, "graphics/tile.png", c);
}

static bool make_popup(const char *root)
{
	MD_CANVAS *c = md_canvas_create(64 * S, 64 * S);
	if(!c)
		return false;
	const MD_COLOR ink = md_rgb(50, 50, 70);
	auto bubble = [=](float x, float y)
	{
		float box = md_sd_box(x, y, 32, 29, 29, 26, 12);
		float v[6] = { 24, 50, 40, 50, 32, 62 };
		float tail = md_sd_polygon(x, y, v, 3);
		return md_smooth_min(box, tail, 3.0f);
	};
	shape(
		c, bubble, [=](float, float y) { return md_mix(md_rgb(255, 255, 255), md_rgb(226, 232, 246), (y - 3) / 56); },
		ink, 2.0f);
	fill(
		c, [=](float x, float y) { return md_sd_box(x, y, 32, 12, 20, 5, 5); }, md_flat(md_rgba(255, 255, 255, 0.6f)));
	return save(root, "graphics/popup.png", c);
}

// The life meter: a frame (tinted red), its fill (tinted green) and the glass over both.
static bool make_life_meter(const char *root)
{
	const float W = 32, H = 336;
	bool ok = true;
	MD_CANVAS *c = md_canvas_create((int)W * S, (int)H * S);
	if(!c)
		return false;
	fill(
		c, [=](float x, float y) { return md_sd_box(x, y, W / 2, H / 2, W / 2 - 1, H / 2 - 1, 12); },
		md_flat(md_rgb(120, 120, 130)));
	fill(
		c, [=](float x, float y) { return md_sd_box(x, y, W / 2, H / 2, W / 2 - 4, H / 2 - 4, 9); },
		[=](float x, float)
		{ return md_mix(md_rgb(235, 235, 240), md_rgb(200, 200, 210), fabsf(x - W / 2) / (W / 2)); });
	ok = save(root, "graphics/life.png", c) && ok;

	MD_CANVAS *f = md_canvas_create((int)W * S, (int)H * S);
	if(!f)
		return false;
	fill(
		f, [=](float x, float y) { return md_sd_box(x, y, W / 2, H / 2, W / 2 - 4, H / 2 - 4, 9); },
		[=](float x, float y)
		{
			float across = (x - 4) / (W - 8);
			float k = 0.8f + 0.35f * sinf(across * MD_PI) - 0.12f * across;
			// Faint diagonal bands give the liquid some life.
			float band = fmodf(y + x * 0.6f, 24.0f) < 12.0f ? 1.0f : 0.94f;
			return md_scale(md_rgb(235, 235, 235), k * band);
		});
	ok = save(root, "graphics/life_fill.png", f) && ok;

	MD_CANVAS *o = md_canvas_create((int)W * S, (int)H * S);
	if(!o)
		return false;
	fill(
		o,
		[=](float x, float y) { return fabsf(md_sd_box(x, y, W / 2, H / 2, W / 2 - 2.5f, H / 2 - 2.5f, 11)) - 1.6f; },
		md_flat(md_rgb(40, 40, 60)));
	fill(
		o, [=](float x, float y) { return md_sd_box(x, y, 11, H / 2, 2.6f, H / 2 - 16, 2.6f); },
		md_flat(md_rgba(255, 255, 255, 0.45f)));
	for(int i = 1; i < 10; i++)
	{
		float ty = i * H / 10;
		fill(
			o, [=](float x, float y) { return md_sd_segment(x, y, W - 11, ty, W - 5, ty, 0.7f); },
			md_flat(md_rgba(40, 40, 60, 0.45f)));
	}
	ok = save(root, "graphics/life_overlay.png", o) && ok;
	return ok;
}

// The progress meter: a dark glass track and an icy blue fill whose bright head
// sits at its right end (the game shows the fill's right-hand part).
static bool make_level_meter(const char *root)
{
	const float W = 336, H = 32;
	bool ok = true;
	MD_CANVAS *c = md_canvas_create((int)W * S, (int)H * S);
	if(!c)
		return false;
	shape(
		c, [=](float x, float y) { return md_sd_box(x, y, W / 2, H / 2, W / 2 - 2, H / 2 - 2, 13); },
		[=](float, float y) { return md_mix(md_rgba(20, 24, 48, 0.75f), md_rgba(50, 60, 100, 0.75f), y / H); },
		md_rgb(40, 40, 60), 1.5f);
	fill(
		c, [=](float x, float y) { return md_sd_box(x, y, W / 2, 8, W / 2 - 14, 2, 2); },
		md_flat(md_rgba(255, 255, 255, 0.18f)));
	for(int i = 1; i < 6; i++)
	{
		float tx = i * W / 6;
		fill(
			c, [=](float x, float y) { return md_sd_segment(x, y, tx, 23, tx, 27, 0.7f); },
			md_flat(md_rgba(255, 255, 255, 0.3f)));
	}
	ok = save(root, "graphics/level.png", c) && ok;

	const float FW = 334;
	MD_CANVAS *f = md_canvas_create((int)FW * S, (int)H * S);
	if(!f)
		return false;
	fill(
		f, [=](float x, float y) { return md_sd_box(x, y, FW / 2 - 10, H / 2, FW / 2 + 8, H / 2 - 5, 10); },
		[=](float x, float y)
		{
			float t = (y - 5) / (H - 10);
			MD_COLOR c0 = md_mix(md_rgb(214, 236, 255), md_rgb(80, 150, 240), t);
			float stripe = fmodf(x - y * 0.8f + 400.0f, 20.0f) < 10.0f ? 1.0f : 0.9f;
			float head = x > FW - 30 ? (x - (FW - 30)) / 30.0f : 0.0f;
			return md_mix(md_scale(c0, stripe), md_rgb(255, 255, 255), head * 0.6f);
		});
	fill(
		f, [=](float x, float y) { return md_sd_box(x, y, FW / 2 - 10, 9.5f, FW / 2 + 2, 2, 2); },
		md_flat(md_rgba(255, 255, 255, 0.5f)));
	ok = save(root, "graphics/level_fill.png", f) && ok;
	return ok;
}

MD_CANVAS *md_letter_tile(char letter, int size, MD_COLOR colour)
{
	float k = size / 48.0f;
	MD_CANVAS *c = md_canvas_create(size * S, size * S);
	if(!c)
		return NULL;
	draw_tile(c, (float)size, colour, md_rgba(40, 30, 60, 0.95f));
	MD_CANVAS *tile = md_canvas_downscale(c, S);
	md_canvas_destroy(c);
	char text[2] = { letter, 0 };
	MD_CANVAS *glyph = md_text_canvas(text, (int)(30 * k + 0.5f), size, (int)(44 * k + 0.5f));
	if(!tile || !glyph)
	{
		md_canvas_destroy(tile);
		md_canvas_destroy(glyph);
		return NULL;
	}
	MD_CANVAS *shadow = md_canvas_shadow(glyph, 1, 0.45f, 1, 2);
	md_canvas_outline(glyph, 1.6f * k, md_rgb(40, 30, 60));
	if(shadow)
		md_canvas_draw(tile, shadow, 0, 0, 1.0f);
	md_canvas_draw(tile, glyph, 0, 0, 1.0f);
	md_canvas_destroy(shadow);
	md_canvas_destroy(glyph);
	return tile;
}

// The title's letters, each on a tile of its own colour.
static bool make_logo(const char *root)
{
	const char *word = "skimtile";
	const MD_COLOR colours[8] = { md_rgb(255, 96, 96), md_rgb(255, 156, 60), md_rgb(255, 210, 64), md_rgb(110, 206, 90),
		md_rgb(56, 196, 196), md_rgb(80, 150, 255), md_rgb(160, 110, 240), md_rgb(245, 110, 190) };
	bool ok = true;
	for(int i = 0; i < 8; i++)
	{
		bool seen = false;
		for(int j = 0; j < i; j++)
			if(word[j] == word[i])
				seen = true;
		if(seen)
			continue;
		MD_CANVAS *tile = md_letter_tile((char)(word[i] - 'a' + 'A'), 48, colours[i]);
		if(!tile)
			return false;
		char name[64];
		snprintf(name, sizeof(name), "graphics/logo_%c.png", word[i]);
		ok = md_write_canvas(root, name, tile) && ok;
		md_canvas_destroy(tile);
	}
	return ok;
}

// A canvas's white picture in another colour.
static void tint_canvas(MD_CANVAS *c, MD_COLOR colour)
{
	for(int i = 0; i < c->w * c->h; i++)
	{
		float *p = c->px + 4 * i;
		p[0] *= colour.r;
		p[1] *= colour.g;
		p[2] *= colour.b;
	}
}

// A letter tile of the given size and colour at (x, y) of the picture.
static bool draw_letter_tile(MD_CANVAS *picture, int x, int y, int size, MD_COLOR colour, char letter)
{
	MD_CANVAS *tile = md_letter_tile(letter, size, colour);
	if(!tile)
		return false;
	md_canvas_draw(picture, tile, x, y, 1.0f);
	md_canvas_destroy(tile);
	return true;
}

// The maker's logo, 400 x 400 on a clear ground: the letters Q and V on two
// big tiles, the name "qvsoft" under them and a row of small tiles in the
// title's colours. Its fully opaque pixels become the intro's flying blocks.
static bool make_intro_logo(const char *root)
{
	const MD_COLOR ink = md_rgb(40, 30, 60);
	MD_CANVAS *c = md_canvas_create(400, 400);
	if(!c)
		return false;
	bool ok = draw_letter_tile(c, 44, 40, 150, md_rgb(255, 96, 96), 'Q')
		&& draw_letter_tile(c, 206, 40, 150, md_rgb(80, 150, 255), 'V');
	MD_CANVAS *name = ok ? md_text_canvas("qvsoft", 76, 400, 96) : NULL;
	if(name)
	{
		tint_canvas(name, md_rgb(50, 50, 70));
		md_canvas_draw(c, name, 0, 206, 1.0f);
		md_canvas_destroy(name);
	}
	else
		ok = false;
	const MD_COLOR dots[6] = { md_rgb(255, 156, 60), md_rgb(255, 210, 64), md_rgb(110, 206, 90), md_rgb(56, 196, 196),
		md_rgb(160, 110, 240), md_rgb(245, 110, 190) };
	for(int i = 0; ok && i < 6; i++)
	{
		MD_CANVAS *big = md_canvas_create(30 * S, 30 * S);
		if(!big)
		{
			ok = false;
			break;
		}
		draw_tile(big, 30, dots[i], md_alpha(ink, 0.95f));
		MD_CANVAS *tile = md_canvas_downscale(big, S);
		md_canvas_destroy(big);
		if(tile)
			md_canvas_draw(c, tile, 95 + 36 * i, 322, 1.0f);
		ok = tile != NULL;
		md_canvas_destroy(tile);
	}
	ok = ok && md_write_canvas(root, "graphics/intro_logo.png", c);
	md_canvas_destroy(c);
	return ok;
}

// The intro's block: a small near-white tile in a 12 x 12 picture, the block
// itself the 10 x 10 at (1, 1), which the intro tints with the logo's colours.
static bool make_intro_pixel(const char *root)
{
	MD_CANVAS *big = md_canvas_create(10 * S, 10 * S);
	MD_CANVAS *c = md_canvas_create(12, 12);
	bool ok = big && c;
	if(ok)
	{
		draw_tile(big, 10, md_rgb(252, 250, 246), md_rgba(90, 90, 110, 0.9f));
		MD_CANVAS *block = md_canvas_downscale(big, S);
		ok = block != NULL;
		if(block)
			md_canvas_draw(c, block, 1, 1, 1.0f);
		md_canvas_destroy(block);
	}
	ok = ok && md_write_canvas(root, "graphics/intro_pixel.png", c);
	md_canvas_destroy(big);
	md_canvas_destroy(c);
	return ok;
}

bool md_make_interface(const char *root)
{
	bool ok = make_tile(root);
	ok = make_popup(root) && ok;
	ok = make_life_meter(root) && ok;
	ok = make_level_meter(root) && ok;
	ok = make_logo(root) && ok;
	ok = make_intro_logo(root) && ok;
	ok = make_intro_pixel(root) && ok;
	return ok;
}
