// Start-up and shut-down, display modes, the settings file and folders, the
// main loop and the dispatch of events.
#include "qvf/qvf.h"
#include "qvf/gfx_mode.h"
#include "qvf/input.h"
#include "qvf/view.h"
#include "qvf/windows.h"
#include "qvf/file.h"
#include "qvf/file_utils.h"
#include "qvf/music.h"
#include "qvf/resource.h"
#include "qvf/atlas.h"
#include "qvf/menu.h"
#include "qvf/android.h"
#include "qvf/end_request.h"
#include "qvf/safe_file.h"
#include "qvf/sound.h"

#include <allegro5/allegro_image.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_native_dialog.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int qvf_flags = 0;
ALLEGRO_DISPLAY *qvf_display = NULL;
ALLEGRO_EVENT_QUEUE *qvf_queue = NULL;
ALLEGRO_TIMER *qvf_timer = NULL;
ALLEGRO_CONFIG *qvf_config = NULL;
char qvf_config_filename[1024] = "";
ALLEGRO_PATH *qvf_config_path = NULL;
ALLEGRO_PATH *qvf_data_path = NULL;
ALLEGRO_PATH *qvf_temp_path = NULL;
char qvf_window_title[1024] = "";
int qvf_option[QVF_MAX_OPTIONS];
int qvf_virtual_display_width = 0, qvf_virtual_display_height = 0;
QVF_VIEW *qvf_default_view = NULL;
QVF_LOGIC_PROC qvf_logic_proc = NULL;
QVF_RENDER_PROC qvf_render_proc = NULL;
void *qvf_user_data = NULL;
ALLEGRO_COLOR qvf_color_white = { 1.0f, 1.0f, 1.0f, 1.0f };
ALLEGRO_COLOR qvf_color_black = { 0.0f, 0.0f, 0.0f, 1.0f };
char *qvf_developer_name = NULL;
char *qvf_package_name = NULL;
bool qvf_quit = false;
bool qvf_already_running = false;

QVF_EVENT_HANDLER qvf_event_handler_proc = NULL;
void (*qvf_queued_call_proc)(void *data) = NULL;
void *qvf_queued_call_data = NULL;
bool qvf_need_redraw = false;
int qvf_halted = 0;

static double qvf_ticks_per_second = 60.0;
static QVF_DISPLAY_SETUP_PROC display_setup_proc = NULL;
static QVF_SAVE_PROC display_lost_save = NULL;
// The main loop has ended: the program's own shut-down does the saving now.
static bool run_over = false;
static void forget_waiting_events(void);

static const char *const QVF_SECTION = "QVF";
static const char *const KEY_FORCE_FULLSCREEN = "force_fullscreen";
static const char *const KEY_FORCE_RESIZABLE = "force_resizable";
static const char *const KEY_DISPLAY_WIDTH = "display_width";
static const char *const KEY_DISPLAY_HEIGHT = "display_height";
static const char *const QVF_OPTIONS_SECTION = "Options";
static const char *const QVF_DATA_MARKER = "data/qvf.dat";
static const int QVF_MAX_DISPLAY_SIZE = 16384;

/* ---- settings helpers ---- */

static char *duplicate_string(const char *text)
{
	size_t size = strlen(text) + 1;
	char *copy = (char *)malloc(size);
	if(copy)
		memcpy(copy, text, size);
	return copy;
}

static bool config_flag(const ALLEGRO_CONFIG *config, const char *key)
{
	const char *value = config ? al_get_config_value(config, QVF_SECTION, key) : NULL;
	return value && !strcmp(value, "true");
}

static bool config_has(const ALLEGRO_CONFIG *config, const char *key)
{
	return config && al_get_config_value(config, QVF_SECTION, key) != NULL;
}

// A number of the settings when its key is there: the integer the value
// begins with, 0 when it begins with none.
static bool config_number(const ALLEGRO_CONFIG *config, const char *key, int *out)
{
	const char *value = config ? al_get_config_value(config, QVF_SECTION, key) : NULL;
	if(!value)
		return false;
	*out = qvf_atoi(value);
	return true;
}

static void set_number(ALLEGRO_CONFIG *config, const char *section, const char *key, int value)
{
	char text[32];
	snprintf(text, sizeof(text), "%d", value);
	al_set_config_value(config, section, key, text);
}

static void config_set_number(const char *section, const char *key, int value)
{
	set_number(qvf_config, section, key, value);
}

void qvf_write_fullscreen_setting(ALLEGRO_CONFIG *config, bool fullscreen)
{
	if(config)
		al_set_config_value(config, QVF_SECTION, KEY_FORCE_FULLSCREEN, fullscreen ? "true" : "false");
}

void qvf_write_resizable_setting(ALLEGRO_CONFIG *config, bool resizable)
{
	if(config)
		al_set_config_value(config, QVF_SECTION, KEY_FORCE_RESIZABLE, resizable ? "true" : "false");
}

