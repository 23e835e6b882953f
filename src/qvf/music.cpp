// Music streamed on a loader thread, with per-song loop points and gain.
//
// Locking: qvf_music_mutex guards the stream and is held by the loader while
// it opens a song; qvf_music_state_mutex guards the state and the two music
// volumes and is only ever held for a moment, so reading them never waits on
// a file being opened. qvf_music_volume is written with both held, so either
// one suffices to read it. Whoever takes both takes the music mutex first.
// Attaching a stream to the default mixer and destroying one also take the
// sound module's mixer lock, after the music mutex.
// The music mutex is not recursive: code that already holds it stops the
// stream through stop_stream_locked(), never through qvf_stop_music().
#include "qvf/music.h"
#include "qvf/file.h"
#include "qvf/gfx_mode.h"
#include "qvf/globals.h"
#include "qvf/safe_file.h"
#include "qvf/sound.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#define MUSIC_BUFFERS         4
#define MUSIC_BUFFER_SAMPLES  4096
#define FADE_TICKS_PER_SECOND 50.0

ALLEGRO_AUDIO_STREAM *qvf_stream = NULL;
int qvf_music_state = QVF_MUSIC_STATE_STOPPED;
ALLEGRO_MUTEX *qvf_music_state_mutex = NULL;
ALLEGRO_MUTEX *qvf_music_mutex = NULL;
ALLEGRO_THREAD *qvf_music_thread = NULL;
char qvf_music_thread_fn[QVF_MUSIC_FILENAME_SIZE] = "";
const ALLEGRO_FILE_INTERFACE *qvf_music_thread_file_interface = NULL;
float qvf_music_volume = 1.0f;
float qvf_new_music_volume = 1.0f;
float qvf_music_gain = 1.0f;
bool qvf_music_looping_disabled = false;
float qvf_music_target_volume = 1.0f;
float qvf_music_fade_speed = 0.0f;

// Counts the streams opened, so a fade knows when its song was replaced.
static unsigned music_generation = 0;
// A stop that came while a song was still being opened: the loader drops it.
static bool music_load_cancelled = false;
static ALLEGRO_THREAD *fade_thread = NULL;
static bool fade_active = false;
static unsigned fade_generation = 0;

static bool sound_on(void)
{
	return (qvf_flags & QVF_FLAG_SOUND) != 0;
}

static void lock_state(void)
{
	if(qvf_music_state_mutex)
	{
		al_lock_mutex(qvf_music_state_mutex);
	}
}

static void unlock_state(void)
{
	if(qvf_music_state_mutex)
	{
		al_unlock_mutex(qvf_music_state_mutex);
	}
}

static void lock_music(void)
{
	al_lock_mutex(qvf_music_mutex);
}

static void unlock_music(void)
{
	al_unlock_mutex(qvf_music_mutex);
}

// Destroying a stream detaches it from the default mixer.
static void destroy_stream(ALLEGRO_AUDIO_STREAM *stream)
{
	qvf_lock_mixer();
	al_destroy_audio_stream(stream);
	qvf_unlock_mixer();
}

// Destroys the current stream; the caller holds the music mutex.
static bool stop_stream_locked(void)
{
	if(!qvf_stream)
	{
		return false;
	}
	destroy_stream(qvf_stream);
	qvf_stream = NULL;
	qvf_set_music_state(QVF_MUSIC_STATE_STOPPED);
	return true;
}

static void apply_stream_gain_locked(void)
{
	if(qvf_stream)
	{
		al_set_audio_stream_gain(qvf_stream, qvf_music_volume * qvf_music_gain);
	}
}

static bool is_tracker_module(const char *file_name)
{
	static const char *const module_extensions[] = { ".xm", ".it", ".mod", ".s3m" };
	const char *slash = strrchr(file_name, '/');
	const char *ext = strrchr(slash ? slash : file_name, '.');
	size_t i;

	if(!ext)
	{
		return false;
	}
	for(i = 0; i < sizeof(module_extensions) / sizeof(module_extensions[0]); i++)
	{
		if(strcmp(ext, module_extensions[i]) == 0)
		{
			return true;
		}
	}
	return false;
}

static float clamp_gain(float gain)
{
	if(!(gain >= 0.0f))
	{
		return 0.0f;
	}
	return gain > QVF_MUSIC_MAX_GAIN ? QVF_MUSIC_MAX_GAIN : gain;
}

