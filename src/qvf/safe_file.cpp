// Reading outside files: bounded, checked INI text, the user's own files
// opened only when they are files, pictures decoded in memory first, whole
// WAV sounds and keeping damaged files aside.
#include "qvf/safe_file.h"
#include "qvf/file_utils.h"

#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#define READ_BLOCK 65536

/* ---- UTF-8 ---- */

static bool continuation(unsigned char c)
{
	return (c & 0xC0) == 0x80;
}

bool qvf_is_valid_utf8(const void *text, size_t size)
{
	const unsigned char *p = (const unsigned char *)text;
	size_t i = 0;
	if(!p && size)
		return false;
	while(i < size)
	{
		unsigned char c = p[i];
		if(c < 0x80)
		{
			i++;
			continue;
		}
		// The lead byte gives the length and the range of the second byte,
		// which rules out overlong forms, surrogates and values past U+10FFFF.
		size_t length;
		unsigned char low = 0x80, high = 0xBF;
		if(c >= 0xC2 && c <= 0xDF)
			length = 2;
		else if(c >= 0xE0 && c <= 0xEF)
		{
			length = 3;
			if(c == 0xE0)
				low = 0xA0;
			else if(c == 0xED)
				high = 0x9F;
		}
		else if(c >= 0xF0 && c <= 0xF4)
		{
			length = 4;
			if(c == 0xF0)
				low = 0x90;
			else if(c == 0xF4)
				high = 0x8F;
		}
		else
			return false;
		if(size - i < length || p[i + 1] < low || p[i + 1] > high)
			return false;
		for(size_t k = 2; k < length; k++)
		{
			if(!continuation(p[i + k]))
				return false;
		}
		i += length;
	}
	return true;
}

/* ---- reading whole files ---- */

// Reads the rest of a file into a new buffer of at most `limit` bytes; false
// when it is longer, a read fails or memory is short.
static bool read_rest(ALLEGRO_FILE *file, size_t limit, unsigned char **data, size_t *size)
{
	size_t capacity = 0, used = 0;
	unsigned char *buffer = NULL;
	*data = NULL;
	*size = 0;
	for(;;)
	{
		if(used == capacity)
		{
			// One byte past the limit tells a file that is too long.
			if(capacity > limit)
				break;
			size_t grown = capacity ? capacity * 2 : READ_BLOCK;
			if(grown > limit + 1)
				grown = limit + 1;
			unsigned char *bigger = (unsigned char *)realloc(buffer, grown ? grown : 1);
			if(!bigger)
			{
				free(buffer);
				return false;
			}
			buffer = bigger;
			capacity = grown;
		}
		size_t count = al_fread(file, buffer + used, capacity - used);
		used += count;
		if(count == 0 || al_feof(file))
			break;
	}
	if(used > limit || al_ferror(file))
	{
		free(buffer);
		return false;
	}
	*data = buffer;
	*size = used;
	return true;
}

/* ---- INI files ---- */

// The platform's reader mixes up its C strings and its text positions at a
// zero byte and can hand out keys cut inside a character, so text never holds one.
ALLEGRO_CONFIG *qvf_parse_config_text(const void *text, size_t size)
{
	if(size > QVF_MAX_CONFIG_FILE_SIZE || (size && memchr(text, 0, size)) || !qvf_is_valid_utf8(text, size))
		return NULL;
	if(size == 0)
		return al_create_config();
	ALLEGRO_FILE *memory = al_open_memfile((void *)text, (int64_t)size, "rb");
	if(!memory)
		return NULL;
	ALLEGRO_CONFIG *config = al_load_config_file_f(memory);
	al_fclose(memory);
	return config;
}

ALLEGRO_CONFIG *qvf_load_config_file_f(ALLEGRO_FILE *file, int *status)
{
	unsigned char *data = NULL;
	size_t size = 0;
	ALLEGRO_CONFIG *config = NULL;
	if(file && read_rest(file, QVF_MAX_CONFIG_FILE_SIZE, &data, &size))
		config = qvf_parse_config_text(data, size);
	free(data);
	if(status)
		*status = config ? QVF_FILE_READ : QVF_FILE_DAMAGED;
	return config;
}

