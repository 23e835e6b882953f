// Vector objects and fonts: editing, text measuring, the "QVFV" and "QVFVF"
// layouts, round trips and the refusal of damaged files. No display is needed.
#include "qvf/vector.h"
#include <allegro5/allegro_memfile.h>
#include <gtest/gtest.h>
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <fcntl.h>
#include <unistd.h>
#include <functional>
#include <string>

#include "support/files.h"

namespace
{

typedef std::string Bytes;

// A number is stored as text behind one length byte, with no terminator: "2.5" becomes 3, '2',
// '.', '5'. The text must therefore fit a length of one byte.
Bytes field(const char *text)
{
	return Bytes(1, (char)strlen(text)) + text;
}

// Lowest byte first, whatever the machine's own order. The value is made unsigned before shifting,
// so -4 gives FC FF FF FF.
Bytes int32(int v)
{
	uint32_t u = (uint32_t)v;
	Bytes b;
	for(int i = 0; i < 4; i++)
		b += (char)(u >> (8 * i));
	return b;
}

// 16 bytes in all. The zero at byte 4 matters: it is what separates an object from a font, whose
// magic starts with the same four letters.
Bytes object_header()
{
	return Bytes("QVFV", 4) + Bytes(12, '\0');
}

// Also 16 bytes, with one letter more and one zero less than the object header.
Bytes font_header()
{
	return Bytes("QVFVF", 5) + Bytes(11, '\0');
}

// One segment record from its texts and colour bytes.
Bytes segment_record(const char *x1, const char *y1, const char *z1, const char *x2, const char *y2, const char *z2,
	const char rgba[4], const char *thickness)
{
	// The colour is copied with an explicit length because its bytes may be zero, which would end
	// a plain string early.
	return field(x1) + field(y1) + field(z1) + field(x2) + field(y2) + field(z2) + Bytes(rgba, 4) + field(thickness);
}

// A one-segment object file whose segment goes from (0, y, 0) to (1, y, 0).
Bytes line_object_file(const char *y)
{
	// The count sits at offset 16 and the segment record starts at 20. The damage tests cut the
	// file at these offsets.
	return object_header() + int32(1) + segment_record("0", y, "0", "1", y, "0", "\x10\x20\x30\xff", "1");
}

class Vector : public ::testing::Test
{
  protected:
	static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }

	// Runs a writer on a memory file and returns only the bytes it wrote, measured by the file
	// position. A memory file cannot grow, so the capacity must hold the whole output.
	template <typename T>
	static Bytes save(T *thing, int (*saver)(T *, ALLEGRO_FILE *), int capacity = 1 << 16)
	{
		std::string buffer((size_t)capacity, '\0');
		ALLEGRO_FILE *f = al_open_memfile(&buffer[0], capacity, "wb");
		EXPECT_EQ(saver(thing, f), 1);
		int64_t size = al_ftell(f);
		al_fclose(f);
		return buffer.substr(0, (size_t)size);
	}

	// Takes the bytes by value because the memory file wants a writable pointer. They must outlive
	// the open file, and so it is closed before returning. The caller owns the result, which is
	// null if the loader refused.
	template <typename T>
	static T *load(Bytes bytes, T *(*loader)(ALLEGRO_FILE *))
	{
		ALLEGRO_FILE *f = al_open_memfile(&bytes[0], (int64_t)bytes.size(), "rb");
		T *thing = loader(f);
		al_fclose(f);
		return thing;
	}

	// Builds an object with one level segment at height y. The caller owns it until a font accepts
	// it.
	static QVF_VECTOR_OBJECT *line(float y, float width_x = 1)
	{
		QVF_VECTOR_OBJECT *o = qvf_create_vector_object();
		qvf_add_vector_segment(o, 0, y, 0, width_x, y, 0, al_map_rgb(255, 255, 255), 1);
		return o;
	}
};

