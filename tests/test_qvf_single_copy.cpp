// One copy of a program at a time owns the user's folders: a start-up in a
// home where another copy runs says so and stops before it reads or writes a
// file there, and the copy that held the folders lets them go however it
// ends, a crash included.
//
// Each start-up runs in a child process of its own (the platform library is
// never started in this process), as each copy of a program is a process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "qvf/qvf.h"
#include "support/files.h"
#include "support/program.h"

static const char *const NAME = "SingleCopy";
static const double BOUND = 60.0;

// What a child's start-up gave, as its exit status.
#define STARTED         0
#define ALREADY_RUNNING 3
#define FAILED          4

static bool start_up(void)
{
	return qvf_initialize(NAME, 640, 480, 60.0, NULL, NULL, QVF_FLAG_NO_DISPLAY, NULL);
}

class SingleCopy : public ::testing::Test
{
  protected:
	std::string home;
	pid_t holder = -1;

	void SetUp() override
	{
		home = make_temp_dir();
		ASSERT_FALSE(home.empty());
		make_home_folders(home);
	}
	void TearDown() override
	{
		if(holder > 0)
			wait_program(holder, 0.0);
		remove_tree(home);
	}
	std::string settings_file(void) const { return home + "/.config/qvsoft/" + NAME + "/settings.ini"; }

	// Starts a copy that holds the folders until it is killed; false when it
	// did not start.
	bool start_holder(void)
	{
		int ready[2];
		if(pipe(ready) != 0)
			return false;
		fflush(stdout);
		holder = fork();
		if(holder == 0)
		{
			close(ready[0]);
			use_home(home);
			char started = start_up() ? 'y' : 'n';
			if(write(ready[1], &started, 1) != 1)
				_exit(1);
			for(;;)
				pause();
		}
		close(ready[1]);
		struct pollfd wait_for = { ready[0], POLLIN, 0 };
		char started = 'n';
		bool ok = holder > 0 && poll(&wait_for, 1, (int)(BOUND * 1000)) == 1 && read(ready[0], &started, 1) == 1
			&& started == 'y';
		close(ready[0]);
		return ok;
	}

	// Another copy's start-up (`start`), its standard output into `out`: STARTED,
	// ALREADY_RUNNING, FAILED, or -1 when it crashed or did not end in time.
	int start_another(const std::string &out, const std::function<bool()> &start = start_up)
	{
		fflush(stdout);
		pid_t pid = fork();
		if(pid == 0)
		{
			int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
			if(fd < 0 || dup2(fd, 1) < 0)
				_exit(1);
			use_home(home);
			bool started = start();
			if(started)
				qvf_finish();
			fflush(stdout);
			_exit(started ? STARTED : qvf_already_running ? ALREADY_RUNNING : FAILED);
		}
		return pid > 0 ? wait_program(pid, BOUND) : -1;
	}
};

// A second start-up while a copy runs says that the program is already
// running and stops before the settings are read: a damaged settings file,
// which a start-up would move aside, stays where it is.
TEST_F(SingleCopy, ASecondStartUpSaysTheProgramRunsAndReadsNothing)
{
	ASSERT_TRUE(start_holder());
	ASSERT_TRUE(spit(settings_file(), INI_HANG_1));
	const std::string out = home + "/second.txt";
	EXPECT_EQ(start_another(out), ALREADY_RUNNING);
	EXPECT_EQ(slurp(out), std::string(NAME) + " is already running.\n");
	EXPECT_EQ(slurp(settings_file()), INI_HANG_1);
	EXPECT_EQ(files_beside(settings_file()), std::vector<std::string>{});
}

// The folders go with the copy that held them, even when it crashed: the
// next copy starts, and may start again in its process once it has finished,
// or without finishing (as a program that starts the framework anew).
TEST_F(SingleCopy, TheFoldersGoWithTheCopyThatHeldThem)
{
	ASSERT_TRUE(start_holder());
	const std::string out = home + "/copy.txt";
	EXPECT_EQ(start_another(out), ALREADY_RUNNING);
	kill(holder, SIGKILL);
	wait_program(holder, BOUND);
	holder = -1;
	auto again = [] { return start_up() && (qvf_finish(), start_up()) && start_up(); };
	EXPECT_EQ(start_another(out, again), STARTED);
	EXPECT_EQ(slurp(out), "");
}
