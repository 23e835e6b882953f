// Story scenes without a display: small script files read by the loader, each
// event type's effect after some scene ticks, break points and the end, the
// depth rule, the replay of the tick-0 events, the scene pictures, the music
// queue, the timer around file reads, and scripts that ask too much.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <math.h>
#include <string.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "cinema.h"
#include "music.h"
#include "qvf/animation.h"
#include "qvf/qvf.h"
#include "qvf/view.h"
#include "support/files.h"
#include "support/locale.h"
#include "support/skip.h"
#include "support/cinema_fixtures.h"
#include "support/program.h"

namespace
{

// One section of a script.
std::string ev(int k, const std::string &keys)
{
	// The trailing newline lets sections be joined with +. Callers number them from 0 without
	// gaps.
	return "[event " + std::to_string(k) + "]\n" + keys + "\n";
}

// `count` add events at tick 0, the i-th showing bitmap slot i.
std::string adds(int count)
{
	std::string text;
	// Uses up sections 0 to count - 1, so the events a test appends start at count. The x of 10
	// times i tells the entities apart after a renumbering.
	for(int i = 0; i < count; i++)
		text += ev(i, "tick=0\ntype=1\nbitmap=" + std::to_string(i) + "\nx=" + std::to_string(10 * i));
	return text;
}

// The view callbacks take no arguments, so the counts have to live outside the fixture. SetUp
// zeroes them.
int view_logic_calls = 0, view_render_calls = 0;
void count_view_logic(void)
{
	view_logic_calls++;
}
void count_view_render(void)
{
	view_render_calls++;
}

// The fixture owns the scene in `cinema`: load() destroys the previous one and TearDown the last.
// A test that assigns the pointer itself must first destroy what it holds.
class Cinema : public ::testing::Test
{
  protected:
	SK_CINEMA *cinema = NULL;
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
	}
	void SetUp() override
	{
		// No display is opened here to set the virtual size, so it is given by hand.
		qvf_virtual_display_width = 640;
		qvf_virtual_display_height = 480;
		// The music queue is global and outlives a scene, so it is emptied both before and after a
		// test.
		sk_clear_music_queue();
		view_logic_calls = view_render_calls = 0;
	}
	void TearDown() override
	{
		sk_destroy_cinema(cinema);
		sk_clear_music_queue();
	}
	// Loads the script text (written under a name of its own) into `cinema`.
	SK_CINEMA *load(const std::string &text)
	{
		// Static, so that the names keep counting up from one test to the next. A scene event
		// reads its script again later, and another test's text must not have taken the file's
		// place by then.
		static int serial = 0;
		path = cinema_script_file("script" + std::to_string(serial++) + ".script", text);
		EXPECT_FALSE(path.empty());
		sk_destroy_cinema(cinema);
		cinema = sk_load_cinema_script(path.c_str());
		EXPECT_NE(cinema, nullptr);
		return cinema;
	}
	void run(int ticks)
	{
		// Drops the result of each tick, which tells of break points and the end. Tests that need
		// it call sk_process_cinema themselves.
		for(int i = 0; i < ticks; i++)
			sk_process_cinema(cinema);
	}
	SK_CINEMA_ENTITY &entity(int n) { return cinema->entity[n]; }
	// Kept after the load so that a test can delete the script while its scene is still running.
	std::string path;
};

