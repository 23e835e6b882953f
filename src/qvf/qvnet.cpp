// The online client's wire layer: escaped GET requests over libcurl and the
// parser of the service's line-based replies.
#include "qvf/qvnet.h"

#include <curl/curl.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>

long qvnet_timeout = 10;

static bool qvnet_started = false;
static std::atomic<bool> qvnet_cancel(false);

bool qvnet_initialize(void)
{
	if(!qvnet_started)
		qvnet_started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
	return qvnet_started;
}

void qvnet_shutdown(void)
{
	if(qvnet_started)
		curl_global_cleanup();
	qvnet_started = false;
}

void qvnet_cancel_requests(bool cancel)
{
	qvnet_cancel = cancel;
}

/* ---- arguments and the request URL ---- */

QVNET_ARGUMENTS *qvnet_create_arguments(void)
{
	return (QVNET_ARGUMENTS *)calloc(1, sizeof(QVNET_ARGUMENTS));
}

bool qvnet_add_argument(QVNET_ARGUMENTS *arguments, const char *name, const char *value)
{
	if(!arguments || !name || !value || arguments->count >= QVNET_MAX_ARGUMENTS)
		return false;
	char *escaped_name = curl_easy_escape(NULL, name, 0);
	char *escaped_value = curl_easy_escape(NULL, value, 0);
	if(!escaped_name || !escaped_value)
	{
		curl_free(escaped_name);
		curl_free(escaped_value);
		return false;
	}
	arguments->name[arguments->count] = escaped_name;
	arguments->value[arguments->count] = escaped_value;
	arguments->count++;
	return true;
}

void qvnet_destroy_arguments(QVNET_ARGUMENTS *arguments)
{
	if(!arguments)
		return;
	for(int i = 0; i < arguments->count; i++)
	{
		curl_free(arguments->name[i]);
		curl_free(arguments->value[i]);
	}
	free(arguments);
}

char *qvnet_build_url(const char *url, const QVNET_ARGUMENTS *arguments)
{
	if(!url)
		return NULL;
	int count = arguments ? arguments->count : 0;
	size_t size = strlen(url) + 1;
	for(int i = 0; i < count; i++)
		size += 2 + strlen(arguments->name[i]) + strlen(arguments->value[i]);
	char *text = (char *)malloc(size);
	if(!text)
		return NULL;
	size_t used = strlen(url);
	memcpy(text, url, used);
	for(int i = 0; i < count; i++)
	{
		size_t name = strlen(arguments->name[i]), value = strlen(arguments->value[i]);
		text[used++] = i ? '&' : '?';
		memcpy(text + used, arguments->name[i], name);
		used += name;
		text[used++] = '=';
		memcpy(text + used, arguments->value[i], value);
		used += value;
	}
	text[used] = 0;
	return text;
}

/* ---- the transfer ---- */

size_t qvnet_internal_write_function(void *chunk, size_t size, size_t count, void *data)
{
	QVNET_BUFFER *buffer = (QVNET_BUFFER *)data;
	if(count && size > SIZE_MAX / count)
		return 0;
	size_t n = size * count;
	if(n > QVNET_MAX_BODY || buffer->position + n > QVNET_MAX_BODY)
		return 0;
	if(buffer->position + n + 1 >= buffer->size)
	{
		size_t new_size = (buffer->position + n + 1) / QVNET_BUFFER_STEP * QVNET_BUFFER_STEP + QVNET_BUFFER_STEP;
		char *grown = (char *)realloc(buffer->data, new_size);
		if(!grown)
			return 0;
		buffer->data = grown;
		buffer->size = new_size;
	}
	memcpy(buffer->data + buffer->position, chunk, n);
	buffer->position += n;
	buffer->data[buffer->position] = 0;
	return n;
}

// Cuts a transfer short once requests are cancelled.
static int progress_function(void *data, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
	(void)data;
	return qvnet_cancel ? 1 : 0;
}

