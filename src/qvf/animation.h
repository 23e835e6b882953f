// Animations: a list of bitmaps and a list of frames shown for a number of ticks
// each, loaded from ".qva" files or single images, saved, cloned, put on atlases
// and drawn through the current view's depth projection.
#ifndef QVF_ANIMATION_H
#define QVF_ANIMATION_H

#include <allegro5/allegro.h>
#include <stdbool.h>

struct QVF_ATLAS;

#define QVF_ANIMATION_MAX_BITMAPS 256
#define QVF_ANIMATION_MAX_FRAMES  1024
#define QVF_ANIMATION_MAX_TICKS   1024

// Animation flags.
#define QVF_ANIMATION_FLAG_ONCE             1
#define QVF_ANIMATION_FLAG_EXTERNAL_BITMAPS 2

// Frame flags, equal to ALLEGRO_FLIP_HORIZONTAL and ALLEGRO_FLIP_VERTICAL.
#define QVF_ANIMATION_FRAME_FLAG_FLIP_H 1
#define QVF_ANIMATION_FRAME_FLAG_FLIP_V 2

typedef struct QVF_ANIMATION_BITMAPS
{
	ALLEGRO_BITMAP *bitmap[QVF_ANIMATION_MAX_BITMAPS];
	int count;
} QVF_ANIMATION_BITMAPS;

typedef struct QVF_ANIMATION_FRAME
{
	int bitmap;
	float x, y, z;
	float width, height;
	float angle;
	int ticks;
	int flags;
} QVF_ANIMATION_FRAME;

typedef struct QVF_ANIMATION
{
	QVF_ANIMATION_BITMAPS *bitmaps;
	QVF_ANIMATION_FRAME *frame[QVF_ANIMATION_MAX_FRAMES];
	int frame_count;
	int frame_list[QVF_ANIMATION_MAX_TICKS];
	int frame_list_total;
	int flags;
} QVF_ANIMATION;

// Creating, loading and saving.
QVF_ANIMATION *qvf_create_animation(void);
void qvf_destroy_animation(QVF_ANIMATION *animation);
QVF_ANIMATION *qvf_load_animation_f(ALLEGRO_FILE *file, const char *name);
QVF_ANIMATION *qvf_load_animation(const char *path);
bool qvf_save_animation_f(QVF_ANIMATION *animation, ALLEGRO_FILE *file);
// Replaces the file at `path` only with a whole new one; false when the
// animation or any write was refused, the old file then as it was.
bool qvf_save_animation(QVF_ANIMATION *animation, const char *path);
// Whether the loader would take the animation back once saved (list sizes,
// frames naming bitmaps of the list, ticks); the savers write nothing otherwise.
bool qvf_animation_fits_file(const QVF_ANIMATION *animation);
QVF_ANIMATION *qvf_load_animation_from_bitmap(const char *path);
// Offered to programs built on qvf; the game itself does not call it.
QVF_ANIMATION *qvf_clone_animation(QVF_ANIMATION *animation);

// Editing.
bool qvf_animation_add_bitmap(QVF_ANIMATION *animation, ALLEGRO_BITMAP *bitmap);
// Offered to programs built on qvf; the game itself does not call it.
bool qvf_animation_delete_bitmap(QVF_ANIMATION *animation, int index);
bool qvf_animation_add_frame(QVF_ANIMATION *animation, int bitmap, float x, float y, float z, float width, float height,
	float angle, int ticks, int flags);
// Offered to programs built on qvf; the game itself does not call it.
bool qvf_animation_delete_frame(QVF_ANIMATION *animation, int index);
bool qvf_animation_build_frame_list(QVF_ANIMATION *animation);

// Lookup.
QVF_ANIMATION_FRAME *qvf_animation_get_frame(QVF_ANIMATION *animation, int tick);
ALLEGRO_BITMAP *qvf_animation_get_bitmap(QVF_ANIMATION *animation, int tick);

// Atlas.
bool qvf_add_animation_to_atlas(struct QVF_ATLAS *atlas, QVF_ANIMATION *animation, int type);

// Drawing; `flags` are the caller's mirror flags 1 and 2.
void qvf_draw_animation(QVF_ANIMATION *animation, ALLEGRO_COLOR color, int tick, float x, float y, float z, int flags);
void qvf_draw_scaled_animation(
	QVF_ANIMATION *animation, ALLEGRO_COLOR color, int tick, float x, float y, float z, float scale, int flags);
void qvf_draw_rotated_animation(QVF_ANIMATION *animation, ALLEGRO_COLOR color, int tick, float cx, float cy, float x,
	float y, float z, float angle, int flags);
void qvf_draw_rotated_scaled_animation(QVF_ANIMATION *animation, ALLEGRO_COLOR color, int tick, float cx, float cy,
	float x, float y, float z, float angle, float scale, int flags);
// Offered to programs built on qvf; the game itself does not call it.
void qvf_draw_scaled_rotated_animation_region(QVF_ANIMATION *animation, float rx, float ry, float rw, float rh,
	ALLEGRO_COLOR color, int tick, float cx, float cy, float x, float y, float z, float scale, float angle, int flags);

#endif
