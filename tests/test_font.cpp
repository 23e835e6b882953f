// The framework font: measuring, word wrapping, generation from a TrueType
// file, the image + INI pair and drawing. None of these needs a display.
#include "qvf/font.h"
#include "qvf/file.h"
#include "qvf/qvf.h"
#include "qvf/view.h"
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include "support/locale.h"
#include "support/resources.h"
#include "support/skip.h"

namespace
{

// The tests that generate from this file fail, rather than skip, where it is not installed.
// Expected sizes are measured from it at run time.
const char *ttf_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Font : public ::testing::Test
{
  protected:
	// A fatal failure inside a helper only leaves that helper; the wrapper passes it on so that
	// the set-up stops too.
	static void SetUpTestSuite() { ASSERT_NO_FATAL_FAILURE(start_resource_addons()); }
	// The names are fixed, so each test needs file names of its own in the build directory.
	std::string temp(const char *name) { return std::string(SKIMTILE_BINARY_DIR) + "/" + name; }
};

// A font without page whose glyphs are all `width` wide (the space `space` wide).
QVF_FONT fixed_font(int width, int space, float adjust)
{
	QVF_FONT font;
	// Page and glyph bitmaps are null, so such a font serves for measuring and wrapping but not
	// for drawing.
	memset(&font, 0, sizeof(font));
	for(int i = 0; i < 256; i++)
	{
		font.glyph[i].width = width;
		font.glyph[i].height = 12;
	}
	// Glyphs are indexed by unsigned byte. Where char is signed, a byte above 127 would otherwise
	// be a negative index.
	font.glyph[(unsigned char)' '].width = space;
	font.adjust = adjust;
	font.scale = 1.0f;
	return font;
}

// A glyph counts its width less `adjust`, and twice `adjust` is added once at the end: "AB" is 6 +
// 8 + 2 = 16. Scale 2 doubles the glyph part only, 28 + 2 = 30, while the line height is scaled
// whole: (12 - 2) * 2 = 20.
TEST_F(Font, MeasuringText)
{
	QVF_FONT font = fixed_font(10, 4, 1.0f);
	font.glyph[(unsigned char)'A'].width = 7;
	font.glyph[(unsigned char)'B'].width = 9;
	EXPECT_FLOAT_EQ(qvf_get_text_width(&font, ""), 2.0f);
	EXPECT_FLOAT_EQ(qvf_get_text_width(&font, "AB"), (7 - 1) + (9 - 1) + 2.0f);
	EXPECT_FLOAT_EQ(qvf_get_font_line_height(&font), 12 - 2.0f);
	font.scale = 2.0f;
	EXPECT_FLOAT_EQ(qvf_get_text_width(&font, "AB"), 2 * ((7 - 1) + (9 - 1)) + 2.0f);
	EXPECT_FLOAT_EQ(qvf_get_font_line_height(&font), 20.0f);
	// Bytes above 127 pick their own glyph.
	font.glyph[200].width = 31;
	font.scale = 1.0f;
	EXPECT_FLOAT_EQ(qvf_get_text_width(&font, "\xC8"), 30 + 2.0f);
}

// Joins the lines with a bar, so an empty last line still shows: "abc\n|" is two lines, the first
// ending in its line feed.
std::string joined(const QVF_TEXT_LINE_DATA &lines)
{
	std::string s;
	for(int i = 0; i < lines.count; i++)
		s += std::string(i ? "|" : "") + lines.line[i];
	return s;
}

TEST_F(Font, WordWrapping)
{
	// Glyphs 10 wide, spaces 10 wide: a line of width 100 holds 9 characters.
	QVF_FONT font = fixed_font(10, 10, 0.0f);
	// The space at a break is dropped, while a line feed stays at the end of its line and opens a
	// new one even when no text follows. Nine glyphs make 90 and fit; a tenth would reach 100 and
	// does not.
	struct
	{
		float width, tab;
		const char *text;
		int count;
		const char *lines;
	} cases[] = {
		{ 100, 10, "", 0, "" },
		{ 100, 10, "abc def", 1, "abc def" },
		{ 100, 10, "abcd efghij", 2, "abcd|efghij" },
		{ 100, 10, "abcd efg hi", 2, "abcd efg|hi" },
		{ 100, 10, "abcdefghi jk", 2, "abcdefghi|jk" },
		{ 100, 0, "aa bb cc dd ee ff", 2, "aa bb cc|dd ee ff" },
		{ 100, 10, "abc\n", 2, "abc\n|" },
		{ 100, 10, "ab\ncd\n\nef", 4, "ab\n|cd\n|\n|ef" },
		// The indent narrows every line after the first.
		{ 100, 20, "aaaa bbbbbbb cc", 3, "aaaa|bbbbbbb|cc" },
		// A word longer than the line ends the wrapping with the rest of the text.
		{ 100, 10, "ab abcdefghijkl mn", 2, "ab|abcdefghijkl mn" },
		{ 100, 10, "abcdefghijklmnop", 1, "abcdefghijklmnop" },
		// An indent wider than the line ends it after the first line.
		{ 100, 200, "abc def ghi jkl", 2, "abc def|ghi jkl" },
	};
	for(const auto &c : cases)
	{
		// Left unset on purpose of the check: whatever is compared below must have been filled in
		// by the call.
		QVF_TEXT_LINE_DATA lines;
		qvf_create_text_line_data(&lines, &font, c.width, c.tab, c.text);
		// The record points at the font itself, so the font must outlive it.
		EXPECT_EQ(lines.font, &font);
		EXPECT_FLOAT_EQ(lines.tab, c.tab);
		EXPECT_EQ(lines.count, c.count) << c.text;
		EXPECT_EQ(joined(lines), c.lines) << c.text;
	}
}

TEST_F(Font, WordWrappingStaysInsideTheRecord)
{
	QVF_FONT font = fixed_font(10, 10, 0.0f);
	QVF_TEXT_LINE_DATA lines;
	// More lines than the record holds.
	std::string many;
	// Width 60 takes "ab cd", which is 50, and no further word, so the text asks for about a
	// hundred lines. The count must stop at the limit.
	for(int i = 0; i < 100; i++)
		many += "ab cd ";
	qvf_create_text_line_data(&lines, &font, 60, 0, many.c_str());
	EXPECT_EQ(lines.count, QVF_TEXT_MAX_LINES);
	// Each feed ends a line without any width being used up, so the limit has to hold on this way
	// through the wrapping as well.
	std::string feeds(200, '\n');
	qvf_create_text_line_data(&lines, &font, 60, 0, feeds.c_str());
	EXPECT_EQ(lines.count, QVF_TEXT_MAX_LINES);
	// Glyphs of no width never fill a line, but a line holds 255 bytes.
	QVF_FONT thin = fixed_font(0, 0, 0.0f);
	std::string words;
	for(int i = 0; i < 200; i++)
		words += "abc ";
	qvf_create_text_line_data(&lines, &thin, 100, 0, words.c_str());
	ASSERT_GE(lines.count, 3);
	for(int i = 0; i < lines.count; i++)
		EXPECT_LE(strlen(lines.line[i]), 255u);
	// A single word of 1000 bytes has no place to break: it becomes one line cut at 255, and the
	// rest is lost.
	std::string word(1000, 'x');
	qvf_create_text_line_data(&lines, &thin, 100, 0, word.c_str());
	EXPECT_EQ(lines.count, 1);
	EXPECT_EQ(strlen(lines.line[0]), 255u);
	// A single glyph wider than the line.
	qvf_create_text_line_data(&lines, &font, 5, 0, "ab cd");
	// The first glyph is 10 wide against a line of 5, so no break can help and the whole text
	// stays in one line.
	EXPECT_EQ(lines.count, 1);
	EXPECT_STREQ(lines.line[0], "ab cd");
}

TEST_F(Font, GeneratedGlyphCells)
{
	ALLEGRO_FONT *ttf = al_load_ttf_font(ttf_path, 20, 0);
	ALLEGRO_FONT *half = al_load_ttf_font(ttf_path, 10, 0);
	ASSERT_NE(ttf, nullptr);
	int line = al_get_font_line_height(ttf);
	for(int outline : { 0, QVF_FONT_OUTLINE })
	{
		QVF_FONT *font = qvf_generate_font(ttf_path, 20, outline);
		ASSERT_NE(font, nullptr);
		// An outlined cell is two pixels larger than the measured text each way, a plain one a
		// pixel smaller: a glyph 14 wide gets 16 or 13.
		int grow = outline ? 2 : -1;
		EXPECT_FLOAT_EQ(font->adjust, outline ? 1.0f : 0.0f);
		EXPECT_FLOAT_EQ(font->scale, 1.0f);
		for(const char *s : { "A", "m", "W", "0", " " })
		{
			const QVF_GLYPH &g = font->glyph[(unsigned char)s[0]];
			EXPECT_EQ(g.width, al_get_text_width(ttf, s) + grow) << s;
			EXPECT_EQ(g.height, line + grow) << s;
			ASSERT_NE(g.bitmap, nullptr);
			EXPECT_EQ(al_get_bitmap_width(g.bitmap), g.width);
		}
		// Byte 179 is no character of the font: a half-size three stands in.
		EXPECT_EQ(font->glyph[179].width, al_get_text_width(half, "3") + grow);
		EXPECT_EQ(font->glyph[179].height, al_get_font_line_height(half) + grow);
		// The page is square, so its width bounds the rows as well as the columns.
		int page = al_get_bitmap_width(font->page);
		for(int i = 0; i < 256; i++)
		{
			const QVF_GLYPH &g = font->glyph[i];
			ASSERT_NE(g.bitmap, nullptr) << i;
			EXPECT_GE(g.x, 0);
			// The pixel taken off a plain cell must not make the width of an empty glyph -1.
			EXPECT_GE(g.width, 0);
			EXPECT_LE(g.x + g.width, page);
			EXPECT_LE(g.y + g.height, page);
		}
		// With the outline the two added pixels and twice the adjust of 1 cancel out, which gives
		// the line height of the source font; without it the result is one less.
		EXPECT_FLOAT_EQ(qvf_get_font_line_height(font), line + grow - 2 * font->adjust);
		qvf_destroy_font(font);
	}
	al_destroy_font(half);
	al_destroy_font(ttf);
}

// Counts each pair once. Cells that only touch do not count: one at x 0 with width 4 ends where
// one at x 4 begins, and 4 < 4 is false.
int overlapping_cells(const QVF_FONT *font)
{
	int overlaps = 0;
	for(int i = 0; i < 256; i++)
		for(int j = i + 1; j < 256; j++)
		{
			const QVF_GLYPH &a = font->glyph[i], &b = font->glyph[j];
			if(a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height)
				overlaps++;
		}
	return overlaps;
}

TEST_F(Font, GlyphCellsNeverOverlap)
{
	// No two cells share a pixel, so no glyph shows part of another (the
	// half-size three starts a row at 24 pixels with the outline).
	for(int size : { 12, 20, 24, 32, 40 })
		for(int outline : { 0, QVF_FONT_OUTLINE })
		{
			QVF_FONT *font = qvf_generate_font(ttf_path, size, outline);
			ASSERT_NE(font, nullptr);
			EXPECT_EQ(overlapping_cells(font), 0) << size << " " << outline;
			qvf_destroy_font(font);
		}
}

TEST_F(Font, ABigFontGetsABiggerPage)
{
	QVF_FONT *font = qvf_generate_font(ttf_path, 40, QVF_FONT_OUTLINE);
	ASSERT_NE(font, nullptr);
	int page = al_get_bitmap_width(font->page);
	EXPECT_GE(page, 512);
	EXPECT_EQ(al_get_bitmap_height(font->page), page);
	for(int i = 0; i < 256; i++)
	{
		ASSERT_NE(font->glyph[i].bitmap, nullptr);
		// The glyphs are parts of the one page and have no pixels of their own, so they are usable
		// only as long as the page exists.
		EXPECT_EQ(al_get_parent_bitmap(font->glyph[i].bitmap), font->page);
		EXPECT_LE(font->glyph[i].y + font->glyph[i].height, page);
	}
	qvf_destroy_font(font);
}

TEST_F(Font, MissingSourceFont)
{
	// One capture spans both calls, so the message must appear once for each of them. The load
	// after it is checked for its result only.
	testing::internal::CaptureStdout();
	EXPECT_EQ(qvf_generate_font("/nonexistent-folder/none.ttf", 20, 0), nullptr);
	EXPECT_EQ(qvf_generate_font("/nonexistent-folder/none.png", 20, 0), nullptr);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "font did not load\nfont did not load\n");
	EXPECT_EQ(qvf_load_font("/nonexistent-folder/none.png"), nullptr);
}

