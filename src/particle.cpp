// Particles, the meters' effects made of them, and scenery strips.
#include "particle.h"

#include <stddef.h>
#include <stdlib.h>

#include "assets.h"
#include "globals.h"
#include "layout.h"
#include "palette.h"
#include "qvf/animation.h"
#include "qvf/rng.h"
#include "qvf/view.h"

// Keeps particles in fixed rings and scenery strips in pointer lists, with no allocation. Adding a
// particle fills the ring's current slot and moves the index on; the process step then moves and
// ages the active slots, and the render step turns the remaining ticks into a fading tint. Strips
// take another path: they are generated or connected to a neighbour, moved, cached by pointer, and
// projected into one vertex array for a single draw call. The functions that take a list number
// ignore one out of range, and the particle slots, ring indices and caches are globals that other
// modules can reach.
SK_PARTICLE sk_particle[SK_PARTICLE_LISTS][SK_MAX_PARTICLES];
int sk_current_particle[SK_PARTICLE_LISTS];
int sk_cached_shapes[SK_SHAPE_LISTS];
SK_SHAPE *sk_cached_shape[SK_SHAPE_LISTS][SK_MAX_CACHED_SHAPES];

#define FALL_LIMIT 14.0f
#define GRAVITY    0.5f

static bool valid_list(int list)
{
	return list >= 0 && list < SK_PARTICLE_LISTS;
}

void sk_reset_particles(int list)
{
	if(!valid_list(list))
		return;
	for(int i = 0; i < SK_MAX_PARTICLES; i++)
		sk_particle[list][i].active = false;
	sk_current_particle[list] = 0;
}

// Leaves vx, vy and vz as the slot's previous user had them, so the caller of a moving type has to
// set all three afterwards, as the meter effects do.
void sk_initialize_particle(SK_PARTICLE *particle, int type, struct QVF_ANIMATION *animation, ALLEGRO_COLOR color,
	float x, float y, float z, float size, int life, int value)
{
	particle->type = type;
	particle->animation = animation;
	particle->color = color;
	particle->x = x;
	particle->y = y;
	particle->z = z;
	particle->size = size;
	particle->value = value;
	particle->life = life;
	particle->ticks = life;
	particle->active = true;
}

// Returns the slot used, or -1 for a bad list. A full ring is no failure: the slot at the index is
// overwritten even if its particle is still active.
int sk_add_particle(int list, int type, struct QVF_ANIMATION *animation, ALLEGRO_COLOR color, float x, float y, float z,
	float size, int life, int value)
{
	if(!valid_list(list))
		return -1;
	int index = sk_current_particle[list];
	// The index is a global, so a value out of range is brought back to 0 before it addresses the
	// ring.
	if(index < 0 || index >= SK_MAX_PARTICLES)
		index = 0;
	sk_initialize_particle(&sk_particle[list][index], type, animation, color, x, y, z, size, life, value);
	// Slot 511 is followed by slot 0.
	sk_current_particle[list] = (index + 1) % SK_MAX_PARTICLES;
	return index;
}

static float min_float(float a, float b)
{
	return a < b ? a : b;
}

// Ticks down; true when the count has run out.
static bool age(SK_PARTICLE *p)
{
	p->ticks--;
	// A life of 1 ends on the first tick, and so does a life of 0.
	return p->ticks <= 0;
}

void sk_process_particle(SK_PARTICLE *p)
{
	if(!p->active)
		return;
	switch(p->type)
	{
	case SK_PARTICLE_GLOW:
	case SK_PARTICLE_SPARKLE:
		if(age(p))
			p->active = false;
		break;
	case SK_PARTICLE_SHARD:
	{
		bool done = age(p);
		// Position moves by the old velocity before gravity is added: a vy of -4 rises 4, 3.5, 3
		// and so on, 18 in all over 8 ticks, before the shard falls.
		p->x += p->vx;
		p->y += p->vy;
		p->vy += GRAVITY;
		p->z += p->vz;
		if(done)
			p->active = false;
		break;
	}
	case SK_PARTICLE_DEBRIS:
	{
		bool done = age(p);
		p->x += p->vx;
		p->y += p->vy;
		p->z += p->vz;
		p->vz = min_float(p->vz + GRAVITY, FALL_LIMIT);
		// Negative z is height above the board, so a z above 0 means the debris has come back down
		// through it, which ends it before its ticks run out.
		if(done || p->z > 0.0f)
			p->active = false;
		break;
	}
	case SK_PARTICLE_FALLING_ICE:
		p->x += p->vx;
		p->y += p->vy;
		p->vy = min_float(p->vy + GRAVITY, FALL_LIMIT);
		// The count serves only the fade here and may go below zero; leaving the bottom of the
		// screen is what frees the slot.
		p->ticks--;
		p->z += p->vz;
		if(p->y > SK_SCREEN_HEIGHT)
			p->active = false;
		break;
	case SK_PARTICLE_DRIFTING_ICE:
	{
		p->x += p->vx;
		p->y += p->vy;
		p->z += p->vz;
		if(age(p))
			p->active = false;
		break;
	}
	default: break;
	}
}

