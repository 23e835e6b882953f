// A display loss with a real display: managed bitmaps, fonts and atlas pages are
// unloaded, the display is destroyed and made again, and everything is reloaded
// and rebuilt into the same owner variables with the same pixels and layout.
#include "qvf/atlas.h"
#include "qvf/resource.h"
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <filesystem>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/pixel_pattern.h"
#include "support/resources.h"

namespace
{

// Takes managed bitmaps, fonts and an atlas through the loss of a real display and compares them
// with what was seen before it. Each test fills the fixture's owner variables, notes pixels or
// positions, and calls lose_display twice, so that reloaded objects are themselves lost and
// reloaded. The order inside lose_display matters: atlases are unloaded before resources and
// rebuilt after them, with the display replaced in between.
const char *kTtfPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Must equal the length of the junk literal in write_pack, as fwrite takes this many bytes from it
// and the loads start at this offset.
const int kPackOffset = 12;

void write_pack(const std::string &path, const std::string &inner)
{
	FILE *in = fopen(inner.c_str(), "rb");
	ASSERT_NE(in, nullptr);
	FILE *out = fopen(path.c_str(), "wb");
	ASSERT_NE(out, nullptr);
	fwrite("JUNKJUNKJUNK", 1, kPackOffset, out);
	char buffer[4096];
	size_t n;
	// Writes only the n bytes just read, so a short last block does not add stale bytes from the
	// buffer.
	while((n = fread(buffer, 1, sizeof(buffer), in)) > 0)
		fwrite(buffer, 1, n, out);
	fclose(in);
	fclose(out);
}

// The pattern loaded back onto the display: a video bitmap that holds it.
::testing::AssertionResult has_video_pattern(ALLEGRO_BITMAP *bitmap, int w, int h, int seed)
{
	// Checked first because a memory bitmap could hold the right pixels too. A NULL bitmap skips
	// this test and is left to has_pattern.
	if(bitmap && (al_get_bitmap_flags(bitmap) & ALLEGRO_MEMORY_BITMAP))
		return ::testing::AssertionFailure() << "a memory bitmap";
	return has_pattern(bitmap, w, h, seed);
}

// The text as drawn by a font, read back pixel by pixel.
std::vector<unsigned char> rendered(ALLEGRO_FONT *font)
{
	std::vector<unsigned char> bytes;
	ALLEGRO_BITMAP *canvas = al_create_bitmap(160, 40);
	ALLEGRO_STATE state;
	// Saved before the canvas becomes the target and restored before the canvas is destroyed, so
	// drawing never stays aimed at a bitmap that is gone.
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
	al_set_target_bitmap(canvas);
	// Cleared to full transparency, so a pixel with alpha above 0 must come from the text.
	al_clear_to_color(al_map_rgba(0, 0, 0, 0));
	al_draw_text(font, al_map_rgb(255, 255, 255), 2, 2, 0, "Skimtile QUIZ");
	al_restore_state(&state);
	int lit = 0;
	for(int y = 0; y < 40; y++)
	{
		for(int x = 0; x < 160; x++)
		{
			unsigned char r, g, b, a;
			al_unmap_rgba(al_get_pixel(canvas, x, y), &r, &g, &b, &a);
			// Four bytes a pixel, row by row: 160 x 40 x 4 = 25600 bytes for each rendering, so
			// two results can be compared directly.
			bytes.insert(bytes.end(), { r, g, b, a });
			lit += a > 0;
		}
	}
	al_destroy_bitmap(canvas);
	// Two blank canvases would compare equal, so the text must really have lit some pixels.
	EXPECT_GT(lit, 50);
	return bytes;
}

// The GL driver leaks a little when drawing and is unloaded at exit, after which
// the leak checker can no longer name it to suppress it: keep every library that
// the display loaded mapped until the process ends.
int pin_library(struct dl_phdr_info *info, size_t size, void *data)
{
	(void)size;
	(void)data;
	// The main program is listed with an empty name and is skipped. RTLD_NOLOAD opens only what is
	// already mapped, and RTLD_NODELETE keeps it mapped from then on.
	if(info->dlpi_name && info->dlpi_name[0])
		dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
	// Any other value would end dl_iterate_phdr before it reached the remaining libraries.
	return 0;
}

std::string temp_dir;

class DisplayLossTest : public ::testing::Test
{
  protected:
	static void SetUpTestSuite()
	{
		ASSERT_NO_FATAL_FAILURE(start_resource_addons());
		temp_dir = make_temp_dir();
		ASSERT_FALSE(temp_dir.empty());
		save_pattern(path("tile.png"), 32, 32, 1);
		save_pattern(path("sprite.png"), 20, 12, 2);
		save_pattern(path("meter.png"), 7, 90, 3);
		write_pack(path("pack.bin"), path("sprite.png"));
		write_pack(path("font_pack.bin"), kTtfPath);
	}

