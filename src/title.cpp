// The title screen: the title background (title_backdrop.h) with the product
// name, the current menu on top, and the title states for quitting and
// starting a game.
#include "title.h"

#include <allegro5/allegro_primitives.h>
#include <stdio.h>
#include <stdlib.h>

#include "assets.h"
#include "cinema.h"
#include "cinema_state.h"
#include "game.h"
#include "globals.h"
#include "leaderboard_menu.h"
#include "leaderboards.h"
#include "menu.h"
#include "menu_proc.h"
#include "message.h"
#include "palette.h"
#include "particle.h"
#include "play.h"
#include "profile_menu.h"
#include "qvf/draw.h"
#include "qvf/gui.h"
#include "qvf/qvf.h"
#include "qvf/view.h"
#include "text.h"
#include "title_backdrop.h"

/* Drawing. */

static bool menu_below_logo(int id)
{
	return id == SK_MENU_MAIN || id == SK_MENU_GAME || id == SK_MENU_GAME_PLAYERS || id == SK_MENU_GAME_MULTIPLAYER;
}

// A line of the title in the notice's place and look.
static void render_line(const char *text)
{
	sk_draw_text(sk_font[SK_FONT_SMALL], SK_COLOR_WHITE, SK_COLOR_BLACK, SK_COLOR_SHADOW, 323, 120, 2, 2,
		SK_TEXT_CENTER | SK_TEXT_SHADOW | SK_TEXT_OUTLINE, text);
}

// The copyright notice under the logo.
static void render_notice(void)
{
	render_line(sk_copyright_message);
}

const char *sk_title_wait_notice(void)
{
	if(sk_current_menu != SK_MENU_NONE || sk_leaderboard_mode >= 0
		|| sk_leaderboard_request_out() != SK_LEADERBOARD_UPLOADING)
		return NULL;
	return sk_leaderboard_request_notice(SK_LEADERBOARD_UPLOADING);
}

static void render_logo(void)
{
	for(int i = 0; i < SK_TITLE_TILES; i++)
	{
		if(sk_title_tile[i].bitmap)
			qvf_draw_bitmap(
				sk_title_tile[i].bitmap, SK_COLOR_FAINT_SHADOW, sk_title_tile[i].x, sk_title_tile[i].y, 32, 0);
	}
	for(int i = 0; i < SK_TITLE_TILES; i++)
	{
		if(sk_title_tile[i].bitmap)
			al_draw_bitmap(sk_title_tile[i].bitmap, sk_title_tile[i].x, sk_title_tile[i].y, 0);
	}
	render_notice();
}

