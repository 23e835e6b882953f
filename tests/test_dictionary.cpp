// Word list loading, lookup and the offline sort, trim and save, on small lists.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>

#include "dictionary.h"
#include "support/files.h"

namespace
{

// Feeds small hand-written lists to the dictionary code and checks the entries, the letter index
// and the lookups that result. Each test passes its text to the fixture's load, which writes it to
// list.txt in a shared temporary folder, loads it and keeps the result in the dictionary member
// until the next load or the end of the test. The last large test runs sort, trim and save in that
// order on one list, each step working on what the one before left.
std::string temp_folder()
{
	// Created on the first call and kept for the whole process, so the tests and the clean-up
	// agree on one folder.
	static std::string folder = make_temp_dir();
	return folder;
}

std::string write_file(const std::string &name, const std::string &bytes)
{
	std::string path = temp_folder() + "/" + name;
	spit(path, bytes);
	return path;
}

class Dictionary : public ::testing::Test
{
  protected:
	static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }
	static void TearDownTestSuite()
	{
		// The folder can be removed only when empty, so the files go first. A test that writes
		// under another name must add it here.
		for(const char *name : { "/list.txt", "/saved.txt" })
		{
			remove((temp_folder() + name).c_str());
		}
		remove(temp_folder().c_str());
	}

	// Also runs after a refused load, when the pointer is null; the destroy function accepts that.
	void TearDown() override { sk_destroy_dictionary(dictionary); }

	// Releases the previous list first, so word pointers taken from it must not be used after
	// another load. Returns null when the loader refuses the text.
	SK_DICTIONARY *load(const std::string &bytes)
	{
		sk_destroy_dictionary(dictionary);
		dictionary = sk_load_dictionary(write_file("list.txt", bytes).c_str());
		return dictionary;
	}

	SK_DICTIONARY *dictionary = nullptr;
};

// A list with every letter, and a Q block between P and R.
const char *alphabet_list = "ACE 10\nBAT 10\nCAT 0\nDOG 6\nEGG 10\nFIG 3\nGUM 10\nHAT 10\nINK 10\nJAM 10\n"
							"KEY 10\nLOG 10\nMAP 10\nNET 10\nOAK 10\nPIG 10\nPUT 10\nQUA 3\nQUIT 3\nQUIZ 0\n"
							"RAT 10\nSUN 10\nTOP 10\nURN 10\nVAN 10\nWEB 10\nXYLEM 0\nYAK 6\nZOO 6\n";

struct ParseCase
{
	const char *name;
	std::string text;
	int count;
	const char *word; // word and value of the last entry
	// Only the last entry is compared, so a case with several lines relies on the count for the
	// earlier ones.
	int value;
};

TEST_F(Dictionary, ParsesEachLineByTheFormat)
{
	// The cut and the limit are separate rules. "000000000000012345" has 18 characters and its
	// first 15 read as 12, while fourteen nines fit within 15 characters and are held at INT_MAX.
	const ParseCase cases[] = {
		{ "case folding", "aRe 3\nCat 5\n", 2, "CAT", 5 },
		{ "last line without a line feed is ignored", "ARE 1\nCAT 2", 1, "ARE", 1 },
		{ "last line with its line feed counts", "ARE 1\nCAT 2\n", 2, "CAT", 2 },
		{ "carriage return ends the number", "ARE 7\r\n", 1, "ARE", 7 },
		{ "negative value", "ARE -1\n", 1, "ARE", -1 },
		{ "empty value", "ARE \n", 1, "ARE", 0 },
		{ "value cut to 15 characters", "ARE 000000000000012345\n", 1, "ARE", 12 },
		{ "value beyond int is held at the limit", "ARE 99999999999999\n", 1, "ARE", INT_MAX },
		{ "value below int is held at the limit", "ARE -99999999999999\n", 1, "ARE", INT_MIN },
		{ "nine digits", "ARE 123456789\n", 1, "ARE", 123456789 },
		{ "ten digits", "ARE 2147483647\n", 1, "ARE", INT_MAX },
		{ "eleven digits are held at the limit", "ARE 21474836470\n", 1, "ARE", INT_MAX },
		{ "a plus sign", "ARE +4\n", 1, "ARE", 4 },
		{ "a space before the number", "ARE  6\n", 1, "ARE", 6 },
		{ "text after the number", "ARE 8x\n", 1, "ARE", 8 },
		{ "no number", "ARE x\n", 1, "ARE", 0 },
		{ "letters of both cases and others", "a-Zz'b 1\n", 1, "A-ZZ'B", 1 },
	};
	for(const ParseCase &c : cases)
	{
		SCOPED_TRACE(c.name);
		ASSERT_NE(load(c.text), nullptr);
		// ASSERT, because a wrong count would make the index below point at the wrong entry or
		// past the end.
		ASSERT_EQ(dictionary->count, c.count);
		EXPECT_STREQ(dictionary->entries[c.count - 1].word, c.word);
		EXPECT_EQ(dictionary->entries[c.count - 1].value, c.value);
	}
}

