// The levels: a 640 x 480 backdrop for each of ten scenes (and a night
// variant for the bonus levels), the silhouette strips that drift behind the
// board, each scene's shapes file and the level list "levels/levels.ini".
#include "make_data.h"

#include <stdio.h>
#include <string.h>

// Positions in the scene table and the drawing functions below are in these pixels, with y growing
// downwards.
#define BG_W    640
#define BG_H    480
#define STRIP_H 480    // strips reach from their skyline to below the screen's edge
#define GROUND  150.0f // every strip meets its neighbours at this height

enum
{
	SKY_SUN,
	SKY_MOON,
	SKY_NONE
};
enum
{
	RIDGE_HILLS,
	RIDGE_PEAKS,
	RIDGE_MESA,
	RIDGE_CITY,
	RIDGE_DUNES
};
// These values index the scenes table, so both must keep the same order. THEME_COUNT has to stay
// last, as it sizes the table and ends the loop in md_make_levels.
enum
{
	THEME_MEADOW,
	THEME_PINES,
	THEME_CITY,
	THEME_CANYON,
	THEME_FROST,
	THEME_REEF,
	THEME_CASTLE,
	THEME_MUSHROOM,
	THEME_CRYSTAL,
	THEME_ISLANDS,
	THEME_COUNT
};

// The table fills this by position, so moving a field means reordering every row.
typedef struct SCENE
{
	const char *name;
	const char *file; // base name of its pictures
	MD_COLOR sky_top, sky_bottom;
	MD_COLOR far_col, near_col; // the farthest and nearest ridge colours
	MD_COLOR tint;              // the level colour that tints the strips
	int sky, ridge;
	// Centre of the sun or moon in backdrop pixels, unused when sky is SKY_NONE.
	float sun_x, sun_y;
	float clouds; // cloud cover 0-1
	MD_COLOR cloud_col;
} SCENE;

static const SCENE scenes[THEME_COUNT] = {
	{ "Sunny Meadow", "meadow", { 0.33f, 0.62f, 0.95f, 1 }, { 0.78f, 0.92f, 1.0f, 1 }, { 0.62f, 0.80f, 0.78f, 1 },
		{ 0.36f, 0.66f, 0.32f, 1 }, { 0.32f, 0.62f, 0.28f, 1 }, SKY_SUN, RIDGE_HILLS, 520, 90, 0.55f, { 1, 1, 1, 1 } },
	{ "Whispering Pines", "pines", { 0.98f, 0.56f, 0.45f, 1 }, { 1.0f, 0.86f, 0.62f, 1 }, { 0.80f, 0.58f, 0.62f, 1 },
		{ 0.30f, 0.38f, 0.44f, 1 }, { 0.16f, 0.38f, 0.36f, 1 }, SKY_SUN, RIDGE_PEAKS, 470, 250, 0.3f,
		{ 1.0f, 0.85f, 0.80f, 1 } },
	{ "Harbour Lights", "city", { 0.27f, 0.20f, 0.45f, 1 }, { 0.98f, 0.60f, 0.45f, 1 }, { 0.62f, 0.45f, 0.60f, 1 },
		{ 0.30f, 0.26f, 0.42f, 1 }, { 0.30f, 0.34f, 0.52f, 1 }, SKY_SUN, RIDGE_CITY, 560, 300, 0.25f,
		{ 1.0f, 0.75f, 0.70f, 1 } },
	{ "Dusty Canyon", "canyon", { 0.95f, 0.70f, 0.40f, 1 }, { 1.0f, 0.92f, 0.70f, 1 }, { 0.90f, 0.62f, 0.45f, 1 },
		{ 0.70f, 0.36f, 0.24f, 1 }, { 0.66f, 0.34f, 0.22f, 1 }, SKY_SUN, RIDGE_MESA, 130, 110, 0.15f,
		{ 1.0f, 0.96f, 0.90f, 1 } },
	{ "Frosty Peaks", "frost", { 0.55f, 0.72f, 0.95f, 1 }, { 0.92f, 0.97f, 1.0f, 1 }, { 0.82f, 0.88f, 0.98f, 1 },
		{ 0.55f, 0.66f, 0.85f, 1 }, { 0.72f, 0.82f, 0.96f, 1 }, SKY_SUN, RIDGE_PEAKS, 120, 80, 0.4f, { 1, 1, 1, 1 } },
	{ "Coral Reef", "reef", { 0.05f, 0.25f, 0.45f, 1 }, { 0.25f, 0.75f, 0.80f, 1 }, { 0.20f, 0.55f, 0.65f, 1 },
		{ 0.10f, 0.35f, 0.50f, 1 }, { 0.84f, 0.42f, 0.48f, 1 }, SKY_NONE, RIDGE_DUNES, 320, -40, 0.0f, { 1, 1, 1, 1 } },
	{ "Castle Hill", "castle", { 0.16f, 0.12f, 0.35f, 1 }, { 0.70f, 0.45f, 0.70f, 1 }, { 0.50f, 0.38f, 0.62f, 1 },
		{ 0.24f, 0.18f, 0.36f, 1 }, { 0.42f, 0.34f, 0.58f, 1 }, SKY_MOON, RIDGE_HILLS, 500, 110, 0.3f,
		{ 0.85f, 0.75f, 0.95f, 1 } },
	{ "Mushroom Glade", "mushroom", { 0.10f, 0.18f, 0.30f, 1 }, { 0.35f, 0.62f, 0.55f, 1 }, { 0.25f, 0.45f, 0.45f, 1 },
		{ 0.12f, 0.28f, 0.30f, 1 }, { 0.62f, 0.28f, 0.50f, 1 }, SKY_MOON, RIDGE_HILLS, 140, 100, 0.0f, { 1, 1, 1, 1 } },
	{ "Crystal Caves", "crystal", { 0.08f, 0.05f, 0.18f, 1 }, { 0.22f, 0.18f, 0.42f, 1 }, { 0.25f, 0.22f, 0.45f, 1 },
		{ 0.12f, 0.10f, 0.25f, 1 }, { 0.30f, 0.64f, 0.78f, 1 }, SKY_NONE, RIDGE_PEAKS, 320, 200, 0.0f, { 1, 1, 1, 1 } },
	{ "Starlit Isles", "islands", { 0.04f, 0.05f, 0.20f, 1 }, { 0.30f, 0.22f, 0.55f, 1 }, { 0.35f, 0.30f, 0.60f, 1 },
		{ 0.18f, 0.16f, 0.38f, 1 }, { 0.55f, 0.55f, 0.90f, 1 }, SKY_MOON, RIDGE_DUNES, 430, 120, 0.2f,
		{ 0.7f, 0.7f, 1.0f, 1 } },
};