// Takes two fonts that should be equal and compares cells, measuring, wrapping and page pixels.
// Most checks let the comparison go on; the line counts and page widths are asserted, because the
// loops behind them index both fonts by one bound.
void expect_same_font(QVF_FONT *a, QVF_FONT *b)
{
	EXPECT_FLOAT_EQ(a->adjust, b->adjust);
	EXPECT_FLOAT_EQ(a->scale, b->scale);
	for(int i = 0; i < 256; i++)
	{
		EXPECT_EQ(a->glyph[i].x, b->glyph[i].x);
		EXPECT_EQ(a->glyph[i].y, b->glyph[i].y);
		EXPECT_EQ(a->glyph[i].width, b->glyph[i].width);
		EXPECT_EQ(a->glyph[i].height, b->glyph[i].height);
	}
	const char *text = "The quick brown fox jumps over the lazy dog, twice: 0123456789!";
	EXPECT_FLOAT_EQ(qvf_get_text_width(a, text), qvf_get_text_width(b, text));
	QVF_TEXT_LINE_DATA la, lb;
	qvf_create_text_line_data(&la, a, 150, 12, text);
	qvf_create_text_line_data(&lb, b, 150, 12, text);
	// More than two lines make sure that the text really wrapped, indent included.
	ASSERT_GT(la.count, 2);
	ASSERT_EQ(la.count, lb.count);
	for(int i = 0; i < la.count; i++)
		EXPECT_STREQ(la.line[i], lb.line[i]);
	// The page comes back as it was drawn, edges included.
	int w = al_get_bitmap_width(a->page);
	ASSERT_EQ(al_get_bitmap_width(b->page), w);
	// Only the largest difference is kept, so a wrong page gives one failure and not one for each
	// channel. Every third row is looked at, over its full width; `w` serves as the height because
	// pages are square.
	int worst = 0;
	for(int y = 0; y < w; y += 3)
		for(int x = 0; x < w; x++)
		{
			unsigned char p[4], q[4];
			al_unmap_rgba(al_get_pixel(a->page, x, y), &p[0], &p[1], &p[2], &p[3]);
			al_unmap_rgba(al_get_pixel(b->page, x, y), &q[0], &q[1], &q[2], &q[3]);
			for(int c = 0; c < 4; c++)
				worst = std::max(worst, abs(p[c] - q[c]));
		}
	// Soft edges are partly transparent, and converting their colours for the PNG and back may
	// round by one.
	EXPECT_LE(worst, 1);
}

