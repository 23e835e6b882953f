// Tilesets and tilemaps without a display: tile resolution, the "QVF_TILESET"
// and "QVF_TILEMAP" layouts byte for byte, round trips, limits, and files that
// do not fit being refused.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <functional>
#include <string>
#include <vector>

#include "qvf/tilemap.h"
#include "support/bytes.h"
#include "support/files.h"

namespace
{

// Prefixes the text with its length in one byte and adds no terminator, so "1.500000" becomes the
// byte 8 followed by eight characters.
Bytes text_float(const char *text)
{
	return Bytes(1, (char)strlen(text)) + text;
}

// Builds the 16 bytes that open both formats: the magic padded with zero bytes to 15, then the
// version byte. "QVF_TILESET" has 11 characters, so four zeros follow it and the version sits at
// offset 15.
Bytes header(const char *magic, int version = 0)
{
	Bytes h(magic);
	h.resize(15, '\0');
	return h + (char)version;
}

// Drawing needs the bitmap as the target, so the previous target is stored first and put back
// afterwards. The caller owns the result.
ALLEGRO_BITMAP *solid_bitmap(int w, int h, ALLEGRO_COLOR colour)
{
	ALLEGRO_BITMAP *bitmap = al_create_bitmap(w, h);
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
	al_set_target_bitmap(bitmap);
	al_clear_to_color(colour);
	al_restore_state(&state);
	return bitmap;
}

// Wraps one solid bitmap in an animation of one frame, which shows bitmap 0 for the given ticks.
// The caller destroys the animation or hands it to a tile.
QVF_ANIMATION *solid_animation(int w, int h, ALLEGRO_COLOR colour, int ticks = 1)
{
	QVF_ANIMATION *a = qvf_create_animation();
	qvf_animation_add_bitmap(a, solid_bitmap(w, h, colour));
	qvf_animation_add_frame(a, 0, 0, 0, 0, -1, -1, 0, ticks, 0);
	return a;
}

// The bytes of an animation file, as embedded in a tile record.
Bytes animation_bytes(QVF_ANIMATION *a)
{
	// The memory file cannot grow, so the buffer starts at 64 KiB and is cut to what was written.
	Bytes buffer(1 << 16, '\0');
	ALLEGRO_FILE *f = al_open_memfile(&buffer[0], buffer.size(), "wb");
	EXPECT_TRUE(qvf_save_animation_f(a, f));
	// The position after the last write is the length of the output, and it has to be read before
	// the file is closed.
	buffer.resize((size_t)al_ftell(f));
	al_fclose(f);
	return buffer;
}

// Lays out one tile: animation, 32-bit flags, user values if there are any, a 32-bit frame count
// and the 16-bit frames. The count is there even for an empty list. Nothing ties the flags to the
// user values here, so the caller must pass a pair that agrees.
Bytes tile_record(const Bytes &animation, int flags, const std::vector<int> &user, const std::vector<int> &frames)
{
	Bytes b = animation + le32(flags);
	for(int v : user)
		b += le32(v);
	b += le32((int)frames.size());
	for(int v : frames)
		b += le16(v);
	return b;
}

// Gives each test a fresh red animation of 2 x 3 and a blue one of 4 x 1 lasting 3 ticks, along
// with their saved bytes. The differing sizes and ticks show which animation a loaded tile holds.
// Loading and saving go through memory files, so most checks compare plain byte strings.
class Tilesets : public ::testing::Test
{
  protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
	}
	void SetUp() override
	{
		red = solid_animation(2, 3, al_map_rgb(255, 0, 0));
		blue = solid_animation(4, 1, al_map_rgb(0, 0, 255), 3);
		red_bytes = animation_bytes(red);
		blue_bytes = animation_bytes(blue);
		// The values run -3, 997, 1997 and so on, all distinct and the first negative, so a
		// swapped position or a lost sign shows up.
		for(int i = 0; i < QVF_TILE_USER_VALUES; i++)
			user.push_back(i * 1000 - 3);
	}
	void TearDown() override
	{
		// A test that gives red or blue to a tileset must null the member, because the tileset
		// then destroys the animation and it would be freed twice here.
		qvf_destroy_animation(red);
		qvf_destroy_animation(blue);
	}
	// Three tiles: plain, with user values, and animated once over all three.
	Bytes three_tile_file()
	{
		// After the 16-bit tile count and the three records come width 8, height 12 and the
		// tileset's flags. The last tile's list is 0, 1, 2, 1, so it names itself and a tile
		// twice.
		return header("QVF_TILESET") + le16(3) + tile_record(red_bytes, 0, {}, {})
			+ tile_record(blue_bytes, QVF_TILE_FLAG_USER_DATA, user, {})
			+ tile_record(red_bytes, QVF_TILE_FLAG_ANIMATED | QVF_TILE_FLAG_ONCE, {}, { 0, 1, 2, 1 }) + le32(8)
			+ le32(12) + le32(0x1234);
	}
	// Takes its bytes by value because the memory file wants a writable buffer. Standard output is
	// captured around the load, which keeps the loader's messages out of the test log and lets a
	// caller compare them through out.
	static QVF_TILESET *load(Bytes bytes, std::string *out = nullptr)
	{
		testing::internal::CaptureStdout();
		ALLEGRO_FILE *f = al_open_memfile(&bytes[0], bytes.size(), "rb");
		QVF_TILESET *t = qvf_load_tileset_f(f, "test.qvt");
		al_fclose(f);
		std::string text = testing::internal::GetCapturedStdout();
		if(out)
			*out = text;
		return t;
	}
	// Room is the size of the memory file and want the result the writer must return. The buffer
	// is cut to the final position, so a writer that wrote nothing gives an empty string, which
	// the refusal tests rely on.
	static Bytes save(QVF_TILESET *t, size_t room = 1 << 16, int want = 1)
	{
		Bytes buffer(room, '\0');
		ALLEGRO_FILE *f = al_open_memfile(&buffer[0], buffer.size(), "wb");
		EXPECT_EQ(qvf_save_tileset_f(t, f), want);
		buffer.resize((size_t)al_ftell(f));
		al_fclose(f);
		return buffer;
	}
	QVF_ANIMATION *red = nullptr, *blue = nullptr;
	Bytes red_bytes, blue_bytes;
	std::vector<int> user;
};

