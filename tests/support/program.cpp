// Spawns the program with a clean environment: its own home and XDG folders.
#include "support/program.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "support/files.h"

// POSIX leaves this declaration to the program. start_program_in passes on a filtered copy of it,
// run_command the whole.
extern char **environ;

std::string make_test_home(const std::string &suppressions_file)
{
	// Without this check an empty path would make the files below land in the root folder.
	std::string home = make_temp_dir();
	if(home.empty())
		return "";
	make_home_folders(home);
	spit(home + "/.asoundrc", "pcm.!default { type null }\nctl.!default { type hw card 0 }\n");
	// The project's leak suppressions, for a program run that checks leaks.
	spit(home + "/lsan.supp", slurp(suppressions_file));
	return home;
}

// Decides whether the child inherits one "NAME=value" entry. Each name in the list is set again by
// start_program_in, so dropping the inherited one keeps a name from standing twice in the child's
// environment.
static bool keep_variable(const char *entry, bool with_display)
{
	// The equals sign belongs to the prefix: "HOME=" drops HOME=/root but would keep HOMEPAGE=x.
	static const char *const dropped[] = { "HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_CACHE_HOME=",
		"XDG_RUNTIME_DIR=", "LSAN_OPTIONS=", "NO_AT_BRIDGE=", "ALSOFT_DRIVERS=", "ASAN_OPTIONS=" };
	for(const char *prefix : dropped)
	{
		if(!strncmp(entry, prefix, strlen(prefix)))
			return false;
	}
	if(!with_display && (!strncmp(entry, "DISPLAY=", 8) || !strncmp(entry, "WAYLAND_DISPLAY=", 16)))
		return false;
	return true;
}

pid_t start_program(
	const std::string &program, const std::string &home, bool with_display, const std::string &stdout_file)
{
	return start_program_in(program, home, "", with_display, stdout_file);
}

// Returns as soon as the child is spawned, or -1 if that failed. The caller owns the child and has
// to pass its pid to one of the wait functions, which also reap it.
pid_t start_program_in(const std::string &program, const std::string &home, const std::string &folder,
	bool with_display, const std::string &stdout_file)
{
	std::vector<std::string> variables;
	for(char **entry = environ; *entry; entry++)
	{
		if(keep_variable(*entry, with_display))
			variables.push_back(*entry);
	}
	variables.push_back("HOME=" + home);
	variables.push_back("XDG_CONFIG_HOME=" + home + "/.config");
	variables.push_back("XDG_DATA_HOME=" + home + "/.local/share");
	variables.push_back("XDG_CACHE_HOME=" + home + "/.cache");
	variables.push_back("XDG_RUNTIME_DIR=" + home);
	variables.push_back("NO_AT_BRIDGE=1");
	variables.push_back("ALSOFT_DRIVERS=null");
	variables.push_back("LSAN_OPTIONS=suppressions=" + home + "/lsan.supp:print_suppressions=0");
	// The whole program unloads Mesa's driver before the leak check, so what the
	// driver keeps shows as frames of no module, which no suppression can name;
	// and the full unwinding that would name Allegro's callers slows the program
	// past the tests' bounds. The program's own modules are leak-checked by the
	// in-process tests instead.
	const char *asan = getenv("ASAN_OPTIONS");
	// Options are joined by colons and a later one overrides an earlier one, so ours goes last:
	// "verbosity=1" becomes "verbosity=1:detect_leaks=0".
	variables.push_back(
		std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
	// These pointers lead into the strings of `variables`, which must not grow or change until
	// posix_spawn has returned.
	std::vector<char *> env;
	for(std::string &variable : variables)
		env.push_back(&variable[0]);
	env.push_back(NULL);

	// The child carries the actions out in the order added: a relative `stdout_file` is opened
	// from this process's folder, before the change to `folder`, while a relative `program` is
	// looked up after it.
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 1, stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	if(!folder.empty())
		posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
	std::string argument = program;
	char *argv[] = { &argument[0], NULL };
	pid_t pid = -1;
	// The pid is unspecified after a failed spawn, hence the reset to -1.
	if(posix_spawn(&pid, program.c_str(), &actions, NULL, argv, env.data()) != 0)
		pid = -1;
	posix_spawn_file_actions_destroy(&actions);
	return pid;
}

// What a program that did not end was doing: every thread's stack, from gdb
// where it is installed, on this process's output.
static void show_stacks(pid_t pid, double waited)
{
	printf("the program (process %d) did not end within %.0f s; its threads:\n", (int)pid, waited);
	// gdb writes to the same output directly, so the buffered line has to go out first to stand
	// above the stacks.
	fflush(stdout);
	run_command({ "timeout", "120", "gdb", "-p", std::to_string(pid), "-batch", "-ex", "thread apply all bt 30" });
	fflush(stdout);
}

// The monotonic clock keeps time limits right when the system's time of day is changed.
static double seconds_now(void)
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return now.tv_sec + now.tv_nsec / 1e9;
}

