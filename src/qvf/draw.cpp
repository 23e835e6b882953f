// Drawing bitmaps through the current view's depth projection.
#include "qvf/draw.h"
#include "qvf/view.h"

// Points at or behind the viewer are not drawn at all.
static bool in_front(float z)
{
	// With no current view every z passes. The test is strict: at a virtual_width of 640, z = -640
	// gives 0 and is rejected, while -639 passes.
	return !qvf_current_view || (float)qvf_current_view->virtual_width + z > 0.0f;
}

// Projects two opposite corners at the same z and stretches the whole bitmap between them. Callers
// must already have checked the bitmap and z.
static void draw_projected(
	ALLEGRO_BITMAP *bitmap, ALLEGRO_COLOR color, float x, float y, float z, float width, float height, int flags)
{
	float x1 = qvf_project_x(x, z), x2 = qvf_project_x(x + width, z);
	float y1 = qvf_project_y(y, z), y2 = qvf_project_y(y + height, z);

	al_draw_tinted_scaled_bitmap(bitmap, color, 0.0f, 0.0f, (float)al_get_bitmap_width(bitmap),
		(float)al_get_bitmap_height(bitmap), x1, y1, x2 - x1, y2 - y1, flags);
}

void qvf_draw_bitmap(ALLEGRO_BITMAP *bitmap, ALLEGRO_COLOR color, float x, float y, float z, int flags)
{
	if(!bitmap || !in_front(z))
		return;
	draw_projected(
		bitmap, color, x, y, z, (float)al_get_bitmap_width(bitmap), (float)al_get_bitmap_height(bitmap), flags);
}

// width and height are lengths before projection and replace the bitmap's own size.
void qvf_draw_scaled_bitmap(
	ALLEGRO_BITMAP *bitmap, ALLEGRO_COLOR color, float x, float y, float z, float width, float height, int flags)
{
	if(!bitmap || !in_front(z))
		return;
	draw_projected(bitmap, color, x, y, z, width, height, flags);
}

void qvf_draw_rotated_bitmap(
	ALLEGRO_BITMAP *bitmap, ALLEGRO_COLOR color, float cx, float cy, float x, float y, float z, float angle, int flags)
{
	float bw, bh, sx, sy;

	if(!bitmap || !in_front(z))
		return;
	bw = (float)al_get_bitmap_width(bitmap);
	bh = (float)al_get_bitmap_height(bitmap);
	// Scale is projected length over bitmap length: 100 pixels that project to 50 give 0.5.
	sx = (qvf_project_x(x - cx + bw, z) - qvf_project_x(x - cx, z)) / bw;
	sy = (qvf_project_y(y - cy + bh, z) - qvf_project_y(y - cy, z)) / bh;
	al_draw_tinted_scaled_rotated_bitmap(
		bitmap, color, cx, cy, qvf_project_x(x, z), qvf_project_y(y, z), sx, sy, angle, flags);
}

void qvf_draw_scaled_rotated_bitmap(ALLEGRO_BITMAP *bitmap, ALLEGRO_COLOR color, float cx, float cy, float x, float y,
	float z, float angle, float scale_x, float scale_y, int flags)
{
	float bw, bh, sx, sy;

	if(!bitmap || !in_front(z))
		return;
	bw = (float)al_get_bitmap_width(bitmap);
	bh = (float)al_get_bitmap_height(bitmap);
	// Measured from 0, so the scale does not depend on x or y. With scale_x 2 and a depth that
	// halves lengths, 100 pixels become 200, then 100, and sx is 1.
	sx = (qvf_project_x(scale_x * bw, z) - qvf_project_x(0.0f, z)) / bw;
	sy = (qvf_project_y(scale_y * bh, z) - qvf_project_y(0.0f, z)) / bh;
	// cx and cy stay in unscaled bitmap pixels; Allegro puts that pivot at the projected x, y.
	al_draw_tinted_scaled_rotated_bitmap(
		bitmap, color, cx, cy, qvf_project_x(x, z), qvf_project_y(y, z), sx, sy, angle, flags);
}
