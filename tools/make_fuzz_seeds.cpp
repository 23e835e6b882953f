// Writes the seed files of the fuzz targets: a few small, valid files of each
// format the targets feed, each made by the program's own writers, so that a
// fuzzing run starts from inputs its loader accepts. Deterministic: the same
// build writes the same bytes.
//
//   make_fuzz_seeds FOLDER
//
// writes FOLDER/<target>/<name> for every target below (tests/fuzz/seeds is
// the folder the fuzz runs read). The leaderboard replies are written by
// tools/make_reply_seeds.py, with the leaderboard server's own code.
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "dictionary.h"
#include "profile.h"
#include "qvf/animation.h"
#include "qvf/collision_tilemap.h"
#include "qvf/font.h"
#include "qvf/tilemap.h"
#include "qvf/vector.h"

typedef std::vector<unsigned char> Bytes;

// Room for the largest seed written through memory.
#define SEED_ROOM (1 << 20)

static std::string seed_folder;

static std::string target_folder(const char *target)
{
	std::string folder = seed_folder + "/" + target;
	al_make_directory(folder.c_str());
	return folder;
}

static bool write_bytes(const std::string &path, const Bytes &bytes)
{
	FILE *file = fopen(path.c_str(), "wb");
	if(!file)
		return false;
	bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
	return fclose(file) == 0 && ok;
}

// What a writer puts into a memory file; empty when it fails.
template <typename T>
static Bytes written(T *thing, int (*writer)(T *, ALLEGRO_FILE *))
{
	Bytes buffer(SEED_ROOM);
	ALLEGRO_FILE *file = al_open_memfile(buffer.data(), (int64_t)buffer.size(), "wb");
	if(!file)
		return Bytes();
	bool ok = writer(thing, file);
	int64_t size = al_ftell(file);
	al_fclose(file);
	if(!ok || size <= 0)
		return Bytes();
	buffer.resize((size_t)size);
	return buffer;
}

template <typename T>
static bool seed(const char *target, const char *name, T *thing, int (*writer)(T *, ALLEGRO_FILE *))
{
	Bytes bytes = written(thing, writer);
	bool ok = !bytes.empty() && write_bytes(target_folder(target) + "/" + name, bytes);
	if(!ok)
		fprintf(stderr, "make_fuzz_seeds: could not write %s/%s\n", target, name);
	return ok;
}

// The writers of the formats, in the form `written` takes.
static int animation_writer(QVF_ANIMATION *animation, ALLEGRO_FILE *file)
{
	return qvf_save_animation_f(animation, file);
}

static int profiles_writer(SK_PROFILES *table, ALLEGRO_FILE *file)
{
	return sk_save_profiles_f(table, file);
}

// A small picture in a few colours, the same every run.
static ALLEGRO_BITMAP *picture(int w, int h, int seed)
{
	ALLEGRO_BITMAP *bitmap = al_create_bitmap(w, h);
	if(!bitmap)
		return NULL;
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
	al_set_target_bitmap(bitmap);
	for(int y = 0; y < h; y++)
	{
		for(int x = 0; x < w; x++)
		{
			int v = (x * 37 + y * 91 + seed * 53) & 255;
			al_put_pixel(x, y, (x + y + seed) % 5 ? al_map_rgba(v, 255 - v, 40 * seed, 255) : al_map_rgba(0, 0, 0, 0));
		}
	}
	al_restore_state(&state);
	return bitmap;
}

static QVF_ANIMATION *one_frame_animation(int w, int h, int seed)
{
	QVF_ANIMATION *animation = qvf_create_animation();
	if(!animation)
		return NULL;
	qvf_animation_add_bitmap(animation, picture(w, h, seed));
	qvf_animation_add_frame(animation, 0, 0, 0, 0, -1, -1, 0, 1, 0);
	return animation;
}

