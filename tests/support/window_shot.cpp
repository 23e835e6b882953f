// Pictures of a window; the pixels come from support/x11_window.
#include "support/window_shot.h"

#include <allegro5/allegro.h>

#include "support/e2e_xdotool.h"
#include "support/x11_window.h"

bool window_shot_take(unsigned long window, WINDOW_SHOT *shot)
{
	return x11_window_pixels(window, &shot->width, &shot->height, &shot->pixels);
}

bool window_shot_save(const WINDOW_SHOT *shot, const std::string &path)
{
	int flags = al_get_new_bitmap_flags();
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_BITMAP *bitmap = al_create_bitmap(shot->width, shot->height);
	al_set_new_bitmap_flags(flags);
	if(!bitmap)
		return false;
	ALLEGRO_LOCKED_REGION *region = al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_WRITEONLY);
	if(region)
	{
		for(int y = 0; y < shot->height; y++)
		{
			uint8_t *row = (uint8_t *)region->data + y * region->pitch;
			for(int x = 0; x < shot->width; x++)
			{
				uint32_t p = shot->pixels[(size_t)y * shot->width + x];
				row[4 * x] = (uint8_t)(p >> 16);
				row[4 * x + 1] = (uint8_t)(p >> 8);
				row[4 * x + 2] = (uint8_t)p;
				row[4 * x + 3] = 255;
			}
		}
		al_unlock_bitmap(bitmap);
	}
	bool saved = region && al_save_bitmap(path.c_str(), bitmap);
	al_destroy_bitmap(bitmap);
	return saved;
}

bool window_shot(unsigned long window, const std::string &path, WINDOW_SHOT *shot)
{
	WINDOW_SHOT own;
	WINDOW_SHOT *target = shot ? shot : &own;
	return window_shot_take(window, target) && window_shot_save(target, path);
}

bool window_shot_wait(
	unsigned long window, const std::string &path, bool (*shows)(const WINDOW_SHOT &), double timeout, WINDOW_SHOT *out)
{
	WINDOW_SHOT own;
	WINDOW_SHOT *picture = out ? out : &own;
	for(double waited = 0;; waited += 0.25)
	{
		if(!window_shot(window, path, picture))
			return false;
		if(shows(*picture) || waited >= timeout)
			return shows(*picture);
		e2e_sleep(0.25);
	}
}

// The program's letterboxed view of its 640x480 screen in the window.
static void view_mapping(const WINDOW_SHOT *shot, float *scale, float *left, float *top)
{
	float sx = shot->width / 640.0f, sy = shot->height / 480.0f;
	*scale = sx < sy ? sx : sy;
	*left = (shot->width - 640.0f * *scale) / 2;
	*top = (shot->height - 480.0f * *scale) / 2;
}

uint32_t window_shot_at(const WINDOW_SHOT *shot, float vx, float vy)
{
	float scale, left, top;
	view_mapping(shot, &scale, &left, &top);
	int x = (int)(left + vx * scale), y = (int)(top + vy * scale);
	if(x < 0 || y < 0 || x >= shot->width || y >= shot->height)
		return 0;
	return shot->pixels[(size_t)y * shot->width + x];
}

int window_shot_count(const WINDOW_SHOT *shot, float x0, float y0, float x1, float y1, bool (*test)(uint32_t pixel))
{
	if(!shot || shot->width <= 0 || shot->height <= 0)
		return 0;
	float scale, left, top;
	view_mapping(shot, &scale, &left, &top);
	int count = 0;
	for(int y = (int)(top + y0 * scale); y < (int)(top + y1 * scale) && y < shot->height; y++)
		for(int x = (int)(left + x0 * scale); x < (int)(left + x1 * scale) && x < shot->width; x++)
		{
			if(x >= 0 && y >= 0 && test(shot->pixels[(size_t)y * shot->width + x]))
				count++;
		}
	return count;
}
