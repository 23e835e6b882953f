// The profile table and the byte layout of "profiles.dat": fresh tables, field
// offsets, round trips, older versions, damaged files, saving and deleting.
#include <allegro5/allegro.h>
#include <allegro5/allegro_memfile.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dictionary.h"
#include "message.h"
#include "profile.h"
#include "qvf/qvf.h"
#include "support/files.h"

typedef std::vector<unsigned char> Bytes;

static uint32_t u32_at(const Bytes &bytes, size_t offset)
{
	return (uint32_t)bytes[offset] | ((uint32_t)bytes[offset + 1] << 8) | ((uint32_t)bytes[offset + 2] << 16)
		| ((uint32_t)bytes[offset + 3] << 24);
}

static void put_u32_at(Bytes &bytes, size_t offset, uint32_t value)
{
	for(int i = 0; i < 4; i++)
	{
		bytes[offset + i] = (unsigned char)(value >> (8 * i));
	}
}

static size_t file_size(const SK_PROFILES *table)
{
	size_t size = 20;
	for(int i = 0; i < table->count; i++)
	{
		size += 804 + 4 * (size_t)table->profile[i].count;
	}
	return size;
}

static Bytes save_to_memory(SK_PROFILES *table)
{
	Bytes bytes(file_size(table) + 64, 0xEE);
	ALLEGRO_FILE *file = al_open_memfile(bytes.data(), (int64_t)bytes.size(), "wb");
	EXPECT_TRUE(sk_save_profiles_f(table, file));
	int64_t written = al_ftell(file);
	al_fclose(file);
	bytes.resize((size_t)written);
	return bytes;
}

// The bytes must not be empty: a memory file needs at least one.
static SK_PROFILES *load_from_memory(Bytes bytes)
{
	ALLEGRO_FILE *file = al_open_memfile(bytes.data(), (int64_t)bytes.size(), "rb");
	SK_PROFILES *table = sk_load_profiles_f(file);
	al_fclose(file);
	return table;
}

static void add_words(SK_PROFILES *table, int index, int n, int first)
{
	ASSERT_TRUE(sk_expand_profile(table, index, n));
	SK_PROFILE *profile = &table->profile[index];
	for(int i = 0; i < n; i++)
	{
		profile->words[profile->count++] = first + i;
	}
}

// A table with every field of every profile set to a value of its own.
static SK_PROFILES *make_full_table(int count)
{
	SK_PROFILES *table = sk_create_profiles();
	for(int i = 1; i < count; i++)
	{
		SK_PROFILE *profile = &table->profile[i];
		memset(profile->name, 'a' + i % 26, sizeof(profile->name));
		snprintf(profile->name, 32, "PLAYER %d", i); // bytes after the NUL stay
		sk_clear_profile(profile);
		table->count++;
	}
	for(int i = 0; i < count; i++)
	{
		SK_PROFILE *profile = &table->profile[i];
		add_words(table, i, i % 5, 100 * i);
		profile->play_ticks = 1000 + i;
		profile->moves = 2000 + i;
		profile->undos = 3000 + i;
		profile->invalid_words = 4000 + i;
		profile->highest_progress = 5000 + i;
		profile->games_played = 6000 + i;
		for(int m = 0; m < SK_PROFILE_MODES; m++)
		{
			profile->high_score[m] = i * 1000 + m;
			profile->best_word[m] = m % 3 == 0 ? -1 : i * 64 + m;
		}
		profile->awards = 0x3FF & (i * 37);
		profile->flags = 0x3FFF & (i * 0x123 + 0x838);
	}
	return table;
}

static void expect_same_profile(const SK_PROFILE *a, const SK_PROFILE *b)
{
	EXPECT_EQ(0, memcmp(a->name, b->name, sizeof(a->name)));
	ASSERT_EQ(a->count, b->count);
	for(int i = 0; i < a->count; i++)
	{
		EXPECT_EQ(a->words[i], b->words[i]);
	}
	EXPECT_EQ(a->play_ticks, b->play_ticks);
	EXPECT_EQ(a->moves, b->moves);
	EXPECT_EQ(a->undos, b->undos);
	EXPECT_EQ(a->invalid_words, b->invalid_words);
	EXPECT_EQ(a->highest_progress, b->highest_progress);
	EXPECT_EQ(a->games_played, b->games_played);
	EXPECT_EQ(0, memcmp(a->high_score, b->high_score, sizeof(a->high_score)));
	EXPECT_EQ(0, memcmp(a->best_word, b->best_word, sizeof(a->best_word)));
	EXPECT_EQ(a->awards, b->awards);
	EXPECT_EQ(a->flags, b->flags);
}

class ProfileTest : public ::testing::Test
{
  protected:
	static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }

	void SetUp() override
	{
		folder = make_temp_dir();
		ASSERT_FALSE(folder.empty());
		path = folder + "/profiles.dat";
	}

	void TearDown() override
	{
		std::string command = "rm -rf '" + folder + "'";
		ASSERT_EQ(0, system(command.c_str()));
	}

	void write_file(const std::string &name, const Bytes &bytes)
	{
		FILE *file = fopen(name.c_str(), "wb");
		ASSERT_NE(nullptr, file);
		if(!bytes.empty())
		{
			fwrite(bytes.data(), 1, bytes.size(), file);
		}
		fclose(file);
	}

	// Writes a file of three profiles whose last has lost its name, with
	// words enough that a copy of it takes many writes; its bytes.
	Bytes write_unnamed_profile_file()
	{
		SK_PROFILES *table = make_full_table(3);
		table->profile[2].name[0] = 0;
		add_words(table, 2, 7000, 1);
		const Bytes unnamed = save_to_memory(table);
		sk_destroy_profiles(table);
		write_file(path, unnamed);
		return unnamed;
	}

	Bytes read_file(const std::string &name)
	{
		Bytes bytes;
		FILE *file = fopen(name.c_str(), "rb");
		if(!file)
		{
			return bytes;
		}
		int c;
		while((c = fgetc(file)) != EOF)
		{
			bytes.push_back((unsigned char)c);
		}
		fclose(file);
		return bytes;
	}

	bool exists(const std::string &name) { return access(name.c_str(), F_OK) == 0; }

	std::string folder;
	std::string path;
};

