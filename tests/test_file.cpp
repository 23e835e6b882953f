// The binary file helpers: byte-exact float, string and bitmap fields.
#include "qvf/file.h"
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "support/files.h"
#include "support/locale.h"
#include "support/skip.h"

namespace
{

// Each test writes through `out` into `buffer`, takes the bytes with written() and reads them back
// through reader(). reader() replaces `input`, which the file it returned before still reads from,
// so close one reader before asking for the next.
class FileHelpers : public ::testing::Test
{
  protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
	}

	// Has to hold the largest field a test writes through `out`: the longest string, 2 + 32767
	// bytes.
	unsigned char buffer[65536];
	ALLEGRO_FILE *out = nullptr;

	void SetUp() override
	{
		// The filler is not zero, so a byte that a helper counts but never writes, such as the
		// high half of a length, cannot pass for a correct 0.
		memset(buffer, 0xEE, sizeof(buffer));
		out = al_open_memfile(buffer, sizeof(buffer), "wb");
		ASSERT_NE(out, nullptr);
	}
	void TearDown() override
	{
		// TearDown runs even when SetUp failed at its assertion, and then `out` is null.
		if(out)
			al_fclose(out);
	}
	// Bytes written so far.
	std::vector<unsigned char> written() { return std::vector<unsigned char>(buffer, buffer + al_ftell(out)); }
	// A read-only file over the given bytes (kept alive by the fixture); an
	// empty file is one byte already read.
	std::vector<unsigned char> input;
	ALLEGRO_FILE *reader(const std::vector<unsigned char> &bytes)
	{
		input = bytes;
		if(!bytes.empty())
			return al_open_memfile(input.data(), input.size(), "rb");
		// An empty vector may have no data pointer to open a file over. One byte is added and read
		// away, which leaves the position at 1 of 1, so the next read meets the end.
		input.push_back(0);
		ALLEGRO_FILE *file = al_open_memfile(input.data(), 1, "rb");
		al_fgetc(file);
		return file;
	}
};

// The expected bytes of a float field: one length byte, then the text without its terminator.
// "1.500000" gives 8 and eight characters, 9 bytes in all. The length is cut to a byte, so the
// text must stay below 256 characters.
std::vector<unsigned char> float_field(const char *text)
{
	std::vector<unsigned char> b = { (unsigned char)strlen(text) };
	for(const char *p = text; *p; p++)
		b.push_back((unsigned char)*p);
	return b;
}

TEST_F(FileHelpers, FloatFieldsAreLengthAndSixDecimalText)
{
	struct
	{
		float value;
		const char *text;
	} cases[] = {
		{ 1.5f, "1.500000" },
		{ 0.0f, "0.000000" },
		{ -2.25f, "-2.250000" },
		{ 0.1234567f, "0.123457" },
		{ 640.0f, "640.000000" },
	};
	// The five fields lie one after another with nothing between them: 9 + 9 + 10 + 9 + 11 = 48
	// bytes.
	std::vector<unsigned char> expect;
	for(const auto &c : cases)
	{
		ASSERT_TRUE(qvf_fwrite_float(out, c.value));
		std::vector<unsigned char> field = float_field(c.text);
		expect.insert(expect.end(), field.begin(), field.end());
	}
	EXPECT_EQ(written(), expect);
	ALLEGRO_FILE *in = reader(written());
	// The values are compared with the stored text, not with the floats that went in, because six
	// decimals round: 0.1234567 comes back as 0.123457.
	for(const auto &c : cases)
		EXPECT_FLOAT_EQ(qvf_fread_float(in), (float)atof(c.text)) << c.text;
	al_fclose(in);
}

TEST_F(FileHelpers, FloatAtEndOfFileReadsZero)
{
	ALLEGRO_FILE *in = reader({});
	EXPECT_EQ(qvf_fread_float(in), 0.0f);
	al_fclose(in);
}

// Under such a locale plain printf writes "1,500000" and plain atof stops at the point of "2.75"
// and gives 2. The field bytes and both ways of reading must stay as in the C locale.
TEST_F(FileHelpers, FloatsIgnoreACommaDecimalLocale)
{
	if(use_comma_decimal_locale().empty())
		SKIP_TEST() << "no comma-decimal locale installed (Debian package locales-all)";
	ASSERT_TRUE(qvf_fwrite_float(out, 1.5f));
	EXPECT_EQ(written(), float_field("1.500000"));
	ALLEGRO_FILE *in = reader(written());
	EXPECT_FLOAT_EQ(qvf_fread_float(in), 1.5f);
	al_fclose(in);
	EXPECT_DOUBLE_EQ(qvf_atof("2.75"), 2.75);
	restore_c_locale();
}

