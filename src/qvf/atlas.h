// Texture atlases: small bitmaps packed onto shared pages, handed back to their
// owners as sub-bitmaps, and rebuilt with the same layout after a display loss.
//
// Place only bitmaps loaded through the resource manager: the rebuild repeats a
// placement only from a managed owner's freshly reloaded bitmap, and destroying a
// managed object drops its placements. qvf_add_bitmap_to_atlas returns false,
// changing nothing, when the bitmap does not fit, when the atlas already holds
// QVF_MAX_ATLAS_PLACEMENTS placements, or when the bitmap is already on its page;
// qvf_create_atlas returns NULL when QVF_MAX_ATLASES atlases exist.
#ifndef QVF_ATLAS_H
#define QVF_ATLAS_H

#include <allegro5/allegro.h>

#define QVF_ATLAS_TILE           0
#define QVF_ATLAS_SPRITE         1
#define QVF_MAX_ATLASES          32
#define QVF_MAX_ATLAS_PLACEMENTS 1024

typedef struct QVF_ATLAS
{
	ALLEGRO_BITMAP *page;
	int x, y;
	int width, height;
	int row_height;
	ALLEGRO_BITMAP **owner[QVF_MAX_ATLAS_PLACEMENTS];
	int type[QVF_MAX_ATLAS_PLACEMENTS];
	int count;
} QVF_ATLAS;

extern QVF_ATLAS *qvf_atlas[QVF_MAX_ATLASES];
extern int qvf_atlases;

QVF_ATLAS *qvf_create_atlas(int width, int height);
void qvf_destroy_atlas(QVF_ATLAS *atlas);
bool qvf_add_bitmap_to_atlas(QVF_ATLAS *atlas, ALLEGRO_BITMAP **owner, int type);
void qvf_unload_atlases(void);
bool qvf_rebuild_atlases(void);

#endif
