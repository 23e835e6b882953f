// The asset generator: it writes every file the game loads, the same bytes on
// every run, and pictures that load back.  Also leaves a contact sheet of every
// picture in the build folder for a person to look at.
#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qvf/animation.h"
#include "support/files.h"
#include "support/program.h"

namespace
{

// A picture of the tree: an image file, or the first frame of an animation file.
ALLEGRO_BITMAP *load_picture(const std::string &path)
{
	// The length test comes first because size() - 4 is unsigned and would wrap to a huge position
	// for a shorter path.
	if(path.size() < 4 || path.compare(path.size() - 4, 4, ".qva") != 0)
		return al_load_bitmap(path.c_str());
	QVF_ANIMATION *animation = qvf_load_animation(path.c_str());
	if(!animation)
		return NULL;
	ALLEGRO_BITMAP *b = NULL;
	// The clone gives the caller a bitmap that outlives the animation destroyed below, so both
	// branches return something the caller frees with al_destroy_bitmap.
	if(animation->bitmaps && animation->bitmaps->count > 0)
		b = al_clone_bitmap(animation->bitmaps->bitmap[0]);
	qvf_destroy_animation(animation);
	return b;
}

const char *const kGraphics[] = {
	"player_0.qva",
	"player_1.qva",
	"player_2.qva",
	"player_4.qva",
	"player_3u.qva",
	"player_3d.qva",
	"player_3l.qva",
	"player_3r.qva",
	"player_shadow.png",
	"guru.png",
	"bomb.qva",
	"bomb_shadow.png",
	"laser.png",
	"laser_shadow.png",
	"particle.png",
	"particle2.png",
	"particle3.png",
	"particle4.png",
	"powerup_health.png",
	"powerup_health_shadow.png",
	"powerup_guru.qva",
	"powerup_guru_shadow.png",
	"powerup_hourglass.png",
	"powerup_hourglass_shadow.png",
	"spike.png",
	"spike2.png",
	"spike_shadow.png",
	"selector.png",
	"life.png",
	"life_fill.png",
	"life_overlay.png",
	"level.png",
	"level_fill.png",
	"tile.png",
	"popup.png",
	"logo_s.png",
	"logo_k.png",
	"logo_i.png",
	"logo_m.png",
	"logo_t.png",
	"logo_l.png",
	"logo_e.png",
};

// Bare names: the tests that use them add the sounds folder and the .wav ending.
const char *const kSounds[] = {
	"jump",
	"land",
	"bad_word",
	"word",
	"good_word",
	"amazing_word",
	"shatter",
	"bomb",
	"spike",
	"laser",
	"life_up",
	"life_low",
	"guru",
	"hourglass",
	"swoosh",
	"hurt",
	"destroy",
	"best_word",
	"freeze",
	"thaw",
};

std::string binary_dir()
{
	return SKIMTILE_BINARY_DIR;
}

// Replaces the contents of out and returns false only when the file cannot be opened. Binary mode
// and the counted append keep zero bytes, which the byte comparisons depend on.
bool read_file(const std::string &path, std::string *out)
{
	FILE *f = fopen(path.c_str(), "rb");
	if(!f)
		return false;
	char buf[65536];
	size_t n;
	out->clear();
	while((n = fread(buf, 1, sizeof(buf), f)) > 0)
		out->append(buf, n);
	fclose(f);
	return true;
}

// Every regular file under root, as paths relative to it, sorted.
void list_files(const std::string &root, const std::string &rel, std::vector<std::string> *out)
{
	// A folder that cannot be opened adds nothing, so a missing tree comes out as an empty list
	// rather than an error.
	DIR *d = opendir((root + "/" + rel).c_str());
	if(!d)
		return;
	while(struct dirent *e = readdir(d))
	{
		std::string name = e->d_name;
		if(name == "." || name == "..")
			continue;
		// Leaving out the slash at the top level gives the same relative path under either root,
		// so lists from two trees can be compared directly.
		std::string sub = rel.empty() ? name : rel + "/" + name;
		struct stat st;
		if(stat((root + "/" + sub).c_str(), &st) != 0)
			continue;
		if(S_ISDIR(st.st_mode))
			list_files(root, sub, out);
		else
			out->push_back(sub);
	}
	closedir(d);
	// readdir promises no order. Each nested call sorts what has been gathered so far, and the
	// outermost one leaves the whole list in order.
	std::sort(out->begin(), out->end());
}

int run_generator(const std::string &out)
{
	return run_command({ binary_dir() + "/make_data", SKIMTILE_SOURCE_DIR, out });
}

// Two runs of the generator: the build's own data tree (made by the build,
// the one every other test uses) and a run into a fresh folder, made once
// for all the tests below.
class MakeData : public ::testing::Test
{
  protected:
	// Static because the suite's set-up fills them once, before any test object exists.
	static std::string first, second, folder;
	static int first_status, second_status;

