// What the front end's tests share; see front_fakes.h.
#include "support/front_fakes.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gtest/gtest.h>

#include "data.h"
#include "front_end.h"
#include "game.h"
#include "globals.h"
#include "level.h"
#include "menu.h"
#include "menu_proc.h"
#include "message.h"
#include "music.h"
#include "options.h"
#include "particle.h"
#include "qvf/collision.h"
#include "qvf/gui.h"
#include "qvf/input.h"
#include "title.h"

// Brings the globals that the menu, title and name-entry code share into one known state before a
// test, and takes the title down after it. front_fakes_open_title calls the other helpers in a
// fixed order: the reset frees and clears first, then come the profiles and the idle input, and
// the title's menus are built last, over that state. The profile table is one static object that
// sk_profiles points at, so the word lists hung in it have to be freed before it is cleared.
SK_PROFILES front_profiles;

static void destroy_box(struct QVF_COLLISION_OBJECT **box)
{
	// Nulling the pointer lets resets follow one another without freeing a box twice.
	if(*box)
		qvf_destroy_collision_object(*box);
	*box = NULL;
}

// A game set-up gives the player and sprites collision boxes, the profile a
// word list and a level slot its data; the tests clear these records freely,
// so they are freed here first.
static void free_game_leftovers(void)
{
	for(int i = 0; i < SK_MAX_SPRITES; i++)
		destroy_box(&sk_game.sprite[i].collision);
	for(int i = 0; i < SK_MAX_PLAYERS; i++)
		destroy_box(&sk_game.player[i].avatar.collision);
	for(int i = 0; i < 2; i++)
	{
		sk_free_level(&sk_level[i]);
		sk_level[i].name[0] = '\0';
	}
	// The freed pointers stay in the table until front_fakes_reset clears it, so nothing may read
	// them in between.
	for(int i = 0; i < SK_MAX_PROFILES; i++)
		free(front_profiles.profile[i].words);
}

void front_fakes_reset(void)
{
	free_game_leftovers();
	memset(sk_option, 0, sizeof(sk_option));
	sk_option[SK_OPTION_MUSIC_VOLUME] = 100;
	sk_option[SK_OPTION_SOUND_VOLUME] = 100;
	sk_option[SK_OPTION_UPLOAD_SCORES] = SK_UPLOAD_ASK;
	sk_option[SK_OPTION_VIDEO_MODE] = 0;
	memset(&front_profiles, 0, sizeof(front_profiles));
	sk_profiles = &front_profiles;
	if(sk_cinema)
		sk_destroy_cinema(sk_cinema);
	sk_cinema = NULL;
	sk_game_messages.count = 0;
	sk_clear_music_queue();
	sk_stop_fade();
	sk_reset_particles(SK_PARTICLE_LIST_MENU);
}

void front_fakes_no_input(void)
{
	memset(qvf_key, 0, sizeof(qvf_key));
	memset(qvf_touch, 0, sizeof(qvf_touch));
	memset(qvf_mouse_button, 0, sizeof(qvf_mouse_button));
	qvf_mouse_x = qvf_gui_mouse_x = -1000;
	qvf_mouse_y = qvf_gui_mouse_y = -1000;
}

void front_fakes_profiles(int count)
{
	front_profiles.count = count;
	for(int i = 0; i < count && i < SK_MAX_PROFILES; i++)
		snprintf(front_profiles.profile[i].name, SK_PROFILE_NAME_SIZE, "P%d", i);
}

int front_menu_particles(void)
{
	return sk_current_particle[SK_PARTICLE_LIST_MENU];
}

void front_fakes_open_title(int profiles)
{
	// A failing ASSERT_TRUE returns from this function at once, so the later steps are skipped.
	ASSERT_TRUE(al_init());
	front_fakes_reset();
	front_fakes_profiles(profiles);
	if(!sk_entered_text_ustr)
		sk_entered_text_ustr = al_ustr_new("\\_");
	front_fakes_no_input();
	qvf_gui_left_clicked = false;
	sk_mouse_clicked = false;
	sk_entering_text = false;
	sk_state = SK_STATE_TITLE;
	sk_pause_state = SK_STATE_TITLE;
	// The reset above has already freed the collision boxes, whose pointers are wiped here.
	memset(&sk_game, 0, sizeof(sk_game));
	ASSERT_TRUE(sk_title_init());
	ASSERT_TRUE(sk_select_menu(SK_MENU_MAIN));
}

void front_fakes_close_title(void)
{
	sk_title_exit();
	sk_state = SK_STATE_TITLE;
	sk_current_menu = SK_MENU_MAIN;
	memset(qvf_touch, 0, sizeof(qvf_touch));
	memset(qvf_mouse_button, 0, sizeof(qvf_mouse_button));
}
