// The game's leaderboard upload and download: the score transform and the
// reading of best-word rows; the round trip against our server for every mode
// and both parts; failures (no address, refused, hang-up, 500, garbage, an
// "Error" reply, a sign-in page, a redirect, too slow) giving the failure
// events with the pending bits kept while ticks go on; partial uploads and
// retries; an answer lost after the server stored the row; rows no game can
// have sent left out of a board; what travels on the wire; the worker's copy;
// the order of two requests; quitting mid-request; giving up a request the
// server never answers.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <functional>
#include <string>
#include <vector>

#include "board.h"
#include "data.h"
#include "dictionary.h"
#include "game.h"
#include "leaderboards.h"
#include "profile.h"
#include "skimtile.h"
#include "qvf/qvf.h"
#include "qvf/qvnet.h"
#include "support/leaderboard_server.h"

static LEADERBOARD_SERVER server;
static const unsigned long checksum = 123456;

static const int score_bit[4] = { SK_PROFILE_FLAG_SCORE_STORY, SK_PROFILE_FLAG_SCORE_CASUAL,
	SK_PROFILE_FLAG_SCORE_PUZZLE, SK_PROFILE_FLAG_SCORE_GURU };
static const int word_bit[4] = { SK_PROFILE_FLAG_WORD_STORY, SK_PROFILE_FLAG_WORD_CASUAL, SK_PROFILE_FLAG_WORD_PUZZLE,
	SK_PROFILE_FLAG_WORD_GURU };

static double seconds(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

static void set_server(const std::string &address)
{
	al_set_config_value(qvf_config, SK_LEADERBOARD_SETTINGS_SECTION, SK_LEADERBOARD_SETTINGS_KEY, address.c_str());
}

static int word(const char *text)
{
	int index = sk_word_in_dictionary(sk_dictionary, text);
	EXPECT_GE(index, 0) << text;
	return index;
}

// One finished game of the first player (profile 1, "ALICE").
static void set_game(int mode, int score, const std::vector<const char *> &words, int leftover = 0)
{
	memset(&sk_game, 0, sizeof(sk_game));
	sk_game.mode = mode;
	sk_game.leftover_tiles = leftover;
	SK_PLAYER *player = &sk_game.player[0];
	player->profile = 1;
	player->score = score;
	for(const char *text : words)
		player->words[player->words_count++] = word(text);
	sk_fill_game_upload();
}

static SK_PROFILE *alice(void)
{
	return &sk_profiles->profile[1];
}

// A worker's result: its event (0 for none in time), the ticks the caller
// went on with while it waited (each a look at the queue and a rest), and the
// seconds it waited.
struct Outcome
{
	ALLEGRO_EVENT_TYPE type;
	int ticks;
	double seconds;
};

static Outcome wait_result(double timeout = 40.0)
{
	Outcome outcome = { 0, 0, 0.0 };
	double start = seconds(), end = start + timeout;
	ALLEGRO_EVENT event;
	while(seconds() < end)
	{
		if(al_get_next_event(sk_async_queue, &event))
		{
			EXPECT_TRUE(sk_take_leaderboard_event(&event));
			outcome.type = event.type;
			outcome.seconds = seconds() - start;
			return outcome;
		}
		outcome.ticks++;
		al_rest(1.0 / 60.0);
	}
	return outcome;
}

static std::string event_name(ALLEGRO_EVENT_TYPE type)
{
	if(!type)
		return "none";
	std::string name;
	for(int shift = 24; shift >= 0; shift -= 8)
		name += (char)((type >> shift) & 0xFF);
	return name;
}

class Leaderboards : public ::testing::Test
{
  protected:
	FAKE_HTTP fake;

	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(sk_open_async_queue());
		ASSERT_TRUE(qvnet_initialize());
		sk_dictionary = sk_load_dictionary(SKIMTILE_SOURCE_DIR "/data/misc/dictionary.txt");
		ASSERT_NE(sk_dictionary, nullptr);
		sk_dictionary_checksum = checksum;
		qvf_config = al_create_config();
		ASSERT_TRUE(leaderboard_server_start(&server, SKIMTILE_SOURCE_DIR "/tools/leaderboard_server.py"));
	}

	static void TearDownTestSuite()
	{
		leaderboard_server_stop(&server);
		al_destroy_config(qvf_config);
		qvf_config = NULL;
		sk_destroy_dictionary(sk_dictionary);
		sk_dictionary = NULL;
		sk_close_async_queue();
		qvnet_shutdown();
	}

	void SetUp() override
	{
		fake.socket = -1;
		sk_profiles = sk_create_profiles();
		ASSERT_NE(sk_profiles, nullptr);
		sk_clear_profile(alice());
		strcpy(alice()->name, "ALICE");
		sk_profiles->count = 2;
		sk_leaderboard_upload_flags = 0;
		sk_leaderboard_thread_counter = 0;
		sk_leaderboard_type = 0;
		sk_leaderboard_mode = 0;
		sk_dictionary_checksum = checksum;
		set_server(server.base);
	}

	void TearDown() override
	{
		leaderboard_settle_workers();
		fake_http_stop(&fake);
		sk_destroy_profiles(sk_profiles);
		sk_profiles = NULL;
		qvnet_timeout = 10;
	}

  public:
	void use_fake(int behaviour, int status, const std::string &body, int delay = 0)
	{
		ASSERT_TRUE(fake_http_start(&fake, behaviour, status, body, delay));
		set_server(fake.base);
	}

  protected:
	ALLEGRO_EVENT_TYPE upload(bool manual = false)
	{
		EXPECT_TRUE(sk_upload_scores(manual));
		return wait_result().type;
	}

	ALLEGRO_EVENT_TYPE download(int type, int mode)
	{
		sk_leaderboard_type = type;
		sk_leaderboard_mode = mode;
		EXPECT_TRUE(sk_download_scores());
		return wait_result().type;
	}
};