TEST_F(Cinema, EachEventTypeAfterSomeTicks)
{
	struct Case
	{
		const char *name;
		std::string script;
		// Calls to make, which process ticks 0 to ticks - 1. An event at tick 2 has therefore not
		// run after 2 calls but has after 3.
		int ticks;
		std::function<void(SK_CINEMA *)> check;
	};
	// Tolerance for values built up by adding a step on every tick. Values that are set directly
	// are compared with EXPECT_FLOAT_EQ.
	const float E = 1e-4f;
	Case cases[] = {
		{ "add: position, angle, scale, colour and animation tick",
			ev(0, "tick=0\ntype=1\nbitmap=7\nx=10\ny=20\nz=30\na=0.5\ns=2\ncr=0.5\ncg=0.25\ncb=0\nca=0.5"), 3,
			[](SK_CINEMA *c)
			{
				// Guards the reads of entity 0 below. A failed ASSERT leaves just this lambda, so
				// the remaining cases still run.
				ASSERT_EQ(c->entity_count, 1);
				SK_CINEMA_ENTITY &e = c->entity[0];
				EXPECT_EQ(e.bitmap, 7);
				EXPECT_FLOAT_EQ(e.x, 10);
				EXPECT_FLOAT_EQ(e.y, 20);
				EXPECT_FLOAT_EQ(e.z, 30);
				EXPECT_FLOAT_EQ(e.angle, 0.5f);
				EXPECT_FLOAT_EQ(e.scale, 2);
				EXPECT_FLOAT_EQ(e.floor, 20);
				EXPECT_FLOAT_EQ(e.r, 0.5f);
				EXPECT_FLOAT_EQ(e.g, 0.25f);
				EXPECT_FLOAT_EQ(e.a, 0.5f);
				EXPECT_EQ(e.tick, 3) << "starts at the event's own tick value, +1 a scene tick";
			} },
		{ "add without s or ca: scale 1, opaque white", ev(0, "tick=0\ntype=1\nbitmap=1\ncr=0\ncg=0\ncb=0"), 1,
			[](SK_CINEMA *c)
			{
				// The script gives cr, cg and cb as 0, but without ca they are ignored and the
				// whole colour falls back to opaque white.
				SK_CINEMA_ENTITY &e = c->entity[0];
				EXPECT_FLOAT_EQ(e.scale, 1);
				EXPECT_FLOAT_EQ(e.r, 1);
				EXPECT_FLOAT_EQ(e.g, 1);
				EXPECT_FLOAT_EQ(e.b, 1);
				EXPECT_FLOAT_EQ(e.a, 1);
			} },
		{ "add: the animation tick is the event's delay", ev(0, "tick=4\ntype=0") + ev(1, "tick=6\ntype=1\nbitmap=1"),
			11,
			[](SK_CINEMA *c)
			{
				// Delays add up, so the add runs at 4 + 6 = 10, on the eleventh call. The
				// animation tick starts at the event's own 6, not at 10, and that call raises it
				// to 7.
				ASSERT_EQ(c->entity_count, 1);
				EXPECT_EQ(c->entity[0].tick, 7);
			} },
		{ "remove entity 2 of five renumbers the later ones",
			adds(5) + ev(5, "tick=1\ntype=2\nentity=2") + ev(6, "tick=1\ntype=18\nentity=2\nbitmap=99"), 3,
			[](SK_CINEMA *c)
			{
				// The set-bitmap event comes later in the same tick, so its entity=2 already means
				// the renumbered one. Its x of 30 shows that it was added as entity 3.
				ASSERT_EQ(c->entity_count, 4);
				EXPECT_EQ(c->entity[1].bitmap, 1);
				EXPECT_EQ(c->entity[2].bitmap, 99) << "the old entity 3, renamed 2";
				EXPECT_FLOAT_EQ(c->entity[2].x, 30);
				EXPECT_EQ(c->entity[3].bitmap, 4);
			} },
		{ "remove a number at or above the count does nothing", adds(2) + ev(2, "tick=1\ntype=2\nentity=2"), 3,
			[](SK_CINEMA *c) { EXPECT_EQ(c->entity_count, 2); } },
		{ "clear", adds(3) + ev(3, "tick=2\ntype=0"), 2, [](SK_CINEMA *c) { EXPECT_EQ(c->entity_count, 3); } },
		{ "clear at its tick", adds(3) + ev(3, "tick=2\ntype=0"), 3,
			[](SK_CINEMA *c) { EXPECT_EQ(c->entity_count, 0); } },
		{ "move: straight to the target by the target tick",
			adds(1) + ev(1, "tick=0\ntype=3\nentity=0\ntarget_tick=10\nx=100\ny=-50"), 5,
			[=](SK_CINEMA *c)
			{
				// The step is the distance over the target tick: 100 / 10 = 10 and -50 / 10 = -5,
				// so after 5 ticks the entity is at 50 and -25.
				EXPECT_NEAR(c->entity[0].x, 50, E);
				EXPECT_NEAR(c->entity[0].y, -25, E);
				EXPECT_NEAR(c->entity[0].vx, 10, E);
			} },
		{ "move: the done event stops it there", adds(1) + ev(1, "tick=0\ntype=3\nentity=0\ntarget_tick=10\nx=100"), 20,
			[=](SK_CINEMA *c)
			{
				// At 10 a tick the entity would be at 200 by now. The move stores a second event
				// at its target tick, and that one stops it.
				EXPECT_NEAR(c->entity[0].x, 100, E);
				EXPECT_EQ(c->entity[0].vx, 0);
			} },
		{ "move: target tick 0 places only what is given, and the angle",
			ev(0, "tick=0\ntype=1\nbitmap=1\nx=5\ny=6\nz=7\na=1") + ev(1, "tick=1\ntype=3\nentity=0\nx=50\na=0.5"), 3,
			[](SK_CINEMA *c)
			{
				SK_CINEMA_ENTITY &e = c->entity[0];
				EXPECT_FLOAT_EQ(e.x, 50);
				EXPECT_FLOAT_EQ(e.y, 6);
				EXPECT_FLOAT_EQ(e.z, 7);
				EXPECT_FLOAT_EQ(e.angle, 0.5f);
				EXPECT_EQ(e.vx, 0);
			} },
		{ "move: without x the velocity stays",
			adds(1) + ev(1, "tick=0\ntype=9\nentity=0\nvx=2") + ev(2, "tick=0\ntype=3\nentity=0\ntarget_tick=4\ny=40"),
			2,
			[=](SK_CINEMA *c)
			{
				// The speed of 2 set before the move still carries x to 4, while y goes 40 / 4 =
				// 10 a tick.
				EXPECT_NEAR(c->entity[0].x, 4, E);
				EXPECT_NEAR(c->entity[0].y, 20, E);
			} },
		{ "move with gravity hops back to the floor",
			adds(1) + ev(1, "tick=0\ntype=3\nentity=0\ntarget_tick=60\nx=60\njump=-4\ngravity=0.5"), 9,
			[=](SK_CINEMA *c)
			{
				// y grows downwards, so a jump of -4 goes up. Pulled back by 0.5 a tick it lasts
				// about 2 x 4 / 0.5 = 16 ticks, which puts tick 9 near the top. The x step of 60 /
				// 60 = 1 is not affected.
				SK_CINEMA_ENTITY &e = c->entity[0];
				EXPECT_LT(e.y, 0) << "in the air";
				EXPECT_FLOAT_EQ(e.floor, 0);
				EXPECT_NEAR(e.x, 9, E);
			} },
		{ "hops land on the floor with the jump again",
			adds(1) + ev(1, "tick=0\ntype=3\nentity=0\ntarget_tick=60\nx=60\njump=-4\ngravity=0.5"), 18,
			[=](SK_CINEMA *c)
			{
				// The landing puts y exactly on the floor and sets the full jump again, so hops
				// neither sink nor lose height.
				EXPECT_FLOAT_EQ(c->entity[0].y, 0);
				EXPECT_FLOAT_EQ(c->entity[0].vy, -4);
			} },
		{ "camera: moves by its target tick and stops", ev(0, "tick=0\ntype=4\ntarget_tick=8\nx=64\ny=32\nz=16"), 4,
			[=](SK_CINEMA *c)
			{
				// 64, 32 and 16 over 8 ticks are steps of 8, 4 and 2, so four ticks go half the
				// way.
				EXPECT_NEAR(c->camera_x, 32, E);
				EXPECT_NEAR(c->camera_y, 16, E);
				EXPECT_NEAR(c->camera_z, 8, E);
			} },
		{ "camera: done", ev(0, "tick=0\ntype=4\ntarget_tick=8\nx=64\ny=32\nz=16"), 12,
			[=](SK_CINEMA *c)
			{
				EXPECT_NEAR(c->camera_x, 64, E);
				EXPECT_EQ(c->camera_vx, 0);
			} },
		{ "camera: target tick 0 jumps", ev(0, "tick=2\ntype=4\nx=-5\ny=6\nz=7"), 3,
			[](SK_CINEMA *c)
			{
				EXPECT_FLOAT_EQ(c->camera_x, -5);
				EXPECT_FLOAT_EQ(c->camera_z, 7);
			} },
		{ "fade: halfway", adds(1) + ev(1, "tick=0\ntype=5\nentity=0\ntarget_tick=4\ncr=0\ncg=0\ncb=0\nca=0"), 2,
			[=](SK_CINEMA *c)
			{
				// Alpha goes from 1 to 0 in steps of 1 / 4, which makes 0.5 after two ticks. The
				// drawn red is 0.5 as well, so it is not multiplied by alpha; that would give
				// 0.25.
				EXPECT_NEAR(c->entity[0].a, 0.5f, E);
				float r, g, b, a;
				al_unmap_rgba_f(c->entity[0].color, &r, &g, &b, &a);
				EXPECT_NEAR(r, 0.5f, E) << "the drawn colour follows";
			} },
		{ "fade: done", adds(1) + ev(1, "tick=0\ntype=5\nentity=0\ntarget_tick=4\ncr=0\ncg=0\ncb=0\nca=0"), 8,
			[=](SK_CINEMA *c)
			{
				EXPECT_NEAR(c->entity[0].a, 0, E);
				EXPECT_EQ(c->entity[0].da, 0);
			} },
		{ "fade: a negative entity fades them all", adds(3) + ev(3, "tick=0\ntype=5\nentity=-1\ntarget_tick=2\nca=0"),
			1,
			[=](SK_CINEMA *c)
			{
				for(int i = 0; i < 3; i++)
					EXPECT_NEAR(c->entity[i].a, 0.5f, E) << i;
			} },
		{ "fade: target tick 0 leaves the colour", adds(1) + ev(1, "tick=0\ntype=5\nentity=0\nca=0"), 3,
			[](SK_CINEMA *c) { EXPECT_FLOAT_EQ(c->entity[0].a, 1); } },
		{ "set colour without ca gives alpha 0", adds(1) + ev(1, "tick=0\ntype=7\nentity=0\ncr=1\ncg=1\ncb=1"), 1,
			[](SK_CINEMA *c)
			{
				// Differs from an add: a missing ca is read as 0 here and the other three keys
				// still count.
				EXPECT_FLOAT_EQ(c->entity[0].r, 1);
				EXPECT_FLOAT_EQ(c->entity[0].a, 0);
			} },
		{ "set colour keeps a running fade",
			adds(1) + ev(1, "tick=0\ntype=5\nentity=0\ntarget_tick=10\nca=0") + ev(2, "tick=2\ntype=7\nentity=0\nca=1"),
			3, [=](SK_CINEMA *c) { EXPECT_NEAR(c->entity[0].a, 0.9f, E); } },
		{ "set velocity: only the keys present",
			adds(1) + ev(1, "tick=0\ntype=9\nentity=0\nvx=1\nvy=2\nvz=3\nva=4")
				+ ev(2, "tick=1\ntype=9\nentity=0\nvy=-2"),
			2,
			[=](SK_CINEMA *c)
			{
				// The first event moves the entity to (1, 2). The second changes vy alone, so the
				// next tick brings it to (2, 0) with vx and va as they were.
				SK_CINEMA_ENTITY &e = c->entity[0];
				EXPECT_FLOAT_EQ(e.vx, 1);
				EXPECT_FLOAT_EQ(e.vy, -2);
				EXPECT_FLOAT_EQ(e.va, 4);
				EXPECT_NEAR(e.x, 2, E);
				EXPECT_NEAR(e.y, 0, E);
			} },
		{ "set bitmap keeps position and animation tick", adds(2) + ev(2, "tick=2\ntype=18\nentity=1\nbitmap=-1"), 4,
			[](SK_CINEMA *c)
			{
				EXPECT_EQ(c->entity[1].bitmap, -1);
				EXPECT_FLOAT_EQ(c->entity[1].x, 10);
				EXPECT_EQ(c->entity[1].tick, 4);
			} },
		{ "an ignored type still moves the running tick", adds(1) + ev(1, "tick=10\ntype=99") + ev(2, "tick=5\ntype=0"),
			15, [](SK_CINEMA *c) { EXPECT_EQ(c->entity_count, 1) << "the clear runs at 15"; } },
		{ "an ignored type: the clear at 15", adds(1) + ev(1, "tick=10\ntype=99") + ev(2, "tick=5\ntype=0"), 16,
			[](SK_CINEMA *c) { EXPECT_EQ(c->entity_count, 0); } },
		{ "a section without tick ends the list", adds(1) + ev(1, "type=0") + ev(2, "tick=0\ntype=0"), 3,
			[](SK_CINEMA *c)
			{
				// Reading stops at the first section without a tick, so the valid clear after it
				// is never stored and the entity stays.
				EXPECT_EQ(c->entity_count, 1);
				EXPECT_EQ(c->event_count, 1);
			} },
		{ "a section without type is a clear", adds(2) + ev(2, "tick=3"), 4,
			[](SK_CINEMA *c) { EXPECT_EQ(c->entity_count, 0); } },
		{ "tick-0 adds are there once after the first tick", adds(3), 1,
			[](SK_CINEMA *c) { EXPECT_EQ(c->entity_count, 3); } },
	};
	for(Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		ASSERT_NE(load(c.script), nullptr);
		run(c.ticks);
		c.check(cinema);
	}
}

