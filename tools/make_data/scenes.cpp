// The story scenes: their pictures (the Word Tree, letter tiles, the avatar
// Pip in his moods, captions, wind, twinkles and a dimming veil) and the five
// scripts "scripts/*.script" that place, move and fade them over the meadow
// backdrops and the live game.
//
// The story: letters grow on the Word Tree in Pip's meadow until a gust blows
// them over ten lands; Pip sets off to gather them (the intro), the game is
// the journey, and the ending brings every letter home to a tree in bloom.
#include "make_data.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#define S 2 // supersampling factor of the scene pictures

static const MD_COLOR INK = { 0.23f, 0.13f, 0.09f, 1.0f }; // outline brown, as the sprites

template <class DIST, class COLOUR>
static void shape(MD_CANVAS *c, DIST d, COLOUR col, MD_COLOR outline = INK, float width = 0.0f)
{
	md_toon(
		c, [&](float x, float y) { return d(x / S, y / S) * S; }, [&](float x, float y) { return col(x / S, y / S); },
		outline, width * S);
}

static bool save(const char *root, const char *name, MD_CANVAS *c)
{
	bool ok = c && md_write_canvas(root, name, c);
	md_canvas_destroy(c);
	return ok;
}

static bool save_big(const char *root, const char *name, MD_CANVAS *big)
{
	if(!big)
		return false;
	MD_CANVAS *c = md_canvas_downscale(big, S);
	md_canvas_destroy(big);
	return save(root, name, c);
}

// Light from the upper left on a round shape, darker towards its lower rim.
struct LIT
{
	float cx, cy, r;
	MD_COLOR base;
	MD_COLOR operator()(float x, float y) const
	{
		float nx = (x - cx) / r, ny = (y - cy) / r;
		float light = 1.0f - 0.22f * (nx * 0.5f + ny * 0.85f);
		return md_scale(base, light);
	}
};

static LIT lit(float cx, float cy, float r, MD_COLOR base)
{
	LIT l = { cx, cy, r, base };
	return l;
}

/* The Word Tree: 300 x 300, its trunk's foot at the bottom centre. */

#define TREE_W 300
#define TREE_H 300

// Where the crown holds its letters, in the tree picture's pixels (top-left
// of a 36-pixel tile); the scripts hang the letters there.
static const float tree_spot[8][2] = { { 54, 96 }, { 98, 62 }, { 146, 42 }, { 196, 60 }, { 68, 146 }, { 116, 112 },
	{ 166, 104 }, { 214, 138 } };
static const char tree_letter[8] = { 'W', 'O', 'R', 'D', 'T', 'R', 'E', 'E' };

// The crown's leafy lumps: a darker back layer, then the front lumps from the
// top down, each outlined so that the crown reads as a cartoon cloud of leaves.
static const float back_lump[5][3] = { { 70, 150, 42 }, { 230, 150, 42 }, { 150, 126, 62 }, { 100, 84, 46 },
	{ 200, 84, 46 } };
static const float front_lump[8][3] = { { 150, 66, 52 }, { 96, 116, 48 }, { 204, 114, 48 }, { 150, 150, 50 },
	{ 62, 172, 34 }, { 238, 172, 34 }, { 118, 178, 36 }, { 184, 176, 36 } };

static float crown_distance(float x, float y)
{
	float d = 1e9f;
	for(int i = 0; i < 5; i++)
		d = fminf(d, md_sd_circle(x, y, back_lump[i][0], back_lump[i][1], back_lump[i][2]));
	for(int i = 0; i < 8; i++)
		d = fminf(d, md_sd_circle(x, y, front_lump[i][0], front_lump[i][1], front_lump[i][2]));
	return d;
}

static void draw_lump(MD_CANVAS *c, float cx, float cy, float r, MD_COLOR leaf)
{
	shape(
		c, [=](float x, float y) { return md_sd_circle(x, y, cx, cy, r); },
		[=](float x, float y)
		{
			float n = md_fbm2(x / 18.0f, y / 18.0f, 3, 41);
			return md_scale(lit(cx - r * 0.3f, cy - r * 0.4f, r, leaf)(x, y), 0.9f + 0.18f * n);
		},
		INK, 1.8f);
	// A soft shine on its upper left.
	float sx = cx - r * 0.35f, sy = cy - r * 0.45f, sr = r * 0.38f;
	shape(
		c, [=](float x, float y) { return md_sd_ellipse(x, y, sx, sy, sr, sr * 0.6f); },
		[=](float x, float y)
		{
			float t = hypotf((x - sx) / sr, (y - sy) / (sr * 0.6f));
			return md_rgba(255, 255, 220, 0.3f * (1 - t * t));
		});
}