TEST_F(Tilesets, TileResolution)
{
	QVF_TILESET *t = qvf_create_tileset(8, 8);
	ASSERT_NE(t, nullptr);
	// Eight tiles take the numbers 0 to 7, which makes 8 the first number that names no tile.
	for(int i = 0; i < 8; i++)
		ASSERT_EQ(qvf_add_tile(t, NULL), 1);
	// Tile 0 cycles 3, 4, 5; tile 1 too, but stops on 5; tile 2 has the animated
	// flag and no list; tile 6 has a list and no flag; tile 7 names a tile that
	// does not exist.
	const int16_t cycle[3] = { 3, 4, 5 };
	// The list and its count are separate members and both have to be set. Tile 6 gets them
	// without the animated flag and must still resolve to itself.
	for(int i : { 0, 1, 6 })
	{
		memcpy(t->tile[i]->frame, cycle, sizeof(cycle));
		t->tile[i]->frames = 3;
	}
	t->tile[0]->flags = QVF_TILE_FLAG_ANIMATED;
	t->tile[1]->flags = QVF_TILE_FLAG_ANIMATED | QVF_TILE_FLAG_ONCE;
	t->tile[2]->flags = QVF_TILE_FLAG_ANIMATED;
	t->tile[7]->flags = QVF_TILE_FLAG_ANIMATED;
	t->tile[7]->frame[0] = 8;
	t->tile[7]->frames = 1;
	// With three entries, tick 7 on tile 0 is entry 7 % 3 = 1, which is tile 4, and tick -1 wraps
	// back to entry 2, tile 5. Tile 1 stays on entry 2 from tick 2 on, but its negative ticks
	// still wrap: -2 is entry 1, tile 4. Numbers that name no tile give -1, whether asked for
	// directly or found in a list.
	struct Case
	{
		int tile, tick, want;
	} cases[] = {
		{ 0, 0, 3 },
		{ 0, 1, 4 },
		{ 0, 2, 5 },
		{ 0, 3, 3 },
		{ 0, 7, 4 },
		{ 0, -1, 5 },
		{ 1, 0, 3 },
		{ 1, 2, 5 },
		{ 1, 3, 5 },
		{ 1, 7, 5 },
		{ 1, -2, 4 },
		{ 2, 0, 2 },
		{ 2, 9, 2 },
		{ 6, 1, 6 },
		{ 6, 100, 6 },
		{ 3, 5, 3 },
		{ 7, 0, -1 },
		{ 8, 0, -1 },
		{ -1, 0, -1 },
		{ 1024, 0, -1 },
	};
	for(const Case &c : cases)
		EXPECT_EQ(qvf_get_tile(t, c.tile, c.tick), c.want) << "tile " << c.tile << " at tick " << c.tick;
	EXPECT_EQ(qvf_get_tile(NULL, 0, 0), -1);
	qvf_destroy_tileset(t);
}

