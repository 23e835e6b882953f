// Pictures of a window; the pixels come from support/x11_window.
#include "support/window_shot.h"

#include <allegro5/allegro.h>

#include "support/x11_window.h"

bool window_shot_take(unsigned long window, WINDOW_SHOT *shot)
{
	std::vector<unsigned> pixels;
	if(!x11_window_pixels(window, &shot->width, &shot->height, &pixels))
		return false;
	shot->pixels.assign(pixels.begin(), pixels.end());
	return true;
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

int window_shot_count(const WINDOW_SHOT *shot, float x0, float y0, float x1, float y1, bool (*test)(uint32_t pixel))
{
	if(!shot || shot->width <= 0 || shot->height <= 0)
		return 0;
	float sx = shot->width / 640.0f, sy = shot->height / 480.0f;
	float scale = sx < sy ? sx : sy;
	float left = (shot->width - 640.0f * scale) / 2, top = (shot->height - 480.0f * scale) / 2;
	int count = 0;
	for(int y = (int)(top + y0 * scale); y < (int)(top + y1 * scale) && y < shot->height; y++)
		for(int x = (int)(left + x0 * scale); x < (int)(left + x1 * scale) && x < shot->width; x++)
		{
			if(x >= 0 && y >= 0 && test(shot->pixels[(size_t)y * shot->width + x]))
				count++;
		}
	return count;
}
