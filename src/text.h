// Outlined and shadowed text rendered once per string and then blitted, and
// word-wrapped text in a bordered box with a blinking caret.
#ifndef SK_TEXT_H
#define SK_TEXT_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

// sk_draw_text flags.
#define SK_TEXT_CENTER  1
#define SK_TEXT_SHADOW  2
#define SK_TEXT_OUTLINE 4

#define SK_TEXT_BOX_MAX_LINES 20
#define SK_TEXT_BOX_LINE_SIZE 256
#define SK_TEXT_BOX_PADDING   4

void sk_draw_text(ALLEGRO_FONT *font, ALLEGRO_COLOR text_color, ALLEGRO_COLOR outline, ALLEGRO_COLOR shadow, float x,
	float y, float shadow_dx, float shadow_dy, int flags, const char *text);
// Whether drawing takes its shortcuts (on by default): outlined text kept as
// pictures between frames, opaque layers drawn without blending, covered and
// empty areas skipped. Off, every layer is drawn in full the plain way, which
// gives the same picture; tests and benchmarks compare the two.
extern bool sk_drawing_shortcuts;

// Forgets the pictures of outlined text drawn so far; they are display
// objects, so they go whenever the scratch bitmap goes.
void sk_clear_text_cache(void);
void sk_draw_text_box(ALLEGRO_FONT *font, ALLEGRO_COLOR box, ALLEGRO_COLOR text_color, float x, float centre_y,
	float width, int flags, const char *text);

// The text box's word wrap: fills up to 20 lines for a box of the given width
// and returns how many (at least 1). A line ended by a line feed keeps it; a
// word wider than the box is broken where it overflows.
int sk_wrap_text_box(
	ALLEGRO_FONT *font, float width, const char *text, char line[SK_TEXT_BOX_MAX_LINES][SK_TEXT_BOX_LINE_SIZE]);

#endif
