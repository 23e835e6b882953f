// Menu GUI: element lists, pointer and keyboard handling, and the built-in
// drawing driver that uses the platform library's fonts and bitmaps.
#include "qvf/gui.h"

#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "qvf/resource.h"
#include "qvf/input.h"

QVF_GUI_DRIVER *qvf_gui_current_driver = NULL;
float qvf_gui_mouse_x = 0, qvf_gui_mouse_y = 0;
float qvf_gui_hover_y = 0;
bool qvf_gui_left_clicked = false;

// Truncates toward zero, keeping values the int cannot hold at its limits.
static int truncate_to_int(float value)
{
	if(!(value > (float)INT_MIN))
		return value != value ? 0 : INT_MIN;
	if(!(value < (float)INT_MAX))
		return INT_MAX;
	return (int)value;
}

static char *copy_text(const char *text)
{
	if(!text)
		return NULL;
	size_t size = strlen(text) + 1;
	char *copy = (char *)malloc(size);
	if(copy)
		memcpy(copy, text, size);
	return copy;
}

/* The built-in driver. */

static ALLEGRO_FONT *element_font(QVF_GUI_ELEMENT *e)
{
	return e->data ? *(ALLEGRO_FONT **)e->data : NULL;
}

static ALLEGRO_BITMAP *element_bitmap(QVF_GUI_ELEMENT *e)
{
	return e->data ? *(ALLEGRO_BITMAP **)e->data : NULL;
}

static float allegro_get_element_width(QVF_GUI_ELEMENT *e)
{
	if(e->type == QVF_GUI_ELEMENT_TYPE_TEXT)
	{
		ALLEGRO_FONT *font = element_font(e);
		return font && e->text ? al_get_text_width(font, e->text) : 0;
	}
	if(e->type == QVF_GUI_ELEMENT_TYPE_IMAGE)
	{
		ALLEGRO_BITMAP *bitmap = element_bitmap(e);
		return bitmap ? al_get_bitmap_width(bitmap) : 0;
	}
	return 0;
}

static float allegro_get_element_height(QVF_GUI_ELEMENT *e)
{
	if(e->type == QVF_GUI_ELEMENT_TYPE_TEXT)
	{
		ALLEGRO_FONT *font = element_font(e);
		return font ? al_get_font_line_height(font) : 0;
	}
	if(e->type == QVF_GUI_ELEMENT_TYPE_IMAGE)
	{
		ALLEGRO_BITMAP *bitmap = element_bitmap(e);
		return bitmap ? al_get_bitmap_height(bitmap) : 0;
	}
	return 0;
}

static void allegro_render_text(QVF_GUI *gui, QVF_GUI_ELEMENT *e, float x, float y, float dx, float dy)
{
	ALLEGRO_FONT *font = element_font(e);
	if(!font || !e->text)
		return;
	if((e->flags & QVF_GUI_ROW_ONLY)
		&& ((e->flags & QVF_GUI_STATIC) || !qvf_gui_check_hover_y(gui, (int)(e - gui->element), qvf_gui_hover_y)))
		return;
	int align = (e->flags & QVF_GUI_CENTRED) ? ALLEGRO_ALIGN_CENTRE : ALLEGRO_ALIGN_LEFT;
	if(e->flags & QVF_GUI_SHADOW)
		al_draw_text(font, al_map_rgba_f(0, 0, 0, 0.5), x, y, align, e->text);
	al_draw_text(font, e->color, x + dx, y + dy, align, e->text);
}

// A centred image is centred on its x like its hover box; its top stays at y.
static void allegro_render_image(QVF_GUI_ELEMENT *e, float x, float y, float dx, float dy)
{
	ALLEGRO_BITMAP *bitmap = element_bitmap(e);
	if(!bitmap)
		return;
	if(e->flags & QVF_GUI_CENTRED)
		x -= al_get_bitmap_width(bitmap) / 2;
	if(e->flags & QVF_GUI_SHADOW)
		al_draw_tinted_bitmap(bitmap, al_map_rgba_f(0, 0, 0, 0.5), x, y, 0);
	al_draw_bitmap(bitmap, x + dx, y + dy, 0);
}

