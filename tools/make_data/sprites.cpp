// The board's sprites: the avatar's poses, hazards, power-ups, their shadows,
// particles, the selector and the Light Bulb's board overlay.  Drawn at twice
// the final size in 48-pixel design units and reduced for smooth edges.
#include "make_data.h"

#include <stdio.h>

// Drawing scale of the canvas per design unit: 2 (supersampling) for every
// sprite, more while a larger picture of the avatar is drawn.
static float S = 2.0f;

static float minf(float a, float b)
{
	return a < b ? a : b;
}

// Also the default outline colour of shape(), and the fill for the thin strokes of brows, closed
// eyes and mouths.
static const MD_COLOR INK = { 0.23f, 0.13f, 0.09f, 1.0f }; // outline brown

// Distance and colour functions written in design units, scaled to the canvas.
template <class DIST, class COLOUR>
static void shape(MD_CANVAS *c, DIST d, COLOUR col, MD_COLOR outline = INK, float width = 0.0f)
{
	// Canvas coordinates are divided by S before the sprite's own functions see them, and the
	// distance is multiplied by S on the way back. Both steps are needed: without the second,
	// edges and outlines would be measured in design units while the canvas works in pixels. With
	// S at 2, canvas point (48, 48) is asked about as (24, 24), and a distance of 3 units comes
	// back as 6.
	md_toon(
		c, [&](float x, float y) { return d(x / S, y / S) * S; }, [&](float x, float y) { return col(x / S, y / S); },
		outline, width * S);
}

template <class DIST>
static void flat(MD_CANVAS *c, DIST d, MD_COLOR col)
{
	shape(c, d, md_flat(col));
}

static MD_CANVAS *canvas(int w, int h)
{
	// Takes the size in design units: 48 by 48 becomes 96 by 96 at the usual scale of 2.
	return md_canvas_create((int)(w * S), (int)(h * S));
}

// Takes over the large canvas and destroys it, and the caller owns the reduced one returned. The
// reduction uses S as a whole number, so this suits only whole scales; md_avatar_picture() works
// with fractional ones and reduces by itself.
static MD_CANVAS *finish(MD_CANVAS *big)
{
	MD_CANVAS *o = md_canvas_downscale(big, (int)S);
	md_canvas_destroy(big);
	return o;
}

// Takes over the canvas and destroys it whether or not the write succeeded, so callers must not
// touch it afterwards.
static bool save(const char *root, const char *name, MD_CANVAS *c)
{
	bool ok = md_write_canvas(root, name, c);
	md_canvas_destroy(c);
	return ok;
}

// A lit ball colour: light from the upper left, a darker lower rim.
struct BALL
{
	float cx, cy, r;
	MD_COLOR base;
	MD_COLOR operator()(float x, float y) const
	{
		// Position relative to the ball, in radii; y grows downward, so a negative ny is the upper
		// half.
		float nx = (x - cx) / r, ny = (y - cy) / r;
		// The centre gets 0.92. The topmost point (0, -1) gets 0.92 + 0.252 = 1.172, less 0.12 for
		// the rim, so about 1.05. The lowest point gets 0.92 - 0.252 - 0.12, about 0.55.
		float light = 0.92f - 0.28f * (nx * 0.45f + ny * 0.9f);
		// This may exceed 1 where the ball is smaller than the shape it colours, as on the feet;
		// the darkening then simply goes on growing.
		float rim = sqrtf(nx * nx + ny * ny);
		if(rim > 0.8f)
			light -= (rim - 0.8f) * 0.6f;
		return md_scale(base, light);
	}
};

static BALL ball(float cx, float cy, float r, MD_COLOR base)
{
	BALL b = { cx, cy, r, base };
	return b;
}

// A soft glossy highlight ellipse.
static void gloss(MD_CANVAS *c, float cx, float cy, float rx, float ry, float a)
{
	shape(
		c, [=](float x, float y) { return md_sd_ellipse(x, y, cx, cy, rx, ry); },
		[=](float x, float y)
		{
			float t = hypotf((x - cx) / rx, (y - cy) / ry);
			// Opacity falls with the square of the distance from the centre: the full a in the
			// middle, three quarters of it halfway out, nothing at the edge.
			return md_rgba(255, 255, 255, a * (1.0f - t * t));
		});
}

static void soft_ellipse(MD_CANVAS *c, float cx, float cy, float rx, float ry, MD_COLOR col)
{
	shape(
		c, [=](float x, float y) { return md_sd_ellipse(x, y, cx, cy, rx, ry); },
		[=](float x, float y)
		{
			float t = hypotf((x - cx) / rx, (y - cy) / ry);
			float k = 1.0f - t;
			// Full strength out to 65% of the radius, then a straight fade to zero at the edge. At
			// t = 0.825, k is 0.175 and half of the colour's own alpha is left.
			return md_alpha(col, col.a * (k > 0.35f ? 1.0f : k / 0.35f));
		});
}

/* The avatar. */

enum
{
	EYES_OPEN,
	EYES_BLINK,
	EYES_HAPPY,
	EYES_HURT,
	EYES_SAD
};
enum
{
	MOUTH_SMILE,
	MOUTH_GRIN,
	MOUTH_O,
	MOUTH_FROWN,
	// No case of its own in draw_avatar(): the default branch draws the straight line for this and
	// for unknown values.
	MOUTH_FLAT
};

// One frame's worth of avatar state in design units. pose() fills it by position, so a field added
// or moved here must be matched there.
typedef struct POSE
{
	float squash; // > 0 wider and lower, < 0 taller
	float lift;   // body raised by this many pixels
	float lean;   // top of the body shifted sideways
	// Gaze direction, used here between -1 and 1; draw_avatar() turns it into a small shift of the
	// pupils.
	float look_x, look_y;
	int eyes, mouth;
	// Zero switches the tear off, so an animation that should show it from its first frame has to
	// start above zero. The sparkle and sweat fields follow the same rule.
	float tear;    // 0 none, else the tear's fall 0-1
	float sparkle; // 0 none, else the sparkle phase
	float sweat;
	bool bindle; // a travelling bundle on a stick over the shoulder
} POSE;

