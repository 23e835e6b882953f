// Level slots: the level list, the shapes files and their malformed forms.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <unistd.h>

#include "game.h"
#include "level.h"
#include "music.h"
#include "qvf/animation.h"
#include "qvf/font.h"
#include "qvf/qvf.h"
#include "qvf/resource.h"
#include "skimtile.h"
#include "support/files.h"
#include "support/locale.h"
#include "support/skip.h"

namespace
{

// An ASSERT here only returns from this helper: the failure is recorded, but the calling test runs
// on. Opening with "wb" empties an existing file, so a second call for the same path replaces its
// text.
void write_file(const std::string &path, const std::string &text)
{
	FILE *f = fopen(path.c_str(), "wb");
	ASSERT_NE(f, nullptr) << path;
	fwrite(text.data(), 1, text.size(), f);
	fclose(f);
}

// The colour is of no interest to the tests, but the size is: the level's default centre and the
// scale of its strips are worked out from it.
void write_image(const std::string &path, int width, int height)
{
	ALLEGRO_BITMAP *bitmap = al_create_bitmap(width, height);
	ASSERT_NE(bitmap, nullptr);
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
	al_set_target_bitmap(bitmap);
	al_clear_to_color(al_map_rgb(200, 100, 50));
	// The earlier target comes back before the bitmap is destroyed, so drawing is never left aimed
	// at a bitmap that is gone.
	al_restore_state(&state);
	ASSERT_TRUE(al_save_bitmap(path.c_str(), bitmap));
	al_destroy_bitmap(bitmap);
}

// The memory file reads straight from the buffer of `text`, which therefore has to live until the
// file is closed. The config is fully parsed by then and stands on its own. The caller destroys it
// with al_destroy_config.
ALLEGRO_CONFIG *config_from(const std::string &text)
{
	ALLEGRO_FILE *file = al_open_memfile((void *)text.data(), (int64_t)text.size(), "r");
	ALLEGRO_CONFIG *config = al_load_config_file_f(file);
	al_fclose(file);
	return config;
}

// Each test runs inside its own temporary folder, so the relative paths in the level list lead to
// files made by SetUp or by the test itself.
class LevelTest : public ::testing::Test
{
  protected:
	std::string folder;
	char old_folder[1024];
	// One slot serves all the loads of a test, so whatever an earlier load left in it is still
	// there when the next one begins. Several tests depend on that.
	SK_LEVEL slot;

	void SetUp() override
	{
		ASSERT_TRUE(al_init());
		// The image addon has to be ready before write_image, which saves PNG files through it.
		ASSERT_TRUE(al_init_image_addon());
		ASSERT_NE(getcwd(old_folder, sizeof(old_folder)), nullptr);
		folder = make_temp_dir();
		ASSERT_FALSE(folder.empty());
		// From here on relative paths mean the temporary folder, so the folders and pictures below
		// have to be made after this step.
		ASSERT_EQ(chdir(folder.c_str()), 0);
		ASSERT_EQ(system("mkdir -p data/levels data/graphics"), 0);
		// The sizes differ so that a test can tell which picture was loaded: the centre is 100, 50
		// for the full backdrop and 50, 20 for the low one. The low strips are exactly half the
		// full ones each way.
		write_image("data/graphics/bg.png", 200, 100);
		write_image("data/graphics/bg_low.png", 100, 40);
		write_image("data/graphics/strips.png", 512, 64);
		write_image("data/graphics/strips_low.png", 256, 32);
		memset(&slot, 0, sizeof(slot));
		// The music queue is global and outlives a test, so it is emptied here for each one.
		sk_music_queue_size = 0;
		sk_music_queue_state = 0;
	}

	void TearDown() override
	{
		sk_free_level(&slot);
		// The folder is left before it is deleted, so the process does not stay in a directory
		// that no longer exists and the next test can read its working folder.
		ASSERT_EQ(chdir(old_folder), 0);
		std::string command = std::string("rm -rf ") + folder;
		ASSERT_EQ(system(command.c_str()), 0);
	}

