// The end of a game as play sees it: the moment a game ends, handed on to the
// procedures that the end of a game's own module registers, and the input of
// the play that ended it, which must not reach the menus that follow.
#ifndef SK_GAME_END_H
#define SK_GAME_END_H

// Ends the running game: the STORY end, or the tally of the other modes'
// scores and the tally state.
void sk_game_end(void);

// What the end of a game does beyond play, filled in by the end of a game's
// own module at start-up: the STORY end (its scenes, the upload choice) and
// the tally of the other modes' scores before the tally state. A procedure
// left NULL does nothing.
typedef struct SK_GAME_END_PROCS
{
	void (*end_story)(void);
	void (*tally_score)(void);
} SK_GAME_END_PROCS;

extern SK_GAME_END_PROCS sk_game_end_procs;

// Ticks the tally state still waits after a game of another mode than STORY
// ended (60 for PUZZLE, 0 for the others).
extern int sk_tally_tick;

// Input of the play that ended a game stays with that game: pointer releases,
// Enter, Space, Escape and Back are dropped, a held mouse button is latched
// and a touch still down is ignored until it is lifted, so none of them
// chooses an item of the menu that follows.
void sk_game_drop_end_input(void);
// Ends the ignoring of each touch that sk_game_drop_end_input found down once
// it is lifted; the menus after a game call it every tick.
void sk_game_forget_lifted_touches(void);

#endif
