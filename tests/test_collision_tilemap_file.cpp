// The "QVF_CTILEMAP" collision tilemap file: exact bytes, round trips, the
// header messages and the rejection of files that do not fit.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_memfile.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <functional>
#include <string>

#include "qvf/collision_tilemap.h"
#include "support/bytes.h"
#include "support/files.h"

namespace
{

Bytes header(int version = 0)
{
	// 12 letters and 3 NULs, then the version as byte 15. The explicit length keeps the NULs.
	return Bytes("QVF_CTILEMAP\0\0\0", 15) + (char)version;
}

// These 12 bytes follow the 16-byte header, so the first tile starts at byte 28.
Bytes sizes(int w, int h, int tw, int th, int flags)
{
	return le16(w) + le16(h) + le16(tw) + le16(th) + le32(flags);
}

const int kBoth = QVF_COLLISION_TILEMAP_FLAG_USER_DATA | QVF_COLLISION_TILEMAP_FLAG_SLOPES;

// A 2 x 1 map of 4 x 3 tiles with values and height maps: a ramp tile with the
// value 7 and a flat floor without either.
Bytes small_map_file()
{
	// Each tile holds its value count and values, a byte telling whether heights follow, the
	// heights, then its flags. The ramp takes 1 + 4 + 1 + 4 + 4 = 14 bytes and the flat floor 1 +
	// 1 + 4 = 6, which makes 48 with the 28 before them. The height byte 0xfd reads back as -3.
	return header() + sizes(2, 1, 4, 3, kBoth) + "\x01" + le32(7) + "\x01" + Bytes("\x00\x01\x02\xfd", 4) + le32(17)
		+ Bytes("\0\0", 2) + le32(1);
}

// Tests feed hand-built bytes to the loader and compare what the saver writes with the same bytes,
// so reader and writer are both held to the layout built by the functions above.
class CollisionTilemapFile : public ::testing::Test
{
  protected:
	static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }

	// The caller owns the returned map, and gets nullptr when the file is refused.
	static QVF_COLLISION_TILEMAP *load(Bytes bytes)
	{
		ALLEGRO_FILE *f = al_open_memfile(&bytes[0], bytes.size(), "rb");
		QVF_COLLISION_TILEMAP *map = qvf_load_collision_tilemap_f(f);
		al_fclose(f);
		return map;
	}
	// Loads with standard output captured.
	static QVF_COLLISION_TILEMAP *load_quietly(const Bytes &bytes, std::string *out = nullptr)
	{
		testing::internal::CaptureStdout();
		QVF_COLLISION_TILEMAP *map = load(bytes);
		// The capture is ended even when the caller does not want the text, because GoogleTest
		// allows only one capture of standard output at a time.
		std::string text = testing::internal::GetCapturedStdout();
		if(out)
			*out = text;
		return map;
	}
	// The room is the size of the memory file, so a small value forces a write failure, and want
	// is the result the saver must give. Returns the bytes up to the final file position, which is
	// an empty string if nothing was written.
	static Bytes save(QVF_COLLISION_TILEMAP *map, size_t room = 4096, int want = 1)
	{
		Bytes buffer(room, '\0');
		ALLEGRO_FILE *f = al_open_memfile(&buffer[0], buffer.size(), "wb");
		EXPECT_EQ(qvf_save_collision_tilemap_f(map, f), want);
		int64_t size = al_ftell(f);
		al_fclose(f);
		return buffer.substr(0, (size_t)size);
	}
};

TEST_F(CollisionTilemapFile, ReadsEveryField)
{
	QVF_COLLISION_TILEMAP *map = load(small_map_file());
	ASSERT_NE(map, nullptr);
	EXPECT_EQ(map->width, 2);
	EXPECT_EQ(map->height, 1);
	EXPECT_EQ(map->tile_width, 4);
	EXPECT_EQ(map->tile_height, 3);
	EXPECT_EQ(map->flags, kBoth);
	const QVF_COLLISION_TILE &ramp = map->tile[0][0];
	ASSERT_NE(ramp.data, nullptr);
	EXPECT_EQ(ramp.data_count, 1);
	EXPECT_EQ(ramp.data[0], 7);
	ASSERT_NE(ramp.slope, nullptr);
	EXPECT_EQ(ramp.slope[1], 1);
	EXPECT_EQ(ramp.slope[3], -3);
	EXPECT_EQ(ramp.flags, 17);
	const QVF_COLLISION_TILE &flat = map->tile[0][1];
	EXPECT_EQ(flat.data, nullptr);
	EXPECT_EQ(flat.slope, nullptr);
	EXPECT_EQ(flat.flags, 1);
	// Lookups wrap: x -8 is column -2 of 4-pixel tiles, which wraps to 0 in a map of two columns,
	// and y 100 is row 33, which wraps to 0 in a map of one row.
	EXPECT_EQ(qvf_get_collision_tilemap_data(map, -8, 100, 0), 7);
	qvf_destroy_collision_tilemap(map);
}