static void draw_tree(MD_CANVAS *c, bool bloom)
{
	const MD_COLOR bark = md_rgb(150, 96, 58);
	// A soft shadow on the ground.
	shape(
		c, [=](float x, float y) { return md_sd_ellipse(x, y, 150, 290, 70, 9); },
		[=](float x, float y)
		{
			float t = hypotf((x - 150) / 70, (y - 290) / 9);
			return md_rgba(0, 0, 0, 0.3f * (1 - t * t));
		});
	// Trunk, roots and two branches into the crown.
	auto trunk = [=](float x, float y)
	{
		float w = 15.0f + (y - 170.0f) * 0.06f;
		float d = md_sd_box(x, y, 150 + (y - 290) * 0.03f, 220, w, 72, 6);
		d = md_smooth_min(d, md_sd_segment(x, y, 140, 280, 112, 292, 6), 8);
		d = md_smooth_min(d, md_sd_segment(x, y, 160, 280, 190, 292, 6), 8);
		d = md_smooth_min(d, md_sd_segment(x, y, 146, 190, 100, 130, 8), 6);
		d = md_smooth_min(d, md_sd_segment(x, y, 154, 180, 205, 128, 8), 6);
		return d;
	};
	shape(
		c, trunk,
		[=](float x, float y)
		{
			float grain = 0.92f + 0.08f * sinf(x * 0.9f + sinf(y * 0.05f) * 3.0f);
			return md_scale(bark, (x < 150 ? 1.08f : 0.86f) * grain);
		},
		INK, 2.0f);
	for(int i = 0; i < 5; i++)
		draw_lump(c, back_lump[i][0], back_lump[i][1], back_lump[i][2], md_rgb(70, 150, 62));
	for(int i = 0; i < 8; i++)
		draw_lump(c, front_lump[i][0], front_lump[i][1], front_lump[i][2], md_rgb(112, 196, 76));
	if(!bloom)
		return;
	// Blossoms all over the crown: five round petals and a golden heart.
	MD_RNG r;
	md_seed(&r, 77);
	for(int i = 0; i < 90; i++)
	{
		float bx = md_range(&r, 20, 280), by = md_range(&r, 10, 210);
		if(crown_distance(bx, by) > -8.0f)
			continue;
		bool white = md_frand(&r) < 0.35f;
		MD_COLOR petal = white ? md_rgb(255, 250, 250) : md_rgb(255, 160, 200);
		float size = md_range(&r, 4.5f, 6.5f), turn = md_range(&r, 0, 6.28f);
		shape(
			c,
			[=](float x, float y)
			{
				float d = 1e9f;
				for(int k = 0; k < 5; k++)
				{
					float a = turn + k * 2 * MD_PI / 5;
					d = fminf(
						d, md_sd_circle(x, y, bx + cosf(a) * size * 0.55f, by + sinf(a) * size * 0.55f, size * 0.5f));
				}
				return d;
			},
			lit(bx - 1, by - 1, size, petal), md_rgba(150, 60, 100, 0.9f), 0.7f);
		shape(
			c, [=](float x, float y) { return md_sd_circle(x, y, bx, by, size * 0.28f); },
			md_flat(md_rgb(255, 206, 70)));
	}
}

static bool make_tree(const char *root, const char *name, bool bloom)
{
	MD_CANVAS *c = md_canvas_create(TREE_W * S, TREE_H * S);
	if(!c)
		return false;
	draw_tree(c, bloom);
	return save_big(root, name, c);
}

/* Small pictures. */

// Three sleepy letters rising to the upper right.
static bool make_zzz(const char *root)
{
	MD_CANVAS *c = md_canvas_create(64, 64);
	if(!c)
		return false;
	const int size[3] = { 12, 16, 21 }, at[3][2] = { { 2, 40 }, { 18, 22 }, { 36, 2 } };
	for(int i = 0; i < 3; i++)
	{
		MD_CANVAS *z = md_text_canvas("z", size[i], 26, 26);
		if(!z)
			continue;
		md_canvas_outline(z, 1.4f, md_rgb(40, 30, 80));
		md_canvas_draw(c, z, at[i][0], at[i][1], 1.0f);
		md_canvas_destroy(z);
	}
	return save(root, "graphics/scene_zzz.png", c);
}

// Curling streaks of wind.
static bool make_gust(const char *root)
{
	const float W = 320, H = 160;
	MD_CANVAS *c = md_canvas_create((int)W * S, (int)H * S);
	if(!c)
		return false;
	const float row[3][3] = { { 40, 0.0f, 1.0f }, { 86, 1.7f, 0.8f }, { 128, 3.1f, 0.6f } };
	for(int k = 0; k < 3; k++)
	{
		float y0 = row[k][0], phase = row[k][1], len = row[k][2];
		// The streak as a chain of short segments, ending in a curl.
		std::vector<float> px, py;
		for(int i = 0; i <= 40; i++)
		{
			float t = i / 40.0f;
			px.push_back(10 + t * 250 * len);
			py.push_back(y0 + sinf(t * 5.0f + phase) * 9.0f);
		}
		float ex = px.back(), ey = py.back();
		for(int i = 1; i <= 24; i++)
		{
			float a = -MD_PI / 2 + i * 0.28f, rad = 16.0f * (1.0f - i / 30.0f);
			px.push_back(ex + cosf(a) * rad);
			py.push_back(ey + 16.0f + sinf(a) * rad);
		}
		size_t n = px.size();
		md_fill_all(
			c,
			[&](float x, float y)
			{
				x /= S;
				y /= S;
				float d = 1e9f;
				for(size_t i = 1; i < n; i++)
				{
					float w = 3.2f * sinf(MD_PI * (0.15f + 0.85f * i / n));
					d = fminf(d, md_sd_segment(x, y, px[i - 1], py[i - 1], px[i], py[i], w));
				}
				return d * S;
			},
			[&](float x, float) { return md_rgba(255, 255, 255, 0.75f * fminf(1.0f, x / S / 60.0f)); });
	}
	return save_big(root, "graphics/scene_gust.png", c);
}

