// The video modes: a mode's settings keys and display request, and applying
// a mode to the display, which is replaced, with the data reloaded around it,
// when the live one cannot take the change.
#include "video_mode.h"

#include <stdio.h>

#include "data.h"
#include "layout.h"
#include "options.h"
#include "qvf/atlas.h"
#include "qvf/globals.h"
#include "qvf/qvf.h"
#include "qvf/resource.h"
#include "qvf/view.h"

static void write_window_keys(ALLEGRO_CONFIG *config, int width, int height)
{
	qvf_write_fullscreen_setting(config, false);
	qvf_write_resizable_setting(config, false);
	qvf_write_display_size_setting(config, width, height);
}

bool sk_plan_video_mode(int mode, ALLEGRO_CONFIG *config, int monitor_width, int monitor_height, int current_flags,
	int display_width, int display_height, SK_VIDEO_REQUEST *request)
{
	static const int window_size[3][2] = { { SK_SCREEN_WIDTH, SK_SCREEN_HEIGHT }, { 960, 720 }, { 1280, 960 } };
	request->width = SK_SCREEN_WIDTH;
	request->height = SK_SCREEN_HEIGHT;
	request->flags = QVF_FLAG_KEEP_ASPECT;
	switch(mode)
	{
	case SK_VIDEO_MODE_SMALL_WINDOW:
	case SK_VIDEO_MODE_MEDIUM_WINDOW:
	case SK_VIDEO_MODE_LARGE_WINDOW:
		request->width = window_size[mode][0];
		request->height = window_size[mode][1];
		write_window_keys(config, request->width, request->height);
		return true;
	case SK_VIDEO_MODE_RESIZABLE_WINDOW:
		qvf_write_fullscreen_setting(config, false);
		qvf_write_resizable_setting(config, true);
		if(!(current_flags & QVF_FLAG_FULLSCREEN) && display_width > 0 && display_height > 0)
		{
			request->width = display_width;
			request->height = display_height;
		}
		request->flags |= QVF_FLAG_RESIZABLE;
		return true;
	case SK_VIDEO_MODE_FULL_SCREEN:
		qvf_write_fullscreen_setting(config, true);
		qvf_write_resizable_setting(config, false);
		// A monitor that cannot be queried gets the virtual screen's size.
		if(monitor_width > 0 && monitor_height > 0)
		{
			request->width = monitor_width;
			request->height = monitor_height;
		}
		request->flags |= QVF_FLAG_FULLSCREEN;
		return true;
	default: return false;
	}
}

// The live display could not take the change: a new one is made, with every
// managed resource and both atlases reloaded around it. When even a plain
// window of the virtual screen's size cannot be made, the resources stay unloaded and the result
// is 0.
static int replace_display(int flags)
{
	sk_destroy_scratch_bitmap();
	qvf_unload_atlases();
	qvf_unload_resources();
	if(qvf_queue)
		al_unregister_event_source(qvf_queue, al_get_display_event_source(qvf_display));
	al_destroy_display(qvf_display);
	qvf_display = NULL;
	int result = qvf_set_gfx_mode(SK_SCREEN_WIDTH, SK_SCREEN_HEIGHT, flags);
	if(!result)
	{
		write_window_keys(qvf_config, SK_SCREEN_WIDTH, SK_SCREEN_HEIGHT);
		result = qvf_set_gfx_mode(SK_SCREEN_WIDTH, SK_SCREEN_HEIGHT, QVF_FLAG_KEEP_ASPECT);
	}
	if(!result || !qvf_display)
		return 0;
	if(qvf_queue)
		al_register_event_source(qvf_queue, al_get_display_event_source(qvf_display));
	qvf_reload_resources();
	qvf_rebuild_atlases();
	sk_create_scratch_bitmap();
	if(qvf_default_view)
	{
		qvf_default_view->dirty = true;
		qvf_select_view(qvf_default_view);
	}
	return result;
}

bool sk_set_video_mode(int width, int height, int flags)
{
	int result = qvf_set_gfx_mode(width, height, flags);
	if(result == 2)
		result = replace_display(flags);
	return result != 0 && qvf_display != NULL;
}

// Whether the live display already is what a request asks for, so that
// applying it would change nothing (a full-screen display takes no size).
static bool display_has_mode(const SK_VIDEO_REQUEST *request)
{
	if(!qvf_display)
		return false;
	const int kind = QVF_FLAG_FULLSCREEN | QVF_FLAG_RESIZABLE;
	if((qvf_flags & kind) != (request->flags & kind))
		return false;
	return (qvf_flags & QVF_FLAG_FULLSCREEN)
		|| (al_get_display_width(qvf_display) == request->width
			&& al_get_display_height(qvf_display) == request->height);
}

bool sk_initialize_video_mode(void)
{
	int monitor_width, monitor_height;
	sk_monitor_size(&monitor_width, &monitor_height);
	int display_width = qvf_display ? al_get_display_width(qvf_display) : 0;
	int display_height = qvf_display ? al_get_display_height(qvf_display) : 0;
	SK_VIDEO_REQUEST request;
	if(sk_plan_video_mode(sk_option[SK_OPTION_VIDEO_MODE], qvf_config, monitor_width, monitor_height, qvf_flags,
		   display_width, display_height, &request)
		&& !display_has_mode(&request))
		sk_set_video_mode(request.width, request.height, request.flags);
	if(!qvf_display)
	{
		printf("Failed to create display!\n");
		fflush(stdout);
		qvf_exit();
		return false;
	}
	qvf_select_view(qvf_default_view);
	return true;
}
