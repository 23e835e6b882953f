// Pictures of a known pattern; see pixel_pattern.h.
#include "support/pixel_pattern.h"

// Each pixel follows from x, y and the seed alone, so no reference picture is kept: make_pattern
// draws the formula into a bitmap, save_pattern writes such a bitmap to a file, and has_pattern
// works the formula out again for each pixel and stops at the first difference. With seed 0, the
// sum at (1, 4) is 7, so that pixel is transparent, while (4, 1) gives 13 and is opaque, which
// tells swapped axes apart.
ALLEGRO_COLOR pattern_pixel(int x, int y, int seed)
{
	if((x * 3 + y + seed) % 7 == 0)
	{
		return al_map_rgba(0, 0, 0, 0);
	}
	return al_map_rgb((x * 53 + seed * 31) & 255, (y * 71 + seed * 17) & 255, (x * y * 13 + seed * 5) & 255);
}

bool same_color(ALLEGRO_COLOR a, ALLEGRO_COLOR b)
{
	// ALLEGRO_COLOR holds floats, which can differ slightly after a trip through a file's bytes.
	unsigned char ar, ag, ab, aa, br, bg, bb, ba;
	al_unmap_rgba(a, &ar, &ag, &ab, &aa);
	al_unmap_rgba(b, &br, &bg, &bb, &ba);
	return ar == br && ag == bg && ab == bb && aa == ba;
}

ALLEGRO_BITMAP *make_pattern(int w, int h, int seed)
{
	ALLEGRO_BITMAP *bitmap = al_create_bitmap(w, h);
	if(!bitmap)
		return NULL;
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
	al_set_target_bitmap(bitmap);
	for(int y = 0; y < h; y++)
		for(int x = 0; x < w; x++)
			al_put_pixel(x, y, pattern_pixel(x, y, seed));
	al_restore_state(&state);
	return bitmap;
}

void save_pattern(const std::string &path, int w, int h, int seed)
{
	int flags = al_get_new_bitmap_flags();
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_BITMAP *bitmap = make_pattern(w, h, seed);
	// The flags go back before the assertions, because a failed ASSERT returns from here at once.
	al_set_new_bitmap_flags(flags);
	ASSERT_NE(bitmap, nullptr);
	ASSERT_TRUE(al_save_bitmap(path.c_str(), bitmap));
	al_destroy_bitmap(bitmap);
}

::testing::AssertionResult has_pattern(ALLEGRO_BITMAP *bitmap, int w, int h, int seed)
{
	if(!bitmap)
		return ::testing::AssertionFailure() << "no bitmap";
	if(al_get_bitmap_width(bitmap) != w || al_get_bitmap_height(bitmap) != h)
		return ::testing::AssertionFailure()
			<< "size " << al_get_bitmap_width(bitmap) << "x" << al_get_bitmap_height(bitmap);
	for(int y = 0; y < h; y++)
		for(int x = 0; x < w; x++)
			if(!same_color(al_get_pixel(bitmap, x, y), pattern_pixel(x, y, seed)))
				return ::testing::AssertionFailure() << "pixel " << x << "," << y;
	return ::testing::AssertionSuccess();
}