// The travelling bundle: a stick poking out behind the body, a spotted cloth
// knotted at its end.
static void draw_bindle(MD_CANVAS *c, float cx, float cy)
{
	shape(
		c, [=](float x, float y) { return md_sd_segment(x, y, cx + 2, cy + 4, cx - 15, cy - 13, 1.1f); },
		md_flat(md_rgb(176, 110, 60)), INK, 1.0f);
	// The sack is centred just beyond the stick's outer end, so drawing it second hides that end.
	float bx = cx - 16.5f, by = cy - 15.5f;
	shape(
		c,
		[=](float x, float y)
		{
			float sack = md_sd_ellipse(x, y, bx, by + 1.0f, 6.2f, 5.4f);
			float v[6] = { bx - 2.5f, by - 3.5f, bx + 2.5f, by - 3.5f, bx, by - 7.5f };
			// The smooth minimum melts the triangular knot into the round sack, and since both are
			// one shape, a single outline runs round them.
			return md_smooth_min(sack, md_sd_polygon(x, y, v, 3), 1.5f);
		},
		ball(bx - 1.5f, by - 1.0f, 6.0f, md_rgb(230, 70, 80)), INK, 1.2f);
	const float dot[4][2] = { { -2.5f, 0.0f }, { 2.2f, -1.2f }, { 0.5f, 3.0f }, { 3.6f, 2.4f } };
	for(int i = 0; i < 4; i++)
	{
		float dx = bx + dot[i][0], dy = by + dot[i][1];
		shape(
			c, [=](float x, float y) { return md_sd_circle(x, y, dx, dy, 0.9f); },
			md_flat(md_rgba(255, 255, 255, 0.9f)));
	}
}