// A four-pointed twinkle, golden with a white heart.
static bool make_twinkle(const char *root)
{
	MD_CANVAS *c = md_canvas_create(32 * S, 32 * S);
	if(!c)
		return false;
	auto star = [](float x, float y, float size)
	{
		float dx = fabsf(x - 16), dy = fabsf(y - 16);
		float a = dx / size + dy / (size * 0.26f) - 1.0f;
		float b = dy / size + dx / (size * 0.26f) - 1.0f;
		return fminf(a, b) * size * 0.4f;
	};
	shape(
		c, [=](float x, float y) { return md_sd_circle(x, y, 16, 16, 9); },
		[=](float x, float y)
		{
			float t = hypotf(x - 16, y - 16) / 9;
			return md_rgba(255, 240, 150, 0.45f * (1 - t) * (1 - t));
		});
	shape(
		c, [=](float x, float y) { return star(x, y, 14); }, md_flat(md_rgb(255, 236, 120)), md_rgb(230, 150, 30),
		0.8f);
	shape(
		c, [=](float x, float y) { return star(x, y, 6); }, md_flat(md_rgb(255, 255, 255)));
	return save_big(root, "graphics/scene_twinkle.png", c);
}

// A dark veil, clearest in the middle; drawn four times its size over a
// whole screen.
static bool make_veil(const char *root)
{
	MD_CANVAS *c = md_canvas_create(160, 120);
	if(!c)
		return false;
	md_fill_all(
		c, [](float, float) { return -1.0f; },
		[](float x, float y)
		{
			float dx = (x - 80) / 80, dy = (y - 60) / 60;
			float t = fminf(1.0f, sqrtf(dx * dx + dy * dy) / 1.3f);
			return md_rgba(8, 10, 36, 0.55f + 0.35f * t * t);
		});
	return save(root, "graphics/scene_veil.png", c);
}

/* Captions: one or two lines on a dark glass panel, like the meters. */

static MD_CANVAS *caption(const char *line1, const char *line2, int w, int h, int size)
{
	MD_CANVAS *big = md_canvas_create(w * S, h * S);
	if(!big)
		return NULL;
	float fw = (float)w, fh = (float)h;
	shape(
		big, [=](float x, float y) { return md_sd_box(x, y, fw / 2, fh / 2, fw / 2 - 2, fh / 2 - 2, 14); },
		[=](float, float y) { return md_mix(md_rgba(28, 32, 70, 0.82f), md_rgba(58, 66, 120, 0.82f), y / fh); },
		md_rgba(236, 232, 255, 0.85f), 1.6f);
	shape(
		big, [=](float x, float y) { return md_sd_box(x, y, fw / 2, 7, fw / 2 - 16, 1.6f, 1.6f); },
		md_flat(md_rgba(255, 255, 255, 0.16f)));
	MD_CANVAS *c = md_canvas_downscale(big, S);
	md_canvas_destroy(big);
	if(!c)
		return NULL;
	const char *lines[2] = { line1, line2 };
	int count = line2 ? 2 : 1, line_h = (h - 12) / count;
	for(int i = 0; i < count; i++)
	{
		MD_CANVAS *text = md_text_canvas(lines[i], size, w - 24, line_h);
		if(!text)
			continue;
		MD_CANVAS *shadow = md_canvas_shadow(text, 1, 0.6f, 1, 2);
		md_canvas_outline(text, 1.3f, md_rgb(20, 16, 48));
		if(shadow)
			md_canvas_draw(c, shadow, 12, 6 + i * line_h, 1.0f);
		md_canvas_draw(c, text, 12, 6 + i * line_h, 1.0f);
		md_canvas_destroy(shadow);
		md_canvas_destroy(text);
	}
	return c;
}

#define CAPTION_W 568
#define CAPTION_H 64

static const struct
{
	const char *file;
	const char *line1, *line2;
} captions[] = {
	{ "graphics/scene_caption_intro_1.png", "In a quiet meadow stood the Word Tree,",
		"and on its branches grew every letter." },
	{ "graphics/scene_caption_intro_2.png", "One blustery night, a great gust came by",
		"and blew the letters far and wide!" },
	{ "graphics/scene_caption_intro_3.png", "By morning the tree stood bare. Its letters",
		"lay scattered over ten faraway lands." },
	{ "graphics/scene_caption_intro_4.png", "So Pip packed a snack and set off", "to bring every single letter home." },
	{ "graphics/scene_caption_intro_5.png", "Hop from tile to tile and spell words",
		"to gather them up. Good luck, Pip!" },
	{ "graphics/scene_caption_ending_1.png", "Letter by letter, land by land,", "Pip carried the alphabet home." },
	{ "graphics/scene_caption_ending_2.png", "The Word Tree bloomed once more,", "and the meadow was full of words!" },
};

