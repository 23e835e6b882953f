#include "support/program_test.h"

#include <stdlib.h>

#include "support/e2e_xdotool.h"
#include "support/files.h"
#include "support/program.h"

const char *const PROGRAM_TEST_BINARY = SKIMTILE_BINARY_DIR "/skimtile";
const char *const PROGRAM_TEST_SUPPRESSIONS = SKIMTILE_SOURCE_DIR "/tests/lsan.supp";

void ProgramTest::SetUp()
{
	if(!getenv("DISPLAY") || !*getenv("DISPLAY"))
		GTEST_SKIP() << "needs an X display";
	if(!e2e_have_tool("xdotool"))
		GTEST_SKIP() << "needs xdotool";
	home = make_test_home(PROGRAM_TEST_SUPPRESSIONS);
	ASSERT_FALSE(home.empty());
}

void ProgramTest::TearDown()
{
	// A program still running is killed.
	if(pid > 0)
		wait_program(pid, 0.0);
	pid = -1;
	if(!home.empty())
		remove_tree(home);
	home.clear();
}