	void list(const std::string &text) { write_file("data/levels/levels.ini", text); }

	// The resource manager loads the shapes bitmap; without a working one the
	// tests of whole shapes files cannot run.
	bool resources_load_bitmaps()
	{
		ALLEGRO_BITMAP *probe = NULL;
		if(!qvf_load_resource((void **)&probe, QVF_RESOURCE_TYPE_BITMAP, "data/graphics/strips.png", 0, 0, 0))
			return false;
		qvf_destroy_resource(probe);
		return true;
	}
};

// The argument counts from zero, hence the level number less one. Odd levels get slot 0 and even
// ones slot 1, so two neighbouring levels never share a slot.
TEST_F(LevelTest, SlotsAlternateBetweenLevels)
{
	EXPECT_EQ(sk_get_level_slot(1 - 1), 0);
	EXPECT_EQ(sk_get_level_slot(2 - 1), 1);
	EXPECT_EQ(sk_get_level_slot(3 - 1), 0);
	EXPECT_EQ(sk_get_level_slot(16 - 1), 1);
}

// With no list at all the load fails before it touches the name. With a list but no such section
// it fails for all three values of `how`, and nothing is queued although `start` is true.
TEST_F(LevelTest, MissingListOrSectionFails)
{
	strcpy(slot.name, "kept");
	EXPECT_FALSE(sk_load_level(&slot, 1, 0, true, false));
	EXPECT_STREQ(slot.name, "kept");

	list("[level 1]\nbg=data/graphics/bg.png\nmusic=data/music/one.ogg\n");
	for(int how = 0; how <= 2; how++)
	{
		EXPECT_FALSE(sk_load_level(&slot, 2, how, true, false)) << how;
	}
	EXPECT_EQ(slot.background, nullptr);
	EXPECT_EQ(sk_music_queue_size, 0);
}

TEST_F(LevelTest, MissingOrBrokenBackdropFails)
{
	list("[level 1]\nbg=data/graphics/bg.png\n"
		 "[level 2]\nname=no picture\n"
		 "[level 3]\nbg=data/graphics/missing.png\n");
	// A good load comes first so that the slot holds a backdrop. The failing loads after it must
	// leave a null pointer, not the old picture.
	ASSERT_TRUE(sk_load_level(&slot, 1, 0, false, false));
	ASSERT_NE(slot.background, nullptr);
	EXPECT_FALSE(sk_load_level(&slot, 2, 0, false, false));
	EXPECT_EQ(slot.background, nullptr);
	EXPECT_FALSE(sk_load_level(&slot, 3, 1, false, false));
	EXPECT_EQ(slot.background, nullptr);
}

// The slot is filled with leftovers first. A missing name keeps the old one, while the zoom of 3
// and the strip count of 5 go back to zero. The centre is half of the 200 by 100 backdrop; 320,
// 240 is half of the 640 by 480 screen.
TEST_F(LevelTest, OptionalKeysTakeTheirDefaults)
{
	list("[level 4]\nbg=data/graphics/bg.png\n");
	strcpy(slot.name, "two levels earlier");
	slot.source_count = 5;
	slot.current_zoom = 3.0f;
	ASSERT_TRUE(sk_load_level(&slot, 4, 0, true, false));
	EXPECT_STREQ(slot.name, "two levels earlier");
	EXPECT_EQ(slot.number, 4);
	EXPECT_FLOAT_EQ(slot.color.r, 0.0f);
	EXPECT_FLOAT_EQ(slot.color.g, 0.0f);
	EXPECT_FLOAT_EQ(slot.color.b, 0.0f);
	EXPECT_FLOAT_EQ(slot.color.a, 1.0f);
	EXPECT_FLOAT_EQ(slot.zoom_speed, 0.0f);
	EXPECT_FLOAT_EQ(slot.rotate_speed, 0.0f);
	EXPECT_FLOAT_EQ(slot.current_zoom, 0.0f);
	EXPECT_FLOAT_EQ(slot.current_angle, 0.0f);
	EXPECT_FLOAT_EQ(slot.cx, 100.0f);
	EXPECT_FLOAT_EQ(slot.cy, 50.0f);
	EXPECT_FLOAT_EQ(slot.ox, 320.0f);
	EXPECT_FLOAT_EQ(slot.oy, 240.0f);
	EXPECT_STREQ(slot.music_artist, "");
	EXPECT_STREQ(slot.music_title, "");
	EXPECT_EQ(slot.shapes_bitmap, nullptr);
	EXPECT_EQ(slot.source_count, 0);
	EXPECT_EQ(sk_music_queue_size, 0);
}

// The texts are longer than their fields: 300 characters are cut to 255 and 100 to 63, and both
// must still end in a terminator for strlen to stop there.
TEST_F(LevelTest, EveryKeyIsReadAndLongTextsAreCut)
{
	std::string long_name(300, 'n');
	std::string long_credit(100, 'c');
	list("[level 5]\nbg=data/graphics/bg.png\nname=" + long_name
		+ "\ncolor_r=0.25\ncolor_g=0.5\ncolor_b=0.75\ncolor_a=0.5\nzoom=0.001\nrotate=-0.002\n"
		  "cx=10\ncy=20.5\nox=30\noy=40\nmusic artist="
		+ long_credit + "\nmusic title=Song\n");
	ASSERT_TRUE(sk_load_level(&slot, 5, 0, false, false));
	EXPECT_EQ(strlen(slot.name), 255u);
	EXPECT_EQ(strlen(slot.music_artist), 63u);
	EXPECT_STREQ(slot.music_title, "Song");
	EXPECT_FLOAT_EQ(slot.color.r, 0.25f);
	EXPECT_FLOAT_EQ(slot.color.g, 0.5f);
	EXPECT_FLOAT_EQ(slot.color.b, 0.75f);
	EXPECT_FLOAT_EQ(slot.color.a, 0.5f);
	EXPECT_FLOAT_EQ(slot.zoom_speed, 0.001f);
	EXPECT_FLOAT_EQ(slot.rotate_speed, -0.002f);
	EXPECT_FLOAT_EQ(slot.cx, 10.0f);
	EXPECT_FLOAT_EQ(slot.cy, 20.5f);
	EXPECT_FLOAT_EQ(slot.ox, 30.0f);
	EXPECT_FLOAT_EQ(slot.oy, 40.0f);
}

// Under a decimal comma the C library's own number reading stops at the point, which would turn
// 10.5 into 10 and 0.25 into 0.
TEST_F(LevelTest, NumbersReadTheSameInAnyLocale)
{
	if(use_comma_decimal_locale().empty())
		SKIP_TEST() << "no locale with a decimal comma";
	list("[level 1]\nbg=data/graphics/bg.png\ncx=10.5\nzoom=0.25\n");
	bool loaded = sk_load_level(&slot, 1, 0, false, false);
	// The locale is put back before anything is asserted, so a failed load cannot leave the comma
	// in force for later tests.
	restore_c_locale();
	ASSERT_TRUE(loaded);
	EXPECT_FLOAT_EQ(slot.cx, 10.5f);
	EXPECT_FLOAT_EQ(slot.zoom_speed, 0.25f);
}

// Both conditions count: `start` has to be true and `how` has to be 0 or 2. With `how` at 1 the
// song is not queued even when `start` is true.
TEST_F(LevelTest, MusicIsQueuedOnlyWhenTheLevelBeginsWithItsSong)
{
	list("[level 1]\nbg=data/graphics/bg.png\nname=One\nmusic=data/music/one.ogg\n"
		 "[level 2]\nbg=data/graphics/bg_low.png\nname=Two\n");
	struct
	{
		int how;
		bool start;
		int queued;
	} cases[] = {
		{ 0, true, 1 },
		{ 0, false, 0 },
		{ 1, true, 0 },
		{ 2, true, 1 },
		{ 2, false, 0 },
	};
	for(const auto &c : cases)
	{
		// Emptied on each pass, or the entry queued by one case would be counted in the next.
		sk_music_queue_size = 0;
		ASSERT_TRUE(sk_load_level(&slot, 1, c.how, c.start, false));
		EXPECT_EQ(sk_music_queue_size, c.queued) << c.how << " " << c.start;
	}
	// The last case queues nothing, so this reads the entry left by an earlier one: resetting the
	// size does not clear the names.
	EXPECT_STREQ(sk_music_queue_fn[0], "data/music/one.ogg");
}

TEST_F(LevelTest, ContinuingKeepsTheSlotsData)
{
	list("[level 1]\nbg=data/graphics/bg.png\nname=One\n[level 2]\nbg=data/graphics/bg_low.png\nname=Two\n");
	ASSERT_TRUE(sk_load_level(&slot, 1, 0, false, false));
	QVF_ANIMATION *bg = slot.background;
	// A `how` of 2 on a filled slot keeps everything, even though level 2 is asked for: the same
	// backdrop pointer, the name and the number 1 all stay.
	ASSERT_TRUE(sk_load_level(&slot, 2, 2, false, false));
	EXPECT_EQ(slot.background, bg);
	EXPECT_STREQ(slot.name, "One");
	EXPECT_EQ(slot.number, 1);
}

// The centre tells which picture was used. Level 2 has no low picture, so asking for one still
// gives the full backdrop's 100.
TEST_F(LevelTest, LowResolutionBackdropFallsBackToTheFullOne)
{
	list("[level 1]\nbg=data/graphics/bg.png\nbg_lowres=data/graphics/bg_low.png\n"
		 "[level 2]\nbg=data/graphics/bg.png\n");
	ASSERT_TRUE(sk_load_level(&slot, 1, 0, false, true));
	EXPECT_FLOAT_EQ(slot.cx, 50.0f);
	EXPECT_FLOAT_EQ(slot.cy, 20.0f);
	ASSERT_TRUE(sk_load_level(&slot, 1, 0, false, false));
	EXPECT_FLOAT_EQ(slot.cx, 100.0f);
	ASSERT_TRUE(sk_load_level(&slot, 2, 0, false, true));
	EXPECT_FLOAT_EQ(slot.cx, 100.0f);
}

TEST_F(LevelTest, TheLogicTimerIsLeftAsItWas)
{
	list("[level 1]\nbg=data/graphics/bg.png\n");
	qvf_timer = al_create_timer(1.0 / 60.0);
	ASSERT_NE(qvf_timer, nullptr);
	// A new timer is stopped, so this load shows that loading does not start it; the second, with
	// the timer running, shows that it is not left stopped.
	ASSERT_TRUE(sk_load_level(&slot, 1, 0, false, false));
	EXPECT_FALSE(al_get_timer_started(qvf_timer));
	al_start_timer(qvf_timer);
	ASSERT_TRUE(sk_load_level(&slot, 1, 0, false, false));
	EXPECT_TRUE(al_get_timer_started(qvf_timer));
	al_destroy_timer(qvf_timer);
	// The pointer is global, so it is cleared to keep later code from using the destroyed timer.
	qvf_timer = NULL;
}

// Shapes files read from text, for a bitmap of the given size.
struct ShapesCase
{
	const char *what;
	const char *text;
	float bitmap_width, bitmap_height;
	bool ok;
	// The number of strips kept, which can be lower than the count in the file.
	int count;
	// The first strip kept: position and size in pixels of the image, then the size in the file's
	// own units. It is compared only when the read succeeds and keeps a strip.
	SK_SHAPE_SOURCE first;
};

// Source rectangles are scaled by bitmap size over target size. For a 512 wide image with a target
// of 1024 the factor is 0.5, so x=100 and w=200 become 50 and 100, while the target width stays
// 200. A strip left out leaves no gap: the next good one takes index 0.
TEST_F(LevelTest, ShapesFileSourceRectangles)
{
	const ShapesCase cases[] = {
		{ "full size",
			"bitmap=b.png\ntarget_width=1024\ntarget_height=64\nshapes=1\n[shape 0]\nx=100\ny=8\nw=200\nh=48\n", 1024,
			64, true, 1, { 100, 8, 200, 48, 200, 48 } },
		{ "half-size image halves x and width",
			"bitmap=b.png\ntarget_width=1024\ntarget_height=64\nshapes=1\n"
			"[shape 0]\nx=100\ny=8\nw=200\nh=48\n",
			512, 32, true, 1, { 50, 4, 100, 24, 200, 48 } },
		{ "targets default to the bitmap", "shapes=1\n[shape 0]\nx=10\ny=2\nw=20\nh=30\n", 256, 32, true, 1,
			{ 10, 2, 20, 30, 20, 30 } },
		{ "zero targets mean the bitmap",
			"target_width=0\ntarget_height=-4\nshapes=1\n[shape 0]\nx=10\ny=2\nw=20\nh=30\n", 256, 32, true, 1,
			{ 10, 2, 20, 30, 20, 30 } },
		{ "missing count", "bitmap=b.png\n[shape 0]\nx=1\ny=1\nw=1\nh=1\n", 64, 64, false, 0, {} },
		{ "no strips", "shapes=0\n", 64, 64, true, 0, {} },
		{ "negative count", "shapes=-3\n", 64, 64, true, 0, {} },
		{ "zero-width strip left out", "shapes=2\n[shape 0]\nx=1\ny=1\nw=0\nh=5\n[shape 1]\nx=2\ny=3\nw=4\nh=5\n", 64,
			64, true, 1, { 2, 3, 4, 5, 4, 5 } },
		{ "strip without keys left out", "shapes=2\n[shape 1]\nx=2\ny=3\nw=4\nh=5\n", 64, 64, true, 1,
			{ 2, 3, 4, 5, 4, 5 } },
		{ "negative and nan sizes left out",
			"shapes=3\n[shape 0]\nw=-4\nh=5\n[shape 1]\nw=nan\nh=5\n"
			"[shape 2]\nx=0\ny=0\nw=6\nh=7\n",
			64, 64, true, 1, { 0, 0, 6, 7, 6, 7 } },
	};
	for(const ShapesCase &c : cases)
	{
		SK_LEVEL level;
		memset(&level, 0, sizeof(level));
		// A count no case expects, so a read that succeeds without setting it is noticed.
		level.source_count = 9;
		ALLEGRO_CONFIG *config = config_from(c.text);
		ASSERT_NE(config, nullptr) << c.what;
		EXPECT_EQ(sk_read_level_shapes(&level, config, c.bitmap_width, c.bitmap_height), c.ok) << c.what;
		al_destroy_config(config);
		if(!c.ok)
			continue;
		ASSERT_EQ(level.source_count, c.count) << c.what;
		if(c.count < 1)
			continue;
		const SK_SHAPE_SOURCE &s = level.source[0];
		EXPECT_FLOAT_EQ(s.u, c.first.u) << c.what;
		EXPECT_FLOAT_EQ(s.v, c.first.v) << c.what;
		EXPECT_FLOAT_EQ(s.width, c.first.width) << c.what;
		EXPECT_FLOAT_EQ(s.height, c.first.height) << c.what;
		EXPECT_FLOAT_EQ(s.target_width, c.first.target_width) << c.what;
		EXPECT_FLOAT_EQ(s.target_height, c.first.target_height) << c.what;
	}
}

// Each strip's x is its own number, so a u of 15 at index 15 shows that the first sixteen are kept
// in order. Without target keys the scale is 1.
TEST_F(LevelTest, MoreThanSixteenStripsAreCut)
{
	std::string text = "shapes=40\n";
	for(int i = 0; i < 40; i++)
		text += "[shape " + std::to_string(i) + "]\nx=" + std::to_string(i) + "\ny=0\nw=10\nh=10\n";
	ALLEGRO_CONFIG *config = config_from(text);
	SK_LEVEL level;
	memset(&level, 0, sizeof(level));
	ASSERT_TRUE(sk_read_level_shapes(&level, config, 64, 64));
	al_destroy_config(config);
	EXPECT_EQ(level.source_count, SK_MAX_LEVEL_SHAPES);
	EXPECT_FLOAT_EQ(level.source[15].u, 15.0f);
}

TEST_F(LevelTest, ShapesFilesThroughTheLevelList)
{
	ASSERT_TRUE(resources_load_bitmaps()) << "the resource manager does not load bitmaps";
	write_file("data/levels/one_shapes.ini",
		"bitmap=data/graphics/strips.png\nbitmap_lowres=data/graphics/strips_low.png\n"
		"target_width=512\ntarget_height=64\nshapes=2\n[shape 0]\nx=0\ny=0\nw=128\nh=64\n"
		"[shape 1]\nx=128\ny=16\nw=256\nh=32\n");
	write_file("data/levels/nocount_shapes.ini", "bitmap=data/graphics/strips.png\n");
	write_file("data/levels/nobitmap_shapes.ini", "shapes=1\n[shape 0]\nx=0\ny=0\nw=1\nh=1\n");
	list("[level 1]\nbg=data/graphics/bg.png\nshapes=data/levels/one_shapes.ini\n"
		 "[level 2]\nbg=data/graphics/bg.png\nshapes=data/levels/nocount_shapes.ini\n"
		 "[level 3]\nbg=data/graphics/bg.png\nshapes=data/levels/nobitmap_shapes.ini\n"
		 "[level 4]\nbg=data/graphics/bg.png\nshapes=data/levels/absent.ini\n");

	// Set beforehand to show that loading a level clears it.
	slot.scenery_started = true;
	ASSERT_TRUE(sk_load_level(&slot, 1, 0, false, false));
	ASSERT_NE(slot.shapes_bitmap, nullptr);
	EXPECT_FALSE(slot.scenery_started);
	ASSERT_EQ(slot.source_count, 2);
	EXPECT_FLOAT_EQ(slot.source[1].u, 128.0f);
	EXPECT_FLOAT_EQ(slot.source[1].width, 256.0f);

	// The low image is 256 wide against a target of 512, so everything halves: x 128 to 64, y 16
	// to 8, width 256 to 128. The target width stays 256, so the strip keeps its size on either
	// image.
	ASSERT_TRUE(sk_load_level(&slot, 1, 0, false, true));
	EXPECT_EQ(al_get_bitmap_width(slot.shapes_bitmap), 256);
	EXPECT_FLOAT_EQ(slot.source[1].u, 64.0f);
	EXPECT_FLOAT_EQ(slot.source[1].v, 8.0f);
	EXPECT_FLOAT_EQ(slot.source[1].width, 128.0f);
	EXPECT_FLOAT_EQ(slot.source[1].height, 16.0f);
	EXPECT_FLOAT_EQ(slot.source[1].target_width, 256.0f);

	// A shapes file without a count, one without a bitmap and one that does not exist each fail
	// the whole level, unlike a level with no shapes key. The two strips of the load before must
	// not survive.
	for(int level = 2; level <= 4; level++)
	{
		EXPECT_FALSE(sk_load_level(&slot, level, 0, false, false)) << level;
		EXPECT_EQ(slot.source_count, 0) << level;
	}
}

} // namespace