void qvf_write_display_size_setting(ALLEGRO_CONFIG *config, int width, int height)
{
	if(!config)
		return;
	set_number(config, QVF_SECTION, KEY_DISPLAY_WIDTH, width);
	set_number(config, QVF_SECTION, KEY_DISPLAY_HEIGHT, height);
}

void qvf_read_gfx_settings(const ALLEGRO_CONFIG *config, QVF_GFX_SETTINGS *settings)
{
	memset(settings, 0, sizeof(*settings));
	settings->real_fullscreen = config_flag(config, "real_fullscreen");
	settings->force_resizable = config_flag(config, KEY_FORCE_RESIZABLE);
	settings->force_fullscreen = config_flag(config, KEY_FORCE_FULLSCREEN);
	settings->force_window = config_flag(config, "force_window");
	settings->force_opengl = config_flag(config, "force_opengl");
	settings->has_force_aspect_ratio = config_has(config, "force_aspect_ratio");
	settings->force_aspect_ratio = config_flag(config, "force_aspect_ratio");
	settings->force_letterbox = config_flag(config, "force_letterbox");

	// A saved size is used only when both values are real sizes.
	int width, height;
	if(config_number(config, KEY_DISPLAY_WIDTH, &width) && config_number(config, KEY_DISPLAY_HEIGHT, &height)
		&& width >= 1 && width <= QVF_MAX_DISPLAY_SIZE && height >= 1 && height <= QVF_MAX_DISPLAY_SIZE)
	{
		settings->has_display_size = true;
		settings->display_width = width;
		settings->display_height = height;
	}

	settings->save_window_pos = config_flag(config, "save_window_pos");
	if(config_has(config, "window_pos_x") && config_has(config, "window_pos_y"))
	{
		settings->has_window_pos = true;
		settings->window_pos_x = qvf_atoi(al_get_config_value(config, QVF_SECTION, "window_pos_x"));
		settings->window_pos_y = qvf_atoi(al_get_config_value(config, QVF_SECTION, "window_pos_y"));
	}
}

/* ---- display modes ---- */

static void collect_monitors(QVF_GFX_REQUEST *request)
{
	int adapters = al_get_num_video_adapters();
	request->monitors = 0;
	for(int i = 0; i < adapters && request->monitors < QVF_GFX_MAX_MONITORS; i++)
	{
		ALLEGRO_MONITOR_INFO info;
		if(!al_get_monitor_info(i, &info))
			continue;
		int *m = request->monitor[request->monitors++];
		m[0] = info.x1;
		m[1] = info.y1;
		m[2] = info.x2;
		m[3] = info.y2;
	}
}

// Resizing a window to the size it already has reports failure on some window
// systems; the display is then as asked, so it counts as done.
static bool resize_display(int width, int height)
{
	if(al_resize_display(qvf_display, width, height))
		return true;
	return al_get_display_width(qvf_display) == width && al_get_display_height(qvf_display) == height;
}

static int apply_live_change(const QVF_GFX_PLAN *plan)
{
	switch(plan->action)
	{
	case QVF_GFX_REFUSE: return 2;
	case QVF_GFX_TO_WINDOW:
		if(!al_set_display_flag(qvf_display, ALLEGRO_FULLSCREEN_WINDOW, false))
			return 2;
		qvf_flags &= ~QVF_FLAG_FULLSCREEN;
		if(!resize_display(plan->width, plan->height))
			return 0;
		break;
	case QVF_GFX_RESIZE:
		if(!resize_display(plan->width, plan->height))
			return 0;
		break;
	case QVF_GFX_TO_FULLSCREEN:
		if(!al_set_display_flag(qvf_display, ALLEGRO_FULLSCREEN_WINDOW, true))
			return 2;
		qvf_flags |= QVF_FLAG_FULLSCREEN;
		break;
	default: break;
	}
	handle_view_resize();
	qvf_write_fullscreen_setting(qvf_config, (qvf_flags & QVF_FLAG_FULLSCREEN) != 0);
	qvf_write_display_size_setting(qvf_config, al_get_display_width(qvf_display), al_get_display_height(qvf_display));
	if(qvf_default_view)
	{
		qvf_default_view->dirty = true;
		qvf_select_view(qvf_default_view);
	}
	return 1;
}