std::string read_file(const std::string &path)
{
	std::string s;
	FILE *f = fopen(path.c_str(), "rb");
	if(!f)
		return s;
	// An int, so that the end of the file stays distinct from a byte 0xFF. A file that cannot be
	// opened reads as empty text, in which the searches of the tests find nothing.
	int c;
	while((c = fgetc(f)) != EOF)
		s += (char)c;
	fclose(f);
	return s;
}

TEST_F(Font, SaveAndLoad)
{
	for(int outline : { 0, QVF_FONT_OUTLINE })
	{
		QVF_FONT *font = qvf_generate_font(ttf_path, 18, outline);
		ASSERT_NE(font, nullptr);
		// Only the image name is handed to the save; the INI must appear beside it under the same
		// base name.
		std::string png = temp("test_font_saved.png"), ini = temp("test_font_saved.ini");
		ASSERT_TRUE(qvf_save_font(font, png.c_str()));
		std::string text = read_file(ini);
		EXPECT_EQ(text.find("[Settings]"), 0u);
		EXPECT_NE(text.find(outline ? "adjust=1.000000" : "adjust=0.000000"), std::string::npos);
		EXPECT_NE(text.find("scale=1.000000"), std::string::npos);
		EXPECT_LT(text.find("[glyph 0]"), text.find("[glyph 1]"));
		// The sections stand in order of number. Sorted as text, 255 would come before 9.
		EXPECT_LT(text.find("[glyph 9]"), text.find("[glyph 255]"));
		QVF_FONT *loaded = qvf_load_font(png.c_str());
		ASSERT_NE(loaded, nullptr);
		expect_same_font(font, loaded);
		qvf_destroy_font(loaded);
		qvf_destroy_font(font);
		// Both files go before the next round, so that it cannot load what this one left behind.
		remove(png.c_str());
		remove(ini.c_str());
	}
	QVF_FONT *font = qvf_generate_font(ttf_path, 12, 0);
	EXPECT_FALSE(qvf_save_font(font, "/nonexistent-folder/font.png"));
	qvf_destroy_font(font);
}

