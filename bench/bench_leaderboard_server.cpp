// Requests per second that our leaderboard server (tools/leaderboard_server.py)
// answers on loopback through the game's online client, with 10,000 rows
// already stored on each of the game's eight boards: score uploads and
// ten-row board queries, from one client (as the game sends them, one at a
// time) and from four side by side, the two taking turns (medians of the
// rounds are printed); then a burst of 500 connections opened at once, half
// queries and half uploads, as players finishing together send them; then
// the time a ten-row query takes on a board of 1,000,000 rows tied on one
// score, beside the same query on one of the 10,000-row boards.
// Printed as ratios to the figures of the same run they are compared with,
// with targets: four clients answered at least as fast as one, every
// connection of the burst answered within 5 s, and the tied board's query
// at most twice the small board's (its cost follows the rows it returns, not
// the ties behind them).
//
//   build/bench_leaderboard_server [seconds per kind and client count, default 3]
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "bench_median.h"
#include "leaderboards.h"
#include "qvf/leaderboard.h"
#include "qvf/qvnet.h"
#include "support/files.h"
#include "support/loopback_burst.h"

extern char **environ;

static const char *const boards[8] = { "story", "casual", "puzzle", "guru", "best_word", "best_word_casual",
	"best_word_puzzle", "best_word_guru" };
static const int ROWS_PER_BOARD = 10000;
static const char *const TIED_BOARD = "tied";
static const int TIED_ROWS = 1000000;
static const int TIED_QUERIES = 5; // per round, on each of the two boards
static const double TIED_TARGET = 2.0;
static const int ROUNDS = 3;
static const int BURST = 500;
static const double BURST_TARGET = 5.0; // seconds
static const double BURST_WAIT = 30.0;  // seconds waited for the burst at most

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

// A game's score as the game sends it.
static unsigned int sent(unsigned int score)
{
	return sk_encode_leaderboard_score((int)(score % (SK_LEADERBOARD_MAX_SCORE + 1)));
}

