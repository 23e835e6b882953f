// Tilesets and tilemaps: tile resolution, the two file formats and the static and
// projected layer renderers.
#include "qvf/tilemap.h"
#include "qvf/file.h"
#include "qvf/file_utils.h"
#include "qvf/globals.h"
#include "qvf/view.h"
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define HEADER_SIZE    16
#define MAGIC_SIZE     12
#define VERSION_OFFSET 15

// Beyond these the projected renderer's cell arithmetic has no usable answer.
#define MAX_FIRST_CELL   1e15
#define MAX_VISIBLE_CELL 1e6

static const char tileset_magic[MAGIC_SIZE] = "QVF_TILESET";
static const char tilemap_magic[MAGIC_SIZE] = "QVF_TILEMAP";

/* Reading and writing. */

static bool read_header(ALLEGRO_FILE *file, const char *magic, unsigned char *header)
{
	return file && al_fread(file, header, HEADER_SIZE) == HEADER_SIZE && memcmp(header, magic, MAGIC_SIZE) == 0;
}

static void write_header(ALLEGRO_FILE *file, const char *magic)
{
	unsigned char header[HEADER_SIZE] = { 0 };
	memcpy(header, magic, MAGIC_SIZE);
	al_fwrite(file, header, HEADER_SIZE);
}

static bool read_float_field(ALLEGRO_FILE *file, float *value)
{
	*value = qvf_fread_float(file);
	return qvf_file_ok(file) && isfinite(*value);
}

/* Tiles and tilesets. */

QVF_TILE *qvf_create_tile(void)
{
	return (QVF_TILE *)calloc(1, sizeof(QVF_TILE));
}

void qvf_destroy_tile(QVF_TILE *tile)
{
	if(!tile)
		return;
	qvf_destroy_animation(tile->animation);
	free(tile);
}

// The entries of a frame list that can be used.
static int frame_count(const QVF_TILE *tile)
{
	if(tile->frames < 0)
		return 0;
	return tile->frames > QVF_MAX_TILE_FRAMES ? QVF_MAX_TILE_FRAMES : tile->frames;
}

static bool is_tile(const QVF_TILESET *tileset, int tile)
{
	return tile >= 0 && tile < tileset->tiles && tile < QVF_MAX_TILES && tileset->tile[tile];
}

int qvf_get_tile(QVF_TILESET *tileset, int tile, int tick)
{
	if(!tileset || !is_tile(tileset, tile))
		return -1;
	const QVF_TILE *t = tileset->tile[tile];
	int n = frame_count(t);
	int result = tile;
	if((t->flags & QVF_TILE_FLAG_ANIMATED) && n > 0)
	{
		if(tick >= n && (t->flags & QVF_TILE_FLAG_ONCE))
			result = t->frame[n - 1];
		else
		{
			int entry = tick % n;
			result = t->frame[entry < 0 ? entry + n : entry];
		}
	}
	return is_tile(tileset, result) ? result : -1;
}

QVF_TILESET *qvf_create_tileset(int width, int height)
{
	QVF_TILESET *tileset = (QVF_TILESET *)calloc(1, sizeof(QVF_TILESET));
	if(!tileset)
		return NULL;
	tileset->width = width;
	tileset->height = height;
	return tileset;
}

void qvf_destroy_tileset(QVF_TILESET *tileset)
{
	if(!tileset)
		return;
	for(int i = 0; i < tileset->tiles && i < QVF_MAX_TILES; i++)
		qvf_destroy_tile(tileset->tile[i]);
	// The tiles' sub-bitmaps are gone before their page.
	qvf_destroy_atlas(tileset->atlas);
	free(tileset);
}

int qvf_add_tile(QVF_TILESET *tileset, QVF_ANIMATION *animation)
{
	if(tileset->tiles < 0 || tileset->tiles >= QVF_MAX_TILES)
		return 0;
	QVF_TILE *tile = qvf_create_tile();
	if(!tile)
		return 0;
	tile->animation = animation;
	tileset->tile[tileset->tiles++] = tile;
	return 1;
}

// Whether every bitmap of the animation already lies on the page.
static bool animation_on_page(const QVF_ANIMATION *animation, ALLEGRO_BITMAP *page)
{
	for(int i = 0; i < animation->bitmaps->count; i++)
	{
		ALLEGRO_BITMAP *bitmap = animation->bitmaps->bitmap[i];
		if(!bitmap || !al_is_sub_bitmap(bitmap) || al_get_parent_bitmap(bitmap) != page)
			return false;
	}
	return true;
}