// Animations: one frame; two bitmaps with mirrored frames, a frame never shown
// and the once flag; none at all.
static bool animation_seeds(void)
{
	const char *target = "fuzz_animation";
	QVF_ANIMATION *one = one_frame_animation(3, 2, 1);
	QVF_ANIMATION *two = qvf_create_animation();
	QVF_ANIMATION *none = qvf_create_animation();
	bool ok = one && two && none;
	if(ok)
	{
		qvf_animation_add_bitmap(two, picture(4, 3, 2));
		qvf_animation_add_bitmap(two, picture(2, 5, 3));
		qvf_animation_add_frame(two, 0, 1.5f, -2, 0, -1, -1, 0.25f, 3, 0);
		qvf_animation_add_frame(two, 1, 10, 0, 5, 20, 6, 0, 2, QVF_ANIMATION_FRAME_FLAG_FLIP_H);
		qvf_animation_add_frame(two, 1, 0, 0, 0, 0, 0, 0, 0, QVF_ANIMATION_FRAME_FLAG_FLIP_V);
		two->flags = QVF_ANIMATION_FLAG_ONCE;
		ok = seed(target, "one_frame.qva", one, animation_writer)
			&& seed(target, "two_bitmaps.qva", two, animation_writer)
			&& seed(target, "empty.qva", none, animation_writer);
	}
	qvf_destroy_animation(one);
	qvf_destroy_animation(two);
	qvf_destroy_animation(none);
	return ok;
}

// Collision objects: the target takes the spacing of the edge points from the
// byte after the file.
static bool collision_seed(const char *name, QVF_COLLISION_OBJECT *object, int spacing)
{
	Bytes bytes = object ? written(object, qvf_save_collision_object_f) : Bytes();
	bytes.push_back((unsigned char)spacing);
	bool ok = bytes.size() > 1 && write_bytes(target_folder("fuzz_collision") + "/" + name, bytes);
	if(!ok)
		fprintf(stderr, "make_fuzz_seeds: could not write fuzz_collision/%s\n", name);
	return ok;
}

static bool collision_seeds(void)
{
	QVF_COLLISION_OBJECT *box = qvf_create_collision_object(4, 12, 28, 20, 8, 8, 0);
	QVF_COLLISION_OBJECT *wide = qvf_create_collision_object(-3, 0, 64, 7, 16, 4, 5);
	bool ok = collision_seed("box.cob", box, 8) && collision_seed("wide.cob", wide, 4);
	qvf_destroy_collision_object(box);
	qvf_destroy_collision_object(wide);
	return ok;
}

// Collision tilemaps: flags only; values and height maps; height maps only.
static bool collision_tilemap_seeds(void)
{
	const char *target = "fuzz_collision_tilemap";
	QVF_COLLISION_TILEMAP *flat = qvf_create_collision_tilemap(3, 2, 16, 16);
	QVF_COLLISION_TILEMAP *both = qvf_create_collision_tilemap(2, 2, 8, 4);
	QVF_COLLISION_TILEMAP *ramps = qvf_create_collision_tilemap(4, 1, 6, 6);
	bool ok = flat && both && ramps;
	if(ok)
	{
		const int flags[6] = { 0, QVF_COLLISION_FLAG_SOLID_TOP, QVF_COLLISION_FLAG_SOLID_LEFT,
			QVF_COLLISION_FLAG_SOLID_RIGHT, QVF_COLLISION_FLAG_SOLID_BOTTOM, 15 };
		for(int i = 0; i < 6; i++)
			flat->tile[i / 3][i % 3].flags = flags[i];

		both->flags = QVF_COLLISION_TILEMAP_FLAG_USER_DATA | QVF_COLLISION_TILEMAP_FLAG_SLOPES;
		QVF_COLLISION_TILE *ramp = &both->tile[1][0];
		ramp->flags = QVF_COLLISION_FLAG_SOLID_TOP | QVF_COLLISION_FLAG_SLOPE;
		ramp->slope = (int8_t *)malloc(8);
		for(int i = 0; ramp->slope && i < 8; i++)
			ramp->slope[i] = (int8_t)(7 - i);
		ramp->data = (int32_t *)malloc(3 * sizeof(int32_t));
		if(ramp->data)
		{
			ramp->data[0] = 7;
			ramp->data[1] = -1;
			ramp->data[2] = 300;
			ramp->data_count = 3;
		}
		both->tile[1][1].flags = QVF_COLLISION_FLAG_SOLID_TOP;
		both->tile[0][1].data = (int32_t *)malloc(sizeof(int32_t));
		if(both->tile[0][1].data)
			both->tile[0][1].data[0] = 42;

		ramps->flags = QVF_COLLISION_TILEMAP_FLAG_SLOPES;
		for(int i = 0; i < 4; i++)
		{
			QVF_COLLISION_TILE *tile = &ramps->tile[0][i];
			tile->flags =
				i == 3 ? QVF_COLLISION_FLAG_SOLID_TOP : QVF_COLLISION_FLAG_SOLID_TOP | QVF_COLLISION_FLAG_SLOPE;
			if(i == 3)
				continue;
			tile->slope = (int8_t *)malloc(6);
			for(int j = 0; tile->slope && j < 6; j++)
				tile->slope[j] = (int8_t)(i == 0 ? 5 - j : i == 1 ? j : 3);
		}
		ok = ramp->slope && ramp->data && both->tile[0][1].data;
		for(int i = 0; i < 3; i++)
			ok = ok && ramps->tile[0][i].slope;
		ok = ok && seed(target, "flags.ctm", flat, qvf_save_collision_tilemap_f)
			&& seed(target, "values_and_slopes.ctm", both, qvf_save_collision_tilemap_f)
			&& seed(target, "slopes.ctm", ramps, qvf_save_collision_tilemap_f);
	}
	qvf_destroy_collision_tilemap(flat);
	qvf_destroy_collision_tilemap(both);
	qvf_destroy_collision_tilemap(ramps);
	return ok;
}