TEST_F(Tilesets, RoundTripsByteForByte)
{
	Bytes file = three_tile_file();
	QVF_TILESET *t = load(file);
	ASSERT_NE(t, nullptr);
	// Loading alone builds no atlas; that takes a call to qvf_atlas_tileset.
	EXPECT_EQ(t->atlas, nullptr);
	ASSERT_EQ(t->tiles, 3);
	EXPECT_EQ(t->width, 8);
	EXPECT_EQ(t->height, 12);
	EXPECT_EQ(t->flags, 0x1234);
	for(int i = 0; i < QVF_TILE_USER_VALUES; i++)
	{
		EXPECT_EQ(t->tile[0]->user_data[i], 0) << i;
		EXPECT_EQ(t->tile[1]->user_data[i], user[i]) << i;
	}
	ASSERT_NE(t->tile[1]->animation, nullptr);
	EXPECT_EQ(al_get_bitmap_width(t->tile[1]->animation->bitmaps->bitmap[0]), 4);
	EXPECT_EQ(t->tile[1]->animation->frame[0]->ticks, 3);
	EXPECT_EQ(t->tile[2]->frames, 4);
	EXPECT_EQ(t->tile[2]->frame[3], 1);
	// This tile plays once over four entries, so tick 9 stays on entry 3, which names tile 1.
	EXPECT_EQ(qvf_get_tile(t, 2, 9), 1);
	EXPECT_EQ(save(t), file);
	qvf_destroy_tileset(t);

	// The same tileset made in code writes the same bytes.
	t = qvf_create_tileset(8, 12);
	ASSERT_NE(t, nullptr);
	t->flags = 0x1234;
	ASSERT_EQ(qvf_add_tile(t, red), 1);
	ASSERT_EQ(qvf_add_tile(t, blue), 1);
	// The third tile needs an animation of its own, since every tile destroys the one it holds.
	// Equal pixels and frame settings give the same bytes as red.
	ASSERT_EQ(qvf_add_tile(t, solid_animation(2, 3, al_map_rgb(255, 0, 0))), 1);
	// The tileset owns both now, so the fixture must let go of them before its teardown.
	red = blue = nullptr;
	t->tile[1]->flags = QVF_TILE_FLAG_USER_DATA;
	std::copy(user.begin(), user.end(), t->tile[1]->user_data);
	t->tile[2]->flags = QVF_TILE_FLAG_ANIMATED | QVF_TILE_FLAG_ONCE;
	const int16_t frames[4] = { 0, 1, 2, 1 };
	memcpy(t->tile[2]->frame, frames, sizeof(frames));
	t->tile[2]->frames = 4;
	// User values without the flag stay out of the file.
	t->tile[0]->user_data[5] = 99;
	EXPECT_EQ(save(t), file);
	qvf_destroy_tileset(t);
}

TEST_F(Tilesets, EmptyAndNewerFiles)
{
	// No tiles: the stored size and flags.
	QVF_TILESET *t = load(header("QVF_TILESET") + le16(0) + le32(16) + le32(24) + le32(-7));
	ASSERT_NE(t, nullptr);
	EXPECT_EQ(t->tiles, 0);
	EXPECT_EQ(t->width, 16);
	EXPECT_EQ(t->height, 24);
	EXPECT_EQ(t->flags, -7);
	qvf_destroy_tileset(t);
	// A newer version: an empty tileset, whatever follows.
	for(int version : { 1, 255 })
	{
		// Version 255 has the top bit set, so it would read as -1 if the byte were taken as
		// signed, and would then not count as newer than 0.
		t = load(header("QVF_TILESET", version) + "garbage");
		ASSERT_NE(t, nullptr);
		EXPECT_EQ(t->tiles, 0);
		EXPECT_EQ(t->width, 0);
		EXPECT_EQ(t->flags, 0);
		qvf_destroy_tileset(t);
	}
	// A tile without an animation is written with an empty one.
	t = qvf_create_tileset(4, 4);
	// The missing animation does not come back as null: the loaded tile has an animation with no
	// frames.
	ASSERT_EQ(qvf_add_tile(t, NULL), 1);
	QVF_TILESET *back = load(save(t));
	ASSERT_NE(back, nullptr);
	ASSERT_EQ(back->tiles, 1);
	ASSERT_NE(back->tile[0]->animation, nullptr);
	EXPECT_EQ(back->tile[0]->animation->frame_count, 0);
	qvf_destroy_tileset(back);
	// No room in the file.
	save(t, 20, 0);
	qvf_destroy_tileset(t);
}

TEST_F(Tilesets, FilesThatDoNotFitAreRefused)
{
	// The width, height and flags that close a tileset file. Rows that append it are complete at
	// the end, so what they are refused for lies earlier.
	Bytes end = le32(8) + le32(8) + le32(0);
	Bytes plain = tile_record(red_bytes, 0, {}, {});
	Bytes broken_animation = red_bytes;
	// Spoils only the first byte of the embedded animation and leaves the length of the record
	// unchanged.
	broken_animation[0] = 'X';
	// Each row pairs a file with the exact text the loader may print. With a count of 2 and one
	// record, the loader reads the closing fields as a second animation, hence the message. The
	// list of 1025 frames comes with all its 2050 bytes, so the limit is what refuses it and not a
	// short file. In the file of two tiles, frame 2 is one past the last valid number.
	struct Case
	{
		const char *what;
		Bytes file;
		const char *out;
	} cases[] = {
		{ "another magic", header("QVF_TILEMAP") + le16(0) + end, "" },
		{ "more tiles than a tileset holds", header("QVF_TILESET") + le16(1025) + end, "" },
		{ "a negative tile count", header("QVF_TILESET") + le16(-1) + end, "" },
		{ "more tiles than the file holds", header("QVF_TILESET") + le16(2) + plain + end, "load animation failed\n" },
		{ "an animation that does not load",
			header("QVF_TILESET") + le16(1) + tile_record(broken_animation, 0, {}, {}) + end,
			"load animation failed\n" },
		{ "a frame list longer than a tile holds",
			header("QVF_TILESET") + le16(1) + red_bytes + le32(1) + le32(1025) + Bytes(2050, '\0') + end, "" },
		{ "a negative frame count", header("QVF_TILESET") + le16(1) + red_bytes + le32(1) + le32(-1) + end, "" },
		{ "a frame naming no tile",
			header("QVF_TILESET") + le16(2) + plain + tile_record(red_bytes, 1, {}, { 0, 2 }) + end, "" },
		{ "a negative frame", header("QVF_TILESET") + le16(1) + tile_record(red_bytes, 1, {}, { -1 }) + end, "" },
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		std::string out;
		EXPECT_EQ(load(c.file, &out), nullptr);
		EXPECT_EQ(out, c.out);
	}
	Bytes good = three_tile_file();
	// Tries every proper prefix, so even a file lacking just the last byte of its flags must be
	// refused. The full length is left out because it loads.
	for(size_t size = 1; size < good.size(); size++)
	{
		SCOPED_TRACE(testing::Message() << "cut at " << size);
		EXPECT_EQ(load(good.substr(0, size)), nullptr);
	}
}

