// Player profiles and the profiles file "profiles.dat".
//
// The file: "SKP", zeros up to offset 15, the version byte, a u32 profile
// count, then each profile as its 256-byte name, a u32 word count n, n u32
// word entries, six u32 statistics, 64 u32 high scores, 64 u32 best words, u32
// awards and u32 flags (804 + 4n bytes). All integers are little-endian. A
// table holds at least one profile, and nothing follows the last one.
#include "profile.h"

#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "message.h"
#include "qvf/file_utils.h"
#include "qvf/qvf.h"
#include "qvf/safe_file.h"

SK_PROFILES *sk_profiles = NULL;

const int sk_profile_score_flag[SK_RANKED_GAME_TYPES] = { SK_PROFILE_FLAG_SCORE_STORY, SK_PROFILE_FLAG_SCORE_CASUAL,
	SK_PROFILE_FLAG_SCORE_PUZZLE, SK_PROFILE_FLAG_SCORE_GURU };
const int sk_profile_word_flag[SK_RANKED_GAME_TYPES] = { SK_PROFILE_FLAG_WORD_STORY, SK_PROFILE_FLAG_WORD_CASUAL,
	SK_PROFILE_FLAG_WORD_PUZZLE, SK_PROFILE_FLAG_WORD_GURU };
const int sk_profile_tutorial_flag[SK_RANKED_GAME_TYPES] = { SK_PROFILE_FLAG_TUTORIAL_STORY,
	SK_PROFILE_FLAG_TUTORIAL_CASUAL, SK_PROFILE_FLAG_TUTORIAL_PUZZLE, SK_PROFILE_FLAG_TUTORIAL_GURU };

#define SK_PROFILES_HEADER_SIZE 16
// The fields after the word list: 6 statistics, 64 high scores, 64 best
// words, awards and flags.
#define SK_PROFILE_TAIL_WORDS (6 + SK_PROFILE_MODES * 2 + 2)
// Without a known file size a word count is only believed up to this.
#define SK_PROFILE_UNSIZED_WORDS (1 << 24)

static const char sk_profiles_magic[3] = { 'S', 'K', 'P' };

SK_PROFILES *sk_create_profiles(void)
{
	SK_PROFILES *table = (SK_PROFILES *)calloc(1, sizeof(SK_PROFILES));
	if(!table)
	{
		return NULL;
	}
	strcpy(table->profile[0].name, SK_GUEST_NAME);
	sk_clear_profile(&table->profile[0]);
	table->count = 1;
	return table;
}

void sk_clear_profile(SK_PROFILE *profile)
{
	if(!profile)
	{
		return;
	}
	char name[SK_PROFILE_NAME_SIZE];
	memcpy(name, profile->name, sizeof(name));
	memset(profile, 0, sizeof(*profile));
	memcpy(profile->name, name, sizeof(name));
	for(int i = 0; i < SK_PROFILE_MODES; i++)
	{
		profile->best_word[i] = -1;
	}
}

bool sk_get_profiles_path(char *buffer, int size)
{
	if(!buffer || size <= 0)
	{
		return false;
	}
	buffer[0] = '\0';
	return qvf_get_filename(qvf_data_path, SK_PROFILES_FILE, buffer, size) && buffer[0];
}

// Set while the table in memory holds changes that the last save could not
// write.
static bool profile_save_failed = false;

bool sk_save_profile_file(void)
{
	if(!sk_profiles)
	{
		return false;
	}
	char path[1024];
	bool ok = sk_get_profiles_path(path, (int)sizeof(path)) && sk_save_profiles(sk_profiles, path);
	profile_save_failed = !ok;
	return ok;
}

bool sk_profile_save_failed(void)
{
	return profile_save_failed;
}

bool sk_load_profile_file(void)
{
	char path[1024];
	sk_profiles = NULL;
	// Start-up holds the folders: what saves cut short left goes first.
	if(sk_get_profiles_path(path, (int)sizeof(path)))
	{
		qvf_remove_leftover_saves(path);
		sk_profiles = sk_load_profiles(path);
	}
	if(!sk_profiles)
	{
		sk_profiles = sk_create_profiles();
	}
	profile_save_failed = false;
	return sk_profiles != NULL;
}

int sk_add_profile(SK_PROFILES *table, const char *name)
{
	if(!table || table->count < 0 || table->count >= SK_MAX_PROFILES)
	{
		return -1;
	}
	int index = table->count;
	SK_PROFILE *profile = &table->profile[index];
	sk_clear_profile(profile);
	snprintf(profile->name, sizeof(profile->name), "%s", name ? name : "");
	table->count++;
	return index;
}

