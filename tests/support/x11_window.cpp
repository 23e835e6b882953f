// X11 is opened at run time, so the tests need no extra link libraries.
#include "support/x11_window.h"

#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>

#include <X11/keysym.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include "support/e2e_xdotool.h"
#include "support/menu_screens.h"
#include "support/program.h"
#include "support/window_shot.h"

typedef struct X11_API
{
	Display *(*open_display)(const char *);
	int (*close_display)(Display *);
	Atom (*intern_atom)(Display *, const char *, Bool);
	Status (*send_event)(Display *, Window, Bool, long, XEvent *);
	int (*flush)(Display *);
	Status (*get_window_attributes)(Display *, Window, XWindowAttributes *);
	int (*sync)(Display *, Bool);
	XImage *(*get_image)(Display *, Drawable, int, int, unsigned int, unsigned int, unsigned long, int);
	XErrorHandler (*set_error_handler)(XErrorHandler);
	KeyCode (*keysym_to_keycode)(Display *, KeySym);
	Window (*default_root_window)(Display *);
	int (*get_keyboard_control)(Display *, XKeyboardState *);
} X11_API;

// A window can go away between finding it and reading it (the program may
// make its window again while it starts). Xlib's own handler would end the
// test process there, leaving the program running; this one lets the call
// that met the error report failure instead.
static int ignore_x_error(Display *, XErrorEvent *)
{
	return 0;
}

static bool load_x11(X11_API *api)
{
	static void *library = NULL;
	if(!library)
		library = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
	if(!library)
		return false;
	api->open_display = (Display * (*)(const char *)) dlsym(library, "XOpenDisplay");
	api->close_display = (int (*)(Display *))dlsym(library, "XCloseDisplay");
	api->intern_atom = (Atom(*)(Display *, const char *, Bool))dlsym(library, "XInternAtom");
	api->send_event = (Status(*)(Display *, Window, Bool, long, XEvent *))dlsym(library, "XSendEvent");
	api->flush = (int (*)(Display *))dlsym(library, "XFlush");
	api->get_window_attributes =
		(Status(*)(Display *, Window, XWindowAttributes *))dlsym(library, "XGetWindowAttributes");
	api->sync = (int (*)(Display *, Bool))dlsym(library, "XSync");
	api->get_image = (XImage * (*)(Display *, Drawable, int, int, unsigned int, unsigned int, unsigned long, int))
		dlsym(library, "XGetImage");
	api->set_error_handler = (XErrorHandler(*)(XErrorHandler))dlsym(library, "XSetErrorHandler");
	api->keysym_to_keycode = (KeyCode(*)(Display *, KeySym))dlsym(library, "XKeysymToKeycode");
	api->default_root_window = (Window(*)(Display *))dlsym(library, "XDefaultRootWindow");
	api->get_keyboard_control = (int (*)(Display *, XKeyboardState *))dlsym(library, "XGetKeyboardControl");
	if(api->set_error_handler)
		api->set_error_handler(ignore_x_error);
	return api->set_error_handler && api->open_display && api->close_display && api->intern_atom && api->send_event
		&& api->flush && api->get_window_attributes && api->sync && api->get_image && api->keysym_to_keycode
		&& api->default_root_window && api->get_keyboard_control;
}

// The X server of DISPLAY, with the functions to talk to it; NULL when either
// cannot be had.
static Display *open_x11(X11_API *api)
{
	return load_x11(api) ? api->open_display(NULL) : NULL;
}

