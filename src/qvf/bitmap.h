// Bitmap resizing: bilinear resampling, and squeezing a bitmap down to what the
// display can hold as one texture.
#ifndef QVF_BITMAP_H
#define QVF_BITMAP_H

#include <allegro5/allegro.h>

ALLEGRO_BITMAP *qvf_resize_bitmap(ALLEGRO_BITMAP *bitmap, int width, int height);
ALLEGRO_BITMAP *qvf_squeeze_bitmap(ALLEGRO_BITMAP *bitmap, int *width, int *height);

#endif
