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

// The music's threads: the main thread plays, pauses and stops songs; a
// loader thread opens each song, holding qvf_music_mutex while it does; a
// fade thread lowers the gain of a song fading out. qvf_music_mutex guards the
// stream and what goes with it; qvf_music_state_mutex guards the state and the
// volumes and is only ever held for a moment. Whoever takes both takes the
// music mutex first. A program takes neither: the functions below take them,
// and what it reads of the song comes through qvf_get_music_state and
// qvf_get_music_position.
extern ALLEGRO_AUDIO_STREAM *qvf_stream;     // the song open, NULL for none; under qvf_music_mutex
extern int qvf_music_state;                  // QVF_MUSIC_STATE_*; under qvf_music_state_mutex
extern ALLEGRO_MUTEX *qvf_music_state_mutex; // made by the first state change
extern ALLEGRO_MUTEX *qvf_music_mutex;       // made by the first qvf_play_music
extern ALLEGRO_THREAD *qvf_music_thread;     // the last loader; the main thread's alone
// The song handed to the loader and the file interface it opens it through:
// written by qvf_play_music once the last loader has ended and before the
// next one starts, then read by that loader alone.
extern char qvf_music_thread_fn[QVF_MUSIC_FILENAME_SIZE];
extern const ALLEGRO_FILE_INTERFACE *qvf_music_thread_file_interface;
// Written under both mutexes (the state's alone before the first song), read
// under either.
extern float qvf_music_volume;
extern float qvf_new_music_volume;      // under qvf_music_state_mutex
extern float qvf_music_gain;            // the song's own gain; under qvf_music_mutex
extern bool qvf_music_looping_disabled; // under qvf_music_mutex
extern float qvf_music_target_volume;   // the fade's; under qvf_music_mutex
extern float qvf_music_fade_speed;      // the fade's; under qvf_music_mutex

// The song as it stands at one moment, read under the framework's locks: the
// state and, while a song plays (the state is playing and its stream open),
// whether a song that plays once has run to its end and stopped, where it is
// and how long it is, in seconds. All is false and 0 while none plays.
typedef struct QVF_MUSIC_POSITION
{
	int state;       // QVF_MUSIC_STATE_*, as qvf_get_music_state reports it
	bool playing;    // a song plays
	bool ended;      // it played once to its end and stopped
	double position; // seconds
	double length;   // seconds
} QVF_MUSIC_POSITION;

bool qvf_play_music(const char *file_name);
bool qvf_stop_music(void);
bool qvf_pause_music(void);
bool qvf_resume_music(void);
void qvf_set_music_volume(float volume);
void qvf_set_new_music_volume(float volume);
float qvf_get_music_volume(void);
bool qvf_set_music_state(int state);
int qvf_get_music_state(void);
// Never waits on a song being opened: only a playing song is read.
void qvf_get_music_position(QVF_MUSIC_POSITION *song);
// The open song's playback speed, 1 as recorded; false when no song is open.
bool qvf_set_music_speed(float speed);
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
