// Drawing the level scenery: the backdrop (with the previous level's fading
// out over it during a level change) and the two rings of strips, either every
// layer in full or, with the drawing shortcuts on, only what shows: the parts
// of the backdrop and the back ring that nothing opaque covers.
#include "scenery_renderer.h"

#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "color.h"
#include "data.h"
#include "game.h"
#include "level.h"
#include "palette.h"
#include "qvf/animation.h"
#include "qvf/globals.h"
#include "qvf/qvf.h"
#include "qvf/view.h"
#include "scenery.h"
#include "text.h"

// Ticks of a level change, over which the previous level's backdrop fades.
static const float transition_ticks = SK_LEVEL_TRANSITION_TICKS;

// The slot of level n (1-based).
static SK_LEVEL *level_slot(int n)
{
	return &sk_level[sk_get_level_slot(n - 1) & 1];
}

/* ---- every layer in full ---- */

// A ring's cache lists: strips in slot order, the other list whenever the
// texture changes; -1 for an inactive strip.
static void ring_lists(const SK_SHAPE *ring, int list[SK_SHAPE_RING], int first[2])
{
	int current = 0;
	ALLEGRO_BITMAP **texture = NULL;
	bool any = false;
	first[0] = first[1] = -1;
	for(int i = 0; i < SK_SHAPE_RING; i++)
	{
		list[i] = -1;
		if(!ring[i].active)
			continue;
		if(any && ring[i].texture != texture)
			current = 1 - current;
		texture = ring[i].texture;
		any = true;
		list[i] = current;
		if(first[current] < 0)
			first[current] = i;
	}
}

// Sorts a ring's strips into the two cache lists by texture, as `list` and
// `first` name them.
static void cache_ring(SK_SHAPE *ring, int list[SK_SHAPE_RING], int first[2])
{
	ring_lists(ring, list, first);
	sk_clear_cached_shapes(0);
	sk_clear_cached_shapes(1);
	for(int i = 0; i < SK_SHAPE_RING; i++)
		if(list[i] >= 0)
			sk_cache_shape(list[i], &ring[i]);
}

// Draws both of a ring's cache lists.
static void render_ring(SK_SHAPE *ring, ALLEGRO_COLOR colour)
{
	int list[SK_SHAPE_RING], first[2];
	cache_ring(ring, list, first);
	sk_draw_cached_shapes(0, colour);
	sk_draw_cached_shapes(1, colour);
}

// The level colour, blending from the last level's during a level change.
static ALLEGRO_COLOR ring_colour(void)
{
	int level = sk_game.player[0].level;
	int t = sk_game.level_transition_timer;
	ALLEGRO_COLOR colour = level_slot(level)->color;
	if(t > 0 && level > 1)
		colour = sk_fade_color(level_slot(level - 1)->color, colour, (transition_ticks - t) / transition_ticks);
	return colour;
}

void sk_game_render_bg(void)
{
	ALLEGRO_COLOR colour = ring_colour();
	render_ring(sk_bg_shape, sk_darken_color(colour, 0.75f));
	render_ring(sk_fg_shape, colour);
}

// Where a level has no backdrop (the level list gives it none, or its files
// are damaged) the screen behind the board is cleared to black, inside the
// clipping: nothing of an earlier frame, a scene that was skipped say, may
// show through.
static void clear_behind_board(void)
{
	if(al_is_bitmap_drawing_held())
	{
		al_hold_bitmap_drawing(false);
		al_hold_bitmap_drawing(true);
	}
	al_clear_to_color(SK_COLOR_BLACK);
}

// The level's backdrop, and the last level's fading out over it; the current
// one without blending when `opaque` (its pixels are all opaque).
static void render_backdrop(bool opaque)
{
	int level = sk_game.player[0].level;
	int t = sk_game.level_transition_timer;
	SK_LEVEL *current = level_slot(level);
	if(!current->background)
	{
		clear_behind_board();
		return;
	}
	ALLEGRO_STATE state;
	if(opaque)
	{
		al_store_state(&state, ALLEGRO_STATE_BLENDER);
		al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
	}
	qvf_draw_rotated_animation(current->background, qvf_color_white, 0, current->cx, current->cy, current->ox,
		current->oy, current->current_zoom, current->current_angle, 0);
	if(opaque)
		al_restore_state(&state);
	if(level <= 1 || t <= 0)
		return;
	SK_LEVEL *previous = level_slot(level - 1);
	if(!previous->background)
		return;
	// The previous backdrop stays centred where the screen's middle was.
	float w = 640.0f, h = 480.0f;
	const QVF_ANIMATION *background = previous->background;
	if(background->frame_count > 0 && background->frame[0])
	{
		w = background->frame[0]->width;
		h = background->frame[0]->height;
	}
	qvf_draw_rotated_animation(previous->background, sk_white_at(t / transition_ticks), 0, previous->cx, previous->cy,
		previous->cx - (w - 640.0f) / 2.0f, previous->cy - (h - 480.0f) / 2.0f, previous->current_zoom,
		previous->current_angle, 0);
}

void sk_game_render_backdrop(void)
{
	render_backdrop(false);
}

/* ---- drawing only the scenery that shows ---- */

// With the drawing shortcuts on, the play screen does not draw scenery that
// is certain not to show: the backdrop and the back ring behind the rows of
// the front ring that are fully opaque, the backdrop behind the back ring's
// opaque rows too where those meet the front ring's, and the fully
// transparent top rows of every strip; what is opaque (the front ring's opaque rows, a backdrop whose
// pixels are all opaque) is drawn without blending.
// What is left is drawn as before, so the picture is the same. Which rows of
// a level's strips are transparent or opaque is read once from its shapes
// bitmap. (The board's tiles are translucent and hide nothing.)