int qvf_atlas_tileset(QVF_TILESET *tileset)
{
	if(!tileset->atlas)
		tileset->atlas = qvf_create_atlas(1024, 1024);
	if(!tileset->atlas)
		return 0;
	for(int i = 0; i < tileset->tiles && i < QVF_MAX_TILES; i++)
	{
		QVF_TILE *tile = tileset->tile[i];
		if(!tile || !tile->animation || animation_on_page(tile->animation, tileset->atlas->page))
			continue;
		if(!qvf_add_animation_to_atlas(tileset->atlas, tile->animation, QVF_ATLAS_TILE))
			printf("sprite sheet failed\n");
	}
	return 1;
}

// A tile record after its animation: flags, user values when flagged, frame list.
static bool read_tile_fields(QVF_TILE *tile, ALLEGRO_FILE *file)
{
	tile->flags = al_fread32le(file);
	if(tile->flags & QVF_TILE_FLAG_USER_DATA)
	{
		for(int i = 0; i < QVF_TILE_USER_VALUES; i++)
			tile->user_data[i] = al_fread32le(file);
	}
	int32_t frames = al_fread32le(file);
	if(!qvf_file_ok(file) || frames < 0 || frames > QVF_MAX_TILE_FRAMES)
		return false;
	for(int i = 0; i < frames; i++)
		tile->frame[i] = al_fread16le(file);
	tile->frames = (int16_t)frames;
	return qvf_file_ok(file);
}

static bool read_tiles(QVF_TILESET *tileset, ALLEGRO_FILE *file, const char *filename)
{
	int count = al_fread16le(file);
	if(!qvf_file_ok(file) || count < 0 || count > QVF_MAX_TILES)
		return false;
	for(int i = 0; i < count; i++)
	{
		QVF_TILE *tile = qvf_create_tile();
		if(!tile)
			return false;
		tileset->tile[tileset->tiles++] = tile;
		tile->animation = qvf_load_animation_f(file, filename);
		if(!tile->animation)
		{
			printf("load animation failed\n");
			return false;
		}
		if(!read_tile_fields(tile, file))
			return false;
	}
	return true;
}

// Every frame-list entry must name a tile of the set.
static bool frame_lists_valid(const QVF_TILESET *tileset)
{
	for(int i = 0; i < tileset->tiles; i++)
	{
		const QVF_TILE *tile = tileset->tile[i];
		for(int j = 0; j < tile->frames; j++)
		{
			if(tile->frame[j] < 0 || tile->frame[j] >= tileset->tiles)
				return false;
		}
	}
	return true;
}

QVF_TILESET *qvf_load_tileset_f(ALLEGRO_FILE *file, const char *filename)
{
	unsigned char header[HEADER_SIZE];
	QVF_TILESET *tileset = qvf_create_tileset(0, 0);
	if(!tileset)
		return NULL;
	if(!read_header(file, tileset_magic, header))
	{
		qvf_destroy_tileset(tileset);
		return NULL;
	}
	if(header[VERSION_OFFSET] != 0)
		return tileset;
	bool ok = read_tiles(tileset, file, filename);
	if(ok)
	{
		tileset->width = al_fread32le(file);
		tileset->height = al_fread32le(file);
		tileset->flags = al_fread32le(file);
		ok = qvf_file_ok(file) && frame_lists_valid(tileset);
	}
	if(!ok)
	{
		qvf_destroy_tileset(tileset);
		return NULL;
	}
	return tileset;
}

QVF_TILESET *qvf_load_tileset(const char *path)
{
	ALLEGRO_FILE *file = al_fopen(path, "rb");
	if(!file)
		return NULL;
	QVF_TILESET *tileset = qvf_load_tileset_f(file, path);
	al_fclose(file);
	return tileset;
}