static double now(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

unsigned long x11_visible_window(pid_t pid)
{
	std::string out;
	unsigned long window = 0;
	if(e2e_run({ "xdotool", "search", "--onlyvisible", "--pid", std::to_string((int)pid) }, &out) != 0
		|| sscanf(out.c_str(), "%lu", &window) != 1)
		return 0;
	return window;
}

// Whether the process has ended (it is not reaped: its parent still waits
// for it).
static bool ended(pid_t pid)
{
	siginfo_t info;
	memset(&info, 0, sizeof(info));
	if(waitid(P_PID, (id_t)pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0)
		return info.si_pid == pid;
	// Not a child of this process: ended once it is gone.
	return kill(pid, 0) != 0 && errno == ESRCH;
}

unsigned long x11_find_window(pid_t pid, double timeout)
{
	// The same window seen twice half a second apart: not one the program
	// makes and replaces while it starts. A program that has ended shows none.
	double end = now() + timeout;
	unsigned long seen = 0;
	while(now() < end && !ended(pid))
	{
		unsigned long window = x11_visible_window(pid);
		if(window && window == seen)
			return window;
		seen = window;
		usleep(seen ? 500000 : 100000);
	}
	return 0;
}

bool x11_window_size(unsigned long window, int *width, int *height)
{
	X11_API api;
	Display *display = open_x11(&api);
	if(!display)
		return false;
	XWindowAttributes attributes;
	bool ok = api.get_window_attributes(display, (Window)window, &attributes) != 0;
	if(ok)
	{
		*width = attributes.width;
		*height = attributes.height;
	}
	api.close_display(display);
	return ok;
}

bool x11_request_close(unsigned long window)
{
	X11_API api;
	Display *display = open_x11(&api);
	if(!display)
		return false;
	XEvent event;
	memset(&event, 0, sizeof(event));
	event.xclient.type = ClientMessage;
	event.xclient.window = (Window)window;
	event.xclient.message_type = api.intern_atom(display, "WM_PROTOCOLS", False);
	event.xclient.format = 32;
	event.xclient.data.l[0] = (long)api.intern_atom(display, "WM_DELETE_WINDOW", False);
	event.xclient.data.l[1] = CurrentTime;
	bool ok = api.send_event(display, (Window)window, False, NoEventMask, &event) != 0;
	api.sync(display, False);
	api.close_display(display);
	return ok;
}

bool x11_window_pixels(unsigned long window, int *width, int *height, std::vector<unsigned> *pixels)
{
	X11_API api;
	Display *display = open_x11(&api);
	if(!display)
		return false;
	XWindowAttributes attributes;
	XImage *image = NULL;
	if(api.get_window_attributes(display, (Window)window, &attributes) && attributes.width > 0 && attributes.height > 0)
		image = api.get_image(display, (Window)window, 0, 0, attributes.width, attributes.height, ~0UL, ZPixmap);
	if(image)
	{
		*width = attributes.width;
		*height = attributes.height;
		pixels->resize((size_t)attributes.width * attributes.height);
		for(int y = 0; y < attributes.height; y++)
		{
			for(int x = 0; x < attributes.width; x++)
				(*pixels)[(size_t)y * attributes.width + x] = (unsigned)(image->f.get_pixel(image, x, y) & 0xFFFFFF);
		}
		image->f.destroy_image(image);
	}
	api.close_display(display);
	return image != NULL;
}

bool x11_key_repeat_is_off(void)
{
	X11_API api;
	Display *display = open_x11(&api);
	if(!display)
		return false;
	XKeyboardState state;
	memset(&state, 0, sizeof(state));
	api.get_keyboard_control(display, &state);
	api.close_display(display);
	return state.global_auto_repeat == AutoRepeatModeOff;
}

bool x11_press_key(unsigned long window, unsigned long keysym)
{
	X11_API api;
	Display *display = open_x11(&api);
	if(!display)
		return false;
	XEvent event;
	memset(&event, 0, sizeof(event));
	event.xkey.display = display;
	event.xkey.window = (Window)window;
	event.xkey.root = api.default_root_window(display);
	event.xkey.time = CurrentTime;
	event.xkey.same_screen = True;
	event.xkey.keycode = api.keysym_to_keycode(display, (KeySym)keysym);
	bool ok = event.xkey.keycode != 0;
	event.type = KeyPress;
	ok = ok && api.send_event(display, (Window)window, True, KeyPressMask, &event) != 0;
	api.sync(display, False);
	usleep(150000);
	event.type = KeyRelease;
	ok = ok && api.send_event(display, (Window)window, True, KeyReleaseMask, &event) != 0;
	api.sync(display, False);
	usleep(100000);
	api.close_display(display);
	return ok;
}

// A repeated close finds the prompt with the last choice selected, and Down
// wraps round to YES again.
// Whether "REALLY QUIT?" shows in the window within `timeout` seconds, while
// the program runs.
static bool quit_prompt_shows(pid_t pid, unsigned long window, double timeout)
{
	if(!menu_screens_ready())
		return false;
	double end = now() + timeout;
	WINDOW_SHOT shot;
	while(now() < end && !ended(pid))
	{
		if(window_shot_take(window, &shot) && menu_screens_shows("quit", shot, shot))
			return true;
		usleep(100000);
	}
	return false;
}

int x11_quit_through_prompt(pid_t pid, unsigned long window)
{
	int status = -2;
	for(int attempt = 0; attempt < 6 && status == -2; attempt++)
	{
		if(!x11_request_close(window))
			break;
		bool asked = quit_prompt_shows(pid, window, 120.0);
		if(asked)
		{
			x11_press_key(window, XK_Down);
			x11_press_key(window, XK_Return);
		}
		// A sanitizer build ends slowly under load (its leak check reads the
		// whole heap).
		status = wait_program_or_running(pid, asked ? 120.0 : 0.0);
	}
	return status == -2 ? wait_program(pid, 60.0) : status;
}

bool x11_keep_window_contents(unsigned long window)
{
	X11_API api;
	if(!load_x11(&api))
		return false;
	void *library = dlopen("libXcomposite.so.1", RTLD_NOW);
	if(!library)
		return false;
	void (*redirect)(Display *, Window, int) =
		(void (*)(Display *, Window, int))dlsym(library, "XCompositeRedirectWindow");
	Display *display = redirect ? api.open_display(NULL) : NULL;
	if(!display)
		return false;
	redirect(display, (Window)window, 0); // CompositeRedirectAutomatic
	api.sync(display, False);
	// The redirection ends with the connection that asked for it; it is left
	// open for the rest of the test run.
	return true;
}

bool x11_window_screenshot(unsigned long window, const std::string &path)
{
	return al_is_system_installed() && al_init_image_addon() && window_shot(window, path);
}