// Paints back to front, so the order of the blocks matters: feet, bundle and sprout go first and
// are partly covered by the body, and the face goes on top. The canvas must already have the size
// that matches S.
static void draw_avatar(MD_CANVAS *c, const POSE *p)
{
	const MD_COLOR body = md_rgb(255, 178, 64);
	const MD_COLOR belly = md_rgb(255, 226, 150);
	const MD_COLOR foot = md_rgb(226, 116, 40);
	float ground = 44.0f;
	// Squash trades height for width. At 0.22 the half width grows from 15.5 to about 17.5 while
	// the half height drops from 15 to 11.7.
	float rx = 15.5f * (1.0f + p->squash * 0.6f), ry = 15.0f * (1.0f - p->squash);
	// Computed from ry so that the body's lowest point stays at 41 however much it is squashed;
	// only lift moves it up.
	float cy = ground - 3.0f - ry - p->lift, cx = 24.0f;
	float lean = p->lean;
	// Body leans: points higher up are shifted further.
	auto body_d = [=](float x, float y)
	{
		// Runs from 0 at the bottom of the body to 1 at the top, so the base stays planted while
		// the top moves by the full lean. The face parts below use fixed fractions of lean,
		// between 0.45 and 0.8, that roughly match t at their own height; moving a part up or down
		// calls for adjusting its fraction.
		float t = (cy + ry - y) / (2 * ry);
		return md_sd_ellipse(x - lean * t, y, cx, cy, rx, ry);
	};
	// Feet stay on the ground unless the avatar jumps.
	float fy = ground - 2.0f - p->lift * 0.8f;
	for(int i = 0; i < 2; i++)
	{
		float fx = 24.0f + (i ? 7.0f : -7.0f) * (1 + p->squash * 0.4f);
		shape(
			c, [=](float x, float y) { return md_sd_ellipse(x, y, fx, fy, 5.2f, 3.2f); }, ball(fx, fy - 1, 5.0f, foot),
			INK, 1.3f);
	}
	if(p->bindle)
		draw_bindle(c, cx, cy);
	// A leaf sprout on top, drawn first so the body overlaps its stem.
	float tx = cx + lean, ty = cy - ry;
	shape(
		c, [=](float x, float y) { return md_sd_segment(x, y, tx, ty + 2, tx + 0.8f, ty - 4, 0.9f); },
		md_flat(md_rgb(90, 160, 60)), INK, 1.0f);
	shape(
		c,
		[=](float x, float y)
		{
			float ax = tx + 1, ay = ty - 4;
			// Turns the point into the leaf's own axes, with the stem's tip as origin. As 0.8 and
			// 0.6 are the cosine and sine of one angle, lengths are unchanged and the outline
			// keeps an even width. The leaf's long axis points right and somewhat down.
			float u = (x - ax) * 0.8f + (y - ay) * 0.6f, v = -(x - ax) * 0.6f + (y - ay) * 0.8f;
			return md_sd_ellipse(u, v, 4.5f, -0.8f, 4.6f, 2.2f);
		},
		ball(tx + 5, ty - 6, 5.0f, md_rgb(120, 200, 80)), INK, 1.0f);
	shape(c, body_d, ball(cx - 2, cy - 2, rx, body), INK, 1.6f);
	// Belly patch and shine.
	shape(
		c,
		[=](float x, float y)
		{
			float t = (cy + ry - y) / (2 * ry);
			// Slanted by the same t as the body, so the patch stays in place on the belly when the
			// avatar leans.
			return md_sd_ellipse(x - lean * t, y, cx, cy + ry * 0.45f, rx * 0.62f, ry * 0.45f);
		},
		md_flat(md_alpha(belly, 0.85f)));
	gloss(c, cx - rx * 0.42f + lean * 0.8f, cy - ry * 0.5f, rx * 0.32f, ry * 0.22f, 0.75f);
	// Cheeks.
	for(int i = 0; i < 2; i++)
	{
		float kx = cx + lean * 0.5f + (i ? 9.5f : -9.5f), ky = cy + 3.0f;
		soft_ellipse(c, kx, ky, 3.2f, 2.0f, md_rgba(255, 110, 110, 0.55f));
	}
	// Eyes.
	float ex0 = cx + lean * 0.55f - 5.2f, ex1 = cx + lean * 0.55f + 5.2f, ey = cy - 2.5f;
	for(int i = 0; i < 2; i++)
	{
		float ex = i ? ex1 : ex0;
		switch(p->eyes)
		{
		case EYES_OPEN:
		case EYES_SAD:
			shape(
				c, [=](float x, float y) { return md_sd_ellipse(x, y, ex, ey, 3.4f, 4.3f); },
				md_flat(md_rgb(255, 255, 255)), INK, 1.0f);
			{
				// A full look to the side moves the pupil 1.4 units and a full look up or down
				// 1.8. Sad eyes also sink by one unit, on top of the pose's own gaze.
				float px = ex + p->look_x * 1.4f, py = ey + p->look_y * 1.8f + (p->eyes == EYES_SAD ? 1.0f : 0.0f);
				flat(
					c, [=](float x, float y) { return md_sd_circle(x, y, px, py, 2.3f); }, md_rgb(40, 26, 20));
				flat(
					c, [=](float x, float y) { return md_sd_circle(x, y, px - 0.8f, py - 1.0f, 0.8f); },
					md_rgb(255, 255, 255));
			}
			if(p->eyes == EYES_SAD)
			{
				// Worried brows slanting down to the outside.
				float s = i ? 1.0f : -1.0f;
				shape(
					c,
					[=](float x, float y)
					{ return md_sd_segment(x, y, ex - 2.6f * s, ey - 7.8f, ex + 2.8f * s, ey - 6.0f, 0.75f); },
					md_flat(INK));
			}
			break;
		case EYES_BLINK:
			shape(
				c,
				[=](float x, float y) { return md_sd_segment(x, y, ex - 3.0f, ey + 0.5f, ex + 3.0f, ey + 0.5f, 0.8f); },
				md_flat(INK));
			break;
		case EYES_HAPPY:
			// Upturned arcs.
			shape(
				c,
				[=](float x, float y)
				{
					// A ring of radius 3.2 about a point below the eye, 1.7 units thick. The next
					// line removes its lower part by adding twice the depth below ey + 1.5: the
					// ring's distance is never under -0.85, so nothing is left beyond about 0.43
					// units and the ends taper instead of being cut square.
					float d = fabsf(hypotf(x - ex, y - (ey + 2.0f)) - 3.2f) - 0.85f;
					return y > ey + 1.5f ? d + (y - ey - 1.5f) * 2 : d;
				},
				md_flat(INK));
			break;
		case EYES_HURT:
		{
			// Squeezed shut: > and <.
			float s = i ? -1.0f : 1.0f;
			shape(
				c,
				[=](float x, float y)
				{
					float a = md_sd_segment(x, y, ex - 2.6f * s, ey - 2.6f, ex + 2.4f * s, ey, 0.8f);
					float b = md_sd_segment(x, y, ex + 2.4f * s, ey, ex - 2.6f * s, ey + 2.6f, 0.8f);
					return a < b ? a : b;
				},
				md_flat(INK));
			break;
		}
		}
	}
	// Mouth.
	float mx = cx + lean * 0.45f, my = cy + 5.0f;
	switch(p->mouth)
	{
	case MOUTH_SMILE:
		shape(
			c,
			[=](float x, float y)
			{
				// The same ring trick as the happy eyes, but keeping the lower part, so the arc
				// opens upward. The frown further down keeps the upper part of a ring centred
				// below the mouth.
				float d = fabsf(hypotf(x - mx, y - (my - 3.0f)) - 3.8f) - 0.75f;
				return y < my - 1.0f ? d + (my - 1.0f - y) * 2 : d;
			},
			md_flat(INK));
		break;
	case MOUTH_GRIN:
		shape(
			c,
			[=](float x, float y)
			{
				float d = md_sd_circle(x, y, mx, my - 1.5f, 4.6f);
				float cut = (my - 1.0f) - y;
				// The larger of two distances is their overlap: the part of the circle that lies
				// below my - 1, which gives a flat upper lip.
				return d > cut ? d : cut;
			},
			md_flat(md_rgb(150, 40, 40)), INK, 0.9f);
		flat(
			c,
			[=](float x, float y)
			{
				float d = md_sd_ellipse(x, y, mx, my + 2.4f, 2.6f, 1.5f);
				float e = md_sd_circle(x, y, mx, my - 1.5f, 4.6f);
				// Overlapping the tongue with the mouth's own circle keeps it from sticking out
				// over the chin. The circle must be the same as in the mouth above.
				return d > e ? d : e;
			},
			md_rgb(240, 110, 110));
		break;
	case MOUTH_O:
		shape(
			c, [=](float x, float y) { return md_sd_ellipse(x, y, mx, my + 0.5f, 2.2f, 2.8f); },
			md_flat(md_rgb(150, 40, 40)), INK, 0.9f);
		break;
	case MOUTH_FROWN:
		shape(
			c,
			[=](float x, float y)
			{
				float d = fabsf(hypotf(x - mx, y - (my + 4.0f)) - 3.6f) - 0.75f;
				return y > my + 2.0f ? d + (y - my - 2.0f) * 2 : d;
			},
			md_flat(INK));
		break;
	default:
		shape(
			c, [=](float x, float y) { return md_sd_segment(x, y, mx - 2.5f, my, mx + 2.5f, my, 0.75f); },
			md_flat(INK));
		break;
	}
	if(p->tear > 0)
	{
		// Hangs by the outer side of the left eye and slides down up to 9 units: a tear of 0.55
		// puts it about 5 units below its start.
		float tx2 = ex0 - 2.5f, ty2 = ey + 4.0f + p->tear * 9.0f;
		shape(
			c,
			[=](float x, float y)
			{
				float d = md_sd_circle(x, y, tx2, ty2, 1.7f);
				float tip = md_sd_segment(x, y, tx2, ty2, tx2, ty2 - 3.4f, 0.5f);
				return md_smooth_min(d, tip, 1.0f);
			},
			md_flat(md_rgba(110, 190, 255, 0.95f)), md_rgb(40, 90, 160), 0.6f);
	}
	if(p->sweat > 0)
	{
		// Placed from rx and ry, so the drop stays at the body's right edge when the pose is
		// squashed or stretched.
		float sx = cx + rx - 2.0f, sy = cy - ry * 0.6f + p->sweat * 3.0f;
		shape(
			c,
			[=](float x, float y)
			{
				return md_smooth_min(
					md_sd_circle(x, y, sx, sy, 1.6f), md_sd_segment(x, y, sx, sy, sx + 0.5f, sy - 3.2f, 0.4f), 1.0f);
			},
			md_flat(md_rgba(150, 210, 255, 0.95f)), md_rgb(40, 90, 160), 0.6f);
	}
	if(p->sparkle > 0)
	{
		// Two twinkles beside the head.
		for(int i = 0; i < 2; i++)
		{
			// The second twinkle runs half a cycle ahead, and dropping the whole part keeps the
			// phase within 0 to 1. With a sparkle of 0.6 the phases are 0.6 and 0.1.
			float ph = p->sparkle + i * 0.5f;
			ph -= floorf(ph);
			// Swells from 2.5 units to 5 at mid phase and back, so a twinkle shrinks but does not
			// vanish.
			float size = 2.5f + 2.5f * sinf(ph * MD_PI);
			float sx = i ? 41.0f : 7.0f, sy = i ? 12.0f : 17.0f;
			shape(
				c,
				[=](float x, float y)
				{
					float dx = fabsf(x - sx), dy = fabsf(y - sy);
					// A four-pointed star: thin diamonds along both axes.
					float a = dx / size + dy / (size * 0.28f) - 1.0f;
					float b = dy / size + dx / (size * 0.28f) - 1.0f;
					// The diamond formulas yield plain ratios; multiplying by the size brings them
					// near to design units, which the outline width needs.
					return (a < b ? a : b) * size * 0.4f;
				},
				md_flat(md_rgb(255, 250, 190)), md_rgb(230, 150, 30), 0.5f);
		}
	}
}

static MD_CANVAS *avatar_frame(POSE p)
{
	MD_CANVAS *c = canvas(48, 48);
	if(c)
		draw_avatar(c, &p);
	return finish(c);
}

