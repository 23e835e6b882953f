// The scrolling credits and the title state that shows them.
#include "credits.h"

#include <stdio.h>
#include <string.h>

#include "assets.h"
#include "globals.h"
#include "layout.h"
#include "menu.h"
#include "palette.h"
#include "particle.h"
#include "qvf/qvf.h"
#include "text.h"
#include "title_backdrop.h"

SK_CREDITS sk_credits;

// Offsets of the layout: a name 36 below the line above it, a later heading
// 128 below, and the closing lines a screen's height below the last name.
#define NAME_GAP    36.0f
#define HEADING_GAP 128.0f
#define CLOSING_GAP SK_SCREEN_HEIGHT
// The list is done once its last line's top has passed this far above the screen.
#define DONE_ABOVE -40.0f
// Lines are drawn while their top is at most this far above the screen.
#define DRAWN_ABOVE -32.0f

typedef struct CREDIT_ROLE
{
	const char *heading;
	const char *name[12];
	int names;
} CREDIT_ROLE;

// The roles and who filled them. The game, its art, sound and music were all
// made by the Skimtile developers, the art and sound by the data generator
// make_data. The libraries, the font and the word lists the game is built on
// are credited with their authors and licences in NOTICES.md.
static const CREDIT_ROLE roles[] = {
	{ "Producer", { "Skimtile Developers" }, 1 },
	{ "Game Design", { "Skimtile Developers", "Words from SCOWL" }, 2 },
	{ "Programming", { "Skimtile Developers" }, 1 },
	{ "Level Art", { "Drawn by make_data" }, 1 },
	{ "Story", { "Skimtile Developers" }, 1 },
	{ "Cinema Art", { "Drawn by make_data" }, 1 },
	{ "Cinema Storyboard", { "Skimtile Developers" }, 1 },
	{ "Cinema Programming", { "Skimtile Developers" }, 1 },
	{ "Additional Graphics", { "Roboto Condensed" }, 1 },
	{ "Sound", { "Made by make_data" }, 1 },
	{ "Music", { "Skimtile Band", "Composed in Code", "by make_data" }, 3 },
	{ "Testing",
		{ "Skimtile Developers", "GoogleTest", "AddressSanitizer", "UBSanitizer", "LeakSanitizer", "libFuzzer", "Clang",
			"Xvfb", "Mesa", "xdotool", "Python 3", "SQLite" },
		12 },
};

static const char *const closing_line[2] = { "You Are Truly", "Enlightened!" };

static ALLEGRO_COLOR heading_colour(void)
{
	return SK_COLOR_CREDIT_NAME;
}

static ALLEGRO_COLOR name_colour(void)
{
	return SK_COLOR_WHITE;
}

// Appends a line `gap` below the last one (the first line at 0); a full list
// takes no more.
static void add_line(SK_CREDITS *credits, const char *text, ALLEGRO_COLOR colour, float gap)
{
	if(credits->count >= SK_MAX_CREDITS)
		return;
	SK_CREDIT *line = &credits->line[credits->count];
	snprintf(line->text, sizeof(line->text), "%s", text);
	line->font = sk_font[SK_FONT_LARGE];
	line->colour = colour;
	line->y = credits->count > 0 ? credits->line[credits->count - 1].y + gap : 0.0f;
	credits->count++;
}

void sk_credits_initialize(SK_CREDITS *credits, bool ending)
{
	credits->scroll = SK_SCREEN_HEIGHT;
	credits->done = false;
	credits->count = 0;
	for(size_t i = 0; i < sizeof(roles) / sizeof(roles[0]); i++)
	{
		add_line(credits, roles[i].heading, heading_colour(), HEADING_GAP);
		for(int j = 0; j < roles[i].names; j++)
			add_line(credits, roles[i].name[j], name_colour(), NAME_GAP);
	}
	if(ending)
	{
		add_line(credits, closing_line[0], name_colour(), CLOSING_GAP);
		add_line(credits, closing_line[1], name_colour(), NAME_GAP);
	}
}

void sk_credits_logic(SK_CREDITS *credits)
{
	credits->scroll -= 1.0f;
	if(credits->count > 0 && credits->scroll + credits->line[credits->count - 1].y < DONE_ABOVE)
		credits->done = true;
}

void sk_credits_render(SK_CREDITS *credits)
{
	for(int i = 0; i < credits->count; i++)
	{
		SK_CREDIT *line = &credits->line[i];
		float y = credits->scroll + line->y;
		if(y < DRAWN_ABOVE || y >= SK_SCREEN_HEIGHT)
			continue;
		sk_draw_text(line->font, line->colour, qvf_color_black, SK_COLOR_DIM, SK_SCREEN_WIDTH / 2, y, 4, 4,
			SK_TEXT_CENTER | SK_TEXT_SHADOW | SK_TEXT_OUTLINE, line->text);
	}
}

/* The credits over the title. */

static bool any_pointer_down(void)
{
	for(int i = 0; i < QVF_MAX_TOUCHES; i++)
	{
		if(qvf_touch[i].active)
			return true;
	}
	return false;
}

void sk_title_credits_logic(void)
{
	bool held = any_pointer_down();
	sk_title_animation_step();
	sk_credits_logic(&sk_credits);
	// A held pointer speeds the list up, unless it is the press that opened it.
	if(held && !sk_mouse_clicked)
	{
		for(int i = 0; i < 15; i++)
			sk_credits_logic(&sk_credits);
	}
	if(!held)
		sk_mouse_clicked = false;
	if(qvf_take_escape_or_back() || sk_credits.done)
	{
		sk_state = SK_STATE_TITLE;
		sk_mouse_clicked = true;
	}
}

void sk_title_credits_render(void)
{
	al_clear_to_color(sk_title_backdrop_color());
	al_hold_bitmap_drawing(true);
	sk_title_word_render(sk_font[SK_FONT_SMALL], 0.125f);
	al_hold_bitmap_drawing(false);
	sk_credits_render(&sk_credits);
}

int sk_menu_proc_main_credits(void *, int, QVF_GUI *)
{
	sk_mouse_clicked = true;
	sk_credits_initialize(&sk_credits, false);
	sk_state = SK_STATE_TITLE_CREDITS;
	if(sk_current_menu >= 0 && sk_current_menu < SK_MAX_MENUS && sk_menu[sk_current_menu])
		sk_menu[sk_current_menu]->hover_element = -1;
	sk_reset_particles(SK_PARTICLE_LIST_MENU);
	return 1;
}
