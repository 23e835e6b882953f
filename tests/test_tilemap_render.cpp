// Tilemap layers drawn into a memory bitmap (no display, no view, so depth
// does not scale): static backdrops, endlessly repeating projected planes,
// solid layers, animated tiles and tints, checked pixel by pixel.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <math.h>
#include <vector>

#include "qvf/qvf.h"
#include "qvf/tilemap.h"
#include "qvf/view.h"

namespace
{

// Draws a 4 by 4 map into a small bitmap and reads pixels back to learn which tile landed where.
// SetUp makes tiles of one flat colour, so tile_at can turn a pixel back into a tile number, while
// expected works out that number from the layer's offset, speeds and flags; expect_projected
// compares the two. Tests change layer 0 of the fixture's map, clear, render and probe. Nothing
// but clear wipes the screen, so without it the last picture stays under the new one.
struct Rgba
{
	int r, g, b, a;
};

// Tile colours: 0 grey, 1 red, 2 green, 3 blue, 4 half-transparent white.
const Rgba kColour[5] = { { 128, 128, 128, 255 }, { 255, 0, 0, 255 }, { 0, 255, 0, 255 }, { 0, 0, 255, 255 },
	{ 128, 128, 128, 128 } };
const int kNothing = -1;

// Rows first, then columns. No two rows and no two columns are alike, so a picture shifted by one
// cell or repeated from the wrong edge does not match.
const int16_t kGrid[4][4] = { { 1, 2, 0, 3 }, { 0, 3, 1, 0 }, { 2, 0, 0, 1 }, { 3, 1, 2, 0 } };

class TilemapDrawing : public ::testing::Test
{
  protected:
	static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }
	void SetUp() override
	{
		al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
		qvf_virtual_display_width = 64;
		qvf_virtual_display_height = 48;
		qvf_current_view = NULL;
		screen = al_create_bitmap(64, 48);
		ASSERT_NE(screen, nullptr);
		al_set_target_bitmap(screen);
		tileset = qvf_create_tileset(8, 8);
		for(int i = 0; i < 5; i++)
		{
			const Rgba &c = kColour[i];
			ALLEGRO_COLOR colour = al_map_rgba(c.r, c.g, c.b, c.a);
			// The order of adding gives the tile numbers: the colours take 0 to 4 and the two
			// tiles added without an animation take 5 and 6.
			ASSERT_EQ(qvf_add_tile(tileset, tile_animation(colour)), 1);
		}
		// Tile 5 cycles green and blue; tile 6 runs green, blue, red once.
		ASSERT_EQ(qvf_add_tile(tileset, NULL), 1);
		ASSERT_EQ(qvf_add_tile(tileset, NULL), 1);
		const int16_t cycle[3] = { 2, 3, 1 };
		for(int i : { 5, 6 })
			memcpy(tileset->tile[i]->frame, cycle, sizeof(cycle));
		tileset->tile[5]->frames = 2;
		tileset->tile[5]->flags = QVF_TILE_FLAG_ANIMATED;
		tileset->tile[6]->frames = 3;
		tileset->tile[6]->flags = QVF_TILE_FLAG_ANIMATED | QVF_TILE_FLAG_ONCE;
		map = qvf_create_tilemap(4, 4, 1);
		for(int r = 0; r < 4; r++)
			memcpy(map->layer[0]->data[r], kGrid[r], sizeof(kGrid[r]));
		clear(al_map_rgba(0, 0, 0, 255));
	}
	void TearDown() override
	{
		qvf_destroy_tilemap(map);
		qvf_destroy_tileset(tileset);
		al_set_target_bitmap(NULL);
		al_destroy_bitmap(screen);
		al_set_new_bitmap_flags(0);
	}
	// Wraps a bitmap of one colour in an animation of one frame. The screen is already the target
	// when SetUp calls this, so the state is stored and restored; otherwise later clears and
	// renders would land in the last tile's bitmap.
	static QVF_ANIMATION *tile_animation(ALLEGRO_COLOR colour)
	{
		ALLEGRO_BITMAP *b = al_create_bitmap(8, 8);
		ALLEGRO_STATE state;
		al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP | ALLEGRO_STATE_BLENDER);
		al_set_target_bitmap(b);
		al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
		al_clear_to_color(colour);
		al_restore_state(&state);
		QVF_ANIMATION *a = qvf_create_animation();
		qvf_animation_add_bitmap(a, b);
		qvf_animation_add_frame(a, 0, 0, 0, 0, -1, -1, 0, 1, 0);
		return a;
	}
	void clear(ALLEGRO_COLOR colour) { al_clear_to_color(colour); }
	void render(int tick, float x, float y, ALLEGRO_COLOR tint = al_map_rgba_f(1, 1, 1, 1))
	{
		qvf_render_tilemap(map, tileset, 0, tick, x, y, 0, tint);
	}
	Rgba probe(int x, int y)
	{
		unsigned char r, g, b, a;
		al_unmap_rgba(al_get_pixel(screen, x, y), &r, &g, &b, &a);
		return Rgba{ r, g, b, a };
	}
	// The tile whose colour a pixel shows, kNothing for the black background.
	int tile_at(int x, int y)
	{
		Rgba p = probe(x, y);
		for(int i = 0; i < 5; i++)
		{
			const Rgba &c = kColour[i];
			// One step per channel is allowed for rounding. Grey and half-transparent white differ
			// only in alpha, so tile 4 blended over black gives 128, 128, 128, 255 and reads as
			// tile 0.
			if(abs(p.r - c.r) <= 1 && abs(p.g - c.g) <= 1 && abs(p.b - c.b) <= 1 && abs(p.a - c.a) <= 1)
				return i;
		}
		EXPECT_TRUE(p.r == 0 && p.g == 0 && p.b == 0)
			<< "pixel " << x << "," << y << " is " << p.r << "," << p.g << "," << p.b << "," << p.a;
		return kNothing;
	}
	// In C++ the remainder keeps the sign of v, so n is added and the remainder taken again: -1
	// with n 4 gives -1, then 3.
	static int wrap(int v, int n) { return ((v % n) + n) % n; }
	// The grid cell a projected pixel falls in, for the layer's offset and speeds.
	int expected(int sx, int sy, float cx, float cy)
	{
		const QVF_TILEMAP_LAYER *l = map->layer[0];
		// A plain cast would round towards zero and merge cell -1 into cell 0. With offset 0,
		// speed 1 and camera -3, pixel 0 gives (0 - 3) / 8 = -0.375, floored to -1, which wraps to
		// column 3.
		int c = (int)floorf((sx - (l->x - cx * l->speed_x)) / 8.0f);
		int r = (int)floorf((sy - (l->y - cy * l->speed_y)) / 8.0f);
		int tile = kGrid[wrap(r, 4)][wrap(c, 4)];
		return tile == 0 && !(l->flags & QVF_TILEMAP_LAYER_FLAG_SOLID) ? kNothing : tile;
	}
	// Steps of 5 and 3 share no factor with the tile size of 8, so the samples reach every column
	// and row inside a tile. The expected tile comes from kGrid, not from the layer's data, so
	// call this before a test writes other tiles.
	void expect_projected(float cx, float cy)
	{
		clear(al_map_rgba(0, 0, 0, 255));
		render(0, cx, cy);
		for(int y = 0; y < 48; y += 3)
			for(int x = 0; x < 64; x += 5)
				ASSERT_EQ(tile_at(x, y), expected(x, y, cx, cy)) << "pixel " << x << "," << y;
	}
	ALLEGRO_BITMAP *screen = nullptr;
	QVF_TILESET *tileset = nullptr;
	QVF_TILEMAP *map = nullptr;
};

