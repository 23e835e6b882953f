// The online client: escaping and URL composition, the reply parser on
// well-formed and hostile replies, filling a board from a reply (and which
// replies are boards), the body buffer, and transfers against a fake server
// that answers, fails, hangs up, answers late or answers with a page that is
// not the service's.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "qvf/leaderboard.h"
#include "qvf/qvnet.h"
#include "support/leaderboard_server.h"

using namespace std::string_literals;

// Pairs keep the order they are listed in, and that order is what compose hands to the library and
// what the expected URLs check.
typedef std::vector<std::pair<std::string, std::string>> Pairs;

// Builds a URL the way the client does: create an argument list, add the pairs in order, join them
// to the base. A null URL comes back as the text "(null)", because a std::string may not be made
// from a null pointer. The URL is a separate heap block that the caller frees; the argument list
// has its own destroy function.
static std::string compose(const char *base, const Pairs &pairs)
{
	QVNET_ARGUMENTS *arguments = qvnet_create_arguments();
	for(const auto &pair : pairs)
		EXPECT_TRUE(qvnet_add_argument(arguments, pair.first.c_str(), pair.second.c_str()));
	char *url = qvnet_build_url(base, arguments);
	std::string text = url ? url : "(null)";
	free(url);
	qvnet_destroy_arguments(arguments);
	return text;
}

// Names and values are escaped byte by byte: letters, digits and - . _ ~ stay, the other bytes
// tried here become % and two upper-case hex digits. An accented e in UTF-8 is the two bytes C3 A9
// and so gives %C3%A9. The first pair follows a ? and later ones a &, and an empty list leaves the
// base without a ?.
TEST(QvnetArguments, EscapingAndOrder)
{
	struct Case
	{
		Pairs pairs;
		const char *url;
	} cases[] = {
		{ {}, "http://h/q.php" },
		{ { { "game", "a b" } }, "http://h/q.php?game=a%20b" },
		{ { { "v", "x&y=z" } }, "http://h/q.php?v=x%26y%3Dz" },
		{ { { "v", "A-z.0_9~" } }, "http://h/q.php?v=A-z.0_9~" },
		{ { { "v", "/+?#%" } }, "http://h/q.php?v=%2F%2B%3F%23%25" },
		{ { { "v", "\r\n\t" } }, "http://h/q.php?v=%0D%0A%09" },
		{ { { "name", "\xC3\xA9t\xC3\xA9" } }, "http://h/q.php?name=%C3%A9t%C3%A9" },
		{ { { "extra", "" } }, "http://h/q.php?extra=" },
		{ { { "a b", "1" }, { "c", "2" }, { "d", "3" } }, "http://h/q.php?a%20b=1&c=2&d=3" },
	};
	for(const Case &c : cases)
		EXPECT_EQ(compose("http://h/q.php", c.pairs), c.url);
}

TEST(QvnetArguments, HoldsAtMost256Pairs)
{
	QVNET_ARGUMENTS *arguments = qvnet_create_arguments();
	// Repeated names are not merged: the same "k" takes a new slot each time, so this loop fills
	// the list exactly.
	for(int i = 0; i < QVNET_MAX_ARGUMENTS; i++)
		ASSERT_TRUE(qvnet_add_argument(arguments, "k", "v"));
	EXPECT_FALSE(qvnet_add_argument(arguments, "k", "v"));
	// A refused pair must leave the count as it was, since the count tells how many slots hold a
	// pair.
	EXPECT_EQ(arguments->count, QVNET_MAX_ARGUMENTS);
	EXPECT_FALSE(qvnet_add_argument(arguments, NULL, "v"));
	qvnet_destroy_arguments(arguments);
	EXPECT_EQ(qvnet_build_url(NULL, NULL), nullptr);
}

/* ---- the parser ---- */

// One expected entry: its fields as "name=value" in slot order.
typedef std::vector<std::string> Fields;

// One reply and what the parser should make of it. When valid is false the parser returns null,
// and text and entries are not looked at.
struct ParseCase
{
	const char *what;
	std::string reply;
	bool valid;
	// The expected data->text: the header line without its line end for a table, but the reply
	// itself, line end included, for "ack" and "Error" replies. The comparison ends at the first
	// NUL, so "Error: a\0b" is expected as "Error: a".
	const char *text;
	// One list per entry the parser should return. An inner empty list is an entry without fields,
	// which is different from having no entry at all.
	std::vector<Fields> entries;
};

// Flattens an entry into comparable strings. A null name or value shows as "?", so it can't pass
// for an empty one: the line "xname" must give "name=", which says its value is an empty string
// and not null.
static Fields fields_of(const QVNET_DATA_ENTRY *entry)
{
	Fields fields;
	for(int i = 0; i < entry->count; i++)
	{
		const QVNET_DATA_ENTRY_FIELD *field = entry->fields[i];
		fields.push_back(std::string(field->name ? field->name : "?") + "=" + (field->value ? field->value : "?"));
	}
	return fields;
}

