// Requests per second that our leaderboard server (tools/leaderboard_server.py)
// answers on loopback through the game's online client, with 10,000 rows
// already stored on each of the game's eight boards: score uploads and
// ten-row board queries, from one client (as the game sends them, one at a
// time) and from four side by side.
//
//   build/bench_leaderboard_server [seconds per measurement, default 3]
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "qvf/leaderboard.h"
#include "qvf/qvnet.h"

extern char **environ;

static const char *const boards[8] = { "story", "casual", "puzzle", "guru", "best_word", "best_word_casual",
	"best_word_puzzle", "best_word_guru" };
static const int ROWS_PER_BOARD = 10000;

static double now(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

static pid_t spawn(const std::vector<std::string> &arguments, int *output)
{
	std::vector<char *> argv;
	for(const std::string &argument : arguments)
		argv.push_back((char *)argument.c_str());
	argv.push_back(NULL);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	int out[2] = { -1, -1 };
	if(output && !pipe(out))
	{
		posix_spawn_file_actions_adddup2(&actions, out[1], 1);
		posix_spawn_file_actions_addclose(&actions, out[0]);
	}
	pid_t pid = 0;
	if(posix_spawnp(&pid, argv[0], &actions, NULL, argv.data(), environ))
		pid = -1;
	posix_spawn_file_actions_destroy(&actions);
	if(out[1] >= 0)
		close(out[1]);
	if(output)
		*output = out[0];
	return pid;
}

// Stores the rows straight into a fresh board file, through the server's own
// schema.
static bool seed(const std::string &tools, const std::string &db)
{
	std::string script = "import random, sys\n"
						 "sys.path.insert(0, sys.argv[1])\n"
						 "import leaderboard_server as server\n"
						 "connection = server.open_database(sys.argv[2])\n"
						 "random.seed(1)\n"
						 "connection.execute('BEGIN')\n"
						 "for board in sys.argv[4:]:\n"
						 "    connection.executemany('INSERT INTO scores (game, version, mode, option, name, score, "
						 "extra) VALUES (?, ?, ?, ?, ?, ?, ?)',\n"
						 "        [('skimtile', '1.0', board, '1', 'PLAYER%d' % i, random.randrange(1 << 31), '') "
						 "for i in range(int(sys.argv[3]))])\n"
						 "connection.execute('COMMIT')\n";
	std::vector<std::string> arguments = { "python3", "-c", script, tools, db, std::to_string(ROWS_PER_BOARD) };
	arguments.insert(arguments.end(), boards, boards + 8);
	pid_t pid = spawn(arguments, NULL);
	int status = -1;
	return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

static int read_port(int fd)
{
	std::string line;
	double end = now() + 20;
	while(line.find('\n') == std::string::npos && now() < end)
	{
		struct pollfd wait = { fd, POLLIN, 0 };
		char buffer[256];
		ssize_t got;
		if(poll(&wait, 1, 100) > 0 && (got = read(fd, buffer, sizeof(buffer))) > 0)
			line.append(buffer, (size_t)got);
	}
	size_t colon = line.rfind(':');
	return colon == std::string::npos ? -1 : atoi(line.c_str() + colon + 1);
}

typedef bool (*REQUEST)(const std::string &base, int n);

static bool upload(const std::string &base, int n)
{
	std::string url = base + "/qvnet2/leaderboards/insert.php";
	char name[32];
	snprintf(name, sizeof(name), "BENCH%d", n);
	return qvnet_upload_score(
		url.c_str(), "skimtile", "1.0", boards[n % 8], "1", name, (unsigned)(n * 2654435761u) >> 1, "");
}

static bool query(const std::string &base, int n)
{
	std::string url = base + "/qvnet2/leaderboards/query.php";
	QVNET_LEADERBOARD *board = qvnet_get_leaderboard(url.c_str(), "skimtile", "1.0", boards[n % 8], "1", 10, false);
	bool received = board && board->entries == 10;
	qvnet_destroy_leaderboard(board);
	return received;
}

// Requests per second over `seconds`, from `clients` threads.
static double measure(REQUEST request, const std::string &base, int clients, double seconds, int *failures)
{
	std::atomic<int> done(0), failed(0), next(0);
	double end = now() + seconds, start = now();
	std::vector<std::thread> threads;
	for(int c = 0; c < clients; c++)
	{
		threads.emplace_back(
			[&]
			{
				while(now() < end)
				{
					if(request(base, next++))
						done++;
					else
						failed++;
				}
			});
	}
	for(std::thread &thread : threads)
		thread.join();
	*failures = failed;
	return done / (now() - start);
}

int main(int argc, char **argv)
{
	double seconds = argc > 1 ? atof(argv[1]) : 3.0;
	if(seconds <= 0)
		seconds = 3.0;
	char folder[] = "/tmp/skimtile-bench-XXXXXX";
	if(!mkdtemp(folder) || !qvnet_initialize())
		return 1;
	std::string tools = std::string(SKIMTILE_SOURCE_DIR) + "/tools";
	std::string db = std::string(folder) + "/boards.db";
	double seeding = now();
	if(!seed(tools, db))
	{
		fprintf(stderr, "could not seed the board file\n");
		return 1;
	}
	printf("seeded %d rows on each of 8 boards in %.1f s\n", ROWS_PER_BOARD, now() - seeding);
	int output = -1;
	pid_t server = spawn({ "python3", tools + "/leaderboard_server.py", "--port", "0", "--db", db }, &output);
	int port = server > 0 ? read_port(output) : -1;
	if(port <= 0)
	{
		fprintf(stderr, "the server did not start\n");
		return 1;
	}
	std::string base = "http://127.0.0.1:" + std::to_string(port);

	struct
	{
		const char *what;
		REQUEST request;
		int clients;
	} runs[] = {
		{ "queries (10 rows), 1 client ", query, 1 },
		{ "uploads, 1 client           ", upload, 1 },
		{ "queries (10 rows), 4 clients", query, 4 },
		{ "uploads, 4 clients          ", upload, 4 },
	};
	int status = 0;
	for(const auto &run : runs)
	{
		int failures = 0;
		double rate = measure(run.request, base, run.clients, seconds, &failures);
		printf("%s: %8.0f per second%s\n", run.what, rate, failures ? " (with failures)" : "");
		if(failures)
			status = 1;
	}
	kill(server, SIGTERM);
	waitpid(server, NULL, 0);
	close(output);
	std::string command = std::string("rm -rf '") + folder + "'";
	if(system(command.c_str()) != 0)
		fprintf(stderr, "could not remove %s\n", folder);
	qvnet_shutdown();
	return status;
}
