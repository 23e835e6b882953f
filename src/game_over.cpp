// The states after a game and the result events they take.
#include "game_over.h"

#include <stdint.h>
#include <strings.h>

#include "cinema.h"
#include "credits.h"
#include "game.h"
#include "game_end.h"
#include "globals.h"
#include "leaderboard_menu.h"
#include "leaderboards.h"
#include "menu.h"
#include "message.h"
#include "palette.h"
#include "particle.h"
#include "play.h"
#include "player.h"
#include "profile.h"
#include "qvf/input.h"
#include "screen.h"
#include "tally.h"
#include "title.h"
#include "title_backdrop.h"

// Runs and draws the states that follow a game. In the scene states the scene plays first, and its
// menu takes input and is drawn only once the scene has ended. Results of uploads and downloads
// are drained from sk_async_queue: a finished upload starts a download, and the last finished
// download marks the player's row, builds the board menu and sets sk_state. The ending goes its
// own way, from scene to credits to a fade, with sk_ending_state telling which part is running.
static void process_menu(void)
{
	// Has to come before the menu, so that the release of a touch held since play is cleared
	// before the menu can read it.
	sk_game_forget_lifted_touches();
	if(!sk_leaderboard_wait_escape())
		sk_title_process_menu();
}

static void render_menu(void)
{
	al_hold_bitmap_drawing(true);
	sk_title_render_menu();
	sk_render_leaderboard_wait_notice();
	al_hold_bitmap_drawing(false);
}

// The scene, or the game where there is none.
static void render_scene(void)
{
	if(sk_cinema)
		sk_render_cinema(sk_cinema);
	else
		sk_game_render();
}

// The scene plays; its menu takes input once the scene has ended.
static void scene_then_menu(void)
{
	sk_process_cinema(sk_cinema);
	// Asked after the scene's step, so the tick that ends the scene already runs the menu. Until
	// then input is dropped every tick, or a key pressed during the scene could choose an item.
	if(sk_cinema_ended(sk_cinema))
		process_menu();
	else
		sk_game_drop_end_input();
}

/* Result events. */

void sk_find_leaderboard_spot(void)
{
	// Cleared first, so each early return leaves no row marked from an earlier board.
	sk_leaderboard_spot = -1;
	const SK_PROFILE *profile = sk_game_player_profile(0);
	if(!sk_leaderboard || !profile)
		return;
	int rows = sk_leaderboard->entries < sk_leaderboard->rows ? sk_leaderboard->entries : sk_leaderboard->rows;
	int score = sk_game.player[0].score;
	for(int i = 0; i < rows; i++)
	{
		const QVNET_LEADERBOARD_ENTRY *entry = sk_leaderboard->entry[i];
		if(!entry || strcasecmp(entry->name, profile->name) != 0)
			continue;
		// Negative values never match: a score of -1 cast to unsigned would otherwise compare as
		// 4294967295.
		bool match = sk_leaderboard_type == 0
			? score >= 0 && sk_decode_leaderboard_score(entry->score) == (unsigned int)score
			: sk_game.best_word >= 0 && sk_leaderboard_entry_word(entry) == sk_game.best_word;
		if(match)
		{
			sk_leaderboard_spot = i;
			return;
		}
	}
}

void sk_game_take_result_event(int type, int board_state)
{
	if(type == (int)SK_EVENT_UPLOAD_SUCCESS)
	{
		// No worker, no event: the failure is shown at once.
		if(!sk_download_scores())
			sk_select_menu(SK_MENU_DOWNLOAD_FAILED);
	}
	else if(type == (int)SK_EVENT_UPLOAD_PARTIAL || type == (int)SK_EVENT_UPLOAD_FAIL)
		sk_select_menu(SK_MENU_UPLOAD_FAILED);
	else if(type == (int)SK_EVENT_DOWNLOAD_SUCCESS)
	{
		// Only the last of several downloads in flight holds the board the
		// captions name.
		if(sk_leaderboard_thread_counter > 0)
			return;
		sk_find_leaderboard_spot();
		bool built = sk_create_leaderboard_menu(sk_leaderboard_mode, sk_leaderboard_type);
		sk_select_menu(built ? SK_MENU_LEADERBOARDS : SK_MENU_DOWNLOAD_FAILED);
		// Set even when the menu could not be built, so the failure menu shows in the same state.
		sk_state = board_state;
	}
	else if(type == (int)SK_EVENT_DOWNLOAD_FAIL)
		sk_select_menu(SK_MENU_DOWNLOAD_FAILED);
}