void sk_process_particles(int list)
{
	if(!valid_list(list))
		return;
	for(int i = 0; i < SK_MAX_PARTICLES; i++)
		sk_process_particle(&sk_particle[list][i]);
}

// The share of its life a particle has left; a falling shard past its count
// (it lives until it leaves the screen) stays at 0 instead of going negative.
static float remaining(const SK_PARTICLE *p)
{
	// Also keeps a life of 0 from being a divisor.
	if(p->life <= 0 || p->ticks <= 0)
		return 0.0f;
	return (float)p->ticks / (float)p->life;
}

// Ignores the base colour's own alpha. Callers that pass f * f as alpha get colour stronger than
// opacity, which brightens what lies behind under premultiplied blending; equal values give a
// plain fade.
static ALLEGRO_COLOR faded(ALLEGRO_COLOR base, float f, float alpha)
{
	float r, g, b;
	al_unmap_rgb_f(base, &r, &g, &b);
	return al_map_rgba_f(r * f, g * f, b * f, alpha);
}

static void render_glow(const SK_PARTICLE *p)
{
	// A glow stays hidden until its last 10 ticks, so a longer life works as a delay: with a life
	// of 16 it appears after 6 ticks.
	if(p->ticks > 10 || !p->animation || !p->animation->bitmaps || p->animation->bitmaps->count < 1)
		return;
	ALLEGRO_BITMAP *first = p->animation->bitmaps->bitmap[0];
	int width = first ? al_get_bitmap_width(first) : 0;
	if(width <= 0)
		return;
	// Runs from 0.5 at 10 ticks down to 0.05 at 1 tick, with the alpha falling from 0.25.
	float f = (float)p->ticks / 10.0f * 0.5f;
	// Size is the wanted width in pixels, so a size of 32 with a first frame 16 wide draws at
	// scale 2.
	qvf_draw_scaled_animation(p->animation, faded(p->color, f, f * f), 0, p->x, p->y, 0.0f, p->size / (float)width, 0);
}

void sk_render_particle(SK_PARTICLE *p)
{
	if(!p->active || !p->animation)
		return;
	float f = remaining(p);
	switch(p->type)
	{
	case SK_PARTICLE_GLOW:
	case SK_PARTICLE_SPARKLE: render_glow(p); break;
	case SK_PARTICLE_SHARD:
		f *= p->color.a;
		qvf_draw_animation(p->animation, faded(p->color, f, f), 0, p->x, p->y, p->z, 0);
		break;
	case SK_PARTICLE_DEBRIS:
		// Debris positions are relative to the board's corner, and its height is added to y
		// instead of being passed as depth.
		qvf_draw_animation(
			p->animation, faded(p->color, f, f * f), 0, SK_BOARD_CORNER + p->x, SK_BOARD_CORNER + p->y + p->z, 0.0f, 0);
		break;
	case SK_PARTICLE_FALLING_ICE:
	case SK_PARTICLE_DRIFTING_ICE:
		qvf_draw_animation(p->animation, faded(p->color, f, f * f), 0, p->x, p->y, p->z, 0);
		break;
	default: break;
	}
}

// A negative type draws the particles of every kind.
void sk_render_particles(int list, int type)
{
	if(!valid_list(list))
		return;
	for(int i = 0; i < SK_MAX_PARTICLES; i++)
	{
		SK_PARTICLE *p = &sk_particle[list][i];
		if(type < 0 || p->type == type)
			sk_render_particle(p);
	}
}

/* The meters' effects. */

static float bitmap_width(int index)
{
	return sk_bitmap[index] ? (float)al_get_bitmap_width(sk_bitmap[index]) : 0.0f;
}

static float bitmap_height(int index)
{
	return sk_bitmap[index] ? (float)al_get_bitmap_height(sk_bitmap[index]) : 0.0f;
}