static void allegro_render_element(QVF_GUI *gui, int index, bool hover)
{
	QVF_GUI_ELEMENT *e = &gui->element[index];
	float x = e->ox + gui->ox;
	float y = e->oy + gui->oy;
	float lift = hover ? 2 : 1;
	float dx = -e->shadow_x * lift;
	float dy = -e->shadow_y * lift;
	if(e->type == QVF_GUI_ELEMENT_TYPE_TEXT)
		allegro_render_text(gui, e, x, y, dx, dy);
	else if(e->type == QVF_GUI_ELEMENT_TYPE_IMAGE)
		allegro_render_image(e, x, y, dx, dy);
}

static QVF_GUI_DRIVER allegro_driver = {
	allegro_get_element_width,
	allegro_get_element_height,
	allegro_render_element,
};

void qvf_set_gui_driver(QVF_GUI_DRIVER *driver)
{
	qvf_gui_current_driver = driver ? driver : &allegro_driver;
}

// Measuring through the current driver; with no driver (or no such operation)
// an element has no size.
static float element_width(QVF_GUI_ELEMENT *e)
{
	QVF_GUI_DRIVER *d = qvf_gui_current_driver;
	return d && d->get_element_width ? d->get_element_width(e) : 0;
}

static float element_height(QVF_GUI_ELEMENT *e)
{
	QVF_GUI_DRIVER *d = qvf_gui_current_driver;
	return d && d->get_element_height ? d->get_element_height(e) : 0;
}

/* Building menus. */

QVF_GUI *qvf_create_gui(int ox, int oy)
{
	QVF_GUI *gui = (QVF_GUI *)calloc(1, sizeof(QVF_GUI));
	if(!gui)
		return NULL;
	gui->ox = ox;
	gui->oy = oy;
	gui->hover_element = -1;
	return gui;
}

void qvf_destroy_gui(QVF_GUI *gui)
{
	if(!gui)
		return;
	for(int i = 0; i < gui->element_count; i++)
	{
		QVF_GUI_ELEMENT *e = &gui->element[i];
		if(!(e->flags & QVF_GUI_OWN_COPIES))
			continue;
		if(e->type == QVF_GUI_ELEMENT_TYPE_TEXT)
			free((void *)e->text);
		free((void *)e->description);
		if(e->bitmap_copy)
			qvf_destroy_resource(e->bitmap_copy);
	}
	free(gui);
}

// The next free element, cleared; NULL when the menu is full.
static QVF_GUI_ELEMENT *new_element(QVF_GUI *gui)
{
	if(!gui || gui->element_count >= QVF_GUI_MAX_ELEMENTS)
		return NULL;
	QVF_GUI_ELEMENT *e = &gui->element[gui->element_count];
	memset(e, 0, sizeof(*e));
	return e;
}

bool qvf_add_gui_text_element(QVF_GUI *gui, QVF_GUI_ELEMENT_PROC proc, const char *text, ALLEGRO_FONT **font_address,
	int x, int y, ALLEGRO_COLOR color, int flags)
{
	QVF_GUI_ELEMENT *e = new_element(gui);
	if(!e)
		return false;
	e->text = text;
	if((flags & QVF_GUI_OWN_COPIES) && text)
	{
		e->text = copy_text(text);
		if(!e->text)
			return false;
	}
	e->type = QVF_GUI_ELEMENT_TYPE_TEXT;
	e->proc = proc;
	e->data = font_address;
	e->ox = x;
	e->oy = y;
	e->color = color;
	e->flags = flags;
	e->shadow_x = 2;
	e->shadow_y = 2;
	gui->element_count++;
	return true;
}

