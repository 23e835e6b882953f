// The game's English word list: every word with a commonness class, sorted,
// with the first entry of each initial letter. Words are named everywhere by
// their entry index in this list.
#ifndef SK_DICTIONARY_H
#define SK_DICTIONARY_H

typedef struct SK_DICTIONARY_ENTRY
{
	char *word; // upper case, NUL-terminated, points into the text
	int value;  // commonness class; lower is rarer
} SK_DICTIONARY_ENTRY;

typedef struct SK_DICTIONARY
{
	char *text;                   // the whole file, exactly as many bytes as it has
	int position;                 // parse position while loading
	SK_DICTIONARY_ENTRY *entries; // count entries
	int count;                    // one entry per line feed of the file
	int first_index[26];          // first entry of each letter A-Z; count when none
} SK_DICTIONARY;

// The word list the game loaded at start-up.
extern SK_DICTIONARY *sk_dictionary;

SK_DICTIONARY *sk_load_dictionary(const char *path);
int sk_word_in_dictionary(SK_DICTIONARY *dictionary, const char *word);
void sk_destroy_dictionary(SK_DICTIONARY *dictionary);

// Offline preparation of a word list; the game never calls these.
int word_compare(const void *a, const void *b);
void sk_sort_dictionary(SK_DICTIONARY *dictionary);
void sk_trim_dictionary(SK_DICTIONARY *dictionary);
bool sk_save_dictionary(SK_DICTIONARY *dictionary, const char *path);

#endif
