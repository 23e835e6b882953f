// The built program started on a copy of the data tree with one asset taken
// away, or damaged: it prints that asset's line and a line naming the file and
// why it was refused, and ends with a failure status in good time (a damaged
// picture must not hold up the display's end).
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <ctype.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data.h"
#include "qvf/font.h"
#include "qvf/resource.h"
#include "support/files.h"
#include "support/program.h"
#include "support/program_test.h"
#include "support/skip.h"

static const char *const PROGRAM = PROGRAM_TEST_BINARY;
static const char *const SUPPRESSIONS = PROGRAM_TEST_SUPPRESSIONS;
static const std::string TREE = SKIMTILE_BINARY_DIR "/data";

// Whether this build's framework loads managed bitmaps and its own fonts; the
// assets after the animations can only be reached when it does.
static bool framework_loads_resources(void)
{
	if(!al_init() || !al_init_image_addon())
		return false;
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_BITMAP *bitmap = NULL;
	qvf_load_resource((void **)&bitmap, QVF_RESOURCE_TYPE_BITMAP, (TREE + "/graphics/tile.png").c_str(), 0, 0, 0);
	bool ok = bitmap != NULL;
	if(bitmap && !qvf_destroy_resource(bitmap))
		al_destroy_bitmap(bitmap);
	QVF_FONT *font = qvf_load_font((TREE + "/fonts/teen_outline.png").c_str());
	ok = ok && font;
	if(font)
		qvf_destroy_font(font);
	return ok;
}

// Starts the program in `folder` with its own home. A failed start-up ends
// without freeing what it loaded, by design, so leaks are not looked for
// (the program runs without leak checks).
static pid_t start_in(const std::string &folder, const std::string &home, const std::string &stdout_file)
{
	return start_program_in(PROGRAM, home, folder, true, stdout_file);
}

struct MissingAsset
{
	const char *file;
	const char *line;
	bool needs_resources;
};

// A case is named by its file, letters and digits only (the test's name in
// ctest), not by the bytes of its record.
static std::string case_name(const char *file)
{
	std::string name;
	for(const char *c = file + strlen("data/"); *c; c++)
		name += isalnum((unsigned char)*c) ? *c : '_';
	return name;
}

static void PrintTo(const MissingAsset &asset, std::ostream *os)
{
	*os << case_name(asset.file);
}

// A copy of the data tree in a run folder of the program's own home.
class DataTreeRun : public ::testing::Test
{
  protected:
	std::string home, run;
	void prepare(bool needs_resources)
	{
		if(!getenv("DISPLAY"))
			SKIP_TEST() << "needs an X display";
		if(needs_resources)
		{
			ASSERT_TRUE(framework_loads_resources()) << "the framework does not load managed resources";
		}
		home = make_test_home(SUPPRESSIONS);
		ASSERT_FALSE(home.empty());
		run = home + "/run";
		std::string copy = "mkdir -p '" + run + "' && cp -a '" + TREE + "' '" + run + "/data'";
		ASSERT_EQ(system(copy.c_str()), 0);
	}
	// Starts the program on the copy (it finds its data through "data/qvf.dat"
	// in its working folder): it prints `lines` and fails in good time.
	void expect_failed_start(const char *lines)
	{
		std::string out = home + "/stdout.txt";
		pid_t pid = start_in(run, home, out);
		ASSERT_GT(pid, 0);
		int status = wait_program(pid, 120.0);
		EXPECT_NE(status, -1) << "the program crashed or hung";
		EXPECT_EQ(status, 255);
		EXPECT_EQ(slurp(out), lines);
	}
	void TearDown() override
	{
		if(!home.empty())
			remove_tree(home);
	}
};

class StartWithout : public DataTreeRun, public ::testing::WithParamInterface<MissingAsset>
{
  protected:
	void SetUp() override { prepare(GetParam().needs_resources); }
};

TEST_P(StartWithout, PrintsTheAssetsLineAndFails)
{
	const MissingAsset &asset = GetParam();
	ASSERT_EQ(unlink((run + "/" + asset.file).c_str()), 0) << asset.file;
	expect_failed_start(asset.line);
}

