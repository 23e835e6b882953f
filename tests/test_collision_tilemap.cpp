// Collision tilemaps: wrapped lookups, edge crossings, slope heights, flush and
// walk positions, and the same answers on every repetition of the map.
#include <gtest/gtest.h>

#include <math.h>
#include <string>
#include <vector>

#include "qvf/collision_tilemap.h"

namespace
{

const int kRamp[16] = { 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 };
const int kFlat8[16] = { 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8 };
// One repetition of the 10 x 10 map of 16-pixel tiles.
const float kPeriod = 160.0f;

class CollisionTilemap : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		map = qvf_create_collision_tilemap(10, 10, 16, 16);
		ASSERT_NE(map, nullptr);
		// Box (0, 0, 16, 16): top (8, 0), bottom (8, 15), left (0, 8), right (15, 8).
		o = qvf_create_collision_object(0, 0, 16, 16, 16, 16, 0);
		ASSERT_NE(o, nullptr);
	}
	void TearDown() override
	{
		qvf_destroy_collision_object(o);
		qvf_destroy_collision_tilemap(map);
	}
	void set(int column, int row, int flags, const int *heights = nullptr)
	{
		QVF_COLLISION_TILE *t = &map->tile[row][column];
		t->flags = flags;
		free(t->slope);
		t->slope = nullptr;
		if(heights)
		{
			t->slope = (int8_t *)malloc(16);
			for(int i = 0; i < 16; i++)
				t->slope[i] = (int8_t)heights[i];
		}
	}
	// The object moved from (ox, oy) to (x, y).
	void place(float ox, float oy, float x, float y)
	{
		o->x = ox;
		o->y = oy;
		qvf_move_collision_object_xy(o, x, y);
	}
	QVF_COLLISION_TILEMAP *map = nullptr;
	QVF_COLLISION_OBJECT *o = nullptr;
};

TEST_F(CollisionTilemap, WrappedLookupsStayInTheGrid)
{
	struct Case
	{
		float v;
		int cell;
	} cases[] = {
		{ 0, 0 },
		{ 15.9f, 0 },
		{ 16, 1 },
		{ 159.5f, 9 },
		{ -1, 9 },
		{ 160, 0 },
		{ 321.5f, 0 },
		{ -160, 0 },
		{ -161, 9 },
		{ -0.0001f, 9 },
		{ -1e-9f, 0 },
		{ 1e30f, 0 },
		{ -1e30f, 0 },
		{ NAN, 0 },
		{ INFINITY, 0 },
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "at " << c.v);
		EXPECT_EQ(qvf_get_collision_tile_x(map, c.v), c.cell);
		EXPECT_EQ(qvf_get_collision_tile_y(map, c.v), c.cell);
	}
	set(9, 2, QVF_COLLISION_FLAG_SOLID_LEFT);
	EXPECT_EQ(qvf_get_collision_tile(map, -1, 40), &map->tile[2][9]);
	EXPECT_EQ(qvf_get_collision_tilemap_flag(map, -1, 40 + 3 * kPeriod, 0xff), QVF_COLLISION_FLAG_SOLID_LEFT);
	EXPECT_EQ(qvf_get_collision_tilemap_flag(map, -1, 40, QVF_COLLISION_FLAG_SOLID_TOP), 0);
}

TEST_F(CollisionTilemap, FlagChecksAndValues)
{
	set(0, 0, 1);
	set(1, 0, 17);
	EXPECT_EQ(qvf_check_collision_tilemap_flag(map, 2, 2, 1, 16), 1);
	EXPECT_EQ(qvf_check_collision_tilemap_flag(map, 18, 2, 1, 16), 0);
	EXPECT_EQ(qvf_check_collision_tilemap_flag(map, 18, 2, 2 | 16, 0), 1);
	EXPECT_EQ(qvf_check_collision_tilemap_flag(map, 40, 2, 0xff, 0), 0);

	QVF_COLLISION_TILE *t = &map->tile[0][0];
	t->data = (int32_t *)malloc(3 * sizeof(int32_t));
	t->data[0] = 7;
	t->data[1] = -8;
	t->data[2] = 9;
	t->data_count = 3;
	EXPECT_EQ(qvf_get_collision_tilemap_data(map, 1, 1, 0), 7);
	EXPECT_EQ(qvf_get_collision_tilemap_data(map, 1, 1 - kPeriod, 1), -8);
	EXPECT_EQ(qvf_get_collision_tilemap_data(map, 1, 1, 2), 9);
	// Past either end of the list, and a tile without one.
	EXPECT_EQ(qvf_get_collision_tilemap_data(map, 1, 1, 3), 0);
	EXPECT_EQ(qvf_get_collision_tilemap_data(map, 1, 1, -1), 0);
	EXPECT_EQ(qvf_get_collision_tilemap_data(map, 20, 1, 0), 0);
	// A list attached without a count holds one value.
	t->data_count = 0;
	EXPECT_EQ(qvf_get_collision_tilemap_data(map, 1, 1, 0), 7);
	EXPECT_EQ(qvf_get_collision_tilemap_data(map, 1, 1, 1), 0);
}