void qvf_get_music_settings(
	const char *file_name, const ALLEGRO_CONFIG *ini, bool looping_disabled, QVF_MUSIC_SETTINGS *settings)
{
	const char *disabled = NULL;
	const char *start = NULL;
	const char *end = NULL;
	const char *gain = NULL;

	if(ini)
	{
		disabled = al_get_config_value(ini, "loop", "disabled");
		start = al_get_config_value(ini, "loop", "start");
		end = al_get_config_value(ini, "loop", "end");
		gain = al_get_config_value(ini, "settings", "gain");
	}
	settings->start = 0.0;
	settings->end = 0.0;
	settings->gain = gain ? clamp_gain((float)qvf_atof(gain)) : 1.0f;
	if(looping_disabled || (disabled && strcasecmp(disabled, "true") == 0))
	{
		settings->loop = QVF_MUSIC_LOOP_ONCE;
	}
	else if(start && end)
	{
		settings->loop = QVF_MUSIC_LOOP_POINTS;
		settings->start = qvf_atof(start);
		settings->end = qvf_atof(end);
	}
	else if(is_tracker_module(file_name))
	{
		settings->loop = QVF_MUSIC_LOOP_MODULE;
	}
	else
	{
		settings->loop = QVF_MUSIC_LOOP_WHOLE;
	}
}

// Reads the INI file beside the song, through the current file interface.
static ALLEGRO_CONFIG *load_song_ini(const char *file_name)
{
	ALLEGRO_PATH *path = al_create_path(file_name);
	ALLEGRO_CONFIG *ini = NULL;

	if(path)
	{
		al_set_path_extension(path, ".ini");
		ini = qvf_load_config_file(al_path_cstr(path, '/'), NULL);
		al_destroy_path(path);
	}
	return ini;
}

static void set_play_mode(ALLEGRO_AUDIO_STREAM *stream, const QVF_MUSIC_SETTINGS *settings)
{
	switch(settings->loop)
	{
	case QVF_MUSIC_LOOP_ONCE:
	{
		al_set_audio_stream_playmode(stream, ALLEGRO_PLAYMODE_ONCE);
		return;
	}
	case QVF_MUSIC_LOOP_POINTS:
	{
		// Points the stream refuses (end before start) loop the whole song.
		if(!al_set_audio_stream_loop_secs(stream, settings->start, settings->end))
		{
			al_set_audio_stream_loop_secs(stream, 0.0, al_get_audio_stream_length_secs(stream));
		}
		break;
	}
	case QVF_MUSIC_LOOP_WHOLE:
	{
		al_set_audio_stream_loop_secs(stream, 0.0, al_get_audio_stream_length_secs(stream));
		break;
	}
	default:
	{
		break;
	}
	}
	al_set_audio_stream_playmode(stream, ALLEGRO_PLAYMODE_LOOP);
}

// Opens the song named in qvf_music_thread_fn and starts it, replacing the
// one that plays.
void *qvf_play_music_thread(ALLEGRO_THREAD *thread, void *arg)
{
	ALLEGRO_AUDIO_STREAM *stream;
	ALLEGRO_MIXER *mixer;
	ALLEGRO_CONFIG *ini;
	QVF_MUSIC_SETTINGS settings;

	(void)thread;
	(void)arg;
	lock_music();
	qvf_music_gain = 1.0f;
	stop_stream_locked();
	if(music_load_cancelled)
	{
		qvf_set_music_state(QVF_MUSIC_STATE_STOPPED);
		unlock_music();
		return NULL;
	}
	al_set_new_file_interface(qvf_music_thread_file_interface);
	stream = al_load_audio_stream(qvf_music_thread_fn, MUSIC_BUFFERS, MUSIC_BUFFER_SAMPLES);
	if(!stream)
	{
		qvf_set_music_state(QVF_MUSIC_STATE_STOPPED);
		unlock_music();
		return NULL;
	}
	ini = load_song_ini(qvf_music_thread_fn);
	qvf_get_music_settings(qvf_music_thread_fn, ini, qvf_music_looping_disabled, &settings);
	if(ini)
	{
		al_destroy_config(ini);
	}
	set_play_mode(stream, &settings);
	qvf_music_gain = settings.gain;
	lock_state();
	qvf_music_volume = qvf_new_music_volume;
	unlock_state();
	al_set_audio_stream_gain(stream, qvf_music_volume * qvf_music_gain);
	mixer = al_get_default_mixer();
	qvf_lock_mixer();
	bool attached = mixer && al_attach_audio_stream_to_mixer(stream, mixer);
	qvf_unlock_mixer();
	if(!attached)
	{
		destroy_stream(stream);
		qvf_set_music_state(QVF_MUSIC_STATE_STOPPED);
		unlock_music();
		return NULL;
	}
	qvf_stream = stream;
	music_generation++;
	// Set before the unlock, so a stop that waits on the mutex has the last word.
	qvf_set_music_state(QVF_MUSIC_STATE_PLAYING);
	unlock_music();
	return NULL;
}

