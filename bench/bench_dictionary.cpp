// Speed of loading the committed word list and of looking words up in it,
// hits and misses, in the largest letter's block and in a small one.
#include <benchmark/benchmark.h>

#include <allegro5/allegro.h>
#include <string.h>
#include <string>
#include <vector>

#include "dictionary.h"

static const std::string list_path = std::string(SKIMTILE_SOURCE_DIR) + "/data/misc/dictionary.txt";

// The list is loaded on the first call and then kept for the whole process, so the lookup
// benchmarks share one copy and loading stays out of their timed loops. A failed load leaves NULL,
// and the next call tries again.
static SK_DICTIONARY *shared_list(void)
{
	static SK_DICTIONARY *dictionary = NULL;
	if(!dictionary)
	{
		al_init();
		dictionary = sk_load_dictionary(list_path.c_str());
	}
	return dictionary;
}

// The letter with the most words.
static int largest_letter(SK_DICTIONARY *dictionary)
{
	int best = 0, best_count = 0;
	for(int letter = 0; letter < 26; letter++)
	{
		int end = dictionary->count;
		// A block ends where the next letter that has words begins; a first_index at or past count
		// marks a letter without any. With count 100, A at 0, B at 100 and C at 40, A's block ends
		// at 40. With no later block, the end stays at count.
		for(int next = letter + 1; next < 26; next++)
		{
			if(dictionary->first_index[next] < dictionary->count)
			{
				end = dictionary->first_index[next];
				break;
			}
		}
		// A letter without words gives zero or less here and cannot win; on a tie the earlier
		// letter stays.
		if(end - dictionary->first_index[letter] > best_count)
		{
			best_count = end - dictionary->first_index[letter];
			best = letter;
		}
	}
	return best;
}

static void BM_LoadDictionary(benchmark::State &state)
{
	al_init();
	for(auto _ : state)
	{
		SK_DICTIONARY *dictionary = sk_load_dictionary(list_path.c_str());
		if(!dictionary)
		{
			state.SkipWithError("Unable to load dictionary!");
			break;
		}
		benchmark::DoNotOptimize(dictionary->count);
		// Freeing happens inside the timed loop, so the figure covers a load and its release.
		sk_destroy_dictionary(dictionary);
	}
}
BENCHMARK(BM_LoadDictionary)->Unit(benchmark::kMillisecond);

// Words of one letter's block: every entry (hits), or each entry with "QX"
// appended (misses, ending anywhere in the block).
static std::vector<std::string> block_words(SK_DICTIONARY *dictionary, int letter, bool hits)
{
	std::vector<std::string> words;
	// The bound is tested before the entry is read, so a letter whose first_index equals count
	// gives an empty list.
	for(int i = dictionary->first_index[letter];
		i < dictionary->count && dictionary->entries[i].word[0] == 'A' + letter; i++)
	{
		words.push_back(std::string(dictionary->entries[i].word) + (hits ? "" : "QX"));
	}
	return words;
}

static void run_lookups(benchmark::State &state, int letter, bool hits)
{
	SK_DICTIONARY *dictionary = shared_list();
	if(!dictionary)
	{
		state.SkipWithError("Unable to load dictionary!");
		return;
	}
	if(letter < 0)
	{
		letter = largest_letter(dictionary);
	}
	// The words are copied before timing starts, leaving only the lookup and the index step to be
	// measured.
	std::vector<std::string> words = block_words(dictionary, letter, hits);
	size_t i = 0;
	for(auto _ : state)
	{
		benchmark::DoNotOptimize(sk_word_in_dictionary(dictionary, words[i].c_str()));
		i = (i + 1) % words.size();
	}
	state.SetLabel(std::string(1, (char)('A' + letter)) + ", " + std::to_string(words.size()) + " words");
}

static void BM_LookupHitLargestLetter(benchmark::State &state)
{
	run_lookups(state, -1, true);
}
static void BM_LookupMissLargestLetter(benchmark::State &state)
{
	run_lookups(state, -1, false);
}
static void BM_LookupHitQ(benchmark::State &state)
{
	// 'Q' - 'A' is 16, Q's place in first_index.
	run_lookups(state, 'Q' - 'A', true);
}
static void BM_LookupMissQ(benchmark::State &state)
{
	run_lookups(state, 'Q' - 'A', false);
}
BENCHMARK(BM_LookupHitLargestLetter);
BENCHMARK(BM_LookupMissLargestLetter);
BENCHMARK(BM_LookupHitQ);
BENCHMARK(BM_LookupMissQ);

BENCHMARK_MAIN();