TEST_F(ProfileTest, FreshTableHoldsOnlyTheGuest)
{
	SK_PROFILES *table = sk_create_profiles();
	ASSERT_NE(nullptr, table);
	EXPECT_EQ(1, table->count);
	const SK_PROFILE *guest = &table->profile[0];
	EXPECT_STREQ("GUEST", guest->name);
	EXPECT_EQ(nullptr, guest->words);
	EXPECT_EQ(0, guest->capacity);
	EXPECT_EQ(0, guest->count);
	EXPECT_EQ(0,
		guest->play_ticks + guest->moves + guest->undos + guest->invalid_words + guest->highest_progress
			+ guest->games_played + guest->awards + guest->flags);
	for(int m = 0; m < SK_PROFILE_MODES; m++)
	{
		EXPECT_EQ(0, guest->high_score[m]);
		EXPECT_EQ(-1, guest->best_word[m]);
	}
	sk_destroy_profiles(table);
}

TEST_F(ProfileTest, ClearKeepsTheNameAndForgetsTheList)
{
	SK_PROFILES *table = sk_create_profiles();
	SK_PROFILE *profile = &table->profile[0];
	add_words(table, 0, 3, 7);
	int *list = profile->words;
	profile->moves = 9;
	profile->best_word[2] = 44;
	profile->awards = SK_PROFILE_FLAG_UNLOCKED;
	sk_clear_profile(profile);
	EXPECT_STREQ("GUEST", profile->name);
	EXPECT_EQ(nullptr, profile->words);
	EXPECT_EQ(0, profile->capacity);
	EXPECT_EQ(0, profile->count);
	EXPECT_EQ(0, profile->moves);
	EXPECT_EQ(-1, profile->best_word[2]);
	EXPECT_EQ(0, profile->awards);
	free(list); // clearing never frees: the list may belong to another record
	sk_destroy_profiles(table);
}

TEST_F(ProfileTest, GuestOnlyFileHasItsSizeAndHeader)
{
	SK_PROFILES *table = sk_create_profiles();
	ASSERT_TRUE(sk_save_profiles(table, path.c_str()));
	sk_destroy_profiles(table);

	Bytes bytes = read_file(path);
	ASSERT_EQ(824u, bytes.size());
	EXPECT_EQ(0, memcmp(bytes.data(), "SKP", 3));
	for(int i = 3; i < 15; i++)
	{
		EXPECT_EQ(0, bytes[i]) << "header byte " << i;
	}
	EXPECT_EQ(4, bytes[15]);
	EXPECT_EQ(1u, u32_at(bytes, 16));
	EXPECT_EQ(0, memcmp(&bytes[20], "GUEST", 6));
	EXPECT_EQ(0u, u32_at(bytes, 276));
	EXPECT_EQ(0xFFFFFFFFu, u32_at(bytes, 20 + 260 + 24 + 256));
	EXPECT_EQ(files_beside(path), std::vector<std::string>{});
}

TEST_F(ProfileTest, FieldOffsetsFollowTheWordCount)
{
	for(int n : { 0, 1, 3, 250 })
	{
		SK_PROFILES *table = sk_create_profiles();
		SK_PROFILE *profile = &table->profile[0];
		add_words(table, 0, n, 500);
		profile->play_ticks = 11;
		profile->moves = 12;
		profile->undos = 13;
		profile->invalid_words = 14;
		profile->highest_progress = 15;
		profile->games_played = 16;
		profile->high_score[0] = 17;
		profile->high_score[63] = 18;
		profile->best_word[0] = 19;
		profile->best_word[63] = 20;
		profile->awards = 21;
		profile->flags = 22;
		Bytes bytes = save_to_memory(table);
		sk_destroy_profiles(table);

		const size_t w = 4 * (size_t)n;
		ASSERT_EQ(20 + 804 + w, bytes.size()) << "n " << n;
		struct
		{
			size_t offset;
			uint32_t value;
		} fields[] = {
			{ 276, (uint32_t)n },
			{ 280 + w, 11 },
			{ 284 + w, 12 },
			{ 288 + w, 13 },
			{ 292 + w, 14 },
			{ 296 + w, 15 },
			{ 300 + w, 16 },
			{ 304 + w, 17 },
			{ 304 + w + 252, 18 },
			{ 560 + w, 19 },
			{ 560 + w + 252, 20 },
			{ 564 + w, 0xFFFFFFFFu },
			{ 816 + w, 21 },
			{ 820 + w, 22 },
		};
		for(const auto &field : fields)
		{
			EXPECT_EQ(field.value, u32_at(bytes, field.offset)) << "n " << n << " offset " << field.offset;
		}
		for(int i = 0; i < n; i++)
		{
			EXPECT_EQ((uint32_t)(500 + i), u32_at(bytes, 280 + 4 * (size_t)i));
		}
	}
}

// A stored counter above the largest int has reached its maximum: it reads as
// INT_MAX and counting on stops there.
TEST_F(ProfileTest, CountersStopAtTheirMaximum)
{
	SK_PROFILES *table = sk_create_profiles();
	Bytes bytes = save_to_memory(table);
	sk_destroy_profiles(table);
	static const size_t counters[] = { 280, 284, 288, 292, 300 }; // ticks, moves, undos, invalid, games
	for(size_t offset : counters)
	{
		put_u32_at(bytes, offset, 0xFFFFFFFFu);
	}
	put_u32_at(bytes, 296, 0x80000000u); // the highest progress is no counter: as stored
	table = load_from_memory(bytes);
	ASSERT_NE(nullptr, table);
	SK_PROFILE *profile = &table->profile[0];
	EXPECT_EQ(INT_MAX, profile->play_ticks);
	EXPECT_EQ(INT_MAX, profile->moves);
	EXPECT_EQ(INT_MAX, profile->undos);
	EXPECT_EQ(INT_MAX, profile->invalid_words);
	EXPECT_EQ(INT_MAX, profile->games_played);
	EXPECT_EQ(INT_MIN, profile->highest_progress);
	static const int statistics[] = { SK_STATISTIC_PLAY_TICKS, SK_STATISTIC_MOVES, SK_STATISTIC_UNDOS,
		SK_STATISTIC_INVALID_WORDS, SK_STATISTIC_GAMES_PLAYED };
	for(int statistic : statistics)
	{
		sk_count_profile_statistic(profile, statistic);
	}
	EXPECT_EQ(INT_MAX, profile->play_ticks);
	EXPECT_EQ(INT_MAX, profile->moves);
	EXPECT_EQ(INT_MAX, profile->undos);
	EXPECT_EQ(INT_MAX, profile->invalid_words);
	EXPECT_EQ(INT_MAX, profile->games_played);
	sk_destroy_profiles(table);

	EXPECT_EQ(INT_MAX, sk_add_to_counter(INT_MAX - 3, 5));
	EXPECT_EQ(INT_MAX, sk_add_to_counter(INT_MAX, 1));
	EXPECT_EQ(7, sk_add_to_counter(2, 5));
	EXPECT_EQ(-3, sk_add_to_counter(2, -5));
	EXPECT_EQ(INT_MIN, sk_add_to_counter(INT_MIN + 1, -5));
}