TEST_F(Dictionary, WordsPointIntoTheText)
{
	ASSERT_NE(load("ARE 1\nCAT 2\n"), nullptr);
	EXPECT_EQ(dictionary->entries[0].word, dictionary->text);
	// "ARE 1" and its line feed take 6 bytes, so the second word starts at offset 6. Comparing
	// addresses shows that words are not copied, so they live only as long as the text.
	EXPECT_EQ(dictionary->entries[1].word, dictionary->text + 6);
}

TEST_F(Dictionary, RejectsWhatIsNotAWordList)
{
	const struct
	{
		const char *name;
		// A std::string with an explicit length can carry the NUL case; a plain C string would end
		// after its first letter.
		std::string text;
	} cases[] = {
		{ "empty file", "" },
		{ "no line feed", "ARE 1" },
		{ "unsorted", "CAT 1\nARE 1\n" },
		{ "unsorted after upper-casing", "are 1\nBAT 1\nAPE 1\n" },
		{ "line without a space", "ARE\nCAT 1\n" },
		{ "empty line", "ARE 1\n\nCAT 1\n" },
		{ "line starting with a space", " 1\n" },
		{ "NUL inside a word", std::string("A\0E 1\n", 6) },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(load(c.text), nullptr);
	}
	EXPECT_EQ(sk_load_dictionary((temp_folder() + "/missing.txt").c_str()), nullptr);
	// A folder given as the path is refused like a missing file.
	EXPECT_EQ(sk_load_dictionary(temp_folder().c_str()), nullptr);
	EXPECT_EQ(sk_load_dictionary(NULL), nullptr);
}

TEST_F(Dictionary, IndexesTheFirstEntryOfEveryLetter)
{
	ASSERT_NE(load(alphabet_list), nullptr);
	for(int letter = 0; letter < 26; letter++)
	{
		int first = dictionary->first_index[letter];
		// An index equal to count marks a letter without words, and using it would read past the
		// last entry.
		ASSERT_LT(first, dictionary->count);
		EXPECT_EQ(dictionary->entries[first].word[0], 'A' + letter);
		// Checks that the index is the first of its letter's block; entry 0 has no neighbour
		// before it.
		if(first > 0)
		{
			EXPECT_NE(dictionary->entries[first - 1].word[0], 'A' + letter);
		}
	}
	// The letters A to P take entries 0 to 16, P having two words, so Q starts at 17.
	EXPECT_EQ(dictionary->first_index['Q' - 'A'], 17);
}

TEST_F(Dictionary, MarksALetterWithoutWordsEmpty)
{
	ASSERT_NE(load("ARE 1\nCAT 1\nZOO 1\n"), nullptr);
	for(int letter : { 'B', 'D', 'M', 'Y' })
	{
		// The marker is count, here 3, and not -1 or the next letter's index.
		EXPECT_EQ(dictionary->first_index[letter - 'A'], dictionary->count);
	}
	EXPECT_EQ(sk_word_in_dictionary(dictionary, "BAT"), -1);
	EXPECT_EQ(sk_word_in_dictionary(dictionary, "DOG"), -1);
	EXPECT_EQ(sk_word_in_dictionary(dictionary, "CAT"), 1);
	EXPECT_EQ(sk_word_in_dictionary(dictionary, "ZOO"), 2);
}

TEST_F(Dictionary, LooksUpByFirstLetterThenWithoutRegardToCase)
{
	ASSERT_NE(load(alphabet_list), nullptr);
	// The first letter must be a capital, so "CaT" is found and "cat" is not. "@" and "[" stand
	// just before A and just after Z, and the bytes from 0x80 up are negative where char is
	// signed; none may reach the 26-entry index. "QU" and "QUITE" show that neither a prefix nor a
	// longer word matches.
	const struct
	{
		const char *word;
		int index;
	} cases[] = {
		{ "ACE", 0 },
		{ "ZOO", 28 },
		{ "CAT", 2 },
		{ "Cat", 2 },
		{ "CaT", 2 },
		{ "cat", -1 },
		{ "cAT", -1 },
		{ "QUIT", 18 },
		{ "Quit", 18 },
		{ "QUA", 17 },
		{ "QUIZ", 19 },
		{ "QU", -1 },
		{ "QUITE", -1 },
		{ "QUIR", -1 },
		{ "QRAT", -1 },
		{ "QZZZ", -1 },
		{ "RAT", 20 },
		{ "PUT", 16 },
		{ "PUTT", -1 },
		{ "CA", -1 },
		{ "C", -1 },
		{ "", -1 },
		{ "[AT", -1 },
		{ "@CE", -1 },
		{ "\xff"
		  "AB",
			-1 },
		{ "\x80", -1 },
		{ "1AB", -1 },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.word);
		EXPECT_EQ(sk_word_in_dictionary(dictionary, c.word), c.index);
	}
	EXPECT_EQ(sk_word_in_dictionary(dictionary, NULL), -1);
	EXPECT_EQ(sk_word_in_dictionary(NULL, "CAT"), -1);
}

