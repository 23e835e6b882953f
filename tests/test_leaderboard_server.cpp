// Our leaderboard server (tools/leaderboard_server.py), started on a free
// loopback port and spoken to through the online client: unsigned ordering
// both ways, limits, boards kept apart, stored texts echoed (line ends
// stripped, SQL left as text), control characters refused, sizes bounded and
// malformed requests refused, repeated uploads stored once, one name's rows
// capped at its best, damaged stored rows left out, a tied board read as
// cheaply as a small one, an older board file brought up to date; and over
// raw connections: idle and trickling connections closed, broken targets and
// oversized heads refused without a traceback, a burst of hundreds of
// connections all answered.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "qvf/leaderboard.h"
#include "qvf/qvnet.h"
#include "support/files.h"
#include "support/leaderboard_server.h"
#include "support/loopback_burst.h"
#include "support/program.h"

struct Row
{
	std::string name;
	unsigned int score;
	std::string extra;
	bool operator==(const Row &other) const
	{
		return name == other.name && score == other.score && extra == other.extra;
	}
};

static void PrintTo(const Row &row, std::ostream *out)
{
	*out << "{ \"" << row.name << "\", " << row.score << ", \"" << row.extra << "\" }";
}

static LEADERBOARD_SERVER server;

class LeaderboardServer : public ::testing::Test
{
  protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(qvnet_initialize());
		ASSERT_TRUE(leaderboard_server_start(&server, SKIMTILE_SOURCE_DIR "/tools/leaderboard_server.py"));
	}
	static void TearDownTestSuite() { leaderboard_server_stop(&server); }

	std::string insert_url() const { return server.base + "/qvnet2/leaderboards/insert.php"; }
	std::string query_url() const { return server.base + "/qvnet2/leaderboards/query.php"; }

	bool upload(const char *mode, const std::string &name, unsigned int score, const char *extra = "",
		const char *game = "skimtile", const char *version = "1.0", const char *option = "7")
	{
		return qvnet_upload_score(insert_url().c_str(), game, version, mode, option, name.c_str(), score, extra);
	}

	// The board's rows; one row named "(failed)" when the query failed.
	std::vector<Row> query(const char *mode, int rows = 10, bool ascend = false, const char *game = "skimtile",
		const char *version = "1.0", const char *option = "7")
	{
		std::vector<Row> result;
		QVNET_LEADERBOARD *board =
			qvnet_get_leaderboard(query_url().c_str(), game, version, mode, option, rows, ascend);
		if(!board)
			return { { "(failed)", 0, "" } };
		for(int i = 0; i < board->entries; i++)
			result.push_back({ board->entry[i]->name, board->entry[i]->score, board->entry[i]->extra });
		qvnet_destroy_leaderboard(board);
		return result;
	}

	// A raw request with the arguments given, in order.
	QVNET_DATA *request(const std::string &url, const std::vector<std::pair<const char *, const char *>> &pairs)
	{
		QVNET_ARGUMENTS *arguments = qvnet_create_arguments();
		for(const auto &pair : pairs)
			qvnet_add_argument(arguments, pair.first, pair.second);
		QVNET_DATA *data = qvnet_get_data(url.c_str(), arguments);
		qvnet_destroy_arguments(arguments);
		return data;
	}
};

TEST_F(LeaderboardServer, OrdersUnsignedScoresBothWays)
{
	unsigned int scores[] = { 5, 3000000000u, 7, 4294967295u, 2147483648u };
	for(unsigned int score : scores)
		ASSERT_TRUE(upload("order", "P" + std::to_string(score), score));
	std::vector<Row> down = { { "P4294967295", 4294967295u, "" }, { "P3000000000", 3000000000u, "" },
		{ "P2147483648", 2147483648u, "" }, { "P7", 7, "" }, { "P5", 5, "" } };
	EXPECT_EQ(query("order"), down);
	std::vector<Row> up(down.rbegin(), down.rend());
	EXPECT_EQ(query("order", 10, true), up);
	EXPECT_EQ(query("order", 2), std::vector<Row>(down.begin(), down.begin() + 2));
	EXPECT_EQ(query("order", 0), std::vector<Row>());
}