TEST(LeaderboardScores, TransformStaysBelow2To31AndDecodes)
{
	struct
	{
		int score;
		unsigned int decoded;
	} cases[] = {
		{ 0, 0 },
		{ 1, 1 },
		{ 123456, 123456 },
		{ (int)SK_LEADERBOARD_MAX_SCORE, SK_LEADERBOARD_MAX_SCORE },
		{ (int)SK_LEADERBOARD_MAX_SCORE + 1, SK_LEADERBOARD_MAX_SCORE },
		{ 0x7FFFFFFF, SK_LEADERBOARD_MAX_SCORE },
		{ -5, 0 },
		{ -0x7FFFFFFF - 1, 0 },
	};
	for(const auto &c : cases)
	{
		unsigned int stored = sk_encode_leaderboard_score(c.score);
		EXPECT_LT(stored, 0x80000000u) << c.score;
		EXPECT_NE(stored, QVNET_NO_SCORE);
		EXPECT_EQ(sk_decode_leaderboard_score(stored), c.decoded) << c.score;
	}
	// Stored values no upload makes decode without faults, in unsigned 32-bit
	// arithmetic (a value below the offset wraps round).
	EXPECT_EQ(sk_decode_leaderboard_score(0), (0u - SK_LEADERBOARD_SCORE_OFFSET) / SK_LEADERBOARD_SCORE_MULTIPLIER);
	EXPECT_EQ(sk_decode_leaderboard_score(QVNET_NO_SCORE),
		(QVNET_NO_SCORE - SK_LEADERBOARD_SCORE_OFFSET) / SK_LEADERBOARD_SCORE_MULTIPLIER);
}

TEST_F(Leaderboards, BestWordRowsAreRangeChecked)
{
	std::string last = std::to_string(sk_dictionary->count - 1);
	std::string past = std::to_string(sk_dictionary->count);
	struct
	{
		std::string extra;
		int index;
	} cases[] = {
		{ "0", 0 },
		{ "42", 42 },
		{ last, sk_dictionary->count - 1 },
		{ past, -1 },
		{ "-1", -1 },
		{ "", -1 },
		{ "12x", -1 },
		{ " 5", -1 },
		{ "5 ", -1 },
		{ "5 6", -1 },
		{ "99999999999999999999", -1 },
	};
	for(const auto &c : cases)
	{
		QVNET_LEADERBOARD_ENTRY entry;
		memset(&entry, 0, sizeof(entry));
		snprintf(entry.extra, sizeof(entry.extra), "%s", c.extra.c_str());
		EXPECT_EQ(sk_leaderboard_entry_word(&entry), c.index) << c.extra;
	}
	EXPECT_EQ(sk_leaderboard_entry_word(NULL), -1);
}

TEST_F(Leaderboards, ServerAddressFromTheSettings)
{
	char url[64];
	set_server("http://example.org:81/");
	ASSERT_TRUE(sk_leaderboard_server_url(SK_LEADERBOARD_QUERY_PATH, url, sizeof(url)));
	EXPECT_STREQ(url, "http://example.org:81/qvnet2/leaderboards/query.php");
	set_server("http://example.org/boards");
	ASSERT_TRUE(sk_leaderboard_server_url(SK_LEADERBOARD_INSERT_PATH, url, sizeof(url)));
	EXPECT_STREQ(url, "http://example.org/boards/qvnet2/leaderboards/insert.php");
	set_server("");
	EXPECT_FALSE(sk_leaderboard_server_url(SK_LEADERBOARD_QUERY_PATH, url, sizeof(url)));
	set_server("http://a-very-long-host-name.example.org:8080");
	EXPECT_FALSE(sk_leaderboard_server_url(SK_LEADERBOARD_QUERY_PATH, url, sizeof(url)));
}

