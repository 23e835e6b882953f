// make_data: writes the game's whole data tree from nothing but code, Debian's
// Roboto Condensed font and the committed word list.  Usage: make_data <source dir> <data dir>.
// Every run writes the same bytes; the marker "qvf.dat" is written last.
#include "make_data.h"
#include "qvf/animation.h"
#include "qvf/font.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

void md_join(char *out, size_t size, const char *root, const char *name)
{
	snprintf(out, size, "%s/%s", root, name);
}

// Cuts the path at each slash in turn, so "out/data/fonts" makes "out", then "out/data", and the
// last mkdir makes the whole. EEXIST counts as success, which lets every writer call this again
// for folders that are already there.
bool md_make_directory(const char *path)
{
	char buf[1024];
	snprintf(buf, sizeof(buf), "%s", path);
	// Starts at the second character so that the leading slash of an absolute path is not cut down
	// to an empty name.
	for(char *p = buf + 1; *p; p++)
	{
		if(*p != '/')
			continue;
		*p = 0;
		if(mkdir(buf, 0755) != 0 && errno != EEXIST)
			return false;
		*p = '/';
	}
	return mkdir(buf, 0755) == 0 || errno == EEXIST;
}

// Creates the folders leading to a file of the tree.
static bool make_parent(const char *path)
{
	char buf[1024];
	snprintf(buf, sizeof(buf), "%s", path);
	char *slash = strrchr(buf, '/');
	// A bare file name has no folder to create.
	if(!slash)
		return true;
	*slash = 0;
	return md_make_directory(buf);
}

// Clamps before scaling so the cast stays within 0 to 255, and the added half rounds to nearest:
// 0.5 gives 127.5 + 0.5 = 128.
static unsigned char to_byte(float v)
{
	if(v <= 0)
		return 0;
	if(v >= 1)
		return 255;
	return (unsigned char)(v * 255.0f + 0.5f);
}