TEST_F(Vector, SegmentsAreAddedUpToTheLimitAndRemovedInOrder)
{
	QVF_VECTOR_OBJECT *o = qvf_create_vector_object();
	ASSERT_NE(o, nullptr);
	EXPECT_EQ(o->segments, 0);
	ALLEGRO_COLOR c = al_map_rgb(1, 2, 3);
	for(int i = 0; i < QVF_VECTOR_MAX_SEGMENTS; i++)
		ASSERT_EQ(qvf_add_vector_segment(o, (float)i, 0, 0, 0, 0, 0, c, 1), 1);
	EXPECT_EQ(qvf_add_vector_segment(o, 999, 0, 0, 0, 0, 0, c, 1), 0) << "the 257th is refused";
	EXPECT_EQ(o->segments, QVF_VECTOR_MAX_SEGMENTS);
	// Each start was set to its own index, so the last slot must hold 255 and not the refused 999.
	EXPECT_EQ(o->segment[255]->x1, 255);
	qvf_destroy_vector_object(o);

	o = qvf_create_vector_object();
	for(int i = 0; i < 3; i++)
		qvf_add_vector_segment(o, (float)i, 1, 2, 3, 4, 5, c, 0.5f);
	// With three segments the valid indexes are 0 to 2, so 3 is the first one refused.
	EXPECT_EQ(qvf_remove_vector_segment(o, 3), 0);
	EXPECT_EQ(qvf_remove_vector_segment(o, -1), 0);
	EXPECT_EQ(qvf_remove_vector_segment(o, 0), 1);
	ASSERT_EQ(o->segments, 2);
	// Removing the first segment closes the gap: those that started at 1 and 2 move down to slots
	// 0 and 1.
	EXPECT_EQ(o->segment[0]->x1, 1);
	EXPECT_EQ(o->segment[1]->x1, 2);
	EXPECT_EQ(o->segment[1]->z2, 5);
	EXPECT_EQ(o->segment[1]->thickness, 0.5f);
	qvf_destroy_vector_object(o);
}

TEST_F(Vector, FontSlotsAndTextMeasuring)
{
	QVF_VECTOR_FONT *font = qvf_create_vector_font();
	ASSERT_NE(font, nullptr);
	EXPECT_EQ(font->height, 0);
	// A font that accepts an object owns it from then on, so the test never destroys this one
	// itself.
	EXPECT_EQ(qvf_add_vector_character(font, 'A', line(0), 8), 1);
	EXPECT_EQ(qvf_get_vector_text_width(font, "AB"), 8) << "B has no character";
	EXPECT_EQ(qvf_get_vector_text_width(font, ""), 0);
	// Two characters of width 8 scaled by 2.5: 16 * 2.5 = 40.
	EXPECT_EQ(qvf_get_morphed_vector_text_width(font, 2.5f, "AA"), 40);

	// Bytes above 127 select their own slots.
	EXPECT_EQ(qvf_add_vector_character(font, 0xE9, line(0), 5), 1);
	// The widths are 5 + 8 = 13. The literal is split because "\xE9A" would be read as one longer
	// hex escape.
	EXPECT_EQ(qvf_get_vector_text_width(font,
				  "\xE9"
				  "A"),
		13);

	// A second character in a slot replaces the first, object and all.
	EXPECT_EQ(qvf_add_vector_character(font, 'A', line(0), 3), 1);
	EXPECT_EQ(qvf_get_vector_text_width(font, "A"), 3);

	QVF_VECTOR_OBJECT *spare = line(0);
	EXPECT_EQ(qvf_add_vector_character(font, 256, spare, 1), 0);
	EXPECT_EQ(qvf_add_vector_character(font, -1, spare, 1), 0);
	// Both adds were refused, so the object still belongs to the test and has to be destroyed
	// here.
	qvf_destroy_vector_object(spare);
	EXPECT_EQ(qvf_remove_vector_character(font, 'B'), 0) << "nothing to remove";
	EXPECT_EQ(qvf_remove_vector_character(font, 300), 0);
	EXPECT_EQ(qvf_remove_vector_character(font, 'A'), 1);
	EXPECT_EQ(font->character['A'], nullptr);
	EXPECT_EQ(qvf_get_vector_text_width(font, "A"), 0);

	font->height = 12;
	EXPECT_EQ(qvf_get_vector_text_height(font), 12);
	EXPECT_EQ(qvf_get_morphed_vector_text_height(font, 0.5f), 6);
	qvf_destroy_vector_font(font);
}

