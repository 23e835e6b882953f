// Outlined text, rendered once per string and then blitted, and the
// word-wrapped text box.
#include "text.h"

#include <allegro5/allegro_primitives.h>
#include <stdio.h>
#include <string.h>

#include "assets.h"
#include "globals.h"
#include "palette.h"
#include "qvf/qvf.h"

/* Outlined text. */

// Renders the text (with its outline) at (1, 1) into `target`, cleared first,
// outside the caller's held drawing: the picture that is then blitted.
static void render_outlined(ALLEGRO_BITMAP *target, ALLEGRO_FONT *font, ALLEGRO_COLOR text_color, ALLEGRO_COLOR outline,
	bool outlined, const char *text)
{
	// 1. Into the target, cleared.
	bool held = al_is_bitmap_drawing_held();
	al_hold_bitmap_drawing(false);
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
	al_set_target_bitmap(target);
	al_clear_to_color(SK_COLOR_CLEAR);
	al_hold_bitmap_drawing(true);

	// 2. The outline: the text shifted one pixel to each side.
	if(outlined)
	{
		al_draw_text(font, outline, 0.0f, 1.0f, 0, text);
		al_draw_text(font, outline, 2.0f, 1.0f, 0, text);
		al_draw_text(font, outline, 1.0f, 0.0f, 0, text);
		al_draw_text(font, outline, 1.0f, 2.0f, 0, text);
	}

	// 3. The text itself.
	al_draw_text(font, text_color, 1.0f, 1.0f, 0, text);

	// 4. Back to the caller's target and hold.
	al_hold_bitmap_drawing(false);
	al_restore_state(&state);
	al_hold_bitmap_drawing(held);
}

// Pictures of outlined strings already rendered, each in a bitmap of its own,
// reused for as long as the same text is drawn in the same font and colours:
// rendering switches the target away from the screen, which makes the driver
// finish everything queued, so it happens once per string and not per frame.
// A picture is rendered in the scratch bitmap as before and copied out of it
// into a bitmap made like it, cut down to the text's extent with a
// transparent margin, so it blits to the same pixels. The pictures are
// display objects: they go with the scratch bitmap before a display halt or
// a new display, and whenever the current display changes.
#define TEXT_CACHE_ENTRIES 48
#define TEXT_CACHE_TEXT    256
#define TEXT_CACHE_MARGIN  4

typedef struct TEXT_PICTURE
{
	ALLEGRO_BITMAP *bitmap;
	ALLEGRO_FONT *font;
	ALLEGRO_COLOR text_color, outline;
	bool outlined;
	unsigned last_use;
	char text[TEXT_CACHE_TEXT];
} TEXT_PICTURE;

bool sk_drawing_shortcuts = true;

static TEXT_PICTURE text_cache[TEXT_CACHE_ENTRIES];
static ALLEGRO_DISPLAY *text_cache_display = NULL;
static unsigned text_cache_clock = 0;

void sk_clear_text_cache(void)
{
	for(int i = 0; i < TEXT_CACHE_ENTRIES; i++)
	{
		if(text_cache[i].bitmap)
			al_destroy_bitmap(text_cache[i].bitmap);
		memset(&text_cache[i], 0, sizeof(text_cache[i]));
	}
	text_cache_display = NULL;
}