static int create_display(const QVF_GFX_PLAN *plan, int width, int height)
{
	int result = 1;
	al_set_new_display_option(ALLEGRO_SUPPORTED_ORIENTATIONS, plan->orientation, ALLEGRO_REQUIRE);
	al_set_new_display_flags(plan->display_flags);
	al_set_new_display_option(ALLEGRO_VSYNC, 1, ALLEGRO_SUGGEST);
	if(plan->set_position)
		al_set_new_window_position(plan->x, plan->y);
	qvf_display = al_create_display(plan->width, plan->height);
	if(qvf_display)
		qvf_flags = plan->flags;
	else
	{
		al_set_new_display_flags(plan->retry_flags);
		qvf_display = al_create_display(plan->width, plan->height);
		if(!qvf_display)
			return 0;
		qvf_flags = plan->retry_result_flags;
		result = 3;
	}
	if(qvf_queue)
		al_register_event_source(qvf_queue, al_get_display_event_source(qvf_display));
	qvf_virtual_display_width = width;
	qvf_virtual_display_height = height;
	al_set_window_title(qvf_display, qvf_window_title);
	if(plan->set_position)
		al_set_window_position(qvf_display, plan->x, plan->y);
	if(qvf_default_view)
		handle_view_resize();
	return result;
}

int qvf_set_gfx_mode(int width, int height, int flags)
{
	QVF_GFX_REQUEST request;
	QVF_GFX_PLAN plan;
	memset(&request, 0, sizeof(request));
	request.width = width;
	request.height = height;
	request.flags = flags;
	request.current_flags = qvf_flags;
	request.live = qvf_display != NULL;
	qvf_read_gfx_settings(qvf_config, &request.settings);
	if(!request.live)
		collect_monitors(&request);
	qvf_plan_gfx_mode(&request, &plan);

	int result = request.live ? apply_live_change(&plan) : create_display(&plan, width, height);
	if(!request.live && result == 0)
		return 0;
	qvf_set_windows_icon("allegro_icon");
	al_set_new_window_position(INT_MAX, INT_MAX);
	return result;
}

void handle_view_resize(void)
{
	if(!qvf_display)
		return;
	if(qvf_default_view)
	{
		qvf_adjust_view(qvf_default_view, 0, 0, al_get_display_width(qvf_display), al_get_display_height(qvf_display),
			qvf_virtual_display_width / 2, qvf_virtual_display_height / 2, qvf_flags);
		qvf_default_view->dirty = true;
		qvf_select_view(qvf_default_view);
	}
	al_set_target_backbuffer(qvf_display);
	al_set_clipping_rectangle(0, 0, al_get_display_width(qvf_display), al_get_display_height(qvf_display));
	al_clear_to_color(al_map_rgb(0, 0, 0));
	al_flip_display();
	al_clear_to_color(al_map_rgb(0, 0, 0));
	if(qvf_current_view)
		qvf_select_view(qvf_current_view);
}

/* ---- settings file ---- */

void qvf_set_option(int slot, int value)
{
	if(slot < 0 || slot >= QVF_MAX_OPTIONS)
		return;
	qvf_option[slot] = value;
	if(!qvf_config)
		return;
	char key[32];
	snprintf(key, sizeof(key), "Key %d", slot);
	config_set_number(QVF_OPTIONS_SECTION, key, value);
}

// Written atomically, so a crash or a full disk never leaves a torn settings
// file. A failure prints a line: the last save comes as the window closes,
// when nothing else can tell the player.
bool qvf_save_config(void)
{
	if(!qvf_config || !qvf_config_filename[0])
		return false;
	bool saved = qvf_save_config_file_atomically(qvf_config, qvf_config_filename);
	if(!saved)
		qvf_print_save_failure(qvf_config_filename);
	return saved;
}

void qvf_read_settings(const ALLEGRO_CONFIG *config)
{
	for(int slot = 0; slot < QVF_MAX_OPTIONS; slot++)
	{
		char key[32];
		snprintf(key, sizeof(key), "Key %d", slot);
		const char *value = config ? al_get_config_value(config, QVF_OPTIONS_SECTION, key) : NULL;
		qvf_option[slot] = value ? qvf_atoi(value) : 0;
	}
}

// A damaged settings file is kept aside and the settings start empty, so the
// next save neither fails on it nor silently replaces it; one that cannot be
// read at all stays where it is, and no save replaces it in this run.
static void load_settings(void)
{
	const ALLEGRO_FILE_INTERFACE *interface = al_get_new_file_interface();
	al_set_standard_file_interface();
	int status;
	qvf_config = qvf_load_user_config_file(qvf_config_filename, &status);
	if(status == QVF_FILE_DAMAGED)
		qvf_keep_damaged_file(qvf_config_filename);
	al_set_new_file_interface(interface);
	if(!qvf_config)
		qvf_config = al_create_config();
	qvf_read_settings(qvf_config);
}

/* ---- folders and files ---- */

