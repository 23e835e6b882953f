// Sound effects and the sample queue.
#include "qvf/sound.h"
#include "qvf/gfx_mode.h"
#include "qvf/globals.h"

#include <math.h>
#include <pthread.h>
#include <string.h>
#include <time.h>

QVF_SAMPLE_PLAYER qvf_sample_player = NULL;
float qvf_sound_volume = 1.0f;
ALLEGRO_SAMPLE *qvf_sample_queue[QVF_MAX_QUEUED_SAMPLES] = { NULL };
int qvf_queued_samples = 0;
ALLEGRO_SAMPLE_INSTANCE *qvf_queue_sample_instance = NULL;
ALLEGRO_SAMPLE_ID qvf_sample_id;

// Made with the program, so that no thread can find it missing.
static pthread_mutex_t mixer_lock = PTHREAD_MUTEX_INITIALIZER;

static bool sound_on(void)
{
	return (qvf_flags & QVF_FLAG_SOUND) != 0;
}

void qvf_lock_mixer(void)
{
	pthread_mutex_lock(&mixer_lock);
}

void qvf_unlock_mixer(void)
{
	pthread_mutex_unlock(&mixer_lock);
}

static void destroy_queue_instance(void)
{
	if(qvf_queue_sample_instance)
	{
		qvf_lock_mixer();
		al_destroy_sample_instance(qvf_queue_sample_instance);
		qvf_unlock_mixer();
		qvf_queue_sample_instance = NULL;
	}
}

void qvf_set_sound_volume(float volume)
{
	qvf_sound_volume = volume;
}

float qvf_get_sound_volume(void)
{
	return qvf_sound_volume;
}

bool qvf_play_sample(ALLEGRO_SAMPLE *sample, float gain, float pan, float speed)
{
	if(qvf_sample_player)
	{
		return qvf_sample_player(sample, gain, pan, speed);
	}
	if(!sound_on() || !sample)
	{
		return false;
	}
	// A reserved place that last played another format is attached anew.
	qvf_lock_mixer();
	bool playing = al_play_sample(sample, gain * qvf_sound_volume, pan, speed, ALLEGRO_PLAYMODE_ONCE, &qvf_sample_id);
	qvf_unlock_mixer();
	return playing;
}

bool qvf_queue_sample(ALLEGRO_SAMPLE *sample)
{
	if(!sound_on() || !sample || qvf_queued_samples >= QVF_MAX_QUEUED_SAMPLES)
	{
		return false;
	}
	qvf_sample_queue[qvf_queued_samples] = sample;
	qvf_queued_samples++;
	return true;
}

// Starts a sample on the default mixer; NULL when it cannot play.
static ALLEGRO_SAMPLE_INSTANCE *start_queued_sample(ALLEGRO_SAMPLE *sample)
{
	ALLEGRO_SAMPLE_INSTANCE *instance = al_create_sample_instance(sample);
	ALLEGRO_MIXER *mixer = al_get_default_mixer();

	if(!instance)
	{
		return NULL;
	}
	al_set_sample_instance_gain(instance, qvf_sound_volume);
	al_set_sample_instance_speed(instance, 1.0f);
	al_set_sample_instance_pan(instance, 0.0f);
	al_set_sample_instance_playmode(instance, ALLEGRO_PLAYMODE_ONCE);
	qvf_lock_mixer();
	bool playing = mixer && al_attach_sample_instance_to_mixer(instance, mixer) && al_play_sample_instance(instance);
	if(!playing)
		al_destroy_sample_instance(instance);
	qvf_unlock_mixer();
	return playing ? instance : NULL;
}

static void pop_queue_head(void)
{
	memmove(&qvf_sample_queue[0], &qvf_sample_queue[1], sizeof(qvf_sample_queue[0]) * (QVF_MAX_QUEUED_SAMPLES - 1));
	qvf_sample_queue[QVF_MAX_QUEUED_SAMPLES - 1] = NULL;
	qvf_queued_samples--;
}

