// The game-flow menus and their procedures. A procedure that plays a scene
// enters its state also when no scene could be made: the scene states then
// go on without one, so no item is ever left doing nothing.
#include "end_menus.h"

#include "assets.h"
#include "cinema.h"
#include "cinema_state.h"
#include "game.h"
#include "globals.h"
#include "menu.h"
#include "message.h"
#include "palette.h"
#include "particle.h"
#include "pause.h"
#include "pause_menu.h"
#include "play.h"
#include "screen.h"

/* Building. */

// The game-over, STORY pause and window-close menus (SK_MENU_GAME_OVER,
// SK_MENU_GAME_PAUSED, SK_MENU_GAME_PAUSED_EXIT) open with an empty title,
// which takes part in the centring and so sets their two items low on the
// screen.
static bool add_empty_title(QVF_GUI *gui)
{
	return sk_add_menu_item(gui, NULL, "", false, 0, QVF_GUI_STATIC | QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL);
}

static bool two_items(int id, bool titled, QVF_GUI_ELEMENT_PROC first, const char *first_text,
	const char *first_description, QVF_GUI_ELEMENT_PROC second, const char *second_text, const char *second_description)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui && (!titled || add_empty_title(gui))
		&& sk_add_menu_item(gui, first, first_text, false, 240, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, first_description)
		&& sk_add_menu_item(
			gui, second, second_text, false, 288, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, second_description);
	return sk_replace_menu(id, gui, ok, 0);
}

bool sk_create_game_over_menu(void)
{
	return two_items(SK_MENU_GAME_OVER, true, sk_menu_proc_game_over_retry, "RETRY", NULL,
		sk_menu_proc_game_over_give_up, "GIVE UP", NULL);
}

bool sk_create_game_paused_menu(void)
{
	return two_items(SK_MENU_GAME_PAUSED, true, sk_menu_proc_game_over_give_up, "QUIT GAME", "Quit the Game",
		sk_menu_proc_game_paused_continue, "CONTINUE", "Back to the Game In Progress");
}

bool sk_create_game_paused_exit_menu(void)
{
	return two_items(SK_MENU_GAME_PAUSED_EXIT, true, sk_menu_proc_game_paused_exit, "EXIT TO OS", "Exit the Game",
		sk_menu_proc_game_paused_continue, "KEEP PLAYING", "Back to the Game In Progress");
}

// What KEEP PLAYING returns to, where that is no game in progress.
static const char *keep_playing_description(int state)
{
	switch(state)
	{
	case SK_STATE_TITLE_CREDITS: return "Back to the Credits";
	case SK_STATE_GAME_WIN: return "Back to the Ending";
	case SK_STATE_GAME_MUSIC: return "Back to the Scene";
	default: return "Back to the Game In Progress";
	}
}

void sk_show_game_paused_exit_menu(int state)
{
	qvf_describe_last_gui_element(sk_menu[SK_MENU_GAME_PAUSED_EXIT], keep_playing_description(state));
	sk_current_menu = SK_MENU_GAME_PAUSED_EXIT;
}

bool sk_create_game_done_menu(void)
{
	return two_items(
		SK_MENU_GAME_DONE, false, sk_menu_proc_game_retry, "PLAY AGAIN", NULL, sk_menu_proc_game_quit, "QUIT", NULL);
}

bool sk_create_overlay_menu(void)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui
		&& qvf_add_gui_text_element(
			gui, sk_menu_proc_overlay_menu, "\\|", &sk_font[SK_FONT_MEDIUM], 20, 20, SK_COLOR_BLACK, 0);
	return sk_replace_menu(SK_MENU_OVERLAY, gui, ok, -1);
}

static void fade_to_black(void)
{
	sk_fade_to(SK_COLOR_CLEAR, SK_COLOR_BLACK, SK_SCREEN_FADE_TICKS);
}

static void clear_current_selection(void)
{
	if(sk_current_menu >= 0 && sk_current_menu < SK_MAX_MENUS && sk_menu[sk_current_menu])
		sk_menu[sk_current_menu]->hover_element = -1;
}

/* Procedures. */

int sk_menu_proc_game_over_retry(void *, int, QVF_GUI *)
{
	sk_start_scene(sk_continue_scene, sk_game_view_logic, sk_game_view_render);
	sk_state = SK_STATE_GAME_INTRO;
	sk_game_prepare_retry();
	sk_reset_particles(SK_PARTICLE_LIST_MENU);
	return 1;
}

// The quit scene over the frozen game, the menu's sparkles and selection gone.
static void start_quit_scene(void)
{
	sk_start_scene(sk_quit_scene, sk_game_paused_view_logic, sk_game_render);
	sk_reset_particles(SK_PARTICLE_LIST_MENU);
	clear_current_selection();
}

int sk_menu_proc_game_over_give_up(void *, int, QVF_GUI *)
{
	start_quit_scene();
	sk_state = SK_STATE_GAME_QUIT;
	fade_to_black();
	return 1;
}

int sk_menu_proc_game_paused_exit(void *, int, QVF_GUI *)
{
	if(sk_state == SK_STATE_OVERLAY_MENU)
	{
		// The program ends once the fade is over.
		sk_exit_state = sk_pause_state;
		sk_state = SK_STATE_TITLE_EXIT;
	}
	else if(sk_game.mode != SK_GAME_TYPE_STORY)
		sk_state = SK_STATE_GAME_EXIT;
	else
	{
		start_quit_scene();
		sk_state = SK_STATE_GAME_EXIT;
	}
	fade_to_black();
	return 1;
}

int sk_menu_proc_game_retry(void *, int, QVF_GUI *)
{
	if(sk_game_start_again())
		sk_state = SK_STATE_GAME;
	else
		sk_game_quit_failed_start();
	return 1;
}

int sk_menu_proc_game_quit(void *, int, QVF_GUI *)
{
	sk_state = SK_STATE_GAME_QUIT;
	fade_to_black();
	sk_select_menu(SK_MENU_MAIN);
	return 1;
}