#define COVER_MARGIN   1.0f                    // virtual pixels kept on the safe side of every edge
#define COVER_FAR      1.0e4f                  // beyond any screen
#define COVER_COLUMNS  (4 * SK_SHAPE_RING + 1) // one between every two strip sides
#define COVER_PIECES   8
#define COVER_VERTICES 8192
#define CLIP_POINTS    24

typedef struct CLIP_POINT
{
	float x, y, u, v;
} CLIP_POINT;

// Keeps the part of a convex polygon where a * x + b * y + c >= 0.
static int clip_polygon(const CLIP_POINT *in, int n, CLIP_POINT *out, float a, float b, float c)
{
	int count = 0;
	for(int i = 0; i < n && count < CLIP_POINTS - 1; i++)
	{
		const CLIP_POINT *p = &in[i], *q = &in[(i + 1) % n];
		float dp = a * p->x + b * p->y + c, dq = a * q->x + b * q->y + c;
		if(dp >= 0.0f)
			out[count++] = *p;
		if((dp >= 0.0f) != (dq >= 0.0f))
		{
			float t = dp / (dp - dq);
			out[count].x = p->x + t * (q->x - p->x);
			out[count].y = p->y + t * (q->y - p->y);
			out[count].u = p->u + t * (q->u - p->u);
			out[count].v = p->v + t * (q->v - p->v);
			count++;
		}
	}
	return count;
}

// The half-plane below (side > 0) or above (side < 0) the line through a and b.
static int clip_by_line(const CLIP_POINT *in, int n, CLIP_POINT *out, float ax, float ay, float bx, float by, int side)
{
	float a = -(by - ay) * side, b = (bx - ax) * side;
	return clip_polygon(in, n, out, a, b, -(a * ax + b * ay));
}

typedef struct STRIP_PLACE STRIP_PLACE;
static void check_rows(const SK_SHAPE *ring, STRIP_PLACE *place);

/* What the level's strips and the tile hide. */

typedef struct SOURCE_ROWS
{
	float u, v, width, height;
	int ink_row;    // first bitmap row with anything drawn
	int opaque_row; // from here to the rectangle's end every texel is opaque
} SOURCE_ROWS;

typedef struct STRIP_COVER
{
	ALLEGRO_BITMAP *bitmap;
	int number, width, height;
	int count;
	SOURCE_ROWS source[SK_MAX_LEVEL_SHAPES];
} STRIP_COVER;

static STRIP_COVER strip_cover[2];

// The alpha bytes of a bitmap, read back once; NULL when it cannot be read.
static unsigned char *read_alpha(ALLEGRO_BITMAP *bitmap, int *width, int *height)
{
	*width = al_get_bitmap_width(bitmap);
	*height = al_get_bitmap_height(bitmap);
	if(*width <= 0 || *height <= 0)
		return NULL;
	unsigned char *alpha = (unsigned char *)malloc((size_t)*width * *height);
	if(!alpha)
		return NULL;
	ALLEGRO_LOCKED_REGION *locked = al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
	if(!locked)
	{
		free(alpha);
		return NULL;
	}
	for(int y = 0; y < *height; y++)
	{
		const unsigned char *row = (const unsigned char *)locked->data + y * locked->pitch;
		for(int x = 0; x < *width; x++)
			alpha[y * *width + x] = row[4 * x + 3];
	}
	al_unlock_bitmap(bitmap);
	return alpha;
}

// The rows of one source rectangle, with the texel columns beside it that
// filtering reaches.
static void measure_rows(SOURCE_ROWS *rows, const unsigned char *alpha, int width, int height)
{
	int x0 = (int)floorf(rows->u) - 1, x1 = (int)ceilf(rows->u + rows->width) + 1;
	int y0 = (int)floorf(rows->v), y1 = (int)ceilf(rows->v + rows->height);
	x0 = x0 < 0 ? 0 : x0;
	x1 = x1 > width ? width : x1;
	y0 = y0 < 0 ? 0 : y0;
	y1 = y1 > height ? height : y1;
	rows->ink_row = y1;
	rows->opaque_row = y1 + 1; // nothing opaque until shown otherwise
	for(int y = y0; y < y1 && rows->ink_row == y1; y++)
		for(int x = x0; x < x1; x++)
			if(alpha[y * width + x])
			{
				rows->ink_row = y;
				break;
			}
	int last_clear = y0 - 1;
	for(int y = y0; y < y1; y++)
		for(int x = x0; x < x1; x++)
			if(alpha[y * width + x] != 255)
			{
				last_clear = y;
				break;
			}
	if(x1 > x0)
		rows->opaque_row = last_clear + 1;
}

// The level slot's strip rows, read again whenever the slot holds another
// level or another bitmap.
static const STRIP_COVER *level_strip_cover(int slot)
{
	SK_LEVEL *level = &sk_level[slot];
	STRIP_COVER *cover = &strip_cover[slot];
	ALLEGRO_BITMAP *bitmap = level->shapes_bitmap;
	if(!bitmap)
		return NULL;
	if(cover->bitmap == bitmap && cover->number == level->number && cover->width == al_get_bitmap_width(bitmap)
		&& cover->height == al_get_bitmap_height(bitmap) && cover->count == level->source_count)
		return cover;
	memset(cover, 0, sizeof(*cover));
	int width, height;
	unsigned char *alpha = read_alpha(bitmap, &width, &height);
	if(!alpha)
		return NULL;
	cover->bitmap = bitmap;
	cover->number = level->number;
	cover->width = width;
	cover->height = height;
	cover->count = level->source_count > SK_MAX_LEVEL_SHAPES ? SK_MAX_LEVEL_SHAPES : level->source_count;
	for(int i = 0; i < cover->count; i++)
	{
		SOURCE_ROWS *rows = &cover->source[i];
		rows->u = level->source[i].u;
		rows->v = level->source[i].v;
		rows->width = level->source[i].width;
		rows->height = level->source[i].height;
		measure_rows(rows, alpha, width, height);
	}
	free(alpha);
	return cover;
}