static bool write_pose(const char *root, const char *name, const POSE *poses, const int *ticks, int count)
{
	// Room for 16 frames with no check on count, so callers must stay within that; the longest
	// animation here has 8.
	MD_CANVAS *frames[16];
	for(int i = 0; i < count; i++)
		frames[i] = avatar_frame(poses[i]);
	// The frames still belong to this function after the call, and are destroyed below whether the
	// write worked or not.
	bool ok = md_write_animation(root, name, frames, ticks, count, 0);
	for(int i = 0; i < count; i++)
		md_canvas_destroy(frames[i]);
	return ok;
}

static POSE pose(float squash, float lift, float lean, float lx, float ly, int eyes, int mouth)
{
	// Tear, sparkle, sweat and bundle start switched off; callers set them on the result.
	POSE p = { squash, lift, lean, lx, ly, eyes, mouth, 0, 0, 0, false };
	return p;
}

// Returns a new canvas of size by size pixels that the caller must destroy, or NULL if it could
// not be made. A mood without a case gets the plain smiling pose.
MD_CANVAS *md_avatar_picture(int mood, int size)
{
	POSE p;
	switch(mood)
	{
	case MD_MOOD_SLEEP: p = pose(0.08f, 0, 0, 0, 0, EYES_BLINK, MOUTH_O); break;
	case MD_MOOD_SURPRISED:
		p = pose(-0.06f, 0, 0, 0, -0.9f, EYES_OPEN, MOUTH_O);
		p.sweat = 0.4f;
		break;
	case MD_MOOD_SAD:
		p = pose(0.10f, 0, 0, 0, 0.6f, EYES_SAD, MOUTH_FROWN);
		p.tear = 0.55f;
		break;
	case MD_MOOD_HAPPY:
		p = pose(-0.04f, 0, 0, 0, 0, EYES_HAPPY, MOUTH_GRIN);
		p.sparkle = 0.35f;
		break;
	case MD_MOOD_EAGER:
		p = pose(-0.03f, 0, 2.5f, 1.0f, -0.2f, EYES_OPEN, MOUTH_GRIN);
		p.bindle = true;
		break;
	default: p = pose(0, 0, 0, 0, 0, EYES_OPEN, MOUTH_SMILE); break;
	}
	// Drawn at twice the asked size and reduced, like every sprite.
	float saved = S;
	// Makes the 48-unit design fill the doubled canvas exactly: for a size of 100, S is about 4.17
	// and 48 units cover 200 pixels. S need not be whole here, which is why the reduction below
	// uses a fixed 2 and not finish().
	S = 2.0f * size / 48.0f;
	MD_CANVAS *big = md_canvas_create(2 * size, 2 * size);
	if(big)
		draw_avatar(big, &p);
	// Restored before any return, since every sprite drawn later depends on the usual scale.
	S = saved;
	if(!big)
		return NULL;
	MD_CANVAS *o = md_canvas_downscale(big, 2);
	md_canvas_destroy(big);
	return o;
}

static bool make_avatar(const char *root)
{
	bool ok = true;
	{
		// Idle: slow breathing with a blink; 180 ticks, the length of the idle pose.
		POSE p[8] = { pose(0.00f, 0, 0, 0, 0, EYES_OPEN, MOUTH_SMILE), pose(0.03f, 0, 0, 0, 0, EYES_OPEN, MOUTH_SMILE),
			pose(0.06f, 0, 0, 0, 0, EYES_OPEN, MOUTH_SMILE), pose(0.03f, 0, 0, 0, 0, EYES_OPEN, MOUTH_SMILE),
			pose(0.00f, 0, 0, 0, 0, EYES_BLINK, MOUTH_SMILE), pose(0.00f, 0, 0, 0, 0, EYES_OPEN, MOUTH_SMILE),
			pose(0.03f, 0, 0, 0, 0, EYES_OPEN, MOUTH_SMILE), pose(0.06f, 0, 0, 0, 0, EYES_OPEN, MOUTH_SMILE) };
		int t[8] = { 30, 15, 30, 15, 6, 30, 15, 39 };
		ok = write_pose(root, "graphics/player_0.qva", p, t, 8) && ok;
	}
	{
		// Hurt: squeezed eyes, shaking from side to side.
		POSE p[6];
		for(int i = 0; i < 6; i++)
		{
			// The squash eases from 0.22 to 0.07 as the shaking goes on, while the lean flips
			// sides on each frame.
			p[i] = pose(0.22f - i * 0.03f, 0, (i % 2) ? 2.5f : -2.5f, 0, 0, EYES_HURT, MOUTH_O);
			// The first frame gets 0, which means no drop at all; it appears with the second and
			// then slides down.
			p[i].sweat = i / 6.0f;
		}
		int t[6] = { 5, 5, 5, 5, 5, 5 };
		ok = write_pose(root, "graphics/player_1.qva", p, t, 6) && ok;
	}
	{
		// Pleased: crouch, hop with a grin and twinkles, land.
		POSE p[6] = { pose(0.18f, 0, 0, 0, 0, EYES_HAPPY, MOUTH_GRIN),
			pose(-0.06f, 2.5f, 0, 0, 0, EYES_HAPPY, MOUTH_GRIN), pose(-0.03f, 4, 0, 0, 0, EYES_HAPPY, MOUTH_GRIN),
			pose(-0.01f, 3, 0, 0, 0, EYES_HAPPY, MOUTH_GRIN), pose(0.14f, 0, 0, 0, 0, EYES_HAPPY, MOUTH_GRIN),
			pose(0.04f, 0, 0, 0, 0, EYES_HAPPY, MOUTH_GRIN) };
		for(int i = 0; i < 6; i++)
			p[i].sparkle = 0.1f + i / 6.0f;
		int t[6] = { 4, 5, 7, 5, 4, 5 };
		ok = write_pose(root, "graphics/player_2.qva", p, t, 6) && ok;
	}
	{
		// Sad: slumped, worried brows, a tear rolling down.
		POSE p[4];
		for(int i = 0; i < 4; i++)
		{
			p[i] = pose(0.10f + 0.02f * (i % 2), 0, 0, 0, 0.6f, EYES_SAD, MOUTH_FROWN);
			p[i].tear = 0.15f + i * 0.25f;
		}
		int t[4] = { 8, 8, 7, 7 };
		ok = write_pose(root, "graphics/player_4.qva", p, t, 4) && ok;
	}
	{
		// Fidgets: look up then down, and left then right, each half 30 ticks.
		struct
		{
			const char *name;
			float lx0, ly0, lx1, ly1, lean;
		} f[4] = { { "graphics/player_3u.qva", 0, -0.5f, 0, -1.0f, 0 },
			{ "graphics/player_3d.qva", 0, 0.6f, 0, 1.0f, 0 }, { "graphics/player_3l.qva", -0.5f, 0, -1.0f, 0, -2.0f },
			{ "graphics/player_3r.qva", 0.5f, 0, 1.0f, 0, 2.0f } };
		for(int i = 0; i < 4; i++)
		{
			// Looking up stretches the body a little, looking down squashes it, and sideways
			// glances leave its height alone and lean instead.
			float sq = f[i].ly1 < 0 ? -0.05f : (f[i].ly1 > 0 ? 0.06f : 0.0f);
			POSE p[3] = { pose(sq * 0.5f, 0, f[i].lean * 0.5f, f[i].lx0, f[i].ly0, EYES_OPEN, MOUTH_SMILE),
				pose(sq, 0, f[i].lean, f[i].lx1, f[i].ly1, EYES_OPEN, i == 0 ? MOUTH_O : MOUTH_SMILE),
				pose(sq * 0.5f, 0, f[i].lean * 0.5f, f[i].lx0, f[i].ly0, EYES_OPEN, MOUTH_SMILE) };
			// The first and last frames hold half the movement and the middle one all of it, so
			// the glance eases in and out.
			int t[3] = { 4, 22, 4 };
			ok = write_pose(root, f[i].name, p, t, 3) && ok;
		}
	}
	return ok;
}

