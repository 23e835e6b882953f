// Feeds arbitrary bytes to the tileset loader through a memory file; whatever
// loads must keep its counts inside the arrays and resolve every tile to a tile
// of the set.
#include "qvf/tilemap.h"
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <initializer_list>
#include <vector>

static void check(QVF_TILESET *tileset)
{
	if(tileset->tiles < 0 || tileset->tiles > QVF_MAX_TILES)
		abort();
	for(int i = 0; i < tileset->tiles; i++)
	{
		const QVF_TILE *tile = tileset->tile[i];
		if(!tile || !tile->animation || tile->frames < 0 || tile->frames > QVF_MAX_TILE_FRAMES)
			abort();
		for(int tick : { 0, 1, 2, 7, 1023, 1024, 5000, -3 })
		{
			int shown = qvf_get_tile(tileset, i, tick);
			if(shown < 0 || shown >= tileset->tiles)
				abort();
		}
	}
}

// The bytes of a small real animation, as a tile record begins.
static std::vector<unsigned char> animation_bytes(void)
{
	QVF_ANIMATION *animation = qvf_create_animation();
	ALLEGRO_BITMAP *bitmap = al_create_bitmap(2, 2);
	al_set_target_bitmap(bitmap);
	al_clear_to_color(al_map_rgb(10, 200, 30));
	qvf_animation_add_bitmap(animation, bitmap);
	qvf_animation_add_frame(animation, 0, 0, 0, 0, -1, -1, 0, 2, 0);
	std::vector<unsigned char> bytes(4096);
	ALLEGRO_FILE *file = al_open_memfile(bytes.data(), bytes.size(), "wb");
	qvf_save_animation_f(animation, file);
	bytes.resize((size_t)al_ftell(file));
	al_fclose(file);
	qvf_destroy_animation(animation);
	return bytes;
}

// Inputs starting with an odd byte, other than whole files (which begin with
// the magic, as the seeds do), are spliced into a file whose tiles hold a
// real animation, so that the tile fields after it are reached: the second
// byte gives the tile count, the rest is shared out among the tiles' fields and
// the tileset's tail.
static const unsigned char tileset_magic[12] = { 'Q', 'V', 'F', '_', 'T', 'I', 'L', 'E', 'S', 'E', 'T', 0 };

static std::vector<unsigned char> spliced(const uint8_t *data, size_t size)
{
	static const std::vector<unsigned char> animation = animation_bytes();
	static const unsigned char header[16] = { 'Q', 'V', 'F', '_', 'T', 'I', 'L', 'E', 'S', 'E', 'T' };
	std::vector<unsigned char> file(header, header + 16);
	int tiles = size > 1 ? data[1] % 9 : 0;
	file.push_back((unsigned char)tiles);
	file.push_back(0);
	size_t rest = size > 2 ? size - 2 : 0;
	size_t part = rest / (tiles + 1);
	const uint8_t *next = data + (size > 2 ? 2 : size);
	for(int i = 0; i < tiles; i++, next += part)
	{
		file.insert(file.end(), animation.begin(), animation.end());
		file.insert(file.end(), next, next + part);
	}
	file.insert(file.end(), next, data + size);
	return file;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	// The loader reports animations that fail on standard output.
	static bool ready = al_init() && al_init_image_addon() && freopen("/dev/null", "w", stdout);
	if(!ready || size == 0)
		return 0;
	bool whole = size >= sizeof(tileset_magic) && memcmp(data, tileset_magic, sizeof(tileset_magic)) == 0;
	std::vector<unsigned char> bytes =
		(data[0] & 1) && !whole ? spliced(data, size) : std::vector<unsigned char>(data, data + size);
	ALLEGRO_FILE *file = al_open_memfile(bytes.data(), bytes.size(), "rb");
	QVF_TILESET *tileset = qvf_load_tileset_f(file, "fuzz.qvt");
	al_fclose(file);
	if(tileset)
	{
		check(tileset);
		qvf_destroy_tileset(tileset);
	}
	return 0;
}