bool qvf_setup_directories(ALLEGRO_PATH *folder)
{
	ALLEGRO_PATH *list[16];
	int count = 0;
	if(!folder || !(list[0] = al_clone_path(folder)))
		return false;
	count = 1;
	while(count < 16 && !al_filename_exists(al_path_cstr(list[count - 1], '/')))
	{
		ALLEGRO_PATH *parent = al_clone_path(list[count - 1]);
		if(!parent)
			break;
		al_drop_path_tail(parent);
		list[count++] = parent;
	}
	for(int i = count - 1; i >= 0; i--)
		al_make_directory(al_path_cstr(list[i], '/'));
	bool exists = al_filename_exists(al_path_cstr(list[0], '/'));
	for(int i = 0; i < count; i++)
		al_destroy_path(list[i]);
	return exists;
}

// A name that does not fit gives NULL and an empty buffer, never a stale or
// unfinished path that a caller could open by mistake.
char *qvf_get_filename(ALLEGRO_PATH *folder, const char *file_name, char *buffer, int size)
{
	if(!folder || !buffer || size <= 0)
		return NULL;
	ALLEGRO_PATH *path = al_clone_path(folder);
	if(!path)
		return NULL;
	al_set_path_filename(path, file_name);
	const char *text = al_path_cstr(path, '/');
	size_t length = strlen(text);
	char *result = buffer;
	if(length + 1 <= (size_t)size)
		memcpy(buffer, text, length + 1);
	else
	{
		buffer[0] = '\0';
		result = NULL;
	}
	al_destroy_path(path);
	return result;
}

float qvf_distance(float x1, float y1, float x2, float y2)
{
	return hypotf(x2 - x1, y2 - y1);
}

static bool marker_in(const ALLEGRO_PATH *folder)
{
	ALLEGRO_PATH *path = al_clone_path(folder);
	if(!path)
		return false;
	ALLEGRO_PATH *marker = al_create_path(QVF_DATA_MARKER);
	bool found = marker && al_join_paths(path, marker) && al_filename_exists(al_path_cstr(path, '/'));
	al_destroy_path(marker);
	al_destroy_path(path);
	return found;
}

// Finds the data tree: the working folder, then the program's own folder, then
// the system-wide package folder. Never fails.
static void find_data_folder(void)
{
	if(al_filename_exists(QVF_DATA_MARKER))
		return;
	ALLEGRO_PATH *resources = al_get_standard_path(ALLEGRO_RESOURCES_PATH);
	if(resources && marker_in(resources))
		al_change_directory(al_path_cstr(resources, '/'));
	else if(qvf_package_name)
	{
		char folder[1024];
		snprintf(folder, sizeof(folder), "/usr/share/%s/", qvf_package_name);
		ALLEGRO_PATH *package = al_create_path_for_directory(folder);
		if(package && marker_in(package))
			al_change_directory(folder);
		al_destroy_path(package);
	}
	al_destroy_path(resources);
}

/* ---- one copy per user ---- */

// The locks on the per-user settings and data folders this process holds.
static int folder_lock[2] = { -1, -1 };

static void unlock_user_folders(void)
{
	for(int &fd : folder_lock)
	{
		if(fd >= 0)
			close(fd);
		fd = -1;
	}
}

static bool same_folder(ALLEGRO_PATH *a, ALLEGRO_PATH *b)
{
	struct stat sa, sb;
	return stat(al_path_cstr(a, '/'), &sa) == 0 && stat(al_path_cstr(b, '/'), &sb) == 0 && sa.st_dev == sb.st_dev
		&& sa.st_ino == sb.st_ino;
}

// Takes the lock of each per-user folder, so that one copy of the program at
// a time reads and writes the user's files. The lock is on the folder itself,
// which nothing put inside it can make unlockable, and which a read-only
// folder takes as well. A folder that is not there (it could not be made,
// or something else stands at its name) holds none of the user's files and
// needs none; one that is there but cannot be locked stops start-up, since
// two copies could then run at once. 0, or the error of the folder named in
// `failed` (EWOULDBLOCK: another copy holds it).
static int lock_user_folders(char *failed, int size)
{
	unlock_user_folders();
	ALLEGRO_PATH *folders[2] = { qvf_config_path, qvf_data_path };
	for(int i = 0; i < 2; i++)
	{
		if(!folders[i] || (i == 1 && folders[0] && same_folder(folders[0], folders[1])))
			continue;
		const char *folder = al_path_cstr(folders[i], '/');
		folder_lock[i] = qvf_lock_folder(folder);
		if(folder_lock[i] >= 0 || errno == ENOENT || errno == ENOTDIR)
			continue;
		int error = errno;
		unlock_user_folders();
		// The folder's name as a player writes it, without the closing slash.
		size_t length = strlen(folder);
		if(length > 1 && folder[length - 1] == '/')
			length--;
		snprintf(failed, (size_t)size, "%.*s", (int)length, folder);
		return error;
	}
	return 0;
}

