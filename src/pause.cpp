// The pause: what the pause buttons, Escape and Back do in play, in the SCENE
// mode and in the tutorial, and the game frozen under a menu.
#include "pause.h"

#include "assets.h"
#include "board.h"
#include "cinema.h"
#include "cinema_state.h"
#include "game.h"
#include "globals.h"
#include "menu.h"
#include "message.h"
#include "music.h"
#include "player_input.h"
#include "qvf/gui.h"
#include "qvf/music.h"
#include "qvf/qvf.h"
#include "scenery.h"
#include "screen.h"
#include "sprite.h"

static void clear_selection(int id)
{
	if(sk_menu[id])
		sk_menu[id]->hover_element = -1;
}

int sk_menu_proc_overlay_menu(void *, int, QVF_GUI *)
{
	sk_overlay_state = sk_state;
	if(sk_game.mode != SK_GAME_TYPE_STORY)
	{
		sk_select_menu(SK_MENU_OVERLAY_PAUSED);
		if(sk_state == SK_STATE_GAME_MUSIC)
		{
			sk_pause_state = sk_state;
			sk_state = SK_STATE_OVERLAY_MENU;
			qvf_pause_music();
			sk_set_music_fade_speed(0.0f);
		}
		else
			sk_state = SK_STATE_GAME_PAUSED_2;
	}
	else if(sk_state == SK_STATE_GAME_TUTORIAL)
	{
		sk_select_menu(SK_MENU_OVERLAY_PAUSED);
		sk_state = SK_STATE_GAME_PAUSED_2;
	}
	else
	{
		// The game-over scene plays behind the STORY pause; its menu shows
		// when the scene has ended (at once when none could be made).
		if(qvf_timer)
			al_stop_timer(qvf_timer);
		qvf_render(true);
		sk_start_scene(sk_game_over_scene, sk_game_paused_view_logic, sk_game_render);
		sk_select_menu(SK_MENU_GAME_PAUSED);
		sk_state = SK_STATE_GAME_PAUSED;
	}
	sk_game_player_latch_release();
	clear_selection(SK_MENU_OVERLAY);
	clear_selection(SK_MENU_OVERLAY_MUSIC);
	return 1;
}

void sk_game_paused_2_logic(void)
{
	sk_process_particles(SK_PARTICLE_LIST_GAME);
	sk_clear_board_flags();
	sk_game_sprite_logic();
	sk_board_logic();
	sk_game_process_bg();
	sk_message_logic(&sk_game_messages, false);
	sk_message_logic(&sk_word_messages, true);
	sk_process_particles(SK_PARTICLE_LIST_MENU);
	sk_title_process_menu();
}

void sk_game_paused_2_render(void)
{
	sk_game_render();
	sk_title_render_menu_dimmed();
}
