// The application framework's core: start-up and shut-down, display modes,
// the settings file, the fixed-rate main loop and event dispatch. It brings the
// display planner and the input state with it.
#ifndef QVF_QVF_H
#define QVF_QVF_H

#include <allegro5/allegro.h>
#include <stdbool.h>

#include "qvf/gfx_mode.h"    // IWYU pragma: export
#include "qvf/end_request.h" // IWYU pragma: export
#include "qvf/globals.h"     // IWYU pragma: export
#include "qvf/input.h"       // IWYU pragma: export

struct QVF_VIEW;

// Option slot 0: clear the whole backbuffer black before each frame.
#define QVF_OPTION_CLEAR_BACKBUFFER 0
#define QVF_MAX_OPTIONS             64

typedef void (*QVF_LOGIC_PROC)(void *data);
typedef void (*QVF_RENDER_PROC)(void *data);
typedef void (*QVF_EVENT_HANDLER)(ALLEGRO_EVENT *event, void *data);
typedef void (*QVF_DISPLAY_SETUP_PROC)(void *data);

// Globals of start-up and display (the display, queue, timer, flags, virtual
// size and default view are in qvf/globals.h).
extern ALLEGRO_CONFIG *qvf_config;
extern char qvf_config_filename[1024];
extern ALLEGRO_PATH *qvf_config_path;
extern ALLEGRO_PATH *qvf_data_path;
extern ALLEGRO_PATH *qvf_temp_path;
extern char qvf_window_title[1024];
extern int qvf_option[QVF_MAX_OPTIONS];
extern QVF_LOGIC_PROC qvf_logic_proc;
extern QVF_RENDER_PROC qvf_render_proc;
extern void *qvf_user_data;
extern ALLEGRO_COLOR qvf_color_white, qvf_color_black;
extern char *qvf_developer_name;
extern char *qvf_package_name;
extern bool qvf_quit;
// Set when qvf_initialize stopped because another copy of the program holds
// the user's folders: it said so, and read and wrote none of the user's files.
extern bool qvf_already_running;

// Main-loop state.
extern QVF_EVENT_HANDLER qvf_event_handler_proc;
extern void (*qvf_queued_call_proc)(void *data);
extern void *qvf_queued_call_data;
extern bool qvf_need_redraw;
extern int qvf_halted;

// The display-creation keys of the settings file, as qvf_plan_gfx_mode reads them.
void qvf_read_gfx_settings(const ALLEGRO_CONFIG *config, QVF_GFX_SETTINGS *settings);
// Writers of three of those keys, for a program that keeps display modes of
// its own and writes the keys its next display is to be made from: the forced
// fullscreen and forced resizable flags ("true" or "false") and the display
// size ("%d"). A NULL configuration is left alone.
void qvf_write_fullscreen_setting(ALLEGRO_CONFIG *config, bool fullscreen);
void qvf_write_resizable_setting(ALLEGRO_CONFIG *config, bool resizable);
void qvf_write_display_size_setting(ALLEGRO_CONFIG *config, int width, int height);
// The option slots of the settings file's "Options" section into `qvf_option`
// (0 for a slot without a key).
void qvf_read_settings(const ALLEGRO_CONFIG *config);

// Start-up, display modes, settings and shut-down.
// The procedure the next qvf_initialize calls (with its user data) once the
// settings file is loaded and the devices are up, right before it makes the
// display: an application with a display mode of its own writes the settings
// keys the display is made from, so that the display is made once, in that
// mode, instead of made and then changed or replaced. Used once; NULL for none.
void qvf_set_display_setup(QVF_DISPLAY_SETUP_PROC proc);
// What the program saves of its own when the X server goes away under it
// before its main loop has ended (the framework then saves its settings too,
// and the process ends with QVF_DISPLAY_LOST_STATUS): called on the main
// thread, or on the thread that met the loss when the main thread is held
// inside the platform library. Only what it can save without a display; NULL
// for nothing. A program that has not yet loaded what it would save sets it
// once it has.
void qvf_set_display_lost_save(QVF_SAVE_PROC proc);
bool qvf_initialize(const char *name, int width, int height, double ticks_per_second, QVF_LOGIC_PROC logic,
	QVF_RENDER_PROC render, int flags, void *data);
int qvf_set_gfx_mode(int width, int height, int flags);
void qvf_set_option(int slot, int value);
bool qvf_save_config(void);
void qvf_exit(void);
void qvf_finish(void);
char *qvf_get_filename(ALLEGRO_PATH *folder, const char *file_name, char *buffer, int size);
// Offered to programs built on qvf; the game itself does not call it.
float qvf_distance(float x1, float y1, float x2, float y2);
bool qvf_setup_directories(ALLEGRO_PATH *folder);
void handle_view_resize(void);

// Main loop and events. A signal asking the program to end (SIGTERM, SIGHUP,
// SIGINT) reaches the installed handler as a QVF_EVENT_END_REQUEST, on the
// main thread, within a tenth of a second however idle the loop is;
// qvf_event_handler answers it with qvf_exit, and the ending then has ten
// seconds to reach the end of qvf_finish (qvf_watch_ending).
void qvf_run(void);
void qvf_render(bool flip);
void qvf_event_handler(ALLEGRO_EVENT *event);
// Hands one event taken from the queue to the installed handler (or to
// qvf_event_handler), as the main loop does with each. Input that arrives
// while the program catches up with its ticks is handed to them one press at
// a time: an input event that must wait (qvf_input_event_waits), and every
// input event after it, is kept and handed on after the next timer event, so
// that no press is lost to another within one tick.
void qvf_dispatch_event(ALLEGRO_EVENT *event);
void qvf_set_event_handler(QVF_EVENT_HANDLER handler);
// Takes every event waiting without blocking: dropped with `discard`, else each
// handed to the installed handler (or qvf_event_handler) at once. Holding
// presses back for the coming ticks is the run loop's alone: a program that
// pumps events itself may run no ticks.
// Offered to programs built on qvf, as is qvf_queue_call; the game itself
// calls neither.
void qvf_process_events(bool discard);
bool qvf_queue_call(void (*proc)(void *data), void *data);

#endif
