// The player's input: the arrow keys and Space steer the cursor and queue its
// space; a click or a touch released over the board queues the space under
// it, and hovering marks it; a touch released off the board waits a tick for
// the pause button.
#ifndef SK_PLAYER_INPUT_H
#define SK_PLAYER_INPUT_H

#include "game.h"

// One tick of the player's input: the cursor and the space hovered, the moves
// queued (beyond the queue's room they are dropped), the latch, and whether
// the cursor's space is in reach (highlight).
void sk_game_player_read_input(SK_PLAYER *player);
// A menu closing on a click over the game: the first player's latch is set,
// so that the click's release queues no move.
void sk_game_player_latch_release(void);

#endif