TEST_F(ProfileTest, FullTableRoundTrips)
{
	SK_PROFILES *table = make_full_table(SK_MAX_PROFILES);
	ASSERT_TRUE(sk_save_profiles(table, path.c_str()));
	Bytes first = read_file(path);
	ASSERT_EQ(file_size(table), first.size());

	SK_PROFILES *loaded = sk_load_profiles(path.c_str());
	ASSERT_NE(nullptr, loaded);
	ASSERT_EQ(SK_MAX_PROFILES, loaded->count);
	for(int i = 0; i < SK_MAX_PROFILES; i++)
	{
		SCOPED_TRACE(i);
		expect_same_profile(&table->profile[i], &loaded->profile[i]);
		EXPECT_EQ(loaded->profile[i].count, loaded->profile[i].capacity);
	}
	ASSERT_TRUE(sk_save_profiles(loaded, path.c_str()));
	EXPECT_EQ(first, read_file(path));
	sk_destroy_profiles(loaded);
	sk_destroy_profiles(table);
}

TEST_F(ProfileTest, OlderVersionsAreUpgraded)
{
	struct
	{
		int version;
		bool best_words_kept;
		bool word_flags_kept;
	} cases[] = {
		{ 2, false, false },
		{ 3, true, false },
		{ 4, true, true },
		{ 1, true, false },
		{ 9, true, true },
	};
	SK_PROFILES *table = make_full_table(3);
	Bytes bytes = save_to_memory(table);
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.version);
		bytes[15] = (unsigned char)c.version;
		SK_PROFILES *loaded = load_from_memory(bytes);
		ASSERT_NE(nullptr, loaded);
		ASSERT_EQ(3, loaded->count);
		for(int i = 0; i < 3; i++)
		{
			const SK_PROFILE *a = &table->profile[i];
			const SK_PROFILE *b = &loaded->profile[i];
			for(int m = 0; m < SK_PROFILE_MODES; m++)
			{
				EXPECT_EQ(c.best_words_kept ? a->best_word[m] : -1, b->best_word[m]);
			}
			EXPECT_EQ(c.word_flags_kept ? a->flags : (a->flags & ~0x838), b->flags);
			EXPECT_EQ(0, memcmp(a->high_score, b->high_score, sizeof(a->high_score)));
			EXPECT_EQ(a->awards, b->awards);
			EXPECT_EQ(a->count, b->count);
		}
		sk_destroy_profiles(loaded);
	}
	sk_destroy_profiles(table);
}

TEST_F(ProfileTest, EmptyNamedProfilesAreDroppedAtLoad)
{
	SK_PROFILES *table = make_full_table(4);
	table->profile[1].name[0] = 0;
	table->profile[3].name[0] = 0;
	SK_PROFILES *loaded = load_from_memory(save_to_memory(table));
	ASSERT_NE(nullptr, loaded);
	ASSERT_EQ(2, loaded->count);
	expect_same_profile(&table->profile[0], &loaded->profile[0]);
	expect_same_profile(&table->profile[2], &loaded->profile[1]);
	EXPECT_EQ(nullptr, loaded->profile[2].words);
	sk_destroy_profiles(loaded);
	sk_destroy_profiles(table);
}

// A name that begins with a zero byte (one damaged byte: the rest of the name
// is still there) drops that profile and the later ones move up. The first
// place is the guest's: when its profile goes, a fresh GUEST takes the place,
// never the next player. A table led by another name loads as it stands.
TEST_F(ProfileTest, UnnamedProfilesAreDroppedAndTheGuestKeepsTheFirstPlace)
{
	struct
	{
		const char *what;
		std::vector<int> zeroed; // profiles whose name's first byte becomes zero
		const char *first;       // the first profile's name instead of GUEST, or NULL
		std::vector<int> kept;   // the profiles of the table that load, in order; -1 a fresh GUEST
	} cases[] = {
		{ "the second profile", { 1 }, NULL, { 0, 2, 3, 4 } },
		{ "the last profile", { 4 }, NULL, { 0, 1, 2, 3 } },
		{ "two apart", { 1, 3 }, NULL, { 0, 2, 4 } },
		{ "the GUEST", { 0 }, NULL, { -1, 1, 2, 3, 4 } },
		{ "the GUEST and the next player", { 0, 1 }, NULL, { -1, 2, 3, 4 } },
		{ "every profile", { 0, 1, 2, 3, 4 }, NULL, { -1 } },
		{ "none, another player first", {}, "PLAYER 0", { 0, 1, 2, 3, 4 } },
		{ "none, a guest in other letters first", {}, "Guest", { 0, 1, 2, 3, 4 } },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		SK_PROFILES *table = make_full_table(5);
		if(c.first)
		{
			snprintf(table->profile[0].name, SK_PROFILE_NAME_SIZE, "%s", c.first);
		}
		for(int i : c.zeroed)
		{
			table->profile[i].name[0] = 0;
		}
		Bytes bytes = save_to_memory(table);
		ALLEGRO_FILE *file = al_open_memfile(bytes.data(), (int64_t)bytes.size(), "rb");
		int dropped = -1;
		SK_PROFILES *loaded = sk_read_profiles_f(file, &dropped);
		al_fclose(file);
		ASSERT_NE(nullptr, loaded);
		EXPECT_EQ((int)c.zeroed.size(), dropped);
		ASSERT_EQ((int)c.kept.size(), loaded->count);
		for(size_t i = 0; i < c.kept.size(); i++)
		{
			if(c.kept[i] >= 0)
			{
				expect_same_profile(&table->profile[c.kept[i]], &loaded->profile[i]);
				continue;
			}
			SK_PROFILES *fresh = sk_create_profiles();
			expect_same_profile(&fresh->profile[0], &loaded->profile[i]);
			EXPECT_EQ(nullptr, loaded->profile[i].words);
			sk_destroy_profiles(fresh);
		}
		// What loads saves and loads again unchanged.
		SK_PROFILES *again = load_from_memory(save_to_memory(loaded));
		ASSERT_NE(nullptr, again);
		ASSERT_EQ(loaded->count, again->count);
		for(int i = 0; i < loaded->count; i++)
		{
			expect_same_profile(&loaded->profile[i], &again->profile[i]);
		}
		sk_destroy_profiles(again);
		sk_destroy_profiles(loaded);
		sk_destroy_profiles(table);
	}
	// A player may well be named GUEST, after the GUEST itself.
	SK_PROFILES *table = make_full_table(3);
	snprintf(table->profile[2].name, SK_PROFILE_NAME_SIZE, "GUEST");
	SK_PROFILES *loaded = load_from_memory(save_to_memory(table));
	ASSERT_NE(nullptr, loaded);
	EXPECT_EQ(3, loaded->count);
	expect_same_profile(&table->profile[2], &loaded->profile[2]);
	sk_destroy_profiles(loaded);
	sk_destroy_profiles(table);
}