// Tells the player why the program does not start: a line on standard output
// and, when a display could be made, a native message box (which waits for
// the player).
static void tell_player(const char *name, int flags, const char *heading, const char *text)
{
	printf("%s\n", heading);
	fflush(stdout);
	if((flags & QVF_FLAG_NO_DISPLAY) || al_get_num_video_adapters() < 1 || !al_init_native_dialog_addon())
		return;
	al_show_native_message_box(NULL, name, heading, text, NULL, ALLEGRO_MESSAGEBOX_WARN);
}

// Says that another copy runs.
static void tell_already_running(const char *name, int flags)
{
	char heading[1100];
	snprintf(heading, sizeof(heading), "%s is already running.", name);
	tell_player(name, flags, heading,
		"Only one copy at a time can use your settings and saved files. Switch to the window already open, or "
		"close it and start again.");
}

// Says that a folder could not be locked, and why.
static void tell_not_locked(const char *name, int flags, const char *folder, int error)
{
	char heading[2400], why[128];
	snprintf(heading, sizeof(heading), "%s: could not be locked (%s); %s does not start without the lock.", folder,
		strerror_r(error, why, sizeof(why)), name);
	tell_player(name, flags, heading,
		"The lock keeps a second copy of the program from using your settings and saved files at the same time. "
		"Let the program read that folder, and start it again.");
}

/* ---- start-up and shut-down ---- */

// The platform's timer thread, made when the first timer starts, rests about
// two ticks before it gives any timer its first tick. A timer of the tick
// rate kept running from the beginning of start-up has the thread awake by
// the time the main loop starts the logic timer, whose first tick then comes
// within one tick; the loop stops it then. It feeds no queue.
static ALLEGRO_TIMER *wake_timer = NULL;

static void start_wake_timer(double ticks_per_second)
{
	if(wake_timer || !(ticks_per_second > 0.0))
		return;
	wake_timer = al_create_timer(1.0 / ticks_per_second);
	if(wake_timer)
		al_start_timer(wake_timer);
}

static void stop_wake_timer(void)
{
	if(wake_timer)
		al_destroy_timer(wake_timer);
	wake_timer = NULL;
}

// How long the end of a run waits for the platform to let go of the sound.
#define QVF_SOUND_RELEASE_SECONDS 0.5

// Runs as the process ends, before the platform's own exit functions (it is
// registered after them). A run that ended without qvf_finish (a failed
// start-up) lets go of its sound here, on the same bound; when the platform
// is still stuck in letting it go, its exit functions would wait on it again,
// so the process ends at once with its status. Everything is saved by then.
static void end_of_process(int status, void *data)
{
	(void)data;
	if(!qvf_sound_release_pending() && al_is_audio_installed())
	{
		qvf_shutdown_music();
		qvf_release_sound(QVF_SOUND_RELEASE_SECONDS);
	}
	if(qvf_sound_release_pending())
	{
		fflush(NULL);
		_exit(status);
	}
}

static void watch_end_of_process(void)
{
	static bool watching = false;
	if(!watching)
		watching = on_exit(end_of_process, NULL) == 0;
}

static bool fail(const char *message)
{
	printf("%s\n", message);
	fflush(stdout);
	return false;
}

static void install_devices(int flags)
{
	// Sound whose last release the platform never finished cannot come up again.
	if((flags & QVF_FLAG_SOUND) && !qvf_sound_release_pending())
	{
		if(al_install_audio() && al_reserve_samples(16) && al_init_acodec_addon())
			qvf_flags |= QVF_FLAG_SOUND;
	}
	if((flags & QVF_FLAG_KEYBOARD) && al_install_keyboard())
		qvf_flags |= QVF_FLAG_KEYBOARD;
	if((flags & QVF_FLAG_MOUSE) && al_install_mouse())
		qvf_flags |= QVF_FLAG_MOUSE;
	if((flags & QVF_FLAG_JOYSTICK) && al_install_joystick())
		qvf_flags |= QVF_FLAG_JOYSTICK;
	memset(qvf_touch, 0, sizeof(qvf_touch));
	// Touch input needs a screen; some back-ends crash installing it without one.
	if((flags & QVF_FLAG_TOUCH) && al_get_num_video_adapters() > 0 && al_install_touch_input())
		qvf_flags |= QVF_FLAG_TOUCH;
}

static void register_sources(void)
{
	if(qvf_flags & QVF_FLAG_KEYBOARD)
		al_register_event_source(qvf_queue, al_get_keyboard_event_source());
	if(qvf_flags & QVF_FLAG_MOUSE)
		al_register_event_source(qvf_queue, al_get_mouse_event_source());
	if(qvf_flags & QVF_FLAG_JOYSTICK)
		al_register_event_source(qvf_queue, al_get_joystick_event_source());
	qvf_collect_joysticks((qvf_flags & QVF_FLAG_JOYSTICK) != 0);
	qvf_reset_input();
	if(qvf_flags & QVF_FLAG_TOUCH)
		al_register_event_source(qvf_queue, al_get_touch_input_event_source());
	al_register_event_source(qvf_queue, al_get_timer_event_source(qvf_timer));
}

