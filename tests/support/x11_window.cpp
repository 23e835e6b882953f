// X11 is opened at run time, so the tests need no extra link libraries.
#include "support/x11_window.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <X11/Xlib.h>

#include "support/e2e_xdotool.h"

typedef struct X11_API
{
	Display *(*open_display)(const char *);
	int (*close_display)(Display *);
	Atom (*intern_atom)(Display *, const char *, Bool);
	Status (*send_event)(Display *, Window, Bool, long, XEvent *);
	int (*flush)(Display *);
	Status (*get_window_attributes)(Display *, Window, XWindowAttributes *);
	int (*sync)(Display *, Bool);
} X11_API;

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
	return api->open_display && api->close_display && api->intern_atom && api->send_event && api->flush
		&& api->get_window_attributes && api->sync;
}

static double now(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

unsigned long x11_find_window(pid_t pid, double timeout)
{
	double end = now() + timeout;
	while(now() < end)
	{
		std::string out;
		unsigned long window = 0;
		if(e2e_run({ "xdotool", "search", "--onlyvisible", "--pid", std::to_string((int)pid) }, &out) == 0
			&& sscanf(out.c_str(), "%lu", &window) == 1 && window)
			return window;
		usleep(100000);
	}
	return 0;
}

bool x11_window_size(unsigned long window, int *width, int *height)
{
	X11_API api;
	if(!load_x11(&api))
		return false;
	Display *display = api.open_display(NULL);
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
	if(!load_x11(&api))
		return false;
	Display *display = api.open_display(NULL);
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
