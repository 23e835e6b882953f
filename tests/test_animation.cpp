// Animations: the ".qva" layout, malformed files, tick lookup, round trips and
// mirrored drawing. None of these needs a display.
#include "qvf/animation.h"
#include "qvf/atlas.h"
#include "qvf/file.h"
#include "qvf/qvf.h"
#include "qvf/view.h"
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <functional>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/files.h"

namespace
{

// Unsigned bytes, so values such as the version byte 200 keep their value when they are compared
// or printed.
typedef std::vector<unsigned char> FileBytes;

// Adds one of the support's little-endian integers.
void put(FileBytes &b, const std::string &bytes)
{
	b.insert(b.end(), bytes.begin(), bytes.end());
}

// A number is stored as text: one byte with the length, then the characters without a terminating
// zero. "1.500000" becomes the byte 8 and eight characters, nine bytes in all. The length must fit
// in that one byte, so text above 255 characters cannot be written this way.
void put_float(FileBytes &b, const char *text)
{
	b.push_back((unsigned char)strlen(text));
	b.insert(b.end(), text, text + strlen(text));
}

// The twelve bytes that open a file: five letters, six zeros and the version in the last byte.
// Nothing follows them here; qva_file appends the rest.
FileBytes header(int version)
{
	FileBytes b = { 'O', 'C', 'D', 'A', 'S', 0, 0, 0, 0, 0, 0, (unsigned char)version };
	return b;
}

// Makes a bitmap filled with one colour. The caller owns it, unless it passes it on to an
// animation.
ALLEGRO_BITMAP *solid_bitmap(int w, int h, ALLEGRO_COLOR colour)
{
	ALLEGRO_BITMAP *bitmap = al_create_bitmap(w, h);
	ALLEGRO_STATE state;
	// Clearing works on the current target, so the caller's target is stored first and put back
	// afterwards. Without this, the drawing tests would go on drawing into the new bitmap instead
	// of the one they read back.
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
	al_set_target_bitmap(bitmap);
	al_clear_to_color(colour);
	al_restore_state(&state);
	return bitmap;
}

// The bytes of one embedded bitmap in the u32-length-and-PNG form.
FileBytes png_field(ALLEGRO_BITMAP *bitmap)
{
	// The buffer is shared by all calls, so the result is copied out before returning. A bitmap
	// whose record exceeds 64 KiB does not fit.
	static unsigned char buffer[1 << 16];
	ALLEGRO_FILE *file = al_open_memfile(buffer, sizeof(buffer), "wb");
	EXPECT_TRUE(qvf_save_bitmap_f(file, bitmap));
	// The position after saving is the length of the record. It has to be read before the file is
	// closed.
	FileBytes b(buffer, buffer + al_ftell(file));
	al_fclose(file);
	return b;
}

// One frame as it goes into a hand-built file. The coordinates are strings because the format
// stores them as text, so a test fixes the exact characters written.
struct FrameSpec
{
	int bitmap;
	const char *x, *y, *z, *w, *h, *angle;
	int ticks, flags;
};

// A version-1 file built field by field from the format's layout.
FileBytes qva_file(int bitmap_count, const std::vector<FrameSpec> &frames, int flags, int frame_count = -1)
{
	FileBytes b = header(1);
	put(b, le16(bitmap_count));
	for(int i = 0; i < bitmap_count; i++)
	{
		// Each bitmap differs in width and in red, so a test can tell them apart: number 0 is 4
		// wide with red 0, number 1 is 5 wide with red 10.
		ALLEGRO_BITMAP *bitmap = solid_bitmap(4 + i, 3, al_map_rgb(10 * i, 200, 30));
		FileBytes png = png_field(bitmap);
		b.insert(b.end(), png.begin(), png.end());
		al_destroy_bitmap(bitmap);
	}
	// A frame_count of zero or more is written in place of the real number of frames, which lets a
	// test announce more frames than follow. The default of -1 writes the true count.
	put(b, le16(frame_count < 0 ? (int)frames.size() : frame_count));
	for(const FrameSpec &f : frames)
	{
		put(b, le16(f.bitmap));
		put_float(b, f.x);
		put_float(b, f.y);
		put_float(b, f.z);
		put_float(b, f.w);
		put_float(b, f.h);
		put_float(b, f.angle);
		put(b, le32(f.ticks));
		put(b, le32(f.flags));
	}
	put(b, le32(flags));
	return b;
}

// Runs the loader over bytes in memory and returns what it returns, NULL for a refused file. The
// caller destroys the result. When `position` is given, it receives how far the loader read.
QVF_ANIMATION *load_bytes(const FileBytes &bytes, int64_t *position = nullptr)
{
	// The memory file takes a writable pointer, so it works on a copy and the caller's bytes stay
	// as they are. The copy must outlive the file, which is closed before returning.
	FileBytes copy = bytes;
	// With no bytes there is no memory file to open; the loader gets a null file instead, and
	// `position` is left untouched.
	if(copy.empty())
		return qvf_load_animation_f(nullptr, "empty");
	ALLEGRO_FILE *file = al_open_memfile(copy.data(), copy.size(), "rb");
	QVF_ANIMATION *animation = qvf_load_animation_f(file, "memory.qva");
	if(position)
		*position = al_ftell(file);
	al_fclose(file);
	return animation;
}

// Starts Allegro once for the whole suite. The image add-on supplies the PNG reading and writing
// that the bitmap records depend on, and it needs al_init first.
class Animation : public ::testing::Test
{
  protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
	}
};