static bool same_color(ALLEGRO_COLOR a, ALLEGRO_COLOR b)
{
	return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

static TEXT_PICTURE *find_picture(
	ALLEGRO_FONT *font, ALLEGRO_COLOR text_color, ALLEGRO_COLOR outline, bool outlined, const char *text)
{
	for(int i = 0; i < TEXT_CACHE_ENTRIES; i++)
	{
		TEXT_PICTURE *p = &text_cache[i];
		if(p->bitmap && p->font == font && p->outlined == outlined && same_color(p->text_color, text_color)
			&& (!outlined || same_color(p->outline, outline)) && !strcmp(p->text, text))
			return p;
	}
	return NULL;
}

// The scratch bitmap's area that the text can reach: the ink box of the text
// drawn at (1, 1) and one pixel further each way for the outline, plus a
// transparent margin.
static void picture_size(ALLEGRO_FONT *font, const char *text, ALLEGRO_BITMAP *scratch, int *width, int *height)
{
	int bbx, bby, bbw, bbh;
	al_get_text_dimensions(font, text, &bbx, &bby, &bbw, &bbh);
	int right = al_get_text_width(font, text);
	if(bbx + bbw > right)
		right = bbx + bbw;
	int bottom = al_get_font_line_height(font);
	if(bby + bbh > bottom)
		bottom = bby + bbh;
	*width = right + 2 + TEXT_CACHE_MARGIN;
	*height = bottom + 2 + TEXT_CACHE_MARGIN;
	if(*width > al_get_bitmap_width(scratch))
		*width = al_get_bitmap_width(scratch);
	if(*height > al_get_bitmap_height(scratch))
		*height = al_get_bitmap_height(scratch);
}

static TEXT_PICTURE *oldest_picture(void)
{
	TEXT_PICTURE *oldest = &text_cache[0];
	for(int i = 0; i < TEXT_CACHE_ENTRIES; i++)
	{
		if(!text_cache[i].bitmap)
			return &text_cache[i];
		if(text_cache[i].last_use < oldest->last_use)
			oldest = &text_cache[i];
	}
	return oldest;
}

// Copies the top-left corner of `from` into `to`, byte for byte. The picture
// is filled this way and not by drawing into it: a texture that has been a
// drawing target makes the software renderer wait at every later draw that
// samples it.
static bool copy_pixels(ALLEGRO_BITMAP *from, ALLEGRO_BITMAP *to, int width, int height)
{
	int format = al_get_bitmap_format(from);
	ALLEGRO_LOCKED_REGION *source = al_lock_bitmap_region(from, 0, 0, width, height, format, ALLEGRO_LOCK_READONLY);
	if(!source)
		return false;
	ALLEGRO_LOCKED_REGION *dest = al_lock_bitmap(to, format, ALLEGRO_LOCK_WRITEONLY);
	if(dest)
	{
		for(int row = 0; row < height; row++)
			memcpy((char *)dest->data + row * dest->pitch, (const char *)source->data + row * source->pitch,
				(size_t)width * source->pixel_size);
		al_unlock_bitmap(to);
	}
	al_unlock_bitmap(from);
	return dest != NULL;
}

// A new picture in the place of the oldest one; NULL when no bitmap can be
// made (the text is then drawn through the scratch bitmap).
static TEXT_PICTURE *make_picture(ALLEGRO_FONT *font, ALLEGRO_COLOR text_color, ALLEGRO_COLOR outline, bool outlined,
	const char *text, ALLEGRO_BITMAP *scratch)
{
	int width, height;
	picture_size(font, text, scratch, &width, &height);
	TEXT_PICTURE *p = oldest_picture();
	if(p->bitmap)
		al_destroy_bitmap(p->bitmap);
	memset(p, 0, sizeof(*p));
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_NEW_BITMAP_PARAMETERS);
	al_set_new_bitmap_flags(al_get_bitmap_flags(scratch));
	al_set_new_bitmap_format(al_get_bitmap_format(scratch));
	p->bitmap = al_create_bitmap(width, height);
	al_restore_state(&state);
	if(!p->bitmap)
		return NULL;
	p->font = font;
	p->text_color = text_color;
	p->outline = outline;
	p->outlined = outlined;
	snprintf(p->text, sizeof(p->text), "%s", text);
	render_outlined(scratch, font, text_color, outline, outlined, text);
	if(!copy_pixels(scratch, p->bitmap, width, height))
	{
		al_destroy_bitmap(p->bitmap);
		p->bitmap = NULL;
		return NULL;
	}
	return p;
}

// The picture of the text, from the cache or rendered now; NULL when the text
// is too long to keep or no picture can be made.
static ALLEGRO_BITMAP *text_picture(ALLEGRO_FONT *font, ALLEGRO_COLOR text_color, ALLEGRO_COLOR outline, bool outlined,
	const char *text, ALLEGRO_BITMAP *scratch)
{
	if(!sk_drawing_shortcuts || strlen(text) >= TEXT_CACHE_TEXT)
		return NULL;
	ALLEGRO_DISPLAY *display = al_get_current_display();
	if(display != text_cache_display)
	{
		sk_clear_text_cache();
		text_cache_display = display;
	}
	TEXT_PICTURE *p = find_picture(font, text_color, outline, outlined, text);
	if(!p)
	{
		// Made outside the caller's held drawing.
		bool held = al_is_bitmap_drawing_held();
		al_hold_bitmap_drawing(false);
		p = make_picture(font, text_color, outline, outlined, text, scratch);
		al_hold_bitmap_drawing(held);
	}
	if(!p)
		return NULL;
	p->last_use = ++text_cache_clock;
	return p->bitmap;
}