void sk_game_take_result_events(int board_state)
{
	ALLEGRO_EVENT event;
	// Drains the whole queue, so one tick may act on several results; without an open queue
	// nothing happens.
	while(sk_async_queue && al_get_next_event(sk_async_queue, &event))
	{
		int type = (int)event.type;
		if(sk_take_leaderboard_event(&event))
			sk_game_take_result_event(type, board_state);
	}
}

/* States 3 and 7: the game over. */

void sk_game_over_logic(void)
{
	scene_then_menu();
	sk_game_take_result_events(SK_STATE_GAME_OVER);
}

void sk_game_over_render(void)
{
	render_scene();
	if(sk_cinema_ended(sk_cinema))
		render_menu();
}

void sk_game_over_wait_logic(void)
{
	sk_game_over_logic();
}

void sk_game_over_wait_render(void)
{
	sk_game_over_render();
}

/* SK_STATE_GAME_PAUSED: the STORY pause. */

void sk_game_paused_logic(void)
{
	scene_then_menu();
}

void sk_game_paused_render(void)
{
	sk_game_over_render();
}

/* State 13: the ending and the credits. */

void sk_game_win_logic(void)
{
	// Holding Right runs scene and credits 16 steps a tick. Escape and the fade stay outside the
	// loop and are handled once a tick.
	int steps = qvf_key[ALLEGRO_KEY_RIGHT] ? 16 : 1;
	for(int i = 0; i < steps; i++)
	{
		sk_process_cinema(sk_cinema);
		if(sk_cinema_ended(sk_cinema))
			sk_credits_logic(&sk_credits);
	}
	if(sk_ending_state == 0)
	{
		if(qvf_take_escape_or_back() || sk_credits.done)
		{
			sk_fade_to(SK_COLOR_CLEAR, SK_COLOR_BLACK, SK_SCREEN_FADE_TICKS);
			sk_ending_state = 1;
			qvf_clear_touch_data();
		}
		return;
	}
	if(sk_fade_tick > 0)
		return;
	// Keeps the Escape or touch that ended the credits from carrying over into the upload choice.
	sk_game_drop_end_input();
	sk_game_update_best_flags();
	sk_game_upload_choice(SK_UPLOAD_CHOICE_WON);
}

void sk_game_win_render(void)
{
	render_scene();
	if(sk_cinema_ended(sk_cinema))
		sk_credits_render(&sk_credits);
}

/* State 17: the end menu. */

void sk_game_done_logic(void)
{
	if(sk_game.mode == SK_GAME_TYPE_STORY)
	{
		sk_process_particles(SK_PARTICLE_LIST_MENU);
		process_menu();
		sk_title_word_logic();
	}
	else
	{
		sk_game_world_logic();
		sk_message_logic(&sk_game_messages, false);
		sk_message_logic(&sk_word_messages, true);
		sk_process_particles(SK_PARTICLE_LIST_MENU);
		process_menu();
	}
	sk_game_take_result_events(SK_STATE_GAME_DONE);
}

void sk_game_done_render(void)
{
	if(sk_game.mode == SK_GAME_TYPE_STORY)
	{
		sk_title_render();
		return;
	}
	sk_game_render();
	sk_title_render_menu_dimmed();
	sk_render_leaderboard_wait_notice();
}
