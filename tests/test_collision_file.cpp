// The "QVF_COBJECT" collision object file: exact bytes, round trips and
// rejection of damaged files.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_memfile.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <string>

#include "qvf/collision.h"
#include "support/files.h"
#include "support/locale.h"
#include "support/skip.h"

namespace
{

// The helpers turn an object into bytes and back through Allegro memory files, and build expected
// files by hand, so the tests can compare or damage single bytes without touching the disk.
class CollisionFile : public testing::Test
{
  protected:
	static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }

	// Saves the object into memory and returns the bytes written.
	static std::string save(QVF_COLLISION_OBJECT *o)
	{
		// The memory file cannot grow past this buffer, so it must stay larger than any object
		// saved through here; the box in BytesOfASavedBox takes 59 bytes.
		char buffer[512];
		ALLEGRO_FILE *f = al_open_memfile(buffer, sizeof(buffer), "wb");
		EXPECT_EQ(qvf_save_collision_object_f(o, f), 1);
		int64_t size = al_ftell(f);
		al_fclose(f);
		return std::string(buffer, (size_t)size);
	}

	// Takes the bytes by value because al_open_memfile wants a writable pointer. Returns nullptr
	// when the loader refuses the bytes; otherwise the caller destroys the object.
	static QVF_COLLISION_OBJECT *load(std::string bytes, int sx = 32, int sy = 32)
	{
		ALLEGRO_FILE *f = al_open_memfile(bytes.data(), bytes.size(), "rb");
		QVF_COLLISION_OBJECT *o = qvf_load_collision_object_f(f, sx, sy);
		al_fclose(f);
		return o;
	}

	static std::string header(int version = 0)
	{
		// The length is passed explicitly because the text holds NUL bytes: 11 letters and 4 NULs
		// make 15, and the version byte completes a 16-byte header.
		std::string h("QVF_COBJECT\0\0\0\0", 15);
		h += (char)version;
		return h;
	}

	// A number is stored as text behind one length byte, without a terminator: "4.000000" becomes
	// the byte 8 and eight characters, 9 bytes in all.
	static std::string field(const char *text) { return std::string(1, (char)strlen(text)) + text; }

	// Right and bottom are inclusive, hence the - 1: the box 4, 12, 28, 20 ends at 31 on both
	// axes. The top and bottom getters end in _x but are compared with y values.
	static void expect_box(QVF_COLLISION_OBJECT *o, float x, float y, float w, float h)
	{
		EXPECT_EQ(qvf_get_collision_object_left_x(o), x);
		EXPECT_EQ(qvf_get_collision_object_top_x(o), y);
		EXPECT_EQ(qvf_get_collision_object_right_x(o), x + w - 1);
		EXPECT_EQ(qvf_get_collision_object_bottom_x(o), y + h - 1);
	}
};

TEST_F(CollisionFile, BytesOfASavedBox)
{
	QVF_COLLISION_OBJECT *o = qvf_create_collision_object(4, 12, 28, 20, 32, 32, 7);
	qvf_move_collision_object_xy(o, 50, 60); // the position is not stored
	std::string want = header(0) + field("4.000000") + field("12.000000") + field("28.000000") + field("20.000000")
		+ std::string("\x07\0\0\0", 4);
	// 16 header bytes, number fields of 9, 10, 10 and 10 bytes, and 4 bytes of flags, lowest byte
	// first.
	ASSERT_EQ(want.size(), 59u);
	EXPECT_EQ(save(o), want);
	qvf_destroy_collision_object(o);
}