/* Backdrops. */

static void put(MD_CANVAS *c, int x, int y, MD_COLOR col, float cov)
{
	md_blend(c, x, y, col, cov);
}

// Returns the y of the skyline at x, where a smaller value is higher up. Each style turns noise
// into a rise above base measured in units of amp.
static float ridge_height(int style, float x, float base, float amp, uint32_t seed)
{
	switch(style)
	{
	case RIDGE_PEAKS:
	{
		float n = 0, a = 1, f = 1 / 160.0f, norm = 0;
		for(int i = 0; i < 5; i++)
		{
			// Folding the noise at its middle makes sharp crests: 0.5 becomes 1, while 0 and 1
			// both become 0. Squaring then narrows the crests and widens the valleys.
			float v = 1.0f - fabsf(md_noise1(x * f, seed + i) * 2 - 1);
			n += v * v * a;
			norm += a;
			a *= 0.5f;
			f *= 2.1f;
		}
		return base - amp * n / norm;
	}
	case RIDGE_MESA:
	{
		float n = md_fbm2(x / 220.0f, 0.5f, 4, seed);
		// Above 0.52 only 15% of the extra height is kept, so 0.72 becomes 0.55 and the tops come
		// out nearly level.
		n = n > 0.52f ? 0.52f + (n - 0.52f) * 0.15f : n; // flat tops
		return base - amp * (n * 1.6f - 0.2f);
	}
	case RIDGE_CITY:
	{
		// Blocks of whole widths with stepped heights.
		int block = (int)floorf(x / 22.0f);
		// The large step of 7.31 puts neighbouring blocks in different noise cells, so heights
		// jump instead of ramping. A block rises between 0.2 and 1 times amp.
		float h = (md_noise1(block * 7.31f, seed) * 0.8f + 0.2f);
		return base - amp * h;
	}
	case RIDGE_DUNES:
		// The seed shifts the sine's phase, which keeps the layers from lining up. The rise lies
		// between 0.2 and 1.2 times amp.
		return base - amp * (0.5f + 0.5f * sinf(x / 90.0f + seed) * 0.6f + 0.4f * md_fbm2(x / 140.0f, 1.5f, 3, seed));
	default: return base - amp * md_fbm2(x / 260.0f, 0.5f, 3, seed);
	}
}

// Paints one ridge from its skyline to the bottom of the canvas. Call it from far to near, since
// each layer covers the one before.
static void draw_ridge(MD_CANVAS *c, const SCENE *s, int layer, int layers, uint32_t seed)
{
	// Needs at least two layers. With three, t is 0, 0.5 and 1, which puts base at 300, 375 and
	// 450 and amp at 150, 120 and 90.
	float t = (float)layer / (layers - 1); // 0 far, 1 near
	MD_COLOR col = md_mix(s->far_col, s->near_col, t);
	float base = 300.0f + t * 150.0f, amp = 150.0f - t * 60.0f;
	if(s->ridge == RIDGE_CITY && layer > 0)
		amp *= 0.5f;
	int style = s->ridge;
	// The nearest city layer becomes plain hills, so the rows of buildings stand behind open
	// ground.
	if(style == RIDGE_CITY && layer == layers - 1)
		style = RIDGE_HILLS;
	float prev = ridge_height(style, -1, base, amp, seed);
	for(int x = 0; x < BG_W; x++)
	{
		float h = ridge_height(style, x + 0.5f, base, amp, seed);
		float slope = h - prev;
		prev = h;
		// Turns the vertical gap to the skyline into the distance across the slope, so steep
		// flanks get edges as smooth as flat ones; a slope of 1 gives 0.71. The city skips this
		// because a jump of 50 between blocks would give 0.02 and smear the wall's column.
		float k = 1.0f / sqrtf(1 + (style == RIDGE_CITY ? 0 : slope * slope));
		// Starts a little above the skyline to include pixels it covers only partly.
		for(int y = (int)h - 2; y < BG_H; y++)
		{
			if(y < 0)
				continue;
			float d = (h - (y + 0.5f)) * k;
			// A pixel whose centre lies right on the skyline gets half cover, and half a pixel
			// further down it is full.
			float cov = 0.5f - d;
			if(cov <= 0)
				continue;
			if(cov > 1)
				cov = 1;
			// Darker further down, a little light on the crest.
			float depth = (y - h) / 200.0f;
			MD_COLOR cc = md_scale(col, 1.0f - 0.25f * (depth > 1 ? 1 : depth));
			// A light band three pixels deep, tinted by the lower sky. Its strength falls from
			// 0.25 on the far layer to 0.125 on the near one.
			if(y - h < 3)
				cc = md_mix(cc, md_mix(s->sky_bottom, md_rgb(255, 255, 255), 0.5f), 0.25f * (1 - t * 0.5f));
			// Lit windows in the city.
			if(s->ridge == RIDGE_CITY && layer < layers - 1 && y > h + 6 && (x % 22) > 4 && (x % 22) < 18)
			{
				// Windows sit in cells 4 wide and 9 high, counted from the block's left side and
				// its roof. The 22 must match the block width in ridge_height, or windows would
				// straddle two buildings.
				int wx = (x % 22 - 5) / 4, wy = (int)(y - h - 6) / 9;
				// The glass takes the first two columns and the first four rows of its cell.
				bool in = ((x % 22 - 5) % 4) < 2 && ((int)(y - h - 6) % 9) < 4;
				uint32_t lit = (uint32_t)(x / 22 * 131 + wx * 17 + wy * 71 + layer * 5);
				// The top three bits of the product give 0-7, and three of those eight values
				// light the window. The hash uses the cell and not the pixel, so a window is lit
				// or dark as a whole.
				if(in && (lit * 2654435761u >> 29) < 3)
					cc = md_mix(cc, md_rgb(255, 220, 130), 0.8f - t * 0.3f);
			}
			put(c, x, y, cc, cov);
		}
	}
}

