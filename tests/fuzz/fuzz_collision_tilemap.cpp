// Feeds arbitrary bytes to the collision tilemap loader; whatever loads must
// answer every query inside the map and write back to a file that reads the
// same.
#include "qvf/collision_tilemap.h"
#include <allegro5/allegro_memfile.h>
#include <math.h>
#include <stdio.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

// Used for the input and for the written copy: a null map is an ordinary refusal for the first and
// a failure for the second.
static QVF_COLLISION_TILEMAP *load(unsigned char *bytes, size_t size)
{
	ALLEGRO_FILE *file = al_open_memfile(bytes, size, "rb");
	QVF_COLLISION_TILEMAP *map = qvf_load_collision_tilemap_f(file);
	al_fclose(file);
	return map;
}

// `room` must cover the whole output, because the memory file cannot grow past the buffer and a
// failed write aborts the run.
static std::vector<unsigned char> save(QVF_COLLISION_TILEMAP *map, size_t room)
{
	std::vector<unsigned char> bytes(room);
	ALLEGRO_FILE *file = al_open_memfile(bytes.data(), bytes.size(), "wb");
	if(!qvf_save_collision_tilemap_f(map, file))
		abort();
	// The write position is the length written, so it is read before the close and the unused tail
	// stays out of the comparison.
	bytes.resize((size_t)al_ftell(file));
	al_fclose(file);
	return bytes;
}

// Every query at positions taken from the input's last bytes, negative ones too.
static void query(QVF_COLLISION_TILEMAP *map, const uint8_t *data, size_t size)
{
	static QVF_COLLISION_OBJECT *o = qvf_create_collision_object(0, 0, 16, 16, 4, 4, 0);
	// Four bytes make one round, at most 16 rounds: with size 10, i = 0 takes bytes 9 to 6, i = 4
	// takes 5 to 2, and i = 8 stops.
	for(size_t i = 0; i + 4 <= size && i < 64; i += 4)
	{
		// x spans -928 to 920.75 and y -704 to 698.5; the step added below is -32 to 31.75 on each
		// axis.
		float x = (float)(int8_t)data[size - 1 - i] * 7.25f;
		float y = (float)(int8_t)data[size - 2 - i] * 5.5f;
		float nx = x + (float)(int8_t)data[size - 3 - i] / 4.0f;
		float ny = y + (float)(int8_t)data[size - 4 - i] / 4.0f;
		int column = qvf_get_collision_tile_x(map, x), row = qvf_get_collision_tile_y(map, y);
		if(column < 0 || column >= map->width || row < 0 || row >= map->height)
			abort();
		qvf_get_collision_tilemap_flag(map, x, y, 0xff);
		qvf_check_collision_tilemap_flag(map, x, y, 1, 16);
		// Tries -1, 6, 13 and so on up to 125.
		for(int index = -1; index < 130; index += 7)
			qvf_get_collision_tilemap_data(map, x, y, index);
		// The object is shared by all runs, so its start is set directly before the move to (nx,
		// ny).
		o->x = x;
		o->y = y;
		qvf_move_collision_object_xy(o, nx, ny);
		qvf_check_tilemap_collision_top(o, map);
		qvf_check_tilemap_collision_bottom(o, map);
		qvf_check_tilemap_collision_left(o, map);
		qvf_check_tilemap_collision_right(o, map);
		qvf_check_tilemap_collision_slope(o, map);
		qvf_get_tilemap_collision_x(o, map);
		qvf_get_tilemap_collision_y(o, map);
		qvf_get_tilemap_slope_x(o, map);
		qvf_get_tilemap_slope_y(o, map);
		qvf_find_edge_bottom(o, map);
		qvf_get_tilemap_walk_position(o, map, QVF_COLLISION_WALK);
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	// The loader and the slope test write their messages to standard output.
	static bool ready = al_init() && freopen("/dev/null", "w", stdout);
	if(!ready || size == 0)
		return 0;
	std::vector<unsigned char> copy(data, data + size);
	QVF_COLLISION_TILEMAP *map = load(copy.data(), size);
	if(map)
	{
		query(map, data, size);
		std::vector<unsigned char> first = save(map, size + 64);
		QVF_COLLISION_TILEMAP *again = load(first.data(), first.size());
		if(!again)
			abort();
		// Compared with the first save, not the input, so accepted bytes need not already be in
		// the writer's form.
		if(save(again, first.size() + 64) != first)
			abort();
		qvf_destroy_collision_tilemap(again);
		qvf_destroy_collision_tilemap(map);
	}
	return 0;
}
