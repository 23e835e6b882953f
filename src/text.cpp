// Outlined text through the scratch bitmap, and the word-wrapped text box.
#include "text.h"

#include <allegro5/allegro_primitives.h>
#include <string.h>

#include "data.h"
#include "qvf/qvf.h"
#include "skimtile.h"

void sk_draw_text(ALLEGRO_FONT *font, ALLEGRO_COLOR text_color, ALLEGRO_COLOR outline, ALLEGRO_COLOR shadow, float x,
	float y, float shadow_dx, float shadow_dy, int flags, const char *text)
{
	ALLEGRO_BITMAP *scratch = sk_bitmap[SK_SCRATCH_BITMAP];
	if(!font || !text || !scratch)
		return;

	// 1. Render into the scratch bitmap, outside the caller's held drawing.
	bool held = al_is_bitmap_drawing_held();
	al_hold_bitmap_drawing(false);
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
	al_set_target_bitmap(scratch);
	al_clear_to_color(al_map_rgba_f(0.0f, 0.0f, 0.0f, 0.0f));
	al_hold_bitmap_drawing(true);

	// 2. The outline: the text shifted one pixel to each side.
	if(flags & SK_TEXT_OUTLINE)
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

	// 5. Centring uses the font's width of the text.
	if(flags & SK_TEXT_CENTER)
		x -= al_get_text_width(font, text) / 2;

	// 6. Shadow, 7. text.
	if(flags & SK_TEXT_SHADOW)
		al_draw_tinted_bitmap(scratch, shadow, x + shadow_dx, y + shadow_dy, 0);
	al_draw_tinted_bitmap(scratch, text_color, x, y, 0);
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
