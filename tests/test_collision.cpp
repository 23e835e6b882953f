// Collision objects: edge lists, movement, overlap and push-out.
#include <gtest/gtest.h>

#include <math.h>

#include "qvf/collision.h"

namespace
{

struct Box
{
	float x, y, w, h;
};

QVF_COLLISION_OBJECT *make(Box b, int spacing = 32)
{
	return qvf_create_collision_object(b.x, b.y, b.w, b.h, spacing, spacing, 0);
}

void expect_points(const QVF_COLLISION_LIST &list, std::vector<std::pair<float, float>> want)
{
	ASSERT_EQ(list.count, (int)want.size());
	for(int i = 0; i < list.count; i++)
	{
		EXPECT_FLOAT_EQ(list.point[i][0], want[i].first) << "point " << i;
		EXPECT_FLOAT_EQ(list.point[i][1], want[i].second) << "point " << i;
	}
}

TEST(CollisionLists, FullBoxWithWideSpacing)
{
	QVF_COLLISION_OBJECT *o = make({ 0, 0, 32, 32 });
	ASSERT_NE(o, nullptr);
	expect_points(o->top, { { 16, 0 }, { 0, 0 }, { 31, 0 } });
	expect_points(o->bottom, { { 16, 31 }, { 0, 31 }, { 31, 31 } });
	expect_points(o->left, { { 0, 16 }, { 0, 0 }, { 0, 31 } });
	expect_points(o->right, { { 31, 16 }, { 31, 0 }, { 31, 31 } });
	EXPECT_EQ(qvf_get_collision_object_left_x(o), 0);
	EXPECT_EQ(qvf_get_collision_object_right_x(o), 31);
	EXPECT_EQ(qvf_get_collision_object_top_x(o), 0);
	EXPECT_EQ(qvf_get_collision_object_bottom_x(o), 31);
	qvf_destroy_collision_object(o);
}

TEST(CollisionLists, InsetBoxAndFineSpacing)
{
	QVF_COLLISION_OBJECT *o = make({ 8, 8, 24, 24 });
	expect_points(o->top, { { 20, 8 }, { 8, 8 }, { 31, 8 } });
	qvf_destroy_collision_object(o);

	o = make({ 0, 0, 32, 32 }, 8);
	expect_points(o->top, { { 16, 0 }, { 0, 0 }, { 8, 0 }, { 16, 0 }, { 24, 0 }, { 31, 0 } });
	expect_points(o->right, { { 31, 16 }, { 31, 0 }, { 31, 8 }, { 31, 16 }, { 31, 24 }, { 31, 31 } });
	qvf_destroy_collision_object(o);
}

TEST(CollisionLists, EmptyExtentKeepsReferenceAndEndPoints)
{
	QVF_COLLISION_OBJECT *o = make({ 4, 4, 0, -3 });
	expect_points(o->top, { { 4, 4 }, { 3, 4 } });
	expect_points(o->left, { { 4, 2.5f }, { 4, 0 } });
	qvf_destroy_collision_object(o);
}

// Spacings the lists cannot hold: the creation ends, the lists stay within
// their 32 points, start at the reference point, end at the far corner and
// sample the edge in even steps from its start.
TEST(CollisionLists, UnusableSpacingsAndSizesStayBounded)
{
	struct Case
	{
		Box box;
		int spacing;
		int top_count;
	};
	const Case cases[] = {
		{ { 0, 0, 32, 32 }, 0, 18 }, // spacing 0 counts as 1, widened to 2
		{ { 0, 0, 32, 32 }, -7, 18 },
		{ { 0, 0, 30, 30 }, 1, 32 },        // exactly fills the list
		{ { 0, 0, 1e30f, 1e30f }, 32, 32 }, // huge box
		{ { 1e8f, 0, 100, 10 }, 1, 32 },    // steps too small to change the position
		{ { 1e30f, 0, 5, 5 }, 1, 2 },       // width lost to the position's precision
		{ { 0, 0, INFINITY, 10 }, 32, 3 },
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "box " << c.box.x << "," << c.box.w << " spacing " << c.spacing);
		QVF_COLLISION_OBJECT *o = make(c.box, c.spacing);
		ASSERT_NE(o, nullptr);
		EXPECT_EQ(o->top.count, c.top_count);
		for(const QVF_COLLISION_LIST *list : { &o->top, &o->bottom, &o->left, &o->right })
		{
			ASSERT_LE(list->count, QVF_COLLISION_MAX_POINTS);
			ASSERT_GE(list->count, 2);
		}
		EXPECT_FLOAT_EQ(o->top.point[o->top.count - 1][0], c.box.x + c.box.w - 1);
		EXPECT_FLOAT_EQ(o->top.point[1][0], c.box.x);
		qvf_destroy_collision_object(o);
	}
}