/* Shadows: soft dark ellipses on the ground. */

static bool write_shadow(const char *root, const char *name, float cx, float cy, float rx, float ry, float a)
{
	MD_CANVAS *c = canvas(48, 48);
	if(!c)
		return false;
	shape(
		c, [=](float x, float y) { return md_sd_ellipse(x, y, cx, cy, rx, ry); },
		[=](float x, float y)
		{
			float t = hypotf((x - cx) / rx, (y - cy) / ry);
			// Density follows a dome: at 80% of the radius k is 0.36 and its root leaves 60% of a.
			// Points sampled just outside the ellipse would make k negative, and the clamp keeps
			// them out of the square root.
			float k = 1.0f - t * t;
			return md_rgba(0, 0, 0, a * (k < 0 ? 0 : sqrtf(k)));
		});
	return save(root, name, finish(c));
}

/* Hazards. */

static void draw_star(MD_CANVAS *c, float sx, float sy, float size, float turn, MD_COLOR fill, MD_COLOR edge)
{
	shape(
		c,
		[=](float x, float y)
		{
			float dx = x - sx, dy = y - sy;
			float a = atan2f(dy, dx) + turn;
			float r = hypotf(dx, dy);
			// The edge swings between 0.1 and 1 times the size, five times per turn, which makes
			// five points. A larger turn rotates the star anticlockwise on screen.
			float k = 0.55f + 0.45f * cosf(a * 5.0f);
			return r - size * k;
		},
		md_flat(fill), edge, 0.6f);
}

static bool make_bomb(const char *root)
{
	MD_CANVAS *frames[4];
	int ticks[4] = { 4, 4, 4, 4 };
	for(int f = 0; f < 4; f++)
	{
		MD_CANVAS *c = canvas(48, 48);
		if(!c)
			return false;
		float cx = 23, cy = 29, r = 13.5f;
		// Fuse: a curve from the cap up to the right.
		shape(
			c,
			[=](float x, float y)
			{
				float d = fabsf(hypotf(x - 38.0f, y - 18.0f) - 7.0f) - 1.0f;
				// The distance to the ring is never below -1, so adding 3 pushes everything left
				// of x = 32 or below y = 17 outside the shape and leaves only the upper arc.
				float in = (x < 32.0f || y > 17.0f) ? 3.0f : 0.0f;
				return d + in;
			},
			md_flat(md_rgb(196, 160, 110)), INK, 0.9f);
		shape(
			c,
			[=](float x, float y)
			{
				// Tilts the cap so that its short axis points roughly at the ball's centre. The
				// ball is drawn afterwards and covers the edge where they meet.
				float u = (x - 32.0f) * 0.8f + (y - 16.5f) * 0.6f, v = -(x - 32.0f) * 0.6f + (y - 16.5f) * 0.8f;
				return md_sd_box(u, v, 0, 0, 4.2f, 3.0f, 1.0f);
			},
			md_flat(md_rgb(120, 124, 140)), INK, 1.2f);
		shape(
			c, [=](float x, float y) { return md_sd_circle(x, y, cx, cy, r); },
			ball(cx - 3, cy - 3, r, md_rgb(70, 72, 96)), INK, 1.5f);
		gloss(c, cx - 5, cy - 6, 4.5f, 3.0f, 0.7f);
		flat(
			c, [=](float x, float y) { return md_sd_circle(x, y, cx + 6, cy + 6, 1.2f); },
			md_rgba(255, 255, 255, 0.25f));
		// The spark at the fuse's tip flickers and turns.
		float sizes[4] = { 5.5f, 4.2f, 6.2f, 4.8f };
		// The halo is always 2.5 units wider than the star and flickers with it.
		soft_ellipse(c, 40.5f, 11.5f, sizes[f] + 2.5f, sizes[f] + 2.5f, md_rgba(255, 200, 60, 0.45f));
		draw_star(c, 40.5f, 11.5f, sizes[f], f * 0.5f, md_rgb(255, 240, 120), md_rgb(240, 110, 30));
		flat(
			c, [=](float x, float y) { return md_sd_circle(x, y, 40.5f, 11.5f, 1.5f); }, md_rgb(255, 255, 255));
		frames[f] = finish(c);
	}
	bool ok = md_write_animation(root, "graphics/bomb.qva", frames, ticks, 4, 0);
	for(int f = 0; f < 4; f++)
		md_canvas_destroy(frames[f]);
	ok = write_shadow(root, "graphics/bomb_shadow.png", 24, 41, 13, 4.5f, 0.45f) && ok;
	return ok;
}

static bool make_laser(const char *root)
{
	MD_CANVAS *c = canvas(48, 48);
	if(!c)
		return false;
	// A glowing energy bolt: red halo, orange body, white-hot core.
	soft_ellipse(c, 24, 24, 23, 11, md_rgba(255, 60, 40, 0.55f));
	shape(
		c, [=](float x, float y) { return md_sd_segment(x, y, 9, 24, 39, 24, 6.5f); },
		[=](float, float y)
		{
			// 0 along the bolt's axis and 1 at its edge, so yellow shades into orange on both
			// sides.
			float t = fabsf(y - 24) / 6.5f;
			return md_mix(md_rgb(255, 214, 90), md_rgb(255, 120, 30), t);
		},
		md_rgb(170, 30, 20), 1.2f);
	shape(
		c, [=](float x, float y) { return md_sd_segment(x, y, 12, 23, 36, 23, 2.6f); },
		md_flat(md_rgba(255, 255, 235, 0.95f)));
	for(int i = 0; i < 3; i++)
	{
		float sx = 12 + i * 12.0f;
		draw_star(c, sx, 24 + ((i % 2) ? -4.5f : 4.5f), 2.2f, i * 0.7f, md_rgb(255, 255, 200), md_rgb(255, 150, 40));
	}
	bool ok = save(root, "graphics/laser.png", finish(c));
	MD_CANVAS *s = canvas(48, 48);
	if(!s)
		return false;
	// Lies 6 units below the bolt's axis. Opacity grows with depth inside the capsule, from
	// nothing at the edge to 0.38 along the middle.
	shape(
		s, [=](float x, float y) { return md_sd_segment(x, y, 10, 30, 38, 30, 5.0f); },
		[=](float x, float y)
		{
			float d = md_sd_segment(x, y, 10, 30, 38, 30, 5.0f);
			float k = -d / 5.0f;
			return md_rgba(0, 0, 0, 0.38f * (k > 1 ? 1 : k));
		});
	return save(root, "graphics/laser_shadow.png", finish(s)) && ok;
}