// A table is a header line, an empty line, then entries that each end with an empty line; lines
// end in \r\n. The first character of a field line is dropped, the name runs to the first colon,
// and the value starts two characters after that colon. So " name: a: b" gives name and "a: b",
// while "xb:c" gives b and an empty value, because the c stands where the space belongs.
TEST(QvnetParser, TableOfReplies)
{
	// Far longer than a text a board row keeps, to show that the parser itself does not shorten
	// values; the cut comes later, when a row is filled.
	std::string long_value(100000, 'x');
	// An entry counts once its closing empty line has been read. "h\r\n\r\n\r\n\r\n" is a header,
	// the empty line after it and two more empty lines, hence two entries without fields. Lines
	// left over after the last empty line are dropped without making the reply invalid. Literals
	// holding \0 need the s suffix, or the std::string would end at the first NUL.
	ParseCase cases[] = {
		{ "empty body", "", false, NULL, {} },
		{ "error alone", "Error", true, "Error", {} },
		{ "error with message", "Error: board full", true, "Error: board full", {} },
		{ "ack", "ack", true, "ack", {} },
		{ "ack with line end", "ack\r\n", true, "ack\r\n", {} },
		{ "too short for ack", "ac", false, NULL, {} },
		{ "no blank line", "header\r\n name: a\r\n", false, NULL, {} },
		{ "bare line feeds", "header\n\n name: a\n\n", false, NULL, {} },
		{ "header only", "header\r\n\r\n", true, "header", {} },
		{ "empty header", "\r\n\r\n", true, "", {} },
		{ "two rows", "h\r\n\r\n name: a\r\n score: 1\r\n extra: \r\n\r\n name: b\r\n score: 2\r\n extra: x\r\n\r\n",
			true, "h", { { "name=a", "score=1", "extra=" }, { "name=b", "score=2", "extra=x" } } },
		{ "missing closing blank line", "h\r\n\r\n name: a\r\n", true, "h", {} },
		{ "trailing lines after the last entry", "h\r\n\r\n name: a\r\n\r\n name: b\r\n score: 9\r\n", true, "h",
			{ { "name=a" } } },
		{ "field lines before the first blank line", "h\r\n name: z\r\n\r\n name: a\r\n\r\n", true, "h",
			{ { "name=a" } } },
		{ "last line without its line end", "h\r\n\r\n name: a\r\n\r\n name: b", true, "h", { { "name=a" } } },
		{ "field without colon", "h\r\n\r\nxname\r\n\r\n", true, "h", { { "name=" } } },
		{ "field ending at the colon", "h\r\n\r\nxname:\r\nxb:c\r\n\r\n", true, "h", { { "name=", "b=" } } },
		{ "empty name", "h\r\n\r\n : v\r\n\r\n", true, "h", { { "=v" } } },
		{ "one character line", "h\r\n\r\nx\r\n\r\n", true, "h", { { "=" } } },
		{ "colon in value", "h\r\n\r\n name: a: b\r\n\r\n", true, "h", { { "name=a: b" } } },
		{ "blank lines only", "h\r\n\r\n\r\n\r\n", true, "h", { {}, {} } },
		{ "uneven entries", "h\r\n\r\n name: a\r\n score: 1\r\n\r\n name: b\r\n\r\n", true, "h",
			{ { "name=a", "score=1" }, { "name=b" } } },
		{ "lone carriage returns", "h\r\r\n\r\n name: a\rb\r\n\r\n", true, "h\r", { { "name=a\rb" } } },
		{ "long value", "h\r\n\r\n name: " + long_value + "\r\n\r\n", true, "h", { { "name=" + long_value } } },
		// The reply is read by its length: a NUL byte leaves out the entry
		// that holds it, not the rest of the board.
		{ "NUL in an entry", "h\r\n\r\n name: a\r\n\r\n name: EVIL\0X\r\n score: 9\r\n\r\n name: b\r\n\r\n"s, true, "h",
			{ { "name=a" }, { "name=b" } } },
		{ "NUL in a field name", "h\r\n\r\n na\0me: a\r\n\r\n name: b\r\n\r\n"s, true, "h", { { "name=b" } } },
		{ "NUL in every entry", "h\r\n\r\n\0\r\n\r\n name: \0\r\n\r\n"s, true, "h", {} },
		{ "NUL in the header", "h\0x\r\n\r\n name: a\r\n\r\n"s, true, "h", { { "name=a" } } },
		{ "NUL after the last entry", "h\r\n\r\n name: a\r\n\r\n\0\r\n"s, true, "h", { { "name=a" } } },
		{ "NUL at the start", "\0\r\n\r\n name: a\r\n\r\n"s, true, "", { { "name=a" } } },
		{ "NUL alone", "\0"s, false, NULL, {} },
		{ "error holding NUL", "Error: a\0b"s, true, "Error: a", {} },
	};
	for(const ParseCase &c : cases)
	{
		SCOPED_TRACE(c.what);
		// The length goes along with the bytes, so the cases with NUL bytes reach the parser
		// whole.
		QVNET_DATA *data = qvnet_get_data_from_reply(c.reply.data(), c.reply.size());
		ASSERT_EQ(data != NULL, c.valid);
		if(!data)
			continue;
		EXPECT_STREQ(data->text, c.text);
		// This has to stop the test on a mismatch, because the loop below uses the same index for
		// c.entries.
		ASSERT_EQ(data->count, (int)c.entries.size());
		for(int i = 0; i < data->count; i++)
			EXPECT_EQ(fields_of(data->entries[i]), c.entries[i]);
		qvnet_destroy_data(data);
	}
	EXPECT_EQ(qvnet_get_data_from_string(NULL), nullptr);
	EXPECT_EQ(qvnet_get_data_from_reply(NULL, 0), nullptr);
	// Destroying null must do nothing: read_reply below passes on whatever the parser returned,
	// which is null for a reply such as "garbage".
	qvnet_destroy_data(NULL);
}

// Lookup goes by entry index and exact name. Case matters, so "Name" finds B and "name" finds a;
// of the two fields called "name" the first one wins. A missing field and an index outside 0 to
// count - 1 both give null.
TEST(QvnetParser, FieldLookupAndErrors)
{
	QVNET_DATA *data = qvnet_get_data_from_string("h\r\n\r\n name: a\r\n Name: B\r\n name: c\r\n\r\n score: 2\r\n\r\n");
	ASSERT_NE(data, nullptr);
	EXPECT_STREQ(qvnet_get_data_entry_field(data, 0, "name"), "a");
	EXPECT_STREQ(qvnet_get_data_entry_field(data, 0, "Name"), "B");
	EXPECT_EQ(qvnet_get_data_entry_field(data, 0, "score"), nullptr);
	EXPECT_EQ(qvnet_get_data_entry_field(data, 1, "name"), nullptr);
	EXPECT_STREQ(qvnet_get_data_entry_field(data, 1, "score"), "2");
	EXPECT_EQ(qvnet_get_data_entry_field(data, 2, "name"), nullptr);
	EXPECT_EQ(qvnet_get_data_entry_field(data, -1, "name"), nullptr);
	EXPECT_EQ(qvnet_get_error(data), nullptr);
	qvnet_destroy_data(data);

	// The message is what follows the seven characters "Error: ". With nothing after them, or
	// without the colon, there is no message and qvnet_get_error gives null, although the reply is
	// still an error. A caller must therefore ask qvnet_is_error whether it failed, and not take a
	// null message for success.
	struct
	{
		const char *reply;
		const char *message;
	} errors[] = { { "Error", NULL }, { "Error: ", NULL }, { "Error: x", "x" },
		{ "Error: no such board", "no such board" } };
	for(const auto &e : errors)
	{
		data = qvnet_get_data_from_string(e.reply);
		ASSERT_NE(data, nullptr);
		EXPECT_TRUE(qvnet_is_error(data));
		EXPECT_EQ(data->count, 0);
		if(e.message)
			EXPECT_STREQ(qvnet_get_error(data), e.message);
		else
			EXPECT_EQ(qvnet_get_error(data), nullptr);
		qvnet_destroy_data(data);
	}
}