TEST_F(CollisionTilemap, EdgeCrossings)
{
	// Row 2 (y 32..47) is a floor, row 0 a ceiling, column 3 (x 48..63) a wall
	// on both sides, and column 9 a right-blocking wall.
	for(int c = 0; c < 10; c++)
	{
		set(c, 2, QVF_COLLISION_FLAG_SOLID_TOP);
		set(c, 0, QVF_COLLISION_FLAG_SOLID_BOTTOM);
	}
	set(3, 1, QVF_COLLISION_FLAG_SOLID_LEFT | QVF_COLLISION_FLAG_SOLID_RIGHT);
	set(9, 1, QVF_COLLISION_FLAG_SOLID_RIGHT);
	enum
	{
		TOP,
		BOTTOM,
		LEFT,
		RIGHT
	};
	struct Case
	{
		const char *what;
		float ox, oy, x, y;
		int edge, hit;
	} cases[] = {
		// The bottom points go from y 30 to 33 across the floor's top at 32.
		{ "fall onto the floor", 0, 15, 0, 18, BOTTOM, 1 },
		{ "fall within a row", 0, 2, 0, 5, BOTTOM, 0 },
		{ "standing still", 0, 18, 0, 18, BOTTOM, 0 },
		{ "rising through the floor's top", 0, 18, 0, 15, BOTTOM, 0 },
		{ "start inside the floor and fall", 0, 19, 0, 22, BOTTOM, 0 },
		{ "rise into the ceiling", 0, 17, 0, 15, TOP, 1 },
		{ "rise within a row", 0, 20, 0, 18, TOP, 0 },
		{ "fall past the ceiling row", 0, 15, 0, 17, TOP, 0 },
		{ "run right into the wall", 30, 16, 34, 16, RIGHT, 1 },
		{ "run right within a column", 20, 16, 24, 16, RIGHT, 0 },
		{ "run left into the wall", 66, 16, 62, 16, LEFT, 1 },
		{ "run left, standing still", 62, 16, 62, 16, LEFT, 0 },
		{ "run right, left test", 30, 16, 34, 16, LEFT, 0 },
		{ "run left, right test", 66, 16, 62, 16, RIGHT, 0 },
		// Past the map's left end lies column 9: its right side blocks.
		{ "run left across x 0", 1, 16, -2, 16, LEFT, 1 },
	};
	for(const Case &c : cases)
	{
		for(float shift : { 0.0f, -kPeriod, kPeriod, -5 * kPeriod })
		{
			SCOPED_TRACE(testing::Message() << c.what << ", shifted by " << shift);
			place(c.ox + shift, c.oy + shift, c.x + shift, c.y + shift);
			int got[4] = { qvf_check_tilemap_collision_top(o, map), qvf_check_tilemap_collision_bottom(o, map),
				qvf_check_tilemap_collision_left(o, map), qvf_check_tilemap_collision_right(o, map) };
			EXPECT_EQ(got[c.edge], c.hit);
		}
	}
	EXPECT_EQ(qvf_check_tilemap_collision(o, map), 0);
}

TEST_F(CollisionTilemap, FallingAcrossZeroCrossesTheBoundary)
{
	set(0, 0, QVF_COLLISION_FLAG_SOLID_TOP);
	// The bottom points go from y -2 to 1: the boundary at 0 lies between.
	place(0, -17, 0, -14);
	EXPECT_EQ(qvf_check_tilemap_collision_bottom(o, map), 1);
	// Left across x 0 into a right-blocking column 9.
	set(9, 1, QVF_COLLISION_FLAG_SOLID_RIGHT);
	place(0.5f, 16, -0.5f, 16);
	EXPECT_EQ(qvf_check_tilemap_collision_left(o, map), 1);
}

