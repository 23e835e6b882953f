// The game's music queue, advanced once per tick on the main thread.
#include "music.h"
#include "qvf/music.h"
#include "options.h"

#include <string.h>

char sk_music_queue_fn[SK_MUSIC_QUEUE_SIZE][SK_MUSIC_QUEUE_FN_SIZE];
int sk_music_queue_size = 0;
int sk_music_queue_state = SK_MUSIC_QUEUE_IDLE;
float sk_music_fade_level = 1.0f;
float sk_music_fade_speed = SK_MUSIC_FADE_NORMAL;

// A fade level this close to 0 counts as the end of the fade: steps of
// 1 / n summed in floats leave a rounding rest that would add one more tick.
#define FADE_END_LEVEL 0.0001f

// Leaving a fade early: the next song must not start at the faded volume.
static void leave_fade(void)
{
	if(sk_music_queue_state == SK_MUSIC_QUEUE_FADING)
	{
		qvf_set_new_music_volume(sk_option_volume(SK_OPTION_MUSIC_VOLUME));
	}
}

bool sk_play_music(const char *file)
{
	sk_clear_music_queue();
	return qvf_play_music(file);
}

void sk_clear_music_queue(void)
{
	leave_fade();
	sk_music_queue_size = 0;
	sk_music_queue_state = SK_MUSIC_QUEUE_IDLE;
}

bool sk_queue_music(const char *file)
{
	if(!file || sk_music_queue_size >= SK_MUSIC_QUEUE_SIZE || strlen(file) >= SK_MUSIC_QUEUE_FN_SIZE)
	{
		return false;
	}
	strcpy(sk_music_queue_fn[sk_music_queue_size], file);
	sk_music_queue_size++;
	return true;
}

void sk_finish_current_song(void)
{
	if(sk_music_queue_state == SK_MUSIC_QUEUE_PLAYING)
	{
		sk_music_fade_level = 1.0f;
		sk_music_queue_state = SK_MUSIC_QUEUE_FADING;
	}
}

bool sk_play_queued_music(void)
{
	int i;

	if(sk_music_queue_size <= 0)
	{
		return false;
	}
	qvf_set_new_music_volume(sk_option_volume(SK_OPTION_MUSIC_VOLUME));
	qvf_play_music(sk_music_queue_fn[0]);
	for(i = 1; i < sk_music_queue_size; i++)
	{
		strcpy(sk_music_queue_fn[i - 1], sk_music_queue_fn[i]);
	}
	sk_music_queue_size--;
	return true;
}

static void fade_logic(void)
{
	sk_music_fade_level -= sk_music_fade_speed;
	if(sk_music_fade_level > FADE_END_LEVEL)
	{
		qvf_set_music_volume(sk_music_fade_level * sk_option_volume(SK_OPTION_MUSIC_VOLUME));
		return;
	}
	if(sk_music_queue_size > 0)
	{
		sk_play_queued_music();
		sk_music_queue_state = SK_MUSIC_QUEUE_PLAYING;
		return;
	}
	qvf_stop_music();
	// The faded volume would otherwise carry over to the next song started.
	qvf_set_music_volume(sk_option_volume(SK_OPTION_MUSIC_VOLUME));
	sk_music_queue_state = SK_MUSIC_QUEUE_IDLE;
}

void sk_process_music_queue(void)
{
	switch(sk_music_queue_state)
	{
	case SK_MUSIC_QUEUE_IDLE:
	{
		if(sk_music_queue_size > 0)
		{
			sk_play_queued_music();
			sk_music_queue_state = SK_MUSIC_QUEUE_PLAYING;
		}
		break;
	}
	case SK_MUSIC_QUEUE_FADING:
	{
		fade_logic();
		break;
	}
	default:
	{
		break;
	}
	}
}

int sk_get_music_queue_state(void)
{
	return sk_music_queue_state;
}

void sk_set_music_fade_speed(float per_tick)
{
	sk_music_fade_speed = per_tick;
}
