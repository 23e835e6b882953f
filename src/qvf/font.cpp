// The framework font: generation from a font file, the image + INI pair,
// measuring, word wrapping and projected text drawing.
#include "qvf/font.h"
#include "qvf/file.h"
#include "qvf/safe_file.h"
#include "qvf/view.h"
#include "qvf/draw.h"
#include <allegro5/allegro_ttf.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

// Past this the page doubling gives up: no display holds a larger texture.
#define QVF_FONT_MAX_PAGE_SIZE 8192

// Returns an Allegro font for characters 32 to 126, or NULL when the picture does not load or the
// grab fails. The picture is turned into premultiplied white glyphs first, so that text drawn with
// it can be tinted. The caller destroys the font.
ALLEGRO_FONT *qvf_load_bitmap_font(const char *file_name)
{
	ALLEGRO_STATE state;
	// The new-bitmap flags are thread-wide state, so they are put back right after the load, on
	// failure as well; otherwise later bitmaps would also be made in memory. A memory bitmap suits
	// the pixel-by-pixel rewrite below.
	al_store_state(&state, ALLEGRO_STATE_NEW_BITMAP_PARAMETERS);
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_BITMAP *image = qvf_load_picture(file_name);
	al_restore_state(&state);
	if(!image)
		return NULL;
	// This format lays the bytes out as red, green, blue, alpha in memory on every machine, which
	// the p[0] to p[3] indexing relies on.
	ALLEGRO_LOCKED_REGION *region = al_lock_bitmap(image, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READWRITE);
	if(region)
	{
		int w = al_get_bitmap_width(image);
		int h = al_get_bitmap_height(image);
		for(int j = 0; j < h; j++)
		{
			// Each row address comes from the pitch, which can be wider than w * 4 or negative, so
			// rows cannot be walked as one run.
			unsigned char *p = (unsigned char *)region->data + j * region->pitch;
			for(int i = 0; i < w; i++, p += 4)
			{
				// Magenta becomes fully transparent, while clear pixels and pure yellow stay as
				// they are. Any other pixel takes its red value in all four channels: an opaque
				// grey of 128 becomes 128, 128, 128, 128, which is half-transparent white in
				// premultiplied form.
				if(p[0] == 255 && p[1] == 0 && p[2] == 255)
					p[0] = p[1] = p[2] = p[3] = 0;
				else if(p[3] == 0)
					continue;
				else if(p[0] == 255 && p[1] == 255 && p[2] == 0)
					continue;
				else
					p[1] = p[2] = p[3] = p[0];
			}
		}
		al_unlock_bitmap(image);
	}
	int ranges[2] = { 32, 126 };
	ALLEGRO_FONT *font = al_grab_font_from_bitmap(image, 1, ranges);
	al_destroy_bitmap(image);
	return font;
}

// The extension comes with its dot and is compared without case, so "a.TTF" counts; a name without
// an extension gives an empty string and does not.
static bool is_ttf_file(const char *file_name)
{
	ALLEGRO_PATH *path = al_create_path(file_name);
	if(!path)
		return false;
	bool ttf = strcasecmp(al_get_path_extension(path), ".ttf") == 0;
	al_destroy_path(path);
	return ttf;
}

// Must run before the page is destroyed, since the cells are sub-bitmaps of it. Clearing each
// pointer lets the same font be filled again on a larger page without destroying a cell twice.
static void destroy_glyphs(QVF_FONT *font)
{
	for(int i = 0; i < 256; i++)
	{
		if(font->glyph[i].bitmap)
			al_destroy_bitmap(font->glyph[i].bitmap);
		font->glyph[i].bitmap = NULL;
	}
}