TEST_F(Tilesets, LimitsAndPaths)
{
	QVF_TILESET *t = qvf_create_tileset(8, 8);
	for(int i = 0; i < QVF_MAX_TILES; i++)
		ASSERT_EQ(qvf_add_tile(t, NULL), 1);
	// A refused tile leaves the animation with the caller, so red is not nulled here and the
	// teardown destroys it.
	EXPECT_EQ(qvf_add_tile(t, red), 0);
	EXPECT_EQ(t->tiles, QVF_MAX_TILES);
	qvf_destroy_tileset(t);

	const std::string file = make_temp_file();
	ASSERT_FALSE(file.empty());
	const char *path = file.c_str();
	t = load(three_tile_file());
	ASSERT_NE(t, nullptr);
	EXPECT_EQ(qvf_save_tileset(t, path), 1);
	QVF_TILESET *back = qvf_load_tileset(path);
	ASSERT_NE(back, nullptr);
	// The bitmaps remember the file they came from.
	EXPECT_EQ(save(back), three_tile_file());
	// With the file gone, the same path that has just loaded must now give null.
	remove(path);
	EXPECT_EQ(qvf_load_tileset(path), nullptr);
	EXPECT_EQ(qvf_save_tileset(t, "/nonexistent-folder/x.qvt"), 0);
	qvf_destroy_tileset(back);
	qvf_destroy_tileset(t);
}

// A tileset its loader would refuse is not saved: the writer reports failure
// having written nothing, and a file at the path is left as it was.
TEST_F(Tilesets, WhatTheLoaderRefusesIsNotSaved)
{
	// Each damage function breaks one thing in a tileset that has just loaded and saved correctly,
	// so a refusal can only come from that change.
	struct Case
	{
		const char *what;
		std::function<void(QVF_TILESET *)> damage;
	} cases[] = {
		{ "a frame naming no tile", [](QVF_TILESET *t) { t->tile[2]->frame[1] = 3; } },
		{ "a negative frame", [](QVF_TILESET *t) { t->tile[2]->frame[0] = -1; } },
		{ "a frame past the largest tileset", [](QVF_TILESET *t) { t->tile[2]->frame[3] = QVF_MAX_TILES; } },
		{ "a frame of a tile that is not animated",
			[](QVF_TILESET *t)
			{
				// Frame 7 names none of the three tiles. The list is checked even though the tile
				// lacks the animated flag, because the record stores it either way.
				t->tile[0]->frame[0] = 7;
				t->tile[0]->frames = 1;
			} },
		{ "a negative frame count", [](QVF_TILESET *t) { t->tile[2]->frames = -1; } },
		{ "a frame count past the list", [](QVF_TILESET *t) { t->tile[2]->frames = QVF_MAX_TILE_FRAMES + 1; } },
		{ "more tiles than a tileset holds", [](QVF_TILESET *t) { t->tiles = QVF_MAX_TILES + 1; } },
		{ "a missing tile",
			[](QVF_TILESET *t)
			{
				// The tile is destroyed before its slot is cleared, as nothing else would point to
				// it afterwards.
				qvf_destroy_tile(t->tile[1]);
				t->tile[1] = NULL;
			} },
		{ "an animation frame naming no bitmap", [](QVF_TILESET *t) { t->tile[1]->animation->frame[0]->bitmap = 1; } },
		{ "more animation ticks than a tick list holds",
			[](QVF_TILESET *t) { t->tile[0]->animation->frame[0]->ticks = 1025; } },
	};
	std::string folder = make_temp_dir();
	ASSERT_FALSE(folder.empty());
	std::string path = folder + "/tiles.qvt";
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		QVF_TILESET *t = load(three_tile_file());
		ASSERT_NE(t, nullptr);
		// Saving the intact tileset first puts a file at the path, which gives the later
		// comparison something to lose.
		ASSERT_EQ(qvf_save_tileset(t, path.c_str()), 1);
		Bytes before = slurp(path);
		// One of the cases raises the tile count past the real tiles. The true count is kept and
		// put back before the tileset is destroyed, so that destruction visits only slots that
		// were filled.
		int tiles = t->tiles;
		c.damage(t);
		// An empty result means the check came before the first write, not that the writer failed
		// halfway.
		EXPECT_EQ(save(t, 1 << 16, 0), "");
		EXPECT_EQ(qvf_save_tileset(t, path.c_str()), 0);
		EXPECT_EQ(slurp(path), before);
		t->tiles = tiles;
		qvf_destroy_tileset(t);
	}
	remove_tree(folder);
}

