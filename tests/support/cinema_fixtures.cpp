// Helpers for the scene tests (see cinema_fixtures.h).
#include "support/cinema_fixtures.h"

#include <allegro5/allegro.h>
#include <stdlib.h>

#include "cinema.h"
#include "support/files.h"

// Writes scene scripts into a temporary folder and can make Allegro's allocator fail for blocks of
// sizeof(SK_CINEMA). The folder is made by the first script and its path kept here, so later
// scripts land beside it and a repeated name overwrites the earlier file.
static std::string folder;

// The folder goes with the test program.
static void remove_folder(void)
{
	remove_tree(folder);
}

std::string cinema_script_file(const std::string &name, const std::string &text)
{
	if(folder.empty())
	{
		folder = make_temp_dir();
		if(folder.empty())
			return "";
		// Registered only after the folder was made, hence once; a failed attempt is tried again
		// by the next call.
		atexit(remove_folder);
	}
	std::string path = folder + "/" + name;
	return spit(path, text) ? path : "";
}

static void *refusing_malloc(size_t n, int, const char *, const char *)
{
	return n == sizeof(SK_CINEMA) ? NULL : malloc(n);
}

static void refusing_free(void *p, int, const char *, const char *)
{
	free(p);
}

static void *refusing_realloc(void *p, size_t n, int, const char *, const char *)
{
	return n == sizeof(SK_CINEMA) ? NULL : realloc(p, n);
}

static void *refusing_calloc(size_t count, size_t n, int, const char *, const char *)
{
	return count * n == sizeof(SK_CINEMA) ? NULL : calloc(count, n);
}

void cinema_refuse_records(bool refuse)
{
	// Static because Allegro keeps the pointer, not a copy; passing NULL brings back its default
	// allocator.
	static ALLEGRO_MEMORY_INTERFACE refusing = { refusing_malloc, refusing_free, refusing_realloc, refusing_calloc };
	al_set_memory_interface(refuse ? &refusing : NULL);
}
