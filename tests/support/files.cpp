// Temporary folders and whole files for tests; see files.h.
#include "support/files.h"

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

static std::string temp_folder(void)
{
	const char *tmp = getenv("TMPDIR");
	return tmp && tmp[0] ? tmp : "/tmp";
}

static std::vector<char> temp_pattern(void)
{
	std::string pattern = temp_folder() + "/skimtile-test-XXXXXX";
	std::vector<char> buffer(pattern.begin(), pattern.end());
	buffer.push_back('\0');
	return buffer;
}

std::string make_temp_dir(void)
{
	std::vector<char> buffer = temp_pattern();
	if(!mkdtemp(buffer.data()))
		return "";
	return buffer.data();
}

std::string make_temp_file(void)
{
	std::vector<char> buffer = temp_pattern();
	int fd = mkstemp(buffer.data());
	if(fd < 0)
		return "";
	close(fd);
	return buffer.data();
}

void make_home_folders(const std::string &home)
{
	mkdir((home + "/.config").c_str(), 0700);
	mkdir((home + "/.local").c_str(), 0700);
	mkdir((home + "/.local/share").c_str(), 0700);
	mkdir((home + "/.cache").c_str(), 0700);
}

const std::string &use_temp_home(void)
{
	static std::string home;
	if(!home.empty())
		return home;
	home = make_temp_dir();
	if(home.empty())
		return home;
	make_home_folders(home);
	use_home(home);
	return home;
}

void use_home(const std::string &home)
{
	setenv("HOME", home.c_str(), 1);
	setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
	setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
}

static int remove_entry(const char *path, const struct stat *, int, struct FTW *)
{
	return remove(path) == 0 ? 0 : -1;
}

// Only folders the tests made (under the temporary folder, never the folder
// itself) are removed.
void remove_tree(const std::string &path)
{
	std::string root = temp_folder() + "/";
	if(path.size() <= root.size() || path.compare(0, root.size(), root) != 0 || path.find("/..") != std::string::npos)
		return;
	if(nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS) != 0)
		fprintf(stderr, "could not remove %s\n", path.c_str());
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
	return fclose(file) == 0 && ok;
}

bool file_exists(const std::string &name)
{
	struct stat info;
	return stat(name.c_str(), &info) == 0;
}
