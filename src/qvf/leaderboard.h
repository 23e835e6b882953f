// Online leaderboards on top of the wire layer (qvf/qvnet): downloading a
// board of name, score and extra-text rows, and uploading one score.
#ifndef QVF_LEADERBOARD_H
#define QVF_LEADERBOARD_H

#include <stdbool.h>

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
// Fills the rows from a parsed query reply (what the query does once the reply
// is in): false for an error reply.
bool qvnet_read_leaderboard(QVNET_LEADERBOARD *leaderboard, const struct QVNET_DATA *data);
void qvnet_clear_leaderboard(QVNET_LEADERBOARD *leaderboard);
void qvnet_destroy_leaderboard(QVNET_LEADERBOARD *leaderboard);

// True when the server took the score: a reply that is neither an "Error"
// reply nor unreadable, with an HTTP status below 400. extra may be NULL.
bool qvnet_upload_score(const char *url, const char *game, const char *version, const char *mode, const char *option,
	const char *name, unsigned int score, const char *extra);

#endif