TEST_F(Dictionary, LookupFindsTheFirstOfEqualWords)
{
	// The loader accepts repeated words, and "cat" becomes a third CAT. They fill entries 1 to 3,
	// so the lookup must give 1 and DOG sits at 4.
	ASSERT_NE(load("ARE 1\nCAT 1\nCAT 2\ncat 3\nDOG 1\n"), nullptr);
	EXPECT_EQ(sk_word_in_dictionary(dictionary, "CAT"), 1);
	EXPECT_EQ(sk_word_in_dictionary(dictionary, "DOG"), 4);
}

TEST_F(Dictionary, SortsTrimsAndSavesOffline)
{
	// Sorting needs a list the loader accepts; scramble its entries first.
	ASSERT_NE(load("ARE 1\nBAT -1\nBAT 2\nBAT 5\nCAT -1\nCAT 4\nDOG 3\n"), nullptr);
	// The swaps leave DOG first, ARE last and a CAT among the BATs, so the sort has real work.
	std::swap(dictionary->entries[0], dictionary->entries[6]);
	std::swap(dictionary->entries[2], dictionary->entries[4]);
	sk_sort_dictionary(dictionary);
	for(int i = 1; i < dictionary->count; i++)
	{
		// Zero is allowed because equal words may stand side by side.
		EXPECT_LE(word_compare(&dictionary->entries[i - 1], &dictionary->entries[i]), 0);
	}
	EXPECT_EQ(dictionary->first_index['D' - 'A'], 6);

	// Of BAT the first (negative) goes and a third BAT stays; of CAT the second goes.
	dictionary->entries[1].value = -1;
	// The values are set by hand so that the trim gets a known order within equal words, whichever
	// way the sort placed them.
	dictionary->entries[2].value = 2;
	dictionary->entries[3].value = 5;
	dictionary->entries[4].value = 4;
	dictionary->entries[5].value = -5;
	sk_trim_dictionary(dictionary);
	// Seven entries lose the two negative ones, at 1 and 5. ASSERT keeps the loop below within the
	// list.
	ASSERT_EQ(dictionary->count, 5);
	const struct
	{
		const char *word;
		int value;
	} expected[] = {
		{ "ARE", 1 },
		{ "BAT", 2 },
		{ "BAT", 5 },
		{ "CAT", 4 },
		{ "DOG", 3 },
	};
	for(int i = 0; i < 5; i++)
	{
		EXPECT_STREQ(dictionary->entries[i].word, expected[i].word);
		EXPECT_EQ(dictionary->entries[i].value, expected[i].value);
	}
	// DOG moved from 6 to 4, so the lookup must work on the trimmed positions.
	EXPECT_EQ(sk_word_in_dictionary(dictionary, "DOG"), 4);

	std::string path = temp_folder() + "/saved.txt";
	ASSERT_TRUE(sk_save_dictionary(dictionary, path.c_str()));
	EXPECT_EQ(slurp(path), "ARE 1\nBAT 2\nBAT 5\nCAT 4\nDOG 3\n");
	// Saving does not create folders: a path through a missing one reports failure.
	EXPECT_FALSE(sk_save_dictionary(dictionary, (temp_folder() + "/no/such/folder.txt").c_str()));
}

TEST_F(Dictionary, TrimLeavesShortListsAlone)
{
	ASSERT_NE(load("ARE 1\n"), nullptr);
	// With a single entry there is no neighbour to compare, and trim and sort must leave it in
	// place.
	sk_trim_dictionary(dictionary);
	sk_sort_dictionary(dictionary);
	EXPECT_EQ(dictionary->count, 1);
	// Null is accepted by all three, so callers need no check of their own after a failed load.
	sk_trim_dictionary(NULL);
	sk_sort_dictionary(NULL);
	sk_destroy_dictionary(NULL);
}

} // namespace