// Frame lists at their limits: entries naming the first and last tile, and a
// full list.
TEST_F(Tilesets, FrameListsAtTheirLimitsRoundTrip)
{
	QVF_TILESET *t = load(three_tile_file());
	ASSERT_NE(t, nullptr);
	QVF_TILE *tile = t->tile[2];
	// Alternates between 0 and 2, the lowest and highest numbers valid for three tiles.
	for(int i = 0; i < QVF_MAX_TILE_FRAMES; i++)
		tile->frame[i] = (int16_t)(i % 2 ? t->tiles - 1 : 0);
	tile->frames = QVF_MAX_TILE_FRAMES;
	Bytes file = save(t, 1 << 16);
	QVF_TILESET *back = load(file);
	ASSERT_NE(back, nullptr);
	ASSERT_EQ(back->tile[2]->frames, QVF_MAX_TILE_FRAMES);
	EXPECT_EQ(memcmp(back->tile[2]->frame, tile->frame, sizeof(tile->frame)), 0);
	EXPECT_EQ(save(back, 1 << 16), file);
	qvf_destroy_tileset(back);
	qvf_destroy_tileset(t);
}

// The atlas page is 1024 x 1024, so the tile 2000 pixels wide cannot go on it. The call still
// returns 1 and prints one message, and the tile without an animation causes no failure.
TEST_F(Tilesets, AtlasHoldsEveryTileThatFits)
{
	QVF_TILESET *t = qvf_create_tileset(8, 8);
	ASSERT_EQ(qvf_add_tile(t, solid_animation(8, 8, al_map_rgb(0, 255, 0))), 1);
	ASSERT_EQ(qvf_add_tile(t, solid_animation(2000, 4, al_map_rgb(0, 0, 255))), 1);
	ASSERT_EQ(qvf_add_tile(t, NULL), 1);
	testing::internal::CaptureStdout();
	EXPECT_EQ(qvf_atlas_tileset(t), 1);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "sprite sheet failed\n");
	ASSERT_NE(t->atlas, nullptr);
	EXPECT_EQ(al_get_bitmap_width(t->atlas->page), 1024);
	EXPECT_EQ(al_get_bitmap_height(t->atlas->page), 1024);
	ALLEGRO_BITMAP *placed = t->tile[0]->animation->bitmaps->bitmap[0];
	EXPECT_TRUE(al_is_sub_bitmap(placed));
	EXPECT_EQ(al_get_parent_bitmap(placed), t->atlas->page);
	unsigned char r, g, b;
	// Pixel (7, 7) is the far corner of the 8 x 8 tile, so green there shows that the copy reaches
	// its last row and column.
	al_unmap_rgb(al_get_pixel(placed, 7, 7), &r, &g, &b);
	EXPECT_EQ(g, 255);
	// The one that does not fit stays a bitmap of its own, still drawable.
	EXPECT_FALSE(al_is_sub_bitmap(t->tile[1]->animation->bitmaps->bitmap[0]));
	// A later call puts new tiles on the same page.
	ASSERT_EQ(qvf_add_tile(t, red), 1);
	red = nullptr;
	// The library counts its live atlases. An unchanged count after the second call shows that the
	// existing page was used again, and one less at the end shows that the tileset released it.
	int atlases = qvf_atlases;
	testing::internal::CaptureStdout();
	EXPECT_EQ(qvf_atlas_tileset(t), 1);
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(qvf_atlases, atlases);
	EXPECT_EQ(al_get_parent_bitmap(t->tile[3]->animation->bitmaps->bitmap[0]), t->atlas->page);
	// The same pointer as before means that a tile already on the page was not placed a second
	// time.
	EXPECT_EQ(t->tile[0]->animation->bitmaps->bitmap[0], placed);
	qvf_destroy_tileset(t);
	EXPECT_EQ(qvf_atlases, atlases - 1);
}