// Whether every pixel of the level slot's backdrop is opaque, read again
// whenever the slot holds another level or another backdrop.
static bool backdrop_opaque(int slot)
{
	static QVF_ANIMATION *checked[2];
	static int checked_number[2], checked_count[2];
	static bool opaque[2];
	SK_LEVEL *level = &sk_level[slot];
	QVF_ANIMATION *background = level->background;
	if(!background || !background->bitmaps)
		return false;
	if(checked[slot] == background && checked_number[slot] == level->number
		&& checked_count[slot] == background->bitmaps->count)
		return opaque[slot];
	checked[slot] = background;
	checked_number[slot] = level->number;
	checked_count[slot] = background->bitmaps->count;
	opaque[slot] = background->bitmaps->count > 0;
	for(int i = 0; i < background->bitmaps->count && opaque[slot]; i++)
	{
		int width, height;
		unsigned char *alpha =
			background->bitmaps->bitmap[i] ? read_alpha(background->bitmaps->bitmap[i], &width, &height) : NULL;
		opaque[slot] = alpha != NULL;
		for(int k = 0; alpha && k < width * height && opaque[slot]; k++)
			opaque[slot] = alpha[k] == 255;
		free(alpha);
	}
	return opaque[slot];
}

/* The backdrop's picture at the display's size. */

typedef struct BACKDROP_PICTURE
{
	ALLEGRO_BITMAP *bitmap;
	ALLEGRO_DISPLAY *display;
	QVF_ANIMATION *background;
	int number, width, height;
	float transform[4]; // scale and offset, x and y
	int clip[4];
	float cx, cy, ox, oy, zoom, angle;
} BACKDROP_PICTURE;

static BACKDROP_PICTURE backdrop_picture;

void sk_forget_scenery_pictures(void)
{
	if(backdrop_picture.bitmap)
		al_destroy_bitmap(backdrop_picture.bitmap);
	memset(&backdrop_picture, 0, sizeof(backdrop_picture));
}

// What the picture must have been made with: the level's backdrop as it is,
// the display, its transform and clipping.
static void backdrop_key(BACKDROP_PICTURE *key)
{
	const SK_LEVEL *level = level_slot(sk_game.player[0].level);
	const ALLEGRO_TRANSFORM *t = al_get_current_transform();
	memset(key, 0, sizeof(*key));
	key->display = qvf_display;
	key->background = level->background;
	key->number = level->number;
	key->width = qvf_display ? al_get_display_width(qvf_display) : 0;
	key->height = qvf_display ? al_get_display_height(qvf_display) : 0;
	key->transform[0] = t->m[0][0];
	key->transform[1] = t->m[3][0];
	key->transform[2] = t->m[1][1];
	key->transform[3] = t->m[3][1];
	al_get_clipping_rectangle(&key->clip[0], &key->clip[1], &key->clip[2], &key->clip[3]);
	key->cx = level->cx;
	key->cy = level->cy;
	key->ox = level->ox;
	key->oy = level->oy;
	key->zoom = level->current_zoom;
	key->angle = level->current_angle;
}

static bool same_backdrop(const BACKDROP_PICTURE *a, const BACKDROP_PICTURE *b)
{
	return a->display == b->display && a->background == b->background && a->number == b->number && a->width == b->width
		&& a->height == b->height && !memcmp(a->transform, b->transform, sizeof(a->transform))
		&& !memcmp(a->clip, b->clip, sizeof(a->clip)) && a->cx == b->cx && a->cy == b->cy && a->ox == b->ox
		&& a->oy == b->oy && a->zoom == b->zoom && a->angle == b->angle;
}

// Whether the drawing goes straight to the display through the default view
// at whole device pixels, where a picture of the display's size can stand
// for the backdrop. (Scenes that show the game through views of their own
// move them, and would need a new picture every frame.)
static bool backdrop_picture_fits(void)
{
	ALLEGRO_BITMAP *target = al_get_target_bitmap();
	const ALLEGRO_TRANSFORM *t = al_get_current_transform();
	return qvf_display && target == al_get_backbuffer(qvf_display) && qvf_current_view
		&& qvf_current_view == qvf_default_view && t->m[3][0] == floorf(t->m[3][0]) && t->m[3][1] == floorf(t->m[3][1]);
}