TEST_F(TilemapDrawing, StaticLayerStartsAtTheTopLeftWhereverTheCameraIs)
{
	// A layer smaller than the screen: its own cells only, tile 0 included.
	QVF_TILEMAP_LAYER *small = qvf_create_tilemap_layer(3, 2);
	const int16_t rows[2][3] = { { 1, 2, 0 }, { 3, 1, 2 } };
	for(int r = 0; r < 2; r++)
		memcpy(small->data[r], rows[r], sizeof(rows[r]));
	small->flags = QVF_TILEMAP_LAYER_FLAG_STATIC;
	small->x = 100; // offsets and speeds do not move a static layer
	small->speed_x = 3;
	qvf_destroy_tilemap_layer(map->layer[0]);
	map->layer[0] = small;
	struct Probe
	{
		// Three by two cells of 8 pixels cover 24 by 16, so x 28 and y 20 lie outside, while 20,15
		// is column 2 of row 1.
		int x, y, tile;
	} probes[] = { { 4, 4, 1 }, { 12, 4, 2 }, { 20, 4, 0 }, { 28, 4, kNothing }, { 4, 12, 3 }, { 20, 15, 2 },
		{ 4, 20, kNothing }, { 63, 47, kNothing } };
	for(float camera : { 0.0f, 100.0f, -37.5f })
	{
		SCOPED_TRACE(testing::Message() << "camera at " << camera);
		clear(al_map_rgba(0, 0, 0, 255));
		render(0, camera, -camera);
		for(const Probe &p : probes)
			EXPECT_EQ(tile_at(p.x, p.y), p.tile) << "pixel " << p.x << "," << p.y;
	}
	// Scaled: the cells grow from the same corner.
	small->scale = 2;
	clear(al_map_rgba(0, 0, 0, 255));
	render(0, 0, 0);
	// Cells are now 16 pixels wide: x 20 is column 1, x 36 is column 2, and x 50 is past the
	// layer's 48.
	EXPECT_EQ(tile_at(20, 4), 2);
	EXPECT_EQ(tile_at(36, 4), 0);
	EXPECT_EQ(tile_at(4, 20), 3);
	EXPECT_EQ(tile_at(50, 4), kNothing);
}

