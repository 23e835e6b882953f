// The title screen: drifting dictionary words, bouncing logo tiles, the
// current menu on top, and the title states for quitting and starting a game.
#include "title.h"

#include <allegro5/allegro_primitives.h>
#include <stdio.h>
#include <stdlib.h>

#include "data.h"
#include "dictionary.h"
#include "game.h"
#include "leaderboard_menu.h"
#include "leaderboards.h"
#include "menu.h"
#include "menu_proc.h"
#include "profile_menu.h"
#include "qvf/gui.h"
#include "skimtile.h"
#include "cinema.h"
#include "cinema_state.h"
#include "message.h"
#include "particle.h"
#include "text.h"
#include "qvf/draw.h"
#include "qvf/rng.h"
#include "qvf/atlas.h"
#include "qvf/qvf.h"
#include "qvf/resource.h"
#include "qvf/view.h"

SK_TITLE_WORD sk_title_word[SK_TITLE_WORDS];
SK_TITLE_TILE sk_title_tile[SK_TITLE_TILES];
QVF_ATLAS *sk_title_atlas = NULL;

static const char logo_letters[] = "skimtile";
// The tiles wait for their atlas page until sk_title_build_atlas.
static bool title_atlas_pending = false;

/* Floating words. */

static int word_count(void)
{
	return sk_dictionary && sk_dictionary->entries ? sk_dictionary->count : 0;
}

// With no word list the word is blank and drifts like the others.
void sk_generate_title_word(SK_TITLE_WORD *word)
{
	int count = word_count();
	word->word = count > 0 ? rand() % count : -1;
	word->x = (float)(qvf_drand(&sk_rng_state) * 800.0 - 160.0);
	word->vx = (float)(qvf_drand(&sk_rng_state) * 2.0 - 1.0);
	word->y = (float)(qvf_drand(&sk_rng_state) * 640.0 - 160.0);
	word->vy = (float)(qvf_drand(&sk_rng_state) * 2.0 - 1.0);
	word->alpha = 0;
	word->alpha_step = 0.01f;
	word->life = rand() % 180 + 60;
}

void sk_title_word_logic(void)
{
	for(int i = 0; i < SK_TITLE_WORDS; i++)
	{
		SK_TITLE_WORD *w = &sk_title_word[i];
		w->x += w->vx;
		w->y += w->vy;
		if(w->life > 0)
		{
			w->alpha += w->alpha_step;
			if(w->alpha > 1)
				w->alpha = 1;
			w->life--;
			continue;
		}
		w->alpha -= w->alpha_step;
		if(w->alpha <= 0)
		{
			sk_generate_title_word(w);
			if(w->life > 0)
				w->life--;
		}
	}
}

ALLEGRO_COLOR sk_title_backdrop_color(void)
{
	return al_map_rgb(32, 32, 96);
}

void sk_title_word_render(ALLEGRO_FONT *font, float factor)
{
	int count = word_count();
	if(!font)
		return;
	for(int i = 0; i < SK_TITLE_WORDS; i++)
	{
		SK_TITLE_WORD *w = &sk_title_word[i];
		if(w->word < 0 || w->word >= count || !sk_dictionary->entries[w->word].word)
			continue;
		float a = factor * w->alpha;
		al_draw_text(font, al_map_rgba_f(a, a, a, a), w->x, w->y, 0, sk_dictionary->entries[w->word].word);
	}
}

/* Logo tiles. */

void sk_title_tile_logic(SK_TITLE_TILE *tile)
{
	tile->y += tile->vy;
	tile->vy += 0.125f;
	if(tile->y >= 64)
	{
		tile->y = 64;
		tile->vy = -1.25f;
	}
}

void sk_title_load_tiles(void)
{
	for(int i = 0; i < SK_TITLE_TILES; i++)
	{
		SK_TITLE_TILE *tile = &sk_title_tile[i];
		char name[64];
		snprintf(name, sizeof(name), "data/graphics/logo_%c.png", logo_letters[i]);
		qvf_load_resource((void **)&tile->bitmap, QVF_RESOURCE_TYPE_BITMAP, name, 0, 0, 0);
		tile->x = 128 + 48 * i;
		tile->y = 64;
		tile->vy = -1.25f;
		if(i % 2 == 0)
		{
			for(int step = 0; step < 10; step++)
				sk_title_tile_logic(tile);
		}
	}
	if(sk_title_atlas)
		qvf_destroy_atlas(sk_title_atlas);
	sk_title_atlas = NULL;
	title_atlas_pending = true;
}

void sk_title_build_atlas(void)
{
	if(!title_atlas_pending)
		return;
	title_atlas_pending = false;
	if(sk_title_atlas)
		qvf_destroy_atlas(sk_title_atlas);
	sk_title_atlas = qvf_create_atlas(512, 512);
	if(!sk_title_atlas)
		return;
	for(int i = 0; i < SK_TITLE_TILES; i++)
	{
		if(sk_title_tile[i].bitmap)
			qvf_add_bitmap_to_atlas(sk_title_atlas, &sk_title_tile[i].bitmap, QVF_ATLAS_SPRITE);
	}
}

