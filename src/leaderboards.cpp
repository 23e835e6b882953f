// Leaderboard upload and download on one worker thread at a time. The main
// thread copies everything a request sends into a job record; the worker only
// sends it and records the outcome in the same record, which travels with the
// result event; the main thread applies the outcome when it takes the event.
#include "leaderboards.h"
#include "board.h"
#include "data.h"
#include "dictionary.h"
#include "game.h"
#include "globals.h"
#include "player.h"
#include "profile.h"
#include "qvf/file.h"
#include "qvf/qvf.h"
#include "qvf/qvnet.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static_assert(
	(unsigned long long)SK_LEADERBOARD_MAX_SCORE * SK_LEADERBOARD_SCORE_MULTIPLIER + SK_LEADERBOARD_SCORE_OFFSET
		< 0x80000000ull,
	"every stored score stays below 2^31");

const char *const sk_leaderboard_board_name[SK_LEADERBOARD_TYPES * SK_LEADERBOARD_MODES] = { "story", "casual",
	"puzzle", "guru", "best_word", "best_word_casual", "best_word_puzzle", "best_word_guru" };

QVNET_LEADERBOARD *sk_leaderboard = NULL;
int sk_leaderboard_type = 0;
int sk_leaderboard_mode = 0;
int sk_leaderboard_style = 0;
int sk_leaderboard_spot = -1;
ALLEGRO_THREAD *sk_leaderboard_thread = NULL;
int sk_leaderboard_thread_counter = 0;
int sk_leaderboard_upload_flags = 0;
bool sk_leaderboard_manual_upload = false;
int sk_leaderboard_profile_upload_flags = 0;
SK_LEADERBOARD_UPLOAD sk_leaderboard_upload = { -1, 0, 0, -1, 0 };

// What the last worker started does, the result events still to come of
// cancelled requests (they come before any later request's), and whether the
// online client's cancel is set for a worker that may still run.
static int worker_kind = SK_LEADERBOARD_NO_REQUEST;
static int cancelled_results = 0;
static bool cancelling = false;

// One request: what it sends (filled on the main thread) and what came of it
// (filled by the worker, read by the main thread after the event).
typedef struct SK_LEADERBOARD_JOB
{
	char url[QVNET_LEADERBOARD_URL_SIZE]; // the endpoint; empty when offline
	char option[32];
	int board;                      // download: index into sk_leaderboard_board_name, -1 none
	QVNET_LEADERBOARD *leaderboard; // download: the board received
	int mode;                       // upload: 0-3, -1 when the game has no board
	int profile;
	char name[SK_PROFILE_NAME_SIZE];
	bool send_score, send_word;
	int score;
	char score_extra[32];
	int word; // -1 when no word was made
	int word_points;
	int sent;  // parts that count as sent
	int parts; // SK_LEADERBOARD_UPLOADED_* of the parts the server took
} SK_LEADERBOARD_JOB;

/* ---- the score transform and row reading ---- */

unsigned int sk_encode_leaderboard_score(int score)
{
	unsigned int value = score < 0 ? 0u : (unsigned int)score;
	if(value > SK_LEADERBOARD_MAX_SCORE)
		value = SK_LEADERBOARD_MAX_SCORE;
	return value * SK_LEADERBOARD_SCORE_MULTIPLIER + SK_LEADERBOARD_SCORE_OFFSET;
}

unsigned int sk_decode_leaderboard_score(unsigned int stored)
{
	return (stored - SK_LEADERBOARD_SCORE_OFFSET) / SK_LEADERBOARD_SCORE_MULTIPLIER;
}

// True for a stored value the score transform can give.
static bool is_sent_score(unsigned int stored)
{
	return stored >= SK_LEADERBOARD_SCORE_OFFSET
		&& (stored - SK_LEADERBOARD_SCORE_OFFSET) % SK_LEADERBOARD_SCORE_MULTIPLIER == 0
		&& sk_decode_leaderboard_score(stored) <= SK_LEADERBOARD_MAX_SCORE;
}

// Leaves out the rows no game can have sent (they would decode to nonsense),
// a row without a score among them (it holds QVNET_NO_SCORE); the rows below
// move up. The row records are swapped, not lost, so the board still frees
// them all.
static void drop_foreign_rows(QVNET_LEADERBOARD *board)
{
	int kept = 0;
	for(int i = 0; i < board->entries; i++)
	{
		if(!is_sent_score(board->entry[i]->score))
			continue;
		QVNET_LEADERBOARD_ENTRY *row = board->entry[i];
		board->entry[i] = board->entry[kept];
		board->entry[kept++] = row;
	}
	board->entries = kept;
}

static bool is_digit(char c)
{
	return c >= '0' && c <= '9';
}

