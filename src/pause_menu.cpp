// The pause menu and its procedures.
#include "pause_menu.h"

#include "cinema.h"
#include "cinema_state.h"
#include "game.h"
#include "menu.h"
#include "message.h"
#include "music.h"
#include "particle.h"
#include "qvf/music.h"
#include "qvf/qvf.h"
#include "screen.h"
#include "skimtile.h"

bool sk_create_overlay_paused_menu(void)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui && sk_add_menu_item(gui, sk_menu_proc_game_paused_quit, "QUIT", false, 240, 18, "Quit the Game")
		&& sk_add_menu_item(
			gui, sk_menu_proc_game_paused_continue, "CONTINUE", false, 288, 18, "Back to the Game In Progress");
	return sk_replace_menu(SK_MENU_OVERLAY_PAUSED, gui, ok, 0);
}

int sk_menu_proc_game_paused_quit(void *, int, QVF_GUI *)
{
	bool scene = sk_state == SK_STATE_OVERLAY_MENU && sk_pause_state == SK_STATE_GAME_MUSIC;
	sk_state = scene ? SK_STATE_GAME_MUSIC_QUIT : SK_STATE_GAME_QUIT;
	sk_fade_to(al_map_rgba_f(0, 0, 0, 0), al_map_rgba_f(0, 0, 0, 1), 60);
	return 1;
}

// A scene over the paused game in place of the one running; the timer stops
// while its script loads. False (the state left as it is) when no scene
// could be made.
static bool start_paused_scene(const char *script)
{
	if(sk_cinema)
		sk_destroy_cinema(sk_cinema);
	bool running = qvf_timer && al_get_timer_started(qvf_timer);
	if(running)
		al_stop_timer(qvf_timer);
	sk_cinema = sk_load_cinema_script(script);
	if(sk_cinema)
		sk_set_cinema_view_callbacks(sk_cinema, sk_game_paused_view_logic, sk_game_render);
	if(running)
		al_start_timer(qvf_timer);
	return sk_cinema != NULL;
}

int sk_menu_proc_game_paused_continue(void *, int, QVF_GUI *)
{
	if(sk_state == SK_STATE_OVERLAY_MENU)
		sk_state = sk_pause_state;
	else if(sk_state == SK_STATE_GAME_PAUSED_2)
		sk_state = sk_overlay_state;
	else if(sk_game.mode != SK_GAME_TYPE_STORY)
		sk_state = sk_exit_state;
	else if(start_paused_scene("data/scripts/continue.script"))
	{
		// The STORY pause goes on through the continue scene.
		sk_state = SK_STATE_GAME_CONTINUE;
		sk_reset_particles(SK_PARTICLE_LIST_MENU);
	}
	if(sk_state == SK_STATE_GAME_INTRO || sk_game.mode == SK_GAME_TYPE_MUSIC)
	{
		qvf_resume_music();
		sk_set_music_fade_speed(1.0f / 240.0f);
	}
	sk_game.player[0].latch = true;
	return 1;
}