static bool exists(const char *path)
{
	struct stat info;
	return stat(path, &info) == 0;
}

ALLEGRO_CONFIG *qvf_load_config_file(const char *path, int *status)
{
	ALLEGRO_FILE *file = path && path[0] ? al_fopen(path, "rb") : NULL;
	if(!file)
	{
		// A file that is there but cannot be opened is damaged for its reader.
		if(status)
			*status = path && path[0] && exists(path) ? QVF_FILE_DAMAGED : QVF_FILE_MISSING;
		return NULL;
	}
	ALLEGRO_CONFIG *config = qvf_load_config_file_f(file, status);
	al_fclose(file);
	return config;
}

/* ---- the user's own files ---- */

static const char *kind_of(mode_t mode)
{
	if(S_ISDIR(mode))
		return "a folder";
	if(S_ISFIFO(mode))
		return "a FIFO";
	if(S_ISCHR(mode) || S_ISBLK(mode))
		return "a device";
	if(S_ISSOCK(mode))
		return "a socket";
	return "something else";
}

static ALLEGRO_FILE *refuse_not_file(const char *path, mode_t mode, int *status)
{
	printf("%s: not a file but %s; not read, and left as it is\n", path, kind_of(mode));
	fflush(stdout);
	qvf_leave_file_alone(path);
	if(status)
		*status = QVF_FILE_NOT_FILE;
	return NULL;
}

static ALLEGRO_FILE *refuse_unreadable(const char *path, int error, int *status)
{
	char buffer[128];
	printf("%s: could not be read (%s); left as it is\n", path, strerror_r(error, buffer, sizeof(buffer)));
	fflush(stdout);
	qvf_leave_file_alone(path);
	if(status)
		*status = QVF_FILE_UNREADABLE;
	return NULL;
}

// What stands at the name is looked at before it is opened, so that nothing
// but a file is ever opened; the open itself does not wait (for a FIFO put
// there meanwhile), and what it opened is looked at again.
ALLEGRO_FILE *qvf_open_user_file(const char *path, int *status)
{
	if(status)
		*status = QVF_FILE_MISSING;
	if(!path || !path[0])
		return NULL;
	struct stat info;
	if(stat(path, &info) != 0)
		return errno == ENOENT ? NULL : refuse_unreadable(path, errno, status);
	if(!S_ISREG(info.st_mode))
		return refuse_not_file(path, info.st_mode, status);
	int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if(fd < 0)
		return errno == ENOENT ? NULL : refuse_unreadable(path, errno, status);
	if(fstat(fd, &info) != 0)
	{
		int error = errno;
		close(fd);
		return refuse_unreadable(path, error, status);
	}
	if(!S_ISREG(info.st_mode))
	{
		close(fd);
		return refuse_not_file(path, info.st_mode, status);
	}
	fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
	ALLEGRO_FILE *file = al_fopen_fd(fd, "rb");
	if(!file)
	{
		close(fd);
		return refuse_unreadable(path, ENOMEM, status);
	}
	if(status)
		*status = QVF_FILE_READ;
	return file;
}

ALLEGRO_CONFIG *qvf_load_user_config_file(const char *path, int *status)
{
	ALLEGRO_FILE *file = qvf_open_user_file(path, status);
	if(!file)
		return NULL;
	ALLEGRO_CONFIG *config = qvf_load_config_file_f(file, status);
	al_fclose(file);
	return config;
}

/* ---- keeping damaged files ---- */

// Renames the file only when nothing stands at the new name, so that a kept
// file is never replaced: 0, or the error (EEXIST: the name is taken).
static int rename_without_replacing(const char *path, const char *kept)
{
	if(renameat2(AT_FDCWD, path, AT_FDCWD, kept, RENAME_NOREPLACE) == 0)
		return 0;
	if(errno != EINVAL && errno != ENOSYS)
		return errno;
	// A file system without that rename: the name is looked at first.
	struct stat info;
	if(lstat(kept, &info) == 0)
		return EEXIST;
	return rename(path, kept) == 0 ? 0 : errno;
}

