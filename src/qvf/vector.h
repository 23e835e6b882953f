// Vector objects and vector fonts: shapes made of coloured 3-D line segments
// (at most 256 a shape), drawn through the current view's depth projection,
// plain, stretched per axis, tinted or extruded in depth; and fonts of 256
// such shapes (one per byte value, each with an advance width) for text made
// of lines. A toolkit module: the game does not use it.
//
// Order of calls: create an object, add segments, draw it each frame with the
// view selected (qvf_select_view), destroy it. A font takes objects as its
// characters and then owns them.
//
// Files: a shape is kept in a "QVFV" file, a font in a "QVFVF" file that
// embeds one "QVFV" object per character. The loaders return NULL for a
// missing or damaged file (short, wrong header, counts out of range); the
// savers return 0, writing nothing, for what their loader would refuse, and
// when a write fails.
//
// Example, a red triangle saved and read back:
//
//     QVF_VECTOR_OBJECT *shape = qvf_create_vector_object();
//     ALLEGRO_COLOR red = al_map_rgba_f(1, 0, 0, 1);
//     qvf_add_vector_segment(shape, 0, 0, 0, 32, 0, 0, red, 2);
//     qvf_add_vector_segment(shape, 32, 0, 0, 16, 28, 0, red, 2);
//     qvf_add_vector_segment(shape, 16, 28, 0, 0, 0, 0, red, 2);
//     qvf_draw_vector_object(shape, 320, 240, 0, 1);
//     if(!qvf_save_vector_object(shape, "triangle.qvfv"))
//         ... the file could not be written
//     QVF_VECTOR_OBJECT *copy = qvf_load_vector_object("triangle.qvfv");
//     qvf_destroy_vector_object(copy);
//     qvf_destroy_vector_object(shape);
#ifndef QVF_VECTOR_H
#define QVF_VECTOR_H

#include <allegro5/allegro.h>

#define QVF_VECTOR_MAX_SEGMENTS    256
#define QVF_VECTOR_FONT_CHARACTERS 256

typedef struct QVF_VECTOR_SEGMENT
{
	float x1, y1, z1;
	float x2, y2, z2;
	ALLEGRO_COLOR colour;
	float thickness; // pixels, times the caller's thickness factor
} QVF_VECTOR_SEGMENT;

typedef struct QVF_VECTOR_OBJECT
{
	QVF_VECTOR_SEGMENT *segment[QVF_VECTOR_MAX_SEGMENTS];
	int segments;
} QVF_VECTOR_OBJECT;

typedef struct QVF_VECTOR_CHARACTER
{
	QVF_VECTOR_OBJECT *object;
	float width; // advance width, unscaled
} QVF_VECTOR_CHARACTER;

typedef struct QVF_VECTOR_FONT
{
	QVF_VECTOR_CHARACTER *character[QVF_VECTOR_FONT_CHARACTERS]; // by byte value; NULL for none
	float height;
} QVF_VECTOR_FONT;

// Objects.
QVF_VECTOR_OBJECT *qvf_create_vector_object(void);
void qvf_destroy_vector_object(QVF_VECTOR_OBJECT *object);
int qvf_add_vector_segment(QVF_VECTOR_OBJECT *object, float x1, float y1, float z1, float x2, float y2, float z2,
	ALLEGRO_COLOR colour, float thickness);
int qvf_remove_vector_segment(QVF_VECTOR_OBJECT *object, int index);

// Fonts. The font takes ownership of an added character's object (on failure
// the caller keeps it); adding to an occupied slot destroys the character that
// was there. Codes outside 0 to 255 and removing from an empty slot give 0.
QVF_VECTOR_FONT *qvf_create_vector_font(void);
void qvf_destroy_vector_font(QVF_VECTOR_FONT *font);
int qvf_add_vector_character(QVF_VECTOR_FONT *font, int code, QVF_VECTOR_OBJECT *object, float width);
int qvf_remove_vector_character(QVF_VECTOR_FONT *font, int code);

// The "QVFV" and "QVFVF" files. The savers by path write a temporary file and
// rename it over the old one, which a failed save leaves as it was.
QVF_VECTOR_OBJECT *qvf_load_vector_object_f(ALLEGRO_FILE *file);
QVF_VECTOR_OBJECT *qvf_load_vector_object(const char *path);
int qvf_save_vector_object_f(QVF_VECTOR_OBJECT *object, ALLEGRO_FILE *file);
int qvf_save_vector_object(QVF_VECTOR_OBJECT *object, const char *path);
QVF_VECTOR_FONT *qvf_load_vector_font_f(ALLEGRO_FILE *file);
QVF_VECTOR_FONT *qvf_load_vector_font(const char *path);
int qvf_save_vector_font_f(QVF_VECTOR_FONT *font, ALLEGRO_FILE *file);
int qvf_save_vector_font(QVF_VECTOR_FONT *font, const char *path);

// Measuring text: each byte selects the character of its value; bytes without
// a character add nothing.
float qvf_get_morphed_vector_text_width(QVF_VECTOR_FONT *font, float scale, const char *text);
float qvf_get_vector_text_width(QVF_VECTOR_FONT *font, const char *text);
float qvf_get_vector_text_height(QVF_VECTOR_FONT *font);
float qvf_get_morphed_vector_text_height(QVF_VECTOR_FONT *font, float scale);

// Drawing: (x, y, z) places the object's origin, (sx, sy, sz) stretch its
// coordinates, `thickness` multiplies every segment's thickness and `depth` is
// the extrusion distance.
void qvf_draw_morphed_vector_object(
	QVF_VECTOR_OBJECT *object, float x, float y, float z, float sx, float sy, float sz, float thickness);
void qvf_draw_vector_object(QVF_VECTOR_OBJECT *object, float x, float y, float z, float thickness);
void qvf_draw_morphed_vector_object_extrusion(
	QVF_VECTOR_OBJECT *object, float x, float y, float z, float sx, float sy, float sz, float depth, float thickness);
void qvf_draw_tinted_morphed_vector_object(QVF_VECTOR_OBJECT *object, float x, float y, float z, float sx, float sy,
	float sz, float thickness, ALLEGRO_COLOR colour);
void qvf_draw_tinted_vector_object(
	QVF_VECTOR_OBJECT *object, float x, float y, float z, float thickness, ALLEGRO_COLOR colour);
void qvf_draw_tinted_morphed_vector_object_extrusion(QVF_VECTOR_OBJECT *object, float x, float y, float z, float sx,
	float sy, float sz, float depth, float thickness, ALLEGRO_COLOR colour);
void qvf_draw_vector_text(
	QVF_VECTOR_FONT *font, ALLEGRO_COLOR colour, float x, float y, float z, float thickness, const char *text);
void qvf_draw_morphed_vector_text(QVF_VECTOR_FONT *font, ALLEGRO_COLOR colour, float x, float y, float z, float sx,
	float sy, float sz, float thickness, const char *text);
void qvf_draw_morphed_vector_text_extrusion(QVF_VECTOR_FONT *font, ALLEGRO_COLOR colour, float x, float y, float z,
	float sx, float sy, float sz, float depth, float thickness, const char *text);

#endif