TEST_F(Vector, ObjectFileLayout)
{
	QVF_VECTOR_OBJECT *o = qvf_create_vector_object();
	qvf_add_vector_segment(o, 1.5f, -2, 0, 10, 0.25f, 3, al_map_rgba(255, 128, 0, 255), 2);
	// Coordinates and thickness are written with six decimals, whatever the value needs, while
	// each colour component is one byte in the order red, green, blue, alpha.
	Bytes want = object_header() + int32(1)
		+ segment_record(
			"1.500000", "-2.000000", "0.000000", "10.000000", "0.250000", "3.000000", "\xff\x80\x00\xff", "2.000000");
	EXPECT_EQ(save(o, qvf_save_vector_object_f), want);
	qvf_destroy_vector_object(o);

	QVF_VECTOR_OBJECT *empty = qvf_create_vector_object();
	EXPECT_EQ(save(empty, qvf_save_vector_object_f), object_header() + int32(0));
	qvf_destroy_vector_object(empty);
}

TEST_F(Vector, FontFileLayout)
{
	QVF_VECTOR_FONT *font = qvf_create_vector_font();
	QVF_VECTOR_OBJECT *o = qvf_create_vector_object();
	qvf_add_vector_segment(o, 0, 0, 0, 1, 1, 0, al_map_rgba(1, 2, 3, 4), 1);
	qvf_add_vector_character(font, 'A', o, 8);
	Bytes object = object_header() + int32(1)
		+ segment_record(
			"0.000000", "0.000000", "0.000000", "1.000000", "1.000000", "0.000000", "\x01\x02\x03\x04", "1.000000");
	// A font has one presence byte for each of the 256 codes. 65 zeros stand for the codes before
	// 'A', then come a 1, the object with its own header and the width, and 190 zeros finish codes
	// 66 to 255. The height is not stored.
	Bytes want = font_header() + Bytes('A', '\0') + "\x01" + object + field("8.000000") + Bytes(255 - 'A', '\0');
	EXPECT_EQ(save(font, qvf_save_vector_font_f), want);
	qvf_destroy_vector_font(font);
}

TEST_F(Vector, ObjectRoundTripKeepsSixDecimalsAndEightBitColours)
{
	QVF_VECTOR_OBJECT *o = qvf_create_vector_object();
	ALLEGRO_COLOR colours[] = { al_map_rgba(255, 0, 0, 255), al_map_rgba_f(0.3f, 0.6f, 0.9f, 1.0f),
		al_map_rgba(10, 20, 30, 40) };
	// The starts are multiples of 0.1234567, which has one decimal more than the file keeps. The
	// other coordinates survive six decimals, so most can be compared exactly below.
	for(int i = 0; i < 3; i++)
		qvf_add_vector_segment(o, 0.1234567f * i, -5.5f, 100, 1e6f, 0, -0.000001f, colours[i], 1.25f + i);
	QVF_VECTOR_OBJECT *back = load(save(o, qvf_save_vector_object_f), qvf_load_vector_object_f);
	ASSERT_NE(back, nullptr);
	ASSERT_EQ(back->segments, 3);
	for(int i = 0; i < 3; i++)
	{
		SCOPED_TRACE(i);
		const QVF_VECTOR_SEGMENT *a = o->segment[i], *b = back->segment[i];
		// Rounding to six decimals moves a value by at most half a unit of the last one, hence
		// 5e-7.
		EXPECT_NEAR(b->x1, a->x1, 5e-7);
		EXPECT_EQ(b->y1, a->y1);
		EXPECT_EQ(b->z1, a->z1);
		EXPECT_EQ(b->x2, a->x2);
		EXPECT_NEAR(b->z2, a->z2, 5e-7);
		EXPECT_EQ(b->thickness, a->thickness);
		unsigned char ra, ga, ba, aa, rb, gb, bb, ab;
		// Colours are compared as bytes because only bytes are stored. A component such as 0.3 has
		// no exact byte value, so the floats may differ after loading.
		al_unmap_rgba(a->colour, &ra, &ga, &ba, &aa);
		al_unmap_rgba(b->colour, &rb, &gb, &bb, &ab);
		EXPECT_EQ(rb, ra);
		EXPECT_EQ(gb, ga);
		EXPECT_EQ(bb, ba);
		EXPECT_EQ(ab, aa);
	}
	// The value 0.1234567 is rounded up to "0.123457" in the file, not cut off.
	EXPECT_NEAR(back->segment[1]->x1, 0.123457, 1e-7);
	qvf_destroy_vector_object(back);
	qvf_destroy_vector_object(o);

	QVF_VECTOR_OBJECT *empty = load(object_header() + int32(-4), qvf_load_vector_object_f);
	ASSERT_NE(empty, nullptr) << "a count below 1 is an empty object";
	EXPECT_EQ(empty->segments, 0);
	qvf_destroy_vector_object(empty);
}

