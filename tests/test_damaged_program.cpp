// The built program started on damaged files, as a user's disk can hold them:
// on each damaged user file (settings, options, profiles), on a saved window
// far larger than the screen, on a damaged title tile and without any audio
// device it reaches the title screen, and it ends with status 0 when its
// window is closed and the quit is confirmed. Damaged user files are found
// kept aside afterwards (moved, or copied when the profiles load without a
// profile that lost its name), and a line says where; a profiles file led by
// another player than the GUEST is read as it stands.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "support/files.h"
#include "support/program.h"
#include "support/program_test.h"
#include "support/window_shot.h"
#include "support/x11_window.h"

static const std::string TREE = SKIMTILE_BINARY_DIR "/data";

class DamagedStart : public ProgramTest
{
  protected:
	std::string settings, data;
	void SetUp() override
	{
		ProgramTest::SetUp();
		if(IsSkipped() || HasFatalFailure())
			return;
		settings = config_folder();
		data = data_folder();
		ASSERT_EQ(system(("mkdir -p '" + settings + "' '" + data + "'").c_str()), 0);
	}

	// Runs the program (in `folder` when given) until its title shows, then
	// closes it; returns its exit status. Standard output goes to `out`.
	int run_to_title_and_quit(const std::string &folder = "")
	{
		out = home + "/stdout.txt";
		pid_t child = start_program_in(PROGRAM_TEST_BINARY, home, folder, true, out);
		if(child <= 0)
			return -3;
		unsigned long window = x11_find_window(child, 120.0);
		if(!window)
		{
			wait_program(child, 1.0);
			return -4;
		}
		// The first run's video mode (the medium window on the test's screen)
		// is set just before the data loads and the title starts.
		int width = 0, height = 0;
		for(int i = 0; i < 100 && !(width == 960 && height == 720); i++)
		{
			if(!x11_window_size(window, &width, &height))
				break;
			usleep(100000);
		}
		// The title stands still before it is asked to close.
		if(!window_shot_wait_title(window, home + "/title.png", 120.0))
		{
			wait_program(child, 0.0);
			return -5;
		}
		return x11_quit_through_prompt(child, window);
	}
	std::string out;
};

// What becomes of a user file the program starts on.
enum Keeping
{
	MOVED_ASIDE,      // refused and moved aside
	COPIED_ASIDE,     // read without its damaged part, and a copy kept aside
	READ_AS_IT_STANDS // not damaged at all
};

struct UserFile
{
	const char *name;
	const char *folder; // "settings" or "data"
	const char *file;
	std::string bytes;
	Keeping keeping = MOVED_ASIDE;
};

static void PrintTo(const UserFile &file, std::ostream *os)
{
	*os << file.name;
}

class DamagedUserFileStart : public DamagedStart, public ::testing::WithParamInterface<UserFile>
{
};

// A profiles file of one profile named `name`, without words, every number 0;
// with `first_byte_lost`, the name's first byte is zero.
static std::string one_profile_file(const char *name, bool first_byte_lost = false)
{
	std::string file("SKP\0\0\0\0\0\0\0\0\0\0\0\0\x04\x01\0\0\0", 20);
	std::string field(256, '\0');
	field.replace(0, strlen(name), name);
	if(first_byte_lost)
		field[0] = '\0';
	return file + field + std::string(4 + 6 * 4 + 64 * 4 * 2 + 4 + 4, '\0');
}

TEST_P(DamagedUserFileStart, ReachesTheTitleAndEndsWhenClosed)
{
	const UserFile &damaged = GetParam();
	std::string path = (strcmp(damaged.folder, "settings") ? data : settings) + "/" + damaged.file;
	ASSERT_TRUE(spit(path, damaged.bytes));
	EXPECT_EQ(run_to_title_and_quit(), 0);
	switch(damaged.keeping)
	{
	case MOVED_ASIDE: EXPECT_EQ(slurp(out), path + ": damaged, kept aside as " + path + ".bad\n"); break;
	case COPIED_ASIDE: EXPECT_EQ(slurp(out), path + ": damaged, a copy kept as " + path + ".bad\n"); break;
	case READ_AS_IT_STANDS: EXPECT_EQ(slurp(out), ""); break;
	}
	if(damaged.keeping != MOVED_ASIDE)
	{
		EXPECT_EQ(slurp(path), damaged.bytes) << "the file was read where it is";
	}
	if(damaged.keeping == READ_AS_IT_STANDS)
	{
		EXPECT_FALSE(file_exists(path + ".bad"));
	}
	else
	{
		EXPECT_EQ(slurp(path + ".bad"), damaged.bytes) << "the damaged file was not kept aside";
	}
	// The settings and options are written afresh when the game ends.
	EXPECT_NE(slurp(settings + "/settings.ini").find("[QVF]"), std::string::npos);
	EXPECT_NE(slurp(settings + "/skimtile.cfg").find("Controls="), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedUserFileStart,
	::testing::Values(UserFile{ "SettingsFirstHang", "settings", "settings.ini", INI_HANG_1 },
		UserFile{ "SettingsSecondHang", "settings", "settings.ini", INI_HANG_2 },
		UserFile{ "OptionsFirstHang", "settings", "skimtile.cfg", INI_HANG_1 },
		UserFile{ "OptionsSecondHang", "settings", "skimtile.cfg", INI_HANG_2 },
		UserFile{ "Profiles", "data", "profiles.dat", INI_HANG_2 },
		UserFile{ "ProfilesWithoutAProfile", "data", "profiles.dat",
			std::string("SKP\0\0\0\0\0\0\0\0\0\0\0\0\x04\0\0\0\0", 20) },
		UserFile{ "ProfilesLedByAnotherPlayer", "data", "profiles.dat", one_profile_file("GHOST"), READ_AS_IT_STANDS },
		UserFile{ "ProfilesOfANameWithoutItsFirstByte", "data", "profiles.dat", one_profile_file("GUEST", true),
			COPIED_ASIDE }),
	[](const ::testing::TestParamInfo<UserFile> &info) { return std::string(info.param.name); });

TEST_F(DamagedStart, ASavedWindowLargerThanTheScreenIsFitted)
{
	ASSERT_TRUE(spit(settings + "/settings.ini", "[QVF]\ndisplay_width=16384\ndisplay_height=16384\n"));
	EXPECT_EQ(run_to_title_and_quit(), 0);
	EXPECT_EQ(slurp(out), "");
}

TEST_F(DamagedStart, ADamagedTitleTileFallsAway)
{
	const std::string run = home + "/run";
	ASSERT_EQ(system(("mkdir -p '" + run + "' && cp -a '" + TREE + "' '" + run + "/data'").c_str()), 0);
	std::string tile = slurp(run + "/data/graphics/logo_s.png");
	ASSERT_GT(tile.size(), 100u);
	ASSERT_TRUE(spit(run + "/data/graphics/logo_s.png", tile.substr(0, tile.size() / 2)));
	EXPECT_EQ(run_to_title_and_quit(run), 0);
	EXPECT_EQ(slurp(out), "");
}

// Allegro's own configuration picks a sound system the machine does not have.
TEST_F(DamagedStart, WithoutAudioTheGamePlaysSilently)
{
	ASSERT_TRUE(spit(home + "/.allegro5rc", "[audio]\ndriver=oss\n"));
	EXPECT_EQ(run_to_title_and_quit(), 0);
	EXPECT_EQ(slurp(out), "");
}
