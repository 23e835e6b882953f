// The tests' own X server ends when a test is done with it, even one that
// lets a stop request pass unheeded, as Xvfb does when the request comes just
// before its loop goes to sleep; a test's tear-down never waits on it forever.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <chrono>
#include <future>
#include <string>
#include "support/files.h"
#include "support/private_display.h"

namespace
{

// Stands in for Xvfb on PATH: says its display number on the -displayfd
// descriptor and ends only at the second SIGTERM it is sent.
const char *const STAND_IN = "#!/bin/sh\n"
							 "while [ $# -gt 0 ]; do [ \"$1\" = -displayfd ] && fd=$2; shift; done\n"
							 "terms=0\n"
							 "trap 'terms=$((terms + 1))' TERM\n"
							 "eval \"echo 97 >&$fd\"\n"
							 "while [ $terms -lt 2 ]; do sleep 0.01; done\n";

TEST(PrivateDisplay, AServerThatLetsAStopPassEndsAllTheSame)
{
	std::string folder = make_temp_dir();
	ASSERT_FALSE(folder.empty());
	std::string server = folder + "/Xvfb";
	ASSERT_TRUE(spit(server, STAND_IN));
	ASSERT_EQ(chmod(server.c_str(), 0755), 0);
	const char *path = getenv("PATH");
	std::string old_path = path ? path : "";
	setenv("PATH", (folder + ":" + old_path).c_str(), 1);

	PRIVATE_DISPLAY display;
	bool started = private_display_start(&display);
	setenv("PATH", old_path.c_str(), 1);
	ASSERT_TRUE(started);
	EXPECT_STREQ(getenv("DISPLAY"), ":97");
	pid_t pid = display.pid;

	std::future<void> stop = std::async(std::launch::async, [&display] { private_display_stop(&display); });
	bool stopped = stop.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
	if(!stopped)
		kill(pid, SIGKILL);
	stop.wait();
	EXPECT_TRUE(stopped) << "the stop still waited on the server after a minute";
	EXPECT_EQ(display.pid, -1);
	EXPECT_NE(kill(pid, 0), 0) << "the server is still there";
	remove_tree(folder);
}

} // namespace
