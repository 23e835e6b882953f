// The state machine: one tick and one frame of the game, dispatched on sk_state.
#include "state.h"

#include "assets.h"
#include "cinema.h"
#include "cinema_state.h"
#include "credits.h"
#include "data.h"
#include "game_over.h"
#include "globals.h"
#include "layout.h"
#include "logo.h"
#include "menu.h"
#include "message.h"
#include "music.h"
#include "music_mode.h"
#include "options.h"
#include "palette.h"
#include "pause.h"
#include "play.h"
#include "privacy.h"
#include "qvf/globals.h"
#include "qvf/input.h"
#include "qvf/view.h"
#include "screen.h"
#include "skimtile.h"
#include "tally.h"
#include "title.h"
#include "title_backdrop.h"
#include "tutorial.h"

int old_display_width = 0, old_display_height = 0;

// The maker's logo hands over to the title once it is done.
static void logo_state_logic(void)
{
	qv_logo_logic();
	if(!qv_logo_done)
		return;
	qv_logo_finish();
	sk_play_music(sk_title_song);
	sk_state = SK_STATE_TITLE;
	sk_fade_to(SK_COLOR_BLACK, SK_COLOR_CLEAR, SK_SCREEN_FADE_TICKS);
	qvf_clear_touch_data();
}

SK_STATE_PROC sk_state_logic_table[SK_STATES] = {
	logo_state_logic,         // 0 maker's logo
	sk_title_logic,           // 1 title
	sk_game_logic,            // 2 play
	sk_game_over_logic,       // 3 game over
	NULL,                     // 4
	sk_title_exit_logic,      // 5 leaving the title
	sk_game_intro_logic,      // 6 intro scene (its skip: sk_state_logic)
	sk_game_over_wait_logic,  // 7 game over, own scores uploading
	sk_title_credits_logic,   // 8 credits
	NULL,                     // 9
	sk_game_paused_logic,     // 10 STORY pause
	sk_game_continue_logic,   // 11 continue scene
	sk_game_quit_logic,       // 12 quit scene
	sk_game_win_logic,        // 13 story won
	sk_title_to_game_logic,   // 14 title to play
	sk_game_exit_logic,       // 15 leaving play
	sk_game_tally_logic,      // 16 tally
	sk_game_done_logic,       // 17 game done
	sk_game_paused_2_logic,   // 18 paused, other modes
	sk_game_tutorial_logic,   // 19 tutorial
	sk_title_process_menu,    // 20 overlay menu: menu input
	sk_game_music_logic,      // 21 SCENE mode
	sk_game_music_quit_logic, // 22 leaving SCENE mode
	NULL,                     // 23
	sk_privacy_logic,         // 24 privacy page
};

SK_STATE_PROC sk_state_render_table[SK_STATES] = {
	qv_logo_render,           // 0 maker's logo
	sk_title_render,          // 1 title
	sk_game_render,           // 2 play
	sk_game_over_render,      // 3 game over
	NULL,                     // 4
	sk_title_exit_render,     // 5 leaving the title
	sk_game_intro_render,     // 6 intro scene
	sk_game_over_wait_render, // 7 game over, own scores uploading
	sk_title_credits_render,  // 8 credits
	NULL,                     // 9
	sk_game_paused_render,    // 10 STORY pause
	sk_game_intro_render,     // 11 continue scene
	sk_game_intro_render,     // 12 quit scene
	sk_game_win_render,       // 13 story won
	sk_title_to_game_render,  // 14 title to play
	sk_game_intro_render,     // 15 leaving play
	sk_game_tally_render,     // 16 tally
	sk_game_done_render,      // 17 game done
	sk_game_paused_2_render,  // 18 paused, other modes
	sk_game_tutorial_render,  // 19 tutorial
	NULL,                     // 20: the overlay menu is drawn by sk_render itself
	sk_game_music_render,     // 21 SCENE mode
	sk_game_music_render,     // 22 leaving SCENE mode
	NULL,                     // 23
	sk_privacy_render,        // 24 privacy page
};

void sk_state_logic(int state)
{
	if(qvf_display && qvf_default_view)
	{
		int width = al_get_display_width(qvf_display);
		int height = al_get_display_height(qvf_display);
		if(width != old_display_width || height != old_display_height)
			qvf_adjust_view(
				qvf_default_view, 0, 0, width, height, SK_SCREEN_WIDTH / 2, SK_SCREEN_HEIGHT / 2, qvf_flags);
		old_display_width = width;
		old_display_height = height;
	}
	if(state < 0 || state >= SK_STATES)
		return;
	if(sk_state_logic_table[state])
		sk_state_logic_table[state]();
	// The intro's skip to its next break point runs in the same tick.
	if(state == SK_STATE_GAME_INTRO && sk_cinema && sk_cinema->break_point_count > 0)
		sk_game_intro_skip_logic();
}

void sk_state_render(int state)
{
	if(state < 0 || state >= SK_STATES)
		return;
	if(sk_state_render_table[state])
		sk_state_render_table[state]();
}

// A key or a pointer waiting to be acted on.
static bool input_waiting(void)
{
	for(int i = 0; i < ALLEGRO_KEY_MAX; i++)
		if(qvf_key[i])
			return true;
	for(int i = 0; i < QVF_MAX_TOUCHES; i++)
		if(qvf_touch[i].active || qvf_touch[i].released)
			return true;
	return false;
}

// Start-up left part of the data and the title's atlas page for the ticks
// after the first frame: a part a tick while the title waits alone, all the
// rest at once before any other state runs or any input is taken.
static void continue_loading(void)
{
	bool alone = sk_state == SK_STATE_TITLE && !input_waiting();
	if(sk_data_loading())
	{
		if(!alone)
			sk_finish_loading_data();
		else if(sk_tick >= 1)
			sk_continue_loading_data();
	}
	if(sk_tick >= 1 || !alone)
		sk_title_build_atlas();
}

void sk_logic(void *data)
{
	(void)data;
	continue_loading();
	if((qvf_key[ALLEGRO_KEY_UP] || qvf_key[ALLEGRO_KEY_DOWN] || qvf_key[ALLEGRO_KEY_LEFT] || qvf_key[ALLEGRO_KEY_RIGHT])
		&& sk_controls_setting() != SK_CONTROLS_MOUSE)
		sk_mouse_off = true;
	sk_process_music_queue();
	sk_state_logic(sk_state);
	sk_answer_waiting_close();
	sk_process_effects();
	sk_message_logic(&sk_award_messages, false);
	sk_tick++;
}

void sk_render(void *data)
{
	(void)data;
	if(sk_state == SK_STATE_TITLE_EXIT)
		sk_state_render(sk_exit_state);
	else if(sk_state == SK_STATE_OVERLAY_MENU)
	{
		sk_state_render(sk_pause_state);
		sk_title_render_menu_dimmed();
	}
	else
		sk_state_render(sk_state);
	sk_render_effects();
	al_hold_bitmap_drawing(true);
	sk_render_messages(&sk_award_messages, false);
	al_hold_bitmap_drawing(false);
}