TEST(CollisionMovement, RecordsPreviousPositionAndDelta)
{
	QVF_COLLISION_OBJECT *o = make({ 0, 0, 32, 32 });
	qvf_move_collision_object_xy(o, 10, 5);
	EXPECT_EQ(o->old_x, 0);
	EXPECT_EQ(o->dx, 10);
	EXPECT_EQ(o->old_y, 0);
	EXPECT_EQ(o->dy, 5);
	qvf_move_collision_object_xy(o, 7, 5);
	EXPECT_EQ(o->old_x, 10);
	EXPECT_EQ(o->dx, -3);
	EXPECT_EQ(o->dy, 0);

	qvf_move_collision_object_x(o, 1);
	EXPECT_EQ(o->dx, -6);
	EXPECT_EQ(o->y, 5);
	EXPECT_EQ(o->dy, 0);
	qvf_move_collision_object_y(o, 9);
	EXPECT_EQ(o->dy, 4);
	EXPECT_EQ(o->x, 1);
	EXPECT_EQ(qvf_get_collision_object_left_x(o), 1);
	EXPECT_EQ(qvf_get_collision_object_bottom_x(o), 40);

	qvf_recreate_collision_object(o, 8, 8, 16, 16, 32, 32, 3);
	EXPECT_EQ(o->x, 0);
	EXPECT_EQ(o->y, 0);
	EXPECT_EQ(o->old_x, 7);
	EXPECT_EQ(o->old_y, 5);
	EXPECT_EQ(o->dx, -6);
	EXPECT_EQ(o->dy, 4);
	EXPECT_EQ(o->flags, 3);
	EXPECT_EQ(qvf_get_collision_object_left_x(o), 8);
	EXPECT_EQ(qvf_get_collision_object_right_x(o), 23);
	qvf_destroy_collision_object(o);
}