	static void SetUpTestSuite()
	{
		first = binary_dir() + "/data";
		struct stat st;
		// Nothing is generated here. The presence of qvf.dat stands for a successful build run,
		// and -1 marks its absence.
		first_status = stat((first + "/qvf.dat").c_str(), &st) == 0 ? 0 : -1;
		folder = make_temp_dir();
		// Without a temp folder the path stays empty instead of becoming "/data" at the root of
		// the disk.
		second = folder.empty() ? "" : folder + "/data";
		// The status is only stored here; BothRunsSucceedAndWriteTheMarker is the test that checks
		// it.
		second_status = run_generator(second);
		al_init();
		al_init_image_addon();
		al_init_font_addon();
		al_init_ttf_addon();
		// al_init has to come before the add-ons and this flag. With memory bitmaps the pictures
		// can be loaded and drawn on with no display.
		al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	}

	// The build's tree stays for the other tests.
	static void TearDownTestSuite() { remove_tree(folder); }
};

std::string MakeData::first, MakeData::second, MakeData::folder;
int MakeData::first_status, MakeData::second_status;

TEST_F(MakeData, BothRunsSucceedAndWriteTheMarker)
{
	ASSERT_EQ(0, first_status) << "the build made no data tree";
	ASSERT_EQ(0, second_status);
	std::string text;
	EXPECT_TRUE(read_file(first + "/qvf.dat", &text));
}

TEST_F(MakeData, TwoRunsWriteIdenticalBytes)
{
	std::vector<std::string> a, b;
	list_files(first, "", &a);
	list_files(second, "", &b);
	// Equal lists are required first, so that walking a alone covers both trees and a file written
	// by only one run is caught.
	ASSERT_EQ(a, b);
	// Two empty trees would also be equal, so a minimum size keeps the test from passing on
	// nothing.
	ASSERT_GT(a.size(), 50u);
	for(const std::string &f : a)
	{
		std::string x, y;
		ASSERT_TRUE(read_file(first + "/" + f, &x)) << f;
		ASSERT_TRUE(read_file(second + "/" + f, &y)) << f;
		// Comparing inside EXPECT_TRUE makes a failure print the file name rather than two binary
		// strings.
		EXPECT_TRUE(x == y) << f << " differs between runs";
	}
}

TEST_F(MakeData, EveryAssetTheGameLoadsExists)
{
	std::vector<std::string> want;
	for(const char *g : kGraphics)
		want.push_back(std::string("graphics/") + g);
	for(const char *s : kSounds)
		want.push_back(std::string("sounds/") + s + ".wav");
	for(const char *m : { "theme", "regret", "ending" })
		want.push_back(std::string("music/") + m + ".ogg");
	want.push_back("fonts/teen.ttf");
	want.push_back("fonts/teen_outline.png");
	want.push_back("fonts/teen_outline.ini");
	want.push_back("levels/levels.ini");
	struct stat st;
	for(const std::string &f : want)
	{
		EXPECT_EQ(0, stat((first + "/" + f).c_str(), &st)) << f << " missing";
		EXPECT_GT(st.st_size, 0) << f << " empty";
	}
	// The word list goes along when the source tree has one.
	std::string src = std::string(SKIMTILE_SOURCE_DIR) + "/data/misc/dictionary.txt";
	// The list is optional in the source tree. When it is there, the copy has to match it byte for
	// byte.
	if(stat(src.c_str(), &st) == 0)
	{
		std::string x, y;
		ASSERT_TRUE(read_file(src, &x));
		ASSERT_TRUE(read_file(first + "/misc/dictionary.txt", &y));
		EXPECT_TRUE(x == y);
	}
}

// Samples decode, and every song lasts 20 to 60 seconds.
TEST_F(MakeData, SoundsAndSongsDecode)
{
	ASSERT_TRUE(al_install_audio());
	// The codec add-on registers the loaders that al_load_sample needs for the .wav and .ogg files
	// below.
	ASSERT_TRUE(al_init_acodec_addon());
	for(const char *s : kSounds)
	{
		ALLEGRO_SAMPLE *sample = al_load_sample((first + "/sounds/" + s + ".wav").c_str());
		ASSERT_NE(nullptr, sample) << s;
		EXPECT_EQ(44100u, al_get_sample_frequency(sample)) << s;
		// At 44100 Hz, 4000 samples are about 0.09 seconds, so an empty or cut-off sound fails.
		EXPECT_GT(al_get_sample_length(sample), 4000u) << s;
		al_destroy_sample(sample);
	}
	std::vector<std::string> files;
	list_files(first, "", &files);
	int songs = 0;
	for(const std::string &f : files)
	{
		if(f.compare(0, 6, "music/") != 0)
			continue;
		ALLEGRO_SAMPLE *song = al_load_sample((first + "/" + f).c_str());
		ASSERT_NE(nullptr, song) << f;
		// The length counts sample frames, whatever the number of channels: 882000 at 44100 Hz is
		// 20 seconds. The cast avoids integer division, which would drop the fraction.
		double seconds = (double)al_get_sample_length(song) / al_get_sample_frequency(song);
		EXPECT_GE(seconds, 20.0) << f;
		EXPECT_LE(seconds, 60.0) << f;
		al_destroy_sample(song);
		songs++;
	}
	// EveryAssetTheGameLoadsExists asks for three songs by name, so four means that at least one
	// more was written.
	EXPECT_GE(songs, 4);
	al_uninstall_audio();
}

// Every level of the list names files that exist, and its shapes file cuts
// 1 to 16 strips of width 24 or more out of a bitmap that exists.
TEST_F(MakeData, LevelListAndShapesFilesAreComplete)
{
	ALLEGRO_CONFIG *levels = al_load_config_file((first + "/levels/levels.ini").c_str());
	ASSERT_NE(nullptr, levels);
	struct stat st;
	for(int level = 1; level <= 16; level++)
	{
		char sec[32];
		snprintf(sec, sizeof(sec), "level %d", level);
		for(const char *key : { "bg", "bg_lowres", "music", "shapes" })
		{
			const char *v = al_get_config_value(levels, sec, key);
			ASSERT_NE(nullptr, v) << sec << " " << key;
			// The prefix is checked because the lines below skip five characters blindly:
			// "data/fonts/teen.ttf" becomes "fonts/teen.ttf" under the tree being tested.
			ASSERT_EQ(0, strncmp(v, "data/", 5)) << v;
			EXPECT_EQ(0, stat((first + "/" + (v + 5)).c_str(), &st)) << v;
		}
		ASSERT_NE(nullptr, al_get_config_value(levels, sec, "name")) << sec;
		// The loop above has already shown that this value exists and starts with "data/", so
		// adding 5 stays inside the string.
		ALLEGRO_CONFIG *shapes =
			al_load_config_file((first + "/" + (al_get_config_value(levels, sec, "shapes") + 5)).c_str());
		ASSERT_NE(nullptr, shapes) << sec;
		for(const char *key : { "bitmap", "bitmap_lowres" })
		{
			// A NULL section means the keys that stand before any section header.
			const char *v = al_get_config_value(shapes, NULL, key);
			ASSERT_NE(nullptr, v) << key;
			ALLEGRO_BITMAP *b = al_load_bitmap((first + "/" + (v + 5)).c_str());
			ASSERT_NE(nullptr, b) << v;
			al_destroy_bitmap(b);
		}
		int count = atoi(al_get_config_value(shapes, NULL, "shapes"));
		EXPECT_GE(count, 1);
		EXPECT_LE(count, 16);
		// Sections are numbered from 0, so a count of 3 needs "shape 0" to "shape 2".
		for(int i = 0; i < count; i++)
		{
			char shape[32];
			snprintf(shape, sizeof(shape), "shape %d", i);
			const char *w = al_get_config_value(shapes, shape, "w");
			ASSERT_NE(nullptr, w) << shape;
			EXPECT_GE(atof(w), 24.0) << shape;
		}
		al_destroy_config(shapes);
	}
	al_destroy_config(levels);
}

// Pictures have the sizes the game's drawing code places them at.
TEST_F(MakeData, PicturesLoadAtTheirSizes)
{
	// play_screen shows where the sizes matter: its cells are 48 pixels, and the life bar's 336 is
	// the height of seven of them. For an animation the first frame is measured.
	struct
	{
		const char *file;
		int w, h;
	} sizes[] = {
		{ "graphics/tile.png", 48, 48 },
		{ "graphics/selector.png", 48, 48 },
		{ "graphics/player_0.qva", 48, 48 },
		{ "graphics/bomb.qva", 48, 48 },
		{ "graphics/laser.png", 48, 48 },
		{ "graphics/life.png", 32, 336 },
		{ "graphics/life_fill.png", 32, 336 },
		{ "graphics/life_overlay.png", 32, 336 },
		{ "graphics/level.png", 336, 32 },
		{ "graphics/logo_s.png", 48, 48 },
	};
	for(const auto &s : sizes)
	{
		ALLEGRO_BITMAP *b = load_picture(first + "/" + s.file);
		ASSERT_NE(nullptr, b) << s.file;
		EXPECT_EQ(s.w, al_get_bitmap_width(b)) << s.file;
		EXPECT_EQ(s.h, al_get_bitmap_height(b)) << s.file;
		al_destroy_bitmap(b);
	}
}

// Draws every picture of the tree onto one sheet, scaled to fit its cell, over
// a checkerboard so that transparency shows.
TEST_F(MakeData, ContactSheet)
{
	std::vector<std::string> files, pictures;
	list_files(first, "", &files);
	// The size test guards the subtraction that follows it. Low-resolution copies are left out,
	// since they would only repeat pictures already on the sheet.
	for(const std::string &f : files)
		if(f.size() > 4 && (f.compare(f.size() - 4, 4, ".png") == 0 || f.compare(f.size() - 4, 4, ".qva") == 0)
			&& f.find("_lowres") == std::string::npos)
			pictures.push_back(f);
	ASSERT_FALSE(pictures.empty());
	const int cell_w = 200, cell_h = 170, cols = 8;
	// Rounds up so that a part-filled last row gets its space: 42 pictures give (42 + 7) / 8 = 6
	// rows.
	int rows = ((int)pictures.size() + cols - 1) / cols;
	ALLEGRO_BITMAP *sheet = al_create_bitmap(cell_w * cols, cell_h * rows);
	ASSERT_NE(nullptr, sheet);
	ALLEGRO_FONT *font = al_create_builtin_font();
	al_set_target_bitmap(sheet);
	al_clear_to_color(al_map_rgb(40, 40, 48));
	for(size_t i = 0; i < pictures.size(); i++)
	{
		// Cells fill from left to right, then down: picture 10 lands in column 2 of row 1, at
		// (400, 170).
		int cx = (int)(i % cols) * cell_w, cy = (int)(i / cols) * cell_h;
		ALLEGRO_BITMAP *b = load_picture(first + "/" + pictures[i]);
		ASSERT_NE(nullptr, b) << pictures[i];
		float w = al_get_bitmap_width(b), h = al_get_bitmap_height(b);
		// The smaller ratio keeps the proportions inside 192 x 148, leaving the bottom of the cell
		// for the label. A 48 x 48 picture could grow by 3.08 and is held at 3, so it is drawn 144
		// pixels wide; a 336-pixel one shrinks to 192.
		float k = std::min((cell_w - 8) / w, (cell_h - 22) / h);
		if(k > 3)
			k = 3;
		float dw = w * k, dh = h * k, dx = cx + (cell_w - dw) / 2, dy = cy + 4 + (cell_h - 22 - dh) / 2;
		for(int y = 0; y < (int)dh; y += 8)
			for(int x = 0; x < (int)dw; x += 8)
			{
				ALLEGRO_COLOR c = ((x / 8 + y / 8) % 2) ? al_map_rgb(150, 150, 160) : al_map_rgb(200, 200, 210);
				// The last square of a row or column is cut at the picture's edge, so the board
				// never shows outside the area the picture will cover.
				int x2 = std::min(x + 8, (int)dw), y2 = std::min(y + 8, (int)dh);
				for(int yy = y; yy < y2; yy++)
					for(int xx = x; xx < x2; xx++)
						al_put_pixel((int)dx + xx, (int)dy + yy, c);
			}
		al_draw_scaled_bitmap(b, 0, 0, w, h, dx, dy, dw, dh, 0);
		// Drops the first folder from the label. Without a slash, npos + 1 wraps to 0 and the
		// whole path stays.
		std::string label = pictures[i].substr(pictures[i].find('/') + 1);
		if(font)
			al_draw_text(font, al_map_rgb(255, 255, 255), cx + cell_w / 2, cy + cell_h - 14, ALLEGRO_ALIGN_CENTRE,
				label.substr(0, 24).c_str());
		al_destroy_bitmap(b);
	}
	// Saved beside the data folder and not in it, because an extra file there would break the
	// comparison of the two trees.
	std::string out = binary_dir() + "/contact_sheet.png";
	EXPECT_TRUE(al_save_bitmap(out.c_str(), sheet));
	if(font)
		al_destroy_font(font);
	al_destroy_bitmap(sheet);
}

// Takes names with or without the leading "data/", as the config files write it and play_screen's
// own names do not. The name must not be null, since a string is built from it; the caller frees
// the result.
ALLEGRO_BITMAP *load(const std::string &root, const char *name)
{
	std::string path = name;
	if(path.compare(0, 5, "data/") == 0)
		path = path.substr(5);
	return load_picture(root + "/" + path);
}

// Alpha is passed through unchanged, so a darkened tint stays as opaque as it was.
ALLEGRO_COLOR darken(ALLEGRO_COLOR c, float k)
{
	return al_map_rgba_f(c.r * k, c.g * k, c.b * k, c.a);
}

// One ring of scenery strips laid as the play screen lays them: a sheared band
// starting at the right edge and continued to the left, each strip drawn as
// one-pixel columns.
void draw_ring(ALLEGRO_BITMAP *shapes, ALLEGRO_CONFIG *cfg, float y, ALLEGRO_COLOR tint, unsigned seed)
{
	int count = atoi(al_get_config_value(cfg, NULL, "shapes"));
	float tw = atof(al_get_config_value(cfg, NULL, "target_width"));
	// Strip positions are given for a bitmap target_width wide, and this factor turns them into
	// real pixels: a bitmap of 1024 with a target of 512 gives 2. A picture of another resolution
	// therefore yields the same layout.
	float sx = al_get_bitmap_width(shapes) / tw;
	float x = 640;
	// Runs until the band is 64 pixels past the left edge. Strips at least 24 wide need about 30
	// rounds for those 704 pixels, so the cap of 64 only matters for very narrow ones, where it
	// prevents an endless loop. A count of 0 stops before the remainder below divides by it.
	for(int n = 0; x > -64 && n < 64 && count > 0; n++)
	{
		char sec[32];
		// A small generator of its own, so one seed picks the same strips on every run. The shift
		// drops the low bits, which repeat soonest, and leaves at most 65535, so the int is never
		// negative.
		snprintf(sec, sizeof(sec), "shape %d", (int)((seed = seed * 1103515245u + 12345u) >> 16) % count);
		float u = atof(al_get_config_value(cfg, sec, "x")), w = atof(al_get_config_value(cfg, sec, "w"));
		float h = atof(al_get_config_value(cfg, sec, "h"));
		// Each column sits a quarter pixel higher than the one to its left, which makes the shear.
		for(int i = 0; i < (int)w; i++)
			al_draw_tinted_scaled_bitmap(shapes, tint, (u + i) * sx, 0, sx, h * sx, x + i, y - 0.25f * i, 1, h, 0);
		x -= w;
		// Moving left by w lowers the start by a quarter of w, so the new strip's right end meets
		// the old one's left end. For w = 48, x goes from 640 to 592 and y drops by 12.
		y += w * 0.25f;
	}
}

// A still of the play screen for a level, close to what the game draws.
ALLEGRO_BITMAP *play_screen(const std::string &root, int level, ALLEGRO_FONT *font)
{
	// Returns NULL when the level list cannot be loaded; otherwise the caller owns the picture.
	// The drawing target is left on that picture, so a caller has to choose its own target again.
	ALLEGRO_CONFIG *levels = al_load_config_file((root + "/levels/levels.ini").c_str());
	if(!levels)
		return NULL;
	char sec[32];
	snprintf(sec, sizeof(sec), "level %d", level);
	ALLEGRO_BITMAP *screen = al_create_bitmap(640, 480);
	al_set_target_bitmap(screen);
	al_clear_to_color(al_map_rgb(0, 0, 0));
	ALLEGRO_BITMAP *bg = load(root, al_get_config_value(levels, sec, "bg"));
	if(bg)
		al_draw_bitmap(bg, 0, 0, 0);
	ALLEGRO_COLOR tint = al_map_rgba_f(atof(al_get_config_value(levels, sec, "color_r")),
		atof(al_get_config_value(levels, sec, "color_g")), atof(al_get_config_value(levels, sec, "color_b")), 1);
	std::string shapes_ini = al_get_config_value(levels, sec, "shapes");
	ALLEGRO_CONFIG *shapes = al_load_config_file((root + "/" + shapes_ini.substr(5)).c_str());
	ALLEGRO_BITMAP *strips = shapes ? load(root, al_get_config_value(shapes, NULL, "bitmap")) : NULL;
	if(strips)
	{
		// The far ring is drawn first, higher and darker, so that the near one overlaps it.
		// Different seeds keep the two from showing the same row of strips.
		draw_ring(strips, shapes, 10, darken(tint, 0.75f), 7);
		draw_ring(strips, shapes, 40, tint, 3);
	}
	ALLEGRO_BITMAP *tile = load(root, "graphics/tile.png");
	const char *letters = "SKIMTILEWORDQUBAYNERPOTHGACFLXIMEDVOUSJANTRIKE";
	int px = 3, py = 3;
	for(int r = 0; r < 7; r++)
		for(int c = 0; c < 7; c++)
		{
			// True for the player's cell and the eight around it.
			bool reach = abs(c - px) < 2 && abs(r - py) < 2;
			bool self = c == px && r == py;
			ALLEGRO_COLOR t = al_map_rgba(162, 180, 213, 204);
			if((c == 5 && r == 1) || (c == 1 && r == 5))
				t = al_map_rgba(255, 223, 96, 204);
			if(r == 6)
				t = al_map_rgba(255, 155, 155, 204);
			// Shading comes last, over whichever base colour was picked: the player's own cell is
			// darkest, cells in reach keep full colour and the rest are dimmed to 0.6.
			t = self ? darken(t, 0.4f) : (reach ? t : darken(t, 0.6f));
			al_draw_tinted_scaled_bitmap(tile, t, 0, 0, 48, 48, 72 + 48 * c, 72 + 48 * r, 48, 48, 0);
			// The string has 46 letters for 49 cells, so the last three cells wrap round to its
			// start.
			char l[2] = { letters[(r * 7 + c) % 46], 0 };
			if(!self && !(c == 5 && r == 1) && !(c == 1 && r == 5) && font)
				al_draw_text(font, al_map_rgb(0, 0, 0), 96 + 48 * c, 78 + 48 * r, ALLEGRO_ALIGN_CENTRE, l);
		}
	struct
	{
		const char *file;
		int c, r, dy;
	} sprites[] = {
		{ "graphics/player_shadow.png", 3, 3, 0 },
		{ "graphics/player_0.qva", 3, 3, 0 },
		{ "graphics/powerup_health_shadow.png", 5, 1, 0 },
		{ "graphics/powerup_health.png", 5, 1, -3 },
		{ "graphics/powerup_guru_shadow.png", 1, 5, 0 },
		{ "graphics/powerup_guru.qva", 1, 5, -6 },
		{ "graphics/bomb_shadow.png", 5, 4, 2 },
		{ "graphics/bomb.qva", 5, 4, 0 },
		{ "graphics/spike2.png", 1, 2, 11 },
		{ "graphics/laser_shadow.png", 3, 6, 8 },
		{ "graphics/laser.png", 3, 6, 0 },
		{ "graphics/selector.png", 4, 3, 8 },
	};
	// Entries are drawn in order, so each shadow is listed before the thing that casts it.
	for(const auto &s : sprites)
	{
		ALLEGRO_BITMAP *b = load(root, s.file);
		// Sprites sit 8 pixels higher than their tiles, at 64 instead of 72, and dy then shifts
		// each one. A picture that failed to load is skipped, and destroying NULL does nothing.
		if(b)
			al_draw_bitmap(b, 72 + 48 * s.c, 64 + 48 * s.r + s.dy, 0);
		al_destroy_bitmap(b);
	}
	ALLEGRO_BITMAP *life = load(root, "graphics/life.png"), *fill = load(root, "graphics/life_fill.png");
	ALLEGRO_BITMAP *over = load(root, "graphics/life_overlay.png");
	if(life && fill && over)
	{
		al_draw_tinted_bitmap(life, al_map_rgb(255, 50, 95), 20, 72, 0);
		// Fills the bar to 62 percent from the bottom: 62 * 336 / 100 is 208, so top is 128.
		// Shifting the target down by the same amount keeps the fill lined up with its frame,
		// ending at 408 where the board ends.
		int top = 336 - 62 * 336 / 100;
		al_draw_tinted_bitmap_region(fill, al_map_rgb(0, 189, 82), 0, top, 32, 336 - top, 20, 72 + top, 0);
		al_draw_bitmap(over, 20, 72, 0);
	}
	ALLEGRO_BITMAP *lv = load(root, "graphics/level.png"), *lf = load(root, "graphics/level_fill.png");
	if(lv && lf)
	{
		al_draw_bitmap(lv, 72, 428, 0);
		int w = 200;
		// Takes the right end of the fill picture and draws it at the left of the bar, so the
		// leading edge comes from the picture's own right side. With a fill 336 wide, the source
		// starts at 135.
		al_draw_bitmap_region(lf, al_get_bitmap_width(lf) - w - 1, 0, w, 32, 73, 428, 0);
	}
	if(font)
	{
		// The dark copy goes down first, 2 pixels right and below, and becomes the shadow of the
		// white text.
		al_draw_text(font, al_map_rgba(0, 0, 0, 190), 626, 26, ALLEGRO_ALIGN_RIGHT, "Score: 12840");
		al_draw_text(font, al_map_rgb(255, 255, 255), 624, 24, ALLEGRO_ALIGN_RIGHT, "Score: 12840");
		al_draw_text(font, al_map_rgb(0, 189, 82), 623, 71, ALLEGRO_ALIGN_RIGHT, "Top Words");
		al_draw_text(font, al_map_rgb(255, 255, 255), 624, 96, ALLEGRO_ALIGN_RIGHT, "QUARTZ");
		al_draw_text(font, al_map_rgb(255, 255, 255), 624, 120, ALLEGRO_ALIGN_RIGHT, "SKIM");
		al_draw_text(font, al_map_rgb(255, 255, 255), 240, 20, ALLEGRO_ALIGN_CENTRE, "( T I L E )");
		al_draw_text(
			font, al_map_rgba(0, 0, 0, 190), 322, 222, ALLEGRO_ALIGN_CENTRE, al_get_config_value(levels, sec, "name"));
		al_draw_text(
			font, al_map_rgb(255, 255, 255), 320, 220, ALLEGRO_ALIGN_CENTRE, al_get_config_value(levels, sec, "name"));
	}
	// Freed without checks, because al_destroy_bitmap ignores NULL.
	al_destroy_bitmap(life);
	al_destroy_bitmap(fill);
	al_destroy_bitmap(over);
	al_destroy_bitmap(lv);
	al_destroy_bitmap(lf);
	al_destroy_bitmap(tile);
	al_destroy_bitmap(strips);
	al_destroy_bitmap(bg);
	if(shapes)
		al_destroy_config(shapes);
	al_destroy_config(levels);
	return screen;
}

// Every animation's frames side by side, three times their size; each frame
// read back from its animation file, with positive ticks.
TEST_F(MakeData, AnimationSheet)
{
	std::vector<std::string> files, animations;
	list_files(first, "", &files);
	for(const std::string &f : files)
		if(f.size() > 4 && f.compare(f.size() - 4, 4, ".qva") == 0)
			animations.push_back(f);
	ASSERT_FALSE(animations.empty());
	// Each row has room for eight frames of 144 pixels with a margin of 8 at both sides, and is
	// 152 pixels high.
	ALLEGRO_BITMAP *sheet = al_create_bitmap(48 * 8 * 3 + 16, (int)animations.size() * (48 * 3 + 8));
	ASSERT_NE(nullptr, sheet);
	al_set_target_bitmap(sheet);
	al_clear_to_color(al_map_rgb(90, 110, 150));
	for(size_t i = 0; i < animations.size(); i++)
	{
		QVF_ANIMATION *a = qvf_load_animation((first + "/" + animations[i]).c_str());
		ASSERT_NE(nullptr, a) << animations[i];
		ASSERT_GT(a->frame_count, 1) << animations[i];
		for(int j = 0; j < a->frame_count; j++)
		{
			EXPECT_GT(a->frame[j]->ticks, 0) << animations[i];
			// A frame holds an index into the animation's list of bitmaps and not a picture, so
			// several frames can share one.
			ALLEGRO_BITMAP *b = a->bitmaps->bitmap[a->frame[j]->bitmap];
			// Frame 2 of the second animation lands at x = 8 + 2 * 144 = 296 and y = 4 + 152 =
			// 156.
			al_draw_scaled_bitmap(b, 0, 0, al_get_bitmap_width(b), al_get_bitmap_height(b), 8 + j * 48 * 3,
				4 + i * (48 * 3 + 8), al_get_bitmap_width(b) * 3, al_get_bitmap_height(b) * 3, 0);
		}
		qvf_destroy_animation(a);
	}
	EXPECT_TRUE(al_save_bitmap((binary_dir() + "/animation_sheet.png").c_str(), sheet));
	al_destroy_bitmap(sheet);
}

TEST_F(MakeData, LevelPreviewSheet)
{
	ALLEGRO_FONT *font = al_load_ttf_font((first + "/fonts/teen.ttf").c_str(), 24, 0);
	ASSERT_NE(nullptr, font);
	// Sixteen screens at half size in a 4 x 4 grid.
	ALLEGRO_BITMAP *sheet = al_create_bitmap(320 * 4, 240 * 4);
	ASSERT_NE(nullptr, sheet);
	for(int level = 1; level <= 16; level++)
	{
		ALLEGRO_BITMAP *s = play_screen(first, level, font);
		ASSERT_NE(nullptr, s) << level;
		if(level == 1)
			al_save_bitmap((binary_dir() + "/play_screen.png").c_str(), s);
		// Set again for every level, because play_screen leaves its own picture as the target.
		al_set_target_bitmap(sheet);
		// Level 6 has index 5, so it goes to column 1 of row 1, at (320, 240).
		al_draw_scaled_bitmap(s, 0, 0, 640, 480, ((level - 1) % 4) * 320, ((level - 1) / 4) * 240, 320, 240, 0);
		al_destroy_bitmap(s);
	}
	EXPECT_TRUE(al_save_bitmap((binary_dir() + "/level_previews.png").c_str(), sheet));
	al_destroy_bitmap(sheet);
	al_destroy_font(font);
}

} // namespace