TEST_F(Font, SaveAndLoadUnderACommaDecimalLocale)
{
	if(use_comma_decimal_locale().empty())
		SKIP_TEST() << "no comma-decimal locale installed (Debian package locales-all)";
	QVF_FONT *font = qvf_generate_font(ttf_path, 16, QVF_FONT_OUTLINE);
	ASSERT_NE(font, nullptr);
	// A scale with a fraction makes a wrong decimal mark matter: "1,500000" would be read as 1.
	font->scale = 1.5f;
	std::string png = temp("test_font_locale.png"), ini = temp("test_font_locale.ini");
	ASSERT_TRUE(qvf_save_font(font, png.c_str()));
	std::string text = read_file(ini);
	EXPECT_NE(text.find("adjust=1.000000"), std::string::npos);
	EXPECT_NE(text.find("scale=1.500000"), std::string::npos);
	QVF_FONT *loaded = qvf_load_font(png.c_str());
	ASSERT_NE(loaded, nullptr);
	expect_same_font(font, loaded);
	qvf_destroy_font(loaded);
	qvf_destroy_font(font);
	remove(png.c_str());
	remove(ini.c_str());
	restore_c_locale();
}

// Works on a config in memory, without any image: 256 equal cells of 3 by 4 at (1, 2) on a page of
// 16 by 16. That they all lie on top of each other is accepted; each must merely fit the page.
TEST_F(Font, CompanionIniChecks)
{
	QVF_FONT font;
	ALLEGRO_CONFIG *config = al_create_config();
	char section[32];
	for(int i = 0; i < 256; i++)
	{
		snprintf(section, sizeof(section), "glyph %d", i);
		al_set_config_value(config, section, "x", "1");
		al_set_config_value(config, section, "y", "2");
		al_set_config_value(config, section, "width", "3");
		al_set_config_value(config, section, "height", "4");
	}
	// Missing settings take the values of a plain font.
	ASSERT_TRUE(qvf_read_font_config(&font, config, 16, 16));
	EXPECT_FLOAT_EQ(font.adjust, 0.0f);
	EXPECT_FLOAT_EQ(font.scale, 1.0f);
	EXPECT_EQ(font.glyph[255].height, 4);
	al_set_config_value(config, "Settings", "adjust", "1.250000");
	// "nan" can be parsed as a number but is no usable scale. The plain value 1 takes its place
	// and the font is still accepted.
	al_set_config_value(config, "Settings", "scale", "nan");
	ASSERT_TRUE(qvf_read_font_config(&font, config, 16, 16));
	EXPECT_FLOAT_EQ(font.adjust, 1.25f);
	EXPECT_FLOAT_EQ(font.scale, 1.0f);
	struct
	{
		// Each pair breaks one cell of the valid config. x 14 + width 3 and y 2 + height 15 both
		// come to 17, one past the page; the last width does not fit in an int and must not wrap
		// round to a small number.
		const char *key, *value;
	} bad[] = {
		{ "x", "-1" },
		{ "width", "-3" },
		{ "x", "14" },
		{ "height", "15" },
		{ "width", "99999999999" },
	};
	for(const auto &b : bad)
	{
		al_set_config_value(config, "glyph 65", b.key, b.value);
		EXPECT_FALSE(qvf_read_font_config(&font, config, 16, 16)) << b.key << "=" << b.value;
		// Puts the valid value back, so that each refusal has a single cause.
		al_set_config_value(config, "glyph 65", b.key, b.key[0] == 'x' ? "1" : b.key[0] == 'w' ? "3" : "4");
	}
	// The config is whole again, so the refusal that follows comes from the removed key alone. A
	// glyph has no default to fall back on, unlike the settings.
	ASSERT_TRUE(qvf_read_font_config(&font, config, 16, 16));
	al_remove_config_key(config, "glyph 200", "y");
	EXPECT_FALSE(qvf_read_font_config(&font, config, 16, 16));
	al_destroy_config(config);
}

