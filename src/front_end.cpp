// The front end's start-up: the menus that never change and the title
// background's words and tiles.
#include "front_end.h"

#include "end_menus.h"
#include "leaderboard_menu.h"
#include "menu.h"
#include "menu_proc.h"
#include "music_mode.h"
#include "pause_menu.h"
#include "profile_menu.h"
#include "title_backdrop.h"
#include "tutorial_menu.h"

// Runs the front end's start-up in one pass: the menu set-up first, then the fixed menus one by
// one, then the title background, with the menu results gathered into one flag for the caller.
bool sk_title_init(void)
{
	bool ok = sk_start_menus();
	// The call stands left of && so that it runs even after an earlier failure; with ok first, one
	// false would skip the menus after it.
	ok = sk_create_main_menu() && ok;
	ok = sk_create_game_menu() && ok;
	ok = sk_create_game_players_menu() && ok;
	ok = sk_create_game_multiplayer_menu() && ok;
	ok = sk_create_play_menu() && ok;
	ok = sk_create_game_over_menu() && ok;
	ok = sk_create_game_paused_menu() && ok;
	ok = sk_create_profile_prompt_menus() && ok;
	ok = sk_create_overlay_paused_menu() && ok;
	ok = sk_create_tutorial_skip_menu() && ok;
	ok = sk_create_game_paused_exit_menu() && ok;
	ok = sk_create_main_quit_menu() && ok;
	ok = sk_create_game_done_menu() && ok;
	ok = sk_create_overlay_menu() && ok;
	ok = sk_create_upload_failed_menu() && ok;
	ok = sk_create_download_failed_menu() && ok;
	ok = sk_create_overlay_music_menu() && ok;
	ok = sk_create_upload_menu() && ok;

	// Runs whatever ok holds, and leaves it unchanged.
	for(int i = 0; i < SK_TITLE_WORDS; i++)
		sk_generate_title_word(&sk_title_word[i]);
	sk_title_load_tiles();
	return ok;
}
