// Online leaderboards on top of the wire layer (qvf/qvnet): downloading a
// board of name, score and extra-text rows, and uploading one score.
#ifndef QVF_LEADERBOARD_H
#define QVF_LEADERBOARD_H

#include <stdbool.h>
#include <stddef.h>

struct QVNET_DATA;

#define QVNET_LEADERBOARD_URL_SIZE   1024
#define QVNET_LEADERBOARD_FIELD_SIZE 64
#define QVNET_LEADERBOARD_TEXT_SIZE  256
// The score of a row that holds nothing.
#define QVNET_NO_SCORE 0xFFFFFFFFu

typedef struct QVNET_LEADERBOARD_ENTRY
{
	char name[QVNET_LEADERBOARD_TEXT_SIZE];
	unsigned int score; // as the server stores it; QVNET_NO_SCORE for an empty row
	char extra[QVNET_LEADERBOARD_TEXT_SIZE];
} QVNET_LEADERBOARD_ENTRY;

typedef struct QVNET_LEADERBOARD
{
	char url[QVNET_LEADERBOARD_URL_SIZE]; // the query endpoint
	char game[QVNET_LEADERBOARD_FIELD_SIZE];
	char version[QVNET_LEADERBOARD_FIELD_SIZE];
	char mode[QVNET_LEADERBOARD_FIELD_SIZE];
	char option[QVNET_LEADERBOARD_FIELD_SIZE];
	int ascend;
	QVNET_LEADERBOARD_ENTRY **entry; // rows records
	int entries;                     // rows asked for; after a query, rows received
	int rows;                        // row records made
} QVNET_LEADERBOARD;

QVNET_LEADERBOARD *qvnet_get_leaderboard(const char *url, const char *game, const char *version, const char *mode,
	const char *option, int rows, bool ascend);
bool qvnet_update_leaderboard(QVNET_LEADERBOARD *leaderboard);
// Fills the rows from a parsed query reply, false unless it is a table each
// of whose entries has at least one of the fields "name", "score" and
// "extra": row j from entry j, while j is below the rows the board holds,
// taking each field only when the entry has it (texts cut to 255 bytes, the
// score read as atoi reads it; one beyond the row's 32 bits reads as
// QVNET_NO_SCORE); then `entries` = the rows filled. Which rows are worth
// showing is the caller's to judge.
bool qvnet_read_leaderboard(QVNET_LEADERBOARD *leaderboard, const struct QVNET_DATA *data);
// The same from a reply's bytes, which count as a board only when they are a
// whole table (qvnet_is_whole_table): what the query does once the reply is in.
bool qvnet_read_leaderboard_reply(QVNET_LEADERBOARD *leaderboard, const char *text, size_t length);
// Offered to programs built on qvf; the game itself does not call it.
void qvnet_clear_leaderboard(QVNET_LEADERBOARD *leaderboard);
void qvnet_destroy_leaderboard(QVNET_LEADERBOARD *leaderboard);

// What came of one upload: the server took the score (a 2xx reply whose body
// begins with "ack"); it refused it (a 2xx reply beginning with "Error":
// sending it again gets the same answer); or anything else (no answer,
// another status, another body), which may be tried again.
#define QVNET_UPLOAD_FAILED  0
#define QVNET_UPLOAD_TAKEN   1
#define QVNET_UPLOAD_REFUSED 2
// The verdict on the body of a 2xx reply to an upload, `length` bytes (NULL:
// no reply, failed).
int qvnet_upload_verdict(const char *body, size_t length);
// One upload; extra may be NULL.
int qvnet_upload_score_result(const char *url, const char *game, const char *version, const char *mode,
	const char *option, const char *name, unsigned int score, const char *extra);
// True when the server took the score (QVNET_UPLOAD_TAKEN).
// Only whether the server took the score, for a program that needs no more;
// the game reads the whole result above.
bool qvnet_upload_score(const char *url, const char *game, const char *version, const char *mode, const char *option,
	const char *name, unsigned int score, const char *extra);

#endif
