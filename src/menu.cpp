// Menu slots, the letter-tile GUI driver, per-tick menu input with its hover
// sparkles, the menu render with the description line, and the front end's
// start-up.
#include "menu.h"

#include <allegro5/allegro_primitives.h>
#include <string.h>

#include "assets.h"
#include "color.h"
#include "globals.h"
#include "layout.h"
#include "palette.h"
#include "particle.h"
#include "qvf/input.h"
#include "text.h"

QVF_GUI *sk_menu[SK_MAX_MENUS];
int sk_current_menu = SK_MENU_MAIN;
int sk_last_menu = SK_MENU_MAIN;
int sk_paused_menu = -1;
int sk_last_item = -1;
bool sk_mouse_clicked = false;
QVF_GUI_DRIVER sk_gui_driver;
const ALLEGRO_USTR *sk_menu_ustr = NULL;
char sk_menu_ustr_buffer[256];
static ALLEGRO_USTR_INFO sk_menu_ustr_info;

/* Walking a caption tile by tile. */

// One character at s[*pos]: a well-formed UTF-8 sequence gives its code
// point; any other byte stands for itself, so every byte string can be shown.
static int next_character(const unsigned char *s, int size, int *pos)
{
	int i = *pos;
	int c = s[i];
	int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
	if(extra && i + extra < size)
	{
		int code = c & (0x3F >> extra);
		bool ok = true;
		for(int j = 1; j <= extra && ok; j++)
		{
			ok = (s[i + j] & 0xC0) == 0x80;
			code = (code << 6) | (s[i + j] & 0x3F);
		}
		if(ok)
		{
			*pos = i + extra + 1;
			return code;
		}
	}
	*pos = i + 1;
	return c;
}

// The glyph string that escape `code` draws on its tile; NULL for a blank one.
static const char *escape_glyph(int code)
{
	switch(code)
	{
	case '+': return ">|";
	case '-': return "|<";
	case '.': return "...";
	case '>': return ">>";
	case '|': return "| |";
	case '_': return (sk_tick / 15) % 2 == 0 ? "_" : NULL;
	default: return NULL;
	}
}

typedef void (*TILE_VISIT)(int k, int code, bool escape, void *context);

// Visits each tile of a caption in order and returns the tile count. A
// backslash joins the character after it into one escape tile; a backslash
// that ends the caption has no character to join and gives no tile.
static int walk_caption(const char *text, int size, TILE_VISIT visit, void *context)
{
	const unsigned char *s = (const unsigned char *)text;
	int pos = 0, k = 0;
	while(pos < size)
	{
		int code = next_character(s, size, &pos);
		bool escape = code == '\\';
		if(escape)
		{
			if(pos >= size)
				break;
			code = next_character(s, size, &pos);
		}
		if(visit)
			visit(k, code, escape, context);
		k++;
	}
	return k;
}

int sk_menu_get_element_characters(const char *text)
{
	return text ? walk_caption(text, (int)strlen(text), NULL, NULL) : 0;
}

int sk_menu_get_element_characters_u(const ALLEGRO_USTR *ustr)
{
	return ustr ? walk_caption(al_cstr(ustr), (int)al_ustr_size(ustr), NULL, NULL) : 0;
}

int sk_menu_get_element_prefix_size(const char *text, int tiles)
{
	if(!text)
		return 0;
	const unsigned char *s = (const unsigned char *)text;
	int size = (int)strlen(text), pos = 0;
	for(int k = 0; k < tiles && pos < size; k++)
	{
		int next = pos;
		if(next_character(s, size, &next) == '\\')
		{
			if(next >= size)
				break;
			next_character(s, size, &next);
		}
		pos = next;
	}
	return pos;
}

/* The tile driver. */

static int tile_size(QVF_GUI_ELEMENT *e)
{
	return e->data == (void *)&sk_font[SK_FONT_SMALL] ? SK_MENU_SMALL_TILE : SK_MENU_BIG_TILE;
}

static int element_tiles(QVF_GUI_ELEMENT *e)
{
	return e->type == QVF_GUI_ELEMENT_TYPE_TEXT ? sk_menu_get_element_characters(e->text) : 0;
}

float sk_menu_get_element_width(QVF_GUI_ELEMENT *element)
{
	return (float)(element_tiles(element) * tile_size(element));
}

float sk_menu_get_element_height(QVF_GUI_ELEMENT *element)
{
	return (float)tile_size(element);
}

// Puts one character into the reusable glyph text.
static void set_menu_ustr(int code)
{
	size_t length = al_utf8_encode(sk_menu_ustr_buffer, code);
	sk_menu_ustr_buffer[length] = '\0';
	sk_menu_ustr = al_ref_buffer(&sk_menu_ustr_info, sk_menu_ustr_buffer, length);
}

