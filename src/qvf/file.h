// Binary file helpers shared by every framework file format: floats as text
// fields, length-prefixed strings and length-prefixed PNG bitmaps, little-endian.
// Numbers are written and read in the "C" form whatever the process locale is.
#ifndef QVF_FILE_H
#define QVF_FILE_H

#include <allegro5/allegro.h>
#include <stdint.h>

// A float as one length byte and its "%f" text (no terminator).
bool qvf_fwrite_float(ALLEGRO_FILE *file, float value);
float qvf_fread_float(ALLEGRO_FILE *file);

// A text as an int16 length and its bytes; loading returns a malloc'd text or NULL.
// Offered to programs built on qvf; the game itself calls none of these.
bool qvf_save_string_f(ALLEGRO_FILE *file, const char *text);
char *qvf_load_string_f(ALLEGRO_FILE *file);

// A bitmap as a u32 length and a PNG file.
bool qvf_save_bitmap_f(ALLEGRO_FILE *file, ALLEGRO_BITMAP *bitmap);
ALLEGRO_BITMAP *qvf_load_bitmap_f(ALLEGRO_FILE *file);

// Offered to programs built on qvf; the game itself does not call it.
uint64_t qvf_file_size(const char *path);

// Whether every read or write on `file` so far went through: a short read or a
// full memory file reports its end, a failing disk file its error.
bool qvf_file_ok(ALLEGRO_FILE *file);
// Whether `bytes` more can follow in the file; a file of unknown size may.
// Checked before allocating for a length read from the file.
bool qvf_file_bytes_left(ALLEGRO_FILE *file, int64_t bytes);

// "%f" text of a value with '.' as the decimal point; returns the text length.
int qvf_format_float(char *buffer, int size, double value);
// The readers of every number in a text file, whatever the process locale.
// atof that always reads '.' as the decimal point; NULL reads as 0.
double qvf_atof(const char *text);
// atoi: leading blanks, a sign and decimal digits, anything after them
// ignored; NULL or no digits read as 0, and a number beyond an int as the
// nearest end of the int range.
int qvf_atoi(const char *text);
// The same reading of a value that must be a number and nothing else (blanks
// around it aside): false, with *value left alone, for "", "abc" or "12abc".
bool qvf_atoi_whole(const char *text, int *value);
// A memory copy of a (premultiplied) bitmap with straight alpha, the form image
// files hold, so that loading it again (which premultiplies) restores the colours.
ALLEGRO_BITMAP *qvf_create_straight_alpha_copy(ALLEGRO_BITMAP *bitmap);

#endif
