// Temporary folders and whole files for tests; see files.h.
#include "support/files.h"

#include <dirent.h>
#include <errno.h>
#include <ftw.h>
#include <linux/capability.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

// Gives tests temporary folders and a home of their own, whole-file reading and writing, and ways
// to make writes fail: a folder without write permission, or a file size limit in this process or
// a child. Names are made under the folder returned here, and remove_tree refuses paths outside
// it, so TMPDIR must not change between making a folder and removing it.
static std::string temp_folder(void)
{
	const char *tmp = getenv("TMPDIR");
	return tmp && tmp[0] ? tmp : "/tmp";
}

static std::vector<char> temp_pattern(void)
{
	std::string pattern = temp_folder() + "/skimtile-test-XXXXXX";
	// mkdtemp and mkstemp replace the X's in place, so they need a writable buffer with its own
	// terminator.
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
	// mkdir makes one level only, so .local has to come before .local/share.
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
	// After a failure home is still empty, so the next call tries again and the environment is
	// left alone.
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
	// With /tmp as the temporary folder, /tmp/ itself, /home/x and /tmp/../home are refused, while
	// /tmp/skimtile-test-abc passes.
	if(path.size() <= root.size() || path.compare(0, root.size(), root) != 0 || path.find("/..") != std::string::npos)
		return;
	// FTW_DEPTH visits a folder's contents before the folder, which remove needs empty; FTW_PHYS
	// removes links themselves instead of following them.
	if(nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS) != 0)
		fprintf(stderr, "could not remove %s\n", path.c_str());
}

std::string slurp(const std::string &file_name)
{
	// A file that cannot be opened and an empty file both give an empty string.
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

// Capabilities belong to each thread; the raw calls change the caller's alone.
bool honour_file_permissions(bool honour)
{
	struct __user_cap_header_struct header = { _LINUX_CAPABILITY_VERSION_3, 0 };
	struct __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3];
	if(syscall(SYS_capget, &header, data) != 0)
		return false;
	// Both capabilities have numbers below 32, so their bits are in data[0]. Only the effective
	// set is changed; the permitted set keeps them, which lets a later call raise them again.
	const unsigned overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
	if(honour)
		data[0].effective &= ~overrides;
	else
		data[0].effective |= data[0].permitted & overrides;
	return syscall(SYS_capset, &header, data) == 0;
}

ReadOnlyFolder::ReadOnlyFolder(const std::string &name) : folder(name)
{
	struct stat info;
	if(stat(folder.c_str(), &info) != 0)
		return;
	mode = info.st_mode & 07777;
	// Mode bits alone do not stop root, whose capabilities bypass them, so those are dropped as
	// well.
	made = chmod(folder.c_str(), 0555) == 0 && honour_file_permissions(true);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
	honour_file_permissions(false);
	if(mode)
		chmod(folder.c_str(), mode);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
	getrlimit(RLIMIT_FSIZE, &saved);
	// SIGXFSZ kills the process by default; ignored, it lets the write fail with EFBIG instead. It
	// is ignored before the limit drops, and the destructor undoes the two in reverse order.
	old_handler = signal(SIGXFSZ, SIG_IGN);
	struct rlimit limit = saved;
	// Only the soft limit is lowered, since an unprivileged process could not raise the hard one
	// again.
	limit.rlim_cur = bytes;
	set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
	setrlimit(RLIMIT_FSIZE, &saved);
	signal(SIGXFSZ, old_handler);
}

int run_with_file_size_limit(rlim_t bytes, bool killed, const std::function<int()> &step)
{
	// Output still buffered at the fork would be copied into the child and printed twice.
	fflush(stdout);
	fflush(stderr);
	pid_t pid = fork();
	if(pid < 0)
		return -1;
	if(pid == 0)
	{
		// A child killed leaves no core file behind.
		struct rlimit none = { 0, 0 };
		setrlimit(RLIMIT_CORE, &none);
		signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
		struct rlimit limit;
		getrlimit(RLIMIT_FSIZE, &limit);
		limit.rlim_cur = bytes;
		// The step's result becomes the exit code; 125 says that the limit could not be set and
		// the step did not run.
		int result = setrlimit(RLIMIT_FSIZE, &limit) == 0 ? step() : 125;
		fflush(stdout);
		fflush(stderr);
		// _exit skips the handlers registered with atexit, which would otherwise remove the
		// parent's temporary folders; it also skips flushing, hence the calls above.
		_exit(result);
	}
	int status;
	while(waitpid(pid, &status, 0) < 0)
	{
		if(errno != EINTR)
			return -1;
	}
	// This is the raw wait status, to be read with WIFEXITED and its like: an exit code of 125
	// arrives as 32000.
	return status;
}

std::vector<std::string> files_beside(const std::string &path)
{
	std::vector<std::string> names;
	size_t slash = path.rfind('/');
	std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
	// For dir/save.dat the prefix is "save.dat.", which matches save.dat.tmp but not save.dat
	// itself.
	std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
	DIR *dir = opendir(folder.c_str());
	if(!dir)
		return names;
	while(struct dirent *entry = readdir(dir))
	{
		if(!strncmp(entry->d_name, prefix.c_str(), prefix.size()))
			names.push_back(entry->d_name);
	}
	closedir(dir);
	std::sort(names.begin(), names.end());
	return names;
}

// The entries the walk of entries_under has found so far.
static std::map<std::string, std::string> *collected_entries;

static int collect_entry(const char *path, const struct stat *info, int kind, struct FTW *)
{
	// The inode and change time reveal a file that was replaced or rewritten with the same
	// contents.
	std::string entry = std::to_string(info->st_mode) + " " + std::to_string(info->st_uid) + " inode "
		+ std::to_string(info->st_ino) + " changed " + std::to_string(info->st_ctim.tv_sec) + "."
		+ std::to_string(info->st_ctim.tv_nsec);
	if(kind == FTW_F)
		entry += " " + slurp(path);
	if(kind == FTW_SL || kind == FTW_SLN)
	{
		char target[1024] = "";
		// readlink adds no terminator, so the length it returns sets the end of the target.
		ssize_t length = readlink(path, target, sizeof(target) - 1);
		entry += " -> " + std::string(target, length > 0 ? (size_t)length : 0);
	}
	(*collected_entries)[path] = entry;
	return 0;
}

std::map<std::string, std::string> entries_under(const std::string &folder)
{
	std::map<std::string, std::string> entries;
	// nftw passes no argument of the caller's to its callback, so the map is reached through this
	// pointer, which is valid only during the walk; two walks must not overlap.
	collected_entries = &entries;
	nftw(folder.c_str(), collect_entry, 16, FTW_PHYS);
	return entries;
}
