// The vertex cache: what it accepts before it must be flushed, and a flush that
// draws everything cached in one call and empties it. No display is needed:
// the flush draws into a memory bitmap.
#include "qvf/primitives.h"
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

namespace
{

class VertexCache : public ::testing::Test
{
  protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_primitives_addon());
	}

	static ALLEGRO_VERTEX vertex(float x, float y, ALLEGRO_COLOR colour)
	{
		ALLEGRO_VERTEX v = { x, y, 0, 0, 0, colour };
		return v;
	}
};

TEST_F(VertexCache, CreationAndSize)
{
	QVF_PRIMITIVES_CACHE *cache = qvf_create_primitives_cache(4);
	ASSERT_NE(cache, nullptr);
	EXPECT_EQ(cache->size, 4);
	EXPECT_EQ(cache->count, 0);
	EXPECT_NE(cache->vertices, nullptr);
	qvf_destroy_primitives_cache(cache);
	EXPECT_EQ(qvf_create_primitives_cache(0), nullptr);
	EXPECT_EQ(qvf_create_primitives_cache(-5), nullptr);
}

// A block of vertices must leave the count below the size; single vertices may
// fill the last place.
TEST_F(VertexCache, FlushRule)
{
	ALLEGRO_COLOR white = al_map_rgb(255, 255, 255);
	ALLEGRO_VERTEX three[3] = { vertex(1, 2, white), vertex(3, 4, white), vertex(5, 6, white) };
	QVF_PRIMITIVES_CACHE *cache = qvf_create_primitives_cache(4);
	ASSERT_NE(cache, nullptr);

	EXPECT_EQ(qvf_cache_primitive(cache, three, 0), 0);
	EXPECT_EQ(qvf_cache_primitive(cache, three, -1), 0);
	EXPECT_EQ(qvf_cache_primitive(cache, three, 3), 1) << "0 + 3 is below 4";
	EXPECT_EQ(cache->count, 3);
	EXPECT_EQ(qvf_cache_primitive(cache, three, 1), 0) << "3 + 1 is not below 4";
	EXPECT_EQ(cache->count, 3);
	EXPECT_EQ(qvf_cache_vertex(cache, 7, 8, 9, white, 10, 11), 1) << "count 3 is below 4";
	EXPECT_EQ(qvf_cache_vertex(cache, 0, 0, 0, white, 0, 0), 0);
	EXPECT_EQ(cache->count, 4);

	// Copied in order, the single vertex with all its fields.
	EXPECT_EQ(cache->vertices[0].x, 1);
	EXPECT_EQ(cache->vertices[2].y, 6);
	const ALLEGRO_VERTEX &last = cache->vertices[3];
	EXPECT_EQ(last.x, 7);
	EXPECT_EQ(last.y, 8);
	EXPECT_EQ(last.z, 9);
	EXPECT_EQ(last.u, 10);
	EXPECT_EQ(last.v, 11);

	ALLEGRO_BITMAP *target = al_create_bitmap(8, 8);
	al_set_target_bitmap(target);
	qvf_flush_cached_primitives(cache, NULL, ALLEGRO_PRIM_POINT_LIST);
	EXPECT_EQ(cache->count, 0);
	EXPECT_EQ(qvf_cache_primitive(cache, three, 3), 1) << "a flushed cache accepts vertices again";
	qvf_destroy_primitives_cache(cache);
	al_set_target_bitmap(NULL);
	al_destroy_bitmap(target);
}

// Two triangles cached one after the other come out of one flush together.
TEST_F(VertexCache, FlushDrawsEverythingCached)
{
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_BITMAP *target = al_create_bitmap(32, 16);
	al_set_new_bitmap_flags(0);
	ASSERT_NE(target, nullptr);
	al_set_target_bitmap(target);
	al_clear_to_color(al_map_rgb(0, 0, 0));

	ALLEGRO_COLOR red = al_map_rgb(255, 0, 0), green = al_map_rgb(0, 255, 0);
	ALLEGRO_VERTEX left[3] = { vertex(0, 0, red), vertex(16, 0, red), vertex(0, 16, red) };
	QVF_PRIMITIVES_CACHE *cache = qvf_create_primitives_cache(8);
	ASSERT_NE(cache, nullptr);
	ASSERT_EQ(qvf_cache_primitive(cache, left, 3), 1);
	ASSERT_EQ(qvf_cache_vertex(cache, 32, 0, 0, green, 0, 0), 1);
	ASSERT_EQ(qvf_cache_vertex(cache, 32, 16, 0, green, 0, 0), 1);
	ASSERT_EQ(qvf_cache_vertex(cache, 16, 16, 0, green, 0, 0), 1);
	qvf_flush_cached_primitives(cache, NULL, ALLEGRO_PRIM_TRIANGLE_LIST);

	unsigned char r, g, b;
	al_unmap_rgb(al_get_pixel(target, 3, 3), &r, &g, &b);
	EXPECT_EQ(r, 255);
	EXPECT_EQ(g, 0);
	al_unmap_rgb(al_get_pixel(target, 29, 12), &r, &g, &b);
	EXPECT_EQ(r, 0);
	EXPECT_EQ(g, 255);
	al_unmap_rgb(al_get_pixel(target, 16, 8), &r, &g, &b);
	EXPECT_EQ(r + g, 0) << "between the triangles nothing is drawn";

	// An empty flush draws nothing.
	al_clear_to_color(al_map_rgb(0, 0, 0));
	qvf_flush_cached_primitives(cache, NULL, ALLEGRO_PRIM_TRIANGLE_LIST);
	al_unmap_rgb(al_get_pixel(target, 3, 3), &r, &g, &b);
	EXPECT_EQ(r, 0);

	qvf_destroy_primitives_cache(cache);
	al_set_target_bitmap(NULL);
	al_destroy_bitmap(target);
}

} // namespace