// Two frames lasting 3 and 2 ticks, 5 together. The second draws a 5 by 3 bitmap at 20 by 6, so a
// loader that took the size from the bitmap would be noticed.
const FrameSpec two_frames[] = {
	{ 0, "1.500000", "-2.000000", "0.000000", "4.000000", "3.000000", "0.250000", 3, 0 },
	{ 1, "10.000000", "0.000000", "5.000000", "20.000000", "6.000000", "0.000000", 2, 1 },
};

TEST_F(Animation, LoadsAHandBuiltFile)
{
	FileBytes file = qva_file(2, { two_frames[0], two_frames[1] }, QVF_ANIMATION_FLAG_ONCE);
	int64_t end = 0;
	QVF_ANIMATION *a = load_bytes(file, &end);
	ASSERT_NE(a, nullptr);
	// The loader stops exactly at the end of the trailing flags: it leaves no byte unread and
	// needs none beyond them.
	EXPECT_EQ(end, (int64_t)file.size());
	ASSERT_EQ(a->bitmaps->count, 2);
	EXPECT_EQ(al_get_bitmap_width(a->bitmaps->bitmap[0]), 4);
	EXPECT_EQ(al_get_bitmap_width(a->bitmaps->bitmap[1]), 5);
	ASSERT_EQ(a->frame_count, 2);
	const QVF_ANIMATION_FRAME *f = a->frame[0];
	EXPECT_EQ(f->bitmap, 0);
	EXPECT_FLOAT_EQ(f->x, 1.5f);
	EXPECT_FLOAT_EQ(f->y, -2.0f);
	EXPECT_FLOAT_EQ(f->width, 4.0f);
	EXPECT_FLOAT_EQ(f->height, 3.0f);
	EXPECT_FLOAT_EQ(f->angle, 0.25f);
	EXPECT_EQ(f->ticks, 3);
	EXPECT_EQ(a->frame[1]->bitmap, 1);
	EXPECT_FLOAT_EQ(a->frame[1]->z, 5.0f);
	EXPECT_EQ(a->frame[1]->flags, 1);
	EXPECT_EQ(a->flags, QVF_ANIMATION_FLAG_ONCE);
	EXPECT_EQ(a->frame_list_total, 5);
	unsigned char r, g, b;
	// Checks that the second list entry really holds the second picture: qva_file gave bitmap 1 a
	// red of 10 * 1.
	al_unmap_rgb(al_get_pixel(a->bitmaps->bitmap[1], 0, 0), &r, &g, &b);
	EXPECT_EQ(r, 10);
	EXPECT_EQ(g, 200);
	qvf_destroy_animation(a);
}

TEST_F(Animation, VersionsAndMagic)
{
	// The bare headers of versions 2 and 127 load as empty animations although nothing follows
	// them, while version bytes from 128 up are refused. The other three cases have a wrong
	// letter, a non-zero byte among the six zeros, and a header cut after six bytes.
	struct
	{
		FileBytes bytes;
		bool loads;
	} cases[] = {
		{ header(2), true },
		{ header(127), true },
		{ header(128), false },
		{ header(200), false },
		{ FileBytes{ 'O', 'C', 'D', 'A', 'T', 0, 0, 0, 0, 0, 0, 1 }, false },
		{ FileBytes{ 'O', 'C', 'D', 'A', 'S', 0, 0, 0, 0, 0, 1, 1 }, false },
		{ FileBytes{ 'O', 'C', 'D', 'A', 'S', 0 }, false },
	};
	for(const auto &c : cases)
	{
		QVF_ANIMATION *a = load_bytes(c.bytes);
		// The conditional has type int, so the version prints as a number and not as a character.
		// The six-byte case has no version byte and prints -1.
		EXPECT_EQ(a != nullptr, c.loads) << "version byte " << (c.bytes.size() > 11 ? c.bytes[11] : -1);
		if(a)
		{
			EXPECT_EQ(a->bitmaps->count, 0);
			EXPECT_EQ(a->frame_count, 0);
			// An animation without frames is valid to hold, so lookup must give NULL and drawing
			// must cope with it.
			EXPECT_EQ(qvf_animation_get_frame(a, 0), nullptr);
			qvf_draw_animation(a, al_map_rgb(255, 255, 255), 0, 0, 0, 0, 0);
			qvf_destroy_animation(a);
		}
	}
}

TEST_F(Animation, APngFileIsRefusedAfterTwelveBytes)
{
	ALLEGRO_BITMAP *bitmap = solid_bitmap(3, 3, al_map_rgb(1, 2, 3));
	FileBytes png = png_field(bitmap);
	al_destroy_bitmap(bitmap);
	// Removing the four length bytes leaves an ordinary PNG file, which starts with its own
	// signature instead of the animation's.
	png.erase(png.begin(), png.begin() + 4);
	int64_t position = 0;
	EXPECT_EQ(load_bytes(png, &position), nullptr);
	// The header alone decides the refusal; the loader has read its twelve bytes and nothing of
	// the picture data.
	EXPECT_EQ(position, 12);
}

