// Collision tilemaps: wrapped lookups, edge crossings, slopes, flush and walk
// positions, and the "QVF_CTILEMAP" file.
#include "qvf/collision_tilemap.h"
#include "qvf/file.h"
#include "qvf/file_utils.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define CTILEMAP_HEADER_SIZE    16
#define CTILEMAP_MAGIC_SIZE     13
#define CTILEMAP_VERSION_OFFSET 15

static const char ctilemap_magic[CTILEMAP_MAGIC_SIZE] = "QVF_CTILEMAP";

/* Creation. */

QVF_COLLISION_TILEMAP *qvf_create_collision_tilemap(int width, int height, int tile_width, int tile_height)
{
	if(width <= 0 || height <= 0 || tile_width <= 0 || tile_height <= 0)
		return NULL;
	QVF_COLLISION_TILEMAP *map = (QVF_COLLISION_TILEMAP *)calloc(1, sizeof(QVF_COLLISION_TILEMAP));
	if(!map)
		return NULL;
	map->tile = (QVF_COLLISION_TILE **)calloc(height, sizeof(QVF_COLLISION_TILE *));
	map->width = width;
	map->height = height;
	map->tile_width = tile_width;
	map->tile_height = tile_height;
	for(int i = 0; map->tile && i < height; i++)
	{
		map->tile[i] = (QVF_COLLISION_TILE *)calloc(width, sizeof(QVF_COLLISION_TILE));
		if(!map->tile[i])
			break;
	}
	if(!map->tile || !map->tile[height - 1])
	{
		qvf_destroy_collision_tilemap(map);
		return NULL;
	}
	return map;
}

void qvf_destroy_collision_tilemap(QVF_COLLISION_TILEMAP *map)
{
	if(!map)
		return;
	for(int i = 0; map->tile && i < map->height; i++)
	{
		for(int j = 0; map->tile[i] && j < map->width; j++)
		{
			free(map->tile[i][j].slope);
			free(map->tile[i][j].data);
		}
		free(map->tile[i]);
	}
	free(map->tile);
	free(map);
}

/* The file. */

static int slope_size(const QVF_COLLISION_TILEMAP *map)
{
	return map->tile_width > map->tile_height ? map->tile_width : map->tile_height;
}

// The values a tile's list is taken to hold.
static int data_values(const QVF_COLLISION_TILE *tile)
{
	if(!tile->data)
		return 0;
	return tile->data_count > 1 ? tile->data_count : 1;
}

static bool read_tile(const QVF_COLLISION_TILEMAP *map, QVF_COLLISION_TILE *tile, ALLEGRO_FILE *file)
{
	if(map->flags & QVF_COLLISION_TILEMAP_FLAG_USER_DATA)
	{
		// 1 to 127 values follow; 0 or a byte of 128 or more means none.
		int count = (int8_t)al_fgetc(file);
		if(!qvf_file_ok(file))
			return false;
		if(count > 0)
		{
			tile->data = (int32_t *)malloc(count * sizeof(int32_t));
			if(!tile->data)
				return false;
			for(int i = 0; i < count; i++)
				tile->data[i] = al_fread32le(file);
			tile->data_count = count;
		}
	}
	if(map->flags & QVF_COLLISION_TILEMAP_FLAG_SLOPES)
	{
		int present = al_fgetc(file);
		if(!qvf_file_ok(file))
			return false;
		if(present != 0)
		{
			size_t size = slope_size(map);
			tile->slope = (int8_t *)malloc(size);
			if(!tile->slope || al_fread(file, tile->slope, size) != size)
				return false;
		}
	}
	tile->flags = al_fread32le(file);
	return qvf_file_ok(file);
}

