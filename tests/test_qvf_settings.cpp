// The settings file and the per-user folders: first run, option slots and
// override keys read back, hostile files, and saving that never tears the file.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

#include "qvf/qvf.h"
#include "support/files.h"

// Runs start-up, option changes and saving against real files in a temporary home, then looks at
// what is left on disk. The fixture gives each case its own program name and so its own folders; a
// case may put a settings file in place, then starts the library without a display, and the
// fixture shuts it down afterwards. The cases share the library's globals, such as the
// configuration and the option slots, so a file must be in place before start-up for its values to
// show there. The tests at the end call folder, file name and distance functions without a
// start-up.
static bool is_directory(const std::string &path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class Settings : public ::testing::Test
{
  protected:
	std::string name, config_folder, data_folder, file;

	void SetUp() override
	{
		// Comes before any start-up, so that the library's folders are made under this home.
		const std::string &home = use_temp_home();
		ASSERT_FALSE(home.empty());
		// A folder of its own for each case.
		name = std::string("Settings") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
		// A parameterised test has a slash in its name, as in
		// "StartWithDefaultsAndStillSave/Empty". Left in, it would split the name into two folder
		// levels.
		for(char &c : name)
			if(c == '/')
				c = '_';
		config_folder = home + "/.config/qvsoft/" + name;
		data_folder = home + "/.local/share/qvsoft/" + name;
		file = config_folder + "/settings.ini";
	}
	// Runs after failed cases too, and after the case that has already called qvf_exit.
	void TearDown() override { qvf_finish(); }
	// Puts `text` in place as the settings file before start-up.
	void prepare(const std::string &text)
	{
		// A failed ASSERT leaves only this helper; the calling case still goes on to its next
		// line.
		ASSERT_EQ(system(("mkdir -p '" + config_folder + "'").c_str()), 0);
		ASSERT_TRUE(spit(file, text));
	}
	bool start(void)
	{
		return qvf_initialize(name.c_str(), 640, 480, 60.0, NULL, NULL, QVF_FLAG_NO_DISPLAY | QVF_FLAG_KEYBOARD, NULL);
	}
};

TEST_F(Settings, FirstRunCreatesTheFoldersAndWritesTheFileOnExit)
{
	// Without this check, folders left from before would make the directory checks below pass for
	// nothing.
	ASSERT_FALSE(is_directory(config_folder));
	ASSERT_TRUE(start());
	EXPECT_TRUE(is_directory(config_folder));
	EXPECT_TRUE(is_directory(data_folder));
	EXPECT_EQ(std::string(qvf_config_filename), file);
	ASSERT_NE(qvf_config, nullptr);
	for(int slot = 0; slot < QVF_MAX_OPTIONS; slot++)
		EXPECT_EQ(qvf_option[slot], 0) << slot;
	EXPECT_TRUE(qvf_flags & QVF_FLAG_NO_DISPLAY);
	EXPECT_EQ(qvf_display, nullptr);
	EXPECT_EQ(qvf_default_view, nullptr);
	EXPECT_EQ(qvf_virtual_display_width, 0);
	EXPECT_EQ(qvf_virtual_display_height, 0);
	EXPECT_STREQ(qvf_window_title, name.c_str());
	EXPECT_STREQ(qvf_developer_name, "qvsoft");
	EXPECT_STREQ(qvf_package_name, "skimtile");

	// Valid slots run from 0 to 63, so 3 and 63 are stored, and the calls with 64 and -1 must
	// change nothing.
	qvf_set_option(3, 42);
	qvf_set_option(63, -1);
	qvf_set_option(64, 7); // no such slot
	qvf_set_option(-1, 7);
	EXPECT_EQ(qvf_option[3], 42);
	// The file is read straight after this call, so it must be complete before TearDown finishes
	// the library.
	qvf_exit();
	EXPECT_TRUE(qvf_quit);
	std::string text = slurp(file);
	EXPECT_NE(text.find("[Options]"), std::string::npos) << text;
	EXPECT_NE(text.find("Key 3=42"), std::string::npos) << text;
	EXPECT_NE(text.find("Key 63=-1"), std::string::npos) << text;
	EXPECT_EQ(text.find("Key 64"), std::string::npos) << text;
	// An empty list means that saving left no temporary file next to the settings.
	EXPECT_EQ(files_beside(file), std::vector<std::string>{});
}

// Values are read as the integer they begin with: "abc" gives 0, "12abc" gives 12, and 99999999999
// is held at INT_MAX. "Key 64" and "Key -1" name no slot and must not disturb start-up.
TEST_F(Settings, OptionSlotsAndOverrideKeysReadBack)
{
	prepare(
		"[QVF]\nforce_window=true\nreal_fullscreen=True\ndisplay_width=1024\ndisplay_height=768\n"
		"[Options]\nKey 0=1\nKey 5=abc\nKey 6=12abc\nKey 7=99999999999\nKey 8=-3\nKey 63=63\nKey 64=64\nKey -1=9\n");
	ASSERT_TRUE(start());
	EXPECT_EQ(qvf_option[QVF_OPTION_CLEAR_BACKBUFFER], 1);
	EXPECT_EQ(qvf_option[5], 0);
	EXPECT_EQ(qvf_option[6], 12);
	EXPECT_EQ(qvf_option[7], INT_MAX);
	EXPECT_EQ(qvf_option[8], -3);
	EXPECT_EQ(qvf_option[63], 63);
	EXPECT_EQ(qvf_option[1], 0);

	QVF_GFX_SETTINGS settings;
	qvf_read_gfx_settings(qvf_config, &settings);
	EXPECT_TRUE(settings.force_window);
	// Only lower-case "true" switches a key on, so the file's "True" reads as off.
	EXPECT_FALSE(settings.real_fullscreen);
	EXPECT_TRUE(settings.has_display_size);
	EXPECT_EQ(settings.display_width, 1024);
	EXPECT_EQ(settings.display_height, 768);
}

// `text` is a std::string because some rows hold zero bytes, which would end a plain C string
// early.
struct HostileCase
{
	const char *name;
	std::string text;
};

class HostileSettings : public Settings, public ::testing::WithParamInterface<HostileCase>
{
};

// Bad content must cost no more than the settings themselves: start-up succeeds, the checked slots
// are 0, and a new option can still be saved over the damaged file.
TEST_P(HostileSettings, StartWithDefaultsAndStillSave)
{
	prepare(GetParam().text);
	ASSERT_TRUE(start());
	ASSERT_NE(qvf_config, nullptr);
	for(int slot = 1; slot < QVF_MAX_OPTIONS; slot++)
		EXPECT_EQ(qvf_option[slot], 0) << slot;
	QVF_GFX_SETTINGS settings;
	qvf_read_gfx_settings(qvf_config, &settings);
	EXPECT_FALSE(settings.has_display_size);
	qvf_set_option(2, 5);
	EXPECT_TRUE(qvf_save_config());
	EXPECT_NE(slurp(file).find("Key 2=5"), std::string::npos);
}

// The fixed seed gives the same 65536 bytes on each run, so a failure can be repeated. Unsigned
// arithmetic wraps by definition, which the generator relies on.
static std::string binary_noise(void)
{
	std::string text;
	unsigned state = 12345;
	for(int i = 0; i < 65536; i++)
	{
		state = state * 1103515245u + 12345u;
		// Takes bits 16 to 23, since the lowest bits of such a generator repeat after very few
		// steps.
		text += (char)(state >> 16);
	}
	return text;
}

// EmbeddedZeros passes its length, as the constructor would otherwise stop at the first zero. Its
// literal is split after \0 because "\05" would be read as one octal character. The huge rows hold
// 1048576 characters in one line or one section name.
static const HostileCase hostile_cases[] = {
	{ "Empty", "" },
	{ "BinaryNoise", binary_noise() },
	{ "EmbeddedZeros",
		std::string("[Options]\nKey 1=\0"
					"5\n[QVF]\ndisplay_width=\0"
					"800\n",
			40) },
	{ "TornSection", "[Opti" },
	{ "TornValue", "[Options]\nKey 1" },
	{ "KeysWithoutSection", "Key 1=5\ndisplay_width=800\ndisplay_height=600\n" },
	{ "HugeLine", "[Options]\nKey 1=" + std::string(1 << 20, 'x') + "\n" },
	{ "HugeSectionName", "[" + std::string(1 << 20, 'Q') + "]\nKey 1=5\n" },
	{ "OnlyGarbageLines", "=\n==\n[\n]\n[]\n;Key 1=5\n#\n" },
	{ "SizeOutOfRange", "[QVF]\ndisplay_width=100000\ndisplay_height=-1\n" },
};

INSTANTIATE_TEST_SUITE_P(Files, HostileSettings, ::testing::ValuesIn(hostile_cases),
	[](const ::testing::TestParamInfo<HostileCase> &info) { return std::string(info.param.name); });

TEST_F(Settings, UnreadableFileStartsEmpty)
{
	// A folder where the file should be: nothing to read, nothing can replace it.
	ASSERT_EQ(system(("mkdir -p '" + file + "'").c_str()), 0);
	ASSERT_TRUE(start());
	// A configuration must exist even when nothing could be read, or options would have nowhere to
	// be stored.
	ASSERT_NE(qvf_config, nullptr);
	EXPECT_EQ(qvf_option[0], 0);
	EXPECT_FALSE(qvf_save_config());
	EXPECT_TRUE(is_directory(file));
}

TEST_F(Settings, FailedSaveKeepsTheOldFileAndSaysSo)
{
	prepare("[Options]\nKey 1=1\n");
	ASSERT_TRUE(start());
	qvf_set_option(1, 2);
	// No temporary file can be made in a read-only folder: the old file stays
	// as it was.
	{
		// The inner block ends this object's life before the second save, which needs a writable
		// folder again.
		ReadOnlyFolder read_only(config_folder);
		ASSERT_TRUE(read_only.made);
		EXPECT_FALSE(qvf_save_config());
		EXPECT_EQ(slurp(file), "[Options]\nKey 1=1\n");
	}
	// The new value survived the failed save in memory, so saving again writes it without another
	// qvf_set_option.
	EXPECT_TRUE(qvf_save_config());
	EXPECT_NE(slurp(file).find("Key 1=2"), std::string::npos);
	EXPECT_EQ(files_beside(file), std::vector<std::string>{});
}

TEST(SettingsWithoutStartUp, SaveReportsFailure)
{
	// The global is put aside and restored, because other tests in this process may still use it.
	ALLEGRO_CONFIG *config = qvf_config;
	qvf_config = NULL;
	EXPECT_FALSE(qvf_save_config());
	qvf_config = config;
}

// Six levels are missing below the home, so creating only the last one would fail. A null path is
// reported as false.
TEST(Folders, DeepMissingFoldersAreCreated)
{
	const std::string &home = use_temp_home();
	al_init();
	std::string deep = home + "/deep/a/b/c/d/e/";
	ALLEGRO_PATH *path = al_create_path_for_directory(deep.c_str());
	ASSERT_NE(path, nullptr);
	EXPECT_TRUE(qvf_setup_directories(path));
	EXPECT_TRUE(is_directory(deep));
	// Already there: still fine.
	EXPECT_TRUE(qvf_setup_directories(path));
	al_destroy_path(path);
	EXPECT_FALSE(qvf_setup_directories(NULL));
}

TEST(Folders, FileNamesFitOrComeBackEmpty)
{
	al_init();
	ALLEGRO_PATH *folder = al_create_path_for_directory("/tmp/some/folder/");
	ASSERT_NE(folder, nullptr);
	const char *expected = "/tmp/some/folder/profiles.dat";
	// The path has 29 characters, so 30 bytes are the smallest buffer that also holds the closing
	// zero. The folder need not exist, as only text is joined.
	int exact = (int)strlen(expected) + 1;
	char buffer[64];

	EXPECT_EQ(qvf_get_filename(folder, "profiles.dat", buffer, exact), buffer);
	EXPECT_STREQ(buffer, expected);

	// One byte short: a failure, and no stale or cut path left behind.
	strcpy(buffer, expected);
	EXPECT_EQ(qvf_get_filename(folder, "profiles.dat", buffer, exact - 1), nullptr);
	EXPECT_STREQ(buffer, "");
	EXPECT_EQ(qvf_get_filename(NULL, "profiles.dat", buffer, sizeof(buffer)), nullptr);
	// With a size of 0 not even the closing zero has room, so only the null result is checked.
	EXPECT_EQ(qvf_get_filename(folder, "profiles.dat", buffer, 0), nullptr);
	al_destroy_path(folder);
}

// From (-1,-1) to (2,3) the differences are 3 and 4, which gives 5 and shows that negative
// coordinates work.
TEST(Utilities, Distance)
{
	EXPECT_FLOAT_EQ(qvf_distance(0, 0, 3, 4), 5.0f);
	EXPECT_FLOAT_EQ(qvf_distance(1, 1, 1, 1), 0.0f);
	EXPECT_FLOAT_EQ(qvf_distance(-1, -1, 2, 3), 5.0f);
}
