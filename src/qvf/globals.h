// The framework's globals that its modules share: the display with its event
// queue and timer, the start-up flags obtained, the virtual screen's size and
// the default view. qvf.cpp owns and sets them; this header includes nothing
// of the framework, so that any module may read them without depending on
// the start-up.
#ifndef QVF_GLOBALS_H
#define QVF_GLOBALS_H

#include <allegro5/allegro.h>

struct QVF_VIEW;

// The QVF_FLAG_* actually obtained at start-up and by the last display change.
extern int qvf_flags;
extern ALLEGRO_DISPLAY *qvf_display;
extern ALLEGRO_EVENT_QUEUE *qvf_queue;
extern ALLEGRO_TIMER *qvf_timer;
extern int qvf_virtual_display_width, qvf_virtual_display_height;
extern struct QVF_VIEW *qvf_default_view;

#endif