// The four sizes and the flags, then every tile record; the records' smallest
// possible size must be in the file before the grid is made.
static QVF_COLLISION_TILEMAP *read_map(ALLEGRO_FILE *file)
{
	int width = al_fread16le(file);
	int height = al_fread16le(file);
	int tile_width = al_fread16le(file);
	int tile_height = al_fread16le(file);
	int flags = al_fread32le(file);
	int record = 4 + ((flags & QVF_COLLISION_TILEMAP_FLAG_USER_DATA) ? 1 : 0)
		+ ((flags & QVF_COLLISION_TILEMAP_FLAG_SLOPES) ? 1 : 0);
	if(!qvf_file_ok(file) || width <= 0 || height <= 0 || !qvf_file_bytes_left(file, (int64_t)width * height * record))
		return NULL;
	QVF_COLLISION_TILEMAP *map = qvf_create_collision_tilemap(width, height, tile_width, tile_height);
	if(!map)
		return NULL;
	map->flags = flags;
	for(int i = 0; i < height; i++)
	{
		for(int j = 0; j < width; j++)
		{
			if(!read_tile(map, &map->tile[i][j], file))
			{
				qvf_destroy_collision_tilemap(map);
				return NULL;
			}
		}
	}
	return map;
}

QVF_COLLISION_TILEMAP *qvf_load_collision_tilemap_f(ALLEGRO_FILE *file)
{
	unsigned char header[CTILEMAP_HEADER_SIZE + 1] = { 0 };
	if(!file)
		return NULL;
	// 1. A short header is reported and still tested.
	if(al_fread(file, header, CTILEMAP_HEADER_SIZE) != CTILEMAP_HEADER_SIZE)
		printf("read failed\n");
	// 2. The magic text and its zero byte.
	if(memcmp(header, ctilemap_magic, CTILEMAP_MAGIC_SIZE) != 0)
	{
		printf("collision header fail %s\n", (const char *)header);
		return NULL;
	}
	// 3. The only version there is.
	if(header[CTILEMAP_VERSION_OFFSET] != 0)
		return NULL;
	// 4. The sizes, the flags and every tile.
	return read_map(file);
}

QVF_COLLISION_TILEMAP *qvf_load_collision_tilemap(const char *path)
{
	ALLEGRO_FILE *file = al_fopen(path, "rb");
	if(!file)
		return NULL;
	QVF_COLLISION_TILEMAP *map = qvf_load_collision_tilemap_f(file);
	al_fclose(file);
	return map;
}

static void save_tile(const QVF_COLLISION_TILEMAP *map, const QVF_COLLISION_TILE *tile, ALLEGRO_FILE *file)
{
	if(map->flags & QVF_COLLISION_TILEMAP_FLAG_USER_DATA)
	{
		int count = data_values(tile);
		if(count > QVF_COLLISION_TILE_MAX_DATA)
			count = QVF_COLLISION_TILE_MAX_DATA;
		al_fputc(file, count);
		for(int i = 0; i < count; i++)
			al_fwrite32le(file, tile->data[i]);
	}
	if(map->flags & QVF_COLLISION_TILEMAP_FLAG_SLOPES)
	{
		al_fputc(file, tile->slope ? 1 : 0);
		if(tile->slope)
			al_fwrite(file, tile->slope, slope_size(map));
	}
	al_fwrite32le(file, tile->flags);
}

// Sizes the loader takes back: positive, within the format's 16-bit fields.
static bool map_fits_format(const QVF_COLLISION_TILEMAP *map)
{
	if(!map || !map->tile)
		return false;
	const int sizes[4] = { map->width, map->height, map->tile_width, map->tile_height };
	for(int size : sizes)
	{
		if(size <= 0 || size > INT16_MAX)
			return false;
	}
	return true;
}

// A map the loader would refuse is not written at all.
int qvf_save_collision_tilemap_f(QVF_COLLISION_TILEMAP *map, ALLEGRO_FILE *file)
{
	if(!map_fits_format(map))
		return 0;
	const int sizes[4] = { map->width, map->height, map->tile_width, map->tile_height };
	unsigned char header[CTILEMAP_HEADER_SIZE] = { 0 };
	memcpy(header, ctilemap_magic, CTILEMAP_MAGIC_SIZE);
	al_fwrite(file, header, CTILEMAP_HEADER_SIZE);
	for(int size : sizes)
		al_fwrite16le(file, (int16_t)size);
	al_fwrite32le(file, map->flags);
	for(int i = 0; i < map->height; i++)
	{
		for(int j = 0; j < map->width; j++)
			save_tile(map, &map->tile[i][j], file);
	}
	return qvf_file_ok(file);
}

static bool write_map(ALLEGRO_FILE *file, void *map)
{
	return qvf_save_collision_tilemap_f((QVF_COLLISION_TILEMAP *)map, file);
}

