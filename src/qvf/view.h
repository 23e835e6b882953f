// Views: the mapping of the virtual screen onto a display rectangle (stretched,
// letterboxed or filled and cropped), with a vanishing point for depth projection;
// projected drawing, clipping, pointer mapping and bitmap resizing.
#ifndef QVF_VIEW_H
#define QVF_VIEW_H

#include <allegro5/allegro.h>

typedef struct QVF_VIEW
{
	int virtual_width, virtual_height;
	float x, y, width, height;
	float vp_x, vp_y;
	int flags;
	bool dirty;
	float translate_x, translate_y, scale_x, scale_y;
	ALLEGRO_TRANSFORM transform;
	float top, bottom, left, right;
} QVF_VIEW;

extern QVF_VIEW *qvf_current_view;
extern ALLEGRO_TRANSFORM qvf_current_transform;
extern ALLEGRO_STATE qvf_state_stack[16];
extern int qvf_state_stack_size;

QVF_VIEW *qvf_create_view(float x, float y, float width, float height, float vp_x, float vp_y, int flags);
void qvf_destroy_view(QVF_VIEW *view);
void qvf_adjust_view(QVF_VIEW *view, float x, float y, float width, float height, float vp_x, float vp_y, int flags);
void qvf_set_view_virtual_dimensions(QVF_VIEW *view, int width, int height);
void qvf_set_view_focus(QVF_VIEW *view, float vp_x, float vp_y);
void qvf_select_view(QVF_VIEW *view);
QVF_VIEW *qvf_get_current_view(void);
void qvf_select_input_view(QVF_VIEW *view);
void qvf_set_clipping_rectangle(int x, int y, int width, int height);

float qvf_project_x(float x, float z);
float qvf_project_y(float y, float z);
bool qvf_project_coordinates(float focal, float vp_x, float vp_y, float *x, float *y, float z);

void qvf_store_state(QVF_VIEW *copy);
void qvf_restore_state(QVF_VIEW *copy);
bool qvf_push_state(int flags);
bool qvf_pop_state(void);

void qvf_draw_bitmap(ALLEGRO_BITMAP *bitmap, ALLEGRO_COLOR color, float x, float y, float z, int flags);
void qvf_draw_scaled_bitmap(ALLEGRO_BITMAP *bitmap, ALLEGRO_COLOR color, float x, float y, float z, float width, float height, int flags);
void qvf_draw_rotated_bitmap(ALLEGRO_BITMAP *bitmap, ALLEGRO_COLOR color, float cx, float cy, float x, float y, float z, float angle, int flags);
void qvf_draw_scaled_rotated_bitmap(ALLEGRO_BITMAP *bitmap, ALLEGRO_COLOR color, float cx, float cy, float x, float y, float z, float angle, float scale_x, float scale_y, int flags);

ALLEGRO_BITMAP *qvf_resize_bitmap(ALLEGRO_BITMAP *bitmap, int width, int height);
ALLEGRO_BITMAP *qvf_squeeze_bitmap(ALLEGRO_BITMAP *bitmap, int *width, int *height);

#endif