TEST_F(Animation, MalformedFilesAreRefused)
{
	const FrameSpec ok = { 0, "0.000000", "0.000000", "0.000000", "1.000000", "1.000000", "0.000000", 1, 0 };
	// Each copy of the good frame gets one bad value. With a single bitmap the valid index is 0,
	// so both 1 and -1 are out of range, and 1025 ticks are one more than the limit.
	FrameSpec bad_index = ok, negative_index = ok, too_many_ticks = ok;
	bad_index.bitmap = 1;
	negative_index.bitmap = -1;
	too_many_ticks.ticks = 1025;
	FileBytes too_many_bitmaps = header(1);
	put(too_many_bitmaps, le16(257));
	FileBytes negative_png = header(1);
	put(negative_png, le16(1));
	put(negative_png, le32(-5));
	struct
	{
		const char *what;
		FileBytes bytes;
	} cases[] = {
		{ "bitmap count above 256", too_many_bitmaps },
		{ "negative bitmap length", negative_png },
		{ "frame count above 1024", qva_file(1, { ok }, 0, 1025) },
		{ "frame count beyond the frames stored", qva_file(1, { ok }, 0, 2) },
		{ "bitmap index past the list", qva_file(1, { bad_index }, 0) },
		{ "negative bitmap index", qva_file(1, { negative_index }, 0) },
		{ "frame without any bitmap", qva_file(0, { ok }, 0) },
		{ "tick total above 1024", qva_file(1, { too_many_ticks }, 0) },
		{ "tick total above 1024 over two frames", qva_file(1, { ok, too_many_ticks }, 0) },
	};
	for(const auto &c : cases)
	{
		QVF_ANIMATION *a = load_bytes(c.bytes);
		EXPECT_EQ(a, nullptr) << c.what;
		// In the expected case this passes NULL, so the destroy function has to accept it. It
		// matters when a check fails and an animation did load.
		qvf_destroy_animation(a);
	}
	// The limits themselves load.
	FrameSpec most_ticks = ok;
	most_ticks.ticks = 1024;
	QVF_ANIMATION *a = load_bytes(qva_file(1, { most_ticks }, 0));
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a->frame_list_total, 1024);
	qvf_destroy_animation(a);
}

TEST_F(Animation, TruncatedFilesFailAtEveryOffset)
{
	FileBytes file = qva_file(2, { two_frames[0], two_frames[1] }, 0);
	// Tries every proper prefix, from no bytes up to one byte short of the whole. Even a file cut
	// within the last four bytes, the flags, must be refused.
	for(size_t length = 0; length < file.size(); length++)
	{
		FileBytes part(file.begin(), file.begin() + length);
		QVF_ANIMATION *a = load_bytes(part);
		EXPECT_EQ(a, nullptr) << "cut at " << length;
		qvf_destroy_animation(a);
	}
}

// Builds an animation for tick lookup, with one frame for each entry of `ticks`. It has no
// bitmaps: the frames name bitmap 0, which is accepted because their size of 1 by 1 is given and
// need not be taken from a picture.
QVF_ANIMATION *animation_with_ticks(const std::vector<int> &ticks, int flags)
{
	QVF_ANIMATION *a = qvf_create_animation();
	for(int t : ticks)
		EXPECT_TRUE(qvf_animation_add_frame(a, 0, 0, 0, 0, 1, 1, 0, t, 0));
	a->flags = flags;
	return a;
}

TEST_F(Animation, TickToFrame)
{
	// Ticks 3 and 2 make the list 0 0 0 1 1. Looping takes the tick modulo 5: tick 7 falls on
	// entry 2, frame 0, and tick -1 wraps to the last entry, frame 1. With ONCE, later ticks stay
	// on the last entry. Frames with zero or negative ticks take no entries, so 0, 2, -1, 1 gives
	// the list 1 1 3 and tick 2 shows frame 3.
	struct
	{
		std::vector<int> ticks;
		int flags;
		int tick;
		int frame;
	} cases[] = {
		{ { 3, 2 }, 0, 0, 0 },
		{ { 3, 2 }, 0, 2, 0 },
		{ { 3, 2 }, 0, 3, 1 },
		{ { 3, 2 }, 0, 4, 1 },
		{ { 3, 2 }, 0, 7, 0 },
		{ { 3, 2 }, QVF_ANIMATION_FLAG_ONCE, 4, 1 },
		{ { 3, 2 }, QVF_ANIMATION_FLAG_ONCE, 7, 1 },
		{ { 3, 2 }, QVF_ANIMATION_FLAG_ONCE, 1000000, 1 },
		{ { 0, 2, -1, 1 }, 0, 0, 1 },
		{ { 0, 2, -1, 1 }, 0, 2, 3 },
		{ { 0, 2, -1, 1 }, QVF_ANIMATION_FLAG_ONCE, 9, 3 },
		{ { 3, 2 }, 0, -1, 1 },
	};
	for(const auto &c : cases)
	{
		QVF_ANIMATION *a = animation_with_ticks(c.ticks, c.flags);
		QVF_ANIMATION_FRAME *f = qvf_animation_get_frame(a, c.tick);
		ASSERT_NE(f, nullptr);
		// Compares pointers: the lookup returns the animation's own frame, not a copy.
		EXPECT_EQ(f, a->frame[c.frame]) << "tick " << c.tick;
		qvf_destroy_animation(a);
	}
	QVF_ANIMATION *a = animation_with_ticks({ 3, 2 }, 0);
	int expect[] = { 0, 0, 0, 1, 1 };
	ASSERT_EQ(a->frame_list_total, 5);
	for(int i = 0; i < 5; i++)
		EXPECT_EQ(a->frame_list[i], expect[i]);
	qvf_destroy_animation(a);
}

