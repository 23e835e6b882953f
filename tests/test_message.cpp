// Floating messages, the screen fade and the colour procedures.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <string.h>
#include <string>

#include "color.h"
#include "message.h"
#include "game.h"
#include "music.h"
#include "qvf/animation.h"
#include "qvf/font.h"
#include "skimtile.h"

namespace
{

// Each test steps a message list of its own by hand, one sk_message_logic call a tick, so that
// places and lifetimes can be checked to the exact tick.
class MessageTest : public ::testing::Test
{
  protected:
	ALLEGRO_FONT *font = NULL; // 8 pixels a character, 8 high
	SK_MESSAGE_LIST list;

	void SetUp() override
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_font_addon());
		font = al_create_builtin_font();
		ASSERT_NE(font, nullptr);
		// The list has no initialiser, so without this its count would start as garbage.
		memset(&list, 0, sizeof(list));
	}

	void TearDown() override { al_destroy_font(font); }

	// The pop-up tests pass `all` as true; the banner and award tests leave it false.
	void tick(int n, bool all = false)
	{
		for(int i = 0; i < n; i++)
			sk_message_logic(&list, all);
	}
};

TEST_F(MessageTest, BannerSlidesInToRestCentred)
{
	std::string text(25, 'W');
	ASSERT_EQ(al_get_text_width(font, text.c_str()), 200);
	sk_add_message(&list, SK_MESSAGE_TYPE_BANNER, text.c_str(), font, 7);
	ASSERT_EQ(list.count, 1);
	SK_MESSAGE &m = list.message[0];
	// The start is worked back from the rest at 140: the speed drops by 0.5 after each move, so
	// 22.5 + 22 + ... + 0.5 = 517.5 pixels in 45 ticks, and 140 + 517.5 = 657.5.
	EXPECT_FLOAT_EQ(m.x, 657.5f);
	EXPECT_FLOAT_EQ(m.vx, -22.5f);
	// The 8 pixel high line has its middle at 240, as the 200 pixel wide text has when it rests at
	// x = 140.
	EXPECT_FLOAT_EQ(m.y, 236.0f);
	EXPECT_EQ(m.state, SK_MESSAGE_STATE_SLIDE_IN);
	tick(44);
	EXPECT_EQ(m.state, SK_MESSAGE_STATE_SLIDE_IN);
	tick(1);
	EXPECT_FLOAT_EQ(m.x, 140.0f);
	EXPECT_EQ(m.state, SK_MESSAGE_STATE_HOLD);
	// The hold lasts 120 ticks. The last of them only changes the state: x is still 140, and the
	// first move to the left comes a tick later.
	tick(119);
	EXPECT_EQ(m.state, SK_MESSAGE_STATE_HOLD);
	tick(1);
	EXPECT_EQ(m.state, SK_MESSAGE_STATE_SLIDE_OUT);
	EXPECT_FLOAT_EQ(m.x, 140.0f);
	// Out to the left at -0.5, -1, ...: x = 140 - n(n + 1) / 4, first below -200 at n = 37.
	int ticks = 0;
	while(list.count == 1 && ticks < 1000)
	{
		tick(1);
		ticks++;
	}
	// After 36 ticks x is 140 - 333 = -193 and the end of the text still shows; the 37th brings
	// -211.5, past its width of 200, and the message goes.
	EXPECT_EQ(ticks, 37);
}

TEST_F(MessageTest, SecondBannerWaitsForTheFirst)
{
	sk_add_message(&list, SK_MESSAGE_TYPE_BANNER, "FIRST", font, 0);
	sk_add_message(&list, SK_MESSAGE_TYPE_BANNER, "SECOND", font, 0);
	float waiting = list.message[1].x;
	int ticks = 0;
	// The limit of 1000 ends the test with a failure, not a hang, should the first banner never
	// leave.
	while(list.count == 2 && ticks < 1000)
	{
		tick(1);
		ticks++;
		ASSERT_FLOAT_EQ(list.message[1].x, waiting);
	}
	ASSERT_EQ(list.count, 1);
	EXPECT_STREQ(list.message[0].text, "SECOND");
	// The tick that removes the first banner moves the second down to slot 0 but not across the
	// screen; its slide starts on the next tick.
	EXPECT_FLOAT_EQ(list.message[0].x, waiting);
	tick(1);
	EXPECT_LT(list.message[0].x, waiting);
}

TEST_F(MessageTest, AwardDropsHoldsAndRisesAway)
{
	sk_add_message(&list, SK_MESSAGE_TYPE_AWARD, "Award", font, 0);
	SK_MESSAGE &m = list.message[0];
	EXPECT_FLOAT_EQ(m.x, 320.0f);
	EXPECT_FLOAT_EQ(m.y, -30.0f);
	// Half a pixel a tick: 60 ticks down from -30 to 0, 120 at rest, 60 back up. The award is
	// still listed at -30 and goes on tick 241.
	tick(60);
	EXPECT_FLOAT_EQ(m.y, 0.0f);
	tick(120);
	EXPECT_FLOAT_EQ(m.y, 0.0f);
	EXPECT_EQ(m.ticks, 180);
	tick(60);
	EXPECT_FLOAT_EQ(m.y, -30.0f);
	EXPECT_EQ(list.count, 1);
	tick(1);
	EXPECT_EQ(list.count, 0);
}

