// FOR TESTS ONLY. Recorders in place of the sound output, the end of a game and
// the pause procedure, which note what play asked of them.
#include "play_fakes.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "data.h"
#include "game.h"
#include "level.h"
#include "menu.h"
#include "message.h"
#include "music.h"
#include "particle.h"
#include "profile.h"
#include "qvf/gui.h"
#include "screen.h"
#include "skimtile.h"
#include "tally.h"
#include "tutorial.h"

PlayFakes play_fakes;

static char sample_handles[SK_MAX_SAMPLES];

/* Framework sound: the play tests are linked with --wrap for qvf_play_sample,
   so their calls of it land here and are recorded. */

extern "C" bool __wrap__Z15qvf_play_sampleP14ALLEGRO_SAMPLEfff(
	ALLEGRO_SAMPLE *sample, float gain, float pan, float speed)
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

/* End of game: the play tests link with --wrap for these two. */

extern "C" void __wrap__Z17sk_game_end_storyv(void)
{
	play_fakes.end_story_calls++;
	sk_state = SK_STATE_GAME_OVER_WAIT;
}

extern "C" void __wrap__Z19sk_game_tally_scorev(void)
{
	play_fakes.tally_calls++;
}

/* The pause procedure: this definition takes the place of the program's own
   (src/overlay_menu.cpp), which the linker then leaves out. */

int sk_menu_proc_overlay_menu(void *data, int element, QVF_GUI *gui)
{
	(void)data;
	(void)element;
	(void)gui;
	play_fakes.overlay_menu_calls++;
	return 1;
}

/* Reading back. */

void play_fakes_reset(void)
{
	play_fakes = PlayFakes();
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