TEST_F(ProfileTest, WordlessProfileLoadsWithoutAListAndGrowsForAGame)
{
	SK_PROFILES *table = sk_create_profiles();
	SK_PROFILES *loaded = load_from_memory(save_to_memory(table));
	sk_destroy_profiles(table);
	ASSERT_NE(nullptr, loaded);
	SK_PROFILE *guest = &loaded->profile[0];
	EXPECT_EQ(nullptr, guest->words);
	EXPECT_EQ(0, guest->capacity);
	EXPECT_TRUE(sk_expand_profile(loaded, 0, 0));
	EXPECT_EQ(nullptr, guest->words);
	ASSERT_TRUE(sk_expand_profile(loaded, 0, 1000));
	EXPECT_NE(nullptr, guest->words);
	EXPECT_EQ(1000, guest->capacity);
	EXPECT_EQ(0, guest->count);
	sk_destroy_profiles(loaded);
}

TEST_F(ProfileTest, ExpandKeepsTheWordsAndRefusesBadArguments)
{
	SK_PROFILES *table = sk_create_profiles();
	add_words(table, 0, 5, 40);
	ASSERT_TRUE(sk_expand_profile(table, 0, 1000));
	SK_PROFILE *guest = &table->profile[0];
	EXPECT_EQ(1005, guest->capacity);
	ASSERT_EQ(5, guest->count);
	for(int i = 0; i < 5; i++)
	{
		EXPECT_EQ(40 + i, guest->words[i]);
	}
	EXPECT_FALSE(sk_expand_profile(table, -1, 10));
	EXPECT_FALSE(sk_expand_profile(table, SK_MAX_PROFILES, 10));
	EXPECT_FALSE(sk_expand_profile(table, 0, -1));
	EXPECT_FALSE(sk_expand_profile(table, 0, 0x7FFFFFFF));
	EXPECT_FALSE(sk_expand_profile(NULL, 0, 10));
	EXPECT_EQ(1005, guest->capacity);
	sk_destroy_profiles(table);
}

TEST_F(ProfileTest, DeleteMovesTheLaterProfilesDownAndFreesTheList)
{
	SK_PROFILES *table = make_full_table(4);
	SK_PROFILES *copy = load_from_memory(save_to_memory(table));
	ASSERT_NE(nullptr, copy);
	sk_delete_profile(table, 1); // its list is freed: the leak checker would see it otherwise
	ASSERT_EQ(3, table->count);
	expect_same_profile(&copy->profile[0], &table->profile[0]);
	expect_same_profile(&copy->profile[2], &table->profile[1]);
	expect_same_profile(&copy->profile[3], &table->profile[2]);
	EXPECT_EQ(nullptr, table->profile[3].words);
	sk_delete_profile(table, 3);
	sk_delete_profile(table, -1);
	EXPECT_EQ(3, table->count);
	sk_delete_profile(table, 2);
	sk_delete_profile(table, 0);
	sk_delete_profile(table, 0);
	EXPECT_EQ(0, table->count);
	sk_destroy_profiles(copy);
	sk_destroy_profiles(table);
}

// A small valid file: three profiles, the second and third with words.
static Bytes small_file()
{
	SK_PROFILES *table = make_full_table(3);
	Bytes bytes = save_to_memory(table);
	sk_destroy_profiles(table);
	return bytes;
}

TEST_F(ProfileTest, EveryTruncationIsRejected)
{
	Bytes whole = small_file();
	for(size_t size = 1; size < whole.size(); size++)
	{
		Bytes cut(whole.begin(), whole.begin() + (long)size);
		SK_PROFILES *table = load_from_memory(cut);
		EXPECT_EQ(nullptr, table) << "cut at " << size;
		sk_destroy_profiles(table);
	}
	SK_PROFILES *table = load_from_memory(whole);
	EXPECT_NE(nullptr, table);
	sk_destroy_profiles(table);
}

