// A tilemap drawn on a real display through the default view: a static solid
// backdrop, a far projected layer and a near one, all from one atlas page,
// checked by pixel probes; the picture is kept as "tilemap_display.png" in the
// build folder.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <math.h>
#include <string>

#include "qvf/qvf.h"
#include "qvf/tilemap.h"
#include "qvf/view.h"

namespace
{

struct Rgb
{
	int r, g, b;
};

const Rgb kSky[2] = { { 90, 160, 230 }, { 120, 190, 245 } };
const Rgb kHill = { 70, 170, 90 };
const Rgb kCoin = { 240, 190, 40 };
const int kTile = 16;
// The far layer's depth: it is drawn at two thirds of its size.
const float kFarZ = 160;

class TilemapDisplay : public ::testing::Test
{
  protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
		al_set_new_display_flags(ALLEGRO_WINDOWED);
		qvf_display = al_create_display(320, 240);
		ASSERT_NE(qvf_display, nullptr);
		qvf_virtual_display_width = 320;
		qvf_virtual_display_height = 240;
		qvf_default_view = qvf_create_view(0, 0, 320, 240, 160, 120, 0);
		ASSERT_NE(qvf_default_view, nullptr);
	}
	static void TearDownTestSuite()
	{
		qvf_destroy_view(qvf_default_view);
		qvf_default_view = NULL;
		if(qvf_display)
			al_destroy_display(qvf_display);
		qvf_display = NULL;
	}
	void SetUp() override
	{
		al_set_new_bitmap_flags(0);
		tileset = qvf_create_tileset(kTile, kTile);
		ASSERT_NE(tileset, nullptr);
		// Tile 0 is never drawn on the layers that hold it; 1 and 2 the sky, 3 a
		// hill block, 4 a coin with a clear border of 4 pixels.
		ASSERT_EQ(qvf_add_tile(tileset, tile(kSky[0], 0)), 1);
		ASSERT_EQ(qvf_add_tile(tileset, tile(kSky[0], 0)), 1);
		ASSERT_EQ(qvf_add_tile(tileset, tile(kSky[1], 0)), 1);
		ASSERT_EQ(qvf_add_tile(tileset, tile(kHill, 0)), 1);
		ASSERT_EQ(qvf_add_tile(tileset, tile(kCoin, 4)), 1);
		ASSERT_EQ(qvf_atlas_tileset(tileset), 1);

		map = qvf_create_tilemap(0, 0, 0);
		// The backdrop covers the screen: 21 x 16 cells in stripes.
		QVF_TILEMAP_LAYER *sky = add_layer(21, 16);
		for(int r = 0; r < 16; r++)
			for(int c = 0; c < 21; c++)
				sky->data[r][c] = (int16_t)(1 + r % 2);
		sky->flags = QVF_TILEMAP_LAYER_FLAG_STATIC | QVF_TILEMAP_LAYER_FLAG_SOLID;
		// Far: one hill block in a 4 x 4 grid, half the camera's speed.
		QVF_TILEMAP_LAYER *far = add_layer(4, 4);
		far->data[0][0] = 3;
		far->z = kFarZ;
		far->speed_x = far->speed_y = 0.5f;
		// Near: one coin in a 5 x 5 grid.
		QVF_TILEMAP_LAYER *near = add_layer(5, 5);
		near->data[2][2] = 4;
	}
	void TearDown() override
	{
		qvf_destroy_tilemap(map);
		qvf_destroy_tileset(tileset);
	}
	QVF_TILEMAP_LAYER *add_layer(int w, int h)
	{
		QVF_TILEMAP_LAYER *layer = qvf_create_tilemap_layer(w, h);
		map->layer[map->layers++] = layer;
		return layer;
	}
	// A tile filled with a colour inside a clear border.
	static QVF_ANIMATION *tile(Rgb c, int border)
	{
		ALLEGRO_BITMAP *b = al_create_bitmap(kTile, kTile);
		ALLEGRO_STATE state;
		al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
		al_set_target_bitmap(b);
		al_clear_to_color(al_map_rgba(0, 0, 0, 0));
		al_lock_bitmap(b, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READWRITE);
		for(int y = border; y < kTile - border; y++)
			for(int x = border; x < kTile - border; x++)
				al_put_pixel(x, y, al_map_rgb(c.r, c.g, c.b));
		al_unlock_bitmap(b);
		al_restore_state(&state);
		QVF_ANIMATION *a = qvf_create_animation();
		qvf_animation_add_bitmap(a, b);
		qvf_animation_add_frame(a, 0, 0, 0, 0, -1, -1, 0, 1, 0);
		return a;
	}
	void draw(float cx, float cy)
	{
		al_set_target_backbuffer(qvf_display);
		qvf_select_view(qvf_default_view);
		al_clear_to_color(al_map_rgb(0, 0, 0));
		ALLEGRO_COLOR white = al_map_rgba_f(1, 1, 1, 1);
		// The caller's held batch stays held across every kind of layer.
		al_hold_bitmap_drawing(true);
		for(int i = 0; i < map->layers; i++)
		{
			qvf_render_tilemap(map, tileset, i, 0, cx, cy, 0, white);
			EXPECT_TRUE(al_is_bitmap_drawing_held()) << "layer " << i;
		}
		al_hold_bitmap_drawing(false);
	}
	// How far a position lies inside its cell, and which cell of a grid it is.
	static void cell(float v, int cells, int *index, float *inside)
	{
		float at = floorf(v / kTile);
		*inside = v - at * kTile;
		*index = (((int)at % cells) + cells) % cells;
	}
	// The colour a screen pixel must show, or false when it lies too near a
	// cell edge for filtering to leave it alone.
	static bool expected(int sx, int sy, float cx, float cy, Rgb *want)
	{
		float px = sx + 0.5f, py = sy + 0.5f;
		int c, r;
		float ix, iy;
		// Near layer, unscaled: the coin's square in cell (2, 2).
		cell(px + cx, 5, &c, &ix);
		cell(py + cy, 5, &r, &iy);
		if(c == 2 && r == 2)
		{
			bool in_x = ix > 5 && ix<11, in_y = iy> 5 && iy < 11;
			if(in_x && in_y)
				return *want = kCoin, true;
			if(!(ix < 3 || ix > 13 || iy < 3 || iy > 13))
				return false;
		}
		// Far layer, seen at two thirds of its size around the vanishing point.
		float world_x = 160 + (px - 160) * 1.5f + cx * 0.5f;
		float world_y = 120 + (py - 120) * 1.5f + cy * 0.5f;
		cell(world_x, 4, &c, &ix);
		cell(world_y, 4, &r, &iy);
		bool edge = ix < 2 || ix > 14 || iy < 2 || iy > 14;
		if(c == 0 && r == 0)
			return edge ? false : (*want = kHill, true);
		if(edge && (c == 0 || c == 1 || c == 3) && (r == 0 || r == 1 || r == 3))
			return false;
		// The backdrop's stripes.
		int row = sy / kTile;
		if(sy % kTile == 0 || sy % kTile == kTile - 1)
			return false;
		*want = kSky[row % 2];
		return true;
	}
	QVF_TILESET *tileset = nullptr;
	QVF_TILEMAP *map = nullptr;
};