TEST_F(TilemapDrawing, ProjectedLayerRepeatsInBothDirections)
{
	QVF_TILEMAP_LAYER *l = map->layer[0];
	struct Camera
	{
		float x, y;
	} cameras[] = { { 0, 0 }, { -3, 0 }, { -1000, -77 }, { 37, 5 }, { 123456, -9 }, { -5, -4 } };
	for(const Camera &c : cameras)
	{
		SCOPED_TRACE(testing::Message() << "camera at " << c.x << "," << c.y);
		expect_projected(c.x, c.y);
	}
	// Offsets and speeds: the layer follows the camera at its own rate.
	l->x = 5;
	l->y = -3;
	l->speed_x = 0.5f;
	l->speed_y = 2;
	// For camera -6,4 the layer's corner lies at 5 + 3 = 8 and -3 - 8 = -11, so pixel 0,0 falls in
	// column 3 of row 1, a tile 0 that is not drawn.
	for(const Camera &c : { Camera{ 0, 0 }, Camera{ -6, 4 }, Camera{ 1000, -1000 } })
	{
		SCOPED_TRACE(testing::Message() << "slower camera at " << c.x << "," << c.y);
		expect_projected(c.x, c.y);
	}
	// A layer with no speed in x does not move when the camera moves in x.
	l->speed_x = 0;
	for(float x : { 0.0f, 50.0f, -999.0f })
	{
		SCOPED_TRACE(testing::Message() << "still layer, camera at " << x);
		expect_projected(x, 2);
	}
}

TEST_F(TilemapDrawing, SolidLayersCopyPixelsAndDrawTileZero)
{
	map->layer[0]->flags = QVF_TILEMAP_LAYER_FLAG_SOLID;
	expect_projected(-3, 11);
	// Half-transparent white over red: copied as it is, or blended.
	for(int flags : { 0, QVF_TILEMAP_LAYER_FLAG_STATIC })
	{
		for(bool solid : { true, false })
		{
			SCOPED_TRACE(testing::Message() << (solid ? "solid" : "blended") << (flags ? " static" : " projected"));
			map->layer[0]->data[0][0] = 4;
			map->layer[0]->flags = flags | (solid ? QVF_TILEMAP_LAYER_FLAG_SOLID : 0);
			clear(al_map_rgba(255, 0, 0, 255));
			render(0, 0, 0);
			Rgba p = probe(3, 3);
			// The colour is premultiplied: blending gives red 128 + 255 * 127 / 255 = 255, green
			// and blue 128 + 0, and alpha 128 + 127 = 255.
			Rgba want = solid ? Rgba{ 128, 128, 128, 128 } : Rgba{ 255, 128, 128, 255 };
			EXPECT_NEAR(p.r, want.r, 1);
			EXPECT_NEAR(p.g, want.g, 1);
			EXPECT_NEAR(p.b, want.b, 1);
			EXPECT_NEAR(p.a, want.a, 1);
			// The caller's blender is back.
			int op, src, dst;
			al_get_blender(&op, &src, &dst);
			EXPECT_EQ(op, ALLEGRO_ADD);
			EXPECT_EQ(src, ALLEGRO_ONE);
			EXPECT_EQ(dst, ALLEGRO_INVERSE_ALPHA);
		}
	}
}

