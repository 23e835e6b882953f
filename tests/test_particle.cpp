// Particle rings, particle kinds and scenery strips.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <string.h>

#include "particle.h"
#include "game.h"
#include "music.h"
#include "qvf/animation.h"
#include "qvf/font.h"
#include "skimtile.h"

namespace
{

ALLEGRO_COLOR white()
{
	return al_map_rgba_f(1, 1, 1, 1);
}

// The particle rings are globals that outlive a test, so SetUp empties both lists and puts the
// tick count back to 0; a test that leaves particles active does not disturb the next one.
class ParticleTest : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		ASSERT_TRUE(al_init());
		sk_tick = 0;
		sk_reset_particles(SK_PARTICLE_LIST_MENU);
		sk_reset_particles(SK_PARTICLE_LIST_GAME);
	}

	// Returns a pointer into the game ring itself, so it stays good only until the ring comes
	// round and reuses the slot. The velocities are zeroed here because sk_add_particle leaves
	// whatever the slot's last user had.
	SK_PARTICLE *add(int type, float x, float y, float z, int life)
	{
		int i = sk_add_particle(SK_PARTICLE_LIST_GAME, type, NULL, white(), x, y, z, 16, life, 0);
		SK_PARTICLE *p = &sk_particle[SK_PARTICLE_LIST_GAME][i];
		p->vx = p->vy = p->vz = 0;
		return p;
	}

	// Ticks the game list until the particle goes; the tick it went on.
	int ticks_until_removed(SK_PARTICLE *p, int limit = 1000)
	{
		// Counting starts at 1, so a particle that goes on the first call gives 1. A particle
		// still active after limit ticks gives -1.
		for(int t = 1; t <= limit; t++)
		{
			sk_process_particles(SK_PARTICLE_LIST_GAME);
			if(!p->active)
				return t;
		}
		return -1;
	}
};

TEST_F(ParticleTest, RingWrapsAndOverwritesTheOldest)
{
	// Fills the ring exactly once: each add returns its slot number, and x holds the same number
	// so that overwritten slots can be told from untouched ones.
	for(int i = 0; i < SK_MAX_PARTICLES; i++)
	{
		ASSERT_EQ(sk_add_particle(SK_PARTICLE_LIST_MENU, 0, NULL, white(), (float)i, 0, 0, 8, 100, i), i);
	}
	EXPECT_EQ(sk_current_particle[SK_PARTICLE_LIST_MENU], 0);
	// Marks slot 0 before it is reused, to show below that the mark survives the add.
	sk_particle[SK_PARTICLE_LIST_MENU][0].vx = 3.0f;
	EXPECT_EQ(sk_add_particle(SK_PARTICLE_LIST_MENU, 5, NULL, white(), 999, 1, 2, 4, 7, 42), 0);
	const SK_PARTICLE &p = sk_particle[SK_PARTICLE_LIST_MENU][0];
	EXPECT_TRUE(p.active);
	EXPECT_EQ(p.type, 5);
	EXPECT_FLOAT_EQ(p.x, 999);
	EXPECT_EQ(p.life, 7);
	EXPECT_EQ(p.ticks, 7);
	EXPECT_EQ(p.value, 42);
	EXPECT_FLOAT_EQ(p.vx, 3.0f); // velocities are the caller's to set
	EXPECT_FLOAT_EQ(sk_particle[SK_PARTICLE_LIST_MENU][1].x, 1.0f);
	EXPECT_EQ(sk_current_particle[SK_PARTICLE_LIST_MENU], 1);
	EXPECT_EQ(sk_current_particle[SK_PARTICLE_LIST_GAME], 0);

	// The cursor stands at 1 here, so the reset has to move it as well as switch off every slot.
	sk_reset_particles(SK_PARTICLE_LIST_MENU);
	EXPECT_EQ(sk_current_particle[SK_PARTICLE_LIST_MENU], 0);
	for(int i = 0; i < SK_MAX_PARTICLES; i++)
		ASSERT_FALSE(sk_particle[SK_PARTICLE_LIST_MENU][i].active);
	// The lists are numbered 0 and 1; a number on either side is refused with -1 rather than a
	// slot.
	EXPECT_EQ(sk_add_particle(2, 0, NULL, white(), 0, 0, 0, 0, 1, 0), -1);
	EXPECT_EQ(sk_add_particle(-1, 0, NULL, white(), 0, 0, 0, 0, 1, 0), -1);
}