// Reads lines one after another through a shared position. In these 8 bytes "ab" ends at 2 and its
// \r\n moves the position to 4; the empty line moves it to 6. The remaining "cd" has no line end,
// so it is no line: the result is null and the position stays at 6. Each line returned is a heap
// copy for the caller to free.
TEST(QvnetParser, GetLine)
{
	const char *text = "ab\r\n\r\ncd";
	int length = (int)strlen(text), position = 0;
	char *line = qvnet_get_line(text, length, &position);
	EXPECT_STREQ(line, "ab");
	EXPECT_EQ(position, 4);
	free(line);
	line = qvnet_get_line(text, length, &position);
	EXPECT_STREQ(line, "");
	EXPECT_EQ(position, 6);
	free(line);
	EXPECT_EQ(qvnet_get_line(text, length, &position), nullptr);
	EXPECT_EQ(position, 6);
	// A position past the end (9 of 8 bytes) must give null rather than a read beyond the text.
	position = length + 1;
	EXPECT_EQ(qvnet_get_line(text, length, &position), nullptr);
}

/* ---- boards from replies ---- */

static std::string rows_reply(int rows)
{
	// Row i is named P<i> and scores 100 - i, so rows_reply(2) holds P0 with 100 and P1 with 99.
	// With 0 rows only the header and its empty line remain, which is still a table.
	std::string reply = "leaderboard\r\n\r\n";
	for(int i = 0; i < rows; i++)
		reply += " name: P" + std::to_string(i) + "\r\n score: " + std::to_string(100 - i) + "\r\n extra: e\r\n\r\n";
	return reply;
}

// Makes a board with room for the given number of rows, each row its own zeroed block, to be
// released with qvnet_destroy_leaderboard. Zeroed memory already means an empty name and empty
// extra text.
static QVNET_LEADERBOARD *empty_board(int rows)
{
	// An address nothing answers: the first query fails, so the board is
	// made here and filled from replies by hand.
	QVNET_LEADERBOARD *board = (QVNET_LEADERBOARD *)calloc(1, sizeof(QVNET_LEADERBOARD));
	board->entry = (QVNET_LEADERBOARD_ENTRY **)calloc((size_t)rows, sizeof(*board->entry));
	for(int i = 0; i < rows; i++)
	{
		board->entry[i] = (QVNET_LEADERBOARD_ENTRY *)calloc(1, sizeof(QVNET_LEADERBOARD_ENTRY));
		// Zero is a score a row can hold, so a row without a score needs this mark instead of the
		// zero calloc left.
		board->entry[i]->score = QVNET_NO_SCORE;
	}
	// rows is the room on the board and entries the number of rows filled. Starting entries at the
	// full count makes a short reply visible: two rows must bring it from 10 down to 2.
	board->rows = board->entries = rows;
	return board;
}

// Parses and fills in two steps. The text goes in as a C string and so ends at its first NUL;
// tests whose replies hold NUL bytes have to pass data and size instead. When parsing fails, data
// is null, and qvnet_read_leaderboard is expected to answer false to that.
static bool read_reply(QVNET_LEADERBOARD *board, const std::string &reply)
{
	QVNET_DATA *data = qvnet_get_data_from_string(reply.c_str());
	bool read = qvnet_read_leaderboard(board, data);
	qvnet_destroy_data(data);
	return read;
}

TEST(QvnetLeaderboard, RowsFromReplies)
{
	QVNET_LEADERBOARD *board = empty_board(10);
	ASSERT_TRUE(read_reply(board, rows_reply(2)));
	EXPECT_EQ(board->entries, 2);
	EXPECT_STREQ(board->entry[1]->name, "P1");
	EXPECT_EQ(board->entry[1]->score, 99u);
	EXPECT_STREQ(board->entry[1]->extra, "e");
	// Rows past the end of the reply stay as they were made, so a reader has to go by entries and
	// not by rows.
	EXPECT_STREQ(board->entry[2]->name, "");
	EXPECT_EQ(board->entry[2]->score, QVNET_NO_SCORE);
	qvnet_destroy_leaderboard(board);

	board = empty_board(10);
	// Twelve rows for a board of ten: the first ten are kept, P0 to P9, and the rest are dropped
	// without failing the read.
	ASSERT_TRUE(read_reply(board, rows_reply(12)));
	EXPECT_EQ(board->entries, 10);
	EXPECT_STREQ(board->entry[9]->name, "P9");
	qvnet_destroy_leaderboard(board);

	board = empty_board(10);
	// A header and an empty line is a valid table without rows, so the read succeeds and sets
	// entries to 0.
	EXPECT_TRUE(read_reply(board, "h\r\n\r\n"));
	EXPECT_EQ(board->entries, 0);
	qvnet_destroy_leaderboard(board);

	board = empty_board(10);
	EXPECT_FALSE(read_reply(board, "ack"));
	EXPECT_FALSE(read_reply(board, "Error: down for maintenance"));
	EXPECT_FALSE(read_reply(board, "garbage"));
	qvnet_destroy_leaderboard(board);
}

