// Speed of the statistics page's unique-word count on long word lists: a
// profile that has played for years holds hundreds of thousands of entries,
// and the page counts them each time it opens.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "profile_menu.h"

// Entries drawn from a list of `distinct` words, the way repeats pile up.
static std::vector<int> word_list(int count, int distinct)
{
	std::vector<int> words(count);
	unsigned int seed = 12345;
	for(int i = 0; i < count; i++)
	{
		seed = seed * 1103515245u + 12345u;
		words[i] = (int)((seed >> 8) % (unsigned int)distinct);
	}
	return words;
}

static void BM_CountUniqueWords(benchmark::State &state)
{
	std::vector<int> words = word_list((int)state.range(0), 60000);
	int unique = 0;
	for(auto _ : state)
		benchmark::DoNotOptimize(unique = sk_count_unique_words(words.data(), (int)words.size()));
	state.SetLabel(std::to_string(unique) + " different");
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CountUniqueWords)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
