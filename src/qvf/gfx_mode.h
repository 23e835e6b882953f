// The display planner: how qvf_set_gfx_mode creates or changes the display,
// worked out from the request, the settings keys and the screens without
// touching the platform.
#ifndef QVF_GFX_MODE_H
#define QVF_GFX_MODE_H

#include <stdbool.h>

// Start-up and display flags: requested at start-up, worked out by the planner,
// and held as obtained in `qvf_flags`.
#define QVF_FLAG_KEYBOARD    0x1
#define QVF_FLAG_MOUSE       0x2
#define QVF_FLAG_JOYSTICK    0x4
#define QVF_FLAG_SOUND       0x8
#define QVF_FLAG_FULLSCREEN  0x10
#define QVF_FLAG_RESIZABLE   0x20
#define QVF_FLAG_KEEP_ASPECT 0x40
#define QVF_FLAG_NO_DISPLAY  0x80
#define QVF_FLAG_TOUCH       0x100
#define QVF_FLAG_OPENGL      0x200
#define QVF_FLAG_FILL        0x400

// What qvf_set_gfx_mode does.
#define QVF_GFX_CREATE        0 // no live display: create one
#define QVF_GFX_REFUSE        1 // the live display cannot take the change (result 2)
#define QVF_GFX_TO_WINDOW     2 // leave fullscreen, then resize
#define QVF_GFX_RESIZE        3 // resize the live window
#define QVF_GFX_TO_FULLSCREEN 4 // make the live window fullscreen
#define QVF_GFX_KEEP          5 // already fullscreen: nothing to change
#define QVF_GFX_MAX_MONITORS  16

// The display-creation keys of "settings.ini" as read, validated.
typedef struct QVF_GFX_SETTINGS
{
	bool real_fullscreen;
	bool force_resizable;
	bool force_fullscreen;
	bool force_window;
	bool force_opengl;
	bool has_force_aspect_ratio, force_aspect_ratio;
	bool force_letterbox;
	bool has_display_size;
	int display_width, display_height;
	bool save_window_pos;
	bool has_window_pos;
	int window_pos_x, window_pos_y;
} QVF_GFX_SETTINGS;

typedef struct QVF_GFX_REQUEST
{
	int width, height, flags; // the call's arguments
	int current_flags;        // qvf_flags before the call
	bool live;                // a display exists
	QVF_GFX_SETTINGS settings;
	int monitors; // screens known, each x1, y1, x2, y2
	int monitor[QVF_GFX_MAX_MONITORS][4];
} QVF_GFX_REQUEST;

typedef struct QVF_GFX_PLAN
{
	int action;        // QVF_GFX_*
	int display_flags; // creation: Allegro flags of the first attempt
	int retry_flags;   // creation: Allegro flags of the plain-window retry
	int orientation;   // creation: supported orientation
	int width, height; // creation: window size; live: the requested size
	bool set_position; // creation: restore the saved position
	int x, y;
	int flags;              // qvf_flags after a first-time success
	int retry_result_flags; // qvf_flags after a successful retry
} QVF_GFX_PLAN;

void qvf_plan_gfx_mode(const QVF_GFX_REQUEST *request, QVF_GFX_PLAN *plan);

#endif