TEST_F(LeaderboardServer, EqualScoresKeepTheirArrivalOrder)
{
	for(const char *name : { "FIRST", "SECOND", "THIRD" })
		ASSERT_TRUE(upload("ties", name, 10));
	ASSERT_TRUE(upload("ties", "TOP", 11));
	std::vector<Row> rows = query("ties");
	ASSERT_EQ(rows.size(), 4u);
	EXPECT_EQ(rows[0].name, "TOP");
	EXPECT_EQ(rows[1].name, "FIRST");
	EXPECT_EQ(rows[2].name, "SECOND");
	EXPECT_EQ(rows[3].name, "THIRD");
}

TEST_F(LeaderboardServer, BoardsStayApart)
{
	ASSERT_TRUE(upload("apart", "A", 1, "", "skimtile", "1.0", "7"));
	ASSERT_TRUE(upload("apart", "B", 2, "", "other", "1.0", "7"));
	ASSERT_TRUE(upload("apart", "C", 3, "", "skimtile", "2.0", "7"));
	ASSERT_TRUE(upload("apart", "D", 4, "", "skimtile", "1.0", "8"));
	ASSERT_TRUE(upload("apart_too", "E", 5, "", "skimtile", "1.0", "7"));
	EXPECT_EQ(query("apart"), std::vector<Row>({ { "A", 1, "" } }));
	EXPECT_EQ(query("apart", 10, false, "other"), std::vector<Row>({ { "B", 2, "" } }));
	EXPECT_EQ(query("apart", 10, false, "skimtile", "2.0"), std::vector<Row>({ { "C", 3, "" } }));
	EXPECT_EQ(query("apart", 10, false, "skimtile", "1.0", "8"), std::vector<Row>({ { "D", 4, "" } }));
	EXPECT_EQ(query("nothing_here"), std::vector<Row>());
}

TEST_F(LeaderboardServer, EchoesWhatWasStored)
{
	std::string sql = "O'Brien \"x\"); DROP TABLE scores; --";
	ASSERT_TRUE(upload("echo", sql, 50, "1' OR '1'='1"));
	ASSERT_TRUE(upload("echo", "Zo\xC3\xAB \xE5\xAD\x97", 40, "%41+b&c=d"));
	ASSERT_TRUE(upload("echo", "LINE\r\nBREAK", 30, "1\r\n2\n3"));
	ASSERT_TRUE(upload("echo", "NOEXTRA", 20, NULL));
	std::vector<Row> expected = { { sql, 50, "1' OR '1'='1" }, { "Zo\xC3\xAB \xE5\xAD\x97", 40, "%41+b&c=d" },
		{ "LINEBREAK", 30, "123" }, { "NOEXTRA", 20, "" } };
	EXPECT_EQ(query("echo"), expected);
	// The table is still there for the next board.
	ASSERT_TRUE(upload("echo_after", "X", 1));
	EXPECT_EQ(query("echo_after").size(), 1u);
}

TEST_F(LeaderboardServer, BoundsTheSizesItTakes)
{
	std::string longest(255, 'n');
	EXPECT_TRUE(upload("sizes", longest, 1));
	EXPECT_FALSE(upload("sizes", longest + "n", 2));
	EXPECT_FALSE(upload("sizes", std::string(254, 'n') + "\xC3\xA9", 3));
	EXPECT_TRUE(upload("sizes", "E", 4, std::string(255, 'e').c_str()));
	EXPECT_FALSE(upload("sizes", "E", 5, std::string(256, 'e').c_str()));
	EXPECT_TRUE(upload(std::string(63, 'm').c_str(), "M", 6));
	EXPECT_FALSE(upload(std::string(64, 'm').c_str(), "M", 7));
	EXPECT_EQ(query("sizes").size(), 2u);

	for(int i = 0; i < 105; i++)
		ASSERT_TRUE(upload("many", "P", (unsigned)i));
	EXPECT_EQ(query("many", 200).size(), 100u);
}