TEST_F(Animation, FramesWithoutTicksShowNothing)
{
	// With a total of 0 there is no last entry to stay on and no length to wrap by, so both modes
	// must give NULL instead of dividing by zero or reading before the list.
	for(int flags : { 0, QVF_ANIMATION_FLAG_ONCE })
	{
		QVF_ANIMATION *a = animation_with_ticks({ 0, 0 }, flags);
		EXPECT_EQ(a->frame_count, 2);
		EXPECT_EQ(a->frame_list_total, 0);
		EXPECT_EQ(qvf_animation_get_frame(a, 0), nullptr);
		EXPECT_EQ(qvf_animation_get_frame(a, 5), nullptr);
		EXPECT_EQ(qvf_animation_get_bitmap(a, 5), nullptr);
		qvf_draw_animation(a, al_map_rgb(255, 255, 255), 3, 0, 0, 0, 0);
		qvf_destroy_animation(a);
	}
	QVF_ANIMATION *empty = qvf_create_animation();
	EXPECT_EQ(qvf_animation_get_frame(empty, 0), nullptr);
	qvf_destroy_animation(empty);
}

TEST_F(Animation, EditingFramesAndBitmaps)
{
	QVF_ANIMATION *a = qvf_create_animation();
	ASSERT_TRUE(qvf_animation_add_bitmap(a, solid_bitmap(7, 5, al_map_rgb(0, 0, 0))));
	// A negative width or height is replaced by that of the named bitmap, here 7 by 5.
	ASSERT_TRUE(qvf_animation_add_frame(a, 0, 0, 0, 0, -1, -1, 0, 2, 0));
	EXPECT_FLOAT_EQ(a->frame[0]->width, 7.0f);
	EXPECT_FLOAT_EQ(a->frame[0]->height, 5.0f);
	// Zero is kept as a real size; the width stays 0 while the height of -1 still becomes 5.
	ASSERT_TRUE(qvf_animation_add_frame(a, 0, 0, 0, 0, 0, -1, 0, 3, 0));
	EXPECT_FLOAT_EQ(a->frame[1]->width, 0.0f);
	EXPECT_FLOAT_EQ(a->frame[1]->height, 5.0f);
	EXPECT_EQ(a->frame_list_total, 5);
	// A negative size needs an existing bitmap to take it from.
	EXPECT_FALSE(qvf_animation_add_frame(a, 3, 0, 0, 0, -1, 1, 0, 1, 0));
	// The tick list holds 1024 entries.
	EXPECT_FALSE(qvf_animation_add_frame(a, 0, 0, 0, 0, 1, 1, 0, 1020, 0));
	// The list holds 5 entries at this point, so 1019 more fill it to exactly 1024, where 1020
	// would have made 1025.
	EXPECT_TRUE(qvf_animation_add_frame(a, 0, 0, 0, 0, 1, 1, 0, 1019, 0));
	EXPECT_EQ(a->frame_list_total, 1024);
	// The two refused additions left no frame behind, so there are three frames and index 3 is
	// past the end.
	EXPECT_FALSE(qvf_animation_delete_frame(a, 3));
	// Removing the first frame takes its 2 ticks away, 1024 - 2 = 1022, and the later frames move
	// down, so the list again starts with frame 0.
	EXPECT_TRUE(qvf_animation_delete_frame(a, 0));
	EXPECT_EQ(a->frame_count, 2);
	EXPECT_EQ(a->frame_list_total, 1022);
	EXPECT_EQ(a->frame_list[0], 0);
	EXPECT_FALSE(qvf_animation_delete_bitmap(a, 1));
	EXPECT_TRUE(qvf_animation_delete_bitmap(a, 0));
	EXPECT_EQ(a->bitmaps->count, 0);
	// NULL entries count towards the limit like real bitmaps, so the list can be filled without
	// creating any pictures.
	for(int i = 0; i < QVF_ANIMATION_MAX_BITMAPS; i++)
		ASSERT_TRUE(qvf_animation_add_bitmap(a, NULL));
	EXPECT_FALSE(qvf_animation_add_bitmap(a, NULL));
	qvf_destroy_animation(a);

	a = qvf_create_animation();
	// Frames of 0 ticks add nothing to the tick list, so it is the frame limit that is reached
	// here and not the tick limit.
	for(int i = 0; i < QVF_ANIMATION_MAX_FRAMES; i++)
		ASSERT_TRUE(qvf_animation_add_frame(a, 0, 0, 0, 0, 1, 1, 0, 0, 0));
	EXPECT_FALSE(qvf_animation_add_frame(a, 0, 0, 0, 0, 1, 1, 0, 0, 0));
	qvf_destroy_animation(a);
}