static bool make_captions(const char *root)
{
	bool ok = true;
	for(size_t i = 0; i < sizeof(captions) / sizeof(captions[0]); i++)
		ok =
			save(root, captions[i].file, caption(captions[i].line1, captions[i].line2, CAPTION_W, CAPTION_H, 22)) && ok;
	ok = save(root, "graphics/scene_caption_hop.png", caption("Let's hop!", NULL, 220, 54, 30)) && ok;
	ok = save(root, "graphics/scene_caption_bye.png", caption("See you soon!", NULL, 260, 54, 30)) && ok;
	return ok;
}

/* Pip and the letters. */

#define PIP_SIZE 96

static const struct
{
	int mood;
	const char *file;
} pips[] = {
	{ MD_MOOD_SMILE, "graphics/scene_pip_smile.png" },
	{ MD_MOOD_SLEEP, "graphics/scene_pip_sleep.png" },
	{ MD_MOOD_SURPRISED, "graphics/scene_pip_surprised.png" },
	{ MD_MOOD_SAD, "graphics/scene_pip_sad.png" },
	{ MD_MOOD_HAPPY, "graphics/scene_pip_happy.png" },
	{ MD_MOOD_EAGER, "graphics/scene_pip_eager.png" },
};

#define LETTER_SIZE 36

// The logo's palette, one colour a letter of the tree.
static MD_COLOR letter_colour(int i)
{
	const MD_COLOR colours[8] = { md_rgb(255, 96, 96), md_rgb(255, 156, 60), md_rgb(255, 210, 64), md_rgb(110, 206, 90),
		md_rgb(56, 196, 196), md_rgb(80, 150, 255), md_rgb(160, 110, 240), md_rgb(245, 110, 190) };
	return colours[i % 8];
}

// The board seen as a card: a soft shadow and a light rim around a hole the
// game fills; drawn twice its size, 20 pixels beyond the game on each side.
static bool make_frame(const char *root)
{
	const float W = 340, H = 260;
	MD_CANVAS *c = md_canvas_create((int)W * S, (int)H * S);
	if(!c)
		return false;
	shape(
		c, [=](float x, float y) { return md_sd_box(x, y, W / 2 + 2, H / 2 + 3, W / 2 - 8, H / 2 - 8, 6); },
		[=](float x, float y)
		{
			float d = -md_sd_box(x, y, W / 2 + 2, H / 2 + 3, W / 2 - 8, H / 2 - 8, 6);
			return md_rgba(0, 0, 0, 0.45f * fminf(1.0f, d / 6.0f));
		});
	shape(
		c, [=](float x, float y) { return fabsf(md_sd_box(x, y, W / 2, H / 2, W / 2 - 9, H / 2 - 9, 2)) - 1.6f; },
		md_flat(md_rgb(236, 232, 255)), md_rgb(40, 30, 60), 0.8f);
	return save_big(root, "graphics/scene_frame.png", c);
}

static bool make_figures(const char *root)
{
	bool ok = true;
	for(size_t i = 0; i < sizeof(pips) / sizeof(pips[0]); i++)
		ok = save(root, pips[i].file, md_avatar_picture(pips[i].mood, PIP_SIZE)) && ok;
	for(int i = 0; i < 8; i++)
	{
		char name[64];
		snprintf(name, sizeof(name), "graphics/scene_letter_%d.png", i);
		ok = save(root, name, md_letter_tile(tree_letter[i], LETTER_SIZE, letter_colour(i))) && ok;
	}
	return make_frame(root) && ok;
}

/* The scripts. */

// A script written with absolute ticks and entity names; it is sorted by tick
// and written with the "tick" delays and entity numbers the game reads.
// Adds and removals are tracked to number the entities, and a scene event
// clears them.
typedef struct EVENT
{
	int tick;
	int order;
	int type;
	std::string entity; // the named entity acted on, "" for none
	std::string added;  // the name an add event gives its entity
	std::vector<std::string> keys;
} EVENT;

typedef struct SCRIPT
{
	std::vector<EVENT> events;
	std::vector<int> break_ticks;
	std::map<int, std::vector<std::string>> scenes; // bitmap paths by scene
	bool ok = true;
} SCRIPT;

static std::string key(const char *name, float v)
{
	char text[64];
	snprintf(text, sizeof(text), "%s=%.4f", name, v);
	return text;
}

static std::string key(const char *name, int v)
{
	char text[64];
	snprintf(text, sizeof(text), "%s=%d", name, v);
	return text;
}

static EVENT &event(SCRIPT &s, int tick, int type, const std::string &entity = "")
{
	EVENT e;
	e.tick = tick;
	e.order = (int)s.events.size();
	e.type = type;
	e.entity = entity;
	s.events.push_back(e);
	return s.events.back();
}

static void colour_keys(EVENT &e, float r, float g, float b, float a)
{
	e.keys.push_back(key("cr", r));
	e.keys.push_back(key("cg", g));
	e.keys.push_back(key("cb", b));
	e.keys.push_back(key("ca", a));
}

// Loads scene `scene`, whose pictures are the paths given (slot 0 first).
static void scene(SCRIPT &s, int tick, int number, const std::vector<std::string> &bitmaps)
{
	s.scenes[number] = bitmaps;
	event(s, tick, 8).keys.push_back(key("scene", number));
}