TEST_F(LeaderboardServer, RefusesMalformedRequests)
{
	typedef std::vector<std::pair<const char *, const char *>> Pairs;
	Pairs board = { { "game", "skimtile" }, { "version", "1.0" }, { "mode", "refused" }, { "option", "7" } };
	std::vector<Pairs> inserts = {
		{ { "name", "A" }, { "score", "1" } }, // no board at all
		{},                                    // no name, no score
		{ { "name", "A" } }, { { "name", "" }, { "score", "1" } }, { { "name", "\r\n" }, { "score", "1" } },
		{ { "name", "A" }, { "score", "abc" } }, { { "name", "A" }, { "score", "-1" } },
		{ { "name", "A" }, { "score", "4294967296" } }, { { "name", "A" }, { "score", "1.5" } },
		{ { "name", "A" }, { "score", "\xD9\xA3" } }, // a non-ASCII digit
	};
	for(size_t i = 0; i < inserts.size(); i++)
	{
		Pairs pairs = i ? board : Pairs();
		pairs.insert(pairs.end(), inserts[i].begin(), inserts[i].end());
		QVNET_DATA *data = request(insert_url(), pairs);
		ASSERT_NE(data, nullptr) << i;
		EXPECT_TRUE(qvnet_is_error(data)) << i << " " << data->text;
		EXPECT_NE(qvnet_get_error(data), nullptr);
		qvnet_destroy_data(data);
	}
	Pairs bad_limit = board;
	bad_limit.push_back({ "limit", "ten" });
	QVNET_DATA *data = request(query_url(), bad_limit);
	ASSERT_NE(data, nullptr);
	EXPECT_TRUE(qvnet_is_error(data));
	qvnet_destroy_data(data);
	EXPECT_EQ(request(server.base + "/qvnet2/leaderboards/other.php", board), nullptr);
	EXPECT_EQ(query("refused"), std::vector<Row>());
}

TEST_F(LeaderboardServer, RefusesControlCharacters)
{
	ASSERT_TRUE(upload("control", "GOOD", 10, "1"));
	const char *texts[] = { "EVIL%00X", "%01", "a%09b", "%1B%5B31m", "%7F", "%C2%85" };
	std::string board = "?game=skimtile&version=1.0&mode=control&option=7";
	for(const char *text : texts)
	{
		// Raw URLs: the client's escaping cannot send a NUL byte.
		std::string name = insert_url() + board + "&name=" + text + "&score=4000000000";
		std::string extra = insert_url() + board + "&name=N&score=4000000000&extra=" + text;
		for(const std::string &url : { name, extra })
		{
			QVNET_DATA *data = qvnet_get_data(url.c_str(), NULL);
			ASSERT_NE(data, nullptr) << url;
			EXPECT_TRUE(qvnet_is_error(data)) << url << " " << data->text;
			qvnet_destroy_data(data);
		}
	}
	EXPECT_EQ(query("control"), std::vector<Row>({ { "GOOD", 10, "1" } }));
}

// Writes a row straight into the server's board file, the way a server that
// took control characters stored it; name and extra are URL-escaped here.
static bool store_row(const char *mode, const char *name, unsigned int score, const char *extra)
{
	std::string script = "import sqlite3, sys, urllib.parse\n"
						 "c = sqlite3.connect(sys.argv[1])\n"
						 "c.execute('INSERT INTO scores (game, version, mode, option, name, score, extra)"
						 " VALUES (?, ?, ?, ?, ?, ?, ?)', ('skimtile', '1.0', sys.argv[2], '7',"
						 " urllib.parse.unquote(sys.argv[3]), int(sys.argv[4]), urllib.parse.unquote(sys.argv[5])))\n"
						 "c.commit()\n";
	std::string db = server.folder + "/boards.db", number = std::to_string(score);
	return run_command({ "python3", "-c", script, db, mode, name, number, extra }) == 0;
}