SK_PROFILE *sk_get_profile(int index)
{
	if(!sk_profiles || index < 0 || index >= sk_profiles->count || index >= SK_MAX_PROFILES)
	{
		return NULL;
	}
	return &sk_profiles->profile[index];
}

static int sk_profile_table_count(const SK_PROFILES *table)
{
	if(table->count < 0)
	{
		return 0;
	}
	return table->count > SK_MAX_PROFILES ? SK_MAX_PROFILES : table->count;
}

void sk_destroy_profiles(SK_PROFILES *table)
{
	if(!table)
	{
		return;
	}
	int count = sk_profile_table_count(table);
	for(int i = 0; i < count; i++)
	{
		free(table->profile[i].words);
	}
	free(table);
}

bool sk_expand_profile(SK_PROFILES *table, int index, int extra)
{
	if(!table || index < 0 || index >= SK_MAX_PROFILES || extra < 0)
	{
		return false;
	}
	SK_PROFILE *profile = &table->profile[index];
	if(profile->capacity < 0 || profile->capacity > INT_MAX - extra)
	{
		return false;
	}
	int capacity = profile->capacity + extra;
	if(capacity == 0)
	{
		return true;
	}
	int *words = (int *)malloc((size_t)capacity * sizeof(int));
	if(!words)
	{
		return false;
	}
	int keep = profile->count < profile->capacity ? profile->count : profile->capacity;
	if(profile->words && keep > 0)
	{
		memcpy(words, profile->words, (size_t)keep * sizeof(int));
	}
	free(profile->words);
	profile->words = words;
	profile->capacity = capacity;
	return true;
}

void sk_delete_profile(SK_PROFILES *table, int index)
{
	if(!table || index < 0 || index >= sk_profile_table_count(table))
	{
		return;
	}
	int count = sk_profile_table_count(table);
	free(table->profile[index].words);
	memmove(&table->profile[index], &table->profile[index + 1], (size_t)(count - index - 1) * sizeof(SK_PROFILE));
	// The vacated last record no longer owns the list it still points to.
	memset(&table->profile[count - 1], 0, sizeof(SK_PROFILE));
	table->count = count - 1;
}

/* What play records. */

int sk_add_to_counter(int counter, int amount)
{
	if(amount > 0 && counter > INT_MAX - amount)
	{
		return INT_MAX;
	}
	if(amount < 0 && counter < INT_MIN - amount)
	{
		return INT_MIN;
	}
	return counter + amount;
}

void sk_count_profile_statistic(SK_PROFILE *profile, int statistic)
{
	if(!profile)
	{
		return;
	}
	int *counter;
	switch(statistic)
	{
	case SK_STATISTIC_PLAY_TICKS: counter = &profile->play_ticks; break;
	case SK_STATISTIC_MOVES: counter = &profile->moves; break;
	case SK_STATISTIC_UNDOS: counter = &profile->undos; break;
	case SK_STATISTIC_INVALID_WORDS: counter = &profile->invalid_words; break;
	case SK_STATISTIC_GAMES_PLAYED: counter = &profile->games_played; break;
	default: return;
	}
	*counter = sk_add_to_counter(*counter, 1);
}

void sk_note_profile_progress(SK_PROFILE *profile, int progress)
{
	if(profile && progress > profile->highest_progress)
	{
		profile->highest_progress = progress;
	}
}

void sk_note_profile_word(SK_PROFILE *profile, int entry)
{
	if(profile && profile->words && profile->count >= 0 && profile->count < profile->capacity)
	{
		profile->words[profile->count++] = entry;
	}
}

void sk_note_profile_score(SK_PROFILE *profile, int mode, int score)
{
	if(!profile || mode < 0 || mode >= SK_PROFILE_MODES || score <= profile->high_score[mode])
	{
		return;
	}
	profile->high_score[mode] = score;
	if(mode < SK_RANKED_GAME_TYPES)
	{
		profile->flags |= sk_profile_score_flag[mode];
	}
}

/* The profiles file. */

static uint32_t sk_get_u32(const unsigned char *b)
{
	return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}

static void sk_put_u32(unsigned char *b, uint32_t value)
{
	b[0] = (unsigned char)value;
	b[1] = (unsigned char)(value >> 8);
	b[2] = (unsigned char)(value >> 16);
	b[3] = (unsigned char)(value >> 24);
}

