// X11 is opened at run time, so the tests need no extra link libraries.
#include "support/window_shot.h"

#include <allegro5/allegro.h>
#include <dlfcn.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

typedef struct SHOT_API
{
	Display *(*open_display)(const char *);
	int (*close_display)(Display *);
	Status (*get_window_attributes)(Display *, Window, XWindowAttributes *);
	XImage *(*get_image)(Display *, Drawable, int, int, unsigned int, unsigned int, unsigned long, int);
} SHOT_API;

static bool load_api(SHOT_API *api)
{
	static void *library = NULL;
	if(!library)
		library = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
	if(!library)
		return false;
	api->open_display = (Display * (*)(const char *)) dlsym(library, "XOpenDisplay");
	api->close_display = (int (*)(Display *))dlsym(library, "XCloseDisplay");
	api->get_window_attributes =
		(Status(*)(Display *, Window, XWindowAttributes *))dlsym(library, "XGetWindowAttributes");
	api->get_image = (XImage * (*)(Display *, Drawable, int, int, unsigned int, unsigned int, unsigned long, int))
		dlsym(library, "XGetImage");
	return api->open_display && api->close_display && api->get_window_attributes && api->get_image;
}

// One colour channel of a pixel, scaled to 0-255 by its mask.
static uint32_t channel(unsigned long pixel, unsigned long mask)
{
	if(!mask)
		return 0;
	int shift = 0;
	while(!((mask >> shift) & 1))
		shift++;
	unsigned long max = mask >> shift;
	return (uint32_t)(((pixel & mask) >> shift) * 255 / max);
}

bool window_shot_take(unsigned long window, WINDOW_SHOT *shot)
{
	SHOT_API api;
	if(!load_api(&api))
		return false;
	Display *display = api.open_display(NULL);
	if(!display)
		return false;
	XWindowAttributes attributes;
	XImage *image = NULL;
	if(api.get_window_attributes(display, (Window)window, &attributes) && attributes.width > 0 && attributes.height > 0)
		image = api.get_image(display, (Window)window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
	if(image)
	{
		shot->width = image->width;
		shot->height = image->height;
		shot->pixels.resize((size_t)shot->width * shot->height);
		for(int y = 0; y < shot->height; y++)
			for(int x = 0; x < shot->width; x++)
			{
				unsigned long pixel = image->f.get_pixel(image, x, y);
				shot->pixels[(size_t)y * shot->width + x] = channel(pixel, image->red_mask) << 16
					| channel(pixel, image->green_mask) << 8 | channel(pixel, image->blue_mask);
			}
		image->f.destroy_image(image);
	}
	api.close_display(display);
	return image != NULL;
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
