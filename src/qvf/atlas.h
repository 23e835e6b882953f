// Texture atlases: small bitmaps packed onto shared pages, handed back to their
// owners as sub-bitmaps, and rebuilt with the same layout after a display loss.
#ifndef QVF_ATLAS_H
#define QVF_ATLAS_H

#include <allegro5/allegro.h>

typedef struct QVF_ATLAS QVF_ATLAS;

void qvf_unload_atlases(void);
bool qvf_rebuild_atlases(void);

#endif
