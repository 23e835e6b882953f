// Every file the game's loaders name is in the generated data tree and loads:
// images decode, animation files parse, the font opens at each size the game
// uses, sounds and songs decode, and the level list names only existing files.
#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "assets.h"
#include "data.h"
#include "dictionary.h"
#include "qvf/animation.h"
#include "qvf/file_utils.h"
#include "qvf/music.h"
#include "qvf/sound.h"

// Tries each file in the asset tables with Allegro or with the game's own loader, so a bad file
// shows up under its own name. The fixture starts Allegro once for the whole suite and moves into
// TREE before each test, so absolute paths from path_of and the relative names given to the
// loaders reach the same files. Most checks use EXPECT so that one bad file does not hide the
// next; ASSERT guards what later lines depend on. The level list test also follows references from
// one .ini file to another.
static const std::string TREE = SKIMTILE_BINARY_DIR;

static bool exists(const std::string &name)
{
	// A folder with the right name does not count: stat must succeed and the entry must be a
	// regular file.
	struct stat info;
	return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

static std::string path_of(const char *file)
{
	return TREE + "/" + file;
}

static bool decodes_as_image(const std::string &name)
{
	ALLEGRO_BITMAP *bitmap = al_load_bitmap(name.c_str());
	// The null test comes first, so the size calls see only a loaded bitmap.
	bool ok = bitmap && al_get_bitmap_width(bitmap) > 0 && al_get_bitmap_height(bitmap) > 0;
	if(bitmap)
		al_destroy_bitmap(bitmap);
	return ok;
}

static bool starts_with_animation_magic(const std::string &name)
{
	FILE *file = fopen(name.c_str(), "rb");
	if(!file)
		return false;
	char header[5] = { 0 };
	// A file shorter than five bytes fails the length test, so it is treated as having no magic
	// rather than compared by its zero padding.
	bool magic = fread(header, 1, 5, file) == 5 && !memcmp(header, "OCDAS", 5);
	fclose(file);
	return magic;
}

static bool decodes_as_sound(const std::string &name)
{
	ALLEGRO_SAMPLE *sample = al_load_sample(name.c_str());
	// A file that opens but holds no samples is refused too.
	bool ok = sample && al_get_sample_length(sample) > 0;
	if(sample)
		al_destroy_sample(sample);
	return ok;
}

class Manifest : public ::testing::Test
{
  protected:
	static void SetUpTestSuite()
	{
		// Allegro itself must start before its addons, and the font addon before the TrueType one.
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
		al_init_font_addon();
		ASSERT_TRUE(al_init_ttf_addon());
		ASSERT_TRUE(al_install_audio());
		ASSERT_TRUE(al_init_acodec_addon());
		// Memory bitmaps need no display, and this suite opens none.
		al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
		ASSERT_TRUE(exists(TREE + "/data/qvf.dat")) << "the data tree has not been generated";
	}
	static void TearDownTestSuite() { al_uninstall_audio(); }
	void SetUp() override
	{
		// The loaders name files relative to the folder above the tree.
		ASSERT_EQ(chdir(TREE.c_str()), 0);
	}
};

TEST_F(Manifest, AnimationsParseOrDecodeAsImages)
{
	int placeholders = 0;
	for(const SK_ASSET_FILE &asset : sk_animation_file)
	{
		std::string name = path_of(asset.file);
		ASSERT_TRUE(exists(name)) << asset.file;
		bool animation_file = strstr(asset.file, ".qva") != NULL;
		// A .qva name alone does not choose the animation loader: without the magic bytes the file
		// goes to the image check below.
		if(animation_file && starts_with_animation_magic(name))
		{
			// The relative name works here because SetUp has changed the working folder to TREE.
			struct QVF_ANIMATION *animation = qvf_load_animation(asset.file);
			EXPECT_NE(animation, nullptr) << asset.file;
			if(animation)
				qvf_destroy_animation(animation);
		}
		else
		{
			// A plain image, loaded by the one-frame fallback.
			EXPECT_TRUE(decodes_as_image(name)) << asset.file;
			// The flag adds 1 for a .qva file holding an image and 0 for a file listed as an image
			// by name.
			placeholders += animation_file;
		}
	}
	if(placeholders)
		RecordProperty("animation_files_still_images", placeholders);
}

TEST_F(Manifest, BitmapsDecode)
{
	for(const SK_ASSET_FILE &asset : sk_bitmap_file)
		EXPECT_TRUE(decodes_as_image(path_of(asset.file))) << asset.file;
}

TEST_F(Manifest, TrueTypeFontOpensAtEachSize)
{
	ASSERT_TRUE(exists(path_of(sk_ttf_font_file)));
	for(int size : sk_ttf_font_size)
	{
		ALLEGRO_FONT *font = al_load_ttf_font(path_of(sk_ttf_font_file).c_str(), size, 0);
		// ASSERT rather than EXPECT, because the measurements below need a font.
		ASSERT_NE(font, nullptr) << size;
		EXPECT_GT(al_get_text_width(font, "SKIMTILE"), 0) << size;
		EXPECT_GT(al_get_font_line_height(font), 0) << size;
		al_destroy_font(font);
	}
}

TEST_F(Manifest, OutlinedFontHasItsPageAndGlyphTable)
{
	std::string page = path_of(sk_ascii_font_file);
	EXPECT_TRUE(decodes_as_image(page));
	// Swaps the last four characters, so teen_outline.png leads to teen_outline.ini; the page's
	// name must end in a dot and three letters.
	std::string table = page.substr(0, page.size() - 4) + ".ini";
	ALLEGRO_CONFIG *config = al_load_config_file(table.c_str());
	ASSERT_NE(config, nullptr) << table;
	// Code 65 is the letter A, taken as a sample of the glyph table.
	EXPECT_NE(al_get_config_value(config, "glyph 65", "width"), nullptr);
	al_destroy_config(config);
}

TEST_F(Manifest, SamplesDecode)
{
	for(const SK_ASSET_FILE &asset : sk_sample_file)
		EXPECT_TRUE(decodes_as_sound(path_of(asset.file))) << asset.file;
}

TEST_F(Manifest, WordListLoads)
{
	SK_DICTIONARY *dictionary = sk_load_dictionary(sk_dictionary_file);
	ASSERT_NE(dictionary, nullptr);
	EXPECT_GT(dictionary->count, 1000);
	sk_destroy_dictionary(dictionary);
	EXPECT_NE(qvf_checksum_file(sk_dictionary_file), 0);
}

// Every value that names a file of the tree, in the level list and in the
// shapes files it names, exists; the songs decode.
TEST_F(Manifest, LevelListNamesExistingFiles)
{
	std::vector<std::string> lists = { "data/levels/levels.ini" };
	std::set<std::string> songs;
	int levels = 0, files = 0;
	// The loop goes by index and reads size() each time because lists grows inside it; push_back
	// may move the elements, which would break iterators.
	for(size_t i = 0; i < lists.size(); i++)
	{
		ALLEGRO_CONFIG *config = al_load_config_file(lists[i].c_str());
		ASSERT_NE(config, nullptr) << lists[i];
		ALLEGRO_CONFIG_SECTION *section_iterator;
		for(const char *section = al_get_first_config_section(config, &section_iterator); section;
			section = al_get_next_config_section(&section_iterator))
		{
			// Only sections of the first list count as levels, and the space in the prefix keeps a
			// section such as "levels" out.
			levels += i == 0 && !strncmp(section, "level ", 6);
			ALLEGRO_CONFIG_ENTRY *entry_iterator;
			for(const char *key = al_get_first_config_entry(config, section, &entry_iterator); key;
				key = al_get_next_config_entry(&entry_iterator))
			{
				const char *value = al_get_config_value(config, section, key);
				if(!value || strncmp(value, "data/", 5))
					continue;
				// Counts references, not distinct files: a file named twice adds 2.
				files++;
				EXPECT_TRUE(exists(path_of(value))) << lists[i] << " [" << section << "] " << key << "=" << value;
				size_t length = strlen(value);
				if(length > 4 && !strcmp(value + length - 4, ".ini"))
					lists.push_back(value);
				// insert reports true only for a new name, so a song shared by several levels is
				// decoded once. The length test keeps the suffix pointer inside the string.
				if(length > 4 && !strcmp(value + length - 4, ".ogg") && songs.insert(value).second)
				{
					EXPECT_TRUE(decodes_as_sound(path_of(value))) << value;
				}
			}
		}
		// The values belong to the config, but lists and songs hold their own string copies, so
		// they outlast it.
		al_destroy_config(config);
	}
	EXPECT_GE(levels, 10);
	EXPECT_GT(files, levels);
	// The theme is checked by name, whether or not the level list mentions it.
	EXPECT_TRUE(decodes_as_sound(path_of("data/music/theme.ogg")));
}
