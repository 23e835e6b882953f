// The state machine: one tick and one frame of the game, dispatched on
// sk_state through a logic and a render table; these are the procedures the
// framework runs.
#ifndef SK_STATE_H
#define SK_STATE_H

#include "globals.h"

typedef void (*SK_STATE_PROC)(void);

// Logic and render procedure of each state; NULL entries idle.
extern SK_STATE_PROC sk_state_logic_table[SK_STATES];
extern SK_STATE_PROC sk_state_render_table[SK_STATES];

// The display size the default view was last fitted to.
extern int old_display_width, old_display_height;

void sk_logic(void *data);
void sk_render(void *data);
void sk_state_logic(int state);
void sk_state_render(int state);

#endif
