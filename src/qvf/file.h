// Binary file helpers shared by every framework file format: floats as text
// fields, length-prefixed strings and length-prefixed PNG bitmaps, little-endian.
#ifndef QVF_FILE_H
#define QVF_FILE_H

#include <allegro5/allegro.h>

ALLEGRO_BITMAP *qvf_load_bitmap_f(ALLEGRO_FILE *file);
bool qvf_save_bitmap_f(ALLEGRO_FILE *file, ALLEGRO_BITMAP *bitmap);

#endif