TEST_F(CollisionTilemap, FlushPositions)
{
	for(int c = 0; c < 10; c++)
	{
		set(c, 2, QVF_COLLISION_FLAG_SOLID_TOP);
		set(c, 0, QVF_COLLISION_FLAG_SOLID_BOTTOM);
	}
	struct Case
	{
		const char *what;
		float ox, oy, x, y;
		float want_x, want_y;
	} cases[] = {
		// The bottom edge at 35 goes to 31, one pixel above the floor at 32.
		{ "fell onto the floor", 0, 10, 0, 20, 0, 16 },
		// The top edge at 14 goes to the top of the next row.
		{ "rose into the ceiling", 0, 20, 0, 14, 0, 16 },
		{ "did not move", 5, 7, 5, 7, 5, 7 },
		// Right edge at 37 (column 2 from 32): it goes to 31.
		{ "ran right", 10, 3, 22, 3, 16, 3 },
		// Left edge at 21 (column 1): it goes to 32, the next column's left side.
		{ "ran left", 30, 3, 21, 3, 32, 3 },
	};
	for(const Case &c : cases)
	{
		for(float shift : { 0.0f, -kPeriod, 2 * kPeriod, -7 * kPeriod })
		{
			SCOPED_TRACE(testing::Message() << c.what << ", shifted by " << shift);
			place(c.ox + shift, c.oy + shift, c.x + shift, c.y + shift);
			EXPECT_EQ(qvf_get_tilemap_collision_x(o, map), c.want_x + shift);
			EXPECT_EQ(qvf_get_tilemap_collision_y(o, map), c.want_y + shift);
		}
	}
	// The unchanged edges.
	place(0, 0, 3, 4);
	EXPECT_EQ(qvf_find_edge_top(o, map), 4);
	EXPECT_EQ(qvf_find_edge_left(o, map), 3);
	EXPECT_EQ(qvf_find_edge_right(o, map), 3);
}

TEST_F(CollisionTilemap, SlopeHeights)
{
	const int floor = QVF_COLLISION_FLAG_SOLID_TOP;
	const int slope_floor = QVF_COLLISION_FLAG_SOLID_TOP | QVF_COLLISION_FLAG_SLOPE;
	struct Case
	{
		const char *what;
		int row, flags;
		const int *heights;
		float x, y; // the object's position; k = 15
		float walk, edge_bottom, slope_y;
	} cases[] = {
		// The ramp tile in column 1 of row 2 (x 16..31, y 32..47); the bottom
		// reference point (8, 15) at x 20 lies in its pixel column 4, height 11.
		{ "on a ramp", 2, slope_floor, kRamp, 12, 25, 32 + 11 - 15 - 1, 32 - 15 + 11, 32 - 15 + 11 },
		{ "a ramp one row below", 2, slope_floor, kRamp, 12, 10, 32 + 11 - 15 - 1, 10, 10 },
		{ "a ramp one row above", 2, slope_floor, kRamp, 12, 40, 32 - 15 + 11 - 1, 40, 32 + 11 },
		{ "on a flat floor", 2, floor, nullptr, 12, 25, 32 - 15 - 1, 32 - 15, 32 - 15 },
		{ "a flat floor one row below", 2, floor, nullptr, 12, 10, 32 - 15 - 1, 10, 10 },
		{ "nothing near", 5, floor, nullptr, 12, 10, 10, 10, 10 },
		// A slope floor without a height map is flat on its top side.
		{ "a slope floor without heights", 2, slope_floor, nullptr, 12, 25, 32 - 15 - 1, 32 - 15, 32 - 15 },
	};
	for(const Case &c : cases)
	{
		for(int col = 0; col < 10; col++)
			for(int row = 0; row < 10; row++)
				set(col, row, 0);
		set(1, c.row, c.flags, c.heights);
		for(float shift : { 0.0f, -kPeriod, kPeriod, -3 * kPeriod })
		{
			SCOPED_TRACE(testing::Message() << c.what << ", shifted by " << shift);
			place(c.x + shift, c.y + shift, c.x + shift, c.y + shift);
			EXPECT_EQ(qvf_get_tilemap_walk_position(o, map, QVF_COLLISION_WALK), c.walk + shift);
			EXPECT_EQ(qvf_get_tilemap_walk_position(o, map, 1), 0);
			EXPECT_EQ(qvf_find_edge_bottom(o, map), c.edge_bottom + shift);
			EXPECT_EQ(qvf_get_tilemap_slope_y(o, map), c.slope_y + shift);
		}
	}
}

