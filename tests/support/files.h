// Temporary folders and whole-file reading and writing for tests, and a
// temporary home for the test process itself.
#ifndef TESTS_SUPPORT_FILES_H
#define TESTS_SUPPORT_FILES_H

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// Points HOME and the XDG folders of this test process at a fresh temporary
// folder, so the framework's per-user folders land there; returns the folder
// (made once per process).
const std::string &use_temp_home(void);
// Points HOME and the XDG folders of this process at `home`.
void use_home(const std::string &home);
// A fresh folder under TMPDIR (or /tmp); empty when none could be made.
std::string make_temp_dir(void);
// A fresh empty file under TMPDIR (or /tmp); empty when none could be made.
std::string make_temp_file(void);
// Makes the XDG folders a home needs under `home`: .config, .local/share and .cache.
void make_home_folders(const std::string &home);
// Removes a folder under the temporary folder with everything in it.
void remove_tree(const std::string &path);

// Two INI texts that the platform's own INI reader never finishes reading
// (a lead byte of a character beyond U+10FFFF in a section name).
static const std::string INI_HANG_1("[\xF4\x98\x8C\xA2\na", 7);
static const std::string INI_HANG_2("[\xF4\x90\x80\x80]\na=1", 10);

// The whole file; empty when it cannot be read.
std::string slurp(const std::string &file_name);
// Writes the whole file; false when it cannot be written.
bool spit(const std::string &file_name, const std::string &text);
bool file_exists(const std::string &name);

// Makes the calling thread meet the permission bits of files and folders as
// a player's process does, also when the tests run as root, which reads and
// writes past them: the powers to override them leave its effective set
// (true), or come back (false). False when that could not be done.
bool honour_file_permissions(bool honour);

// While it lives, `folder` is read-only and the calling thread meets its
// permission bits (also as root), so a save into it fails as in a read-only
// folder; `made` is false when that could not be arranged.
class ReadOnlyFolder
{
  public:
	explicit ReadOnlyFolder(const std::string &folder);
	~ReadOnlyFolder();
	ReadOnlyFolder(const ReadOnlyFolder &) = delete;
	ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
	bool made = false;

  private:
	std::string folder;
	mode_t mode = 0;
};

// While it lives, every write past `bytes` into a file fails (as on a full
// disk, with "File too large") in this process; `set` is false when that
// could not be arranged.
class FileSizeLimit
{
  public:
	explicit FileSizeLimit(rlim_t bytes);
	~FileSizeLimit();
	FileSizeLimit(const FileSizeLimit &) = delete;
	FileSizeLimit &operator=(const FileSizeLimit &) = delete;
	bool set = false;

  private:
	struct rlimit saved;
	void (*old_handler)(int);
};

// Runs `step` in a child process whose writes past `bytes` into a file fail
// there, as on a full disk, or, when `killed`, end it there (SIGXFSZ), as a
// crash or a kill part way through a write would. The child's wait status,
// its exit status what `step` returns; -1 when no child could be started.
int run_with_file_size_limit(rlim_t bytes, bool killed, const std::function<int()> &step);

// The names in the folder of `path` that begin with its file name and a dot
// ("profiles.dat.tmp", "profiles.dat.1234.tmp"), sorted: what a save left
// beside the file.
std::vector<std::string> files_beside(const std::string &path);
// Every entry under `folder` (the folder itself too, links never followed),
// by its path: its kind and permission bits, owner, inode and last change, a
// file's bytes and what a link names. Two of them differ when anything there
// was made, removed or written over, even with the same bytes.
std::map<std::string, std::string> entries_under(const std::string &folder);

#endif