// Only plain and secure HTTP may be spoken, whatever the address says.
static bool allow_http_only(CURL *curl)
{
#if LIBCURL_VERSION_NUM >= 0x075500
	return curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
#else
	return curl_easy_setopt(curl, CURLOPT_PROTOCOLS, (long)(CURLPROTO_HTTP | CURLPROTO_HTTPS)) == CURLE_OK;
#endif
}

// Tells the player why a request failed (an untrusted certificate, a refused
// connection, a time-out), in one line of standard output: the library's own
// words, which name no part of the request beyond the server's address.
static void report_failure(const char *reason)
{
	char line[CURL_ERROR_SIZE];
	size_t length = 0;
	for(; reason[length] && length + 1 < sizeof(line); length++)
	{
		unsigned char c = (unsigned char)reason[length];
		line[length] = c < 0x20 || c == 0x7F ? ' ' : (char)c;
	}
	while(length && line[length - 1] == ' ')
		length--;
	line[length] = 0;
	printf("Leaderboard request failed: %s\n", length ? line : "unknown error");
	fflush(stdout);
}

// Runs one GET into the buffer; true when the transfer ended well with a
// 2xx status (a redirect, which is not followed, is not the service's answer).
// Any other end but a cancel is reported.
static bool perform(const char *url, QVNET_BUFFER *buffer)
{
	CURL *curl = curl_easy_init();
	if(!curl)
		return false;
	char reason[CURL_ERROR_SIZE];
	reason[0] = 0;
	bool set = curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, reason) == CURLE_OK
		&& curl_easy_setopt(curl, CURLOPT_URL, url) == CURLE_OK && allow_http_only(curl)
		&& curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, qvnet_internal_write_function) == CURLE_OK
		&& curl_easy_setopt(curl, CURLOPT_WRITEDATA, buffer) == CURLE_OK
		&& curl_easy_setopt(curl, CURLOPT_TIMEOUT, qvnet_timeout) == CURLE_OK
		// The worker thread must never get a signal for a time-out.
		&& curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
		&& curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress_function) == CURLE_OK
		&& curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
	CURLcode code = set ? curl_easy_perform(curl) : CURLE_FAILED_INIT;
	bool done = false;
	if(code == CURLE_OK)
	{
		long status = 0;
		curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
		done = status >= 200 && status < 300;
		if(!done)
		{
			snprintf(reason, sizeof(reason), "the server answered with HTTP status %ld", status);
			report_failure(reason);
		}
	}
	else if(!qvnet_cancel)
		report_failure(reason[0] ? reason : curl_easy_strerror(code));
	curl_easy_cleanup(curl);
	return done;
}

char *qvnet_get_raw_reply(const char *url, const QVNET_ARGUMENTS *arguments, size_t *length)
{
	if(!url || qvnet_cancel)
		return NULL;
	char *full = qvnet_build_url(url, arguments);
	if(!full)
		return NULL;
	QVNET_BUFFER buffer;
	buffer.data = (char *)calloc(QVNET_BUFFER_STEP, 1);
	buffer.size = QVNET_BUFFER_STEP;
	buffer.position = 0;
	bool done = buffer.data && perform(full, &buffer);
	free(full);
	if(!done)
	{
		free(buffer.data);
		return NULL;
	}
	if(length)
		*length = buffer.position;
	return buffer.data;
}

char *qvnet_get_raw_data(const char *url, const QVNET_ARGUMENTS *arguments)
{
	return qvnet_get_raw_reply(url, arguments, NULL);
}

/* ---- the reply ---- */

static char *copy_bytes(const char *text, int length)
{
	char *copy = (char *)malloc((size_t)length + 1);
	if(copy)
	{
		memcpy(copy, text, (size_t)length);
		copy[length] = 0;
	}
	return copy;
}

// The length of the line starting at position, up to its CR LF; false when
// the line does not end in CR LF.
static bool find_line(const char *text, int length, int position, int *line_length)
{
	for(int i = position; i + 1 < length; i++)
	{
		if(text[i] == '\r' && text[i + 1] == '\n')
		{
			*line_length = i - position;
			return true;
		}
	}
	return false;
}