// What the loader takes back: an animation it reads (a tile without one is
// stored with an empty one) and a frame list it holds, whose entries name
// tiles of the set.
static bool tile_fits_format(const QVF_TILESET *tileset, const QVF_TILE *tile)
{
	if(!tile || tile->frames < 0 || tile->frames > QVF_MAX_TILE_FRAMES)
		return false;
	if(tile->animation && !qvf_animation_fits_file(tile->animation))
		return false;
	for(int i = 0; i < tile->frames; i++)
	{
		if(tile->frame[i] < 0 || tile->frame[i] >= tileset->tiles)
			return false;
	}
	return true;
}

static bool tileset_fits_format(const QVF_TILESET *tileset)
{
	if(!tileset || tileset->tiles < 0 || tileset->tiles > QVF_MAX_TILES)
		return false;
	for(int i = 0; i < tileset->tiles; i++)
	{
		if(!tile_fits_format(tileset, tileset->tile[i]))
			return false;
	}
	return true;
}

static bool save_tile(const QVF_TILE *tile, ALLEGRO_FILE *file)
{
	// A tile without an animation is stored with an empty one.
	QVF_ANIMATION *empty = tile->animation ? NULL : qvf_create_animation();
	QVF_ANIMATION *animation = tile->animation ? tile->animation : empty;
	bool saved = animation && qvf_save_animation_f(animation, file);
	qvf_destroy_animation(empty);
	if(!saved)
		return false;
	al_fwrite32le(file, tile->flags);
	if(tile->flags & QVF_TILE_FLAG_USER_DATA)
	{
		for(int i = 0; i < QVF_TILE_USER_VALUES; i++)
			al_fwrite32le(file, tile->user_data[i]);
	}
	al_fwrite32le(file, tile->frames);
	for(int i = 0; i < tile->frames; i++)
		al_fwrite16le(file, tile->frame[i]);
	return qvf_file_ok(file);
}

// A tileset the loader would refuse is not written at all: what is saved can
// be read back.
int qvf_save_tileset_f(QVF_TILESET *tileset, ALLEGRO_FILE *file)
{
	if(!tileset_fits_format(tileset))
		return 0;
	write_header(file, tileset_magic);
	al_fwrite16le(file, (int16_t)tileset->tiles);
	for(int i = 0; i < tileset->tiles; i++)
	{
		if(!save_tile(tileset->tile[i], file))
			return 0;
	}
	al_fwrite32le(file, tileset->width);
	al_fwrite32le(file, tileset->height);
	al_fwrite32le(file, tileset->flags);
	return qvf_file_ok(file);
}

static bool write_tileset(ALLEGRO_FILE *file, void *tileset)
{
	return qvf_save_tileset_f((QVF_TILESET *)tileset, file);
}

// A refused tileset leaves the file at `path` as it was; so does a failed write.
int qvf_save_tileset(QVF_TILESET *tileset, const char *path)
{
	if(!tileset_fits_format(tileset))
		return 0;
	return qvf_save_file_atomically(path, write_tileset, tileset);
}

/* Layers and maps. */

QVF_TILEMAP_LAYER *qvf_create_tilemap_layer(int width, int height)
{
	if(width < 0 || height < 0)
		return NULL;
	QVF_TILEMAP_LAYER *layer = (QVF_TILEMAP_LAYER *)calloc(1, sizeof(QVF_TILEMAP_LAYER));
	if(!layer)
		return NULL;
	layer->height = height;
	layer->data = (int16_t **)calloc(height > 0 ? height : 1, sizeof(int16_t *));
	if(!layer->data)
	{
		free(layer);
		return NULL;
	}
	for(int i = 0; i < height; i++)
	{
		layer->data[i] = (int16_t *)calloc(width > 0 ? width : 1, sizeof(int16_t));
		if(!layer->data[i])
		{
			qvf_destroy_tilemap_layer(layer);
			return NULL;
		}
	}
	layer->width = width;
	layer->scale = 1.0f;
	layer->speed_x = 1.0f;
	layer->speed_y = 1.0f;
	return layer;
}

void qvf_destroy_tilemap_layer(QVF_TILEMAP_LAYER *layer)
{
	if(!layer)
		return;
	for(int i = 0; i < layer->height; i++)
		free(layer->data[i]);
	free(layer->data);
	free(layer);
}

