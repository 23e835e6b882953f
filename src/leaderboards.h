// The game's side of the online leaderboards: downloading one board into
// `sk_leaderboard` and uploading the first player's score and best word, each
// on a worker thread that reports its outcome as a result event on
// `sk_async_source`; the score transform that every board value passes.
#ifndef SK_LEADERBOARDS_H
#define SK_LEADERBOARDS_H

#include <allegro5/allegro.h>
#include <stdbool.h>
#include <stddef.h>

#include "game.h"
#include "qvf/leaderboard.h"

// Result events; the type is the four-character code.
#define SK_EVENT_DOWNLOAD_SUCCESS ALLEGRO_GET_EVENT_TYPE('t', 'r', 'd', 's')
#define SK_EVENT_DOWNLOAD_FAIL    ALLEGRO_GET_EVENT_TYPE('t', 'r', 'd', 'f')
#define SK_EVENT_UPLOAD_SUCCESS   ALLEGRO_GET_EVENT_TYPE('t', 'r', 'u', 's')
#define SK_EVENT_UPLOAD_PARTIAL   ALLEGRO_GET_EVENT_TYPE('t', 'r', 'u', 'p')
#define SK_EVENT_UPLOAD_FAIL      ALLEGRO_GET_EVENT_TYPE('t', 'r', 'u', 'f')

// Bits of sk_leaderboard_upload_flags: what of the current game reached the server.
#define SK_LEADERBOARD_UPLOADED_SCORE 0x1
#define SK_LEADERBOARD_UPLOADED_WORD  0x2

#define SK_LEADERBOARD_TYPES 2                    // 0 high scores, 1 best words
#define SK_LEADERBOARD_MODES SK_RANKED_GAME_TYPES // STORY, CASUAL, PUZZLE, GURU
#define SK_LEADERBOARD_ROWS  10
#define SK_LEADERBOARD_TRIES 3

#define SK_LEADERBOARD_QUERY_PATH  "/qvnet2/leaderboards/query.php"
#define SK_LEADERBOARD_INSERT_PATH "/qvnet2/leaderboards/insert.php"
#define SK_LEADERBOARD_GAME        "skimtile"
#define SK_LEADERBOARD_VERSION     "1.0"

// The server's address in "settings.ini": [Leaderboards] server = http://host:port
// (an empty or missing value keeps the game offline).
#define SK_LEADERBOARD_SETTINGS_SECTION "Leaderboards"
#define SK_LEADERBOARD_SETTINGS_KEY     "server"

// The score transform: stored = score * multiplier + offset, in unsigned
// 32-bit arithmetic. Scores are clamped to 0 .. SK_LEADERBOARD_MAX_SCORE, so
// every stored value stays below 2^31 and none ever equals 0xFFFFFFFF
// (QVNET_NO_SCORE, the mark of a row that holds nothing).
#define SK_LEADERBOARD_SCORE_MULTIPLIER 7u
#define SK_LEADERBOARD_SCORE_OFFSET     1009u
#define SK_LEADERBOARD_MAX_SCORE        ((0x7FFFFFFFu - SK_LEADERBOARD_SCORE_OFFSET) / SK_LEADERBOARD_SCORE_MULTIPLIER)

// Board names (the request's mode field), by type * 4 + mode.
extern const char *const sk_leaderboard_board_name[SK_LEADERBOARD_TYPES * SK_LEADERBOARD_MODES];

extern QVNET_LEADERBOARD *sk_leaderboard; // the last downloaded board, NULL after a failed one
extern int sk_leaderboard_type;
extern int sk_leaderboard_mode;  // 0-3; -1 while a profile-wide upload runs
extern int sk_leaderboard_style; // 0 browsing, 1 the player's own new entry
extern int sk_leaderboard_spot;  // the player's own row, -1 none
extern ALLEGRO_THREAD *sk_leaderboard_thread;
extern int sk_leaderboard_thread_counter; // workers whose result event is not yet taken
extern int sk_leaderboard_upload_flags;   // SK_LEADERBOARD_UPLOADED_* of the current game
extern bool sk_leaderboard_manual_upload;
extern int sk_leaderboard_profile_upload_flags;