static bool make_spikes(const char *root)
{
	const MD_COLOR steel = md_rgb(176, 184, 200);
	// Falling: a riveted steel weight with three teeth pointing down.
	MD_CANVAS *c = canvas(48, 48);
	if(!c)
		return false;
	// The teeth start at y = 24 and the weight, drawn next, reaches down to 25, so their flat tops
	// are hidden.
	for(int i = 0; i < 3; i++)
	{
		float bx = 14.0f + i * 10.0f;
		float v[6] = { bx - 5.0f, 24.0f, bx + 5.0f, 24.0f, bx, 42.0f };
		shape(
			c, [=](float x, float y) { return md_sd_polygon(x, y, v, 3); },
			[=](float x, float) { return md_scale(steel, x < bx ? 1.08f : 0.78f); }, md_rgb(40, 44, 60), 1.2f);
	}
	shape(
		c, [=](float x, float y) { return md_sd_box(x, y, 24, 18, 15, 7, 3); },
		[=](float, float y) { return md_scale(steel, 1.05f - (y - 11) * 0.025f); }, md_rgb(40, 44, 60), 1.4f);
	for(int i = 0; i < 2; i++)
	{
		float rx = i ? 34.0f : 14.0f;
		flat(
			c, [=](float x, float y) { return md_sd_circle(x, y, rx, 18, 1.6f); }, md_rgb(100, 106, 126));
	}
	gloss(c, 18, 14, 6, 1.6f, 0.7f);
	bool ok = save(root, "graphics/spike.png", finish(c));
	// Landed: a plate in the tile with four spikes pointing up.
	MD_CANVAS *g = canvas(48, 48);
	if(!g)
		return false;
	shape(
		g, [=](float x, float y) { return md_sd_ellipse(x, y, 24, 30, 19, 6.5f); }, md_flat(md_rgb(84, 90, 110)),
		md_rgb(40, 44, 60), 1.2f);
	// The two rear spikes come first and the two front ones last, so the front pair overlaps the
	// rear when drawn in this order.
	float px[4] = { 14, 34, 19, 29 }, py[4] = { 28, 28, 33, 33 };
	for(int i = 0; i < 4; i++)
	{
		float bx = px[i], by = py[i];
		float v[6] = { bx - 5.0f, by, bx + 5.0f, by, bx, by - 19.0f };
		shape(
			g, [=](float x, float y) { return md_sd_polygon(x, y, v, 3); },
			[=](float x, float) { return md_scale(steel, x < bx ? 1.12f : 0.8f); }, md_rgb(40, 44, 60), 1.2f);
	}
	ok = save(root, "graphics/spike2.png", finish(g)) && ok;
	return write_shadow(root, "graphics/spike_shadow.png", 24, 42, 14, 4.5f, 0.45f) && ok;
}

/* Power-ups. */

static bool make_health(const char *root)
{
	MD_CANVAS *c = canvas(48, 48);
	if(!c)
		return false;
	// A white first-aid box: top face, front face, red cross.
	float top[8] = { 10, 18, 17, 11, 38, 11, 38, 18 };
	shape(
		c,
		[=](float x, float y)
		{
			float a = md_sd_polygon(x, y, top, 4);
			float b = md_sd_box(x, y, 24, 29, 14.5f, 11, 2.5f);
			// The smaller of two distances joins both faces into one shape with one outline. The
			// colour function then splits them at y = 18, where the front face begins, so the two
			// values have to move together.
			return a < b ? a : b;
		},
		[=](float, float y) { return y < 18 ? md_rgb(232, 236, 244) : md_rgb(255, 255, 255); }, INK, 1.5f);
	flat(
		c, [=](float x, float y) { return md_sd_box(x, y, 24, 38, 14, 2, 1); }, md_rgba(150, 160, 190, 0.35f));
	shape(
		c,
		[=](float x, float y)
		{
			float a = md_sd_box(x, y, 24, 29, 7.5f, 2.8f, 1.0f);
			float b = md_sd_box(x, y, 24, 29, 2.8f, 7.5f, 1.0f);
			return a < b ? a : b;
		},
		[=](float, float y) { return md_mix(md_rgb(255, 90, 90), md_rgb(220, 30, 50), (y - 21) / 16); },
		md_rgb(140, 20, 30), 0.9f);
	shape(
		c, [=](float x, float y) { return md_sd_box(x, y, 24, 12.5f, 5, 1.8f, 1.5f); }, md_flat(md_rgb(210, 60, 60)),
		INK, 1.0f);
	gloss(c, 16, 22, 3, 1.8f, 0.8f);
	bool ok = save(root, "graphics/powerup_health.png", finish(c));
	return write_shadow(root, "graphics/powerup_health_shadow.png", 24, 44, 15, 4.5f, 0.4f) && ok;
}

