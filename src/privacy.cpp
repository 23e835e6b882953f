// The privacy page.
#include "privacy.h"

#include "assets.h"
#include "globals.h"
#include "menu.h"
#include "palette.h"
#include "particle.h"
#include "qvf/gui.h"
#include "qvf/input.h"
#include "text.h"
#include "title_backdrop.h"

// What the game sends is what the leaderboard upload sends: the profile name
// with each score and best word (and the game's own version and word-list
// checksum, which say nothing about the player).
const char sk_privacy_notice[] = "Information We Collect:\n\n"
								 "Only when a leaderboard server is set in the settings does the game send anything: "
								 "your profile name with your scores and best words, and nothing else. "
								 "With no server set, nothing leaves your computer.\n\n"
								 "What We Do with Your Information:\n\n"
								 "The server keeps what it is sent on leaderboards that everyone can see, so do not "
								 "put personal information you do not want to share into your profile name.";

static bool any_pointer_down(void)
{
	for(int i = 0; i < QVF_MAX_TOUCHES; i++)
	{
		if(qvf_touch[i].active)
			return true;
	}
	return false;
}

static void leave_page(void)
{
	sk_reset_particles(SK_PARTICLE_LIST_MENU);
	sk_state = SK_STATE_TITLE;
	sk_mouse_clicked = true;
	// The title menu takes a press that is still held for the one that left
	// the page, so the mouse button that dismissed it activates nothing there.
	qvf_gui_left_clicked = true;
}

void sk_privacy_logic(void)
{
	sk_title_word_logic();
	if(qvf_key[ALLEGRO_KEY_ESCAPE] || qvf_key[ALLEGRO_KEY_ENTER])
	{
		qvf_key[ALLEGRO_KEY_ESCAPE] = false;
		qvf_key[ALLEGRO_KEY_ENTER] = false;
		leave_page();
	}
	else if(any_pointer_down())
		leave_page();
}

void sk_privacy_render(void)
{
	al_clear_to_color(sk_title_backdrop_color());
	al_hold_bitmap_drawing(true);
	sk_title_word_render(sk_font[SK_FONT_SMALL], 0.125f);
	al_hold_bitmap_drawing(false);
	sk_draw_text_box(sk_font[SK_FONT_SMALL], SK_COLOR_TEXT_BOX, SK_COLOR_BLACK, 32, 240, 576, 0, sk_privacy_notice);
}

int sk_menu_proc_main_privacy(void *, int, QVF_GUI *)
{
	qvf_clear_touch_data();
	sk_state = SK_STATE_PRIVACY;
	if(sk_current_menu >= 0 && sk_current_menu < SK_MAX_MENUS && sk_menu[sk_current_menu])
		sk_menu[sk_current_menu]->hover_element = -1;
	sk_reset_particles(SK_PARTICLE_LIST_MENU);
	return 1;
}
