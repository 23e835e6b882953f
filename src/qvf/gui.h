// Menu GUI: flat menus of text and image elements with pointer hover, clicks,
// touches and a keyboard selection; drawing goes through an exchangeable driver.
#ifndef QVF_GUI_H
#define QVF_GUI_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <stdbool.h>

#define QVF_GUI_MAX_ELEMENTS 128

#define QVF_GUI_ELEMENT_TYPE_TEXT  0
#define QVF_GUI_ELEMENT_TYPE_IMAGE 1

// Element flags.
#define QVF_GUI_STATIC           0x1
#define QVF_GUI_CENTRED          0x2
#define QVF_GUI_SHADOW           0x4
#define QVF_GUI_ROW_ONLY         0x8
#define QVF_GUI_OWN_COPIES       0x10
#define QVF_GUI_ACTIVATE_ON_HOLD 0x20

typedef struct QVF_GUI QVF_GUI;

typedef int (*QVF_GUI_ELEMENT_PROC)(void *data, int element, QVF_GUI *gui);

typedef struct QVF_GUI_ELEMENT
{
	int type;
	const char *text;
	void *data; // address of the caller's ALLEGRO_FONT * or ALLEGRO_BITMAP *
	ALLEGRO_COLOR color;
	int flags;
	QVF_GUI_ELEMENT_PROC proc;
	const char *description;
	int ox, oy;
	int shadow_x, shadow_y;
	// The element's own bitmap copy (image elements with QVF_GUI_OWN_COPIES);
	// `data` then points here.
	ALLEGRO_BITMAP *bitmap_copy;
} QVF_GUI_ELEMENT;

struct QVF_GUI
{
	QVF_GUI_ELEMENT element[QVF_GUI_MAX_ELEMENTS];
	int element_count;
	int ox, oy;
	int hover_element;
	int pad_top, pad_bottom, pad_left, pad_right;
};

typedef struct QVF_GUI_DRIVER
{
	float (*get_element_width)(QVF_GUI_ELEMENT *element);
	float (*get_element_height)(QVF_GUI_ELEMENT *element);
	void (*render_element)(QVF_GUI *gui, int index, bool hover);
} QVF_GUI_DRIVER;

// Shared by all menus.
extern QVF_GUI_DRIVER *qvf_gui_current_driver;
extern float qvf_gui_mouse_x, qvf_gui_mouse_y;
extern float qvf_gui_hover_y;
extern bool qvf_gui_left_clicked;

void qvf_set_gui_driver(QVF_GUI_DRIVER *driver);

// Building menus.
QVF_GUI *qvf_create_gui(int ox, int oy);
void qvf_destroy_gui(QVF_GUI *gui);
bool qvf_add_gui_text_element(QVF_GUI *gui, QVF_GUI_ELEMENT_PROC proc, const char *text, ALLEGRO_FONT **font_address,
	int x, int y, ALLEGRO_COLOR color, int flags);
// Offered to programs built on qvf; the game itself does not call it.
bool qvf_add_gui_image_element(
	QVF_GUI *gui, QVF_GUI_ELEMENT_PROC proc, ALLEGRO_BITMAP **bitmap_address, int x, int y, int flags);
bool qvf_describe_last_gui_element(QVF_GUI *gui, const char *text);
// Offered to programs built on qvf; the game itself does not call it.
void qvf_set_gui_shadow(QVF_GUI *gui, float x, float y);
void qvf_center_gui(QVF_GUI *gui, float top, float bottom);

// Keyboard selection and activation.
void qvf_select_previous_gui_element(QVF_GUI *gui);
void qvf_select_next_gui_element(QVF_GUI *gui);
void qvf_activate_selected_gui_element(QVF_GUI *gui, void *data);

// Per-tick pointer handling and drawing.
void qvf_process_gui(QVF_GUI *gui, void *data);
void qvf_render_gui(QVF_GUI *gui);
void qvf_render_gui_element(QVF_GUI *gui, int index, bool hover);
bool qvf_gui_check_hover_y(QVF_GUI *gui, int index, float y);

#endif