bool qvf_add_gui_image_element(
	QVF_GUI *gui, QVF_GUI_ELEMENT_PROC proc, ALLEGRO_BITMAP **bitmap_address, int x, int y, int flags)
{
	QVF_GUI_ELEMENT *e = new_element(gui);
	if(!e)
		return false;
	e->type = QVF_GUI_ELEMENT_TYPE_IMAGE;
	e->proc = proc;
	e->data = bitmap_address;
	// An own copy is made only of a managed bitmap; otherwise the element
	// keeps using the caller's.
	if((flags & QVF_GUI_OWN_COPIES) && bitmap_address && *bitmap_address)
	{
		qvf_clone_resource((void **)&e->bitmap_copy, *bitmap_address);
		if(e->bitmap_copy)
			e->data = &e->bitmap_copy;
	}
	e->ox = x;
	e->oy = y;
	e->color = al_map_rgba_f(1, 1, 1, 1);
	e->flags = flags;
	e->shadow_x = 2;
	e->shadow_y = 2;
	gui->element_count++;
	return true;
}

bool qvf_describe_last_gui_element(QVF_GUI *gui, const char *text)
{
	if(!gui || gui->element_count <= 0)
		return false;
	QVF_GUI_ELEMENT *e = &gui->element[gui->element_count - 1];
	if(!(e->flags & QVF_GUI_OWN_COPIES))
	{
		e->description = text;
		return true;
	}
	char *copy = copy_text(text);
	if(text && !copy)
		return false;
	free((void *)e->description);
	e->description = copy;
	return true;
}

void qvf_set_gui_shadow(QVF_GUI *gui, float x, float y)
{
	for(int i = 0; i < gui->element_count; i++)
	{
		gui->element[i].shadow_x = truncate_to_int(x);
		gui->element[i].shadow_y = truncate_to_int(y);
	}
}

void qvf_center_gui(QVF_GUI *gui, float top, float bottom)
{
	float first = 1000, last = 0;
	for(int i = 0; i < gui->element_count; i++)
	{
		QVF_GUI_ELEMENT *e = &gui->element[i];
		float end = e->oy + element_height(e);
		if(e->oy < first)
			first = e->oy;
		if(end > last)
			last = end;
	}
	gui->oy = truncate_to_int((top + (bottom - top) / 2) - (last - first) / 2 - first);
}

/* Keyboard selection. */

// The nearest element that is not static in direction step (+1 or -1) from the
// selection, wrapping round; -1 when the menu has none.
static int step_selection(QVF_GUI *gui, int step)
{
	int n = gui->element_count;
	int i = gui->hover_element;
	if(i < 0 || i >= n)
		i = step > 0 ? -1 : n;
	for(int tried = 0; tried < n; tried++)
	{
		i += step;
		if(i >= n)
			i = 0;
		else if(i < 0)
			i = n - 1;
		if(!(gui->element[i].flags & QVF_GUI_STATIC))
			return i;
	}
	return -1;
}

void qvf_select_previous_gui_element(QVF_GUI *gui)
{
	gui->hover_element = step_selection(gui, -1);
}

void qvf_select_next_gui_element(QVF_GUI *gui)
{
	gui->hover_element = step_selection(gui, 1);
}

void qvf_activate_selected_gui_element(QVF_GUI *gui, void *data)
{
	int i = gui->hover_element;
	if(i >= 0 && i < gui->element_count && gui->element[i].proc)
		gui->element[i].proc(data, i, gui);
}

/* Pointer handling. */

bool qvf_gui_check_hover_y(QVF_GUI *gui, int index, float y)
{
	if(index < 0 || index >= gui->element_count)
		return false;
	QVF_GUI_ELEMENT *e = &gui->element[index];
	float top = e->oy + gui->oy;
	float h = element_height(e);
	return top + gui->pad_top <= y && y < top + h - gui->pad_bottom;
}

static bool in_hover_box(QVF_GUI *gui, int index, float x, float y)
{
	QVF_GUI_ELEMENT *e = &gui->element[index];
	float left = e->ox + gui->ox;
	float w = element_width(e);
	if(e->flags & QVF_GUI_CENTRED)
	{
		if(!(left - w / 2 <= x && x < left + w / 2))
			return false;
	}
	else if(!(left + gui->pad_left <= x && x < left + w - gui->pad_right))
		return false;
	return qvf_gui_check_hover_y(gui, index, y);
}

