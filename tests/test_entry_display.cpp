// The game's tick and frame on a real display: the default view is re-fitted on
// the first tick and whenever the display size changes, and the overlay-menu
// state draws the paused screen under a dimmed veil.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <stdlib.h>

#include "qvf/qvf.h"
#include "qvf/view.h"
#include "skimtile.h"
#include "state.h"
#include "support/files.h"
#include "support/skip.h"

static int paused_renders;
static void paused_render(void)
{
	paused_renders++;
	al_clear_to_color(al_map_rgb(255, 255, 255));
}

class EntryDisplay : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		if(!getenv("DISPLAY"))
			SKIP_TEST() << "needs an X display";
		ASSERT_FALSE(use_temp_home().empty());
		ASSERT_TRUE(qvf_initialize(
			"EntryDisplayTest", 640, 480, 60.0, sk_logic, sk_render, QVF_FLAG_KEYBOARD | QVF_FLAG_KEEP_ASPECT, NULL));
	}
	void TearDown() override { qvf_finish(); }
};

TEST_F(EntryDisplay, FirstTickRefitsTheDefaultView)
{
	ASSERT_EQ(old_display_width, 0);
	ASSERT_EQ(old_display_height, 0);
	qvf_adjust_view(qvf_default_view, 0, 0, 10, 10, 1, 1, 0);
	sk_state_logic(4);
	EXPECT_EQ(qvf_default_view->width, 640.0f);
	EXPECT_EQ(qvf_default_view->height, 480.0f);
	EXPECT_EQ(qvf_default_view->vp_x, 320.0f);
	EXPECT_EQ(qvf_default_view->vp_y, 240.0f);
	EXPECT_EQ(qvf_default_view->flags, qvf_flags);
	EXPECT_EQ(old_display_width, 640);
	EXPECT_EQ(old_display_height, 480);

	// Same size: the view is left alone.
	qvf_adjust_view(qvf_default_view, 0, 0, 10, 10, 1, 1, 0);
	sk_state_logic(4);
	EXPECT_EQ(qvf_default_view->width, 10.0f);
}

TEST_F(EntryDisplay, OverlayMenuDimsThePausedScreen)
{
	SK_STATE_PROC saved = sk_state_render_table[SK_STATE_GAME];
	sk_state_render_table[SK_STATE_GAME] = paused_render;
	int state = sk_state;
	sk_state = SK_STATE_OVERLAY_MENU;
	sk_pause_state = SK_STATE_GAME;
	paused_renders = 0;

	ALLEGRO_TRANSFORM identity;
	al_identity_transform(&identity);
	al_use_transform(&identity);
	sk_render(NULL);
	EXPECT_EQ(paused_renders, 1);
	ALLEGRO_COLOR pixel = al_get_pixel(al_get_backbuffer(qvf_display), 320, 240);
	float r, g, b;
	al_unmap_rgb_f(pixel, &r, &g, &b);
	EXPECT_NEAR(r, 0.5f, 0.02f) << "white under a half-black veil";
	EXPECT_NEAR(g, 0.5f, 0.02f);
	EXPECT_NEAR(b, 0.5f, 0.02f);

	sk_state = state;
	sk_state_render_table[SK_STATE_GAME] = saved;
}
