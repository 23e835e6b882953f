// The end of a game as play sees it: the moment a game ends, handed on to the
// procedures that the end of a game's own module registers, and the input of
// the play that ended it, which must not reach the menus that follow.
#include "game_end.h"

#include <stdint.h>

#include "game.h"
#include "globals.h"
#include "qvf/gui.h"
#include "qvf/input.h"

SK_GAME_END_PROCS sk_game_end_procs;
int sk_tally_tick = 0;

void sk_game_end(void)
{
	if(sk_game.mode == SK_GAME_TYPE_STORY)
	{
		if(sk_game_end_procs.end_story)
		{
			sk_game_end_procs.end_story();
		}
		return;
	}
	if(sk_game_end_procs.tally_score)
	{
		sk_game_end_procs.tally_score();
	}
	sk_state = SK_STATE_GAME_TALLY;
	sk_game.player[0].cursor_x = -1;
	sk_game.player[0].cursor_y = -1;
	sk_tally_tick = sk_game.mode == SK_GAME_TYPE_PUZZLE ? 60 : 0;
}

/* Input left over from play. */

// Touch slots that were down when the game ended; their release belongs to
// the game, not to the menu.
static uint64_t held_touches = 0;

void sk_game_drop_end_input(void)
{
	for(int i = 0; i < QVF_MAX_TOUCHES; i++)
	{
		qvf_touch[i].released = false;
		if(i > 0 && qvf_touch[i].active)
			held_touches |= (uint64_t)1 << i;
	}
	if(qvf_mouse_button[0])
		qvf_gui_left_clicked = true;
	qvf_key[ALLEGRO_KEY_ENTER] = false;
	qvf_key[ALLEGRO_KEY_SPACE] = false;
	qvf_key[ALLEGRO_KEY_ESCAPE] = false;
	qvf_key[ALLEGRO_KEY_BACK] = false;
}

void sk_game_forget_lifted_touches(void)
{
	for(int i = 1; i < QVF_MAX_TOUCHES && held_touches; i++)
	{
		uint64_t bit = (uint64_t)1 << i;
		if(!(held_touches & bit) || qvf_touch[i].active)
			continue;
		qvf_touch[i].released = false;
		held_touches &= ~bit;
	}
}