void sk_add_meter_frost(bool freeze)
{
	// The left edge comes from the meter's frame picture, while the spread below uses the size of
	// its fill. A missing picture counts as size 0.
	float left = SK_LIFE_METER_CENTRE_X - bitmap_width(SK_BITMAP_LIFE) / 2;
	ALLEGRO_COLOR colour = freeze ? SK_COLOR_FROST : SK_COLOR_THAW;
	for(int i = 0; i < SK_METER_FROST_PARTICLES; i++)
	{
		float x = left + (float)qvf_drand(&sk_rng_state) * bitmap_width(SK_BITMAP_LIFE_FILL);
		float y = SK_LIFE_METER_TOP + (float)qvf_drand(&sk_rng_state) * bitmap_height(SK_BITMAP_LIFE_FILL);
		int index = sk_add_particle(SK_PARTICLE_LIST_GAME, freeze ? SK_PARTICLE_FALLING_ICE : SK_PARTICLE_DRIFTING_ICE,
			sk_animation[freeze ? SK_ANIMATION_PARTICLE_3 : SK_ANIMATION_PARTICLE_4], colour, x, y, 0.0f, 1.0f, 60, 0);
		if(index < 0 || index >= SK_MAX_PARTICLES)
		{
			continue;
		}
		SK_PARTICLE *particle = &sk_particle[SK_PARTICLE_LIST_GAME][index];
		particle->vx = (float)qvf_drand(&sk_rng_state) - 0.5f;
		particle->vy = freeze ? 0.0f : -(float)qvf_drand(&sk_rng_state);
		particle->vz = freeze ? -0.5f : -2.5f;
	}
}

void sk_add_meter_shards(void)
{
	QVF_ANIMATION *animation = sk_animation[SK_ANIMATION_PARTICLE_2];
	if(!animation || !animation->bitmaps || animation->bitmaps->count < 1 || !animation->bitmaps->bitmap[0])
	{
		return;
	}
	int w = al_get_bitmap_width(animation->bitmaps->bitmap[0]);
	int h = al_get_bitmap_height(animation->bitmaps->bitmap[0]);
	if(w <= 0 || h <= 0)
	{
		return;
	}
	// Only whole pieces count: a fill 100 wide with pieces 16 wide gives 6 columns, and the last 4
	// pixels get no shard.
	int columns = (int)bitmap_width(SK_BITMAP_LEVEL_FILL) / w;
	int rows = (int)bitmap_height(SK_BITMAP_LEVEL_FILL) / h;
	float top = SK_PROGRESS_METER_CENTRE_Y - bitmap_height(SK_BITMAP_LEVEL) / 2;
	for(int i = 0; i < columns; i++)
	{
		for(int j = 0; j < rows; j++)
		{
			// Lives run from 20 to 39 ticks, so the shards do not all vanish together.
			int index = sk_add_particle(SK_PARTICLE_LIST_GAME, SK_PARTICLE_SHARD, animation, SK_COLOR_METER_SHARD,
				(float)SK_PROGRESS_METER_LEFT + i * w, top + j * h, 0.0f, 48.0f, 20 + rand() % 20, 0);
			if(index < 0 || index >= SK_MAX_PARTICLES)
			{
				continue;
			}
			SK_PARTICLE *particle = &sk_particle[SK_PARTICLE_LIST_GAME][index];
			particle->vx = 0.0f;
			particle->vy = -4.0f * (float)qvf_drand(&sk_rng_state);
			particle->vz = -(10.0f * (float)qvf_drand(&sk_rng_state) + 1.0f);
		}
	}
}

static void set_vertex(ALLEGRO_VERTEX *v, float x, float y, float u, float tv)
{
	v->x = x;
	v->y = y;
	v->z = 0.0f;
	v->u = u;
	v->v = tv;
	v->color = SK_COLOR_WHITE;
}

void sk_generate_shape(
	SK_SHAPE *shape, SK_SHAPE_SOURCE *source, ALLEGRO_BITMAP **texture, float x, float y, float z, float slope)
{
	float u = source->u, v = source->v, w = source->width, h = source->height;
	float tw = source->target_width, th = source->target_height;
	// The right edge is shifted by slope * tw: a slope of 0.5 over a width of 64 puts it 32 lower.
	// The half-pixel inset in v keeps filtering from picking up neighbouring rows of the bitmap.
	set_vertex(&shape->vertex[0], 0.0f, th, u, v + h - 0.5f);
	set_vertex(&shape->vertex[1], 0.0f, 0.0f, u, v + 0.5f);
	set_vertex(&shape->vertex[2], tw, slope * tw, u + w, v + 0.5f);
	set_vertex(&shape->vertex[3], tw, slope * tw, u + w, v + 0.5f);
	set_vertex(&shape->vertex[4], tw, th + slope * tw, u + w, v + h - 0.5f);
	set_vertex(&shape->vertex[5], 0.0f, th, u, v + h - 0.5f);
	shape->vertex_count = SK_SHAPE_VERTICES;
	shape->texture = texture;
	shape->x = x;
	shape->y = y;
	shape->z = z;
	shape->speed = 1.0f;
	shape->slope = slope;
	shape->next_slope = slope;
	shape->active = 1;
}

