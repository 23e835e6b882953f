/*
 * Gives a test process its own home folder and reads or writes whole files. Call use_temp_home
 * before the tested code looks up its folders; later calls return the same path.
 */
#include "support/temp_home.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

const std::string &use_temp_home(void)
{
	static std::string home;
	if(!home.empty())
		return home;
	char pattern[] = "/tmp/skimtile-test-XXXXXX";
	// On failure the path stays empty, the environment is unchanged and the next call tries again.
	if(!mkdtemp(pattern))
		return home;
	home = pattern;
	mkdir((home + "/.config").c_str(), 0700);
	mkdir((home + "/.local").c_str(), 0700);
	mkdir((home + "/.local/share").c_str(), 0700);
	setenv("HOME", home.c_str(), 1);
	setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
	setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
	return home;
}

std::string slurp(const std::string &file_name)
{
	std::string text;
	FILE *file = fopen(file_name.c_str(), "rb");
	if(!file)
		return text;
	char buffer[4096];
	size_t got;
	while((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
		text.append(buffer, got);
	fclose(file);
	return text;
}

bool spit(const std::string &file_name, const std::string &text)
{
	FILE *file = fopen(file_name.c_str(), "wb");
	if(!file)
		return false;
	bool ok = fwrite(text.data(), 1, text.size(), file) == text.size();
	// Closing can fail on the last buffered bytes, so its result counts too.
	return fclose(file) == 0 && ok;
}