TEST_F(Leaderboards, RoundTripEveryModeBothParts)
{
	const char *words[4] = { "CAT", "ZEBRA", "JUMBO", "QUIZ" };
	for(int mode = 0; mode < 4; mode++)
	{
		SCOPED_TRACE(mode);
		int score = 1000 * (mode + 1) + 7;
		int best = word(words[mode]);
		int points = sk_game_figure_total_points(best);
		set_game(mode, score, { words[mode] }, mode == SK_GAME_TYPE_PUZZLE ? 4 : 0);
		alice()->high_score[mode] = score;
		alice()->best_word[mode] = best;
		alice()->flags = score_bit[mode] | word_bit[mode] | SK_PROFILE_FLAG_TUTORIAL;
		sk_leaderboard_upload_flags = 0;
		ASSERT_EQ(event_name(upload()), "trus");
		EXPECT_EQ(alice()->flags, SK_PROFILE_FLAG_TUTORIAL);
		EXPECT_EQ(sk_leaderboard_upload_flags, SK_LEADERBOARD_UPLOADED_SCORE | SK_LEADERBOARD_UPLOADED_WORD);

		ASSERT_EQ(event_name(download(0, mode)), "trds");
		ASSERT_NE(sk_leaderboard, nullptr);
		ASSERT_EQ(sk_leaderboard->entries, 1);
		const QVNET_LEADERBOARD_ENTRY *row = sk_leaderboard->entry[0];
		EXPECT_STREQ(row->name, "ALICE");
		EXPECT_EQ(sk_decode_leaderboard_score(row->score), (unsigned)score);
		EXPECT_STREQ(row->extra, mode == SK_GAME_TYPE_PUZZLE ? "4" : "");
		EXPECT_STREQ(sk_leaderboard->mode, sk_leaderboard_board_name[mode]);

		ASSERT_EQ(event_name(download(1, mode)), "trds");
		ASSERT_NE(sk_leaderboard, nullptr);
		ASSERT_EQ(sk_leaderboard->entries, 1);
		row = sk_leaderboard->entry[0];
		EXPECT_STREQ(row->name, "ALICE");
		EXPECT_EQ(sk_leaderboard_entry_word(row), best);
		EXPECT_EQ(sk_decode_leaderboard_score(row->score), (unsigned)points);
	}
	EXPECT_EQ(sk_leaderboard_thread_counter, 0);
}

// A board reply of one row holding ALICE's score of 500.
static std::string alice_board(void)
{
	return "leaderboard\r\n\r\n name: ALICE\r\n score: " + std::to_string(sk_encode_leaderboard_score(500))
		+ "\r\n extra: \r\n\r\n";
}

TEST_F(Leaderboards, FailuresKeepThePendingBits)
{
	struct Fault
	{
		const char *what;
		std::function<void(Leaderboards *)> set_up;
		size_t requests; // the upload's requests the fake saw; 0: no fake
	} faults[] = {
		{ "no address", [](Leaderboards *) { set_server(""); }, 0 },
		{ "no key",
			[](Leaderboards *)
			{ al_remove_config_key(qvf_config, SK_LEADERBOARD_SETTINGS_SECTION, SK_LEADERBOARD_SETTINGS_KEY); },
			0 },
		{ "refused", [](Leaderboards *) { set_server(refused_base()); }, 0 },
		{ "hang-up", [](Leaderboards *t) { t->use_fake(FAKE_HTTP_HANG_UP, 200, ""); }, 6 },
		{ "500", [](Leaderboards *t) { t->use_fake(FAKE_HTTP_ANSWER, 500, "ack\r\n"); }, 6 },
		{ "garbage", [](Leaderboards *t) { t->use_fake(FAKE_HTTP_ANSWER, 200, "<html>hello</html>"); }, 6 },
		// The server refused the score: trying again gets the same answer.
		{ "error reply", [](Leaderboards *t) { t->use_fake(FAKE_HTTP_ANSWER, 200, "Error: board closed"); }, 2 },
		{ "not a table", [](Leaderboards *t) { t->use_fake(FAKE_HTTP_ANSWER, 200, "name: x\r\nscore: 1\r\n"); }, 6 },
		// What a network that wants its players to sign in first answers.
		{ "sign-in page", [](Leaderboards *t) { t->use_fake(FAKE_HTTP_ANSWER, 200, fake_login_page()); }, 6 },
		{ "302 with ack", [](Leaderboards *t) { t->use_fake(FAKE_HTTP_ANSWER, 302, "ack\r\n"); }, 6 },
		{ "302 with a board", [](Leaderboards *t) { t->use_fake(FAKE_HTTP_ANSWER, 302, alice_board()); }, 6 },
		{ "empty lines", [](Leaderboards *t) { t->use_fake(FAKE_HTTP_ANSWER, 200, "\r\n\r\n\r\n\r\n"); }, 6 },
	};
	for(const Fault &fault : faults)
	{
		SCOPED_TRACE(fault.what);
		set_server(server.base);
		fault.set_up(this);
		set_game(SK_GAME_TYPE_CASUAL, 500, { "ZEBRA" });
		alice()->high_score[1] = 500;
		alice()->best_word[1] = word("ZEBRA");
		alice()->flags = SK_PROFILE_FLAG_SCORE_CASUAL | SK_PROFILE_FLAG_WORD_CASUAL;
		sk_leaderboard_upload_flags = 0;
		EXPECT_EQ(event_name(upload()), "truf");
		EXPECT_EQ(alice()->flags, SK_PROFILE_FLAG_SCORE_CASUAL | SK_PROFILE_FLAG_WORD_CASUAL);
		EXPECT_EQ(sk_leaderboard_upload_flags, 0);
		if(fault.requests)
		{
			EXPECT_EQ(fake_http_targets(&fake).size(), fault.requests);
		}
		EXPECT_EQ(event_name(download(0, 1)), "trdf");
		EXPECT_EQ(sk_leaderboard, nullptr);
		EXPECT_EQ(sk_leaderboard_thread_counter, 0);
		fake_http_stop(&fake);
	}
}

