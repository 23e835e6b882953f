// The built program, run as a user would: it opens its window, closes on a
// window-close request and leaves its settings behind; without a display it
// reports the failure and ends with a failure status.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>

#include "support/program.h"
#include "support/x11_window.h"

static const char *const PROGRAM = SKIMTILE_BINARY_DIR "/skimtile";
static const char *const SUPPRESSIONS = SKIMTILE_SOURCE_DIR "/tests/lsan.supp";

class ProgramRun : public ::testing::Test
{
protected:
	std::string home;
	void SetUp() override
	{
		home = make_test_home(SUPPRESSIONS);
		ASSERT_FALSE(home.empty());
	}
	void TearDown() override
	{
		remove_tree(home);
	}
};

TEST_F(ProgramRun, OpensItsWindowAndShutsDownOnClose)
{
	if(!getenv("DISPLAY"))
		GTEST_SKIP() << "needs an X display";
	std::string out = home + "/stdout.txt";
	pid_t pid = start_program(PROGRAM, home, true, out);
	ASSERT_GT(pid, 0);

	unsigned long window = x11_find_window(pid, 60.0);
	ASSERT_NE(window, 0u) << "no window appeared";
	int width = 0, height = 0;
	ASSERT_TRUE(x11_window_size(window, &width, &height));
	EXPECT_EQ(width, 640);
	EXPECT_EQ(height, 480);

	// A request that arrives while the window is still being set up may be lost,
	// as it would be for a user's click, so it is repeated until the program ends.
	int status = -2;
	for(int attempt = 0; attempt < 30 && status == -2; attempt++)
	{
		ASSERT_TRUE(x11_request_close(window));
		status = wait_program_or_running(pid, 2.0);
	}
	if(status == -2)
		status = wait_program(pid, 1.0);
	EXPECT_EQ(status, 0);
	EXPECT_EQ(read_file(out), "");

	std::string settings = read_file(home + "/.config/qvsoft/Skimtile/settings.ini");
	EXPECT_NE(settings.find("[QVF]"), std::string::npos) << settings;
	EXPECT_NE(settings.find("window_pos_x"), std::string::npos) << settings;
	EXPECT_NE(settings.find("window_pos_y"), std::string::npos) << settings;
	EXPECT_FALSE(file_exists(home + "/.config/qvsoft/Skimtile/settings.ini.tmp"));
	EXPECT_TRUE(file_exists(home + "/.local/share/qvsoft/Skimtile"));
}

TEST_F(ProgramRun, WithoutADisplayReportsTheFailureOnStandardOutput)
{
	std::string out = home + "/stdout.txt";
	pid_t pid = start_program(PROGRAM, home, false, out);
	ASSERT_GT(pid, 0);
	int status = wait_program(pid, 60.0);
	EXPECT_NE(status, 0);
	EXPECT_NE(status, -1) << "the program crashed or hung";
	EXPECT_EQ(read_file(out), "Failed to create display!\nFailed to initialize program!\n");
}
