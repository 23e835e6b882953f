// Feeds arbitrary bytes to the tilemap loader through a memory file; whatever
// loads must hold tile numbers a tileset can have, write back to a file that
// reads the same, and draw with a small tileset into a memory bitmap.
#include "qvf/qvf.h"
#include "qvf/tilemap.h"
#include "qvf/view.h"
#include <allegro5/allegro_memfile.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

static void check(const QVF_TILEMAP *tilemap)
{
	if(tilemap->layers < 0 || tilemap->layers > QVF_MAX_TILEMAP_LAYERS)
		abort();
	for(int i = 0; i < tilemap->layers; i++)
	{
		const QVF_TILEMAP_LAYER *layer = tilemap->layer[i];
		if(!layer || layer->width < 0 || layer->height < 0)
			abort();
		for(int r = 0; r < layer->height; r++)
			for(int c = 0; c < layer->width; c++)
				if(layer->data[r][c] < 0 || layer->data[r][c] >= QVF_MAX_TILES)
					abort();
	}
}

// The bytes the writer makes; the size is bounded by the input's.
static std::vector<unsigned char> save(QVF_TILEMAP *tilemap, size_t room)
{
	std::vector<unsigned char> bytes(room);
	ALLEGRO_FILE *file = al_open_memfile(bytes.data(), bytes.size(), "wb");
	if(!qvf_save_tilemap_f(tilemap, file))
		abort();
	bytes.resize((size_t)al_ftell(file));
	al_fclose(file);
	return bytes;
}

static QVF_TILEMAP *load(unsigned char *bytes, size_t size)
{
	ALLEGRO_FILE *file = al_open_memfile(bytes, size, "rb");
	QVF_TILEMAP *tilemap = qvf_load_tilemap_f(file);
	al_fclose(file);
	return tilemap;
}

// Four 4 x 4 tiles; tile 3 cycles through the others and one that is missing.
static QVF_TILESET *small_tileset(void)
{
	QVF_TILESET *tileset = qvf_create_tileset(4, 4);
	for(int i = 0; i < 4; i++)
	{
		QVF_ANIMATION *animation = qvf_create_animation();
		ALLEGRO_BITMAP *bitmap = al_create_bitmap(4, 4);
		al_set_target_bitmap(bitmap);
		al_clear_to_color(al_map_rgba(60 * i, 255 - 60 * i, 90, 200));
		qvf_animation_add_bitmap(animation, bitmap);
		qvf_animation_add_frame(animation, 0, 0, 0, 0, -1, -1, 0, 1, 0);
		qvf_add_tile(tileset, animation);
	}
	const int16_t cycle[4] = { 1, 2, 0, 9 };
	memcpy(tileset->tile[3]->frame, cycle, sizeof(cycle));
	tileset->tile[3]->frames = 4;
	tileset->tile[3]->flags = QVF_TILE_FLAG_ANIMATED;
	return tileset;
}

// Draws the first layers; projected layers of tiny cells are left out, since
// the cells they visit grow with the screen over the cell size, and so are
// giant cells.
static void draw(QVF_TILEMAP *tilemap, QVF_TILESET *tileset, ALLEGRO_BITMAP *screen)
{
	al_set_target_bitmap(screen);
	for(int i = 0; i < tilemap->layers && i < 4; i++)
	{
		const QVF_TILEMAP_LAYER *layer = tilemap->layer[i];
		float size = fabsf(layer->scale);
		if(size > 64 || (!(layer->flags & QVF_TILEMAP_LAYER_FLAG_STATIC) && size < 0.25f))
			continue;
		qvf_render_tilemap(tilemap, tileset, i, i, -37.0f * i, 1e4f * i, 0, al_map_rgba_f(1, 1, 1, 1));
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static bool ready = al_init();
	static QVF_TILESET *tileset;
	static ALLEGRO_BITMAP *screen;
	if(!ready || size == 0)
		return 0;
	if(!tileset)
	{
		al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
		tileset = small_tileset();
		screen = al_create_bitmap(32, 24);
		qvf_virtual_display_width = 32;
		qvf_virtual_display_height = 24;
	}
	std::vector<unsigned char> copy(data, data + size);
	QVF_TILEMAP *tilemap = load(copy.data(), size);
	if(tilemap)
	{
		check(tilemap);
		// Text floats come back in their "%f" form, up to 48 bytes each.
		std::vector<unsigned char> first = save(tilemap, size + 16384);
		QVF_TILEMAP *again = load(first.data(), first.size());
		if(!again)
			abort();
		std::vector<unsigned char> second = save(again, first.size() + 16384);
		if(second != first)
			abort();
		qvf_destroy_tilemap(again);
		draw(tilemap, tileset, screen);
		qvf_destroy_tilemap(tilemap);
	}
	return 0;
}