// Reads the backbuffer, where the backdrop has just been drawn without
// blending, into the picture. Its pixels are copied, not drawn, so that the
// picture is exactly what the screen got.
static void read_backdrop_picture(const BACKDROP_PICTURE *key)
{
	sk_forget_scenery_pictures();
	sk_on_pictures_lost(sk_forget_scenery_pictures);
	ALLEGRO_BITMAP *backbuffer = al_get_backbuffer(qvf_display);
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_NEW_BITMAP_PARAMETERS);
	al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP | ALLEGRO_NO_PRESERVE_TEXTURE);
	al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888);
	ALLEGRO_BITMAP *picture = al_create_bitmap(key->width, key->height);
	al_restore_state(&state);
	if(!picture)
		return;
	bool held = al_is_bitmap_drawing_held();
	al_hold_bitmap_drawing(false);
	ALLEGRO_LOCKED_REGION *from = al_lock_bitmap(backbuffer, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
	ALLEGRO_LOCKED_REGION *to =
		from ? al_lock_bitmap(picture, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_WRITEONLY) : NULL;
	if(to)
	{
		for(int y = 0; y < key->height; y++)
		{
			unsigned char *row = (unsigned char *)to->data + y * to->pitch;
			memcpy(row, (const unsigned char *)from->data + y * from->pitch, (size_t)key->width * 4);
			for(int x = 0; x < key->width; x++)
				row[4 * x + 3] = 255;
		}
		al_unlock_bitmap(picture);
	}
	if(from)
		al_unlock_bitmap(backbuffer);
	al_hold_bitmap_drawing(held);
	if(!to)
	{
		al_destroy_bitmap(picture);
		return;
	}
	backdrop_picture = *key;
	backdrop_picture.bitmap = picture;
}

/* Where each strip's rows fall on screen. */

struct STRIP_PLACE
{
	CLIP_POINT corner[4]; // top left, top right, bottom right, bottom left
	bool rows_known;
	float ink[4];    // the ink line: left x, y, right x, y
	float opaque[4]; // the opaque line
};

static CLIP_POINT strip_point(const SK_SHAPE *shape, const ALLEGRO_VERTEX *v)
{
	CLIP_POINT p;
	p.x = qvf_project_x(v->x + shape->x, v->z + shape->z);
	p.y = qvf_project_y(v->y + shape->y, v->z + shape->z);
	p.u = v->u;
	p.v = v->v;
	return p;
}

// A point of the strip's left (t 0) or right edge at local height y.
static void edge_point(const SK_SHAPE *shape, bool right, float y, float *x, float *py)
{
	const ALLEGRO_VERTEX *top = &shape->vertex[right ? 2 : 1];
	*x = qvf_project_x(top->x + shape->x, top->z + shape->z);
	*py = qvf_project_y(top->y + y + shape->y, top->z + shape->z);
}

static const SOURCE_ROWS *strip_rows(const SK_SHAPE *shape)
{
	for(int slot = 0; slot < 2; slot++)
	{
		if(shape->texture != &sk_level[slot].shapes_bitmap)
			continue;
		const STRIP_COVER *cover = level_strip_cover(slot);
		for(int i = 0; cover && i < cover->count; i++)
		{
			const SOURCE_ROWS *rows = &cover->source[i];
			if(shape->vertex[1].u == rows->u && shape->vertex[1].v == rows->v + 0.5f
				&& shape->vertex[2].u == rows->u + rows->width)
				return rows;
		}
	}
	return NULL;
}

static bool place_strip(const SK_SHAPE *shape, STRIP_PLACE *place)
{
	if(!shape->active || shape->vertex_count != SK_SHAPE_VERTICES)
		return false;
	place->corner[0] = strip_point(shape, &shape->vertex[1]);
	place->corner[1] = strip_point(shape, &shape->vertex[2]);
	place->corner[2] = strip_point(shape, &shape->vertex[4]);
	place->corner[3] = strip_point(shape, &shape->vertex[0]);
	const SOURCE_ROWS *rows = shape->texture && *shape->texture ? strip_rows(shape) : NULL;
	float th = shape->vertex[0].y, span = rows ? rows->height - 1.0f : 0.0f;
	place->rows_known = rows && span > 0.0f && th > 0.0f;
	if(!place->rows_known)
		return true;
	// Texture row t is sampled at local height (t - v - 0.5) / span * th.
	float ink = (rows->ink_row - 1.0f - rows->v) / span * th - COVER_MARGIN;
	float opaque = (rows->opaque_row - rows->v) / span * th + COVER_MARGIN;
	edge_point(shape, false, ink, &place->ink[0], &place->ink[1]);
	edge_point(shape, true, ink, &place->ink[2], &place->ink[3]);
	edge_point(shape, false, opaque, &place->opaque[0], &place->opaque[1]);
	edge_point(shape, true, opaque, &place->opaque[2], &place->opaque[3]);
	if(opaque > th - COVER_MARGIN)
		place->opaque[1] = place->opaque[3] = COVER_FAR; // nothing opaque
	return true;
}

/* The screen in columns, each with the band the front ring hides. */

// A band of a column between two lines, each given at the column's two sides.
typedef struct COVER_BAND
{
	bool whole; // the band spans the column
	float top0, top1, bottom0, bottom1;
} COVER_BAND;

typedef struct COVER_COLUMN
{
	float x0, x1;
	bool cut;                           // the front ring hides everything behind it between two lines
	float top0, top1, bottom0, bottom1; // at x0 and x1
	COVER_BAND hide;                    // what hides the backdrop: the front band, with the back ring's where they meet
} COVER_COLUMN;

typedef struct COVER
{
	int columns;
	COVER_COLUMN column[COVER_COLUMNS];
	STRIP_PLACE front[SK_SHAPE_RING], back[SK_SHAPE_RING];
	bool front_placed[SK_SHAPE_RING], back_placed[SK_SHAPE_RING];
	bool front_opaque; // the front ring's colour lets opaque texels stay opaque
} COVER;

static COVER cover;

