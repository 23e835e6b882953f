// make_data: writes the game's whole data tree from nothing but code, Debian's
// DejaVu font and the committed word list.  Usage: make_data <source dir> <data dir>.
// Every run writes the same bytes; the marker "qvf.dat" is written last.
#include "make_data.h"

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

bool md_make_directory(const char *path)
{
	char buf[1024];
	snprintf(buf, sizeof(buf), "%s", path);
	for (char *p = buf + 1; *p; p++)
	{
		if (*p != '/')
			continue;
		*p = 0;
		if (mkdir(buf, 0755) != 0 && errno != EEXIST)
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
	if (!slash)
		return true;
	*slash = 0;
	return md_make_directory(buf);
}

static unsigned char to_byte(float v)
{
	if (v <= 0)
		return 0;
	if (v >= 1)
		return 255;
	return (unsigned char)(v * 255.0f + 0.5f);
}

ALLEGRO_BITMAP *md_canvas_to_bitmap(const MD_CANVAS *c)
{
	ALLEGRO_BITMAP *b = al_create_bitmap(c->w, c->h);
	if (!b)
		return NULL;
	ALLEGRO_LOCKED_REGION *lr = al_lock_bitmap(b, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
	if (!lr)
	{
		al_destroy_bitmap(b);
		return NULL;
	}
	for (int y = 0; y < c->h; y++)
	{
		unsigned char *row = (unsigned char *)lr->data + y * lr->pitch;
		for (int x = 0; x < c->w; x++)
		{
			// PNG holds straight alpha; the game premultiplies on load.
			const float *p = c->px + 4 * (y * c->w + x);
			float a = p[3];
			unsigned char ab = to_byte(a);
			if (ab == 0)
			{
				row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = row[4 * x + 3] = 0;
				continue;
			}
			row[4 * x + 0] = to_byte(p[0] / a);
			row[4 * x + 1] = to_byte(p[1] / a);
			row[4 * x + 2] = to_byte(p[2] / a);
			row[4 * x + 3] = ab;
		}
	}
	al_unlock_bitmap(b);
	return b;
}

bool md_write_bitmap(const char *root, const char *name, ALLEGRO_BITMAP *bitmap)
{
	char path[1024];
	md_join(path, sizeof(path), root, name);
	if (!bitmap || !make_parent(path))
		return false;
	if (!al_save_bitmap(path, bitmap))
	{
		fprintf(stderr, "make_data: cannot write %s\n", path);
		return false;
	}
	return true;
}

bool md_write_canvas(const char *root, const char *name, const MD_CANVAS *c)
{
	if (!c)
		return false;
	ALLEGRO_BITMAP *b = md_canvas_to_bitmap(c);
	bool ok = md_write_bitmap(root, name, b);
	if (b)
		al_destroy_bitmap(b);
	return ok;
}

bool md_write_file(const char *root, const char *name, const void *data, size_t size)
{
	char path[1024];
	md_join(path, sizeof(path), root, name);
	if (!make_parent(path))
		return false;
	FILE *f = fopen(path, "wb");
	if (!f)
	{
		fprintf(stderr, "make_data: cannot write %s\n", path);
		return false;
	}
	bool ok = fwrite(data, 1, size, f) == size;
	if (fclose(f) != 0)
		ok = false;
	return ok;
}

bool md_write_text(const char *root, const char *name, const char *text)
{
	return md_write_file(root, name, text, strlen(text));
}

bool md_copy_file(const char *from, const char *root, const char *name)
{
	FILE *f = fopen(from, "rb");
	if (!f)
	{
		fprintf(stderr, "make_data: cannot read %s\n", from);
		return false;
	}
	size_t cap = 1 << 16, len = 0;
	unsigned char *buf = (unsigned char *)malloc(cap);
	bool ok = buf != NULL;
	while (ok)
	{
		if (len == cap)
		{
			unsigned char *more = (unsigned char *)realloc(buf, cap * 2);
			if (!more)
			{
				ok = false;
				break;
			}
			buf = more;
			cap *= 2;
		}
		size_t n = fread(buf + len, 1, cap - len, f);
		if (n == 0)
			break;
		len += n;
	}
	if (ferror(f))
		ok = false;
	fclose(f);
	if (ok)
		ok = md_write_file(root, name, buf, len);
	free(buf);
	return ok;
}

// Swap point for the framework's animation writer.  Until it is in, the
// animation file holds its first frame as a PNG image, which the game's
// one-frame fallback loads, and every frame goes as a horizontal strip to the
// side file "<name>_frames.png" (first row: the frames; the ticks are in the
// strip's companion text file) so that the poses can be looked at.
static bool write_animation(const char *path, ALLEGRO_BITMAP **frames, const int *ticks, int count, int flags)
{
	if (count < 1 || !frames[0])
		return false;
	if (!make_parent(path))
		return false;
	ALLEGRO_FILE *f = al_fopen(path, "wb");
	if (!f)
		return false;
	bool ok = al_save_bitmap_f(f, ".png", frames[0]);
	if (!al_fclose(f))
		ok = false;

	char side[1024];
	snprintf(side, sizeof(side), "%s", path);
	char *dot = strrchr(side, '.');
	if (dot)
		*dot = 0;
	size_t base = strlen(side);
	snprintf(side + base, sizeof(side) - base, "_frames.png");
	int w = al_get_bitmap_width(frames[0]), h = al_get_bitmap_height(frames[0]);
	ALLEGRO_BITMAP *strip = al_create_bitmap(w * count, h);
	if (!strip)
		return false;
	ALLEGRO_BITMAP *old = al_get_target_bitmap();
	al_set_target_bitmap(strip);
	al_clear_to_color(al_map_rgba(0, 0, 0, 0));
	al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
	for (int i = 0; i < count; i++)
		al_draw_bitmap(frames[i], i * w, 0, 0);
	al_set_target_bitmap(old);
	ok = al_save_bitmap(side, strip) && ok;
	al_destroy_bitmap(strip);

	snprintf(side + base, sizeof(side) - base, "_frames.txt");
	FILE *t = fopen(side, "wb");
	if (!t)
		return false;
	fprintf(t, "frames %d\nflags %d\n", count, flags);
	for (int i = 0; i < count; i++)
		fprintf(t, "frame %d ticks %d\n", i, ticks[i]);
	if (fclose(t) != 0)
		ok = false;
	return ok;
}

bool md_write_animation(const char *root, const char *name, MD_CANVAS **frames,
	const int *ticks, int count, int flags)
{
	ALLEGRO_BITMAP *bitmaps[64];
	if (count < 1 || count > 64)
		return false;
	bool ok = true;
	for (int i = 0; i < count; i++)
	{
		bitmaps[i] = md_canvas_to_bitmap(frames[i]);
		if (!bitmaps[i])
			ok = false;
	}
	char path[1024];
	md_join(path, sizeof(path), root, name);
	if (ok)
		ok = write_animation(path, bitmaps, ticks, count, flags);
	for (int i = 0; i < count; i++)
		if (bitmaps[i])
			al_destroy_bitmap(bitmaps[i]);
	if (!ok)
		fprintf(stderr, "make_data: cannot write %s\n", path);
	return ok;
}

// Swap point for the framework's font generator.  Until it is in, the
// outlined framework font is rendered here with the same page layout the
// framework's generator uses (256 cells, a one-pixel black outline, an INI
// file of cell rectangles beside the page); afterwards this becomes
// qvf_generate_font(ttf, size, QVF_FONT_OUTLINE) and qvf_save_font(font, png).
static bool write_outline_font(const char *ttf, int size, const char *root, const char *name)
{
	ALLEGRO_FONT *font = al_load_ttf_font(ttf, size, 0);
	ALLEGRO_FONT *half = al_load_ttf_font(ttf, size / 2, 0);
	if (!font || !half)
	{
		if (font) al_destroy_font(font);
		if (half) al_destroy_font(half);
		return false;
	}
	const int pad = 4;
	int cell_x[256], cell_y[256], cell_w[256], cell_h[256];
	int page = 256;
	ALLEGRO_BITMAP *bmp = NULL;
	for (;;)
	{
		bmp = al_create_bitmap(page, page);
		if (!bmp)
			break;
		ALLEGRO_BITMAP *old = al_get_target_bitmap();
		al_set_target_bitmap(bmp);
		al_clear_to_color(al_map_rgba(0, 0, 0, 0));
		int x = 1, y = 1;
		bool fits = true;
		for (int i = 0; i < 256 && fits; i++)
		{
			char text[2] = { (char)i, 0 };
			ALLEGRO_FONT *use = font;
			int W = al_get_text_width(font, text);
			if (W <= 0 && i == 179)
			{
				use = half;
				text[0] = '3';
				W = al_get_text_width(half, text);
			}
			int w = W + pad, h = al_get_font_line_height(use) + pad;
			int bx, by, bw, bh, lb = 0;
			al_get_text_dimensions(use, text, &bx, &by, &bw, &bh);
			if (bx < 0)
			{
				lb = -bx;
				x += lb;
				w += lb;
			}
			int dx;
			if (x + w > page)
			{
				y += h;
				x = 1;
				dx = 2;
				if (y + h >= page)
				{
					fits = false;
					break;
				}
			}
			else
				dx = x + 1;
			ALLEGRO_COLOR black = al_map_rgba(0, 0, 0, 255), white = al_map_rgba(255, 255, 255, 255);
			al_draw_text(use, black, dx, y, 0, text);
			al_draw_text(use, black, dx, y + 2, 0, text);
			al_draw_text(use, black, dx - 1, y + 1, 0, text);
			al_draw_text(use, black, dx + 1, y + 1, 0, text);
			al_draw_text(use, white, dx, y + 1, 0, text);
			cell_x[i] = x - lb;
			cell_y[i] = y;
			cell_w[i] = w - 2;
			cell_h[i] = h - 2;
			x += w;
		}
		al_set_target_bitmap(old);
		if (fits)
			break;
		al_destroy_bitmap(bmp);
		bmp = NULL;
		page *= 2;
		if (page > 4096)
			break;
	}
	al_destroy_font(font);
	al_destroy_font(half);
	if (!bmp)
		return false;
	bool ok = md_write_bitmap(root, name, bmp);
	al_destroy_bitmap(bmp);

	// The companion INI: "Settings" first, then every glyph cell in order.
	size_t cap = 64 * 1024, len = 0;
	char *ini = (char *)malloc(cap);
	if (!ini)
		return false;
	len += snprintf(ini + len, cap - len, "[Settings]\nadjust=1.000000\nscale=1.000000\n");
	for (int i = 0; i < 256 && len < cap; i++)
		len += snprintf(ini + len, cap - len, "\n[glyph %d]\nx=%d\ny=%d\nwidth=%d\nheight=%d\n",
			i, cell_x[i], cell_y[i], cell_w[i], cell_h[i]);
	char ini_name[256];
	snprintf(ini_name, sizeof(ini_name), "%s", name);
	char *dot = strrchr(ini_name, '.');
	if (dot)
		snprintf(dot, sizeof(ini_name) - (dot - ini_name), ".ini");
	ok = md_write_file(root, ini_name, ini, len) && ok;
	free(ini);
	return ok;
}

bool md_make_fonts(const char *root)
{
	bool ok = md_copy_file(MD_SYSTEM_FONT, root, "fonts/teen.ttf");
	ok = md_copy_file(MD_SYSTEM_FONT_LICENCE, root, "fonts/teen.ttf.copyright") && ok;
	ok = write_outline_font(MD_SYSTEM_FONT, 20, root, "fonts/teen_outline.png") && ok;
	return ok;
}

// The word list is the one committed data file; it is copied when present.
static bool copy_dictionary(const char *source, const char *root)
{
	char from[1024];
	snprintf(from, sizeof(from), "%s/data/misc/dictionary.txt", source);
	FILE *f = fopen(from, "rb");
	if (!f)
	{
		fprintf(stderr, "make_data: no word list at %s, skipped\n", from);
		return true;
	}
	fclose(f);
	return md_copy_file(from, root, "misc/dictionary.txt");
}

static bool start_allegro(void)
{
	if (!al_init())
		return false;
	if (!al_init_image_addon() || !al_init_font_addon() || !al_init_ttf_addon() || !al_init_primitives_addon())
		return false;
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
	return true;
}

int main(int argc, char **argv)
{
	if (argc != 3)
	{
		fprintf(stderr, "usage: make_data <source dir> <data dir>\n");
		return 2;
	}
	const char *source = argv[1], *root = argv[2];
	if (!start_allegro())
	{
		fprintf(stderr, "make_data: cannot start Allegro\n");
		return 1;
	}
	if (!md_make_directory(root))
	{
		fprintf(stderr, "make_data: cannot create %s\n", root);
		return 1;
	}
	// A stale marker would tell the game a half-written tree is complete.
	char marker[1024];
	md_join(marker, sizeof(marker), root, "qvf.dat");
	remove(marker);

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
	};
	for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); i++)
	{
		if (!steps[i].make(root))
		{
			fprintf(stderr, "make_data: writing the %s failed\n", steps[i].what);
			return 1;
		}
	}
	if (!copy_dictionary(source, root))
		return 1;
	const char *text = "Skimtile data tree, written by make_data.\n";
	if (!md_write_text(root, "qvf.dat", text))
		return 1;
	return 0;
}