INSTANTIATE_TEST_SUITE_P(Assets, StartWithout,
	::testing::Values(MissingAsset{ "data/graphics/player_0.qva",
						  "Failed to load animation 13!\ndata/graphics/player_0.qva: not found\n", false },
		MissingAsset{
			"data/graphics/guru.png", "Failed to load animation 4!\ndata/graphics/guru.png: not found\n", false },
		MissingAsset{ "data/graphics/selector.png",
			"Failed to load animation 9!\ndata/graphics/selector.png: not found\n", false },
		MissingAsset{ "data/graphics/life.png", "Failed to load bitmap 0!\ndata/graphics/life.png: not found\n", true },
		MissingAsset{
			"data/graphics/popup.png", "Failed to load bitmap 7!\ndata/graphics/popup.png: not found\n", true },
		MissingAsset{ "data/fonts/teen.ttf", "Failed to load font 0!\ndata/fonts/teen.ttf: not found\n", true },
		MissingAsset{
			"data/fonts/teen_outline.png", "Failed to load font 4!\ndata/fonts/teen_outline.png: not found\n", true },
		MissingAsset{
			"data/fonts/teen_outline.ini", "Failed to load font 4!\ndata/fonts/teen_outline.ini: not found\n", true },
		MissingAsset{ "data/sounds/thaw.wav", "Failed to load sample 22!\ndata/sounds/thaw.wav: not found\n", true },
		MissingAsset{
			"data/misc/dictionary.txt", "Unable to load dictionary!\ndata/misc/dictionary.txt: not found\n", true }));

struct DamagedAsset
{
	const char *file;
	const char *line;
	long keep;               // bytes of the file kept; 0 for the replacement below
	const char *replacement; // the file's new bytes when nothing is kept
};

static void PrintTo(const DamagedAsset &asset, std::ostream *os)
{
	*os << case_name(asset.file);
}

class StartWithDamaged : public DataTreeRun, public ::testing::WithParamInterface<DamagedAsset>
{
  protected:
	void SetUp() override { prepare(true); }
};

TEST_P(StartWithDamaged, PrintsTheAssetsLineAndFails)
{
	const DamagedAsset &asset = GetParam();
	std::string path = run + "/" + asset.file;
	std::string bytes = slurp(path);
	ASSERT_GT((long)bytes.size(), asset.keep) << asset.file;
	ASSERT_TRUE(spit(path, asset.keep ? bytes.substr(0, (size_t)asset.keep) : std::string(asset.replacement)));
	expect_failed_start(asset.line);
}

INSTANTIATE_TEST_SUITE_P(Assets, StartWithDamaged,
	::testing::Values(DamagedAsset{ "data/graphics/player_0.qva",
						  "Failed to load animation 13!\ndata/graphics/player_0.qva: damaged\n", 100, NULL },
		DamagedAsset{ "data/graphics/guru.png",
			"Failed to load animation 4!\ndata/graphics/guru.png: cannot be read as a picture\n", 300, NULL },
		DamagedAsset{ "data/graphics/life.png",
			"Failed to load bitmap 0!\ndata/graphics/life.png: cannot be read as a picture\n", 200, NULL },
		DamagedAsset{ "data/graphics/popup.png",
			"Failed to load bitmap 7!\ndata/graphics/popup.png: cannot be read as a picture\n", 40, NULL },
		DamagedAsset{ "data/fonts/teen_outline.png",
			"Failed to load font 4!\ndata/fonts/teen_outline.png: cannot be read as a picture\n", 500, NULL },
		DamagedAsset{ "data/fonts/teen_outline.ini", "Failed to load font 4!\ndata/fonts/teen_outline.ini: damaged\n",
			0, "[\xF4\x98\x8C\xA2\na" },
		DamagedAsset{ "data/sounds/thaw.wav",
			"Failed to load sample 22!\ndata/sounds/thaw.wav: cannot be read as a sound\n", 20, NULL },
		// Cut at half: its sound ends before its declared length.
		DamagedAsset{ "data/sounds/jump.wav",
			"Failed to load sample 0!\ndata/sounds/jump.wav: cannot be read as a sound\n", 7078, NULL },
		DamagedAsset{ "data/misc/dictionary.txt", "Unable to load dictionary!\ndata/misc/dictionary.txt: damaged\n", 0,
			"ZEBRA 1\nAPPLE 1\n" }));

// The TrueType font cut at half still opens but draws no letter: start-up
// stops at the first font, as it does when the font is missing.
class StartWithHalfFont : public DataTreeRun
{
  protected:
	void SetUp() override { prepare(true); }
};

TEST_F(StartWithHalfFont, PrintsTheFontLineAndFails)
{
	std::string path = run + "/data/fonts/teen.ttf";
	std::string bytes = slurp(path);
	ASSERT_GT(bytes.size(), 1000u) << path;
	ASSERT_TRUE(spit(path, bytes.substr(0, bytes.size() / 2)));
	expect_failed_start("Failed to load font 0!\ndata/fonts/teen.ttf: cannot be read as a font\n");
}