QVF_TILEMAP *qvf_create_tilemap(int width, int height, int layers)
{
	if(layers < 0 || layers > QVF_MAX_TILEMAP_LAYERS)
		return NULL;
	QVF_TILEMAP *tilemap = (QVF_TILEMAP *)calloc(1, sizeof(QVF_TILEMAP));
	if(!tilemap)
		return NULL;
	for(int i = 0; i < layers; i++)
	{
		QVF_TILEMAP_LAYER *layer = qvf_create_tilemap_layer(width, height);
		if(!layer)
		{
			qvf_destroy_tilemap(tilemap);
			return NULL;
		}
		tilemap->layer[tilemap->layers++] = layer;
	}
	return tilemap;
}

void qvf_destroy_tilemap(QVF_TILEMAP *tilemap)
{
	if(!tilemap)
		return;
	for(int i = 0; i < tilemap->layers && i < QVF_MAX_TILEMAP_LAYERS; i++)
		qvf_destroy_tilemap_layer(tilemap->layer[i]);
	free(tilemap);
}

// One row of little-endian tile numbers, each of which must fit a tileset.
static bool read_row(int16_t *row, int width, ALLEGRO_FILE *file)
{
	unsigned char *bytes = (unsigned char *)row;
	if(al_fread(file, bytes, (size_t)width * 2) != (size_t)width * 2)
		return false;
	for(int i = 0; i < width; i++)
	{
		row[i] = (int16_t)(uint16_t)(bytes[2 * i] | (bytes[2 * i + 1] << 8));
		if(row[i] < 0 || row[i] >= QVF_MAX_TILES)
			return false;
	}
	return true;
}

static bool read_layer_fields(QVF_TILEMAP_LAYER *layer, ALLEGRO_FILE *file)
{
	for(int i = 0; i < layer->height; i++)
	{
		if(!read_row(layer->data[i], layer->width, file))
			return false;
	}
	float *fields[6] = { &layer->x, &layer->y, &layer->z, &layer->scale, &layer->speed_x, &layer->speed_y };
	for(float *field : fields)
	{
		if(!read_float_field(file, field))
			return false;
	}
	layer->flags = al_fread32le(file);
	return qvf_file_ok(file);
}

static QVF_TILEMAP_LAYER *read_layer(ALLEGRO_FILE *file)
{
	int width = al_fread16le(file);
	int height = al_fread16le(file);
	// The tile numbers must be in the file before their rows are made.
	if(!qvf_file_ok(file) || width < 0 || height < 0 || !qvf_file_bytes_left(file, (int64_t)width * height * 2))
		return NULL;
	QVF_TILEMAP_LAYER *layer = qvf_create_tilemap_layer(width, height);
	if(layer && !read_layer_fields(layer, file))
	{
		qvf_destroy_tilemap_layer(layer);
		return NULL;
	}
	return layer;
}

static bool read_layers(QVF_TILEMAP *tilemap, ALLEGRO_FILE *file)
{
	int count = al_fread16le(file);
	if(!qvf_file_ok(file) || count < 0 || count > QVF_MAX_TILEMAP_LAYERS)
		return false;
	for(int i = 0; i < count; i++)
	{
		QVF_TILEMAP_LAYER *layer = read_layer(file);
		if(!layer)
			return false;
		tilemap->layer[tilemap->layers++] = layer;
	}
	tilemap->flags = al_fread32le(file);
	return qvf_file_ok(file);
}

QVF_TILEMAP *qvf_load_tilemap_f(ALLEGRO_FILE *file)
{
	unsigned char header[HEADER_SIZE];
	if(!read_header(file, tilemap_magic, header))
		return NULL;
	QVF_TILEMAP *tilemap = qvf_create_tilemap(0, 0, 0);
	if(!tilemap)
		return NULL;
	if(header[VERSION_OFFSET] != 0)
		return tilemap;
	if(!read_layers(tilemap, file))
	{
		qvf_destroy_tilemap(tilemap);
		return NULL;
	}
	return tilemap;
}

QVF_TILEMAP *qvf_load_tilemap(const char *path)
{
	ALLEGRO_FILE *file = al_fopen(path, "rb");
	if(!file)
		return NULL;
	QVF_TILEMAP *tilemap = qvf_load_tilemap_f(file);
	al_fclose(file);
	return tilemap;
}

