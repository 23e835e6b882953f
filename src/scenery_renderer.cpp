// Drawing the level scenery: the backdrop (with the previous level's fading
// out over it during a level change) and the two rings of strips, either every
// layer in full or, with the drawing shortcuts on, only what shows: the parts
// of the backdrop and the back ring that nothing opaque covers.
#include "scenery_renderer.h"

#include <limits.h>
#include <math.h>
#include <string.h>

#include "color.h"
#include "data.h"
#include "game.h"
#include "layout.h"
#include "level.h"
#include "palette.h"
#include "qvf/animation.h"
#include "qvf/globals.h"
#include "qvf/qvf.h"
#include "qvf/view.h"
#include "scenery.h"
#include "scenery_cover.h"
#include "text.h"

// Ticks of a level change, over which the previous level's backdrop fades.
static const float transition_ticks = SK_LEVEL_TRANSITION_TICKS;

// The slot of level n (1-based).
/* ---- every layer in full ---- */

// Sorts a ring's strips into the two cache lists by texture, as `list` and
// `first` name them.
static void cache_ring(SK_SHAPE *ring, int list[SK_SHAPE_RING], int first[2])
{
	sk_scenery_ring_lists(ring, list, first);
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
	ALLEGRO_COLOR colour = sk_level_in_play(level)->color;
	if(t > 0 && level > 1)
		colour = sk_fade_color(sk_level_in_play(level - 1)->color, colour, (transition_ticks - t) / transition_ticks);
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
	SK_LEVEL *current = sk_level_in_play(level);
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
	SK_LEVEL *previous = sk_level_in_play(level - 1);
	if(!previous->background)
		return;
	// The previous backdrop stays centred where the screen's middle was.
	float w = SK_SCREEN_WIDTH, h = SK_SCREEN_HEIGHT;
	const QVF_ANIMATION *background = previous->background;
	if(background->frame_count > 0 && background->frame[0])
	{
		w = background->frame[0]->width;
		h = background->frame[0]->height;
	}
	qvf_draw_rotated_animation(previous->background, sk_white_at(t / transition_ticks), 0, previous->cx, previous->cy,
		previous->cx - (w - SK_SCREEN_WIDTH) / 2.0f, previous->cy - (h - SK_SCREEN_HEIGHT) / 2.0f,
		previous->current_zoom, previous->current_angle, 0);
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

#define COVER_PIECES   8
#define COVER_VERTICES 8192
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
	const SK_LEVEL *level = sk_level_in_play(sk_game.player[0].level);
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

static bool plain_transform(void)
{
	const ALLEGRO_TRANSFORM *t = al_get_current_transform();
	return t->m[0][1] == 0.0f && t->m[1][0] == 0.0f && t->m[0][0] > 0.0f && t->m[1][1] > 0.0f;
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

static void emit_polygon(VERTEX_BATCH *batch, const SK_CLIP_POINT *poly, int n)
{
	for(int i = 1; i + 1 < n; i++)
	{
		if(batch->count + 3 > COVER_VERTICES)
			flush_batch(batch);
		const SK_CLIP_POINT *p[3] = { &poly[0], &poly[i], &poly[i + 1] };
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
static bool cut_holds(const SK_COVER_COLUMN *column)
{
	return column->cut && fmaxf(column->top0, column->top1) < fminf(column->bottom0, column->bottom1);
}

// A piece of a strip behind the front ring: what lies above the cut and what
// lies below it.
static void emit_outside_cut(const SK_COVER_COLUMN *column, const SK_CLIP_POINT *piece, int n)
{
	if(!cut_holds(column))
	{
		emit_polygon(&blended_batch, piece, n);
		return;
	}
	SK_CLIP_POINT part[SK_CLIP_POINTS];
	int m = sk_clip_by_line(piece, n, part, column->x0, column->top0, column->x1, column->top1, -1);
	if(m >= 3)
		emit_polygon(&blended_batch, part, m);
	m = sk_clip_by_line(piece, n, part, column->x0, column->bottom0, column->x1, column->bottom1, 1);
	if(m >= 3)
		emit_polygon(&blended_batch, part, m);
}

// A piece of a front strip: blended above its opaque line, not blended below
// it, the two overlapping by a margin where both are opaque.
static void emit_front_piece(const SK_STRIP_PLACE *place, const SK_CLIP_POINT *piece, int n)
{
	if(!sk_scenery_cover.front_opaque || !place->rows_known || place->opaque[1] >= SK_COVER_FAR)
	{
		emit_polygon(&blended_batch, piece, n);
		return;
	}
	const float *o = place->opaque;
	SK_CLIP_POINT part[SK_CLIP_POINTS];
	int m = sk_clip_by_line(piece, n, part, o[0], o[1] + SK_COVER_MARGIN, o[2], o[3] + SK_COVER_MARGIN, -1);
	if(m >= 3)
		emit_polygon(&blended_batch, part, m);
	m = sk_clip_by_line(piece, n, part, o[0], o[1], o[2], o[3], 1);
	if(m >= 3)
		emit_polygon(&opaque_batch, part, m);
}

// One strip without its empty top rows; a strip behind the front ring also
// without what the front ring covers, column by column.
static void draw_strip_pieces(const SK_STRIP_PLACE *place, bool behind)
{
	SK_CLIP_POINT strip[SK_CLIP_POINTS];
	int n = 4;
	if(place->rows_known)
		n = sk_clip_by_line(place->corner, 4, strip, place->ink[0], place->ink[1], place->ink[2], place->ink[3], 1);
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
	for(int c = 0; c < sk_scenery_cover.columns; c++)
	{
		const SK_COVER_COLUMN *column = &sk_scenery_cover.column[c];
		if(column->x1 <= left || column->x0 >= right)
			continue;
		SK_CLIP_POINT piece[SK_CLIP_POINTS], tmp[SK_CLIP_POINTS];
		int m = sk_clip_polygon(strip, n, tmp, 1.0f, 0.0f, -column->x0);
		m = sk_clip_polygon(tmp, m, piece, -1.0f, 0.0f, column->x1);
		if(m >= 3)
			emit_outside_cut(column, piece, m);
	}
}

static void draw_ring_pieces(
	SK_SHAPE *ring, const SK_STRIP_PLACE *place, const bool *placed, ALLEGRO_COLOR colour, bool behind)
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
static int column_spans(const SK_COVER_COLUMN *column, int cy, int ch, int span[2][2])
{
	span[0][0] = cy;
	span[0][1] = cy + ch;
	int spans = 1;
	const SK_COVER_BAND *hide = &column->hide;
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
	for(int c = 0; c < sk_scenery_cover.columns; c++)
	{
		const SK_COVER_COLUMN *column = &sk_scenery_cover.column[c];
		int a = to_device(column->x0, true), b = to_device(column->x1, true);
		if(b <= x0 || a >= x1)
			continue;
		const SK_COVER_BAND *hide = &column->hide;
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
	SK_LEVEL *current = sk_level_in_play(level);
	bool opaque = sk_backdrop_opaque(sk_get_level_slot(level - 1) & 1);
	bool fading = level > 1 && sk_game.level_transition_timer > 0 && sk_level_in_play(level - 1)->background;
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
	for(int c = 0; c < sk_scenery_cover.columns; c++)
	{
		const SK_COVER_COLUMN *column = &sk_scenery_cover.column[c];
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
	sk_build_scenery_cover();
	if(sk_scenery_cover.columns == 0)
	{
		sk_game_render_backdrop();
		sk_game_render_bg();
		return;
	}
	draw_backdrop_pieces();
	ALLEGRO_COLOR colour = ring_colour();
	draw_ring_pieces(
		sk_bg_shape, sk_scenery_cover.back, sk_scenery_cover.back_placed, sk_darken_color(colour, 0.75f), true);
	draw_ring_pieces(sk_fg_shape, sk_scenery_cover.front, sk_scenery_cover.front_placed, colour, false);
}