TEST_F(ProfileTest, DamagedFilesAreRejectedAndKept)
{
	const size_t first_name = 20;
	const size_t first_n = 276;      // the guest, with no words
	const size_t second_word = 1084; // the second profile's one word
	struct
	{
		const char *what;
		size_t offset; // u32 written there, or a byte when is_byte
		uint32_t value;
		bool is_byte;
		int keep; // bytes kept: all when 0, one less when -1, none when -2, else this many
	} cases[] = {
		{ "bad magic", 1, 'X', true, 0 },
		{ "count above the table", 16, 33, false, 0 },
		{ "count far above the table", 16, 0xFFFFFFFFu, false, 0 },
		{ "count above the profiles present", 16, 4, false, 0 },
		{ "word count larger than the file", first_n, 100000, false, 0 },
		{ "word count beyond any allocation", first_n, 0x40000000u, false, 0 },
		{ "word count negative", first_n, 0x80000000u, false, 0 },
		{ "name without its terminator", first_name + 255, 'Z', true, 0 },
		{ "negative word entry", second_word, 0xFFFFFFF0u, false, 0 },
		{ "best word below none", first_n + 4 + 24 + 256, 0xFFFFFFFEu, false, 0 },
		{ "short last profile", 0, 0, true, -1 },
		{ "header only", 0, 0, true, 16 },
		{ "empty", 0, 0, true, -2 },
	};
	const Bytes good = small_file();
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		Bytes bytes = good;
		if(c.keep)
		{
			bytes.resize(c.keep == -1 ? bytes.size() - 1 : c.keep == -2 ? 0 : (size_t)c.keep);
		}
		else if(c.is_byte)
		{
			bytes[c.offset] = (unsigned char)c.value;
		}
		else
		{
			put_u32_at(bytes, c.offset, c.value);
		}
		if(c.offset == first_name + 255)
		{
			memset(&bytes[first_name], 'Z', 256);
		}
		write_file(path, bytes);

		SK_PROFILES *table = sk_load_profiles(path.c_str());
		EXPECT_EQ(nullptr, table);
		sk_destroy_profiles(table);

		// The game goes on with a fresh table; its save keeps the damaged file.
		EXPECT_EQ(bytes, read_file(path + ".bad"));
		SK_PROFILES *fresh = sk_create_profiles();
		ASSERT_TRUE(sk_save_profiles(fresh, path.c_str()));
		sk_destroy_profiles(fresh);
		EXPECT_EQ(bytes, read_file(path + ".bad"));
		ASSERT_EQ(0, remove((path + ".bad").c_str()));
	}
}

// The table the game starts with, read from a profiles file in `folder` as
// start-up reads it.
static SK_PROFILES *start_with_profiles_in(const std::string &folder)
{
	ALLEGRO_PATH *saved = qvf_data_path;
	qvf_data_path = al_create_path_for_directory(folder.c_str());
	SK_PROFILES *kept = sk_profiles;
	sk_profiles = NULL;
	EXPECT_TRUE(sk_load_profile_file());
	SK_PROFILES *table = sk_profiles;
	sk_profiles = kept;
	al_destroy_path(qvf_data_path);
	qvf_data_path = saved;
	return table;
}

// The title screen tells of profiles kept aside (or of those that could not
// be) once it shows, and only once.
static void expect_kept_aside_told_once(const char *text = "Damaged profiles were kept aside")
{
	EXPECT_EQ(0, sk_award_messages.count) << "told once the title shows";
	sk_show_held_messages();
	ASSERT_EQ(1, sk_award_messages.count);
	EXPECT_STREQ(text, sk_award_messages.message[0].text);
	sk_show_held_messages();
	EXPECT_EQ(1, sk_award_messages.count) << "told once";
	sk_award_messages.count = 0;
}

// A file without a profile, or with bytes after its last profile, is no table
// the game can take: it is kept aside whole, the title screen says so once,
// and the game starts with the GUEST alone. The long run of zeros is made
// sparse, so the file costs no disk.
TEST_F(ProfileTest, FilesWithoutProfilesOrWithBytesAfterTheLastAreKeptAside)
{
	const Bytes good = small_file();
	Bytes none(good.begin(), good.begin() + 20);
	put_u32_at(none, 16, 0);
	Bytes one_zero = good;
	one_zero.push_back(0);
	Bytes junk = good;
	junk.insert(junk.end(), { 'j', 'u', 'n', 'k' });
	const off_t large = (off_t)good.size() + (50 << 20);
	struct
	{
		const char *what;
		Bytes bytes;
		off_t size; // the file is stretched with zero bytes to this size when not 0
	} cases[] = {
		{ "no profiles", none, 0 },
		{ "one zero byte after the last profile", one_zero, 0 },
		{ "bytes after the last profile", junk, 0 },
		{ "50 MB of zero bytes after the last profile", good, large },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		write_file(path, c.bytes);
		if(c.size)
		{
			ASSERT_EQ(0, truncate(path.c_str(), c.size));
		}
		sk_award_messages.count = 0;
		testing::internal::CaptureStdout();
		SK_PROFILES *table = start_with_profiles_in(folder);
		EXPECT_EQ(path + ": damaged, kept aside as " + path + ".bad\n", testing::internal::GetCapturedStdout());
		expect_kept_aside_told_once();
		ASSERT_NE(nullptr, table);
		EXPECT_EQ(1, table->count);
		EXPECT_STREQ("GUEST", table->profile[0].name);
		EXPECT_EQ(0, table->profile[0].moves);
		sk_destroy_profiles(table);

		EXPECT_FALSE(exists(path));
		struct stat kept = {};
		EXPECT_EQ(0, stat((path + ".bad").c_str(), &kept));
		EXPECT_EQ(c.size ? c.size : (off_t)c.bytes.size(), kept.st_size);
		if(!c.size)
		{
			EXPECT_EQ(c.bytes, read_file(path + ".bad"));
		}
		remove((path + ".bad").c_str());
		remove(path.c_str());
	}

	// A good file loads whole and stays where it is.
	write_file(path, good);
	SK_PROFILES *table = start_with_profiles_in(folder);
	sk_show_held_messages();
	EXPECT_EQ(0, sk_award_messages.count);
	ASSERT_NE(nullptr, table);
	EXPECT_EQ(3, table->count);
	EXPECT_STREQ("PLAYER 1", table->profile[1].name);
	sk_destroy_profiles(table);
	EXPECT_EQ(good, read_file(path));
	EXPECT_FALSE(exists(path + ".bad"));
}

