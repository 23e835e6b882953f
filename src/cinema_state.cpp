// The scene states (SK_STATE_GAME_INTRO, SK_STATE_GAME_CONTINUE,
// SK_STATE_GAME_QUIT, SK_STATE_GAME_EXIT) and the view procedures of the
// scenes.
#include "cinema_state.h"

#include "assets.h"
#include "board.h"
#include "cinema.h"
#include "game.h"
#include "globals.h"
#include "message.h"
#include "music.h"
#include "palette.h"
#include "particle.h"
#include "play.h"
#include "player.h"
#include "qvf/qvf.h"
#include "scenery.h"
#include "screen.h"
#include "sprite.h"
#include "title_backdrop.h"

// Consecutive ticks a skip input has been held in the intro.
static int click_count = 0;

static void end_scene(void)
{
	sk_destroy_cinema(sk_cinema);
	sk_cinema = NULL;
}

// Whether a state plays its scene: only STORY outside its tutorial has one,
// and only when it could be made.
static bool has_scene(void)
{
	return sk_cinema && sk_game.mode == SK_GAME_TYPE_STORY && sk_overlay_state != SK_STATE_GAME_TUTORIAL;
}

/* The intro (and the retry scene). */

static void start_play_after_intro(void)
{
	end_scene();
	sk_clear_music_queue();
	sk_game.level_retried = false;
	if(!sk_game_initialize(SK_GAME_START_CONTINUE))
	{
		sk_game_quit_failed_start();
		return;
	}
	if(!sk_player_needs_tutorial())
		sk_game_scroll_level_name();
	sk_state = SK_STATE_GAME;
	qvf_clear_touch_data();
}

void sk_game_intro_logic(void)
{
	if(sk_cinema)
	{
		int steps = qvf_key[ALLEGRO_KEY_RIGHT] ? 16 : 1;
		for(int i = 0; i < steps; i++)
			sk_process_cinema(sk_cinema);
	}
	bool skipped = qvf_take_escape_or_back();
	if(sk_cinema_ended(sk_cinema) || skipped)
		start_play_after_intro();
}

static bool skip_held(void)
{
	if(qvf_key[ALLEGRO_KEY_SPACE] || qvf_key[ALLEGRO_KEY_ENTER])
		return true;
	for(int i = 0; i < QVF_MAX_TOUCHES; i++)
	{
		if(qvf_touch[i].active)
			return true;
	}
	return false;
}

void sk_game_intro_skip_logic(void)
{
	if(!sk_cinema || sk_cinema->break_point_count <= 0)
		return;
	if(!skip_held())
	{
		click_count = 0;
		return;
	}
	click_count++;
	if(click_count != 1)
		return;
	// Every scene ends within its longest length, so this stops.
	for(int i = 0; i <= SK_CINEMA_MAX_TICKS; i++)
	{
		if(sk_process_cinema(sk_cinema))
			break;
	}
}

void sk_game_intro_render(void)
{
	if(has_scene())
		sk_render_cinema(sk_cinema);
	else
		sk_game_render();
}

/* Continue, quit and exit. */

void sk_game_continue_logic(void)
{
	if(sk_cinema)
		sk_process_cinema(sk_cinema);
	if(sk_cinema_ended(sk_cinema))
	{
		end_scene();
		sk_state = SK_STATE_GAME;
	}
}

// Plays the state's scene, or without one runs the world until the fade ends;
// true when the state is done.
static bool scene_or_fade_done(bool scene)
{
	if(!scene)
	{
		sk_game_world_logic();
		return !sk_fading;
	}
	sk_process_cinema(sk_cinema);
	if(!sk_cinema_ended(sk_cinema))
		return false;
	end_scene();
	return true;
}

void sk_game_quit_logic(void)
{
	if(!scene_or_fade_done(has_scene()))
		return;
	sk_game_exit();
	sk_play_music(sk_title_song);
	sk_fade_to(SK_COLOR_BLACK, SK_COLOR_CLEAR, SK_SCREEN_FADE_TICKS);
}

void sk_game_exit_logic(void)
{
	if(!scene_or_fade_done(sk_cinema && sk_game.mode == SK_GAME_TYPE_STORY))
		return;
	sk_game_exit();
	qvf_exit();
}

/* What the scenes show of the game. */

void sk_game_view_logic(void)
{
	sk_game.player[0].life = 0.0f;
	sk_process_particles(SK_PARTICLE_LIST_GAME);
	sk_clear_board_flags();
	sk_game_sprite_logic();
	sk_board_logic();
	// The avatar stays put in the intro and the retry scene, and flies off
	// behind the game-over scene.
	if(sk_state != SK_STATE_GAME_INTRO)
		sk_game_player_logic();
	sk_game_guru_logic();
	sk_game_process_bg();
}

void sk_game_view_render(void)
{
	sk_game_render();
}

void sk_game_paused_view_logic(void)
{
	sk_game_process_bg();
}

static bool ending_shows_game(void)
{
	return !sk_cinema || sk_cinema->scene == 0;
}

void sk_ending_view_logic(void)
{
	if(ending_shows_game())
		sk_game_view_logic();
	else
		sk_title_word_logic();
}

void sk_ending_view_render(void)
{
	if(ending_shows_game())
		sk_game_render();
	else
		sk_title_word_render(sk_font[SK_FONT_MEDIUM], 0.125f);
}
