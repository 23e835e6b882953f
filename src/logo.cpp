// The maker's logo intro.
#include "logo.h"

#include <allegro5/allegro_primitives.h>
#include <math.h>
#include <stdlib.h>

#include "layout.h"
#include "palette.h"
#include "qvf/draw.h"
#include "qvf/globals.h"
#include "qvf/input.h"
#include "qvf/safe_file.h"
#include "qvf/sound.h"
#include "qvf/view.h"

QV_LOGO_PIXEL qv_logo_pixel[QV_LOGO_MAX_PIXELS];
int qv_logo_pixels = 0;
int qv_logo_pixel_list[QV_LOGO_MAX_PIXELS];
int qv_logo_pixel_list_size = 0;
ALLEGRO_BITMAP *qv_logo_bitmap = NULL;
ALLEGRO_BITMAP *qv_logo_pixel_parent_bitmap = NULL;
ALLEGRO_BITMAP *qv_logo_pixel_bitmap = NULL;
ALLEGRO_SAMPLE *qv_logo_sample = NULL;
int qv_logo_tick = 0;
int qv_logo_fade = 0;
bool qv_logo_done = false;

// The logo is drawn at (120, 40); its top-left 400 x 400 area is sampled at
// the centres of 10 x 10 blocks.
#define LOGO_X       120
#define LOGO_Y       40
#define LOGO_AREA    400
#define BLOCK        10
#define SOUND_TICK   180 // the sound plays and the logo fades in over 30 ticks
#define BLOCKS_END   209 // the last tick the blocks are drawn
#define FADE_START   270 // the screen darkens after this, over 60 ticks
#define DONE_AFTER   329
#define VANISH_DEPTH 640.0f

int pixel_sorter(const void *a, const void *b)
{
	float za = ((const QV_LOGO_PIXEL *)a)->z;
	float zb = ((const QV_LOGO_PIXEL *)b)->z;
	if(zb > za)
		return 1;
	if(zb < za)
		return -1;
	return 0;
}

// A block for every fully opaque sample, never more than the arrays hold.
static void sample_logo(void)
{
	int width = al_get_bitmap_width(qv_logo_bitmap);
	int height = al_get_bitmap_height(qv_logo_bitmap);
	if(!al_lock_bitmap(qv_logo_bitmap, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY))
		return;
	for(int sy = BLOCK / 2; sy < LOGO_AREA && sy < height; sy += BLOCK)
	{
		for(int sx = BLOCK / 2; sx < LOGO_AREA && sx < width && qv_logo_pixels < QV_LOGO_MAX_PIXELS; sx += BLOCK)
		{
			ALLEGRO_COLOR colour = al_get_pixel(qv_logo_bitmap, sx, sy);
			unsigned char r, g, b, a;
			al_unmap_rgba(colour, &r, &g, &b, &a);
			if(a != 255)
				continue;
			int n = qv_logo_pixels++;
			qv_logo_pixel[n].x = (float)(sx + LOGO_X - BLOCK / 2);
			qv_logo_pixel[n].y = (float)(sy + LOGO_Y - BLOCK / 2);
			qv_logo_pixel[n].colour = colour;
			qv_logo_pixel_list[qv_logo_pixel_list_size++] = n;
		}
	}
	al_unlock_bitmap(qv_logo_bitmap);
}

// The k-th block picked at random reaches the logo plane after 120 + k / 10
// ticks; later blocks come from further away, faster.
static void launch_blocks(void)
{
	for(int k = 0; k < qv_logo_pixels && qv_logo_pixel_list_size > 0; k++)
	{
		int r = rand() % qv_logo_pixel_list_size;
		QV_LOGO_PIXEL *pixel = &qv_logo_pixel[qv_logo_pixel_list[r]];
		pixel->z_speed = 5.0f + 0.05f * k;
		pixel->z = -(pixel->z_speed * (float)(120 + k / 10));
		for(int i = r; i < qv_logo_pixel_list_size - 1; i++)
			qv_logo_pixel_list[i] = qv_logo_pixel_list[i + 1];
		qv_logo_pixel_list_size--;
	}
}

