// File helpers, the recursive folder scan and folder removal.
#include "qvf/file_utils.h"
#include <dirent.h>
#include <errno.h>
#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>
#include <stdio.h>

#define QVF_SCAN_NAME_SIZE 1024
#define QVF_COPY_BLOCK     16384

ALLEGRO_FILE *qvf_open_file(ALLEGRO_PATH *folder, const char *file_name, const char *mode)
{
	ALLEGRO_USTR *name;
	ALLEGRO_FILE *file;

	if(!folder || !file_name || !mode)
		return NULL;
	name = al_ustr_new(al_path_cstr(folder, '/'));
	if(!name)
		return NULL;
	if(al_ustr_size(name) > 0 && al_ustr_get(name, al_ustr_size(name) - 1) != '/')
		al_ustr_append_chr(name, '/');
	al_ustr_append_cstr(name, file_name);
	file = al_fopen(al_cstr(name), mode);
	al_ustr_free(name);
	return file;
}

// The sum wraps around at 2^32 instead of overflowing, so files of any size
// give a defined result; smaller files give the plain sum.
int qvf_checksum_file(const char *file_name)
{
	unsigned char block[QVF_COPY_BLOCK];
	uint32_t sum = 0;
	ALLEGRO_FILE *file;
	size_t count;

	if(!file_name)
		return 0;
	file = al_fopen(file_name, "rb");
	if(!file)
		return 0;
	while((count = al_fread(file, block, sizeof(block))) > 0)
	{
		for(size_t i = 0; i < count; i++)
			sum += block[i];
	}
	al_fclose(file);
	return (int)sum;
}