// The numbers of a script read the same under a locale that writes a decimal
// comma: a half step, a half alpha and a half scale stay halves.
TEST_F(Cinema, NumbersReadTheSameUnderACommaDecimalLocale)
{
	// An empty name means that no such locale could be set, and the test is skipped.
	std::string locale = use_comma_decimal_locale();
	if(locale.empty())
		SKIP_TEST() << "no locale with a decimal comma (de_DE or fr_FR) is installed here";
	SK_CINEMA *loaded = load(ev(0, "tick=0\ntype=1\nbitmap=0\nx=100.5\ny=-20.25\ns=0.5\na=0.5\nca=0.5\ncr=1")
		+ ev(1, "tick=0\ntype=9\nentity=0\nvx=1.5\nvy=0.25\nva=0.125")
		+ ev(2, "tick=0\ntype=4\ntarget_tick=0\nx=12.5\ny=2.5\nz=0.75"));
	// The scene also runs under the comma locale, because the first tick goes through the tick-0
	// events again.
	run(2);
	// Has to come before the assertions: one that leaves the test early would pass the comma
	// locale on to later tests.
	restore_c_locale();
	ASSERT_NE(loaded, nullptr);
	ASSERT_EQ(cinema->entity_count, 1);
	SK_CINEMA_ENTITY &e = entity(0);
	EXPECT_FLOAT_EQ(e.scale, 0.5f) << locale;
	EXPECT_FLOAT_EQ(e.a, 0.5f) << locale;
	// Two ticks at 1.5 bring 100.5 to 103.5. A reader that stopped at the point would start from
	// 100 and move by 1.
	EXPECT_FLOAT_EQ(e.x, 100.5f + 2 * 1.5f) << locale;
	EXPECT_FLOAT_EQ(e.y, -20.25f + 2 * 0.25f) << locale;
	EXPECT_FLOAT_EQ(e.angle, 0.5f + 2 * 0.125f) << locale;
	float r, g, b, a;
	al_unmap_rgba_f(e.color, &r, &g, &b, &a);
	EXPECT_FLOAT_EQ(a, 0.5f) << locale;
	EXPECT_FLOAT_EQ(cinema->camera_x, 12.5f) << locale;
	EXPECT_FLOAT_EQ(cinema->camera_z, 0.75f) << locale;
}