TEST_F(LeaderboardServer, LeavesOutStoredRowsHoldingControlCharacters)
{
	ASSERT_TRUE(store_row("stored", "EVIL%00X", 4000000000u, ""));
	ASSERT_TRUE(store_row("stored", "BELL", 3000000000u, "%07"));
	for(unsigned int score = 1; score <= 3; score++)
		ASSERT_TRUE(upload("stored", "P" + std::to_string(score), score));
	EXPECT_EQ(query("stored"), std::vector<Row>({ { "P3", 3, "" }, { "P2", 2, "" }, { "P1", 1, "" } }));
	// The rows below the left-out ones move up into the limit.
	EXPECT_EQ(query("stored", 2), std::vector<Row>({ { "P3", 3, "" }, { "P2", 2, "" } }));
}

// Writes rows straight into the server's board file, each given by the SQL
// expressions of its name, score and extra text: what a damaged file or
// another program may have left there.
static bool store_sql(const char *mode, const std::vector<std::string> &expressions)
{
	std::string script = "import sqlite3, sys\n"
						 "c = sqlite3.connect(sys.argv[1])\n"
						 "for i in range(3, len(sys.argv), 3):\n"
						 "    c.execute('INSERT INTO scores (game, version, mode, option, name, score, extra)"
						 " VALUES (\\'skimtile\\', \\'1.0\\', ?, \\'7\\', %s, %s, %s)'"
						 " % tuple(sys.argv[i:i + 3]), (sys.argv[2],))\n"
						 "c.commit()\n";
	std::vector<std::string> command = { "python3", "-c", script, server.folder + "/boards.db", mode };
	command.insert(command.end(), expressions.begin(), expressions.end());
	return run_command(command) == 0;
}

TEST_F(LeaderboardServer, LeavesOutDamagedStoredRows)
{
	// Name, score and extra text of each damaged row.
	std::vector<std::string> damaged = {
		"CAST(X'FF41' AS TEXT)", "4000000001", "''", // name not UTF-8
		"'X'", "4000000002", "CAST(X'C3' AS TEXT)",  // extra not UTF-8
		"X'414243'", "4000000003", "''",             // name a BLOB
		"'Y'", "4000000004", "X'31'",                // extra a BLOB
		"'Z'", "'high'", "''",                       // score a text
		"'F'", "4000000000.5", "''",                 // score a fraction
		"'N'", "-5", "''",                           // score negative
		"'B'", "5000000000", "''",                   // score past 32 bits
	};
	ASSERT_TRUE(store_sql("damaged", damaged));
	for(unsigned int score = 1; score <= 3; score++)
		ASSERT_TRUE(upload("damaged", "P" + std::to_string(score), score));
	EXPECT_EQ(query("damaged"), std::vector<Row>({ { "P3", 3, "" }, { "P2", 2, "" }, { "P1", 1, "" } }));
	EXPECT_EQ(query("damaged", 2), std::vector<Row>({ { "P3", 3, "" }, { "P2", 2, "" } }));
	EXPECT_EQ(query("damaged", 10, true), std::vector<Row>({ { "P1", 1, "" }, { "P2", 2, "" }, { "P3", 3, "" } }));
}