TEST_F(CollisionFile, RoundTripsBoxAndFlags)
{
	// The fractions are exact in binary and need at most two decimals, so six-decimal text brings
	// them back unchanged and exact comparison holds. Flags of -1 set all 32 bits.
	struct Case
	{
		float x, y, w, h;
		int flags;
	} cases[] = {
		{ 4, 12, 28, 20, 7 },
		{ 0, 0, 32, 32, 0 },
		{ 8, 8, 16, 16, -1 },
		{ -3.5f, 2.25f, 10.5f, 7, 0x12345678 },
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "box " << c.x << "," << c.y << "," << c.w << "," << c.h);
		QVF_COLLISION_OBJECT *o = qvf_create_collision_object(c.x, c.y, c.w, c.h, 8, 8, c.flags);
		std::string bytes = save(o);
		QVF_COLLISION_OBJECT *back = load(bytes, 8, 8);
		ASSERT_NE(back, nullptr);
		expect_box(back, c.x, c.y, c.w, c.h);
		EXPECT_EQ(back->flags, c.flags);
		EXPECT_EQ(back->x, 0);
		EXPECT_EQ(back->top.count, o->top.count);
		EXPECT_EQ(back->left.count, o->left.count);
		qvf_destroy_collision_object(back);
		qvf_destroy_collision_object(o);
	}
}

// A file too small for the object is a failed save, whichever field it ends in.
TEST_F(CollisionFile, SaveIntoAFullFileFails)
{
	QVF_COLLISION_OBJECT *o = qvf_create_collision_object(4, 12, 28, 20, 32, 32, 7);
	size_t whole = save(o).size();
	// Room for 8 bytes ends inside the magic, 17 ends just after the first field's length byte,
	// and whole - 1 lacks the last byte of the flags.
	for(size_t room : { (size_t)8, (size_t)17, whole - 1 })
	{
		char buffer[512];
		ALLEGRO_FILE *f = al_open_memfile(buffer, room, "wb");
		EXPECT_EQ(qvf_save_collision_object_f(o, f), 0) << room << " bytes of room";
		al_fclose(f);
	}
	qvf_destroy_collision_object(o);
}

TEST_F(CollisionFile, SpacingsComeFromTheCaller)
{
	QVF_COLLISION_OBJECT *o = qvf_create_collision_object(0, 0, 32, 32, 32, 32, 0);
	QVF_COLLISION_OBJECT *back = load(save(o), 8, 16);
	ASSERT_NE(back, nullptr);
	// The file holds no spacing, so the saved object's 32 is lost. Both counts fit 32 / spacing +
	// 2: 6 points for 8 and 4 for 16.
	EXPECT_EQ(back->top.count, 6);
	EXPECT_EQ(back->left.count, 4);
	qvf_destroy_collision_object(back);
	qvf_destroy_collision_object(o);
}

TEST_F(CollisionFile, PathReadersAndWriters)
{
	const std::string file = make_temp_file();
	ASSERT_FALSE(file.empty());
	const char *path = file.c_str();
	QVF_COLLISION_OBJECT *o = qvf_create_collision_object(4, 12, 28, 20, 32, 32, 7);
	EXPECT_EQ(qvf_save_collision_object(o, path), 1);
	QVF_COLLISION_OBJECT *back = qvf_load_collision_object(path, 32, 32);
	ASSERT_NE(back, nullptr);
	expect_box(back, 4, 12, 28, 20);
	EXPECT_EQ(back->flags, 7);
	remove(path);
	EXPECT_EQ(qvf_load_collision_object(path, 32, 32), nullptr);
	EXPECT_EQ(qvf_save_collision_object(o, "/nonexistent-folder/x.cob"), 0);
	// Linux's /dev/full opens normally but fails writes for lack of space. So few bytes can wait
	// in a buffer, so the error may not show until the file is flushed or closed.
	if(access("/dev/full", W_OK) == 0)
	{
		EXPECT_EQ(qvf_save_collision_object(o, "/dev/full"), 0);
	}
	qvf_destroy_collision_object(back);
	qvf_destroy_collision_object(o);
}