TEST_F(Font, LoadingRefusesABrokenCompanion)
{
	QVF_FONT *font = qvf_generate_font(ttf_path, 12, 0);
	ASSERT_NE(font, nullptr);
	std::string png = temp("test_font_broken.png"), ini = temp("test_font_broken.ini");
	ASSERT_TRUE(qvf_save_font(font, png.c_str()));
	// From here on the two files stand for the font, and the loads below depend on them alone.
	qvf_destroy_font(font);
	ALLEGRO_CONFIG *config = al_load_config_file(ini.c_str());
	ASSERT_NE(config, nullptr);
	al_set_config_value(config, "glyph 66", "width", "100000");
	ASSERT_TRUE(al_save_config_file(ini.c_str(), config));
	al_destroy_config(config);
	EXPECT_EQ(qvf_load_font(png.c_str()), nullptr);
	// With no INI at all the image is still there, but it does not load as a font by itself.
	remove(ini.c_str());
	EXPECT_EQ(qvf_load_font(png.c_str()), nullptr);
	remove(png.c_str());
}

TEST_F(Font, ColourKeyedImageBecomesAFont)
{
	// 95 cells of 3 by 5 in one row, magenta borders; each cell white with a
	// grey pixel and a yellow one.
	int w = 1 + 95 * 4, h = 7;
	ALLEGRO_BITMAP *image = al_create_bitmap(w, h);
	al_set_target_bitmap(image);
	al_clear_to_color(al_map_rgb(255, 0, 255));
	for(int i = 0; i < 95; i++)
	{
		// Cell 0 covers columns 1 to 3 and column 4 is border again. The cells stand for the
		// printable characters from the space on, so 'A' is cell 33 and starts at column 133.
		int x0 = 1 + i * 4;
		for(int y = 1; y < 6; y++)
			for(int x = x0; x < x0 + 3; x++)
				al_put_pixel(x, y, al_map_rgb(255, 255, 255));
		// Red differs from green and blue here, so the drawn pixel shows which channel counts: red
		// 100 comes back as 100 in the colours and in the opacity, a white that is partly
		// transparent. The yellow pixel beside it must keep its colour.
		al_put_pixel(x0, 1, al_map_rgb(100, 50, 50));
		al_put_pixel(x0 + 1, 1, al_map_rgb(255, 255, 0));
	}
	al_set_target_bitmap(NULL);
	std::string path = temp("test_font_keyed.png");
	ASSERT_TRUE(al_save_bitmap(path.c_str(), image));
	al_destroy_bitmap(image);
	ALLEGRO_FONT *font = qvf_load_bitmap_font(path.c_str());
	ASSERT_NE(font, nullptr);
	EXPECT_EQ(al_get_text_width(font, "A"), 3);
	EXPECT_EQ(al_get_font_line_height(font), 5);
	ALLEGRO_BITMAP *canvas = al_create_bitmap(8, 8);
	al_set_target_bitmap(canvas);
	al_clear_to_color(al_map_rgba(0, 0, 0, 0));
	al_draw_text(font, al_map_rgb(255, 255, 255), 0, 0, 0, "A");
	unsigned char r, g, b, a;
	al_unmap_rgba(al_get_pixel(canvas, 0, 0), &r, &g, &b, &a);
	EXPECT_EQ(r, 100);
	EXPECT_EQ(g, 100);
	EXPECT_EQ(a, 100);
	al_unmap_rgba(al_get_pixel(canvas, 1, 0), &r, &g, &b, &a);
	EXPECT_EQ(r, 255);
	EXPECT_EQ(b, 0);
	al_set_target_bitmap(NULL);
	al_destroy_bitmap(canvas);
	al_destroy_font(font);
	QVF_FONT *generated = qvf_generate_font(path.c_str(), 10, 0);
	ASSERT_NE(generated, nullptr);
	// The size 10 does not stretch the image: the cell is the 3 columns less the pixel taken off a
	// plain cell.
	EXPECT_EQ(generated->glyph[(unsigned char)'A'].width, 3 - 1);
	qvf_destroy_font(generated);
	remove(path.c_str());
	EXPECT_EQ(qvf_load_bitmap_font(path.c_str()), nullptr);
}