// Tilemaps hold tile numbers and no images, so this fixture needs only the core library. Its load
// and save mirror those for tilesets, without the captured output.
class Tilemaps : public ::testing::Test
{
  protected:
	static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }
	static QVF_TILEMAP *load(Bytes bytes)
	{
		ALLEGRO_FILE *f = al_open_memfile(&bytes[0], bytes.size(), "rb");
		QVF_TILEMAP *m = qvf_load_tilemap_f(f);
		al_fclose(f);
		return m;
	}
	static Bytes save(QVF_TILEMAP *m, size_t room = 4096, int want = 1)
	{
		Bytes buffer(room, '\0');
		ALLEGRO_FILE *f = al_open_memfile(&buffer[0], buffer.size(), "wb");
		EXPECT_EQ(qvf_save_tilemap_f(m, f), want);
		buffer.resize((size_t)al_ftell(f));
		al_fclose(f);
		return buffer;
	}
	// The order in the file is x, y, z, scale, then the two speeds, each with its own length byte,
	// so their sizes may vary.
	static Bytes floats(const char *x, const char *y, const char *z, const char *s, const char *sx, const char *sy)
	{
		return text_float(x) + text_float(y) + text_float(z) + text_float(s) + text_float(sx) + text_float(sy);
	}
	// Two layers of different sizes: 3 x 2 static and solid, 1 x 4 projected.
	static Bytes two_layer_file()
	{
		// Each layer is width, height, its cells row by row, six floats and its flags; the map's
		// own flags come once at the end. The first layer has the rows 1, 2, 3 and 1023, 0, 7, and
		// the second a single column 9, 8, 7, 6.
		return header("QVF_TILEMAP") + le16(2) + le16(3) + le16(2) + le16(1) + le16(2) + le16(3) + le16(1023) + le16(0)
			+ le16(7) + floats("1.500000", "-2.000000", "0.000000", "2.000000", "0.000000", "0.250000")
			+ le32(QVF_TILEMAP_LAYER_FLAG_STATIC | QVF_TILEMAP_LAYER_FLAG_SOLID) + le16(1) + le16(4) + le16(9) + le16(8)
			+ le16(7) + le16(6) + floats("0.000000", "0.000000", "100.000000", "1.000000", "1.000000", "1.000000")
			+ le32(0) + le32(-42);
	}
};

TEST_F(Tilemaps, CreationDefaultsAndLimits)
{
	QVF_TILEMAP *m = qvf_create_tilemap(5, 3, 2);
	ASSERT_NE(m, nullptr);
	EXPECT_EQ(m->layers, 2);
	EXPECT_EQ(m->flags, 0);
	for(int i = 0; i < 2; i++)
	{
		const QVF_TILEMAP_LAYER *l = m->layer[i];
		EXPECT_EQ(l->width, 5);
		EXPECT_EQ(l->height, 3);
		// Cells are addressed by row, then column, so [2][4] is the last cell of a layer 5 wide
		// and 3 high.
		EXPECT_EQ(l->data[2][4], 0);
		EXPECT_EQ(l->x, 0);
		EXPECT_EQ(l->z, 0);
		EXPECT_EQ(l->scale, 1);
		EXPECT_EQ(l->speed_x, 1);
		EXPECT_EQ(l->speed_y, 1);
		EXPECT_EQ(l->flags, 0);
	}
	qvf_destroy_tilemap(m);
	m = qvf_create_tilemap(1, 1, QVF_MAX_TILEMAP_LAYERS);
	ASSERT_NE(m, nullptr);
	qvf_destroy_tilemap(m);
	EXPECT_EQ(qvf_create_tilemap(1, 1, QVF_MAX_TILEMAP_LAYERS + 1), nullptr);
	EXPECT_EQ(qvf_create_tilemap(1, 1, -1), nullptr);
	EXPECT_EQ(qvf_create_tilemap(-1, 1, 1), nullptr);
	EXPECT_EQ(qvf_create_tilemap_layer(3, -2), nullptr);
}

TEST_F(Tilemaps, RoundTripsByteForByte)
{
	Bytes file = two_layer_file();
	QVF_TILEMAP *m = load(file);
	ASSERT_NE(m, nullptr);
	ASSERT_EQ(m->layers, 2);
	EXPECT_EQ(m->flags, -42);
	const QVF_TILEMAP_LAYER *a = m->layer[0];
	EXPECT_EQ(a->width, 3);
	EXPECT_EQ(a->height, 2);
	EXPECT_EQ(a->data[0][0], 1);
	EXPECT_EQ(a->data[0][2], 3);
	// The fourth number in the file starts the second row, because the layer is three cells wide.
	EXPECT_EQ(a->data[1][0], 1023);
	EXPECT_EQ(a->data[1][1], 0);
	EXPECT_EQ(a->data[1][2], 7);
	EXPECT_FLOAT_EQ(a->x, 1.5f);
	EXPECT_FLOAT_EQ(a->y, -2.0f);
	EXPECT_FLOAT_EQ(a->scale, 2.0f);
	EXPECT_FLOAT_EQ(a->speed_x, 0.0f);
	EXPECT_FLOAT_EQ(a->speed_y, 0.25f);
	EXPECT_EQ(a->flags, QVF_TILEMAP_LAYER_FLAG_STATIC | QVF_TILEMAP_LAYER_FLAG_SOLID);
	const QVF_TILEMAP_LAYER *b = m->layer[1];
	EXPECT_EQ(b->width, 1);
	EXPECT_EQ(b->height, 4);
	EXPECT_EQ(b->data[3][0], 6);
	EXPECT_FLOAT_EQ(b->z, 100.0f);
	EXPECT_EQ(save(m), file);
	qvf_destroy_tilemap(m);

	// The same map made in code writes the same bytes.
	m = qvf_create_tilemap(3, 2, 1);
	ASSERT_NE(m, nullptr);
	// The map is created with one layer and the second is added by hand, since qvf_create_tilemap
	// gives all its layers the same size. The map destroys the added layer with the rest.
	m->layer[m->layers++] = qvf_create_tilemap_layer(1, 4);
	m->flags = -42;
	QVF_TILEMAP_LAYER *l = m->layer[0];
	const int16_t rows[2][3] = { { 1, 2, 3 }, { 1023, 0, 7 } };
	for(int r = 0; r < 2; r++)
		memcpy(l->data[r], rows[r], sizeof(rows[r]));
	l->x = 1.5f;
	l->y = -2;
	l->scale = 2;
	l->speed_x = 0;
	l->speed_y = 0.25f;
	l->flags = QVF_TILEMAP_LAYER_FLAG_STATIC | QVF_TILEMAP_LAYER_FLAG_SOLID;
	for(int r = 0; r < 4; r++)
		m->layer[1]->data[r][0] = (int16_t)(9 - r);
	// Only z is set here. The second layer's other floats and its flags keep their defaults from
	// creation, which are the values the file holds.
	m->layer[1]->z = 100;
	EXPECT_EQ(save(m), file);
	qvf_destroy_tilemap(m);
}