// Virtual coordinates of the nearest target pixel edge: an edge between two
// pieces of a strip must not pass through pixel centres, or a pixel could be
// drawn by both or by neither.
static float to_pixel_edge(float v, bool horizontal, bool up)
{
	const ALLEGRO_TRANSFORM *t = al_get_current_transform();
	float scale = horizontal ? t->m[0][0] : t->m[1][1], offset = horizontal ? t->m[3][0] : t->m[3][1];
	float device = v * scale + offset;
	device = up ? ceilf(device - 1e-3f) : floorf(device + 1e-3f);
	return (device - offset) / scale;
}

static bool plain_transform(void)
{
	const ALLEGRO_TRANSFORM *t = al_get_current_transform();
	return t->m[0][1] == 0.0f && t->m[1][0] == 0.0f && t->m[0][0] > 0.0f && t->m[1][1] > 0.0f;
}

static int compare_floats(const void *a, const void *b)
{
	float x = *(const float *)a, y = *(const float *)b;
	return x < y ? -1 : x > y ? 1 : 0;
}

static float line_at(const float *line, float x)
{
	if(line[2] == line[0])
		return line[1] > line[3] ? line[1] : line[3];
	return line[1] + (x - line[0]) * (line[3] - line[1]) / (line[2] - line[0]);
}

// Whether the opaque rows of a ring's strips cover the whole column; then the
// chord lines between which they do.
static COVER_BAND find_band(const COVER_COLUMN *column, const STRIP_PLACE *place, const bool *placed)
{
	COVER_BAND band = { false, -COVER_FAR, -COVER_FAR, COVER_FAR, COVER_FAR };
	if(!cover.front_opaque)
		return band;
	float reach = column->x0;
	// Covering strips are found left to right; a ring has no more than 32.
	for(int pass = 0; pass < SK_SHAPE_RING && reach < column->x1; pass++)
	{
		int best = -1;
		for(int i = 0; i < SK_SHAPE_RING; i++)
		{
			const STRIP_PLACE *p = &place[i];
			if(!placed[i] || !p->rows_known || p->opaque[1] >= COVER_FAR)
				continue;
			if(p->corner[0].x <= reach + 1e-3f && p->corner[1].x > reach
				&& (best < 0 || p->corner[1].x > place[best].corner[1].x))
				best = i;
		}
		if(best < 0)
			return band;
		const STRIP_PLACE *p = &place[best];
		float bottom[4] = { p->corner[3].x, p->corner[3].y - COVER_MARGIN, p->corner[2].x,
			p->corner[2].y - COVER_MARGIN };
		band.top0 = fmaxf(band.top0, line_at(p->opaque, column->x0));
		band.top1 = fmaxf(band.top1, line_at(p->opaque, column->x1));
		band.bottom0 = fminf(band.bottom0, line_at(bottom, column->x0));
		band.bottom1 = fminf(band.bottom1, line_at(bottom, column->x1));
		reach = p->corner[1].x;
	}
	band.whole = reach >= column->x1 && fmaxf(band.top0, band.top1) < fminf(band.bottom0, band.bottom1);
	return band;
}

// One of two lines on the safe side: the higher (`higher`) or the lower one
// where one is so across the column, else the chord of the other choice.
static void pick_line(float a0, float a1, float b0, float b1, bool higher, float *out0, float *out1)
{
	bool a_higher = a0 <= b0 && a1 <= b1, b_higher = b0 <= a0 && b1 <= a1;
	if(a_higher || b_higher)
	{
		bool take_a = a_higher == higher;
		*out0 = take_a ? a0 : b0;
		*out1 = take_a ? a1 : b1;
		return;
	}
	*out0 = higher ? fmaxf(a0, b0) : fminf(a0, b0);
	*out1 = higher ? fmaxf(a1, b1) : fminf(a1, b1);
}

// The column's bands: the front ring's hides the back ring and the backdrop;
// joined to the back ring's where the two meet, it hides the backdrop.
static void find_cut(COVER_COLUMN *column)
{
	COVER_BAND front = find_band(column, cover.front, cover.front_placed);
	COVER_BAND back = find_band(column, cover.back, cover.back_placed);
	column->cut = front.whole;
	column->top0 = front.top0;
	column->top1 = front.top1;
	column->bottom0 = front.bottom0;
	column->bottom1 = front.bottom1;
	column->hide = front;
	bool meet = front.whole && back.whole && back.top0 <= front.bottom0 && back.top1 <= front.bottom1
		&& front.top0 <= back.bottom0 && front.top1 <= back.bottom1;
	if(meet)
	{
		pick_line(front.top0, front.top1, back.top0, back.top1, true, &column->hide.top0, &column->hide.top1);
		pick_line(front.bottom0, front.bottom1, back.bottom0, back.bottom1, false, &column->hide.bottom0,
			&column->hide.bottom1);
	}
	else if(!front.whole)
		column->hide = back;
}