static void draw_sky(MD_CANVAS *c, const SCENE *s, bool night)
{
	MD_COLOR top = s->sky_top, bottom = s->sky_bottom;
	// Each colour keeps a share of its own, 20% at the top and 30% at the bottom, so night scenes
	// still differ from one another.
	if(night)
	{
		top = md_mix(top, md_rgb(8, 10, 40), 0.8f);
		bottom = md_mix(bottom, md_rgb(60, 50, 120), 0.7f);
	}
	// A constant distance of -1 is inside everywhere, so the colour function alone paints the
	// canvas. The other full-canvas effects below use the same trick.
	md_fill_all(
		c, [](float, float) { return -1.0f; },
		[=](float, float y)
		{
			float t = y / 420.0f;
			return md_mix(top, bottom, t * t * (3 - 2 * t));
		});
}

// Scatters stars over the top 330 rows, placed by the seed alone. A count of 0 draws nothing.
static void draw_stars(MD_CANVAS *c, uint32_t seed, int count)
{
	MD_RNG r;
	md_seed(&r, seed);
	for(int i = 0; i < count; i++)
	{
		// These draws happen in the order written, so swapping them would rearrange the whole sky.
		float x = md_range(&r, 0, BG_W), y = md_range(&r, 0, 330), size = md_range(&r, 0.4f, 1.5f);
		// Stars fade towards the horizon: at y = 330 the factor is 1 - 330/400 = 0.175.
		float a = md_range(&r, 0.4f, 1.0f) * (1.0f - y / 400.0f);
		md_fill(
			c, (int)x - 4, (int)y - 4, (int)x + 5, (int)y + 5,
			[=](float px, float py) { return md_sd_circle(px, py, x, y, size); }, md_flat(md_rgba(255, 250, 230, a)));
		// Sizes run from 0.4 to 1.5, so a little under one star in five also gets a sparkle.
		if(size > 1.3f)
			md_fill(
				c, (int)x - 5, (int)y - 5, (int)x + 6, (int)y + 6,
				[=](float px, float py)
				{
					float dx = fabsf(px - x), dy = fabsf(py - y);
					// Two crossed diamonds, each reaching 5 pixels one way and 0.7 the other. The
					// final 0.7 brings the steep ratio back to roughly pixels, as the edge
					// smoothing needs.
					float p = dx / 5 + dy / 0.7f - 1, q = dy / 5 + dx / 0.7f - 1;
					return (p < q ? p : q) * 0.7f;
				},
				md_flat(md_rgba(255, 255, 255, a * 0.8f)));
	}
}

// Lays a wide glow over the whole sky first, then the disc on top of it.
static void draw_sun(MD_CANVAS *c, float x, float y, bool moon, MD_COLOR horizon)
{
	MD_COLOR glow = moon ? md_rgba(220, 220, 255, 1) : md_rgba(255, 240, 190, 1);
	md_fill_all(
		c, [](float, float) { return -1.0f; },
		[=](float px, float py)
		{
			float d = hypotf(px - x, py - y);
			// A bell curve 90 pixels wide: alpha is 0.45 at the centre and about 0.27 at a
			// distance of 90, with no visible edge.
			return md_alpha(glow, 0.45f * expf(-d * d / (2 * 90.0f * 90.0f)));
		});
	float r = moon ? 30.0f : 38.0f;
	md_fill_all(
		c, [=](float px, float py) { return md_sd_circle(px, py, x, y, r); },
		[=](float px, float py)
		{
			if(!moon)
				return md_mix(md_rgb(255, 252, 225), md_rgb(255, 226, 140), (py - y + r) / (2 * r));
			float crater = md_fbm2(px / 14.0f, py / 14.0f, 3, 77);
			// The noise varies the brightness between 0.9 and 1.05, and a tenth of the horizon
			// colour ties the moon to its sky.
			return md_scale(md_mix(md_rgb(250, 248, 235), horizon, 0.1f), 0.9f + 0.15f * crater);
		});
}

// Thresholds fractal noise into patches: more cover lowers the threshold, so more of the noise
// shows as cloud.
static void draw_clouds(MD_CANVAS *c, const SCENE *s, uint32_t seed, bool night)
{
	MD_COLOR col = night ? md_mix(s->cloud_col, md_rgb(70, 70, 130), 0.6f) : s->cloud_col;
	float cover = s->clouds;
	md_fill_all(
		c, [](float, float) { return -1.0f; },
		[=](float x, float y)
		{
			if(y > 330)
				return md_rgba(0, 0, 0, 0);
			// Dividing x by more than y stretches the noise sideways into flat banks.
			float n = md_fbm2(x / 150.0f, y / 55.0f, 5, seed);
			// With cover 0.55 the threshold is 0.555, so noise of 0.655 gives half density and
			// 0.755 or more gives full density.
			float v = (n - (0.72f - cover * 0.3f)) * 5.0f;
			if(v < 0)
				v = 0;
			if(v > 1)
				v = 1;
			// Reaches zero at y = 330, exactly where the early return begins, so the clouds have
			// no lower edge.
			float fade = 1.0f - y / 330.0f;
			float shade = 1.0f - 0.2f * md_fbm2(x / 60.0f, y / 20.0f + 3, 2, seed + 9);
			return md_alpha(md_scale(col, shade), v * fade * 0.9f);
		});
}

static void draw_rays(MD_CANVAS *c)
{
	// Sunlight falling through water.
	md_fill_all(
		c, [](float, float) { return -1.0f; },
		[](float x, float y)
		{
			// Adding part of y slants the beams, which move 35 pixels left for every 100 down.
			float a = (x - 320 + y * 0.35f) / 36.0f;
			float v = 0.5f + 0.5f * sinf(a) * sinf(a * 0.37f + 1.0f);
			// Cubing narrows the beams: full brightness stays 1, while a half drops to 0.125.
			v = v * v * v;
			return md_rgba(200, 255, 250, v * 0.22f * (1.0f - y / 480.0f));
		});
}

