// The end of a game.
#include "tally.h"

#include <stdio.h>

#include "board.h"
#include "data.h"
#include "game.h"
#include "message.h"
#include "music.h"
#include "particle.h"
#include "player.h"
#include "profile.h"
#include "qvf/sound.h"
#include "screen.h"
#include "sprite.h"

int sk_tally_tick = 0;

static const int best_word_flag[4] = {
	SK_PROFILE_FLAG_WORD_STORY,
	SK_PROFILE_FLAG_WORD_CASUAL,
	SK_PROFILE_FLAG_WORD_PUZZLE,
	SK_PROFILE_FLAG_WORD_GURU,
};

static void fly_off(SK_PLAYER *player)
{
	player->move_state = SK_PLAYER_STATE_FLY_OFF;
	if(sk_on_board(player->x, player->y))
		sk_game.board[player->y][player->x].letter = ' ';
}

// stand-in: a finished game goes straight back to the title; the game-over,
// tally and game-done states with their scenes and menus replace this path.
static void leave_to_title(void)
{
	sk_game_exit();
	sk_play_music("data/music/theme.ogg");
	sk_fade_to(al_map_rgba_f(0, 0, 0, 1), al_map_rgba_f(0, 0, 0, 0), 60);
}

void sk_game_end_story(void)
{
	SK_PLAYER *player = &sk_game.player[0];
	fly_off(player);
	if(sk_game.guru_shown)
	{
		player->power_flags &= ~SK_POWER_GURU;
		sk_game.guru_phase = 3;
		player->reach_counter = 0;
	}
	bool sounded = false;
	for(int i = 0; i < SK_MAX_SPRITES; i++)
	{
		SK_SPRITE *sprite = &sk_game.sprite[i];
		if(!sprite->active)
			continue;
		if(!sounded)
		{
			qvf_play_sample(sk_sample[SK_SAMPLE_DESTROY], 1.0f, 0.0f, 1.0f);
			sounded = true;
		}
		sk_explode_sprite(sprite);
	}
	sk_game_update_best_flags();
	leave_to_title();
}

void sk_game_update_best_flags(void)
{
	sk_game.best_word = sk_get_best_word();
	if(sk_game.best_word >= 0 && sk_game_figure_total_points(sk_game.best_word) <= 0)
		sk_game.best_word = -1;
	SK_PROFILE *profile = sk_game_player_profile(0);
	int mode = sk_game.mode;
	if(!profile || sk_game.best_word < 0 || mode < 0 || mode > 3)
		return;
	int stored = profile->best_word[mode];
	if(stored <= -1 || sk_game_figure_total_points(sk_game.best_word) > sk_game_figure_total_points(stored))
	{
		profile->best_word[mode] = sk_game.best_word;
		profile->flags |= best_word_flag[mode];
	}
}

void sk_game_tally_score(void)
{
	if(sk_game.mode != SK_GAME_TYPE_PUZZLE)
		return;
	SK_PLAYER *player = &sk_game.player[0];
	int count = player->word_length;
	player->word[0] = '\0';
	player->word_length = 0;
	for(int row = 0; row < SK_BOARD_SPACES; row++)
		for(int column = 0; column < SK_BOARD_SPACES; column++)
		{
			char letter = sk_game.board[row][column].letter;
			if(letter >= 'A' && letter <= 'Z')
				count++;
		}
	sk_game.leftover_tiles = count;
	if(count <= 0)
		return;
	char text[64];
	snprintf(text, sizeof(text), "Unused Tiles: %d", count);
	sk_add_message(&sk_word_messages, SK_MESSAGE_TYPE_WORD, text, sk_ascii_font[SK_ASCII_FONT_OUTLINE], 0);
	snprintf(text, sizeof(text), "Penalty: %d", count * 100);
	sk_add_message(&sk_word_messages, SK_MESSAGE_TYPE_POINTS, text, sk_ascii_font[SK_ASCII_FONT_OUTLINE], 0);
	player->score -= count * 100;
	if(player->score < 0)
		player->score = 0;
}

void sk_game_tally_logic(void)
{
	sk_process_particles(SK_PARTICLE_LIST_GAME);
	sk_clear_board_flags();
	sk_game_sprite_logic();
	sk_board_logic();
	sk_game_player_logic();
	sk_game_process_bg();
	sk_message_logic(&sk_word_messages, true);
	sk_tally_tick--;
	if(sk_tally_tick > 0)
		return;
	fly_off(&sk_game.player[0]);
	if(sk_game.mode == SK_GAME_TYPE_PARTY)
		return;
	sk_game_update_best_flags();
	leave_to_title();
}

void sk_game_tally_render(void)
{
	sk_game_render();
}
