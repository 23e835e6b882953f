// The letters of the game's menu tiles, drawn here as the game draws them,
// and a picture's tiles read against them.
#include "support/menu_letters.h"

#include <math.h>

#include <algorithm>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>

#include "assets.h"
#include "menu.h"
#include "qvf/gui.h"

namespace
{

/* The letters a tile can show. */

// A tile's letter as the game draws it on a tile `size` across: how much of
// each pixel of the tile it covers, row by row. `source` is the caption's
// bytes that make the tile (a character, or an escape pair such as "\|").
typedef struct GLYPH
{
	int size;
	std::string source;
	std::vector<float> ink;
	std::vector<std::pair<int, float>> marks; // the pixels it covers, by index
	bool blank;
} GLYPH;

std::vector<GLYPH> glyphs;

int find_glyph(int size, const std::string &source)
{
	for(size_t i = 0; i < glyphs.size(); i++)
		if(glyphs[i].size == size && glyphs[i].source == source)
			return (int)i;
	return -1;
}

// Draws one tile's letter through the game's own element drawing, its tile
// left out, in white on nothing, and keeps what it covers. The game's fonts
// must be in sk_font.
void draw_glyph(int size, const std::string &source)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	ALLEGRO_FONT **font = size == SK_MENU_SMALL_TILE ? &sk_font[SK_FONT_SMALL] : &sk_font[SK_FONT_MEDIUM];
	ALLEGRO_BITMAP *target = al_create_bitmap(size, size);
	if(!gui || !target
		|| !qvf_add_gui_text_element(gui, NULL, source.c_str(), font, 0, 0, al_map_rgb(255, 255, 255), 0))
	{
		qvf_destroy_gui(gui);
		al_destroy_bitmap(target);
		return;
	}
	ALLEGRO_BITMAP *tile = sk_bitmap[SK_BITMAP_TILE], *before = al_get_target_bitmap();
	sk_bitmap[SK_BITMAP_TILE] = NULL;
	al_set_target_bitmap(target);
	al_clear_to_color(al_map_rgba(0, 0, 0, 0));
	sk_menu_render_element(gui, 0, true);
	sk_bitmap[SK_BITMAP_TILE] = tile;
	GLYPH glyph = { size, source, std::vector<float>((size_t)size * size), {}, true };
	for(int y = 0; y < size; y++)
		for(int x = 0; x < size; x++)
		{
			float r, g, b, a;
			al_unmap_rgba_f(al_get_pixel(target, x, y), &r, &g, &b, &a);
			glyph.ink[(size_t)y * size + x] = a;
			if(a > 0.01f)
				glyph.marks.push_back({ y * size + x, a });
			glyph.blank = glyph.blank && a < 0.05f;
		}
	al_set_target_bitmap(before);
	al_destroy_bitmap(target);
	qvf_destroy_gui(gui);
	glyphs.push_back(glyph);
}

void learn_caption(int size, const std::string &caption)
{
	for(const std::string &source : menu_letters_tiles(caption))
		if(find_glyph(size, source) < 0)
			draw_glyph(size, source);
}

// Every printable character and every escape a caption can hold, on both
// tile sizes.
void learn_alphabet(void)
{
	for(int size : { SK_MENU_SMALL_TILE, SK_MENU_BIG_TILE })
	{
		std::string all;
		for(char c = ' '; c <= '~'; c++)
			all += c == '\\' ? std::string("\\\\") : std::string(1, c);
		all += "\\+\\-\\.\\>\\|\\_";
		learn_caption(size, all);
	}
}

// The fonts put into sk_font, and what sk_font held before.
ALLEGRO_FONT *kept_fonts[2], *own_fonts[2];

} // namespace

bool menu_letters_open(void)
{
	kept_fonts[0] = sk_font[SK_FONT_MEDIUM];
	kept_fonts[1] = sk_font[SK_FONT_SMALL];
	own_fonts[0] = own_fonts[1] = NULL;
	if(!al_init_font_addon() || !al_init_ttf_addon())
		return false;
	const char *file = SKIMTILE_BINARY_DIR "/data/fonts/teen.ttf";
	int flags = al_get_new_bitmap_flags();
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP | ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
	own_fonts[0] = sk_font[SK_FONT_MEDIUM] = al_load_ttf_font(file, 24, 0);
	own_fonts[1] = sk_font[SK_FONT_SMALL] = al_load_ttf_font(file, 14, 0);
	al_set_new_bitmap_flags(flags);
	return own_fonts[0] && own_fonts[1];
}

