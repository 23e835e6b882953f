// Frame cost of the game's screens in the game's own default window (960 by
// 720, the virtual 640 by 480 screen scaled by the default view), after the
// game's real start-up: the play screen, the title and a menu, each with and
// without the outlined texts on it (banner, award notice, laser warning, the
// title's notice and the menu description), beside a bare board of 49 atlas
// tiles and 49 letters drawn with held drawing. Every run prints the ratios
// that the drawing is held to. Needs an X display (run under Xvfb).
//
//   bench_screen [rounds [frames [scenes: words of their names, as "bare|title"]]]
#include <allegro5/allegro.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "bench_frame.h"
#include "bench_home.h"
#include "data.h"
#include "game.h"
#include "level.h"
#include "menu.h"
#include "menu_proc.h"
#include "message.h"
#include "qvf/qvf.h"
#include "qvf/view.h"
#include "screen.h"
#include "skimtile.h"
#include "state.h"
#include "text.h"
#include "title.h"
#include "video_mode.h"

// The scripted game; it defines only its own helpers.
#include "../tests/support/screen_world.cpp"
#include "title_backdrop.h"

static const int WINDOW_WIDTH = 960, WINDOW_HEIGHT = 720;

/* Scenes. */

static ALLEGRO_BITMAP *hidden_scratch = NULL;

// Outlined text is drawn only while the scratch bitmap exists: taking it away
// gives the same frame without any outlined text.
static void hide_outlined_text(void)
{
	hidden_scratch = sk_bitmap[SK_SCRATCH_BITMAP];
	sk_bitmap[SK_SCRATCH_BITMAP] = NULL;
}

static void show_outlined_text(void)
{
	if(hidden_scratch)
		sk_bitmap[SK_SCRATCH_BITMAP] = hidden_scratch;
	hidden_scratch = NULL;
}

static void frame(void)
{
	al_set_target_backbuffer(qvf_display);
	qvf_select_view(qvf_default_view);
	qvf_render(false);
}

static void bare_board(void)
{
	al_set_target_backbuffer(qvf_display);
	qvf_select_view(qvf_default_view);
	al_clear_to_color(al_map_rgb(0, 0, 0));
	ALLEGRO_BITMAP *tile = sk_bitmap[SK_BITMAP_TILE];
	float w = al_get_bitmap_width(tile), h = al_get_bitmap_height(tile);
	al_hold_bitmap_drawing(true);
	for(int i = 0; i < 49; i++)
		al_draw_tinted_scaled_bitmap(
			tile, al_map_rgba_f(1, 1, 1, 1), 0, 0, w, h, 72 + 48 * (i % 7), 72 + 48 * (i / 7), 48, 48, 0);
	for(int i = 0; i < 49; i++)
	{
		char letter[2] = { (char)('A' + i % 26), '\0' };
		al_draw_text(sk_font[SK_FONT_LARGE], al_map_rgba_f(0, 0, 0, 1), 96 + 48 * (i % 7), 73 + 48 * (i / 7),
			ALLEGRO_ALIGN_CENTRE, letter);
	}
	al_hold_bitmap_drawing(false);
}

static void play_frame(void)
{
	frame();
	sk_game_process_bg();
	sk_tick++;
}

static void no_notices(void)
{
	sk_game_messages.count = 0;
	sk_award_messages.count = 0;
}

static void enter_play_plain(void)
{
	screen_world_play();
	no_notices();
	hide_outlined_text();
}

static void enter_play_text(void)
{
	screen_world_play();
	screen_world_notices(60);
}

// The same screens drawn the plain way, every layer in full.
static void enter_play_plain_drawing(void)
{
	sk_drawing_shortcuts = false;
	enter_play_plain();
}

static void enter_play_text_plain_drawing(void)
{
	sk_drawing_shortcuts = false;
	enter_play_text();
}

static void enter_play_busy(void)
{
	screen_world_play();
	screen_world_busy_sprites();
	no_notices();
	hide_outlined_text();
}

static void leave_scene(void)
{
	show_outlined_text();
	no_notices();
	sk_drawing_shortcuts = true;
}

static void title_frame(void)
{
	frame();
	for(int i = 0; i < SK_TITLE_TILES; i++)
		sk_title_tile_logic(&sk_title_tile[i]);
	sk_title_word_logic();
	sk_tick++;
}

// The main menu under the logo with the notice, GAME hovered: its
// description shows.
static void enter_title(void)
{
	sk_state = SK_STATE_TITLE;
	sk_select_menu(SK_MENU_MAIN);
	sk_menu[SK_MENU_MAIN]->hover_element = 0;
}

static void enter_title_plain(void)
{
	enter_title();
	hide_outlined_text();
}