// The length is stored low byte first. NULL is saved as length 0 and comes back as an empty
// string, so a NULL result means that no string could be read, as in the third load at the end of
// the file.
TEST_F(FileHelpers, StringsAreInt16LengthAndBytes)
{
	ASSERT_TRUE(qvf_save_string_f(out, "abc"));
	ASSERT_TRUE(qvf_save_string_f(out, NULL));
	std::vector<unsigned char> expect = { 3, 0, 'a', 'b', 'c', 0, 0 };
	EXPECT_EQ(written(), expect);
	ALLEGRO_FILE *in = reader(written());
	char *a = qvf_load_string_f(in);
	char *b = qvf_load_string_f(in);
	char *c = qvf_load_string_f(in);
	EXPECT_STREQ(a, "abc");
	EXPECT_STREQ(b, "");
	EXPECT_EQ(c, nullptr);
	// A loaded string belongs to the caller and is released with free().
	free(a);
	free(b);
	al_fclose(in);
}

// A field that breaks off gives no partial text: length 5 with only "ab" behind it is NULL, not
// "ab". As signed 16-bit numbers the first two lengths are -1 and -32768.
TEST_F(FileHelpers, BrokenStringsLoadAsNull)
{
	std::vector<std::vector<unsigned char>> cases = {
		{ 0xFF, 0xFF },      // negative length
		{ 0x00, 0x80, 'x' }, // most negative length
		{ 5, 0, 'a', 'b' },  // text shorter than its length
		{ 1 },               // half a length field
	};
	for(const auto &bytes : cases)
	{
		ALLEGRO_FILE *in = reader(bytes);
		char *text = qvf_load_string_f(in);
		EXPECT_EQ(text, nullptr);
		free(text);
		al_fclose(in);
	}
}

// The length is a signed 16-bit number, so 32767 is the longest text that can be saved. A longer
// one must be refused before its length goes out, or the file would keep half a field.
TEST_F(FileHelpers, TooLongStringIsRefusedWithNothingWritten)
{
	std::string text(40000, 'x');
	EXPECT_FALSE(qvf_save_string_f(out, text.c_str()));
	EXPECT_EQ(al_ftell(out), 0);
	std::string longest(32767, 'y');
	EXPECT_TRUE(qvf_save_string_f(out, longest.c_str()));
}

// Both fields start to fit and then run out: the float needs 9 bytes and the string 6, with room
// for 3. So a failure in the text must be reported even though the length went in.
TEST_F(FileHelpers, WritesToAFullFileReportFailure)
{
	unsigned char tiny[3];
	ALLEGRO_FILE *small = al_open_memfile(tiny, sizeof(tiny), "wb");
	EXPECT_FALSE(qvf_fwrite_float(small, 1.5f));
	al_fclose(small);
	small = al_open_memfile(tiny, sizeof(tiny), "wb");
	EXPECT_FALSE(qvf_save_string_f(small, "abcd"));
	al_fclose(small);
}

// The caller owns the bitmap. The target bitmap is put back afterwards, so the drawing here does
// not disturb the caller's.
ALLEGRO_BITMAP *make_pattern(int w, int h)
{
	ALLEGRO_BITMAP *bitmap = al_create_bitmap(w, h);
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
	al_set_target_bitmap(bitmap);
	for(int y = 0; y < h; y++)
		for(int x = 0; x < w; x++)
		{
			// Fully opaque colours and fully transparent pixels only.
			if((x + y) % 3 == 0)
				al_put_pixel(x, y, al_map_rgba(0, 0, 0, 0));
			else
				al_put_pixel(x, y, al_map_rgba(x * 40, y * 30, 200, 255));
		}
	al_restore_state(&state);
	return bitmap;
}

// The sizes are asserted first, so the pixel reads stay inside both bitmaps. An assertion leaves
// only this function, at the first wrong channel; the calling test goes on and releases its
// bitmaps.
void expect_same_pixels(ALLEGRO_BITMAP *a, ALLEGRO_BITMAP *b, int tolerance)
{
	ASSERT_EQ(al_get_bitmap_width(a), al_get_bitmap_width(b));
	ASSERT_EQ(al_get_bitmap_height(a), al_get_bitmap_height(b));
	for(int y = 0; y < al_get_bitmap_height(a); y++)
		for(int x = 0; x < al_get_bitmap_width(a); x++)
		{
			unsigned char p[4], q[4];
			al_unmap_rgba(al_get_pixel(a, x, y), &p[0], &p[1], &p[2], &p[3]);
			al_unmap_rgba(al_get_pixel(b, x, y), &q[0], &q[1], &q[2], &q[3]);
			for(int c = 0; c < 4; c++)
				ASSERT_NEAR(p[c], q[c], tolerance) << "pixel " << x << "," << y << " channel " << c;
		}
}