void sk_draw_text(ALLEGRO_FONT *font, ALLEGRO_COLOR text_color, ALLEGRO_COLOR outline, ALLEGRO_COLOR shadow, float x,
	float y, float shadow_dx, float shadow_dy, int flags, const char *text)
{
	ALLEGRO_BITMAP *scratch = sk_bitmap[SK_SCRATCH_BITMAP];
	if(!font || !text || !scratch)
		return;
	if(!text[0] && sk_drawing_shortcuts)
		return; // no pixels to draw

	// 1.-4. The picture of the text: kept from an earlier frame, or rendered.
	bool outlined = flags & SK_TEXT_OUTLINE;
	ALLEGRO_BITMAP *picture = text_picture(font, text_color, outline, outlined, text, scratch);
	if(!picture)
	{
		render_outlined(scratch, font, text_color, outline, outlined, text);
		picture = scratch;
	}

	// 5. Centring uses the font's width of the text.
	if(flags & SK_TEXT_CENTER)
		x -= al_get_text_width(font, text) / 2;

	// 6. Shadow, 7. text.
	if(flags & SK_TEXT_SHADOW)
		al_draw_tinted_bitmap(picture, shadow, x + shadow_dx, y + shadow_dy, 0);
	al_draw_tinted_bitmap(picture, text_color, x, y, 0);
}

static void start_line(char line[SK_TEXT_BOX_MAX_LINES][SK_TEXT_BOX_LINE_SIZE], int count)
{
	if(count < SK_TEXT_BOX_MAX_LINES)
		line[count][0] = '\0';
}

int sk_wrap_text_box(
	ALLEGRO_FONT *font, float width, const char *text, char line[SK_TEXT_BOX_MAX_LINES][SK_TEXT_BOX_LINE_SIZE])
{
	float limit = width - 2 * SK_TEXT_BOX_PADDING;
	const char *p = text ? text : "";
	const char *start = p; // where the current line begins in the text
	int count = 0, len = 0, last_space = -1;
	bool after_feed = false;
	start_line(line, 0);
	while(*p && count < SK_TEXT_BOX_MAX_LINES)
	{
		char *buffer = line[count];
		char c = *p;
		buffer[len++] = c;
		buffer[len] = '\0';
		after_feed = (c == '\n');
		if(c == '\n')
			p++;
		else if(!font || al_get_text_width(font, buffer) <= limit)
		{
			if(c == ' ')
				last_space = len - 1;
			p++;
			if(len < SK_TEXT_BOX_LINE_SIZE - 1)
				continue;
		}
		else if(c == ' ')
		{
			buffer[len - 1] = '\0';
			p++;
		}
		else if(last_space >= 0)
		{
			buffer[last_space] = '\0';
			p = start + last_space + 1;
		}
		else if(len > 1)
			buffer[len - 1] = '\0'; // a word wider than the box breaks here
		else
			p++; // one character wider than the box
		count++;
		start = p;
		len = 0;
		last_space = -1;
		start_line(line, count);
	}
	// The rest of the text; a text ending in a line feed ends on an empty line.
	if(count < SK_TEXT_BOX_MAX_LINES && (len > 0 || count == 0 || after_feed))
		count++;
	return count;
}

// Draws a line without the line feed it may keep.
static void draw_line(ALLEGRO_FONT *font, ALLEGRO_COLOR color, float x, float y, const char *text)
{
	size_t n = strlen(text);
	if(n > 0 && text[n - 1] == '\n')
		n--;
	ALLEGRO_USTR_INFO info;
	const ALLEGRO_USTR *ustr = al_ref_buffer(&info, text, n);
	al_draw_ustr(font, color, x, y, 0, ustr);
}

void sk_draw_text_box(ALLEGRO_FONT *font, ALLEGRO_COLOR box, ALLEGRO_COLOR text_color, float x, float centre_y,
	float width, int flags, const char *text)
{
	(void)flags;
	if(!font)
		return;
	static char line[SK_TEXT_BOX_MAX_LINES][SK_TEXT_BOX_LINE_SIZE];
	int count = sk_wrap_text_box(font, width, text, line);
	int line_height = al_get_font_line_height(font);
	int height = line_height * count + 2 * SK_TEXT_BOX_PADDING;
	float top = centre_y - height / 2;

	al_hold_bitmap_drawing(false);
	al_draw_filled_rectangle(x, top, x + width, top + height, box);
	al_draw_rectangle(x + 0.5f, top + 0.5f, x + width + 0.5f, top + height + 0.5f, qvf_color_black, 2.0f);

	al_hold_bitmap_drawing(true);
	float left = x + SK_TEXT_BOX_PADDING;
	float first = top + SK_TEXT_BOX_PADDING;
	for(int i = 0; i < count; i++)
		draw_line(font, text_color, left, first + i * line_height, line[i]);
	if(((sk_tick / 15) & 1) == 0)
		al_draw_text(font, text_color, x + width - SK_TEXT_BOX_PADDING - al_get_text_width(font, "_"),
			first + (count - 1) * line_height, 0, "_");
	al_hold_bitmap_drawing(false);
}