static bool make_bulb(const char *root)
{
	MD_CANVAS *frames[8];
	int ticks[8];
	for(int f = 0; f < 8; f++)
	{
		ticks[f] = 4;
		MD_CANVAS *c = canvas(48, 48);
		if(!c)
			return false;
		// One full swing over the 8 frames: brightest at frame 2, dimmest at frame 6, and back to
		// the start for a smooth loop.
		float glow = 0.5f + 0.5f * sinf(f * MD_PI / 4.0f);
		// Rays turn slowly round the bulb.
		for(int i = 0; i < 8; i++)
		{
			// Eight frames turn the rays by PI / 4 in total, exactly the gap between two rays, so
			// the loop closes without a jump. Changing the number of frames or rays breaks this
			// unless the step changes too.
			float a = i * MD_PI / 4.0f + f * MD_PI / 32.0f;
			float x0 = 24 + cosf(a) * 15.5f, y0 = 20 + sinf(a) * 15.5f;
			float x1 = 24 + cosf(a) * (19.5f + glow * 2.0f), y1 = 20 + sinf(a) * (19.5f + glow * 2.0f);
			shape(
				c, [=](float x, float y) { return md_sd_segment(x, y, x0, y0, x1, y1, 1.3f); },
				md_flat(md_rgba(255, 220, 60, 0.6f + 0.4f * glow)));
		}
		soft_ellipse(c, 24, 20, 15 + glow * 2, 15 + glow * 2, md_rgba(255, 240, 120, 0.35f + 0.25f * glow));
		// Screw base.
		shape(
			c, [=](float x, float y) { return md_sd_box(x, y, 24, 34, 5.5f, 5, 1.5f); },
			[=](float, float y)
			{ return (((int)((y - 29) / 2.5f)) % 2) ? md_rgb(150, 156, 176) : md_rgb(200, 206, 222); },
			INK, 1.3f);
		shape(
			c, [=](float x, float y) { return md_sd_ellipse(x, y, 24, 40, 3, 1.6f); }, md_flat(md_rgb(90, 90, 110)),
			INK, 1.0f);
		// Glass.
		shape(
			c,
			[=](float x, float y)
			{
				float a = md_sd_circle(x, y, 24, 19, 10.5f);
				float b = md_sd_box(x, y, 24, 27, 5.5f, 4.5f, 1.0f);
				// The smooth minimum rounds the join between globe and neck. The neck covers the
				// top of the screw base, so the glass has to come after it.
				return md_smooth_min(a, b, 3.0f);
			},
			ball(22, 17, 11, md_mix(md_rgb(255, 236, 120), md_rgb(255, 255, 210), glow)), INK, 1.5f);
		// Filament.
		// Filament: two support wires and a glowing zigzag between them.
		shape(
			c,
			[=](float x, float y)
			{
				float d = md_sd_segment(x, y, 20.5f, 21, 21.5f, 29, 0.45f);
				d = minf(d, md_sd_segment(x, y, 27.5f, 21, 26.5f, 29, 0.45f));
				const float zx[5] = { 20.5f, 22.25f, 24, 25.75f, 27.5f }, zy[5] = { 21, 18.5f, 21, 18.5f, 21 };
				// Joining all strokes by the smallest distance draws wires and zigzag as one
				// shape, without seams where they meet.
				for(int i = 0; i < 4; i++)
					d = minf(d, md_sd_segment(x, y, zx[i], zy[i], zx[i + 1], zy[i + 1], 0.6f));
				return d;
			},
			md_flat(md_rgb(230, 120, 20)));
		gloss(c, 19.5f, 14.5f, 3.2f, 2.2f, 0.9f);
		frames[f] = finish(c);
	}
	bool ok = md_write_animation(root, "graphics/powerup_guru.qva", frames, ticks, 8, 0);
	for(int f = 0; f < 8; f++)
		md_canvas_destroy(frames[f]);
	return write_shadow(root, "graphics/powerup_guru_shadow.png", 24, 44, 11, 3.8f, 0.4f) && ok;
}

static bool make_hourglass(const char *root)
{
	MD_CANVAS *c = canvas(48, 48);
	if(!c)
		return false;
	const MD_COLOR wood = md_rgb(176, 110, 60);
	// Glass bulbs.
	shape(
		c,
		[=](float x, float y)
		{
			// Half the glass's width at this height: 3 units at the waist, widening to 11.5 at
			// either end, 13 units away.
			float w = 3.0f + 8.5f * fabsf(y - 24) / 13.0f;
			float side = fabsf(x - 24) - w;
			float ends = fabsf(y - 24) - 13;
			return side > ends ? side : ends;
		},
		md_flat(md_rgba(210, 236, 255, 0.75f)), md_rgb(60, 90, 130), 1.2f);
	// Sand: a heap in the lower bulb, a little left above, a thin stream.
	flat(
		c,
		[=](float x, float y)
		{
			// The same profile less 1.2 units, so a strip of glass stays visible beside the sand.
			// A change to the glass must be repeated here and in the upper sand.
			float w = 3.0f + 8.5f * fabsf(y - 24) / 13.0f - 1.2f;
			float side = fabsf(x - 24) - w;
			// The heap peaks at y = 29 in the middle and drops 0.35 units for each unit sideways.
			float top = 29.0f + fabsf(x - 24) * 0.35f - y;
			float bottom = y - 36.5f;
			float d = side > top ? side : top;
			return d > bottom ? d : bottom;
		},
		md_rgb(240, 196, 90));
	flat(
		c,
		[=](float x, float y)
		{
			float w = 3.0f + 8.5f * fabsf(y - 24) / 13.0f - 1.2f;
			float side = fabsf(x - 24) - w;
			float top = 17.0f - y, bottom = y - 22.0f;
			float d = side > top ? side : top;
			return d > bottom ? d : bottom;
		},
		md_rgb(240, 196, 90));
	flat(
		c, [=](float x, float y) { return md_sd_segment(x, y, 24, 22, 24, 30, 0.6f); }, md_rgb(240, 196, 90));
	gloss(c, 19, 16, 1.6f, 3.5f, 0.8f);
	// Posts and caps.
	for(int i = 0; i < 2; i++)
	{
		float px = i ? 35.5f : 12.5f;
		shape(
			c, [=](float x, float y) { return md_sd_box(x, y, px, 24, 1.3f, 12, 1.0f); },
			md_flat(md_scale(wood, 0.85f)), INK, 1.0f);
	}
	// Drawn last so that the caps cover the ends of the posts and of the glass.
	for(int i = 0; i < 2; i++)
	{
		float py = i ? 38.5f : 9.5f;
		shape(
			c, [=](float x, float y) { return md_sd_box(x, y, 24, py, 14, 2.6f, 1.5f); },
			[=](float, float y) { return md_scale(wood, 1.1f - (y - py + 2.6f) * 0.06f); }, INK, 1.3f);
	}
	bool ok = save(root, "graphics/powerup_hourglass.png", finish(c));
	return write_shadow(root, "graphics/powerup_hourglass_shadow.png", 24, 44, 13, 4.0f, 0.4f) && ok;
}

/* Particles, selector and the Light Bulb's overlay. */