// Draws rings with a small highlight up and to the left. A small max_r turns them into specks,
// which is how the frost scene uses it.
static void draw_bubbles(MD_CANVAS *c, uint32_t seed, MD_COLOR col, int count, float max_r)
{
	MD_RNG r;
	md_seed(&r, seed);
	for(int i = 0; i < count; i++)
	{
		float x = md_range(&r, 0, BG_W), y = md_range(&r, 0, BG_H), rad = md_range(&r, 1.5f, max_r);
		// The box leaves room for the ring's outer half and its soft edge; a tighter one would
		// clip the circle flat.
		int x0 = (int)(x - rad - 2), y0 = (int)(y - rad - 2), x1 = (int)(x + rad + 3), y1 = (int)(y + rad + 3);
		// The absolute value turns the disc into its outline, 0.7 to either side and so 1.4 pixels
		// thick.
		md_fill(
			c, x0, y0, x1, y1, [=](float px, float py) { return fabsf(md_sd_circle(px, py, x, y, rad)) - 0.7f; },
			md_flat(col));
		md_fill(
			c, x0, y0, x1, y1,
			[=](float px, float py) { return md_sd_circle(px, py, x - rad * 0.35f, y - rad * 0.35f, rad * 0.25f); },
			md_flat(md_alpha(col, col.a * 1.2f)));
	}
}

// Scatters soft spots with a hard bright core, none of them centred above y_min.
static void draw_glows(MD_CANVAS *c, uint32_t seed, MD_COLOR col, int count, float y_min)
{
	MD_RNG r;
	md_seed(&r, seed);
	for(int i = 0; i < count; i++)
	{
		float x = md_range(&r, 0, BG_W), y = md_range(&r, y_min, BG_H), rad = md_range(&r, 6, 14);
		md_fill(
			c, (int)(x - rad), (int)(y - rad), (int)(x + rad + 1), (int)(y + rad + 1),
			[](float, float) { return -1.0f; },
			[=](float px, float py)
			{
				float d = hypotf(px - x, py - y) / rad;
				// Falls to zero at the radius, so the square box being filled never shows: halfway
				// out the alpha is a quarter of the colour's own.
				float a = d < 1 ? (1 - d) * (1 - d) : 0;
				if(d < 0.18f)
					a = 1;
				return md_alpha(col, a * col.a);
			});
	}
}

static void draw_aurora(MD_CANVAS *c)
{
	md_fill_all(
		c, [](float, float) { return -1.0f; },
		[](float x, float y)
		{
			// The middle of the band wanders between y = 50 and y = 170.
			float centre = 110 + 40 * sinf(x / 110.0f) + 20 * sinf(x / 37.0f + 1);
			float d = (y - centre) / 45.0f;
			// A bell curve across the band times fine vertical streaks. The inner sine bunches and
			// spreads the streaks so they do not look evenly ruled. Alpha stays at or below 0.35.
			float a = expf(-d * d) * (0.5f + 0.5f * sinf(x / 9.0f + sinf(x / 50.0f) * 3)) * 0.35f;
			// Green at 40 pixels above the centre line, violet at 40 below; md_mix holds those
			// colours beyond.
			return md_mix(md_rgba(90, 255, 190, a), md_rgba(170, 110, 255, a), (y - centre + 40) / 80.0f);
		});
}

static void draw_cave(MD_CANVAS *c, const SCENE *s, uint32_t seed)
{
	// Stalactites hanging from a rocky ceiling, and crystal glows.
	MD_COLOR col = md_scale(s->near_col, 0.8f);
	for(int x = 0; x < BG_W; x++)
	{
		float h = 40 + 30 * md_fbm2(x / 80.0f, 3.0f, 4, seed);
		float spike = md_noise1(x / 9.0f, seed + 5);
		// Only noise above 0.7 grows a stalactite, 0.8 for instance giving 40. The line below
		// scales this by at most a half, so the longest adds 60 to a ceiling 40-70 deep.
		spike = spike > 0.7f ? (spike - 0.7f) * 400.0f : 0;
		h += spike * (0.5f + 0.5f * sinf(x * 0.7f)) * 0.5f;
		for(int y = 0; y < (int)h + 2 && y < BG_H; y++)
		{
			// The last row gets the fractional part: with h = 50.3, row 50 is covered by 0.3.
			float cov = h - y;
			if(cov > 1)
				cov = 1;
			if(cov <= 0)
				continue;
			put(c, x, y, md_scale(col, 0.8f + 0.2f * (y / (h + 1))), cov);
		}
	}
	draw_glows(c, seed + 3, md_rgba(120, 240, 255, 0.5f), 40, 60);
	draw_glows(c, seed + 4, md_rgba(230, 140, 255, 0.4f), 25, 60);
}

// Paints from back to front: sky, stars, aurora, sun or moon, clouds, rays, cave, ridges, then
// floating specks. Each step blends over the earlier ones, so the order decides what hides what.
// The caller owns the canvas, and NULL means it could not be allocated.
static MD_CANVAS *make_backdrop(int theme, bool night)
{
	const SCENE *s = &scenes[theme];
	MD_CANVAS *c = md_canvas_create(BG_W, BG_H);
	if(!c)
		return NULL;
	// Night has a seed of its own, so a bonus level gets different ridges and clouds and not just
	// a darker picture. Fixed seeds make every run draw the same backdrops.
	uint32_t seed = 1000 + theme * 37 + (night ? 5 : 0);
	draw_sky(c, s, night);
	bool dark = night || s->sky == SKY_MOON || theme == THEME_CRYSTAL;
	if(dark)
		draw_stars(c, seed, theme == THEME_CRYSTAL ? 0 : 160);
	if(theme == THEME_ISLANDS)
		draw_aurora(c);
	if(s->sky != SKY_NONE)
		draw_sun(c, s->sun_x, s->sun_y, s->sky == SKY_MOON || night, s->sky_bottom);
	if(s->clouds > 0)
		draw_clouds(c, s, seed + 1, night);
	if(theme == THEME_REEF)
		draw_rays(c);
	if(theme == THEME_CRYSTAL)
		draw_cave(c, s, seed);
	int layers = 3;
	for(int i = 0; i < layers; i++)
	{
		// draw_ridge takes its colours from the scene, so night darkens a copy and the shared
		// table stays unchanged.
		SCENE copy = *s;
		if(night)
		{
			copy.far_col = md_mix(copy.far_col, md_rgb(40, 40, 90), 0.6f);
			copy.near_col = md_mix(copy.near_col, md_rgb(20, 20, 50), 0.6f);
		}
		draw_ridge(c, &copy, i, layers, seed + 10 + i);
	}
	if(theme == THEME_REEF)
		draw_bubbles(c, seed + 2, md_rgba(220, 255, 255, 0.45f), 60, 7);
	if(theme == THEME_MUSHROOM || (night && theme == THEME_MEADOW))
		draw_glows(c, seed + 2, md_rgba(230, 255, 120, 0.8f), 45, 200);
	if(theme == THEME_FROST)
		draw_bubbles(c, seed + 2, md_rgba(255, 255, 255, 0.7f), 120, 2.2f);
	return c;
}

