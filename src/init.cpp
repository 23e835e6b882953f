// Start-up, the event hook in front of the framework's own event handling, and
// what closing the window does in each state.
#include "assets.h"
#include "cinema.h"
#include "cinema_state.h"
#include "data.h"
#include "end_menus.h"
#include "front_end.h"
#include "game.h"
#include "globals.h"
#include "layout.h"
#include "menu.h"
#include "menu_proc.h"
#include "message.h"
#include "music.h"
#include "options.h"
#include "palette.h"
#include "qvf/music.h"
#include "qvf/qvf.h"
#include "qvf/qvnet.h"
#include "qvf/rng.h"
#include "qvf/windows.h"
#include "screen.h"
#include "skimtile.h"
#include "state.h"
#include "tally.h"
#include "title.h"
#include "video_mode.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

// The rights notice, in Latin-1.
static const char sk_copyright_text[] = "Copyright \xA9 2026 qvsoft";

int sk_startup_flags(int argc, char **argv)
{
	int flags = QVF_FLAG_KEYBOARD | QVF_FLAG_MOUSE | QVF_FLAG_SOUND | QVF_FLAG_KEEP_ASPECT | QVF_FLAG_TOUCH;
	for(int i = 1; i < argc; i++)
	{
		if(argv[i] && !strcmp(argv[i], "-opengl"))
			flags |= QVF_FLAG_OPENGL;
	}
	return flags;
}

// The saved options, read before the framework makes its display, and the
// video mode they name written into the framework's settings, from which the
// display is made: the window comes up once, in that mode, instead of being
// made at the virtual size and then resized or replaced.
static void sk_prepare_display(void *data)
{
	(void)data;
	sk_load_config();
	int monitor_width, monitor_height;
	sk_monitor_size(&monitor_width, &monitor_height);
	SK_VIDEO_REQUEST request;
	sk_plan_video_mode(sk_option[SK_OPTION_VIDEO_MODE], qvf_config, monitor_width, monitor_height, 0, 0, 0, &request);
}

bool sk_initialize(int argc, char **argv)
{
	int flags = sk_startup_flags(argc, argv);
	qvf_set_display_setup(sk_prepare_display);
	if(!qvf_initialize(
		   "Skimtile", SK_SCREEN_WIDTH, SK_SCREEN_HEIGHT, SK_TICKS_PER_SECOND, sk_logic, sk_render, flags, NULL))
	{
		// A second copy has said that the game runs already; it failed nothing.
		if(!qvf_already_running)
			printf("Failed to initialize program!\n");
		fflush(stdout);
		return false;
	}
	qvf_windows_text_to_utf8(sk_copyright_text, sk_copyright_message, sizeof(sk_copyright_message));
	qvf_set_event_handler(sk_event_handler);
	// The word list needs no display: it is read while the rest starts.
	sk_start_reading_dictionary();

	if(!sk_open_async_queue())
	{
		sk_stop_reading_dictionary();
		return false;
	}
	// libcurl is set up once, here on the main thread; without it every
	// leaderboard request simply fails.
	qvnet_initialize();

	// The display was made in the saved mode; this only settles what making
	// it could not (a full screen that came up as a window).
	if(!sk_initialize_video_mode())
	{
		sk_stop_reading_dictionary();
		return false;
	}

	srand((unsigned)time(NULL));
	qvf_srand(&sk_rng_state, (unsigned)time(NULL));

	// The renderer prepares the title's kinds of drawing while the word list
	// is still being read.
	if(!sk_start_loading_data(sk_title_warm_up))
	{
		fflush(stdout);
		return false;
	}

	// The options and profiles are loaded: from now on a display gone from
	// under the program saves them before it ends.
	qvf_set_display_lost_save(sk_save_at_exit);

	sk_entered_text_ustr = al_ustr_new("\\_");
	if(!sk_entered_text_ustr)
		return false;

	sk_game_messages.count = 0;
	sk_game_end_connect();

	if(!sk_title_init())
		return false;
	// Damaged files kept aside while loading are told now that the title shows.
	sk_show_held_messages();
	if(sk_option[SK_OPTION_FIRST_RUN])
	{
		sk_create_options_menu("INITIAL SETUP", "DONE");
		sk_option[SK_OPTION_FIRST_RUN] = 0;
		sk_select_menu(SK_MENU_OPTIONS);
	}
	sk_play_music(sk_title_song);
	sk_fade_to(SK_COLOR_BLACK, SK_COLOR_CLEAR, SK_SCREEN_FADE_TICKS);
	return true;
}

