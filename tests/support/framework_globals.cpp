// Weak stand-ins for the framework core's globals, so that tests of single
// modules link without the core's start-up code. The core's own definitions
// take precedence wherever its object is linked in.
#include "qvf/qvf.h"

#define WEAK __attribute__((weak))

WEAK int qvf_flags = 0;
WEAK ALLEGRO_DISPLAY *qvf_display = NULL;
WEAK ALLEGRO_EVENT_QUEUE *qvf_queue = NULL;
WEAK ALLEGRO_TIMER *qvf_timer = NULL;
WEAK int qvf_virtual_display_width = 0;
WEAK int qvf_virtual_display_height = 0;
WEAK struct QVF_VIEW *qvf_default_view = NULL;
WEAK QVF_TOUCH qvf_touch[QVF_MAX_TOUCHES];
WEAK int qvf_real_mouse_x = 0;
WEAK int qvf_real_mouse_y = 0;
WEAK float qvf_mouse_x = 0.0f;
WEAK float qvf_mouse_y = 0.0f;
