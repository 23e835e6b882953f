// The credits: role headings and the names behind each role, scrolling up over
// the title background (or, with two closing lines, over the story's ending),
// and the title state that shows them from the main menu's CREDITS.
#ifndef SK_CREDITS_H
#define SK_CREDITS_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <stdbool.h>

#include "qvf/gui.h"

#define SK_MAX_CREDITS      256
#define SK_CREDIT_TEXT_SIZE 64

typedef struct SK_CREDIT
{
	char text[SK_CREDIT_TEXT_SIZE];
	ALLEGRO_FONT *font; // always the 40-pixel font
	ALLEGRO_COLOR colour;
	float y; // offset below the list's top
} SK_CREDIT;

typedef struct SK_CREDITS
{
	SK_CREDIT line[SK_MAX_CREDITS];
	int count;
	bool done;    // the last line has scrolled out at the top
	float scroll; // screen y of the list's top
} SK_CREDITS;

extern SK_CREDITS sk_credits;

// Fills the list, starting just below the screen; with `ending` the two
// closing lines of a completed story follow a screen's height below.
void sk_credits_initialize(SK_CREDITS *credits, bool ending);
// Scrolls the list up one pixel.
void sk_credits_logic(SK_CREDITS *credits);
// Draws the lines that stand within the screen.
void sk_credits_render(SK_CREDITS *credits);

// The credits over the title (SK_STATE_TITLE_CREDITS), opened by the main menu's CREDITS.
void sk_title_credits_logic(void);
void sk_title_credits_render(void);
int sk_menu_proc_main_credits(void *data, int element, QVF_GUI *gui);

#endif