TEST_F(ParticleTest, KindsLiveTheirTicks)
{
	// Only kinds that go when their ticks run out are listed; 2 and 4 leave by position and are
	// tested further down. A life of 0 still lasts until the first tick, because removal happens
	// only while processing.
	struct
	{
		int type;
		int life;
		int removed_on;
	} cases[] = {
		{ 0, 60, 60 },
		{ 3, 60, 60 },
		{ 1, 10, 10 },
		{ 5, 25, 25 },
		{ 0, 1, 1 },
		{ 0, 0, 1 },
	};
	for(const auto &c : cases)
	{
		SK_PARTICLE *p = add(c.type, 100, 100, 0, c.life);
		EXPECT_EQ(ticks_until_removed(p), c.removed_on) << c.type << " " << c.life;
	}
}

TEST_F(ParticleTest, ShatterFallsWithGravity)
{
	SK_PARTICLE *p = add(1, 10, 20, 5, 60);
	p->vx = 2;
	p->vy = -1;
	p->vz = 0.25f;
	for(int i = 0; i < 3; i++)
		sk_process_particles(SK_PARTICLE_LIST_GAME);
	// Each tick moves the particle first and then adds 0.5 to vy, so the three steps in y are -1,
	// -0.5 and 0, ending at 18.5. No gravity acts on z: 5 + 3 * 0.25 = 5.75.
	EXPECT_FLOAT_EQ(p->x, 16);
	EXPECT_FLOAT_EQ(p->y, 20 - 1 - 0.5f + 0);
	EXPECT_FLOAT_EQ(p->vy, 0.5f);
	EXPECT_FLOAT_EQ(p->z, 5.75f);
	EXPECT_EQ(p->ticks, 57);
}

TEST_F(ParticleTest, DebrisIsRemovedBackOnTheGround)
{
	SK_PARTICLE *p = add(2, 0, 0, 0, 60);
	// Negative z is up. At n = 21 the height is exactly 0 (-105 + 105) and the debris stays; at n
	// = 22 it is 5.5 and it goes, with 38 of its 60 ticks left.
	p->vz = -5;
	// Height after n ticks: -5n + n(n - 1) / 4, first above 0 at n = 22.
	EXPECT_EQ(ticks_until_removed(p), 22);
	EXPECT_GT(p->ticks, 0);

	// Starts far above the ground so that it cannot land during the two ticks. The speed would
	// grow from 13.9 to 14.4 but is held at 14.
	SK_PARTICLE *fast = add(2, 0, 0, -1000, 500);
	fast->vz = 13.9f;
	sk_process_particles(SK_PARTICLE_LIST_GAME);
	sk_process_particles(SK_PARTICLE_LIST_GAME);
	EXPECT_FLOAT_EQ(fast->vz, 14.0f);
}

TEST_F(ParticleTest, FallingShardLeavesOnlyOffTheBottom)
{
	// A life of 1 shows that running out of ticks does not remove this kind: the count goes on
	// below zero while y passes 477.5 at n = 6 and 480.5 at n = 7.
	SK_PARTICLE *p = add(4, 0, 470, 0, 1);
	// y after n ticks: 470 + n(n - 1) / 4, first beyond 480 at n = 7.
	EXPECT_EQ(ticks_until_removed(p), 7);
	EXPECT_LT(p->ticks, 0);

	// At 0.5 a tick the speed reaches 14 after 28 ticks, so 40 ticks prove the limit; the high
	// start keeps the shard from reaching the bottom meanwhile.
	SK_PARTICLE *q = add(4, 0, -10000, 0, 1000);
	for(int i = 0; i < 40; i++)
		sk_process_particles(SK_PARTICLE_LIST_GAME);
	EXPECT_FLOAT_EQ(q->vy, 14.0f);
}

