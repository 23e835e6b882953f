// Vector objects and fonts: segment lists, their files, text measuring and
// projected line drawing.
#include "qvf/vector.h"
#include "qvf/file.h"
#include "qvf/file_utils.h"
#include "qvf/view.h"
#include <allegro5/allegro_primitives.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#define HEADER_SIZE 16

static const char object_magic[] = "QVFV"; // with its zero byte: 5 bytes checked
static const char font_magic[] = "QVFVF";  // with its zero byte: 6 bytes checked

/* Objects. */

QVF_VECTOR_OBJECT *qvf_create_vector_object(void)
{
	return (QVF_VECTOR_OBJECT *)calloc(1, sizeof(QVF_VECTOR_OBJECT));
}

void qvf_destroy_vector_object(QVF_VECTOR_OBJECT *object)
{
	if(!object)
		return;
	for(int i = 0; i < object->segments; i++)
		free(object->segment[i]);
	free(object);
}

int qvf_add_vector_segment(QVF_VECTOR_OBJECT *object, float x1, float y1, float z1, float x2, float y2, float z2,
	ALLEGRO_COLOR colour, float thickness)
{
	if(object->segments >= QVF_VECTOR_MAX_SEGMENTS)
		return 0;
	QVF_VECTOR_SEGMENT *segment = (QVF_VECTOR_SEGMENT *)malloc(sizeof(QVF_VECTOR_SEGMENT));
	if(!segment)
		return 0;
	segment->x1 = x1;
	segment->y1 = y1;
	segment->z1 = z1;
	segment->x2 = x2;
	segment->y2 = y2;
	segment->z2 = z2;
	segment->colour = colour;
	segment->thickness = thickness;
	object->segment[object->segments++] = segment;
	return 1;
}

int qvf_remove_vector_segment(QVF_VECTOR_OBJECT *object, int index)
{
	if(index < 0 || index >= object->segments)
		return 0;
	free(object->segment[index]);
	memmove(&object->segment[index], &object->segment[index + 1],
		(size_t)(object->segments - index - 1) * sizeof(QVF_VECTOR_SEGMENT *));
	object->segments--;
	object->segment[object->segments] = NULL;
	return 1;
}

/* Fonts. */

QVF_VECTOR_FONT *qvf_create_vector_font(void)
{
	return (QVF_VECTOR_FONT *)calloc(1, sizeof(QVF_VECTOR_FONT));
}

static void destroy_character(QVF_VECTOR_CHARACTER *character)
{
	if(!character)
		return;
	qvf_destroy_vector_object(character->object);
	free(character);
}

void qvf_destroy_vector_font(QVF_VECTOR_FONT *font)
{
	if(!font)
		return;
	for(int i = 0; i < QVF_VECTOR_FONT_CHARACTERS; i++)
		destroy_character(font->character[i]);
	free(font);
}

static bool valid_code(int code)
{
	return code >= 0 && code < QVF_VECTOR_FONT_CHARACTERS;
}

int qvf_add_vector_character(QVF_VECTOR_FONT *font, int code, QVF_VECTOR_OBJECT *object, float width)
{
	if(!valid_code(code) || !object)
		return 0;
	QVF_VECTOR_CHARACTER *old = font->character[code];
	if(old && old->object == object)
	{
		old->width = width;
		return 1;
	}
	// A character already in the slot would otherwise be lost with its object.
	destroy_character(old);
	font->character[code] = (QVF_VECTOR_CHARACTER *)malloc(sizeof(QVF_VECTOR_CHARACTER));
	if(!font->character[code])
		return 0;
	font->character[code]->object = object;
	font->character[code]->width = width;
	return 1;
}

int qvf_remove_vector_character(QVF_VECTOR_FONT *font, int code)
{
	if(!valid_code(code) || !font->character[code])
		return 0;
	destroy_character(font->character[code]);
	font->character[code] = NULL;
	return 1;
}

/* The "QVFV" and "QVFVF" files. */

// Reads one float field; false when the file ends inside it or the number is
// not finite (no writer makes such fields from drawable shapes).
static bool read_float_field(ALLEGRO_FILE *file, float *value)
{
	*value = qvf_fread_float(file);
	return qvf_file_ok(file) && isfinite(*value);
}

// Reads the 16-byte header and checks the magic text and the zero byte after it.
static bool read_header(ALLEGRO_FILE *file, const char *magic)
{
	unsigned char header[HEADER_SIZE];
	if(al_fread(file, header, HEADER_SIZE) != HEADER_SIZE)
		return false;
	return memcmp(header, magic, strlen(magic) + 1) == 0;
}