// Draws into a memory bitmap through a plain 64 by 32 view.
class FontDrawing : public Font
{
  protected:
	// The tests draw on `target` and read it back. `page` is the one white cell that all the
	// glyphs share.
	ALLEGRO_BITMAP *target = nullptr, *page = nullptr;
	QVF_VIEW *view = nullptr;
	QVF_FONT font;
	void SetUp() override
	{
		// The virtual display, the view and the target all have the same size, so a text
		// coordinate is also a pixel coordinate in row().
		qvf_virtual_display_width = 64;
		qvf_virtual_display_height = 32;
		target = al_create_bitmap(64, 32);
		al_set_target_bitmap(target);
		al_clear_to_color(al_map_rgba(0, 0, 0, 0));
		view = qvf_create_view(0, 0, 64, 32, 32, 16, 0);
		qvf_default_view = view;
		qvf_select_view(NULL);
		// Every glyph a solid 4 by 6 cell; overlap 1.
		page = al_create_bitmap(4, 6);
		al_set_target_bitmap(page);
		al_clear_to_color(al_map_rgb(255, 255, 255));
		// Drawing goes to the current target, so it must be back on `target` before a test starts;
		// clear() relies on this too.
		al_set_target_bitmap(target);
		memset(&font, 0, sizeof(font));
		font.page = page;
		font.adjust = 1.0f;
		font.scale = 1.0f;
		for(int i = 0; i < 256; i++)
			font.glyph[i] = { al_create_sub_bitmap(page, 0, 0, 4, 6), 0, 0, 4, 6 };
	}
	void TearDown() override
	{
		// The font was put together by hand and is taken apart by hand: first the glyphs, which
		// are parts of the page, then the page. The current target and the default view are unset
		// before what they point to is destroyed.
		for(int i = 0; i < 256; i++)
			al_destroy_bitmap(font.glyph[i].bitmap);
		al_set_target_bitmap(NULL);
		qvf_default_view = NULL;
		qvf_destroy_view(view);
		al_destroy_bitmap(page);
		al_destroy_bitmap(target);
	}
	// One row as text, the left 32 of the 64 columns. Only opacity counts, so colour mistakes do
	// not show here.
	std::string row(int y)
	{
		std::string s;
		for(int x = 0; x < 32; x++)
		{
			unsigned char r, g, b, a;
			al_unmap_rgba(al_get_pixel(target, x, y), &r, &g, &b, &a);
			s += a ? '#' : '.';
		}
		return s;
	}
	void clear() { al_clear_to_color(al_map_rgba(0, 0, 0, 0)); }
};