// Compares size and then every pixel as 8-bit red, green, blue and alpha. A failed ASSERT leaves
// just this helper; the calling test carries on.
void expect_same_pixels(ALLEGRO_BITMAP *a, ALLEGRO_BITMAP *b)
{
	ASSERT_EQ(al_get_bitmap_width(a), al_get_bitmap_width(b));
	ASSERT_EQ(al_get_bitmap_height(a), al_get_bitmap_height(b));
	for(int y = 0; y < al_get_bitmap_height(a); y++)
		for(int x = 0; x < al_get_bitmap_width(a); x++)
		{
			unsigned char p[4], q[4];
			al_unmap_rgba(al_get_pixel(a, x, y), &p[0], &p[1], &p[2], &p[3]);
			al_unmap_rgba(al_get_pixel(b, x, y), &q[0], &q[1], &q[2], &q[3]);
			ASSERT_EQ(memcmp(p, q, 4), 0) << "pixel " << x << "," << y;
		}
}

// The animation used by the saving and cloning tests: two bitmaps and three frames of 4, 0 and 2
// ticks, 6 together. Other tests rely on these counts, so changing them means changing the tick
// sums there. The caller destroys it.
QVF_ANIMATION *sample_animation()
{
	QVF_ANIMATION *a = qvf_create_animation();
	ALLEGRO_BITMAP *b = solid_bitmap(6, 4, al_map_rgb(250, 20, 40));
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
	al_set_target_bitmap(b);
	// Two fully transparent corners make a loss of alpha show up when the bitmap is saved and read
	// back.
	al_put_pixel(0, 0, al_map_rgba(0, 0, 0, 0));
	al_put_pixel(5, 3, al_map_rgba(0, 0, 0, 0));
	al_restore_state(&state);
	qvf_animation_add_bitmap(a, b);
	qvf_animation_add_bitmap(a, solid_bitmap(3, 9, al_map_rgb(0, 90, 255)));
	// The x value has seven decimals, one more than survives a save; SaveAndLoadKeepEveryField
	// depends on this.
	qvf_animation_add_frame(a, 1, 0.1234567f, -3.5f, 12.0f, 3, 9, 1.0f, 4, 0);
	qvf_animation_add_frame(a, 0, -7.25f, 0, -0.5f, 12, 8, -0.75f, 0, QVF_ANIMATION_FRAME_FLAG_FLIP_H);
	qvf_animation_add_frame(
		a, 0, 0, 1, 2, 6, 4, 0, 2, QVF_ANIMATION_FRAME_FLAG_FLIP_H | QVF_ANIMATION_FRAME_FLAG_FLIP_V);
	a->flags = QVF_ANIMATION_FLAG_ONCE;
	return a;
}

TEST_F(Animation, SaveAndLoadKeepEveryField)
{
	static unsigned char buffer[1 << 16];
	QVF_ANIMATION *a = sample_animation();
	ALLEGRO_FILE *file = al_open_memfile(buffer, sizeof(buffer), "wb");
	ASSERT_TRUE(qvf_save_animation_f(a, file));
	int64_t size = al_ftell(file);
	al_fclose(file);
	// The literal spells the header out, five letters, six zeros and version 1, independently of
	// the header function above.
	EXPECT_EQ(memcmp(buffer, "OCDAS\0\0\0\0\0\0\1", 12), 0);
	QVF_ANIMATION *b = load_bytes(FileBytes(buffer, buffer + size));
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(b->flags, a->flags);
	ASSERT_EQ(b->bitmaps->count, a->bitmaps->count);
	for(int i = 0; i < a->bitmaps->count; i++)
		expect_same_pixels(a->bitmaps->bitmap[i], b->bitmaps->bitmap[i]);
	ASSERT_EQ(b->frame_count, a->frame_count);
	// x is left out of this loop because frame 0's value is rounded by saving; it is checked
	// below.
	for(int i = 0; i < a->frame_count; i++)
	{
		const QVF_ANIMATION_FRAME *f = a->frame[i], *g = b->frame[i];
		EXPECT_EQ(g->bitmap, f->bitmap);
		EXPECT_FLOAT_EQ(g->y, f->y);
		EXPECT_FLOAT_EQ(g->z, f->z);
		EXPECT_FLOAT_EQ(g->width, f->width);
		EXPECT_FLOAT_EQ(g->height, f->height);
		EXPECT_FLOAT_EQ(g->angle, f->angle);
		EXPECT_EQ(g->ticks, f->ticks);
		EXPECT_EQ(g->flags, f->flags);
	}
	// 0.1234567 is stored with six decimals and comes back as 0.123457.
	EXPECT_FLOAT_EQ(b->frame[0]->x, 0.123457f);
	EXPECT_FLOAT_EQ(b->frame[1]->x, -7.25f);
	ASSERT_EQ(b->frame_list_total, a->frame_list_total);
	EXPECT_EQ(memcmp(b->frame_list, a->frame_list, sizeof(int) * a->frame_list_total), 0);
	qvf_destroy_animation(a);
	qvf_destroy_animation(b);
}

