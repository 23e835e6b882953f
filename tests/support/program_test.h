// A test fixture for running the built program in a window: skipped without
// Xvfb or xdotool, an X server and a fresh home folder of the test's own, and
// the program ended, the server stopped and the home removed after it. With a
// server of its own no other test's window covers the program's or takes its
// keys, so program tests run side by side.
#ifndef TESTS_SUPPORT_PROGRAM_TEST_H
#define TESTS_SUPPORT_PROGRAM_TEST_H

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <sys/types.h>

#include "support/e2e_xdotool.h"
#include "support/private_display.h"

// The built program and the leak suppressions its runs use.
extern const char *const PROGRAM_TEST_BINARY;
extern const char *const PROGRAM_TEST_SUPPRESSIONS;

// Writes "profiles.dat" into `data_folder` (made when missing) with the
// built-in GUEST holding all content unlocked, as the profile page leaves it.
bool write_unlocked_guest(const std::string &data_folder);

class ProgramTest : public ::testing::Test
{
  protected:
	std::string home;
	pid_t pid = -1;
	PRIVATE_DISPLAY x_server = { -1, "", "", false };
	bool allegro_before = false; // Allegro was running in the test before the X server came
	void SetUp() override;
	void TearDown() override;
	std::string config_folder() const { return home + "/.config/qvsoft/Skimtile"; }
	std::string data_folder() const { return home + "/.local/share/qvsoft/Skimtile"; }
	std::string config_file() const { return config_folder() + "/skimtile.cfg"; }
	std::string profiles_file() const { return data_folder() + "/profiles.dat"; }
	// Presses the keys named (as xdotool names them) one after another.
	static void keys(std::initializer_list<const char *> names)
	{
		for(const char *name : names)
			ASSERT_TRUE(e2e_press(name)) << name;
	}
};

#endif
