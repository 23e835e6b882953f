// Minimal stand-in for the texture atlases.
#include "qvf/atlas.h"
#include <stddef.h>

QVF_ATLAS *qvf_atlas[QVF_MAX_ATLASES];
int qvf_atlases = 0;

QVF_ATLAS *qvf_create_atlas(int width, int height)
{
	(void)width; (void)height;
	return NULL;
}

void qvf_destroy_atlas(QVF_ATLAS *atlas)
{
	(void)atlas;
}

bool qvf_add_bitmap_to_atlas(QVF_ATLAS *atlas, ALLEGRO_BITMAP **owner, int type)
{
	(void)atlas; (void)type;
	return owner && *owner;
}

void qvf_unload_atlases(void)
{
}

bool qvf_rebuild_atlases(void)
{
	return true;
}