TEST_F(Tilemaps, NewerVersionsAndOtherMagic)
{
	QVF_TILEMAP *m = load(header("QVF_TILEMAP", 1) + le16(3) + "rest");
	ASSERT_NE(m, nullptr);
	EXPECT_EQ(m->layers, 0);
	EXPECT_EQ(m->flags, 0);
	qvf_destroy_tilemap(m);
	EXPECT_EQ(load(header("QVF_TILESET") + le16(0) + le32(0)), nullptr);
	// These 11 bytes are shorter than the 16-byte header, so a correct magic alone is not enough.
	EXPECT_EQ(load(Bytes("QVF_TILEMAP")), nullptr);
	// Zero layers, and a layer of no cells.
	m = load(
		header("QVF_TILEMAP") + le16(1) + le16(0) + le16(5) + floats("0", "0", "0", "1", "1", "1") + le32(0) + le32(3));
	ASSERT_NE(m, nullptr);
	// A width of 0 leaves no cells between the height and the floats, and the height of 5 is still
	// kept.
	EXPECT_EQ(m->layer[0]->width, 0);
	EXPECT_EQ(m->layer[0]->height, 5);
	EXPECT_EQ(m->flags, 3);
	qvf_destroy_tilemap(m);
}

TEST_F(Tilemaps, FilesThatDoNotFitAreRefused)
{
	Bytes end = floats("0", "0", "0", "1", "1", "1") + le32(0) + le32(0);
	Bytes one = header("QVF_TILEMAP") + le16(1);
	// Tile 1024 is one past the highest number, 1023. The layer of 32767 x 32767 would need
	// 1,073,676,289 cells, about 2 GiB, while only 20 bytes follow. The text forms of NaN and
	// infinity parse as floats, so they have to be refused by value.
	struct Case
	{
		const char *what;
		Bytes file;
	} cases[] = {
		{ "more layers than a map holds", header("QVF_TILEMAP") + le16(33) + Bytes(33 * 40, '\0') },
		{ "a negative layer count", header("QVF_TILEMAP") + le16(-1) + le32(0) },
		{ "a negative width", one + le16(-1) + le16(1) + le16(0) + end },
		{ "a negative height", one + le16(1) + le16(-3) + end },
		{ "a negative tile number", one + le16(1) + le16(1) + le16(-1) + end },
		{ "a tile number past the largest tileset", one + le16(1) + le16(1) + le16(1024) + end },
		{ "more cells than the file holds", one + le16(32767) + le16(32767) + end },
		{ "a float that is not a number",
			one + le16(1) + le16(1) + le16(0) + floats("nan", "0", "0", "1", "1", "1") + le32(0) + le32(0) },
		{ "an endless scale",
			one + le16(1) + le16(1) + le16(0) + floats("0", "0", "0", "inf", "1", "1") + le32(0) + le32(0) },
		{ "a second layer missing", header("QVF_TILEMAP") + le16(2) + le16(1) + le16(1) + le16(0) + end },
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		EXPECT_EQ(load(c.file), nullptr);
	}
	Bytes good = two_layer_file();
	for(size_t size = 1; size < good.size(); size++)
	{
		SCOPED_TRACE(testing::Message() << "cut at " << size);
		EXPECT_EQ(load(good.substr(0, size)), nullptr);
	}
}

