// The tutorial's skip question (SK_MENU_TUTORIAL_SKIP, "SKIP TUTORIAL?" over
// the frozen game) and its answers: YES sends the avatar off and the game
// starts as a normal one, NO goes back to the lesson where it was.
#ifndef SK_TUTORIAL_MENU_H
#define SK_TUTORIAL_MENU_H

#include <stdbool.h>

#include "qvf/gui.h"

bool sk_create_tutorial_skip_menu(void);
int sk_menu_proc_tutorial_skip_yes(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_tutorial_skip_no(void *data, int element, QVF_GUI *gui);

#endif