TEST_F(FileHelpers, BitmapIsU32LengthAndPngAndRoundTrips)
{
	ALLEGRO_BITMAP *bitmap = make_pattern(5, 4);
	ASSERT_TRUE(qvf_save_bitmap_f(out, bitmap));
	std::vector<unsigned char> bytes = written();
	// 4 length bytes and the 8 of the PNG signature must be there before they are looked at.
	ASSERT_GT(bytes.size(), 12u);
	// The top byte is widened first, since shifting a value of 128 or more up by 24 does not fit
	// in an int.
	uint32_t length = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | ((uint32_t)bytes[3] << 24);
	EXPECT_EQ(length, bytes.size() - 4);
	const unsigned char png_signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
	EXPECT_EQ(memcmp(bytes.data() + 4, png_signature, 8), 0);
	ALLEGRO_FILE *in = reader(bytes);
	ALLEGRO_BITMAP *loaded = qvf_load_bitmap_f(in);
	ASSERT_NE(loaded, nullptr);
	// Loading must use up exactly its own field, so that whatever follows in a file can be read
	// next.
	EXPECT_EQ(al_ftell(in), (int64_t)bytes.size());
	expect_same_pixels(bitmap, loaded, 0);
	al_destroy_bitmap(loaded);
	al_destroy_bitmap(bitmap);
	al_fclose(in);
}

// Opaque random noise, which a PNG hardly compresses.
ALLEGRO_BITMAP *make_noise(int w, int h)
{
	ALLEGRO_BITMAP *bitmap = al_create_bitmap(w, h);
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
	al_set_target_bitmap(bitmap);
	// A fixed start gives the same noise on each run. The colours come from the upper three bytes
	// of the generator, because its low bits repeat after a few steps.
	uint32_t seed = 12345;
	for(int y = 0; y < h; y++)
		for(int x = 0; x < w; x++)
		{
			seed = seed * 1664525u + 1013904223u;
			al_put_pixel(x, y, al_map_rgba(seed >> 24, seed >> 16, seed >> 8, 255));
		}
	al_restore_state(&state);
	return bitmap;
}

// However little a picture compresses (tiles of fine detail), it saves whole
// and loads back equal.
TEST_F(FileHelpers, PicturesThatHardlyCompressRoundTrip)
{
	// The fixture's 65536 bytes would not do: the colours of the 256 by 256 picture alone are
	// 196608 bytes of noise.
	std::vector<unsigned char> room(1 << 20);
	for(int side : { 32, 48, 64, 256 })
	{
		SCOPED_TRACE(side);
		ALLEGRO_BITMAP *noise = make_noise(side, side);
		ALLEGRO_FILE *file = al_open_memfile(room.data(), room.size(), "wb");
		bool saved = qvf_save_bitmap_f(file, noise);
		int64_t size = al_ftell(file);
		al_fclose(file);
		EXPECT_TRUE(saved);
		ALLEGRO_FILE *in = saved ? al_open_memfile(room.data(), size, "rb") : NULL;
		ALLEGRO_BITMAP *loaded = in ? qvf_load_bitmap_f(in) : NULL;
		if(in)
		{
			EXPECT_EQ(al_ftell(in), size);
			al_fclose(in);
		}
		// After a failed save nothing is loaded, so this holds and the failure is reported once,
		// above.
		EXPECT_EQ(saved, loaded != nullptr);
		if(loaded)
		{
			expect_same_pixels(noise, loaded, 0);
			al_destroy_bitmap(loaded);
		}
		al_destroy_bitmap(noise);
	}
}

TEST_F(FileHelpers, HalfTransparentPixelsAreNotDarkenedByARoundTrip)
{
	ALLEGRO_BITMAP *bitmap = al_create_bitmap(2, 1);
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
	al_set_target_bitmap(bitmap);
	// Premultiplied white at half opacity, as drawing leaves it.
	al_put_pixel(0, 0, al_map_rgba(128, 128, 128, 128));
	al_put_pixel(1, 0, al_map_rgba(0, 0, 0, 64));
	al_restore_state(&state);
	ASSERT_TRUE(qvf_save_bitmap_f(out, bitmap));
	ALLEGRO_FILE *in = reader(written());
	ALLEGRO_BITMAP *loaded = qvf_load_bitmap_f(in);
	ASSERT_NE(loaded, nullptr);
	// PNG keeps colours not multiplied by their opacity, so the way there and back may round by
	// one. Multiplying once too often would turn 128 into about 64, far outside the tolerance.
	expect_same_pixels(bitmap, loaded, 1);
	al_destroy_bitmap(loaded);
	al_destroy_bitmap(bitmap);
	al_fclose(in);
}