TEST_F(FontDrawing, PenAndAlignment)
{
	ALLEGRO_COLOR white = al_map_rgb(255, 255, 255);
	// Two glyphs overlapping by one, starting one left of x and one higher.
	qvf_draw_text(&font, white, 10, 10, 0, 0, 0, 0, "AB");
	// The pen starts at 9 and moves 4 - 1 = 3 for each glyph: 'A' covers columns 9 to 12 and 'B'
	// 12 to 15, seven in all. The rows are 9 to 14.
	EXPECT_EQ(row(9), ".........#######................");
	EXPECT_EQ(row(14), row(9));
	EXPECT_EQ(row(15), std::string(32, '.'));
	EXPECT_EQ(row(8), std::string(32, '.'));
	// A line feed draws nothing and keeps the pen.
	clear();
	qvf_draw_text(&font, white, 10, 10, 0, 0, 0, 0, "A\nB");
	EXPECT_EQ(row(9), ".........#######................");
	// Width of "AB" is 8: centred on 20 starts at 20 - 1 - 4.
	clear();
	qvf_draw_text(&font, white, 20, 10, 0, 0, 0, QVF_FONT_ALIGN_CENTER, "AB");
	EXPECT_EQ(row(9), "...............#######..........");
	clear();
	qvf_draw_text(&font, white, 20, 10, 0, 0, 0, QVF_FONT_ALIGN_RIGHT, "AB");
	// Right alignment takes the whole width of 8 off: 20 - 1 - 8 = 11.
	EXPECT_EQ(row(9), "...........#######..............");
	clear();
	qvf_draw_textf(&font, white, 10, 10, 0, 0, 0, 0, "%d", 42);
	// Every glyph is the same solid cell, so "42" must look just like "AB".
	EXPECT_EQ(row(9), ".........#######................");
	clear();
	qvf_draw_text(&font, white, 10, 10, 0, 0, 0, 0, "");
	EXPECT_EQ(row(9), std::string(32, '.'));
}

TEST_F(FontDrawing, WrappedTextIndentsLaterLines)
{
	ALLEGRO_COLOR white = al_map_rgb(255, 255, 255);
	// With the overlap of 1 a space moves the pen by 1.
	font.glyph[(unsigned char)' '].width = 2;
	// "AB CD" is 3 + 3 + 1 + 3 + 3 + 2 = 15 wide: it breaks at 12.
	qvf_draw_text(&font, white, 2, 1, 0, 12, 5, QVF_FONT_ALIGN_RIGHT, "AB CD");
	// The first line starts at 2 - 1 = 1 although right alignment is asked for: wrapped text
	// ignores it.
	EXPECT_EQ(row(1), ".#######........................");
	// Line height 4: line 1 covers rows 4 to 9 from x 2 + 5 - 1.
	EXPECT_EQ(row(7), "......#######...................");
}

} // namespace