/* Strips: white silhouettes the game tints with the level colour. */

typedef struct STRIP_CTX
{
	int theme;
	float w;
	uint32_t seed;
	int kind; // which variation of the scene's motif
} STRIP_CTX;

// The squared sine is zero at both edges and flat there too, so neighbouring strips join without a
// step or a kink. The noise is constant within a strip and sets the rise to between 5 and 10
// pixels.
static float ground_line(const STRIP_CTX *k, float x)
{
	// Meets GROUND at both edges, with a gentle rise between.
	float s = sinf(MD_PI * x / k->w);
	return GROUND - 10.0f * s * s * (0.5f + 0.5f * md_noise1(k->seed * 0.1f, k->seed));
}

// On distances, the minimum joins two shapes into one.
static float minf(float a, float b)
{
	return a < b ? a : b;
}

// On distances, the maximum keeps only the part two shapes share, which is how shapes get cut.
static float maxf(float a, float b)
{
	return a > b ? a : b;
}

// Moves a feature of half width `ratio` times its height inwards, and shrinks
// it where the strip (of width `w`) is too narrow, so that it never reaches
// the strip's sides: strips are joined at random, and a crown cut by a side
// would end on a straight edge.
static void fit_in_strip(float w, float ratio, float *cx, float *h)
{
	// Leaves two pixels free on either side.
	float room = w / 2 - 2;
	// Shrinking comes first so that the two limits on cx cannot conflict. With w = 64, ratio 0.45
	// and h = 80, the half width 36 exceeds the room of 30, so h becomes 66.7 and cx can only be
	// 32.
	if(*h * ratio > room)
		*h = room / ratio;
	float half = *h * ratio + 2;
	if(*cx < half)
		*cx = half;
	if(*cx > w - half)
		*cx = w - half;
}

// Distance to a pine, kept inside a strip of width `w`: three stacked
// triangles on a trunk.
static float pine(float x, float y, float w, float cx, float base, float h)
{
	// Has to cover the lowest triangle below, whose half width is 0.16 + 2 * 0.07 = 0.30 of the
	// height. Widen the triangles and this must grow too.
	const float half_width = 0.31f; // of the height
	fit_in_strip(w, half_width, &cx, &h);
	float d = md_sd_box(x, y, cx, base - h * 0.08f, h * 0.035f + 1.5f, h * 0.09f, 0.5f);
	for(int i = 0; i < 3; i++)
	{
		// With h = 100 the triangles span heights 100 to 55, 78 to 35 and 56 to 15 above the base,
		// so each one overlaps the next.
		float top = base - h + i * h * 0.22f, bottom = base - h * 0.15f - (2 - i) * h * 0.2f;
		float half = h * (0.16f + i * 0.07f);
		float v[6] = { cx, top, cx + half, bottom, cx - half, bottom };
		// Taking 0.8 off the distance grows the triangle slightly and rounds its points.
		d = minf(d, md_sd_polygon(x, y, v, 3) - 0.8f);
	}
	return d;
}

// Distance to a round tree, kept inside a strip of width `w`.
static float round_tree(float x, float y, float w, float cx, float base, float h)
{
	// Has to cover the side puffs: the right one reaches 0.7 + 0.75 = 1.45 times r, which is 0.435
	// of the height.
	const float half_width = 0.45f; // of the height
	fit_in_strip(w, half_width, &cx, &h);
	float trunk = md_sd_box(x, y, cx, base - h * 0.2f, h * 0.06f + 1, h * 0.22f, 1);
	float r = h * 0.3f;
	float crown = md_sd_circle(x, y, cx, base - h + r, r);
	crown = md_smooth_min(crown, md_sd_circle(x, y, cx - r * 0.7f, base - h + r * 1.5f, r * 0.7f), 4);
	crown = md_smooth_min(crown, md_sd_circle(x, y, cx + r * 0.7f, base - h + r * 1.45f, r * 0.75f), 4);
	return minf(trunk, crown);
}

// Roof 1 is a gable that overhangs the walls by two pixels, roof 2 a thin mast off centre, and any
// other value leaves a flat top.
static float building(float x, float y, float cx, float base, float w, float h, int roof)
{
	float d = md_sd_box(x, y, cx, base - h / 2, w / 2, h / 2, 0.5f);
	if(roof == 1)
	{
		float v[6] = { cx - w / 2 - 2, base - h, cx + w / 2 + 2, base - h, cx, base - h - w * 0.45f };
		d = minf(d, md_sd_polygon(x, y, v, 3));
	}
	else if(roof == 2)
		d = minf(d, md_sd_segment(x, y, cx + w * 0.2f, base - h, cx + w * 0.2f, base - h - 22, 1.0f));
	return d;
}

// Each arm is a short sideways piece and an upright one sharing an elbow. The smooth minimum fuses
// them to the stem without creases.
static float cactus(float x, float y, float cx, float base, float h)
{
	float d = md_sd_segment(x, y, cx, base, cx, base - h, 5.5f);
	d = md_smooth_min(d, md_sd_segment(x, y, cx - 5, base - h * 0.45f, cx - 12, base - h * 0.45f, 4), 3);
	d = md_smooth_min(d, md_sd_segment(x, y, cx - 12, base - h * 0.45f, cx - 12, base - h * 0.75f, 4), 3);
	d = md_smooth_min(d, md_sd_segment(x, y, cx + 5, base - h * 0.3f, cx + 11, base - h * 0.3f, 3.5f), 3);
	d = md_smooth_min(d, md_sd_segment(x, y, cx + 11, base - h * 0.3f, cx + 11, base - h * 0.55f, 3.5f), 3);
	return d;
}

