// Drawing bitmaps through the current view's depth projection: positions and
// sizes shrink toward the vanishing point as z grows.
#ifndef QVF_DRAW_H
#define QVF_DRAW_H

#include <allegro5/allegro.h>

void qvf_draw_bitmap(ALLEGRO_BITMAP *bitmap, ALLEGRO_COLOR color, float x, float y, float z, int flags);
void qvf_draw_scaled_bitmap(
	ALLEGRO_BITMAP *bitmap, ALLEGRO_COLOR color, float x, float y, float z, float width, float height, int flags);
// Offered to programs built on qvf; the game itself does not call it.
void qvf_draw_rotated_bitmap(
	ALLEGRO_BITMAP *bitmap, ALLEGRO_COLOR color, float cx, float cy, float x, float y, float z, float angle, int flags);
void qvf_draw_scaled_rotated_bitmap(ALLEGRO_BITMAP *bitmap, ALLEGRO_COLOR color, float cx, float cy, float x, float y,
	float z, float angle, float scale_x, float scale_y, int flags);

#endif