// Calls element i's procedure and sets the latch, consuming the release of the
// slot that caused it; the latch is kept only for a click or a touch release.
static void activate_element(QVF_GUI *gui, int i, void *data, int released_slot, bool keep_latch)
{
	if(i < gui->element_count && gui->element[i].proc)
		gui->element[i].proc(data, i, gui); // may rebuild or destroy the menu
	qvf_gui_left_clicked = true;
	qvf_touch[released_slot >= 0 ? released_slot : 0].released = false;
	if(!keep_latch)
		qvf_gui_left_clicked = false;
}

void qvf_process_gui(QVF_GUI *gui, void *data)
{
	// 1. The mouse counts when it moved or its first button is down.
	bool mouse_counts = fabsf(qvf_mouse_x - qvf_gui_mouse_x) >= 0.5f || fabsf(qvf_mouse_y - qvf_gui_mouse_y) >= 0.5f
		|| qvf_mouse_button[0];
	qvf_gui_mouse_x = qvf_mouse_x;
	qvf_gui_mouse_y = qvf_mouse_y;

	// 2. The lowest touch slot that is down or released overrides the mouse.
	int touch_slot = -1;
	bool touch_released = false;
	for(int i = 1; i < QVF_MAX_TOUCHES; i++)
	{
		if(qvf_touch[i].active || qvf_touch[i].released)
		{
			touch_slot = i;
			touch_released = !qvf_touch[i].active;
			break;
		}
	}
	if(!gui)
		return;

	// 3. Keyboard mode: the selection stays.
	if(touch_slot < 0 && !mouse_counts)
	{
		int h = gui->hover_element;
		if(h >= 0 && h < gui->element_count)
			qvf_gui_hover_y = gui->element[h].oy + gui->oy;
		qvf_gui_left_clicked = false;
		return;
	}

	// 4. Hit test at the deciding point.
	float px = touch_slot >= 0 ? qvf_touch[touch_slot].x : qvf_mouse_x;
	float py = touch_slot >= 0 ? qvf_touch[touch_slot].y : qvf_mouse_y;
	qvf_gui_hover_y = py;
	gui->hover_element = -1;
	for(int i = 0; i < gui->element_count; i++)
	{
		if(!(gui->element[i].flags & QVF_GUI_STATIC) && in_hover_box(gui, i, px, py))
		{
			gui->hover_element = i;
			break;
		}
	}

	// 5. Activation.
	int h = gui->hover_element;
	bool touch_held = touch_slot >= 0 && !touch_released;
	if(qvf_mouse_button[0] || touch_released)
	{
		if(!qvf_gui_left_clicked && h >= 0)
			activate_element(gui, h, data, touch_released ? touch_slot : -1, true);
	}
	else if(touch_held && h >= 0 && (gui->element[h].flags & QVF_GUI_ACTIVATE_ON_HOLD) && !qvf_gui_left_clicked)
		activate_element(gui, h, data, -1, false);
	else
		qvf_gui_left_clicked = false;

	// A release that activated nothing is used up all the same, so that it does
	// not go on deciding over the mouse on later calls.
	if(touch_released)
		qvf_touch[touch_slot].released = false;
}

/* Drawing. */

void qvf_render_gui(QVF_GUI *gui)
{
	if(!gui)
		return;
	for(int i = 0; i < gui->element_count; i++)
		qvf_render_gui_element(gui, i, i == gui->hover_element);
}

void qvf_render_gui_element(QVF_GUI *gui, int index, bool hover)
{
	if(index < 0 || index >= gui->element_count)
		return;
	QVF_GUI_ELEMENT *e = &gui->element[index];
	if((e->flags & QVF_GUI_ROW_ONLY)
		&& ((e->flags & QVF_GUI_STATIC) || !qvf_gui_check_hover_y(gui, index, qvf_gui_hover_y)))
		return;
	QVF_GUI_DRIVER *d = qvf_gui_current_driver;
	if(d && d->render_element)
		d->render_element(gui, index, hover);
}