// A server that writes more after its "ack" (a second line of its own) has
// taken the score: each part goes once and counts as sent.
TEST_F(Leaderboards, AnAckFollowedByMoreCountsAsSent)
{
	use_fake(FAKE_HTTP_ANSWER, 200, "ack\r\nstored as row 12\r\n");
	set_game(SK_GAME_TYPE_CASUAL, 500, { "ZEBRA" });
	alice()->high_score[1] = 500;
	alice()->best_word[1] = word("ZEBRA");
	alice()->flags = SK_PROFILE_FLAG_SCORE_CASUAL | SK_PROFILE_FLAG_WORD_CASUAL;
	EXPECT_EQ(event_name(upload()), "trus");
	EXPECT_EQ(fake_http_targets(&fake).size(), 2u);
	EXPECT_EQ(alice()->flags, 0);
	EXPECT_EQ(sk_leaderboard_upload_flags, SK_LEADERBOARD_UPLOADED_SCORE | SK_LEADERBOARD_UPLOADED_WORD);
}

TEST_F(Leaderboards, SlowServerNeverBlocksTheTicks)
{
	qvnet_timeout = 1;
	use_fake(FAKE_HTTP_SLOW, 200, "ack\r\n", 1500);
	set_game(SK_GAME_TYPE_GURU, 300, { "ZEBRA" });
	alice()->high_score[3] = 300;
	alice()->best_word[3] = word("ZEBRA");
	alice()->flags = SK_PROFILE_FLAG_SCORE_GURU | SK_PROFILE_FLAG_WORD_GURU;
	ASSERT_TRUE(sk_upload_scores(false));
	EXPECT_TRUE(al_is_event_queue_empty(sk_async_queue));
	Outcome outcome = wait_result();
	EXPECT_EQ(event_name(outcome.type), "truf");
	// Three tries of each part, each cut off after a second, while the ticks
	// went on: how many ticks fit into those seconds is the machine's speed's.
	EXPECT_GT(outcome.ticks, 0);
	EXPECT_GT(outcome.seconds, 4.0);
	EXPECT_EQ(alice()->flags, SK_PROFILE_FLAG_SCORE_GURU | SK_PROFILE_FLAG_WORD_GURU);
	EXPECT_EQ(fake_http_targets(&fake).size(), 6u);

	sk_leaderboard_type = 0;
	sk_leaderboard_mode = 3;
	ASSERT_TRUE(sk_download_scores());
	outcome = wait_result();
	EXPECT_EQ(event_name(outcome.type), "trdf");
	EXPECT_GT(outcome.ticks, 0);
	EXPECT_GT(outcome.seconds, 0.5);
}

TEST_F(Leaderboards, PartialUploadAndRetrySendOnlyWhatIsMissing)
{
	use_fake(FAKE_HTTP_ANSWER, 200, "ack\r\n");
	fake_http_refuse(&fake, "mode=casual&");
	set_game(SK_GAME_TYPE_CASUAL, 800, { "ZEBRA" });
	alice()->high_score[1] = 800;
	alice()->best_word[1] = word("ZEBRA");
	alice()->flags = SK_PROFILE_FLAG_SCORE_CASUAL | SK_PROFILE_FLAG_WORD_CASUAL;
	EXPECT_EQ(event_name(upload()), "trup");
	EXPECT_EQ(alice()->flags, SK_PROFILE_FLAG_SCORE_CASUAL);
	EXPECT_EQ(sk_leaderboard_upload_flags, SK_LEADERBOARD_UPLOADED_WORD);
	std::vector<std::string> targets = fake_http_targets(&fake);
	ASSERT_EQ(targets.size(), 4u);
	for(int i = 0; i < 3; i++)
		EXPECT_NE(targets[i].find("mode=casual&"), std::string::npos);
	EXPECT_NE(targets[3].find("mode=best_word_casual&"), std::string::npos);

	// RETRY keeps the flags: only the score goes again.
	fake_http_refuse(&fake, "");
	EXPECT_EQ(event_name(upload()), "trus");
	targets = fake_http_targets(&fake);
	ASSERT_EQ(targets.size(), 5u);
	EXPECT_NE(targets[4].find("mode=casual&"), std::string::npos);
	EXPECT_EQ(alice()->flags, 0);
	EXPECT_EQ(sk_leaderboard_upload_flags, SK_LEADERBOARD_UPLOADED_SCORE | SK_LEADERBOARD_UPLOADED_WORD);
}