// The name of the i-th kept copy of path (from 1): "<path>.bad", then
// "<path>.bad.2" and on; NULL without memory.
static char *kept_copy_name(const char *path, int i)
{
	char suffix[32];
	if(i == 1)
		snprintf(suffix, sizeof(suffix), ".bad");
	else
		snprintf(suffix, sizeof(suffix), ".bad.%d", i);
	return qvf_path_with(path, suffix);
}

bool qvf_keep_damaged_file(const char *path)
{
	struct stat info;
	if(!path || !path[0] || lstat(path, &info) != 0 || !S_ISREG(info.st_mode))
		return false;
	int error = EEXIST;
	char *kept = NULL;
	for(int i = 1; error == EEXIST && i < INT_MAX; i++)
	{
		free(kept);
		kept = kept_copy_name(path, i);
		error = kept ? rename_without_replacing(path, kept) : ENOMEM;
	}
	if(error == 0)
		printf("%s: damaged, kept aside as %s\n", path, kept);
	else
		printf("%s: damaged, and could not be kept aside (%s)\n", path, strerror(error));
	fflush(stdout);
	free(kept);
	return error == 0;
}

// Writes the whole of `file` from its start into the descriptor and syncs it:
// 0, or the error.
static int copy_into(ALLEGRO_FILE *file, int fd)
{
	unsigned char *block = (unsigned char *)malloc(READ_BLOCK);
	if(!block)
		return ENOMEM;
	int error = al_fseek(file, 0, ALLEGRO_SEEK_SET) ? 0 : EIO;
	size_t got;
	while(!error && (got = al_fread(file, block, READ_BLOCK)) > 0)
	{
		for(size_t done = 0; !error && done < got;)
		{
			ssize_t put = write(fd, block + done, got - done);
			if(put < 0 && errno == EINTR)
				continue;
			if(put <= 0)
				error = put < 0 ? errno : EIO;
			else
				done += (size_t)put;
		}
	}
	free(block);
	if(!error && al_ferror(file))
		error = EIO;
	if(!error && fsync(fd) != 0)
		error = errno;
	return error;
}

// Whether what follows a file's name and its dot is that of one of its kept
// copies: "bad" or "bad.<digits>".
static bool names_a_kept_copy(const char *rest)
{
	if(strncmp(rest, "bad", 3) != 0)
		return false;
	if(!rest[3])
		return true;
	return rest[3] == '.' && rest[4] && strspn(rest + 4, "0123456789") == strlen(rest + 4);
}

// Reads up to `size` bytes, fewer only at the end of the file; -1 on failure.
static ssize_t read_block(int fd, unsigned char *block, size_t size)
{
	size_t done = 0;
	while(done < size)
	{
		ssize_t got = read(fd, block + done, size - done);
		if(got < 0 && errno == EINTR)
			continue;
		if(got < 0)
			return -1;
		if(got == 0)
			break;
		done += (size_t)got;
	}
	return (ssize_t)done;
}

// Whether the descriptor's file holds the bytes of `file`, from its start to
// its end.
static bool holds_same_bytes(ALLEGRO_FILE *file, int fd)
{
	unsigned char *ours = (unsigned char *)malloc(2 * READ_BLOCK);
	if(!ours || !al_fseek(file, 0, ALLEGRO_SEEK_SET))
	{
		free(ours);
		return false;
	}
	unsigned char *theirs = ours + READ_BLOCK;
	bool same = true, end = false;
	while(same && !end)
	{
		size_t got = al_fread(file, ours, READ_BLOCK);
		ssize_t compared = read_block(fd, theirs, READ_BLOCK);
		same = compared == (ssize_t)got && !memcmp(ours, theirs, got) && !al_ferror(file);
		end = got < READ_BLOCK;
	}
	free(ours);
	return same;
}

// The search for a kept copy that holds a file's bytes.
typedef struct KEPT_COPY_SEARCH
{
	ALLEGRO_FILE *file;
	int64_t size;
	const char *path;
	char *found; // the copy's path, once found
} KEPT_COPY_SEARCH;

