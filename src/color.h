// Colour mixing for premultiplied colours: a blend between two colours, and
// a colour darkened or faded by a factor.
#ifndef SK_COLOR_H
#define SK_COLOR_H

#include <allegro5/allegro.h>

// from + t * (to - from), every channel.
ALLEGRO_COLOR sk_fade_color(ALLEGRO_COLOR from, ALLEGRO_COLOR to, float t);
// The colour channels times factor; the opacity stays.
ALLEGRO_COLOR sk_darken_color(ALLEGRO_COLOR color, float factor);
// Every channel, opacity included, times factor.
ALLEGRO_COLOR sk_alpha_color(ALLEGRO_COLOR color, float factor);

#endif