TEST_F(Cinema, TickZeroEventsRunAtLoadAndAgainOnAFreshStage)
{
	load(adds(2) + ev(2, "tick=0\ntype=3\nentity=1\ntarget_tick=4\nx=50"));
	ASSERT_EQ(cinema->entity_count, 2) << "the first frame can be drawn before the first tick";
	EXPECT_EQ(cinema->tick, 0);
	EXPECT_FALSE(cinema->loading);
	run(1);
	// Still two and not four: the first tick empties the stage before it runs the tick-0 events
	// again. Entity 1 then goes from 10 towards 50 in 4 ticks, a step of 10, and stands at 20.
	ASSERT_EQ(cinema->entity_count, 2);
	EXPECT_NEAR(cinema->entity[1].x, 20.0f, 1e-4f) << "the move runs once from the entity's place, not twice";
}

TEST_F(Cinema, MusicQueuesAtItsTickNotWhileLoading)
{
	load(ev(0, "tick=0\ntype=19\nfilename=data/music/story.ogg") + ev(1, "tick=3\ntype=19\nfilename=data/music/b.ogg")
		+ ev(2, "tick=1\ntype=19"));
	EXPECT_EQ(cinema->event_count, 2) << "a music event without a file is dropped";
	// Loading runs the tick-0 events once to set the stage, but leaves music out, since the first
	// tick runs them again and would queue the piece twice.
	EXPECT_EQ(sk_music_queue_size, 0);
	run(1);
	ASSERT_EQ(sk_music_queue_size, 1);
	EXPECT_STREQ(sk_music_queue_fn[0], "data/music/story.ogg");
	// Ticks 1, 2 and 3. The second piece is due at 0 + 3, so the last of these calls queues it.
	run(3);
	ASSERT_EQ(sk_music_queue_size, 2);
	EXPECT_STREQ(sk_music_queue_fn[1], "data/music/b.ogg");
}