// Stores the rows straight into a fresh board file, through the server's own
// schema, with scores a game sends.
static bool seed(const std::string &tools, const std::string &db)
{
	std::string script = "import random, sys\n"
						 "sys.dont_write_bytecode = True\n"
						 "sys.path.insert(0, sys.argv[1])\n"
						 "import leaderboard_server as server\n"
						 "connection = server.open_database(sys.argv[2])\n"
						 "random.seed(1)\n"
						 "sent = lambda score: score * server.SCORE_MULTIPLIER + server.SCORE_OFFSET\n"
						 "top = (server.HIGHEST_SENT_SCORE - server.SCORE_OFFSET) // server.SCORE_MULTIPLIER\n"
						 "connection.execute('BEGIN')\n"
						 "for board in sys.argv[6:]:\n"
						 "    connection.executemany('INSERT INTO scores (game, version, mode, option, name, score, "
						 "extra) VALUES (?, ?, ?, ?, ?, ?, ?)',\n"
						 "        [('skimtile', '1.0', board, '1', 'PLAYER%d' % i, sent(random.randrange(top)), '') "
						 "for i in range(int(sys.argv[3]))])\n"
						 "connection.executemany('INSERT INTO scores (game, version, mode, option, name, score, "
						 "extra) VALUES (?, ?, ?, ?, ?, ?, ?)',\n"
						 "    (('skimtile', '1.0', sys.argv[5], '1', 'TIE%d' % i, sent(285714000), '') "
						 "for i in range(int(sys.argv[4]))))\n"
						 "connection.execute('COMMIT')\n";
	std::vector<std::string> arguments = { "python3", "-c", script, tools, db, std::to_string(ROWS_PER_BOARD),
		std::to_string(TIED_ROWS), TIED_BOARD };
	arguments.insert(arguments.end(), boards, boards + 8);
	pid_t pid = spawn(arguments, NULL);
	int status = -1;
	return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

static int read_port(int fd)
{
	std::string line;
	double end = loopback_now() + 20;
	while(line.find('\n') == std::string::npos && loopback_now() < end)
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
	return qvnet_upload_score(url.c_str(), "skimtile", "1.0", boards[n % 8], "1", name, sent(n * 2654435761u), "");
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
	double end = loopback_now() + seconds, start = loopback_now();
	std::vector<std::thread> threads;
	for(int c = 0; c < clients; c++)
	{
		threads.emplace_back(
			[&]
			{
				while(loopback_now() < end)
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
	return done / (loopback_now() - start);
}

// Seconds one ten-row query of the board takes, the mean of `count` in a
// row; negative when one of them failed.
static double query_time(const std::string &base, const char *mode, int count)
{
	std::string url = base + "/qvnet2/leaderboards/query.php";
	double start = loopback_now();
	for(int i = 0; i < count; i++)
	{
		QVNET_LEADERBOARD *board = qvnet_get_leaderboard(url.c_str(), "skimtile", "1.0", mode, "1", 10, false);
		bool received = board && board->entries == 10;
		qvnet_destroy_leaderboard(board);
		if(!received)
			return -1;
	}
	return (loopback_now() - start) / count;
}

// Opens BURST connections at once on raw sockets (threads of the online
// client could not all start together), half sending a query, half an
// upload; gathers the answers until every connection is closed or BURST_WAIT
// passes. Returns the connections answered with a valid reply, and the time
// the last of them took.
static int burst(int port, double *last)
{
	std::vector<std::string> targets;
	for(int i = 0; i < BURST; i++)
	{
		char target[256];
		if(i % 2)
			snprintf(target, sizeof(target),
				"/qvnet2/leaderboards/insert.php?game=skimtile&version=1.0&mode=%s&option=1&name=BURST%d&score=%u",
				boards[i % 8], i, sent((unsigned)i));
		else
			snprintf(target, sizeof(target),
				"/qvnet2/leaderboards/query.php?game=skimtile&version=1.0&mode=%s&option=1&limit=10", boards[i % 8]);
		targets.push_back(target);
	}
	std::vector<LoopbackExchange> exchanges = loopback_exchange_all(port, targets, BURST_WAIT);
	int answered = 0;
	*last = 0;
	for(size_t i = 0; i < exchanges.size(); i++)
	{
		std::string body = loopback_body(exchanges[i]);
		QVNET_DATA *data = qvnet_get_data_from_reply(body.data(), body.size());
		bool valid = data && !qvnet_is_error(data) && (i % 2 ? !strncmp(data->text, "ack", 3) : data->count == 10);
		qvnet_destroy_data(data);
		if(valid)
		{
			answered++;
			*last = std::max(*last, exchanges[i].answered);
		}
	}
	return answered;
}

int main(int argc, char **argv)
{
	double seconds = argc > 1 ? atof(argv[1]) : 3.0;
	if(seconds <= 0)
		seconds = 3.0;
	std::string folder = make_temp_dir();
	if(folder.empty() || !qvnet_initialize())
		return 1;
	std::string tools = std::string(SKIMTILE_SOURCE_DIR) + "/tools";
	std::string db = folder + "/boards.db";
	double seeding = loopback_now();
	if(!seed(tools, db))
	{
		fprintf(stderr, "could not seed the board file\n");
		return 1;
	}
	printf("seeded %d rows on each of 8 boards and %d tied rows on one more in %.1f s\n", ROWS_PER_BOARD, TIED_ROWS,
		loopback_now() - seeding);
	int output = -1;
	// Every request comes from one address: the bound on its uploads is lifted.
	pid_t server =
		spawn({ "python3", tools + "/leaderboard_server.py", "--port", "0", "--db", db, "--uploads-per-minute", "0" },
			&output);
	int port = server > 0 ? read_port(output) : -1;
	if(port <= 0)
	{
		fprintf(stderr, "the server did not start\n");
		return 1;
	}
	std::string base = "http://127.0.0.1:" + std::to_string(port);
	double one_client_queries = 0;

	struct
	{
		const char *what;
		REQUEST request;
	} kinds[] = { { "queries (10 rows)", query }, { "uploads", upload } };
	int status = 0;
	for(const auto &kind : kinds)
	{
		// One client and four take turns, so that a change in the machine's
		// load falls on both.
		std::vector<double> one, four;
		bool failed = false;
		for(int round = 0; round < ROUNDS; round++)
		{
			int failures = 0;
			one.push_back(measure(kind.request, base, 1, seconds / ROUNDS, &failures));
			failed = failed || failures;
			four.push_back(measure(kind.request, base, 4, seconds / ROUNDS, &failures));
			failed = failed || failures;
		}
		double single = bench_median(one), many = bench_median(four), ratio = single > 0 ? many / single : 0;
		printf("%-28s: %8.0f per second\n", (std::string(kind.what) + ", 1 client").c_str(), single);
		printf("%-28s: %8.0f per second%s\n", (std::string(kind.what) + ", 4 clients").c_str(), many,
			failed ? " (with failures)" : "");
		printf("ratio %s, 4 clients / 1 client: %.2fx (target >= 1.0x: %s)\n", kind.what, ratio,
			ratio >= 1.0 ? "PASS" : "MISS");
		if(failed)
			status = 1;
		if(kind.request == query)
			one_client_queries = single;
	}
	double last = 0;
	int answered = burst(port, &last);
	double rate = last > 0 ? answered / last : 0;
	printf("burst of %d connections at once: %d answered, the last after %.2f s (%.0f per second, %.2fx the one-client "
		   "query rate) (target all within %.0f s: %s)\n",
		BURST, answered, last, rate, one_client_queries > 0 ? rate / one_client_queries : 0, BURST_TARGET,
		answered == BURST && last <= BURST_TARGET ? "PASS" : "MISS");

	// The tied board and a small one take turns, so that a change in the
	// machine's load falls on both.
	std::vector<double> tied, small;
	bool failed = false;
	for(int round = 0; round < ROUNDS; round++)
	{
		double t = query_time(base, TIED_BOARD, TIED_QUERIES), s = query_time(base, boards[0], TIED_QUERIES);
		failed = failed || t < 0 || s < 0;
		tied.push_back(t);
		small.push_back(s);
	}
	double tied_time = bench_median(tied), small_time = bench_median(small);
	double tied_ratio = small_time > 0 ? tied_time / small_time : 0;
	printf("query of the top 10, %d rows tied on one score: %.2f ms; %d rows: %.2f ms\n", TIED_ROWS, tied_time * 1000,
		ROWS_PER_BOARD, small_time * 1000);
	printf("ratio tied board / small board: %.2fx (target <= %.1fx: %s)%s\n", tied_ratio, TIED_TARGET,
		!failed && tied_ratio <= TIED_TARGET ? "PASS" : "MISS", failed ? " (with failures)" : "");
	if(failed)
		status = 1;
	kill(server, SIGTERM);
	waitpid(server, NULL, 0);
	close(output);
	remove_tree(folder);
	qvnet_shutdown();
	return status;
}