bool qvf_play_music(const char *file_name)
{
	if(!sound_on() || !file_name || strlen(file_name) >= QVF_MUSIC_FILENAME_SIZE)
	{
		return false;
	}
	if(qvf_music_thread)
	{
		al_destroy_thread(qvf_music_thread);
		qvf_music_thread = NULL;
	}
	if(!qvf_music_mutex)
	{
		qvf_music_mutex = al_create_mutex();
		if(!qvf_music_mutex)
		{
			qvf_set_music_state(QVF_MUSIC_STATE_STOPPED);
			return false;
		}
	}
	strcpy(qvf_music_thread_fn, file_name);
	qvf_music_thread_file_interface = al_get_new_file_interface();
	lock_music();
	music_load_cancelled = false;
	unlock_music();
	qvf_set_music_state(QVF_MUSIC_STATE_LOADING);
	qvf_music_thread = al_create_thread(qvf_play_music_thread, NULL);
	if(!qvf_music_thread)
	{
		qvf_set_music_state(QVF_MUSIC_STATE_STOPPED);
		return false;
	}
	al_start_thread(qvf_music_thread);
	return true;
}

bool qvf_stop_music(void)
{
	bool loading;
	bool stopped;

	if(!qvf_music_mutex)
	{
		return false;
	}
	lock_music();
	// A song still being opened is dropped as well.
	loading = qvf_get_music_state() == QVF_MUSIC_STATE_LOADING;
	stopped = stop_stream_locked();
	if(loading)
	{
		music_load_cancelled = true;
		qvf_set_music_state(QVF_MUSIC_STATE_STOPPED);
	}
	unlock_music();
	return stopped;
}

static bool set_stream_playing(bool playing)
{
	if(!qvf_music_mutex)
	{
		return false;
	}
	lock_music();
	if(!qvf_stream)
	{
		unlock_music();
		return false;
	}
	al_set_audio_stream_playing(qvf_stream, playing);
	qvf_set_music_state(playing ? QVF_MUSIC_STATE_PLAYING : QVF_MUSIC_STATE_PAUSED);
	unlock_music();
	return true;
}

bool qvf_pause_music(void)
{
	return set_stream_playing(false);
}

bool qvf_resume_music(void)
{
	return set_stream_playing(true);
}

void qvf_set_music_volume(float volume)
{
	if(qvf_music_mutex)
	{
		lock_music();
	}
	lock_state();
	qvf_music_volume = volume;
	qvf_new_music_volume = volume;
	unlock_state();
	if(qvf_music_mutex)
	{
		apply_stream_gain_locked();
		unlock_music();
	}
}

void qvf_set_new_music_volume(float volume)
{
	lock_state();
	qvf_new_music_volume = volume;
	unlock_state();
}

float qvf_get_music_volume(void)
{
	float volume;

	lock_state();
	volume = qvf_music_volume;
	unlock_state();
	return volume;
}

bool qvf_set_music_state(int state)
{
	if(!qvf_music_state_mutex)
	{
		qvf_music_state_mutex = al_create_mutex();
		if(!qvf_music_state_mutex)
		{
			return false;
		}
	}
	al_lock_mutex(qvf_music_state_mutex);
	qvf_music_state = state;
	al_unlock_mutex(qvf_music_state_mutex);
	return true;
}

int qvf_get_music_state(void)
{
	int state;

	if(!qvf_music_state_mutex)
	{
		return QVF_MUSIC_STATE_STOPPED;
	}
	al_lock_mutex(qvf_music_state_mutex);
	state = qvf_music_state;
	al_unlock_mutex(qvf_music_state_mutex);
	return state;
}

void qvf_get_music_position(QVF_MUSIC_POSITION *song)
{
	memset(song, 0, sizeof(*song));
	song->state = qvf_get_music_state();
	// A song being opened holds the music mutex: it is not read then.
	if(song->state != QVF_MUSIC_STATE_PLAYING || !qvf_music_mutex)
	{
		return;
	}
	lock_music();
	if(qvf_stream)
	{
		song->playing = true;
		song->ended = !al_get_audio_stream_playing(qvf_stream);
		song->position = al_get_audio_stream_position_secs(qvf_stream);
		song->length = al_get_audio_stream_length_secs(qvf_stream);
	}
	unlock_music();
}