TEST_F(FileHelpers, BadBitmapFieldsLoadAsNull)
{
	struct
	{
		std::vector<unsigned char> bytes;
		// Where the file must stand after the refused load; -1 leaves it unchecked.
		int64_t position_after;
	} cases[] = {
		{ { 0, 0, 0, 0, 1, 2, 3 }, 4 },                 // length 0: only the length is read
		{ { 0xFF, 0xFF, 0xFF, 0xFF }, 4 },              // negative length
		{ { 0xFF, 0xFF, 0xFF, 0x7F, 0 }, 4 },           // length far past the end of the file
		{ { 8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8 }, 12 }, // not a PNG
		{ { 1, 0 }, -1 },                               // half a length field
	};
	for(const auto &c : cases)
	{
		ALLEGRO_FILE *in = reader(c.bytes);
		EXPECT_EQ(qvf_load_bitmap_f(in), nullptr);
		if(c.position_after >= 0)
		{
			EXPECT_EQ(al_ftell(in), c.position_after);
		}
		al_fclose(in);
	}
}

TEST_F(FileHelpers, SavingNoBitmapWritesNothing)
{
	EXPECT_FALSE(qvf_save_bitmap_f(out, NULL));
	EXPECT_EQ(al_ftell(out), 0);
	// The PNG signature and header chunk alone take 33 bytes, so 16 cannot hold any picture.
	unsigned char tiny[16];
	ALLEGRO_FILE *small = al_open_memfile(tiny, sizeof(tiny), "wb");
	ALLEGRO_BITMAP *bitmap = make_pattern(8, 8);
	EXPECT_FALSE(qvf_save_bitmap_f(small, bitmap));
	al_destroy_bitmap(bitmap);
	al_fclose(small);
}

// Integers in text files: as atoi reads them, a number beyond an int held at
// the nearest end; and whether the text is that number and nothing else.
TEST(Integers, ReadAsAtoiHeldAtTheIntLimits)
{
	// White space around the number still counts as whole, but text without a digit does not.
	// 4294967296 is 2 to the 32nd, which would become 0 if it were merely cut to 32 bits.
	static const struct
	{
		const char *text;
		int value;
		bool whole;
	} cases[] = {
		{ "0", 0, true },
		{ "200", 200, true },
		{ "-5", -5, true },
		{ "+7", 7, true },
		{ "  42", 42, true },
		{ "42 \t", 42, true },
		{ "12abc", 12, false },
		{ "1.5", 1, false },
		{ "4 2", 4, false },
		{ "loud", 0, false },
		{ "", 0, false },
		{ " ", 0, false },
		{ "-", 0, false },
		{ "+-1", 0, false },
		{ "2147483647", INT_MAX, true },
		{ "-2147483648", INT_MIN, true },
		{ "2147483648", INT_MAX, true },
		{ "-2147483649", INT_MIN, true },
		{ "4294967296", INT_MAX, true },
		{ "99999999999999999999999", INT_MAX, true },
		{ "-99999999999999999999999x", INT_MIN, false },
	};
	for(const auto &c : cases)
	{
		EXPECT_EQ(qvf_atoi(c.text), c.value) << c.text;
		// A mark that must survive when the text is not a whole number: "12abc" returns false and
		// leaves 12345, not 12.
		int value = 12345;
		EXPECT_EQ(qvf_atoi_whole(c.text, &value), c.whole) << c.text;
		EXPECT_EQ(value, c.whole ? c.value : 12345) << c.text;
	}
	EXPECT_EQ(qvf_atoi(NULL), 0);
	int value = 1;
	EXPECT_FALSE(qvf_atoi_whole(NULL, &value));
	EXPECT_EQ(value, 1);
}

TEST(FileSize, NamedFile)
{
	ASSERT_TRUE(al_init());
	const std::string path = make_temp_file();
	ASSERT_FALSE(path.empty());
	ASSERT_TRUE(spit(path, "12345"));
	EXPECT_EQ(qvf_file_size(path.c_str()), 5u);
	// A file that is gone has size 0, the same answer as an empty one.
	remove(path.c_str());
	EXPECT_EQ(qvf_file_size(path.c_str()), 0u);
}

} // namespace