static bool make_particles(const char *root)
{
	// Glow over a board space or a menu tile, with a twinkle at its heart.
	MD_CANVAS *c = canvas(48, 48);
	if(!c)
		return false;
	shape(
		c, [=](float x, float y) { return md_sd_box(x, y, 24, 24, 23, 23, 8); },
		[=](float x, float y)
		{
			// Depth below the edge as a fraction: 0 at the border and 1 in the middle. The glow is
			// therefore strongest at the rim, with an alpha of 0.8, and falls to 0.2 at the
			// centre.
			float d = -md_sd_box(x, y, 24, 24, 23, 23, 8) / 23.0f;
			float a = 0.25f + 0.75f * (1.0f - d) * (1.0f - d);
			return md_rgba(255, 255, 255, a * 0.8f);
		});
	// A turn of 0.31 is close to PI / 10, which sets one of the five points straight up.
	draw_star(c, 24, 24, 11, 0.31f, md_rgb(255, 255, 255), md_rgba(255, 255, 255, 0.5f));
	bool ok = save(root, "graphics/particle.png", finish(c));

	// A glass shard of the shattering progress meter.
	MD_CANVAS *s = canvas(16, 16);
	if(!s)
		return false;
	float v[10] = { 2, 4, 9, 1, 15, 6, 12, 15, 3, 12 };
	shape(
		s, [=](float x, float y) { return md_sd_polygon(x, y, v, 5); },
		[=](float x, float y) { return md_rgba(255, 255, 255, 0.55f + 0.45f * ((x + y) / 30.0f)); },
		md_rgba(255, 255, 255, 1.0f), 0.6f);
	ok = save(root, "graphics/particle2.png", finish(s)) && ok;

	// Debris: a small faceted chunk.
	MD_CANVAS *d = canvas(10, 10);
	if(!d)
		return false;
	float w[12] = { 1, 4, 4, 1, 8, 2, 9, 6, 6, 9, 2, 8 };
	shape(
		d, [=](float x, float y) { return md_sd_polygon(x, y, w, 6); },
		[=](float x, float y) { return md_scale(md_rgb(255, 255, 255), x + y < 10 ? 1.0f : 0.78f); });
	ok = save(root, "graphics/particle3.png", finish(d)) && ok;

	// A drifting flake of thawing ice.
	MD_CANVAS *f = canvas(14, 14);
	if(!f)
		return false;
	for(int i = 0; i < 3; i++)
	{
		// Each stroke passes through the centre, so three of them at 60 degree steps make six
		// arms.
		float a = i * MD_PI / 3.0f;
		float dx = cosf(a) * 5.5f, dy = sinf(a) * 5.5f;
		shape(
			f, [=](float x, float y) { return md_sd_segment(x, y, 7 - dx, 7 - dy, 7 + dx, 7 + dy, 0.8f); },
			md_flat(md_rgb(255, 255, 255)));
	}
	flat(
		f, [=](float x, float y) { return md_sd_circle(x, y, 7, 7, 1.8f); }, md_rgb(255, 255, 255));
	ok = save(root, "graphics/particle4.png", finish(f)) && ok;
	return ok;
}

static bool make_selector(const char *root)
{
	MD_CANVAS *c = canvas(48, 48);
	if(!c)
		return false;
	// A white frame with heavier corners; the game tints it.
	shape(
		c,
		[=](float x, float y)
		{
			// Taking the absolute distance turns the filled box into a band along its edge, 2.4
			// units thick. It reaches 23.2 units from the centre, leaving 0.8 to the canvas border
			// for the outline.
			float ring = fabsf(md_sd_box(x, y, 24, 24, 22, 22, 7)) - 1.2f;
			return ring;
		},
		md_flat(md_rgba(255, 255, 255, 0.85f)), md_rgba(0, 0, 0, 0.35f), 0.8f);
	for(int i = 0; i < 4; i++)
	{
		// The two low bits of i choose the corner: 3 gives the lower right one at (44, 44), with
		// arms running 9 units back towards the left and the top.
		float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
		shape(
			c,
			[=](float x, float y)
			{
				float lx = 24 + sx * 20, ly = 24 + sy * 20;
				float a = md_sd_segment(x, y, lx, ly, lx - sx * 9, ly, 2.0f);
				float b = md_sd_segment(x, y, lx, ly, lx, ly - sy * 9, 2.0f);
				return a < b ? a : b;
			},
			md_flat(md_rgb(255, 255, 255)), md_rgba(0, 0, 0, 0.45f), 1.0f);
	}
	return save(root, "graphics/selector.png", finish(c));
}

static bool make_guru(const char *root)
{
	const int W = 336, H = 336;
	// Created directly in final pixels, so S, shape() and finish() play no part and the numbers
	// below are pixels.
	MD_CANVAS *c = md_canvas_create(W, H);
	if(!c)
		return false;
	float cx = W / 2.0f, cy = 150.0f;
	// Broad rays and a warm glow, the outline of a great bulb in the middle.
	md_fill_all(
		c, [=](float, float) { return -1.0f; },
		[=](float x, float y)
		{
			float dx = x - cx, dy = y - cy;
			float r = hypotf(dx, dy);
			float a = atan2f(dy, dx);
			float ray = 0.5f + 0.5f * cosf(a * 12.0f);
			// Cubing narrows the twelve rays: halfway between peak and gap the value drops from
			// 0.5 to 0.125.
			ray = ray * ray * ray;
			// Fades evenly to zero 170 pixels out. The canvas corners lie farther away than that,
			// so the value is clamped before it could turn the alpha negative.
			float fall = 1.0f - r / 170.0f;
			if(fall < 0)
				fall = 0;
			float glow = expf(-r * r / (2 * 70.0f * 70.0f));
			return md_rgba(255, 236, 150, fall * (0.55f * ray + 0.15f) + 0.6f * glow);
		});
	md_fill_all(
		c,
		[=](float x, float y)
		{
			float a = md_sd_circle(x, y, cx, cy - 10, 62);
			float b = md_sd_box(x, y, cx, cy + 62, 30, 26, 6);
			return fabsf(md_smooth_min(a, b, 18.0f)) - 4.0f;
		},
		md_flat(md_rgba(255, 255, 255, 0.9f)));
	for(int i = 0; i < 3; i++)
	{
		float y0 = cy + 96 + i * 12.0f;
		// Three rounded bars below the neck, 12 pixels apart and each 6 pixels narrower than the
		// one above, suggest the screw base.
		md_fill_all(
			c, [=](float x, float y) { return md_sd_box(x, y, cx, y0, 26 - i * 3.0f, 3.5f, 3.5f); },
			md_flat(md_rgba(255, 255, 255, 0.85f)));
	}
	bool ok = md_write_canvas(root, "graphics/guru.png", c);
	md_canvas_destroy(c);
	return ok;
}

// The window icon: the avatar's resting pose.
static bool make_icon(const char *root)
{
	// The zeros for eyes and mouth stand for EYES_OPEN and MOUTH_SMILE.
	MD_CANVAS *c = avatar_frame(pose(0, 0, 0, 0, 0, 0, 0));
	return c && save(root, "graphics/icon.png", c);
}

// Writes the whole set under root and returns true only if each step reported success. With the
// call on the left of &&, the remaining sprites are still made after a failure; swapping the
// operands would skip them.
bool md_make_sprites(const char *root)
{
	bool ok = make_avatar(root);
	ok = make_icon(root) && ok;
	ok = write_shadow(root, "graphics/player_shadow.png", 24, 43, 15, 4.8f, 0.45f) && ok;
	ok = make_bomb(root) && ok;
	ok = make_laser(root) && ok;
	ok = make_spikes(root) && ok;
	ok = make_health(root) && ok;
	ok = make_bulb(root) && ok;
	ok = make_hourglass(root) && ok;
	ok = make_particles(root) && ok;
	ok = make_selector(root) && ok;
	ok = make_guru(root) && ok;
	return ok;
}