static void compare_with_kept_copy(int folder, const char *name, const char *rest, void *data)
{
	KEPT_COPY_SEARCH *search = (KEPT_COPY_SEARCH *)data;
	if(search->found || !names_a_kept_copy(rest))
		return;
	int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if(fd < 0)
		return;
	struct stat info;
	if(fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (search->size < 0 || info.st_size == search->size)
		&& holds_same_bytes(search->file, fd))
	{
		size_t size = strlen(search->path) + strlen(rest) + 2;
		search->found = (char *)malloc(size);
		if(search->found)
			snprintf(search->found, size, "%s.%s", search->path, rest);
	}
	close(fd);
}

// Makes a copy of the file under the first free name of the row: 0, or the
// error; `kept` receives the name. The copy is written whole into a
// temporary file of its own first (one a crash leaves is removed at the next
// start, as saves' are) and only then put under a kept name, so nothing cut
// short ever stands as a kept copy.
static int make_copy(ALLEGRO_FILE *file, const char *path, char **kept)
{
	// The copy is as private as the file it keeps.
	struct stat info;
	mode_t mode = stat(path, &info) == 0 ? (info.st_mode & 0777) : 0600;
	*kept = NULL;
	char *temporary = NULL;
	int fd = qvf_create_temporary_file(path, mode, &temporary);
	if(fd < 0)
		return errno;
	int error = copy_into(file, fd);
	if(close(fd) != 0 && !error)
		error = errno;
	// Put in place under the first free name, never over a kept file.
	for(int i = 1, taken = !error; taken && i < INT_MAX; i++)
	{
		free(*kept);
		*kept = kept_copy_name(path, i);
		error = *kept ? rename_without_replacing(temporary, *kept) : ENOMEM;
		taken = error == EEXIST;
	}
	if(error)
		unlink(temporary);
	else
		qvf_flush_folder_of(*kept);
	free(temporary);
	return error;
}

int qvf_keep_copy_of_file_f(ALLEGRO_FILE *file, const char *path)
{
	if(!file || !path || !path[0])
		return QVF_COPY_NOT_KEPT;
	KEPT_COPY_SEARCH search = { file, al_fsize(file), path, NULL };
	qvf_scan_beside(path, compare_with_kept_copy, &search);
	if(search.found)
	{
		printf("%s: damaged, a copy already kept as %s\n", path, search.found);
		fflush(stdout);
		free(search.found);
		return QVF_COPY_KEPT_BEFORE;
	}
	char *kept = NULL;
	int error = make_copy(file, path, &kept);
	if(error == 0)
		printf("%s: damaged, a copy kept as %s\n", path, kept);
	else
		printf("%s: damaged, and no copy could be kept (%s)\n", path, strerror(error));
	fflush(stdout);
	free(kept);
	return error == 0 ? QVF_COPY_KEPT : QVF_COPY_NOT_KEPT;
}

/* ---- sounds ---- */

