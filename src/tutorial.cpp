// The tutorial state.
#include "tutorial.h"

#include "game.h"
#include "screen.h"
#include "skimtile.h"

int sk_tutorial_step = -1;

// stand-in: no lesson is given; the board goes back to play at once with the
// mode's own rules. The tutorials' lessons and their steps replace this.
void sk_game_tutorial_logic(void)
{
	sk_tutorial_step = -1;
	sk_game_setup_type();
	sk_state = SK_STATE_GAME;
}

void sk_game_tutorial_render(void)
{
	sk_game_render();
}
