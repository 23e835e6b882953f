// TEST STAND-INS for the modules the play screen draws through (see
// screen_fakes.cpp); calling screen_fakes_reset also links them in.
#ifndef SCREEN_FAKES_H
#define SCREEN_FAKES_H

#include "screen_pending.h"

// Calls seen since the last reset: particle passes of the game list by kind,
// message list passes, outlined texts, cached strip batches drawn.
extern int screen_fake_particle_calls[8];
extern int screen_fake_message_calls;
extern int screen_fake_text_calls;
extern int screen_fake_cached_draws;

void screen_fakes_reset(void);
int screen_fake_cached_count(int list);
SK_SHAPE *screen_fake_cached_shape(int list, int index);

void sk_generate_shape(SK_SHAPE *shape, SK_SHAPE_SOURCE *source, ALLEGRO_BITMAP **texture, float x, float y,
	float z, float slope);

#endif
