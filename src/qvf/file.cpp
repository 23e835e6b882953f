// Binary file helpers: float text fields, length-prefixed strings and PNG bitmaps.
#include "qvf/file.h"
#include "qvf/safe_file.h"
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <limits.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Largest embedded PNG we accept; guards against absurd length fields.
#define QVF_MAX_EMBEDDED_BITMAP_SIZE (256 * 1024 * 1024)

// The "C" numeric locale, made once, so that GTK switching the process locale
// never turns "1.500000" into "1,500000".
static locale_t c_locale(void)
{
	static locale_t locale = newlocale(LC_NUMERIC_MASK, "C", (locale_t)0);
	return locale;
}

int qvf_format_float(char *buffer, int size, double value)
{
	locale_t c = c_locale();
	locale_t old = c ? uselocale(c) : (locale_t)0;
	int n = snprintf(buffer, size, "%f", value);
	if(c)
		uselocale(old);
	// Without a "C" locale object, mend a comma decimal separator by hand.
	if(!c && n > 0)
	{
		for(char *p = buffer; *p; p++)
		{
			if(*p == ',')
				*p = '.';
		}
	}
	return n;
}

double qvf_atof(const char *text)
{
	if(!text)
		return 0.0;
	locale_t c = c_locale();
	if(c)
		return strtod_l(text, NULL, c);
	return atof(text);
}