TEST_F(Cinema, BreakPointsAndTheEnd)
{
	load(adds(1) + ev(1, "tick=3\ntype=9\nentity=0\nvx=1\nbreak_point=TRUE")
		+ ev(2, "tick=2\ntype=9\nentity=0\nvx=2\nbreak_point=yes") + ev(3, "tick=1\ntype=9\nentity=0\nbreak_point=true")
		+ ev(4, "tick=4\ntype=255"));
	EXPECT_EQ(cinema->break_point_count, 2);
	EXPECT_EQ(cinema->length, 10);
	// One character for each call, and the position in the string is the tick processed. The
	// delays put the events at 3, 5, 6 and 10, and "yes" at 5 does not count as a break point. The
	// call for tick 9 brings the clock to 10, the length, and so already reports the end.
	std::string seen;
	for(int i = 0; i < 14; i++)
		seen += sk_process_cinema(cinema) ? 'T' : '.';
	EXPECT_EQ(seen, "...T..T..TTTTT") << "break points at 3 and 6, the end at 10, and true ever after";
	EXPECT_EQ(cinema->tick, 14) << "the clock goes on";
}

TEST_F(Cinema, WithoutAnEndTheSceneEndsAfterItsLastEvent)
{
	// Without an end event the length is one more than the last stored tick: 7 gives 8, and a move
	// at 2 lasting 9 has its done event at 11 and gives 12. An end event gives its own tick as the
	// length.
	struct
	{
		const char *name;
		std::string script;
		int length;
	} cases[] = {
		{ "last event at 7", adds(1) + ev(1, "tick=7\ntype=0"), 8 },
		{ "a move's done event counts", adds(1) + ev(1, "tick=2\ntype=3\nentity=0\ntarget_tick=9\nx=1"), 12 },
		{ "nothing stored", ev(0, "tick=5\ntype=99"), 0 },
		{ "an end past the longest scene is refused",
			adds(1) + ev(1, "tick=" + std::to_string(SK_CINEMA_MAX_TICKS + 1) + "\ntype=255"), 1 },
		{ "an end at the longest scene", ev(0, "tick=" + std::to_string(SK_CINEMA_MAX_TICKS) + "\ntype=255"),
			SK_CINEMA_MAX_TICKS },
	};
	for(auto &c : cases)
	{
		load(c.script);
		EXPECT_EQ(cinema->length, c.length) << c.name;
	}
	// A script that is missing, empty or not a script at all: no events, and
	// the first tick ends it.
	for(const char *text : { "", "just some words\n\x01\x02", "[event 0]\ntype=1\n" })
	{
		load(text);
		EXPECT_EQ(cinema->event_count, 0) << text;
		EXPECT_TRUE(sk_process_cinema(cinema)) << text;
	}
	sk_destroy_cinema(cinema);
	cinema = sk_load_cinema_script("/nonexistent/folder/none.script");
	// A script that cannot be read still yields a scene, one that is over at once, rather than
	// NULL.
	ASSERT_NE(cinema, nullptr);
	EXPECT_EQ(cinema->event_count, 0);
	EXPECT_EQ(cinema->length, 0);
	EXPECT_TRUE(sk_process_cinema(cinema));
}