static int slot(SCRIPT &s, int number, const std::string &path)
{
	const std::vector<std::string> &list = s.scenes[number];
	for(size_t i = 0; i < list.size(); i++)
		if(list[i] == path)
			return (int)i;
	s.ok = false;
	fprintf(stderr, "make_data: a script uses %s outside its scene\n", path.c_str());
	return 0;
}

// Adds an entity showing the picture (a path of the scene's list), or the
// game screen when the path is empty; the colour is premultiplied.
static void add(SCRIPT &s, int tick, const std::string &name, int number, const std::string &picture, float x, float y,
	float z = 0, float scale = 1, float alpha = 1)
{
	EVENT &e = event(s, tick, 1);
	e.added = name;
	e.keys.push_back(key("bitmap", picture.empty() ? -1 : slot(s, number, picture)));
	e.keys.push_back(key("x", x));
	e.keys.push_back(key("y", y));
	if(z != 0)
		e.keys.push_back(key("z", z));
	if(scale != 1)
		e.keys.push_back(key("s", scale));
	if(alpha != 1)
		colour_keys(e, alpha, alpha, alpha, alpha);
}

// A straight move to (x, y, z) over `ticks`; NAN leaves a coordinate alone.
// With jump and gravity the entity hops on its way.
static void move(SCRIPT &s, int tick, const std::string &name, int ticks, float x, float y, float z = NAN,
	float angle = 0, float jump = 0, float gravity = 0)
{
	EVENT &e = event(s, tick, 3, name);
	e.keys.push_back(key("target_tick", ticks));
	if(!isnan(x))
		e.keys.push_back(key("x", x));
	if(!isnan(y))
		e.keys.push_back(key("y", y));
	if(!isnan(z))
		e.keys.push_back(key("z", z));
	if(angle != 0)
		e.keys.push_back(key("a", angle));
	if(gravity > 0)
	{
		e.keys.push_back(key("jump", jump));
		e.keys.push_back(key("gravity", gravity));
	}
}

// Fades to white at the given opacity (premultiplied); "" fades every entity.
static void fade(SCRIPT &s, int tick, const std::string &name, int ticks, float alpha)
{
	EVENT &e = event(s, tick, 5, name);
	if(name.empty())
		e.keys.push_back(key("entity", -1));
	e.keys.push_back(key("target_tick", ticks));
	colour_keys(e, alpha, alpha, alpha, alpha);
}

// Fades to a colour (premultiplied).
static void fade_to(SCRIPT &s, int tick, const std::string &name, int ticks, float r, float g, float b, float a)
{
	EVENT &e = event(s, tick, 5, name);
	if(name.empty())
		e.keys.push_back(key("entity", -1));
	e.keys.push_back(key("target_tick", ticks));
	colour_keys(e, r, g, b, a);
}

static void tint(SCRIPT &s, int tick, const std::string &name, float r, float g, float b, float a)
{
	colour_keys(event(s, tick, 7, name), r, g, b, a);
}

static void picture(SCRIPT &s, int tick, const std::string &name, int number, const std::string &path)
{
	event(s, tick, 18, name).keys.push_back(key("bitmap", slot(s, number, path)));
}

static void spin(SCRIPT &s, int tick, const std::string &name, float va)
{
	event(s, tick, 9, name).keys.push_back(key("va", va));
}

static void music(SCRIPT &s, int tick, const char *file)
{
	event(s, tick, 19).keys.push_back(std::string("filename=") + file);
}

static void end(SCRIPT &s, int tick)
{
	event(s, tick, 255);
}

// The first event at the tick becomes a break point: a skip stops there.
static void break_point(SCRIPT &s, int tick)
{
	s.break_ticks.push_back(tick);
}

static std::string script_text(SCRIPT &s)
{
	std::stable_sort(s.events.begin(), s.events.end(), [](const EVENT &a, const EVENT &b) { return a.tick < b.tick; });
	std::string text = "; A story scene of Skimtile, written by make_data.\n";
	std::vector<std::string> live;
	std::vector<int> breaks = s.break_ticks;
	int previous = 0;
	for(size_t k = 0; k < s.events.size(); k++)
	{
		const EVENT &e = s.events[k];
		char head[64];
		snprintf(head, sizeof(head), "\n[event %d]\ntick=%d\n", (int)k, e.tick - previous);
		text += head;
		previous = e.tick;
		auto mark = std::find(breaks.begin(), breaks.end(), e.tick);
		if(mark != breaks.end())
		{
			text += "break_point=true\n";
			breaks.erase(mark);
		}
		if(e.type != 0)
			text += key("type", e.type) + "\n";
		if(!e.entity.empty())
		{
			auto at = std::find(live.begin(), live.end(), e.entity);
			if(at == live.end())
			{
				fprintf(stderr, "make_data: a script names %s before it is added\n", e.entity.c_str());
				s.ok = false;
			}
			text += key("entity", (int)(at - live.begin())) + "\n";
		}
		for(const std::string &k : e.keys)
			text += k + "\n";
		if(e.type == 8)
			live.clear();
		if(e.type == 1)
			live.push_back(e.added);
	}
	if(!breaks.empty())
	{
		fprintf(stderr, "make_data: a script's break point has no event\n");
		s.ok = false;
	}
	for(const auto &scene : s.scenes)
	{
		char head[64];
		snprintf(head, sizeof(head), "\n[scene %d]\n", scene.first);
		text += head;
		for(size_t i = 0; i < scene.second.size(); i++)
		{
			char line[512];
			snprintf(line, sizeof(line), "bitmap %d=%s\n", (int)i, scene.second[i].c_str());
			text += line;
		}
	}
	return text;
}

