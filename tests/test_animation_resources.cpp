// Animations whose bitmaps come through the resource manager: single images,
// version-0 files and clones.
#include "qvf/animation.h"
#include "qvf/file.h"
#include "qvf/resource.h"
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace
{

// Checks three ways an animation gets its bitmaps: from a single image file, from a version-0
// stream built in memory, and by cloning. Before each test the fixture writes a 9x5 PNG with one
// transparent pixel, which the tests load by path or embed byte for byte, and removes it
// afterwards. The widths and heights expected of loaded frames come from that image. Each loaded
// animation is destroyed by the test that made it.
class AnimationResources : public ::testing::Test
{
  protected:
	std::string png_path;
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		// The image addon supplies the PNG support that saving and loading need, and it can only
		// be set up after al_init.
		ASSERT_TRUE(al_init_image_addon());
	}
	void SetUp() override
	{
		png_path = std::string(SKIMTILE_BINARY_DIR) + "/test_animation_resources.png";
		ALLEGRO_BITMAP *b = al_create_bitmap(9, 5);
		al_set_target_bitmap(b);
		al_clear_to_color(al_map_rgb(30, 60, 90));
		al_put_pixel(2, 3, al_map_rgba(0, 0, 0, 0));
		al_set_target_bitmap(NULL);
		ASSERT_TRUE(al_save_bitmap(png_path.c_str(), b));
		al_destroy_bitmap(b);
	}
	void TearDown() override { remove(png_path.c_str()); }
};

TEST_F(AnimationResources, SingleImageIsOneFrame)
{
	QVF_ANIMATION *a = qvf_load_animation_from_bitmap(png_path.c_str());
	ASSERT_NE(a, nullptr);
	ASSERT_EQ(a->bitmaps->count, 1);
	ASSERT_EQ(a->frame_count, 1);
	const QVF_ANIMATION_FRAME *f = a->frame[0];
	EXPECT_EQ(f->bitmap, 0);
	EXPECT_FLOAT_EQ(f->x, 0.0f);
	EXPECT_FLOAT_EQ(f->width, 9.0f);
	EXPECT_FLOAT_EQ(f->height, 5.0f);
	EXPECT_EQ(f->ticks, 1);
	EXPECT_EQ(f->flags, 0);
	// The only frame lasts 1 tick, so a time far past the end, such as 12345, still has to land on
	// bitmap 0.
	EXPECT_EQ(qvf_animation_get_bitmap(a, 12345), a->bitmaps->bitmap[0]);
	qvf_destroy_animation(a);
	EXPECT_EQ(qvf_load_animation_from_bitmap("/nonexistent-folder/none.png"), nullptr);
	// An image given to the file loader fails its magic test.
	EXPECT_EQ(qvf_load_animation(png_path.c_str()), nullptr);
}

TEST_F(AnimationResources, VersionZeroHoldsPlainPngStreams)
{
	std::vector<unsigned char> file = { 'O', 'C', 'D', 'A', 'S', 0, 0, 0, 0, 0, 0, 0, 1, 0 };
	FILE *png = fopen(png_path.c_str(), "rb");
	ASSERT_NE(png, nullptr);
	// An int rather than a char, so that EOF stays distinct from a data byte of 0xFF.
	int c;
	while((c = fgetc(png)) != EOF)
		file.push_back((unsigned char)c);
	fclose(png);
	const unsigned char frame[] = { 1, 0, 0, 0, 8, '0', '.', '0', '0', '0', '0', '0', '0', 8, '0', '.', '0', '0', '0',
		'0', '0', '0', 8, '0', '.', '0', '0', '0', '0', '0', '0', 8, '9', '.', '0', '0', '0', '0', '0', '0', 8, '5',
		'.', '0', '0', '0', '0', '0', '0', 8, '0', '.', '0', '0', '0', '0', '0', '0', 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
		0 };
	// The frame data follows the image directly, so it is read correctly only if the loader stops
	// exactly where the PNG ends.
	file.insert(file.end(), frame, frame + sizeof(frame));
	// The memfile works on the vector's own storage, so the vector must not grow or go away until
	// the file is closed.
	ALLEGRO_FILE *in = al_open_memfile(file.data(), file.size(), "rb");
	QVF_ANIMATION *a = qvf_load_animation_f(in, "version0.qva");
	al_fclose(in);
	ASSERT_NE(a, nullptr);
	ASSERT_EQ(a->bitmaps->count, 1);
	EXPECT_EQ(al_get_bitmap_width(a->bitmaps->bitmap[0]), 9);
	ASSERT_EQ(a->frame_count, 1);
	EXPECT_FLOAT_EQ(a->frame[0]->width, 9.0f);
	EXPECT_EQ(a->frame[0]->ticks, 2);
	qvf_destroy_animation(a);
}

TEST_F(AnimationResources, CloneCopiesManagedBitmaps)
{
	QVF_ANIMATION *a = qvf_load_animation_from_bitmap(png_path.c_str());
	ASSERT_NE(a, nullptr);
	qvf_animation_add_frame(a, 0, 3, 4, 5, 2, 2, 0.5f, 7, QVF_ANIMATION_FRAME_FLAG_FLIP_V);
	a->flags = QVF_ANIMATION_FLAG_ONCE;
	QVF_ANIMATION *clone = qvf_clone_animation(a);
	ASSERT_NE(clone, nullptr);
	ASSERT_EQ(clone->bitmaps->count, 1);
	EXPECT_NE(clone->bitmaps, a->bitmaps);
	EXPECT_NE(clone->bitmaps->bitmap[0], a->bitmaps->bitmap[0]);
	EXPECT_EQ(al_get_bitmap_width(clone->bitmaps->bitmap[0]), 9);
	ASSERT_EQ(clone->frame_count, 2);
	EXPECT_FLOAT_EQ(clone->frame[1]->z, 5.0f);
	EXPECT_EQ(clone->frame[1]->flags, QVF_ANIMATION_FRAME_FLAG_FLIP_V);
	// 1 tick from the image's own frame plus 7 from the added one.
	EXPECT_EQ(clone->frame_list_total, 8);
	EXPECT_EQ(clone->flags, QVF_ANIMATION_FLAG_ONCE);
	// With the original gone first, a bitmap list shared with the clone would be freed twice by
	// the next line.
	qvf_destroy_animation(a);
	qvf_destroy_animation(clone);
}

} // namespace
