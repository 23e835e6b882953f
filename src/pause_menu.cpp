// The pause menu and its procedures.
#include "pause_menu.h"

#include "assets.h"
#include "cinema.h"
#include "cinema_state.h"
#include "game.h"
#include "globals.h"
#include "menu.h"
#include "message.h"
#include "music.h"
#include "palette.h"
#include "particle.h"
#include "player_input.h"
#include "qvf/music.h"
#include "screen.h"

bool sk_create_overlay_paused_menu(void)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui
		&& sk_add_menu_item(gui, sk_menu_proc_game_paused_quit, "QUIT", false, 240,
			QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, "Quit the Game")
		&& sk_add_menu_item(gui, sk_menu_proc_game_paused_continue, "CONTINUE", false, 288,
			QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, "Back to the Game In Progress");
	return sk_replace_menu(SK_MENU_OVERLAY_PAUSED, gui, ok, 0);
}

int sk_menu_proc_game_paused_quit(void *, int, QVF_GUI *)
{
	bool scene = sk_state == SK_STATE_OVERLAY_MENU && sk_pause_state == SK_STATE_GAME_MUSIC;
	sk_state = scene ? SK_STATE_GAME_MUSIC_QUIT : SK_STATE_GAME_QUIT;
	sk_fade_to(SK_COLOR_CLEAR, SK_COLOR_BLACK, SK_SCREEN_FADE_TICKS);
	return 1;
}

// The frozen page or scene goes on with the menu it showed before the window
// was closed (the credits' title menu, say), so that leaving it later leads
// where it would have led.
static void resume_paused_screen(void)
{
	sk_state = sk_pause_state;
	int menu = sk_paused_menu;
	sk_paused_menu = -1;
	if(menu >= 0 && menu != SK_MENU_GAME_PAUSED_EXIT)
		sk_select_menu(menu);
}

int sk_menu_proc_game_paused_continue(void *, int, QVF_GUI *)
{
	// No game is in progress on the title: nothing to go back to but its menu.
	if(sk_state == SK_STATE_TITLE)
	{
		sk_select_menu(SK_MENU_MAIN);
		return 1;
	}
	if(sk_state == SK_STATE_OVERLAY_MENU)
		resume_paused_screen();
	else if(sk_state == SK_STATE_GAME_PAUSED_2)
		sk_state = sk_overlay_state;
	else if(sk_game.mode != SK_GAME_TYPE_STORY)
		sk_state = sk_exit_state;
	else
	{
		// The STORY pause goes on through the continue scene (or, when none
		// could be made, straight to play).
		sk_start_scene(sk_continue_scene, sk_game_paused_view_logic, sk_game_render);
		sk_state = SK_STATE_GAME_CONTINUE;
		sk_reset_particles(SK_PARTICLE_LIST_MENU);
	}
	if(sk_state == SK_STATE_GAME_INTRO || sk_game.mode == SK_GAME_TYPE_MUSIC)
	{
		qvf_resume_music();
		sk_set_music_fade_speed(SK_MUSIC_FADE_NORMAL);
	}
	sk_game_player_latch_release();
	return 1;
}
