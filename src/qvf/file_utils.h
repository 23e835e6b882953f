// File helpers: opening a file in a folder, a byte-sum checksum, copying, and
// the recursive folder scan and removal.
#ifndef QVF_FILE_UTILS_H
#define QVF_FILE_UTILS_H

#include <allegro5/allegro.h>
#include <sys/types.h>

// Called by the scan for every entry: its full name, whether it is a folder,
// and the caller's data.
typedef void (*QVF_SCAN_PROC)(const char *name, bool folder, void *data);

// The folder removal's list of the sub-folders left once the files are gone.
typedef struct QVF_PATH_LIST
{
	char **paths;
	int counted;
	int filled;
} QVF_PATH_LIST;

// `path` with `suffix` appended, in a new allocation the caller frees; NULL
// when memory runs out.
char *qvf_path_with(const char *path, const char *suffix);

// Offered to programs built on qvf; the game itself does not call it.
ALLEGRO_FILE *qvf_open_file(ALLEGRO_PATH *folder, const char *file_name, const char *mode);
int qvf_checksum_file(const char *file_name);
// Offered to programs built on qvf; the game itself does not call it.
bool qvf_copy_file(const char *source, const char *destination);

bool qvf_scan_files(const char *folder, QVF_SCAN_PROC procedure, bool subfolder, void *data);
// Offered to programs built on qvf; the game itself does not call it.
bool qvf_remove_directory(const char *folder);

// Writes a whole file's contents to `file`; false when it cannot.
typedef bool (*QVF_FILE_WRITER)(ALLEGRO_FILE *file, void *data);

// Every save that replaces a file goes through here: the writer fills a
// temporary file of this save's own beside `path` ("<path>.<process>.tmp",
// or "<path>.<process>.<n>.tmp" while that name is taken), made by an
// exclusive create, so that it is never opened through a link planted at its
// name and no other save (another thread, another copy of the program) can
// remove it or rename it into place. It is flushed to the disk, given the
// permission bits of the file it replaces (a new file keeps those the umask
// leaves) and renamed over `path`, and the folder is flushed too, so a crash,
// a power cut or a full disk never leaves a torn or empty file. On failure
// the old file stays, this save's temporary file is removed and the result
// is false. Something other than a file at `path` (a FIFO, a device, a
// folder), a file a reader left alone, and a file its owner may not write
// (made read-only), are never replaced.
bool qvf_save_file_atomically(const char *path, QVF_FILE_WRITER writer, void *data);
// A configuration saved that way.
bool qvf_save_config_file_atomically(const ALLEGRO_CONFIG *config, const char *path);

// A temporary file of the caller's own beside `path`, opened for writing
// with `bits` (less the umask) by an exclusive create that also refuses a
// link at the name: the first free name of "<path>.<process>.tmp",
// "<path>.<process>.2.tmp" and on, which qvf_remove_leftover_saves removes
// when a crash leaves it. Its descriptor, `name` receiving the name the
// caller frees; -1 with errno set when none can be made.
int qvf_create_temporary_file(const char *path, mode_t bits, char **name);
// Flushes the folder of `path` to the disk, so that a rename into it is
// kept through a power cut.
void qvf_flush_folder_of(const char *path);

// Why the calling thread's last failed save failed, as a short text
// ("Permission denied", "not a file").
const char *qvf_save_failure(void);
// Prints the line "<path>: could not be saved (<why>)" for the calling
// thread's last failed save.
void qvf_print_save_failure(const char *path);

// Marks a file that could not be read as one no save replaces for the rest
// of the run (until qvf_forget_files_left_alone), so that what the player
// keeps there is never overwritten unread.
void qvf_leave_file_alone(const char *path);
bool qvf_file_left_alone(const char *path);
void qvf_forget_files_left_alone(void);

// Called by qvf_scan_beside for an entry beside a file: the folder, open (for
// the calls relative to it), the entry's name, what follows the file's name
// and a dot in it, and the caller's data.
typedef void (*QVF_BESIDE_PROC)(int folder, const char *name, const char *rest, void *data);
// Calls `procedure` for every entry in the folder of `path` whose name is
// the file's name, a dot and more ("profiles.dat.bad" for
// "<folder>/profiles.dat"); false when the folder cannot be read.
bool qvf_scan_beside(const char *path, QVF_BESIDE_PROC procedure, void *data);
// Removes the temporary files that saves of `path` cut short (a crash, a
// kill) left beside it: the files "<path>.<digits>.tmp" and
// "<path>.<digits>.<digits>.tmp", and nothing else (a link or a folder at
// such a name stays, as does every other name). Only for start-up, while the
// folders' lock is held, when no other copy of the program can be saving.
void qvf_remove_leftover_saves(const char *path);

// Takes an advisory lock of this process on the folder at `path` itself,
// opened for reading only: no file is made for it, so a read-only folder can
// be locked, and nothing standing at any name inside the folder can stop it.
// The lock holds while the descriptor returned stays open and goes with the
// process however it ends, so a crash never leaves it behind. -1 with errno
// EWOULDBLOCK when another process holds it, -1 with another errno when it
// cannot be taken (ENOENT: no folder there).
int qvf_lock_folder(const char *path);

#endif