	static void TearDownTestSuite() { std::filesystem::remove_all(temp_dir); }

	static std::string path(const char *name) { return temp_dir + "/" + name; }

	void SetUp() override
	{
		display = al_create_display(640, 480);
		ASSERT_NE(display, nullptr);
		// Comes after the display is made, because that is what brings in the driver's libraries.
		dl_iterate_phdr(pin_library, NULL);
	}

	void TearDown() override
	{
		ASSERT_NO_FATAL_FAILURE(release_all_resources());
		// Takes the first atlas each time and relies on qvf_destroy_atlas lowering the count; the
		// display goes last, after everything that was made on it.
		while(qvf_atlases > 0)
			qvf_destroy_atlas(qvf_atlas[0]);
		al_destroy_display(display);
	}

	// The order the framework follows, with the display made again in between.
	void lose_display()
	{
		// Atlas pages go first, since the managed bitmaps placed on them are sub-bitmaps of those
		// pages.
		qvf_unload_atlases();
		qvf_unload_resources();
		al_destroy_display(display);
		display = al_create_display(640, 480);
		ASSERT_NE(display, nullptr);
		// Needs the new display, or the pictures would not come back as video bitmaps. The rebuild
		// follows so that it finds the owners filled again.
		qvf_reload_resources();
		ASSERT_TRUE(qvf_rebuild_atlases());
	}