// A map its loader would refuse is not saved: the writer reports failure
// having written nothing, and a file at the path is left as it was.
TEST_F(Tilemaps, WhatTheLoaderRefusesIsNotSaved)
{
	// The cases use both layers and different cells, including the first and last, so a check that
	// stops early would let one through.
	struct Case
	{
		const char *what;
		std::function<void(QVF_TILEMAP *)> damage;
	} cases[] = {
		{ "a negative tile number", [](QVF_TILEMAP *m) { m->layer[0]->data[1][2] = -1; } },
		{ "the lowest tile number", [](QVF_TILEMAP *m) { m->layer[1]->data[0][0] = INT16_MIN; } },
		{ "a tile number past the largest tileset", [](QVF_TILEMAP *m) { m->layer[0]->data[0][0] = QVF_MAX_TILES; } },
		{ "the highest tile number", [](QVF_TILEMAP *m) { m->layer[1]->data[3][0] = INT16_MAX; } },
		{ "a position that is not a number", [](QVF_TILEMAP *m) { m->layer[0]->x = NAN; } },
		{ "an endless depth", [](QVF_TILEMAP *m) { m->layer[1]->z = INFINITY; } },
		{ "an endless scale", [](QVF_TILEMAP *m) { m->layer[0]->scale = -INFINITY; } },
		{ "a speed that is not a number", [](QVF_TILEMAP *m) { m->layer[1]->speed_y = NAN; } },
		{ "more layers than a map holds", [](QVF_TILEMAP *m) { m->layers = QVF_MAX_TILEMAP_LAYERS + 1; } },
		{ "a missing layer",
			[](QVF_TILEMAP *m)
			{
				qvf_destroy_tilemap_layer(m->layer[1]);
				m->layer[1] = NULL;
			} },
	};
	std::string folder = make_temp_dir();
	ASSERT_FALSE(folder.empty());
	std::string path = folder + "/map.qvm";
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		QVF_TILEMAP *m = load(two_layer_file());
		ASSERT_NE(m, nullptr);
		ASSERT_EQ(qvf_save_tilemap(m, path.c_str()), 1);
		Bytes before = slurp(path);
		// As with tilesets, a case that raises the layer count must not leave it raised when the
		// map is destroyed.
		int layers = m->layers;
		c.damage(m);
		EXPECT_EQ(save(m, 4096, 0), "");
		EXPECT_EQ(qvf_save_tilemap(m, path.c_str()), 0);
		EXPECT_EQ(slurp(path), before);
		m->layers = layers;
		qvf_destroy_tilemap(m);
	}
	remove_tree(folder);
}

// Tile numbers and floats at the edges of what the loader takes back.
TEST_F(Tilemaps, ValuesAtTheirLimitsRoundTrip)
{
	QVF_TILEMAP *m = qvf_create_tilemap(2, 1, 1);
	ASSERT_NE(m, nullptr);
	QVF_TILEMAP_LAYER *l = m->layer[0];
	l->data[0][0] = 0;
	l->data[0][1] = QVF_MAX_TILES - 1;
	// Written in full with six decimals, this takes 46 characters, and 47 with the minus sign,
	// which still fits the one-byte length. All its digits are in the text, so the value comes
	// back exactly.
	l->x = FLT_MAX;
	l->y = -FLT_MAX;
	// Negative zero equals zero in the comparison below, so only the final comparison of bytes can
	// notice a change of sign.
	l->z = -0.0f;
	l->scale = 0.5f;
	l->speed_x = -1e30f;
	// Six decimals turn this into "0.000000", so it comes back as zero. The loss happens in the
	// first save, and the second save therefore matches it.
	l->speed_y = 1e-7f;
	Bytes file = save(m);
	QVF_TILEMAP *back = load(file);
	ASSERT_NE(back, nullptr);
	const QVF_TILEMAP_LAYER *b = back->layer[0];
	EXPECT_EQ(b->data[0][0], 0);
	EXPECT_EQ(b->data[0][1], QVF_MAX_TILES - 1);
	EXPECT_EQ(b->x, FLT_MAX);
	EXPECT_EQ(b->y, -FLT_MAX);
	EXPECT_EQ(b->z, 0.0f);
	EXPECT_EQ(b->scale, 0.5f);
	EXPECT_EQ(b->speed_x, -1e30f);
	EXPECT_EQ(b->speed_y, 0.0f) << "six decimals";
	EXPECT_EQ(save(back), file);
	qvf_destroy_tilemap(back);
	qvf_destroy_tilemap(m);
}

TEST_F(Tilemaps, WritersAndPaths)
{
	QVF_TILEMAP *m = load(two_layer_file());
	ASSERT_NE(m, nullptr);
	const std::string file = make_temp_file();
	ASSERT_FALSE(file.empty());
	const char *path = file.c_str();
	EXPECT_EQ(qvf_save_tilemap(m, path), 1);
	QVF_TILEMAP *back = qvf_load_tilemap(path);
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(save(back), two_layer_file());
	qvf_destroy_tilemap(back);
	remove(path);
	EXPECT_EQ(qvf_load_tilemap(path), nullptr);
	EXPECT_EQ(qvf_save_tilemap(m, "/nonexistent-folder/x.qvm"), 0);
	// No room in the file.
	save(m, 30, 0);
	qvf_destroy_tilemap(m);
	// A layer wider than the format's 16-bit size writes nothing.
	m = qvf_create_tilemap(40000, 1, 1);
	ASSERT_NE(m, nullptr);
	EXPECT_EQ(save(m, 64, 0), "");
	qvf_destroy_tilemap(m);
}

} // namespace