TEST_F(ParticleTest, UnknownKindsNeitherMoveNorGo)
{
	// Even the tick count stands still, so such a particle holds its slot until the ring
	// overwrites it or the list is reset.
	SK_PARTICLE *p = add(6, 5, 5, 5, 1);
	p->vx = 1;
	EXPECT_EQ(ticks_until_removed(p, 100), -1);
	EXPECT_FLOAT_EQ(p->x, 5);
	EXPECT_EQ(p->ticks, 1);
}

// A 4 by 4 white picture drawn into a memory bitmap.
class ParticleDrawTest : public ParticleTest
{
  protected:
	// The animation points at the two members below, so all three must live as long as any
	// particle drawn with it.
	QVF_ANIMATION animation;
	QVF_ANIMATION_BITMAPS bitmaps;
	QVF_ANIMATION_FRAME frame;
	ALLEGRO_BITMAP *target = NULL;

	void SetUp() override
	{
		// The base class goes first because it starts Allegro, which the bitmap calls need.
		ParticleTest::SetUp();
		// Memory bitmaps can be created and drawn to without a display.
		al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
		memset(&animation, 0, sizeof(animation));
		memset(&bitmaps, 0, sizeof(bitmaps));
		memset(&frame, 0, sizeof(frame));
		bitmaps.bitmap[0] = al_create_bitmap(4, 4);
		bitmaps.count = 1;
		al_set_target_bitmap(bitmaps.bitmap[0]);
		al_clear_to_color(white());
		frame.width = frame.height = 4;
		frame.ticks = 1;
		animation.bitmaps = &bitmaps;
		animation.frame[0] = &frame;
		animation.frame_count = 1;
		animation.frame_list_total = 1;
		target = al_create_bitmap(64, 64);
		clear();
	}

	void TearDown() override
	{
		// Lets go of the target first, so that no destroyed bitmap is left selected for drawing.
		al_set_target_bitmap(NULL);
		al_destroy_bitmap(target);
		al_destroy_bitmap(bitmaps.bitmap[0]);
	}

	// Also selects the target. The render calls take no bitmap and draw to the current one, so
	// SetUp ends with this after painting the picture.
	void clear()
	{
		al_set_target_bitmap(target);
		al_clear_to_color(al_map_rgba(0, 0, 0, 0));
	}

	unsigned char alpha_at(int x, int y)
	{
		unsigned char r, g, b, a;
		al_unmap_rgba(al_get_pixel(target, x, y), &r, &g, &b, &a);
		return a;
	}
};

TEST_F(ParticleDrawTest, GlowShowsOnlyInItsLastTenTicks)
{
	sk_add_particle(SK_PARTICLE_LIST_GAME, 0, &animation, white(), 10, 10, 0, 8, 60, 0);
	int first_visible = -1;
	for(int t = 0; t < 60 && first_visible < 0; t++)
	{
		// Wiping before each render means a visible pixel comes from this tick alone. Rendering
		// comes before processing, so at t = 50 the particle has 10 of its 60 ticks left.
		clear();
		sk_render_particles(SK_PARTICLE_LIST_GAME, 0);
		if(alpha_at(12, 12) > 0)
			first_visible = t;
		sk_process_particles(SK_PARTICLE_LIST_GAME);
	}
	EXPECT_EQ(first_visible, 50);
	// f = 10 / 10 * 0.5: colour halves, alpha f squared; size 8 from a 4-pixel picture.
	EXPECT_NEAR(alpha_at(12, 12), 64, 2);
	// The position is the top-left corner: 8 pixels from 10 cover 10 to 17, so 17 is the last one
	// drawn and 19 lies outside.
	EXPECT_NEAR(alpha_at(17, 17), 64, 2);
	EXPECT_EQ(alpha_at(19, 19), 0);
}

TEST_F(ParticleDrawTest, RenderingPicksTheKind)
{
	// The two particles land on separate pixels, so each check tells which kind was drawn. At -60,
	// -60 the debris would be off the target if the renderer did not shift it.
	sk_add_particle(SK_PARTICLE_LIST_GAME, 5, &animation, white(), 0, 0, 0, 4, 10, 0);
	sk_add_particle(SK_PARTICLE_LIST_GAME, 2, &animation, white(), -60, -60, 0, 4, 10, 0);
	sk_render_particles(SK_PARTICLE_LIST_GAME, 2);
	EXPECT_EQ(alpha_at(1, 1), 0);
	EXPECT_EQ(alpha_at(13, 13), 255); // debris is drawn in board pixels
	clear();
	// A kind of -1 draws both particles, where 2 picked out the debris alone.
	sk_render_particles(SK_PARTICLE_LIST_GAME, -1);
	EXPECT_EQ(alpha_at(1, 1), 255);
	EXPECT_EQ(alpha_at(13, 13), 255);
}

