// The drawing canvas: premultiplied float pixels, distance-field shapes,
// filters, seeded noise and TrueType text rendered into memory bitmaps.
#include "make_data.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <stdlib.h>
#include <string.h>

// Multiplying by an odd constant is a one-to-one map on 32 bits, so nearby seeds such as 1000 and
// 1001 start from widely separated states. The same seed gives the same sequence.
void md_seed(MD_RNG *rng, uint32_t seed)
{
	rng->state = seed * 2654435761u + 0x9e3779b9u;
	// Xorshift maps zero to zero, so a zero state would make the generator return 0 for ever.
	if(rng->state == 0)
		rng->state = 1;
}

// Each of the three shift-and-xor steps can be undone, so a non-zero state never turns into zero.
uint32_t md_next(MD_RNG *rng)
{
	// xorshift32
	uint32_t x = rng->state;
	x ^= x << 13;
	x ^= x >> 17;
	x ^= x << 5;
	rng->state = x;
	return x;
}

// Drops the low 8 bits because a float holds 24-bit integers exactly. The largest result is
// 16777215/16777216, so 1.0 never comes out.
float md_frand(MD_RNG *rng)
{
	return (md_next(rng) >> 8) / 16777216.0f;
}

// Uses up one draw per call, so adding or reordering calls changes every later value from the same
// generator.
float md_range(MD_RNG *rng, float lo, float hi)
{
	return lo + (hi - lo) * md_frand(rng);
}

// Keeps no state: the same lattice point and seed give the same value in whatever order pixels are
// visited. The casts to unsigned make negative coordinates wrap in a defined way.
static uint32_t hash2(int x, int y, uint32_t seed)
{
	uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
	h = (h ^ (h >> 13)) * 1274126177u;
	return h ^ (h >> 16);
}

static float smooth(float t)
{
	return t * t * (3.0f - 2.0f * t);
}

// Takes the row y = 0 of the 2D noise, where fy is 0 and the two lower corners carry no weight.
float md_noise1(float x, uint32_t seed)
{
	return md_noise2(x, 0.0f, seed);
}

