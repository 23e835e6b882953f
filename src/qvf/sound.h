// Sound effects: samples played at once with gain, pan and speed, a small
// queue that plays samples one after another, and helpers that turn positions
// into pan and distance gain.
#ifndef QVF_SOUND_H
#define QVF_SOUND_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>

#define QVF_MAX_QUEUED_SAMPLES 32

extern float qvf_sound_volume;
extern ALLEGRO_SAMPLE *qvf_sample_queue[QVF_MAX_QUEUED_SAMPLES];
extern int qvf_queued_samples;
extern ALLEGRO_SAMPLE_INSTANCE *qvf_queue_sample_instance;
extern ALLEGRO_SAMPLE_ID qvf_sample_id;

// Where qvf_play_sample sends its samples: NULL plays them on the platform's
// default mixer at the sound volume. A program may set its own player (a
// mixer of its own, or a recorder in tests), which is then handed every call
// as it was made, with sound installed or not, and whose answer is returned.
typedef bool (*QVF_SAMPLE_PLAYER)(ALLEGRO_SAMPLE *sample, float gain, float pan, float speed);
extern QVF_SAMPLE_PLAYER qvf_sample_player;

// The default mixer's list of what it plays changes on more than one thread:
// sounds start and end on the caller's, songs are replaced on the music's
// loader and fade threads. The platform does not guard such changes against
// each other (two at once can drop the wrong entry and leave one the mixer can
// no longer read, which stops the program), so every call that attaches to the
// default mixer or detaches from it runs between these two. Held only for that
// call; nothing else is taken while it is held.
void qvf_lock_mixer(void);
void qvf_unlock_mixer(void);

void qvf_set_sound_volume(float volume);
// Offered to programs built on qvf; the game itself does not call it.
float qvf_get_sound_volume(void);
bool qvf_play_sample(ALLEGRO_SAMPLE *sample, float gain, float pan, float speed);
// Offered to programs built on qvf; the game itself calls none of these.
bool qvf_queue_sample(ALLEGRO_SAMPLE *sample);
void qvf_poll_sound_queue(void);
void qvf_clear_sample_queue(void);
ALLEGRO_SAMPLE *qvf_get_queue_sample(void);
float qvf_get_sound_position(float x1, float y1, float x2, float y2);
// Offered to programs built on qvf; the game itself does not call it.
float qvf_get_sound_gain(float x1, float y1, float x2, float y2, float max_distance);

// Lets go of the sound at the end of a run: every sample stopped, the
// framework's own instance destroyed, then the platform's default mixer and
// voice destroyed and its audio add-on uninstalled. The platform's voice stop
// can wait for ever on a wake-up it missed, so the uninstall is waited for at
// most `seconds`: false when it has not ended by then. The sound is then
// unusable, and the process must end without the platform's exit functions,
// which would wait on it again (qvf_finish's caller returns as usual; the
// framework's hook at the process's end sees to it). Sound may be installed
// afresh after a release that returned true.
bool qvf_release_sound(double seconds);
// Whether a release gave up waiting for the platform.
bool qvf_sound_release_pending(void);

#endif
