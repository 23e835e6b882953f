// Stand-in music queue for the tests until the music queue module is merged.
#include "pending.h"

#include <stdio.h>

char sk_music_queue_fn[8][256];
int sk_music_queue_size = 0;
int sk_music_queue_state = 0;

bool sk_queue_music(const char *file)
{
	if(sk_music_queue_size >= 8)
		return false;
	snprintf(sk_music_queue_fn[sk_music_queue_size++], 256, "%s", file);
	return true;
}

void sk_clear_music_queue(void)
{
	sk_music_queue_size = 0;
	sk_music_queue_state = 0;
}

void sk_finish_current_song(void)
{
	if(sk_music_queue_state == 1)
		sk_music_queue_state = 2;
}