	ALLEGRO_DISPLAY *display = NULL;
	// Records keep the addresses of these members, so a reload writes straight back into them.
	ALLEGRO_BITMAP *bitmap[8] = {};
	ALLEGRO_FONT *font[4] = {};
};

TEST_F(DisplayLossTest, BitmapsAndFontsComeBackIntoTheirOwners)
{
	ASSERT_NE(
		qvf_load_resource((void **)&bitmap[0], QVF_RESOURCE_TYPE_BITMAP, path("tile.png").c_str(), 0, 0, 0), nullptr);
	ASSERT_NE(
		qvf_load_resource((void **)&bitmap[1], QVF_RESOURCE_TYPE_BITMAP, path("pack.bin").c_str(), 1, 0, kPackOffset),
		nullptr);
	ALLEGRO_FILE *pack = al_fopen(path("pack.bin").c_str(), "rb");
	ASSERT_TRUE(al_fseek(pack, kPackOffset, ALLEGRO_SEEK_SET));
	ASSERT_NE(qvf_load_resource_f((void **)&bitmap[2], QVF_RESOURCE_TYPE_BITMAP, pack, path("pack.bin").c_str(), 1, 0),
		nullptr);
	al_fclose(pack);
	ASSERT_NE(qvf_clone_resource((void **)&bitmap[3], bitmap[0]), nullptr);
	ASSERT_NE(qvf_load_resource((void **)&font[0], QVF_RESOURCE_TYPE_FONT, kTtfPath, 24, 0, 0), nullptr);
	ASSERT_NE(
		qvf_load_resource((void **)&font[1], QVF_RESOURCE_TYPE_FONT, path("font_pack.bin").c_str(), 14, 0, kPackOffset),
		nullptr);

	EXPECT_TRUE(has_video_pattern(bitmap[0], 32, 32, 1));
	EXPECT_TRUE(al_get_bitmap_flags(bitmap[0]) & ALLEGRO_NO_PRESERVE_TEXTURE);
	// The load sets this flag on its own bitmap and must not leave it in the caller's settings.
	EXPECT_FALSE(al_get_new_bitmap_flags() & ALLEGRO_NO_PRESERVE_TEXTURE);
	std::vector<unsigned char> text0 = rendered(font[0]);
	std::vector<unsigned char> text1 = rendered(font[1]);

	lose_display();
	EXPECT_TRUE(has_video_pattern(bitmap[0], 32, 32, 1));
	EXPECT_TRUE(has_video_pattern(bitmap[1], 20, 12, 2));
	EXPECT_TRUE(has_video_pattern(bitmap[2], 20, 12, 2));
	EXPECT_TRUE(has_video_pattern(bitmap[3], 32, 32, 1));
	ASSERT_NE(font[0], nullptr);
	ASSERT_NE(font[1], nullptr);
	EXPECT_TRUE(rendered(font[0]) == text0);
	EXPECT_TRUE(rendered(font[1]) == text1);

	// A second loss after destroying the clone's source.
	EXPECT_TRUE(qvf_destroy_resource(bitmap[0]));
	lose_display();
	EXPECT_EQ(bitmap[0], nullptr);
	EXPECT_TRUE(has_video_pattern(bitmap[3], 32, 32, 1));
	// Four bitmaps, one of them a clone, and two fonts make six records; destroying bitmap[0]
	// leaves five.
	EXPECT_EQ(qvf_resources, 5);
}

TEST_F(DisplayLossTest, AtlasPagesAreRebuiltWithTheSameLayout)
{
	const char *files[] = { "tile.png", "sprite.png", "meter.png", "tile.png", "sprite.png" };
	const int types[] = { QVF_ATLAS_TILE, QVF_ATLAS_SPRITE, QVF_ATLAS_TILE, QVF_ATLAS_TILE, QVF_ATLAS_SPRITE };
	// Width, height and pattern seed of each entry in files, in the same order.
	const int sizes[][3] = { { 32, 32, 1 }, { 20, 12, 2 }, { 7, 90, 3 }, { 32, 32, 1 }, { 20, 12, 2 } };
	QVF_ATLAS *atlas = qvf_create_atlas(100, 256);
	ASSERT_NE(atlas, nullptr);
	EXPECT_FALSE(al_get_bitmap_flags(atlas->page) & ALLEGRO_MEMORY_BITMAP);
	int x[5], y[5];
	for(int i = 0; i < 5; i++)
	{
		ASSERT_NE(
			qvf_load_resource((void **)&bitmap[i], QVF_RESOURCE_TYPE_BITMAP, path(files[i]).c_str(), 0, 0, 0), nullptr);
		// Takes the address of the owner, because the picture moves onto the page and the variable
		// then refers to its place there.
		ASSERT_TRUE(qvf_add_bitmap_to_atlas(atlas, &bitmap[i], types[i])) << i;
		x[i] = al_get_bitmap_x(bitmap[i]);
		y[i] = al_get_bitmap_y(bitmap[i]);
	}
	EXPECT_EQ(x[0], 2);
	EXPECT_EQ(y[0], 2);
	// Pictures in a row stand 2 pixels apart: 2 + 32 + 2 = 36 for the sprite, then 36 + 20 + 2 =
	// 58 for the meter.
	EXPECT_EQ(x[1], 36);
	EXPECT_EQ(x[2], 58);
	// The second tile starts a new row, below the meter, the tallest picture of the first: 90 + 2
	// = 92 further down, at 94.
	EXPECT_EQ(y[3], 2 + 92);

	for(int loss = 0; loss < 2; loss++)
	{
		lose_display();
		// The QVF_ATLAS pointer held from before the loss stays valid; only its page is replaced.
		ASSERT_NE(atlas->page, nullptr);
		EXPECT_FALSE(al_get_bitmap_flags(atlas->page) & ALLEGRO_MEMORY_BITMAP);
		for(int i = 0; i < 5; i++)
		{
			ASSERT_TRUE(al_is_sub_bitmap(bitmap[i])) << i;
			EXPECT_EQ(al_get_parent_bitmap(bitmap[i]), atlas->page);
			EXPECT_EQ(al_get_bitmap_x(bitmap[i]), x[i]);
			EXPECT_EQ(al_get_bitmap_y(bitmap[i]), y[i]);
			EXPECT_TRUE(has_video_pattern(bitmap[i], sizes[i][0], sizes[i][1], sizes[i][2])) << i;
		}
		// The tile's border repeats its corner; the sprite's border is clear.
		EXPECT_TRUE(same_color(al_get_pixel(atlas->page, 1, 1), pattern_pixel(0, 0, 1)));
		// The tile covers columns and rows 2 to 33, so (34, 34) is its border and repeats the
		// tile's last pixel, (31, 31).
		EXPECT_TRUE(same_color(al_get_pixel(atlas->page, 34, 34), pattern_pixel(31, 31, 1)));
		// The sprite starts at column 36, which makes column 35 its left border.
		EXPECT_TRUE(same_color(al_get_pixel(atlas->page, 35, 1), al_map_rgba(0, 0, 0, 0)));
	}
}

} // namespace