// A row's score is read as atoi reads it (leading blanks, a sign, the digits
// up to the first other character; none read as 0) into the row's 32 bits,
// a negative number as the int it is; a number beyond them is no score.
// Every row is kept here: the game leaves out what no game can have sent.
TEST(QvnetLeaderboard, ScoresAreReadAsAtoiReadsThem)
{
	// The limits lie at both ends of 32 bits. 4294967295 is the largest unsigned value and is
	// kept, 4294967296 is one more and becomes no score. On the negative side -2147483648 is the
	// lowest int and is stored as 0x80000000, while -2147483649 is out of range. -5 wraps to
	// 4294967291. In "- 5" the blank after the sign ends the number before any digit, so it reads
	// as 0.
	struct
	{
		const char *text;
		unsigned int score;
	} cases[] = {
		{ "0", 0 },
		{ "1016", 1016 },
		{ " 1016", 1016 },
		{ " \t 1016", 1016 },
		{ "+1016", 1016 },
		{ "1016abc", 1016 },
		{ "1016 1023", 1016 },
		{ "00000000000000001016", 1016 },
		{ "2147483648", 2147483648u },
		{ "4294967295", 4294967295u },
		{ "-5", 0u - 5u },
		{ "-2147483648", 0x80000000u },
		{ "", 0 },
		{ "no score", 0 },
		{ "+", 0 },
		{ "- 5", 0 },
		{ "4294967296", QVNET_NO_SCORE },
		{ "99999999999999999999", QVNET_NO_SCORE },
		{ "-2147483649", QVNET_NO_SCORE },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.text);
		QVNET_LEADERBOARD *board = empty_board(2);
		// The second row, b with 7, shows that an odd score in the first row neither ends the
		// reading nor shifts the rows after it.
		ASSERT_TRUE(read_reply(board,
			std::string("h\r\n\r\n name: a\r\n score: ") + c.text
				+ "\r\n extra: \r\n\r\n name: b\r\n score: 7\r\n extra: \r\n\r\n"));
		ASSERT_EQ(board->entries, 2);
		EXPECT_EQ(board->entry[0]->score, c.score);
		EXPECT_STREQ(board->entry[1]->name, "b");
		EXPECT_EQ(board->entry[1]->score, 7u);
		qvnet_destroy_leaderboard(board);
	}
}

// Each row takes the fields its entry has, and keeps what it held for the
// ones it lacks (a row not yet filled: no name, no score, no extra text).
TEST(QvnetLeaderboard, RowsTakeOnlyTheFieldsTheyHave)
{
	// Room for five rows but only four in the reply, so the last one shows what an untouched row
	// looks like.
	QVNET_LEADERBOARD *board = empty_board(5);
	std::string reply = "h\r\n\r\n"
						" name: NOEXTRA\r\n score: 1016\r\n\r\n"
						" score: 1023\r\n extra: x\r\n\r\n"
						" name: NOSCORE\r\n extra: y\r\n\r\n"
						" rank: 1\r\n extra: z\r\n\r\n";
	ASSERT_TRUE(qvnet_read_leaderboard_reply(board, reply.data(), reply.size()));
	ASSERT_EQ(board->entries, 4);
	struct
	{
		const char *name;
		unsigned int score;
		const char *extra;
	} rows[] = { { "NOEXTRA", 1016, "" }, { "", 1023, "x" }, { "NOSCORE", QVNET_NO_SCORE, "y" },
		{ "", QVNET_NO_SCORE, "z" }, { "", QVNET_NO_SCORE, "" } };
	for(int i = 0; i < 5; i++)
	{
		SCOPED_TRACE(i);
		EXPECT_STREQ(board->entry[i]->name, rows[i].name);
		EXPECT_EQ(board->entry[i]->score, rows[i].score);
		EXPECT_STREQ(board->entry[i]->extra, rows[i].extra);
	}
	// A second reply whose first row has a score alone changes only that.
	reply = "h\r\n\r\n score: 1030\r\n\r\n";
	// The board is reused and not cleared in between: entries drops from 4 to 1, the score becomes
	// 1030, and the name NOEXTRA stays from the first reply.
	ASSERT_TRUE(qvnet_read_leaderboard_reply(board, reply.data(), reply.size()));
	EXPECT_EQ(board->entries, 1);
	EXPECT_STREQ(board->entry[0]->name, "NOEXTRA");
	EXPECT_EQ(board->entry[0]->score, 1030u);
	qvnet_destroy_leaderboard(board);
}

// A reply is a board only when it is a table and nothing else; each of its
// entries is a row, whichever of the fields it has.
TEST(QvnetLeaderboard, OnlyAWholeTableIsABoard)
{
	// One complete row for the cases to build on. Taking its last two bytes away removes the empty
	// line that closes the entry.
	std::string row = " name: a\r\n score: 9\r\n extra: x\r\n\r\n";
	// This check is stricter than the parser. Extra empty lines, leftover lines and a field line
	// without a colon all pass in TableOfReplies but make the reply no board here. Field names the
	// client does not know are allowed beside known ones; an entry made of such names alone spoils
	// the whole reply, even when the row before it is good.
	struct
	{
		const char *what;
		std::string reply;
		int rows; // -1: not a board
	} cases[] = {
		{ "two rows", rows_reply(2), 2 },
		{ "no rows", "leaderboard\r\n\r\n", 0 },
		{ "empty header, no rows", "\r\n\r\n", 0 },
		{ "a field the client does not know", "h\r\n\r\n name: a\r\n rank: 1\r\n score: 9\r\n extra: \r\n\r\n", 1 },
		{ "an unreadable score", "h\r\n\r\n name: z\r\n score: no score\r\n extra: \r\n\r\n" + row, 2 },
		{ "ack", "ack\r\n", -1 },
		{ "error", "Error: board closed\r\n", -1 },
		{ "empty body", "", -1 },
		{ "a sign-in page", fake_login_page(), -1 },
		{ "empty lines", "\r\n\r\n\r\n\r\n", -1 },
		{ "an empty entry", "h\r\n\r\n" + row + "\r\n", -1 },
		{ "lines after the last entry", "h\r\n\r\n" + row + " name: b\r\n", -1 },
		{ "field lines before the first empty line", "h\r\n name: z\r\n\r\n" + row, -1 },
		{ "last line without its line end", "h\r\n\r\n" + row.substr(0, row.size() - 2), -1 },
		{ "bare line feeds", "h\n\n name: a\n score: 9\n extra: x\n\n", -1 },
		{ "a line that is no field", "h\r\n\r\n name: a\r\n score: 9\r\n extra: x\r\n<br>\r\n\r\n", -1 },
		{ "no space after the colon", "h\r\n\r\n name:a\r\n score: 9\r\n extra: x\r\n\r\n", -1 },
		{ "a row without extra", "h\r\n\r\n name: a\r\n score: 9\r\n\r\n", 1 },
		{ "a row without score", "h\r\n\r\n name: a\r\n extra: x\r\n\r\n" + row, 2 },
		{ "a row without name", "h\r\n\r\n" + row + " score: 9\r\n extra: x\r\n\r\n", 2 },
		{ "a row with extra alone", "h\r\n\r\n extra: x\r\n\r\n", 1 },
		// A page with a table's shape whose entries are no rows at all.
		{ "an entry with no field of a row", "h\r\n\r\n" + row + " rank: 1\r\n\r\n", -1 },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		QVNET_LEADERBOARD *board = empty_board(10);
		// The call must succeed exactly for the cases with a row count of 0 or more; -1 marks the
		// replies to be refused.
		ASSERT_EQ(qvnet_read_leaderboard_reply(board, c.reply.data(), c.reply.size()), c.rows >= 0);
		if(c.rows >= 0)
		{
			EXPECT_EQ(board->entries, c.rows);
		}
		qvnet_destroy_leaderboard(board);
	}
	// The 5 bytes are a valid table without rows, so it is the missing board alone that makes this
	// call fail.
	EXPECT_FALSE(qvnet_read_leaderboard_reply(NULL, "h\r\n\r\n", 5));
	EXPECT_FALSE(qvnet_is_whole_table(NULL, 0));
}