// Blanks as the "C" locale has them, whatever the process locale says.
static bool is_blank(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a decimal integer as atoi does into *value, held at the int limits;
// returns where its digits end, or NULL when there are none.
static const char *scan_int(const char *text, int *value)
{
	const char *p = text;
	while(is_blank(*p))
		p++;
	bool negative = *p == '-';
	if(*p == '-' || *p == '+')
		p++;
	const char *digits = p;
	// Counted towards the negative end, which holds one more value.
	long long number = 0;
	for(; *p >= '0' && *p <= '9'; p++)
	{
		if(number > (long long)INT_MIN - 1)
			number = number * 10 - (*p - '0');
	}
	if(!negative)
		number = -number > INT_MAX ? INT_MAX : -number;
	*value = number < INT_MIN ? INT_MIN : (int)number;
	return p == digits ? NULL : p;
}

int qvf_atoi(const char *text)
{
	int value = 0;
	if(text)
		scan_int(text, &value);
	return value;
}

bool qvf_atoi_whole(const char *text, int *value)
{
	int number;
	const char *end = text ? scan_int(text, &number) : NULL;
	if(!end)
		return false;
	while(is_blank(*end))
		end++;
	if(*end)
		return false;
	*value = number;
	return true;
}

bool qvf_fwrite_float(ALLEGRO_FILE *file, float value)
{
	char text[512];
	int n = qvf_format_float(text, sizeof(text), value);
	if(n < 0 || n > 255)
		return false;
	if(al_fputc(file, n) == EOF)
		return false;
	return al_fwrite(file, text, n) == (size_t)n;
}

float qvf_fread_float(ALLEGRO_FILE *file)
{
	char text[256];
	int n = al_fgetc(file);
	if(n == EOF)
		return 0.0f;
	size_t got = al_fread(file, text, n);
	text[got] = '\0';
	return (float)qvf_atof(text);
}

bool qvf_save_string_f(ALLEGRO_FILE *file, const char *text)
{
	size_t length = text ? strlen(text) : 0;
	// A longer text would store a length that reads back as negative.
	if(length > INT16_MAX)
		return false;
	unsigned char bytes[2] = { (unsigned char)(length & 0xFF), (unsigned char)(length >> 8) };
	if(al_fwrite(file, bytes, 2) != 2)
		return false;
	return length == 0 || al_fwrite(file, text, length) == length;
}

char *qvf_load_string_f(ALLEGRO_FILE *file)
{
	unsigned char bytes[2];
	if(al_fread(file, bytes, 2) != 2)
		return NULL;
	int16_t length = (int16_t)(uint16_t)(bytes[0] | (bytes[1] << 8));
	if(length < 0)
		return NULL;
	char *text = (char *)malloc((size_t)length + 1);
	if(!text)
		return NULL;
	if(al_fread(file, text, length) != (size_t)length)
	{
		free(text);
		return NULL;
	}
	text[length] = '\0';
	return text;
}

ALLEGRO_BITMAP *qvf_create_straight_alpha_copy(ALLEGRO_BITMAP *bitmap)
{
	int w = al_get_bitmap_width(bitmap);
	int h = al_get_bitmap_height(bitmap);
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_NEW_BITMAP_PARAMETERS);
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
	ALLEGRO_BITMAP *copy = al_create_bitmap(w, h);
	al_restore_state(&state);
	if(!copy)
		return NULL;
	ALLEGRO_LOCKED_REGION *src = al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
	if(!src)
	{
		al_destroy_bitmap(copy);
		return NULL;
	}
	ALLEGRO_LOCKED_REGION *dst = al_lock_bitmap(copy, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
	if(!dst)
	{
		al_unlock_bitmap(bitmap);
		al_destroy_bitmap(copy);
		return NULL;
	}
	for(int j = 0; j < h; j++)
	{
		const unsigned char *s = (const unsigned char *)src->data + j * src->pitch;
		unsigned char *d = (unsigned char *)dst->data + j * dst->pitch;
		for(int i = 0; i < w * 4; i += 4)
		{
			int a = s[i + 3];
			for(int c = 0; c < 3; c++)
			{
				int v = a ? (s[i + c] * 255 + a / 2) / a : 0;
				d[i + c] = (unsigned char)(v > 255 ? 255 : v);
			}
			d[i + 3] = (unsigned char)a;
		}
	}
	al_unlock_bitmap(copy);
	al_unlock_bitmap(bitmap);
	return copy;
}

// Encodes the bitmap as PNG into a growing memory buffer; the caller frees it.
// The encoder stops at a full buffer with the picture still locked, so it is
// unlocked before the next, larger try.
static unsigned char *encode_png(ALLEGRO_BITMAP *bitmap, size_t *size)
{
	ALLEGRO_BITMAP *copy = qvf_create_straight_alpha_copy(bitmap);
	if(!copy)
		return NULL;
	size_t capacity = (size_t)al_get_bitmap_width(copy) * al_get_bitmap_height(copy) * 5 / 4 + 4096;
	unsigned char *buffer = NULL;
	for(int attempt = 0; attempt < 6 && !buffer; attempt++, capacity *= 2)
	{
		buffer = (unsigned char *)malloc(capacity);
		if(!buffer)
			break;
		ALLEGRO_FILE *memory = al_open_memfile(buffer, (int64_t)capacity, "wb");
		bool saved = memory && al_save_bitmap_f(memory, ".png", copy);
		*size = memory ? (size_t)al_ftell(memory) : 0;
		if(memory)
			al_fclose(memory);
		if(!saved || *size >= capacity)
		{
			free(buffer);
			buffer = NULL;
		}
		if(al_is_bitmap_locked(copy))
			al_unlock_bitmap(copy);
	}
	al_destroy_bitmap(copy);
	return buffer;
}

bool qvf_save_bitmap_f(ALLEGRO_FILE *file, ALLEGRO_BITMAP *bitmap)
{
	if(!bitmap)
		return false;
	size_t size = 0;
	unsigned char *png = encode_png(bitmap, &size);
	if(!png)
		return false;
	unsigned char length[4] = { (unsigned char)size, (unsigned char)(size >> 8), (unsigned char)(size >> 16),
		(unsigned char)(size >> 24) };
	bool ok = al_fwrite(file, length, 4) == 4 && al_fwrite(file, png, size) == size;
	free(png);
	return ok;
}

ALLEGRO_BITMAP *qvf_load_bitmap_f(ALLEGRO_FILE *file)
{
	unsigned char bytes[4];
	if(al_fread(file, bytes, 4) != 4)
		return NULL;
	int32_t length = (int32_t)((uint32_t)bytes[0] | ((uint32_t)bytes[1] << 8) | ((uint32_t)bytes[2] << 16)
		| ((uint32_t)bytes[3] << 24));
	if(length <= 0 || length > QVF_MAX_EMBEDDED_BITMAP_SIZE)
		return NULL;
	if(!qvf_file_bytes_left(file, length))
		return NULL;
	unsigned char *buffer = (unsigned char *)malloc(length);
	if(!buffer)
		return NULL;
	ALLEGRO_BITMAP *bitmap = NULL;
	if(al_fread(file, buffer, length) == (size_t)length)
	{
		bitmap = qvf_load_picture_memory(buffer, (size_t)length, ".png");
	}
	free(buffer);
	return bitmap;
}

uint64_t qvf_file_size(const char *path)
{
	ALLEGRO_FS_ENTRY *entry = al_create_fs_entry(path);
	if(!entry)
		return 0;
	uint64_t size = al_fs_entry_exists(entry) ? (uint64_t)al_get_fs_entry_size(entry) : 0;
	al_destroy_fs_entry(entry);
	return size;
}

bool qvf_file_ok(ALLEGRO_FILE *file)
{
	return !al_feof(file) && !al_ferror(file);
}

bool qvf_file_bytes_left(ALLEGRO_FILE *file, int64_t bytes)
{
	int64_t size = al_fsize(file);
	int64_t position = al_ftell(file);
	return size < 0 || position < 0 || bytes <= size - position;
}
