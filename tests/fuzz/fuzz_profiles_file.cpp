// Feeds arbitrary bytes, as "profiles.dat" on disk, to the path-level profiles
// loader: a table it accepts leaves the file where it was, and when it dropped
// a profile without a name a whole copy lies under "<path>.bad"; a file it
// refuses is kept aside whole under "<path>.bad", never lost and never left in
// place for the next save to replace.
#include <allegro5/allegro.h>
#include <allegro5/allegro_memfile.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "profile.h"
#include "support/files.h"

static void require(bool condition)
{
	if(!condition)
		abort();
}

static void check(const SK_PROFILES *table)
{
	require(table->count >= 1 && table->count <= SK_MAX_PROFILES); // never empty
	for(int i = 0; i < table->count; i++)
	{
		const SK_PROFILE *profile = &table->profile[i];
		require(memchr(profile->name, 0, sizeof(profile->name)) && profile->name[0]);
		require(profile->count >= 0 && profile->count <= profile->capacity && (!profile->count || profile->words));
		// Counters never read back below zero: they stop at their maximum.
		require(profile->play_ticks >= 0 && profile->moves >= 0 && profile->undos >= 0);
		require(profile->invalid_words >= 0 && profile->games_played >= 0);
	}
}

static char folder_name[1024];

// The run's folder goes when the run ends (each case empties it).
static void remove_folder(void)
{
	if(folder_name[0])
		rmdir(folder_name);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static bool started = al_init();
	static std::string folder;
	if(!started)
		return 0;
	if(folder.empty())
	{
		// In the temporary folder the run is given, else /tmp.
		const char *temp = getenv("TMPDIR");
		snprintf(folder_name, sizeof(folder_name), "%s/fuzz_profiles_file.XXXXXX", temp && *temp ? temp : "/tmp");
		if(!mkdtemp(folder_name))
			return 0;
		folder = folder_name;
		atexit(remove_folder);
	}
	const std::string path = folder + "/profiles.dat";
	const std::string kept = path + ".bad";
	const std::string bytes((const char *)data, size);
	if(!spit(path, bytes))
		return 0;

	SK_PROFILES *table = sk_load_profiles(path.c_str());
	if(table)
	{
		check(table);
		require(slurp(path) == bytes);
		// The same bytes from memory tell whether a profile was dropped.
		int dropped = 0;
		ALLEGRO_FILE *file = al_open_memfile((void *)data, (int64_t)size, "rb");
		SK_PROFILES *same = file ? sk_read_profiles_f(file, &dropped) : NULL;
		if(file)
			al_fclose(file);
		require(same && same->count == table->count);
		require(dropped ? slurp(kept) == bytes : !file_exists(kept));
		require(!file_exists(kept + ".2"));
		sk_destroy_profiles(same);
		sk_destroy_profiles(table);
	}
	else
	{
		require(!file_exists(path));
		require(slurp(kept) == bytes);
		require(!file_exists(kept + ".2"));
	}
	unlink(kept.c_str());
	unlink(path.c_str());
	return 0;
}