TEST_F(Animation, SavingByNameAndFailedSaves)
{
	QVF_ANIMATION *a = sample_animation();
	std::string path = std::string(SKIMTILE_BINARY_DIR) + "/test_animation_save.qva";
	ASSERT_TRUE(qvf_save_animation(a, path.c_str()));
	QVF_ANIMATION *b = qvf_load_animation(path.c_str());
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(b->frame_count, 3);
	qvf_destroy_animation(b);
	remove(path.c_str());
	EXPECT_FALSE(qvf_save_animation(a, "/nonexistent-folder/x.qva"));
	EXPECT_EQ(qvf_load_animation("/nonexistent-folder/x.qva"), nullptr);

	// A file too small for the whole animation reports failure.
	unsigned char small[64];
	ALLEGRO_FILE *file = al_open_memfile(small, sizeof(small), "wb");
	EXPECT_FALSE(qvf_save_animation_f(a, file));
	al_fclose(file);
	static unsigned char buffer[1 << 16];
	// The save must fail wherever the space runs out. The header and bitmap count take 14 bytes,
	// so a room of 20 ends inside the first bitmap's record.
	for(size_t room : { (size_t)20, (size_t)200 })
	{
		file = al_open_memfile(buffer, room, "wb");
		EXPECT_FALSE(qvf_save_animation_f(a, file)) << room;
		al_fclose(file);
	}
	// An empty bitmap slot cannot be saved.
	qvf_animation_add_bitmap(a, NULL);
	file = al_open_memfile(buffer, sizeof(buffer), "wb");
	// The saver reports the empty slot on standard output; capturing it lets the test check the
	// exact message.
	testing::internal::CaptureStdout();
	EXPECT_FALSE(qvf_save_animation_f(a, file));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "failed to save bitmap\n");
	al_fclose(file);
	qvf_destroy_animation(a);
}

// An animation its loader would refuse is not saved: the writer reports
// failure having written nothing, and a file at the path is left as it was.
TEST_F(Animation, WhatTheLoaderRefusesIsNotSaved)
{
	// Each case loads nothing but changes one value of a good animation. The sample has bitmaps 0
	// and 1, so index 2 names none, and 4 + 1019 + 2 ticks make 1025, one too many.
	struct Case
	{
		const char *what;
		std::function<void(QVF_ANIMATION *)> damage;
	} cases[] = {
		{ "a frame naming no bitmap", [](QVF_ANIMATION *a) { a->frame[2]->bitmap = 2; } },
		{ "a negative bitmap index", [](QVF_ANIMATION *a) { a->frame[0]->bitmap = -1; } },
		{ "more ticks than the tick list holds", [](QVF_ANIMATION *a) { a->frame[1]->ticks = 1019; } },
		{ "more frames than an animation holds",
			[](QVF_ANIMATION *a) { a->frame_count = QVF_ANIMATION_MAX_FRAMES + 1; } },
		{ "more bitmaps than an animation holds",
			[](QVF_ANIMATION *a) { a->bitmaps->count = QVF_ANIMATION_MAX_BITMAPS + 1; } },
	};
	std::string folder = make_temp_dir();
	ASSERT_FALSE(folder.empty());
	std::string path = folder + "/sample.qva";
	static unsigned char buffer[1 << 16];
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		QVF_ANIMATION *a = sample_animation();
		ASSERT_TRUE(qvf_save_animation(a, path.c_str()));
		std::string before = slurp(path);
		// The damage can raise the counts above the entries that exist. The true counts are kept
		// here and put back before the animation is destroyed, so that cleaning up does not go
		// past the real entries.
		int frames = a->frame_count, bitmaps = a->bitmaps->count;
		c.damage(a);
		ALLEGRO_FILE *file = al_open_memfile(buffer, sizeof(buffer), "wb");
		EXPECT_FALSE(qvf_save_animation_f(a, file));
		// Checking has to come before the first write: even the header must not have gone out.
		EXPECT_EQ(al_ftell(file), 0);
		al_fclose(file);
		EXPECT_FALSE(qvf_save_animation(a, path.c_str()));
		// The good file saved at the start of this round is still there byte for byte, so the
		// refusal came before the file was opened for writing.
		EXPECT_EQ(slurp(path), before);
		a->frame_count = frames;
		a->bitmaps->count = bitmaps;
		qvf_destroy_animation(a);
	}
	remove_tree(folder);
}

// A full tick list and a frame naming the last bitmap are saved and read back.
TEST_F(Animation, ATickListAtItsLimitRoundTrips)
{
	static unsigned char buffer[1 << 16];
	QVF_ANIMATION *a = sample_animation();
	// The other two frames last 4 and 2 ticks, so this brings the sum to exactly the limit.
	// Setting the field does not rebuild the list of `a`; the full list is checked on the loaded
	// copy.
	a->frame[1]->ticks = QVF_ANIMATION_MAX_TICKS - 6;
	a->frame[0]->bitmap = a->bitmaps->count - 1;
	ALLEGRO_FILE *file = al_open_memfile(buffer, sizeof(buffer), "wb");
	ASSERT_TRUE(qvf_save_animation_f(a, file));
	int64_t size = al_ftell(file);
	al_fclose(file);
	QVF_ANIMATION *b = load_bytes(FileBytes(buffer, buffer + size));
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(b->frame_list_total, QVF_ANIMATION_MAX_TICKS);
	EXPECT_EQ(b->frame[0]->bitmap, 1);
	qvf_destroy_animation(a);
	qvf_destroy_animation(b);
}