// A refused map leaves the file at `path` as it was; so does a failed write.
int qvf_save_collision_tilemap(QVF_COLLISION_TILEMAP *map, const char *path)
{
	if(!map_fits_format(map))
		return 0;
	return qvf_save_file_atomically(path, write_map, map);
}

/* Lookups. */

// The remainder of a by b in [0, b); a position that is not finite counts as 0.
static float remainder_of(float a, float b)
{
	if(!isfinite(a))
		return 0.0f;
	float r = fmodf(a, b);
	if(r < 0.0f)
		r += b;
	// A tiny negative remainder rounds up to b itself: it lies on the boundary.
	return r < b ? r : 0.0f;
}

static float row_top(const QVF_COLLISION_TILEMAP *map, float v)
{
	return (float)(floor((double)v / map->tile_height) * map->tile_height);
}

static float column_left(const QVF_COLLISION_TILEMAP *map, float v)
{
	return (float)(floor((double)v / map->tile_width) * map->tile_width);
}

// The cell of a wrapped position along one axis.
static int wrapped_cell(float v, int cells, int cell_size)
{
	int cell = (int)(remainder_of(v, (float)cells * cell_size) / cell_size);
	return cell < cells ? cell : cells - 1;
}

int qvf_get_collision_tile_x(QVF_COLLISION_TILEMAP *map, float x)
{
	return wrapped_cell(x, map->width, map->tile_width);
}

int qvf_get_collision_tile_y(QVF_COLLISION_TILEMAP *map, float y)
{
	return wrapped_cell(y, map->height, map->tile_height);
}

QVF_COLLISION_TILE *qvf_get_collision_tile(QVF_COLLISION_TILEMAP *map, float x, float y)
{
	return &map->tile[qvf_get_collision_tile_y(map, y)][qvf_get_collision_tile_x(map, x)];
}

int qvf_get_collision_tilemap_flag(QVF_COLLISION_TILEMAP *map, float x, float y, int flags)
{
	return qvf_get_collision_tile(map, x, y)->flags & flags;
}

int qvf_get_collision_tilemap_data(QVF_COLLISION_TILEMAP *map, float x, float y, int index)
{
	const QVF_COLLISION_TILE *tile = qvf_get_collision_tile(map, x, y);
	if(index < 0 || index >= data_values(tile))
		return 0;
	return tile->data[index];
}

int qvf_check_collision_tilemap_flag(QVF_COLLISION_TILEMAP *map, float x, float y, int flags, int not_flags)
{
	int tile_flags = qvf_get_collision_tile(map, x, y)->flags;
	return (tile_flags & flags) && !(tile_flags & not_flags) ? 1 : 0;
}

// The height map's entry at a pixel column (row) inside the tile; a tile
// without a height map is flat on its top (left) side.
static float height_at(const QVF_COLLISION_TILEMAP *map, const QVF_COLLISION_TILE *tile, float inside)
{
	int i = (int)inside;
	if(!tile->slope || i < 0 || i >= slope_size(map))
		return 0.0f;
	return tile->slope[i];
}

// The tile under an edge's reference point (point 0) at the object's position.
static QVF_COLLISION_TILE *tile_at_point(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map, const float *point)
{
	return qvf_get_collision_tile(map, o->x + point[0], o->y + point[1]);
}

static bool has_all(const QVF_COLLISION_TILE *tile, int flags)
{
	return (tile->flags & flags) == flags;
}

/* Edge tests. */

// Walks an edge's points: a point crossed a tile boundary when the remainder of
// its coordinate grew (`grows`: moving up or left) or shrank (down or right).
// 1 at the first crossing point whose new tile has `flag`.
static int edge_hit(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map, const QVF_COLLISION_LIST *list, bool vertical,
	bool grows, int flag, bool *crossed)
{
	float size = vertical ? map->tile_height : map->tile_width;
	int count = list->count < QVF_COLLISION_MAX_POINTS ? list->count : QVF_COLLISION_MAX_POINTS;
	for(int i = 0; i < count; i++)
	{
		const float *p = list->point[i];
		float before = remainder_of(vertical ? o->old_y + p[1] : o->old_x + p[0], size);
		float after = remainder_of(vertical ? o->y + p[1] : o->x + p[0], size);
		if(grows ? before < after : before > after)
		{
			*crossed = true;
			if(tile_at_point(o, map, p)->flags & flag)
				return 1;
		}
	}
	return 0;
}

