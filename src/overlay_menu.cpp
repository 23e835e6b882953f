// The pause procedure that the pause buttons, Escape and Back share. It has a
// file of its own, so that the play tests can link a recorder in its place.
#include "game.h"
#include "menu.h"
#include "music.h"
#include "qvf/gui.h"
#include "qvf/music.h"
#include "skimtile.h"

static void clear_selection(int id)
{
	if(sk_menu[id])
		sk_menu[id]->hover_element = -1;
}

int sk_menu_proc_overlay_menu(void *, int, QVF_GUI *)
{
	// stand-in: the pause of play, of the tutorial and of STORY (menu 16 over
	// state 18, and the STORY pause under the game-over scene) comes with the
	// game-flow menus; until then the pause acts in the SCENE mode only.
	if(sk_state != SK_STATE_GAME_MUSIC || sk_game.mode == SK_GAME_TYPE_STORY)
		return 1;
	sk_overlay_state = sk_state;
	sk_select_menu(SK_MENU_OVERLAY_PAUSED);
	sk_pause_state = sk_state;
	sk_state = SK_STATE_OVERLAY_MENU;
	qvf_pause_music();
	sk_set_music_fade_speed(0.0f);
	sk_game.player[0].latch = true;
	clear_selection(SK_MENU_OVERLAY);
	clear_selection(SK_MENU_OVERLAY_MUSIC);
	return 1;
}
