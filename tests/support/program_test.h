// A test fixture for running the built program in a window: skipped without an
// X display or xdotool, a fresh home folder for each test, and the program
// ended and the home removed after it.
#ifndef TESTS_SUPPORT_PROGRAM_TEST_H
#define TESTS_SUPPORT_PROGRAM_TEST_H

#include <gtest/gtest.h>
#include <string>
#include <sys/types.h>

// The built program and the leak suppressions its runs use.
extern const char *const PROGRAM_TEST_BINARY;
extern const char *const PROGRAM_TEST_SUPPRESSIONS;

class ProgramTest : public ::testing::Test
{
  protected:
	std::string home;
	pid_t pid = -1;
	void SetUp() override;
	void TearDown() override;
	std::string config_folder() const { return home + "/.config/qvsoft/Skimtile"; }
	std::string data_folder() const { return home + "/.local/share/qvsoft/Skimtile"; }
	std::string config_file() const { return config_folder() + "/skimtile.cfg"; }
	std::string profiles_file() const { return data_folder() + "/profiles.dat"; }
};

#endif