typedef struct GLYPH_PLACE
{
	ALLEGRO_FONT *font;
	ALLEGRO_COLOR color;
	int left, y, size;
} GLYPH_PLACE;

static void draw_glyph(int k, int code, bool escape, void *context)
{
	GLYPH_PLACE *p = (GLYPH_PLACE *)context;
	float x = p->left + k * p->size + p->size / 2;
	if(escape)
	{
		const char *glyph = escape_glyph(code);
		if(glyph)
			al_draw_text(p->font, p->color, x, p->y, ALLEGRO_ALIGN_CENTRE, glyph);
		return;
	}
	set_menu_ustr(code);
	al_draw_ustr(p->font, p->color, x, p->y, ALLEGRO_ALIGN_CENTRE, sk_menu_ustr);
}

// The left edge of an element's first tile, menu offset included.
static int element_left(QVF_GUI *gui, QVF_GUI_ELEMENT *e, int tiles, int size)
{
	int left = e->ox;
	if(e->flags & QVF_GUI_CENTRED)
		left = e->ox - (tiles * size) / 2;
	return left + gui->ox;
}

void sk_menu_render_element(QVF_GUI *gui, int index, bool hover)
{
	if(!gui || index < 0 || index >= gui->element_count)
		return;
	QVF_GUI_ELEMENT *e = &gui->element[index];
	ALLEGRO_COLOR tint = SK_COLOR_TILE;
	if(!hover && !(e->flags & QVF_GUI_STATIC))
		tint = sk_darken_color(tint, 0.6f);
	int size = tile_size(e);
	ALLEGRO_FONT *font = size == SK_MENU_SMALL_TILE ? sk_font[SK_FONT_SMALL] : sk_font[SK_FONT_MEDIUM];
	int offset = size == SK_MENU_SMALL_TILE ? 4 : 2;
	if(e->type != QVF_GUI_ELEMENT_TYPE_TEXT || !e->text || !e->text[0])
		return;
	int tiles = element_tiles(e);
	int left = element_left(gui, e, tiles, size);
	int y = e->oy + gui->oy;
	ALLEGRO_BITMAP *tile = sk_bitmap[SK_BITMAP_TILE];
	if(tile)
	{
		float w = al_get_bitmap_width(tile), h = al_get_bitmap_height(tile);
		for(int i = 0; i < tiles; i++)
			al_draw_tinted_scaled_bitmap(tile, tint, 0, 0, w, h, left + i * size, y, size, size, 0);
	}
	if(font)
	{
		GLYPH_PLACE place = { font, e->color, left, y + offset, size };
		walk_caption(e->text, (int)strlen(e->text), draw_glyph, &place);
	}
}

void sk_set_menu_driver(void)
{
	sk_gui_driver.get_element_width = sk_menu_get_element_width;
	sk_gui_driver.get_element_height = sk_menu_get_element_height;
	sk_gui_driver.render_element = sk_menu_render_element;
	qvf_set_gui_driver(&sk_gui_driver);
}

/* Slots and building. */

static QVF_GUI *current_menu(void)
{
	if(sk_current_menu < 0 || sk_current_menu >= SK_MAX_MENUS)
		return NULL;
	return sk_menu[sk_current_menu];
}

static bool has_selectable(QVF_GUI *gui)
{
	for(int i = 0; i < gui->element_count; i++)
	{
		if(!(gui->element[i].flags & QVF_GUI_STATIC))
			return true;
	}
	return false;
}

bool sk_select_menu(int id)
{
	if(id < 0 || id >= SK_MAX_MENUS || !sk_menu[id])
		return false;
	sk_current_menu = id;
	sk_menu[id]->hover_element = -1;
	sk_reset_particles(SK_PARTICLE_LIST_MENU);
	return true;
}

bool sk_replace_menu(int id, QVF_GUI *gui, bool built, float top)
{
	if(!gui || !built || id < 0 || id >= SK_MAX_MENUS)
	{
		qvf_destroy_gui(gui);
		return false;
	}
	if(top >= 0)
		qvf_center_gui(gui, top, SK_SCREEN_HEIGHT);
	QVF_GUI *old = sk_menu[id];
	sk_menu[id] = gui;
	qvf_destroy_gui(old);
	return true;
}

bool sk_add_menu_item(
	QVF_GUI *gui, QVF_GUI_ELEMENT_PROC proc, const char *text, bool small, int y, int flags, const char *description)
{
	ALLEGRO_FONT **font = small ? &sk_font[SK_FONT_SMALL] : &sk_font[SK_FONT_MEDIUM];
	if(!qvf_add_gui_text_element(gui, proc, text, font, 320, y, SK_COLOR_BLACK, flags))
		return false;
	return !description || qvf_describe_last_gui_element(gui, description);
}

