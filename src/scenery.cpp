// The level scenery's motion: two rings of strips drifting across the screen
// and the backdrop turning and zooming, one step a tick.
#include "scenery.h"

#include <stdlib.h>

#include "game.h"
#include "layout.h"

SK_SHAPE sk_bg_shape[SK_SHAPE_RING];
SK_SHAPE sk_fg_shape[SK_SHAPE_RING];
int sk_current_bg_shape = 0;
int sk_current_fg_shape = 0;

// The slot of level n (1-based).
// One ring of scenery strips from the screen's right edge leftwards until the newest lies at
// -64 or beyond; a level without strips leaves the ring empty, and a ring
// never holds more than its SK_SHAPE_RING strips.
static void start_ring(SK_SHAPE *ring, int *cursor, SK_LEVEL *level, float y, float z)
{
	for(int i = 0; i < SK_SHAPE_RING; i++)
	{
		ring[i].active = false;
	}
	*cursor = 0;
	if(level->source_count <= 0 || level->source_count > SK_MAX_LEVEL_SHAPES)
	{
		return;
	}
	sk_generate_shape(
		&ring[0], &level->source[rand() % level->source_count], &level->shapes_bitmap, SK_SCREEN_WIDTH, y, z, -0.25f);
	int n = 1;
	while(n < SK_SHAPE_RING && ring[n - 1].x > -64.0f)
	{
		sk_connect_shape(&ring[n], &ring[n - 1], &level->source[rand() % level->source_count], &level->shapes_bitmap);
		n++;
	}
	*cursor = n % SK_SHAPE_RING;
}

void sk_start_scenery(SK_LEVEL *level)
{
	start_ring(sk_bg_shape, &sk_current_bg_shape, level, 0.0f, 128.0f);
	start_ring(sk_fg_shape, &sk_current_fg_shape, level, 40.0f, 0.0f);
	level->scenery_started = true;
}

// Moves one ring and attaches a strip on the left once none is left beyond
// the threshold. A level without strips attaches nothing.
static void process_ring(SK_SHAPE *ring, int *cursor, float threshold, SK_LEVEL *level)
{
	bool covered = false;
	for(int i = 0; i < SK_SHAPE_RING; i++)
	{
		if(!ring[i].active)
			continue;
		sk_process_shape(&ring[i]);
		if(ring[i].active && ring[i].x <= threshold)
			covered = true;
	}
	if(covered)
		return;
	int count = level->source_count;
	if(count > SK_MAX_LEVEL_SHAPES)
		count = SK_MAX_LEVEL_SHAPES;
	if(count > 0)
	{
		int slot = ((*cursor % SK_SHAPE_RING) + SK_SHAPE_RING) % SK_SHAPE_RING;
		int previous = slot == 0 ? SK_SHAPE_RING - 1 : slot - 1;
		sk_connect_shape(&ring[slot], &ring[previous], &level->source[rand() % count], &level->shapes_bitmap);
		*cursor = (slot + 1) % SK_SHAPE_RING;
	}
	level->scenery_started = true;
}

static void move_backdrop(SK_LEVEL *level)
{
	level->current_zoom -= level->zoom_speed;
	level->current_angle += level->rotate_speed;
}

void sk_game_process_bg(void)
{
	int level = sk_game.player[0].level;
	SK_LEVEL *current = sk_level_in_play(level);
	process_ring(sk_bg_shape, &sk_current_bg_shape, -64.0f, current);
	process_ring(sk_fg_shape, &sk_current_fg_shape, -32.0f, current);
	move_backdrop(current);
	if(level > 1)
		move_backdrop(sk_level_in_play(level - 1));
}
