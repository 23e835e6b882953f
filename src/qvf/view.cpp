// Minimal stand-in: a plain stretched mapping of the virtual screen onto the display.
#include "qvf/view.h"
#include "qvf/qvf.h"
#include <stdlib.h>

QVF_VIEW *qvf_current_view = NULL;
ALLEGRO_TRANSFORM qvf_current_transform;
ALLEGRO_STATE qvf_state_stack[16];
int qvf_state_stack_size = 0;

QVF_VIEW *qvf_create_view(float x, float y, float width, float height, float vp_x, float vp_y, int flags)
{
	QVF_VIEW *view = (QVF_VIEW *)calloc(1, sizeof(QVF_VIEW));
	if(!view)
		return NULL;
	view->virtual_width = qvf_virtual_display_width;
	view->virtual_height = qvf_virtual_display_height;
	qvf_adjust_view(view, x, y, width, height, vp_x, vp_y, flags);
	return view;
}

void qvf_destroy_view(QVF_VIEW *view)
{
	if(qvf_current_view == view)
		qvf_current_view = NULL;
	free(view);
}

void qvf_adjust_view(QVF_VIEW *view, float x, float y, float width, float height, float vp_x, float vp_y, int flags)
{
	view->x = x; view->y = y; view->width = width; view->height = height;
	view->vp_x = vp_x; view->vp_y = vp_y; view->flags = flags;
	view->dirty = true;
}

void qvf_select_view(QVF_VIEW *view)
{
	if(!view)
		view = qvf_default_view;
	if(!view)
		return;
	view->scale_x = view->virtual_width ? view->width / view->virtual_width : 1.0f;
	view->scale_y = view->virtual_height ? view->height / view->virtual_height : 1.0f;
	view->translate_x = view->x;
	view->translate_y = view->y;
	view->dirty = false;
	al_build_transform(&view->transform, view->translate_x, view->translate_y, view->scale_x, view->scale_y, 0.0);
	qvf_current_transform = view->transform;
	qvf_current_view = view;
	if(al_get_current_display())
		al_use_transform(&qvf_current_transform);
}

void qvf_select_input_view(QVF_VIEW *view)
{
	if(!view || view->scale_x == 0.0f || view->scale_y == 0.0f)
		return;
	qvf_mouse_x = (qvf_real_mouse_x - view->translate_x) / view->scale_x;
	qvf_mouse_y = (qvf_real_mouse_y - view->translate_y) / view->scale_y;
	for(int i = 0; i < QVF_MAX_TOUCHES; i++)
	{
		qvf_touch[i].x = (qvf_touch[i].real_x - view->translate_x) / view->scale_x;
		qvf_touch[i].y = (qvf_touch[i].real_y - view->translate_y) / view->scale_y;
	}
}

void qvf_set_clipping_rectangle(int x, int y, int width, int height)
{
	(void)x; (void)y; (void)width; (void)height;
}