static void build_cover(void)
{
	SK_LEVEL *current = level_slot(sk_game.player[0].level);
	ALLEGRO_COLOR colour = current->color;
	cover.front_opaque = colour.a >= 1.0f;
	if(sk_game.level_transition_timer > 0 && sk_game.player[0].level > 1)
		cover.front_opaque = cover.front_opaque && level_slot(sk_game.player[0].level - 1)->color.a >= 1.0f;
	for(int i = 0; i < SK_SHAPE_RING; i++)
	{
		cover.front_placed[i] = place_strip(&sk_fg_shape[i], &cover.front[i]);
		cover.back_placed[i] = place_strip(&sk_bg_shape[i], &cover.back[i]);
	}
	check_rows(sk_fg_shape, cover.front);
	check_rows(sk_bg_shape, cover.back);

	// Column edges: the strips' sides.
	float edge[2 + SK_SHAPE_RING * 4];
	int edges = 0;
	edge[edges++] = -COVER_FAR;
	edge[edges++] = COVER_FAR;
	for(int i = 0; i < SK_SHAPE_RING; i++)
	{
		if(!cover.front_placed[i])
			continue;
		edge[edges++] = to_pixel_edge(cover.front[i].corner[0].x, true, false);
		edge[edges++] = to_pixel_edge(cover.front[i].corner[1].x, true, false);
	}
	for(int i = 0; i < SK_SHAPE_RING; i++)
	{
		if(!cover.back_placed[i])
			continue;
		edge[edges++] = to_pixel_edge(cover.back[i].corner[0].x, true, false);
		edge[edges++] = to_pixel_edge(cover.back[i].corner[1].x, true, false);
	}
	qsort(edge, edges, sizeof(edge[0]), compare_floats);
	cover.columns = 0;
	for(int i = 0; i + 1 < edges && cover.columns < COVER_COLUMNS; i++)
	{
		if(edge[i + 1] <= edge[i])
			continue;
		COVER_COLUMN *column = &cover.column[cover.columns++];
		column->x0 = edge[i];
		column->x1 = edge[i + 1];
		find_cut(column);
	}
	// Columns beyond the table's room would be lost: draw plainly instead.
	if(cover.columns >= COVER_COLUMNS)
		cover.columns = 0;
}

/* Drawing the pieces. */

typedef struct VERTEX_BATCH
{
	ALLEGRO_VERTEX vertex[COVER_VERTICES];
	int count;
	ALLEGRO_BITMAP *texture;
	ALLEGRO_COLOR colour;
	bool opaque; // drawn without blending
} VERTEX_BATCH;

static VERTEX_BATCH blended_batch, opaque_batch;

static void flush_batch(VERTEX_BATCH *batch)
{
	if(batch->count <= 0)
		return;
	if(batch->opaque)
	{
		ALLEGRO_STATE state;
		al_store_state(&state, ALLEGRO_STATE_BLENDER);
		al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
		al_draw_prim(batch->vertex, NULL, batch->texture, 0, batch->count, ALLEGRO_PRIM_TRIANGLE_LIST);
		al_restore_state(&state);
	}
	else
		al_draw_prim(batch->vertex, NULL, batch->texture, 0, batch->count, ALLEGRO_PRIM_TRIANGLE_LIST);
	batch->count = 0;
}

static void start_batch(VERTEX_BATCH *batch, ALLEGRO_BITMAP *texture, ALLEGRO_COLOR colour, bool opaque)
{
	batch->count = 0;
	batch->texture = texture;
	batch->colour = colour;
	batch->opaque = opaque;
}

static void emit_polygon(VERTEX_BATCH *batch, const CLIP_POINT *poly, int n)
{
	for(int i = 1; i + 1 < n; i++)
	{
		if(batch->count + 3 > COVER_VERTICES)
			flush_batch(batch);
		const CLIP_POINT *p[3] = { &poly[0], &poly[i], &poly[i + 1] };
		for(int k = 0; k < 3; k++)
		{
			ALLEGRO_VERTEX *v = &batch->vertex[batch->count++];
			v->x = p[k]->x;
			v->y = p[k]->y;
			v->z = 0.0f;
			v->u = p[k]->u;
			v->v = p[k]->v;
			v->color = batch->colour;
		}
	}
}

// Whether the column's cut can be trusted: the band between its lines is
// wide enough that the parts above and below it stay apart.
static bool cut_holds(const COVER_COLUMN *column)
{
	return column->cut && fmaxf(column->top0, column->top1) < fminf(column->bottom0, column->bottom1);
}

// A piece of a strip behind the front ring: what lies above the cut and what
// lies below it.
static void emit_outside_cut(const COVER_COLUMN *column, const CLIP_POINT *piece, int n)
{
	if(!cut_holds(column))
	{
		emit_polygon(&blended_batch, piece, n);
		return;
	}
	CLIP_POINT part[CLIP_POINTS];
	int m = clip_by_line(piece, n, part, column->x0, column->top0, column->x1, column->top1, -1);
	if(m >= 3)
		emit_polygon(&blended_batch, part, m);
	m = clip_by_line(piece, n, part, column->x0, column->bottom0, column->x1, column->bottom1, 1);
	if(m >= 3)
		emit_polygon(&blended_batch, part, m);
}

// A piece of a front strip: blended above its opaque line, not blended below
// it, the two overlapping by a margin where both are opaque.
static void emit_front_piece(const STRIP_PLACE *place, const CLIP_POINT *piece, int n)
{
	if(!cover.front_opaque || !place->rows_known || place->opaque[1] >= COVER_FAR)
	{
		emit_polygon(&blended_batch, piece, n);
		return;
	}
	const float *o = place->opaque;
	CLIP_POINT part[CLIP_POINTS];
	int m = clip_by_line(piece, n, part, o[0], o[1] + COVER_MARGIN, o[2], o[3] + COVER_MARGIN, -1);
	if(m >= 3)
		emit_polygon(&blended_batch, part, m);
	m = clip_by_line(piece, n, part, o[0], o[1], o[2], o[3], 1);
	if(m >= 3)
		emit_polygon(&opaque_batch, part, m);
}