// Leaves the new page as the target bitmap with an identity transform and a premultiplied blender,
// which draw_glyph depends on. The caller has to save and restore that state.
static ALLEGRO_BITMAP *create_page(int size)
{
	ALLEGRO_BITMAP *page = al_create_bitmap(size, size);
	if(!page)
		return NULL;
	ALLEGRO_TRANSFORM identity;
	// The transform belongs to the target bitmap, so the page must be the target before the
	// identity is applied.
	al_set_target_bitmap(page);
	al_identity_transform(&identity);
	al_use_transform(&identity);
	al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
	al_clear_to_color(al_map_rgba_f(0.0f, 0.0f, 0.0f, 0.0f));
	return page;
}

// The glyph itself sits at (dx, y + 1). The outline is the same text in black one pixel above,
// below, left and right of that spot, drawn first so that the white covers its middle. An outlined
// glyph therefore needs one spare pixel on every side.
static void draw_glyph(ALLEGRO_FONT *source, const char *text, int dx, int y, bool outline)
{
	if(outline)
	{
		ALLEGRO_COLOR black = al_map_rgba_f(0.0f, 0.0f, 0.0f, 1.0f);
		al_draw_text(source, black, dx, y, ALLEGRO_ALIGN_LEFT, text);
		al_draw_text(source, black, dx, y + 2, ALLEGRO_ALIGN_LEFT, text);
		al_draw_text(source, black, dx - 1, y + 1, ALLEGRO_ALIGN_LEFT, text);
		al_draw_text(source, black, dx + 1, y + 1, ALLEGRO_ALIGN_LEFT, text);
	}
	al_draw_text(source, al_map_rgba_f(1.0f, 1.0f, 1.0f, 1.0f), dx, y + 1, ALLEGRO_ALIGN_LEFT, text);
}

// Draws glyphs 0 to 255 onto the font's page: 1 done, 0 page too small,
// -1 a glyph cell could not be made.
static int place_glyphs(QVF_FONT *font, ALLEGRO_FONT *main_font, ALLEGRO_FONT *half_font, int pad, bool outline)
{
	int size = al_get_bitmap_width(font->page);
	int x = 1, y = 1, row_height = 0;
	for(int i = 0; i < 256; i++)
	{
		char text[2] = { (char)i, '\0' };
		ALLEGRO_FONT *source = main_font;
		const char *drawn = text;
		int W = al_get_text_width(main_font, text);
		// 179 is the superscript three of Latin-1. When the main font gives it no width, a "3"
		// from the second font takes its place.
		if(W <= 0 && i == 179)
		{
			source = half_font;
			drawn = "3";
			W = al_get_text_width(half_font, drawn);
		}
		int w = W + pad;
		int h = al_get_font_line_height(source) + pad;
		int bx, by, bw, bh;
		al_get_text_dimensions(source, drawn, &bx, &by, &bw, &bh);
		int lb = 0;
		// Ink that starts left of the origin would fall outside the cell. With bx at -2, x moves
		// right by 2 and w grows by 2, and the cell later starts at x - lb, so the overhang is
		// inside it.
		if(bx < 0)
		{
			lb = -bx;
			x += lb;
			w += lb;
		}
		int dx;
		if(x + w > size)
		{
			// The next row starts below the tallest cell of this one (the
			// half-size three is lower than its neighbours).
			y += row_height > h ? row_height : h;
			row_height = 0;
			x = 1;
			dx = 2;
		}
		else
			dx = x + 1;
		// Cells made so far are left in place; render_font destroys them before it tries a larger
		// page.
		if(y + h >= size || x + w > size)
			return 0;
		draw_glyph(source, drawn, dx, y, outline);
		// Cells stay on the page: no negative origin or size.
		int cx = x - lb < 0 ? 0 : x - lb;
		// Two pixels of each step stay outside the cell as a gap to its neighbour. With an outline
		// and a text width of 10, w is 14 and the cell 12: the glyph and one outline pixel on
		// either side. A character without width and a pad of 1 would give -1, hence the clamp.
		int cw = w - 2 < 0 ? 0 : w - 2;
		int ch = h - 2 < 0 ? 0 : h - 2;
		font->glyph[i].bitmap = al_create_sub_bitmap(font->page, cx, y, cw, ch);
		if(!font->glyph[i].bitmap)
			return -1;
		font->glyph[i].x = cx;
		font->glyph[i].y = y;
		font->glyph[i].width = cw;
		font->glyph[i].height = ch;
		if(h > row_height)
			row_height = h;
		x += w;
	}
	return 1;
}