TEST_F(CollisionTilemap, WallProfilesAndSlopeTests)
{
	// A wall in column 1 of row 2 whose profile is the ramp, read by pixel row.
	set(1, 2, QVF_COLLISION_FLAG_SOLID_RIGHT | QVF_COLLISION_FLAG_SLOPE, kRamp);
	struct Case
	{
		const char *what;
		float x, y, slope_x;
	} cases[] = {
		// The left reference point (0, 8) at (20, 36): pixel row 4, height 11.
		{ "left point on the wall", 20, 28, 16 + 11 },
		{ "left point clear, right one on it", 5, 28, 16 + 11 },
		{ "both clear", 40, 28, 40 },
	};
	for(const Case &c : cases)
	{
		for(float shift : { 0.0f, -kPeriod, 4 * kPeriod })
		{
			SCOPED_TRACE(testing::Message() << c.what << ", shifted by " << shift);
			place(c.x + shift, c.y + shift, c.x + shift, c.y + shift);
			EXPECT_EQ(qvf_get_tilemap_slope_x(o, map), c.slope_x + shift);
		}
	}
	// A solid right side without a height map: the wall's left side.
	set(1, 2, QVF_COLLISION_FLAG_SOLID_RIGHT);
	place(20, 28, 20, 28);
	EXPECT_EQ(qvf_get_tilemap_slope_x(o, map), 16);

	// The slope test: the top point while falling, else bottom, left, right.
	set(1, 2, QVF_COLLISION_FLAG_SLOPE | QVF_COLLISION_FLAG_SOLID_BOTTOM, kRamp);
	place(12, 30, 12, 35); // top point (20, 35)
	EXPECT_EQ(qvf_check_tilemap_collision_slope(o, map), 1);
	place(12, 25, 12, 20); // rising: bottom point (20, 35) needs a solid top
	EXPECT_EQ(qvf_check_tilemap_collision_slope(o, map), 0);
	set(1, 2, QVF_COLLISION_FLAG_SLOPE | QVF_COLLISION_FLAG_SOLID_TOP, kRamp);
	EXPECT_EQ(qvf_check_tilemap_collision_slope(o, map), 1);
	set(1, 2, QVF_COLLISION_FLAG_SOLID_TOP, kRamp);
	EXPECT_EQ(qvf_check_tilemap_collision_slope(o, map), 0);
}

TEST_F(CollisionTilemap, BottomTestAgainstSlopes)
{
	const int slope = QVF_COLLISION_FLAG_SLOPE;
	struct Case
	{
		const char *what;
		int flags;
		const int *heights;
		float ox, oy, x, y; // the object; its bottom reference point is (8, 15)
		int hit;
		const char *trace;
	} cases[] = {
		// Column 4 of the ramp: the surface at y 43.
		{ "fell through the surface", slope | QVF_COLLISION_FLAG_SOLID_TOP, kRamp, 12, 26, 12, 30, 1,
			"pxslope\nslope overlap\ntest 1\n" },
		{ "fell, still above the surface", slope, kRamp, 12, 21, 12, 25, 0, "pxslope\n" },
		// Sideways up the ramp: the surface rose from 43 to 39 over the point at 40.
		{ "walked into the rising surface", slope, kRamp, 12, 25, 16, 26, 1, "pxslope\nslope overlap\ntest 3\n" },
		// Into the ramp's tile from above at its right end, where the surface is 32.
		{ "fell into the tile through its surface", slope, kRamp, 23, 15, 23, 19, 1,
			"pxslope\nslope overlap\ntest 2b\n" },
		{ "fell into the tile above its surface", slope, kRamp, 12, 15, 12, 18, 0, "pxslope\npregap\nwould 9\n" },
		// From column 0 into the flat slope at 40, across the surface.
		{ "stepped into a tile across its surface", slope, kFlat8, 7, 25, 9, 26, 1,
			"slope overlap\nxcross\npregap\ntest 4\n" },
		// Out of the slope tile into column 2, across the surface it left.
		{ "stepped out of a tile across its surface", slope, kFlat8, 23, 25, 25, 26, 1,
			"pxslope\nxcross\npregap\nwould 5\ntest 5\n" },
		{ "no slope near", 0, nullptr, 12, 26, 12, 30, 0, "" },
	};
	for(const Case &c : cases)
	{
		set(1, 2, c.flags, c.heights);
		for(float shift : { 0.0f, -kPeriod, 2 * kPeriod })
		{
			SCOPED_TRACE(testing::Message() << c.what << ", shifted by " << shift);
			place(c.ox + shift, c.oy + shift, c.x + shift, c.y + shift);
			testing::internal::CaptureStdout();
			int hit = qvf_check_tilemap_collision_bottom(o, map);
			std::string trace = testing::internal::GetCapturedStdout();
			EXPECT_EQ(hit, c.hit);
			EXPECT_EQ(trace, c.trace);
		}
	}
}

} // namespace