void sk_title_animation_step(void)
{
	for(int i = 0; i < SK_TITLE_TILES; i++)
		sk_title_tile_logic(&sk_title_tile[i]);
	sk_title_word_logic();
}

/* Drawing. */

static bool menu_below_logo(int id)
{
	return id == SK_MENU_MAIN || id == SK_MENU_GAME || id == SK_MENU_GAME_PLAYERS || id == SK_MENU_GAME_MULTIPLAYER;
}

// The copyright notice under the logo.
static void render_notice(void)
{
	sk_draw_text(sk_font[SK_FONT_SMALL], al_map_rgba_f(1, 1, 1, 1), al_map_rgba_f(0, 0, 0, 1),
		al_map_rgba_f(0, 0, 0, 0.75f), 323, 120, 2, 2, SK_TEXT_CENTER | SK_TEXT_SHADOW | SK_TEXT_OUTLINE,
		sk_copyright_message);
}

static void render_logo(void)
{
	for(int i = 0; i < SK_TITLE_TILES; i++)
	{
		if(sk_title_tile[i].bitmap)
			qvf_draw_bitmap(
				sk_title_tile[i].bitmap, al_map_rgba_f(0, 0, 0, 0.25f), sk_title_tile[i].x, sk_title_tile[i].y, 32, 0);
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
		al_draw_tinted_scaled_bitmap(tile, al_map_rgba_f(0, 0, 0, 0.25f), 0, 0, al_get_bitmap_width(tile),
			al_get_bitmap_height(tile), 0, 0, 1, 1, 0);
	// Text in the title's two fonts, with the capitals the words and the
	// menus are made of, and the notice, whose picture is kept for the frame.
	static const char capitals[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
	for(int font = SK_FONT_MEDIUM; font <= SK_FONT_SMALL; font++)
		if(sk_font[font])
			al_draw_text(sk_font[font], al_map_rgba_f(0, 0, 0, 0), 0, 0, 0, capitals);
	render_notice();
	// A translucent shape without a picture: the fade.
	al_draw_filled_rectangle(0, 0, 1, 1, al_map_rgba_f(0, 0, 0, 0.5f));
	// The frame is left as the display started, black.
	int cx, cy, cw, ch;
	al_get_clipping_rectangle(&cx, &cy, &cw, &ch);
	al_set_clipping_rectangle(0, 0, al_get_bitmap_width(target), al_get_bitmap_height(target));
	al_clear_to_color(al_map_rgb(0, 0, 0));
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
		al_clear_to_color(al_map_rgba_f(0, 0, 0, 1));
		qvf_select_view(qvf_default_view);
	}
	al_clear_to_color(sk_title_backdrop_color());
	al_hold_bitmap_drawing(true);
	sk_title_word_render(sk_font[SK_FONT_SMALL], 0.125f);
	if(menu_below_logo(sk_current_menu))
		render_logo();
	sk_title_render_menu();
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

void sk_title_show_result_menu(int id)
{
	// Closed meanwhile: the REALLY QUIT? prompt stays up, and its NO leads to
	// the result instead of the menu that waited for it.
	if(sk_current_menu == SK_MENU_MAIN_QUIT)
	{
		if(sk_menu[id])
			sk_last_menu = id;
		return;
	}
	sk_select_menu(id);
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
	// A touch still down from the credits does not reach the menu.
	if(!(sk_mouse_clicked && touch_down()))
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

static void start_play(void)
{
	sk_fade_to(al_map_rgba_f(0, 0, 0, 1), al_map_rgba_f(0, 0, 0, 0), 60);
	sk_reset_particles(SK_PARTICLE_LIST_MENU);
	sk_game.level_retried = false;
	sk_game.retry_sweep = false;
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
		sk_game_initialize(0);
		return;
	}
	if(sk_game.player[0].start_level <= 0)
	{
		sk_stop_fade();
		sk_reset_particles(SK_PARTICLE_LIST_MENU);
		if(sk_cinema)
			sk_destroy_cinema(sk_cinema);
		sk_cinema = sk_load_cinema_script("data/scripts/intro.script");
		if(!sk_cinema)
		{
			// Without a scene record the story starts at once, as from level 1.
			sk_game.player[0].start_level = 1;
			start_play();
			sk_game_initialize(0);
			sk_game_scroll_level_name();
			return;
		}
		sk_set_cinema_view_callbacks(sk_cinema, sk_game_view_logic, sk_game_view_render);
		sk_game.player[0].start_level = 1;
		sk_game.level_retried = false;
		sk_game.retry_sweep = false;
		sk_game_initialize(1);
		sk_state = SK_STATE_GAME_INTRO;
		return;
	}
	start_play();
	sk_game_initialize(0);
	if(sk_game.mode == SK_GAME_TYPE_STORY)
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
	for(int i = 0; i < SK_TITLE_TILES; i++)
	{
		if(sk_title_tile[i].bitmap)
			qvf_destroy_resource(sk_title_tile[i].bitmap);
		sk_title_tile[i].bitmap = NULL;
	}
	if(sk_title_atlas)
		qvf_destroy_atlas(sk_title_atlas);
	sk_title_atlas = NULL;
	title_atlas_pending = false;
}
