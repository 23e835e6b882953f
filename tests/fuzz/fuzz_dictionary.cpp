// Feeds arbitrary bytes to the word list loader as a file and checks that a
// list it accepts is indexed and looked up consistently.
#include <allegro5/allegro.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "dictionary.h"

static char path[64];

static void check(SK_DICTIONARY *dictionary, const uint8_t *data, size_t size)
{
	if(dictionary->count <= 0)
	{
		abort();
	}
	for(int letter = 0; letter < 26; letter++)
	{
		int first = dictionary->first_index[letter];
		if(first < 0 || first > dictionary->count)
		{
			abort();
		}
	}
	for(int i = 0; i < dictionary->count; i++)
	{
		const char *word = dictionary->entries[i].word;
		int found = sk_word_in_dictionary(dictionary, word);
		bool letter = word[0] >= 'A' && word[0] <= 'Z';
		if(letter ? (found < 0 || found > i || strcmp(dictionary->entries[found].word, word) != 0) : found != -1)
		{
			abort();
		}
	}

	// The input itself, cut into NUL-terminated words, as looked-up words.
	char word[64];
	size_t n = 0;
	for(size_t i = 0; i <= size; i++)
	{
		if(i == size || data[i] == '\n' || data[i] == ' ' || data[i] == 0 || n == sizeof(word) - 1)
		{
			word[n] = 0;
			int found = sk_word_in_dictionary(dictionary, word);
			if(found < -1 || found >= dictionary->count)
			{
				abort();
			}
			n = 0;
		}
		else
		{
			word[n++] = (char)data[i];
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if(!path[0])
	{
		al_init();
		// The temporary folder the run is given, else /tmp.
		const char *folder = getenv("TMPDIR");
		snprintf(path, sizeof(path), "%s/fuzz_dictionary_%d.txt", folder && *folder ? folder : "/tmp", (int)getpid());
	}
	FILE *file = fopen(path, "wb");
	if(!file)
	{
		return 0;
	}
	if(size)
	{
		fwrite(data, 1, size, file);
	}
	fclose(file);

	SK_DICTIONARY *dictionary = sk_load_dictionary(path);
	if(dictionary)
	{
		check(dictionary, data, size);
		sk_sort_dictionary(dictionary);
		sk_trim_dictionary(dictionary);
		sk_destroy_dictionary(dictionary);
	}
	remove(path);
	return 0;
}
