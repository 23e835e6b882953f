// Collision objects: boxes sampled by edge points, their movement, overlap and
// push-out tests, and the "QVF_COBJECT" file.
#include "qvf/collision.h"
#include "qvf/file.h"
#include "qvf/file_utils.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Stores a box as four lists of points relative to a movable origin, so moving an object only
// changes its x and y while the lists stay as built. Creating, loading and rebuilding all end in
// build_lists. Point 0 of each list carries that edge's fixed coordinate, and the getters, the
// overlap test, the push-out positions and the saver read only that point. The move functions
// record dx and dy, which choose the push-out side, so a move has to come before the collision
// position is asked for.
#define COBJECT_HEADER_SIZE    16
#define COBJECT_MAGIC_SIZE     12
#define COBJECT_VERSION_OFFSET 15

// Point 0 and the end point leave this many places for the stepped points.
#define MAX_STEPS (QVF_COLLISION_MAX_POINTS - 2)

static const char cobject_magic[COBJECT_MAGIC_SIZE] = "QVF_COBJECT";

// Reads one float field into *value; false when the file ends inside it.
static bool read_float_field(ALLEGRO_FILE *file, float *value)
{
	*value = qvf_fread_float(file);
	return qvf_file_ok(file);
}

/* Building the edge lists. */

static void add_point(QVF_COLLISION_LIST *list, float x, float y)
{
	// Full lists drop further points. build_lists stays within the limit: one centre point, at
	// most 30 steps and one end point make 32.
	if(list->count >= QVF_COLLISION_MAX_POINTS)
		return;
	list->point[list->count][0] = x;
	list->point[list->count][1] = y;
	list->count++;
}

// The running positions start, start + spacing, ... below start + length. A
// spacing below 1 counts as 1, and a spacing too fine for the list's room is
// widened so the steps still cover the whole edge evenly.
static int edge_steps(float start, float length, int spacing, float *value)
{
	int count = 0;
	// Written as a negation so that a NaN length is turned away along with zero and negative ones.
	if(!(length > 0))
		return 0;
	double step = spacing > 0 ? spacing : 1;
	// A length of 100 with spacing 1 gives ceil(100 / 30) = 4, so the steps run 0, 4, ... 96: 25
	// points instead of 30 that would stop at 29.
	double fit = ceil((double)length / MAX_STEPS);
	if(step < fit)
		step = fit;
	float end = start + length;
	// The count test keeps writes inside the caller's MAX_STEPS array, and also ends the loop when
	// v is so large that adding the step no longer changes it.
	for(float v = start; v < end && count < MAX_STEPS; v += (float)step)
		value[count++] = v;
	return count;
}

// Edges are inclusive pixels: x 0 and w 32 put the right edge at 31. With spacing 16 the top list
// becomes x = 16 (centre), 0, 16, 31. The centre must be added first because other code takes
// point 0 as the edge's reference.
static void build_lists(QVF_COLLISION_OBJECT *o, float x, float y, float w, float h, int sx, int sy)
{
	float cx = (float)(x + w * 0.5);
	float cy = (float)(y + h * 0.5);
	float x1 = x + w - 1;
	float y1 = y + h - 1;
	float xs[MAX_STEPS], ys[MAX_STEPS];
	int nx = edge_steps(x, w, sx, xs);
	int ny = edge_steps(y, h, sy, ys);

	o->top.count = o->bottom.count = o->left.count = o->right.count = 0;
	add_point(&o->top, cx, y);
	add_point(&o->bottom, cx, y1);
	for(int i = 0; i < nx; i++)
	{
		add_point(&o->top, xs[i], y);
		add_point(&o->bottom, xs[i], y1);
	}
	add_point(&o->top, x1, y);
	add_point(&o->bottom, x1, y1);

	add_point(&o->left, x, cy);
	add_point(&o->right, x1, cy);
	for(int i = 0; i < ny; i++)
	{
		add_point(&o->left, x, ys[i]);
		add_point(&o->right, x1, ys[i]);
	}
	add_point(&o->left, x, y1);
	add_point(&o->right, x1, y1);
}

QVF_COLLISION_OBJECT *qvf_create_collision_object(
	float x, float y, float w, float h, int spacing_x, int spacing_y, int flags)
{
	// The zeroed memory gives old_x, old_y, dx and dy their starting values; the rebuild below
	// does not write them.
	QVF_COLLISION_OBJECT *object = (QVF_COLLISION_OBJECT *)calloc(1, sizeof(QVF_COLLISION_OBJECT));
	if(!object)
		return NULL;
	qvf_recreate_collision_object(object, x, y, w, h, spacing_x, spacing_y, flags);
	return object;
}