SK_SHAPE_SOURCE strip(float u, float v, float w, float h, float tw, float th)
{
	// Filled by position, so the argument order must match the field order of SK_SHAPE_SOURCE.
	SK_SHAPE_SOURCE s = { u, v, w, h, tw, th };
	return s;
}

TEST(ShapeTest, StripGeometry)
{
	SK_SHAPE_SOURCE source = strip(10, 20, 30, 40, 60, 80);
	SK_SHAPE shape;
	memset(&shape, 0, sizeof(shape));
	ALLEGRO_BITMAP *texture = NULL;
	sk_generate_shape(&shape, &source, &texture, 100, 50, 128, -0.25f);
	// Columns are x, y, u, v for two triangles sharing a diagonal. Coordinates are relative to the
	// strip's own position. The right edge is shifted by 60 * -0.25 = -15, and v is drawn in half
	// a pixel at both ends: 20.5 to 59.5 instead of 20 to 60.
	const float expected[6][4] = {
		{ 0, 80, 10, 59.5f },
		{ 0, 0, 10, 20.5f },
		{ 60, -15, 40, 20.5f },
		{ 60, -15, 40, 20.5f },
		{ 60, 65, 40, 59.5f },
		{ 0, 80, 10, 59.5f },
	};
	ASSERT_EQ(shape.vertex_count, 6);
	for(int i = 0; i < 6; i++)
	{
		EXPECT_FLOAT_EQ(shape.vertex[i].x, expected[i][0]) << i;
		EXPECT_FLOAT_EQ(shape.vertex[i].y, expected[i][1]) << i;
		EXPECT_FLOAT_EQ(shape.vertex[i].u, expected[i][2]) << i;
		EXPECT_FLOAT_EQ(shape.vertex[i].v, expected[i][3]) << i;
		EXPECT_FLOAT_EQ(shape.vertex[i].z, 0) << i;
	}
	// The strip keeps the address of the bitmap variable, not the bitmap, so that variable must
	// outlive the strip.
	EXPECT_EQ(shape.texture, &texture);
	EXPECT_TRUE(shape.active);
	EXPECT_FLOAT_EQ(shape.speed, 1.0f);
	EXPECT_FLOAT_EQ(shape.slope, -0.25f);
	EXPECT_FLOAT_EQ(shape.next_slope, -0.25f);
}

TEST(ShapeTest, ConnectedStripsMeetEdgeToEdge)
{
	SK_SHAPE_SOURCE wide = strip(0, 0, 64, 32, 64, 32);
	SK_SHAPE_SOURCE narrow = strip(64, 0, 16, 32, 16, 32);
	// A ring of 32 strips fed from the left, slot after slot, wrapping.
	SK_SHAPE ring[32];
	memset(ring, 0, sizeof(ring));
	sk_generate_shape(&ring[0], &wide, NULL, 640, 40, 0, -0.25f);
	int cursor = 1;
	for(int n = 0; n < 40; n++)
	{
		// Adding 31 steps back one slot without going negative: cursor 0 gives slot 31. The strips
		// grow leftwards, so the first narrow one sits at x = 640 - 16 = 624 and the next, wide,
		// at 560.
		SK_SHAPE *previous = &ring[(cursor + 31) % 32];
		SK_SHAPE *next = &ring[cursor];
		sk_connect_shape(next, previous, (n & 1) ? &wide : &narrow, NULL);
		// The new strip's top-right corner is the previous strip's top-left one.
		ASSERT_FLOAT_EQ(next->x + next->vertex[2].x, previous->x) << n;
		ASSERT_FLOAT_EQ(next->y + next->vertex[2].y, previous->y) << n;
		ASSERT_FLOAT_EQ(next->z, previous->z);
		cursor = (cursor + 1) % 32;
	}
	EXPECT_EQ(cursor, 41 % 32);
}