TEST_F(Cinema, WhatAScriptMayNotAskIsRefused)
{
	// Kept as text, because the cases below append a digit to it: max + "1" stands for ten times
	// the limit plus one.
	const std::string max = std::to_string(SK_CINEMA_MAX_TICKS);
	const std::string long_name = "data/music/" + std::string(250, 'x') + ".ogg";
	// Refused events are dropped one by one and the rest of the script is still read. For music
	// names, ".." is refused as a whole step of the path but accepted inside a name, as in
	// a..b.ogg.
	struct
	{
		const char *name;
		std::string script;
		int events;   // stored
		// Shows whether a refused event moved the running tick: after the refused -5 the clear
		// stands at 3 and not at -2.
		int clear_at; // tick of the clear that ends the script, -1 for none
	} cases[] = {
		{ "a negative tick is refused and does not count", ev(0, "tick=-5\ntype=9\nentity=0") + ev(1, "tick=3"), 1, 3 },
		{ "a tick past the longest scene", ev(0, "tick=" + max + "1\ntype=0") + ev(1, "tick=2"), 1, 2 },
		{ "ticks that add up past the longest scene", ev(0, "tick=" + max + "\ntype=0") + ev(1, "tick=1"), 1, -1 },
		{ "a negative target tick", ev(0, "tick=0\ntype=3\nentity=0\ntarget_tick=-4\nx=1"), 0, -1 },
		{ "a target past the longest scene", ev(0, "tick=0\ntype=4\ntarget_tick=" + max + "1"), 0, -1 },
		{ "entity 64", ev(0, "tick=0\ntype=3\nentity=64\nx=1"), 0, -1 },
		{ "a negative entity on a set-colour", ev(0, "tick=0\ntype=7\nentity=-1"), 0, -1 },
		{ "entity far out", ev(0, "tick=0\ntype=2\nentity=99999999999"), 0, -1 },
		{ "a fade of entity 64", ev(0, "tick=0\ntype=5\nentity=64"), 0, -1 },
		{ "picture slot 256", ev(0, "tick=0\ntype=1\nbitmap=256"), 0, -1 },
		{ "picture slot 256 on a set-bitmap", ev(0, "tick=0\ntype=18\nentity=0\nbitmap=256"), 0, -1 },
		{ "a view entity is fine", ev(0, "tick=0\ntype=1\nbitmap=-1"), 1, -1 },
		{ "music outside the data tree", ev(0, "tick=0\ntype=19\nfilename=/etc/passwd"), 0, -1 },
		{ "music climbing out", ev(0, "tick=0\ntype=19\nfilename=data/../../secret.ogg"), 0, -1 },
		{ "music ending in ..", ev(0, "tick=0\ntype=19\nfilename=data/music/.."), 0, -1 },
		{ "music with a backslash", ev(0, "tick=0\ntype=19\nfilename=data\\..\\x.ogg"), 0, -1 },
		{ "music named longer than a queue entry", ev(0, "tick=0\ntype=19\nfilename=" + long_name), 0, -1 },
		{ "music in the tree", ev(0, "tick=0\ntype=19\nfilename=data/music/a..b.ogg"), 1, -1 },
	};
	for(auto &c : cases)
	{
		load(c.script);
		EXPECT_EQ(cinema->event_count, c.events) << c.name;
		// The count check above does not stop the test, so an empty list has to be kept away from
		// the index event_count - 1.
		if(c.clear_at >= 0 && cinema->event_count > 0)
		{
			EXPECT_EQ(cinema->event[cinema->event_count - 1]->tick, c.clear_at) << c.name;
		}
	}
}

TEST_F(Cinema, TheTablesHoldTheirLimits)
{
	// A 65th entity is refused.
	load(adds(65));
	EXPECT_EQ(cinema->entity_count, SK_CINEMA_MAX_ENTITIES);
	EXPECT_EQ(cinema->entity[63].bitmap, 63);
	// The first tick replays the 65 adds, and the limit has to hold there as it did during the
	// load.
	run(1);
	EXPECT_EQ(cinema->entity_count, SK_CINEMA_MAX_ENTITIES);

	// A 1025th event is refused.
	std::string many;
	for(int i = 0; i < 1030; i++)
		many += ev(i, "tick=1\ntype=9\nentity=0\nvx=1");
	load(many);
	EXPECT_EQ(cinema->event_count, SK_CINEMA_MAX_EVENTS);
	SK_CINEMA_EVENT extra;
	memset(&extra, 0, sizeof(extra));
	EXPECT_FALSE(sk_cinema_add_event(cinema, extra));

	// A move whose done event would not fit is refused whole: no motion is
	// left without its end.
	std::string nearly;
	// Leaves room for one more event, while a timed move needs two: itself and its done event.
	for(int i = 0; i < 1023; i++)
		nearly += ev(i, "tick=0\ntype=9\nentity=0");
	nearly += ev(1023, "tick=0\ntype=3\nentity=0\ntarget_tick=5\nx=9");
	load(nearly);
	EXPECT_EQ(cinema->event_count, 1023);
}