TEST_F(CollisionTilemapFile, RoundTripsByteForByte)
{
	// Map flag 1 adds the value lists and 2 the height maps; without either, a tile is just its 4
	// flag bytes. In "values only" the first tile has two values and flags 3, the second a zero
	// count and flags 0. The check after the loop picks "three values" by its index 4, so the
	// order of the rows matters.
	struct Case
	{
		const char *what;
		Bytes file;
	} cases[] = {
		{ "values and height maps", small_map_file() },
		{ "tile flags only",
			header() + sizes(3, 2, 16, 16, 0) + le32(1) + le32(2) + le32(4) + le32(8) + le32(16) + le32(-1) },
		{ "values only",
			header() + sizes(1, 2, 8, 8, 1) + "\x02" + le32(-5) + le32(6) + le32(3) + Bytes(1, '\0') + le32(0) },
		{ "height maps only, wider than tall",
			header() + sizes(1, 1, 5, 2, 2) + "\x01" + Bytes("\x05\x04\x03\x02\x01") + le32(17) },
		{ "three values", header() + sizes(1, 1, 4, 4, 1) + "\x03" + le32(10) + le32(20) + le32(30) + le32(0) },
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		QVF_COLLISION_TILEMAP *map = load(c.file);
		ASSERT_NE(map, nullptr);
		EXPECT_EQ(save(map), c.file);
		qvf_destroy_collision_tilemap(map);
	}
	// All three values come back, not only the first.
	QVF_COLLISION_TILEMAP *map = load(cases[4].file);
	ASSERT_NE(map, nullptr);
	EXPECT_EQ(map->tile[0][0].data_count, 3);
	EXPECT_EQ(qvf_get_collision_tilemap_data(map, 0, 0, 2), 30);
	qvf_destroy_collision_tilemap(map);
}

TEST_F(CollisionTilemapFile, WritesWhatTheMapHolds)
{
	QVF_COLLISION_TILEMAP *map = qvf_create_collision_tilemap(2, 1, 4, 3);
	ASSERT_NE(map, nullptr);
	map->flags = kBoth;
	QVF_COLLISION_TILE &t = map->tile[0][0];
	t.data = (int32_t *)malloc(sizeof(int32_t));
	t.data[0] = 7; // attached without a count: one value
	t.slope = (int8_t *)malloc(4);
	memcpy(t.slope, "\x00\x01\x02\xfd", 4);
	t.flags = 17;
	map->tile[0][1].flags = 1;
	EXPECT_EQ(save(map), small_map_file());
	// A list longer than a file can hold keeps its first 127 values.
	map->flags = QVF_COLLISION_TILEMAP_FLAG_USER_DATA;
	free(t.data);
	t.data = (int32_t *)calloc(200, sizeof(int32_t));
	// Index 126 is the last value that is kept, so finding 99 there after reloading shows that the
	// list was cut at 127 and not earlier.
	t.data[126] = 99;
	t.data_count = 200;
	Bytes bytes = save(map);
	// 28 bytes of header and sizes, then a count byte, 127 values and flags for the first tile,
	// and a zero count and flags for the second: 546 in all. The height map is still attached but
	// takes no space, since the map's flags no longer include slopes.
	EXPECT_EQ(bytes.size(), 28u + 1 + 127 * 4 + 4 + 1 + 4);
	EXPECT_EQ((unsigned char)bytes[28], 127);
	QVF_COLLISION_TILEMAP *back = load(bytes);
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(qvf_get_collision_tilemap_data(back, 0, 0, 126), 99);
	qvf_destroy_collision_tilemap(back);
	// No room in the file, or sizes its 16-bit fields cannot hold.
	save(map, 40, 0);
	qvf_destroy_collision_tilemap(map);
	map = qvf_create_collision_tilemap(40000, 1, 16, 16);
	ASSERT_NE(map, nullptr);
	// The 16-byte header would fit in 64 bytes, so the empty result shows that the width is
	// refused before anything is written.
	EXPECT_EQ(save(map, 64, 0), "");
	qvf_destroy_collision_tilemap(map);
}