TEST(ShapeTest, StripLeavesOnTheTickItReachesTheEnd)
{
	SK_SHAPE_SOURCE source = strip(0, 0, 8, 8, 8, 8);
	SK_SHAPE shape;
	// At speed 1 and slope -0.25 a tick adds 1 to x and takes 0.25 from y. The strip is still
	// active at 703 and goes at 704, with that last move applied.
	sk_generate_shape(&shape, &source, NULL, 700, 10, 0, -0.25f);
	for(int t = 1; t <= 3; t++)
	{
		sk_process_shape(&shape);
		ASSERT_TRUE(shape.active) << t;
	}
	sk_process_shape(&shape);
	EXPECT_FALSE(shape.active);
	EXPECT_FLOAT_EQ(shape.x, 704);
	EXPECT_FLOAT_EQ(shape.y, 9);
}

TEST(ShapeTest, CacheListsHoldThirtyTwoStrips)
{
	// The cache stores pointers and the strips are never filled in here. Unlike the particle ring,
	// a full list keeps its first 32 entries and ignores later ones.
	SK_SHAPE shapes[40];
	sk_clear_cached_shapes(0);
	sk_clear_cached_shapes(1);
	for(int i = 0; i < 40; i++)
		sk_cache_shape(0, &shapes[i]);
	EXPECT_EQ(sk_cached_shapes[0], SK_MAX_CACHED_SHAPES);
	EXPECT_EQ(sk_cached_shape[0][31], &shapes[31]);
	EXPECT_EQ(sk_cached_shapes[1], 0);
	sk_cache_shape(2, &shapes[0]);
	sk_cache_shape(-1, &shapes[0]);
	sk_clear_cached_shapes(0);
	EXPECT_EQ(sk_cached_shapes[0], 0);
}

TEST(ShapeTest, CachedStripsDrawWithTheFirstStripsTexture)
{
	ASSERT_TRUE(al_init());
	ASSERT_TRUE(al_init_primitives_addon());
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_BITMAP *red = al_create_bitmap(16, 16);
	ALLEGRO_BITMAP *blue = al_create_bitmap(16, 16);
	ALLEGRO_BITMAP *target = al_create_bitmap(64, 32);
	al_set_target_bitmap(red);
	al_clear_to_color(al_map_rgb(255, 0, 0));
	al_set_target_bitmap(blue);
	al_clear_to_color(al_map_rgb(0, 0, 255));
	al_set_target_bitmap(target);
	al_clear_to_color(al_map_rgba(0, 0, 0, 0));

	SK_SHAPE_SOURCE source = strip(0, 0, 16, 16, 16, 16);
	SK_SHAPE a, b;
	sk_generate_shape(&a, &source, &red, 0, 8, 0, 0);
	sk_connect_shape(&b, &a, &source, &blue);
	// Connecting put b at x = -16, left of the target. Moving x alone is enough, since the
	// vertices are relative to it, and leaves a gap from 16 to 32 that is checked below.
	b.x = 32;
	sk_clear_cached_shapes(0);
	sk_draw_cached_shapes(0, white()); // empty: nothing
	sk_cache_shape(0, &a);
	sk_cache_shape(0, &b);
	sk_draw_cached_shapes(0, white());

	unsigned char r, g, bl, al;
	al_unmap_rgba(al_get_pixel(target, 8, 16), &r, &g, &bl, &al);
	EXPECT_EQ(r, 255);
	EXPECT_EQ(bl, 0);
	al_unmap_rgba(al_get_pixel(target, 40, 16), &r, &g, &bl, &al);
	EXPECT_EQ(r, 255); // the whole list uses the first strip's texture
	EXPECT_EQ(bl, 0);
	al_unmap_rgba(al_get_pixel(target, 24, 16), &r, &g, &bl, &al);
	EXPECT_EQ(al, 0);
	al_unmap_rgba(al_get_pixel(target, 8, 4), &r, &g, &bl, &al);
	EXPECT_EQ(al, 0);

	al_set_target_bitmap(NULL);
	al_destroy_bitmap(target);
	al_destroy_bitmap(red);
	al_destroy_bitmap(blue);
}

} // namespace
