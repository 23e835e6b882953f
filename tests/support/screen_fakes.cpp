// TEST STAND-INS, not game code: small versions of the level slots, scenery
// strips, particles, outlined text, messages, colours, the life drain table
// and the menu slots, for the play screen's tests and benchmark while those
// modules are merged from their own branches. Remove with screen_pending.h.
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <string.h>

#include "data.h"
#include "qvf/view.h"
#include "screen_fakes.h"

// Gives the play screen enough to draw with, and counts what it asked for. A strip is built by
// sk_generate_shape or, joined to another, by sk_connect_shape, then moved by sk_process_shape.
// sk_cache_shape gathers strips in one of two lists, which sk_draw_cached_shapes draws as one
// batch. The lists keep pointers, so a strip must stay in place until its list is cleared. The
// counters run on until screen_fakes_reset.
SK_LEVEL sk_level[2];
SK_MESSAGE_LIST sk_game_messages;
SK_MESSAGE_LIST sk_word_messages;
const float sk_life_chart[11] = { 1.8f, 2.0f, 2.2f, 2.4f, 2.6f, 2.8f, 3.2f, 3.4f, 3.6f, 3.8f, 4.0f };
QVF_GUI *sk_menu[64];

int screen_fake_particle_calls[8];
int screen_fake_message_calls;
int screen_fake_text_calls;
int screen_fake_cached_draws;

static int cached_count[2];
static SK_SHAPE *cached[2][32];

void screen_fakes_reset(void)
{
	memset(screen_fake_particle_calls, 0, sizeof(screen_fake_particle_calls));
	screen_fake_message_calls = 0;
	screen_fake_text_calls = 0;
	screen_fake_cached_draws = 0;
	cached_count[0] = cached_count[1] = 0;
}

int screen_fake_cached_count(int list)
{
	return cached_count[list & 1];
}

SK_SHAPE *screen_fake_cached_shape(int list, int index)
{
	return cached[list & 1][index];
}

int sk_get_level_slot(int n)
{
	// Neighbouring levels get different slots: 0 and 2 share slot 0, while 1 has slot 1.
	return n & 1;
}

void sk_render_particles(int list, int type)
{
	if(list == 1 && type >= 0 && type < 8)
		screen_fake_particle_calls[type]++;
}

void sk_generate_shape(SK_SHAPE *shape, SK_SHAPE_SOURCE *source, ALLEGRO_BITMAP **texture, float x, float y,
	float z, float slope)
{
	float u = source->u, v = source->v, w = source->width, h = source->height;
	float tw = source->target_width, th = source->target_height;
	// Each row holds x, y, u and v of one corner, for two triangles. The right edge is moved by
	// slope times width: at width 128 and slope -0.25 it stands 32 higher than the left. The half
	// pixel taken off v at the top and bottom keeps linear filtering from blending in the rows
	// outside the source.
	const float corner[6][4] = {
		{ 0, th, u, v + h - 0.5f }, { 0, 0, u, v + 0.5f }, { tw, slope * tw, u + w, v + 0.5f },
		{ tw, slope * tw, u + w, v + 0.5f }, { tw, th + slope * tw, u + w, v + h - 0.5f }, { 0, th, u, v + h - 0.5f },
	};
	for(int i = 0; i < 6; i++)
	{
		shape->vertex[i].x = corner[i][0];
		shape->vertex[i].y = corner[i][1];
		shape->vertex[i].z = 0;
		shape->vertex[i].u = corner[i][2];
		shape->vertex[i].v = corner[i][3];
	}
	shape->vertex_count = 6;
	shape->texture = texture;
	shape->x = x;
	shape->y = y;
	shape->z = z;
	shape->speed = 1.0f;
	shape->slope = slope;
	shape->next_slope = slope;
	shape->active = 1;
}

void sk_connect_shape(SK_SHAPE *shape, SK_SHAPE *previous, SK_SHAPE_SOURCE *source, ALLEGRO_BITMAP **texture)
{
	// The new strip's right edge meets the previous one's left edge. From x 640, y 0 and slope
	// -0.25, a width of 128 gives x 512 and y 32, and its right edge rises by 32 back to y 0.
	sk_generate_shape(shape, source, texture, previous->x - source->target_width,
		previous->y - source->target_width * previous->slope, previous->z, previous->next_slope);
}

void sk_process_shape(SK_SHAPE *shape)
{
	shape->x += shape->speed;
	if(shape->x >= 704)
		shape->active = 0;
	// At the speed of 1 set by sk_generate_shape, one slope per step moves the strip along its own
	// slant.
	shape->y += shape->slope;
}

void sk_cache_shape(int list, SK_SHAPE *shape)
{
	cached[list & 1][cached_count[list & 1]++] = shape;
}

void sk_clear_cached_shapes(int list)
{
	cached_count[list & 1] = 0;
}

void sk_draw_cached_shapes(int list, ALLEGRO_COLOR color)
{
	// Room for 32 strips of six vertices, a full list.
	ALLEGRO_VERTEX vertex[192];
	int count = 0;
	list &= 1;
	if(cached_count[list] == 0)
		return;
	// Counted before the display is looked for, so tests without one still see the batch; an empty
	// list is not counted.
	screen_fake_cached_draws++;
	if(!al_is_system_installed() || !al_get_target_bitmap())
		return;
	for(int i = 0; i < cached_count[list]; i++)
	{
		SK_SHAPE *shape = cached[list][i];
		for(int j = 0; j < shape->vertex_count; j++)
		{
			ALLEGRO_VERTEX *out = &vertex[count++];
			*out = shape->vertex[j];
			out->x = qvf_project_x(shape->vertex[j].x + shape->x, shape->vertex[j].z + shape->z);
			out->y = qvf_project_y(shape->vertex[j].y + shape->y, shape->vertex[j].z + shape->z);
			out->z = 0;
			out->color = color;
		}
	}
	// The first strip's texture serves the whole batch, so the strips of a list must share one.
	ALLEGRO_BITMAP **texture = cached[list][0]->texture;
	al_draw_prim(vertex, NULL, texture ? *texture : NULL, 0, count, ALLEGRO_PRIM_TRIANGLE_LIST);
}

void sk_draw_text(ALLEGRO_FONT *font, ALLEGRO_COLOR text_color, ALLEGRO_COLOR outline, ALLEGRO_COLOR shadow,
	float x, float y, float shadow_dx, float shadow_dy, int flags, const char *text)
{
	(void)outline;
	int align = (flags & 1) ? ALLEGRO_ALIGN_CENTRE : 0;
	// The shadow goes first so that the text covers it.
	if(flags & 2)
		al_draw_text(font, shadow, x + shadow_dx, y + shadow_dy, align, text);
	al_draw_text(font, text_color, x, y, align, text);
	screen_fake_text_calls++;
}

void sk_render_messages(SK_MESSAGE_LIST *list, bool all)
{
	(void)list;
	(void)all;
	screen_fake_message_calls++;
}

ALLEGRO_COLOR sk_fade_color(ALLEGRO_COLOR from, ALLEGRO_COLOR to, float t)
{
	// A t of 0 gives the first colour and 1 the second; t is not clamped.
	return al_map_rgba_f(from.r + t * (to.r - from.r), from.g + t * (to.g - from.g), from.b + t * (to.b - from.b),
		from.a + t * (to.a - from.a));
}

ALLEGRO_COLOR sk_darken_color(ALLEGRO_COLOR color, float factor)
{
	color.r *= factor;
	color.g *= factor;
	color.b *= factor;
	return color;
}
