// File helpers: opening a file in a folder, a byte-sum checksum, copying, and
// the recursive folder scan and removal.
#ifndef QVF_FILE_UTILS_H
#define QVF_FILE_UTILS_H

#include <allegro5/allegro.h>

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
// temporary file beside `path` ("<path>.tmp"), which is flushed to the disk
// and renamed over it, so a crash or a full disk never leaves a torn or empty
// file; on failure the old file stays, the temporary file is removed and the
// result is false. A stale temporary file is removed first and the new one
// made afresh, never opened through a link planted at its name.
bool qvf_save_file_atomically(const char *path, QVF_FILE_WRITER writer, void *data);
// A configuration saved that way.
bool qvf_save_config_file_atomically(const ALLEGRO_CONFIG *config, const char *path);

#endif