// Word lists, sorted by the list's own sort before they are written.
static bool dictionary_seed(const char *name, const char *const *words, const int *values, int count)
{
	SK_DICTIONARY dictionary;
	memset(&dictionary, 0, sizeof(dictionary));
	std::vector<std::string> texts(words, words + count);
	std::vector<SK_DICTIONARY_ENTRY> entries((size_t)count);
	for(int i = 0; i < count; i++)
	{
		entries[i].word = &texts[i][0];
		entries[i].value = values[i];
	}
	dictionary.entries = entries.data();
	dictionary.count = count;
	sk_sort_dictionary(&dictionary);
	std::string path = target_folder("fuzz_dictionary") + "/" + name;
	bool ok = sk_save_dictionary(&dictionary, path.c_str());
	if(!ok)
		fprintf(stderr, "make_fuzz_seeds: could not write fuzz_dictionary/%s\n", name);
	return ok;
}

static bool dictionary_seeds(void)
{
	static const char *const few[] = { "WORD", "TREE", "APPLE", "ZOO", "QUIZ", "LEAF", "ABLE", "YES" };
	static const int few_values[] = { 10, 7, 9, 3, 1, 6, 8, 10 };
	static const char *const one_letter[] = { "SKIM", "SKIMS", "SKIMMED", "SKATE", "SKY", "SKIMTILE" };
	static const int one_letter_values[] = { 4, 3, 2, 5, 9, 0 };
	return dictionary_seed("few.txt", few, few_values, 8)
		&& dictionary_seed("one_letter.txt", one_letter, one_letter_values, 6);
}

// A framework font's companion file, from a font of cells `cell` pixels apart
// on a page of 256 by 256 (the size the target gives its reader); its page is
// not kept.
static bool font_ini_seed(const char *name, int cell, float adjust, float scale)
{
	QVF_FONT *font = (QVF_FONT *)calloc(1, sizeof(QVF_FONT));
	if(!font)
		return false;
	font->page = al_create_bitmap(256, 256);
	int per_row = 256 / cell;
	for(int i = 0; i < 256; i++)
	{
		font->glyph[i].x = (i % per_row) * cell;
		font->glyph[i].y = (i / per_row) * cell;
		font->glyph[i].width = 1 + i % (cell - 1);
		font->glyph[i].height = cell - 2;
	}
	font->adjust = adjust;
	font->scale = scale;
	std::string page = target_folder("fuzz_font_ini") + "/" + name + ".png";
	bool ok = font->page && qvf_save_font(font, page.c_str());
	remove(page.c_str());
	qvf_destroy_font(font);
	if(!ok)
		fprintf(stderr, "make_fuzz_seeds: could not write fuzz_font_ini/%s.ini\n", name);
	return ok;
}

// A plain font of 16-pixel cells, and an outlined one of 8-pixel cells drawn
// at twice the size.
static bool font_ini_seeds(void)
{
	return font_ini_seed("plain", 16, 0, 1) && font_ini_seed("outlined", 8, 1, 2);
}

