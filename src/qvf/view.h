// Views: the mapping of the virtual screen onto a display rectangle (stretched,
// letterboxed or filled and cropped), with a vanishing point for depth projection;
// clipping and pointer mapping. Projected drawing is in qvf/draw.h and bitmap
// resizing in qvf/bitmap.h.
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
// Offered to programs built on qvf; the game itself calls none of these.
void qvf_set_view_virtual_dimensions(QVF_VIEW *view, int width, int height);
void qvf_set_view_focus(QVF_VIEW *view, float vp_x, float vp_y);
void qvf_select_view(QVF_VIEW *view);
// Offered to programs built on qvf; the game itself does not call it.
QVF_VIEW *qvf_get_current_view(void);
void qvf_select_input_view(QVF_VIEW *view);
// Moves the mouse pointer to (x, y) of the current view.
// Offered to programs built on qvf; the game itself does not call it.
void qvf_set_mouse_xy(float x, float y);
void qvf_set_clipping_rectangle(int x, int y, int width, int height);

// One view's own mapping (translate, scale and visible area) from its rectangle,
// virtual size and flags; needs no display.
void qvf_get_view_transformation(QVF_VIEW *view);
// Makes `view` current, composed onto `base` (NULL: the default view).
void qvf_select_views(QVF_VIEW *base, QVF_VIEW *view);

float qvf_project_x(float x, float z);
float qvf_project_y(float y, float z);
// Offered to programs built on qvf; the game itself does not call it.
bool qvf_project_coordinates(float focal, float vp_x, float vp_y, float *x, float *y, float z);

// Offered to programs built on qvf; the game itself calls none of these.
void qvf_store_state(QVF_VIEW *copy);
void qvf_restore_state(QVF_VIEW *copy);
bool qvf_push_state(int flags);
bool qvf_pop_state(void);

#endif