// Name and extra each keep at most 255 bytes, and a cut never splits a UTF-8 character. The 254
// letters plus the two-byte character would need 256, so the name ends at 254, while the 1000
// single-byte letters of extra are cut at 255.
TEST(QvnetLeaderboard, TextsAreCutWhole)
{
	QVNET_LEADERBOARD *board = empty_board(1);
	// 254 ASCII bytes and a two-byte character: the character does not fit.
	std::string name = std::string(254, 'n') + "\xC3\xA9" + "tail";
	std::string extra(1000, 'e');
	ASSERT_TRUE(read_reply(board, "h\r\n\r\n name: " + name + "\r\n score: 1\r\n extra: " + extra + "\r\n\r\n"));
	EXPECT_EQ(std::string(board->entry[0]->name), std::string(254, 'n'));
	EXPECT_EQ(std::string(board->entry[0]->extra), std::string(255, 'e'));
	qvnet_destroy_leaderboard(board);
}

/* ---- the upload verdict ---- */

// What a 2xx answer to an upload says: the score taken when the body begins
// with "ack" (whatever the server writes after it), refused when it begins
// with "Error", else failed and worth another try.
TEST(QvnetUpload, VerdictOfEachBody)
{
	const int taken = QVNET_UPLOAD_TAKEN, refused = QVNET_UPLOAD_REFUSED, failed = QVNET_UPLOAD_FAILED;
	// The match is on the first bytes alone and is case-sensitive. "acknowledged" and "ack\0tail"
	// therefore count as taken, while " ack", "ACK" and "\0ack" do not. A proper board is a
	// failure here too, since it does not tell that a score was stored.
	struct
	{
		const char *what;
		std::string body;
		int verdict;
	} cases[] = {
		{ "ack", "ack", taken },
		{ "ack and its line end", "ack\r\n", taken },
		{ "ack and a bare line feed", "ack\n", taken },
		{ "ack and a second line", "ack\r\nstored as row 12\r\n", taken },
		{ "ack and an empty line", "ack\r\n\r\n", taken },
		{ "a longer word", "acknowledged", taken },
		{ "ack and a NUL byte", "ack\0tail"s, taken },
		{ "too short", "ac", failed },
		{ "empty", "", failed },
		{ "upper case", "ACK", failed },
		{ "a space first", " ack", failed },
		{ "a line end first", "\r\nack", failed },
		{ "a NUL byte first", "\0ack"s, failed },
		{ "error alone", "Error", refused },
		{ "error and a reason", "Error: too many uploads\r\n", refused },
		{ "short of an error", "Erro", failed },
		{ "lower-case error", "error: x", failed },
		{ "a board", rows_reply(2), failed },
		{ "a board without rows", "leaderboard\r\n\r\n", failed },
		{ "a sign-in page", fake_login_page(), failed },
		{ "a page holding ack", "<html>ack</html>", failed },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		EXPECT_EQ(qvnet_upload_verdict(c.body.data(), c.body.size()), c.verdict);
		// qvnet_is_ack must agree with the verdict on each body, or the two ways of asking would
		// differ on whether a score was taken.
		EXPECT_EQ(qvnet_is_ack(c.body.data(), c.body.size()), c.verdict == taken);
	}
	EXPECT_EQ(qvnet_upload_verdict(NULL, 0), failed);
	EXPECT_FALSE(qvnet_is_ack(NULL, 0));
	// Only the bytes given count.
	EXPECT_EQ(qvnet_upload_verdict("ack", 2), failed);
	EXPECT_EQ(qvnet_upload_verdict("Error", 4), failed);
}

/* ---- the body buffer ---- */

TEST(QvnetBuffer, GrowsInStepsAndStopsAtTheCap)
{
	// Starts with one step of zeroed memory and nothing written: data, size of the block, position
	// of the next byte.
	QVNET_BUFFER buffer = { (char *)calloc(QVNET_BUFFER_STEP, 1), QVNET_BUFFER_STEP, 0 };
	// Together with the 10 bytes written first this makes 4095, and with the terminating zero
	// exactly 4096. The buffer is expected to have grown to 8192 by that point.
	std::string chunk(4085, 'a');
	EXPECT_EQ(qvnet_internal_write_function((void *)"0123456789", 1, 10, &buffer), 10u);
	EXPECT_EQ(buffer.size, 4096u);
	// The return value is the number of bytes taken, so a full write returns the size of the
	// chunk.
	EXPECT_EQ(qvnet_internal_write_function((void *)chunk.data(), 1, chunk.size(), &buffer), chunk.size());
	EXPECT_EQ(buffer.size, 8192u);
	EXPECT_EQ(buffer.position, 4095u);
	// The byte after the last one written must be zero, so that the body can be used as a C
	// string.
	EXPECT_EQ(buffer.data[4095], 0);
	EXPECT_EQ(strncmp(buffer.data, "0123456789aaa", 13), 0);
	// Sized to land exactly on the cap, which must still be accepted; the single byte after it
	// must be refused with a return of 0.
	std::string big(QVNET_MAX_BODY - buffer.position, 'b');
	EXPECT_EQ(qvnet_internal_write_function((void *)big.data(), 1, big.size(), &buffer), big.size());
	EXPECT_EQ(buffer.position, (size_t)QVNET_MAX_BODY);
	EXPECT_EQ(qvnet_internal_write_function((void *)"x", 1, 1, &buffer), 0u);
	// The size times the count does not fit in a size_t here, and the write must take nothing
	// rather than trust the wrapped product.
	EXPECT_EQ(qvnet_internal_write_function((void *)"x", (size_t)-1, 2, &buffer), 0u);
	// Growing may have moved the block, so the pointer to free is the one now in the buffer.
	free(buffer.data);
}