char *qvnet_get_line(const char *text, int length, int *position)
{
	int line;
	if(!text || !position || *position < 0 || *position > length || !find_line(text, length, *position, &line))
		return NULL;
	char *copy = copy_bytes(text + *position, line);
	if(copy)
		*position += line + 2;
	return copy;
}

void qvnet_free_element(QVNET_DATA_ENTRY_FIELD *field)
{
	if(!field)
		return;
	free(field->name);
	free(field->value);
	field->name = NULL;
	field->value = NULL;
}

void qvnet_destroy_data_entry(QVNET_DATA_ENTRY *entry)
{
	if(!entry)
		return;
	for(int i = 0; i < entry->count; i++)
	{
		if(entry->fields && entry->fields[i])
		{
			qvnet_free_element(entry->fields[i]);
			free(entry->fields[i]);
		}
	}
	free(entry->fields);
	free(entry);
}

void qvnet_destroy_data(QVNET_DATA *data)
{
	if(!data)
		return;
	for(int i = 0; i < data->count; i++)
	{
		if(data->entries)
			qvnet_destroy_data_entry(data->entries[i]);
	}
	free(data->entries);
	free(data->text);
	free(data);
}

// A field line: one leading character skipped, the name up to the first ":",
// then ":" and one more character skipped, the value to the end of the line.
// A line without a colon has only a name; one that ends at the colon has an
// empty value.
static bool split_field(const char *line, int length, QVNET_DATA_ENTRY_FIELD *field)
{
	int colon = 1;
	while(colon < length && line[colon] != ':')
		colon++;
	int value = colon + 2 < length ? colon + 2 : length;
	field->name = copy_bytes(line + 1, colon > 1 ? colon - 1 : 0);
	field->value = copy_bytes(line + value, length - value);
	return field->name && field->value;
}

// The entry whose field lines start at position (just after an empty line):
// its number of field lines, whether it can be read whole (no line of it holds
// a NUL byte, which would cut its text short) and the position after the
// empty line that closes it. False when no empty line closes it: lines after
// the last entry's closing one belong to no entry.
static bool next_entry(const char *text, int length, int position, int *fields, bool *whole, int *next)
{
	int line;
	*fields = 0;
	*whole = true;
	while(position < length && find_line(text, length, position, &line))
	{
		if(!line)
		{
			*next = position + 2;
			return true;
		}
		if(memchr(text + position, 0, (size_t)line))
			*whole = false;
		(*fields)++;
		position += line + 2;
	}
	return false;
}

// Gives the entry a slot for each of its field lines and fills them.
static bool read_entry(const char *text, int length, int position, int fields, QVNET_DATA_ENTRY *entry)
{
	if(!fields)
		return true;
	entry->fields = (QVNET_DATA_ENTRY_FIELD **)calloc((size_t)fields, sizeof(*entry->fields));
	if(!entry->fields)
		return false;
	entry->count = fields;
	for(int f = 0; f < fields; f++)
	{
		int line;
		entry->fields[f] = (QVNET_DATA_ENTRY_FIELD *)calloc(1, sizeof(QVNET_DATA_ENTRY_FIELD));
		if(!entry->fields[f] || !find_line(text, length, position, &line)
			|| !split_field(text + position, line, entry->fields[f]))
			return false;
		position += line + 2;
	}
	return true;
}

// The position after the first empty line from position on (field lines
// before it belong to no entry); -1 when there is none.
static int first_entry(const char *text, int length, int position)
{
	int line;
	while(position < length && find_line(text, length, position, &line))
	{
		position += line + 2;
		if(!line)
			return position;
	}
	return -1;
}