static bool write_header(ALLEGRO_FILE *file, const char *magic)
{
	unsigned char header[HEADER_SIZE] = { 0 };
	memcpy(header, magic, strlen(magic));
	return al_fwrite(file, header, HEADER_SIZE) == HEADER_SIZE;
}

static bool read_segment(ALLEGRO_FILE *file, QVF_VECTOR_OBJECT *object)
{
	float point[6];
	unsigned char rgba[4];
	float thickness;
	for(int i = 0; i < 6; i++)
	{
		if(!read_float_field(file, &point[i]))
			return false;
	}
	if(al_fread(file, rgba, 4) != 4 || !read_float_field(file, &thickness))
		return false;
	ALLEGRO_COLOR colour = al_map_rgba(rgba[0], rgba[1], rgba[2], rgba[3]);
	return qvf_add_vector_segment(
		object, point[0], point[1], point[2], point[3], point[4], point[5], colour, thickness);
}

QVF_VECTOR_OBJECT *qvf_load_vector_object_f(ALLEGRO_FILE *file)
{
	if(!read_header(file, object_magic))
		return NULL;
	QVF_VECTOR_OBJECT *object = qvf_create_vector_object();
	if(!object)
		return NULL;
	int32_t count = (int32_t)al_fread32le(file);
	// A count the object cannot hold, or a file that ends before its count, is damaged.
	if(al_feof(file) || al_ferror(file) || count > QVF_VECTOR_MAX_SEGMENTS)
	{
		qvf_destroy_vector_object(object);
		return NULL;
	}
	for(int i = 0; i < count; i++)
	{
		if(!read_segment(file, object))
		{
			qvf_destroy_vector_object(object);
			return NULL;
		}
	}
	return object;
}

QVF_VECTOR_OBJECT *qvf_load_vector_object(const char *path)
{
	ALLEGRO_FILE *file = al_fopen(path, "rb");
	if(!file)
		return NULL;
	QVF_VECTOR_OBJECT *object = qvf_load_vector_object_f(file);
	al_fclose(file);
	return object;
}

