// Minimal stand-in for the music player.
#include "qvf/music.h"

ALLEGRO_AUDIO_STREAM *qvf_stream = NULL;

bool qvf_stop_music(void)
{
	return false;
}

bool qvf_pause_music(void)
{
	return false;
}

bool qvf_resume_music(void)
{
	return false;
}
