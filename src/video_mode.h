// The video modes of the Video Mode option: the settings keys and the display
// request of each, and applying one to the display, which is replaced (its
// data reloaded around it) when the live one cannot take the change.
#ifndef SK_VIDEO_MODE_H
#define SK_VIDEO_MODE_H

#include <allegro5/allegro.h>

typedef struct SK_VIDEO_REQUEST
{
	int width, height, flags;
} SK_VIDEO_REQUEST;

// Writes a mode's settings keys into `config` and gives the display request for
// it; false (nothing written) for a value that names no mode.
bool sk_plan_video_mode(int mode, ALLEGRO_CONFIG *config, int monitor_width, int monitor_height, int current_flags,
	int display_width, int display_height, SK_VIDEO_REQUEST *request);
bool sk_set_video_mode(int width, int height, int flags);
// False when no display could be made at all; the program must then end.
bool sk_initialize_video_mode(void);

#endif