static uint32_t little_endian_32(const unsigned char *p)
{
	return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

#define WAV_HEADER_SIZE  12
#define WAV_CHUNK_HEADER 8
#define WAV_FORMAT_SIZE  16

bool qvf_wav_is_whole(const void *data, size_t size)
{
	const unsigned char *p = (const unsigned char *)data;
	if(!p || size < WAV_HEADER_SIZE || memcmp(p, "RIFF", 4) != 0 || memcmp(p + 8, "WAVE", 4) != 0)
		return false;
	bool format = false;
	size_t position = WAV_HEADER_SIZE;
	while(size - position >= WAV_CHUNK_HEADER)
	{
		const unsigned char *chunk = p + position;
		uint32_t length = little_endian_32(chunk + 4);
		size_t left = size - position - WAV_CHUNK_HEADER;
		if(length > left)
			return false;
		if(!memcmp(chunk, "fmt ", 4))
			format = length >= WAV_FORMAT_SIZE;
		else if(!memcmp(chunk, "data", 4))
			return format;
		// Chunks are padded to an even length; the pad may be missing at the end.
		size_t step = (size_t)length + (length & 1);
		position += WAV_CHUNK_HEADER + (step < left ? step : left);
	}
	return false;
}

static bool is_wav(const unsigned char *data, size_t size, const char *ident)
{
	if(ident && strcasecmp(ident, ".wav") == 0)
		return true;
	return size >= WAV_HEADER_SIZE && memcmp(data, "RIFF", 4) == 0 && memcmp(data + 8, "WAVE", 4) == 0;
}

// The extension of a file name ("" when it has none), as Allegro picks a
// loader by it.
static const char *extension_of(const char *path)
{
	const char *dot = strrchr(path, '.');
	const char *slash = strrchr(path, '/');
	return dot && (!slash || dot > slash) ? dot : "";
}

ALLEGRO_SAMPLE *qvf_load_sample(const char *path)
{
	ALLEGRO_FILE *file = path ? al_fopen(path, "rb") : NULL;
	if(!file)
		return NULL;
	unsigned char *data = NULL;
	size_t size = 0;
	bool read = read_rest(file, QVF_MAX_SOUND_FILE_SIZE, &data, &size);
	al_fclose(file);
	const char *ident = extension_of(path);
	ALLEGRO_SAMPLE *sample = NULL;
	if(read && size > 0 && (!is_wav(data, size, ident) || qvf_wav_is_whole(data, size)))
	{
		ALLEGRO_FILE *memory = al_open_memfile(data, (int64_t)size, "rb");
		if(memory)
		{
			sample = al_load_sample_f(memory, ident[0] ? ident : ".wav");
			al_fclose(memory);
		}
	}
	free(data);
	return sample;
}

/* ---- pictures ---- */

// The PNG checksum (CRC-32, polynomial 0xEDB88320), its table made at compile time.
struct CRC_TABLE
{
	uint32_t entry[256];
};

static constexpr CRC_TABLE make_crc_table(void)
{
	CRC_TABLE table = {};
	for(uint32_t n = 0; n < 256; n++)
	{
		uint32_t c = n;
		for(int k = 0; k < 8; k++)
			c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
		table.entry[n] = c;
	}
	return table;
}

static constexpr CRC_TABLE crc_table = make_crc_table();

static uint32_t crc32_of(const unsigned char *data, size_t size)
{
	uint32_t c = 0xFFFFFFFFu;
	for(size_t i = 0; i < size; i++)
		c = crc_table.entry[(c ^ data[i]) & 0xFF] ^ (c >> 8);
	return c ^ 0xFFFFFFFFu;
}

static uint32_t big_endian_32(const unsigned char *p)
{
	return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | (uint32_t)p[3];
}

static const unsigned char png_signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
#define PNG_MAX_CHUNK 0x7FFFFFFFu

static bool ihdr_fits(const unsigned char *data)
{
	uint32_t width = big_endian_32(data), height = big_endian_32(data + 4);
	return width >= 1 && height >= 1 && width <= QVF_MAX_PICTURE_SIDE && height <= QVF_MAX_PICTURE_SIDE
		&& (uint64_t)width * height <= QVF_MAX_PICTURE_PIXELS;
}

bool qvf_png_is_whole(const void *data, size_t size)
{
	const unsigned char *p = (const unsigned char *)data;
	if(!p || size < sizeof(png_signature) || memcmp(p, png_signature, sizeof(png_signature)) != 0)
		return false;
	size_t position = sizeof(png_signature);
	bool first = true, image_data = false;
	for(;;)
	{
		if(size - position < 12)
			return false;
		uint32_t length = big_endian_32(p + position);
		const unsigned char *type = p + position + 4;
		if(length > PNG_MAX_CHUNK || length > size - position - 12)
			return false;
		if(big_endian_32(type + 4 + length) != crc32_of(type, (size_t)length + 4))
			return false;
		if(first && (memcmp(type, "IHDR", 4) != 0 || length != 13 || !ihdr_fits(type + 4)))
			return false;
		first = false;
		if(!memcmp(type, "IDAT", 4))
			image_data = true;
		position += 12 + (size_t)length;
		if(!memcmp(type, "IEND", 4))
			return image_data;
	}
}

static bool is_png(const void *data, size_t size, const char *ident)
{
	if(ident && strcasecmp(ident, ".png") == 0)
		return true;
	return size >= sizeof(png_signature) && memcmp(data, png_signature, sizeof(png_signature)) == 0;
}

ALLEGRO_BITMAP *qvf_load_picture_memory(const void *data, size_t size, const char *ident)
{
	if(!data || size == 0 || size > QVF_MAX_PICTURE_FILE_SIZE)
		return NULL;
	if(is_png(data, size, ident) && !qvf_png_is_whole(data, size))
		return NULL;
	ALLEGRO_FILE *memory = al_open_memfile((void *)data, (int64_t)size, "rb");
	if(!memory)
		return NULL;
	// A decoder that fails half-way leaves its bitmap behind; a memory bitmap is
	// never tied to the display, so nothing can hold up the display's end.
	int flags = al_get_new_bitmap_flags();
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_NEW_BITMAP_PARAMETERS);
	al_set_new_bitmap_flags((flags & ~(ALLEGRO_VIDEO_BITMAP | ALLEGRO_CONVERT_BITMAP)) | ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_BITMAP *bitmap = al_load_bitmap_f(memory, ident && ident[0] ? ident : NULL);
	al_restore_state(&state);
	al_fclose(memory);
	if(bitmap && !(flags & ALLEGRO_MEMORY_BITMAP))
		al_convert_bitmap(bitmap);
	return bitmap;
}

// Appends `count` bytes read from the file; false on a short read or when the
// whole would pass the picture limit.
static bool append(ALLEGRO_FILE *file, unsigned char **data, size_t *size, size_t *capacity, size_t count)
{
	if(count > QVF_MAX_PICTURE_FILE_SIZE - *size)
		return false;
	if(*size + count > *capacity)
	{
		size_t grown = *capacity ? *capacity : READ_BLOCK;
		while(grown < *size + count)
			grown *= 2;
		unsigned char *bigger = (unsigned char *)realloc(*data, grown);
		if(!bigger)
			return false;
		*data = bigger;
		*capacity = grown;
	}
	if(al_fread(file, *data + *size, count) != count)
		return false;
	*size += count;
	return true;
}

// A PNG read chunk by chunk; the file stays just after its IEND chunk.
static bool read_png(ALLEGRO_FILE *file, unsigned char **data, size_t *size)
{
	size_t capacity = 0;
	*data = NULL;
	*size = 0;
	if(!append(file, data, size, &capacity, sizeof(png_signature)))
		return false;
	for(;;)
	{
		if(!append(file, data, size, &capacity, 8))
			return false;
		const unsigned char *header = *data + *size - 8;
		uint32_t length = big_endian_32(header);
		bool end = !memcmp(header + 4, "IEND", 4);
		if(length > PNG_MAX_CHUNK || !append(file, data, size, &capacity, (size_t)length + 4))
			return false;
		if(end)
			return true;
	}
}

ALLEGRO_BITMAP *qvf_load_picture_f(ALLEGRO_FILE *file, const char *ident)
{
	if(!file)
		return NULL;
	unsigned char *data = NULL;
	size_t size = 0;
	bool png = ident && strcasecmp(ident, ".png") == 0;
	bool read = png ? read_png(file, &data, &size) : read_rest(file, QVF_MAX_PICTURE_FILE_SIZE, &data, &size);
	ALLEGRO_BITMAP *bitmap = read ? qvf_load_picture_memory(data, size, ident) : NULL;
	free(data);
	return bitmap;
}

ALLEGRO_BITMAP *qvf_load_picture(const char *path)
{
	if(!path)
		return NULL;
	const char *ident = extension_of(path);
	ALLEGRO_FILE *file = al_fopen(path, "rb");
	if(!file)
		return NULL;
	ALLEGRO_BITMAP *bitmap = qvf_load_picture_f(file, ident);
	al_fclose(file);
	return bitmap;
}

bool qvf_picture_decodes(const char *path)
{
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_NEW_BITMAP_PARAMETERS);
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_BITMAP *trial = qvf_load_picture(path);
	al_restore_state(&state);
	if(!trial)
		return false;
	al_destroy_bitmap(trial);
	return true;
}
