// The maker's logo intro: the logo cut into 10 x 10 pixel blocks that fly in
// from in front of the viewer and settle into the picture, then the whole
// logo fades in with a sound, holds, and the screen fades to black; a click
// or touch skips to the fade-out. It runs as SK_STATE_LOGO once a caller has
// set it up; the game itself starts on the title and never does.
#ifndef QV_LOGO_H
#define QV_LOGO_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <stdbool.h>

#define QV_LOGO_MAX_PIXELS 1024
// Our logo and its sound, written by the data generator.
#define QV_LOGO_FILE        "data/graphics/intro_logo.png"
#define QV_LOGO_SAMPLE_FILE "data/sounds/intro_logo.wav"
// The block picture: a 10 x 10 block at (1, 1) of it is drawn for every block.
#define QV_LOGO_PIXEL_FILE "data/graphics/intro_pixel.png"

typedef struct QV_LOGO_PIXEL
{
	float x, y;    // top-left at depth 0
	float z;       // negative: in front of the screen; 0 at rest
	float z_speed; // added to z each tick
	ALLEGRO_COLOR colour;
} QV_LOGO_PIXEL;

extern QV_LOGO_PIXEL qv_logo_pixel[QV_LOGO_MAX_PIXELS];
extern int qv_logo_pixels;
extern int qv_logo_pixel_list[QV_LOGO_MAX_PIXELS];
extern int qv_logo_pixel_list_size;
extern ALLEGRO_BITMAP *qv_logo_bitmap;
extern ALLEGRO_BITMAP *qv_logo_pixel_parent_bitmap;
extern ALLEGRO_BITMAP *qv_logo_pixel_bitmap;
extern ALLEGRO_SAMPLE *qv_logo_sample;
extern int qv_logo_tick;
extern int qv_logo_fade;
extern bool qv_logo_done;

// Loads the logo, the block picture and the sound (which may be missing) and
// builds the blocks from the logo's opaque pixels; false when a picture
// cannot be loaded or cut. At most 1024 blocks are made, and a logo smaller
// than 400 x 400 is sampled only inside itself.
bool qv_logo_setup(const char *logo_file, const char *sample_file);
void qv_logo_logic(void);
void qv_logo_render(void);
// Frees the pictures and the sound.
void qv_logo_finish(void);
// The qsort order of the blocks: greatest z first, so nearer blocks are drawn last.
int pixel_sorter(const void *a, const void *b);

#endif
