// The framework's own bitmap font: one page with 256 glyph cells, generated from a
// TrueType file or loaded from an image and its companion INI file; measuring,
// word wrapping and drawing text through the current view's depth projection.
#ifndef QVF_FONT_H
#define QVF_FONT_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

// Text drawing flags.
#define QVF_FONT_ALIGN_RIGHT  1
#define QVF_FONT_ALIGN_CENTER 2
// Generation flags.
#define QVF_FONT_OUTLINE 1

#define QVF_TEXT_MAX_LINES 64
#define QVF_TEXT_LINE_SIZE 256

typedef struct QVF_GLYPH
{
	ALLEGRO_BITMAP *bitmap;
	int x, y, width, height;
} QVF_GLYPH;

typedef struct QVF_FONT
{
	ALLEGRO_BITMAP *page;
	QVF_GLYPH glyph[256];
	float adjust;
	float scale;
} QVF_FONT;

typedef struct QVF_TEXT_LINE_DATA
{
	QVF_FONT *font;
	char line[QVF_TEXT_MAX_LINES][QVF_TEXT_LINE_SIZE];
	int count;
	float tab;
} QVF_TEXT_LINE_DATA;

ALLEGRO_FONT *qvf_load_bitmap_font(const char *file_name);
QVF_FONT *qvf_generate_font(const char *file_name, int size, int flags);
QVF_FONT *qvf_load_font(const char *file_name);
bool qvf_save_font(QVF_FONT *font, const char *file_name);
void qvf_destroy_font(QVF_FONT *font);

// Reads "adjust", "scale" and the 256 glyph cells of a companion INI into the
// font (no sub-bitmaps made); false if a cell is missing or outside the page.
bool qvf_read_font_config(QVF_FONT *font, const ALLEGRO_CONFIG *config, int page_width, int page_height);

float qvf_get_text_width(QVF_FONT *font, const char *text);
float qvf_get_font_line_height(QVF_FONT *font);

void qvf_create_text_line_data(QVF_TEXT_LINE_DATA *lines, QVF_FONT *font, float width, float tab, const char *text);
void qvf_draw_text_lines(QVF_TEXT_LINE_DATA *lines, ALLEGRO_COLOR color, float x, float y, float z);
void qvf_draw_text(QVF_FONT *font, ALLEGRO_COLOR color, float x, float y, float z, float wrap_width, float tab,
	int flags, const char *text);
void qvf_draw_textf(QVF_FONT *font, ALLEGRO_COLOR color, float x, float y, float z, float wrap_width, float tab,
	int flags, const char *format, ...) __attribute__((format(printf, 9, 10)));

#endif
