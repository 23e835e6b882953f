// Declarations of the menu slots, until the menu module is merged.
#ifndef SK_SCREEN_PENDING_H
#define SK_SCREEN_PENDING_H

#include "qvf/gui.h"

#define SK_MENU_OVERLAY 21
extern QVF_GUI *sk_menu[64] __attribute__((weak));

#endif