TEST_F(Vector, FontRoundTripAndHeight)
{
	QVF_VECTOR_FONT *font = qvf_create_vector_font();
	qvf_add_vector_character(font, 'A', line(12), 8);
	// Codes 0 and 255 are the first and last slots, so a loop that misses either end would show
	// here.
	qvf_add_vector_character(font, 0, line(3), 2);
	qvf_add_vector_character(font, 255, line(-20), 4.5f);
	QVF_VECTOR_FONT *back = load(save(font, qvf_save_vector_font_f), qvf_load_vector_font_f);
	ASSERT_NE(back, nullptr);
	// The loader works the height out from the segments: of 12, 3 and -20 the largest is 12.
	EXPECT_EQ(back->height, 12) << "the largest y of any segment";
	for(int code = 0; code < QVF_VECTOR_FONT_CHARACTERS; code++)
	{
		SCOPED_TRACE(code);
		// Empty slots must stay empty too, so presence is compared for each code before looking
		// inside.
		ASSERT_EQ(back->character[code] != nullptr, font->character[code] != nullptr);
		if(!font->character[code])
			continue;
		EXPECT_EQ(back->character[code]->width, font->character[code]->width);
		ASSERT_EQ(back->character[code]->object->segments, 1);
		EXPECT_EQ(back->character[code]->object->segment[0]->y2, font->character[code]->object->segment[0]->y2);
	}
	qvf_destroy_vector_font(back);
	qvf_destroy_vector_font(font);

	// Segments all below 0 leave the height at 0.
	font = qvf_create_vector_font();
	qvf_add_vector_character(font, 'x', line(-3), 1);
	back = load(save(font, qvf_save_vector_font_f), qvf_load_vector_font_f);
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(back->height, 0);
	qvf_destroy_vector_font(back);
	qvf_destroy_vector_font(font);
}

TEST_F(Vector, DamagedObjectFilesAreRefused)
{
	Bytes good = line_object_file("2.5");
	QVF_VECTOR_OBJECT *o = load(good, qvf_load_vector_object_f);
	ASSERT_NE(o, nullptr) << "the fixture itself loads";
	EXPECT_EQ(o->segment[0]->y1, 2.5f);
	qvf_destroy_vector_object(o);

	// Bytes after the magic other than byte 4 are ignored.
	Bytes tail = good;
	// Offsets 9 and 15 lie in the zero part of the header.
	tail[9] = 'x';
	tail[15] = 7;
	o = load(tail, qvf_load_vector_object_f);
	EXPECT_NE(o, nullptr);
	qvf_destroy_vector_object(o);

	// Each entry breaks one rule. The header alone has no count, a count of 2 is followed by one
	// record, and a length byte of 0x30 promises 48 characters where three follow. "inf" and "nan"
	// are spellings that C number parsing accepts, so they need a check of their own.
	struct Case
	{
		const char *what;
		Bytes bytes;
	} cases[] = {
		{ "short header", good.substr(0, 15) },
		{ "header only", good.substr(0, 16) },
		{ "wrong magic", Bytes("QVFX", 4) + good.substr(4) },
		{ "byte 4 not zero", Bytes("QVFVF", 5) + good.substr(5) },
		{ "more than 256 segments", object_header() + int32(257) },
		{ "count beyond the records", object_header() + int32(2) + good.substr(20) },
		{ "non-finite coordinate", line_object_file("inf") },
		{ "not a number", line_object_file("nan") },
		{ "field longer than the file", object_header() + int32(1) + Bytes("\x30", 1) + "1.0" },
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		EXPECT_EQ(load(c.bytes, qvf_load_vector_object_f), nullptr);
	}
	// Every cut through the segment record is refused.
	for(size_t size = 16; size < good.size(); size++)
	{
		// Sizes 16 to 19 cut the count itself, and those from 20 up cut the record. The full size
		// is left out because that file is valid.
		SCOPED_TRACE(size);
		EXPECT_EQ(load(good.substr(0, size), qvf_load_vector_object_f), nullptr);
	}
}

