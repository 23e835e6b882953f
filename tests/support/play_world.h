// Scripted games for play's tests: a small fixed word list, a game set up for
// a mode with a seeded generator and a fixed board, and ticks, clicks and hops
// driven without a display.
#ifndef PLAY_WORLD_H
#define PLAY_WORLD_H

#include "game.h"

// The test words, with their points: CAT 50, DOG 70, JUMBO 2400, QUIT 220,
// TEA 30, ZEBRA 1950, ZEBRAS 3000.
extern const char *const play_world_words;
// Every space 'E' but the empty centre, where the player drops in.
extern const char *const play_world_plain_board;

// Sets a game up (how 0) for mode and start level, seeds both generators,
// lays the board out row by row from the 49 letters of board (a NULL board
// leaves the drawn one) and, when settle is set, runs the drop-in until the
// player stands on the centre with reach 3. False when set-up failed.
bool play_world_start(int mode, int level, const char *board, bool settle = true);
// Makes, once, a temporary folder holding a small level list (levels 1 to 16
// named "LEVEL <n>" with the music "level<n>.ogg"; level 7 has no strips, the
// others two strips 128 by 64 cut from a 128 by 128 bitmap) and makes it the
// working folder; play_world_start calls it. The folder's path.
const char *play_world_enter_levels(void);
// True when bitmaps load through the resource manager in this build, so that
// level slots fill with the levels' data.
bool play_world_bitmaps(void);
// Frees what a set-up made (collision boxes).
void play_world_finish(void);
// Runs n play ticks (sk_game_logic while the play state lasts), counting sk_tick.
int play_world_tick(int n);
// A mouse click released over a board space, in one tick (after an idle
// tick when the latch is set).
void play_world_click(int column, int row);
// Clicks a space and runs ticks until the player stands still again; the
// number of ticks run, -1 when the hop never ended.
int play_world_hop(int column, int row);
// Letters onto the board row by row; ' ' empty.
void play_world_set_board(const char *board);
// The dictionary entry of a test word.
int play_world_entry(const char *word);
// Puts a word in hand as if its letters had been taken.
void play_world_hand(const char *word);

#endif