void menu_letters_close(void)
{
	sk_font[SK_FONT_MEDIUM] = kept_fonts[0];
	sk_font[SK_FONT_SMALL] = kept_fonts[1];
	for(ALLEGRO_FONT *&font : own_fonts)
	{
		if(font)
			al_destroy_font(font);
		font = NULL;
	}
}

std::vector<std::string> menu_letters_tiles(const std::string &caption)
{
	std::vector<std::string> tiles;
	int count = sk_menu_get_element_characters(caption.c_str());
	for(int k = 0, from = 0; k < count; k++)
	{
		int to = sk_menu_get_element_prefix_size(caption.c_str(), k + 1);
		tiles.push_back(caption.substr(from, to - from));
		from = to;
	}
	return tiles;
}

void menu_letters_learn(int size, const std::string &caption)
{
	int flags = al_get_new_bitmap_flags();
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	if(glyphs.empty())
		learn_alphabet();
	learn_caption(size, caption);
	al_set_new_bitmap_flags(flags);
}

namespace
{

float luminance(uint32_t p)
{
	return ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3.0f;
}

/* Reading a tile. */

// The part of a tile that its letter may cover: inside its rim and above its
// lower edge's shading.
const int RIM = 2, LOWER_EDGE = 4;

bool covered_part(int x, int y, int size)
{
	return x >= RIM && x < size - RIM && y >= RIM && y < size - LOWER_EDGE;
}

// The face of a tile in full light is well above this brightness, and the
// ink of its letters well away from it; a tile that is fading in or out is
// not read.
const float LEAST_FACE = 75, LEAST_CONTRAST = 40;

// Ink this faint counts for none: the face's own shading.
const float FAINT = 0.15f;

// A tile reads as a letter when its ink is like that letter's, at the
// letter's place or a pixel off it, and like no other letter more; as a blank
// tile when next to none of it is as dark as a letter's strokes (what lies
// under a tile shows faintly through it: a board's letters under a menu over
// play).
const float LEAST_LIKENESS = 0.6f, STROKE = 0.5f, MOST_BLANK_STROKES = 0.01f;
// Letters this close in likeness are too alike to be told apart on a tile
// with something showing through it ("l" and "f" of the small font); no
// caption differs from another by such a letter alone.
const float CLOSE = 0.02f;

// Sees the tile `size` across with its top left at virtual (left, top); a
// window larger than the screen is averaged down to it.
void see_tile(const WINDOW_SHOT &shot, int left, int top, int size, bool white, MENU_TILE_SEEN *seen)
{
	float scale = window_shot_scale(&shot);
	int n = scale > 1 ? (int)ceilf(scale) : 1;
	std::vector<float> light((size_t)size * size), inner;
	for(int y = 0; y < size; y++)
		for(int x = 0; x < size; x++)
		{
			float sum = 0;
			for(int j = 0; j < n; j++)
				for(int i = 0; i < n; i++)
					sum += luminance(window_shot_at(&shot, left + x + (i + 0.5f) / n, top + y + (j + 0.5f) / n));
			float l = light[(size_t)y * size + x] = sum / (n * n);
			if(covered_part(x, y, size))
				inner.push_back(l);
		}
	// The face is what most of the tile shows: letters cover far less of it.
	std::sort(inner.begin(), inner.end());
	float face = inner[(size_t)(inner.size() * (white ? 0.3f : 0.7f))], letters = white ? 255 : 0;
	*seen = MENU_TILE_SEEN{ face >= LEAST_FACE && fabsf(letters - face) >= LEAST_CONTRAST, {}, 0, 0, 0, 0 };
	if(!seen->shown)
		return;
	seen->ink.assign(light.size(), 0);
	for(int y = 0; y < size; y++)
		for(int x = 0; x < size; x++)
		{
			float a = (light[(size_t)y * size + x] - face) / (letters - face);
			a = a < FAINT ? 0 : a > 1 ? 1 : (a - FAINT) / (1 - FAINT);
			seen->ink[(size_t)y * size + x] = a;
			if(!covered_part(x, y, size))
				continue;
			seen->n++;
			seen->sum += a;
			seen->squares += a * a;
			seen->strokes += a > STROKE;
		}
}

const MENU_TILE_SEEN &tile_at(MENU_READING *reading, int left, int top, int size, bool white)
{
	std::vector<int> key = { left, top, size, white };
	auto known = reading->tiles.find(key);
	if(known != reading->tiles.end())
		return known->second;
	MENU_TILE_SEEN &seen = reading->tiles[key];
	see_tile(*reading->shot, left, top, size, white, &seen);
	return seen;
}

// How alike a tile's ink is to a letter moved by (dx, dy): their correlation
// over the part of the tile a letter may cover, -1 to 1 (0 when either is
// blank there).
float likeness(const MENU_TILE_SEEN &tile, const GLYPH &glyph, int dx, int dy)
{
	int size = glyph.size;
	double sum = 0, squares = 0, both = 0;
	for(const std::pair<int, float> &mark : glyph.marks)
	{
		int x = mark.first % size + dx, y = mark.first / size + dy;
		if(!covered_part(x, y, size))
			continue;
		sum += mark.second;
		squares += mark.second * mark.second;
		both += tile.ink[(size_t)y * size + x] * mark.second;
	}
	double n = tile.n, spread = (n * tile.squares - tile.sum * tile.sum) * (n * squares - sum * sum);
	return spread > 1e-9 ? (float)((n * both - tile.sum * sum) / sqrt(spread)) : 0;
}

// How alike the ink is to the letter at its best place, a pixel off at most;
// that place kept.
float best_likeness(const MENU_TILE_SEEN &tile, const GLYPH &glyph, int *best_dx, int *best_dy)
{
	float best = -1;
	for(int dy = -1; dy <= 1; dy++)
		for(int dx = -1; dx <= 1; dx++)
		{
			float l = likeness(tile, glyph, dx, dy);
			if(l > best)
			{
				best = l;
				*best_dx = dx;
				*best_dy = dy;
			}
		}
	return best;
}

// Whether the tile reads as letter `expected`; with `against_others`, also
// as no other letter of its size: none fits it better, at that letter's
// place or at its own.
bool reads_as(const MENU_TILE_SEEN &tile, int expected, bool against_others)
{
	const GLYPH &glyph = glyphs[expected];
	if(!tile.shown)
		return false;
	if(glyph.blank)
		return tile.strokes <= MOST_BLANK_STROKES * tile.n;
	int dx = 0, dy = 0;
	float own = best_likeness(tile, glyph, &dx, &dy);
	if(own < LEAST_LIKENESS)
		return false;
	for(size_t i = 0; against_others && i < glyphs.size(); i++)
	{
		const GLYPH &other = glyphs[i];
		if((int)i == expected || other.size != glyph.size || other.blank || other.ink == glyph.ink)
			continue;
		if(likeness(tile, other, dx, dy) > own + CLOSE || likeness(tile, other, 0, 0) > own + CLOSE)
			return false;
	}
	return true;
}

bool letter_reads(MENU_READING *reading, int left, int top, int size, bool white, int glyph, bool against_others)
{
	std::vector<int> key = { left, top, size, white, glyph, against_others };
	auto known = reading->letters.find(key);
	if(known != reading->letters.end())
		return known->second;
	return reading->letters[key] = reads_as(tile_at(reading, left, top, size, white), glyph, against_others);
}

} // namespace

bool menu_letters_read(
	MENU_READING *reading, const std::string &caption, int size, int left, int top, bool white, bool against_others)
{
	std::vector<std::string> tiles = menu_letters_tiles(caption);
	for(size_t k = 0; k < tiles.size(); k++)
	{
		int glyph = find_glyph(size, tiles[k]);
		if(glyph < 0 || !letter_reads(reading, left + (int)k * size, top, size, white, glyph, against_others))
			return false;
	}
	return !tiles.empty();
}