// The game-type menu with STORY hovered.
static void enter_menu(void)
{
	sk_state = SK_STATE_TITLE;
	if(!sk_menu[SK_MENU_PLAY_MODE])
		sk_create_play_mode_menu();
	sk_select_menu(SK_MENU_PLAY_MODE);
	QVF_GUI *gui = sk_menu[SK_MENU_PLAY_MODE];
	for(int i = 0; gui && i < gui->element_count; i++)
	{
		if(gui->element[i].description)
		{
			gui->hover_element = i;
			break;
		}
	}
}

static void enter_menu_plain(void)
{
	enter_menu();
	hide_outlined_text();
}

enum
{
	BARE,
	PLAY,
	PLAY_TEXT,
	PLAY_BUSY,
	PLAY_PLAIN_DRAWING,
	PLAY_TEXT_PLAIN_DRAWING,
	TITLE,
	TITLE_TEXT,
	MENU,
	MENU_TEXT,
	SCENES
};

static BENCH_SCENE scenes[SCENES] = {
	{ "bare board (49 tiles, 49 letters)", NULL, bare_board, NULL, {}, {}, {} },
	{ "play screen", enter_play_plain, play_frame, leave_scene, {}, {}, {} },
	{ "play + banner, award, warning", enter_play_text, play_frame, leave_scene, {}, {}, {} },
	{ "play, 64 sprites busy", enter_play_busy, play_frame, leave_scene, {}, {}, {} },
	{ "play screen, plain drawing", enter_play_plain_drawing, play_frame, leave_scene, {}, {}, {} },
	{ "play + text, plain drawing", enter_play_text_plain_drawing, play_frame, leave_scene, {}, {}, {} },
	{ "title", enter_title_plain, title_frame, leave_scene, {}, {}, {} },
	{ "title + notice, description", enter_title, title_frame, leave_scene, {}, {}, {} },
	{ "menu", enter_menu_plain, title_frame, leave_scene, {}, {}, {} },
	{ "menu + description", enter_menu, title_frame, leave_scene, {}, {}, {} },
};

/* Set-up. */

static std::string home;

static bool start_game(void)
{
	if(!bench_use_own_home(&home))
		return false;
	char name[] = "bench_screen";
	char *argv[] = { name, NULL };
	if(!sk_initialize(1, argv))
		return false;
	// What start-up leaves for the ticks after the first frame.
	sk_finish_loading_data();
	sk_title_build_atlas();
	// The default mode on a screen too small for the large window.
	if(al_get_display_width(qvf_display) != WINDOW_WIDTH || al_get_display_height(qvf_display) != WINDOW_HEIGHT)
		sk_set_video_mode(WINDOW_WIDTH, WINDOW_HEIGHT, QVF_FLAG_KEEP_ASPECT);
	sk_state_logic(SK_STATE_LOGO); // fits the default view to the window
	sk_stop_fade();
	for(int number = 1; number <= 2; number++)
	{
		SK_LEVEL *slot = &sk_level[sk_get_level_slot(number - 1)];
		if(!sk_load_level(slot, number, 0, false, false) || !slot->shapes_bitmap)
			return false;
	}
	return true;
}

int main(int argc, char **argv)
{
	int rounds = argc > 1 ? atoi(argv[1]) : 7;
	int frames = argc > 2 ? atoi(argv[2]) : 60;
	if(rounds < 1)
		rounds = 1;
	if(frames < 1)
		frames = 1;
	if(!getenv("DISPLAY"))
	{
		fprintf(stderr, "bench_screen needs an X display (run it under xvfb-run)\n");
		return 1;
	}
	if(!start_game())
	{
		fprintf(stderr, "bench_screen: the game did not start\n");
		return 1;
	}
	bench_run_scenes(qvf_display, scenes, SCENES, rounds, frames, argc > 3 ? argv[3] : NULL);

	bench_print_header(qvf_display, rounds, frames);
	for(int i = 0; i < SCENES; i++)
		bench_print_scene(&scenes[i]);
	bench_print_ratio("play screen / bare board", &scenes[PLAY], &scenes[BARE], 2.5, false);
	bench_print_ratio("play, 64 sprites / bare board", &scenes[PLAY_BUSY], &scenes[BARE], 0.0, false);
	bench_print_ratio("play with outlined text / without", &scenes[PLAY_TEXT], &scenes[PLAY], 1.3, true);
	bench_print_ratio(
		"play screen, plain drawing / bare board", &scenes[PLAY_PLAIN_DRAWING], &scenes[BARE], 0.0, false);
	bench_print_ratio("play + text, plain drawing / play", &scenes[PLAY_TEXT_PLAIN_DRAWING], &scenes[PLAY], 0.0, false);
	bench_print_ratio("title with outlined text / without", &scenes[TITLE_TEXT], &scenes[TITLE], 1.3, true);
	bench_print_ratio("menu with outlined text / without", &scenes[MENU_TEXT], &scenes[MENU], 1.3, true);

	sk_exit();
	qvf_finish();
	bench_remove_home(home);
	return 0;
}
