// The privacy page (SK_STATE_PRIVACY): a short notice of what the online leaderboards
// are sent and keep, in a text box over the title background, until the
// player dismisses it.
#ifndef SK_PRIVACY_H
#define SK_PRIVACY_H

#include "qvf/gui.h"

// Two headings, each followed after a blank line by its paragraph.
extern const char sk_privacy_notice[];

void sk_privacy_logic(void);
void sk_privacy_render(void);
// The main menu's PRIVACY.
int sk_menu_proc_main_privacy(void *data, int element, QVF_GUI *gui);

#endif
