// Bitmap resizing: bilinear resampling and squeezing to the display's limit.
#include "qvf/bitmap.h"
#include "qvf/globals.h"
#include <limits.h>
#include <math.h>
#include <stdio.h>

// Channel-by-channel blend: c1 + t * (c2 - c1).
static ALLEGRO_COLOR interpolate(ALLEGRO_COLOR c1, ALLEGRO_COLOR c2, float t)
{
	ALLEGRO_COLOR c;

	c.r = c1.r + t * (c2.r - c1.r);
	c.g = c1.g + t * (c2.g - c1.g);
	c.b = c1.b + t * (c2.b - c1.b);
	c.a = c1.a + t * (c2.a - c1.a);
	return c;
}

// Where the sampled position sits: the pixel before it, the one after it (the
// last pixel again at the edge of a one-pixel source) and the fraction between.
static void sample_position(int index, int new_size, int old_size, int *p0, int *p1, float *f)
{
	double s = (double)index / new_size * (old_size - 1);
	double p = floor(s);

	*p0 = (int)p;
	*p1 = *p0 + 1 < old_size ? *p0 + 1 : old_size - 1;
	*f = (float)(s - p);
}

static void resample(ALLEGRO_BITMAP *source, int width, int height)
{
	int sw = al_get_bitmap_width(source), sh = al_get_bitmap_height(source);

	for(int j = 0; j < height; j++)
	{
		int y0, y1;
		float fy;

		sample_position(j, height, sh, &y0, &y1, &fy);
		for(int i = 0; i < width; i++)
		{
			int x0, x1;
			float fx;

			sample_position(i, width, sw, &x0, &x1, &fx);
			ALLEGRO_COLOR top = interpolate(al_get_pixel(source, x0, y0), al_get_pixel(source, x1, y0), fx);
			ALLEGRO_COLOR bottom = interpolate(al_get_pixel(source, x0, y1), al_get_pixel(source, x1, y1), fx);
			al_put_pixel(i, j, interpolate(top, bottom, fy));
		}
	}
}

ALLEGRO_BITMAP *qvf_resize_bitmap(ALLEGRO_BITMAP *bitmap, int width, int height)
{
	ALLEGRO_BITMAP *result = NULL;
	ALLEGRO_STATE state;
	bool result_locked, source_locked;

	if(!bitmap)
		return NULL;
	// 1. Same size: a plain copy.
	if(width == al_get_bitmap_width(bitmap) && height == al_get_bitmap_height(bitmap))
		return al_clone_bitmap(bitmap);
	// 2. The result, with the current new-bitmap flags.
	if(width > 0 && height > 0)
		result = al_create_bitmap(width, height);
	if(!result)
	{
		printf("failed to create return bitmap\n");
		return NULL;
	}
	// 3. Lock both (reading a video source pixel by pixel unlocked is very slow).
	result_locked = al_lock_bitmap(result, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READWRITE) != NULL;
	source_locked =
		!al_is_bitmap_locked(bitmap) && al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
	al_set_target_bitmap(result);
	// 4. Every result pixel from its four source neighbours.
	resample(bitmap, width, height);
	// 5. Unlock and restore the caller's target.
	if(source_locked)
		al_unlock_bitmap(bitmap);
	if(result_locked)
		al_unlock_bitmap(result);
	al_restore_state(&state);
	return result;
}

ALLEGRO_BITMAP *qvf_squeeze_bitmap(ALLEGRO_BITMAP *bitmap, int *width, int *height)
{
	int max_size, limit, w, h, nw, nh;

	if(!bitmap)
		return NULL;
	// 1. The display's limit; without a display (or a reported limit) there is none.
	max_size = qvf_display ? al_get_display_option(qvf_display, ALLEGRO_MAX_BITMAP_SIZE) : 0;
	// The squeeze says what it found and did on standard output, for a
	// developer to see why a picture came out smaller on some display.
	printf("max size = %d\n", max_size);
	limit = max_size > 0 ? max_size : INT_MAX;
	// 2. The source's size for the caller.
	w = al_get_bitmap_width(bitmap);
	h = al_get_bitmap_height(bitmap);
	if(width)
		*width = w;
	if(height)
		*height = h;
	// 3. Each side cut to the limit.
	nw = w < limit ? w : limit;
	nh = h < limit ? h : limit;
	// 4. It fits: a copy.
	if(w <= nw && h <= nh)
	{
		printf("clone (%d, %d) (%d, %d)\n", w, h, nw, nh);
		return al_clone_bitmap(bitmap);
	}
	// 5. Too large: resized to fit.
	return qvf_resize_bitmap(bitmap, nw, nh);
}