// Reads count u32 values into values; false on a short read.
static bool sk_read_u32s(ALLEGRO_FILE *file, int *values, int count)
{
	size_t bytes = (size_t)count * 4;
	if(bytes == 0)
	{
		return true;
	}
	unsigned char *raw = (unsigned char *)values;
	if(al_fread(file, raw, bytes) != bytes)
	{
		return false;
	}
	for(int i = 0; i < count; i++)
	{
		values[i] = (int)sk_get_u32(raw + (size_t)i * 4);
	}
	return true;
}

// Whether the file still holds at least bytes more bytes.
static bool sk_file_holds(ALLEGRO_FILE *file, uint64_t bytes, uint64_t unsized_limit)
{
	int64_t size = al_fsize(file);
	int64_t position = al_ftell(file);
	if(size < 0 || position < 0)
	{
		return bytes <= unsized_limit;
	}
	return position <= size && bytes <= (uint64_t)(size - position);
}

// Every entry names a word by its place in a word list. One past the end of
// the loaded list (a shorter list than the one the profile was played with)
// is kept as stored, so that the words come back with the right list; where
// it is looked up it names no word. A negative entry names no word of any
// list: the file is damaged.
static bool sk_entries_name_words(const SK_PROFILE *profile)
{
	for(int i = 0; i < profile->count; i++)
	{
		if(profile->words[i] < 0)
		{
			return false;
		}
	}
	for(int mode = 0; mode < SK_PROFILE_MODES; mode++)
	{
		if(profile->best_word[mode] < -1)
		{
			return false;
		}
	}
	return true;
}

// A counter is a u32 in the file; one past the largest int has stopped there.
static int sk_counter_from_file(int stored)
{
	return stored < 0 ? INT_MAX : stored;
}

// Reads profile index of the table; the table owns whatever list was made.
static bool sk_read_profile(SK_PROFILES *table, int index, ALLEGRO_FILE *file, int version)
{
	SK_PROFILE *profile = &table->profile[index];
	if(al_fread(file, profile->name, SK_PROFILE_NAME_SIZE) != SK_PROFILE_NAME_SIZE)
	{
		return false;
	}
	if(!memchr(profile->name, 0, SK_PROFILE_NAME_SIZE))
	{
		return false;
	}

	int n;
	if(!sk_read_u32s(file, &n, 1) || n < 0 || n > INT_MAX / 4)
	{
		return false;
	}
	if(!sk_file_holds(file, (uint64_t)n * 4 + SK_PROFILE_TAIL_WORDS * 4, (uint64_t)SK_PROFILE_UNSIZED_WORDS * 4))
	{
		return false;
	}
	profile->capacity = n;
	profile->count = 0;
	if(!sk_expand_profile(table, index, 0) || !sk_read_u32s(file, profile->words, n))
	{
		return false;
	}
	profile->count = n;

	int tail[SK_PROFILE_TAIL_WORDS];
	if(!sk_read_u32s(file, tail, SK_PROFILE_TAIL_WORDS))
	{
		return false;
	}
	const int *field = tail;
	profile->play_ticks = sk_counter_from_file(*field++);
	profile->moves = sk_counter_from_file(*field++);
	profile->undos = sk_counter_from_file(*field++);
	profile->invalid_words = sk_counter_from_file(*field++);
	profile->highest_progress = *field++;
	profile->games_played = sk_counter_from_file(*field++);
	memcpy(profile->high_score, field, sizeof(profile->high_score));
	field += SK_PROFILE_MODES;
	memcpy(profile->best_word, field, sizeof(profile->best_word));
	field += SK_PROFILE_MODES;
	profile->awards = *field++;
	profile->flags = *field++;

	if(version == 2)
	{
		for(int i = 0; i < SK_PROFILE_MODES; i++)
		{
			profile->best_word[i] = -1;
		}
	}
	// Files before version 4 may not hold best-word pending flags.
	if(version <= 3)
	{
		profile->flags &= ~SK_PROFILE_FLAGS_WORD_PENDING;
	}
	return sk_entries_name_words(profile);
}

// Drops the profiles whose name begins with a zero byte, from the last to
// the first, each by moving the later ones down one place, and returns how
// many went. Profile 0 is the guest by its place: when it goes, a fresh GUEST
// takes the place, so that no player's profile becomes the guest.
static int sk_drop_unnamed_profiles(SK_PROFILES *table)
{
	int dropped = 0;
	bool guest_dropped = table->profile[0].name[0] == 0;
	for(int i = table->count - 1; i >= 0; i--)
	{
		if(table->profile[i].name[0] == 0)
		{
			sk_delete_profile(table, i);
			dropped++;
		}
	}
	if(guest_dropped)
	{
		memmove(&table->profile[1], &table->profile[0], (size_t)table->count * sizeof(SK_PROFILE));
		memset(&table->profile[0], 0, sizeof(SK_PROFILE));
		strcpy(table->profile[0].name, SK_GUEST_NAME);
		sk_clear_profile(&table->profile[0]);
		table->count++;
	}
	return dropped;
}