TEST_F(Leaderboards, NoWordMadeCountsTheWordPartOnce)
{
	use_fake(FAKE_HTTP_ANSWER, 500, "");
	set_game(SK_GAME_TYPE_STORY, 10, {});
	alice()->flags = SK_PROFILE_FLAG_SCORE_STORY;
	EXPECT_EQ(event_name(upload()), "trup");
	EXPECT_EQ(fake_http_targets(&fake).size(), 3u);
	EXPECT_EQ(alice()->flags, SK_PROFILE_FLAG_SCORE_STORY);
	EXPECT_EQ(sk_leaderboard_upload_flags, 0);
}

TEST_F(Leaderboards, ManualUploadsSendWhatTheProfileOwes)
{
	use_fake(FAKE_HTTP_ANSWER, 200, "ack\r\n");
	set_game(SK_GAME_TYPE_PUZZLE, 900, { "JUMBO" });
	alice()->flags = 0;
	EXPECT_EQ(event_name(upload(true)), "trus");
	EXPECT_TRUE(fake_http_targets(&fake).empty());

	alice()->high_score[2] = 900;
	alice()->best_word[2] = word("JUMBO");
	alice()->flags = SK_PROFILE_FLAG_WORD_PUZZLE;
	sk_leaderboard_upload_flags = SK_LEADERBOARD_UPLOADED_SCORE | SK_LEADERBOARD_UPLOADED_WORD;
	EXPECT_EQ(event_name(upload(true)), "trus");
	std::vector<std::string> targets = fake_http_targets(&fake);
	ASSERT_EQ(targets.size(), 1u);
	EXPECT_NE(targets[0].find("mode=best_word_puzzle&"), std::string::npos);
	EXPECT_EQ(alice()->flags, 0);
}

TEST_F(Leaderboards, OnlyWhatMatchesTheProfileClearsItsBits)
{
	use_fake(FAKE_HTTP_ANSWER, 200, "ack\r\n");
	struct
	{
		const char *what;
		int stored_high_score;
		const char *stored_best_word; // NULL: none
		const char *game_word;
		int flags_after;
	} cases[] = {
		{ "equal", 400, "ZEBRA", "ZEBRA", 0 },
		{ "a weaker game", 5000, "ZEBRA", "ZEBRA", SK_PROFILE_FLAG_SCORE_GURU },
		{ "a weaker word", 400, "ZEBRA", "CAT", SK_PROFILE_FLAG_WORD_GURU },
		{ "no stored best word", 400, NULL, "CAT", SK_PROFILE_FLAG_WORD_GURU },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		set_game(SK_GAME_TYPE_GURU, 400, { c.game_word });
		alice()->high_score[3] = c.stored_high_score;
		alice()->best_word[3] = c.stored_best_word ? word(c.stored_best_word) : -1;
		alice()->flags = SK_PROFILE_FLAG_SCORE_GURU | SK_PROFILE_FLAG_WORD_GURU;
		sk_leaderboard_upload_flags = 0;
		EXPECT_EQ(event_name(upload()), "trus");
		EXPECT_EQ(alice()->flags, c.flags_after);
		EXPECT_EQ(sk_leaderboard_upload_flags, SK_LEADERBOARD_UPLOADED_SCORE | SK_LEADERBOARD_UPLOADED_WORD);
	}
}

// The server stores each row but every answer is cut short on the way back:
// the tries and RETRY send the same rows again, the server keeps one of each,
// and the profile still owes them until an answer comes through.
TEST_F(Leaderboards, AnAnswerLostAfterTheRowIsStoredLeavesOneRow)
{
	// A word list of its own keeps these boards apart from the other tests'.
	sk_dictionary_checksum = checksum + 1;
	ASSERT_TRUE(fake_http_start_cut_forward(&fake, server.port));
	set_server(fake.base);
	set_game(SK_GAME_TYPE_GURU, 2500, { "ZEBRA" });
	alice()->high_score[3] = 2500;
	alice()->best_word[3] = word("ZEBRA");
	const int owed = SK_PROFILE_FLAG_SCORE_GURU | SK_PROFILE_FLAG_WORD_GURU;
	alice()->flags = owed;
	EXPECT_EQ(event_name(upload()), "truf");
	EXPECT_EQ(fake_http_targets(&fake).size(), 6u);
	EXPECT_EQ(alice()->flags, owed);
	// RETRY, with the answers still lost.
	EXPECT_EQ(event_name(upload()), "truf");
	EXPECT_EQ(fake_http_targets(&fake).size(), 12u);
	EXPECT_EQ(alice()->flags, owed);

	set_server(server.base);
	EXPECT_EQ(event_name(upload()), "trus");
	EXPECT_EQ(alice()->flags, 0);
	for(int type = 0; type < 2; type++)
	{
		SCOPED_TRACE(type);
		ASSERT_EQ(event_name(download(type, 3)), "trds");
		ASSERT_NE(sk_leaderboard, nullptr);
		ASSERT_EQ(sk_leaderboard->entries, 1);
		EXPECT_STREQ(sk_leaderboard->entry[0]->name, "ALICE");
	}
	EXPECT_EQ(sk_decode_leaderboard_score(sk_leaderboard->entry[0]->score),
		(unsigned)sk_game_figure_total_points(word("ZEBRA")));
}