// A profile whose name lost its first byte is dropped, but the next save would
// lose it for good: the file as it was is copied aside first (never over an
// earlier copy, never through a link planted at the name) and stays in place,
// a line says where the copy went, and the title screen says so once. A table
// led by another player than the GUEST loads as it stands, with no copy.
TEST_F(ProfileTest, AFileWithAnUnnamedProfileLoadsTheRestAndIsCopiedAside)
{
	SK_PROFILES *table = make_full_table(4);
	table->profile[2].name[0] = 0;
	const Bytes unnamed = save_to_memory(table);
	sk_destroy_profiles(table);
	const std::string elsewhere = folder + "/elsewhere";
	write_file(elsewhere, Bytes{ 'x' });
	write_file(path + ".bad", Bytes{ 'o', 'l', 'd' });
	ASSERT_EQ(0, symlink(elsewhere.c_str(), (path + ".bad.2").c_str()));
	write_file(path, unnamed);

	sk_award_messages.count = 0;
	testing::internal::CaptureStdout();
	SK_PROFILES *loaded = start_with_profiles_in(folder);
	EXPECT_EQ(path + ": damaged, a copy kept as " + path + ".bad.3\n", testing::internal::GetCapturedStdout());
	ASSERT_NE(nullptr, loaded);
	ASSERT_EQ(3, loaded->count);
	EXPECT_STREQ("GUEST", loaded->profile[0].name);
	EXPECT_STREQ("PLAYER 1", loaded->profile[1].name);
	EXPECT_STREQ("PLAYER 3", loaded->profile[2].name);
	EXPECT_EQ(unnamed, read_file(path + ".bad.3"));
	EXPECT_EQ(unnamed, read_file(path)) << "the file stays until the next save";
	EXPECT_EQ((Bytes{ 'o', 'l', 'd' }), read_file(path + ".bad"));
	EXPECT_EQ((Bytes{ 'x' }), read_file(elsewhere)) << "written through a link";
	expect_kept_aside_told_once();

	// The next save writes the table without the dropped profile; the copy stays.
	ASSERT_TRUE(sk_save_profiles(loaded, path.c_str()));
	sk_destroy_profiles(loaded);
	EXPECT_EQ(unnamed, read_file(path + ".bad.3"));
	loaded = sk_load_profiles(path.c_str());
	ASSERT_NE(nullptr, loaded);
	EXPECT_EQ(3, loaded->count);
	sk_destroy_profiles(loaded);
	EXPECT_FALSE(exists(path + ".bad.4"));

	// Another player in the GUEST's place: as it stands, nothing kept, nothing said.
	table = make_full_table(2);
	snprintf(table->profile[0].name, SK_PROFILE_NAME_SIZE, "GHOST");
	const Bytes ghost = save_to_memory(table);
	sk_destroy_profiles(table);
	write_file(path, ghost);
	testing::internal::CaptureStdout();
	loaded = start_with_profiles_in(folder);
	EXPECT_EQ("", testing::internal::GetCapturedStdout());
	ASSERT_NE(nullptr, loaded);
	ASSERT_EQ(2, loaded->count);
	EXPECT_STREQ("GHOST", loaded->profile[0].name);
	sk_destroy_profiles(loaded);
	sk_show_held_messages();
	EXPECT_EQ(0, sk_award_messages.count);
	EXPECT_EQ(ghost, read_file(path));
	EXPECT_FALSE(exists(path + ".bad.4"));
}

// One file is kept once: a start that finds a copy of the same bytes already
// kept (under any name of the row, not through a link) makes no other and
// tells the title nothing, and its line says where the copy is. A file with
// other bytes gets a copy of its own.
TEST_F(ProfileTest, AFileWithAnUnnamedProfileIsCopiedOnce)
{
	SK_PROFILES *table = make_full_table(3);
	table->profile[1].name[0] = 0;
	const Bytes unnamed = save_to_memory(table);
	write_file(path, unnamed);
	write_file(path + ".bad", Bytes{ 'o', 'l', 'd' });
	sk_award_messages.count = 0;
	testing::internal::CaptureStdout();
	sk_destroy_profiles(start_with_profiles_in(folder));
	EXPECT_EQ(path + ": damaged, a copy kept as " + path + ".bad.2\n", testing::internal::GetCapturedStdout());
	expect_kept_aside_told_once();

	// Again, and again once the copy stands after a gap in the row.
	for(int start = 0; start < 2; start++)
	{
		SCOPED_TRACE(start ? "a start after the first copy went" : "the next start");
		testing::internal::CaptureStdout();
		sk_destroy_profiles(start_with_profiles_in(folder));
		EXPECT_EQ(
			path + ": damaged, a copy already kept as " + path + ".bad.2\n", testing::internal::GetCapturedStdout());
		sk_show_held_messages();
		EXPECT_EQ(0, sk_award_messages.count);
		EXPECT_EQ(unnamed, read_file(path + ".bad.2"));
		EXPECT_FALSE(exists(path + ".bad.3"));
		if(!start)
		{
			ASSERT_EQ(0, remove((path + ".bad").c_str()));
		}
	}
	EXPECT_EQ(files_beside(path), std::vector<std::string>{ "profiles.dat.bad.2" });

	// Other bytes of the same size are another file.
	table->profile[2].moves++;
	const Bytes other = save_to_memory(table);
	ASSERT_EQ(unnamed.size(), other.size());
	write_file(path, other);
	testing::internal::CaptureStdout();
	sk_destroy_profiles(start_with_profiles_in(folder));
	EXPECT_EQ(path + ": damaged, a copy kept as " + path + ".bad\n", testing::internal::GetCapturedStdout());
	expect_kept_aside_told_once();
	EXPECT_EQ(other, read_file(path + ".bad"));
	sk_destroy_profiles(table);
}

// The copy of a file read without a profile that lost its name comes before
// any save: while it cannot be kept (a full disk), no save replaces the file,
// and the title says so rather than leave the profile silently missing.
// Each save tries to keep it again first and fails as a full disk's save
// does, with its line and its message, the file left whole; once the copy is
// kept, the save goes on.
TEST_F(ProfileTest, NoSaveReplacesAFileWhoseCopyCouldNotBeKept)
{
	const Bytes unnamed = write_unnamed_profile_file();
	const std::string no_copy = path + ": damaged, and no copy could be kept (File too large)\n";
	SK_PROFILES *loaded;
	{
		// Room for the table saved without the profile, not for a copy.
		FileSizeLimit disk(unnamed.size() / 2);
		ASSERT_TRUE(disk.set);
		sk_award_messages.count = 0;
		testing::internal::CaptureStdout();
		loaded = start_with_profiles_in(folder);
		EXPECT_EQ(no_copy, testing::internal::GetCapturedStdout());
		expect_kept_aside_told_once("Damaged profiles could not be kept aside");
		ASSERT_NE(nullptr, loaded);
		ASSERT_EQ(2, loaded->count);
		for(int save = 0; save < 2; save++)
		{
			SCOPED_TRACE(save);
			sk_award_messages.count = 0;
			testing::internal::CaptureStdout();
			EXPECT_FALSE(sk_save_profiles(loaded, path.c_str()));
			EXPECT_EQ(no_copy + path + ": could not be saved (no copy of it could be kept)\n",
				testing::internal::GetCapturedStdout());
			ASSERT_EQ(1, sk_award_messages.count);
			EXPECT_STREQ("Profiles could not be saved", sk_award_messages.message[0].text);
			EXPECT_EQ(unnamed, read_file(path));
			EXPECT_EQ(files_beside(path), std::vector<std::string>{});
		}
	}
	sk_award_messages.count = 0;
	testing::internal::CaptureStdout();
	EXPECT_TRUE(sk_save_profiles(loaded, path.c_str()));
	EXPECT_EQ(path + ": damaged, a copy kept as " + path + ".bad\n", testing::internal::GetCapturedStdout());
	expect_kept_aside_told_once();
	EXPECT_EQ(unnamed, read_file(path + ".bad"));
	EXPECT_EQ(save_to_memory(loaded), read_file(path));
	// The copy is kept once.
	testing::internal::CaptureStdout();
	EXPECT_TRUE(sk_save_profiles(loaded, path.c_str()));
	EXPECT_EQ("", testing::internal::GetCapturedStdout());
	EXPECT_EQ(files_beside(path), std::vector<std::string>{ "profiles.dat.bad" });
	sk_destroy_profiles(loaded);
}

