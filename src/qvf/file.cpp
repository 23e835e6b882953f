// Minimal stand-in for the binary file helpers.
#include "qvf/file.h"

ALLEGRO_BITMAP *qvf_load_bitmap_f(ALLEGRO_FILE *file)
{
	(void)file;
	return NULL;
}

bool qvf_save_bitmap_f(ALLEGRO_FILE *file, ALLEGRO_BITMAP *bitmap)
{
	(void)file; (void)bitmap;
	return false;
}