/* Input and drawing. */

static void add_sparkles(QVF_GUI *gui)
{
	int h = gui->hover_element;
	if(h < 0 || h >= gui->element_count || h == sk_last_item)
		return;
	QVF_GUI_ELEMENT *e = &gui->element[h];
	int tiles = element_tiles(e);
	int size = tile_size(e);
	float left = e->ox + gui->ox;
	if(e->flags & QVF_GUI_CENTRED)
		left = (int)(e->ox + gui->ox - tiles * size * 0.5f);
	for(int i = 0; i < tiles; i++)
		sk_add_particle(SK_PARTICLE_LIST_MENU, SK_PARTICLE_GLOW, sk_animation[SK_ANIMATION_PARTICLE], SK_COLOR_WHITE,
			left + i * size, e->oy + gui->oy, 0, size, 10 + 2 * i, 0);
}

static bool take_key(int key)
{
	bool down = qvf_key[key];
	qvf_key[key] = false;
	return down;
}

// Escape and Back take the menu's way back, its last selectable element
// (BACK, CANCEL, NO, CONTINUE and the like), whatever is lit and wherever the
// pointer rests: a player presses Escape to back out, never to have the item
// before the lit one (YES before NO) done.
static void take_way_back(QVF_GUI *gui)
{
	gui->hover_element = -1;
	qvf_select_previous_gui_element(gui);
	qvf_activate_selected_gui_element(gui, NULL);
	if((gui = current_menu()) != NULL)
		gui->hover_element = -1;
}

void sk_title_process_menu(void)
{
	QVF_GUI *gui = current_menu();
	if(!gui)
		return;
	sk_last_item = gui->hover_element;
	qvf_process_gui(gui, NULL);
	sk_process_particles(SK_PARTICLE_LIST_MENU);

	if((gui = current_menu()) == NULL)
		return;
	bool selectable = has_selectable(gui);
	if(take_key(ALLEGRO_KEY_UP) && selectable)
		qvf_select_previous_gui_element(gui);
	if(take_key(ALLEGRO_KEY_DOWN) && selectable)
		qvf_select_next_gui_element(gui);
	bool enter = take_key(ALLEGRO_KEY_ENTER);
	bool space = take_key(ALLEGRO_KEY_SPACE);
	if(enter || space)
		qvf_activate_selected_gui_element(gui, NULL);

	if((gui = current_menu()) == NULL)
		return;
	if(qvf_take_escape_or_back())
	{
		if(has_selectable(gui))
			take_way_back(gui);
		return;
	}
	add_sparkles(gui);
}

void sk_title_render_menu_line(const char *text)
{
	sk_draw_text(sk_font[SK_FONT_MEDIUM], SK_COLOR_WHITE, SK_COLOR_BLACK, SK_COLOR_SHADOW, 323, 448, 3, 3,
		SK_TEXT_CENTER | SK_TEXT_SHADOW | SK_TEXT_OUTLINE, text);
}

void sk_title_render_menu(void)
{
	QVF_GUI *gui = current_menu();
	if(!gui)
		return;
	qvf_render_gui(gui);
	sk_render_particles(SK_PARTICLE_LIST_MENU, SK_PARTICLE_GLOW);
	int h = gui->hover_element;
	if(h >= 0 && h < gui->element_count && gui->element[h].description)
		sk_title_render_menu_line(gui->element[h].description);
}

void sk_title_render_menu_dimmed(void)
{
	al_hold_bitmap_drawing(false);
	al_draw_filled_rectangle(0, 0, SK_SCREEN_WIDTH, SK_SCREEN_HEIGHT, SK_COLOR_DIM);
	al_hold_bitmap_drawing(true);
	sk_title_render_menu();
	al_hold_bitmap_drawing(false);
}

/* Start-up. */

bool sk_start_menus(void)
{
	sk_set_menu_driver();
	memset(sk_menu_ustr_buffer, 0, sizeof(sk_menu_ustr_buffer));
	sk_menu_ustr = al_ref_buffer(&sk_menu_ustr_info, sk_menu_ustr_buffer, 0);
	return sk_replace_menu(SK_MENU_NONE, qvf_create_gui(0, 0), true, -1);
}

void sk_title_show_result_menu(int id)
{
	// Closed meanwhile: the REALLY QUIT? prompt stays up, and its NO leads to
	// the result instead of the menu that waited for it.
	if(sk_current_menu == SK_MENU_MAIN_QUIT)
	{
		if(sk_menu[id])
			sk_last_menu = id;
		return;
	}
	sk_select_menu(id);
}