SK_PROFILES *sk_read_profiles_f(ALLEGRO_FILE *file, int *dropped)
{
	if(dropped)
	{
		*dropped = 0;
	}
	// 1. The header.
	if(!file)
	{
		return NULL;
	}
	unsigned char header[SK_PROFILES_HEADER_SIZE];
	if(al_fread(file, header, sizeof(header)) != sizeof(header) || memcmp(header, sk_profiles_magic, 3) != 0)
	{
		return NULL;
	}
	int version = header[15];
	int count;
	// The GUEST is always there: a table without profiles is no table.
	if(!sk_read_u32s(file, &count, 1) || count < 1 || count > SK_MAX_PROFILES)
	{
		return NULL;
	}
	SK_PROFILES *table = (SK_PROFILES *)calloc(1, sizeof(SK_PROFILES));
	if(!table)
	{
		return NULL;
	}

	// 2. The profiles; the table counts each one as soon as it may own a list.
	for(int i = 0; i < count; i++)
	{
		table->count = i + 1;
		if(!sk_read_profile(table, i, file, version))
		{
			sk_destroy_profiles(table);
			return NULL;
		}
	}
	// Nothing follows the last profile; one byte tells, however long the rest.
	if(al_fgetc(file) != EOF)
	{
		sk_destroy_profiles(table);
		return NULL;
	}

	// 3. A profile whose name begins with a zero byte is dropped.
	int gone = sk_drop_unnamed_profiles(table);
	if(dropped)
	{
		*dropped = gone;
	}
	return table;
}

SK_PROFILES *sk_load_profiles_f(ALLEGRO_FILE *file)
{
	return sk_read_profiles_f(file, NULL);
}

// Writes into a buffer and hands it to the file whenever it fills.
typedef struct SK_PROFILE_WRITER
{
	ALLEGRO_FILE *file;
	unsigned char buffer[4096];
	size_t used;
	bool ok;
} SK_PROFILE_WRITER;

static void sk_writer_flush(SK_PROFILE_WRITER *writer)
{
	if(writer->used && al_fwrite(writer->file, writer->buffer, writer->used) != writer->used)
	{
		writer->ok = false;
	}
	writer->used = 0;
}

static void sk_write_bytes(SK_PROFILE_WRITER *writer, const void *data, size_t size)
{
	const unsigned char *bytes = (const unsigned char *)data;
	while(size > 0)
	{
		if(writer->used == sizeof(writer->buffer))
		{
			sk_writer_flush(writer);
		}
		size_t part = sizeof(writer->buffer) - writer->used;
		part = part < size ? part : size;
		memcpy(writer->buffer + writer->used, bytes, part);
		writer->used += part;
		bytes += part;
		size -= part;
	}
}

static void sk_write_u32s(SK_PROFILE_WRITER *writer, const int *values, int count)
{
	for(int i = 0; i < count; i++)
	{
		unsigned char b[4];
		sk_put_u32(b, (uint32_t)values[i]);
		sk_write_bytes(writer, b, 4);
	}
}

static void sk_write_profile(SK_PROFILE_WRITER *writer, const SK_PROFILE *profile)
{
	int count = profile->words && profile->count > 0 ? profile->count : 0;
	count = count < profile->capacity ? count : profile->capacity;
	// A name that fills its field is cut by one byte, so the file stays readable.
	char name[SK_PROFILE_NAME_SIZE];
	memcpy(name, profile->name, sizeof(name));
	if(!memchr(name, 0, sizeof(name)))
	{
		name[sizeof(name) - 1] = 0;
	}
	sk_write_bytes(writer, name, sizeof(name));
	sk_write_u32s(writer, &count, 1);
	sk_write_u32s(writer, profile->words, count);
	sk_write_u32s(writer, &profile->play_ticks, 1);
	sk_write_u32s(writer, &profile->moves, 1);
	sk_write_u32s(writer, &profile->undos, 1);
	sk_write_u32s(writer, &profile->invalid_words, 1);
	sk_write_u32s(writer, &profile->highest_progress, 1);
	sk_write_u32s(writer, &profile->games_played, 1);
	sk_write_u32s(writer, profile->high_score, SK_PROFILE_MODES);
	sk_write_u32s(writer, profile->best_word, SK_PROFILE_MODES);
	sk_write_u32s(writer, &profile->awards, 1);
	sk_write_u32s(writer, &profile->flags, 1);
}