// Opening the destination for writing would empty a source that is the same file.
static bool same_file(const char *source, const char *destination)
{
	struct stat a, b;

	return stat(source, &a) == 0 && stat(destination, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A failed read or write (a full disk shows up at the latest when the
// destination is flushed and closed) is reported as failure.
bool qvf_copy_file(const char *source, const char *destination)
{
	char block[QVF_COPY_BLOCK];
	ALLEGRO_FILE *in, *out;
	size_t count;
	bool ok = true;

	if(!source || !destination || same_file(source, destination))
		return false;
	in = al_fopen(source, "rb");
	if(!in)
		return false;
	out = al_fopen(destination, "wb");
	if(!out)
	{
		al_fclose(in);
		return false;
	}
	while(ok && (count = al_fread(in, block, sizeof(block))) > 0)
		ok = al_fwrite(out, block, count) == count;
	if(al_ferror(in) || al_ferror(out))
		ok = false;
	if(!al_fflush(out))
		ok = false;
	if(!al_fclose(out))
		ok = false;
	al_fclose(in);
	return ok;
}

// The name without trailing slashes (with them, lstat and unlink would look
// through a link); false when it does not fit.
static bool strip_slashes(const char *name, char *buffer, size_t size)
{
	size_t length = strlen(name);

	if(length >= size)
		return false;
	memcpy(buffer, name, length + 1);
	while(length > 1 && buffer[length - 1] == '/')
		buffer[--length] = '\0';
	return true;
}

// Whether a name is a symbolic link itself.
static bool is_symbolic_link(const char *name)
{
	char buffer[QVF_SCAN_NAME_SIZE];
	struct stat st;

	return strip_slashes(name, buffer, sizeof(buffer)) && lstat(buffer, &st) == 0 && S_ISLNK(st.st_mode);
}

// A link is removed as a link, never by deleting what it points to.
static bool remove_entry(const char *name)
{
	char buffer[QVF_SCAN_NAME_SIZE];

	if(is_symbolic_link(name) && strip_slashes(name, buffer, sizeof(buffer)))
		return unlink(buffer) == 0;
	return al_remove_filename(name);
}

// Symbolic links are reported as plain entries and never entered, so a scan
// stays inside the tree and a link loop cannot make it recurse forever.
bool qvf_scan_files(const char *folder, QVF_SCAN_PROC procedure, bool subfolder, void *data)
{
	char buffer[QVF_SCAN_NAME_SIZE];
	ALLEGRO_FS_ENTRY *directory, *entry;
	size_t length;

	// 1. The name, without a trailing slash.
	if(!folder)
		return false;
	length = strlen(folder);
	if(length >= sizeof(buffer))
		return false;
	memcpy(buffer, folder, length + 1);
	if(length > 1 && buffer[length - 1] == '/')
	{
		if(subfolder && buffer[length - 2] == '.')
			return false;
		buffer[length - 1] = '\0';
	}
	// 2. Open it as a directory.
	directory = al_create_fs_entry(buffer);
	if(!directory)
		return false;
	if(!al_open_directory(directory))
	{
		al_destroy_fs_entry(directory);
		return false;
	}
	// 3. Every entry, a folder before its contents.
	while((entry = al_read_directory(directory)) != NULL)
	{
		const char *name = al_get_fs_entry_name(entry);
		bool is_folder = (al_get_fs_entry_mode(entry) & ALLEGRO_FILEMODE_ISDIR) && !is_symbolic_link(name);

		if(procedure)
			procedure(name, is_folder, data);
		if(is_folder)
			qvf_scan_files(name, procedure, true, data);
		al_destroy_fs_entry(entry);
	}
	// 4. Close the folder.
	al_close_directory(directory);
	al_destroy_fs_entry(directory);
	return true;
}

static void delete_file(const char *name, bool folder, void *data)
{
	(void)data;
	if(!folder)
		remove_entry(name);
}

static void count_entry(const char *name, bool folder, void *data)
{
	(void)name;
	(void)folder;
	((QVF_PATH_LIST *)data)->counted++;
}

// Entries beyond the count (the tree grew between the passes) and names that
// cannot be copied are left out; the final removal then fails on them.
static void store_entry(const char *name, bool folder, void *data)
{
	QVF_PATH_LIST *list = (QVF_PATH_LIST *)data;
	char *copy;

	(void)folder;
	if(list->filled >= list->counted)
		return;
	copy = strdup(name);
	if(copy)
		list->paths[list->filled++] = copy;
}

static int longer_first(const void *a, const void *b)
{
	size_t la = strlen(*(char *const *)a), lb = strlen(*(char *const *)b);

	return la < lb ? 1 : la > lb ? -1 : 0;
}

bool qvf_remove_directory(const char *folder)
{
	QVF_PATH_LIST list = { NULL, 0, 0 };
	bool collected = false;

	if(!folder)
		return false;
	// A link to a folder goes as a link; what it points to stays.
	if(is_symbolic_link(folder))
	{
		remove_entry(folder);
		return false;
	}
	// 1. Every file.
	qvf_scan_files(folder, delete_file, false, NULL);
	// 2. Count what is left: the sub-folders.
	qvf_scan_files(folder, count_entry, false, &list);
	// 3. Collect them and remove the deepest first.
	if(list.counted > 0)
	{
		list.paths = (char **)calloc((size_t)list.counted, sizeof(char *));
		if(list.paths)
		{
			collected = true;
			qvf_scan_files(folder, store_entry, false, &list);
			qsort(list.paths, (size_t)list.filled, sizeof(char *), longer_first);
			for(int i = 0; i < list.filled; i++)
				remove_entry(list.paths[i]);
		}
	}
	// 4. Free the list; finally the folder itself.
	for(int i = 0; i < list.filled; i++)
		free(list.paths[i]);
	free(list.paths);
	al_remove_filename(folder);
	return collected;
}

char *qvf_path_with(const char *path, const char *suffix)
{
	size_t length = strlen(path) + strlen(suffix) + 1;
	char *result = (char *)malloc(length);
	if(result)
		snprintf(result, length, "%s%s", path, suffix);
	return result;
}

/* ---- saving through a temporary file ---- */

#define QVF_TEMPORARY_NAMES   100
#define QVF_SAVE_FAILURE_SIZE 128

// Why the last failed save of each thread failed.
static thread_local char save_failure[QVF_SAVE_FAILURE_SIZE];

static bool failed_because(const char *why)
{
	snprintf(save_failure, sizeof(save_failure), "%s", why);
	return false;
}

static bool failed_with(int error)
{
	char buffer[QVF_SAVE_FAILURE_SIZE];
	return failed_because(strerror_r(error, buffer, sizeof(buffer)));
}

const char *qvf_save_failure(void)
{
	return save_failure[0] ? save_failure : "unknown";
}

void qvf_print_save_failure(const char *path)
{
	printf("%s: could not be saved (%s)\n", path ? path : "", qvf_save_failure());
	fflush(stdout);
}

// Files left alone for the rest of the run, by their path as given.
#define QVF_MAX_FILES_LEFT_ALONE 16
static char *files_left_alone[QVF_MAX_FILES_LEFT_ALONE];
static int files_left_alone_count = 0;
static pthread_mutex_t files_left_alone_mutex = PTHREAD_MUTEX_INITIALIZER;

void qvf_leave_file_alone(const char *path)
{
	if(!path || !path[0] || qvf_file_left_alone(path))
		return;
	pthread_mutex_lock(&files_left_alone_mutex);
	if(files_left_alone_count < QVF_MAX_FILES_LEFT_ALONE)
	{
		char *copy = strdup(path);
		if(copy)
			files_left_alone[files_left_alone_count++] = copy;
	}
	pthread_mutex_unlock(&files_left_alone_mutex);
}

bool qvf_file_left_alone(const char *path)
{
	bool found = false;
	pthread_mutex_lock(&files_left_alone_mutex);
	for(int i = 0; i < files_left_alone_count && !found && path; i++)
		found = !strcmp(files_left_alone[i], path);
	pthread_mutex_unlock(&files_left_alone_mutex);
	return found;
}

void qvf_forget_files_left_alone(void)
{
	pthread_mutex_lock(&files_left_alone_mutex);
	for(int i = 0; i < files_left_alone_count; i++)
		free(files_left_alone[i]);
	files_left_alone_count = 0;
	pthread_mutex_unlock(&files_left_alone_mutex);
}

// What stands at a name (another save's file, one left by a crash, a planted
// link) is passed over, never removed.
int qvf_create_temporary_file(const char *path, mode_t bits, char **name)
{
	for(int n = 1; n <= QVF_TEMPORARY_NAMES; n++)
	{
		char suffix[64];
		if(n == 1)
			snprintf(suffix, sizeof(suffix), ".%ld.tmp", (long)getpid());
		else
			snprintf(suffix, sizeof(suffix), ".%ld.%d.tmp", (long)getpid(), n);
		*name = qvf_path_with(path, suffix);
		if(!*name)
		{
			errno = ENOMEM;
			return -1;
		}
		int fd = open(*name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, bits);
		int error = errno;
		if(fd >= 0)
			return fd;
		free(*name);
		*name = NULL;
		errno = error;
		if(error != EEXIST)
			return -1;
	}
	return -1;
}

// The permission bits of the file a save replaces (through a link, of the
// file it names); -1 when there is none.
static int bits_to_keep(const char *path)
{
	struct stat st;
	if(stat(path, &st) != 0 || !S_ISREG(st.st_mode))
		return -1;
	return (int)(st.st_mode & 0777);
}

// Whether the file a save would replace (through a link, the file it names)
// is one its owner may not write, which this process may not write either: a
// plain write would fail on it, so a rename must not replace it. A process
// that may write any file (root's) replaces it as before.
static bool made_read_only(const char *path)
{
	struct stat st;
	return stat(path, &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)
		&& faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// Nothing is reported: the file is in place already, so a folder that cannot
// be flushed fails no save.
void qvf_flush_folder_of(const char *path)
{
	char *folder = strdup(path);
	if(!folder)
		return;
	char *slash = strrchr(folder, '/');
	if(slash)
		slash[slash == folder ? 1 : 0] = '\0';
	int fd = open(slash ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if(fd >= 0)
	{
		fsync(fd);
		close(fd);
	}
	free(folder);
}

// Writes the temporary file whole and flushes it to the disk; closes it.
static bool write_temporary_file(int fd, int bits, QVF_FILE_WRITER writer, void *data)
{
	// The umask takes nothing from the bits of the file replaced.
	if(bits >= 0 && fchmod(fd, (mode_t)bits) != 0)
	{
		int error = errno;
		close(fd);
		return failed_with(error);
	}
	ALLEGRO_FILE *file = al_fopen_fd(fd, "wb");
	if(!file)
	{
		close(fd);
		return failed_with(ENOMEM);
	}
	errno = 0;
	bool ok = writer(file, data) && al_fflush(file) && !al_ferror(file);
	int error = errno;
	if(ok && fsync(fd) != 0)
	{
		ok = false;
		error = errno;
	}
	if(!al_fclose(file) && ok)
	{
		ok = false;
		error = errno;
	}
	if(!ok)
		return error ? failed_with(error) : failed_because("it could not be written whole");
	return true;
}

bool qvf_save_file_atomically(const char *path, QVF_FILE_WRITER writer, void *data)
{
	if(!path || !path[0] || !writer)
		return failed_with(EINVAL);
	if(qvf_file_left_alone(path))
		return failed_because("left as it is, since it could not be read");
	// A FIFO, a device or a folder at the name is not the save's to replace
	// (a link is replaced by the file, what it names left alone).
	struct stat st;
	if(lstat(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
		return failed_because("not a file");
	if(made_read_only(path))
		return failed_with(EACCES);
	int bits = bits_to_keep(path);
	char *temp_name = NULL;
	int fd = qvf_create_temporary_file(path, bits >= 0 ? (mode_t)bits : 0666, &temp_name);
	if(fd < 0)
		return failed_with(errno);
	bool ok = write_temporary_file(fd, bits, writer, data);
	if(ok && rename(temp_name, path) != 0)
		ok = failed_with(errno);
	if(ok)
		qvf_flush_folder_of(path);
	else
		unlink(temp_name);
	free(temp_name);
	return ok;
}

static bool write_config(ALLEGRO_FILE *file, void *data)
{
	return al_save_config_file_f(file, (const ALLEGRO_CONFIG *)data);
}

bool qvf_save_config_file_atomically(const ALLEGRO_CONFIG *config, const char *path)
{
	return config && qvf_save_file_atomically(path, write_config, (void *)config);
}

bool qvf_scan_beside(const char *path, QVF_BESIDE_PROC procedure, void *data)
{
	char *folder = path ? strdup(path) : NULL;
	if(!folder)
		return false;
	char *slash = strrchr(folder, '/');
	const char *name = slash ? path + (slash - folder) + 1 : path;
	if(slash)
		slash[slash == folder ? 1 : 0] = '\0';
	DIR *dir = opendir(slash ? folder : ".");
	free(folder);
	if(!dir)
		return false;
	size_t length = strlen(name);
	while(struct dirent *entry = readdir(dir))
	{
		if(!strncmp(entry->d_name, name, length) && entry->d_name[length] == '.')
			procedure(dirfd(dir), entry->d_name, entry->d_name + length + 1, data);
	}
	closedir(dir);
	return true;
}

// The text after one digit or more at its start; NULL when it starts with none.
static const char *after_digits(const char *text)
{
	if(*text < '0' || *text > '9')
		return NULL;
	while(*text >= '0' && *text <= '9')
		text++;
	return text;
}

// Whether what follows a file's name and its dot is that of one of its
// saves' temporary files: "<digits>.tmp" or "<digits>.<digits>.tmp".
static bool names_a_temporary_file(const char *rest)
{
	const char *end = after_digits(rest);
	if(end && *end == '.' && after_digits(end + 1))
		end = after_digits(end + 1);
	return end && !strcmp(end, ".tmp");
}

static void remove_leftover(int folder, const char *name, const char *rest, void *data)
{
	(void)data;
	struct stat st;
	if(names_a_temporary_file(rest) && fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
		unlinkat(folder, name, 0);
}

void qvf_remove_leftover_saves(const char *path)
{
	if(path && path[0])
		qvf_scan_beside(path, remove_leftover, NULL);
}

// Opened without waiting and only as a folder (a FIFO or a device put at
// the name is never opened as one).
int qvf_lock_folder(const char *path)
{
	int fd = path ? open(path, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
	if(fd < 0)
		return -1;
	if(flock(fd, LOCK_EX | LOCK_NB) != 0)
	{
		int error = errno;
		close(fd);
		errno = error;
		return -1;
	}
	return fd;
}