TEST_F(MessageTest, PopUpsRiseTogetherOverThePlayer)
{
	QVF_FONT pop_font;
	memset(&pop_font, 0, sizeof(pop_font));
	pop_font.glyph[32].height = 22;
	pop_font.adjust = 1;
	pop_font.scale = 1; // line height 20
	// The place is taken from the avatar when a message is added, so this must come before the
	// adds.
	sk_game.player[0].avatar.x = 96;
	sk_game.player[0].avatar.y = 144;
	sk_add_message(&list, SK_MESSAGE_TYPE_WORD, "Great Word!", &pop_font, 0);
	sk_add_message(&list, SK_MESSAGE_TYPE_POINTS, "120", &pop_font, 0);
	EXPECT_FLOAT_EQ(list.message[0].x, 192);
	EXPECT_FLOAT_EQ(list.message[0].y, 144 + 72 - 40);
	EXPECT_FLOAT_EQ(list.message[1].x, 192);
	EXPECT_FLOAT_EQ(list.message[1].y, 144 + 72 - 20);
	// Pop-ups rise half a pixel a tick, 29.5 in 59 ticks, at the same speed so that the lines stay
	// 20 apart; both go on tick 60.
	tick(59, true);
	ASSERT_EQ(list.count, 2);
	EXPECT_FLOAT_EQ(list.message[0].y, 144 + 72 - 40 - 29.5f);
	EXPECT_FLOAT_EQ(list.message[1].y - list.message[0].y, 20);
	tick(1, true);
	EXPECT_EQ(list.count, 0);
	// sk_game is global and outlives the fixture, so the avatar is put back for later tests.
	sk_game.player[0].avatar.x = sk_game.player[0].avatar.y = 0;
}

TEST_F(MessageTest, FullListIgnoresMoreAndTextsAreCut)
{
	std::string long_text(100, 'x');
	for(int i = 0; i < SK_MAX_MESSAGES + 3; i++)
		sk_add_message(&list, SK_MESSAGE_TYPE_AWARD, long_text.c_str(), font, i);
	EXPECT_EQ(list.count, SK_MAX_MESSAGES);
	// 63 characters and the terminator are kept of the 100 given.
	EXPECT_EQ(strlen(list.message[0].text), 63u);
	// Each message carries its index as its value, so this shows that the adds past the limit did
	// not overwrite this slot.
	EXPECT_EQ(list.message[15].value, 15);
}

TEST_F(MessageTest, RemovalKeepsTheOthersInOrder)
{
	QVF_FONT pop_font;
	memset(&pop_font, 0, sizeof(pop_font));
	sk_add_message(&list, SK_MESSAGE_TYPE_POINTS, "old", &pop_font, 0);
	tick(30, true);
	sk_add_message(&list, SK_MESSAGE_TYPE_POINTS, "new", &pop_font, 0);
	// "old" reaches its 60 ticks here and is removed, while "new" is moved into its slot with its
	// own count of 30.
	tick(30, true);
	ASSERT_EQ(list.count, 1);
	EXPECT_STREQ(list.message[0].text, "new");
	EXPECT_EQ(list.message[0].ticks, 30);
}

class FadeTest : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		ASSERT_TRUE(al_init());
		// The fade's state is global. Stopping it also clears the overlay's alpha, which the tests
		// below count on at their start.
		sk_stop_fade();
	}
};

TEST_F(FadeTest, OverlayStepsToTheEndColour)
{
	sk_fade_to(al_map_rgba_f(0, 0, 0, 1), al_map_rgba_f(0, 0, 0, 0), 60);
	EXPECT_TRUE(sk_fading);
	EXPECT_FLOAT_EQ(sk_fade_current_color.a, 0.0f); // changes from the next tick
	sk_process_effects();
	EXPECT_NEAR(sk_fade_current_color.a, 59.0f / 60.0f, 1e-6);
	// With the call above this makes 59 steps of 60, so the fade is still running; the next one
	// ends it and sets the tick back to 0.
	for(int i = 2; i < 60; i++)
		sk_process_effects();
	EXPECT_TRUE(sk_fading);
	sk_process_effects();
	EXPECT_FALSE(sk_fading);
	EXPECT_EQ(sk_fade_tick, 0);
	EXPECT_FLOAT_EQ(sk_fade_current_color.a, 0.0f);
	sk_fade_to(al_map_rgba_f(0, 0, 0, 0), al_map_rgba_f(0, 0, 0, 1), 2);
	sk_process_effects();
	sk_process_effects();
	// One call more than the fade's two ticks, to show that an ended fade is not stepped on or
	// cleared.
	sk_process_effects();
	EXPECT_FLOAT_EQ(sk_fade_current_color.a, 1.0f); // the end colour stays
}

