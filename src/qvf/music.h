// Music: one song at a time, streamed from a file that a short-lived loader
// thread opens, with optional loop points, play-once and gain taken from an INI
// file of the same name beside the song.
#ifndef QVF_MUSIC_H
#define QVF_MUSIC_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>

#define QVF_MUSIC_STATE_STOPPED 0
#define QVF_MUSIC_STATE_PLAYING 2
#define QVF_MUSIC_STATE_PAUSED  3
#define QVF_MUSIC_STATE_LOADING 4

#define QVF_MUSIC_FILENAME_SIZE 4096
#define QVF_MUSIC_MAX_GAIN      10.0f

// How a song repeats once it is open.
#define QVF_MUSIC_LOOP_ONCE   0 // plays once
#define QVF_MUSIC_LOOP_POINTS 1 // loops between the INI file's start and end
#define QVF_MUSIC_LOOP_MODULE 2 // a tracker module: its own loop applies
#define QVF_MUSIC_LOOP_WHOLE  3 // loops from 0 to the stream's length

// What a song's INI file and name decide about its playback.
typedef struct QVF_MUSIC_SETTINGS
{
	int loop;          // QVF_MUSIC_LOOP_*
	double start, end; // loop points in seconds, with QVF_MUSIC_LOOP_POINTS
	float gain;        // the song's own gain, 0 to 10
} QVF_MUSIC_SETTINGS;

extern ALLEGRO_AUDIO_STREAM *qvf_stream;
extern int qvf_music_state;
extern ALLEGRO_MUTEX *qvf_music_state_mutex;
extern ALLEGRO_MUTEX *qvf_music_mutex;
extern ALLEGRO_THREAD *qvf_music_thread;
extern char qvf_music_thread_fn[QVF_MUSIC_FILENAME_SIZE];
extern const ALLEGRO_FILE_INTERFACE *qvf_music_thread_file_interface;
extern float qvf_music_volume;
extern float qvf_new_music_volume;
extern float qvf_music_gain;
extern bool qvf_music_looping_disabled;
extern float qvf_music_target_volume;
extern float qvf_music_fade_speed;

bool qvf_play_music(const char *file_name);
bool qvf_stop_music(void);
bool qvf_pause_music(void);
bool qvf_resume_music(void);
void qvf_set_music_volume(float volume);
void qvf_set_new_music_volume(float volume);
float qvf_get_music_volume(void);
bool qvf_set_music_state(int state);
int qvf_get_music_state(void);
// Offered to programs built on qvf; the game itself does not call it.
void qvf_disable_music_looping(void);
// Fades the current song out over 1 / speed seconds, then stops it.
// Offered to programs built on qvf; the game itself does not call it.
void qvf_fade_out_music(float speed);

// Ends every music thread and frees the stream and the mutexes; call before
// the audio system is uninstalled.
void qvf_shutdown_music(void);

// Decides a song's playback from its file name and its INI file (NULL when
// there is none).
void qvf_get_music_settings(
	const char *file_name, const ALLEGRO_CONFIG *ini, bool looping_disabled, QVF_MUSIC_SETTINGS *settings);

void *qvf_play_music_thread(ALLEGRO_THREAD *thread, void *arg);
void *qvf_fade_music_thread(ALLEGRO_THREAD *thread, void *arg);

#endif
