// The application framework's core: start-up and shut-down, display modes,
// the settings file, the fixed-rate main loop, event dispatch and input state.
#ifndef QVF_QVF_H
#define QVF_QVF_H

#include <allegro5/allegro.h>
#include <stdbool.h>

struct QVF_VIEW;

// Start-up and display flags: requested at start-up, `qvf_flags` holds those obtained.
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

// Option slot 0: clear the whole backbuffer black before each frame.
#define QVF_OPTION_CLEAR_BACKBUFFER 0
#define QVF_MAX_OPTIONS             64
#define QVF_MAX_TOUCHES             64
#define QVF_MAX_JOYSTICKS           16
#define QVF_MAX_MOUSE_BUTTONS       16
#define QVF_KEY_BUFFER_SIZE         256
#define QVF_MAX_TOUCH_ID            62 // touch ids 0 to 62 have slots 1 to 63

typedef void (*QVF_LOGIC_PROC)(void *data);
typedef void (*QVF_RENDER_PROC)(void *data);
typedef void (*QVF_EVENT_HANDLER)(ALLEGRO_EVENT *event, void *data);

// One pointer slot: slot 0 is the mouse, slot id + 1 the touch of that id.
typedef struct QVF_TOUCH
{
	bool active;
	bool released;
	float real_x, real_y;
	float x, y;
	bool primary;
} QVF_TOUCH;

// Globals of start-up and display.
extern int qvf_flags;
extern ALLEGRO_DISPLAY *qvf_display;
extern ALLEGRO_EVENT_QUEUE *qvf_queue;
extern ALLEGRO_TIMER *qvf_timer;
extern ALLEGRO_CONFIG *qvf_config;
extern char qvf_config_filename[1024];
extern ALLEGRO_PATH *qvf_config_path;
extern ALLEGRO_PATH *qvf_data_path;
extern ALLEGRO_PATH *qvf_temp_path;
extern char qvf_window_title[1024];
extern int qvf_option[QVF_MAX_OPTIONS];
extern int qvf_virtual_display_width, qvf_virtual_display_height;
extern struct QVF_VIEW *qvf_default_view;
extern QVF_LOGIC_PROC qvf_logic_proc;
extern QVF_RENDER_PROC qvf_render_proc;
extern void *qvf_user_data;
extern ALLEGRO_COLOR qvf_color_white, qvf_color_black;
extern ALLEGRO_JOYSTICK *qvf_joystick[QVF_MAX_JOYSTICKS];
extern char *qvf_developer_name;
extern char *qvf_package_name;
extern bool qvf_quit;

// Input state.
extern QVF_TOUCH qvf_touch[QVF_MAX_TOUCHES];
extern bool qvf_key[ALLEGRO_KEY_MAX];
extern int qvf_key_buffer[QVF_KEY_BUFFER_SIZE];
extern int qvf_key_buffer_keys;
extern int qvf_real_mouse_x, qvf_real_mouse_y;
extern int qvf_mouse_z;
extern float qvf_mouse_x, qvf_mouse_y;
extern bool qvf_mouse_button[QVF_MAX_MOUSE_BUTTONS];
extern bool qvf_mouse_hidden;
extern bool qvf_mouse_moved;
extern int qvf_mouse_dx, qvf_mouse_dy, qvf_mouse_dz;
extern ALLEGRO_JOYSTICK_STATE qvf_joystick_state[QVF_MAX_JOYSTICKS];

// Main-loop state.
extern QVF_EVENT_HANDLER qvf_event_handler_proc;
extern void (*qvf_queued_call_proc)(void *data);
extern void *qvf_queued_call_data;
extern bool qvf_need_redraw;
extern int qvf_halted;

// How qvf_set_gfx_mode creates or changes the display, worked out from the request,
// the settings keys and the screens without touching the platform.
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

void qvf_read_gfx_settings(const ALLEGRO_CONFIG *config, QVF_GFX_SETTINGS *settings);
void qvf_plan_gfx_mode(const QVF_GFX_REQUEST *request, QVF_GFX_PLAN *plan);

// Start-up, display modes, settings and shut-down.
bool qvf_initialize(const char *name, int width, int height, double ticks_per_second, QVF_LOGIC_PROC logic,
	QVF_RENDER_PROC render, int flags, void *data);
int qvf_set_gfx_mode(int width, int height, int flags);
void qvf_set_option(int slot, int value);
bool qvf_save_config(void);
void qvf_exit(void);
void qvf_finish(void);
char *qvf_get_filename(ALLEGRO_PATH *folder, const char *file_name, char *buffer, int size);
float qvf_distance(float x1, float y1, float x2, float y2);
bool qvf_setup_directories(ALLEGRO_PATH *folder);
void handle_view_resize(void);

// Main loop and events.
void qvf_run(void);
void qvf_render(bool flip);
void qvf_event_handler(ALLEGRO_EVENT *event);
void qvf_set_event_handler(QVF_EVENT_HANDLER handler);
void qvf_process_events(bool discard);
bool qvf_queue_call(void (*proc)(void *data), void *data);

// Typed characters.
bool qvf_add_key(int character);
int qvf_read_key(int flags);
void qvf_clear_keys(void);
bool qvf_key_pressed(void);

// Pointers and joysticks.
void qvf_clear_touch_data(void);
bool qvf_get_mouse_mickeys(int *dx, int *dy, int *dz);
void qvf_set_mouse_xy(float x, float y);
int qvf_get_joystick_number(ALLEGRO_JOYSTICK *joystick);

#endif
