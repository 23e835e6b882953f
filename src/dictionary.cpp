// The game's English word list: loading, lookup and offline preparation.
#include "dictionary.h"

#include <allegro5/allegro.h>
#include <ctype.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qvf/file.h"

SK_DICTIONARY *sk_dictionary = NULL;

// Reads the whole file into a fresh buffer of exactly its size.
static bool read_text(SK_DICTIONARY *dictionary, const char *path, int *size)
{
	ALLEGRO_FILE *file = al_fopen(path, "rb");
	if(!file)
	{
		return false;
	}
	int64_t length = al_fsize(file);
	bool ok = length > 0 && length <= INT_MAX;
	if(ok)
	{
		dictionary->text = (char *)malloc((size_t)length);
		ok = dictionary->text && al_fread(file, dictionary->text, (size_t)length) == (size_t)length;
	}
	al_fclose(file);
	*size = ok ? (int)length : 0;
	return ok;
}

static int count_lines(const char *text, int size)
{
	int count = 0;
	const char *end = text + size;
	for(const char *p = text; p < end && (p = (const char *)memchr(p, '\n', (size_t)(end - p))) != NULL; p++)
		count++;
	return count;
}

// A value field as an int; out-of-range numbers are held at the int limits.
// The common field, a few digits, is read directly.
static int parse_value(const char *buffer)
{
	int value = 0, digits = 0;
	while(digits < 9 && buffer[digits] >= '0' && buffer[digits] <= '9')
		value = value * 10 + (buffer[digits++] - '0');
	if(digits > 0 && !(buffer[digits] >= '0' && buffer[digits] <= '9'))
		return value;
	return qvf_atoi(buffer);
}

// The byte in upper case; the letters a-z directly, whatever the locale.
static char upper(char c)
{
	if(c >= 'a' && c <= 'z')
		return (char)(c - 'a' + 'A');
	if(c >= 'A' && c <= 'Z')
		return c;
	return (char)toupper((unsigned char)c);
}

// Cuts one "WORD value\n" line out of the text at the parse position. The
// caller guarantees a line feed lies ahead, so the scan never leaves the text.
// A line without a word or without a space is rejected.
static bool parse_entry(SK_DICTIONARY *dictionary, int size, SK_DICTIONARY_ENTRY *entry)
{
	char *text = dictionary->text;
	int start = dictionary->position;
	int pos = start;
	while(pos < size && text[pos] != ' ' && text[pos] != '\n')
	{
		if(text[pos] == '\0')
		{
			return false;
		}
		text[pos] = upper(text[pos]);
		pos++;
	}
	if(pos >= size || text[pos] != ' ' || pos == start)
	{
		return false;
	}
	text[pos++] = '\0';
	entry->word = text + start;

	// The value field: at most 15 characters are kept, the rest is cut.
	char buffer[16];
	int length = 0;
	while(pos < size && text[pos] != '\n')
	{
		if(length < 15)
		{
			buffer[length++] = text[pos];
		}
		pos++;
	}
	buffer[length] = '\0';
	if(pos < size)
	{
		pos++;
	}
	entry->value = parse_value(buffer);
	dictionary->position = pos;
	return true;
}

static bool is_sorted(const SK_DICTIONARY *dictionary)
{
	for(int i = 1; i < dictionary->count; i++)
	{
		if(strcmp(dictionary->entries[i - 1].word, dictionary->entries[i].word) > 0)
		{
			return false;
		}
	}
	return true;
}

// First entry of each letter; a letter no word begins with is marked empty
// with the entry count, which lookups treat as "no entries".
static void build_index(SK_DICTIONARY *dictionary)
{
	for(int letter = 0; letter < 26; letter++)
	{
		dictionary->first_index[letter] = dictionary->count;
	}
	for(int i = dictionary->count - 1; i >= 0; i--)
	{
		int c = (unsigned char)dictionary->entries[i].word[0];
		if(c >= 'A' && c <= 'Z')
		{
			dictionary->first_index[c - 'A'] = i;
		}
	}
}

