// Tilesets and tilemaps: numbered tiles (each an animation, optionally cycling
// through other tiles by the tick), and tilemaps of up to 32 layers of tile
// numbers, each layer drawn with qvf_render_tilemap as a static backdrop or as
// an endlessly repeating plane through the current view's depth projection. A
// toolkit module: the game does not use it.
//
// Order of calls: create a tileset of a tile size and add tiles (each takes an
// animation), or load one; call qvf_atlas_tileset once it is complete, so that
// a layer draws from one texture; create or load a tilemap, set its layers'
// tile numbers, and draw each layer every frame with the view selected.
// Destroy the tilemap and the tileset at the end.
//
// Files: "QVF_TILESET" (which embeds one animation file per tile) and
// "QVF_TILEMAP". The loaders return NULL for a file whose counts or tile
// numbers do not fit the arrays they fill, or that ends early; the savers
// return 0, writing nothing, for what their loader would refuse, and when a
// write fails. Renderers skip tile numbers that name no tile.
//
// Example, one layer of grass:
//
//     QVF_TILESET *tiles = qvf_create_tileset(32, 32);
//     qvf_add_tile(tiles, qvf_load_animation("grass.png"));
//     qvf_atlas_tileset(tiles);
//     QVF_TILEMAP *map = qvf_create_tilemap(64, 64, 1);
//     ... map->layer[0]->data[row][column] = 0 for grass
//     qvf_render_tilemap(map, tiles, 0, tick, camera_x, camera_y, 0, al_map_rgba_f(1, 1, 1, 1));
//     if(!qvf_save_tilemap(map, "level.qvtm"))
//         ... the file could not be written
//     qvf_destroy_tilemap(map);
//     qvf_destroy_tileset(tiles);
#ifndef QVF_TILEMAP_H
#define QVF_TILEMAP_H

#include <allegro5/allegro.h>
#include <stdint.h>
#include "qvf/animation.h"
#include "qvf/atlas.h"

#define QVF_MAX_TILES          1024
#define QVF_MAX_TILE_FRAMES    1024
#define QVF_TILE_USER_VALUES   16
#define QVF_MAX_TILEMAP_LAYERS 32

// Tile flags.
#define QVF_TILE_FLAG_ANIMATED  1
#define QVF_TILE_FLAG_ONCE      2
#define QVF_TILE_FLAG_USER_DATA 4

typedef struct QVF_TILE
{
	QVF_ANIMATION *animation;
	int user_data[QVF_TILE_USER_VALUES];
	int flags;
	int16_t frame[QVF_MAX_TILE_FRAMES];
	int16_t frames;
} QVF_TILE;

typedef struct QVF_TILESET
{
	QVF_ATLAS *atlas;
	QVF_TILE *tile[QVF_MAX_TILES];
	int tiles;
	int width, height;
	int flags;
} QVF_TILESET;

// Layer flags.
#define QVF_TILEMAP_LAYER_FLAG_STATIC 1
#define QVF_TILEMAP_LAYER_FLAG_SOLID  2

typedef struct QVF_TILEMAP_LAYER
{
	int16_t **data; // data[row][column]
	int width, height;
	float x, y;
	float z;
	float scale;
	float speed_x, speed_y;
	int flags;
} QVF_TILEMAP_LAYER;

typedef struct QVF_TILEMAP
{
	QVF_TILEMAP_LAYER *layer[QVF_MAX_TILEMAP_LAYERS];
	int layers;
	int flags;
} QVF_TILEMAP;

// Tiles and tilesets.
QVF_TILE *qvf_create_tile(void);
void qvf_destroy_tile(QVF_TILE *tile);
// The tile to draw for tile `tile` at `tick`; -1 when either names no tile.
int qvf_get_tile(QVF_TILESET *tileset, int tile, int tick);
QVF_TILESET *qvf_create_tileset(int width, int height);
void qvf_destroy_tileset(QVF_TILESET *tileset);
// Appends a tile holding `animation` (the tileset takes it); 0 when the tileset
// is full or the tile cannot be allocated, and the animation stays the caller's.
int qvf_add_tile(QVF_TILESET *tileset, QVF_ANIMATION *animation);
// Puts every tile's bitmaps on one 1024 x 1024 atlas owned by the tileset; a
// later call puts tiles added since on the same atlas.
int qvf_atlas_tileset(QVF_TILESET *tileset);
QVF_TILESET *qvf_load_tileset_f(ALLEGRO_FILE *file, const char *filename);
QVF_TILESET *qvf_load_tileset(const char *path);
// Writers return 0 when a write fails or a value does not fit the format. The
// ones by path (here and for tilemaps) write a temporary file and rename it
// over the old one, which a failed save leaves as it was.
int qvf_save_tileset_f(QVF_TILESET *tileset, ALLEGRO_FILE *file);
int qvf_save_tileset(QVF_TILESET *tileset, const char *path);

// Layers and maps.
QVF_TILEMAP_LAYER *qvf_create_tilemap_layer(int width, int height);
void qvf_destroy_tilemap_layer(QVF_TILEMAP_LAYER *layer);
QVF_TILEMAP *qvf_create_tilemap(int width, int height, int layers);
void qvf_destroy_tilemap(QVF_TILEMAP *tilemap);
QVF_TILEMAP *qvf_load_tilemap_f(ALLEGRO_FILE *file);
QVF_TILEMAP *qvf_load_tilemap(const char *path);
int qvf_save_tilemap_f(QVF_TILEMAP *tilemap, ALLEGRO_FILE *file);
int qvf_save_tilemap(QVF_TILEMAP *tilemap, const char *path);
// Draws one layer with the camera at (x, y, z), every tile tinted with `colour`.
void qvf_render_tilemap(
	QVF_TILEMAP *tilemap, QVF_TILESET *tileset, int layer, int tick, float x, float y, float z, ALLEGRO_COLOR colour);

#endif