void qvf_recreate_collision_object(
	QVF_COLLISION_OBJECT *object, float x, float y, float w, float h, int spacing_x, int spacing_y, int flags)
{
	build_lists(object, x, y, w, h, spacing_x, spacing_y);
	// The box offset now lives in the points, so the origin starts at 0; storing x here as well
	// would count the offset twice.
	object->x = 0;
	object->y = 0;
	object->flags = flags;
}

void qvf_destroy_collision_object(QVF_COLLISION_OBJECT *object)
{
	// The four lists are stored inside the object, so one free releases everything, and NULL is
	// accepted.
	free(object);
}

/* The file. */

QVF_COLLISION_OBJECT *qvf_load_collision_object_f(ALLEGRO_FILE *file, int spacing_x, int spacing_y)
{
	unsigned char header[COBJECT_HEADER_SIZE];
	float box[4];

	if(al_fread(file, header, COBJECT_HEADER_SIZE) != COBJECT_HEADER_SIZE)
		return NULL;
	// The 12 bytes compared include the text's terminating zero, so a longer word with the same
	// beginning does not match.
	if(memcmp(header, cobject_magic, COBJECT_MAGIC_SIZE) != 0)
		return NULL;
	QVF_COLLISION_OBJECT *object = qvf_create_collision_object(0, 0, 32, 32, 32, 32, 0);
	if(!object)
		return NULL;
	// A non-zero version byte yields the default 32 by 32 box with the rest of the file unread,
	// not NULL.
	if(header[COBJECT_VERSION_OFFSET] != 0)
		return object;

	for(int i = 0; i < 4; i++)
	{
		// Infinities and NaN are refused here because they would spread into every edge point and
		// comparison.
		if(!read_float_field(file, &box[i]) || !isfinite(box[i]))
		{
			qvf_destroy_collision_object(object);
			return NULL;
		}
	}
	unsigned char flag_bytes[4];
	// Read as raw bytes so the count reveals a short file; al_fread32le signals failure with -1,
	// which is also a possible flags value. The unsigned casts below keep the top byte's shift out
	// of signed overflow.
	if(al_fread(file, flag_bytes, 4) != 4)
	{
		qvf_destroy_collision_object(object);
		return NULL;
	}
	int32_t flags = (int32_t)((uint32_t)flag_bytes[0] | (uint32_t)flag_bytes[1] << 8 | (uint32_t)flag_bytes[2] << 16
		| (uint32_t)flag_bytes[3] << 24);
	qvf_recreate_collision_object(object, box[0], box[1], box[2], box[3], spacing_x, spacing_y, flags);
	return object;
}

QVF_COLLISION_OBJECT *qvf_load_collision_object(const char *path, int spacing_x, int spacing_y)
{
	ALLEGRO_FILE *file = al_fopen(path, "rb");
	if(!file)
		return NULL;
	// The stream loader leaves the file open on every path, so closing it is done here for success
	// and failure alike.
	QVF_COLLISION_OBJECT *object = qvf_load_collision_object_f(file, spacing_x, spacing_y);
	al_fclose(file);
	return object;
}

int qvf_save_collision_object_f(QVF_COLLISION_OBJECT *object, ALLEGRO_FILE *file)
{
	// The zero fill also sets the version byte to 0, the value the loader needs to read the box.
	unsigned char header[COBJECT_HEADER_SIZE] = { 0 };
	memcpy(header, cobject_magic, COBJECT_MAGIC_SIZE);
	bool written = al_fwrite(file, header, COBJECT_HEADER_SIZE) == COBJECT_HEADER_SIZE;

	float left = object->left.point[0][0];
	float top = object->top.point[0][1];
	written = written && qvf_fwrite_float(file, left);
	written = written && qvf_fwrite_float(file, top);
	// Adding 1 undoes the inclusive edge: 31 - 0 + 1 gives back width 32. Position and spacing are
	// not written, which is why the loader takes spacing from its caller.
	written = written && qvf_fwrite_float(file, object->right.point[0][0] - left + 1);
	written = written && qvf_fwrite_float(file, object->bottom.point[0][1] - top + 1);
	written = written && al_fwrite32le(file, object->flags) == 4;
	return written && !al_ferror(file);
}