static bool write_script(const char *root, const char *name, SCRIPT &s)
{
	std::string text = script_text(s);
	if(!s.ok)
	{
		fprintf(stderr, "make_data: the script %s is inconsistent\n", name);
		return false;
	}
	return md_write_text(root, name, text.c_str());
}

#define NIGHT     "data/levels/meadow_night.png"
#define DAY       "data/levels/meadow.png"
#define TREE      "data/graphics/scene_tree.png"
#define BLOOM     "data/graphics/scene_tree_bloom.png"
#define VEIL      "data/graphics/scene_veil.png"
#define TWINKLE   "data/graphics/scene_twinkle.png"
#define ZZZ       "data/graphics/scene_zzz.png"
#define GUST      "data/graphics/scene_gust.png"
#define GAME      ""
#define TREE_X    34.0f
#define TREE_Y    100.0f
#define PIP_X     330.0f
#define PIP_Y     306.0f
#define CAPTION_X 36.0f
#define CAPTION_Y 408.0f

// Hops: a jump and a gravity, and the ticks a whole number of hops takes, so
// that a hop ends back on the ground.
#define SMALL_HOP       -3.2f, 0.4f
#define SMALL_HOP_TICKS 18
#define HOP             -4.0f, 0.32f
#define HOP_TICKS       27
#define BIG_HOP         -4.4f, 0.34f
#define BIG_HOP_TICKS   27

static std::string pip(const char *mood)
{
	return std::string("data/graphics/scene_pip_") + mood + ".png";
}

static std::string letter(int i)
{
	return std::string("data/graphics/scene_letter_") + (char)('0' + i) + ".png";
}

static std::string caption_file(const char *name)
{
	return std::string("data/graphics/scene_caption_") + name + ".png";
}

static std::string name_of(const char *base, int i)
{
	return std::string(base) + (char)('0' + i);
}

// The pictures of a scene: the ones given, Pip's moods, the letters and the
// captions named.
static std::vector<std::string> pictures(std::vector<std::string> list, const std::vector<const char *> &moods,
	bool letters, const std::vector<const char *> &texts)
{
	for(const char *mood : moods)
		list.push_back(pip(mood));
	for(int i = 0; letters && i < 8; i++)
		list.push_back(letter(i));
	for(const char *text : texts)
		list.push_back(caption_file(text));
	return list;
}

// A caption that fades in, stays and fades out.
static void say(SCRIPT &s, int number, const std::string &name, const char *which, int from, int to)
{
	add(s, from, name, number, caption_file(which), CAPTION_X, CAPTION_Y, 0, 1, 0);
	fade(s, from, name, 20, 1);
	fade(s, to - 20, name, 20, 0);
}

// Hops to x (y stays) over the ticks, then stands exactly on the ground.
static void hop(SCRIPT &s, int tick, const std::string &name, int ticks, float x, float y, float jump, float gravity)
{
	move(s, tick, name, ticks, x, NAN, NAN, 0, jump, gravity);
	move(s, tick + ticks, name, 0, x, y);
}

// The game screen as a card: its frame, then the game itself, moving as one.
#define FRAME "data/graphics/scene_frame.png"

static void add_board(SCRIPT &s, int tick, int number, float x, float y, float z)
{
	add(s, tick, "frame", number, FRAME, x - 20, y - 20, z, 2);
	add(s, tick, "board", number, GAME, x, y, z);
}

static void move_board(SCRIPT &s, int tick, int ticks, float x, float y, float z)
{
	move(s, tick, "frame", ticks, x - 20, y - 20, z);
	move(s, tick, "board", ticks, x, y, z);
	// Then exactly there.
	move(s, tick + ticks, "frame", 0, x - 20, y - 20, z);
	move(s, tick + ticks, "board", 0, x, y, z);
}

// Moonlight on the figures of the night scene.
#define MOONLIT 0.62f, 0.68f, 0.9f, 1.0f