// One strip without its empty top rows; a strip behind the front ring also
// without what the front ring covers, column by column.
static void draw_strip_pieces(const STRIP_PLACE *place, bool behind)
{
	CLIP_POINT strip[CLIP_POINTS];
	int n = 4;
	if(place->rows_known)
		n = clip_by_line(place->corner, 4, strip, place->ink[0], place->ink[1], place->ink[2], place->ink[3], 1);
	else
		memcpy(strip, place->corner, sizeof(place->corner));
	if(n < 3)
		return;
	if(!behind)
	{
		emit_front_piece(place, strip, n);
		return;
	}
	float left = strip[0].x, right = strip[0].x;
	for(int i = 1; i < n; i++)
	{
		left = fminf(left, strip[i].x);
		right = fmaxf(right, strip[i].x);
	}
	for(int c = 0; c < cover.columns; c++)
	{
		const COVER_COLUMN *column = &cover.column[c];
		if(column->x1 <= left || column->x0 >= right)
			continue;
		CLIP_POINT piece[CLIP_POINTS], tmp[CLIP_POINTS];
		int m = clip_polygon(strip, n, tmp, 1.0f, 0.0f, -column->x0);
		m = clip_polygon(tmp, m, piece, -1.0f, 0.0f, column->x1);
		if(m >= 3)
			emit_outside_cut(column, piece, m);
	}
}

// A list is drawn with its first strip's texture; a strip of another texture
// in it is not what its rows describe.
static void check_rows(const SK_SHAPE *ring, STRIP_PLACE *place)
{
	int list[SK_SHAPE_RING], first[2];
	ring_lists(ring, list, first);
	for(int i = 0; i < SK_SHAPE_RING; i++)
		if(list[i] >= 0 && ring[i].texture != ring[first[list[i]]].texture)
			place[i].rows_known = false;
}

static void draw_ring_pieces(
	SK_SHAPE *ring, const STRIP_PLACE *place, const bool *placed, ALLEGRO_COLOR colour, bool behind)
{
	int list[SK_SHAPE_RING], first[2];
	// The cache lists are left as the plain drawing leaves them.
	cache_ring(ring, list, first);
	for(int l = 0; l < 2; l++)
	{
		if(first[l] < 0)
			continue;
		ALLEGRO_BITMAP *texture = ring[first[l]].texture ? *ring[first[l]].texture : NULL;
		start_batch(&blended_batch, texture, colour, false);
		start_batch(&opaque_batch, texture, colour, true);
		for(int i = 0; i < SK_SHAPE_RING; i++)
			if(list[i] == l && placed[i])
				draw_strip_pieces(&place[i], behind);
		flush_batch(&blended_batch);
		flush_batch(&opaque_batch);
	}
}

static int to_device(float v, bool horizontal)
{
	const ALLEGRO_TRANSFORM *t = al_get_current_transform();
	float d = horizontal ? v * t->m[0][0] + t->m[3][0] : v * t->m[1][1] + t->m[3][1];
	d = fmaxf(fminf(d, 1.0e6f), -1.0e6f);
	return (int)floorf(d + 0.5f);
}

static int to_device_up(float v)
{
	const ALLEGRO_TRANSFORM *t = al_get_current_transform();
	return (int)ceilf(fmaxf(fminf(v * t->m[1][1] + t->m[3][1], 1.0e6f), -1.0e6f));
}

static int to_device_down(float v)
{
	const ALLEGRO_TRANSFORM *t = al_get_current_transform();
	return (int)floorf(fmaxf(fminf(v * t->m[1][1] + t->m[3][1], 1.0e6f), -1.0e6f));
}

// The software renderer shades blocks of this many pixels a side.
#define BLOCK 4

// The device spans of a column that the backdrop shows in: up to two, what
// the rings leave of the clipping.
static int column_spans(const COVER_COLUMN *column, int cy, int ch, int span[2][2])
{
	span[0][0] = cy;
	span[0][1] = cy + ch;
	int spans = 1;
	const COVER_BAND *hide = &column->hide;
	if(hide->whole)
	{
		span[0][1] = to_device_up(fmaxf(hide->top0, hide->top1));
		span[1][0] = to_device_down(fminf(hide->bottom0, hide->bottom1));
		span[1][1] = cy + ch;
		spans = 2;
		if(span[1][0] <= span[0][1])
		{
			span[0][1] = cy + ch;
			spans = 1;
		}
	}
	return spans;
}

// The backdrop's picture copied into one device rectangle: a triangle over
// the whole display, cut by the clipping, so that no edge crosses the
// rectangle.
static void copy_backdrop(int x, int y, int w, int h)
{
	if(w <= 0 || h <= 0)
		return;
	float W = (float)al_get_bitmap_width(backdrop_picture.bitmap),
		  H = (float)al_get_bitmap_height(backdrop_picture.bitmap);
	ALLEGRO_VERTEX v[3];
	float xs[3] = { 0.0f, 2.0f * W, 0.0f }, ys[3] = { 0.0f, 0.0f, 2.0f * H };
	for(int i = 0; i < 3; i++)
	{
		v[i].x = v[i].u = xs[i];
		v[i].y = v[i].v = ys[i];
		v[i].z = 0.0f;
		v[i].color = qvf_color_white;
	}
	al_set_clipping_rectangle(x, y, w, h);
	al_draw_prim(v, NULL, backdrop_picture.bitmap, 0, 3, ALLEGRO_PRIM_TRIANGLE_LIST);
}

// From the picture, in bands one tile of the software renderer wide: what
// every column over the band leaves hidden, less its part of a block, is
// left out; neighbouring bands that leave out the same are copied as one.
#define TILE 64

