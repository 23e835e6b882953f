// What of the level scenery nothing covers: the strips' empty and opaque
// rows, the backdrop's opacity, where the strips fall on screen, and the
// screen's columns with the bands the rings hide.
#include "scenery_cover.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "game.h"
#include "level.h"
#include "qvf/animation.h"
#include "qvf/view.h"

SK_SCENERY_COVER sk_scenery_cover;

// The slot of level n (1-based).
// A ring's cache lists: strips in slot order, the other list whenever the
// texture changes; -1 for an inactive strip.
void sk_scenery_ring_lists(const SK_SHAPE *ring, int list[SK_SHAPE_RING], int first[2])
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

// Keeps the part of a convex polygon where a * x + b * y + c >= 0.
int sk_clip_polygon(const SK_CLIP_POINT *in, int n, SK_CLIP_POINT *out, float a, float b, float c)
{
	int count = 0;
	for(int i = 0; i < n && count < SK_CLIP_POINTS - 1; i++)
	{
		const SK_CLIP_POINT *p = &in[i], *q = &in[(i + 1) % n];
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
int sk_clip_by_line(
	const SK_CLIP_POINT *in, int n, SK_CLIP_POINT *out, float ax, float ay, float bx, float by, int side)
{
	float a = -(by - ay) * side, b = (bx - ax) * side;
	return sk_clip_polygon(in, n, out, a, b, -(a * ax + b * ay));
}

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
bool sk_backdrop_opaque(int slot)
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

/* Where each strip's rows fall on screen. */


static SK_CLIP_POINT strip_point(const SK_SHAPE *shape, const ALLEGRO_VERTEX *v)
{
	SK_CLIP_POINT p;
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

static bool place_strip(const SK_SHAPE *shape, SK_STRIP_PLACE *place)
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
	float ink = (rows->ink_row - 1.0f - rows->v) / span * th - SK_COVER_MARGIN;
	float opaque = (rows->opaque_row - rows->v) / span * th + SK_COVER_MARGIN;
	edge_point(shape, false, ink, &place->ink[0], &place->ink[1]);
	edge_point(shape, true, ink, &place->ink[2], &place->ink[3]);
	edge_point(shape, false, opaque, &place->opaque[0], &place->opaque[1]);
	edge_point(shape, true, opaque, &place->opaque[2], &place->opaque[3]);
	if(opaque > th - SK_COVER_MARGIN)
		place->opaque[1] = place->opaque[3] = SK_COVER_FAR; // nothing opaque
	return true;
}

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

// A list is drawn with its first strip's texture; a strip of another texture
// in it is not what its rows describe.
static void check_rows(const SK_SHAPE *ring, SK_STRIP_PLACE *place)
{
	int list[SK_SHAPE_RING], first[2];
	sk_scenery_ring_lists(ring, list, first);
	for(int i = 0; i < SK_SHAPE_RING; i++)
		if(list[i] >= 0 && ring[i].texture != ring[first[list[i]]].texture)
			place[i].rows_known = false;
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
static SK_COVER_BAND find_band(const SK_COVER_COLUMN *column, const SK_STRIP_PLACE *place, const bool *placed)
{
	SK_COVER_BAND band = { false, -SK_COVER_FAR, -SK_COVER_FAR, SK_COVER_FAR, SK_COVER_FAR };
	if(!sk_scenery_cover.front_opaque)
		return band;
	float reach = column->x0;
	// Covering strips are found left to right; a ring has no more than 32.
	for(int pass = 0; pass < SK_SHAPE_RING && reach < column->x1; pass++)
	{
		int best = -1;
		for(int i = 0; i < SK_SHAPE_RING; i++)
		{
			const SK_STRIP_PLACE *p = &place[i];
			if(!placed[i] || !p->rows_known || p->opaque[1] >= SK_COVER_FAR)
				continue;
			if(p->corner[0].x <= reach + 1e-3f && p->corner[1].x > reach
				&& (best < 0 || p->corner[1].x > place[best].corner[1].x))
				best = i;
		}
		if(best < 0)
			return band;
		const SK_STRIP_PLACE *p = &place[best];
		float bottom[4] = { p->corner[3].x, p->corner[3].y - SK_COVER_MARGIN, p->corner[2].x,
			p->corner[2].y - SK_COVER_MARGIN };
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
static void find_cut(SK_COVER_COLUMN *column)
{
	SK_COVER_BAND front = find_band(column, sk_scenery_cover.front, sk_scenery_cover.front_placed);
	SK_COVER_BAND back = find_band(column, sk_scenery_cover.back, sk_scenery_cover.back_placed);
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

void sk_build_scenery_cover(void)
{
	SK_LEVEL *current = sk_level_in_play(sk_game.player[0].level);
	ALLEGRO_COLOR colour = current->color;
	sk_scenery_cover.front_opaque = colour.a >= 1.0f;
	if(sk_game.level_transition_timer > 0 && sk_game.player[0].level > 1)
		sk_scenery_cover.front_opaque =
			sk_scenery_cover.front_opaque && sk_level_in_play(sk_game.player[0].level - 1)->color.a >= 1.0f;
	for(int i = 0; i < SK_SHAPE_RING; i++)
	{
		sk_scenery_cover.front_placed[i] = place_strip(&sk_fg_shape[i], &sk_scenery_cover.front[i]);
		sk_scenery_cover.back_placed[i] = place_strip(&sk_bg_shape[i], &sk_scenery_cover.back[i]);
	}
	check_rows(sk_fg_shape, sk_scenery_cover.front);
	check_rows(sk_bg_shape, sk_scenery_cover.back);

	// Column edges: the strips' sides.
	float edge[2 + SK_SHAPE_RING * 4];
	int edges = 0;
	edge[edges++] = -SK_COVER_FAR;
	edge[edges++] = SK_COVER_FAR;
	for(int i = 0; i < SK_SHAPE_RING; i++)
	{
		if(!sk_scenery_cover.front_placed[i])
			continue;
		edge[edges++] = to_pixel_edge(sk_scenery_cover.front[i].corner[0].x, true, false);
		edge[edges++] = to_pixel_edge(sk_scenery_cover.front[i].corner[1].x, true, false);
	}
	for(int i = 0; i < SK_SHAPE_RING; i++)
	{
		if(!sk_scenery_cover.back_placed[i])
			continue;
		edge[edges++] = to_pixel_edge(sk_scenery_cover.back[i].corner[0].x, true, false);
		edge[edges++] = to_pixel_edge(sk_scenery_cover.back[i].corner[1].x, true, false);
	}
	qsort(edge, edges, sizeof(edge[0]), compare_floats);
	sk_scenery_cover.columns = 0;
	for(int i = 0; i + 1 < edges && sk_scenery_cover.columns < SK_COVER_COLUMNS; i++)
	{
		if(edge[i + 1] <= edge[i])
			continue;
		SK_COVER_COLUMN *column = &sk_scenery_cover.column[sk_scenery_cover.columns++];
		column->x0 = edge[i];
		column->x1 = edge[i + 1];
		find_cut(column);
	}
	// Columns beyond the table's room would be lost: draw plainly instead.
	if(sk_scenery_cover.columns >= SK_COVER_COLUMNS)
		sk_scenery_cover.columns = 0;
}