TEST_F(Animation, CloningSharesOrCopies)
{
	QVF_ANIMATION *a = sample_animation();
	// Bitmaps the resource manager does not hold cannot be copied.
	testing::internal::CaptureStdout();
	// The sample's bitmaps were made directly by the test, so the copy fails and the clone is
	// NULL, not an animation with gaps.
	EXPECT_EQ(qvf_clone_animation(a), nullptr);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "failed to clone bitmap\n");
	// A clone of an animation with an external list shares it.
	QVF_ANIMATION *shared = qvf_create_animation();
	// A new animation comes with its own empty list, which is released before the pointer is
	// replaced; otherwise it would leak.
	free(shared->bitmaps);
	shared->bitmaps = a->bitmaps;
	for(int i = 0; i < a->frame_count; i++)
	{
		const QVF_ANIMATION_FRAME *f = a->frame[i];
		qvf_animation_add_frame(shared, f->bitmap, f->x, f->y, f->z, f->width, f->height, f->angle, f->ticks, f->flags);
	}
	// The external flag marks the list as belonging to someone else. It must be set before
	// `shared` is destroyed, or the list would be freed there and again with `a`.
	shared->flags = QVF_ANIMATION_FLAG_EXTERNAL_BITMAPS | QVF_ANIMATION_FLAG_ONCE;
	QVF_ANIMATION *clone = qvf_clone_animation(shared);
	ASSERT_NE(clone, nullptr);
	EXPECT_EQ(clone->bitmaps, a->bitmaps);
	EXPECT_EQ(clone->flags, shared->flags);
	ASSERT_EQ(clone->frame_count, 3);
	EXPECT_FLOAT_EQ(clone->frame[1]->angle, -0.75f);
	EXPECT_EQ(clone->frame_list_total, a->frame_list_total);
	// The clone and `shared` go first and leave the list alone; `a` owns it and is destroyed last.
	qvf_destroy_animation(clone);
	qvf_destroy_animation(shared);
	qvf_destroy_animation(a);
}

TEST_F(Animation, ASavedCloneLoadsOwningItsBitmaps)
{
	static unsigned char buffer[1 << 16];
	QVF_ANIMATION *a = sample_animation();
	// Marks the sample as if its bitmaps were borrowed, for the length of the save. The flag is
	// cleared again below, since `a` does own them and must free them.
	a->flags |= QVF_ANIMATION_FLAG_EXTERNAL_BITMAPS;
	ALLEGRO_FILE *file = al_open_memfile(buffer, sizeof(buffer), "wb");
	ASSERT_TRUE(qvf_save_animation_f(a, file));
	int64_t size = al_ftell(file);
	al_fclose(file);
	a->flags &= ~QVF_ANIMATION_FLAG_EXTERNAL_BITMAPS;
	QVF_ANIMATION *b = load_bytes(FileBytes(buffer, buffer + size));
	ASSERT_NE(b, nullptr);
	// The external flag does not come back from the file: the loaded animation has bitmaps of its
	// own and has to free them, or they would leak.
	EXPECT_EQ(b->flags, QVF_ANIMATION_FLAG_ONCE);
	qvf_destroy_animation(b);
	qvf_destroy_animation(a);
}

TEST_F(Animation, AtlasOfEmptySlots)
{
	QVF_ANIMATION *a = qvf_create_animation();
	// The animation has no bitmaps, so there is nothing to place and the call succeeds even with a
	// NULL atlas.
	EXPECT_TRUE(qvf_add_animation_to_atlas(NULL, a, QVF_ATLAS_SPRITE));
	qvf_destroy_animation(a);
}

// Draws into a memory bitmap through a plain 64 by 32 view.
class AnimationDrawing : public Animation
{
  protected:
	ALLEGRO_BITMAP *target = nullptr;
	QVF_VIEW *view = nullptr;
	void SetUp() override
	{
		// The virtual display, the bitmap and the view are all 64 by 32, so one unit in a test is
		// one pixel in the target.
		qvf_virtual_display_width = 64;
		qvf_virtual_display_height = 32;
		target = al_create_bitmap(64, 32);
		al_set_target_bitmap(target);
		al_clear_to_color(al_map_rgba(0, 0, 0, 0));
		view = qvf_create_view(0, 0, 64, 32, 32, 16, 0);
		// The view becomes the default before the selection with NULL. TearDown clears the default
		// before destroying the view, so no dangling pointer is left for the next test.
		qvf_default_view = view;
		qvf_select_view(NULL);
	}
	void TearDown() override
	{
		// The bitmap is released as the drawing target before it is destroyed.
		al_set_target_bitmap(NULL);
		qvf_default_view = NULL;
		qvf_destroy_view(view);
		al_destroy_bitmap(target);
	}
	// Columns of row y that hold something, as a string of '.', 'r' and 'g'.
	std::string row(int y)
	{
		std::string s;
		// Covers the first 40 of the 64 columns. A pixel with alpha 0 counts as empty, and a drawn
		// one is red when its red exceeds 128, else green.
		for(int x = 0; x < 40; x++)
		{
			unsigned char r, g, b, a;
			al_unmap_rgba(al_get_pixel(target, x, y), &r, &g, &b, &a);
			s += a == 0 ? '.' : r > 128 ? 'r' : 'g';
		}
		return s;
	}
};

