// Reading back the display's backbuffer; see backbuffer.h.
#include "support/backbuffer.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "qvf/globals.h"

// Locks the backbuffer of qvf_display read-only, so that the many single-pixel reads of a test
// need no lock of their own, and can save it as a picture. Locking fails without a display; probe
// needs one.
bool lock_backbuffer(void)
{
	return qvf_display
		&& al_lock_bitmap(al_get_backbuffer(qvf_display), ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY) != NULL;
}

void unlock_backbuffer(void)
{
	if(qvf_display && al_is_bitmap_locked(al_get_backbuffer(qvf_display)))
		al_unlock_bitmap(al_get_backbuffer(qvf_display));
}

Pixel probe(int x, int y)
{
	unsigned char r, g, b;
	al_unmap_rgb(al_get_pixel(al_get_backbuffer(qvf_display), x, y), &r, &g, &b);
	return Pixel{ r, g, b };
}

void save_backbuffer(const char *name)
{
	std::string path = std::string(SKIMTILE_BINARY_DIR) + "/" + name;
	// The lock is released for the save and taken again so that probing can go on.
	unlock_backbuffer();
	EXPECT_TRUE(al_save_bitmap(path.c_str(), al_get_backbuffer(qvf_display))) << path;
	lock_backbuffer();
}