TEST_F(Cinema, AddingAndRemovingEvents)
{
	cinema = sk_create_cinema();
	ASSERT_NE(cinema, nullptr);
	EXPECT_EQ(cinema->event_count, 0);
	EXPECT_EQ(cinema->scene, 0);
	EXPECT_NE(cinema->view, nullptr);
	SK_CINEMA_EVENT e;
	memset(&e, 0, sizeof(e));
	for(int i = 0; i < 3; i++)
	{
		e.tick = i;
		e.break_point = i == 1;
		ASSERT_TRUE(sk_cinema_add_event(cinema, e));
	}
	EXPECT_EQ(cinema->break_point_count, 1);
	// Removing the middle event moves the later one, with tick 2, down to index 1, and takes the
	// scene's one break point with it.
	sk_cinema_remove_event(cinema, 1);
	ASSERT_EQ(cinema->event_count, 2);
	EXPECT_EQ(cinema->event[1]->tick, 2);
	EXPECT_EQ(cinema->break_point_count, 0) << "the count is of the stored events";
	sk_cinema_remove_event(cinema, 5);
	sk_cinema_remove_event(cinema, -1);
	EXPECT_EQ(cinema->event_count, 2);
	sk_process_cinema_event(cinema, 7); // out of range: nothing
	// Types 10 to 15 and above 19 do nothing.
	e.type = 12;
	ASSERT_TRUE(sk_cinema_add_event(cinema, e));
	sk_process_cinema_event(cinema, 2);
	EXPECT_EQ(cinema->entity_count, 0);
	EXPECT_TRUE(sk_process_cinema(NULL)) << "no scene is a scene at its end";
	// There is no scene file format: saving writes nothing and says so.
	EXPECT_FALSE(sk_save_cinema(cinema, "never_written.scene"));
	EXPECT_FALSE(file_exists("never_written.scene"));
	EXPECT_EQ(sk_load_cinema("never_written.scene"), nullptr);
	sk_render_cinema(NULL);
	sk_destroy_cinema(NULL);
}

TEST_F(Cinema, TheDepthRule)
{
	// Through a view with its vanishing point at the centre, a picture at
	// depth 640 appears at half size; the rule doubles it and moves its corner
	// so that it shows at natural size with its corner where the script says.
	QVF_VIEW view;
	memset(&view, 0, sizeof(view));
	view.virtual_width = 640;
	view.virtual_height = 480;
	view.vp_x = 320;
	view.vp_y = 240;
	// The view is a local, so the global pointer is put back right after the load, before an
	// assertion can leave the test. That is early enough, as the load already runs the tick-0
	// events that convert the positions.
	QVF_VIEW *saved = qvf_current_view;
	qvf_current_view = &view;
	load(ev(0, "tick=0\ntype=1\nbitmap=0\nx=100\ny=40\nz=640\ns=-1")
		+ ev(1, "tick=0\ntype=1\nbitmap=0\nx=100\ny=40\nz=640\ns=0")
		+ ev(2, "tick=0\ntype=3\nentity=1\nx=100\ny=40\nz=640\ns=-1")
		+ ev(3, "tick=0\ntype=1\nbitmap=0\nx=5\ny=5\nz=-640\ns=-1"));
	qvf_current_view = saved;
	ASSERT_EQ(cinema->entity_count, 3);
	SK_CINEMA_ENTITY &e = cinema->entity[0];
	// At depth 640 the factor is (640 + 640) / 640 = 2, applied around the vanishing point: x =
	// (100 - 320) x 2 + 320 = -120 and y = (40 - 240) x 2 + 240 = -160.
	EXPECT_FLOAT_EQ(e.scale, 2);
	EXPECT_FLOAT_EQ(e.x, -120);
	EXPECT_FLOAT_EQ(e.y, -160);
	EXPECT_FLOAT_EQ(cinema->entity[1].scale, 1) << "s 0 is scale 1";
	EXPECT_FLOAT_EQ(cinema->entity[1].x, -120) << "a move converts its target the same way";
	EXPECT_FLOAT_EQ(cinema->entity[1].y, -160);
	// A depth of -640 makes that factor 0, so both scale and position are left as given.
	EXPECT_FLOAT_EQ(cinema->entity[2].scale, 1) << "no depth at the viewer: no rule";
	EXPECT_FLOAT_EQ(cinema->entity[2].x, 5);
}

TEST_F(Cinema, ViewEntitiesRunAndDrawTheGame)
{
	load(ev(0, "tick=0\ntype=1\nbitmap=-1") + ev(1, "tick=0\ntype=1\nbitmap=-5\nz=320")
		+ ev(2, "tick=0\ntype=1\nbitmap=3"));
	sk_render_cinema(cinema);
	run(1);
	EXPECT_EQ(view_logic_calls, 0) << "without view procedures nothing happens";
	EXPECT_EQ(view_render_calls, 0);
	sk_set_cinema_view_callbacks(cinema, count_view_logic, count_view_render);
	run(2);
	// Both negative bitmaps, -1 and -5, mark view entities, so two ticks make four calls. Bitmap 3
	// is an ordinary picture and adds none.
	EXPECT_EQ(view_logic_calls, 4) << "once a scene tick for each view entity";
	sk_render_cinema(cinema);
	EXPECT_EQ(view_render_calls, 2);
	sk_set_cinema_view_callbacks(cinema, NULL, count_view_render);
	run(1);
	EXPECT_EQ(view_logic_calls, 4);
}