// The row's extra text is the word's index and nothing else: digits only.
int sk_leaderboard_entry_word(const QVNET_LEADERBOARD_ENTRY *entry)
{
	if(!entry || !sk_dictionary)
		return -1;
	size_t length = strnlen(entry->extra, sizeof(entry->extra));
	int index;
	if(!length || !is_digit(entry->extra[0]) || !is_digit(entry->extra[length - 1])
		|| !qvf_atoi_whole(entry->extra, &index))
		return -1;
	return index < sk_dictionary->count ? index : -1;
}

bool sk_leaderboard_server_url(const char *path, char *url, size_t size)
{
	const char *base = qvf_config
		? al_get_config_value(qvf_config, SK_LEADERBOARD_SETTINGS_SECTION, SK_LEADERBOARD_SETTINGS_KEY)
		: NULL;
	if(!base)
		return false;
	size_t length = strlen(base);
	while(length && (base[length - 1] == '/' || base[length - 1] == ' ' || base[length - 1] == '\t'))
		length--;
	if(!length || length + strlen(path) >= size)
		return false;
	memcpy(url, base, length);
	strcpy(url + length, path);
	return true;
}

/* ---- the job and its event ---- */

static SK_LEADERBOARD_JOB *create_job(const char *path)
{
	SK_LEADERBOARD_JOB *job = (SK_LEADERBOARD_JOB *)calloc(1, sizeof(SK_LEADERBOARD_JOB));
	if(!job)
		return NULL;
	if(!sk_leaderboard_server_url(path, job->url, sizeof(job->url)))
		job->url[0] = 0;
	snprintf(job->option, sizeof(job->option), "%lu", sk_dictionary_checksum);
	job->board = -1;
	job->mode = -1;
	job->profile = -1;
	job->word = -1;
	return job;
}

static void destroy_job(SK_LEADERBOARD_JOB *job)
{
	if(!job)
		return;
	qvnet_destroy_leaderboard(job->leaderboard);
	free(job);
}

// Called by the event system when the last queue has let go of the event.
static void release_event(ALLEGRO_USER_EVENT *event)
{
	destroy_job((SK_LEADERBOARD_JOB *)event->data1);
}

static void emit(SK_LEADERBOARD_JOB *job, ALLEGRO_EVENT_TYPE type)
{
	ALLEGRO_EVENT event;
	memset(&event, 0, sizeof(event));
	event.user.type = type;
	event.user.data1 = (intptr_t)job;
	// Without a queue the event system releases the job at once.
	al_emit_user_event(&sk_async_source, &event, release_event);
}

// Once the cancelled worker has stopped, requests go through again.
static void lift_cancel(void)
{
	if(cancelling)
		qvnet_cancel_requests(false);
	cancelling = false;
}

// Waits for the previous worker, then starts proc on the job; the job is
// freed when the start fails.
static bool start_worker(void *(*proc)(ALLEGRO_THREAD *, void *), SK_LEADERBOARD_JOB *job, int kind)
{
	if(sk_leaderboard_thread)
	{
		al_destroy_thread(sk_leaderboard_thread);
		sk_leaderboard_thread = NULL;
	}
	lift_cancel();
	if(!job)
		return false;
	sk_leaderboard_thread = al_create_thread(proc, job);
	if(!sk_leaderboard_thread)
	{
		destroy_job(job);
		return false;
	}
	sk_leaderboard_thread_counter++;
	worker_kind = kind;
	al_start_thread(sk_leaderboard_thread);
	return true;
}

int sk_leaderboard_request_out(void)
{
	return sk_leaderboard_thread_counter > cancelled_results ? worker_kind : SK_LEADERBOARD_NO_REQUEST;
}

void sk_cancel_leaderboard_request(void)
{
	if(sk_leaderboard_thread_counter <= cancelled_results)
		return;
	// Every result still to come belongs to a request given up now.
	cancelled_results = sk_leaderboard_thread_counter;
	if(sk_leaderboard_thread)
	{
		qvnet_cancel_requests(true);
		cancelling = true;
	}
}

/* ---- download ---- */

bool sk_download_scores(void)
{
	SK_LEADERBOARD_JOB *job = create_job(SK_LEADERBOARD_QUERY_PATH);
	if(job && sk_leaderboard_type >= 0 && sk_leaderboard_type < SK_LEADERBOARD_TYPES && sk_leaderboard_mode >= 0
		&& sk_leaderboard_mode < SK_LEADERBOARD_MODES)
	{
		job->board = sk_leaderboard_type * SK_LEADERBOARD_MODES + sk_leaderboard_mode;
	}
	if(sk_leaderboard)
	{
		qvnet_destroy_leaderboard(sk_leaderboard);
		sk_leaderboard = NULL;
	}
	return start_worker(sk_download_proc, job, SK_LEADERBOARD_DOWNLOADING);
}