/* ---- transfers ---- */

class QvnetTransfer : public ::testing::Test
{
  protected:
	FAKE_HTTP fake;
	// Runs once before the tests of this fixture; they share the one initialized library.
	static void SetUpTestSuite() { ASSERT_TRUE(qvnet_initialize()); }
	// Marks the server as not started, so that TearDown has a defined value to look at even when a
	// test ends before starting one.
	void SetUp() override { fake.socket = -1; }
	// Also stops the server of a test that ended early at a failed ASSERT. The time-out is a
	// global that TimeOutAndCancel changes, so it is put back for the tests that follow.
	void TearDown() override
	{
		fake_http_stop(&fake);
		qvnet_timeout = 10;
	}
	// Fetches a URL without arguments. "(null)" stands for a failed request and "" for a
	// successful one with an empty body; StatusAndBody needs the two kept apart. The body is a
	// heap block freed here.
	std::string get(const std::string &url)
	{
		char *body = qvnet_get_raw_data(url.c_str(), NULL);
		std::string text = body ? body : "(null)";
		free(body);
		return text;
	}
};

// Uses the monotonic clock, so a change of the system time can't distort the measured durations.
static double seconds(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

TEST_F(QvnetTransfer, StatusAndBody)
{
	// A body comes back only with a 2xx status. "ack" under 301, 400 or 500 is dropped, which
	// keeps an upload from being taken for stored. A body one byte over QVNET_MAX_BODY fails the
	// whole request instead of being returned cut.
	struct
	{
		int behaviour, status;
		std::string body;
		const char *result;
	} cases[] = {
		{ FAKE_HTTP_ANSWER, 200, "ack\r\n", "ack\r\n" },
		{ FAKE_HTTP_ANSWER, 200, "", "" },
		{ FAKE_HTTP_ANSWER, 201, "ack", "ack" },
		// A redirect is not followed, and its body is not the service's answer.
		{ FAKE_HTTP_ANSWER, 302, "moved", "(null)" },
		{ FAKE_HTTP_ANSWER, 301, "ack\r\n", "(null)" },
		{ FAKE_HTTP_ANSWER, 400, "ack\r\n", "(null)" },
		{ FAKE_HTTP_ANSWER, 404, "ack\r\n", "(null)" },
		{ FAKE_HTTP_ANSWER, 500, "ack\r\n", "(null)" },
		{ FAKE_HTTP_HANG_UP, 200, "ack\r\n", "(null)" },
		{ FAKE_HTTP_ANSWER, 200, std::string(QVNET_MAX_BODY + 1, 'z'), "(null)" },
	};
	for(const auto &c : cases)
	{
		ASSERT_TRUE(fake_http_start(&fake, c.behaviour, c.status, c.body));
		// A failure prints the size of the body and not its text, since one of the bodies is
		// longer than QVNET_MAX_BODY.
		EXPECT_EQ(get(fake.base + "/x"), c.result) << c.status << " " << c.body.size();
		fake_http_stop(&fake);
	}
	// The other side of the limit: exactly QVNET_MAX_BODY bytes are returned whole. TearDown stops
	// this server.
	ASSERT_TRUE(fake_http_start(&fake, FAKE_HTTP_ANSWER, 200, std::string(QVNET_MAX_BODY, 'z')));
	EXPECT_EQ(get(fake.base + "/x").size(), (size_t)QVNET_MAX_BODY);
}

TEST_F(QvnetTransfer, OnlyHttpIsSpoken)
{
	ASSERT_TRUE(fake_http_start(&fake, FAKE_HTTP_ANSWER, 200, "ack"));
	// Host and port of the running server, for use with other schemes. Something is listening
	// there, so a request that did go out would show up in the server's list of targets.
	std::string hostport = fake.base.substr(strlen("http://"));
	EXPECT_EQ(get("file:///etc/hostname"), "(null)");
	EXPECT_EQ(get("ftp://" + hostport + "/"), "(null)");
	EXPECT_EQ(get("gopher://" + hostport + "/"), "(null)");
	EXPECT_EQ(get("dict://" + hostport + "/"), "(null)");
	// An empty list proves that these schemes were refused before anything was sent, and did not
	// merely fail on the answer.
	EXPECT_TRUE(fake_http_targets(&fake).empty());
	EXPECT_EQ(get(""), "(null)");
	EXPECT_EQ(get(refused_base() + "/x"), "(null)");
}

TEST_F(QvnetTransfer, TimeOutAndCancel)
{
	// One second, shorter than the delay the slow server is given, so the request ends by its
	// time-out.
	qvnet_timeout = 1;
	ASSERT_TRUE(fake_http_start(&fake, FAKE_HTTP_SLOW, 200, "ack", 3000));
	EXPECT_EQ(get(fake.base + "/slow"), "(null)");

	// Cancelling cuts a running transfer short and fails new ones at once.
	// The server takes each request and never answers, so that only the
	// cancel ends a transfer before its time-out; the cancel comes once the
	// transfer is out at the server.
	fake_http_stop(&fake);
	ASSERT_TRUE(fake_http_start(&fake, FAKE_HTTP_SILENT, 200, ""));
	qvnet_timeout = 10;
	std::string result;
	double start = seconds();
	// A request given up is no failure to tell of.
	testing::internal::CaptureStdout();
	// The transfer blocks, so it runs on its own thread while this one cancels it. result is
	// written there and may be read here only after the join.
	std::thread worker([&] { result = get(fake.base + "/silent"); });
	// Waits until the server has seen the request, polling every 10 ms. The limit keeps the test
	// from hanging if the request never arrives.
	while(fake_http_targets(&fake).empty() && seconds() - start < qvnet_timeout)
		usleep(10000);
	// Noted before the cancel and checked after the join: a failing check must not leave the test
	// while the worker is still running.
	bool out = !fake_http_targets(&fake).empty();
	qvnet_cancel_requests(true);
	worker.join();
	EXPECT_TRUE(out) << "the transfer never reached the server";
	EXPECT_LT(seconds() - start, qvnet_timeout) << "the transfer ran on to its time-out";
	EXPECT_EQ(result, "(null)");
	start = seconds();
	// The cancel stays in force after the first transfer has ended, so a request begun now has to
	// fail without waiting for the silent server.
	EXPECT_EQ(get(fake.base + "/silent"), "(null)");
	EXPECT_LT(seconds() - start, qvnet_timeout) << "a new transfer was not failed at once";
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	// The cancel is shared by all transfers. Left on, it would fail the requests of the tests that
	// run after this one.
	qvnet_cancel_requests(false);
}

// Each failed request prints why on one line of standard output, in the
// library's words, and names nothing of the request; one that goes through
// prints nothing.
TEST_F(QvnetTransfer, AFailedRequestSaysWhyInOneLine)
{
	LEADERBOARD_SERVER https = {};
	LEADERBOARD_SERVER_GUARD stop = { &https };
	ASSERT_TRUE(untrusted_https_start(&https));
	ASSERT_TRUE(fake_http_start(&fake, FAKE_HTTP_ANSWER, 200, "ack"));
	// This path alone answers with a redirect; others on the same server get 200 and "ack", which
	// the last check uses.
	fake_http_answer_for(&fake, "/moved", 302, "ack");
	std::string hostport = fake.base.substr(strlen("http://"));
	struct
	{
		const char *what;
		std::string url;
		// "onnect" leaves out the first letter, so the line matches whether the word is written
		// with a capital or not.
		const char *reason; // a part of the line; "" for any
	} cases[] = {
		{ "an untrusted certificate", https.base + "/i", "certificate" },
		{ "nothing listening", refused_base() + "/i", "onnect" },
		{ "a password in the address", "http://player:SECRET@" + refused_base().substr(strlen("http://")) + "/i",
			"onnect" },
		{ "HTTPS spoken to a plain server", "https://" + hostport + "/i", "" },
		{ "a redirect", fake.base + "/moved", "302" },
	};
	const std::string lead = "Leaderboard request failed: ";
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		testing::internal::CaptureStdout();
		// SECRET is in the query of each request and, in one case, also in the password of the
		// address. Its absence from the printed line covers both.
		std::string body = get(c.url + "?name=SECRET");
		std::string printed = testing::internal::GetCapturedStdout();
		EXPECT_EQ(body, "(null)");
		// Longer than the lead and a line end together, so at least one character of a reason must
		// follow.
		ASSERT_GT(printed.size(), lead.size() + 1) << printed;
		EXPECT_EQ(printed.compare(0, lead.size(), lead), 0) << printed;
		// The first line end has to be the last character, which rules out both a second line and
		// a missing line end.
		EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "not one line: " << printed;
		EXPECT_NE(printed.find(c.reason), std::string::npos) << printed;
		EXPECT_EQ(printed.find("SECRET"), std::string::npos) << printed;
	}
	testing::internal::CaptureStdout();
	EXPECT_EQ(get(fake.base + "/i"), "ack");
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(QvnetTransfer, RequestsOnTheWire)
{
	ASSERT_TRUE(fake_http_start(&fake, FAKE_HTTP_ANSWER, 200, "ack\r\n"));
	// Requests for /q get an empty table, while the uploads get the "ack" given at the start; one
	// server thus serves both kinds of request.
	fake_http_answer_for(&fake, "/q?", 200, "leaderboard\r\n\r\n");
	std::string insert = fake.base + "/qvnet2/leaderboards/insert.php";
	EXPECT_TRUE(qvnet_upload_score(insert.c_str(), "skimtile", "1.0", "story", "12", "A B&C", 4294967295u, "x y"));
	// A null extra leaves the extra argument out of the URL altogether, as the second expected
	// line shows.
	EXPECT_TRUE(qvnet_upload_score(insert.c_str(), "skimtile", "1.0", "guru", "12", "~z", 7, NULL));
	// A table without entries is a board without rows.
	QVNET_LEADERBOARD *board =
		qvnet_get_leaderboard((fake.base + "/q").c_str(), "g", "v", "best_word", "o p", 10, true);
	ASSERT_NE(board, nullptr);
	EXPECT_EQ(board->entries, 0);
	EXPECT_EQ(board->rows, 10);
	qvnet_destroy_leaderboard(board);
	board = qvnet_get_leaderboard((fake.base + "/q").c_str(), "g", "v", "m", "o", 3, false);
	qvnet_destroy_leaderboard(board);
	std::vector<std::string> expected = {
		"/qvnet2/leaderboards/insert.php?game=skimtile&version=1.0&mode=story&option=12&name=A%20B%26C"
		"&score=4294967295&extra=x%20y",
		"/qvnet2/leaderboards/insert.php?game=skimtile&version=1.0&mode=guru&option=12&name=~z&score=7",
		"/q?game=g&version=v&mode=best_word&option=o%20p&ascend=true&limit=10",
		"/q?game=g&version=v&mode=m&option=o&limit=3",
	};
	// Compares the complete list in order, so a missing, repeated or reordered request fails as
	// well as a wrong URL.
	EXPECT_EQ(fake_http_targets(&fake), expected);
}

// Only a 2xx reply beginning with "ack" is a score taken; a 2xx "Error" reply
// is a refusal; anything else is a failure that may be tried again.
TEST_F(QvnetTransfer, UploadVerdicts)
{
	const int taken = QVNET_UPLOAD_TAKEN, refused = QVNET_UPLOAD_REFUSED, failed = QVNET_UPLOAD_FAILED;
	// The status is judged before the body: "Error: storage failed" under 500 is a failure to try
	// again, while an "Error" under 200 is a final refusal. In the same way "ack" under 302 or 500
	// does not count as taken.
	struct
	{
		int behaviour, status;
		std::string body;
		int result;
	} cases[] = {
		{ FAKE_HTTP_ANSWER, 200, "ack", taken },
		{ FAKE_HTTP_ANSWER, 200, "ack\r\n", taken },
		{ FAKE_HTTP_ANSWER, 200, "ack\n", taken },
		{ FAKE_HTTP_ANSWER, 201, "ack\r\n", taken },
		{ FAKE_HTTP_ANSWER, 200, "stored\r\n\r\n", failed },
		{ FAKE_HTTP_ANSWER, 200, "acknowledged", taken },
		{ FAKE_HTTP_ANSWER, 200, "ack\r\n\r\n", taken },
		{ FAKE_HTTP_ANSWER, 200, "ack\r\n<html>", taken },
		{ FAKE_HTTP_ANSWER, 200, "ack\r\nstored as row 12\r\n", taken },
		{ FAKE_HTTP_ANSWER, 200, fake_login_page(), failed },
		{ FAKE_HTTP_ANSWER, 200, "\r\n\r\n\r\n\r\n", failed },
		{ FAKE_HTTP_ANSWER, 302, "ack", failed },
		{ FAKE_HTTP_ANSWER, 302, "ack\r\n", failed },
		{ FAKE_HTTP_ANSWER, 200, "Error: name too long", refused },
		{ FAKE_HTTP_ANSWER, 200, "Error", refused },
		{ FAKE_HTTP_ANSWER, 500, "Error: storage failed", failed },
		{ FAKE_HTTP_ANSWER, 200, "", failed },
		{ FAKE_HTTP_ANSWER, 200, "<html>busy</html>", failed },
		{ FAKE_HTTP_ANSWER, 500, "ack", failed },
		{ FAKE_HTTP_ANSWER, 503, "stored\r\n\r\n", failed },
		{ FAKE_HTTP_HANG_UP, 200, "", failed },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
		ASSERT_TRUE(fake_http_start(&fake, c.behaviour, c.status, c.body));
		std::string url = fake.base + "/i";
		EXPECT_EQ(qvnet_upload_score_result(url.c_str(), "g", "v", "m", "o", "n", 1, ""), c.result);
		// A second request to the same server. This form gives only yes or no, so a refusal and a
		// failure both come back as false.
		EXPECT_EQ(qvnet_upload_score(url.c_str(), "g", "v", "m", "o", "n", 1, ""), c.result == taken);
		fake_http_stop(&fake);
	}
	EXPECT_FALSE(qvnet_upload_score((refused_base() + "/i").c_str(), "g", "v", "m", "o", "n", 1, ""));
}

TEST_F(QvnetTransfer, FailedQueriesGiveNoBoard)
{
	// These all arrive with status 200, so the body alone must rule them out. The last one parses
	// as two entries without fields, but such entries are not rows.
	std::string bodies[] = { "Error: no such board", "garbage", "", "ack\r\n", fake_login_page(), "\r\n\r\n\r\n\r\n" };
	for(const std::string &body : bodies)
	{
		ASSERT_TRUE(fake_http_start(&fake, FAKE_HTTP_ANSWER, 200, body));
		EXPECT_EQ(qvnet_get_leaderboard((fake.base + "/q").c_str(), "g", "v", "m", "o", 10, false), nullptr) << body;
		fake_http_stop(&fake);
	}
	for(int status : { 500, 302 })
	{
		// The body is a good board here, so it is the status that has to prevent its use.
		ASSERT_TRUE(fake_http_start(&fake, FAKE_HTTP_ANSWER, status, rows_reply(2)));
		EXPECT_EQ(qvnet_get_leaderboard((fake.base + "/q").c_str(), "g", "v", "m", "o", 10, false), nullptr) << status;
		fake_http_stop(&fake);
	}
	// The same body under 200 does give a board, which shows that the failures above came from the
	// status.
	ASSERT_TRUE(fake_http_start(&fake, FAKE_HTTP_ANSWER, 200, rows_reply(2)));
	QVNET_LEADERBOARD *board = qvnet_get_leaderboard((fake.base + "/q").c_str(), "g", "v", "m", "o", 10, false);
	ASSERT_NE(board, nullptr);
	EXPECT_EQ(board->entries, 2);
	qvnet_destroy_leaderboard(board);
	// The server would still answer with two rows; a negative limit must give no board regardless.
	EXPECT_EQ(qvnet_get_leaderboard((fake.base + "/q").c_str(), "g", "v", "m", "o", -1, false), nullptr);
}

TEST_F(QvnetTransfer, RowHoldingNulLeavesTheRestOfTheBoard)
{
	// A server that stored a name with a NUL byte at the top of the board.
	std::string reply = "leaderboard\r\n\r\n name: EVIL\0X\r\n score: 4000000000\r\n extra: \r\n\r\n"s
		+ " name: P1\r\n score: 20\r\n extra: e\r\n\r\n name: P2\r\n score: 10\r\n extra: \0\r\n\r\n"s
		+ " name: P3\r\n score: 5\r\n extra: \r\n\r\n";
	ASSERT_TRUE(fake_http_start(&fake, FAKE_HTTP_ANSWER, 200, reply));
	QVNET_LEADERBOARD *board = qvnet_get_leaderboard((fake.base + "/q").c_str(), "g", "v", "m", "o", 10, false);
	ASSERT_NE(board, nullptr);
	// The rows left out leave no gap: P1 and P3 move up to places 0 and 1, and entries counts only
	// them.
	ASSERT_EQ(board->entries, 2);
	EXPECT_STREQ(board->entry[0]->name, "P1");
	EXPECT_EQ(board->entry[0]->score, 20u);
	EXPECT_STREQ(board->entry[0]->extra, "e");
	EXPECT_STREQ(board->entry[1]->name, "P3");
	EXPECT_EQ(board->entry[1]->score, 5u);
	qvnet_destroy_leaderboard(board);
}
