// Declarations of the modules that play calls and that are still being merged
// in: the game options, the end of a game, the tutorial and the menus. Each
// name and signature is the one its module publishes; this header goes once
// those modules' own headers are in. The play screen's own header comes in
// through here until then.
//
// Every declaration is weak, so that the program links while the modules are
// still missing; the tests link stand-ins of their own.
#ifndef SK_PLAY_PENDING_H
#define SK_PLAY_PENDING_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_primitives.h>
#include <stdbool.h>

#include "award.h"
#include "data.h"
#include "level.h"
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



/* Menus. */
#define SK_MENU_MAIN    0
#define SK_MENU_OVERLAY 21

extern QVF_GUI *sk_menu[64] SK_PENDING;
extern int sk_last_item SK_PENDING;

int sk_menu_get_element_characters(const char *text) SK_PENDING;
void sk_select_menu(int id) SK_PENDING;
void sk_title_process_menu(void) SK_PENDING;
void sk_title_render_menu(void) SK_PENDING;
int sk_menu_proc_overlay_menu(void *data, int element, QVF_GUI *gui) SK_PENDING;

#endif