TEST_F(TilemapDrawing, AnimatedTilesAndTint)
{
	map->layer[0]->data[0][0] = 5;
	map->layer[0]->data[0][1] = 6;
	struct Case
	{
		// Tile 5 repeats its two frames, so odd ticks show 3. Tile 6 stops on its third frame, so
		// it shows 1 from tick 2 on.
		int tick, first, second;
	} cases[] = { { 0, 2, 2 }, { 1, 3, 3 }, { 2, 2, 1 }, { 3, 3, 1 }, { 7, 3, 1 } };
	for(const Case &c : cases)
	{
		clear(al_map_rgba(0, 0, 0, 255));
		render(c.tick, 0, 0);
		EXPECT_EQ(tile_at(4, 4), c.first) << "tick " << c.tick;
		EXPECT_EQ(tile_at(12, 4), c.second) << "tick " << c.tick;
	}
	clear(al_map_rgba(0, 0, 0, 255));
	render(0, 0, 0, al_map_rgba_f(0.5f, 0.5f, 0.5f, 1));
	Rgba p = probe(20, 12); // tile 1, red, at half strength
	EXPECT_NEAR(p.r, 128, 1);
	EXPECT_EQ(p.g, 0);
	EXPECT_EQ(p.b, 0);
}

TEST_F(TilemapDrawing, NothingDrawnForWhatCannotBeDrawn)
{
	auto untouched = [this]()
	{
		for(int y = 0; y < 48; y++)
			for(int x = 0; x < 64; x++)
				if(tile_at(x, y) != kNothing)
					return false;
		return true;
	};
	QVF_TILEMAP_LAYER *l = map->layer[0];
	// Tile numbers that name no tile of the set.
	for(int r = 0; r < 4; r++)
		for(int c = 0; c < 4; c++)
			l->data[r][c] = (int16_t)(7 + r * 4 + c);
	// The set holds tiles 0 to 6. The cells count from 7 up to test past its end, and this one
	// tests below its start.
	l->data[3][3] = -5;
	render(0, 0, 0);
	l->flags = QVF_TILEMAP_LAYER_FLAG_STATIC | QVF_TILEMAP_LAYER_FLAG_SOLID;
	render(0, 0, 0);
	EXPECT_TRUE(untouched());
	// Real tiles again, so the calls below draw nothing because of their bad argument and not for
	// lack of tiles. The flags are cleared because a static layer ignores the camera.
	memcpy(l->data[0], kGrid[0], sizeof(kGrid[0]));
	l->flags = 0;
	ALLEGRO_COLOR white = al_map_rgba_f(1, 1, 1, 1);
	qvf_render_tilemap(map, tileset, 1, 0, 0, 0, 0, white);
	qvf_render_tilemap(map, tileset, -1, 0, 0, 0, 0, white);
	qvf_render_tilemap(NULL, tileset, 0, 0, 0, 0, 0, white);
	qvf_render_tilemap(map, NULL, 0, 0, 0, 0, 0, white);
	for(float scale : { 0.0f, -1.0f, NAN, 1e-30f })
	{
		l->scale = scale;
		render(0, 0, 0);
	}
	// A usable scale again, so only the camera is wrong in the next calls: not a number, infinite,
	// or finite but far beyond an int.
	l->scale = 1;
	render(0, NAN, INFINITY);
	render(0, 1e30f, 0);
	tileset->width = 0;
	render(0, 0, 0);
	EXPECT_TRUE(untouched());
}

} // namespace