static bool write_collision_object(ALLEGRO_FILE *file, void *object)
{
	return qvf_save_collision_object_f((QVF_COLLISION_OBJECT *)object, file) != 0;
}

// Through a temporary file: a save that fails part way leaves the file at
// `path` as it was.
int qvf_save_collision_object(QVF_COLLISION_OBJECT *object, const char *path)
{
	return qvf_save_file_atomically(path, write_collision_object, object) ? 1 : 0;
}

/* Movement. */

void qvf_move_collision_object_x(QVF_COLLISION_OBJECT *object, float x)
{
	// The old position must be saved before x is overwritten, since dx is taken from it. Putting
	// an object back after a hit through this function also replaces dx with the correction.
	object->old_x = object->x;
	object->x = x;
	object->dx = x - object->old_x;
}

void qvf_move_collision_object_y(QVF_COLLISION_OBJECT *object, float y)
{
	object->old_y = object->y;
	object->y = y;
	object->dy = y - object->old_y;
}

void qvf_move_collision_object_xy(QVF_COLLISION_OBJECT *object, float x, float y)
{
	qvf_move_collision_object_x(object, x);
	qvf_move_collision_object_y(object, y);
}

/* Edges and tests. */

float qvf_get_collision_object_left_x(QVF_COLLISION_OBJECT *object)
{
	return object->x + object->left.point[0][0];
}

float qvf_get_collision_object_right_x(QVF_COLLISION_OBJECT *object)
{
	return object->x + object->right.point[0][0];
}

float qvf_get_collision_object_top_x(QVF_COLLISION_OBJECT *object)
{
	return object->y + object->top.point[0][1];
}

float qvf_get_collision_object_bottom_x(QVF_COLLISION_OBJECT *object)
{
	return object->y + object->bottom.point[0][1];
}

int qvf_check_object_collision(QVF_COLLISION_OBJECT *a, QVF_COLLISION_OBJECT *b)
{
	// Touching pixels count as overlap: a box covering 0 to 31 hits one starting at 31 but not one
	// starting at 32.
	return qvf_get_collision_object_bottom_x(b) >= qvf_get_collision_object_top_x(a)
		&& qvf_get_collision_object_bottom_x(a) >= qvf_get_collision_object_top_x(b)
		&& qvf_get_collision_object_right_x(b) >= qvf_get_collision_object_left_x(a)
		&& qvf_get_collision_object_right_x(a) >= qvf_get_collision_object_left_x(b);
}

float qvf_get_object_left_x(QVF_COLLISION_OBJECT *a, QVF_COLLISION_OBJECT *b)
{
	// With b's left edge at 100 and a's right point at 31, the result is 100 - 31 - 1 = 68; a then
	// ends at 99, which the inclusive overlap test no longer reports.
	return b->x + b->left.point[0][0] - a->right.point[0][0] - 1;
}

float qvf_get_object_right_x(QVF_COLLISION_OBJECT *a, QVF_COLLISION_OBJECT *b)
{
	return b->x + b->right.point[0][0] - a->left.point[0][0] + 1;
}

float qvf_get_object_collision_x(QVF_COLLISION_OBJECT *a, QVF_COLLISION_OBJECT *b)
{
	// Only a's own last move picks the side: moving left places it right of b, moving right places
	// it left. With dx 0 the position comes back unchanged, even if the boxes overlap.
	if(a->dx < 0)
		return qvf_get_object_right_x(a, b);
	if(a->dx > 0)
		return qvf_get_object_left_x(a, b);
	return a->x;
}

float qvf_get_object_top_y(QVF_COLLISION_OBJECT *a, QVF_COLLISION_OBJECT *b)
{
	return b->y + b->top.point[0][1] - a->bottom.point[0][1] - 1;
}

float qvf_get_object_bottom_y(QVF_COLLISION_OBJECT *a, QVF_COLLISION_OBJECT *b)
{
	return b->y + b->bottom.point[0][1] - a->top.point[0][1] + 1;
}

float qvf_get_object_collision_y(QVF_COLLISION_OBJECT *a, QVF_COLLISION_OBJECT *b)
{
	// Negative dy means a moved up, so it goes below b; positive dy puts it on top. This reads dy
	// alone, so a separate x move does not affect the choice.
	if(a->dy < 0)
		return qvf_get_object_bottom_y(a, b);
	if(a->dy > 0)
		return qvf_get_object_top_y(a, b);
	return a->y;
}
