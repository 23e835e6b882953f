// FOR TESTS ONLY. Recorders in place of the sound output, the end of a game and
// the pause procedure, which note what play asked of them. They go in through
// the seams the program offers: the framework's sample player, play's end of
// game procedures and the pause button's element procedure.
#include "play_fakes.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "assets.h"
#include "data.h"
#include "game.h"
#include "game_end.h"
#include "level.h"
#include "menu.h"
#include "message.h"
#include "music.h"
#include "options.h"
#include "particle.h"
#include "play.h"
#include "profile.h"
#include "qvf/gui.h"
#include "qvf/sound.h"
#include "scenery.h"
#include "screen.h"
#include "skimtile.h"
#include "tally.h"
#include "tutorial.h"

PlayFakes play_fakes;

static char sample_handles[SK_MAX_SAMPLES];

/* Framework sound: every qvf_play_sample of a play test lands in this player,
   which records it. */

static bool record_sample(ALLEGRO_SAMPLE *sample, float gain, float pan, float speed)
{
	(void)speed;
	int index = -1;
	for(int i = 0; i < SK_MAX_SAMPLES; i++)
	{
		if(sample && sample == sk_sample[i])
		{
			index = i;
		}
	}
	play_fakes.sounds.push_back({ index, gain, pan });
	return true;
}

/* End of game: play hands it to these two. */

static void record_end_story(void)
{
	play_fakes.end_story_calls++;
	sk_state = SK_STATE_GAME_OVER_WAIT;
}

static void record_tally(void)
{
	play_fakes.tally_calls++;
}

/* The pause. */

int play_fakes_pause_proc(void *data, int element, QVF_GUI *gui)
{
	(void)data;
	(void)element;
	(void)gui;
	play_fakes.overlay_menu_calls++;
	return 1;
}

static QVF_GUI *pause_button = NULL;

QVF_GUI *play_fakes_add_pause_button(void)
{
	play_fakes_remove_pause_button();
	sk_set_menu_driver();
	pause_button = qvf_create_gui(0, 0);
	if(pause_button
		&& !qvf_add_gui_text_element(
			pause_button, play_fakes_pause_proc, "\\|", &sk_font[0], 20, 20, al_map_rgba_f(0, 0, 0, 1), 0))
	{
		qvf_destroy_gui(pause_button);
		pause_button = NULL;
	}
	sk_menu[SK_MENU_OVERLAY] = pause_button;
	return pause_button;
}

void play_fakes_remove_pause_button(void)
{
	if(pause_button && sk_menu[SK_MENU_OVERLAY] == pause_button)
	{
		sk_menu[SK_MENU_OVERLAY] = NULL;
	}
	qvf_destroy_gui(pause_button);
	pause_button = NULL;
}

/* Reading back. */

void play_fakes_reset(void)
{
	play_fakes = PlayFakes();
	qvf_sample_player = record_sample;
	sk_game_end_procs.end_story = record_end_story;
	sk_game_end_procs.tally_score = record_tally;
	for(int i = 0; i < SK_MAX_SAMPLES; i++)
	{
		sk_sample[i] = (ALLEGRO_SAMPLE *)(void *)&sample_handles[i];
	}
	sk_destroy_profiles(sk_profiles);
	sk_profiles = sk_create_profiles();
	sk_profiles->profile[0].flags = SK_PROFILE_FLAG_TUTORIAL | SK_PROFILE_FLAG_TUTORIAL_STORY
		| SK_PROFILE_FLAG_TUTORIAL_CASUAL | SK_PROFILE_FLAG_TUTORIAL_PUZZLE | SK_PROFILE_FLAG_TUTORIAL_GURU;
	sk_game_messages.count = 0;
	sk_word_messages.count = 0;
	sk_award_messages.count = 0;
	sk_reset_particles(SK_PARTICLE_LIST_MENU);
	sk_reset_particles(SK_PARTICLE_LIST_GAME);
	memset(sk_particle, 0, sizeof(sk_particle));
	memset(sk_bg_shape, 0, sizeof(sk_bg_shape));
	memset(sk_fg_shape, 0, sizeof(sk_fg_shape));
	sk_current_bg_shape = 0;
	sk_current_fg_shape = 0;
	sk_free_level(&sk_level[0]);
	sk_free_level(&sk_level[1]);
	memset(sk_level, 0, sizeof(sk_level));
	sk_clear_music_queue();
	memset(sk_option, 0, sizeof(sk_option));
	sk_tally_tick = 0;
	sk_tutorial_step = -1;
}

int play_fakes_sound_count(int sample)
{
	int n = 0;
	for(const PlayFakeSound &sound : play_fakes.sounds)
	{
		n += sound.sample == sample;
	}
	return n;
}
