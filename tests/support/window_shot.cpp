// Pictures of a window; the pixels come from support/x11_window.
#include "support/window_shot.h"

#include <allegro5/allegro.h>
#include <math.h>
#include <stdlib.h>
#include <time.h>

#include <utility>

#include "support/e2e_xdotool.h"
#include "support/x11_window.h"

// Takes a window's pixels, saves them, measures them and waits for a wanted picture. A WINDOW_SHOT
// holds its pixels row by row, with red in bits 16 to 23, green below it and blue lowest.
// Positions are given on the 640 by 480 screen, and view_mapping turns them into window pixels.
// The waiting functions take picture after picture and judge them with a test that the caller
// passes in.
bool window_shot_take(unsigned long window, WINDOW_SHOT *shot)
{
	return x11_window_pixels(window, &shot->width, &shot->height, &shot->pixels);
}

bool window_shot_save(const WINDOW_SHOT *shot, const std::string &path)
{
	int flags = al_get_new_bitmap_flags();
	// A memory bitmap needs no display. The old flags return before the result is checked, so a
	// failure leaves them as they were.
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
			// The pitch may be larger than the row or negative, so each row is found through it.
			uint8_t *row = (uint8_t *)region->data + y * region->pitch;
			for(int x = 0; x < shot->width; x++)
			{
				uint32_t p = shot->pixels[(size_t)y * shot->width + x];
				// This format lies in memory as red, green, blue, alpha on a little-endian
				// machine: 0x202060 becomes 32, 32, 96, 255.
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
		// The picture is tested at least once, even with a timeout of 0. Only the sleeps are
		// counted, so a timeout of 1 allows five pictures and takes somewhat longer than a second.
		if(shows(*picture) || waited >= timeout)
			return shows(*picture);
		e2e_sleep(0.25);
	}
}

static double seconds(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

double window_shot_luminance(const WINDOW_SHOT &shot)
{
	double sum = 0;
	for(uint32_t p : shot.pixels)
		sum += ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3.0;
	return shot.pixels.empty() ? 0 : sum / shot.pixels.size();
}

float window_shot_changed(const WINDOW_SHOT &a, const WINDOW_SHOT &b)
{
	size_t differ = 0;
	for(size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); i++)
	{
		uint32_t p = a.pixels[i], q = b.pixels[i];
		// A pixel counts once, as soon as one channel differs by more than 40; smaller shifts are
		// ignored.
		for(int shift : { 0, 8, 16 })
			if(abs((int)(p >> shift & 0xFF) - (int)(q >> shift & 0xFF)) > 40)
			{
				differ++;
				break;
			}
	}
	return a.pixels.empty() ? 0 : (float)differ / a.pixels.size();
}

static bool same_screen(const WINDOW_SHOT &a, const WINDOW_SHOT &b)
{
	if(a.width != b.width || a.height != b.height || a.pixels.empty())
		return false;
	// Small movement is allowed: the mean brightness may differ by less than half a step and under
	// a tenth of the pixels may change.
	return fabs(window_shot_luminance(a) - window_shot_luminance(b)) < 0.5 && window_shot_changed(a, b) < 0.1f;
}

// Pictures until `shows` holds of one that stands still against the one
// taken half a second before it.
static bool wait_still_showing(
	unsigned long window, bool (*shows)(const WINDOW_SHOT &), double timeout, WINDOW_SHOT *out)
{
	std::vector<std::pair<double, WINDOW_SHOT>> taken;
	WINDOW_SHOT picture;
	double end = seconds() + timeout;
	for(;;)
	{
		double now = seconds();
		if(window_shot_take(window, &picture))
		{
			// Leaves in front the newest picture that is at least half a second old. At 2.0, with
			// pictures from 1.3, 1.4, 1.5 and 1.6, the first two go and 1.5 is compared.
			while(taken.size() > 1 && taken[1].first <= now - 0.5)
				taken.erase(taken.begin());
			if(!taken.empty() && taken[0].first <= now - 0.5 && (!shows || shows(picture))
				&& same_screen(taken[0].second, picture))
			{
				if(out)
					*out = picture;
				return true;
			}
			taken.push_back({ now, picture });
		}
		if(now > end)
		{
			// After a timeout the caller still gets the last picture taken, to see what was there
			// instead.
			if(out)
				*out = picture;
			return false;
		}
		e2e_sleep(0.1);
	}
}

bool window_shot_wait_still(unsigned long window, double timeout, bool (*shows)(const WINDOW_SHOT &), WINDOW_SHOT *out)
{
	return wait_still_showing(window, shows, timeout, out);
}

bool window_shot_title_backdrop(uint32_t p)
{
	int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
	return r >= 30 && r <= 34 && g >= 30 && g <= 34 && b >= 94 && b <= 98;
}

bool window_shot_shows_title(const WINDOW_SHOT &shot)
{
	// More than a third of the window must have the backdrop colour: in a 640 by 480 window, over
	// 102400 of 307200 pixels.
	return !shot.pixels.empty()
		&& window_shot_count(&shot, 0, 0, 640, 480, window_shot_title_backdrop) * 3 > (int)shot.pixels.size();
}

bool window_shot_shows_play(const WINDOW_SHOT &shot)
{
	// Less than one pixel in a hundred may have the title's colour, and the brightness limit rules
	// out a dark screen.
	return !shot.pixels.empty()
		&& window_shot_count(&shot, 0, 0, 640, 480, window_shot_title_backdrop) * 100 < (int)shot.pixels.size()
		&& window_shot_luminance(shot) > 40;
}

bool window_shot_wait_title(unsigned long window, const std::string &path, double timeout)
{
	WINDOW_SHOT picture;
	if(wait_still_showing(window, window_shot_shows_title, timeout, &picture))
		return true;
	if(!picture.pixels.empty())
		window_shot_save(&picture, path);
	return false;
}

// The program's letterboxed view of its 640x480 screen in the window.
static void view_mapping(const WINDOW_SHOT *shot, float *scale, float *left, float *top)
{
	// The smaller ratio fits the whole screen in, and the rest is split into equal bars. A 1280 by
	// 720 window gives 2 and 1.5, so the scale is 1.5, left is 160 and top is 0.
	float sx = shot->width / 640.0f, sy = shot->height / 480.0f;
	*scale = sx < sy ? sx : sy;
	*left = (shot->width - 640.0f * *scale) / 2;
	*top = (shot->height - 480.0f * *scale) / 2;
}

float window_shot_scale(const WINDOW_SHOT *shot)
{
	float scale, left, top;
	view_mapping(shot, &scale, &left, &top);
	return scale;
}

uint32_t window_shot_at(const WINDOW_SHOT *shot, float vx, float vy)
{
	float scale, left, top;
	view_mapping(shot, &scale, &left, &top);
	int x = (int)(left + vx * scale), y = (int)(top + vy * scale);
	// A point outside the window reads as 0, the same as black.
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
	// The right and bottom edges are left out, so rectangles that touch do not count a pixel
	// twice.
	for(int y = (int)(top + y0 * scale); y < (int)(top + y1 * scale) && y < shot->height; y++)
		for(int x = (int)(left + x0 * scale); x < (int)(left + x1 * scale) && x < shot->width; x++)
		{
			if(x >= 0 && y >= 0 && test(shot->pixels[(size_t)y * shot->width + x]))
				count++;
		}
	return count;
}