bool sk_save_profiles_f(SK_PROFILES *table, ALLEGRO_FILE *file)
{
	if(!table || !file || table->count < 0 || table->count > SK_MAX_PROFILES)
	{
		return false;
	}
	SK_PROFILE_WRITER *writer = (SK_PROFILE_WRITER *)malloc(sizeof(SK_PROFILE_WRITER));
	if(!writer)
	{
		return false;
	}
	writer->file = file;
	writer->used = 0;
	writer->ok = true;

	unsigned char header[SK_PROFILES_HEADER_SIZE] = { 0 };
	memcpy(header, sk_profiles_magic, 3);
	header[15] = SK_PROFILES_VERSION;
	sk_write_bytes(writer, header, sizeof(header));
	sk_write_u32s(writer, &table->count, 1);
	for(int i = 0; i < table->count; i++)
	{
		sk_write_profile(writer, &table->profile[i]);
	}
	sk_writer_flush(writer);
	bool ok = writer->ok;
	free(writer);
	return ok;
}

// The profiles file loaded last when it was read without a profile that
// lost its name and no copy of it could be kept: it stays open as it was
// read, and no save replaces it until the copy is kept.
static char *copy_owed_path = NULL;
static ALLEGRO_FILE *copy_owed_file = NULL;

static void sk_forget_owed_copy(void)
{
	if(copy_owed_file)
	{
		al_fclose(copy_owed_file);
	}
	free(copy_owed_path);
	copy_owed_path = NULL;
	copy_owed_file = NULL;
}

// Keeps a copy of the file read (the next save writes the table without the
// dropped profiles); a copy made now is told on the title. False when none
// could be kept: the file is then owed its copy.
static bool sk_keep_copy(ALLEGRO_FILE *file, const char *path)
{
	int kept = qvf_keep_copy_of_file_f(file, path);
	if(kept == QVF_COPY_KEPT)
	{
		sk_hold_title_message(SK_PROFILES_KEPT_ASIDE_TEXT);
	}
	return kept != QVF_COPY_NOT_KEPT;
}

// Whether a save may replace the file at path: not before the copy it is
// owed has been kept, which is tried again first.
static bool sk_copy_kept_before_save(const char *path)
{
	if(!copy_owed_path || strcmp(copy_owed_path, path) != 0)
	{
		return true;
	}
	if(!sk_keep_copy(copy_owed_file, path))
	{
		return false;
	}
	sk_forget_owed_copy();
	return true;
}

SK_PROFILES *sk_load_profiles(const char *path)
{
	if(!path)
	{
		return NULL;
	}
	const ALLEGRO_FILE_INTERFACE *interface = al_get_new_file_interface();
	al_set_standard_file_interface();
	sk_forget_owed_copy();

	// Only a file is opened; what is not one, or cannot be opened, is left
	// where it is and no save replaces it in this run.
	SK_PROFILES *table = NULL;
	ALLEGRO_FILE *file = qvf_open_user_file(path, NULL);
	if(file)
	{
		int dropped;
		table = sk_read_profiles_f(file, &dropped);
		bool owed = table && dropped && !sk_keep_copy(file, path);
		// The title says so, or the player would only find a profile missing.
		if(owed)
		{
			sk_hold_title_message(SK_PROFILES_NOT_KEPT_ASIDE_TEXT);
		}
		copy_owed_path = owed ? strdup(path) : NULL;
		if(copy_owed_path)
		{
			copy_owed_file = file;
		}
		else
		{
			al_fclose(file);
		}
	}
	// A file that does not read as profiles is moved aside, so that the
	// player's data survives the next save, and the title says so.
	if(file && !table && qvf_keep_damaged_file(path))
	{
		sk_hold_title_message(SK_PROFILES_KEPT_ASIDE_TEXT);
	}

	al_set_new_file_interface(interface);
	return table;
}

static bool sk_write_profiles(ALLEGRO_FILE *file, void *table)
{
	return sk_save_profiles_f((SK_PROFILES *)table, file);
}

bool sk_save_profiles(SK_PROFILES *table, const char *path)
{
	if(!table || !path)
	{
		return false;
	}
	// The line tells it also when the window has closed.
	bool ok = sk_copy_kept_before_save(path);
	if(!ok)
	{
		printf("%s: could not be saved (no copy of it could be kept)\n", path);
		fflush(stdout);
	}
	else if(!(ok = qvf_save_file_atomically(path, sk_write_profiles, table)))
	{
		qvf_print_save_failure(path);
	}
	if(!ok)
	{
		sk_add_save_failure_message(SK_PROFILES_NOT_SAVED_TEXT);
	}
	return ok;
}
