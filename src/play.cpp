// A game from its start to its end: the set-up of a new or continued game,
// the order of one play tick, the pause button and Escape, the world running
// on behind the end screens, and the end and leaving of a game.
#include "hazard.h"
#include "layout.h"
#include "play.h"

#include <allegro5/allegro_primitives.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "assets.h"
#include "award.h"
#include "board.h"
#include "game.h"
#include "globals.h"
#include "level.h"
#include "menu.h"
#include "message.h"
#include "music.h"
#include "options.h"
#include "palette.h"
#include "particle.h"
#include "player.h"
#include "profile.h"
#include "qvf/collision.h"
#include "qvf/globals.h"
#include "qvf/gui.h"
#include "qvf/input.h"
#include "scenery.h"
#include "sprite.h"

#define START_LEVEL_HEIGHT -320.0f
#define SWEEP_TICKS        29

static void destroy_box(struct QVF_COLLISION_OBJECT **box)
{
	if(*box)
	{
		qvf_destroy_collision_object(*box);
		*box = NULL;
	}
}

// The collision boxes are the record's own: the sprites' and the avatars'.
static void destroy_boxes(void)
{
	for(int i = 0; i < SK_MAX_SPRITES; i++)
	{
		destroy_box(&sk_game.sprite[i].collision);
	}
	for(int i = 0; i < SK_MAX_PLAYERS; i++)
	{
		destroy_box(&sk_game.player[i].avatar.collision);
	}
}

// Every set-up starts the record afresh, as the first game of a program
// finds it: only the menus' choices stay (the game type, who plays, the level
// to start at, the retry flags), and for a continue the board as it stands
// and whether each player has had the tutorial. Nothing of an earlier game
// is left behind in a field the set-up does not name.
static void start_record_afresh(int how)
{
	static SK_GAME before;
	destroy_boxes();
	memcpy(&before, &sk_game, sizeof(before));
	memset(&sk_game, 0, sizeof(sk_game));
	sk_game.mode = before.mode;
	sk_game.party_count = before.party_count;
	sk_game.level_retried = before.level_retried;
	sk_game.retry_sweep = before.retry_sweep;
	for(int i = 0; i < SK_MAX_PLAYERS; i++)
	{
		sk_game.player[i].profile = before.player[i].profile;
		sk_game.player[i].start_level = before.player[i].start_level;
	}
	if(how == SK_GAME_START_CONTINUE)
	{
		memcpy(sk_game.board, before.board, sizeof(sk_game.board));
		sk_game.sweep_counter = before.sweep_counter;
		for(int i = 0; i < SK_MAX_PLAYERS; i++)
		{
			sk_game.player[i].tutorial_seen = before.player[i].tutorial_seen;
		}
	}
}

static void set_up_board(int how)
{
	if(how != SK_GAME_START_CONTINUE)
	{
		sk_game.sweep_counter = -1;
		for(int y = 0; y < SK_BOARD_SPACES; y++)
		{
			for(int x = 0; x < SK_BOARD_SPACES; x++)
			{
				sk_game.board[y][x].letter = sk_board_generate_letter(false);
			}
		}
	}
	else if(sk_game.retry_sweep)
	{
		sk_game.sweep_counter = 0;
		for(int y = 0; y < SK_BOARD_SPACES; y++)
		{
			for(int x = 0; x < SK_BOARD_SPACES; x++)
			{
				sk_game.board[y][x].display_state = SK_SPACE_DISPLAY_OUT_OF_REACH;
				sk_game.board[y][x].flags = 0;
			}
		}
	}
	sk_game.board[SK_HOME_SPACE][SK_HOME_SPACE].letter = ' ';
}

static struct QVF_COLLISION_OBJECT *new_box(float x, float y, float w, float h)
{
	return qvf_create_collision_object(x, y, w, h, 32, 32, 0);
}

// The first player on the centre space, dropping in from above with a full
// life meter; what starts at zero the fresh record holds already.
static void set_up_first_player(void)
{
	SK_PLAYER *player = &sk_game.player[0];
	player->avatar.x = SK_HOME_SPACE * SK_SPACE_SIZE;
	player->avatar.y = SK_HOME_SPACE * SK_SPACE_SIZE;
	player->life = 100.0f;
	player->level = player->start_level;
	player->progress = (player->start_level - 1) * SK_PROGRESS_PER_LEVEL;
	player->x = player->y = SK_HOME_SPACE;
	player->cursor_x = player->cursor_y = SK_HOME_SPACE;
	player->avatar.z = START_LEVEL_HEIGHT;
	player->avatar.vz = 14.0f;
	player->latch = true;
	player->move_state = SK_PLAYER_STATE_DROP_IN;
	player->avatar.type = SK_SPRITE_TYPE_PLAYER;
	player->avatar.active = true;
	player->avatar.collision = new_box(8, 8, 24, 24);
	player->avatar.depth_offset = 25.0f;
}

