// Texture atlases: small bitmaps packed in rows onto one page so that they share a
// texture. Each placed bitmap is replaced, in its owner, by a sub-bitmap of the
// page; after a display loss the page is made again and every placement repeated,
// in order, from the full bitmap that the resource manager reloaded into its owner.
#include "qvf/atlas.h"
#include "qvf/resource.h"
#include <stdlib.h>

QVF_ATLAS *qvf_atlas[QVF_MAX_ATLASES];
int qvf_atlases = 0;

static void use_copy_blender(void)
{
	al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
}

static ALLEGRO_BITMAP *make_page(int width, int height)
{
	int saved_flags = al_get_new_bitmap_flags();
	al_set_new_bitmap_flags(ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR | ALLEGRO_NO_PRESERVE_TEXTURE);
	ALLEGRO_BITMAP *page = al_create_bitmap(width, height);
	al_set_new_bitmap_flags(saved_flags);
	if(!page)
	{
		return NULL;
	}
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP | ALLEGRO_STATE_BLENDER);
	al_set_target_bitmap(page);
	use_copy_blender();
	al_clear_to_color(al_map_rgba(0, 0, 0, 0));
	al_restore_state(&state);
	return page;
}

// A tile is drawn at the eight neighbouring offsets first, so that each border
// pixel repeats the nearest edge pixel, and at the centre last.
static const int tile_offset[9][2] = { { 0, 0 }, { 2, 0 }, { 0, 2 }, { 2, 2 }, { 1, 0 }, { 1, 2 }, { 0, 1 }, { 2, 1 },
	{ 1, 1 } };

static void copy_into_cell(ALLEGRO_BITMAP *bitmap, int x, int y, int type)
{
	if(type == QVF_ATLAS_SPRITE)
	{
		al_draw_bitmap(bitmap, x + 1, y + 1, 0);
		return;
	}
	for(int i = 0; i < 9; i++)
	{
		al_draw_bitmap(bitmap, x + tile_offset[i][0], y + tile_offset[i][1], 0);
	}
}

// Copies the owner's bitmap into the next cell and returns its sub-bitmap, or
// NULL when it does not fit. Neither the owner nor the placements change.
static ALLEGRO_BITMAP *qvf_put_bitmap_on_atlas(QVF_ATLAS *atlas, ALLEGRO_BITMAP **owner, int type)
{
	ALLEGRO_BITMAP *bitmap = *owner;
	int bw = al_get_bitmap_width(bitmap);
	int bh = al_get_bitmap_height(bitmap);

	// 1. A cursor below the page: full.
	if(!atlas->page || atlas->y >= atlas->height)
	{
		return NULL;
	}

	// 2. Draw into the page with the copy blender and no transform.
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP | ALLEGRO_STATE_BLENDER | ALLEGRO_STATE_TRANSFORM);
	al_set_target_bitmap(atlas->page);
	use_copy_blender();
	ALLEGRO_TRANSFORM identity;
	al_identity_transform(&identity);
	al_use_transform(&identity);

	// 3. No room left in this row: start the next one.
	if(atlas->x + bw + 2 >= atlas->width)
	{
		atlas->x = 1;
		atlas->y += atlas->row_height;
	}

	// 4. The cell must end before the page's last column and row.
	ALLEGRO_BITMAP *sub = NULL;
	if(atlas->x + bw + 2 < atlas->width && atlas->y + bh + 2 < atlas->height)
	{
		// 5. Copy; 6. the sub-bitmap inside the border.
		copy_into_cell(bitmap, atlas->x, atlas->y, type);
		sub = al_create_sub_bitmap(atlas->page, atlas->x + 1, atlas->y + 1, bw, bh);
	}

	// 7. Advance; rows are spaced by the tallest cell placed so far.
	if(sub)
	{
		atlas->x += bw + 2;
		if(bh + 2 > atlas->row_height)
		{
			atlas->row_height = bh + 2;
		}
	}

	// 8. The caller's target, blender and transform back.
	al_restore_state(&state);
	return sub;
}

// An owner whose resource record is dropped may be freed by its caller right
// after: no atlas may keep it for a later rebuild.
static void forget_atlas_placements(void **owner)
{
	for(int i = 0; i < qvf_atlases; i++)
	{
		QVF_ATLAS *atlas = qvf_atlas[i];
		int kept = 0;
		for(int j = 0; j < atlas->count; j++)
		{
			if((void **)atlas->owner[j] != owner)
			{
				atlas->owner[kept] = atlas->owner[j];
				atlas->type[kept] = atlas->type[j];
				kept++;
			}
		}
		atlas->count = kept;
	}
}