TEST_F(Cinema, SceneEventsLoadPicturesAndResetTheStage)
{
	char folder[1024];
	ASSERT_TRUE(getcwd(folder, sizeof(folder)));
	// The script's picture paths are relative and begin with data/, so the working folder must be
	// the one that holds that tree. The old folder is set again at the end.
	ASSERT_EQ(chdir(SKIMTILE_BINARY_DIR), 0);
	std::string text = ev(0, "tick=0\ntype=8\nscene=3") + ev(1, "tick=0\ntype=1\nbitmap=0")
		+ ev(2, "tick=0\ntype=4\nx=9\ny=9") + ev(3, "tick=1\ntype=9\nentity=0\nvx=1") + ev(4, "tick=1\ntype=8\nscene=4")
		+ "[scene 3]\nbitmap 0=data/graphics/player_0.qva\nbitmap 1=data/graphics/none.qva\n"
		  "bitmap 2=/tmp/player_0.qva\nbitmap 3=data/../data/graphics/player_0.qva\n"
		  "bitmap 255=data/graphics/player_2.qva\nbitmap 256=data/graphics/player_2.qva\n"
		  "[scene 4]\nbitmap 7=data/graphics/player_4.qva\n";
	load(text);
	ASSERT_NE(cinema->bitmap[0], nullptr) << "an animation file loads";
	EXPECT_EQ(cinema->bitmap[1], nullptr) << "a missing file";
	EXPECT_EQ(cinema->bitmap[2], nullptr) << "a path outside the data tree";
	EXPECT_EQ(cinema->bitmap[3], nullptr) << "a path climbing out";
	EXPECT_NE(cinema->bitmap[255], nullptr);
	EXPECT_EQ(cinema->scene, 3);
	EXPECT_EQ(cinema->entity_count, 1);
	EXPECT_FLOAT_EQ(cinema->camera_x, 9);
	// Ticks 0 and 1. The second scene event is due at 1 + 1 = 2, so the stage still belongs to
	// scene 3.
	run(2);
	EXPECT_EQ(cinema->entity_count, 1);
	// The script goes away before its second scene: the pictures stay, the
	// stage is still reset.
	ASSERT_EQ(unlink(path.c_str()), 0);
	run(1);
	EXPECT_EQ(cinema->scene, 4);
	EXPECT_EQ(cinema->entity_count, 0);
	EXPECT_EQ(cinema->camera_x, 0);
	EXPECT_NE(cinema->bitmap[0], nullptr);
	// With the script there, a scene event replaces the pictures.
	load(text);
	// Three ticks this time, to get past the second scene event. Slot 0 is empty afterwards
	// because scene 4 does not list it.
	run(3);
	EXPECT_EQ(cinema->bitmap[0], nullptr);
	EXPECT_NE(cinema->bitmap[7], nullptr);
	EXPECT_EQ(chdir(folder), 0);
}

// A file interface that notes whether the game's timer runs at each open.
const ALLEGRO_FILE_INTERFACE *plain_files = NULL;
int opens_with_timer_running = 0, opens = 0;
void *noting_open(const char *path, const char *mode)
{
	// Counted before the open is tried, so a missing file counts too.
	opens++;
	if(qvf_timer && al_get_timer_started(qvf_timer))
		opens_with_timer_running++;
	// Passes the call on to the interface saved in plain_files, so the files are really opened.
	// That pointer has to be set before this function is in use.
	return plain_files->fi_fopen(path, mode);
}

TEST_F(Cinema, TheTimerStandsWhileFilesAreRead)
{
	ALLEGRO_TIMER *saved = qvf_timer;
	qvf_timer = al_create_timer(1.0 / 60);
	ASSERT_NE(qvf_timer, nullptr);
	plain_files = al_get_new_file_interface();
	// A copy with one entry replaced: reading, seeking and closing stay those of the plain
	// interface.
	ALLEGRO_FILE_INTERFACE noting = *plain_files;
	noting.fi_fopen = noting_open;
	// Scene events at ticks 0 and 2 make files be read both during the load and later from within
	// a tick.
	std::string text = ev(0, "tick=0\ntype=8\nscene=1") + ev(1, "tick=2\ntype=8\nscene=1")
		+ "[scene 1]\nbitmap 0=data/graphics/player_0.qva\n";
	std::string script = cinema_script_file("timer.script", text);

	struct
	{
		const char *name;
		const char *path;
		bool running_before;
		bool refuse_record;
	} cases[] = {
		{ "a script with scenes", script.c_str(), true, false },
		{ "a missing script", "/nonexistent/none.script", true, false },
		{ "a timer stopped before stays stopped", script.c_str(), false, false },
		{ "no record: the timer is not touched", script.c_str(), true, true },
	};
	for(auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		if(c.running_before)
			al_start_timer(qvf_timer);
		else
			al_stop_timer(qvf_timer);
		opens = opens_with_timer_running = 0;
		al_set_new_file_interface(&noting);
		// Makes the creation of the scene's record fail. It is switched off straight after the
		// load so that nothing later is refused.
		cinema_refuse_records(c.refuse_record);
		sk_destroy_cinema(cinema);
		cinema = sk_load_cinema_script(c.path);
		cinema_refuse_records(false);
		EXPECT_EQ(cinema == NULL, c.refuse_record);
		EXPECT_EQ(al_get_timer_started(qvf_timer), c.running_before);
		// When the record was refused, `cinema` is NULL and these ticks do nothing.
		run(3); // the scene event again at tick 2
		al_set_new_file_interface(plain_files);
		EXPECT_EQ(opens_with_timer_running, 0);
		// Without an open the zero above would prove nothing. A refused record ends the load
		// before any file is opened.
		EXPECT_EQ(opens > 0, !c.refuse_record);
		EXPECT_EQ(al_get_timer_started(qvf_timer), c.running_before);
	}
	al_destroy_timer(qvf_timer);
	qvf_timer = saved;
}

} // namespace
