// Our leaderboard server (tools/leaderboard_server.py), started on a free
// loopback port and spoken to through the online client: unsigned ordering
// both ways, limits, boards kept apart, stored texts echoed (line ends
// stripped, SQL left as text), sizes bounded and malformed requests refused.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "qvf/leaderboard.h"
#include "qvf/qvnet.h"
#include "support/leaderboard_server.h"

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