// A client that lost the answer sends the same upload again: it is answered
// as before and stored once.
TEST_F(LeaderboardServer, StoresARepeatedUploadOnce)
{
	for(int i = 0; i < 3; i++)
		ASSERT_TRUE(upload("repeat", "ANN", 10, "x"));
	ASSERT_TRUE(upload("repeat", "ANN", 10, "y"));
	ASSERT_TRUE(upload("repeat", "ANN", 11, "x"));
	ASSERT_TRUE(upload("repeat", "BEN", 10, "x"));
	ASSERT_TRUE(upload("repeat", "CY", 5, NULL));
	ASSERT_TRUE(upload("repeat", "CY", 5, ""));
	ASSERT_TRUE(upload("repeat", "ANN", 10, "x", "skimtile", "1.0", "8"));
	EXPECT_EQ(query("repeat"),
		std::vector<Row>(
			{ { "ANN", 11, "x" }, { "ANN", 10, "x" }, { "ANN", 10, "y" }, { "BEN", 10, "x" }, { "CY", 5, "" } }));
	EXPECT_EQ(query("repeat", 10, false, "skimtile", "1.0", "8"), std::vector<Row>({ { "ANN", 10, "x" } }));
}

// One name keeps its best 100 rows of a board (the most a query shows); the
// weaker ones go, and so does a new one weaker than all of them.
TEST_F(LeaderboardServer, OneNameKeepsItsBestHundredRows)
{
	ASSERT_TRUE(upload("cap", "OTHER", 50));
	for(unsigned int score = 105; score >= 1; score--)
		ASSERT_TRUE(upload("cap", "HOG", score));
	std::vector<Row> lowest = query("cap", 3, true);
	EXPECT_EQ(lowest, std::vector<Row>({ { "HOG", 6, "" }, { "HOG", 7, "" }, { "HOG", 8, "" } }));
	std::vector<Row> all = query("cap", 100);
	ASSERT_EQ(all.size(), 100u);
	EXPECT_EQ(all[0], (Row{ "HOG", 105, "" }));
	EXPECT_NE(std::find(all.begin(), all.end(), Row{ "OTHER", 50, "" }), all.end());

	ASSERT_TRUE(upload("cap", "HOG", 2));
	EXPECT_EQ(query("cap", 1, true), std::vector<Row>({ { "HOG", 6, "" } }));
	ASSERT_TRUE(upload("cap", "HOG", 200));
	EXPECT_EQ(query("cap", 1), std::vector<Row>({ { "HOG", 200, "" } }));
	EXPECT_EQ(query("cap", 1, true), std::vector<Row>({ { "HOG", 7, "" } }));
	// Other boards and names are not touched.
	ASSERT_TRUE(upload("cap_other", "HOG", 1));
	EXPECT_EQ(query("cap_other"), std::vector<Row>({ { "HOG", 1, "" } }));
}

// The work of a ten-row query, counted in SQLite's virtual-machine steps by
// the server's own query code, on a board of 30,000 rows tied on one score
// and on a board of 30 rows, both ways: the tie must not be read whole.
TEST_F(LeaderboardServer, ATiedBoardIsReadAsCheaplyAsASmallOne)
{
	std::string script = "import sys\n"
						 "sys.dont_write_bytecode = True\n"
						 "sys.path.insert(0, sys.argv[1])\n"
						 "import leaderboard_server as server\n"
						 "c = server.open_database(':memory:')\n"
						 "rows = [('tied', 'T%d' % i, 1000) for i in range(30000)]\n"
						 "rows += [('small', 'S%d' % i, i) for i in range(30)]\n"
						 "c.executemany('INSERT INTO scores (game, version, mode, option, name, score, extra)"
						 " VALUES (\\'g\\', \\'v\\', ?, \\'o\\', ?, ?, \\'\\')', rows)\n"
						 "steps = [0]\n"
						 "def step():\n"
						 "    steps[0] += 1\n"
						 "c.set_progress_handler(step, 10)\n"
						 "counts = []\n"
						 "for ascend in ('false', 'true'):\n"
						 "    for mode in ('tied', 'small'):\n"
						 "        steps[0] = 0\n"
						 "        server.query(c, {'game': ['g'], 'version': ['v'], 'mode': [mode], 'option': ['o'],"
						 " 'limit': ['10'], 'ascend': [ascend]})\n"
						 "        counts.append(steps[0])\n"
						 "open(sys.argv[2], 'w').write(' '.join(map(str, counts)))\n";
	std::string counts_file = server.folder + "/steps.txt";
	ASSERT_EQ(run_command({ "python3", "-c", script, SKIMTILE_SOURCE_DIR "/tools", counts_file }), 0);
	std::string counts = slurp(counts_file);
	long tied_down = 0, small_down = 0, tied_up = 0, small_up = 0;
	ASSERT_EQ(sscanf(counts.c_str(), "%ld %ld %ld %ld", &tied_down, &small_down, &tied_up, &small_up), 4) << counts;
	// A few steps of slack on top of twice the small board's.
	EXPECT_LE(tied_down, 2 * small_down + 20) << "descending: " << counts;
	EXPECT_LE(tied_up, 2 * small_up + 20) << "ascending: " << counts;
}