TEST_F(CollisionTilemapFile, HeaderMessagesAndVersions)
{
	// A short or wrong magic prints what was read, while an unsupported version is refused without
	// a message. Collision objects differ here: a nonzero version gives them a default box.
	struct Case
	{
		const char *what;
		Bytes file;
		const char *out;
	} cases[] = {
		{ "short header", Bytes("QVF_CT"), "read failed\ncollision header fail QVF_CT\n" },
		{ "another magic", Bytes("QVF_TILEMAP\0\0\0\0\0", 16) + sizes(1, 1, 4, 4, 0) + le32(0),
			"collision header fail QVF_TILEMAP\n" },
		{ "version 1", header(1) + sizes(1, 1, 4, 4, 0) + le32(0), "" },
		{ "version 255", header(255) + sizes(1, 1, 4, 4, 0) + le32(0), "" },
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		std::string out;
		EXPECT_EQ(load_quietly(c.file, &out), nullptr);
		EXPECT_EQ(out, c.out);
	}
	// The reserved bytes are not read.
	Bytes file = small_map_file();
	// Byte 12, the NUL right after the 12 letters, is left alone; only the two bytes before the
	// version change.
	file[13] = 'x';
	file[14] = 'y';
	QVF_COLLISION_TILEMAP *map = load(file);
	EXPECT_NE(map, nullptr);
	qvf_destroy_collision_tilemap(map);
}

TEST_F(CollisionTilemapFile, FilesThatDoNotFitAreRefused)
{
	Bytes good = small_map_file();
	// Starts at 16, a complete header with no sizes, and runs to 47, one byte short of the whole
	// file.
	for(size_t size = 16; size < good.size(); size++)
	{
		SCOPED_TRACE(testing::Message() << "cut at " << size);
		EXPECT_EQ(load_quietly(good.substr(0, size)), nullptr);
	}
	// The sizes are read as signed, so -1 and -4 arrive as negatives. 32767 x 32767 tiles would
	// need over 4 billion bytes of flags where 4 are present. Five values need 20 bytes but 12
	// remain, and an 8-pixel height map finds only 7 bytes, even counting the flags.
	struct Case
	{
		const char *what;
		Bytes file;
	} cases[] = {
		{ "no columns", header() + sizes(0, 1, 4, 4, 0) + le32(0) },
		{ "negative rows", header() + sizes(1, -1, 4, 4, 0) + le32(0) },
		{ "no tile width", header() + sizes(1, 1, 0, 4, 0) + le32(0) },
		{ "negative tile height", header() + sizes(1, 1, 4, -4, 0) + le32(0) },
		{ "more tiles than the file holds", header() + sizes(32767, 32767, 4, 4, 0) + le32(0) },
		{ "fewer values than counted", header() + sizes(1, 1, 4, 4, 1) + "\x05" + le32(1) + le32(2) + le32(0) },
		{ "a height map cut short", header() + sizes(1, 1, 8, 4, 2) + "\x01" + Bytes("\x01\x02\x03") + le32(0) },
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		EXPECT_EQ(load_quietly(c.file), nullptr);
	}
	// A count byte of 128 or more gives no values and reads none.
	QVF_COLLISION_TILEMAP *map = load(header() + sizes(1, 1, 4, 4, 1) + "\x80" + le32(5));
	ASSERT_NE(map, nullptr);
	EXPECT_EQ(map->tile[0][0].data, nullptr);
	// The 5 ends up in the flags, so the loader did not consume it as a value.
	EXPECT_EQ(map->tile[0][0].flags, 5);
	qvf_destroy_collision_tilemap(map);
}

