// Spawns Xvfb directly, never through a shell.
#include "support/private_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char **environ;

// The X server takes SIGTERM in a handler that only marks the end for its main
// loop, and a mark made just before the loop sleeps waits for its next wake-up,
// minutes away on an idle server. So the signal is sent again, each one waking
// the loop, until the server has ended; one that ignores them all is killed.
static void stop_server(pid_t pid)
{
	for(int tries = 0; tries < 100; tries++)
	{
		kill(pid, SIGTERM);
		for(int polls = 0; polls < 10; polls++)
		{
			if(waitpid(pid, NULL, WNOHANG) == pid)
				return;
			usleep(10000);
		}
	}
	kill(pid, SIGKILL);
	waitpid(pid, NULL, 0);
}

bool private_display_start(PRIVATE_DISPLAY *display)
{
	display->pid = -1;
	int fds[2];
	if(pipe(fds) != 0)
		return false;
	std::string fd = std::to_string(fds[1]);
	// -noreset: an X server resets when its last client leaves, and turns away
	// whoever connects meanwhile; a test's short connections (xdotool, window
	// look-ups) leave it without clients many times while a program starts.
	// -r: no key repeat. A test's key goes down and up through two runs of
	// xdotool, and on a busy machine the second can come after the server's
	// repeat delay, which would turn one press into two or more.
	std::vector<std::string> args = { "Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
		"-noreset", "-r" };
	std::vector<char *> argv;
	for(std::string &arg : args)
		argv.push_back(&arg[0]);
	argv.push_back(NULL);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addclose(&actions, fds[0]);
	posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	pid_t pid = -1;
	int spawned = posix_spawnp(&pid, "Xvfb", &actions, NULL, argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	close(fds[1]);
	std::string number;
	struct pollfd ready = { fds[0], POLLIN, 0 };
	while(spawned == 0 && poll(&ready, 1, 60000) > 0)
	{
		char c;
		if(read(fds[0], &c, 1) != 1 || c == '\n')
			break;
		number += c;
	}
	close(fds[0]);
	if(spawned != 0)
		return false;
	if(number.empty())
	{
		stop_server(pid);
		return false;
	}
	display->pid = pid;
	display->name = ":" + number;
	const char *previous = getenv("DISPLAY");
	display->had_previous = previous != NULL;
	display->previous = previous ? previous : "";
	setenv("DISPLAY", display->name.c_str(), 1);
	return true;
}

void private_display_stop(PRIVATE_DISPLAY *display)
{
	if(display->pid <= 0)
		return;
	stop_server(display->pid);
	display->pid = -1;
	if(display->had_previous)
		setenv("DISPLAY", display->previous.c_str(), 1);
	else
		unsetenv("DISPLAY");
}
