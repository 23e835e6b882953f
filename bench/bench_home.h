// A home of the benchmark's own, made and removed with the tests' home
// handling (tests/support/files.h), so that its settings and profiles stay
// away from the real ones; and the build folder, where the data tree is, as
// the working folder.
#ifndef BENCH_HOME_H
#define BENCH_HOME_H

#include <unistd.h>

#include <string>

#include "support/files.h"

// Makes the home and points HOME and the XDG folders at it; false when the
// folder or the working folder cannot be had.
static inline bool bench_use_own_home(std::string *home)
{
	*home = make_temp_dir();
	if(home->empty())
		return false;
	make_home_folders(*home);
	use_home(*home);
	return chdir(SKIMTILE_BINARY_DIR) == 0;
}

static inline void bench_remove_home(const std::string &home)
{
	remove_tree(home);
}

#endif