void *sk_download_proc(ALLEGRO_THREAD *thread, void *arg)
{
	(void)thread;
	SK_LEADERBOARD_JOB *job = (SK_LEADERBOARD_JOB *)arg;
	if(job->url[0] && job->board >= 0)
	{
		job->leaderboard = qvnet_get_leaderboard(job->url, SK_LEADERBOARD_GAME, SK_LEADERBOARD_VERSION,
			sk_leaderboard_board_name[job->board], job->option, SK_LEADERBOARD_ROWS, false);
	}
	if(job->leaderboard)
		drop_foreign_rows(job->leaderboard);
	emit(job, job->leaderboard ? SK_EVENT_DOWNLOAD_SUCCESS : SK_EVENT_DOWNLOAD_FAIL);
	return NULL;
}

/* ---- upload ---- */

static SK_PROFILE *job_profile(const SK_LEADERBOARD_JOB *job)
{
	SK_PROFILE *profile = sk_get_profile(job->profile);
	return !profile || strcmp(profile->name, job->name) ? NULL : profile;
}

void sk_fill_game_upload(void)
{
	const SK_PLAYER *player = &sk_game.player[0];
	sk_leaderboard_upload.mode = sk_game.mode;
	sk_leaderboard_upload.profile = player->profile;
	sk_leaderboard_upload.score = player->score;
	sk_leaderboard_upload.best_word = sk_get_best_word();
	sk_leaderboard_upload.leftover_tiles = sk_game.leftover_tiles;
}

// What the upload sends, copied from the upload record and the profile.
static void fill_upload(SK_LEADERBOARD_JOB *job, bool manual)
{
	const SK_LEADERBOARD_UPLOAD *upload = &sk_leaderboard_upload;
	int mode = upload->mode;
	const SK_PROFILE *profile = sk_get_profile(upload->profile);
	if(mode < 0 || mode >= SK_LEADERBOARD_MODES || !profile)
		return;
	job->mode = mode;
	job->profile = upload->profile;
	snprintf(job->name, sizeof(job->name), "%s", profile->name);
	if(manual)
	{
		job->send_score = (profile->flags & sk_profile_score_flag[mode]) != 0;
		job->send_word = (profile->flags & sk_profile_word_flag[mode]) != 0;
	}
	else
	{
		job->send_score = !(sk_leaderboard_upload_flags & SK_LEADERBOARD_UPLOADED_SCORE);
		job->send_word = !(sk_leaderboard_upload_flags & SK_LEADERBOARD_UPLOADED_WORD);
	}
	job->score = upload->score;
	// A manual (profile-wide) upload sends a stored high score, whose game's
	// unused tiles are not kept: it goes without a count.
	if(mode == SK_GAME_TYPE_PUZZLE && !manual)
		snprintf(job->score_extra, sizeof(job->score_extra), "%d", upload->leftover_tiles);
	job->word = upload->best_word;
	job->word_points = job->word >= 0 ? sk_game_figure_total_points(job->word) : 0;
}

bool sk_upload_scores(bool manual)
{
	sk_leaderboard_manual_upload = manual;
	SK_LEADERBOARD_JOB *job = create_job(SK_LEADERBOARD_INSERT_PATH);
	if(job)
		fill_upload(job, manual);
	return start_worker(sk_upload_proc, job, SK_LEADERBOARD_UPLOADING);
}

void sk_begin_profile_upload(void)
{
	sk_leaderboard_mode = -1;
	sk_leaderboard_upload.mode = -1;
}

// Whether an entry names a word of the loaded list.
static bool listed_word(int entry)
{
	return sk_dictionary && sk_dictionary->entries && entry >= 0 && entry < sk_dictionary->count;
}

int sk_upload_next_profile_mode(int profile)
{
	SK_LEADERBOARD_UPLOAD *upload = &sk_leaderboard_upload;
	upload->mode++;
	if(upload->mode >= SK_LEADERBOARD_MODES || upload->mode < 0)
		return 0;
	SK_PROFILE *stored = sk_get_profile(profile);
	if(!stored)
		return -1;
	upload->profile = profile;
	upload->score = stored->high_score[upload->mode];
	int word = stored->best_word[upload->mode];
	// As a game's best word, only a word worth points counts.
	upload->best_word = listed_word(word) && sk_game_figure_total_points(word) > 0 ? word : -1;
	upload->leftover_tiles = 0;
	return sk_upload_scores(true) ? 1 : -1;
}