// A board file of the first layout (one index, repeated rows, a name with
// more than 100 rows) is brought up to date in place when the server opens it.
TEST_F(LeaderboardServer, BringsAnOlderBoardFileUpToDate)
{
	std::string folder = make_temp_dir();
	ASSERT_FALSE(folder.empty());
	std::string db = folder + "/old.db";
	std::string script = "import sqlite3, sys\n"
						 "c = sqlite3.connect(sys.argv[1])\n"
						 "c.execute('CREATE TABLE scores (id INTEGER PRIMARY KEY,"
						 " game TEXT NOT NULL, version TEXT NOT NULL, mode TEXT NOT NULL, option TEXT NOT NULL,"
						 " name TEXT NOT NULL, score INTEGER NOT NULL, extra TEXT NOT NULL)')\n"
						 "c.execute('CREATE INDEX scores_board ON scores (game, version, mode, option, score)')\n"
						 "rows = [('ANN', 10, 'x')] * 3 + [('BEN', 9, '')] + [('HOG', s, '') for s in range(1, 106)]\n"
						 "c.executemany('INSERT INTO scores (game, version, mode, option, name, score, extra)"
						 " VALUES (\\'skimtile\\', \\'1.0\\', \\'old\\', \\'7\\', ?, ?, ?)', rows)\n"
						 "c.commit()\n";
	ASSERT_EQ(run_command({ "python3", "-c", script, db }), 0);
	LEADERBOARD_SERVER old = {};
	old.db = db;
	ASSERT_TRUE(leaderboard_server_start(&old, SKIMTILE_SOURCE_DIR "/tools/leaderboard_server.py"));
	std::string url = old.base + "/qvnet2/leaderboards/query.php";
	QVNET_LEADERBOARD *board = qvnet_get_leaderboard(url.c_str(), "skimtile", "1.0", "old", "7", 100, true);
	ASSERT_NE(board, nullptr);
	ASSERT_EQ(board->entries, 100);
	std::vector<Row> rows;
	for(int i = 0; i < board->entries; i++)
		rows.push_back({ board->entry[i]->name, board->entry[i]->score, board->entry[i]->extra });
	qvnet_destroy_leaderboard(board);
	EXPECT_EQ(std::vector<Row>(rows.begin(), rows.begin() + 4),
		std::vector<Row>({ { "HOG", 6, "" }, { "HOG", 7, "" }, { "HOG", 8, "" }, { "BEN", 9, "" } }));
	EXPECT_EQ(std::count(rows.begin(), rows.end(), Row{ "ANN", 10, "x" }), 1);
	// The file takes uploads under the current rules.
	std::string insert = old.base + "/qvnet2/leaderboards/insert.php";
	EXPECT_TRUE(qvnet_upload_score(insert.c_str(), "skimtile", "1.0", "old", "7", "ANN", 10, "x"));
	EXPECT_TRUE(qvnet_upload_score(insert.c_str(), "skimtile", "1.0", "old", "7", "HOG", 1, ""));
	board = qvnet_get_leaderboard(url.c_str(), "skimtile", "1.0", "old", "7", 100, true);
	ASSERT_NE(board, nullptr);
	EXPECT_EQ(board->entries, 100);
	EXPECT_STREQ(board->entry[0]->name, "HOG");
	EXPECT_EQ(board->entry[0]->score, 6u);
	qvnet_destroy_leaderboard(board);
	leaderboard_server_stop(&old);
	remove_tree(folder);
}

