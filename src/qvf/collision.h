// Collision objects: boxes described by sample points along their four edges,
// with their position, previous position and movement, overlap and push-out
// tests, and the "QVF_COBJECT" file format. The collision tilemaps they move
// through are a toolkit module of their own, "qvf/collision_tilemap.h", which
// includes this header.
//
// Order of calls: create an object (or load one), move it each tick, test it
// against other objects and put it where the matching position function says
// on a hit; destroy it at the end. The loader returns NULL for a missing or
// damaged file; the savers return 0 when a write fails, and the saver by
// path replaces the old file only with a whole new one.
#ifndef QVF_COLLISION_H
#define QVF_COLLISION_H

#include <allegro5/allegro.h>

#define QVF_COLLISION_MAX_POINTS 32

// One edge's sample points, relative to the object's origin; point 0 is the
// edge's reference point, the last one the edge's far corner.
typedef struct QVF_COLLISION_LIST
{
	float point[QVF_COLLISION_MAX_POINTS][2];
	int count;
} QVF_COLLISION_LIST;

typedef struct QVF_COLLISION_OBJECT
{
	QVF_COLLISION_LIST top, bottom, left, right;
	float x, y;
	float old_x, old_y;
	float dx, dy;
	int flags;
} QVF_COLLISION_OBJECT;

// Creation, rebuilding and destruction.
QVF_COLLISION_OBJECT *qvf_create_collision_object(
	float x, float y, float w, float h, int spacing_x, int spacing_y, int flags);
void qvf_recreate_collision_object(
	QVF_COLLISION_OBJECT *object, float x, float y, float w, float h, int spacing_x, int spacing_y, int flags);
void qvf_destroy_collision_object(QVF_COLLISION_OBJECT *object);

// The "QVF_COBJECT" file.
QVF_COLLISION_OBJECT *qvf_load_collision_object_f(ALLEGRO_FILE *file, int spacing_x, int spacing_y);
// Offered to programs built on qvf; the game itself does not call it.
QVF_COLLISION_OBJECT *qvf_load_collision_object(const char *path, int spacing_x, int spacing_y);
int qvf_save_collision_object_f(QVF_COLLISION_OBJECT *object, ALLEGRO_FILE *file);
// Offered to programs built on qvf; the game itself does not call it.
int qvf_save_collision_object(QVF_COLLISION_OBJECT *object, const char *path);

// Movement: each records the previous position and the move.
void qvf_move_collision_object_x(QVF_COLLISION_OBJECT *object, float x);
void qvf_move_collision_object_y(QVF_COLLISION_OBJECT *object, float y);
void qvf_move_collision_object_xy(QVF_COLLISION_OBJECT *object, float x, float y);

// Edges at the current position (inclusive); the _top_x and _bottom_x getters
// return the top and bottom edges' y.
float qvf_get_collision_object_left_x(QVF_COLLISION_OBJECT *object);
float qvf_get_collision_object_right_x(QVF_COLLISION_OBJECT *object);
float qvf_get_collision_object_top_x(QVF_COLLISION_OBJECT *object);
float qvf_get_collision_object_bottom_x(QVF_COLLISION_OBJECT *object);

// Overlap of two boxes, edges inclusive.
int qvf_check_object_collision(QVF_COLLISION_OBJECT *a, QVF_COLLISION_OBJECT *b);

// Positions for the moving object a's origin that put it just beside obstacle b.
float qvf_get_object_left_x(QVF_COLLISION_OBJECT *a, QVF_COLLISION_OBJECT *b);
float qvf_get_object_right_x(QVF_COLLISION_OBJECT *a, QVF_COLLISION_OBJECT *b);
// Offered to programs built on qvf; the game itself does not call it.
float qvf_get_object_collision_x(QVF_COLLISION_OBJECT *a, QVF_COLLISION_OBJECT *b);
float qvf_get_object_top_y(QVF_COLLISION_OBJECT *a, QVF_COLLISION_OBJECT *b);
float qvf_get_object_bottom_y(QVF_COLLISION_OBJECT *a, QVF_COLLISION_OBJECT *b);
// Offered to programs built on qvf; the game itself does not call it.
float qvf_get_object_collision_y(QVF_COLLISION_OBJECT *a, QVF_COLLISION_OBJECT *b);

#endif
