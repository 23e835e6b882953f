// The display planner: what qvf_set_gfx_mode does, worked out without the platform.
#include "qvf/gfx_mode.h"

#include <allegro5/allegro.h>
#include <string.h>

// A window whose top-left 32 by 32 pixels (or all of it, when smaller) touch no
// screen could not be reached by the user.
static bool window_on_a_screen(const QVF_GFX_REQUEST *request, int x, int y, int width, int height)
{
	int need_w = width < 32 ? width : 32;
	int need_h = height < 32 ? height : 32;
	for(int i = 0; i < request->monitors && i < QVF_GFX_MAX_MONITORS; i++)
	{
		// The entries are left, top, right and bottom, the last two exclusive. The whole corner
		// square has to lie on one screen: with a right edge of 1920, x = 1888 leaves exactly 32
		// pixels and passes, 1889 does not. Without monitors the answer is false.
		const int *m = request->monitor[i];
		long left = x > m[0] ? x : m[0];
		long top = y > m[1] ? y : m[1];
		long right = (long)x + need_w < m[2] ? (long)x + need_w : m[2];
		long bottom = (long)y + need_h < m[3] ? (long)y + need_h : m[3];
		if(right - left >= need_w && bottom - top >= need_h)
			return true;
	}
	return false;
}

// A saved size larger than the first screen is fitted to it: such a window
// could not be seen whole, and making one can take the driver many seconds.
static void fit_to_screen(const QVF_GFX_REQUEST *request, int *width, int *height)
{
	// With no known screen the size stays as it is. Otherwise each side is cut on its own, without
	// keeping the proportions: 2560 by 1000 on a 1920 by 1080 screen becomes 1920 by 1000.
	if(request->monitors < 1)
		return;
	const int *m = request->monitor[0];
	long screen_width = (long)m[2] - m[0], screen_height = (long)m[3] - m[1];
	if(screen_width > 0 && *width > screen_width)
		*width = (int)screen_width;
	if(screen_height > 0 && *height > screen_height)
		*height = (int)screen_height;
}

// Picks the action for a display that already exists. A change of the resizable flag is refused
// before anything else is looked at, and the flags reported are the current ones, whatever the
// action.
static void plan_live_change(const QVF_GFX_REQUEST *request, bool resizable, QVF_GFX_PLAN *plan)
{
	bool fullscreen_now = request->current_flags & QVF_FLAG_FULLSCREEN;
	bool want_fullscreen = request->flags & QVF_FLAG_FULLSCREEN;
	if(resizable != ((request->current_flags & QVF_FLAG_RESIZABLE) != 0))
		plan->action = QVF_GFX_REFUSE;
	else if(!want_fullscreen)
		plan->action = fullscreen_now ? QVF_GFX_TO_WINDOW : QVF_GFX_RESIZE;
	else
		plan->action = fullscreen_now ? QVF_GFX_KEEP : QVF_GFX_TO_FULLSCREEN;
	plan->flags = request->current_flags;
}

// Plans a new display, with the settings overriding the request. The result flags start from the
// current ones, so a flag that is not cleared below carries over.
static void plan_creation(const QVF_GFX_REQUEST *request, bool resizable, QVF_GFX_PLAN *plan)
{
	const QVF_GFX_SETTINGS *s = &request->settings;
	int flags = request->current_flags;
	int display_flags = 0;

	plan->action = QVF_GFX_CREATE;
	plan->orientation =
		request->width > request->height ? ALLEGRO_DISPLAY_ORIENTATION_LANDSCAPE : ALLEGRO_DISPLAY_ORIENTATION_PORTRAIT;

	// force_window wins over both the request and force_fullscreen.
	bool fullscreen = ((request->flags & QVF_FLAG_FULLSCREEN) || s->force_fullscreen) && !s->force_window;
	if(fullscreen)
	{
		display_flags |= s->real_fullscreen ? ALLEGRO_FULLSCREEN : ALLEGRO_FULLSCREEN_WINDOW;
		flags |= QVF_FLAG_FULLSCREEN;
	}
	else
		flags &= ~QVF_FLAG_FULLSCREEN;

	if(resizable)
	{
		display_flags |= ALLEGRO_RESIZABLE;
		flags |= QVF_FLAG_RESIZABLE;
	}
	else
		flags &= ~QVF_FLAG_RESIZABLE;

	if(s->force_opengl || (request->flags & QVF_FLAG_OPENGL))
	{
		display_flags |= ALLEGRO_OPENGL;
		flags |= QVF_FLAG_OPENGL;
	}

	// A forced aspect setting decides in both directions; only without one does the request count.
	bool keep_aspect = s->has_force_aspect_ratio ? s->force_aspect_ratio : (request->flags & QVF_FLAG_KEEP_ASPECT) != 0;
	if(keep_aspect)
		flags |= QVF_FLAG_KEEP_ASPECT;
	else
		flags &= ~QVF_FLAG_KEEP_ASPECT;
	if(request->flags & QVF_FLAG_FILL)
		flags |= QVF_FLAG_FILL;
	// Comes after the fill request so that letterboxing wins, also over a fill flag carried over
	// from the current flags.
	if(s->force_letterbox)
		flags &= ~QVF_FLAG_FILL;

	plan->display_flags = display_flags;
	// The second attempt asks for a plain window, resizable if wanted, so its result flags lose
	// fullscreen.
	plan->retry_flags = resizable ? ALLEGRO_RESIZABLE : 0;
	plan->flags = flags;
	plan->retry_result_flags = flags & ~QVF_FLAG_FULLSCREEN;

	// Only a size from the settings is fitted to the screen. This has to come before the position
	// check, which uses the final size.
	if(s->has_display_size)
	{
		plan->width = s->display_width;
		plan->height = s->display_height;
		fit_to_screen(request, &plan->width, &plan->height);
	}

	if(s->save_window_pos && s->has_window_pos
		&& window_on_a_screen(request, s->window_pos_x, s->window_pos_y, plan->width, plan->height))
	{
		plan->set_position = true;
		plan->x = s->window_pos_x;
		plan->y = s->window_pos_y;
	}
}

void qvf_plan_gfx_mode(const QVF_GFX_REQUEST *request, QVF_GFX_PLAN *plan)
{
	// Zeroing covers what a path leaves unset: a live change, for one, reports no position and no
	// display flags.
	memset(plan, 0, sizeof(*plan));
	plan->width = request->width;
	plan->height = request->height;
	int flags = request->flags;
	// Applied before the split, so a forced resizable window is judged alike for a live display
	// and a new one.
	if(request->settings.force_resizable)
		flags |= QVF_FLAG_RESIZABLE;
	bool resizable = flags & QVF_FLAG_RESIZABLE;
	if(request->live)
		plan_live_change(request, resizable, plan);
	else
		plan_creation(request, resizable, plan);
}
