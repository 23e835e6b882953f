// Our leaderboard server (tools/leaderboard_server.py), started on a free
// loopback port and spoken to through the online client: ordering both ways,
// limits, boards kept apart, stored texts echoed (line ends stripped, SQL left
// as text), control characters refused, sizes bounded and malformed requests
// refused, scores no game can send refused and left out of a board, repeated
// uploads stored once, one name's rows capped at its best, one address's
// uploads bounded per minute, damaged stored rows left out, a tied board read
// as cheaply as a small one, an older board file brought up to date (and a
// second server waiting while another one does it); and over raw
// connections: idle and trickling connections closed, broken targets and
// oversized heads refused without a traceback, a burst of hundreds of
// connections all answered.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "leaderboards.h"
#include "qvf/leaderboard.h"
#include "qvf/qvnet.h"
#include "support/files.h"
#include "support/leaderboard_server.h"
#include "support/loopback_burst.h"
#include "support/program.h"

// A board row, its score as the game reads it (the score transform undone).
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
static const char *const SERVER_SCRIPT = SKIMTILE_SOURCE_DIR "/tools/leaderboard_server.py";

// The stored value of a game's score, as the game sends it.
static unsigned int sent(int score)
{
	return sk_encode_leaderboard_score(score);
}

class LeaderboardServer : public ::testing::Test
{
  protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(qvnet_initialize());
		ASSERT_TRUE(leaderboard_server_start(&server, SERVER_SCRIPT));
	}
	static void TearDownTestSuite() { leaderboard_server_stop(&server); }

	std::string insert_url() const { return server.base + "/qvnet2/leaderboards/insert.php"; }
	std::string query_url() const { return server.base + "/qvnet2/leaderboards/query.php"; }

	// A game's score, sent as the game sends it.
	bool upload(const char *mode, const std::string &name, unsigned int score, const char *extra = "",
		const char *game = "skimtile", const char *version = "1.0", const char *option = "7")
	{
		return qvnet_upload_score(
			insert_url().c_str(), game, version, mode, option, name.c_str(), sent((int)score), extra);
	}

	// A stored value of the caller's; what the server made of it.
	int upload_stored(const char *mode, const std::string &name, unsigned int stored)
	{
		return qvnet_upload_score_result(insert_url().c_str(), "skimtile", "1.0", mode, "7", name.c_str(), stored, "");
	}

	// The board's rows with the scores as the game reads them; one row named
	// "(failed)" when the query failed.
	std::vector<Row> query(const char *mode, int rows = 10, bool ascend = false, const char *game = "skimtile",
		const char *version = "1.0", const char *option = "7")
	{
		std::vector<Row> result;
		QVNET_LEADERBOARD *board =
			qvnet_get_leaderboard(query_url().c_str(), game, version, mode, option, rows, ascend);
		if(!board)
			return { { "(failed)", 0, "" } };
		for(int i = 0; i < board->entries; i++)
			result.push_back(
				{ board->entry[i]->name, sk_decode_leaderboard_score(board->entry[i]->score), board->entry[i]->extra });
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

TEST_F(LeaderboardServer, OrdersScoresBothWays)
{
	const unsigned int top = SK_LEADERBOARD_MAX_SCORE;
	unsigned int scores[] = { 5, top, 7, 0, 1000000 };
	for(unsigned int score : scores)
		ASSERT_TRUE(upload("order", "P" + std::to_string(score), score));
	std::vector<Row> down = { { "P" + std::to_string(top), top, "" }, { "P1000000", 1000000, "" }, { "P7", 7, "" },
		{ "P5", 5, "" }, { "P0", 0, "" } };
	EXPECT_EQ(query("order"), down);
	std::vector<Row> up(down.rbegin(), down.rend());
	EXPECT_EQ(query("order", 10, true), up);
	EXPECT_EQ(query("order", 2), std::vector<Row>(down.begin(), down.begin() + 2));
	EXPECT_EQ(query("order", 0), std::vector<Row>());
}

// The server takes only the values the game's score transform gives, the
// rule by which the game reads a board; any other is refused with an "Error"
// reply.
TEST_F(LeaderboardServer, RefusesScoresNoGameCanSend)
{
	const unsigned int top = sent((int)SK_LEADERBOARD_MAX_SCORE);
	struct
	{
		unsigned int stored;
		bool taken;
	} cases[] = {
		{ sent(0), true },
		{ sent(1), true },
		{ top, true },
		{ 0, false },
		{ sent(0) - 1, false },
		{ sent(1) - 1, false },
		{ sent(1) + 1, false },
		{ top + 7, false },
		{ 0x80000000u, false },
		{ 4294967295u, false },
	};
	std::vector<Row> taken;
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.stored);
		std::string name = "P" + std::to_string(c.stored);
		EXPECT_EQ(upload_stored("sendable", name, c.stored), c.taken ? QVNET_UPLOAD_TAKEN : QVNET_UPLOAD_REFUSED);
		if(c.taken)
			taken.push_back({ name, sk_decode_leaderboard_score(c.stored), "" });
	}
	std::sort(taken.begin(), taken.end(), [](const Row &a, const Row &b) { return a.score > b.score; });
	EXPECT_EQ(query("sendable"), taken);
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
	// A score a game sends, where the score is not what is wrong.
	std::string good = std::to_string(sent(1));
	std::vector<Pairs> inserts = {
		{ { "name", "A" }, { "score", good.c_str() } }, // no board at all
		{},                                             // no name, no score
		{ { "name", "A" } }, { { "name", "" }, { "score", good.c_str() } },
		{ { "name", "\r\n" }, { "score", good.c_str() } }, { { "name", "A" }, { "score", "abc" } },
		{ { "name", "A" }, { "score", "-1" } }, { { "name", "A" }, { "score", "4294967296" } },
		{ { "name", "A" }, { "score", "1.5" } }, { { "name", "A" }, { "score", "\xD9\xA3" } }, // a non-ASCII digit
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
	std::string score = "&score=" + std::to_string(sent(4000));
	for(const char *text : texts)
	{
		// Raw URLs: the client's escaping cannot send a NUL byte.
		std::string name = insert_url() + board + "&name=" + text + score;
		std::string extra = insert_url() + board + "&name=N" + score + "&extra=" + text;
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
	ASSERT_TRUE(store_row("stored", "EVIL%00X", sent(4000), ""));
	ASSERT_TRUE(store_row("stored", "BELL", sent(3000), "%07"));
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
	// Name, score and extra text of each damaged row, each above the good ones.
	std::string high[5];
	for(int i = 0; i < 5; i++)
		high[i] = std::to_string(sent(4000 + i));
	std::vector<std::string> damaged = {
		"CAST(X'FF41' AS TEXT)", high[1], "''", // name not UTF-8
		"'X'", high[2], "CAST(X'C3' AS TEXT)",  // extra not UTF-8
		"X'414243'", high[3], "''",             // name a BLOB
		"'Y'", high[4], "X'31'",                // extra a BLOB
		"'Z'", "'high'", "''",                  // score a text
		"'F'", high[0] + ".5", "''",            // score a fraction
		"'N'", "-5", "''",                      // score negative
		"'B'", "5000000000", "''",              // score past 32 bits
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

// Ten uploads of the highest numbers, which no game sends, would fill the top
// ten of a board that every reader then leaves empty: they are refused, and
// such rows stored before (by a server that took them) are left out before
// the query's limit, so the good rows behind them show.
TEST_F(LeaderboardServer, RowsNoGameCanSendNeverBlankABoard)
{
	for(unsigned int i = 0; i < 10; i++)
		EXPECT_EQ(upload_stored("vandal", "VANDAL", 4294967295u - i), QVNET_UPLOAD_REFUSED) << i;
	for(unsigned int score = 1; score <= 3; score++)
		ASSERT_TRUE(upload("vandal", "P" + std::to_string(score), score));
	std::vector<std::string> stored;
	for(unsigned int i = 0; i < 10; i++)
		stored.insert(stored.end(), { "'VANDAL'", std::to_string(4294967295u - i), "''" });
	// Between two values a game sends, and below the lowest.
	stored.insert(stored.end(), { "'ODD'", std::to_string(sent(9000) + 1), "''" });
	stored.insert(stored.end(), { "'LOW'", std::to_string(sent(0) - 7), "''" });
	ASSERT_TRUE(store_sql("vandal", stored));
	std::vector<Row> good = { { "P3", 3, "" }, { "P2", 2, "" }, { "P1", 1, "" } };
	EXPECT_EQ(query("vandal"), good);
	EXPECT_EQ(query("vandal", 2), std::vector<Row>(good.begin(), good.begin() + 2));
	EXPECT_EQ(query("vandal", 10, true), std::vector<Row>(good.rbegin(), good.rend()));
}

// The body of a GET of target from source (a loopback address of the
// caller's) to the server's port; "" when none came.
static std::string get_from(const char *source, int port, const std::string &target)
{
	int fd = socket(AF_INET, SOCK_STREAM, 0);
	if(fd < 0)
		return "";
	struct sockaddr_in address;
	memset(&address, 0, sizeof(address));
	address.sin_family = AF_INET;
	inet_pton(AF_INET, source, &address.sin_addr);
	struct timeval wait = { 10, 0 };
	setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
	std::string request = "GET " + target + " HTTP/1.0\r\n\r\n", reply;
	bool sent_whole = !bind(fd, (struct sockaddr *)&address, sizeof(address));
	address.sin_port = htons((unsigned short)port);
	inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
	sent_whole = sent_whole && !connect(fd, (struct sockaddr *)&address, sizeof(address))
		&& send(fd, request.data(), request.size(), MSG_NOSIGNAL) == (ssize_t)request.size();
	char buffer[4096];
	ssize_t got;
	while(sent_whole && (got = recv(fd, buffer, sizeof(buffer), 0)) > 0)
		reply.append(buffer, (size_t)got);
	close(fd);
	size_t body = reply.find("\r\n\r\n");
	return body == std::string::npos ? "" : reply.substr(body + 4);
}

// One address may upload so many times a minute (the server's option), however
// it varies the name; past that it is answered "Error" while queries and
// other addresses go on as before.
TEST_F(LeaderboardServer, BoundsWhatOneAddressUploadsInAMinute)
{
	LEADERBOARD_SERVER own = {};
	LEADERBOARD_SERVER_GUARD stop = { &own };
	own.uploads_per_minute = 5;
	ASSERT_TRUE(leaderboard_server_start(&own, SERVER_SCRIPT));
	std::string insert = own.base + "/qvnet2/leaderboards/insert.php";
	auto send = [&](const char *mode, int i)
	{
		return qvnet_upload_score_result(
			insert.c_str(), "skimtile", "1.0", mode, "7", ("N" + std::to_string(i)).c_str(), sent(i), "");
	};
	for(int i = 0; i < 5; i++)
		EXPECT_EQ(send("bound", i), QVNET_UPLOAD_TAKEN) << i;
	EXPECT_EQ(send("bound", 5), QVNET_UPLOAD_REFUSED);
	EXPECT_EQ(send("bound_other", 6), QVNET_UPLOAD_REFUSED);
	std::string url = own.base + "/qvnet2/leaderboards/query.php";
	QVNET_LEADERBOARD *board = qvnet_get_leaderboard(url.c_str(), "skimtile", "1.0", "bound", "7", 10, false);
	ASSERT_NE(board, nullptr);
	EXPECT_EQ(board->entries, 5);
	qvnet_destroy_leaderboard(board);
	// Another address has a minute of its own.
	std::string target = "/qvnet2/leaderboards/insert.php?game=skimtile&version=1.0&mode=bound&option=7&name=OTHER"
						 "&score="
		+ std::to_string(sent(7));
	EXPECT_EQ(get_from("127.0.0.2", own.port, target).compare(0, 3, "ack"), 0);
	leaderboard_server_stop(&own);

	// The minute slides, and the addresses of a minute ago are forgotten:
	// the server's own bound, on a clock of the test's.
	std::string script =
		"import sys\n"
		"sys.dont_write_bytecode = True\n"
		"sys.path.insert(0, sys.argv[1])\n"
		"import leaderboard_server as server\n"
		"bound = server.UploadBound(2)\n"
		"times = [('a', 0), ('a', 1), ('a', 2), ('b', 2), ('a', 59.5), ('a', 60.5), ('a', 60.6),"
		" ('a', 61.5)]\n"
		"said = ''.join('1' if bound.allow(peer, time) else '0' for peer, time in times)\n"
		"bound.allow('c', 500)\n"
		"said += ' %d' % len(bound.peers)\n"
		"said += ' ' + ''.join('1' if server.UploadBound(0).allow('a', 0) else '0' for i in range(3))\n"
		"open(sys.argv[2], 'w').write(said)\n";
	std::string said = server.folder + "/bound.txt";
	ASSERT_EQ(run_command({ "python3", "-c", script, SKIMTILE_SOURCE_DIR "/tools", said }), 0);
	EXPECT_EQ(slurp(said), "11010101 1 111");
}

// The work of a ten-row query, counted in SQLite's virtual-machine steps by
// the server's own query code, on a board of 30,000 rows tied on one score
// and on a board of 30 rows, both ways: the tie must not be read whole.
TEST_F(LeaderboardServer, ATiedBoardIsReadAsCheaplyAsASmallOne)
{
	// Each board's scores are ones a game sends (sys.argv[3] is the tied one,
	// the small board's are the first 30).
	std::string script = "import sys\n"
						 "sys.dont_write_bytecode = True\n"
						 "sys.path.insert(0, sys.argv[1])\n"
						 "import leaderboard_server as server\n"
						 "c = server.open_database(':memory:')\n"
						 "rows = [('tied', 'T%d' % i, int(sys.argv[3])) for i in range(30000)]\n"
						 "rows += [('small', 'S%d' % i, int(s)) for i, s in enumerate(sys.argv[4:])]\n"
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
						 "        reply = server.query(c, {'game': ['g'], 'version': ['v'], 'mode': [mode],"
						 " 'option': ['o'], 'limit': ['10'], 'ascend': [ascend]})\n"
						 "        counts.append(steps[0])\n"
						 "        counts.append(reply.count('\\r\\n name: '))\n"
						 "open(sys.argv[2], 'w').write(' '.join(map(str, counts)))\n";
	std::string counts_file = server.folder + "/steps.txt";
	std::vector<std::string> command = { "python3", "-c", script, SKIMTILE_SOURCE_DIR "/tools", counts_file,
		std::to_string(sent(1000)) };
	for(int i = 0; i < 30; i++)
		command.push_back(std::to_string(sent(i)));
	ASSERT_EQ(run_command(command), 0);
	std::string counts = slurp(counts_file);
	long tied_down = 0, small_down = 0, tied_up = 0, small_up = 0;
	int rows[4] = { 0, 0, 0, 0 };
	ASSERT_EQ(sscanf(counts.c_str(), "%ld %d %ld %d %ld %d %ld %d", &tied_down, &rows[0], &small_down, &rows[1],
				  &tied_up, &rows[2], &small_up, &rows[3]),
		8)
		<< counts;
	for(int shown : rows)
		EXPECT_EQ(shown, 10) << counts;
	// A few steps of slack on top of twice the small board's.
	EXPECT_LE(tied_down, 2 * small_down + 20) << "descending: " << counts;
	EXPECT_LE(tied_up, 2 * small_up + 20) << "ascending: " << counts;
}

// Writes a board file of the first layout (one index, repeated rows, a name
// with more than 100 rows) on the board "old": ANN 10 "x" three times, BEN 9,
// and HOG 1 to 105, as the game sends them.
static bool make_first_layout_file(const std::string &db)
{
	std::string script = "import sqlite3, sys\n"
						 "sent = lambda score: int(sys.argv[2]) + int(sys.argv[3]) * score\n"
						 "c = sqlite3.connect(sys.argv[1])\n"
						 "c.execute('CREATE TABLE scores (id INTEGER PRIMARY KEY,"
						 " game TEXT NOT NULL, version TEXT NOT NULL, mode TEXT NOT NULL, option TEXT NOT NULL,"
						 " name TEXT NOT NULL, score INTEGER NOT NULL, extra TEXT NOT NULL)')\n"
						 "c.execute('CREATE INDEX scores_board ON scores (game, version, mode, option, score)')\n"
						 "rows = [('ANN', sent(10), 'x')] * 3 + [('BEN', sent(9), '')]\n"
						 "rows += [('HOG', sent(s), '') for s in range(1, 106)]\n"
						 "c.executemany('INSERT INTO scores (game, version, mode, option, name, score, extra)"
						 " VALUES (\\'skimtile\\', \\'1.0\\', \\'old\\', \\'7\\', ?, ?, ?)', rows)\n"
						 "c.commit()\n";
	return run_command({ "python3", "-c", script, db, std::to_string(SK_LEADERBOARD_SCORE_OFFSET),
			   std::to_string(SK_LEADERBOARD_SCORE_MULTIPLIER) })
		== 0;
}

// The rows of the board "old" on the server at base, lowest first, as the
// game reads them.
static std::vector<Row> old_board(const std::string &base)
{
	std::string url = base + "/qvnet2/leaderboards/query.php";
	QVNET_LEADERBOARD *board = qvnet_get_leaderboard(url.c_str(), "skimtile", "1.0", "old", "7", 100, true);
	if(!board)
		return { { "(failed)", 0, "" } };
	std::vector<Row> rows;
	for(int i = 0; i < board->entries; i++)
		rows.push_back(
			{ board->entry[i]->name, sk_decode_leaderboard_score(board->entry[i]->score), board->entry[i]->extra });
	qvnet_destroy_leaderboard(board);
	return rows;
}

// The first layout's file once brought up to date: ANN once, and HOG's best
// 100 rows.
static void expect_up_to_date(const std::vector<Row> &rows)
{
	ASSERT_EQ(rows.size(), 100u);
	EXPECT_EQ(std::vector<Row>(rows.begin(), rows.begin() + 4),
		std::vector<Row>({ { "HOG", 6, "" }, { "HOG", 7, "" }, { "HOG", 8, "" }, { "BEN", 9, "" } }));
	EXPECT_EQ(std::count(rows.begin(), rows.end(), Row{ "ANN", 10, "x" }), 1);
}

// A board file of the first layout is brought up to date in place when the
// server opens it.
TEST_F(LeaderboardServer, BringsAnOlderBoardFileUpToDate)
{
	std::string folder = make_temp_dir();
	ASSERT_FALSE(folder.empty());
	std::string db = folder + "/old.db";
	ASSERT_TRUE(make_first_layout_file(db));
	LEADERBOARD_SERVER old = {};
	LEADERBOARD_SERVER_GUARD stop = { &old };
	old.db = db;
	ASSERT_TRUE(leaderboard_server_start(&old, SERVER_SCRIPT));
	expect_up_to_date(old_board(old.base));
	// The file takes uploads under the current rules.
	std::string insert = old.base + "/qvnet2/leaderboards/insert.php";
	EXPECT_TRUE(qvnet_upload_score(insert.c_str(), "skimtile", "1.0", "old", "7", "ANN", sent(10), "x"));
	EXPECT_TRUE(qvnet_upload_score(insert.c_str(), "skimtile", "1.0", "old", "7", "HOG", sent(1), ""));
	std::vector<Row> rows = old_board(old.base);
	ASSERT_EQ(rows.size(), 100u);
	EXPECT_EQ(rows[0], (Row{ "HOG", 6, "" }));
	leaderboard_server_stop(&old);
	remove_tree(folder);
}

// Holds the board file's write lock, as a first server bringing it up to
// date holds it: drops the repeated rows and HOG's weakest, creates `held`,
// and finishes (a layout of 1 written) once `release` exists. Its pid.
static pid_t hold_board_file(const std::string &db, const std::string &held, const std::string &release)
{
	std::string script = "import os, sqlite3, sys, time\n"
						 "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
						 "c.execute('PRAGMA journal_mode=WAL')\n"
						 "c.execute('BEGIN IMMEDIATE')\n"
						 "c.execute('DELETE FROM scores WHERE id NOT IN (SELECT MIN(id) FROM scores"
						 " GROUP BY game, version, mode, option, name, score, extra)')\n"
						 "c.execute('DELETE FROM scores WHERE name = \\'HOG\\' AND id NOT IN (SELECT id FROM scores"
						 " WHERE name = \\'HOG\\' ORDER BY score DESC LIMIT 100)')\n"
						 "open(sys.argv[2], 'w').close()\n"
						 "while not os.path.exists(sys.argv[3]):\n"
						 "    time.sleep(0.02)\n"
						 "c.execute('PRAGMA user_version = 1')\n"
						 "c.execute('COMMIT')\n";
	pid_t pid = fork();
	if(pid == 0)
	{
		execlp("python3", "python3", "-c", script.c_str(), db.c_str(), held.c_str(), release.c_str(), (char *)NULL);
		_exit(127);
	}
	return pid;
}

// Lets the holder of a board file finish and waits for it, however the test
// leaves its scope.
struct HOLDER_GUARD
{
	pid_t pid;
	std::string release;
	~HOLDER_GUARD()
	{
		spit(release, "");
		if(pid > 0)
			waitpid(pid, NULL, 0);
	}
};

// Waits up to `seconds` for test() to hold.
static bool wait_for(double seconds, const std::function<bool()> &test)
{
	double end = loopback_now() + seconds;
	while(!test())
	{
		if(loopback_now() > end)
			return false;
		usleep(20000);
	}
	return true;
}

// Makes a boards file of the first layout in a fresh folder and has another
// process hold it in a write transaction, as while that one brings it up to
// date, until `first` lets it go; `second` is set up as a server on the same
// file, its log beside it. False when the holder did not take the file.
static bool hold_a_first_layout_file(std::string *folder, HOLDER_GUARD *first, LEADERBOARD_SERVER *second)
{
	*folder = make_temp_dir();
	if(folder->empty())
		return false;
	std::string db = *folder + "/old.db", held = *folder + "/held";
	first->release = *folder + "/release";
	if(!make_first_layout_file(db))
		return false;
	first->pid = hold_board_file(db, held, first->release);
	if(first->pid <= 0 || !wait_for(30, [&] { return file_exists(held); }))
		return false;
	second->db = db;
	second->log = *folder + "/second.log";
	return true;
}

// A second server started on a file that another is bringing up to date
// says so in one line and waits for it to finish, then serves the file as
// the first left it.
TEST_F(LeaderboardServer, ASecondServerWaitsForTheFileBeingBroughtUpToDate)
{
	std::string folder;
	HOLDER_GUARD first = { 0, "" };
	LEADERBOARD_SERVER second = {};
	LEADERBOARD_SERVER_GUARD stop = { &second };
	ASSERT_TRUE(hold_a_first_layout_file(&folder, &first, &second));
	bool started = false;
	std::thread starting([&] { started = leaderboard_server_start(&second, SERVER_SCRIPT); });
	bool told = wait_for(15, [&] { return slurp(second.log).find("in use") != std::string::npos; });
	spit(first.release, "");
	starting.join();
	int status = -1;
	waitpid(first.pid, &status, 0);
	first.pid = 0;
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
	EXPECT_TRUE(told) << slurp(second.log);
	ASSERT_TRUE(started) << slurp(second.log);
	expect_up_to_date(old_board(second.base));
	leaderboard_server_stop(&second);
	std::string log = slurp(second.log);
	EXPECT_EQ(log.find("Traceback"), std::string::npos) << log;
	EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
	remove_tree(folder);
}

// When the file stays in use longer than the server waits, it says so in one
// line, without a traceback, and ends.
TEST_F(LeaderboardServer, ASecondServerSaysInOneLineThatTheFileIsInUse)
{
	std::string folder;
	HOLDER_GUARD first = { 0, "" };
	LEADERBOARD_SERVER second = {};
	LEADERBOARD_SERVER_GUARD stop = { &second };
	ASSERT_TRUE(hold_a_first_layout_file(&folder, &first, &second));
	second.options = { "--lock-wait", "0.5" };
	EXPECT_FALSE(leaderboard_server_start(&second, SERVER_SCRIPT));
	spit(first.release, "");
	waitpid(first.pid, NULL, 0);
	first.pid = 0;
	std::string log = slurp(second.log);
	EXPECT_NE(log.find("in use"), std::string::npos) << log;
	EXPECT_EQ(log.find("Traceback"), std::string::npos) << log;
	EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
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
				"/qvnet2/leaderboards/insert.php" + board + "&mode=burst_up&name=B&score=" + std::to_string(sent(i)));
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
		ASSERT_TRUE(leaderboard_server_start(&own, SERVER_SCRIPT));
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
