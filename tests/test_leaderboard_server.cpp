// Our leaderboard server (tools/leaderboard_server.py), started on a free
// loopback port and spoken to through the online client: unsigned ordering
// both ways, limits, boards kept apart, stored texts echoed (line ends
// stripped, SQL left as text), control characters refused, sizes bounded and
// malformed requests refused; and over raw connections: idle and trickling
// connections closed, a burst of hundreds of connections all answered.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "qvf/leaderboard.h"
#include "qvf/qvnet.h"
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
