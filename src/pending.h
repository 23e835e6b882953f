// Declarations of the music queue, until its module is merged.
#ifndef SK_PENDING_H
#define SK_PENDING_H

#include <stdbool.h>

#include "game.h"
#include "qvf/animation.h"
#include "qvf/font.h"
#include "skimtile.h"

extern char sk_music_queue_fn[8][256];
extern int sk_music_queue_size;
extern int sk_music_queue_state;
bool sk_queue_music(const char *file);
void sk_clear_music_queue(void);
void sk_finish_current_song(void);

#endif