// The intro: five pages, each beginning at a break point.
static bool write_intro(const char *root)
{
	SCRIPT s;
	scene(s, 0, 0,
		pictures({ NIGHT, DAY, TREE, ZZZ, GUST, FRAME }, { "sleep", "surprised", "sad", "happy", "eager" }, true,
			{ "intro_1", "intro_2", "intro_3", "intro_4", "intro_5" }));
	music(s, 0, "data/music/story.ogg");
	// Page 1: night in the meadow; Pip asleep under the Word Tree, all of it
	// rising out of the dark.
	add(s, 0, "day", 0, DAY, 0, 0);
	add(s, 0, "night", 0, NIGHT, 0, 0);
	add(s, 0, "tree", 0, TREE, TREE_X, TREE_Y);
	std::vector<std::string> figures = { "tree", "pip" };
	for(int i = 0; i < 8; i++)
	{
		add(s, 0, name_of("letter", i), 0, letter(i), TREE_X + tree_spot[i][0], TREE_Y + tree_spot[i][1]);
		figures.push_back(name_of("letter", i));
	}
	add(s, 0, "pip", 0, pip("sleep"), PIP_X, PIP_Y);
	for(const char *name : { "day", "night" })
	{
		tint(s, 0, name, 0, 0, 0, 1);
		fade(s, 0, name, 40, 1);
	}
	for(const std::string &name : figures)
	{
		tint(s, 0, name, 0, 0, 0, 1);
		fade_to(s, 0, name, 40, MOONLIT);
	}
	add(s, 50, "zzz", 0, ZZZ, PIP_X + 70, PIP_Y - 30, 0, 1, 0);
	fade(s, 50, "zzz", 30, 1);
	move(s, 50, "zzz", 250, PIP_X + 90, PIP_Y - 70);
	say(s, 0, "caption1", "intro_1", 45, 300);

	// Page 2: a gust shakes the tree and carries the letters off.
	break_point(s, 300);
	fade(s, 300, "zzz", 20, 0);
	add(s, 310, "gust", 0, GUST, -330, 80, 0, 1, 0.9f);
	move(s, 310, "gust", 130, 660, 40);
	for(int k = 0; k < 6; k++)
		move(s, 330 + 12 * k, "tree", 12, NAN, NAN, NAN, (k % 2) ? -0.035f : 0.035f);
	move(s, 402, "tree", 10, NAN, NAN, NAN, 0);
	for(int i = 0; i < 8; i++)
	{
		std::string name = name_of("letter", i);
		int at = 345 + 9 * i;
		move(s, at, name, 90, 700 + 30 * (i % 3), -120 - 40 * (i % 4));
		spin(s, at, name, (i % 2) ? 0.18f : -0.22f);
	}
	say(s, 0, "caption2", "intro_2", 320, 600);

	// Page 3: morning; Pip wakes to a bare tree.
	break_point(s, 600);
	fade(s, 600, "night", 90, 0);
	fade(s, 600, "tree", 90, 1);
	fade(s, 600, "pip", 90, 1);
	picture(s, 640, "pip", 0, pip("surprised"));
	hop(s, 640, "pip", SMALL_HOP_TICKS, PIP_X, PIP_Y, SMALL_HOP);
	picture(s, 720, "pip", 0, pip("sad"));
	say(s, 0, "caption3", "intro_3", 620, 900);

	// Page 4: Pip cheers up, shoulders his bundle and hops away.
	break_point(s, 900);
	picture(s, 900, "pip", 0, pip("happy"));
	hop(s, 910, "pip", 2 * HOP_TICKS, PIP_X, PIP_Y, HOP);
	picture(s, 1000, "pip", 0, pip("eager"));
	move(s, 1030, "pip", 6 * BIG_HOP_TICKS, 700, NAN, NAN, 0, BIG_HOP);
	say(s, 0, "caption4", "intro_4", 920, 1200);

	// Page 5: the board rises out of the distance.
	break_point(s, 1200);
	add_board(s, 1200, 0, 0, 0, 2400);
	move_board(s, 1200, 150, 0, 0, 0);
	say(s, 0, "caption5", "intro_5", 1240, 1470);
	end(s, 1480);
	return write_script(root, "scripts/intro.script", s);
}

// The game stands back from the screen behind the game-over and pause menus.
#define BACK_Z 480.0f

// Game over (and pause): the board steps back into the starry night and the
// veil dims it, 60 ticks.
static bool write_game_over(const char *root)
{
	SCRIPT s;
	scene(s, 0, 0, { NIGHT, VEIL, FRAME });
	add(s, 0, "night", 0, NIGHT, 0, 0);
	add_board(s, 0, 0, 0, 0, 0);
	add(s, 0, "veil", 0, VEIL, 0, 0, 0, 4, 0);
	move_board(s, 0, 48, 0, 0, BACK_Z);
	fade(s, 0, "veil", 48, 0.6f);
	end(s, 60);
	return write_script(root, "scripts/game_over.script", s);
}

// Continue (a retry, or play resumed): from where the game-over scene left
// the board, it comes forward again to fill the screen, 60 ticks.
static bool write_continue(const char *root)
{
	SCRIPT s;
	scene(s, 0, 0, pictures({ NIGHT, VEIL, TWINKLE, FRAME }, {}, false, { "hop" }));
	add(s, 0, "night", 0, NIGHT, 0, 0);
	add_board(s, 0, 0, 0, 0, BACK_Z);
	add(s, 0, "veil", 0, VEIL, 0, 0, 0, 4, 0.6f);
	move_board(s, 0, 45, 0, 0, 0);
	fade(s, 0, "veil", 40, 0);
	add(s, 0, "hop", 0, caption_file("hop"), 210, 213, 0, 1, 0);
	fade(s, 0, "hop", 12, 1);
	move(s, 0, "hop", 40, 210, 190);
	fade(s, 28, "hop", 14, 0);
	for(int i = 0; i < 4; i++)
	{
		std::string name = name_of("twinkle", i);
		float x = i % 2 ? 560.0f : 48.0f, y = i < 2 ? 48.0f : 400.0f;
		add(s, 4 + 4 * i, name, 0, TWINKLE, 304, 224, 0, 1, 0);
		fade(s, 4 + 4 * i, name, 10, 1);
		move(s, 4 + 4 * i, name, 30, x, y, NAN, 3.0f);
		fade(s, 24 + 4 * i, name, 12, 0);
	}
	end(s, 60);
	return write_script(root, "scripts/continue.script", s);
}