TEST_F(Vector, DamagedFontFilesAreRefused)
{
	QVF_VECTOR_FONT *font = qvf_create_vector_font();
	qvf_add_vector_character(font, 'A', line(1), 8);
	Bytes good = save(font, qvf_save_vector_font_f);
	qvf_destroy_vector_font(font);
	// The header takes 16 bytes and the 65 empty codes before 'A' one byte each, giving offset 81.
	size_t a = 16 + 'A'; // the presence byte of "A"

	Bytes broken_object = good;
	// The object starts right after the presence byte, so 3 more is the last letter of its magic.
	broken_object[a + 1 + 3] = 'X'; // "QVFX"
	Bytes bad_width = good;
	// The width is the last thing before the 190 closing zeros and takes 9 bytes, a length and
	// "8.000000". "infinity" also has eight letters, so nothing after it moves and only the value
	// is wrong.
	bad_width.replace(bad_width.size() - (255 - 'A') - 9, 9, field("infinity"));
	struct Case
	{
		const char *what;
		Bytes bytes;
	} cases[] = {
		{ "wrong magic", Bytes("QVFVX", 5) + good.substr(5) },
		{ "byte 5 not zero", Bytes("QVFVFF", 6) + good.substr(6) },
		{ "fewer than 256 records", good.substr(0, good.size() - 1) },
		{ "embedded object damaged", broken_object },
		{ "width not finite", bad_width },
		{ "header only", good.substr(0, 16) },
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		EXPECT_EQ(load(c.bytes, qvf_load_vector_font_f), nullptr);
	}
	// Steps of 3 sample the cuts from the presence byte of 'A' to the end, through the embedded
	// object, the width and the closing zeros.
	for(size_t size = a; size < good.size(); size += 3)
	{
		SCOPED_TRACE(size);
		EXPECT_EQ(load(good.substr(0, size), qvf_load_vector_font_f), nullptr);
	}
	// The undamaged file loads, so the refusals above come from the damage alone.
	QVF_VECTOR_FONT *back = load(good, qvf_load_vector_font_f);
	ASSERT_NE(back, nullptr);
	qvf_destroy_vector_font(back);
}

// A write that runs out of room is reported, not only a header that cannot be
// written.
TEST_F(Vector, FailedWritesAreReported)
{
	QVF_VECTOR_OBJECT *o = line(1);
	QVF_VECTOR_FONT *font = qvf_create_vector_font();
	qvf_add_vector_character(font, 'A', line(1), 8);
	// For the object, 8 ends inside the header, 20 just after the count and 40 inside the segment.
	// For the font, 20 and 40 both end among the presence bytes before 'A', which starts at offset
	// 81.
	for(int capacity : { 8, 20, 40 })
	{
		SCOPED_TRACE(capacity);
		std::string buffer((size_t)capacity, '\0');
		ALLEGRO_FILE *f = al_open_memfile(&buffer[0], capacity, "wb");
		EXPECT_EQ(qvf_save_vector_object_f(o, f), 0);
		al_fclose(f);
		f = al_open_memfile(&buffer[0], capacity, "wb");
		EXPECT_EQ(qvf_save_vector_font_f(font, f), 0);
		al_fclose(f);
	}
	qvf_destroy_vector_font(font);
	qvf_destroy_vector_object(o);
}

