// Music streamed on a loader thread, with per-song loop points and gain.
#ifndef QVF_MUSIC_H
#define QVF_MUSIC_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>

extern ALLEGRO_AUDIO_STREAM *qvf_stream;

bool qvf_stop_music(void);
bool qvf_pause_music(void);
bool qvf_resume_music(void);

#endif