// Renders the page, doubling its size until every glyph fits.
static bool render_font(QVF_FONT *font, ALLEGRO_FONT *main_font, ALLEGRO_FONT *half_font, int pad, bool outline)
{
	// Tries 256, 512 and so on up to 8192, starting over each time. A cell that cannot be made
	// ends the search at once. After any failure the font holds neither page nor cells.
	for(int size = 256; size <= QVF_FONT_MAX_PAGE_SIZE; size *= 2)
	{
		font->page = create_page(size);
		if(!font->page)
			return false;
		int placed = place_glyphs(font, main_font, half_font, pad, outline);
		if(placed == 1)
			return true;
		destroy_glyphs(font);
		al_destroy_bitmap(font->page);
		font->page = NULL;
		if(placed < 0)
		{
			printf("could not create sub-bitmap\n");
			return false;
		}
	}
	return false;
}

// Returns a font the caller frees with qvf_destroy_font, or NULL. The source fonts are needed only
// while the page is drawn and are destroyed on every path.
QVF_FONT *qvf_generate_font(const char *file_name, int size, int flags)
{
	bool outline = (flags & QVF_FONT_OUTLINE) != 0;
	int pad = outline ? 4 : 1;
	ALLEGRO_FONT *main_font, *half_font;
	if(is_ttf_file(file_name))
	{
		main_font = al_load_ttf_font(file_name, size, 0);
		half_font = al_load_ttf_font(file_name, size / 2, 0);
	}
	else
	{
		// A picture has one fixed size, so `size` has no effect here. It is loaded twice because
		// both fonts are destroyed separately at the end.
		main_font = qvf_load_bitmap_font(file_name);
		half_font = qvf_load_bitmap_font(file_name);
	}
	QVF_FONT *font = NULL;
	if(!main_font || !half_font)
		printf("font did not load\n");
	else
		font = (QVF_FONT *)calloc(1, sizeof(QVF_FONT));
	if(font)
	{
		ALLEGRO_STATE state;
		// create_page changes the target, transform and blender, so all three are saved before
		// rendering and restored whether or not it succeeds.
		al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP | ALLEGRO_STATE_TRANSFORM | ALLEGRO_STATE_BLENDER);
		bool rendered = render_font(font, main_font, half_font, pad, outline);
		al_restore_state(&state);
		if(!rendered)
		{
			// render_font has already released the page and the cells, so only the structure is
			// left to free.
			free(font);
			font = NULL;
		}
		else
		{
			// One pixel of outline is taken off each advance and off the drawing origin, so
			// neighbouring outlines overlap and the letters line up as they would without one.
			font->adjust = outline ? 1.0f : 0.0f;
			font->scale = 1.0f;
		}
	}
	if(main_font)
		al_destroy_font(main_font);
	if(half_font)
		al_destroy_font(half_font);
	return font;
}

// False when the key is missing, with `value` left unset.
static bool read_int(const ALLEGRO_CONFIG *config, const char *section, const char *key, long *value)
{
	const char *text = al_get_config_value(config, section, key);
	if(!text)
		return false;
	*value = qvf_atoi(text);
	return true;
}

static float read_float(const ALLEGRO_CONFIG *config, const char *key, float fallback)
{
	const char *text = al_get_config_value(config, "Settings", key);
	if(!text)
		return fallback;
	float value = (float)qvf_atof(text);
	// An infinity or NaN would spread into every measured width and drawing position, so it counts
	// as missing.
	return isfinite(value) ? value : fallback;
}

