// The tutorial: lessons given inside a real game, as text boxes over the
// running board and steps that hand the board to the player until they have
// done what was asked. The general lesson (steps 0 to 13) runs the first time
// a profile plays; each rule set's lesson (steps 14 and up) the first time a
// profile plays that mode. Step 99 waits for the avatar to leave the board,
// marks the lessons seen and restarts the game as a normal one.
#ifndef SK_TUTORIAL_H
#define SK_TUTORIAL_H

#include <stdbool.h>

// The finishing step, which every lesson (and a skip) ends in.
#define SK_TUTORIAL_STEP_FINISH 99

// The sprite slot of the scripted laser, Health Box or Light Bulb being
// watched; -1 when none is.
extern int sk_game_tutorial_sprite;

void sk_game_tutorial_logic(void);
void sk_game_tutorial_render(void);

void sk_game_tutorial_logic_story(void);
void sk_game_tutorial_logic_casual(void);
void sk_game_tutorial_logic_puzzle(void);
void sk_game_tutorial_logic_guru(void);
void sk_game_tutorial_render_story(void);
void sk_game_tutorial_render_casual(void);
void sk_game_tutorial_render_puzzle(void);
void sk_game_tutorial_render_guru(void);

// The click rule: a press (held pointer off the pause button, or Space) with
// the first player's click latch clear sets the latch and moves to `step`;
// with nothing pressed the latch clears. Hides the board cursor. True when
// the step moved on.
bool sk_tutorial_click_to_next_step(int step);

// The text box of a step in a mode (the general steps in every mode); NULL
// when the step shows none.
const char *sk_tutorial_text(int mode, int step);

// Marks the general lesson and the mode's lesson seen on the first player's
// profile; the guest (profile 0) is never marked.
void sk_tutorial_mark_seen(void);

// Where a scripted power-up goes for a player on (px, py), given the two
// draws r1 and r2 (each 0 to 4) that pick the column and row offsets: a
// space of the board within two of the player, never the player's own.
void sk_tutorial_powerup_space(int px, int py, int r1, int r2, int *column, int *row);

#endif