SK_DICTIONARY *sk_load_dictionary(const char *path)
{
	// 1. The record and the whole file.
	SK_DICTIONARY *dictionary = (SK_DICTIONARY *)calloc(1, sizeof(SK_DICTIONARY));
	if(!dictionary)
	{
		return NULL;
	}
	int size = 0;
	bool ok = path && read_text(dictionary, path, &size);

	// 2. One entry per line feed.
	if(ok)
	{
		dictionary->count = count_lines(dictionary->text, size);
		ok = dictionary->count > 0;
	}
	if(ok)
	{
		dictionary->entries = (SK_DICTIONARY_ENTRY *)calloc((size_t)dictionary->count, sizeof(SK_DICTIONARY_ENTRY));
		ok = dictionary->entries != NULL;
	}

	// 3. Cut the words out in place and read their values.
	dictionary->position = 0;
	for(int i = 0; ok && i < dictionary->count; i++)
	{
		ok = parse_entry(dictionary, size, &dictionary->entries[i]);
	}

	// 4. The per-letter index, which only holds for a sorted list.
	ok = ok && is_sorted(dictionary);
	if(!ok)
	{
		sk_destroy_dictionary(dictionary);
		return NULL;
	}
	build_index(dictionary);
	return dictionary;
}

// Byte order of an upper-case entry against a word compared without regard to case.
static int compare_folded(const char *entry, const char *word)
{
	const unsigned char *a = (const unsigned char *)entry;
	const unsigned char *b = (const unsigned char *)word;
	while(*a && *a == (unsigned char)toupper(*b))
	{
		a++;
		b++;
	}
	return (int)*a - (int)(unsigned char)toupper(*b);
}

int sk_word_in_dictionary(SK_DICTIONARY *dictionary, const char *word)
{
	if(!dictionary || !word)
	{
		return -1;
	}
	int c = (unsigned char)word[0];
	if(c < 'A' || c > 'Z')
	{
		return -1;
	}
	int low = dictionary->first_index[c - 'A'];
	if(low < 0 || low >= dictionary->count)
	{
		return -1;
	}

	// The letter's block ends where the next letter's begins. The list is
	// sorted (checked at load), so the first matching entry of the block is
	// found by halving instead of a scan of the whole block.
	int high = dictionary->count;
	for(int next = c - 'A' + 1; next < 26; next++)
	{
		if(dictionary->first_index[next] < dictionary->count)
		{
			high = dictionary->first_index[next];
			break;
		}
	}
	while(low < high)
	{
		int middle = low + (high - low) / 2;
		if(compare_folded(dictionary->entries[middle].word, word) < 0)
		{
			low = middle + 1;
		}
		else
		{
			high = middle;
		}
	}
	if(low < dictionary->count && compare_folded(dictionary->entries[low].word, word) == 0)
	{
		return low;
	}
	return -1;
}

void sk_destroy_dictionary(SK_DICTIONARY *dictionary)
{
	if(!dictionary)
	{
		return;
	}
	free(dictionary->text);
	free(dictionary->entries);
	free(dictionary);
}

int word_compare(const void *a, const void *b)
{
	const SK_DICTIONARY_ENTRY *first = (const SK_DICTIONARY_ENTRY *)a;
	const SK_DICTIONARY_ENTRY *second = (const SK_DICTIONARY_ENTRY *)b;
	return strcmp(first->word, second->word);
}

void sk_sort_dictionary(SK_DICTIONARY *dictionary)
{
	if(!dictionary || dictionary->count < 2)
	{
		return;
	}
	qsort(dictionary->entries, (size_t)dictionary->count, sizeof(SK_DICTIONARY_ENTRY), word_compare);
	build_index(dictionary);
}

// Removes one of each pair of equal neighbours: the first when its value is
// negative, else the second; the walk then goes on at the next position.
void sk_trim_dictionary(SK_DICTIONARY *dictionary)
{
	if(!dictionary || dictionary->count < 2)
	{
		return;
	}
	SK_DICTIONARY_ENTRY *entries = dictionary->entries;
	for(int i = 0; i < dictionary->count - 1; i++)
	{
		if(strcmp(entries[i].word, entries[i + 1].word) == 0)
		{
			int removed = entries[i].value < 0 ? i : i + 1;
			memmove(&entries[removed], &entries[removed + 1],
				(size_t)(dictionary->count - removed - 1) * sizeof(SK_DICTIONARY_ENTRY));
			dictionary->count--;
		}
	}
	build_index(dictionary);
}

bool sk_save_dictionary(SK_DICTIONARY *dictionary, const char *path)
{
	if(!dictionary || !path)
	{
		return false;
	}
	ALLEGRO_FILE *file = al_fopen(path, "wb");
	if(!file)
	{
		return false;
	}
	for(int i = 0; i < dictionary->count; i++)
	{
		char value[32];
		snprintf(value, sizeof(value), " %d\n", dictionary->entries[i].value);
		al_fputs(file, dictionary->entries[i].word);
		al_fputs(file, value);
	}
	bool ok = !al_ferror(file);
	return al_fclose(file) && ok;
}