TEST(CollisionOverlap, Table)
{
	struct Case
	{
		Box a;
		float ax, ay;
		Box b;
		float bx, by;
		int overlap;
	};
	const Case cases[] = {
		{ { 0, 0, 32, 32 }, 0, 0, { 0, 0, 32, 32 }, 31, 0, 1 }, // right edge meets left edge
		{ { 0, 0, 32, 32 }, 0, 0, { 0, 0, 32, 32 }, 32, 0, 0 }, { { 0, 0, 32, 32 }, 31, 0, { 0, 0, 32, 32 }, 0, 0, 1 },
		{ { 0, 0, 32, 32 }, 32, 0, { 0, 0, 32, 32 }, 0, 0, 0 }, { { 0, 0, 32, 32 }, 0, 0, { 0, 0, 32, 32 }, 0, 31, 1 },
		{ { 0, 0, 32, 32 }, 0, 0, { 0, 0, 32, 32 }, 0, 32, 0 }, { { 0, 0, 32, 32 }, 0, -32, { 0, 0, 32, 32 }, 0, 0, 0 },
		{ { 0, 0, 32, 32 }, 0, 0, { 8, 8, 16, 16 }, 0, 0, 1 }, // one inside the other
		{ { 8, 8, 16, 16 }, 0, 0, { 0, 0, 32, 32 }, 0, 0, 1 },
		{ { 8, 8, 24, 24 }, 0, 0, { 0, 0, 8, 8 }, 0, 0, 0 }, // box offset within its origin
		{ { 8, 8, 24, 24 }, 0, 0, { 0, 0, 8, 8 }, 1, 1, 1 }, { { 4, 12, 28, 20 }, 100, 100, { 4, 4, 24, 24 }, 0, 0, 0 },
		{ { 0, 0, 32, 32 }, 31, 31, { 0, 0, 32, 32 }, 0, 0, 1 }, // corners touch
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "a at " << c.ax << "," << c.ay << " b at " << c.bx << "," << c.by);
		QVF_COLLISION_OBJECT *a = make(c.a);
		QVF_COLLISION_OBJECT *b = make(c.b);
		qvf_move_collision_object_xy(a, c.ax, c.ay);
		qvf_move_collision_object_xy(b, c.bx, c.by);
		EXPECT_EQ(qvf_check_object_collision(a, b), c.overlap);
		EXPECT_EQ(qvf_check_object_collision(b, a), c.overlap);
		qvf_destroy_collision_object(a);
		qvf_destroy_collision_object(b);
	}
}

TEST(CollisionPushOut, Table)
{
	// a: box (0, 0, 32, 32); b: box (0, 0, 32, 32) placed at (100, 200).
	struct Case
	{
		float from_x, from_y, to_x, to_y;
		float want_x, want_y;
	};
	const Case cases[] = {
		{ 50, 200, 80, 200, 68, 200 },    // moving right: right edge ends at 99
		{ 150, 200, 120, 200, 132, 200 }, // moving left: left edge at 132
		{ 80, 150, 80, 180, 80, 168 },    // moving down: bottom edge at 199
		{ 80, 250, 80, 220, 80, 232 },    // moving up: top edge at 232
		{ 90, 190, 90, 190, 90, 190 },    // no move: own position
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "to " << c.to_x << "," << c.to_y);
		QVF_COLLISION_OBJECT *a = make({ 0, 0, 32, 32 });
		QVF_COLLISION_OBJECT *b = make({ 0, 0, 32, 32 });
		qvf_move_collision_object_xy(b, 100, 200);
		qvf_move_collision_object_xy(a, c.from_x, c.from_y);
		qvf_move_collision_object_xy(a, c.to_x, c.to_y);
		EXPECT_EQ(qvf_get_object_collision_x(a, b), c.want_x);
		EXPECT_EQ(qvf_get_object_collision_y(a, b), c.want_y);
		EXPECT_EQ(a->x, c.to_x); // the tests never move the object
		qvf_destroy_collision_object(a);
		qvf_destroy_collision_object(b);
	}
}

TEST(CollisionPushOut, InsetBoxes)
{
	QVF_COLLISION_OBJECT *a = make({ 4, 12, 28, 20 });
	QVF_COLLISION_OBJECT *b = make({ 8, 8, 16, 16 });
	qvf_move_collision_object_xy(b, 100, 100);
	// a's right edge (31 within its origin) one left of b's left edge (108).
	EXPECT_EQ(qvf_get_object_left_x(a, b), 76);
	// a's left edge (4) one right of b's right edge (123).
	EXPECT_EQ(qvf_get_object_right_x(a, b), 120);
	// a's bottom edge (31) one above b's top edge (108).
	EXPECT_EQ(qvf_get_object_top_y(a, b), 76);
	// a's top edge (12) one below b's bottom edge (123).
	EXPECT_EQ(qvf_get_object_bottom_y(a, b), 112);
	qvf_destroy_collision_object(a);
	qvf_destroy_collision_object(b);
}

} // namespace