void sk_event_handler(ALLEGRO_EVENT *event, void *data)
{
	(void)data;
	switch(event->type)
	{
	case ALLEGRO_EVENT_MOUSE_AXES:
		if(sk_controls_setting() != SK_CONTROLS_KEYBOARD)
			sk_mouse_off = false;
		qvf_event_handler(event);
		break;
	case ALLEGRO_EVENT_DISPLAY_CLOSE: sk_close(); break;
	case ALLEGRO_EVENT_DISPLAY_HALT_DRAWING:
		sk_destroy_scratch_bitmap();
		qvf_event_handler(event);
		break;
	case ALLEGRO_EVENT_DISPLAY_RESUME_DRAWING:
		qvf_event_handler(event);
		sk_create_scratch_bitmap();
		break;
	case ALLEGRO_EVENT_DISPLAY_FOUND:
		// Kept pictures of outlined text and of the backdrop did not survive the loss.
		sk_forget_pictures();
		qvf_event_handler(event);
		break;
	default: qvf_event_handler(event); break;
	}
}

// Closing the window from a screen that has a menu opens the quit or pause menu;
// while a menu that should answer is missing, the program ends instead, so a
// closed window always ends a program that offers no way to answer.

// "REALLY QUIT?", remembering the menu shown (not the prompt itself, when the
// window is closed again, so that NO still leads back).
static void ask_really_quit(void)
{
	if(!sk_menu[SK_MENU_MAIN_QUIT])
	{
		qvf_exit();
		return;
	}
	if(sk_current_menu != SK_MENU_MAIN_QUIT)
		sk_last_menu = sk_current_menu;
	sk_current_menu = SK_MENU_MAIN_QUIT;
}

// The window-close menu over the current screen, frozen and dimmed; KEEP
// PLAYING brings back the screen with the menu it showed.
static void overlay_exit_menu(void)
{
	sk_pause_state = sk_state;
	sk_paused_menu = sk_current_menu;
	sk_state = SK_STATE_OVERLAY_MENU;
	sk_show_game_paused_exit_menu(sk_pause_state);
}

// Play freezes under the window-close menu; in STORY under the game-over
// scene, whose menu shows when the scene has ended.
static void pause_play_to_exit(void)
{
	sk_exit_state = sk_state;
	sk_show_game_paused_exit_menu(sk_state);
	if(sk_game.mode != SK_GAME_TYPE_STORY)
	{
		sk_overlay_state = sk_state;
		sk_state = SK_STATE_GAME_PAUSED_2;
		return;
	}
	sk_start_scene(sk_game_over_scene, sk_game_paused_view_logic, sk_game_render);
	sk_state = SK_STATE_GAME_PAUSED;
}

// A close that came while the screen passed from the title to a game or back:
// answered as soon as the new screen stands, so that it is not lost.
static bool close_waiting = false;

void sk_answer_waiting_close(void)
{
	if(close_waiting && sk_state != SK_STATE_TITLE_TO_GAME && sk_state != SK_STATE_GAME_QUIT)
		sk_close();
}

void sk_close(void)
{
	bool exit_menu = sk_menu[SK_MENU_GAME_PAUSED_EXIT] != NULL;
	close_waiting = false;
	switch(sk_state)
	{
	case SK_STATE_TITLE:
	case SK_STATE_GAME_OVER:
	case SK_STATE_GAME_OVER_WAIT:
	case SK_STATE_GAME_PAUSED:
	case SK_STATE_GAME_DONE:
	case SK_STATE_GAME_PAUSED_2: ask_really_quit(); break;
	case SK_STATE_GAME:
	case SK_STATE_GAME_TALLY:
		if(exit_menu)
			pause_play_to_exit();
		else
			qvf_exit();
		break;
	case SK_STATE_GAME_INTRO:
	case SK_STATE_GAME_MUSIC:
		if(!exit_menu)
		{
			qvf_exit();
			break;
		}
		// The scene's or the mode's music waits with it.
		overlay_exit_menu();
		qvf_pause_music();
		sk_set_music_fade_speed(0.0f);
		break;
	case SK_STATE_TITLE_CREDITS:
	case SK_STATE_GAME_CONTINUE:
	case SK_STATE_GAME_WIN:
	case SK_STATE_GAME_TUTORIAL:
		if(exit_menu)
			overlay_exit_menu();
		else
			qvf_exit();
		break;
	case SK_STATE_PRIVACY:
		// "REALLY QUIT?" over the frozen page.
		if(!sk_menu[SK_MENU_MAIN_QUIT])
		{
			qvf_exit();
			break;
		}
		// NO goes back to the page and, once it is left, to the menu under it.
		sk_pause_state = SK_STATE_PRIVACY;
		sk_last_menu = sk_current_menu;
		sk_current_menu = SK_MENU_MAIN_QUIT;
		sk_state = SK_STATE_OVERLAY_MENU;
		break;
	case SK_STATE_GAME_QUIT:
	case SK_STATE_TITLE_TO_GAME: close_waiting = true; break;
	case SK_STATE_OVERLAY_MENU: break;
	default: qvf_exit(); break;
	}
}