int qvf_check_tilemap_collision_top(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map)
{
	bool crossed = false;
	if(o->top.count <= 0 || !(o->dy < 0))
		return 0;
	return edge_hit(o, map, &o->top, true, true, QVF_COLLISION_FLAG_SOLID_BOTTOM, &crossed);
}

int qvf_check_tilemap_collision_left(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map)
{
	bool crossed = false;
	if(o->left.count <= 0 || !(o->dx < 0))
		return 0;
	return edge_hit(o, map, &o->left, false, true, QVF_COLLISION_FLAG_SOLID_RIGHT, &crossed);
}

int qvf_check_tilemap_collision_right(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map)
{
	bool crossed = false;
	if(o->right.count <= 0 || !(o->dx > 0))
		return 0;
	return edge_hit(o, map, &o->right, false, false, QVF_COLLISION_FLAG_SOLID_LEFT, &crossed);
}

// The bottom reference point's move, for the slope analysis: its y before and
// after, and its pixel column inside the tile before and after.
typedef struct SLOPE_MOVE
{
	QVF_COLLISION_TILEMAP *map;
	float old_y, new_y;
	float c_old, c_new;
} SLOPE_MOVE;

// The surface of a tile at a column inside it, in the row holding row_y.
static float surface(const SLOPE_MOVE *m, const QVF_COLLISION_TILE *tile, float column, float row_y)
{
	return height_at(m->map, tile, column) + row_top(m->map, row_y);
}

// The point was on or above the surface and is now below it.
static bool drops_through(const SLOPE_MOVE *m, const QVF_COLLISION_TILE *tile, float column, float row_y)
{
	float s = surface(m, tile, column, row_y);
	return tile->slope && m->old_y <= s && s < m->new_y;
}

// The surface in the new row rose above the point as it moved sideways.
static bool rose_above(const SLOPE_MOVE *m, const QVF_COLLISION_TILE *tile)
{
	return tile->slope && m->old_y <= surface(m, tile, m->c_old, m->new_y)
		&& surface(m, tile, m->c_new, m->new_y) < m->old_y;
}

// The bottom test prints its slope analysis as it goes (the tests that look
// at a tile, the one that hit): a trace for a developer fitting a height map
// to its art, on standard output as the collision loader's own reports are.
static int hit(const char *test)
{
	printf("%s\n", test);
	return 1;
}

// Step 8: the point changed tiles.
static int changed_tile_hit(const SLOPE_MOVE *m, const QVF_COLLISION_TILE *n, const QVF_COLLISION_TILE *o,
	const QVF_COLLISION_TILE *v, const QVF_COLLISION_TILE *h)
{
	printf("pregap\n");
	if(drops_through(m, n, m->c_new, m->new_y))
		return hit("test 4");
	if(o->slope)
		printf("would 5\n");
	if(drops_through(m, o, m->c_old, m->old_y))
		return hit("test 5");
	if(h->slope)
		printf("would 8\n");
	if(drops_through(m, h, m->c_new, m->old_y))
		return hit("test 8");
	if(v->slope && n->slope)
	{
		printf("would 9\n");
		if(rose_above(m, v))
			return hit("test 9");
	}
	return 0;
}

// Steps 4 to 8 of the bottom test, for the reference point's four tiles.
static int slope_hit(const SLOPE_MOVE *m, const QVF_COLLISION_TILE *n, const QVF_COLLISION_TILE *o,
	const QVF_COLLISION_TILE *v, const QVF_COLLISION_TILE *h, bool crossed)
{
	// 5. Still in its tile: it dropped through that tile's surface.
	if(n == o && drops_through(m, n, m->c_new, m->new_y))
		return hit("test 1");
	// 6. Crossed into the next row, off the tile reached sideways: that tile, then the new one.
	if(n != h && crossed)
	{
		if(drops_through(m, h, m->c_new, m->old_y))
			return hit("test 2");
		if(!n->slope)
			return n == o ? 0 : changed_tile_hit(m, n, o, v, h);
		if(drops_through(m, n, m->c_new, m->new_y))
			return hit("test 2b");
	}
	// 7. The surface rose above it as it moved sideways.
	if(n == v && rose_above(m, n))
		return hit("test 3");
	// 8. It changed tiles.
	return n == o ? 0 : changed_tile_hit(m, n, o, v, h);
}

