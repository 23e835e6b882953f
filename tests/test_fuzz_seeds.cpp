// The fuzz targets' seed files: every target ships some, each loads with the
// loader its target calls, and those the seed generators make are exactly
// what the generators write.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dictionary.h"
#include "profile.h"
#include "qvf/animation.h"
#include "qvf/collision_tilemap.h"
#include "qvf/font.h"
#include "qvf/qvnet.h"
#include "qvf/safe_file.h"
#include "qvf/tilemap.h"
#include "qvf/vector.h"
#include "support/files.h"
#include "support/program.h"

namespace
{

namespace fs = std::filesystem;

// The source folder comes in as a string literal macro, so it joins the text beside it when the
// file is compiled.
const std::string kFuzzDir = SKIMTILE_SOURCE_DIR "/tests/fuzz";
// Built from kFuzzDir, so it has to stay below it: objects of one file at namespace scope are
// initialised in the order they are written.
const std::string kSeedDir = kFuzzDir + "/seeds";

// Regular files directly in the folder; subfolders are passed over. The order a folder is read in
// is unspecified, so the names are sorted, which lets two listings be compared as whole lists.
std::vector<std::string> names_in(const std::string &folder)
{
	std::vector<std::string> names;
	std::error_code error;
	// With an error code given, a folder that cannot be opened yields an empty list instead of an
	// exception, and the callers' counts and comparisons then report it.
	for(const fs::directory_entry &entry : fs::directory_iterator(folder, error))
	{
		if(entry.is_regular_file())
			names.push_back(entry.path().filename().string());
	}
	std::sort(names.begin(), names.end());
	return names;
}

// Takes the target names from the sources themselves: fuzz_ini.cpp gives "fuzz_ini". The same name
// is the key in kChecks and the name of the seed folder.
std::vector<std::string> targets(void)
{
	std::vector<std::string> names;
	for(const std::string &name : names_in(kFuzzDir))
	{
		// Searching backwards from position 0 can match only at the start, so this is a prefix
		// test.
		if(name.rfind("fuzz_", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".cpp") == 0)
			names.push_back(name.substr(0, name.size() - 4));
	}
	return names;
}

// An open memory file over the bytes; the caller closes it.
ALLEGRO_FILE *memory_file(std::string &bytes)
{
	// Allegro works on the buffer it is given and makes no copy, so the string must outlive the
	// file and keep its size while the file is open. That is why it comes by reference.
	return al_open_memfile(&bytes[0], (int64_t)bytes.size(), "rb");
}

// Each check loads one seed as its target does; true when the loader accepts it.
typedef bool (*SEED_CHECK)(const std::string &path, std::string bytes);

bool loads_animation(const std::string &, std::string bytes)
{
	ALLEGRO_FILE *file = memory_file(bytes);
	QVF_ANIMATION *animation = qvf_load_animation_f(file, "fuzz.qva");
	al_fclose(file);
	// Reached with NULL too, when the loader refuses the seed. The result afterwards is a
	// comparison of the pointer alone; nothing behind it is read.
	qvf_destroy_animation(animation);
	return animation != NULL;
}

// The target takes the spacing of the edge points from the last byte.
bool loads_collision_object(const std::string &, std::string bytes)
{
	// Read as a signed byte: 0x10 gives 16 and 0xFF gives -1. The byte is not cut off, so the
	// loader still sees it at the end of the file. back() needs a string that is not empty, which
	// the test asserts before it calls a check.
	int spacing = (int)(int8_t)bytes.back();
	ALLEGRO_FILE *file = memory_file(bytes);
	QVF_COLLISION_OBJECT *object = qvf_load_collision_object_f(file, spacing, spacing);
	al_fclose(file);
	qvf_destroy_collision_object(object);
	return object != NULL;
}

bool loads_collision_tilemap(const std::string &, std::string bytes)
{
	ALLEGRO_FILE *file = memory_file(bytes);
	QVF_COLLISION_TILEMAP *map = qvf_load_collision_tilemap_f(file);
	al_fclose(file);
	qvf_destroy_collision_tilemap(map);
	return map != NULL;
}

// This loader opens its file by name, so it is given the seed's own path and the bytes go unused.
bool loads_dictionary(const std::string &path, std::string)
{
	SK_DICTIONARY *dictionary = sk_load_dictionary(path.c_str());
	sk_destroy_dictionary(dictionary);
	return dictionary != NULL;
}

// A companion file read through the INI reading path, whose cells lie on the
// page of 256 by 256 the target gives its reader.
bool loads_font_ini(const std::string &path, std::string)
{
	ALLEGRO_CONFIG *config = qvf_load_config_file(path.c_str(), NULL);
	if(!config)
		return false;
	QVF_FONT font;
	// A local record holds leftovers of the stack until it is cleared, so the reader is handed
	// zeros.
	memset(&font, 0, sizeof(font));
	bool ok = qvf_read_font_config(&font, config, 256, 256);
	al_destroy_config(config);
	return ok;
}

// The first byte chooses the loader; the rest is the INI text every one reads.
bool loads_ini(const std::string &, std::string bytes)
{
	// Dropping the first byte throws on an empty string, another reason the test rules out empty
	// seeds first.
	std::string text = bytes.substr(1);
	ALLEGRO_FILE *file = memory_file(text);
	// Starts as damaged, so a loader that returned without setting the status would not pass for a
	// good read.
	int status = QVF_FILE_DAMAGED;
	ALLEGRO_CONFIG *config = qvf_load_config_file_f(file, &status);
	al_fclose(file);
	if(config)
		al_destroy_config(config);
	// A config alone is not enough: the status must also say the file was read.
	return config && status == QVF_FILE_READ;
}

bool loads_profiles(const std::string &, std::string bytes)
{
	ALLEGRO_FILE *file = memory_file(bytes);
	SK_PROFILES *table = sk_load_profiles_f(file);
	al_fclose(file);
	sk_destroy_profiles(table);
	return table != NULL;
}

// The path loader keeps a refused file aside, so it reads a copy.
bool loads_profiles_file(const std::string &, std::string bytes)
{
	std::string folder = make_temp_dir();
	std::string copy = folder + "/profiles.dat";
	// A copy that cannot be written gives NULL, so the seed counts as refused. The folder is
	// removed in either case.
	SK_PROFILES *table = spit(copy, bytes) ? sk_load_profiles(copy.c_str()) : NULL;
	sk_destroy_profiles(table);
	remove_tree(folder);
	return table != NULL;
}

bool loads_reply(const std::string &, std::string bytes)
{
	// The reply goes in as pointer and length, so zero bytes inside it do not shorten it.
	QVNET_DATA *data = qvnet_get_data_from_reply(bytes.data(), bytes.size());
	qvnet_destroy_data(data);
	return data != NULL;
}

bool loads_tilemap(const std::string &, std::string bytes)
{
	ALLEGRO_FILE *file = memory_file(bytes);
	QVF_TILEMAP *tilemap = qvf_load_tilemap_f(file);
	al_fclose(file);
	qvf_destroy_tilemap(tilemap);
	return tilemap != NULL;
}

bool loads_tileset(const std::string &, std::string bytes)
{
	ALLEGRO_FILE *file = memory_file(bytes);
	QVF_TILESET *tileset = qvf_load_tileset_f(file, "fuzz.qvt");
	al_fclose(file);
	qvf_destroy_tileset(tileset);
	return tileset != NULL;
}

bool loads_vector_font(const std::string &, std::string bytes)
{
	ALLEGRO_FILE *file = memory_file(bytes);
	QVF_VECTOR_FONT *font = qvf_load_vector_font_f(file);
	al_fclose(file);
	qvf_destroy_vector_font(font);
	return font != NULL;
}

bool loads_vector_object(const std::string &, std::string bytes)
{
	ALLEGRO_FILE *file = memory_file(bytes);
	QVF_VECTOR_OBJECT *object = qvf_load_vector_object_f(file);
	al_fclose(file);
	qvf_destroy_vector_object(object);
	return object != NULL;
}

// Keyed by target name. A new fuzz target needs a row here, or the first test below stops at it.
const std::map<std::string, SEED_CHECK> kChecks = {
	{ "fuzz_animation", loads_animation },
	{ "fuzz_collision", loads_collision_object },
	{ "fuzz_collision_tilemap", loads_collision_tilemap },
	{ "fuzz_dictionary", loads_dictionary },
	{ "fuzz_font_ini", loads_font_ini },
	{ "fuzz_ini", loads_ini },
	{ "fuzz_profiles", loads_profiles },
	{ "fuzz_profiles_file", loads_profiles_file },
	{ "fuzz_qvnet_reply", loads_reply },
	{ "fuzz_tilemap", loads_tilemap },
	{ "fuzz_tileset", loads_tileset },
	{ "fuzz_vector_font", loads_vector_font },
	{ "fuzz_vector_object", loads_vector_object },
};

class FuzzSeeds : public ::testing::Test
{
  protected:
	// Runs once, before the suite's first test. No display is opened, so new bitmaps are asked for
	// in memory.
	static void SetUpTestSuite()
	{
		use_temp_home();
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
		al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	}
};

TEST_F(FuzzSeeds, EveryTargetShipsSeedsItsLoaderAccepts)
{
	std::vector<std::string> all = targets();
	// One for each row of kChecks. Without a lower bound an empty or misread folder would leave
	// the loop nothing to do and the test would pass.
	ASSERT_GE(all.size(), 13u);
	for(const std::string &target : all)
	{
		SCOPED_TRACE(target);
		auto check = kChecks.find(target);
		// Has to be fatal: the end iterator must not be followed to a check further down.
		ASSERT_NE(check, kChecks.end()) << "no loader named for the target's seeds";
		std::vector<std::string> seeds = names_in(kSeedDir + "/" + target);
		EXPECT_GE(seeds.size(), 2u);
		for(const std::string &name : seeds)
		{
			std::string path = kSeedDir + "/" + target + "/" + name;
			std::string bytes = slurp(path);
			ASSERT_FALSE(bytes.empty()) << name;
			EXPECT_TRUE(check->second(path, bytes)) << name << " is refused by its loader";
		}
	}
}

// The committed seeds are the generators' output: run again they write the
// same bytes, and nothing else lies in the folders they write.
TEST_F(FuzzSeeds, TheGeneratorsWriteTheCommittedSeeds)
{
	std::string folder = make_temp_dir();
	ASSERT_FALSE(folder.empty());
	ASSERT_EQ(run_command({ SKIMTILE_BINARY_DIR "/make_fuzz_seeds", folder }), 0);
	ASSERT_EQ(run_command({ "python3", SKIMTILE_SOURCE_DIR "/tools/make_reply_seeds.py", folder }), 0);
	std::vector<std::string> written_targets;
	for(const fs::directory_entry &entry : fs::directory_iterator(folder))
		written_targets.push_back(entry.path().filename().string());
	// One fewer than the targets required above, since the generators need not cover every target.
	EXPECT_GE(written_targets.size(), 12u);
	for(const std::string &target : written_targets)
	{
		SCOPED_TRACE(target);
		std::vector<std::string> made = names_in(folder + "/" + target);
		// Compares the contents, going by the names just made.
		for(const std::string &name : made)
			EXPECT_EQ(slurp(kSeedDir + "/" + target + "/" + name), slurp(folder + "/" + target + "/" + name))
				<< name << " differs from what the generator writes";
		// The loop above never visits a committed file that the generators do not write; comparing
		// the two name lists finds it.
		EXPECT_EQ(names_in(kSeedDir + "/" + target), made) << "the committed seeds are not the ones written";
	}
	remove_tree(folder);
}

} // namespace
