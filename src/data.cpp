// The game's asset tables.
#include "data.h"

struct QVF_ANIMATION *sk_animation[SK_MAX_ANIMATIONS];
ALLEGRO_BITMAP *sk_bitmap[SK_MAX_BITMAPS];
ALLEGRO_FONT *sk_font[SK_MAX_FONTS];
struct QVF_FONT *sk_ascii_font[SK_MAX_ASCII_FONTS];
ALLEGRO_SAMPLE *sk_sample[SK_MAX_SAMPLES];
struct QVF_ATLAS *sk_atlas[2];
unsigned long sk_dictionary_checksum = 0;