// What the loader takes back: sizes the format's 16-bit fields hold, tile
// numbers a tileset can have and finite floats.
static bool layer_fits_format(const QVF_TILEMAP_LAYER *layer)
{
	if(!layer || layer->width < 0 || layer->width > INT16_MAX || layer->height < 0 || layer->height > INT16_MAX)
		return false;
	for(int i = 0; i < layer->height; i++)
	{
		for(int j = 0; j < layer->width; j++)
		{
			if(layer->data[i][j] < 0 || layer->data[i][j] >= QVF_MAX_TILES)
				return false;
		}
	}
	const float fields[6] = { layer->x, layer->y, layer->z, layer->scale, layer->speed_x, layer->speed_y };
	for(float field : fields)
	{
		if(!isfinite(field))
			return false;
	}
	return true;
}

static bool tilemap_fits_format(const QVF_TILEMAP *tilemap)
{
	if(!tilemap || tilemap->layers < 0 || tilemap->layers > QVF_MAX_TILEMAP_LAYERS)
		return false;
	for(int i = 0; i < tilemap->layers; i++)
	{
		if(!layer_fits_format(tilemap->layer[i]))
			return false;
	}
	return true;
}

static void save_layer(const QVF_TILEMAP_LAYER *layer, ALLEGRO_FILE *file)
{
	al_fwrite16le(file, (int16_t)layer->width);
	al_fwrite16le(file, (int16_t)layer->height);
	for(int i = 0; i < layer->height; i++)
	{
		for(int j = 0; j < layer->width; j++)
			al_fwrite16le(file, layer->data[i][j]);
	}
	const float fields[6] = { layer->x, layer->y, layer->z, layer->scale, layer->speed_x, layer->speed_y };
	for(float field : fields)
		qvf_fwrite_float(file, field);
	al_fwrite32le(file, layer->flags);
}

// A map the loader would refuse is not written at all.
int qvf_save_tilemap_f(QVF_TILEMAP *tilemap, ALLEGRO_FILE *file)
{
	if(!tilemap_fits_format(tilemap))
		return 0;
	write_header(file, tilemap_magic);
	al_fwrite16le(file, (int16_t)tilemap->layers);
	for(int i = 0; i < tilemap->layers; i++)
		save_layer(tilemap->layer[i], file);
	al_fwrite32le(file, tilemap->flags);
	return qvf_file_ok(file);
}

static bool write_tilemap(ALLEGRO_FILE *file, void *tilemap)
{
	return qvf_save_tilemap_f((QVF_TILEMAP *)tilemap, file);
}

// A refused map leaves the file at `path` as it was; so does a failed write.
int qvf_save_tilemap(QVF_TILEMAP *tilemap, const char *path)
{
	if(!tilemap_fits_format(tilemap))
		return 0;
	return qvf_save_file_atomically(path, write_tilemap, tilemap);
}

/* Drawing. */

// Steps 1 to 3 of both renderers: remember the batch and the blender, copy
// pixels on a solid layer, and hold one batch for the layer.
static void begin_layer(bool solid, bool *held, ALLEGRO_STATE *state)
{
	*held = al_is_bitmap_drawing_held();
	al_store_state(state, ALLEGRO_STATE_BLENDER);
	if(solid)
	{
		if(*held)
			al_hold_bitmap_drawing(false);
		al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
	}
	al_hold_bitmap_drawing(true);
}

// The batch is sent before the blender is restored, so that a solid layer's
// tiles are drawn with the copying blender; a batch held before stays held.
static void end_layer(bool solid, bool held, ALLEGRO_STATE *state)
{
	if(solid || !held)
		al_hold_bitmap_drawing(false);
	al_restore_state(state);
	if(held && solid)
		al_hold_bitmap_drawing(true);
}

static void draw_cell(
	QVF_TILESET *tileset, int number, int tick, float x, float y, float z, float scale, ALLEGRO_COLOR colour)
{
	int tile = qvf_get_tile(tileset, number, tick);
	if(tile >= 0)
		qvf_draw_scaled_animation(tileset->tile[tile]->animation, colour, tick, x, y, z, scale, 0);
}