bool qvf_read_font_config(QVF_FONT *font, const ALLEGRO_CONFIG *config, int page_width, int page_height)
{
	// A missing setting takes the value of a plain generated font.
	font->adjust = read_float(config, "adjust", 0.0f);
	font->scale = read_float(config, "scale", 1.0f);
	for(int i = 0; i < 256; i++)
	{
		char section[32];
		long x, y, w, h;
		snprintf(section, sizeof(section), "glyph %d", i);
		if(!read_int(config, section, "x", &x) || !read_int(config, section, "y", &y)
			|| !read_int(config, section, "width", &w) || !read_int(config, section, "height", &h))
			return false;
		// The origin is checked first and the size is compared with the room left, which avoids
		// adding two values from the file. On a page 256 wide, x = 250 allows a width of 6 but not
		// 7. Cells read before a refusal stay in the font, so a caller must drop it on false.
		if(x < 0 || y < 0 || w < 0 || h < 0 || x > page_width || y > page_height || w > page_width - x
			|| h > page_height - y)
			return false;
		font->glyph[i].x = (int)x;
		font->glyph[i].y = (int)y;
		font->glyph[i].width = (int)w;
		font->glyph[i].height = (int)h;
	}
	return true;
}

// Swaps the extension, so "a.png" is paired with "a.ini" in the same folder. The caller destroys
// the configuration.
static ALLEGRO_CONFIG *load_companion(const char *file_name)
{
	ALLEGRO_PATH *path = al_create_path(file_name);
	if(!path)
		return NULL;
	al_set_path_extension(path, ".ini");
	ALLEGRO_CONFIG *config = qvf_load_config_file(al_path_cstr(path, ALLEGRO_NATIVE_PATH_SEP), NULL);
	al_destroy_path(path);
	return config;
}

// Needs the picture, its INI and all 256 cells; if one fails, everything is released and the
// result is NULL.
QVF_FONT *qvf_load_font(const char *file_name)
{
	ALLEGRO_BITMAP *page = qvf_load_picture(file_name);
	if(!page)
		return NULL;
	ALLEGRO_CONFIG *config = load_companion(file_name);
	// The zeroed structure matters: destroy_glyphs below skips the cells that were not reached
	// because their pointers are still NULL.
	QVF_FONT *font = config ? (QVF_FONT *)calloc(1, sizeof(QVF_FONT)) : NULL;
	bool ok = font && qvf_read_font_config(font, config, al_get_bitmap_width(page), al_get_bitmap_height(page));
	if(config)
		al_destroy_config(config);
	if(ok)
	{
		font->page = page;
		for(int i = 0; i < 256 && ok; i++)
		{
			QVF_GLYPH *g = &font->glyph[i];
			g->bitmap = al_create_sub_bitmap(page, g->x, g->y, g->width, g->height);
			ok = g->bitmap != NULL;
		}
		if(ok)
			return font;
		destroy_glyphs(font);
	}
	free(font);
	al_destroy_bitmap(page);
	return NULL;
}

// Writes the sections and keys that qvf_read_font_config requires, so the two must change
// together.
static bool save_companion(QVF_FONT *font, const char *file_name)
{
	ALLEGRO_PATH *path = al_create_path(file_name);
	if(!path)
		return false;
	ALLEGRO_CONFIG *config = al_create_config();
	if(!config)
	{
		al_destroy_path(path);
		return false;
	}
	char value[64];
	qvf_format_float(value, sizeof(value), font->adjust);
	al_set_config_value(config, "Settings", "adjust", value);
	qvf_format_float(value, sizeof(value), font->scale);
	al_set_config_value(config, "Settings", "scale", value);
	static const char *keys[4] = { "x", "y", "width", "height" };
	for(int i = 0; i < 256; i++)
	{
		char section[32];
		const int fields[4] = { font->glyph[i].x, font->glyph[i].y, font->glyph[i].width, font->glyph[i].height };
		snprintf(section, sizeof(section), "glyph %d", i);
		for(int k = 0; k < 4; k++)
		{
			snprintf(value, sizeof(value), "%d", fields[k]);
			al_set_config_value(config, section, keys[k], value);
		}
	}
	al_set_path_extension(path, ".ini");
	bool saved = al_save_config_file(al_path_cstr(path, ALLEGRO_NATIVE_PATH_SEP), config);
	al_destroy_config(config);
	al_destroy_path(path);
	return saved;
}