static void set_up_sprites(void)
{
	for(int i = 0; i < SK_MAX_SPRITES; i++)
	{
		sk_game.sprite[i].collision = new_box(0, 0, 32, 32);
	}
}

bool sk_game_initialize(int how)
{
	start_record_afresh(how);
	unsigned seed = (unsigned)time(NULL);
	qvf_srand(&sk_game.letter_rng, seed);
	srand(seed);
	sk_reset_particles(SK_PARTICLE_LIST_GAME);

	sk_game_setup_type();
	set_up_board(how);

	sk_game_generate_powerups();
	sk_game.powerup_countdown = 30 + sk_game_use_powerup_randomness();

	set_up_first_player();
	set_up_sprites();
	sk_game.guru_speed_step = -1.0f;

	SK_PLAYER *player = &sk_game.player[0];
	sk_game.hazard_timer = sk_hazard_interval(player->level);

	SK_PROFILE *profile = sk_game_player_profile(0);
	sk_count_profile_statistic(profile, SK_STATISTIC_GAMES_PLAYED);
	if(profile)
	{
		sk_award_logic(profile, SK_AWARD_DEDICATION);
	}
	if(!sk_profiles || !sk_expand_profile(sk_profiles, player->profile, 1000))
	{
		return false;
	}

	if(qvf_timer)
	{
		al_stop_timer(qvf_timer);
	}
	SK_LEVEL *level = &sk_level[sk_get_level_slot(player->level - 1)];
	sk_load_level(level, player->level, how, !sk_game.level_retried, sk_option[SK_OPTION_LOW_RESOLUTION] != 0);
	if(qvf_timer)
	{
		al_start_timer(qvf_timer);
	}
	if(how != SK_GAME_START_CONTINUE)
	{
		sk_start_scenery(level);
	}

	sk_game_messages.count = 0;
	sk_word_messages.count = 0;
	player->shown_progress = player->progress;
	// The retry flags have been read: the next game is no retry unless the
	// menus say so again.
	sk_game.level_retried = false;
	sk_game.retry_sweep = false;
	sk_game.word_list_x = SK_SCREEN_WIDTH;

	if(sk_game.mode == SK_GAME_TYPE_PARTY && profile)
	{
		sk_add_message(&sk_game_messages, SK_MESSAGE_TYPE_BANNER, profile->name, sk_font[SK_FONT_LARGE], 0);
	}
	if(how == SK_GAME_START_NEW)
	{
		sk_state = sk_game.mode == SK_GAME_TYPE_MUSIC ? SK_STATE_GAME_MUSIC : SK_STATE_GAME;
	}
	return true;
}

void sk_game_drop_start(void)
{
	destroy_boxes();
	sk_state = SK_STATE_TITLE;
	sk_add_notice(SK_GAME_NOT_STARTED_TEXT);
}

void sk_game_quit_failed_start(void)
{
	sk_game_exit();
	sk_set_music_fade_speed(SK_MUSIC_FADE_NORMAL);
	sk_play_music(sk_title_song);
	sk_fade_to(SK_COLOR_BLACK, SK_COLOR_CLEAR, SK_SCREEN_FADE_TICKS);
	sk_add_notice(SK_GAME_NOT_STARTED_TEXT);
}

void sk_game_choose_single_player(void)
{
	sk_game.party_count = 1;
}

void sk_game_begin_party(void)
{
	sk_game.party_count = 0;
}

void sk_game_add_party_player(int profile)
{
	if(sk_game.party_count >= 0 && sk_game.party_count < SK_MAX_PLAYERS)
	{
		sk_game.player[sk_game.party_count++].profile = profile;
	}
}

void sk_game_choose_profile(int profile)
{
	sk_game.player[0].profile = profile;
}

void sk_game_choose_mode(int mode)
{
	sk_game.mode = mode;
}

void sk_game_choose_start_level(int level)
{
	sk_game.player[0].start_level = level;
}

bool sk_game_start_chosen(int how)
{
	sk_game.level_retried = false;
	sk_game.retry_sweep = false;
	return sk_game_initialize(how);
}

void sk_game_prepare_retry(void)
{
	sk_game.player[0].start_level = sk_game.player[0].level;
	sk_game.retry_sweep = true;
}

bool sk_game_start_again(void)
{
	sk_game.level_retried = true;
	sk_game.retry_sweep = true;
	return sk_game_initialize(SK_GAME_START_CONTINUE);
}

