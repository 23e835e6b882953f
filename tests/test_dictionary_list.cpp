// The committed word list: its form, its words, and that it never changes
// under a player (entry indexes are stored in profiles and leaderboards).
#include <gtest/gtest.h>

#include <algorithm>
#include <allegro5/allegro.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

#include "dictionary.h"

namespace
{

const std::string list_path = std::string(SKIMTILE_SOURCE_DIR) + "/data/misc/dictionary.txt";

// The list as committed: its line count and its byte sum, the checksum that
// identifies it towards the leaderboards.
const int committed_count = 111390;
const long long committed_checksum = 86362867;

long long byte_sum(const std::string &path)
{
	long long sum = 0;
	FILE *file = fopen(path.c_str(), "rb");
	if(file)
	{
		int c;
		while((c = fgetc(file)) != EOF)
		{
			sum += c;
		}
		fclose(file);
	}
	return sum;
}

// The first word of each line of a word-list script file, comments ("#")
// skipped: our own exclusions, and every word the script left out.
std::vector<std::string> listed_words(const char *name)
{
	std::vector<std::string> words;
	FILE *file = fopen((std::string(SKIMTILE_SOURCE_DIR) + "/tools/" + name).c_str(), "r");
	char line[256];
	char word[256];
	while(file && fgets(line, sizeof(line), file))
	{
		if(line[0] != '#' && sscanf(line, "%255s", word) == 1)
		{
			words.push_back(word);
		}
	}
	if(file)
	{
		fclose(file);
	}
	return words;
}

class WordList : public ::testing::Test
{
  protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		dictionary = sk_load_dictionary(list_path.c_str());
	}
	static void TearDownTestSuite()
	{
		sk_destroy_dictionary(dictionary);
		dictionary = nullptr;
	}
	void SetUp() override { ASSERT_NE(dictionary, nullptr) << "Unable to load dictionary!"; }

	static SK_DICTIONARY *dictionary;
};

SK_DICTIONARY *WordList::dictionary = nullptr;

TEST_F(WordList, IsTheCommittedList)
{
	EXPECT_EQ(dictionary->count, committed_count);
	EXPECT_EQ(byte_sum(list_path), committed_checksum);

	// Every byte of the file was read: the text holds the file with each
	// word's space turned into its terminator.
	long long sum = 0;
	int size = 0;
	for(int i = 0; i < dictionary->count; i++)
	{
		const char *word = dictionary->entries[i].word;
		int length = (int)strlen(word);
		const char *end = strchr(word + length + 1, '\n');
		ASSERT_NE(end, nullptr);
		size = (int)(end - dictionary->text) + 1;
	}
	for(int i = 0; i < size; i++)
	{
		sum += (unsigned char)dictionary->text[i];
	}
	EXPECT_EQ(sum + 32LL * dictionary->count, committed_checksum);
}

TEST_F(WordList, HoldsSortedCapitalWordsOfThreeLettersOrMore)
{
	for(int i = 0; i < dictionary->count; i++)
	{
		const SK_DICTIONARY_ENTRY &entry = dictionary->entries[i];
		ASSERT_GE(strlen(entry.word), 3u) << i;
		for(const char *c = entry.word; *c; c++)
		{
			ASSERT_TRUE(*c >= 'A' && *c <= 'Z') << entry.word;
		}
		ASSERT_TRUE(entry.value == 0 || entry.value == 3 || entry.value == 6 || entry.value == 10) << entry.word;
		if(i > 0)
		{
			ASSERT_LT(strcmp(dictionary->entries[i - 1].word, entry.word), 0) << entry.word;
		}
	}
}

TEST_F(WordList, EveryLetterBeginsAWord)
{
	for(int letter = 0; letter < 26; letter++)
	{
		int first = dictionary->first_index[letter];
		ASSERT_LT(first, dictionary->count) << (char)('A' + letter);
		EXPECT_EQ(dictionary->entries[first].word[0], 'A' + letter);
	}
}

TEST_F(WordList, EveryWordIsFoundAtItsOwnIndex)
{
	char word[256];
	for(int i = 0; i < dictionary->count; i++)
	{
		const char *entry = dictionary->entries[i].word;
		ASSERT_EQ(sk_word_in_dictionary(dictionary, entry), i);

		// The same word with lower-case letters after the first.
		snprintf(word, sizeof(word), "%s", entry);
		for(char *c = word + 1; *c; c++)
		{
			*c = (char)(*c - 'A' + 'a');
		}
		ASSERT_EQ(sk_word_in_dictionary(dictionary, word), i);
	}
}

TEST_F(WordList, HoldsTheAwardWordsAndCommonWords)
{
	const char *words[] = {
		"FUCK",
		"SHIT",
		"DAMN",
		"HELL", // Foul Mouth
		"BISCUIT",
		"MUFFIN",
		"PICKLE",
		"WAFFLE",
		"NOODLE",
		"PRETZEL", // Big Fan
		"SKIM",
		"TILE",
		"WORD",
		"LETTER",
		"SPELL",
		"GAME",
		"CAT",
		"QUIT",
		"QUEEN",
		"JAZZ",
		"XYLOPHONE",
		"ZOO",
	};
	for(const char *word : words)
	{
		EXPECT_GE(sk_word_in_dictionary(dictionary, word), 0) << word;
	}
	for(const char *word : { "QQQ", "ZZZZZ", "XQX", "ABCDEFG", "CA" })
	{
		EXPECT_EQ(sk_word_in_dictionary(dictionary, word), -1) << word;
	}
}

// Slurs are left out: those WordNet labels, those of our own list, and their
// inflections. Vulgar words that are not slurs stay.
TEST_F(WordList, LeavesOutEveryRemovedWord)
{
	std::vector<std::string> excluded = listed_words("wordlist_excluded.txt");
	std::vector<std::string> removed = listed_words("wordlist_removed.txt");
	ASSERT_GE(excluded.size(), 10u);
	ASSERT_GE(removed.size(), 50u);
	EXPECT_NE(std::find(excluded.begin(), excluded.end(), "MONGOLOID"), excluded.end());
	EXPECT_NE(std::find(removed.begin(), removed.end(), "MONGOLOID"), removed.end());
	for(const std::vector<std::string> *list : { &excluded, &removed })
	{
		for(const std::string &word : *list)
		{
			for(char c : word)
			{
				ASSERT_TRUE(c >= 'A' && c <= 'Z') << word;
			}
			EXPECT_EQ(sk_word_in_dictionary(dictionary, word.c_str()), -1) << word;
		}
	}
	for(const char *word : { "FUCK", "SHIT", "DAMN", "HELL" })
	{
		EXPECT_GE(sk_word_in_dictionary(dictionary, word), 0) << word;
		EXPECT_EQ(std::find(removed.begin(), removed.end(), word), removed.end()) << word;
	}
}

} // namespace