// Up to SK_LEADERBOARD_TRIES tries; a refusal ends them (the server would
// refuse again). True when the server took the score.
static bool send_score(const SK_LEADERBOARD_JOB *job, int board, int score, const char *extra)
{
	for(int i = 0; i < SK_LEADERBOARD_TRIES && job->url[0]; i++)
	{
		int result = qvnet_upload_score_result(job->url, SK_LEADERBOARD_GAME, SK_LEADERBOARD_VERSION,
			sk_leaderboard_board_name[board], job->option, job->name, sk_encode_leaderboard_score(score), extra);
		if(result != QVNET_UPLOAD_FAILED)
			return result == QVNET_UPLOAD_TAKEN;
	}
	return false;
}

void *sk_upload_proc(ALLEGRO_THREAD *thread, void *arg)
{
	(void)thread;
	SK_LEADERBOARD_JOB *job = (SK_LEADERBOARD_JOB *)arg;
	if(job->mode >= 0)
	{
		// The score part.
		if(!job->send_score)
			job->sent++;
		else if(send_score(job, job->mode, job->score, job->score_extra))
		{
			job->parts |= SK_LEADERBOARD_UPLOADED_SCORE;
			job->sent++;
		}
		// The best-word part; without a word made there is nothing to send.
		if(!job->send_word || job->word < 0)
			job->sent++;
		else
		{
			char extra[32];
			snprintf(extra, sizeof(extra), "%d", job->word);
			if(send_score(job, SK_LEADERBOARD_MODES + job->mode, job->word_points, extra))
			{
				job->parts |= SK_LEADERBOARD_UPLOADED_WORD;
				job->sent++;
			}
		}
	}
	emit(job,
		job->sent == 2       ? SK_EVENT_UPLOAD_SUCCESS
			: job->sent == 1 ? SK_EVENT_UPLOAD_PARTIAL
							 : SK_EVENT_UPLOAD_FAIL);
	return NULL;
}

/* ---- taking the result ---- */

static void apply_download(SK_LEADERBOARD_JOB *job)
{
	if(sk_leaderboard)
		qvnet_destroy_leaderboard(sk_leaderboard);
	sk_leaderboard = job->leaderboard;
	job->leaderboard = NULL;
}

// A part the server took clears its pending bit unless the profile holds
// something better than what was sent (it is still owed to the server).
static void apply_upload(const SK_LEADERBOARD_JOB *job)
{
	SK_PROFILE *profile = job_profile(job);
	if(job->parts & SK_LEADERBOARD_UPLOADED_SCORE)
	{
		sk_leaderboard_upload_flags |= SK_LEADERBOARD_UPLOADED_SCORE;
		if(profile && job->score >= profile->high_score[job->mode])
			profile->flags &= ~sk_profile_score_flag[job->mode];
	}
	if(job->parts & SK_LEADERBOARD_UPLOADED_WORD)
	{
		sk_leaderboard_upload_flags |= SK_LEADERBOARD_UPLOADED_WORD;
		if(profile && profile->best_word[job->mode] >= 0
			&& job->word_points >= sk_game_figure_total_points(profile->best_word[job->mode]))
			profile->flags &= ~sk_profile_word_flag[job->mode];
	}
}

bool sk_take_leaderboard_event(ALLEGRO_EVENT *event)
{
	ALLEGRO_EVENT_TYPE type = event->type;
	bool download = type == SK_EVENT_DOWNLOAD_SUCCESS || type == SK_EVENT_DOWNLOAD_FAIL;
	bool upload = type == SK_EVENT_UPLOAD_SUCCESS || type == SK_EVENT_UPLOAD_PARTIAL || type == SK_EVENT_UPLOAD_FAIL;
	if(!download && !upload)
		return false;
	SK_LEADERBOARD_JOB *job = (SK_LEADERBOARD_JOB *)event->user.data1;
	sk_leaderboard_thread_counter--;
	if(job && download)
		apply_download(job);
	else if(job)
		apply_upload(job);
	al_unref_user_event(&event->user);
	bool cancelled = cancelled_results > 0;
	if(cancelled)
		cancelled_results--;
	if(cancelled_results > sk_leaderboard_thread_counter)
		cancelled_results = sk_leaderboard_thread_counter > 0 ? sk_leaderboard_thread_counter : 0;
	// The last cancelled worker has posted its result: it sends nothing more.
	if(!cancelled_results)
		lift_cancel();
	return !cancelled;
}

void sk_free_leaderboard_data(void)
{
	if(sk_leaderboard_thread)
	{
		qvnet_cancel_requests(true);
		cancelling = true;
		al_destroy_thread(sk_leaderboard_thread);
		sk_leaderboard_thread = NULL;
		lift_cancel();
	}
	if(sk_leaderboard)
		qvnet_destroy_leaderboard(sk_leaderboard);
	sk_leaderboard = NULL;
}