// What an upload sends, a record of its own: filled on the main thread by the
// end of a game from the game record (sk_fill_game_upload) and by the
// profile-wide upload from a profile's stored bests; sk_upload_scores sends
// what it holds, and a RETRY sends it again as it stands.
typedef struct SK_LEADERBOARD_UPLOAD
{
	int mode;           // 0-3 (STORY, CASUAL, PUZZLE, GURU); any other has no board
	int profile;        // index into sk_profiles
	int score;          // the game's score, or the stored high score
	int best_word;      // dictionary entry, -1 for none
	int leftover_tiles; // PUZZLE's unused tiles, sent with the game's own score
} SK_LEADERBOARD_UPLOAD;
extern SK_LEADERBOARD_UPLOAD sk_leaderboard_upload;
// The game that has ended: its mode, the first player's profile, score and
// best word, and its unused tiles.
void sk_fill_game_upload(void);

// Start a worker (first waiting for the previous one to end); false when no
// worker could be made, and then no event follows. The request is taken now,
// on the calling thread, from the board chosen or the upload record, the
// profile and the settings: the worker sends that copy and touches nothing
// else.
bool sk_download_scores(void);
bool sk_upload_scores(bool manual);

// The profile-wide upload: a profile's stored high score and best word, sent
// mode by mode. The upload record's mode counts the four modes through (from
// -1 before the first; sk_leaderboard_mode is -1 meanwhile), and for each the
// record takes the profile, its high score and its best word of that mode (-1
// when that is no word of the list). The game record is left as it is.
void sk_begin_profile_upload(void);
// The next mode's upload: 1 when it started, 0 when all four are done, -1
// when it could not start (no profile, or no worker, so no result event will
// come).
int sk_upload_next_profile_mode(int profile);
// Waits for the worker (cutting its transfer short) and frees the last board.
void sk_free_leaderboard_data(void);

// What the request whose result is still to come does; none once that result
// has been taken or the request was cancelled.
#define SK_LEADERBOARD_NO_REQUEST  0
#define SK_LEADERBOARD_DOWNLOADING 1
#define SK_LEADERBOARD_UPLOADING   2
int sk_leaderboard_request_out(void);
// Gives up the request out without waiting: the worker's transfers are cut
// short (the online client's cancel, lifted once the worker has stopped).
// Its result event still comes and is applied as any other (what the server
// took counts, the rest stays pending), but sk_take_leaderboard_event
// reports it as nothing to act on.
void sk_cancel_leaderboard_request(void);

void *sk_download_proc(ALLEGRO_THREAD *thread, void *arg);
void *sk_upload_proc(ALLEGRO_THREAD *thread, void *arg);

// Whoever takes an event from sk_async_queue hands it here once, on the main
// thread: a result event lowers sk_leaderboard_thread_counter, puts a
// downloaded board into sk_leaderboard (destroying the one before) or applies
// what an upload sent to the upload flags and the profile's pending bits, and
// is then released. True for a result event to act on, false for any other
// and for the result of a cancelled request.
bool sk_take_leaderboard_event(ALLEGRO_EVENT *event);

unsigned int sk_encode_leaderboard_score(int score);
// The one reading of a stored score, unsigned 32-bit, that the board rows
// and the own-row search share.
unsigned int sk_decode_leaderboard_score(unsigned int stored);
// The word-list index in a best-word row's extra text; -1 when the text is not
// a decimal index inside the loaded word list.
int sk_leaderboard_entry_word(const QVNET_LEADERBOARD_ENTRY *entry);
// The server's address followed by path; false when no address is set or the
// result does not fit.
bool sk_leaderboard_server_url(const char *path, char *url, size_t size);

#endif