// A row whose score no game can have sent (unreadable, or no value of the
// score transform) is left out of the board instead of showing nonsense.
TEST_F(Leaderboards, RowsNoGameCanHaveSentAreLeftOut)
{
	auto row = [](const char *name, const std::string &score)
	{ return std::string(" name: ") + name + "\r\n score: " + score + "\r\n extra: \r\n\r\n"; };
	unsigned int alice_score = sk_encode_leaderboard_score(900), bob_score = sk_encode_leaderboard_score(100);
	std::string reply = "leaderboard\r\n\r\n" + row("NONE", "no score") + row("TOP", "4294967295")
		+ row("BIG", std::to_string(sk_encode_leaderboard_score((int)SK_LEADERBOARD_MAX_SCORE) + 7))
		+ row("ALICE", std::to_string(alice_score)) + row("ODD", std::to_string(alice_score - 1))
		+ row("LOW", std::to_string(SK_LEADERBOARD_SCORE_OFFSET - 1)) + row("BOB", std::to_string(bob_score))
		+ row("ZERO", std::to_string(sk_encode_leaderboard_score(0)));
	use_fake(FAKE_HTTP_ANSWER, 200, reply);
	ASSERT_EQ(event_name(download(0, 1)), "trds");
	ASSERT_NE(sk_leaderboard, nullptr);
	std::vector<std::string> rows;
	for(int i = 0; i < sk_leaderboard->entries; i++)
		rows.push_back(std::string(sk_leaderboard->entry[i]->name) + " "
			+ std::to_string(sk_decode_leaderboard_score(sk_leaderboard->entry[i]->score)));
	EXPECT_EQ(rows, std::vector<std::string>({ "ALICE 900", "BOB 100", "ZERO 0" }));
}

// A row is read from the fields it has, its score as atoi reads it: one
// without an extra text or a name is shown, a score with a leading blank or
// sign counts, and only a row without a score is left out.
TEST_F(Leaderboards, ARowIsReadFromTheFieldsItHas)
{
	std::string alice = std::to_string(sk_encode_leaderboard_score(900));
	std::string bob = std::to_string(sk_encode_leaderboard_score(800));
	std::string cy = std::to_string(sk_encode_leaderboard_score(700));
	std::string reply = "leaderboard\r\n\r\n";
	reply += " name: ALICE\r\n score: " + alice + "\r\n\r\n";          // no extra text
	reply += " name: NOSCORE\r\n extra: \r\n\r\n";                     // no score
	reply += " name: BOB\r\n score:  " + bob + "\r\n extra: \r\n\r\n"; // a blank before the score
	reply += " score: +" + cy + "\r\n extra: 3\r\n\r\n";               // no name, a sign
	use_fake(FAKE_HTTP_ANSWER, 200, reply);
	ASSERT_EQ(event_name(download(0, 2)), "trds");
	ASSERT_NE(sk_leaderboard, nullptr);
	std::vector<std::string> rows;
	for(int i = 0; i < sk_leaderboard->entries; i++)
		rows.push_back(std::string(sk_leaderboard->entry[i]->name) + " "
			+ std::to_string(sk_decode_leaderboard_score(sk_leaderboard->entry[i]->score)) + " "
			+ sk_leaderboard->entry[i]->extra);
	EXPECT_EQ(rows, std::vector<std::string>({ "ALICE 900 ", "BOB 800 ", " 700 3" }));
}

