// Views: the mapping of the virtual screen onto display rectangles, view
// composition, pointer mapping, depth projection and clipping.
#include "qvf/view.h"
#include "qvf/gfx_mode.h"
#include "qvf/globals.h"
#include "qvf/input.h"
#include <stdlib.h>

QVF_VIEW *qvf_current_view = NULL;
ALLEGRO_TRANSFORM qvf_current_transform = { { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } } };
ALLEGRO_STATE qvf_state_stack[16];
int qvf_state_stack_size = 0;

#define QVF_STATE_STACK_MAX 16
#define QVF_BEHIND_VIEWER   -65536.0f

QVF_VIEW *qvf_create_view(float x, float y, float width, float height, float vp_x, float vp_y, int flags)
{
	QVF_VIEW *view = (QVF_VIEW *)calloc(1, sizeof(QVF_VIEW));
	if(!view)
		return NULL;
	view->virtual_width = qvf_virtual_display_width;
	view->virtual_height = qvf_virtual_display_height;
	al_identity_transform(&view->transform);
	qvf_adjust_view(view, x, y, width, height, vp_x, vp_y, flags);
	return view;
}

// With no view left, drawing goes straight to target pixels.
static void use_identity(void)
{
	al_identity_transform(&qvf_current_transform);
	if(al_get_target_bitmap())
	{
		al_use_transform(&qvf_current_transform);
		qvf_set_clipping_rectangle(0, 0, 0, 0);
	}
}

// A destroyed view never stays current: the framework falls back to the
// default view (or to none when the default view itself goes).
void qvf_destroy_view(QVF_VIEW *view)
{
	if(!view)
		return;
	if(view == qvf_default_view)
		qvf_default_view = NULL;
	if(view == qvf_current_view)
	{
		qvf_current_view = NULL;
		if(qvf_default_view)
			qvf_select_view(NULL);
		else
			use_identity();
	}
	free(view);
}

void qvf_adjust_view(QVF_VIEW *view, float x, float y, float width, float height, float vp_x, float vp_y, int flags)
{
	if(!view)
		return;
	view->x = x;
	view->y = y;
	view->width = width;
	view->height = height;
	view->vp_x = vp_x;
	view->vp_y = vp_y;
	view->flags = flags;
	view->dirty = true;
}

void qvf_set_view_virtual_dimensions(QVF_VIEW *view, int width, int height)
{
	if(!view)
		return;
	view->virtual_width = width;
	view->virtual_height = height;
	view->dirty = true;
}

void qvf_set_view_focus(QVF_VIEW *view, float vp_x, float vp_y)
{
	if(!view)
		return;
	view->vp_x = vp_x;
	view->vp_y = vp_y;
}

QVF_VIEW *qvf_get_current_view(void)
{
	return qvf_current_view;
}

static void set_mapping(QVF_VIEW *view, double translate_x, double translate_y, double scale_x, double scale_y)
{
	view->translate_x = (float)translate_x;
	view->translate_y = (float)translate_y;
	view->scale_x = (float)scale_x;
	view->scale_y = (float)scale_y;
}

static void map_letterbox(QVF_VIEW *view, double vw, double vh)
{
	double x = view->x, y = view->y, w = view->width, h = view->height;
	double r = vh / vw;

	if(h * vw <= w * vh)
		set_mapping(view, x + (w - h / r) / 2.0, y, h / vh, h / vh);
	else
		set_mapping(view, x, y + (h - w * r) / 2.0, w / vw, w / vw);
}

static void map_fill(QVF_VIEW *view, double vw, double vh)
{
	double x = view->x, y = view->y, w = view->width, h = view->height;
	double r = vh / vw;

	if(h * vw <= w * vh)
	{
		double s = w / vw;
		double oy = (w * r - h) / 2.0;
		set_mapping(view, x, y - oy, s, s);
		view->top = (float)(oy / s);
		view->bottom = (float)(vh - oy / s);
	}
	else
	{
		double s = h / vh;
		double ox = (h / r - w) / 2.0;
		set_mapping(view, x - ox, y, s, s);
		view->left = (float)(ox / s);
		view->right = (float)(vw - ox / s);
	}
}

