// Reading files that come from outside the program (a user's disk, a data
// tree that may be damaged): every INI file is read with a size bound and
// checked to be valid UTF-8 without zero bytes before the platform's reader
// sees it (that reader never returns on some invalid bytes); pictures are decoded into memory first
// and only a picture that decoded whole is moved to the display; a WAV sound
// must hold all its declared sound; a user's own file is opened only when it
// is a file; and a damaged file can be kept aside, so that no later save
// replaces it.
#ifndef QVF_SAFE_FILE_H
#define QVF_SAFE_FILE_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <stddef.h>

// INI files longer than this are damaged (the program's own are a few KiB).
#define QVF_MAX_CONFIG_FILE_SIZE (1 << 20)
// Picture files longer than this are not read.
#define QVF_MAX_PICTURE_FILE_SIZE (64 << 20)
// Pictures wider or taller than this, or with more pixels, are not decoded.
#define QVF_MAX_PICTURE_SIDE   16384
#define QVF_MAX_PICTURE_PIXELS (1 << 26)

// What reading a file found.
#define QVF_FILE_READ    0 // read whole and valid
#define QVF_FILE_MISSING 1 // no file of that name
#define QVF_FILE_DAMAGED 2 // there, but unreadable, too long or not text
// A user's own file (qvf_open_user_file) that is not read at all:
#define QVF_FILE_NOT_FILE   3 // a FIFO, a device or a folder stands at its name
#define QVF_FILE_UNREADABLE 4 // a file that cannot be opened (the player may not read it)

// Whether the bytes are UTF-8 as the standard has it: no overlong forms, no
// surrogates, nothing above U+10FFFF and no sequence cut short.
bool qvf_is_valid_utf8(const void *text, size_t size);

// A configuration from text in memory; NULL when the text is not valid UTF-8,
// holds a zero byte, is longer than QVF_MAX_CONFIG_FILE_SIZE or cannot be held.
ALLEGRO_CONFIG *qvf_parse_config_text(const void *text, size_t size);
// Reads the rest of an open file (through whatever interface it has) as an INI
// file; `status` (may be NULL) receives QVF_FILE_READ or QVF_FILE_DAMAGED.
ALLEGRO_CONFIG *qvf_load_config_file_f(ALLEGRO_FILE *file, int *status);
// Every INI file the program reads comes through here: opened through the
// current file interface; NULL when it is missing or damaged, and `status`
// (may be NULL) says which.
ALLEGRO_CONFIG *qvf_load_config_file(const char *path, int *status);

// A user's own file (settings, profiles) opened for reading from the disk,
// through the standard file interface whatever interface is current; links
// are followed. Only a file is opened: a FIFO, a device or a folder at the
// name could hold the open up for ever or be read without end. NULL when
// nothing stands at the name (status QVF_FILE_MISSING), when something other
// than a file does (QVF_FILE_NOT_FILE) or when the file cannot be opened
// (QVF_FILE_UNREADABLE); the last two print a line saying why, and the name
// is left alone by every save for the rest of the run
// (qvf_leave_file_alone), since what the player keeps there was not read.
// An opened file gives QVF_FILE_READ. `status` may be NULL.
ALLEGRO_FILE *qvf_open_user_file(const char *path, int *status);
// A user's own INI file read that way; status as qvf_open_user_file gives it,
// or QVF_FILE_DAMAGED for a file that opened but does not read as INI text.
ALLEGRO_CONFIG *qvf_load_user_config_file(const char *path, int *status);

// Moves a damaged file aside under the first free name of "<path>.bad",
// "<path>.bad.2", "<path>.bad.3" and on, and prints a line naming the file
// and where it was kept (or why it could not be). A kept file is never
// replaced. Only a plain file is moved; false when nothing was moved.
bool qvf_keep_damaged_file(const char *path);
// What keeping a copy of a file gave.
#define QVF_COPY_NOT_KEPT    0 // no whole copy could be kept
#define QVF_COPY_KEPT        1 // a copy was made
#define QVF_COPY_KEPT_BEFORE 2 // a copy of the same bytes was already kept
// Copies an open file, from its start, to the first free name of the same
// row, for a file that was read but that the next save will write without
// its damaged part; one file is kept once, so when a file of the row (not a
// link) already holds its bytes, no other copy is made. The copy is written
// and synced in a temporary file of its own beside the file (made as a
// save's is, qvf_create_temporary_file, so a crash leaves it to
// qvf_remove_leftover_saves) and only then renamed to the first free kept
// name, never over a kept file, and the folder flushed: a copy cut short
// never stands under a kept name, and on failure nothing does. Never written
// through a link. Prints a line naming the file and where its copy is (or
// why none could be kept).
int qvf_keep_copy_of_file_f(ALLEGRO_FILE *file, const char *path);

// Sound files longer than this are not read.
#define QVF_MAX_SOUND_FILE_SIZE (64 << 20)

// Whether the bytes are a whole WAV file: "RIFF" and "WAVE", a whole format
// chunk, and a data chunk holding all the sound its header declares, every
// chunk before it whole too. A file cut short is damaged.
bool qvf_wav_is_whole(const void *data, size_t size);
// A sound file through the current file interface, read into memory first; a
// WAV file (the name's extension ".wav", or its signature) must be whole. NULL
// when it is missing, damaged or does not decode.
ALLEGRO_SAMPLE *qvf_load_sample(const char *path);

// Whether the bytes are a whole PNG file: the signature, an IHDR chunk first
// with a size within the limits above, every chunk inside the data with its
// checksum right, image data, and the closing IEND chunk.
bool qvf_png_is_whole(const void *data, size_t size);

// Pictures, decoded into a memory bitmap first and then given the caller's
// new-bitmap flags (a video bitmap when a display is current and the flags ask
// for one). A picture that fails to decode leaves nothing on the display. A
// PNG (`ident` ".png", or the PNG signature) must be whole. NULL on failure.
ALLEGRO_BITMAP *qvf_load_picture_memory(const void *data, size_t size, const char *ident);
// From an open file at its position: a PNG is read chunk by chunk up to its
// IEND chunk (the file is left just after it); any other format to the end.
ALLEGRO_BITMAP *qvf_load_picture_f(ALLEGRO_FILE *file, const char *ident);
// A picture file through the current file interface; the format follows the
// name's extension.
ALLEGRO_BITMAP *qvf_load_picture(const char *path);
// Whether the picture file decodes whole, tried into memory only: nothing
// reaches the display.
bool qvf_picture_decodes(const char *path);

#endif
