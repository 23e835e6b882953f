// The game's asset tables, its options file "skimtile.cfg", data loading and
// video modes. Every table entry is a caller-owned handle filled once at start-up.
#ifndef SK_DATA_H
#define SK_DATA_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_audio.h>

struct QVF_ANIMATION;
struct QVF_FONT;
struct QVF_ATLAS;

#define SK_MAX_ANIMATIONS 64
#define SK_MAX_BITMAPS 64
#define SK_MAX_FONTS 16
#define SK_MAX_ASCII_FONTS 8
#define SK_MAX_SAMPLES 32
#define SK_SCRATCH_BITMAP 8

extern struct QVF_ANIMATION *sk_animation[SK_MAX_ANIMATIONS];
extern ALLEGRO_BITMAP *sk_bitmap[SK_MAX_BITMAPS];
extern ALLEGRO_FONT *sk_font[SK_MAX_FONTS];
extern struct QVF_FONT *sk_ascii_font[SK_MAX_ASCII_FONTS];
extern ALLEGRO_SAMPLE *sk_sample[SK_MAX_SAMPLES];
extern struct QVF_ATLAS *sk_atlas[2];
extern unsigned long sk_dictionary_checksum;

#endif