bool qvf_save_font(QVF_FONT *font, const char *file_name)
{
	// Image files hold straight alpha; the page is premultiplied.
	ALLEGRO_BITMAP *copy = qvf_create_straight_alpha_copy(font->page);
	bool saved = copy && al_save_bitmap(file_name, copy);
	if(copy)
		al_destroy_bitmap(copy);
	// The companion is written even when the image could not be; the result is true only when both
	// were saved.
	return save_companion(font, file_name) && saved;
}

void qvf_destroy_font(QVF_FONT *font)
{
	if(!font)
		return;
	// Cells first, then the page they are cut from.
	destroy_glyphs(font);
	if(font->page)
		al_destroy_bitmap(font->page);
	free(font);
}

// Adds up the same advances draw_glyphs uses, one per byte, plus a fixed 2. Two cells of width 12
// with adjust 1 and scale 1 give 11 + 11 + 2 = 24. NULL or empty text gives 2.
float qvf_get_text_width(QVF_FONT *font, const char *text)
{
	float width = 0.0f;
	for(const unsigned char *p = (const unsigned char *)text; p && *p; p++)
		width += (font->glyph[*p].width - font->adjust) * font->scale;
	return width + 2.0f;
}

float qvf_get_font_line_height(QVF_FONT *font)
{
	// Takes the outline off both top and bottom: a space cell 22 high with adjust 1 gives 20.
	return (font->glyph[(unsigned char)' '].height - 2.0f * font->adjust) * font->scale;
}

// Cuts a line to 255 bytes and ends it with a zero. The caller must make sure that count is still
// below QVF_TEXT_MAX_LINES.
static void store_line(QVF_TEXT_LINE_DATA *lines, const char *text, int length)
{
	if(length > QVF_TEXT_LINE_SIZE - 1)
		length = QVF_TEXT_LINE_SIZE - 1;
	memcpy(lines->line[lines->count], text, length);
	lines->line[lines->count][length] = '\0';
	lines->count++;
}

// Greedy wrapping: bytes are added to the buffer until it is too wide, then the line ends at the
// last space and scanning restarts after it. With room for four characters, "aa bb cc" overflows
// at the second b, stores "aa" and resumes at index 3, giving "aa", "bb", "cc". Text beyond the
// line limit is dropped.
void qvf_create_text_line_data(QVF_TEXT_LINE_DATA *lines, QVF_FONT *font, float width, float tab, const char *text)
{
	lines->font = font;
	lines->tab = tab;
	lines->count = 0;
	lines->line[0][0] = '\0';
	if(!text || !text[0])
		return;
	char buffer[QVF_TEXT_LINE_SIZE];
	int length = 0, split = -1, start = 0, i = 0;
	float limit = width;
	while(text[i] && lines->count < QVF_TEXT_MAX_LINES)
	{
		char c = text[i];
		buffer[length++] = c;
		buffer[length] = '\0';
		int next;
		if(c == '\n')
		{
			// The newline stays in the stored line; draw_glyphs skips it.
			store_line(lines, buffer, length);
			next = i + 1;
		}
		else if(qvf_get_text_width(font, buffer) <= limit && length < QVF_TEXT_LINE_SIZE - 1)
		{
			// The position is relative to the buffer, which is why `start` is added when the next
			// line is found and why `split` is reset for each line.
			if(c == ' ')
				split = length - 1;
			i++;
			continue;
		}
		else if(c == ' ')
		{
			store_line(lines, buffer, length - 1);
			next = i + 1;
		}
		else if(split >= 0)
		{
			store_line(lines, buffer, split);
			next = start + split + 1;
		}
		else
		{
			// A word longer than the line (or an indent wider than it) cannot be
			// wrapped: the rest of the text becomes the last line.
			store_line(lines, text + start, (int)strlen(text + start));
			return;
		}
		length = 0;
		split = -1;
		// Lines after the first are drawn indented by `tab`, so they have that much less room.
		limit = width - tab;
		i = start = next;
	}
	// Stores what was still being collected when the text ended. After a final newline that is
	// nothing, so "a\n" gives a second, empty line.
	if(lines->count < QVF_TEXT_MAX_LINES)
		store_line(lines, buffer, length);
}