int qvf_check_tilemap_collision_bottom(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map)
{
	if(o->bottom.count <= 0 || !(o->dy > 0))
		return 0;
	// 1. Every bottom point against the solid tops of the tiles it crossed into.
	bool crossed = false;
	if(edge_hit(o, map, &o->bottom, true, false, QVF_COLLISION_FLAG_SOLID_TOP, &crossed))
		return 1;
	// 2. The reference point now and before the move, and its four tiles.
	const float *b = o->bottom.point[0];
	float px = o->x + b[0], py = o->y + b[1];
	float qx = o->old_x + b[0], qy = o->old_y + b[1];
	const QVF_COLLISION_TILE *tn = qvf_get_collision_tile(map, px, py);
	const QVF_COLLISION_TILE *to = qvf_get_collision_tile(map, qx, qy);
	const QVF_COLLISION_TILE *tv = qvf_get_collision_tile(map, qx, py);
	const QVF_COLLISION_TILE *th = qvf_get_collision_tile(map, px, qy);
	// 3. Only a slope under it, or beside it after a crossing, needs the analysis.
	// The printed lines are the analysis's trace (see hit).
	if(tv->flags & QVF_COLLISION_FLAG_SLOPE)
		printf("pxslope\n");
	if(!(tn->flags & QVF_COLLISION_FLAG_SLOPE) && !(tv->flags & QVF_COLLISION_FLAG_SLOPE)
		&& !(crossed && (th->flags & QVF_COLLISION_FLAG_SLOPE)))
		return 0;
	// 4. The rows and in-tile columns of the move, then the tests in order.
	SLOPE_MOVE m = { map, qy, py, remainder_of(qx, map->tile_width), remainder_of(px, map->tile_width) };
	if(tn->slope && surface(&m, tn, m.c_new, py) < py)
		printf("slope overlap\n");
	if(m.c_new < m.c_old)
		printf("xcross\n");
	return slope_hit(&m, tn, to, tv, th, crossed);
}

int qvf_check_tilemap_collision_slope(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map)
{
	const int slope = QVF_COLLISION_FLAG_SLOPE;
	if(o->dy > 0)
		return has_all(tile_at_point(o, map, o->top.point[0]), slope | QVF_COLLISION_FLAG_SOLID_BOTTOM);
	return has_all(tile_at_point(o, map, o->bottom.point[0]), slope | QVF_COLLISION_FLAG_SOLID_TOP)
		|| has_all(tile_at_point(o, map, o->left.point[0]), slope | QVF_COLLISION_FLAG_SOLID_RIGHT)
		|| has_all(tile_at_point(o, map, o->right.point[0]), slope | QVF_COLLISION_FLAG_SOLID_LEFT);
}

int qvf_check_tilemap_collision(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map)
{
	(void)o;
	(void)map;
	return 0;
}

/* Positions. */

float qvf_get_tilemap_collision_x(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map)
{
	float left = o->left.point[0][0];
	float right = o->right.point[0][0];
	// Moved left: the left edge goes to the left side of the next column.
	if(o->old_x > o->x)
		return column_left(map, o->x + left) + map->tile_width - truncf(left);
	// Moved right: the right edge goes one pixel left of the column it reached.
	if(o->old_x < o->x)
		return column_left(map, o->x + right) - (right - left) - 1 - truncf(left);
	return o->x;
}

float qvf_get_tilemap_collision_y(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map)
{
	float top = o->top.point[0][1];
	const float *b = o->bottom.point[0];
	if(o->old_y > o->y)
		return row_top(map, o->y + top) + map->tile_height - truncf(top);
	if(o->old_y == o->y)
		return o->y;
	const int slope = QVF_COLLISION_FLAG_SLOPE;
	if(!qvf_get_collision_tilemap_flag(map, o->x + b[0], o->y + b[1], slope)
		&& !qvf_get_collision_tilemap_flag(map, o->x + b[0], o->old_y + b[1], slope))
		return row_top(map, o->y + b[1]) - truncf(b[1] - top) - 1 - truncf(top);
	return qvf_get_tilemap_walk_position(o, map, QVF_COLLISION_WALK);
}