// Worked in double precision so that bounds such as a visible area starting at
// column 80 come out as exactly 80 and not a hair below it (the clipping
// truncates them). The tie comparisons are made as products so that a
// rectangle of exactly the virtual aspect ratio needs no rounding luck.
void qvf_get_view_transformation(QVF_VIEW *view)
{
	double vw = view->virtual_width, vh = view->virtual_height;

	view->left = 0.0f;
	view->top = 0.0f;
	view->right = (float)vw;
	view->bottom = (float)vh;
	if(vw <= 0.0 || vh <= 0.0 || view->width <= 0.0f || view->height <= 0.0f)
	{
		// Nothing sensible to map: keep a plain offset so nothing divides by zero.
		set_mapping(view, view->x, view->y, 1.0, 1.0);
		return;
	}
	if(!(view->flags & QVF_FLAG_KEEP_ASPECT))
		set_mapping(view, view->x, view->y, view->width / vw, view->height / vh);
	else if(!(view->flags & QVF_FLAG_FILL))
		map_letterbox(view, vw, vh);
	else
		map_fill(view, vw, vh);
}

// The mapping of `view` composed onto `base` (its own mapping without a base).
static void compose_mapping(const QVF_VIEW *base, const QVF_VIEW *view, float *tx, float *ty, float *sx, float *sy)
{
	if(!base || base == view)
	{
		*tx = view->translate_x;
		*ty = view->translate_y;
		*sx = view->scale_x;
		*sy = view->scale_y;
		return;
	}
	*tx = base->translate_x + base->scale_x * view->translate_x;
	*ty = base->translate_y + base->scale_y * view->translate_y;
	*sx = base->scale_x * view->scale_x;
	*sy = base->scale_y * view->scale_y;
}

// Whether a view's stored transform was built from another mapping (a base that
// changed and was cleaned by its own selection since this view was last built).
static bool transform_differs(const ALLEGRO_TRANSFORM *t, float tx, float ty, float sx, float sy)
{
	return t->m[0][0] != sx || t->m[1][1] != sy || t->m[3][0] != tx || t->m[3][1] != ty;
}

void qvf_select_views(QVF_VIEW *base, QVF_VIEW *view)
{
	float tx, ty, sx, sy;
	bool base_dirty, rebuild;

	// 1. Flush what was drawn through the old transform.
	if(al_get_current_display() && al_is_bitmap_drawing_held())
	{
		al_hold_bitmap_drawing(false);
		al_hold_bitmap_drawing(true);
	}
	// 2. The base's own mapping, recomputed when dirty (its flag stays set).
	if(!base)
		base = qvf_default_view;
	base_dirty = base && base->dirty;
	if(base_dirty)
		qvf_get_view_transformation(base);
	// 3. and 4. The view (or the base) becomes current.
	if(!view)
	{
		if(!base)
			return;
		view = base;
		rebuild = base_dirty;
	}
	else
	{
		rebuild = view->dirty || base_dirty;
		if(view->dirty)
		{
			qvf_get_view_transformation(view);
			view->dirty = false;
		}
	}
	compose_mapping(base, view, &tx, &ty, &sx, &sy);
	qvf_current_view = view;
	// 5. Rebuild the stored transform only when the mapping changed.
	if(rebuild || transform_differs(&view->transform, tx, ty, sx, sy))
		al_build_transform(&view->transform, tx, ty, sx, sy, 0.0f);
	// 6. Use it and reset the clipping to the visible area.
	qvf_current_transform = view->transform;
	if(al_get_target_bitmap())
		al_use_transform(&qvf_current_transform);
	qvf_set_clipping_rectangle(0, 0, 0, 0);
}

void qvf_select_view(QVF_VIEW *view)
{
	qvf_select_views(qvf_default_view, view);
}

// Maps the pointers into the view's virtual units. The drawing state is left
// alone: a dirty view gets its mapping computed here and keeps its flag, so
// its next selection still rebuilds its transform.
void qvf_select_input_view(QVF_VIEW *view)
{
	QVF_VIEW *base = qvf_default_view;
	float tx, ty, sx, sy;

	if(!view)
		view = base;
	if(!view)
		return;
	if(base && base->dirty)
		qvf_get_view_transformation(base);
	if(view->dirty)
		qvf_get_view_transformation(view);
	compose_mapping(base, view, &tx, &ty, &sx, &sy);
	if(sx == 0.0f || sy == 0.0f)
		return;
	if(qvf_flags & QVF_FLAG_MOUSE)
	{
		qvf_mouse_x = (qvf_real_mouse_x - tx) / sx;
		qvf_mouse_y = (qvf_real_mouse_y - ty) / sy;
		qvf_touch[0].x = (qvf_touch[0].real_x - tx) / sx;
		qvf_touch[0].y = (qvf_touch[0].real_y - ty) / sy;
	}
	if(qvf_flags & QVF_FLAG_TOUCH)
	{
		for(int i = 1; i < QVF_MAX_TOUCHES; i++)
		{
			qvf_touch[i].x = (qvf_touch[i].real_x - tx) / sx;
			qvf_touch[i].y = (qvf_touch[i].real_y - ty) / sy;
		}
	}
}