void sk_title_warm_up(void)
{
	ALLEGRO_BITMAP *target = al_get_target_bitmap();
	ALLEGRO_BITMAP *tile = sk_bitmap[SK_BITMAP_TILE];
	if(!qvf_display || !target || target != al_get_backbuffer(qvf_display))
		return;
	bool held = al_is_bitmap_drawing_held();
	al_hold_bitmap_drawing(false);
	// A tinted picture, the shape of the tiles and their shadows.
	if(tile)
		al_draw_tinted_scaled_bitmap(
			tile, SK_COLOR_FAINT_SHADOW, 0, 0, al_get_bitmap_width(tile), al_get_bitmap_height(tile), 0, 0, 1, 1, 0);
	// Text in the title's two fonts, with the capitals the words and the
	// menus are made of, and the notice, whose picture is kept for the frame.
	static const char capitals[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
	for(int font = SK_FONT_MEDIUM; font <= SK_FONT_SMALL; font++)
		if(sk_font[font])
			al_draw_text(sk_font[font], SK_COLOR_CLEAR, 0, 0, 0, capitals);
	render_notice();
	// A translucent shape without a picture: the fade.
	al_draw_filled_rectangle(0, 0, 1, 1, SK_COLOR_DIM);
	// The frame is left as the display started, black.
	int cx, cy, cw, ch;
	al_get_clipping_rectangle(&cx, &cy, &cw, &ch);
	al_set_clipping_rectangle(0, 0, al_get_bitmap_width(target), al_get_bitmap_height(target));
	al_clear_to_color(SK_COLOR_BLACK);
	al_set_clipping_rectangle(cx, cy, cw, ch);
	al_hold_bitmap_drawing(held);
}

void sk_title_render(void)
{
	// After a video-mode change the area outside the view must not keep old frames.
	ALLEGRO_BITMAP *target = al_get_target_bitmap();
	if(sk_current_menu == SK_MENU_OPTIONS && target)
	{
		al_set_clipping_rectangle(0, 0, al_get_bitmap_width(target), al_get_bitmap_height(target));
		al_clear_to_color(SK_COLOR_BLACK);
		qvf_select_view(qvf_default_view);
	}
	al_clear_to_color(sk_title_backdrop_color());
	al_hold_bitmap_drawing(true);
	sk_title_word_render(sk_font[SK_FONT_SMALL], 0.125f);
	if(menu_below_logo(sk_current_menu))
		render_logo();
	const char *waiting = sk_title_wait_notice();
	if(waiting)
		render_line(waiting);
	sk_title_render_menu();
	sk_render_leaderboard_wait_notice();
	al_hold_bitmap_drawing(false);
}

void sk_title_exit_render(void)
{
	sk_title_render();
}

void sk_title_to_game_render(void)
{
	sk_title_render();
}

/* States. */

static bool touch_down(void)
{
	for(int i = 1; i < QVF_MAX_TOUCHES; i++)
	{
		if(qvf_touch[i].active)
			return true;
	}
	return false;
}

// What a leaderboard worker's result means on the title screen.
static void take_result_event(int type)
{
	if(type == (int)SK_EVENT_UPLOAD_SUCCESS)
	{
		// Only a profile-wide upload sends scores from the title: it moves on
		// to its next mode, and once all four are done shows the profile's
		// page again.
		if(sk_leaderboard_mode < 0 && !sk_menu_upload_helper())
		{
			sk_create_profile_menu(sk_selected_profile);
			sk_title_show_result_menu(SK_MENU_PROFILE);
		}
	}
	else if(type == (int)SK_EVENT_UPLOAD_PARTIAL || type == (int)SK_EVENT_UPLOAD_FAIL)
		sk_title_show_result_menu(SK_MENU_UPLOAD_FAILED);
	else if(type == (int)SK_EVENT_DOWNLOAD_SUCCESS)
	{
		// Only the last download answered shows its board; a board menu that
		// cannot be built shows the failure instead of a placeholder forever.
		if(sk_leaderboard_thread_counter > 0)
			return;
		bool built = sk_create_leaderboard_menu(sk_leaderboard_mode, sk_leaderboard_type);
		sk_title_show_result_menu(built ? SK_MENU_LEADERBOARDS : SK_MENU_DOWNLOAD_FAILED);
	}
	else if(type == (int)SK_EVENT_DOWNLOAD_FAIL)
		sk_title_show_result_menu(SK_MENU_DOWNLOAD_FAILED);
}

// The leaderboard worker's results, each handed once to the leaderboards
// module; when a profile-wide upload ran while any of them was taken, the
// profiles are saved once their pending flags have changed.
static void take_result_events(void)
{
	ALLEGRO_EVENT event;
	bool upload_running = false;
	while(sk_async_queue && al_get_next_event(sk_async_queue, &event))
	{
		int type = (int)event.type;
		if(sk_take_leaderboard_event(&event))
			take_result_event(type);
		upload_running = upload_running || sk_leaderboard_mode < 0;
	}
	sk_profile_upload_events_done(upload_running);
}

void sk_title_logic(void)
{
	sk_enter_text();
	if(sk_leaderboard_wait_escape())
	{
		// What the modes already sent is kept at once.
		sk_profile_upload_events_done(sk_leaderboard_mode < 0);
	}
	// A touch still down from the credits does not reach the menu.
	else if(!(sk_mouse_clicked && touch_down()))
	{
		sk_mouse_clicked = false;
		sk_title_process_menu();
	}
	sk_title_animation_step();
	take_result_events();
}

void sk_title_exit_logic(void)
{
	sk_process_particles(SK_PARTICLE_LIST_MENU);
	sk_title_animation_step();
	if(sk_fade_tick < 1)
		qvf_exit();
}

// A game that could not be set up leaves the title with the level list it
// was chosen from, fading in from black again.
static void back_to_level_list(void)
{
	sk_game_drop_start();
	sk_fade_to(SK_COLOR_BLACK, SK_COLOR_CLEAR, SK_SCREEN_FADE_TICKS);
}

// The chosen game starts as the screen fades in from black; false when it
// could not be set up.
static bool start_play(void)
{
	sk_fade_to(SK_COLOR_BLACK, SK_COLOR_CLEAR, SK_SCREEN_FADE_TICKS);
	sk_reset_particles(SK_PARTICLE_LIST_MENU);
	if(sk_game_start_chosen(SK_GAME_START_NEW))
		return true;
	back_to_level_list();
	return false;
}

void sk_title_to_game_logic(void)
{
	sk_process_particles(SK_PARTICLE_LIST_MENU);
	sk_title_animation_step();
	if(sk_fade_tick > 0)
		return;
	if(sk_game.mode == SK_GAME_TYPE_MUSIC)
	{
		start_play();
		return;
	}
	if(sk_game.player[0].start_level <= 0)
	{
		sk_stop_fade();
		sk_reset_particles(SK_PARTICLE_LIST_MENU);
		if(sk_cinema)
			sk_destroy_cinema(sk_cinema);
		sk_cinema = sk_load_cinema_script(sk_intro_scene);
		if(!sk_cinema)
		{
			// Without a scene record the story starts at once, as from level 1.
			sk_game_choose_start_level(1);
			if(start_play())
				sk_game_scroll_level_name();
			return;
		}
		sk_set_cinema_view_callbacks(sk_cinema, sk_game_view_logic, sk_game_view_render);
		sk_game_choose_start_level(1);
		if(!sk_game_start_chosen(SK_GAME_START_INTRO))
		{
			sk_destroy_cinema(sk_cinema);
			sk_cinema = NULL;
			back_to_level_list();
			return;
		}
		sk_state = SK_STATE_GAME_INTRO;
		return;
	}
	if(start_play() && sk_game.mode == SK_GAME_TYPE_STORY)
		sk_game_scroll_level_name();
}

/* Program end. */

void sk_title_exit(void)
{
	for(int i = 0; i < SK_MAX_MENUS; i++)
	{
		if(sk_menu[i])
			qvf_destroy_gui(sk_menu[i]);
		sk_menu[i] = NULL;
	}
	sk_title_free_tiles();
}