float qvf_get_tilemap_walk_position(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map, int flags)
{
	if(!(flags & QVF_COLLISION_WALK))
		return 0.0f;
	const int floor_flag = QVF_COLLISION_FLAG_SOLID_TOP;
	const int slope_floor = QVF_COLLISION_FLAG_SOLID_TOP | QVF_COLLISION_FLAG_SLOPE;
	float px = o->x + o->bottom.point[0][0];
	float py = o->y + o->bottom.point[0][1];
	float k = o->bottom.point[0][1] - o->top.point[0][1];
	float th = map->tile_height;
	float c = remainder_of(px, map->tile_width);
	const QVF_COLLISION_TILE *g = qvf_get_collision_tile(map, px, py);
	const QVF_COLLISION_TILE *below = qvf_get_collision_tile(map, px, py + th);
	const QVF_COLLISION_TILE *above = qvf_get_collision_tile(map, px, py - th);
	// 1. to 3. A slope floor here, one row below or one row above.
	if(has_all(g, slope_floor))
		return height_at(map, g, c) + truncf(row_top(map, py) - k) - 1;
	if(has_all(below, slope_floor))
		return height_at(map, below, c) + truncf(row_top(map, py + th) - k) - 1;
	if(has_all(above, slope_floor))
		return row_top(map, py - th) - k + height_at(map, above, c) - 1;
	// 4. and 5. A flat floor here or one row below.
	if(g->flags & floor_flag)
		return row_top(map, py) - truncf(k) - 1;
	if(below->flags & floor_flag)
		return row_top(map, py + th) - truncf(k) - 1;
	return o->y;
}

float qvf_get_tilemap_slope_y(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map)
{
	const float *t = o->top.point[0];
	const float *b = o->bottom.point[0];
	const QVF_COLLISION_TILE *tile = tile_at_point(o, map, t);
	if(tile->flags & (QVF_COLLISION_FLAG_SLOPE | QVF_COLLISION_FLAG_SOLID_BOTTOM))
		return height_at(map, tile, remainder_of(o->x + t[0], map->tile_width)) + row_top(map, o->y + t[1]);
	tile = tile_at_point(o, map, b);
	if(tile->flags & (QVF_COLLISION_FLAG_SLOPE | QVF_COLLISION_FLAG_SOLID_TOP))
		return row_top(map, o->y + b[1]) - (b[1] - t[1])
			+ height_at(map, tile, remainder_of(o->x + b[0], map->tile_width));
	return o->y;
}

float qvf_get_tilemap_slope_x(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map)
{
	// The height map read by pixel row, as a wall profile.
	const float *l = o->left.point[0];
	const float *r = o->right.point[0];
	const QVF_COLLISION_TILE *tile = tile_at_point(o, map, l);
	if(tile->flags & (QVF_COLLISION_FLAG_SLOPE | QVF_COLLISION_FLAG_SOLID_RIGHT))
		return column_left(map, o->x + l[0]) + height_at(map, tile, remainder_of(o->y + l[1], map->tile_height));
	tile = tile_at_point(o, map, r);
	if(tile->flags & (QVF_COLLISION_FLAG_SLOPE | QVF_COLLISION_FLAG_SOLID_LEFT))
		return column_left(map, o->x + r[0]) + height_at(map, tile, remainder_of(o->y + r[1], map->tile_height));
	return o->x;
}

float qvf_find_edge_top(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map)
{
	(void)map;
	return o->y;
}

float qvf_find_edge_bottom(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map)
{
	const float *b = o->bottom.point[0];
	float k = b[1] - o->top.point[0][1];
	float px = o->x + b[0], py = o->y + b[1];
	const QVF_COLLISION_TILE *tile = qvf_get_collision_tile(map, px, py);
	if(!(tile->flags & QVF_COLLISION_FLAG_SOLID_TOP))
		return o->y;
	if(tile->flags & QVF_COLLISION_FLAG_SLOPE)
		return row_top(map, py) - k + height_at(map, tile, remainder_of(px, map->tile_width));
	return row_top(map, py) - truncf(k);
}

float qvf_find_edge_left(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map)
{
	(void)map;
	return o->x;
}

float qvf_find_edge_right(QVF_COLLISION_OBJECT *o, QVF_COLLISION_TILEMAP *map)
{
	(void)map;
	return o->x;
}
