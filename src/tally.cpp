// The end of a game, its tally and the choice of what follows.
#include "tally.h"

#include <stdio.h>

#include "assets.h"
#include "board.h"
#include "cinema.h"
#include "cinema_state.h"
#include "credits.h"
#include "game.h"
#include "game_end.h"
#include "globals.h"
#include "leaderboard_menu.h"
#include "menu.h"
#include "message.h"
#include "music.h"
#include "options.h"
#include "palette.h"
#include "play.h"
#include "player.h"
#include "profile.h"
#include "qvf/music.h"
#include "qvf/qvf.h"
#include "screen.h"
#include "sprite_slot.h"

int sk_ending_state = 0;

static void fade_in_from_black(void)
{
	sk_fade_to(SK_COLOR_BLACK, SK_COLOR_CLEAR, SK_SCREEN_FADE_TICKS);
}

/* The STORY end. */

void sk_game_end_story(void)
{
	sk_game_player_fly_off();
	sk_game_player_end_light_bulb(&sk_game.player[0]);
	sk_explode_all_sprites();
	sk_game_drop_end_input();
	// One frame is shown while the scene loads.
	if(qvf_timer)
		al_stop_timer(qvf_timer);
	qvf_render(true);

	if(sk_game.story_won)
	{
		// Without a scene the credits roll over the finished game.
		sk_start_scene(sk_ending_scene, sk_ending_view_logic, sk_ending_view_render);
		sk_play_music(sk_ending_song);
		sk_credits_initialize(&sk_credits, true);
		sk_ending_state = 0;
		sk_state = SK_STATE_GAME_WIN;
		return;
	}
	// Without a scene the game-over menu stands over the finished game at once.
	if(!sk_start_scene(sk_game_over_scene, sk_game_view_logic, sk_game_view_render))
	{
		printf("Could not load game over cinema!\n");
		fflush(stdout);
	}
	sk_play_music(sk_game_over_song);
	sk_game_update_best_flags();
	sk_game_upload_choice(SK_UPLOAD_CHOICE_LOST);
}

/* The best word. */

void sk_game_update_best_flags(void)
{
	int best = sk_game_note_best_word();
	SK_PROFILE *profile = sk_game_player_profile(0);
	int mode = sk_game.mode;
	if(!profile || best < 0 || mode < 0 || mode >= SK_RANKED_GAME_TYPES)
		return;
	int stored = profile->best_word[mode];
	if(stored <= -1 || sk_game_figure_total_points(best) > sk_game_figure_total_points(stored))
	{
		profile->best_word[mode] = best;
		profile->flags |= sk_profile_word_flag[mode];
	}
}

/* The upload choice. */

enum
{
	UPLOAD_NONE,
	UPLOAD_AUTO,
	UPLOAD_ASK
};

static int upload_choice(void)
{
	const SK_PLAYER *player = &sk_game.player[0];
	if(player->profile <= 0 || !sk_game_player_profile(0) || player->words_count <= 0)
		return UPLOAD_NONE;
	if(sk_game.mode < SK_GAME_TYPE_STORY || sk_game.mode > SK_GAME_TYPE_GURU)
		return UPLOAD_NONE;
	switch(sk_option[SK_OPTION_UPLOAD_SCORES])
	{
	case SK_UPLOAD_AUTO: return UPLOAD_AUTO;
	case SK_UPLOAD_ASK: return UPLOAD_ASK;
	default: return UPLOAD_NONE;
	}
}

static void plain_end(int place)
{
	switch(place)
	{
	case SK_UPLOAD_CHOICE_LOST:
		sk_state = SK_STATE_GAME_OVER;
		sk_select_menu(SK_MENU_GAME_OVER);
		break;
	case SK_UPLOAD_CHOICE_WON:
		sk_game_exit();
		sk_select_menu(SK_MENU_MAIN);
		sk_play_music(sk_title_song);
		sk_state = SK_STATE_TITLE;
		break;
	default:
		// The selection and the sparkles are left as they are.
		sk_current_menu = SK_MENU_GAME_DONE;
		sk_state = SK_STATE_GAME_DONE;
		break;
	}
}

void sk_game_upload_choice(int place)
{
	int how = upload_choice();
	if(place == SK_UPLOAD_CHOICE_WON && how != UPLOAD_NONE)
		qvf_stop_music();
	if(how == UPLOAD_AUTO)
	{
		sk_state = place == SK_UPLOAD_CHOICE_LOST ? SK_STATE_GAME_OVER_WAIT : SK_STATE_GAME_DONE;
		sk_game_upload_own_scores();
	}
	else if(how == UPLOAD_ASK)
	{
		sk_state = place == SK_UPLOAD_CHOICE_LOST ? SK_STATE_GAME_OVER : SK_STATE_GAME_DONE;
		sk_select_menu(SK_MENU_UPLOAD);
	}
	else
		plain_end(place);
	if(place == SK_UPLOAD_CHOICE_WON)
		fade_in_from_black();
}

/* The tally. */

void sk_game_tally_score(void)
{
	if(sk_game.mode != SK_GAME_TYPE_PUZZLE)
		return;
	int count = sk_game_charge_unused_tiles();
	if(count > 0)
	{
		char text[64];
		snprintf(text, sizeof(text), "Unused Tiles: %d", count);
		sk_add_message(&sk_word_messages, SK_MESSAGE_TYPE_WORD, text, sk_ascii_font[SK_ASCII_FONT_OUTLINE], 0);
		snprintf(text, sizeof(text), "Penalty: %d", count * SK_UNUSED_TILE_PENALTY);
		sk_add_message(&sk_word_messages, SK_MESSAGE_TYPE_POINTS, text, sk_ascii_font[SK_ASCII_FONT_OUTLINE], 0);
	}
	// The charged score is the game's result: the high score it may set is
	// the one the end's upload sends, with this count.
	sk_note_profile_score(sk_game_player_profile(0), sk_game.mode, sk_game.player[0].score);
}

void sk_game_tally_logic(void)
{
	sk_game_world_logic();
	sk_message_logic(&sk_word_messages, true);
	// A click made while the game ended never reaches the end menu.
	sk_game_drop_end_input();
	sk_tally_tick--;
	if(sk_tally_tick > 0)
		return;
	sk_game_player_fly_off();
	if(sk_game.mode == SK_GAME_TYPE_PARTY)
		return;
	sk_game_update_best_flags();
	sk_game_upload_choice(SK_UPLOAD_CHOICE_TALLY);
}

void sk_game_tally_render(void)
{
	sk_game_render();
}

void sk_game_end_connect(void)
{
	sk_game_end_procs.end_story = sk_game_end_story;
	sk_game_end_procs.tally_score = sk_game_tally_score;
}
