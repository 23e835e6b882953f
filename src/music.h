// The game's music queue: songs played at once, or queued to follow one
// another with the running song fading out before the next one starts.
#ifndef SK_MUSIC_H
#define SK_MUSIC_H

#define SK_MUSIC_QUEUE_SIZE    8
#define SK_MUSIC_QUEUE_FN_SIZE 256

#define SK_MUSIC_QUEUE_IDLE    0
#define SK_MUSIC_QUEUE_PLAYING 1
#define SK_MUSIC_QUEUE_FADING  2

// The fade of a song at its usual pace: four seconds, a step a tick.
#define SK_MUSIC_FADE_NORMAL (1.0f / 240.0f)

extern char sk_music_queue_fn[SK_MUSIC_QUEUE_SIZE][SK_MUSIC_QUEUE_FN_SIZE];
extern int sk_music_queue_size;
extern int sk_music_queue_state;
extern float sk_music_fade_level;
extern float sk_music_fade_speed;

bool sk_play_music(const char *file);
void sk_clear_music_queue(void);
bool sk_queue_music(const char *file);
void sk_finish_current_song(void);
void sk_process_music_queue(void);
int sk_get_music_queue_state(void);
void sk_set_music_fade_speed(float per_tick);
bool sk_play_queued_music(void);

#endif
