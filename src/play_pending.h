// The headers of the modules that play calls, and the one procedure the
// program may lack: the pause menus' entry, declared weak so that the program
// links without it (play tests it for NULL before the call; the tests link a
// stand-in of their own).
#ifndef SK_PLAY_PENDING_H
#define SK_PLAY_PENDING_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_primitives.h>
#include <stdbool.h>

#include "award.h"
#include "data.h"
#include "level.h"
#include "menu.h"
#include "message.h"
#include "particle.h"
#include "profile.h"
#include "qvf/animation.h"
#include "qvf/gui.h"
#include "qvf/rng.h"
#include "qvf/sound.h"
#include "screen.h"
#include "tally.h"
#include "tutorial.h"

#define SK_PENDING __attribute__((weak))


/* The pause menus. */
int sk_menu_proc_overlay_menu(void *data, int element, QVF_GUI *gui) SK_PENDING;

#endif