bool qvf_set_music_speed(float speed)
{
	bool set;

	if(!qvf_music_mutex)
	{
		return false;
	}
	lock_music();
	set = qvf_stream && al_set_audio_stream_speed(qvf_stream, speed);
	unlock_music();
	return set;
}

void qvf_disable_music_looping(void)
{
	if(!qvf_music_mutex)
	{
		qvf_music_looping_disabled = true;
		return;
	}
	lock_music();
	qvf_music_looping_disabled = true;
	unlock_music();
}

// One step of a fade; false when the fade is over. The caller holds the
// music mutex.
static bool fade_step_locked(void)
{
	if(!qvf_stream || music_generation != fade_generation)
	{
		return false;
	}
	al_set_audio_stream_gain(qvf_stream, qvf_music_target_volume * qvf_music_volume * qvf_music_gain);
	qvf_music_target_volume -= qvf_music_fade_speed / FADE_TICKS_PER_SECOND;
	if(qvf_music_target_volume <= 0.0f)
	{
		stop_stream_locked();
		return false;
	}
	return true;
}

// Ends a fade in the same locked section that decided it is over, so a new
// fade request never sees a fade that is about to end.
static void end_fade(void)
{
	lock_music();
	qvf_music_target_volume = 1.0f;
	fade_active = false;
	unlock_music();
}

// Lowers the song's gain fifty times a second by fade speed / 50, so the fade
// lasts 1 / speed seconds; ends early when the song stops or is replaced.
void *qvf_fade_music_thread(ALLEGRO_THREAD *thread, void *arg)
{
	ALLEGRO_TIMER *timer = al_create_timer(1.0 / FADE_TICKS_PER_SECOND);
	ALLEGRO_EVENT_QUEUE *queue = al_create_event_queue();
	ALLEGRO_EVENT event;
	bool ended = false;

	(void)arg;
	if(timer && queue)
	{
		al_register_event_source(queue, al_get_timer_event_source(timer));
		al_start_timer(timer);
		while(!al_get_thread_should_stop(thread))
		{
			al_wait_for_event(queue, &event);
			lock_music();
			if(!fade_step_locked())
			{
				qvf_music_target_volume = 1.0f;
				fade_active = false;
				unlock_music();
				ended = true;
				break;
			}
			unlock_music();
		}
	}
	if(queue)
	{
		al_destroy_event_queue(queue);
	}
	if(timer)
	{
		al_destroy_timer(timer);
	}
	if(!ended)
	{
		end_fade();
	}
	return NULL;
}

void qvf_fade_out_music(float speed)
{
	bool running;

	if(!qvf_music_mutex || !(speed > 0.0f))
	{
		return;
	}
	lock_music();
	if(!qvf_stream)
	{
		unlock_music();
		return;
	}
	// A fade that is already running takes the new speed; if it was fading a
	// song that has since been replaced, it starts over on the new one.
	qvf_music_fade_speed = speed;
	running = fade_active;
	if(running && fade_generation != music_generation)
	{
		qvf_music_target_volume = 1.0f;
	}
	fade_active = true;
	fade_generation = music_generation;
	unlock_music();
	if(running)
	{
		return;
	}
	if(fade_thread)
	{
		al_destroy_thread(fade_thread);
	}
	fade_thread = al_create_thread(qvf_fade_music_thread, NULL);
	if(!fade_thread)
	{
		lock_music();
		fade_active = false;
		unlock_music();
		return;
	}
	al_start_thread(fade_thread);
}

void qvf_shutdown_music(void)
{
	if(qvf_music_thread)
	{
		al_destroy_thread(qvf_music_thread);
		qvf_music_thread = NULL;
	}
	if(fade_thread)
	{
		al_destroy_thread(fade_thread);
		fade_thread = NULL;
	}
	qvf_stop_music();
	if(qvf_music_mutex)
	{
		al_destroy_mutex(qvf_music_mutex);
		qvf_music_mutex = NULL;
	}
	if(qvf_music_state_mutex)
	{
		al_destroy_mutex(qvf_music_state_mutex);
		qvf_music_state_mutex = NULL;
	}
	qvf_music_state = QVF_MUSIC_STATE_STOPPED;
	fade_active = false;
}