// A start killed part way through that copy (a logout, a crash) leaves no
// copy cut short under a kept name: the next start removes what it left,
// keeps the copy whole under the first name and tells the title.
TEST_F(ProfileTest, AStartKilledWhileCopyingLeavesNoCopyCutShort)
{
	const Bytes unnamed = write_unnamed_profile_file();
	int status = run_with_file_size_limit(unnamed.size() / 2, true,
		[&]
		{
			sk_destroy_profiles(start_with_profiles_in(folder));
			return 0;
		});
	ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;

	sk_award_messages.count = 0;
	testing::internal::CaptureStdout();
	SK_PROFILES *loaded = start_with_profiles_in(folder);
	EXPECT_EQ(path + ": damaged, a copy kept as " + path + ".bad\n", testing::internal::GetCapturedStdout());
	expect_kept_aside_told_once();
	ASSERT_NE(nullptr, loaded);
	EXPECT_EQ(2, loaded->count);
	sk_destroy_profiles(loaded);
	EXPECT_TRUE(unnamed == read_file(path + ".bad")) << "the copy is not whole";
	EXPECT_TRUE(unnamed == read_file(path));
	EXPECT_EQ(files_beside(path), std::vector<std::string>{ "profiles.dat.bad" });
}

// A word list shorter than the one a profile was played with: every word and
// best word past its end stays as stored, with the flags that wait to upload
// them, and the next save writes the file back unchanged, so that with the
// right list again nothing is lost. The file stays in place.
TEST_F(ProfileTest, WordEntriesPastTheWordListAreKeptAsStored)
{
	static SK_DICTIONARY_ENTRY entries[300] = {};
	SK_DICTIONARY dictionary = {};
	dictionary.entries = entries;
	dictionary.count = 300; // the other profiles' words and best words lie within it
	SK_DICTIONARY *saved = sk_dictionary;
	sk_dictionary = &dictionary;

	SK_PROFILES *table = make_full_table(3);
	SK_PROFILE *player = &table->profile[1];
	free(player->words);
	player->words = NULL;
	player->capacity = player->count = 0;
	add_words(table, 1, 5, 297); // 297, 298, 299, 300, 301
	player->words[1] = 0x7FFFFFFF;
	for(int m = 0; m < SK_PROFILE_MODES; m++)
	{
		player->best_word[m] = m % 3 == 0 ? -1 : m;
	}
	player->best_word[0] = 299;
	player->best_word[1] = 300;
	player->best_word[3] = 5000;
	player->best_word[40] = 0x7FFFFFFF;
	player->flags = SK_PROFILE_FLAG_WORD_STORY | SK_PROFILE_FLAG_WORD_CASUAL | SK_PROFILE_FLAG_WORD_GURU
		| SK_PROFILE_FLAG_SCORE_CASUAL | SK_PROFILE_FLAG_TUTORIAL;
	Bytes bytes = save_to_memory(table);
	write_file(path, bytes);

	testing::internal::CaptureStdout();
	SK_PROFILES *loaded = sk_load_profiles(path.c_str());
	EXPECT_EQ("", testing::internal::GetCapturedStdout());
	ASSERT_NE(nullptr, loaded);
	EXPECT_EQ(bytes, read_file(path)) << "the file stays where it is";
	EXPECT_FALSE(exists(path + ".bad"));
	ASSERT_EQ(3, loaded->count);
	for(int i = 0; i < 3; i++)
	{
		SCOPED_TRACE(i);
		expect_same_profile(&table->profile[i], &loaded->profile[i]);
	}
	EXPECT_EQ(bytes, save_to_memory(loaded)) << "saved back unchanged";
	ASSERT_TRUE(sk_save_profiles(loaded, path.c_str()));
	EXPECT_EQ(bytes, read_file(path));
	sk_destroy_profiles(loaded);

	// A version 2 file's best words are dropped unread.
	player->best_word[2] = -7;
	bytes = save_to_memory(table);
	bytes[15] = 2;
	loaded = load_from_memory(bytes);
	ASSERT_NE(nullptr, loaded);
	EXPECT_EQ(-1, loaded->profile[1].best_word[2]);
	sk_destroy_profiles(loaded);

	sk_destroy_profiles(table);
	sk_dictionary = saved;
}

TEST_F(ProfileTest, KeptCopiesNeverReplaceEarlierOnes)
{
	write_file(path + ".bad", Bytes{ 'o', 'l', 'd' });
	write_file(path, Bytes{ 'n', 'e', 'w' });
	EXPECT_EQ(nullptr, sk_load_profiles(path.c_str()));
	EXPECT_EQ((Bytes{ 'o', 'l', 'd' }), read_file(path + ".bad"));
	EXPECT_EQ((Bytes{ 'n', 'e', 'w' }), read_file(path + ".bad.2"));
	EXPECT_FALSE(exists(path));
}

TEST_F(ProfileTest, MissingFileGivesNothingAndKeepsNothing)
{
	EXPECT_EQ(nullptr, sk_load_profiles(path.c_str()));
	EXPECT_FALSE(exists(path + ".bad"));
	EXPECT_EQ(nullptr, sk_load_profiles(NULL));
}