// A table: the header line, an empty line, then entries each closed by an
// empty line. An entry that cannot be read whole is left out; the ones after
// it are kept.
static bool read_table(const char *text, int length, QVNET_DATA *data)
{
	int position = 0;
	if(!(data->text = qvnet_get_line(text, length, &position)))
		return false;
	int start = first_entry(text, length, position);
	if(start < 0)
		return false;
	int count = 0, fields, next;
	bool whole;
	for(position = start; next_entry(text, length, position, &fields, &whole, &next); position = next)
		count += whole;
	data->entries = (QVNET_DATA_ENTRY **)calloc(count ? (size_t)count : 1, sizeof(*data->entries));
	if(!data->entries)
		return false;
	for(position = start; data->count < count && next_entry(text, length, position, &fields, &whole, &next);
		position = next)
	{
		if(!whole)
			continue;
		QVNET_DATA_ENTRY *entry = (QVNET_DATA_ENTRY *)calloc(1, sizeof(QVNET_DATA_ENTRY));
		data->entries[data->count++] = entry;
		if(!entry || !read_entry(text, length, position, fields, entry))
			return false;
	}
	return true;
}

// An "Error" or "ack" reply, told by how it begins.
static bool is_error_or_ack(const char *text, size_t length)
{
	return (length >= 5 && !strncmp(text, "Error", 5)) || (length >= 3 && !strncmp(text, "ack", 3));
}

// A field line as a server writes it: one leading character, a name, ":",
// a space and the value.
static bool is_field_line(const char *line, int length)
{
	const char *colon = length > 1 ? (const char *)memchr(line + 1, ':', (size_t)length - 1) : NULL;
	return colon && colon + 1 < line + length && colon[1] == ' ';
}

bool qvnet_is_whole_table(const char *text, size_t size)
{
	if(!text || size > INT_MAX || is_error_or_ack(text, size))
		return false;
	int length = (int)size, line;
	if(!find_line(text, length, 0, &line))
		return false;
	int position = line + 2;
	if(!find_line(text, length, position, &line) || line)
		return false;
	position += 2;
	int fields = 0;
	while(position < length)
	{
		if(!find_line(text, length, position, &line))
			return false;
		if(line ? !is_field_line(text + position, line) : !fields)
			return false;
		fields = line ? fields + 1 : 0;
		position += line + 2;
	}
	return !fields;
}

bool qvnet_is_ack(const char *text, size_t length)
{
	return text && length >= 3 && !memcmp(text, "ack", 3);
}

QVNET_DATA *qvnet_get_data_from_reply(const char *text, size_t size)
{
	if(!text || size > INT_MAX)
		return NULL;
	int length = (int)size;
	QVNET_DATA *data = (QVNET_DATA *)calloc(1, sizeof(QVNET_DATA));
	if(!data)
		return NULL;
	bool read;
	if(is_error_or_ack(text, size))
		read = (data->text = copy_bytes(text, length)) != NULL;
	else
		read = read_table(text, length, data);
	if(!read)
	{
		qvnet_destroy_data(data);
		return NULL;
	}
	return data;
}

QVNET_DATA *qvnet_get_data_from_string(const char *text)
{
	return text ? qvnet_get_data_from_reply(text, strlen(text)) : NULL;
}

QVNET_DATA *qvnet_get_data(const char *url, const QVNET_ARGUMENTS *arguments)
{
	size_t length = 0;
	char *text = qvnet_get_raw_reply(url, arguments, &length);
	if(!text)
		return NULL;
	QVNET_DATA *data = qvnet_get_data_from_reply(text, length);
	free(text);
	return data;
}

bool qvnet_is_error(const QVNET_DATA *data)
{
	return data && data->text && !strncmp(data->text, "Error", 5);
}

bool qvnet_is_table(const QVNET_DATA *data)
{
	return data && data->text && !qvnet_is_error(data) && strncmp(data->text, "ack", 3);
}

const char *qvnet_get_error(const QVNET_DATA *data)
{
	if(!qvnet_is_error(data) || strlen(data->text) <= 7)
		return NULL;
	return data->text + 7;
}

const char *qvnet_get_data_entry_field(const QVNET_DATA *data, int entry, const char *name)
{
	if(!data || !name || entry < 0 || entry >= data->count || !data->entries[entry])
		return NULL;
	const QVNET_DATA_ENTRY *record = data->entries[entry];
	for(int i = 0; i < record->count; i++)
	{
		const QVNET_DATA_ENTRY_FIELD *field = record->fields[i];
		if(field && field->name && !strcmp(field->name, name))
			return field->value;
	}
	return NULL;
}
