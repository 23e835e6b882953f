// Feeds arbitrary bytes to the leaderboard reply parser as a server's body and
// checks that what it accepts is sound, that every field can be looked up,
// that filling a board from it, parsed or straight from the bytes as the
// query does, stays inside the board's rows, and that an upload's verdict on
// the same bytes agrees with the parser's reading of them.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "qvf/leaderboard.h"
#include "qvf/qvnet.h"

#define ROWS 10

static void check(const QVNET_DATA *data)
{
	if(!data->text || data->count < 0 || (data->count && !data->entries))
		abort();
	for(int i = 0; i < data->count; i++)
	{
		const QVNET_DATA_ENTRY *entry = data->entries[i];
		if(!entry || entry->count < 0 || (entry->count && !entry->fields))
			abort();
		for(int f = 0; f < entry->count; f++)
		{
			const QVNET_DATA_ENTRY_FIELD *field = entry->fields[f];
			if(!field || !field->name || !field->value)
				abort();
			// The first slot of that name answers the look-up.
			const char *value = qvnet_get_data_entry_field(data, i, field->name);
			if(!value)
				abort();
		}
		qvnet_get_data_entry_field(data, i, "name");
	}
	qvnet_get_data_entry_field(data, data->count, "name");
	qvnet_get_error(data);
}

// Fills a board of ROWS rows, from the parsed data or (data NULL) from the
// bytes themselves.
static void fill_board(const QVNET_DATA *data, const char *text, size_t size)
{
	QVNET_LEADERBOARD board;
	memset(&board, 0, sizeof(board));
	QVNET_LEADERBOARD_ENTRY rows[ROWS];
	QVNET_LEADERBOARD_ENTRY *entry[ROWS];
	memset(rows, 0, sizeof(rows));
	for(int i = 0; i < ROWS; i++)
	{
		rows[i].score = QVNET_NO_SCORE;
		entry[i] = &rows[i];
	}
	board.entry = entry;
	board.rows = board.entries = ROWS;
	bool read = data ? qvnet_read_leaderboard(&board, data) : qvnet_read_leaderboard_reply(&board, text, size);
	if(board.entries < 0 || board.entries > ROWS || (read && data && board.entries > data->count))
		abort();
	for(int i = 0; i < ROWS; i++)
	{
		if(!memchr(rows[i].name, 0, sizeof(rows[i].name)) || !memchr(rows[i].extra, 0, sizeof(rows[i].extra)))
			abort();
	}
}

// Taken only for an acknowledgement, refused only for an "Error" reply.
static void check_verdict(const QVNET_DATA *data, const char *text, size_t size)
{
	int verdict = qvnet_upload_verdict(text, size);
	bool ack = qvnet_is_ack(text, size);
	if(ack != (verdict == QVNET_UPLOAD_TAKEN))
		abort();
	if(ack && (!data || qvnet_is_error(data) || qvnet_is_table(data) || data->count))
		abort();
	if(verdict == QVNET_UPLOAD_REFUSED && (!data || !qvnet_is_error(data)))
		abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
	// The body exactly as received, without a terminating zero: the parser
	// goes by its length, NUL bytes included.
	char *text = (char *)malloc(size ? size : 1);
	if(!text)
		return 0;
	memcpy(text, bytes, size);
	QVNET_DATA *data = qvnet_get_data_from_reply(text, size);
	check_verdict(data, text, size);
	if(data)
	{
		check(data);
		fill_board(data, NULL, 0);
		qvnet_destroy_data(data);
	}
	fill_board(NULL, text, size);
	free(text);
	return 0;
}