// Profiles: the new table with its guest; the guest and two players with
// words, scores, statistics, awards and flags; the same with the first
// player's name without its first byte (a profile the loader drops).
static bool add_player(SK_PROFILES *table, const char *name, int words, int seed)
{
	int index = table->count;
	SK_PROFILE *profile = &table->profile[index];
	snprintf(profile->name, sizeof(profile->name), "%s", name);
	sk_clear_profile(profile);
	table->count++;
	if(!sk_expand_profile(table, index, words))
		return false;
	for(int i = 0; i < words; i++)
		sk_note_profile_word(profile, i * 37 + seed);
	for(int mode = 0; mode < 4; mode++)
		sk_note_profile_score(profile, mode, 1000 * (mode + 1) + seed);
	profile->best_word[1] = seed;
	for(int i = 0; i <= SK_STATISTIC_GAMES_PLAYED; i++)
		sk_count_profile_statistic(profile, i);
	sk_note_profile_progress(profile, 3 + seed);
	profile->awards = 0x15 << seed;
	profile->flags |= SK_PROFILE_FLAG_TUTORIAL | SK_PROFILE_FLAG_TUTORIAL_STORY;
	return true;
}

static bool profiles_seeds(void)
{
	SK_PROFILES *guest = sk_create_profiles();
	SK_PROFILES *players = sk_create_profiles();
	SK_PROFILES *unnamed = sk_create_profiles();
	bool ok = guest && players && add_player(players, "PIP", 5, 1) && add_player(players, "Word Tree", 2, 2) && unnamed
		&& add_player(unnamed, "PIP", 5, 1) && add_player(unnamed, "Word Tree", 2, 2);
	if(ok)
		unnamed->profile[1].name[0] = '\0';
	for(const char *target : { "fuzz_profiles", "fuzz_profiles_file" })
		ok = ok && seed(target, "guest.dat", guest, profiles_writer)
			&& seed(target, "players.dat", players, profiles_writer)
			&& seed(target, "unnamed.dat", unnamed, profiles_writer);
	sk_destroy_profiles(guest);
	sk_destroy_profiles(players);
	sk_destroy_profiles(unnamed);
	return ok;
}

// Tilemaps: one static solid layer; two projected layers of other sizes,
// depths and speeds; no layers.
static bool tilemap_seeds(void)
{
	const char *target = "fuzz_tilemap";
	QVF_TILEMAP *backdrop = qvf_create_tilemap(4, 3, 1);
	QVF_TILEMAP *planes = qvf_create_tilemap(5, 2, 1);
	QVF_TILEMAP *none = qvf_create_tilemap(0, 0, 0);
	bool ok = backdrop && planes && none;
	if(ok)
	{
		QVF_TILEMAP_LAYER *layer = backdrop->layer[0];
		layer->flags = QVF_TILEMAP_LAYER_FLAG_STATIC | QVF_TILEMAP_LAYER_FLAG_SOLID;
		for(int r = 0; r < 3; r++)
			for(int c = 0; c < 4; c++)
				layer->data[r][c] = (int16_t)((r * 4 + c) % 4);

		planes->layer[planes->layers] = qvf_create_tilemap_layer(2, 4);
		ok = planes->layer[planes->layers] != NULL;
		if(ok)
			planes->layers++;
		planes->flags = 6;
		for(int i = 0; ok && i < planes->layers; i++)
		{
			QVF_TILEMAP_LAYER *plane = planes->layer[i];
			for(int r = 0; r < plane->height; r++)
				for(int c = 0; c < plane->width; c++)
					plane->data[r][c] = (int16_t)((r + c + i) % 3 ? 0 : 1 + (c + i) % 3);
			plane->x = 12.5f * i;
			plane->y = -8;
			plane->z = 40.0f * i;
			plane->scale = 1.5f - 0.5f * i;
			plane->speed_x = 0.5f + i;
			plane->speed_y = 0.25f;
		}
		none->flags = 1;
		ok = ok && seed(target, "backdrop.qvm", backdrop, qvf_save_tilemap_f)
			&& seed(target, "planes.qvm", planes, qvf_save_tilemap_f)
			&& seed(target, "no_layers.qvm", none, qvf_save_tilemap_f);
	}
	qvf_destroy_tilemap(backdrop);
	qvf_destroy_tilemap(planes);
	qvf_destroy_tilemap(none);
	return ok;
}