TEST_F(ProfileTest, FailedSaveLeavesTheOldFileAndSaysSo)
{
	SK_PROFILES *table = make_full_table(2);
	ASSERT_TRUE(sk_save_profiles(table, path.c_str()));
	Bytes before = read_file(path);

	// No temporary file can be made in a read-only folder.
	table->profile[0].moves = 77;
	{
		ReadOnlyFolder read_only(folder);
		ASSERT_TRUE(read_only.made);
		EXPECT_FALSE(sk_save_profiles(table, path.c_str()));
		EXPECT_EQ(before, read_file(path));
	}
	EXPECT_EQ(files_beside(path), std::vector<std::string>{});

	// The folder does not exist.
	EXPECT_FALSE(sk_save_profiles(table, (folder + "/none/profiles.dat").c_str()));
	// A table that is not one.
	table->count = 33;
	EXPECT_FALSE(sk_save_profiles(table, path.c_str()));
	EXPECT_EQ(before, read_file(path));
	table->count = 2;
	EXPECT_FALSE(sk_save_profiles(NULL, path.c_str()));
	sk_destroy_profiles(table);
}

// A profiles file the player made read-only stays as it is: the save fails as
// on a full disk, with the line that names the file and the message.
TEST_F(ProfileTest, AReadOnlyFileIsNotReplaced)
{
	SK_PROFILES *table = make_full_table(2);
	ASSERT_TRUE(sk_save_profiles(table, path.c_str()));
	const Bytes before = read_file(path);
	ASSERT_EQ(0, chmod(path.c_str(), 0444));
	table->profile[1].moves = 77;
	sk_award_messages.count = 0;
	ASSERT_TRUE(honour_file_permissions(true));
	testing::internal::CaptureStdout();
	EXPECT_FALSE(sk_save_profiles(table, path.c_str()));
	EXPECT_EQ(path + ": could not be saved (Permission denied)\n", testing::internal::GetCapturedStdout());
	ASSERT_TRUE(honour_file_permissions(false));
	ASSERT_EQ(1, sk_award_messages.count);
	EXPECT_STREQ("Profiles could not be saved", sk_award_messages.message[0].text);
	sk_award_messages.count = 0;
	EXPECT_EQ(before, read_file(path));
	struct stat info = {};
	EXPECT_EQ(0, stat(path.c_str(), &info));
	EXPECT_EQ(0444u, info.st_mode & 07777);
	EXPECT_EQ(files_beside(path), std::vector<std::string>{});
	sk_destroy_profiles(table);
}

// Each failed save tells the player once; the message is not stacked while it
// still shows, comes again for a later failure, and a save that works is silent.
TEST_F(ProfileTest, FailedSaveTellsThePlayer)
{
	sk_award_messages.count = 0;
	SK_PROFILES *table = make_full_table(1);
	{
		ReadOnlyFolder read_only(folder);
		ASSERT_TRUE(read_only.made);
		EXPECT_FALSE(sk_save_profiles(table, path.c_str()));
		ASSERT_EQ(1, sk_award_messages.count);
		EXPECT_STREQ("Profiles could not be saved", sk_award_messages.message[0].text);
		EXPECT_EQ(SK_MESSAGE_TYPE_AWARD, sk_award_messages.message[0].type);
		EXPECT_FALSE(sk_save_profiles(table, path.c_str()));
		EXPECT_EQ(1, sk_award_messages.count);

		sk_award_messages.count = 0;
		EXPECT_FALSE(sk_save_profiles(table, path.c_str()));
		EXPECT_EQ(1, sk_award_messages.count);
	}

	// The next save tries again, and works.
	sk_award_messages.count = 0;
	EXPECT_TRUE(sk_save_profiles(table, path.c_str()));
	EXPECT_EQ(0, sk_award_messages.count);
	EXPECT_TRUE(exists(path));
	sk_destroy_profiles(table);
}

// A file interface that counts the files opened through it.
static int counted_opens;
static ALLEGRO_FILE_INTERFACE counting_interface;
static void *(*standard_open)(const char *, const char *);

static void *counting_open(const char *path, const char *mode)
{
	counted_opens++;
	return standard_open(path, mode);
}

TEST_F(ProfileTest, FilesGoThroughTheStandardInterfaceAndTheCallersIsRestored)
{
	al_set_standard_file_interface();
	counting_interface = *al_get_new_file_interface();
	standard_open = counting_interface.fi_fopen;
	counting_interface.fi_fopen = counting_open;
	al_set_new_file_interface(&counting_interface);
	counted_opens = 0;

	SK_PROFILES *table = sk_create_profiles();
	EXPECT_TRUE(sk_save_profiles(table, path.c_str()));
	EXPECT_EQ(&counting_interface, al_get_new_file_interface());
	SK_PROFILES *loaded = sk_load_profiles(path.c_str());
	EXPECT_NE(nullptr, loaded);
	EXPECT_EQ(&counting_interface, al_get_new_file_interface());
	EXPECT_EQ(0, counted_opens);

	sk_destroy_profiles(loaded);
	sk_destroy_profiles(table);
	al_set_standard_file_interface();
}

TEST_F(ProfileTest, SavedFilesStayReadable)
{
	// A name filling its whole field is stored with a terminator.
	SK_PROFILES *named = make_full_table(2);
	memset(named->profile[1].name, 'N', SK_PROFILE_NAME_SIZE);
	Bytes bytes = save_to_memory(named);
	sk_destroy_profiles(named);
	EXPECT_EQ(0, bytes[20 + 804 + 255]);
	SK_PROFILES *loaded = load_from_memory(bytes);
	ASSERT_NE(nullptr, loaded);
	EXPECT_EQ(255u, strlen(loaded->profile[1].name));
	sk_destroy_profiles(loaded);

	// A word count beyond the list's room writes only what the list holds.
	SK_PROFILES *table = sk_create_profiles();
	add_words(table, 0, 2, 5);
	table->profile[0].count = 50;
	bytes = save_to_memory(table);
	EXPECT_EQ(2u, u32_at(bytes, 276));
	EXPECT_EQ(20u + 804 + 8, bytes.size());
	sk_destroy_profiles(table);
}