// Polls every 20 ms, looking at the child before the clock, so a timeout of 0 still notices a
// child that has already ended.
static int wait_for(pid_t pid, double timeout, bool kill_on_timeout)
{
	struct timespec start, now;
	clock_gettime(CLOCK_MONOTONIC, &start);
	for(;;)
	{
		int status;
		pid_t done = waitpid(pid, &status, WNOHANG);
		if(done == pid)
			return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		// Zero would mean still running; a negative result means there is no such child to wait
		// for, perhaps because it was reaped before.
		if(done < 0)
			return -1;
		clock_gettime(CLOCK_MONOTONIC, &now);
		if(now.tv_sec - start.tv_sec + (now.tv_nsec - start.tv_nsec) / 1e9 > timeout)
		{
			if(!kill_on_timeout)
				return -2;
			// A timeout of 0 is a deliberate kill, as in ProgramTest::TearDown, and needs no
			// stacks.
			if(timeout > 0)
				show_stacks(pid, timeout);
			kill(pid, SIGKILL);
			// Reaps the killed child, which would otherwise stay behind as a zombie.
			waitpid(pid, &status, 0);
			return -1;
		}
		usleep(20000);
	}
}

int wait_program(pid_t pid, double timeout)
{
	return wait_for(pid, timeout, true);
}

int wait_program_or_running(pid_t pid, double timeout)
{
	return wait_for(pid, timeout, false);
}

int wait_program_status(pid_t pid, double timeout)
{
	double until = seconds_now() + timeout;
	int status = 0;
	for(;;)
	{
		pid_t done = waitpid(pid, &status, WNOHANG);
		if(done == pid)
			return status;
		if(done < 0 || seconds_now() > until)
			break;
		usleep(20000);
	}
	kill(pid, SIGKILL);
	waitpid(pid, &status, 0);
	return -1;
}

// Whether the signal is pending for the process or one of its threads.
static bool signal_pending(pid_t pid, int signal)
{
	// Signal numbers start at 1 and mask bits at 0: SIGTERM, 15, is bit 14, or 0x4000 in the
	// hexadecimal masks read below.
	unsigned long long bit = 1ull << (signal - 1);
	std::string process = "/proc/" + std::to_string(pid);
	std::vector<std::string> files = { process + "/status" };
	DIR *dir = opendir((process + "/task").c_str());
	while(struct dirent *entry = dir ? readdir(dir) : NULL)
		if(entry->d_name[0] != '.')
			files.push_back(process + "/task/" + entry->d_name + "/status");
	if(dir)
		closedir(dir);
	for(const std::string &file : files)
	{
		std::string status = slurp(file);
		// SigPnd holds what is pending for one thread, ShdPnd what is pending for the process as a
		// whole. The leading newline ties the key to the start of a line.
		for(const char *key : { "\nSigPnd:\t", "\nShdPnd:\t" })
		{
			size_t at = status.find(key);
			if(at != std::string::npos && (strtoull(status.c_str() + at + strlen(key), NULL, 16) & bit))
				return true;
		}
	}
	return false;
}

bool await_signal_delivered(pid_t pid, int signal, double timeout)
{
	double until = seconds_now() + timeout;
	while(signal_pending(pid, signal))
	{
		if(seconds_now() > until)
			return false;
		usleep(10000);
	}
	return true;
}

// Takes its arguments by value because posix_spawnp wants writable strings; the pointers lead into
// this copy.
int run_command(std::vector<std::string> argv)
{
	std::vector<char *> args;
	for(std::string &arg : argv)
		args.push_back(&arg[0]);
	args.push_back(NULL);
	pid_t pid;
	// A size below 2 means that only the closing NULL is there, an empty command.
	if(args.size() < 2 || posix_spawnp(&pid, args[0], NULL, NULL, args.data(), environ) != 0)
		return -1;
	int status = 0;
	if(waitpid(pid, &status, 0) != pid)
		return -1;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