TEST_F(Leaderboards, RequestsOnTheWire)
{
	use_fake(FAKE_HTTP_ANSWER, 200, "ack\r\n");
	fake_http_answer_for(&fake, "/query.php", 200, "leaderboard\r\n\r\n");
	set_game(SK_GAME_TYPE_PUZZLE, 250, { "CAT" }, 0);
	EXPECT_EQ(event_name(upload()), "trus");
	set_game(SK_GAME_TYPE_CASUAL, 70, { "CAT" });
	sk_leaderboard_upload_flags = 0;
	EXPECT_EQ(event_name(upload()), "trus");
	EXPECT_EQ(event_name(download(1, 3)), "trds");
	ASSERT_NE(sk_leaderboard, nullptr);
	EXPECT_EQ(sk_leaderboard->entries, 0);

	std::string insert = "/qvnet2/leaderboards/insert.php?game=skimtile&version=1.0&mode=";
	std::string option = "&option=" + std::to_string(checksum) + "&name=ALICE&score=";
	std::string cat = std::to_string(word("CAT"));
	std::string cat_points = std::to_string(sk_encode_leaderboard_score(sk_game_figure_total_points(word("CAT"))));
	std::vector<std::string> expected = {
		insert + "puzzle" + option + std::to_string(sk_encode_leaderboard_score(250)) + "&extra=0",
		insert + "best_word_puzzle" + option + cat_points + "&extra=" + cat,
		insert + "casual" + option + std::to_string(sk_encode_leaderboard_score(70)) + "&extra=",
		insert + "best_word_casual" + option + cat_points + "&extra=" + cat,
		"/qvnet2/leaderboards/query.php?game=skimtile&version=1.0&mode=best_word_guru&option="
			+ std::to_string(checksum) + "&limit=10",
	};
	EXPECT_EQ(fake_http_targets(&fake), expected);
}

// A profile-wide upload sends a PUZZLE high score stored long ago: the unused
// tiles of its game are not kept, so the score goes without a count rather
// than with the count the last game played left behind.
TEST_F(Leaderboards, AProfileWideUploadSendsNoUnusedCountOfAnotherGame)
{
	use_fake(FAKE_HTTP_ANSWER, 200, "ack\r\n");
	set_game(SK_GAME_TYPE_PUZZLE, 9100, { "CAT" }, 7);
	alice()->high_score[SK_GAME_TYPE_PUZZLE] = 9100;
	alice()->flags = SK_PROFILE_FLAG_SCORE_PUZZLE;
	EXPECT_EQ(event_name(upload(true)), "trus");
	std::vector<std::string> targets = fake_http_targets(&fake);
	ASSERT_EQ(targets.size(), 1u);
	EXPECT_NE(targets[0].find("mode=puzzle&"), std::string::npos) << targets[0];
	EXPECT_EQ(targets[0].substr(targets[0].size() - 7), "&extra=") << targets[0];
	EXPECT_EQ(alice()->flags, 0);
}

TEST_F(Leaderboards, WorkerSendsItsCopyAndResultsWaitForTheEvent)
{
	use_fake(FAKE_HTTP_SLOW, 200, "ack\r\n", 300);
	set_game(SK_GAME_TYPE_STORY, 600, { "ZEBRA" });
	alice()->high_score[0] = 600;
	alice()->best_word[0] = word("ZEBRA");
	alice()->flags = SK_PROFILE_FLAG_SCORE_STORY | SK_PROFILE_FLAG_WORD_STORY;
	ASSERT_TRUE(sk_upload_scores(false));
	// The game moves on while the request is out.
	set_game(SK_GAME_TYPE_GURU, 1, { "CAT" });
	double end = seconds() + 20;
	while(al_is_event_queue_empty(sk_async_queue) && seconds() < end)
		al_rest(0.01);
	std::vector<std::string> targets = fake_http_targets(&fake);
	ASSERT_EQ(targets.size(), 2u);
	EXPECT_NE(targets[0].find("mode=story&"), std::string::npos);
	EXPECT_NE(targets[0].find("score=" + std::to_string(sk_encode_leaderboard_score(600))), std::string::npos);
	EXPECT_NE(targets[1].find("extra=" + std::to_string(word("ZEBRA"))), std::string::npos);
	// Done, but nothing is applied before the event is taken.
	EXPECT_EQ(alice()->flags, SK_PROFILE_FLAG_SCORE_STORY | SK_PROFILE_FLAG_WORD_STORY);
	EXPECT_EQ(sk_leaderboard_upload_flags, 0);
	EXPECT_EQ(event_name(wait_result().type), "trus");
	EXPECT_EQ(alice()->flags, 0);

	// A profile that is no longer the one the upload was for is left alone.
	set_game(SK_GAME_TYPE_STORY, 600, { "ZEBRA" });
	alice()->flags = SK_PROFILE_FLAG_SCORE_STORY | SK_PROFILE_FLAG_WORD_STORY;
	sk_leaderboard_upload_flags = 0;
	ASSERT_TRUE(sk_upload_scores(false));
	strcpy(alice()->name, "BOB");
	EXPECT_EQ(event_name(wait_result().type), "trus");
	EXPECT_EQ(alice()->flags, SK_PROFILE_FLAG_SCORE_STORY | SK_PROFILE_FLAG_WORD_STORY);
}