TEST_F(FadeTest, StoppingLeavesNoFadeRunning)
{
	sk_fade_to(al_map_rgba_f(0, 0, 0, 0), al_map_rgba_f(0, 0, 0, 1), 60);
	for(int i = 0; i < 10; i++)
		sk_process_effects();
	sk_stop_fade();
	EXPECT_FALSE(sk_fading);
	EXPECT_EQ(sk_fade_tick, 0);
	// A stopped fade clears the overlay, here about a sixth opaque, whereas one that runs out
	// keeps its end colour.
	EXPECT_FLOAT_EQ(sk_fade_current_color.a, 0.0f);
	sk_process_effects();
	EXPECT_FLOAT_EQ(sk_fade_current_color.a, 0.0f);
}

TEST_F(FadeTest, FadeOfNoLengthEndsAtOnce)
{
	sk_fade_to(al_map_rgba_f(0, 0, 0, 0), al_map_rgba_f(0, 0, 0, 1), 0);
	EXPECT_FALSE(sk_fading);
	// The end colour is set by sk_fade_to itself, without waiting for a tick.
	EXPECT_FLOAT_EQ(sk_fade_current_color.a, 1.0f);
	sk_process_effects();
	EXPECT_FLOAT_EQ(sk_fade_current_color.a, 1.0f);
}

TEST_F(FadeTest, OverlayIsDrawnOnlyWhenVisible)
{
	ASSERT_TRUE(al_init_primitives_addon());
	// A memory bitmap can be drawn on without a display.
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_BITMAP *screen = al_create_bitmap(640, 480);
	al_set_target_bitmap(screen);
	al_clear_to_color(al_map_rgb(255, 255, 255));
	sk_render_effects();
	unsigned char r, g, b, a;
	al_unmap_rgba(al_get_pixel(screen, 639, 479), &r, &g, &b, &a);
	EXPECT_EQ(r, 255);
	// Both ends are opaque black, so a single tick is enough to make the overlay cover the white.
	sk_fade_to(al_map_rgba_f(0, 0, 0, 1), al_map_rgba_f(0, 0, 0, 1), 1);
	sk_process_effects();
	sk_render_effects();
	al_unmap_rgba(al_get_pixel(screen, 639, 479), &r, &g, &b, &a);
	EXPECT_EQ(r, 0);
	// Opposite corners are read to show that the overlay spans the whole 640x480 screen.
	al_unmap_rgba(al_get_pixel(screen, 0, 0), &r, &g, &b, &a);
	EXPECT_EQ(r, 0);
	al_set_target_bitmap(NULL);
	al_destroy_bitmap(screen);
}

TEST(ColourTest, MixDarkenAndFade)
{
	ALLEGRO_COLOR from = { 0.2f, 0.4f, 0.6f, 1.0f };
	ALLEGRO_COLOR to = { 1.0f, 1.0f, 1.0f, 0.0f };
	struct
	{
		float t;
		ALLEGRO_COLOR expect;
	} mixes[] = {
		{ 0.0f, { 0.2f, 0.4f, 0.6f, 1.0f } },
		{ 0.5f, { 0.6f, 0.7f, 0.8f, 0.5f } },
		{ 1.0f, { 1.0f, 1.0f, 1.0f, 0.0f } },
		{ -0.18f, { 0.056f, 0.292f, 0.528f, 1.18f } },
	};
	for(const auto &m : mixes)
	{
		// The mix is from + (to - from) * t with no clamping: at t = -0.18 red is 0.2 - 0.8 * 0.18
		// = 0.056 and alpha goes past 1 to 1.18.
		ALLEGRO_COLOR c = sk_fade_color(from, to, m.t);
		EXPECT_NEAR(c.r, m.expect.r, 1e-5) << m.t;
		EXPECT_NEAR(c.g, m.expect.g, 1e-5) << m.t;
		EXPECT_NEAR(c.b, m.expect.b, 1e-5) << m.t;
		EXPECT_NEAR(c.a, m.expect.a, 1e-5) << m.t;
	}
	// Darkening scales the colour and leaves alpha alone.
	ALLEGRO_COLOR dark = sk_darken_color(from, 0.75f);
	EXPECT_FLOAT_EQ(dark.r, 0.15f);
	EXPECT_FLOAT_EQ(dark.b, 0.45f);
	EXPECT_FLOAT_EQ(dark.a, 1.0f);
	// Fading scales colour and alpha alike, as premultiplied alpha needs: red 0.2 becomes 0.1 as
	// alpha 1 becomes 0.5.
	ALLEGRO_COLOR faded = sk_alpha_color(from, 0.5f);
	EXPECT_FLOAT_EQ(faded.r, 0.1f);
	EXPECT_FLOAT_EQ(faded.g, 0.2f);
	EXPECT_FLOAT_EQ(faded.a, 0.5f);
}

} // namespace