void qvf_poll_sound_queue(void)
{
	if(!sound_on())
	{
		return;
	}
	if(qvf_queue_sample_instance)
	{
		if(al_get_sample_instance_playing(qvf_queue_sample_instance))
		{
			return;
		}
		destroy_queue_instance();
	}
	if(qvf_queued_samples > 0 && qvf_sample_queue[0])
	{
		// A sample that cannot start is dropped, so the queue never sticks.
		qvf_queue_sample_instance = start_queued_sample(qvf_sample_queue[0]);
		pop_queue_head();
	}
}

void qvf_clear_sample_queue(void)
{
	if(!sound_on())
	{
		return;
	}
	memset(qvf_sample_queue, 0, sizeof(qvf_sample_queue));
	qvf_queued_samples = 0;
	// Destroyed whether or not it still plays: nothing may keep a stale pointer.
	if(qvf_queue_sample_instance)
	{
		al_stop_sample_instance(qvf_queue_sample_instance);
		destroy_queue_instance();
	}
}

ALLEGRO_SAMPLE *qvf_get_queue_sample(void)
{
	return NULL;
}

float qvf_get_sound_position(float x1, float y1, float x2, float y2)
{
	return -cosf(atan2f(y1 - y2, x1 - x2));
}

float qvf_get_sound_gain(float x1, float y1, float x2, float y2, float max_distance)
{
	float d = hypotf(x1 - x2, y1 - y2);

	if(d > max_distance)
	{
		return 0.0f;
	}
	if(max_distance <= 0.0f)
	{
		// Only a sound at the listening point is heard at a range of 0.
		return qvf_sound_volume;
	}
	return (1.0f - d / max_distance) * qvf_sound_volume;
}

/* ---- letting the sound go ---- */

// The platform's uninstall runs on a thread of its own, so that the caller can
// stop waiting for it. Its voice stop can miss the wake-up it waits for (the
// mixing thread flags its end and signals without the voice's lock) and then
// waits for ever.
static pthread_mutex_t release_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t release_cond = PTHREAD_COND_INITIALIZER;
static bool release_done = false;
static bool release_pending = false;

static void *uninstall_audio(void *data)
{
	(void)data;
	al_uninstall_audio();
	pthread_mutex_lock(&release_lock);
	release_done = true;
	pthread_cond_broadcast(&release_cond);
	pthread_mutex_unlock(&release_lock);
	return NULL;
}

// Whether the uninstall ended within `seconds`.
static bool wait_for_uninstall(double seconds)
{
	struct timespec until;
	clock_gettime(CLOCK_MONOTONIC, &until);
	long long ns = until.tv_nsec + (long long)(seconds * 1e9);
	until.tv_sec += (time_t)(ns / 1000000000LL);
	until.tv_nsec = (long)(ns % 1000000000LL);
	pthread_mutex_lock(&release_lock);
	int waited = 0;
	while(!release_done && waited == 0)
		waited = pthread_cond_clockwait(&release_cond, &release_lock, CLOCK_MONOTONIC, &until);
	bool done = release_done;
	pthread_mutex_unlock(&release_lock);
	return done;
}

bool qvf_release_sound(double seconds)
{
	if(release_pending)
		return false;
	if(!al_is_audio_installed())
	{
		qvf_flags &= ~QVF_FLAG_SOUND;
		return true;
	}
	// What plays stops and lets go of its mixer before the mixer goes.
	qvf_lock_mixer();
	al_stop_samples();
	qvf_unlock_mixer();
	qvf_clear_sample_queue();
	qvf_flags &= ~QVF_FLAG_SOUND;

	release_done = false;
	pthread_t thread;
	if(pthread_create(&thread, NULL, uninstall_audio, NULL) != 0)
	{
		// No thread to spare: the uninstall runs here, unbounded.
		uninstall_audio(NULL);
		return true;
	}
	if(!wait_for_uninstall(seconds))
	{
		pthread_detach(thread);
		release_pending = true;
		return false;
	}
	pthread_join(thread, NULL);
	return true;
}

bool qvf_sound_release_pending(void)
{
	return release_pending;
}