// Tilesets: one plain tile; three tiles with user values and a frame list
// played once; no tiles.
static bool tileset_seeds(void)
{
	const char *target = "fuzz_tileset";
	QVF_TILESET *plain = qvf_create_tileset(3, 2);
	QVF_TILESET *three = qvf_create_tileset(4, 4);
	QVF_TILESET *none = qvf_create_tileset(16, 8);
	bool ok = plain && three && none && qvf_add_tile(plain, one_frame_animation(3, 2, 4));
	for(int i = 0; ok && i < 3; i++)
		ok = qvf_add_tile(three, one_frame_animation(4, 4, 5 + i));
	if(ok)
	{
		three->flags = 0x21;
		three->tile[1]->flags = QVF_TILE_FLAG_USER_DATA;
		for(int i = 0; i < QVF_TILE_USER_VALUES; i++)
			three->tile[1]->user_data[i] = i * 1000 - 3;
		const int16_t frames[4] = { 0, 1, 2, 1 };
		memcpy(three->tile[2]->frame, frames, sizeof(frames));
		three->tile[2]->frames = 4;
		three->tile[2]->flags = QVF_TILE_FLAG_ANIMATED | QVF_TILE_FLAG_ONCE;
		none->flags = -7;
		ok = seed(target, "plain.qvt", plain, qvf_save_tileset_f)
			&& seed(target, "three_tiles.qvt", three, qvf_save_tileset_f)
			&& seed(target, "no_tiles.qvt", none, qvf_save_tileset_f);
	}
	qvf_destroy_tileset(plain);
	qvf_destroy_tileset(three);
	qvf_destroy_tileset(none);
	return ok;
}

// A closed outline of `points` corners round (cx, cy), in one colour.
static QVF_VECTOR_OBJECT *outline(int points, float cx, float cy, float radius, ALLEGRO_COLOR colour)
{
	static const float corner[6][2] = { { 0, -1 }, { 0.87f, -0.5f }, { 0.87f, 0.5f }, { 0, 1 }, { -0.87f, 0.5f },
		{ -0.87f, -0.5f } };
	QVF_VECTOR_OBJECT *object = qvf_create_vector_object();
	int step = 6 / points;
	for(int i = 0; object && i < points; i++)
	{
		const float *a = corner[i * step], *b = corner[((i + 1) % points) * step];
		qvf_add_vector_segment(object, cx + radius * a[0], cy + radius * a[1], 0, cx + radius * b[0],
			cy + radius * b[1], i * 2.0f, colour, 1 + i % 2);
	}
	return object;
}

// Vector objects (a triangle, a hexagon, none) and fonts (two letters, none).
static bool vector_seeds(void)
{
	QVF_VECTOR_OBJECT *triangle = outline(3, 0, 0, 8, al_map_rgb(255, 120, 0));
	QVF_VECTOR_OBJECT *hexagon = outline(6, 4, -2, 12.5f, al_map_rgba(20, 200, 90, 128));
	QVF_VECTOR_OBJECT *none = qvf_create_vector_object();
	QVF_VECTOR_FONT *letters = qvf_create_vector_font();
	QVF_VECTOR_FONT *empty = qvf_create_vector_font();
	bool ok = triangle && hexagon && none && letters && empty;
	ok = ok && seed("fuzz_vector_object", "triangle.qvv", triangle, qvf_save_vector_object_f)
		&& seed("fuzz_vector_object", "hexagon.qvv", hexagon, qvf_save_vector_object_f)
		&& seed("fuzz_vector_object", "empty.qvv", none, qvf_save_vector_object_f);
	if(ok && qvf_add_vector_character(letters, 'A', triangle, 16))
		triangle = NULL;
	if(ok && qvf_add_vector_character(letters, 0xB3, hexagon, 25))
		hexagon = NULL;
	ok = ok && !triangle && !hexagon && seed("fuzz_vector_font", "letters.qvvf", letters, qvf_save_vector_font_f)
		&& seed("fuzz_vector_font", "empty.qvvf", empty, qvf_save_vector_font_f);
	qvf_destroy_vector_object(triangle);
	qvf_destroy_vector_object(hexagon);
	qvf_destroy_vector_object(none);
	qvf_destroy_vector_font(letters);
	qvf_destroy_vector_font(empty);
	return ok;
}

int main(int argc, char **argv)
{
	if(argc != 2)
	{
		fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
		return 2;
	}
	if(!al_init() || !al_init_image_addon())
		return 1;
	// Memory bitmaps in one pixel format, whatever display there is.
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
	seed_folder = argv[1];
	al_make_directory(seed_folder.c_str());
	bool ok = animation_seeds();
	ok = collision_seeds() && ok;
	ok = collision_tilemap_seeds() && ok;
	ok = dictionary_seeds() && ok;
	ok = font_ini_seeds() && ok;
	ok = profiles_seeds() && ok;
	ok = tilemap_seeds() && ok;
	ok = tileset_seeds() && ok;
	ok = vector_seeds() && ok;
	return ok ? 0 : 1;
}