// The lines are already broken, so they go to qvf_draw_text with a wrap width of 0, which also
// keeps it from calling back here.
void qvf_draw_text_lines(QVF_TEXT_LINE_DATA *lines, ALLEGRO_COLOR color, float x, float y, float z)
{
	float height = qvf_get_font_line_height(lines->font);
	for(int i = 0; i < lines->count && i < QVF_TEXT_MAX_LINES; i++)
		qvf_draw_text(lines->font, color, i ? x + lines->tab : x, y + i * height, z, 0.0f, 0.0f, 0, lines->line[i]);
}

static void draw_glyphs(QVF_FONT *font, ALLEGRO_COLOR color, float pen, float y, float z, const char *text)
{
	float a = font->adjust * font->scale;
	for(const unsigned char *p = (const unsigned char *)text; *p; p++)
	{
		if(*p == '\n')
			continue;
		QVF_GLYPH *g = &font->glyph[*p];
		if(g->bitmap)
			qvf_draw_scaled_bitmap(g->bitmap, color, pen, y - a, z, g->width * font->scale, g->height * font->scale, 0);
		// The pen moves on even when a glyph has no bitmap, so the drawn text keeps its measured
		// width.
		pen += (g->width - font->adjust) * font->scale;
	}
}

void qvf_draw_text(QVF_FONT *font, ALLEGRO_COLOR color, float x, float y, float z, float wrap_width, float tab,
	int flags, const char *text)
{
	if(!text || !text[0])
		return;
	// Wrapped text comes back through this function for each line. Those inner calls find drawing
	// already held and leave it so; only the call that started the hold ends it, and the whole
	// text is batched.
	bool held = al_is_bitmap_drawing_held();
	if(!held)
		al_hold_bitmap_drawing(true);
	float pen = x - font->adjust * font->scale;
	if(flags & QVF_FONT_ALIGN_CENTER)
		pen -= qvf_get_text_width(font, text) / 2.0f;
	else if(flags & QVF_FONT_ALIGN_RIGHT)
		pen -= qvf_get_text_width(font, text);
	// Alignment moves only the pen, which wrapped text does not use: its lines start at x.
	if(wrap_width > 0.0f)
	{
		QVF_TEXT_LINE_DATA lines;
		qvf_create_text_line_data(&lines, font, wrap_width, tab, text);
		qvf_draw_text_lines(&lines, color, x, y, z);
	}
	else
		draw_glyphs(font, color, pen, y, z, text);
	if(!held)
		al_hold_bitmap_drawing(false);
}

void qvf_draw_textf(QVF_FONT *font, ALLEGRO_COLOR color, float x, float y, float z, float wrap_width, float tab,
	int flags, const char *format, ...)
{
	char buffer[1024];
	va_list args;
	va_start(args, format);
	// Longer results are cut to 1023 bytes.
	vsnprintf(buffer, sizeof(buffer), format, args);
	va_end(args);
	qvf_draw_text(font, color, x, y, z, wrap_width, tab, flags, buffer);
}