// A box with a pointed roof and, above its tip, a 12-pixel pole with a flag. Everything is
// measured from base upwards, so h covers the box only.
static float tower(float x, float y, float cx, float base, float w, float h)
{
	float d = md_sd_box(x, y, cx, base - h / 2, w / 2, h / 2, 0.5f);
	float v[6] = { cx - w / 2 - 3, base - h, cx + w / 2 + 3, base - h, cx, base - h - w * 1.1f };
	d = minf(d, md_sd_polygon(x, y, v, 3));
	float pole = md_sd_segment(x, y, cx, base - h - w * 1.1f, cx, base - h - w * 1.1f - 12, 0.8f);
	float fv[6] = { cx, base - h - w * 1.1f - 12, cx + 10, base - h - w * 1.1f - 9, cx, base - h - w * 1.1f - 6 };
	return minf(d, minf(pole, md_sd_polygon(x, y, fv, 3)));
}

static float wall(float x, float y, float x0, float x1, float base, float h)
{
	float d = md_sd_box(x, y, (x0 + x1) / 2, base - h / 2, (x1 - x0) / 2, h / 2, 0);
	// Crenellations: notches cut out of the top.
	float m = fmodf(x - x0 + 1000.0f, 10.0f);
	if(m > 5 && y < base - h + 5)
		d = maxf(d, base - h + 5 - y);
	return d;
}

static float mushroom(float x, float y, float cx, float base, float h, float cap)
{
	float stem = md_sd_box(x, y, cx, base - h / 2, cap * 0.18f, h / 2, 2);
	float c = md_sd_ellipse(x, y, cx, base - h, cap, cap * 0.6f);
	// Cuts the ellipse with a horizontal line just below its middle, which leaves a domed cap with
	// a flat underside.
	c = maxf(c, y - (base - h + cap * 0.12f));
	return minf(stem, c);
}

// A five-cornered column with its shoulders at 80% of the height. lean moves the shoulders
// sideways and the tip slightly further, while the foot stays put.
static float crystal(float x, float y, float cx, float base, float h, float w, float lean)
{
	float v[10] = { cx - w, base, cx - w + lean, base - h * 0.8f, cx + lean * 1.2f, base - h, cx + w + lean,
		base - h * 0.8f, cx + w, base };
	return md_sd_polygon(x, y, v, 5);
}

static float coral(float x, float y, float cx, float base, float h, uint32_t seed)
{
	float d = md_sd_segment(x, y, cx, base, cx, base - h * 0.5f, 3.5f);
	MD_RNG r;
	// The function runs again for every sample, so the generator is reseeded each time; otherwise
	// each pixel would see different branches.
	md_seed(&r, seed);
	for(int i = 0; i < 4; i++)
	{
		// With y growing downwards, -pi/2 points straight up, and branches spread at most 0.9
		// radians to either side.
		float a = -MD_PI / 2 + md_range(&r, -0.9f, 0.9f);
		float sx = cx, sy = base - h * 0.45f;
		float ex = sx + cosf(a) * h * 0.5f, ey = sy + sinf(a) * h * 0.5f;
		d = md_smooth_min(d, md_sd_segment(x, y, sx, sy, ex, ey, 2.8f), 3);
		d = md_smooth_min(d, md_sd_circle(x, y, ex, ey, 4.0f), 2);
	}
	return d;
}

static float kelp(float x, float y, float cx, float base, float h)
{
	// Beyond the stalk's ends t would leave 0-1, so this returns a distance of at least 1, which
	// is outside.
	if(y < base - h || y > base)
		return maxf(base - h - y, y - base) + 1;
	float t = (base - y) / h;
	float sx = cx + sinf(t * 7.0f) * 5.0f * t;
	// Measured sideways only, which is close enough for a nearly upright stalk. The half width
	// tapers from 4.7 at the foot to 1.2 at the tip.
	return fabsf(x - sx) - (3.5f * (1 - t) + 1.2f);
}

static float cloud_puff(float x, float y, float cx, float base, float size)
{
	float d = md_sd_circle(x, y, cx, base - size * 0.5f, size * 0.6f);
	d = md_smooth_min(d, md_sd_circle(x, y, cx - size * 0.6f, base - size * 0.2f, size * 0.42f), 5);
	d = md_smooth_min(d, md_sd_circle(x, y, cx + size * 0.6f, base - size * 0.25f, size * 0.45f), 5);
	return d;
}

