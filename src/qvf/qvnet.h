// The online client's wire layer: one HTTP GET per exchange with URL-escaped
// name=value arguments, and the parser of the service's line-based replies
// into entries of named fields. The leaderboard operations sit on top of it
// (qvf/leaderboard).
#ifndef QVF_QVNET_H
#define QVF_QVNET_H

#include <stdbool.h>
#include <stddef.h>

#define QVNET_MAX_ARGUMENTS 256
// A reply body larger than this fails the transfer.
#define QVNET_MAX_BODY    (1024 * 1024)
#define QVNET_BUFFER_STEP 4096

// The arguments of one request, escaped (released with curl_free).
typedef struct QVNET_ARGUMENTS
{
	char *name[QVNET_MAX_ARGUMENTS];
	char *value[QVNET_MAX_ARGUMENTS];
	int count;
} QVNET_ARGUMENTS;

typedef struct QVNET_DATA_ENTRY_FIELD
{
	char *name;
	char *value;
} QVNET_DATA_ENTRY_FIELD;

// One entry of a table reply: a slot for each of its own field lines.
typedef struct QVNET_DATA_ENTRY
{
	QVNET_DATA_ENTRY_FIELD **fields;
	int count;
} QVNET_DATA_ENTRY;

// A parsed reply: the header line (or the whole body of an "Error" or "ack"
// reply) and the entries of a table.
typedef struct QVNET_DATA
{
	char *text;
	QVNET_DATA_ENTRY **entries;
	int count;
} QVNET_DATA;

// The body being received: a terminated text growing in steps of 4096 bytes.
typedef struct QVNET_BUFFER
{
	char *data;
	size_t size;     // bytes allocated
	size_t position; // bytes received
} QVNET_BUFFER;

// Seconds a transfer may take before it fails; 10 for the game (tests shorten it).
extern long qvnet_timeout;

// libcurl's global set-up and clean-up: once each, on the main thread, before
// the first request and after the last one has ended.
bool qvnet_initialize(void);
void qvnet_shutdown(void);
// While set, requests fail at once and running transfers are cut short
// (shut-down sets it so that it need not wait out a slow server).
void qvnet_cancel_requests(bool cancel);

QVNET_ARGUMENTS *qvnet_create_arguments(void);
bool qvnet_add_argument(QVNET_ARGUMENTS *arguments, const char *name, const char *value);
void qvnet_destroy_arguments(QVNET_ARGUMENTS *arguments);
// The request URL: the base followed by "?" or "&", name, "=", value for each
// argument in order; a new text (malloc), NULL when memory runs out.
char *qvnet_build_url(const char *url, const QVNET_ARGUMENTS *arguments);

// The body of one GET as a new terminated text, NULL when the transfer fails,
// the server answers with an HTTP status outside 2xx (redirects are not
// followed), or memory runs out. A request that fails for any reason but a
// cancel prints that reason on one line of standard output.
// Offered to programs built on qvf; the game itself does not call it.
char *qvnet_get_raw_data(const char *url, const QVNET_ARGUMENTS *arguments);
// The same, also giving the body's byte count (the body may hold NUL bytes);
// length may be NULL.
char *qvnet_get_raw_reply(const char *url, const QVNET_ARGUMENTS *arguments, size_t *length);
size_t qvnet_internal_write_function(void *chunk, size_t size, size_t count, void *buffer);

// Parses a reply of `length` bytes: an "Error" or "ack" reply, or a table
// whose entries holding a NUL byte are left out. NULL for an invalid reply.
QVNET_DATA *qvnet_get_data_from_reply(const char *text, size_t length);
// The same for a terminated text.
// Offered to programs built on qvf; the game itself does not call it.
QVNET_DATA *qvnet_get_data_from_string(const char *text);
// True when the reply of `length` bytes is a table and nothing else: the
// header line, an empty line, then entries of one or more field lines
// ("<any character><name>: <value>") each closed by an empty line, the body
// ending with the last of them; every line ended by CR LF.
bool qvnet_is_whole_table(const char *text, size_t length);
// True when the reply begins with "ack", the acknowledgement form (whatever a
// server writes after it is its own).
bool qvnet_is_ack(const char *text, size_t length);
// Offered to programs built on qvf; the game itself does not call it.
QVNET_DATA *qvnet_get_data(const char *url, const QVNET_ARGUMENTS *arguments);
void qvnet_destroy_data(QVNET_DATA *data);
void qvnet_destroy_data_entry(QVNET_DATA_ENTRY *entry);
void qvnet_free_element(QVNET_DATA_ENTRY_FIELD *field);
// True for a reply whose body begins with "Error".
bool qvnet_is_error(const QVNET_DATA *data);
// True for a parsed table (neither an "Error" nor an "ack" reply).
bool qvnet_is_table(const QVNET_DATA *data);
// Offered to programs built on qvf; the game itself does not call it.
const char *qvnet_get_error(const QVNET_DATA *data);
const char *qvnet_get_data_entry_field(const QVNET_DATA *data, int entry, const char *name);
char *qvnet_get_line(const char *text, int length, int *position);

#endif