// Quit: the board drifts off into the night sky while Pip waves goodbye, under
// the 60-tick fade to black of the leaving menu.
static bool write_quit(const char *root)
{
	SCRIPT s;
	scene(s, 0, 0, pictures({ NIGHT, VEIL, FRAME }, { "smile" }, false, { "bye" }));
	add(s, 0, "night", 0, NIGHT, 0, 0);
	add_board(s, 0, 0, 0, 0, BACK_Z);
	add(s, 0, "veil", 0, VEIL, 0, 0, 0, 4, 0.6f);
	move(s, 0, "frame", 60, -20, -280, 2600);
	move(s, 0, "board", 60, 0, -260, 2600);
	add(s, 0, "pip", 0, pip("smile"), 272, 480);
	move(s, 0, "pip", 16, 272, 300);
	move(s, 16, "pip", 44, 272, NAN, NAN, 0, -3.6f, 0.36f);
	add(s, 6, "bye", 0, caption_file("bye"), 190, 210, 0, 1, 0);
	fade(s, 6, "bye", 14, 1);
	end(s, 60);
	return write_script(root, "scripts/quit.script", s);
}

// The ending: the last board steps away (scene 0, the game behind it), then
// the letters fly home to the Word Tree, which bursts into bloom while Pip
// dances (scene 1, the title's drifting words in the sky); the credits roll
// over its last picture, dimmed by a veil.
static bool write_ending(const char *root)
{
	SCRIPT s;
	scene(s, 0, 0, { DAY, FRAME });
	add(s, 0, "day", 0, DAY, 0, 0);
	add_board(s, 0, 0, 0, 0, 0);
	move(s, 30, "frame", 110, -20, -400, 1400);
	move(s, 30, "board", 110, 0, -380, 1400);

	scene(s, 150, 1, pictures({ DAY, TREE, BLOOM, VEIL, TWINKLE }, { "happy" }, true, { "ending_1", "ending_2" }));
	add(s, 150, "day", 1, DAY, 0, 0);
	add(s, 150, "words", 1, GAME, 0, 0);
	add(s, 150, "tree", 1, TREE, TREE_X, TREE_Y);
	add(s, 150, "bloom", 1, BLOOM, TREE_X, TREE_Y, 0, 1, 0);
	for(int i = 0; i < 8; i++)
	{
		// Each letter tumbles in from the side and settles on its branch.
		std::string name = name_of("letter", i);
		float sx = i % 2 ? 700.0f : -80.0f, sy = -60.0f + 70.0f * i;
		add(s, 150, name, 1, letter(i), sx, sy);
		spin(s, 150, name, i % 2 ? -0.12f : 0.12f);
		int at = 190 + 22 * i;
		move(s, at, name, 70, TREE_X + tree_spot[i][0], TREE_Y + tree_spot[i][1], NAN, 0);
		move(s, at + 70, name, 0, TREE_X + tree_spot[i][0], TREE_Y + tree_spot[i][1], NAN, 0);
	}
	add(s, 150, "pip", 1, pip("happy"), -110, PIP_Y);
	hop(s, 200, "pip", 5 * HOP_TICKS, PIP_X, PIP_Y, HOP);
	for(int i = 0; i < 6; i++)
	{
		std::string name = name_of("twinkle", i);
		float x = TREE_X + 40 + 44 * i, y = TREE_Y + 20 + 50 * (i % 3);
		add(s, 150, name, 1, TWINKLE, x, y, 0, 1, 0);
		fade(s, 450 + 25 * i, name, 20, 1);
		spin(s, 450 + 25 * i, name, 0.05f);
		fade(s, 560 + 25 * i, name, 40, 0);
	}
	add(s, 150, "veil", 1, VEIL, 0, 0, 0, 4, 0);
	fade(s, 440, "bloom", 90, 1);
	say(s, 1, "caption1", "ending_1", 200, 480);
	say(s, 1, "caption2", "ending_2", 500, 820);
	hop(s, 560, "pip", 4 * HOP_TICKS, PIP_X, PIP_Y, HOP);
	fade(s, 820, "veil", 100, 0.7f);
	end(s, 940);
	return write_script(root, "scripts/ending.script", s);
}

bool md_make_scenes(const char *root)
{
	bool ok = make_tree(root, "graphics/scene_tree.png", false);
	ok = make_tree(root, "graphics/scene_tree_bloom.png", true) && ok;
	ok = make_zzz(root) && ok;
	ok = make_gust(root) && ok;
	ok = make_twinkle(root) && ok;
	ok = make_veil(root) && ok;
	ok = make_captions(root) && ok;
	ok = make_figures(root) && ok;
	ok = write_intro(root) && ok;
	ok = write_game_over(root) && ok;
	ok = write_continue(root) && ok;
	ok = write_quit(root) && ok;
	ok = write_ending(root) && ok;
	return ok;
}
