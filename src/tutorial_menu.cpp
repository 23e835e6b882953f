// The tutorial's skip question and its answers.
#include "tutorial_menu.h"

#include "game.h"
#include "globals.h"
#include "menu.h"
#include "player.h"
#include "player_input.h"
#include "tutorial.h"

bool sk_create_tutorial_skip_menu(void)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui
		&& sk_add_menu_item(
			gui, NULL, "SKIP TUTORIAL?", false, 0, QVF_GUI_STATIC | QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL)
		&& sk_add_menu_item(gui, sk_menu_proc_tutorial_skip_yes, "YES", false, 48, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES,
			"Skip to the Game")
		&& sk_add_menu_item(gui, sk_menu_proc_tutorial_skip_no, "NO", false, 96, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES,
			"Continue Tutorial");
	return sk_replace_menu(SK_MENU_TUTORIAL_SKIP, gui, ok, 0);
}

// The lessons count as seen at once; the tutorial's last step waits for the
// avatar to leave and restarts the game.
int sk_menu_proc_tutorial_skip_yes(void *, int, QVF_GUI *)
{
	sk_tutorial_mark_seen();
	sk_tutorial_step = SK_TUTORIAL_STEP_FINISH;
	sk_state = SK_STATE_GAME_TUTORIAL;
	sk_game_player_fly_off();
	sk_game_player_latch_release();
	return 1;
}

int sk_menu_proc_tutorial_skip_no(void *, int, QVF_GUI *)
{
	sk_state = SK_STATE_GAME_TUTORIAL;
	sk_game_player_latch_release();
	return 1;
}