/* ---- raw connections ---- */

// A non-blocking connection to the server, being made; -1 when none.
static int connect_to_server(void)
{
	return loopback_connect(server.port);
}

// True once the server has closed the connection (end of file or reset);
// what it sent before is dropped.
static bool closed_by_server(int fd)
{
	char buffer[4096];
	for(;;)
	{
		ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
		if(got > 0)
			continue;
		return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
	}
}

TEST_F(LeaderboardServer, ClosesIdleAndTricklingConnections)
{
	// One connection sends nothing; the other sends its request a byte a
	// second, so no single read ever waits long. Both are closed before
	// their requests are whole, and the server goes on answering meanwhile.
	int idle = connect_to_server(), trickle = connect_to_server();
	ASSERT_GE(idle, 0);
	ASSERT_GE(trickle, 0);
	std::string request = "GET "
		+ std::string("/qvnet2/leaderboards/query.php?game=skimtile&version=1.0&mode=idle"
					  "&option=7&limit=10")
		+ " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
	size_t sent = 0;
	bool idle_closed = false, trickle_closed = false, answered = false;
	double start = loopback_now(), next_byte = start;
	while((!idle_closed || !trickle_closed) && loopback_now() - start < 60)
	{
		if(!trickle_closed && loopback_now() >= next_byte && sent < request.size())
		{
			if(send(trickle, request.data() + sent, 1, MSG_NOSIGNAL) == 1)
				sent++;
			next_byte += 1.0;
		}
		if(!answered && loopback_now() - start > 2)
			answered = query("idle") == std::vector<Row>();
		struct pollfd wait[2] = { { idle_closed ? -1 : idle, POLLIN, 0 },
			{ trickle_closed ? -1 : trickle, POLLIN, 0 } };
		if(poll(wait, 2, 100) > 0)
		{
			idle_closed = idle_closed || (wait[0].revents && closed_by_server(idle));
			trickle_closed = trickle_closed || (wait[1].revents && closed_by_server(trickle));
		}
	}
	EXPECT_TRUE(idle_closed) << "the idle connection was still open after 60 s";
	EXPECT_TRUE(trickle_closed) << "the trickling connection was still open after 60 s (" << sent << " bytes sent)";
	EXPECT_LT(sent, request.size()) << "the trickled request was let through whole";
	EXPECT_TRUE(answered);
	close(idle);
	close(trickle);
}

TEST_F(LeaderboardServer, AnswersABurstOfConnections)
{
	for(unsigned int score = 1; score <= 3; score++)
		ASSERT_TRUE(upload("burst", "P" + std::to_string(score), score));
	// Players finishing at once: queries and uploads side by side.
	const int connections = 500;
	std::string board = "?game=skimtile&version=1.0&option=7";
	std::vector<std::string> targets;
	for(int i = 0; i < connections; i++)
	{
		if(i % 2)
			targets.push_back(
				"/qvnet2/leaderboards/insert.php" + board + "&mode=burst_up&name=B&score=" + std::to_string(i));
		else
			targets.push_back("/qvnet2/leaderboards/query.php" + board + "&mode=burst&limit=10");
	}
	std::vector<LoopbackExchange> exchanges = loopback_exchange_all(server.port, targets, 60);
	int unanswered = 0;
	for(int i = 0; i < connections; i++)
	{
		std::string body = loopback_body(exchanges[i]);
		QVNET_DATA *data = qvnet_get_data_from_reply(body.data(), body.size());
		bool right = data && !qvnet_is_error(data) && (i % 2 ? !strcmp(data->text, "ack\r\n") : data->count == 3);
		if(!right)
		{
			unanswered++;
			if(unanswered <= 5)
				ADD_FAILURE() << "connection " << i << " got: " << body.substr(0, 80);
		}
		qvnet_destroy_data(data);
	}
	EXPECT_EQ(unanswered, 0) << "of " << connections << " connections, within 60 s";
	std::vector<Row> uploaded = query("burst_up", 100);
	ASSERT_EQ(uploaded.size(), 100u);
	EXPECT_EQ(uploaded[0].score, (unsigned)connections - 1);
}