// Objects and fonts their loaders would refuse are not saved: the writers
// report failure having written nothing, and a file at the path is left as it
// was.
TEST_F(Vector, WhatTheLoaderRefusesIsNotSaved)
{
	// The damage falls on the first segment in some cases and on the second in others, so checking
	// only one of them would not pass.
	struct Case
	{
		const char *what;
		std::function<void(QVF_VECTOR_OBJECT *)> damage;
	} cases[] = {
		{ "a start that is not a number", [](QVF_VECTOR_OBJECT *o) { o->segment[1]->x1 = NAN; } },
		{ "an endless end", [](QVF_VECTOR_OBJECT *o) { o->segment[0]->y2 = INFINITY; } },
		{ "an endless depth", [](QVF_VECTOR_OBJECT *o) { o->segment[1]->z2 = -INFINITY; } },
		{ "a thickness that is not a number", [](QVF_VECTOR_OBJECT *o) { o->segment[0]->thickness = NAN; } },
		{ "a negative segment count", [](QVF_VECTOR_OBJECT *o) { o->segments = -1; } },
		{ "more segments than an object holds",
			[](QVF_VECTOR_OBJECT *o) { o->segments = QVF_VECTOR_MAX_SEGMENTS + 1; } },
	};
	std::string folder = make_temp_dir();
	ASSERT_FALSE(folder.empty());
	std::string object_path = folder + "/shape.qvv", font_path = folder + "/font.qvvf";
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		QVF_VECTOR_OBJECT *o = line(1);
		qvf_add_vector_segment(o, -2, 3, 4, 5, -6, 7, al_map_rgb(1, 2, 3), 2);
		QVF_VECTOR_FONT *font = qvf_create_vector_font();
		qvf_add_vector_character(font, 'A', line(2), 8);
		// The damaged object is also the font's second character, so one change tests both
		// writers. The good 'A' comes first: a writer that checked each character only on reaching
		// it would already have written something.
		qvf_add_vector_character(font, 'B', o, 9);
		ASSERT_EQ(qvf_save_vector_object(o, object_path.c_str()), 1);
		ASSERT_EQ(qvf_save_vector_font(font, font_path.c_str()), 1);
		// Both files are saved while the object is still good, giving contents to compare with
		// after the failed saves.
		Bytes object_before = slurp(object_path), font_before = slurp(font_path);
		// Some cases change the count itself, so the true one is kept for the clean-up.
		int segments = o->segments;
		c.damage(o);
		char buffer[4096];
		ALLEGRO_FILE *f = al_open_memfile(buffer, sizeof(buffer), "wb");
		EXPECT_EQ(qvf_save_vector_object_f(o, f), 0);
		// Position 0 shows that not even the header went out before the refusal.
		EXPECT_EQ(al_ftell(f), 0);
		al_fclose(f);
		f = al_open_memfile(buffer, sizeof(buffer), "wb");
		EXPECT_EQ(qvf_save_vector_font_f(font, f), 0);
		EXPECT_EQ(al_ftell(f), 0);
		al_fclose(f);
		// Opening a file for writing empties it, so the path forms have to refuse before that
		// point for the old contents to survive.
		EXPECT_EQ(qvf_save_vector_object(o, object_path.c_str()), 0);
		EXPECT_EQ(qvf_save_vector_font(font, font_path.c_str()), 0);
		EXPECT_EQ(slurp(object_path), object_before);
		EXPECT_EQ(slurp(font_path), font_before);
		// Destroying the font destroys this object too, and that needs the real number of
		// segments.
		o->segments = segments;
		qvf_destroy_vector_font(font);
	}
	// A character whose width is not a number.
	QVF_VECTOR_FONT *font = qvf_create_vector_font();
	// The object is valid here and only the width is not, so the font writer has to check widths
	// as well as segments.
	qvf_add_vector_character(font, 'A', line(2), NAN);
	char buffer[4096];
	ALLEGRO_FILE *f = al_open_memfile(buffer, sizeof(buffer), "wb");
	EXPECT_EQ(qvf_save_vector_font_f(font, f), 0);
	EXPECT_EQ(al_ftell(f), 0);
	al_fclose(f);
	EXPECT_EQ(qvf_save_vector_font(font, font_path.c_str()), 0);
	qvf_destroy_vector_font(font);
	remove_tree(folder);
}