TEST_F(CollisionFile, NonzeroVersionGivesTheDefaultBox)
{
	// With version 1 the outcome must not depend on what follows the header, be it nothing, a
	// valid field with garbage after it, or 0xff bytes.
	for(std::string rest : { std::string(), field("4.000000") + "garbage", std::string(100, '\xff') })
	{
		QVF_COLLISION_OBJECT *o = load(header(1) + rest, 8, 8);
		ASSERT_NE(o, nullptr);
		expect_box(o, 0, 0, 32, 32);
		EXPECT_EQ(o->flags, 0);
		EXPECT_EQ(o->top.count, 3); // the default spacing, not the caller's
		qvf_destroy_collision_object(o);
	}
}

TEST_F(CollisionFile, DamagedFilesAreRejected)
{
	std::string good = header(0) + field("4.000000") + field("12.000000") + field("28.000000") + field("20.000000")
		+ std::string("\x07\0\0\0", 4);
	// Every cut short of the whole file fails.
	for(size_t size = 1; size < good.size(); size++)
	{
		SCOPED_TRACE(testing::Message() << "cut at " << size);
		EXPECT_EQ(load(good.substr(0, size)), nullptr);
	}
	std::string wrong_magic = good;
	wrong_magic[4] = 'X';
	EXPECT_EQ(load(wrong_magic), nullptr);
	// Byte 11 is the NUL right after the 11 letters. It is checked as part of the magic, unlike
	// the bytes changed in ReservedBytesAreNotRead.
	std::string no_terminator = good;
	no_terminator[11] = 'T';
	EXPECT_EQ(load(no_terminator), nullptr);
	// A field whose length runs past the end of the file.
	EXPECT_EQ(load(header(0) + std::string(1, '\xff') + "1.0"), nullptr);
	// Values that are not numbers.
	for(const char *text : { "nan", "inf", "-inf", "1e999" })
	{
		SCOPED_TRACE(text);
		// The bad text takes the width's place among valid fields, so it alone causes the refusal.
		// 1e999 is well-formed but too large even for a double.
		EXPECT_EQ(load(header(0) + field("0") + field("0") + field(text) + field("1") + std::string(4, '\0')), nullptr);
	}
}

TEST_F(CollisionFile, ReservedBytesAreNotRead)
{
	std::string bytes = header(0) + field("1") + field("2") + field("3") + field("4") + std::string(4, '\0');
	bytes[12] = 'a';
	bytes[14] = 'b';
	QVF_COLLISION_OBJECT *o = load(bytes);
	ASSERT_NE(o, nullptr);
	expect_box(o, 1, 2, 3, 4);
	qvf_destroy_collision_object(o);
}

TEST_F(CollisionFile, HugeBoxFromAFileStaysBounded)
{
	// At a spacing of 1, the width 1e30 is beyond the int range and the height would ask for about
	// 100 million points, so both counts must stop at the limit.
	QVF_COLLISION_OBJECT *o =
		load(header(0) + field("0") + field("0") + field("1e30") + field("100000000") + std::string(4, '\0'), 1, 1);
	ASSERT_NE(o, nullptr);
	EXPECT_EQ(o->top.count, QVF_COLLISION_MAX_POINTS);
	EXPECT_EQ(o->left.count, QVF_COLLISION_MAX_POINTS);
	qvf_destroy_collision_object(o);
}

TEST_F(CollisionFile, TextIgnoresTheProcessLocale)
{
	if(use_comma_decimal_locale().empty())
		SKIP_TEST() << "no locale with a decimal comma is installed";
	QVF_COLLISION_OBJECT *o = qvf_create_collision_object(1.5f, 0, 32, 32, 32, 32, 0);
	std::string bytes = save(o);
	EXPECT_NE(bytes.find("1.500000"), std::string::npos);
	QVF_COLLISION_OBJECT *back = load(bytes);
	// Restored before the ASSERT below, which leaves the test on failure and would otherwise let
	// the comma locale leak into later tests.
	restore_c_locale();
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(qvf_get_collision_object_left_x(back), 1.5f);
	qvf_destroy_collision_object(back);
	qvf_destroy_collision_object(o);
}

} // namespace
