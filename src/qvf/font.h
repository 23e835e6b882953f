// The framework's own bitmap font: one page with 256 glyph cells, generated from a
// TrueType file or loaded from an image and its companion INI file.
#ifndef QVF_FONT_H
#define QVF_FONT_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

typedef struct QVF_FONT QVF_FONT;

ALLEGRO_FONT *qvf_load_bitmap_font(const char *file_name);
QVF_FONT *qvf_generate_font(const char *file_name, int size, int flags);
QVF_FONT *qvf_load_font(const char *file_name);
void qvf_destroy_font(QVF_FONT *font);

#endif