// Truncation toward zero that stays defined for any float.
static int truncate_to_int(float value)
{
	if(!(value > -1.0e9f))
		return -1000000000;
	if(value > 1.0e9f)
		return 1000000000;
	return (int)value;
}

void qvf_set_clipping_rectangle(int x, int y, int width, int height)
{
	ALLEGRO_BITMAP *target = al_get_target_bitmap();
	float left, top, right, bottom, x1, y1, x2, y2;

	if(!target)
		return;
	if(qvf_current_view)
	{
		left = qvf_current_view->left;
		top = qvf_current_view->top;
		right = qvf_current_view->right;
		bottom = qvf_current_view->bottom;
	}
	else
	{
		left = 0.0f;
		top = 0.0f;
		right = (float)al_get_bitmap_width(target);
		bottom = (float)al_get_bitmap_height(target);
	}
	// 1. Clamp the corner into the visible area.
	if(x < left)
		x = truncate_to_int(left);
	if(x > right)
		x = truncate_to_int(right);
	if(y < top)
		y = truncate_to_int(top);
	if(y > bottom)
		y = truncate_to_int(bottom);
	// 2. The rectangle, or the whole visible area.
	if(width != 0 && height != 0)
	{
		x1 = (float)x;
		y1 = (float)y;
		x2 = (float)x + (float)width;
		y2 = (float)y + (float)height;
	}
	else
	{
		x1 = left;
		y1 = top;
		x2 = right;
		y2 = bottom;
	}
	// 3. Into target pixels.
	al_transform_coordinates(&qvf_current_transform, &x1, &y1);
	al_transform_coordinates(&qvf_current_transform, &x2, &y2);
	al_set_clipping_rectangle(
		truncate_to_int(x1), truncate_to_int(y1), truncate_to_int(x2 - x1), truncate_to_int(y2 - y1));
}

// The virtual width of the current view serves as the focal length on both
// axes; without a current view there is no depth and points stay where they are.
float qvf_project_x(float x, float z)
{
	const QVF_VIEW *view = qvf_current_view;
	float w, d;

	if(!view)
		return x;
	w = (float)view->virtual_width;
	d = w + z;
	if(d <= 0.0f)
		return QVF_BEHIND_VIEWER;
	return view->vp_x + w * (x - view->vp_x) / d;
}

float qvf_project_y(float y, float z)
{
	const QVF_VIEW *view = qvf_current_view;
	float w, d;

	if(!view)
		return y;
	w = (float)view->virtual_width;
	d = w + z;
	if(d <= 0.0f)
		return QVF_BEHIND_VIEWER;
	return view->vp_y + w * (y - view->vp_y) / d;
}

bool qvf_project_coordinates(float focal, float vp_x, float vp_y, float *x, float *y, float z)
{
	float d = focal + z;

	if(d <= 0.0f)
		return false;
	if(x)
		*x = vp_x + focal * (*x - vp_x) / d;
	if(y)
		*y = vp_y + focal * (*y - vp_y) / d;
	return true;
}

void qvf_store_state(QVF_VIEW *copy)
{
	if(copy && qvf_current_view)
		*copy = *qvf_current_view;
}

void qvf_restore_state(QVF_VIEW *copy)
{
	if(copy && qvf_current_view && copy != qvf_current_view)
		*qvf_current_view = *copy;
}

bool qvf_push_state(int flags)
{
	if(qvf_state_stack_size >= QVF_STATE_STACK_MAX)
		return false;
	al_store_state(&qvf_state_stack[qvf_state_stack_size], flags);
	qvf_state_stack_size++;
	return true;
}

bool qvf_pop_state(void)
{
	if(qvf_state_stack_size <= 0)
		return false;
	qvf_state_stack_size--;
	al_restore_state(&qvf_state_stack[qvf_state_stack_size]);
	return true;
}

// Puts the mouse pointer at a position of the current view.
void qvf_set_mouse_xy(float x, float y)
{
	if(!qvf_display)
		return;
	al_transform_coordinates(&qvf_current_transform, &x, &y);
	al_set_mouse_xy(qvf_display, (int)x, (int)y);
}