// The caller owns the returned bitmap and must destroy it; NULL means it could not be created or
// locked.
ALLEGRO_BITMAP *md_canvas_to_bitmap(const MD_CANVAS *c)
{
	ALLEGRO_BITMAP *b = al_create_bitmap(c->w, c->h);
	if(!b)
		return NULL;
	// This format lays the bytes out in memory as red, green, blue, alpha, which the indexes below
	// depend on. A write-only lock does not promise the old contents, so every pixel has to be
	// written, transparent ones included.
	ALLEGRO_LOCKED_REGION *lr = al_lock_bitmap(b, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
	if(!lr)
	{
		al_destroy_bitmap(b);
		return NULL;
	}
	for(int y = 0; y < c->h; y++)
	{
		// Rows are stepped by the pitch, not by 4 * w, since Allegro may pad rows or store them
		// bottom up with a negative pitch.
		unsigned char *row = (unsigned char *)lr->data + y * lr->pitch;
		for(int x = 0; x < c->w; x++)
		{
			// PNG holds straight alpha; the game premultiplies on load.
			const float *p = c->px + 4 * (y * c->w + x);
			float a = p[3];
			unsigned char ab = to_byte(a);
			// Testing the rounded byte, not the float, keeps the division below away from zero and
			// also clears pixels whose alpha is under about 0.002.
			if(ab == 0)
			{
				row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = row[4 * x + 3] = 0;
				continue;
			}
			// Canvas colours are premultiplied, so dividing by alpha restores them: 0.25 at alpha
			// 0.5 becomes 0.5, stored as 128. A quotient above 1 is clamped by to_byte.
			row[4 * x + 0] = to_byte(p[0] / a);
			row[4 * x + 1] = to_byte(p[1] / a);
			row[4 * x + 2] = to_byte(p[2] / a);
			row[4 * x + 3] = ab;
		}
	}
	al_unlock_bitmap(b);
	return b;
}

// A NULL bitmap is reported as failure, which lets md_write_canvas pass on a failed conversion
// unchecked. The bitmap stays the caller's.
bool md_write_bitmap(const char *root, const char *name, ALLEGRO_BITMAP *bitmap)
{
	char path[1024];
	md_join(path, sizeof(path), root, name);
	if(!bitmap || !make_parent(path))
		return false;
	if(!al_save_bitmap(path, bitmap))
	{
		fprintf(stderr, "make_data: cannot write %s\n", path);
		return false;
	}
	return true;
}

bool md_write_canvas(const char *root, const char *name, const MD_CANVAS *c)
{
	if(!c)
		return false;
	ALLEGRO_BITMAP *b = md_canvas_to_bitmap(c);
	bool ok = md_write_bitmap(root, name, b);
	if(b)
		al_destroy_bitmap(b);
	return ok;
}

bool md_write_file(const char *root, const char *name, const void *data, size_t size)
{
	char path[1024];
	md_join(path, sizeof(path), root, name);
	if(!make_parent(path))
		return false;
	FILE *f = fopen(path, "wb");
	if(!f)
	{
		fprintf(stderr, "make_data: cannot write %s\n", path);
		return false;
	}
	bool ok = fwrite(data, 1, size, f) == size;
	// Buffered bytes may reach the disk only at close, so a full disk can first show up here.
	if(fclose(f) != 0)
		ok = false;
	return ok;
}

bool md_write_text(const char *root, const char *name, const char *text)
{
	return md_write_file(root, name, text, strlen(text));
}

// Appends the whole file to the buffer, growing it as needed.
static bool read_whole_file(const char *from, unsigned char **buf, size_t *len, size_t *cap)
{
	FILE *f = fopen(from, "rb");
	if(!f)
	{
		fprintf(stderr, "make_data: cannot read %s\n", from);
		return false;
	}
	bool ok = true;
	while(ok)
	{
		// Starts at 64 KiB and doubles. Growing before the read keeps the requested size above
		// zero, so a zero result from fread can only mean end of file or an error.
		if(*len == *cap)
		{
			size_t grown = *cap ? *cap * 2 : 1 << 16;
			// The result goes to a separate pointer because a failed realloc leaves the old block
			// allocated; md_join_files still frees it through *buf.
			unsigned char *more = (unsigned char *)realloc(*buf, grown);
			if(!more)
			{
				ok = false;
				break;
			}
			*buf = more;
			*cap = grown;
		}
		size_t n = fread(*buf + *len, 1, *cap - *len, f);
		if(n == 0)
			break;
		*len += n;
	}
	// fread returns zero for both end of file and a read error; only ferror tells them apart.
	if(ferror(f))
		ok = false;
	fclose(f);
	return ok;
}

// Gathers all sources in memory, back to back with no separator, before writing, so an unreadable
// source leaves the target untouched.
bool md_join_files(const char *const *from, int count, const char *root, const char *name)
{
	unsigned char *buf = NULL;
	size_t len = 0, cap = 0;
	bool ok = true;
	for(int i = 0; i < count && ok; i++)
		ok = read_whole_file(from[i], &buf, &len, &cap);
	if(ok)
		ok = md_write_file(root, name, buf ? buf : (unsigned char *)"", len);
	free(buf);
	return ok;
}

bool md_copy_file(const char *from, const char *root, const char *name)
{
	return md_join_files(&from, 1, root, name);
}

// Writes the frames as a framework animation file; the animation takes the
// bitmaps over, so they are freed with it whatever the outcome.
static bool write_animation(const char *path, ALLEGRO_BITMAP **frames, const int *ticks, int count, int flags)
{
	QVF_ANIMATION *animation = qvf_create_animation();
	bool ok = animation && make_parent(path);
	for(int i = 0; i < count; i++)
	{
		// Clearing the slot records that the animation now owns the bitmap. The loop at the end
		// destroys only the slots still set, so no bitmap is freed twice.
		if(animation && qvf_animation_add_bitmap(animation, frames[i]))
			frames[i] = NULL;
		else
			ok = false;
	}
	// Bitmaps were added in order, so frame i shows bitmap i for ticks[i].
	for(int i = 0; ok && i < count; i++)
		ok = qvf_animation_add_frame(animation, i, 0, 0, 0, -1, -1, 0, ticks[i], 0);
	if(ok)
	{
		animation->flags = flags;
		ok = qvf_animation_build_frame_list(animation) && qvf_save_animation(animation, path);
	}
	if(animation)
		qvf_destroy_animation(animation);
	for(int i = 0; i < count; i++)
		if(frames[i])
			al_destroy_bitmap(frames[i]);
	return ok;
}

// The canvases stay the caller's. The count must be 1 to 64, the size of the local array.
bool md_write_animation(const char *root, const char *name, MD_CANVAS **frames, const int *ticks, int count, int flags)
{
	ALLEGRO_BITMAP *bitmaps[64];
	if(count < 1 || count > 64)
		return false;
	bool ok = true;
	// Runs on after a failure so that every slot holds a bitmap or NULL, which the clean-up below
	// relies on.
	for(int i = 0; i < count; i++)
	{
		bitmaps[i] = md_canvas_to_bitmap(frames[i]);
		if(!bitmaps[i])
			ok = false;
	}
	char path[1024];
	md_join(path, sizeof(path), root, name);
	if(ok)
		ok = write_animation(path, bitmaps, ticks, count, flags);
	else
		for(int i = 0; i < count; i++)
			if(bitmaps[i])
				al_destroy_bitmap(bitmaps[i]);
	if(!ok)
		fprintf(stderr, "make_data: cannot write %s\n", path);
	return ok;
}

// The outlined framework font, made with the framework's own generator.
static bool write_outline_font(const char *ttf, int size, const char *root, const char *name)
{
	char path[1024];
	md_join(path, sizeof(path), root, name);
	if(!make_parent(path))
		return false;
	QVF_FONT *font = qvf_generate_font(ttf, size, QVF_FONT_OUTLINE);
	if(!font)
		return false;
	bool ok = qvf_save_font(font, path);
	qvf_destroy_font(font);
	return ok;
}

bool md_make_fonts(const char *root)
{
	// The package's copyright file names the licence by a path that exists only
	// on Debian, so the licence text itself follows it.
	const char *licence[2] = { MD_SYSTEM_FONT_COPYRIGHT, MD_SYSTEM_FONT_LICENCE };
	bool ok = md_copy_file(MD_SYSTEM_FONT, root, "fonts/teen.ttf");
	// The call stands before "&& ok" so that it runs even when an earlier file failed.
	ok = md_join_files(licence, 2, root, "fonts/teen.ttf.copyright") && ok;
	ok = write_outline_font(MD_SYSTEM_FONT, 20, root, "fonts/teen_outline.png") && ok;
	return ok;
}

// The word list is the one committed data file; it is copied when present.
static bool copy_dictionary(const char *source, const char *root)
{
	char from[1024];
	snprintf(from, sizeof(from), "%s/data/misc/dictionary.txt", source);
	// Opened only to test that the list is there. Its absence is not an error, but a failed copy
	// is.
	FILE *f = fopen(from, "rb");
	if(!f)
	{
		fprintf(stderr, "make_data: no word list at %s, skipped\n", from);
		return true;
	}
	fclose(f);
	return md_copy_file(from, root, "misc/dictionary.txt");
}

static bool start_allegro(void)
{
	if(!al_init())
		return false;
	if(!al_init_image_addon() || !al_init_font_addon() || !al_init_ttf_addon() || !al_init_primitives_addon())
		return false;
	// Memory bitmaps need no display, so the tool can run without a window. Both settings affect
	// only bitmaps created later, so they must precede the steps.
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
	return true;
}

int main(int argc, char **argv)
{
	if(argc != 3)
	{
		fprintf(stderr, "usage: make_data <source dir> <data dir>\n");
		return 2;
	}
	const char *source = argv[1], *root = argv[2];
	if(!start_allegro())
	{
		fprintf(stderr, "make_data: cannot start Allegro\n");
		return 1;
	}
	if(!md_make_directory(root))
	{
		fprintf(stderr, "make_data: cannot create %s\n", root);
		return 1;
	}
	// A stale marker would tell the game a half-written tree is complete.
	char marker[1024];
	md_join(marker, sizeof(marker), root, "qvf.dat");
	// The result is ignored because a first run has no marker to remove.
	remove(marker);

	// Steps run in table order and the first failure ends the program, before the marker is
	// written.
	struct STEP
	{
		const char *what;
		bool (*make)(const char *root);
	} steps[] = {
		{ "fonts", md_make_fonts },
		{ "sprites", md_make_sprites },
		{ "interface", md_make_interface },
		{ "levels", md_make_levels },
		{ "sounds", md_make_sounds },
		{ "music", md_make_music },
		{ "story scenes", md_make_scenes },
	};
	for(size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); i++)
	{
		if(!steps[i].make(root))
		{
			fprintf(stderr, "make_data: writing the %s failed\n", steps[i].what);
			return 1;
		}
	}
	if(!copy_dictionary(source, root))
		return 1;
	const char *text = "Skimtile data tree, written by make_data.\n";
	if(!md_write_text(root, "qvf.dat", text))
		return 1;
	return 0;
}
