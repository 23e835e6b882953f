// Declarations of the menu slots, until the menu module is merged.
#ifndef SK_SCREEN_PENDING_H
#define SK_SCREEN_PENDING_H

#include "level.h"
#include "message.h"
#include "particle.h"
#include "player.h"
#include "qvf/gui.h"
#include "text.h"

#define SK_MENU_OVERLAY 21
extern QVF_GUI *sk_menu[64] __attribute__((weak));

#endif