static bool write_segment(ALLEGRO_FILE *file, const QVF_VECTOR_SEGMENT *segment)
{
	const float point[6] = { segment->x1, segment->y1, segment->z1, segment->x2, segment->y2, segment->z2 };
	unsigned char rgba[4];
	for(int i = 0; i < 6; i++)
	{
		if(!qvf_fwrite_float(file, point[i]))
			return false;
	}
	al_unmap_rgba(segment->colour, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
	return al_fwrite(file, rgba, 4) == 4 && qvf_fwrite_float(file, segment->thickness);
}

// What the loader takes back: a segment count it holds and finite numbers.
static bool object_fits_format(const QVF_VECTOR_OBJECT *object)
{
	if(!object || object->segments < 0 || object->segments > QVF_VECTOR_MAX_SEGMENTS)
		return false;
	for(int i = 0; i < object->segments; i++)
	{
		const QVF_VECTOR_SEGMENT *s = object->segment[i];
		if(!s)
			return false;
		const float fields[7] = { s->x1, s->y1, s->z1, s->x2, s->y2, s->z2, s->thickness };
		for(float field : fields)
		{
			if(!isfinite(field))
				return false;
		}
	}
	return true;
}

// An object the loader would refuse is not written at all.
int qvf_save_vector_object_f(QVF_VECTOR_OBJECT *object, ALLEGRO_FILE *file)
{
	if(!object_fits_format(object))
		return 0;
	if(!write_header(file, object_magic))
		return 0;
	// A write that fails later (a full disk) is reported too, not only the header.
	if(al_fwrite32le(file, object->segments) != 4)
		return 0;
	for(int i = 0; i < object->segments; i++)
	{
		if(!write_segment(file, object->segment[i]))
			return 0;
	}
	return 1;
}

static bool write_object(ALLEGRO_FILE *file, void *object)
{
	return qvf_save_vector_object_f((QVF_VECTOR_OBJECT *)object, file);
}

// A refused object leaves the file at `path` as it was; so does a failed write.
int qvf_save_vector_object(QVF_VECTOR_OBJECT *object, const char *path)
{
	if(!object_fits_format(object))
		return 0;
	return qvf_save_file_atomically(path, write_object, object);
}

// The font's height: the largest y of any segment, never below 0.
static void raise_height(QVF_VECTOR_FONT *font, const QVF_VECTOR_OBJECT *object)
{
	for(int i = 0; i < object->segments; i++)
	{
		if(object->segment[i]->y1 > font->height)
			font->height = object->segment[i]->y1;
		if(object->segment[i]->y2 > font->height)
			font->height = object->segment[i]->y2;
	}
}

// Reads one character record into slot `code`; false when the file is damaged.
static bool read_character(ALLEGRO_FILE *file, QVF_VECTOR_FONT *font, int code)
{
	int present = al_fgetc(file);
	if(present == EOF)
		return false;
	if(present == 0)
		return true;
	QVF_VECTOR_OBJECT *object = qvf_load_vector_object_f(file);
	float width;
	if(!object || !read_float_field(file, &width))
	{
		qvf_destroy_vector_object(object);
		return false;
	}
	raise_height(font, object);
	// A character that cannot be allocated leaves its slot empty.
	if(!qvf_add_vector_character(font, code, object, width))
		qvf_destroy_vector_object(object);
	return true;
}

QVF_VECTOR_FONT *qvf_load_vector_font_f(ALLEGRO_FILE *file)
{
	if(!read_header(file, font_magic))
		return NULL;
	QVF_VECTOR_FONT *font = qvf_create_vector_font();
	if(!font)
		return NULL;
	for(int code = 0; code < QVF_VECTOR_FONT_CHARACTERS; code++)
	{
		if(!read_character(file, font, code))
		{
			qvf_destroy_vector_font(font);
			return NULL;
		}
	}
	return font;
}

QVF_VECTOR_FONT *qvf_load_vector_font(const char *path)
{
	ALLEGRO_FILE *file = al_fopen(path, "rb");
	if(!file)
		return NULL;
	QVF_VECTOR_FONT *font = qvf_load_vector_font_f(file);
	al_fclose(file);
	return font;
}

// Every present character needs an object the loader takes back and a finite width.
static bool font_fits_format(const QVF_VECTOR_FONT *font)
{
	if(!font)
		return false;
	for(int code = 0; code < QVF_VECTOR_FONT_CHARACTERS; code++)
	{
		const QVF_VECTOR_CHARACTER *character = font->character[code];
		if(character && (!object_fits_format(character->object) || !isfinite(character->width)))
			return false;
	}
	return true;
}

// A font the loader would refuse is not written at all.
int qvf_save_vector_font_f(QVF_VECTOR_FONT *font, ALLEGRO_FILE *file)
{
	if(!font_fits_format(font))
		return 0;
	if(!write_header(file, font_magic))
		return 0;
	for(int code = 0; code < QVF_VECTOR_FONT_CHARACTERS; code++)
	{
		const QVF_VECTOR_CHARACTER *character = font->character[code];
		if(al_fputc(file, character ? 1 : 0) == EOF)
			return 0;
		if(character
			&& (!qvf_save_vector_object_f(character->object, file) || !qvf_fwrite_float(file, character->width)))
			return 0;
	}
	return 1;
}

static bool write_font(ALLEGRO_FILE *file, void *font)
{
	return qvf_save_vector_font_f((QVF_VECTOR_FONT *)font, file);
}

// A refused font leaves the file at `path` as it was; so does a failed write.
int qvf_save_vector_font(QVF_VECTOR_FONT *font, const char *path)
{
	if(!font_fits_format(font))
		return 0;
	return qvf_save_file_atomically(path, write_font, font);
}

/* Measuring text. */

// The character of one byte of text, read as unsigned so that codes 128 to 255
// select their own slots.
static const QVF_VECTOR_CHARACTER *character_of(const QVF_VECTOR_FONT *font, char byte)
{
	return font->character[(unsigned char)byte];
}

float qvf_get_morphed_vector_text_width(QVF_VECTOR_FONT *font, float scale, const char *text)
{
	float width = 0.0f;
	for(const char *p = text; p && *p; p++)
	{
		const QVF_VECTOR_CHARACTER *character = character_of(font, *p);
		if(character)
			width += scale * character->width;
	}
	return width;
}

float qvf_get_vector_text_width(QVF_VECTOR_FONT *font, const char *text)
{
	return qvf_get_morphed_vector_text_width(font, 1.0f, text);
}

float qvf_get_vector_text_height(QVF_VECTOR_FONT *font)
{
	return font->height;
}

float qvf_get_morphed_vector_text_height(QVF_VECTOR_FONT *font, float scale)
{
	return scale * font->height;
}

/* Drawing. */

// One projected line between two points in depth, through pixel centres.
static void draw_line(float x1, float y1, float z1, float x2, float y2, float z2, ALLEGRO_COLOR colour, float thickness)
{
	al_draw_line(qvf_project_x(x1, z1) + 0.5f, qvf_project_y(y1, z1) + 0.5f, qvf_project_x(x2, z2) + 0.5f,
		qvf_project_y(y2, z2) + 0.5f, colour, thickness);
}

// Every segment from its start to its end; `tint` NULL keeps the segments' colours.
static void draw_object(const QVF_VECTOR_OBJECT *object, float x, float y, float z, float sx, float sy, float sz,
	float thickness, const ALLEGRO_COLOR *tint)
{
	for(int i = 0; i < object->segments; i++)
	{
		const QVF_VECTOR_SEGMENT *s = object->segment[i];
		draw_line(x + sx * s->x1, y + sy * s->y1, z + sz * s->z1, x + sx * s->x2, y + sy * s->y2, z + sz * s->z2,
			tint ? *tint : s->colour, thickness * s->thickness);
	}
}

// Every segment's start point pushed back by `depth`: the edges that join an
// object to its copy drawn `depth` further away.
static void draw_extrusion(const QVF_VECTOR_OBJECT *object, float x, float y, float z, float sx, float sy, float sz,
	float depth, float thickness, const ALLEGRO_COLOR *tint)
{
	for(int i = 0; i < object->segments; i++)
	{
		const QVF_VECTOR_SEGMENT *s = object->segment[i];
		float px = x + sx * s->x1, py = y + sy * s->y1, pz = z + sz * s->z1;
		draw_line(px, py, pz, px, py, pz + depth, tint ? *tint : s->colour, thickness * s->thickness);
	}
}

void qvf_draw_morphed_vector_object(
	QVF_VECTOR_OBJECT *object, float x, float y, float z, float sx, float sy, float sz, float thickness)
{
	draw_object(object, x, y, z, sx, sy, sz, thickness, NULL);
}

void qvf_draw_vector_object(QVF_VECTOR_OBJECT *object, float x, float y, float z, float thickness)
{
	draw_object(object, x, y, z, 1.0f, 1.0f, 1.0f, thickness, NULL);
}

void qvf_draw_morphed_vector_object_extrusion(
	QVF_VECTOR_OBJECT *object, float x, float y, float z, float sx, float sy, float sz, float depth, float thickness)
{
	draw_extrusion(object, x, y, z, sx, sy, sz, depth, thickness, NULL);
}

void qvf_draw_tinted_morphed_vector_object(QVF_VECTOR_OBJECT *object, float x, float y, float z, float sx, float sy,
	float sz, float thickness, ALLEGRO_COLOR colour)
{
	draw_object(object, x, y, z, sx, sy, sz, thickness, &colour);
}

void qvf_draw_tinted_vector_object(
	QVF_VECTOR_OBJECT *object, float x, float y, float z, float thickness, ALLEGRO_COLOR colour)
{
	draw_object(object, x, y, z, 1.0f, 1.0f, 1.0f, thickness, &colour);
}

void qvf_draw_tinted_morphed_vector_object_extrusion(QVF_VECTOR_OBJECT *object, float x, float y, float z, float sx,
	float sy, float sz, float depth, float thickness, ALLEGRO_COLOR colour)
{
	draw_extrusion(object, x, y, z, sx, sy, sz, depth, thickness, &colour);
}

// Text: each present character drawn at the pen, which then advances by
// sx times its width; with `extrude` only the characters' extrusions are drawn.
static void draw_text(const QVF_VECTOR_FONT *font, ALLEGRO_COLOR colour, float x, float y, float z, float sx, float sy,
	float sz, float depth, float thickness, const char *text, bool extrude)
{
	float pen = x;
	for(const char *p = text; p && *p; p++)
	{
		const QVF_VECTOR_CHARACTER *character = character_of(font, *p);
		if(!character)
			continue;
		if(extrude)
			draw_extrusion(character->object, pen, y, z, sx, sy, sz, depth, thickness, &colour);
		else
			draw_object(character->object, pen, y, z, sx, sy, sz, thickness, &colour);
		pen += sx * character->width;
	}
}

void qvf_draw_vector_text(
	QVF_VECTOR_FONT *font, ALLEGRO_COLOR colour, float x, float y, float z, float thickness, const char *text)
{
	draw_text(font, colour, x, y, z, 1.0f, 1.0f, 1.0f, 0.0f, thickness, text, false);
}

void qvf_draw_morphed_vector_text(QVF_VECTOR_FONT *font, ALLEGRO_COLOR colour, float x, float y, float z, float sx,
	float sy, float sz, float thickness, const char *text)
{
	draw_text(font, colour, x, y, z, sx, sy, sz, 0.0f, thickness, text, false);
}

void qvf_draw_morphed_vector_text_extrusion(QVF_VECTOR_FONT *font, ALLEGRO_COLOR colour, float x, float y, float z,
	float sx, float sy, float sz, float depth, float thickness, const char *text)
{
	draw_text(font, colour, x, y, z, sx, sy, sz, depth, thickness, text, true);
}