TEST_F(TilemapDisplay, LayersDrawnThroughTheViewMatchTheirGrids)
{
	// Every tile shares the atlas page, so each layer is one batch from one texture.
	for(int i = 1; i < tileset->tiles; i++)
		EXPECT_EQ(al_get_parent_bitmap(tileset->tile[i]->animation->bitmaps->bitmap[0]), tileset->atlas->page);
	struct Camera
	{
		float x, y;
		const char *picture;
	} cameras[] = { { 37, -20, "tilemap_display.png" }, { -1234, 999, nullptr }, { 0, 0, nullptr } };
	for(const Camera &camera : cameras)
	{
		SCOPED_TRACE(testing::Message() << "camera at " << camera.x << "," << camera.y);
		draw(camera.x, camera.y);
		ALLEGRO_BITMAP *back = al_get_backbuffer(qvf_display);
		ASSERT_NE(al_lock_bitmap(back, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY), nullptr);
		int checked = 0, coins = 0, hills = 0;
		for(int y = 1; y < 240; y += 3)
		{
			for(int x = 1; x < 320; x += 3)
			{
				Rgb want;
				if(!expected(x, y, camera.x, camera.y, &want))
					continue;
				unsigned char r, g, b;
				al_unmap_rgb(al_get_pixel(back, x, y), &r, &g, &b);
				ASSERT_NEAR(r, want.r, 3) << "pixel " << x << "," << y;
				ASSERT_NEAR(g, want.g, 3) << "pixel " << x << "," << y;
				ASSERT_NEAR(b, want.b, 3) << "pixel " << x << "," << y;
				checked++;
				coins += want.r == kCoin.r;
				hills += want.r == kHill.r;
			}
		}
		al_unlock_bitmap(back);
		EXPECT_GT(checked, 4000);
		EXPECT_GT(coins, 20);
		EXPECT_GT(hills, 20);
		if(camera.picture)
		{
			std::string path = std::string(SKIMTILE_BINARY_DIR) + "/" + camera.picture;
			EXPECT_TRUE(al_save_bitmap(path.c_str(), back)) << path;
		}
	}
}

} // namespace
