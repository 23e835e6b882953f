// One copy of a program at a time owns the user's folders: a start-up in a
// home where another copy runs says so and stops before it reads or writes a
// file there, whatever stands in the folders and also when they are
// read-only; a start-up that cannot lock a folder says so and stops too; and
// the copy that held the folders lets them go however it ends, a crash
// included.
//
// Each start-up runs in a child process of its own (the platform library is
// never started in this process), as each copy of a program is a process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <ostream>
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
		// What a case made unreadable or read-only goes with the home.
		ASSERT_EQ(system(("chmod -R u+rwX '" + home + "'").c_str()), 0);
		remove_tree(home);
	}
	std::string settings_folder(void) const { return home + "/.config/qvsoft/" + NAME; }
	std::string data_folder(void) const { return home + "/.local/share/qvsoft/" + NAME; }
	std::string settings_file(void) const { return settings_folder() + "/settings.ini"; }
	void make_user_folders(void)
	{
		ASSERT_EQ(system(("mkdir -p '" + settings_folder() + "' '" + data_folder() + "'").c_str()), 0);
	}

	// Each copy is started as a player's: it meets the permission bits of
	// files and folders also when the tests run as root.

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
			honour_file_permissions(true);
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
			honour_file_permissions(true);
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

// What can stand in each folder at "instance.lock", the name an earlier
// version locked: made under `home` (which may hold what a link names).
struct AtTheLockName
{
	const char *name;
	bool (*make)(const std::string &path, const std::string &home);
};

static void PrintTo(const AtTheLockName &obstacle, std::ostream *out)
{
	*out << obstacle.name;
}

static bool link_to_a_file(const std::string &path, const std::string &home)
{
	return spit(home + "/elsewhere", "not the game's") && symlink((home + "/elsewhere").c_str(), path.c_str()) == 0;
}

static bool dangling_link(const std::string &path, const std::string &home)
{
	return symlink((home + "/nothing yet").c_str(), path.c_str()) == 0;
}

static bool folder(const std::string &path, const std::string &)
{
	return mkdir(path.c_str(), 0700) == 0 && spit(path + "/inside", "the player's");
}

static bool file_of_mode_000(const std::string &path, const std::string &)
{
	return spit(path, "") && chmod(path.c_str(), 0) == 0;
}

// As starting the game once as root leaves it: another user's private file.
static bool file_of_another_user(const std::string &path, const std::string &)
{
	return spit(path, "") && chmod(path.c_str(), 0600) == 0 && chown(path.c_str(), 65534, 65534) == 0;
}

// The file of another user is made only where the tests run as root.
static std::vector<AtTheLockName> lock_name_obstacles(void)
{
	std::vector<AtTheLockName> obstacles = { { "LinkToAFile", link_to_a_file }, { "DanglingLink", dangling_link },
		{ "Folder", folder }, { "FileOfMode000", file_of_mode_000 } };
	if(geteuid() == 0)
		obstacles.push_back({ "FileOfAnotherUser", file_of_another_user });
	return obstacles;
}

class SingleCopyBeside : public SingleCopy, public ::testing::WithParamInterface<AtTheLockName>
{
};

// Whatever stands at that name in either folder, the copy that runs holds
// the folders and a second copy is refused, leaving every entry of the home
// as it was: nothing is made, written or written through a link.
TEST_P(SingleCopyBeside, ASecondCopyIsRefusedWhateverStandsAtTheLockName)
{
	make_user_folders();
	for(const std::string &in : { settings_folder(), data_folder() })
		ASSERT_TRUE(GetParam().make(in + "/instance.lock", home)) << in;
	ASSERT_TRUE(start_holder());
	const std::string out = home + "/.cache/second.txt";
	const std::map<std::string, std::string> before = entries_under(home + "/.config"),
											 data = entries_under(home + "/.local"),
											 other = entries_under(home + "/elsewhere");
	EXPECT_EQ(start_another(out), ALREADY_RUNNING);
	EXPECT_EQ(slurp(out), std::string(NAME) + " is already running.\n");
	EXPECT_EQ(entries_under(home + "/.config"), before);
	EXPECT_EQ(entries_under(home + "/.local"), data);
	EXPECT_EQ(entries_under(home + "/elsewhere"), other);
	EXPECT_FALSE(file_exists(home + "/nothing yet"));
}

INSTANTIATE_TEST_SUITE_P(Obstacles, SingleCopyBeside, ::testing::ValuesIn(lock_name_obstacles()),
	[](const ::testing::TestParamInfo<AtTheLockName> &info) { return std::string(info.param.name); });

// Read-only folders are played in as before, and held all the same.
TEST_F(SingleCopy, ReadOnlyFoldersAreHeldToo)
{
	make_user_folders();
	ASSERT_EQ(chmod(settings_folder().c_str(), 0555), 0);
	ASSERT_EQ(chmod(data_folder().c_str(), 0555), 0);
	ASSERT_TRUE(start_holder());
	const std::string out = home + "/.cache/second.txt";
	EXPECT_EQ(start_another(out), ALREADY_RUNNING);
	EXPECT_EQ(slurp(out), std::string(NAME) + " is already running.\n");
}

// A folder that is there but cannot be locked (the player may not read it,
// though the files in it could be read and written) stops start-up with a
// line that says so, before any file is read: two copies must never run at
// once.
TEST_F(SingleCopy, AFolderThatCannotBeLockedStopsStartUp)
{
	make_user_folders();
	ASSERT_TRUE(spit(settings_file(), INI_HANG_1));
	ASSERT_EQ(chmod(settings_folder().c_str(), 0300), 0);
	const std::string out = home + "/.cache/first.txt";
	EXPECT_EQ(start_another(out), FAILED);
	EXPECT_EQ(slurp(out),
		settings_folder() + ": could not be locked (Permission denied); " + NAME
			+ " does not start without the lock.\n");
	ASSERT_EQ(chmod(settings_folder().c_str(), 0700), 0);
	EXPECT_EQ(slurp(settings_file()), INI_HANG_1);
	EXPECT_EQ(files_beside(settings_file()), std::vector<std::string>{});
}