QVF_ATLAS *qvf_create_atlas(int width, int height)
{
	qvf_resource_owner_dropped = forget_atlas_placements;
	if(qvf_atlases >= QVF_MAX_ATLASES || width <= 0 || height <= 0)
	{
		return NULL;
	}
	QVF_ATLAS *atlas = (QVF_ATLAS *)calloc(1, sizeof(QVF_ATLAS));
	if(!atlas)
	{
		return NULL;
	}
	atlas->page = make_page(width, height);
	if(!atlas->page)
	{
		free(atlas);
		return NULL;
	}
	atlas->x = 1;
	atlas->y = 1;
	atlas->width = width;
	atlas->height = height;
	qvf_atlas[qvf_atlases++] = atlas;
	return atlas;
}

void qvf_destroy_atlas(QVF_ATLAS *atlas)
{
	if(!atlas)
	{
		return;
	}
	int kept = 0;
	for(int i = 0; i < qvf_atlases; i++)
	{
		if(qvf_atlas[i] != atlas)
		{
			qvf_atlas[kept++] = qvf_atlas[i];
		}
	}
	for(int i = kept; i < qvf_atlases; i++)
	{
		qvf_atlas[i] = NULL;
	}
	qvf_atlases = kept;
	al_destroy_bitmap(atlas->page);
	free(atlas);
}

static bool is_sub_bitmap_of(ALLEGRO_BITMAP *bitmap, ALLEGRO_BITMAP *page)
{
	return page && al_is_sub_bitmap(bitmap) && al_get_parent_bitmap(bitmap) == page;
}

// Returns false, changing nothing, for a missing bitmap, an unknown type, a full
// placement list, a bitmap already on this page, or one that does not fit.
bool qvf_add_bitmap_to_atlas(QVF_ATLAS *atlas, ALLEGRO_BITMAP **owner, int type)
{
	if(!atlas || !owner || !*owner || (type != QVF_ATLAS_TILE && type != QVF_ATLAS_SPRITE))
	{
		return false;
	}
	if(atlas->count >= QVF_MAX_ATLAS_PLACEMENTS || is_sub_bitmap_of(*owner, atlas->page))
	{
		return false;
	}
	ALLEGRO_BITMAP *sub = qvf_put_bitmap_on_atlas(atlas, owner, type);
	if(!sub)
	{
		return false;
	}
	al_destroy_bitmap(*owner);
	*owner = sub;
	atlas->owner[atlas->count] = owner;
	atlas->type[atlas->count] = type;
	atlas->count++;
	return true;
}

void qvf_unload_atlases(void)
{
	for(int i = 0; i < qvf_atlases; i++)
	{
		al_destroy_bitmap(qvf_atlas[i]->page);
		qvf_atlas[i]->page = NULL;
	}
}

static bool owner_is_managed(ALLEGRO_BITMAP **owner)
{
	for(int i = 0; i < qvf_resources; i++)
	{
		if(qvf_resource[i]->owner == (void **)owner)
		{
			return true;
		}
	}
	return false;
}

static bool is_live_page(ALLEGRO_BITMAP *bitmap)
{
	for(int i = 0; i < qvf_atlases; i++)
	{
		if(qvf_atlas[i]->page && qvf_atlas[i]->page == bitmap)
		{
			return true;
		}
	}
	return false;
}

// A placement is repeated only from a bitmap that can be drawn: the owner must
// still be managed (an unmanaged owner may be gone), the reload must have
// worked, and a sub-bitmap must come from another page that exists now.
static bool can_place_again(QVF_ATLAS *atlas, ALLEGRO_BITMAP **owner)
{
	if(!owner_is_managed(owner) || !*owner)
	{
		return false;
	}
	ALLEGRO_BITMAP *bitmap = *owner;
	if(!al_is_sub_bitmap(bitmap))
	{
		return true;
	}
	ALLEGRO_BITMAP *parent = al_get_parent_bitmap(bitmap);
	return parent != atlas->page && is_live_page(parent);
}

static void place_again(QVF_ATLAS *atlas, int index)
{
	ALLEGRO_BITMAP **owner = atlas->owner[index];
	if(!can_place_again(atlas, owner))
	{
		return;
	}
	ALLEGRO_BITMAP *sub = qvf_put_bitmap_on_atlas(atlas, owner, atlas->type[index]);
	if(sub)
	{
		al_destroy_bitmap(*owner);
		*owner = sub;
	}
}

// Pages that still exist were never unloaded and keep their layout as they are.
bool qvf_rebuild_atlases(void)
{
	for(int i = 0; i < qvf_atlases; i++)
	{
		QVF_ATLAS *atlas = qvf_atlas[i];
		if(atlas->page)
		{
			continue;
		}
		atlas->page = make_page(atlas->width, atlas->height);
		if(!atlas->page)
		{
			return false;
		}
		atlas->x = 1;
		atlas->y = 1;
		atlas->row_height = 0;
		for(int j = 0; j < atlas->count; j++)
		{
			place_again(atlas, j);
		}
	}
	return true;
}