// Value noise: hashes the four corners of the unit cell to 0-1 and blends them, so the result
// stays within 0-1 and equals the corner's own value at whole coordinates.
float md_noise2(float x, float y, uint32_t seed)
{
	// floorf rather than a plain cast, which rounds towards zero: x = -0.25 must fall in cell -1
	// with fraction 0.75, or the cells on both sides of zero would merge.
	int ix = (int)floorf(x), iy = (int)floorf(y);
	float fx = smooth(x - ix), fy = smooth(y - iy);
	float a = (hash2(ix, iy, seed) & 0xffff) / 65535.0f;
	float b = (hash2(ix + 1, iy, seed) & 0xffff) / 65535.0f;
	float c = (hash2(ix, iy + 1, seed) & 0xffff) / 65535.0f;
	float d = (hash2(ix + 1, iy + 1, seed) & 0xffff) / 65535.0f;
	return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Sums octaves of halving strength and divides by the total weight, so the result stays within
// 0-1: three octaves weigh 0.5 + 0.25 + 0.125 = 0.875. Needs at least one octave, since zero would
// divide 0 by 0.
float md_fbm2(float x, float y, int octaves, uint32_t seed)
{
	float sum = 0, amp = 0.5f, norm = 0;
	for(int i = 0; i < octaves; i++)
	{
		sum += amp * md_noise2(x, y, seed + i * 17);
		norm += amp;
		amp *= 0.5f;
		// With a factor of exactly 2, each octave's cell borders would fall on those of the next
		// and show up as a grid.
		x *= 2.03f;
		y *= 2.03f;
	}
	return sum / norm;
}

MD_COLOR md_rgb(int r, int g, int b)
{
	MD_COLOR c = { r / 255.0f, g / 255.0f, b / 255.0f, 1.0f };
	return c;
}

// Colours carry straight alpha, unlike canvas pixels; md_blend does the premultiplying. The
// channels run 0-255 but a runs 0-1.
MD_COLOR md_rgba(int r, int g, int b, float a)
{
	MD_COLOR c = { r / 255.0f, g / 255.0f, b / 255.0f, a };
	return c;
}

MD_COLOR md_mix(MD_COLOR a, MD_COLOR b, float t)
{
	// Clamping lets callers pass an unbounded ramp, such as a gradient that ends before the shape
	// does.
	if(t < 0)
		t = 0;
	if(t > 1)
		t = 1;
	MD_COLOR c = { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
	return c;
}

// Scales brightness only and leaves alpha alone. Channels stop at 1, so 0.8 scaled by 1.5 gives 1
// and not 1.2.
MD_COLOR md_scale(MD_COLOR c, float k)
{
	MD_COLOR o = { c.r * k, c.g * k, c.b * k, c.a };
	if(o.r > 1)
		o.r = 1;
	if(o.g > 1)
		o.g = 1;
	if(o.b > 1)
		o.b = 1;
	return o;
}

// Replaces the alpha; it does not multiply the one already there.
MD_COLOR md_alpha(MD_COLOR c, float a)
{
	c.a = a;
	return c;
}

// Zeroed pixels are fully transparent black, so a new canvas is ready to draw on. The caller owns
// the result and frees it with md_canvas_destroy; NULL means memory ran out.
MD_CANVAS *md_canvas_create(int w, int h)
{
	MD_CANVAS *c = (MD_CANVAS *)malloc(sizeof(MD_CANVAS));
	if(!c)
		return NULL;
	c->w = w;
	c->h = h;
	c->px = (float *)calloc((size_t)w * h * 4, sizeof(float));
	if(!c->px)
	{
		free(c);
		return NULL;
	}
	return c;
}

// Accepts NULL, which lets error paths release canvases without testing each one.
void md_canvas_destroy(MD_CANVAS *c)
{
	if(!c)
		return;
	free(c->px);
	free(c);
}

MD_CANVAS *md_canvas_clone(const MD_CANVAS *c)
{
	MD_CANVAS *o = md_canvas_create(c->w, c->h);
	if(o)
		memcpy(o->px, c->px, sizeof(float) * 4 * c->w * c->h);
	return o;
}

void md_canvas_clear(MD_CANVAS *c)
{
	memset(c->px, 0, sizeof(float) * 4 * c->w * c->h);
}

// Source-over blending of a straight colour onto a premultiplied pixel: white at alpha 0.5 over
// opaque black gives 0.5 in each colour channel and alpha 1.
void md_blend(MD_CANVAS *c, int x, int y, MD_COLOR col, float coverage)
{
	// Pixels off the canvas are dropped, so callers may draw past the edges.
	if(x < 0 || y < 0 || x >= c->w || y >= c->h)
		return;
	float a = col.a * coverage;
	if(a <= 0)
		return;
	// An alpha above 1 would make k negative and subtract the old pixel.
	if(a > 1)
		a = 1;
	float *p = c->px + 4 * (y * c->w + x);
	float k = 1.0f - a;
	p[0] = col.r * a + p[0] * k;
	p[1] = col.g * a + p[1] * k;
	p[2] = col.b * a + p[2] * k;
	p[3] = a + p[3] * k;
}

// Source pixels are already premultiplied, so their colours are scaled by the opacity alone;
// multiplying by alpha again would darken soft edges. Parts that fall outside dst are skipped.
void md_canvas_draw(MD_CANVAS *dst, const MD_CANVAS *src, int dx, int dy, float opacity)
{
	for(int y = 0; y < src->h; y++)
	{
		int ty = y + dy;
		if(ty < 0 || ty >= dst->h)
			continue;
		for(int x = 0; x < src->w; x++)
		{
			int tx = x + dx;
			if(tx < 0 || tx >= dst->w)
				continue;
			const float *s = src->px + 4 * (y * src->w + x);
			float *d = dst->px + 4 * (ty * dst->w + tx);
			float a = s[3] * opacity;
			if(a <= 0)
				continue;
			float k = 1.0f - a;
			for(int i = 0; i < 3; i++)
				d[i] = s[i] * opacity + d[i] * k;
			d[3] = a + d[3] * k;
		}
	}
}

// Averages blocks of f x f pixels into a new canvas the caller owns. Averaging premultiplied
// values keeps transparent pixels from bleeding colour into edges. Columns and rows beyond a
// multiple of f are dropped: 101 wide by 2 gives 50.
MD_CANVAS *md_canvas_downscale(const MD_CANVAS *c, int f)
{
	MD_CANVAS *o = md_canvas_create(c->w / f, c->h / f);
	if(!o)
		return NULL;
	float n = 1.0f / (f * f);
	for(int y = 0; y < o->h; y++)
		for(int x = 0; x < o->w; x++)
		{
			float s[4] = { 0, 0, 0, 0 };
			for(int j = 0; j < f; j++)
				for(int i = 0; i < f; i++)
				{
					const float *p = c->px + 4 * ((y * f + j) * c->w + x * f + i);
					for(int k = 0; k < 4; k++)
						s[k] += p[k];
				}
			float *d = o->px + 4 * (y * o->w + x);
			for(int k = 0; k < 4; k++)
				d[k] = s[k] * n;
		}
	return o;
}

static void sample_bilinear(const MD_CANVAS *c, float x, float y, float *out)
{
	// Pixel centres lie at half coordinates, so x = 0.5 returns pixel 0 alone and x = 2.0 mixes
	// pixels 1 and 2 equally. Neighbours beyond the edge repeat the border pixel.
	x -= 0.5f;
	y -= 0.5f;
	int ix = (int)floorf(x), iy = (int)floorf(y);
	float fx = x - ix, fy = y - iy;
	for(int k = 0; k < 4; k++)
		out[k] = 0;
	for(int j = 0; j < 2; j++)
		for(int i = 0; i < 2; i++)
		{
			int sx = ix + i, sy = iy + j;
			if(sx < 0)
				sx = 0;
			if(sy < 0)
				sy = 0;
			if(sx >= c->w)
				sx = c->w - 1;
			if(sy >= c->h)
				sy = c->h - 1;
			float wgt = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
			const float *p = c->px + 4 * (sy * c->w + sx);
			for(int k = 0; k < 4; k++)
				out[k] += p[k] * wgt;
		}
}

MD_CANVAS *md_canvas_resize(const MD_CANVAS *c, int w, int h)
{
	// Reduce by whole factors first so that bilinear sampling does not alias.
	MD_CANVAS *src = md_canvas_clone(c);
	// Halves only while both sides stay at least as large as the target: 400 to 90 goes 400, 200,
	// 100 and leaves the rest to bilinear sampling. A failed halving makes src NULL, which ends
	// the loop.
	while(src && src->w >= w * 2 && src->h >= h * 2)
	{
		MD_CANVAS *half = md_canvas_downscale(src, 2);
		md_canvas_destroy(src);
		src = half;
	}
	if(!src)
		return NULL;
	MD_CANVAS *o = md_canvas_create(w, h);
	if(o)
		for(int y = 0; y < h; y++)
			for(int x = 0; x < w; x++)
				sample_bilinear(src, (x + 0.5f) * src->w / w, (y + 0.5f) * src->h / h, o->px + 4 * (y * w + x));
	md_canvas_destroy(src);
	return o;
}

// Separable box blur, run three times to approximate a Gaussian.
void md_canvas_blur(MD_CANVAS *c, int radius)
{
	if(radius <= 0)
		return;
	int n = c->w > c->h ? c->w : c->h;
	float *line = (float *)malloc(sizeof(float) * 4 * n);
	if(!line)
		return;
	// Even passes blur rows and odd ones columns, so six passes make three full box blurs.
	for(int pass = 0; pass < 6; pass++)
	{
		bool horizontal = (pass % 2) == 0;
		int len = horizontal ? c->w : c->h;
		int lines = horizontal ? c->h : c->w;
		for(int l = 0; l < lines; l++)
		{
			// The line is copied out first because the results overwrite the same pixels, and the
			// sums must read unblurred values.
			for(int i = 0; i < len; i++)
			{
				const float *p = horizontal ? c->px + 4 * (l * c->w + i) : c->px + 4 * (i * c->w + l);
				memcpy(line + 4 * i, p, sizeof(float) * 4);
			}
			for(int i = 0; i < len; i++)
			{
				float s[4] = { 0, 0, 0, 0 };
				for(int j = -radius; j <= radius; j++)
				{
					int k = i + j;
					if(k < 0 || k >= len)
						continue;
					for(int q = 0; q < 4; q++)
						s[q] += line[4 * k + q];
				}
				float *p = horizontal ? c->px + 4 * (l * c->w + i) : c->px + 4 * (i * c->w + l);
				// Divides by the full window even where it hangs over the edge, so the outside
				// counts as transparent: with radius 1, a border pixel of an opaque picture drops
				// to 2/3 in one pass.
				for(int q = 0; q < 4; q++)
					p[q] = s[q] / (2 * radius + 1);
			}
		}
	}
	free(line);
}

// Writes only alpha, and since the colours stay zero the shadow is premultiplied black. The result
// has the size of c, so whatever the offset or blur pushes past the edge is lost. The caller owns
// it.
MD_CANVAS *md_canvas_shadow(const MD_CANVAS *c, int radius, float opacity, int dx, int dy)
{
	MD_CANVAS *o = md_canvas_create(c->w, c->h);
	if(!o)
		return NULL;
	for(int y = 0; y < c->h; y++)
		for(int x = 0; x < c->w; x++)
		{
			int sx = x - dx, sy = y - dy;
			if(sx < 0 || sy < 0 || sx >= c->w || sy >= c->h)
				continue;
			o->px[4 * (y * c->w + x) + 3] = c->px[4 * (sy * c->w + sx) + 3] * opacity;
		}
	md_canvas_blur(o, radius);
	return o;
}

void md_canvas_outline(MD_CANVAS *c, float thickness, MD_COLOR col)
{
	// Dilate the alpha with a round brush and put the outline colour under the picture.
	MD_CANVAS *o = md_canvas_create(c->w, c->h);
	if(!o)
		return;
	int r = (int)ceilf(thickness);
	for(int y = 0; y < c->h; y++)
		for(int x = 0; x < c->w; x++)
		{
			float best = 0;
			for(int j = -r; j <= r; j++)
				for(int i = -r; i <= r; i++)
				{
					int sx = x + i, sy = y + j;
					if(sx < 0 || sy < 0 || sx >= c->w || sy >= c->h)
						continue;
					float a = c->px[4 * (sy * c->w + sx) + 3];
					float d = sqrtf((float)(i * i + j * j)) - thickness;
					// The brush is solid up to the thickness and fades over one more pixel: at
					// thickness 1.6, offset (2, 0) has d = 0.4 and weight 0.6. Taking the maximum
					// instead of a sum keeps alpha within 1.
					float w = d <= 0 ? 1.0f : (d < 1 ? 1 - d : 0);
					if(a * w > best)
						best = a * w;
				}
			float *p = o->px + 4 * (y * c->w + x);
			p[0] = col.r * best * col.a;
			p[1] = col.g * best * col.a;
			p[2] = col.b * best * col.a;
			p[3] = best * col.a;
		}
	// The picture goes over its own outline in o, then back into c's buffer, so the caller's
	// pointer stays valid.
	md_canvas_draw(o, c, 0, 0, 1.0f);
	memcpy(c->px, o->px, sizeof(float) * 4 * c->w * c->h);
	md_canvas_destroy(o);
}

// Like the other distance functions here, negative inside, zero on the edge and positive outside.
float md_sd_circle(float x, float y, float cx, float cy, float r)
{
	return hypotf(x - cx, y - cy) - r;
}

float md_sd_ellipse(float x, float y, float cx, float cy, float rx, float ry)
{
	// Scaled-circle approximation, corrected by the gradient length.
	float nx = (x - cx) / rx, ny = (y - cy) / ry;
	float k = sqrtf(nx * nx + ny * ny);
	// At the centre the gradient would divide by zero; the nearest edge is the smaller radius
	// away.
	if(k < 1e-6f)
		return -(rx < ry ? rx : ry);
	float gx = nx / (k * rx), gy = ny / (k * ry);
	float g = sqrtf(gx * gx + gy * gy);
	return (k - 1.0f) / g;
}

// hw and hh include the rounding: the box is shrunk by radius and the distance then reduced by it.
// With both 10 and radius 3, the square corner (10, 10) from the centre lies 1.24 outside.
float md_sd_box(float x, float y, float cx, float cy, float hw, float hh, float radius)
{
	float qx = fabsf(x - cx) - hw + radius, qy = fabsf(y - cy) - hh + radius;
	float ox = qx > 0 ? qx : 0, oy = qy > 0 ? qy : 0;
	float inside = qx > qy ? qx : qy;
	if(inside > 0)
		inside = 0;
	return sqrtf(ox * ox + oy * oy) + inside - radius;
}

float md_sd_segment(float x, float y, float ax, float ay, float bx, float by, float r)
{
	float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
	float l = dx * dx + dy * dy;
	// h is the nearest point's place along the segment, and limiting it to 0-1 gives round ends. A
	// segment of no length becomes a circle around a.
	float h = l > 0 ? (px * dx + py * dy) / l : 0;
	if(h < 0)
		h = 0;
	if(h > 1)
		h = 1;
	return hypotf(px - dx * h, py - dy * h) - r;
}

// v holds n points as x, y pairs, in either winding. The loop keeps the smallest squared distance
// to an edge and flips the sign at each edge a sideways ray crosses, so an odd count means inside.
float md_sd_polygon(float x, float y, const float *v, int n)
{
	float d = (x - v[0]) * (x - v[0]) + (y - v[1]) * (y - v[1]);
	float s = 1.0f;
	// j trails i and starts at the last point, which brings in the closing edge.
	for(int i = 0, j = n - 1; i < n; j = i, i++)
	{
		float ex = v[2 * j] - v[2 * i], ey = v[2 * j + 1] - v[2 * i + 1];
		float wx = x - v[2 * i], wy = y - v[2 * i + 1];
		float l = ex * ex + ey * ey;
		float h = l > 0 ? (wx * ex + wy * ey) / l : 0;
		if(h < 0)
			h = 0;
		if(h > 1)
			h = 1;
		float bx = wx - ex * h, by = wy - ey * h;
		float dd = bx * bx + by * by;
		if(dd < d)
			d = dd;
		// One test includes equality and the other does not, so a ray passing exactly through a
		// corner is not counted twice.
		bool c1 = y >= v[2 * i + 1], c2 = y<v[2 * j + 1], c3 = ex * wy> ey * wx;
		if((c1 && c2 && c3) || (!c1 && !c2 && !c3))
			s = -s;
	}
	return s * sqrtf(d);
}

// Merges two shapes with a rounded join. Where a and b differ by k or more it is the plain
// minimum; where they are equal it is k/4 lower, so k = 4 swells the join by one pixel. k must not
// be zero.
float md_smooth_min(float a, float b, float k)
{
	float h = 0.5f + 0.5f * (b - a) / k;
	if(h < 0)
		h = 0;
	if(h > 1)
		h = 1;
	return b + (a - b) * h - k * h * (1 - h);
}

MD_CANVAS *md_text_canvas(const char *text, int pixel_size, int w, int h)
{
	const int f = 4;
	MD_CANVAS *o = md_canvas_create(w, h);
	if(!o)
		return NULL;
	ALLEGRO_FONT *font = al_load_ttf_font(MD_SYSTEM_FONT, pixel_size * f, 0);
	// Without the font the caller gets a blank canvas rather than NULL, so only a failed
	// allocation counts as an error.
	if(!font)
		return o;
	int bx, by, bw, bh;
	al_get_text_dimensions(font, text, &bx, &by, &bw, &bh);
	int W = w * f, H = h * f;
	ALLEGRO_BITMAP *b = al_create_bitmap(W, H);
	if(b)
	{
		// Allegro's target bitmap is shared state, so the old one is put back after drawing.
		ALLEGRO_BITMAP *old = al_get_target_bitmap();
		al_set_target_bitmap(b);
		al_clear_to_color(al_map_rgba(0, 0, 0, 0));
		// Centre the glyphs' ink box, snapped to whole output pixels.
		int ox = ((W - bw) / 2 - bx) / f * f, oy = ((H - bh) / 2 - by) / f * f;
		// The division and multiplication by f round the offset to a multiple of 4: 37 becomes 36,
		// nine whole output pixels.
		al_draw_text(font, al_map_rgb(255, 255, 255), ox, oy, 0, text);
		al_set_target_bitmap(old);
		MD_CANVAS *big = md_canvas_create(W, H);
		ALLEGRO_LOCKED_REGION *lr =
			big ? al_lock_bitmap(b, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY) : NULL;
		if(lr)
		{
			for(int y = 0; y < H; y++)
			{
				// Rows are found through pitch, which Allegro allows to differ from the row's byte
				// width and even to be negative.
				const unsigned char *row = (const unsigned char *)lr->data + y * lr->pitch;
				for(int x = 0; x < W; x++)
				{
					// The glyphs are white, so once premultiplied all four channels equal alpha.
					float a = row[4 * x + 3] / 255.0f;
					float *p = big->px + 4 * (y * W + x);
					p[0] = p[1] = p[2] = p[3] = a;
				}
			}
			al_unlock_bitmap(b);
			MD_CANVAS *small = md_canvas_downscale(big, f);
			if(small)
			{
				// The blank canvas is given up only once its replacement exists, so a failure
				// leaves a valid result.
				md_canvas_destroy(o);
				o = small;
			}
		}
		md_canvas_destroy(big);
		al_destroy_bitmap(b);
	}
	al_destroy_font(font);
	return o;
}