// The scene's skyline features of one strip.
static float features(const STRIP_CTX *k, float x, float y)
{
	float w = k->w, g = GROUND;
	// Far outside everything, so a theme without a case would leave only the ground.
	float d = 1e9f;
	uint32_t s = k->seed;
	int v = k->kind;
	switch(k->theme)
	{
	case THEME_MEADOW:
		if(v % 3 == 0)
			d = round_tree(x, y, w, w * 0.5f, g, 70 + (s % 20));
		else if(v % 3 == 1)
			d = minf(md_sd_circle(x, y, w * 0.3f, g, 14), md_sd_circle(x, y, w * 0.55f, g + 2, 18));
		else
			d = minf(round_tree(x, y, w, w * 0.3f, g, 52), round_tree(x, y, w, w * 0.72f, g, 80));
		break;
	case THEME_PINES:
	case THEME_FROST:
		d = pine(x, y, w, w * 0.5f, g, 80 + (s % 5) * 12.0f);
		// Strips 48 or 64 wide have room for one pine; the wider ones get a smaller pine on each
		// side.
		if(w > 70)
		{
			d = minf(d, pine(x, y, w, w * 0.2f, g, 50 + (s % 3) * 10.0f));
			d = minf(d, pine(x, y, w, w * 0.8f, g, 60 + (s % 4) * 8.0f));
		}
		break;
	case THEME_CITY:
		d = building(x, y, w * 0.3f, g, w * 0.36f, 60 + (s % 5) * 16.0f, v % 3);
		d = minf(d, building(x, y, w * 0.72f, g, w * 0.42f, 40 + (s % 7) * 9.0f, (v + 1) % 3));
		break;
	case THEME_CANYON:
		if(v % 2 == 0)
			d = cactus(x, y, w * 0.5f, g, 46 + (s % 4) * 8.0f);
		else
		{
			// The lower corners lie 4 pixels beneath the ground line, so the rock looks half
			// buried. Taking 3 off the distance rounds it.
			float rv[10] = { w * 0.15f, g + 4, w * 0.25f, g - 22, w * 0.55f, g - 30, w * 0.8f, g - 12, w * 0.88f,
				g + 4 };
			d = md_sd_polygon(x, y, rv, 5) - 3;
		}
		break;
	case THEME_REEF:
		d = coral(x, y, w * 0.35f, g, 60 + (s % 4) * 10.0f, s);
		d = minf(d, kelp(x, y, w * 0.75f, g, 90 + (s % 3) * 15.0f));
		break;
	case THEME_CASTLE:
		if(v % 2 == 0)
			d = tower(x, y, w * 0.5f, g, 22, 70 + (s % 3) * 15.0f);
		else
			d = wall(x, y, 0, w, g, 34);
		break;
	case THEME_MUSHROOM:
		d = mushroom(x, y, w * 0.4f, g, 40 + (s % 4) * 10.0f, 20 + (s % 3) * 4.0f);
		if(w > 60)
			d = minf(d, mushroom(x, y, w * 0.78f, g, 22, 12));
		break;
	case THEME_CRYSTAL:
		// All three crystals start 2 pixels below the ground line so that no gap opens under their
		// feet.
		d = crystal(x, y, w * 0.45f, g + 2, 60 + (s % 4) * 12.0f, 9, (v % 2) ? 6 : -5);
		d = minf(d, crystal(x, y, w * 0.72f, g + 2, 34, 6, 5));
		d = minf(d, crystal(x, y, w * 0.22f, g + 2, 26, 5, -4));
		break;
	case THEME_ISLANDS: d = cloud_puff(x, y, w * 0.5f, g + 6, 30 + (s % 3) * 8.0f); break;
	}
	return d;
}

// Joins the ground, negative below its line, with the features. The fill and strip_colour both use
// it, so shading follows the drawn outline.
static float strip_dist(const STRIP_CTX *k, float x, float y)
{
	float ground = ground_line(k, x) - y;
	return minf(ground, features(k, x, y));
}

// Returns a grey level only, because the hue comes from the level colour. Later tests override
// earlier ones.
static MD_COLOR strip_colour(const STRIP_CTX *k, float x, float y)
{
	float d = strip_dist(k, x, y);
	float below = y - ground_line(k, x);
	// Bright rim along the skyline, then a soft fall-off into the ground.
	float shade = 0.86f;
	// Applies within 2.5 pixels of the outline; what survives below the ground line is decided
	// next.
	if(d > -2.5f)
		shade = 1.0f;
	// Replaces the rim value for ground pixels: 0.86 at the line, 0.71 at 150 pixels down, and
	// 0.56 from 300 on.
	if(below > 0)
		shade = 0.86f - 0.3f * (below / 300.0f > 1 ? 1 : below / 300.0f);
	// A little texture inside features.
	if(below < 0)
	{
		float n = md_noise2(x / 6.0f, y / 6.0f, k->seed);
		shade -= 0.06f * n;
		// Keeps the spots off the lowest 20 pixels, where the stems stand.
		if(k->theme == THEME_MUSHROOM && y < GROUND - 20)
		{
			float spot = md_noise2(x / 5.0f, y / 5.0f, k->seed + 3);
			if(spot > 0.72f)
				shade = 1.0f;
		}
		if(k->theme == THEME_CITY)
		{
			int wx = (int)x % 8, wy = (int)y % 12;
			// The depth test keeps windows at least 4 pixels inside the outline. The hash on whole
			// 8 x 12 cells lights a pane entirely or not at all, for one remainder out of three.
			if(wx > 2 && wx < 6 && wy > 3 && wy < 9 && d < -4
				&& ((int)(x / 8) * 7 + (int)(y / 12) * 3 + k->seed) % 3 == 0)
				shade = 1.0f;
		}
		// Brightens everything left of a slightly slanted line through the main crystal, which
		// reads as a lit facet.
		if(k->theme == THEME_CRYSTAL && x < k->w * 0.45f + (y - GROUND) * 0.05f)
			shade = 1.0f;
		// A wider rim than elsewhere, like snow lying on the branches.
		if(k->theme == THEME_FROST && d > -4.0f)
			shade = 1.0f;
	}
	return md_scale(md_rgb(255, 255, 255), shade);
}

// Writes the scene's strip bitmap (and its half-size copy) and shapes file.
static bool make_strips(const char *root, int theme)
{
	// These add up to 640, and every width is even, so each strip also starts on a whole pixel in
	// the half-size copy.
	static const int widths[8] = { 64, 96, 64, 128, 48, 96, 64, 80 };
	int total = 0;
	for(int i = 0; i < 8; i++)
		total += widths[i];
	MD_CANVAS *c = md_canvas_create(total, STRIP_H);
	if(!c)
		return false;
	char ini[4096];
	size_t len = 0;
	const SCENE *s = &scenes[theme];
	// snprintf returns the length written, so len tracks the end of the text. The header and eight
	// short sections come nowhere near 4096 bytes.
	len += snprintf(ini + len, sizeof(ini) - len,
		"bitmap=data/levels/%s_shapes.png\nbitmap_lowres=data/levels/%s_shapes_lowres.png\n"
		"target_width=%d\ntarget_height=%d\nshapes=8\n",
		s->file, s->file, total, STRIP_H);
	int x0 = 0;
	for(int i = 0; i < 8; i++)
	{
		// Gives every strip its own seed: theme 2, strip 3 gets 202 + 39 + 7 = 248.
		STRIP_CTX k = { theme, (float)widths[i], (uint32_t)(theme * 101 + i * 13 + 7), i };
		// A one-pixel gutter of clear pixels would show as seams; strips are packed edge to edge.
		md_fill(
			c, x0, 0, x0 + widths[i], STRIP_H, [&](float x, float y) { return strip_dist(&k, x - x0, y); },
			[&](float x, float y) { return strip_colour(&k, x - x0, y); });
		len +=
			snprintf(ini + len, sizeof(ini) - len, "\n[shape %d]\nx=%d\ny=0\nw=%d\nh=%d\n", i, x0, widths[i], STRIP_H);
		// The fill functions refer to x0 itself, so it may move on only after the strip is drawn
		// and its section written.
		x0 += widths[i];
	}
	char name[256];
	snprintf(name, sizeof(name), "levels/%s_shapes.png", s->file);
	bool ok = md_write_canvas(root, name, c);
	MD_CANVAS *low = md_canvas_downscale(c, 2);
	snprintf(name, sizeof(name), "levels/%s_shapes_lowres.png", s->file);
	// The write stands before && so that it still runs after an earlier failure, and one bad file
	// does not hold back the rest.
	ok = md_write_canvas(root, name, low) && ok;
	md_canvas_destroy(low);
	md_canvas_destroy(c);
	snprintf(name, sizeof(name), "levels/%s_shapes.ini", s->file);
	return md_write_text(root, name, ini) && ok;
}