TEST_F(Leaderboards, TwoRequestsArriveInOrder)
{
	use_fake(FAKE_HTTP_SLOW, 200, "ack\r\n", 200);
	fake_http_answer_for(&fake, "/query.php", 200, "leaderboard\r\n\r\n");
	set_game(SK_GAME_TYPE_CASUAL, 100, { "CAT" });
	ASSERT_TRUE(sk_upload_scores(false));
	sk_leaderboard_type = 0;
	sk_leaderboard_mode = 1;
	ASSERT_TRUE(sk_download_scores());
	EXPECT_EQ(sk_leaderboard_thread_counter, 2);
	EXPECT_EQ(event_name(wait_result().type), "trus");
	EXPECT_EQ(sk_leaderboard_thread_counter, 1);
	EXPECT_EQ(event_name(wait_result().type), "trds");
	EXPECT_EQ(sk_leaderboard_thread_counter, 0);
	EXPECT_NE(sk_leaderboard, nullptr);
}

TEST_F(Leaderboards, QuittingMidRequestWaitsBriefly)
{
	use_fake(FAKE_HTTP_SLOW, 200, "ack\r\n", 30000);
	set_game(SK_GAME_TYPE_CASUAL, 100, { "CAT" });
	alice()->flags = SK_PROFILE_FLAG_SCORE_CASUAL;
	// The quit comes once the request is out at the server, whose answer is
	// half a minute away: only a cancel ends the request before its time-out.
	double start = seconds();
	ASSERT_TRUE(sk_upload_scores(false));
	double end = seconds() + 20;
	while(fake_http_targets(&fake).empty() && seconds() < end)
		al_rest(0.01);
	ASSERT_EQ(fake_http_targets(&fake).size(), 1u) << "the request never reached the server";
	sk_free_leaderboard_data();
	EXPECT_LT(seconds() - start, qvnet_timeout) << "the quit waited for the request's time-out";
	EXPECT_EQ(sk_leaderboard_thread, nullptr);
	// What the worker used is gone; its event still comes, and says failed.
	sk_destroy_profiles(sk_profiles);
	sk_profiles = NULL;
	EXPECT_EQ(event_name(wait_result(1.0).type), "truf");
	sk_profiles = sk_create_profiles();
}

TEST_F(Leaderboards, CancelGivesUpAHangingRequestAndTheNextOneGoesThrough)
{
	// The server takes each request and never answers: only the cancel ends the wait.
	qvnet_timeout = 600;
	for(int kind : { SK_LEADERBOARD_UPLOADING, SK_LEADERBOARD_DOWNLOADING })
	{
		SCOPED_TRACE(kind == SK_LEADERBOARD_UPLOADING ? "upload" : "download");
		use_fake(FAKE_HTTP_SILENT, 200, "");
		set_game(SK_GAME_TYPE_CASUAL, 500, { "ZEBRA" });
		alice()->high_score[1] = 500;
		alice()->best_word[1] = word("ZEBRA");
		alice()->flags = SK_PROFILE_FLAG_SCORE_CASUAL | SK_PROFILE_FLAG_WORD_CASUAL;
		sk_leaderboard_upload_flags = 0;
		sk_leaderboard_mode = 1;
		ASSERT_TRUE(kind == SK_LEADERBOARD_UPLOADING ? sk_upload_scores(false) : sk_download_scores());
		EXPECT_EQ(sk_leaderboard_request_out(), kind);
		double end = seconds() + 20;
		while(fake_http_targets(&fake).empty() && seconds() < end)
			al_rest(0.01);
		ASSERT_EQ(fake_http_targets(&fake).size(), 1u) << "the request never reached the server";

		sk_cancel_leaderboard_request();
		EXPECT_EQ(sk_leaderboard_request_out(), SK_LEADERBOARD_NO_REQUEST);
		ALLEGRO_EVENT event;
		bool came = false;
		for(end = seconds() + 20; !came && seconds() < end; al_rest(0.01))
			came = al_get_next_event(sk_async_queue, &event);
		ASSERT_TRUE(came) << "the cancelled worker's result never came";
		EXPECT_EQ(event_name(event.type), kind == SK_LEADERBOARD_UPLOADING ? "truf" : "trdf");
		EXPECT_FALSE(sk_take_leaderboard_event(&event)) << "a cancelled request's result is nothing to act on";
		EXPECT_EQ(sk_leaderboard_thread_counter, 0);
		EXPECT_EQ(fake_http_targets(&fake).size(), 1u) << "no try after the cancel";
		EXPECT_EQ(alice()->flags, SK_PROFILE_FLAG_SCORE_CASUAL | SK_PROFILE_FLAG_WORD_CASUAL);
		EXPECT_EQ(sk_leaderboard_upload_flags, 0);
		fake_http_stop(&fake);

		// Later requests go through again, and their results are acted on.
		set_server(server.base);
		if(kind == SK_LEADERBOARD_UPLOADING)
		{
			EXPECT_EQ(event_name(upload()), "trus");
			EXPECT_EQ(alice()->flags, 0);
		}
		else
			EXPECT_EQ(event_name(download(0, 1)), "trds");
	}
}