static void render_static(const QVF_TILEMAP_LAYER *layer, QVF_TILESET *tileset, int tick, ALLEGRO_COLOR colour)
{
	bool solid = layer->flags & QVF_TILEMAP_LAYER_FLAG_SOLID;
	int last_row = qvf_virtual_display_height / tileset->height;
	int last_column = qvf_virtual_display_width / tileset->width;
	// A map smaller than the screen leaves the rest of the screen alone.
	if(last_row > layer->height - 1)
		last_row = layer->height - 1;
	if(last_column > layer->width - 1)
		last_column = layer->width - 1;
	bool held;
	ALLEGRO_STATE state;
	begin_layer(solid, &held, &state);
	for(int i = 0; i <= last_row; i++)
	{
		for(int j = 0; j <= last_column; j++)
		{
			float x = ((float)tileset->width * j) * layer->scale;
			float y = ((float)tileset->height * i) * layer->scale;
			draw_cell(tileset, layer->data[i][j], tick, x, y, 0.0f, layer->scale, colour);
		}
	}
	end_layer(solid, held, &state);
}

// The cells visited along one axis: from one before the first visible cell to
// one after the last. False when the projection gives no usable range.
static bool visible_cells(double first, double visible, long *from, long *to)
{
	if(!isfinite(first) || !isfinite(visible) || fabs(first) > MAX_FIRST_CELL || visible > MAX_VISIBLE_CELL)
		return false;
	long start = (long)first;
	if(first < 0)
		start--;
	*from = start - 1;
	*to = start + 1 + (long)visible;
	return true;
}

// A grid index wrapped into [0, size).
static long wrap_index(long index, long size)
{
	long wrapped = index % size;
	return wrapped < 0 ? wrapped + size : wrapped;
}

static void render_projected(
	const QVF_TILEMAP_LAYER *layer, QVF_TILESET *tileset, int tick, float cx, float cy, float cz, ALLEGRO_COLOR colour)
{
	bool solid = layer->flags & QVF_TILEMAP_LAYER_FLAG_SOLID;
	// 1. Depth factor and cell sizes.
	float d = layer->z - cz;
	float f = qvf_project_x(1.0f, d) - qvf_project_x(0.0f, d);
	float cw = tileset->width * layer->scale;
	float ch = tileset->height * layer->scale;
	double pw = cw * f;
	double ph = ch * f;
	if(!(pw > 0.0) || !(ph > 0.0))
		return;
	// 2. and 3. The columns and rows that can reach the screen.
	double fx = ((cx * layer->speed_x - layer->x) * f) / pw - qvf_project_x(0.0f, d) / pw;
	double fy = ((cy * layer->speed_y - layer->y) * f) / ph - qvf_project_y(0.0f, d) / ph;
	long c_from, c_to, r_from, r_to;
	if(!visible_cells(fx, qvf_virtual_display_width / pw, &c_from, &c_to)
		|| !visible_cells(fy, qvf_virtual_display_height / ph, &r_from, &r_to))
		return;
	// 4. The grid indices of the first cell, wrapped into the grid.
	long row = wrap_index(r_from, layer->height);
	long first_column = wrap_index(c_from, layer->width);
	bool held;
	ALLEGRO_STATE state;
	begin_layer(solid, &held, &state);
	for(long r = r_from; r <= r_to; r++)
	{
		const int16_t *data = layer->data[row];
		long column = first_column;
		for(long c = c_from; c <= c_to; c++)
		{
			if(data[column] != 0 || solid)
			{
				// The unwrapped cell places each repetition of the grid beside the last.
				float x = c * cw + layer->x - cx * layer->speed_x;
				float y = r * ch + layer->y - cy * layer->speed_y;
				draw_cell(tileset, data[column], tick, x, y, d, layer->scale, colour);
			}
			if(++column == layer->width)
				column = 0;
		}
		if(++row == layer->height)
			row = 0;
	}
	end_layer(solid, held, &state);
}

void qvf_render_tilemap(
	QVF_TILEMAP *tilemap, QVF_TILESET *tileset, int layer, int tick, float x, float y, float z, ALLEGRO_COLOR colour)
{
	if(!tilemap || !tileset || layer < 0 || layer >= tilemap->layers || layer >= QVF_MAX_TILEMAP_LAYERS)
		return;
	const QVF_TILEMAP_LAYER *l = tilemap->layer[layer];
	if(!l || !l->data || l->width <= 0 || l->height <= 0 || tileset->width <= 0 || tileset->height <= 0)
		return;
	if(l->flags & QVF_TILEMAP_LAYER_FLAG_STATIC)
		render_static(l, tileset, tick, colour);
	else
		render_projected(l, tileset, tick, x, y, z, colour);
}