// Places the new strip to the left of the previous one and gives it that strip's next_slope. With
// both slopes 0.5, a width of 64 and the previous strip at (100, 50), the new one starts at (36,
// 18) and its right edge meets the old left edge at y 50.
void sk_connect_shape(SK_SHAPE *shape, SK_SHAPE *previous, SK_SHAPE_SOURCE *source, ALLEGRO_BITMAP **texture)
{
	float tw = source->target_width;
	sk_generate_shape(shape, source, texture, previous->x - tw, previous->y - tw * previous->slope, previous->z,
		previous->next_slope);
}

void sk_process_shape(SK_SHAPE *shape)
{
	shape->x += shape->speed;
	// The strip is only marked inactive; its memory and any cached pointer to it stay as they are.
	if(shape->x >= SK_SHAPE_END_X)
		shape->active = 0;
	// At the speed of 1 set on generation, this moves the strip along its own incline.
	shape->y += shape->slope;
}

// Projects a strip's vertices into `out`; returns how many were written.
static int project_shape(const SK_SHAPE *shape, ALLEGRO_VERTEX *out, ALLEGRO_COLOR color)
{
	// The count is clamped so that a caller needs room for no more than SK_SHAPE_VERTICES entries
	// per strip.
	int count = shape->vertex_count;
	if(count < 0)
		count = 0;
	if(count > SK_SHAPE_VERTICES)
		count = SK_SHAPE_VERTICES;
	for(int i = 0; i < count; i++)
	{
		const ALLEGRO_VERTEX *v = &shape->vertex[i];
		out[i].x = qvf_project_x(v->x + shape->x, v->z + shape->z);
		out[i].y = qvf_project_y(v->y + shape->y, v->z + shape->z);
		out[i].z = 0.0f;
		out[i].u = v->u;
		out[i].v = v->v;
		// The tint replaces the white stored in the strip's vertices.
		out[i].color = color;
	}
	return count;
}

static ALLEGRO_BITMAP *shape_texture(const SK_SHAPE *shape)
{
	return shape->texture ? *shape->texture : NULL;
}

void sk_draw_shape(SK_SHAPE *shape, ALLEGRO_COLOR color)
{
	ALLEGRO_VERTEX vertex[SK_SHAPE_VERTICES];
	int count = project_shape(shape, vertex, color);
	if(count > 0)
		al_draw_prim(vertex, NULL, shape_texture(shape), 0, count, ALLEGRO_PRIM_TRIANGLE_LIST);
}

static bool valid_shape_list(int list)
{
	return list >= 0 && list < SK_SHAPE_LISTS;
}

// Stores the pointer alone, so the strip must outlive its stay in the list. Strips beyond the 32nd
// are dropped silently.
void sk_cache_shape(int list, SK_SHAPE *shape)
{
	if(!valid_shape_list(list) || sk_cached_shapes[list] >= SK_MAX_CACHED_SHAPES)
		return;
	sk_cached_shape[list][sk_cached_shapes[list]++] = shape;
}

void sk_clear_cached_shapes(int list)
{
	if(valid_shape_list(list))
		sk_cached_shapes[list] = 0;
}

// Does not empty the list; without sk_clear_cached_shapes the same strips are drawn again next
// time.
void sk_draw_cached_shapes(int list, ALLEGRO_COLOR color)
{
	if(!valid_shape_list(list) || sk_cached_shapes[list] <= 0)
		return;
	ALLEGRO_VERTEX vertex[SK_MAX_CACHED_SHAPES * SK_SHAPE_VERTICES];
	int count = 0;
	// Each strip is written right after the vertices already counted, so the array has no gaps.
	for(int i = 0; i < sk_cached_shapes[list]; i++)
		count += project_shape(sk_cached_shape[list][i], &vertex[count], color);
	// The first strip's texture serves the whole batch, so strips sharing a list must share a
	// texture.
	if(count > 0)
		al_draw_prim(vertex, NULL, shape_texture(sk_cached_shape[list][0]), 0, count, ALLEGRO_PRIM_TRIANGLE_LIST);
}
