// Online leaderboards: board download and score upload over the wire layer.
#include "qvf/leaderboard.h"
#include "qvf/qvnet.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Copies at most size - 1 bytes, never cutting a UTF-8 character in two.
static void copy_text(char *target, size_t size, const char *text)
{
	size_t length = strlen(text);
	if(length >= size)
	{
		length = size - 1;
		// text[length] is the first byte left out. While it is a continuation byte (10xxxxxx) the
		// cut lies inside a character, so it moves back to that character's lead byte. With size
		// 5, "abcé" (61 62 63 C3 A9) is first cut at 4, before A9, then at 3, before C3, and "abc"
		// is copied.
		while(length > 0 && ((unsigned char)text[length] & 0xC0) == 0x80)
			length--;
	}
	memcpy(target, text, length);
	target[length] = 0;
}

// Blanks as atoi skips them.
static bool is_blank(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A row's score as atoi reads it: leading blanks, a sign, then the digits up
// to the first other character (none read as 0). It is held in the row's 32
// bits, a negative number as the int it is; a number beyond them (above
// 4294967295 or below -2147483648) is no score (qvf_atoi would hold it at
// the int limit instead, which reads as a real score).
static unsigned int read_score(const char *text)
{
	while(is_blank(*text))
		text++;
	bool negative = *text == '-';
	if(*text == '-' || *text == '+')
		text++;
	unsigned long long value = 0;
	for(; *text >= '0' && *text <= '9'; text++)
	{
		value = value * 10 + (unsigned)(*text - '0');
		// Tested after each digit, so value is at most 4294967295 before the next multiplication
		// and cannot overflow its 64 bits, however long the run of digits.
		if(value > 0xFFFFFFFFull)
			return QVNET_NO_SCORE;
	}
	if(!negative)
		return (unsigned int)value;
	// Unsigned subtraction wraps to the two's complement bits: "-5" gives 4294967291, which reads
	// as -5 in an int. The limit is inclusive, so "-2147483648" is still a score.
	return value > 0x80000000ull ? QVNET_NO_SCORE : (unsigned int)(0u - (unsigned int)value);
}

// Allocates a board with a fixed number of rows and fills it by a first download. NULL means a bad
// argument, no memory or a failed download; otherwise the caller owns the board and frees it with
// qvnet_destroy_leaderboard.
QVNET_LEADERBOARD *qvnet_get_leaderboard(
	const char *url, const char *game, const char *version, const char *mode, const char *option, int rows, bool ascend)
{
	if(!url || !game || !version || !mode || !option || rows < 0)
		return NULL;
	QVNET_LEADERBOARD *board = (QVNET_LEADERBOARD *)calloc(1, sizeof(QVNET_LEADERBOARD));
	if(!board)
		return NULL;
	// At least one slot is asked for, because calloc may return NULL for zero elements and a board
	// of no rows would then look like a lack of memory.
	board->entry = (QVNET_LEADERBOARD_ENTRY **)calloc(rows ? (size_t)rows : 1, sizeof(*board->entry));
	if(!board->entry)
	{
		free(board);
		return NULL;
	}
	// board->rows counts the rows allocated so far, so if one fails, qvnet_destroy_leaderboard
	// frees exactly those before it.
	for(; board->rows < rows; board->rows++)
	{
		QVNET_LEADERBOARD_ENTRY *row = (QVNET_LEADERBOARD_ENTRY *)calloc(1, sizeof(QVNET_LEADERBOARD_ENTRY));
		if(!row)
		{
			qvnet_destroy_leaderboard(board);
			return NULL;
		}
		// Marks the row as having no score until a reply supplies one; the zero left by calloc
		// would read as a real score.
		row->score = QVNET_NO_SCORE;
		board->entry[board->rows] = row;
	}
	// Set before the download below, because query_arguments sends it as the limit.
	board->entries = rows;
	copy_text(board->url, sizeof(board->url), url);
	copy_text(board->game, sizeof(board->game), game);
	copy_text(board->version, sizeof(board->version), version);
	copy_text(board->mode, sizeof(board->mode), mode);
	copy_text(board->option, sizeof(board->option), option);
	board->ascend = ascend;
	if(!qvnet_update_leaderboard(board))
	{
		qvnet_destroy_leaderboard(board);
		return NULL;
	}
	return board;
}

static QVNET_ARGUMENTS *query_arguments(const QVNET_LEADERBOARD *board)
{
	QVNET_ARGUMENTS *arguments = qvnet_create_arguments();
	char limit[32];
	snprintf(limit, sizeof(limit), "%d", board->entries);
	bool built = arguments && qvnet_add_argument(arguments, "game", board->game)
		&& qvnet_add_argument(arguments, "version", board->version)
		&& qvnet_add_argument(arguments, "mode", board->mode) && qvnet_add_argument(arguments, "option", board->option)
		&& (!board->ascend || qvnet_add_argument(arguments, "ascend", "true"))
		&& qvnet_add_argument(arguments, "limit", limit);
	if(!built)
	{
		qvnet_destroy_arguments(arguments);
		return NULL;
	}
	return arguments;
}

// A table is a board only when each of its entries holds a field of a row: a
// page that merely has a table's shape (a sign-in page) holds none.
static bool holds_rows(const QVNET_DATA *data)
{
	// An entry passes with any one of the three fields. An empty table passes too and gives a
	// board with no entries.
	for(int j = 0; j < data->count; j++)
	{
		if(!qvnet_get_data_entry_field(data, j, "name") && !qvnet_get_data_entry_field(data, j, "score")
			&& !qvnet_get_data_entry_field(data, j, "extra"))
			return false;
	}
	return true;
}

bool qvnet_read_leaderboard(QVNET_LEADERBOARD *board, const QVNET_DATA *data)
{
	// The whole table is checked before any row is written, so a refused one leaves the board
	// unchanged.
	if(!board || !qvnet_is_table(data) || !holds_rows(data))
		return false;
	// The smaller of the two counts: with 10 rows, a table of 25 entries fills 10 and one of 3
	// fills 3.
	int received = data->count < board->rows ? data->count : board->rows;
	for(int j = 0; j < received; j++)
	{
		QVNET_LEADERBOARD_ENTRY *row = board->entry[j];
		const char *name = qvnet_get_data_entry_field(data, j, "name");
		const char *score = qvnet_get_data_entry_field(data, j, "score");
		const char *extra = qvnet_get_data_entry_field(data, j, "extra");
		if(name)
			copy_text(row->name, sizeof(row->name), name);
		if(score)
			row->score = read_score(score);
		if(extra)
			copy_text(row->extra, sizeof(row->extra), extra);
	}
	board->entries = received;
	return true;
}

bool qvnet_read_leaderboard_reply(QVNET_LEADERBOARD *board, const char *text, size_t length)
{
	// The raw text is checked before it is parsed; a refused reply leaves the board as it was.
	if(!board || !qvnet_is_whole_table(text, length))
		return false;
	QVNET_DATA *data = qvnet_get_data_from_reply(text, length);
	bool read = qvnet_read_leaderboard(board, data);
	// The rows hold copies of the text fields, so the parsed data can go.
	qvnet_destroy_data(data);
	return read;
}

bool qvnet_update_leaderboard(QVNET_LEADERBOARD *board)
{
	if(!board)
		return false;
	QVNET_ARGUMENTS *arguments = query_arguments(board);
	if(!arguments)
		return false;
	size_t length = 0;
	char *reply = qvnet_get_raw_reply(board->url, arguments, &length);
	bool read = reply && qvnet_read_leaderboard_reply(board, reply, length);
	free(reply);
	qvnet_destroy_arguments(arguments);
	return read;
}

void qvnet_clear_leaderboard(QVNET_LEADERBOARD *board)
{
	// Only the count is reset. The rows stay allocated, so a later read can fill them again.
	if(board)
		board->entries = 0;
}

void qvnet_destroy_leaderboard(QVNET_LEADERBOARD *board)
{
	if(!board)
		return;
	// Goes by rows, not entries, which is smaller after a short reply and zero after a clear.
	for(int i = 0; i < board->rows; i++)
		free(board->entry[i]);
	free(board->entry);
	free(board);
}

int qvnet_upload_verdict(const char *body, size_t length)
{
	if(qvnet_is_ack(body, length))
		return QVNET_UPLOAD_TAKEN;
	// The length test comes first so that memcmp stays within a short body: "Err" counts as
	// failed, not refused. The match is case-sensitive and looks only at the start.
	if(body && length >= 5 && !memcmp(body, "Error", 5))
		return QVNET_UPLOAD_REFUSED;
	return QVNET_UPLOAD_FAILED;
}

int qvnet_upload_score_result(const char *url, const char *game, const char *version, const char *mode,
	const char *option, const char *name, unsigned int score, const char *extra)
{
	// extra is the one optional text: when NULL, its argument is left out of the request.
	if(!url || !game || !version || !mode || !option || !name)
		return QVNET_UPLOAD_FAILED;
	char number[32];
	// Sent unsigned: a score holding the bits of -5 goes out as 4294967291, which read_score turns
	// back into the same bits.
	snprintf(number, sizeof(number), "%lu", (unsigned long)score);
	QVNET_ARGUMENTS *arguments = qvnet_create_arguments();
	bool built = arguments && qvnet_add_argument(arguments, "game", game)
		&& qvnet_add_argument(arguments, "version", version) && qvnet_add_argument(arguments, "mode", mode)
		&& qvnet_add_argument(arguments, "option", option) && qvnet_add_argument(arguments, "name", name)
		&& qvnet_add_argument(arguments, "score", number) && (!extra || qvnet_add_argument(arguments, "extra", extra));
	if(!built)
	{
		qvnet_destroy_arguments(arguments);
		return QVNET_UPLOAD_FAILED;
	}
	size_t length = 0;
	char *reply = qvnet_get_raw_reply(url, arguments, &length);
	// A missing reply is judged here as well, so there is a single path to the cleanup below.
	int result = qvnet_upload_verdict(reply, length);
	free(reply);
	qvnet_destroy_arguments(arguments);
	return result;
}

bool qvnet_upload_score(const char *url, const char *game, const char *version, const char *mode, const char *option,
	const char *name, unsigned int score, const char *extra)
{
	// Refused and failed uploads both become false; a caller that must tell them apart needs
	// qvnet_upload_score_result.
	return qvnet_upload_score_result(url, game, version, mode, option, name, score, extra) == QVNET_UPLOAD_TAKEN;
}