// A bitmap whose left column is red and the rest green.
ALLEGRO_BITMAP *marked_bitmap(int w, int h)
{
	// The red column shows the direction: on the left the picture is drawn as stored, on the right
	// it is mirrored.
	ALLEGRO_BITMAP *b = solid_bitmap(w, h, al_map_rgb(0, 255, 0));
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
	al_set_target_bitmap(b);
	for(int y = 0; y < h; y++)
		al_put_pixel(0, y, al_map_rgb(255, 0, 0));
	al_restore_state(&state);
	return b;
}

TEST_F(AnimationDrawing, MirroringReflectsAboutTheFirstFrame)
{
	QVF_ANIMATION *a = qvf_create_animation();
	qvf_animation_add_bitmap(a, marked_bitmap(20, 4));
	qvf_animation_add_bitmap(a, marked_bitmap(10, 4));
	// The first frame covers columns 10 to 29, which puts the mirror axis at 10 + 20 / 2 = 20. The
	// second covers 12 to 21.
	qvf_animation_add_frame(a, 0, 10, 0, 0, 20, 4, 0, 1, 0);
	qvf_animation_add_frame(a, 1, 12, 0, 0, 10, 4, 0, 1, 0);
	ALLEGRO_COLOR white = al_map_rgba(255, 255, 255, 255);

	qvf_draw_animation(a, white, 1, 0, 0, 0, 0);
	EXPECT_EQ(row(1), "............rggggggggg..................");
	al_clear_to_color(al_map_rgba(0, 0, 0, 0));
	qvf_draw_animation(a, white, 1, 0, 0, 0, QVF_ANIMATION_FRAME_FLAG_FLIP_H);
	// Mirrored about 20, the span from 12 to 22 becomes 18 to 28, so the picture fills columns 18
	// to 27 with red at the right end.
	EXPECT_EQ(row(1), "..................gggggggggr............");
	al_clear_to_color(al_map_rgba(0, 0, 0, 0));
	qvf_draw_animation(a, white, 0, 0, 0, 0, QVF_ANIMATION_FRAME_FLAG_FLIP_H);
	// The first frame is centred on the axis, so it keeps its columns 10 to 29 and just turns
	// round.
	EXPECT_EQ(row(1), "..........gggggggggggggggggggr..........");
	// A frame stored mirrored and drawn mirrored shows unmirrored in its place.
	a->frame[1]->flags = QVF_ANIMATION_FRAME_FLAG_FLIP_H;
	al_clear_to_color(al_map_rgba(0, 0, 0, 0));
	qvf_draw_animation(a, white, 1, 0, 0, 0, QVF_ANIMATION_FRAME_FLAG_FLIP_H);
	// The two flips cancel for the position as well as the picture: it starts at column 12 again,
	// not at 18.
	EXPECT_EQ(row(1), "............rggggggggg..................");
	// Scaled: offsets and size scale, the position does not.
	a->frame[1]->flags = 0;
	al_clear_to_color(al_map_rgba(0, 0, 0, 0));
	qvf_draw_scaled_animation(a, white, 1, 2, 0, 0, 0.5f, 0);
	std::string scaled = row(1);
	// Shrinking to half may blend or drop the one-pixel red column, so this check looks at which
	// columns are covered and ignores the colour.
	for(char &c : scaled)
		c = c == '.' ? '.' : '#';
	// The position 2 plus the scaled offset 12 * 0.5 gives column 8, and the width is 10 * 0.5 =
	// 5.
	EXPECT_EQ(scaled, "........#####...........................");
	qvf_destroy_animation(a);
}

TEST_F(AnimationDrawing, NothingToDrawDrawsNothing)
{
	QVF_ANIMATION *a = qvf_create_animation();
	qvf_animation_add_bitmap(a, marked_bitmap(4, 4));
	// The frame has a bitmap and a size but 0 ticks, so no tick leads to it and each of the
	// drawing functions below has to handle a missing frame.
	qvf_animation_add_frame(a, 0, 0, 0, 0, 4, 4, 0, 0, 0);
	ALLEGRO_COLOR white = al_map_rgba(255, 255, 255, 255);
	qvf_draw_animation(a, white, 0, 0, 0, 0, 0);
	qvf_draw_scaled_animation(a, white, 0, 0, 0, 0, 2, 0);
	qvf_draw_rotated_animation(a, white, 0, 0, 0, 0, 0, 0, 1, 0);
	qvf_draw_rotated_scaled_animation(a, white, 0, 0, 0, 0, 0, 0, 1, 2, 0);
	qvf_draw_scaled_rotated_animation_region(a, 0, 0, 2, 2, white, 0, 0, 0, 0, 0, 0, 1, 0, 0);
	EXPECT_EQ(row(1), std::string(40, '.'));
	// A frame of no width shows nothing either.
	a->frame[0]->ticks = 1;
	a->frame[0]->width = 0;
	// Changing `ticks` directly leaves the tick list as it was. Without this rebuild the list
	// would stay empty, and the check would pass without the zero width being tried.
	qvf_animation_build_frame_list(a);
	qvf_draw_rotated_animation(a, white, 0, 1, 1, 5, 5, 0, 1, 0);
	EXPECT_EQ(row(1), std::string(40, '.'));
	qvf_destroy_animation(a);
}

} // namespace