// What a lost display saves while the program runs: the program's own
// files, then the settings (without the window's place, which would ask the
// display).
static void save_for_lost_display(void)
{
	if(run_over)
		return;
	if(display_lost_save)
		display_lost_save();
	qvf_save_config();
}

static void find_user_folders(const char *name)
{
	al_set_app_name(name);
	if(qvf_developer_name)
		al_set_org_name(qvf_developer_name);
	qvf_config_path = al_get_standard_path(ALLEGRO_USER_SETTINGS_PATH);
	qvf_data_path = al_get_standard_path(ALLEGRO_USER_DATA_PATH);
	qvf_temp_path = al_get_standard_path(ALLEGRO_TEMP_PATH);
	qvf_setup_directories(qvf_config_path);
	qvf_setup_directories(qvf_data_path);
	qvf_config_filename[0] = '\0';
	if(qvf_config_path)
		qvf_get_filename(qvf_config_path, "settings.ini", qvf_config_filename, sizeof(qvf_config_filename));
}

bool qvf_initialize(const char *name, int width, int height, double ticks_per_second, QVF_LOGIC_PROC logic,
	QVF_RENDER_PROC render, int flags, void *data)
{
	qvf_ticks_per_second = ticks_per_second;
	qvf_flags = 0;
	qvf_quit = false;
	qvf_already_running = false;
	qvf_halted = 0;
	display_lost_save = NULL;
	run_over = false;
	forget_waiting_events();
	free(qvf_developer_name);
	free(qvf_package_name);
	qvf_developer_name = duplicate_string("qvsoft");
	qvf_package_name = duplicate_string("skimtile");

	if(!al_install_system(ALLEGRO_VERSION_INT, atexit))
		return fail("Could not initialize Allegro!");
	watch_end_of_process();
	start_wake_timer(ticks_per_second);
	find_user_folders(name);
	// Before any file of the user's is read, so that a second copy touches none.
	char folder[1024];
	int error = lock_user_folders(folder, (int)sizeof(folder));
	if(error == EWOULDBLOCK)
	{
		qvf_already_running = true;
		tell_already_running(name, flags);
		return false;
	}
	if(error)
	{
		tell_not_locked(name, flags, folder, error);
		return false;
	}
	// With the folders held no other copy can be saving: what is left of a
	// save goes.
	qvf_remove_leftover_saves(qvf_config_filename);
	load_settings();

	if(!al_init_image_addon())
		return fail("Failed to initialize image add-on!");
	al_init_font_addon();
	if(!al_init_ttf_addon())
		return fail("Failed to initialize TTF add-on!");
	install_devices(flags);
	al_init_primitives_addon();
	al_init_native_dialog_addon();
	// The settings are in hand: a request to end may come from now on. After
	// the dialog add-on, whose toolkit puts a handler of its own (which ends
	// the process at once) in place for the X server gone.
	qvf_catch_end_requests(save_for_lost_display);

	snprintf(qvf_window_title, sizeof(qvf_window_title), "%s", name);
	al_set_new_window_title(qvf_window_title);

	if(!(qvf_timer = al_create_timer(1.0 / qvf_ticks_per_second)))
		return fail("Failed to create timer!");
	if(!(qvf_queue = al_create_event_queue()))
		return fail("Failed to create event queue!");

	QVF_DISPLAY_SETUP_PROC setup = display_setup_proc;
	display_setup_proc = NULL;
	if(setup)
		setup(data);
	if(flags & QVF_FLAG_NO_DISPLAY)
	{
		qvf_flags |= QVF_FLAG_NO_DISPLAY;
		qvf_virtual_display_width = qvf_virtual_display_height = 0;
	}
	else if(qvf_set_gfx_mode(width, height, flags) == 0)
		return fail("Failed to create display!");
	register_sources();

	if(qvf_display)
	{
		qvf_default_view = qvf_create_view(0, 0, al_get_display_width(qvf_display), al_get_display_height(qvf_display),
			qvf_virtual_display_width / 2, qvf_virtual_display_height / 2, qvf_flags);
		if(!qvf_default_view)
			return fail("Failed to create default view!");
		qvf_select_view(qvf_default_view);
	}

	qvf_color_white = al_map_rgba_f(1.0f, 1.0f, 1.0f, 1.0f);
	qvf_color_black = al_map_rgba_f(0.0f, 0.0f, 0.0f, 1.0f);
	al_set_new_bitmap_flags(ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
	al_inhibit_screensaver(true);

	qvf_logic_proc = logic;
	qvf_render_proc = render;
	qvf_user_data = data;
	find_data_folder();
	return true;
}

void qvf_set_display_setup(QVF_DISPLAY_SETUP_PROC proc)
{
	display_setup_proc = proc;
}

void qvf_set_display_lost_save(QVF_SAVE_PROC proc)
{
	display_lost_save = proc;
}

void qvf_exit(void)
{
	if(qvf_display && qvf_config)
	{
		int x = 0, y = 0;
		al_get_window_position(qvf_display, &x, &y);
		config_set_number(QVF_SECTION, "window_pos_x", x);
		config_set_number(QVF_SECTION, "window_pos_y", y);
	}
	qvf_save_config();
	qvf_quit = true;
}

void qvf_finish(void)
{
	stop_wake_timer();
	if(qvf_timer)
		al_destroy_timer(qvf_timer);
	qvf_timer = NULL;
	if(qvf_display)
		al_destroy_display(qvf_display);
	qvf_display = NULL;
	if(qvf_queue)
		al_destroy_event_queue(qvf_queue);
	qvf_queue = NULL;
	qvf_shutdown_music();
	qvf_release_sound(QVF_SOUND_RELEASE_SECONDS);
	free(qvf_developer_name);
	free(qvf_package_name);
	qvf_developer_name = qvf_package_name = NULL;

	// What start-up allocated besides, so that nothing is left behind.
	if(qvf_default_view)
		qvf_destroy_view(qvf_default_view);
	qvf_default_view = NULL;
	if(qvf_config)
		al_destroy_config(qvf_config);
	qvf_config = NULL;
	al_destroy_path(qvf_config_path);
	al_destroy_path(qvf_data_path);
	al_destroy_path(qvf_temp_path);
	qvf_config_path = qvf_data_path = qvf_temp_path = NULL;
	qvf_forget_joysticks();
	// The run is over: its locks and the files it left alone are let go.
	unlock_user_folders();
	qvf_forget_files_left_alone();
	qvf_ending_done();
}

/* ---- main loop ---- */

// Input events waiting for a later tick, oldest first (a ring). When it is
// full, the oldest is handed on at once, so that nothing waits without end.
#define QVF_MAX_WAITING_EVENTS 256
static ALLEGRO_EVENT waiting_events[QVF_MAX_WAITING_EVENTS];
static int waiting_first = 0, waiting_count = 0;

static void handle_event(ALLEGRO_EVENT *event)
{
	if(qvf_event_handler_proc)
		qvf_event_handler_proc(event, qvf_user_data);
	else
		qvf_event_handler(event);
}

static ALLEGRO_EVENT take_waiting_event(void)
{
	ALLEGRO_EVENT event = waiting_events[waiting_first];
	waiting_first = (waiting_first + 1) % QVF_MAX_WAITING_EVENTS;
	waiting_count--;
	return event;
}

static void forget_waiting_events(void)
{
	waiting_first = waiting_count = 0;
}

// After a tick: the waiting events up to the next one that must wait again.
static void hand_on_waiting_events(void)
{
	while(waiting_count > 0 && !qvf_input_event_waits(&waiting_events[waiting_first]))
	{
		ALLEGRO_EVENT event = take_waiting_event();
		handle_event(&event);
	}
}

void qvf_dispatch_event(ALLEGRO_EVENT *event)
{
	if(qvf_is_input_event(event) && (waiting_count > 0 || qvf_input_event_waits(event)))
	{
		if(waiting_count == QVF_MAX_WAITING_EVENTS)
		{
			ALLEGRO_EVENT oldest = take_waiting_event();
			handle_event(&oldest);
		}
		waiting_events[(waiting_first + waiting_count) % QVF_MAX_WAITING_EVENTS] = *event;
		waiting_count++;
		return;
	}
	handle_event(event);
	if(event->type == ALLEGRO_EVENT_TIMER)
		hand_on_waiting_events();
}

// How long the loop waits for an event before it looks again for a request to
// end: a signal wakes no queue, and the timer stops while drawing is halted.
static const double END_CHECK_SECONDS = 0.1;

// A signal's request to end goes to the program as an event, here on the
// main thread; a lost display ends the process here, before a frame is drawn.
static void answer_end_requests(void)
{
	if(qvf_display_lost())
		qvf_end_for_lost_display();
	int number = qvf_take_end_request();
	if(!number)
		return;
	ALLEGRO_EVENT event;
	memset(&event, 0, sizeof(event));
	event.type = QVF_EVENT_END_REQUEST;
	event.user.data1 = number;
	handle_event(&event);
}

void qvf_run(void)
{
	al_start_timer(qvf_timer);
	stop_wake_timer();
	run_over = false;
	while(!qvf_quit)
	{
		if(qvf_queued_call_proc)
		{
			void (*proc)(void *) = qvf_queued_call_proc;
			void *data = qvf_queued_call_data;
			qvf_queued_call_proc = NULL;
			qvf_queued_call_data = NULL;
			proc(data);
			if(qvf_quit)
				break;
		}
		ALLEGRO_EVENT event;
		if(al_wait_for_event_timed(qvf_queue, &event, END_CHECK_SECONDS))
			qvf_dispatch_event(&event);
		answer_end_requests();
		if(qvf_need_redraw && al_is_event_queue_empty(qvf_queue))
			qvf_render(true);
		if(qvf_halted == 1)
		{
			if(qvf_display)
				al_acknowledge_drawing_halt(qvf_display);
			qvf_halted = 2;
		}
	}
	al_stop_timer(qvf_timer);
	al_flush_event_queue(qvf_queue);
	forget_waiting_events();
	run_over = true;
}

void qvf_render(bool flip)
{
	if(qvf_display)
	{
		if(qvf_option[QVF_OPTION_CLEAR_BACKBUFFER] == 1)
		{
			al_set_clipping_rectangle(0, 0, al_get_display_width(qvf_display), al_get_display_height(qvf_display));
			al_clear_to_color(al_map_rgb(0, 0, 0));
			if(qvf_current_view)
				qvf_select_view(qvf_current_view);
		}
		al_use_transform(&qvf_current_transform);
		if(qvf_render_proc && qvf_halted == 0)
			qvf_render_proc(qvf_user_data);
	}
	if(flip)
	{
		if(qvf_display && qvf_halted == 0)
			al_flip_display();
		qvf_need_redraw = false;
	}
}

void qvf_set_event_handler(QVF_EVENT_HANDLER handler)
{
	qvf_event_handler_proc = handler;
}

// Presses the run loop still holds for its ticks go first, to keep the order.
void qvf_process_events(bool discard)
{
	if(discard)
		forget_waiting_events();
	while(waiting_count > 0)
	{
		ALLEGRO_EVENT event = take_waiting_event();
		handle_event(&event);
	}
	ALLEGRO_EVENT event;
	while(qvf_queue && al_get_next_event(qvf_queue, &event))
	{
		if(!discard)
			handle_event(&event);
	}
}

bool qvf_queue_call(void (*proc)(void *data), void *data)
{
	if(qvf_queued_call_proc)
		return false;
	qvf_queued_call_proc = proc;
	qvf_queued_call_data = data;
	return true;
}

/* ---- built-in event handling ---- */

static void timer_event(void)
{
	qvf_android_support_helper();
	qvf_update_menus(qvf_user_data);
	if(qvf_default_view)
		qvf_select_input_view(qvf_default_view);
	if(qvf_logic_proc)
		qvf_logic_proc(qvf_user_data);
	qvf_finish_input_tick();
	qvf_need_redraw = true;
}

static void resize_event(ALLEGRO_DISPLAY *source)
{
	if(!source || source != qvf_display)
		return;
	al_acknowledge_resize(source);
	handle_view_resize();
	qvf_write_display_size_setting(qvf_config, al_get_display_width(qvf_display), al_get_display_height(qvf_display));
}

static void halt_event(void)
{
	if(qvf_timer)
		al_stop_timer(qvf_timer);
	qvf_unload_atlases();
	qvf_unload_resources();
	qvf_halted = 1;
	if(qvf_stream)
		qvf_pause_music();
	qvf_save_config();
}

static void resume_event(ALLEGRO_DISPLAY *source)
{
	if(source)
		al_acknowledge_drawing_resume(source);
	qvf_halted = 0;
	qvf_reload_resources();
	qvf_rebuild_atlases();
	if(qvf_stream)
		qvf_resume_music();
	qvf_set_clipping_rectangle(0, 0, 0, 0);
	if(qvf_timer)
		al_start_timer(qvf_timer);
}

void qvf_event_handler(ALLEGRO_EVENT *event)
{
	if(qvf_handle_input_event(event))
		return;
	switch(event->type)
	{
	case ALLEGRO_EVENT_TIMER: timer_event(); break;
	case ALLEGRO_EVENT_DISPLAY_RESIZE: resize_event(event->display.source); break;
	case ALLEGRO_EVENT_DISPLAY_CLOSE:
		if(qvf_display && event->display.source == qvf_display)
			qvf_exit();
		break;
	case ALLEGRO_EVENT_DISPLAY_FOUND:
		qvf_unload_atlases();
		qvf_unload_resources();
		qvf_reload_resources();
		qvf_rebuild_atlases();
		break;
	case ALLEGRO_EVENT_DISPLAY_HALT_DRAWING: halt_event(); break;
	case ALLEGRO_EVENT_DISPLAY_RESUME_DRAWING: resume_event(event->display.source); break;
	case ALLEGRO_EVENT_MENU_CLICK: qvf_process_menu_click((int)event->user.data1, qvf_user_data); break;
	case QVF_EVENT_END_REQUEST:
		qvf_watch_ending((int)event->user.data1);
		qvf_exit();
		break;
	default: break;
	}
}