// Coordinates at the ends of the float range and a full segment list.
TEST_F(Vector, ValuesAtTheirLimitsRoundTrip)
{
	QVF_VECTOR_OBJECT *o = qvf_create_vector_object();
	// A thickness of 0 and huge or negative coordinates are accepted as long as they are finite.
	// The end height rises with the index, which gives each segment a value to be recognised by.
	for(int i = 0; i < QVF_VECTOR_MAX_SEGMENTS; i++)
		ASSERT_EQ(qvf_add_vector_segment(o, FLT_MAX, -FLT_MAX, 0, -1e30f, (float)i, 0.5f, al_map_rgb(i, 0, 0), 0), 1);
	QVF_VECTOR_FONT *font = qvf_create_vector_font();
	// The last slot is used, with a negative width, which is allowed because only finiteness
	// counts.
	qvf_add_vector_character(font, 255, o, -FLT_MAX);
	// The larger buffer leaves room for long texts: FLT_MAX with six decimals takes 46 characters,
	// and there are 256 segments.
	Bytes file = save(font, qvf_save_vector_font_f, 1 << 20);
	QVF_VECTOR_FONT *back = load(file, qvf_load_vector_font_f);
	ASSERT_NE(back, nullptr);
	ASSERT_NE(back->character[255], nullptr);
	EXPECT_EQ(back->character[255]->width, -FLT_MAX);
	const QVF_VECTOR_OBJECT *b = back->character[255]->object;
	ASSERT_EQ(b->segments, QVF_VECTOR_MAX_SEGMENTS);
	EXPECT_EQ(b->segment[0]->x1, FLT_MAX);
	EXPECT_EQ(b->segment[0]->y1, -FLT_MAX);
	EXPECT_EQ(b->segment[9]->x2, -1e30f);
	EXPECT_EQ(b->segment[255]->y2, 255.0f);
	// The starts all lie at -FLT_MAX, so the largest y is the end of the last segment, 255.
	EXPECT_EQ(back->height, 255.0f);
	// Saving the loaded font gives the same bytes again, so nothing drifts from one round trip to
	// the next.
	EXPECT_EQ(save(back, qvf_save_vector_font_f, 1 << 20), file);
	qvf_destroy_vector_font(back);
	qvf_destroy_vector_font(font);
}

TEST_F(Vector, PathForms)
{
	// One path serves for the object, the font and the empty file in turn, so each save also has
	// to replace what was there before.
	const std::string file = make_temp_file();
	ASSERT_FALSE(file.empty());
	const char *object_path = file.c_str();
	QVF_VECTOR_OBJECT *o = line(4);
	EXPECT_EQ(qvf_save_vector_object(o, object_path), 1);
	QVF_VECTOR_OBJECT *back = qvf_load_vector_object(object_path);
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(back->segment[0]->y1, 4);
	qvf_destroy_vector_object(back);

	QVF_VECTOR_FONT *font = qvf_create_vector_font();
	// The font now owns the object. The pointer stays usable until the font is destroyed, and the
	// last saves below rely on that.
	qvf_add_vector_character(font, 'Z', o, 6);
	EXPECT_EQ(qvf_save_vector_font(font, object_path), 1);
	QVF_VECTOR_FONT *font_back = qvf_load_vector_font(object_path);
	ASSERT_NE(font_back, nullptr);
	EXPECT_EQ(font_back->character['Z']->width, 6);
	// Both magics begin with "QVFV". The object loader tells them apart by byte 4, which is 'F'
	// here and not zero.
	EXPECT_EQ(qvf_load_vector_object(object_path), nullptr) << "a font is not an object";
	qvf_destroy_vector_font(font_back);
	// Opening with O_TRUNC is enough to empty the file, with nothing written.
	int fd = open(object_path, O_WRONLY | O_TRUNC);
	close(fd);
	EXPECT_EQ(qvf_load_vector_object(object_path), nullptr) << "an empty file";
	EXPECT_EQ(qvf_load_vector_font(object_path), nullptr);
	unlink(object_path);

	EXPECT_EQ(qvf_load_vector_object("/nonexistent/a.qvv"), nullptr);
	EXPECT_EQ(qvf_load_vector_font("/nonexistent/a.qvvf"), nullptr);
	EXPECT_EQ(qvf_save_vector_object(o, "/nonexistent/a.qvv"), 0);
	EXPECT_EQ(qvf_save_vector_font(font, "/nonexistent/a.qvvf"), 0);
	// This must come after the last use of the object, which is destroyed along with the font.
	qvf_destroy_vector_font(font);
}

} // namespace
