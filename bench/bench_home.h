// A home of the benchmark's own, so that its settings and profiles stay away
// from the real ones, and the build folder, where the data tree is, as the
// working folder.
#ifndef BENCH_HOME_H
#define BENCH_HOME_H

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#define BENCH_HOME_PATTERN "/tmp/skimtile-bench-XXXXXX"

// `home` holds BENCH_HOME_PATTERN and receives the folder made; false when
// the folder or the working folder cannot be had.
static inline bool bench_use_own_home(char *home)
{
	if(!mkdtemp(home))
		return false;
	char config[64], data[64];
	snprintf(config, sizeof(config), "%s/.config", home);
	snprintf(data, sizeof(data), "%s/.local/share", home);
	setenv("XDG_CONFIG_HOME", config, 1);
	setenv("XDG_DATA_HOME", data, 1);
	return chdir(SKIMTILE_BINARY_DIR) == 0;
}

static inline void bench_remove_home(const char *home)
{
	char command[128];
	snprintf(command, sizeof(command), "rm -rf '%s'", home);
	if(system(command) != 0)
		fprintf(stderr, "could not remove %s\n", home);
}

#endif