static void band_hidden(int x0, int x1, int *h0, int *h1)
{
	*h0 = INT_MIN;
	*h1 = INT_MAX;
	bool any = false;
	for(int c = 0; c < cover.columns; c++)
	{
		const COVER_COLUMN *column = &cover.column[c];
		int a = to_device(column->x0, true), b = to_device(column->x1, true);
		if(b <= x0 || a >= x1)
			continue;
		const COVER_BAND *hide = &column->hide;
		if(!hide->whole)
		{
			*h0 = *h1 = 0;
			return;
		}
		int top = to_device_up(fmaxf(hide->top0, hide->top1)),
			bottom = to_device_down(fminf(hide->bottom0, hide->bottom1));
		*h0 = top > *h0 ? top : *h0;
		*h1 = bottom < *h1 ? bottom : *h1;
		any = true;
	}
	if(!any)
		*h0 = *h1 = 0;
}

// Multiples of BLOCK: the next one up, the next one down.
static int block_up(int v)
{
	return v >= 0 ? (v + BLOCK - 1) / BLOCK * BLOCK : -(-v / BLOCK * BLOCK);
}

static int block_down(int v)
{
	return v >= 0 ? v / BLOCK * BLOCK : -((-v + BLOCK - 1) / BLOCK * BLOCK);
}

static void copy_backdrop_pieces(int cx, int cy, int cw, int ch)
{
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_BLENDER | ALLEGRO_STATE_TRANSFORM);
	al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
	ALLEGRO_TRANSFORM screen = *al_get_current_transform(), identity;
	al_identity_transform(&identity);
	int run_x0 = cx, run_h0 = 0, run_h1 = 0;
	for(int x = cx; x < cx + cw;)
	{
		int next = (x / TILE + 1) * TILE;
		next = next > cx + cw ? cx + cw : next;
		int h0, h1;
		al_use_transform(&screen);
		band_hidden(x, next, &h0, &h1);
		// Whole blocks only, the hidden part shrinking.
		h0 = h0 == INT_MIN ? h0 : block_up(h0);
		h1 = h1 == INT_MAX ? h1 : block_down(h1);
		h0 = h0 < cy ? cy : h0;
		h1 = h1 > cy + ch ? cy + ch : h1;
		if(h1 <= h0)
			h0 = h1 = cy + ch;
		if(x > run_x0 && (h0 != run_h0 || h1 != run_h1))
		{
			al_use_transform(&identity);
			copy_backdrop(run_x0, cy, x - run_x0, run_h0 - cy);
			copy_backdrop(run_x0, run_h1, x - run_x0, cy + ch - run_h1);
			run_x0 = x;
		}
		run_h0 = h0;
		run_h1 = h1;
		x = next;
	}
	al_use_transform(&identity);
	copy_backdrop(run_x0, cy, cx + cw - run_x0, run_h0 - cy);
	copy_backdrop(run_x0, run_h1, cx + cw - run_x0, cy + ch - run_h1);
	al_restore_state(&state);
}

// The backdrops drawn once for every column, clipped to what the rings leave
// of it; when the backdrop stands still, copied from its picture (made on
// the first frame that draws it in full).
static void draw_backdrop_pieces(void)
{
	int level = sk_game.player[0].level;
	SK_LEVEL *current = level_slot(level);
	bool opaque = backdrop_opaque(sk_get_level_slot(level - 1) & 1);
	bool fading = level > 1 && sk_game.level_transition_timer > 0 && level_slot(level - 1)->background;
	bool still = current->zoom_speed == 0.0f && current->rotate_speed == 0.0f;
	int cx, cy, cw, ch;
	al_get_clipping_rectangle(&cx, &cy, &cw, &ch);
	if(current->background && opaque && still && !fading && backdrop_picture_fits())
	{
		BACKDROP_PICTURE key;
		backdrop_key(&key);
		if(!backdrop_picture.bitmap || !same_backdrop(&backdrop_picture, &key))
		{
			render_backdrop(true);
			read_backdrop_picture(&key);
			return;
		}
		copy_backdrop_pieces(cx, cy, cw, ch);
		al_set_clipping_rectangle(cx, cy, cw, ch);
		return;
	}
	for(int c = 0; c < cover.columns; c++)
	{
		const COVER_COLUMN *column = &cover.column[c];
		int x0 = to_device(column->x0, true), x1 = to_device(column->x1, true);
		x0 = x0 < cx ? cx : x0;
		x1 = x1 > cx + cw ? cx + cw : x1;
		if(x1 <= x0)
			continue;
		int span[2][2];
		int spans = column_spans(column, cy, ch, span);
		for(int j = 0; j < spans; j++)
		{
			int a = span[j][0] < cy ? cy : span[j][0], b = span[j][1] > cy + ch ? cy + ch : span[j][1];
			if(b <= a)
				continue;
			al_set_clipping_rectangle(x0, a, x1 - x0, b - a);
			render_backdrop(opaque);
		}
	}
	al_set_clipping_rectangle(cx, cy, cw, ch);
}

// The scenery of the play screen: as sk_game_render_backdrop and
// sk_game_render_bg draw it, with the shortcuts when they are on.
void sk_render_scenery(void)
{
	if(!sk_drawing_shortcuts || !plain_transform())
	{
		sk_game_render_backdrop();
		sk_game_render_bg();
		return;
	}
	build_cover();
	if(cover.columns == 0)
	{
		sk_game_render_backdrop();
		sk_game_render_bg();
		return;
	}
	draw_backdrop_pieces();
	ALLEGRO_COLOR colour = ring_colour();
	draw_ring_pieces(sk_bg_shape, cover.back, cover.back_placed, sk_darken_color(colour, 0.75f), true);
	draw_ring_pieces(sk_fg_shape, cover.front, cover.front_placed, colour, false);
}