// Sizes the loader would refuse are not saved: the writer reports failure
// having written nothing, and a file at the path is left as it was.
TEST_F(CollisionTilemapFile, WhatTheLoaderRefusesIsNotSaved)
{
	// Each row breaks one field of a loaded, valid map. The 16-bit limit is 32767, so INT16_MAX +
	// 1 is the first tile width that is too large.
	struct Case
	{
		const char *what;
		std::function<void(QVF_COLLISION_TILEMAP *)> damage;
	} cases[] = {
		{ "no tile width", [](QVF_COLLISION_TILEMAP *m) { m->tile_width = 0; } },
		{ "a negative tile height", [](QVF_COLLISION_TILEMAP *m) { m->tile_height = -1; } },
		{ "a tile wider than the format holds", [](QVF_COLLISION_TILEMAP *m) { m->tile_width = INT16_MAX + 1; } },
		{ "a tile taller than the format holds", [](QVF_COLLISION_TILEMAP *m) { m->tile_height = 40000; } },
		{ "a map wider than the format holds", [](QVF_COLLISION_TILEMAP *m) { m->width = 40000; } },
	};
	std::string folder = make_temp_dir();
	ASSERT_FALSE(folder.empty());
	std::string path = folder + "/map.ctm";
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		QVF_COLLISION_TILEMAP *map = load(small_map_file());
		ASSERT_NE(map, nullptr);
		// A valid file is put at the path first, so that a refused save that truncated or replaced
		// it would show up in the comparison below.
		ASSERT_EQ(qvf_save_collision_tilemap(map, path.c_str()), 1);
		Bytes before = slurp(path);
		// A shallow copy that shares the tiles with the map, so it must not be destroyed itself.
		// It puts the true sizes back before the map is destroyed; a width of 40000 would claim
		// far more columns than the two that were loaded.
		QVF_COLLISION_TILEMAP kept = *map;
		c.damage(map);
		EXPECT_EQ(save(map, 4096, 0), "");
		EXPECT_EQ(qvf_save_collision_tilemap(map, path.c_str()), 0);
		EXPECT_EQ(slurp(path), before);
		*map = kept;
		qvf_destroy_collision_tilemap(map);
	}
	remove_tree(folder);
}

// The largest tile the format holds, with a height map of its full size.
TEST_F(CollisionTilemapFile, TheLargestTileRoundTrips)
{
	QVF_COLLISION_TILEMAP *map = qvf_create_collision_tilemap(1, 1, INT16_MAX, 2);
	ASSERT_NE(map, nullptr);
	map->flags = QVF_COLLISION_TILEMAP_FLAG_SLOPES;
	map->tile[0][0].slope = (int8_t *)malloc(INT16_MAX);
	// The stored heights keep changing and repeat only after 256 entries, so a shifted or
	// shortened height map would not compare equal.
	for(int i = 0; i < INT16_MAX; i++)
		map->tile[0][0].slope[i] = (int8_t)(i * 7);
	map->tile[0][0].flags = 17;
	// The file takes 28 + 1 + 32767 + 4 = 32800 bytes, far over the default room of 4096.
	Bytes file = save(map, 1 << 16);
	QVF_COLLISION_TILEMAP *back = load(file);
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(back->tile_width, INT16_MAX);
	ASSERT_NE(back->tile[0][0].slope, nullptr);
	EXPECT_EQ(memcmp(back->tile[0][0].slope, map->tile[0][0].slope, INT16_MAX), 0);
	EXPECT_EQ(save(back, 1 << 16), file);
	qvf_destroy_collision_tilemap(back);
	qvf_destroy_collision_tilemap(map);
}

TEST_F(CollisionTilemapFile, PathReadersAndWriters)
{
	const std::string file = make_temp_file();
	ASSERT_FALSE(file.empty());
	const char *path = file.c_str();
	QVF_COLLISION_TILEMAP *map = load(small_map_file());
	ASSERT_NE(map, nullptr);
	EXPECT_EQ(qvf_save_collision_tilemap(map, path), 1);
	QVF_COLLISION_TILEMAP *back = qvf_load_collision_tilemap(path);
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(save(back), small_map_file());
	remove(path);
	EXPECT_EQ(qvf_load_collision_tilemap(path), nullptr);
	EXPECT_EQ(qvf_save_collision_tilemap(map, "/nonexistent-folder/x.ctm"), 0);
	qvf_destroy_collision_tilemap(back);
	qvf_destroy_collision_tilemap(map);
	// Creating a map needs positive sizes: a zero width or a negative tile height gives nullptr.
	EXPECT_EQ(qvf_create_collision_tilemap(0, 1, 1, 1), nullptr);
	EXPECT_EQ(qvf_create_collision_tilemap(1, 1, 1, -1), nullptr);
}

} // namespace