bool qv_logo_setup(const char *logo_file, const char *sample_file)
{
	qv_logo_finish();
	qv_logo_pixels = 0;
	qv_logo_pixel_list_size = 0;
	qv_logo_bitmap = logo_file ? qvf_load_picture(logo_file) : NULL;
	if(!qv_logo_bitmap)
		return false;
	qv_logo_pixel_parent_bitmap = qvf_load_picture(QV_LOGO_PIXEL_FILE);
	if(!qv_logo_pixel_parent_bitmap)
		return false;
	qv_logo_pixel_bitmap = al_create_sub_bitmap(qv_logo_pixel_parent_bitmap, 1, 1, BLOCK, BLOCK);
	if(!qv_logo_pixel_bitmap)
		return false;
	qv_logo_sample = sample_file ? qvf_load_sample(sample_file) : NULL;

	sample_logo();
	launch_blocks();
	qsort(qv_logo_pixel, qv_logo_pixels, sizeof(qv_logo_pixel[0]), pixel_sorter);
	return true;
}

static bool any_pointer_down(void)
{
	for(int i = 0; i < QVF_MAX_TOUCHES; i++)
	{
		if(qvf_touch[i].active)
			return true;
	}
	return false;
}

void qv_logo_logic(void)
{
	// A block starts a whole number of steps away and comes to rest on the
	// step that reaches the plane; what float sums leave over (a hair short of
	// 0) does not hold it back another tick.
	for(int i = 0; i < qv_logo_pixels; i++)
	{
		QV_LOGO_PIXEL *pixel = &qv_logo_pixel[i];
		if(pixel->z >= 0.0f)
			continue;
		pixel->z += pixel->z_speed;
		if(pixel->z > -0.5f * pixel->z_speed)
			pixel->z = 0.0f;
	}
	qv_logo_tick++;
	qv_logo_fade++;
	if(qv_logo_tick == SOUND_TICK && qv_logo_sample)
		qvf_play_sample(qv_logo_sample, 1.0f, 0.0f, 1.0f);
	if(qv_logo_fade > DONE_AFTER)
		qv_logo_done = true;
	// A click or touch skips to the fade-out.
	if(any_pointer_down() && qv_logo_fade <= FADE_START - 1)
		qv_logo_fade = FADE_START;
}

static void render_blocks(void)
{
	if(!qv_logo_pixel_bitmap || qv_logo_tick > BLOCKS_END)
		return;
	for(int i = 0; i < qv_logo_pixels; i++)
	{
		QV_LOGO_PIXEL *pixel = &qv_logo_pixel[i];
		float s = 1.0f - fabsf(pixel->z) / VANISH_DEPTH;
		ALLEGRO_COLOR colour = al_map_rgba_f(pixel->colour.r * s, pixel->colour.g * s, pixel->colour.b * s, s);
		qvf_draw_bitmap(qv_logo_pixel_bitmap, colour, pixel->x, pixel->y, pixel->z, 0);
	}
}

void qv_logo_render(void)
{
	if(qvf_display)
	{
		al_set_clipping_rectangle(0, 0, al_get_display_width(qvf_display), al_get_display_height(qvf_display));
		al_clear_to_color(SK_COLOR_BLACK);
	}
	if(qvf_default_view)
		qvf_select_view(qvf_default_view);
	al_hold_bitmap_drawing(true);
	al_clear_to_color(SK_COLOR_WHITE);
	render_blocks();
	al_hold_bitmap_drawing(false);

	float a = 0.0f;
	if(qv_logo_tick > BLOCKS_END)
		a = 1.0f;
	else if(qv_logo_tick >= SOUND_TICK)
		a = (qv_logo_tick - SOUND_TICK) / 30.0f;
	if(qv_logo_bitmap)
		qvf_draw_bitmap(qv_logo_bitmap, sk_white_at(a), LOGO_X, LOGO_Y, 0.0f, 0);
	if(qv_logo_fade > FADE_START)
		al_draw_filled_rectangle(
			0, 0, SK_SCREEN_WIDTH, SK_SCREEN_HEIGHT, sk_black_at((qv_logo_fade - FADE_START) / 60.0f));
}

void qv_logo_finish(void)
{
	if(qv_logo_bitmap)
		al_destroy_bitmap(qv_logo_bitmap);
	qv_logo_bitmap = NULL;
	// The block picture is cut from its parent and goes first.
	if(qv_logo_pixel_bitmap)
		al_destroy_bitmap(qv_logo_pixel_bitmap);
	qv_logo_pixel_bitmap = NULL;
	if(qv_logo_pixel_parent_bitmap)
		al_destroy_bitmap(qv_logo_pixel_parent_bitmap);
	qv_logo_pixel_parent_bitmap = NULL;
	if(qv_logo_sample)
		al_destroy_sample(qv_logo_sample);
	qv_logo_sample = NULL;
}
