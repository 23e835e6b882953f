// Spawns xdotool and the screenshot tools directly, never through a shell.
#include "support/e2e_xdotool.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "board.h"
#include "layout.h"
#include "support/x11_window.h"

// Sends keys, text and mouse actions to a window by running xdotool, and takes screenshots with
// other tools. The helpers build an argument list for e2e_run, which spawns the tool, optionally
// collects its output and waits for it. Presses and clicks add pauses so that the program has time
// to notice each change.
extern char **environ;

void e2e_sleep(double seconds)
{
	struct timespec t;
	t.tv_sec = (time_t)seconds;
	t.tv_nsec = (long)((seconds - (double)t.tv_sec) * 1e9);
	nanosleep(&t, NULL);
}

bool e2e_have_tool(const char *name)
{
	const char *path = getenv("PATH");
	std::string dirs = path ? path : "/usr/bin:/bin";
	size_t start = 0;
	while(start <= dirs.size())
	{
		size_t end = dirs.find(':', start);
		if(end == std::string::npos)
			end = dirs.size();
		std::string file = dirs.substr(start, end - start) + "/" + name;
		// An empty PATH entry is skipped, so the current folder is not searched for it.
		if(end > start && access(file.c_str(), X_OK) == 0)
			return true;
		start = end + 1;
	}
	return false;
}

int e2e_run(const std::vector<std::string> &args, std::string *out)
{
	// argv needs writable strings, and its pointers stay valid only while this copy is left
	// unchanged.
	std::vector<std::string> copy = args;
	std::vector<char *> argv;
	for(std::string &arg : copy)
		argv.push_back(&arg[0]);
	argv.push_back(NULL);

	int pipe_fd[2] = { -1, -1 };
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	if(out)
	{
		if(pipe(pipe_fd) != 0)
			return -1;
		posix_spawn_file_actions_adddup2(&actions, pipe_fd[1], 1);
		posix_spawn_file_actions_addclose(&actions, pipe_fd[0]);
	}
	else
		posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
	pid_t pid = -1;
	int spawned = posix_spawnp(&pid, argv[0], &actions, NULL, argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	if(out)
	{
		// The parent's write end must be closed, or read would never see the end of the output.
		// Reading comes before waitpid because a tool that fills the pipe would block and never
		// exit.
		close(pipe_fd[1]);
		out->clear();
		char buffer[512];
		ssize_t got;
		while(spawned == 0 && (got = read(pipe_fd[0], buffer, sizeof(buffer))) > 0)
			out->append(buffer, (size_t)got);
		close(pipe_fd[0]);
	}
	if(spawned != 0)
		return -1;
	int status;
	if(waitpid(pid, &status, 0) != pid)
		return -1;
	// A tool ended by a signal has no exit status and gives -1.
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool e2e_press(const std::string &key)
{
	bool ok = e2e_run({ "xdotool", "keydown", key }) == 0;
	e2e_sleep(0.12);
	// The key is released even if pressing it failed, so it is not left held down; ok stands last
	// for that reason.
	ok = e2e_run({ "xdotool", "keyup", key }) == 0 && ok;
	e2e_sleep(0.25);
	return ok;
}

bool e2e_type(const std::string &text)
{
	return e2e_run({ "xdotool", "type", "--delay", "80", text }) == 0;
}

bool e2e_point(unsigned long window, float x, float y)
{
	int width, height;
	if(!x11_window_size(window, &width, &height) || width <= 0 || height <= 0)
		return false;
	float sx = width / 640.0f, sy = height / 480.0f;
	// The smaller factor makes the whole view fit and the rest becomes equal borders. In a
	// 1280x1024 window the scale is 2 with 32 pixels above and below, so (320, 240) lands on (640,
	// 512).
	float scale = sx < sy ? sx : sy;
	int wx = (int)((width - 640.0f * scale) / 2 + x * scale);
	int wy = (int)((height - 480.0f * scale) / 2 + y * scale);
	return e2e_run(
			   { "xdotool", "mousemove", "--window", std::to_string(window), std::to_string(wx), std::to_string(wy) })
		== 0;
}

bool e2e_click(unsigned long window, float x, float y)
{
	bool ok = e2e_point(window, x, y);
	e2e_sleep(0.1);
	ok = e2e_run({ "xdotool", "mousedown", "1" }) == 0 && ok;
	e2e_sleep(0.12);
	ok = e2e_run({ "xdotool", "mouseup", "1" }) == 0 && ok;
	e2e_sleep(0.3);
	return ok;
}

bool e2e_click_space(unsigned long window, int column, int row)
{
	// The centre of space (0, 0); each column or row further adds one SK_SPACE_SIZE.
	float middle = SK_BOARD_CORNER + SK_SPACE_SIZE / 2.0f;
	return e2e_click(window, middle + SK_SPACE_SIZE * column, middle + SK_SPACE_SIZE * row);
}

bool e2e_screenshot(const std::string &path)
{
	if(e2e_have_tool("import"))
		return e2e_run({ "import", "-window", "root", path }) == 0;
	if(e2e_have_tool("xwd") && e2e_have_tool("convert"))
	{
		// xwd writes its own format, so the dump goes beside the picture, is converted, and is
		// removed whether or not that worked.
		std::string dump = path + ".xwd";
		bool ok = e2e_run({ "xwd", "-root", "-silent", "-out", dump }) == 0 && e2e_run({ "convert", dump, path }) == 0;
		unlink(dump.c_str());
		return ok;
	}
	return false;
}