// Request targets the URL reader cannot take (a bracketed host left open or
// not an address) are answered 400 and logged in one line at most: a server
// without --verbose writes nothing, one with it a line per request.
TEST_F(LeaderboardServer, BrokenTargetsAnswer400WithoutATraceback)
{
	std::vector<std::string> targets = { "http://[::1/x", "http://::1]/qvnet2/leaderboards/query.php",
		"http://[::1/qvnet2/leaderboards/insert.php?game=skimtile&version=1.0&mode=m&option=7&name=A&score=1" };
	for(bool verbose : { false, true })
	{
		SCOPED_TRACE(verbose ? "verbose" : "quiet");
		std::string folder = make_temp_dir();
		ASSERT_FALSE(folder.empty());
		LEADERBOARD_SERVER own = {};
		own.log = folder + "/server.log";
		own.verbose = verbose;
		ASSERT_TRUE(leaderboard_server_start(&own, SKIMTILE_SOURCE_DIR "/tools/leaderboard_server.py"));
		std::vector<LoopbackExchange> exchanges = loopback_exchange_all(own.port, targets, 30);
		for(size_t i = 0; i < exchanges.size(); i++)
			EXPECT_EQ(loopback_status(exchanges[i]), 400) << targets[i] << ": " << exchanges[i].reply.substr(0, 80);
		// The server goes on answering.
		std::string url = own.base + "/qvnet2/leaderboards/query.php";
		QVNET_LEADERBOARD *board = qvnet_get_leaderboard(url.c_str(), "skimtile", "1.0", "m", "7", 10, false);
		EXPECT_NE(board, nullptr);
		qvnet_destroy_leaderboard(board);
		leaderboard_server_stop(&own);
		std::string log = slurp(own.log);
		EXPECT_EQ(log.find("Traceback"), std::string::npos) << log;
		size_t lines = (size_t)std::count(log.begin(), log.end(), '\n');
		EXPECT_EQ(lines, verbose ? targets.size() + 1 : 0u) << log;
		remove_tree(folder);
	}
}

// A request head over 64 KB is refused whether it comes in one large read or
// in many lines; one just under the limit is answered.
TEST_F(LeaderboardServer, RefusesHeadsOverTheLimitHoweverTheyArrive)
{
	std::string line = "GET /qvnet2/leaderboards/query.php?game=skimtile&version=1.0&mode=heads&option=7&limit=10"
					   " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
	std::string many_lines;
	for(int i = 0; i < 110; i++)
		many_lines += "X-Pad-" + std::to_string(i) + ": " + std::string(1000, 'p') + "\r\n";
	struct
	{
		const char *what;
		std::string request;
		int status;
	} cases[] = {
		{ "110 KB in one header", line + "X-Pad: " + std::string(110 * 1024, 'p') + "\r\n\r\n", 431 },
		{ "110 KB in many headers", line + many_lines + "\r\n", 431 },
		{ "60 KB", line + "X-Pad: " + std::string(60 * 1024, 'p') + "\r\n\r\n", 200 },
	};
	std::vector<std::string> requests;
	for(const auto &c : cases)
		requests.push_back(c.request);
	std::vector<LoopbackExchange> exchanges = loopback_exchange_requests(server.port, requests, 30);
	for(size_t i = 0; i < exchanges.size(); i++)
		EXPECT_EQ(loopback_status(exchanges[i]), cases[i].status) << cases[i].what;
}
