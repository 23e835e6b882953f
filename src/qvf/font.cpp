// Minimal stand-in for the framework font.
#include "qvf/font.h"
#include <stddef.h>

ALLEGRO_FONT *qvf_load_bitmap_font(const char *file_name)
{
	(void)file_name;
	return NULL;
}

QVF_FONT *qvf_generate_font(const char *file_name, int size, int flags)
{
	(void)file_name; (void)size; (void)flags;
	return NULL;
}

QVF_FONT *qvf_load_font(const char *file_name)
{
	(void)file_name;
	return NULL;
}

void qvf_destroy_font(QVF_FONT *font)
{
	(void)font;
}