// Writes the full and half-size pictures under the names that write_level_list puts in the level
// list; the suffix and pattern must change in both places.
static bool write_backdrop(const char *root, int theme, bool night)
{
	MD_CANVAS *c = make_backdrop(theme, night);
	if(!c)
		return false;
	char name[256];
	const char *suffix = night ? "_night" : "";
	snprintf(name, sizeof(name), "levels/%s%s.png", scenes[theme].file, suffix);
	bool ok = md_write_canvas(root, name, c);
	MD_CANVAS *low = md_canvas_downscale(c, 2);
	snprintf(name, sizeof(name), "levels/%s%s_lowres.png", scenes[theme].file, suffix);
	ok = md_write_canvas(root, name, low) && ok;
	md_canvas_destroy(low);
	md_canvas_destroy(c);
	return ok;
}

// The sixteen levels: the ten scenes of the story, then six bonus levels by night.
typedef struct LEVEL_DEF
{
	int theme;
	bool night;
	const char *name;
	// Base name of the music file in data/music.
	const char *song;
	// Title of the music, not of the level.
	const char *title;
} LEVEL_DEF;

// The first ten rows must be the day scenes and the last six the night ones, because
// md_make_levels draws night backdrops from row 10 onwards.
static const LEVEL_DEF level_defs[16] = {
	{ THEME_MEADOW, false, "Sunny Meadow", "level_a", "Morning Hop" },
	{ THEME_PINES, false, "Whispering Pines", "level_a", "Morning Hop" },
	{ THEME_CITY, false, "Harbour Lights", "level_b", "Letters on the Wind" },
	{ THEME_CANYON, false, "Dusty Canyon", "level_b", "Letters on the Wind" },
	{ THEME_FROST, false, "Frosty Peaks", "level_c", "Tile by Tile" },
	{ THEME_REEF, false, "Coral Reef", "level_c", "Tile by Tile" },
	{ THEME_CASTLE, false, "Castle Hill", "level_d", "Spell Bound" },
	{ THEME_MUSHROOM, false, "Mushroom Glade", "level_d", "Spell Bound" },
	{ THEME_CRYSTAL, false, "Crystal Caves", "level_e", "Last Word" },
	{ THEME_ISLANDS, false, "Starlit Isles", "level_e", "Last Word" },
	{ THEME_MEADOW, true, "Firefly Meadow", "level_a", "Morning Hop" },
	{ THEME_PINES, true, "Moonlit Pines", "level_b", "Letters on the Wind" },
	{ THEME_CITY, true, "Midnight Harbour", "level_c", "Tile by Tile" },
	{ THEME_CANYON, true, "Canyon Stars", "level_d", "Spell Bound" },
	{ THEME_FROST, true, "Polar Night", "level_e", "Last Word" },
	{ THEME_REEF, true, "Deep Blue", "theme", "Skimtile" },
};

static bool write_level_list(const char *root)
{
	char ini[16384];
	size_t len = 0;
	// snprintf reports the length it needed even when the text was cut, so len can pass the end of
	// the buffer. Testing it stops the loop before sizeof(ini) - len wraps around to a huge size.
	for(int i = 0; i < 16 && len < sizeof(ini); i++)
	{
		const LEVEL_DEF *l = &level_defs[i];
		const SCENE *s = &scenes[l->theme];
		const char *suffix = l->night ? "_night" : "";
		MD_COLOR t = s->tint;
		// Night levels pull the strip colour 45% towards dark blue, since they reuse the day
		// scene's white strips.
		if(l->night)
			t = md_mix(t, md_rgb(40, 50, 110), 0.45f);
		// Level numbers in the file start at 1 while the table starts at 0.
		len += snprintf(ini + len, sizeof(ini) - len,
			"[level %d]\nname=%s\nbg=data/levels/%s%s.png\nbg_lowres=data/levels/%s%s_lowres.png\n"
			"music=data/music/%s.ogg\nmusic artist=Skimtile Band\nmusic title=%s\n"
			"color_r=%.3f\ncolor_g=%.3f\ncolor_b=%.3f\ncolor_a=1.000\n"
			"shapes=data/levels/%s_shapes.ini\n\n",
			i + 1, l->name, s->file, suffix, s->file, suffix, l->song, l->title, t.r, t.g, t.b, s->file);
	}
	return md_write_text(root, "levels/levels.ini", ini);
}

// Carries on after a failure so that as many files as possible get written, and returns true only
// if all of them were.
bool md_make_levels(const char *root)
{
	bool ok = true;
	for(int t = 0; t < THEME_COUNT; t++)
	{
		ok = write_backdrop(root, t, false) && ok;
		ok = make_strips(root, t) && ok;
	}
	// Only backdrops are needed here, as the night levels point to the shapes files already
	// written for their scenes.
	for(int i = 10; i < 16; i++)
		ok = write_backdrop(root, level_defs[i].theme, true) && ok;
	return write_level_list(root) && ok;
}