void sk_game_scroll_level_name(void)
{
	SK_LEVEL *level = &sk_level[sk_get_level_slot(sk_game.player[0].level - 1)];
	sk_add_message(&sk_game_messages, SK_MESSAGE_TYPE_BANNER, level->name, sk_font[SK_FONT_LARGE], 0);
}

// The RETRY sweep: the board is drawn anew one diagonal every second tick,
// from the top-left corner to the bottom-right one.
static void sweep_step(void)
{
	if(sk_game.sweep_counter < 0)
	{
		return;
	}
	sk_game.sweep_counter++;
	if(sk_game.sweep_counter > SWEEP_TICKS)
	{
		sk_game.sweep_counter = -1;
		return;
	}
	if(sk_game.sweep_counter % 2 != 0)
	{
		return;
	}
	int diagonal = sk_game.sweep_counter / 2 - 1;
	for(int x = 0; x <= diagonal; x++)
	{
		int y = diagonal - x;
		if(x > 6 || y < 0 || y > 6 || (x == SK_HOME_SPACE && y == SK_HOME_SPACE))
		{
			continue;
		}
		sk_game.board[y][x].letter = sk_board_generate_letter(false);
		sk_add_board_particle(SK_COLOR_WHITE, x, y, 10);
	}
}

// Escape and Back press the pause button, whose procedure is the pause.
static void press_pause_button(QVF_GUI *gui)
{
	if(gui && gui->element_count > 0 && gui->element[0].proc)
	{
		gui->element[0].proc(NULL, 0, gui);
	}
}

static void pause_step(void)
{
	if(qvf_take_escape_or_back())
	{
		press_pause_button(sk_menu[SK_MENU_OVERLAY]);
	}
	else if(sk_state != SK_STATE_GAME_TALLY)
	{
		sk_game_process_overlay_menu(sk_menu[SK_MENU_OVERLAY]);
	}
}

void sk_game_logic(void)
{
	sweep_step();
	sk_process_particles(SK_PARTICLE_LIST_GAME);
	if(sk_game.rule_hazards)
	{
		sk_game_hazard_logic();
	}
	sk_clear_board_flags();
	sk_game_sprite_logic();
	sk_board_logic();
	sk_game_player_control();
	sk_game_player_logic();
	sk_player_rules_logic();
	sk_game_guru_logic();
	sk_game_process_bg();
	sk_message_logic(&sk_game_messages, false);
	sk_message_logic(&sk_word_messages, true);
	sk_count_profile_statistic(sk_game_player_profile(0), SK_STATISTIC_PLAY_TICKS);
	pause_step();
	if(sk_game.level_transition_timer > 0)
	{
		sk_game.level_transition_timer--;
	}
}

// Sparkles run along the tiles of a newly hovered button.
static void sparkle_element(QVF_GUI *gui, int index)
{
	QVF_GUI_ELEMENT *element = &gui->element[index];
	int n = element->text ? sk_menu_get_element_characters(element->text) : 0;
	float u = element->data == (void *)&sk_font[SK_FONT_SMALL] ? 24.0f : 32.0f;
	float x = (float)(element->ox + gui->ox);
	if(element->flags & QVF_GUI_CENTRED)
	{
		x -= n * u / 2;
	}
	float y = (float)(element->oy + gui->oy);
	for(int i = 0; i < n; i++)
	{
		sk_add_particle(SK_PARTICLE_LIST_GAME, SK_PARTICLE_SPARKLE, sk_animation[SK_ANIMATION_PARTICLE], SK_COLOR_WHITE,
			x + u * i, y, 0.0f, u, 10 + 2 * i, 0);
	}
}

void sk_game_process_overlay_menu(QVF_GUI *gui)
{
	if(!gui)
	{
		return;
	}
	sk_last_item = gui->hover_element;
	qvf_process_gui(gui, 0);
	int hover = gui->hover_element;
	if(hover != sk_last_item && hover >= 0 && hover < gui->element_count)
	{
		sparkle_element(gui, hover);
	}
}

void sk_game_world_logic(void)
{
	sk_process_particles(SK_PARTICLE_LIST_GAME);
	sk_clear_board_flags();
	sk_game_sprite_logic();
	sk_board_logic();
	sk_game_player_logic();
	sk_game_process_bg();
}

void sk_game_exit(void)
{
	sk_save_profile_file();
	destroy_boxes();
	sk_free_level(&sk_level[0]);
	sk_free_level(&sk_level[1]);
	sk_reset_particles(SK_PARTICLE_LIST_MENU);
	sk_state = SK_STATE_TITLE;
	sk_select_menu(SK_MENU_MAIN);
}
