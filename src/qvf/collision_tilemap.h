// Collision tilemaps: an endlessly repeating grid of collision tiles (blocking
// sides, an optional slope height map, optional values for the application)
// that tells moving collision objects (qvf/collision.h, included here) where
// the ground, walls and ceilings are. A toolkit module: the game does not use
// it.
//
// Order of calls: create a map (or load one) and set its tiles' flags; each
// tick move an object, test each edge (qvf_check_tilemap_collision_bottom and
// its siblings) and, on a hit, put the object where the matching position
// function says (qvf_get_tilemap_collision_y, qvf_get_tilemap_walk_position,
// ...). Destroy the map at the end.
//
// Files: "QVF_CTILEMAP". The loader returns NULL for a file whose counts or
// tile numbers do not fit, or that ends early; the savers return 0, writing
// nothing, for a map whose sizes the file cannot hold, and when a write fails.
//
// Coordinates act the same on every repetition of the map, negative ones too:
// remainders by the tile size and the row tops and column lefts of a position
// round toward minus infinity. A tile flagged solid without a height map is
// flat: its surface lies on its top (or left) side.
//
// Example, a box falling onto solid ground:
//
//     QVF_COLLISION_TILEMAP *map = qvf_load_collision_tilemap("ground.qvct");
//     QVF_COLLISION_OBJECT *box = qvf_create_collision_object(0, 0, 16, 16, 4, 4, 0);
//     ... each tick:
//     qvf_move_collision_object_y(box, box->y + fall_speed);
//     if(qvf_check_tilemap_collision_bottom(box, map))
//         qvf_move_collision_object_y(box, qvf_get_tilemap_collision_y(box, map));
//     ... at the end:
//     qvf_destroy_collision_object(box);
//     qvf_destroy_collision_tilemap(map);
#ifndef QVF_COLLISION_TILEMAP_H
#define QVF_COLLISION_TILEMAP_H

#include <allegro5/allegro.h>
#include <stdint.h>
#include "qvf/collision.h"

// Tile flags.
#define QVF_COLLISION_FLAG_SOLID_TOP    1
#define QVF_COLLISION_FLAG_SOLID_BOTTOM 2
#define QVF_COLLISION_FLAG_SOLID_LEFT   4
#define QVF_COLLISION_FLAG_SOLID_RIGHT  8
#define QVF_COLLISION_FLAG_SLOPE        16

// Map flags.
#define QVF_COLLISION_TILEMAP_FLAG_USER_DATA 1
#define QVF_COLLISION_TILEMAP_FLAG_SLOPES    2

// The walk position is wanted (flag of qvf_get_tilemap_walk_position).
#define QVF_COLLISION_WALK 2

// The most values a tile's list can hold in a file.
#define QVF_COLLISION_TILE_MAX_DATA 127

typedef struct QVF_COLLISION_TILE
{
	int32_t *data;
	// max(tile_width, tile_height) values: the surface's offset from the tile's
	// top (left) side at each pixel column (row).
	int8_t *slope;
	int flags;
	// Values in `data` (the loader sets it; a list without a count counts as one).
	int data_count;
} QVF_COLLISION_TILE;

typedef struct QVF_COLLISION_TILEMAP
{
	QVF_COLLISION_TILE **tile; // tile[row][column]
	int width, height;
	int tile_width, tile_height;
	int flags;
} QVF_COLLISION_TILEMAP;

// Creation and files; every size must be positive. The map owns each tile's
// `data` and `slope` (malloc'd).
QVF_COLLISION_TILEMAP *qvf_create_collision_tilemap(int width, int height, int tile_width, int tile_height);
void qvf_destroy_collision_tilemap(QVF_COLLISION_TILEMAP *map);
QVF_COLLISION_TILEMAP *qvf_load_collision_tilemap_f(ALLEGRO_FILE *file);
QVF_COLLISION_TILEMAP *qvf_load_collision_tilemap(const char *path);
// Writers return 0 when a write fails or a size does not fit the format. The
// one by path writes a temporary file and renames it over the old one, which
// a failed save leaves as it was.
int qvf_save_collision_tilemap_f(QVF_COLLISION_TILEMAP *map, ALLEGRO_FILE *file);
int qvf_save_collision_tilemap(QVF_COLLISION_TILEMAP *map, const char *path);

// Lookups at pixel positions, wrapped into the map.
int qvf_get_collision_tile_x(QVF_COLLISION_TILEMAP *map, float x);
int qvf_get_collision_tile_y(QVF_COLLISION_TILEMAP *map, float y);
QVF_COLLISION_TILE *qvf_get_collision_tile(QVF_COLLISION_TILEMAP *map, float x, float y);
int qvf_get_collision_tilemap_flag(QVF_COLLISION_TILEMAP *map, float x, float y, int flags);
// Entry `index` of the tile's values; 0 past the end of the list or without one.
int qvf_get_collision_tilemap_data(QVF_COLLISION_TILEMAP *map, float x, float y, int index);
int qvf_check_collision_tilemap_flag(QVF_COLLISION_TILEMAP *map, float x, float y, int flags, int not_flags);

// Whether an edge ran into a blocking tile during the object's last move.
int qvf_check_tilemap_collision_top(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map);
int qvf_check_tilemap_collision_bottom(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map);
int qvf_check_tilemap_collision_left(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map);
int qvf_check_tilemap_collision_right(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map);
int qvf_check_tilemap_collision_slope(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map);
int qvf_check_tilemap_collision(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map);

// Positions for the object's origin; none of them moves the object.
float qvf_get_tilemap_collision_x(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map);
float qvf_get_tilemap_collision_y(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map);
float qvf_get_tilemap_slope_x(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map);
float qvf_get_tilemap_slope_y(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map);
float qvf_find_edge_top(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map);
float qvf_find_edge_bottom(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map);
float qvf_find_edge_left(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map);
float qvf_find_edge_right(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map);
// With QVF_COLLISION_WALK in `flags`, the y that stands the object on the
// ground under its bottom reference point; without it, 0.
float qvf_get_tilemap_walk_position(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map, int flags);

#endif
