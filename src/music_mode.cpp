// The SCENE mode: its two states, the panel, the song it follows and the four
// buttons with their procedures.
#include "music_mode.h"

#include <allegro5/allegro_primitives.h>
#include <math.h>

#include "assets.h"
#include "color.h"
#include "game.h"
#include "globals.h"
#include "layout.h"
#include "level.h"
#include "menu.h"
#include "message.h"
#include "music.h"
#include "options.h"
#include "palette.h"
#include "particle.h"
#include "pause.h"
#include "play.h"
#include "player.h"
#include "profile.h"
#include "qvf/font.h"
#include "qvf/gui.h"
#include "qvf/music.h"
#include "qvf/qvf.h"
#include "scenery.h"
#include "scenery_renderer.h"

#define VEIL_STEPS 240 // steps of the black veil from clear to black
#define FAST_STEPS 8
#define FAST_SPEED 8.0f
#define FAST_FADE  (1.0f / 30.0f)
#define PANEL_ROW  24.0f

/* The framework's stream. */

static void read_stream(SK_MUSIC_STREAM_STATE *state)
{
	QVF_MUSIC_POSITION song;
	qvf_get_music_position(&song);
	state->playing = song.playing;
	// A song that plays once stops by itself at its end.
	state->stopped = song.ended;
	state->position = song.position;
	state->length = song.length;
}

static void set_stream_speed(float speed)
{
	qvf_set_music_speed(speed);
}

const SK_MUSIC_SOURCE sk_music_stream_source = { read_stream, set_stream_speed };
SK_MUSIC_SOURCE sk_music_source = { read_stream, set_stream_speed };

/* Helpers. */

static SK_PLAYER *first_player(void)
{
	return &sk_game.player[0];
}

// The slot of level n (1-based).
static int level_slot(int n)
{
	return sk_get_level_slot(n - 1) & 1;
}

// The run ends after the last of the main levels, or after the last of the
// bonus levels.
static bool at_last_level(void)
{
	SK_PLAYER *player = first_player();
	return player->start_level <= SK_STORY_LEVELS ? player->level >= SK_STORY_LEVELS : player->level >= SK_LEVELS;
}

// The last song fades out while the black veil rises.
static void end_run(void)
{
	sk_finish_current_song();
	sk_game.music_ending = true;
}

// Back to the title with its song, from a black screen. The fade speed goes
// back to its usual value: the pause left it at 0 and fast-forward at 1/30,
// and the songs queued later must fade as they always do.
static void leave_mode(void)
{
	sk_set_music_fade_speed(SK_MUSIC_FADE_NORMAL);
	sk_game_exit();
	sk_play_music(sk_title_song);
	sk_fade_to(SK_COLOR_BLACK, SK_COLOR_CLEAR, SK_SCREEN_FADE_TICKS);
}

/* The song. */

// The queue's state at the last tick.
static int seen_queue_state = SK_MUSIC_QUEUE_IDLE;

void sk_game_music_forget_song(void)
{
	sk_game.music_position = 0.0;
	sk_game.previous_music_position = 0.0;
	sk_game.music_length = 0.0;
	sk_game.song_end_counted = false;
}

// The next level, whose song the level loader queues behind a fade-out of
// the current one.
static void next_level(void)
{
	SK_PLAYER *player = first_player();
	player->level++;
	bool running = qvf_timer && al_get_timer_started(qvf_timer);
	if(running)
		al_stop_timer(qvf_timer);
	sk_load_level(&sk_level[level_slot(player->level)], player->level, SK_GAME_START_NEW, true,
		sk_option[SK_OPTION_LOW_RESOLUTION] != 0);
	if(running)
		al_start_timer(qvf_timer);
	sk_game.level_transition_timer = SK_LEVEL_TRANSITION_TICKS;
}

// Follows the running song and acts at its end: it jumped back (a loop),
// reached its length, or stopped by itself (a song that plays once).
static void follow_song(void)
{
	SK_MUSIC_STREAM_STATE stream;
	sk_music_source.read(&stream);
	int queue = sk_get_music_queue_state();
	// A song the queue has just started begins at 0; what was seen of the
	// song before it must not count as a jump back.
	bool new_song = queue == SK_MUSIC_QUEUE_PLAYING && seen_queue_state != SK_MUSIC_QUEUE_PLAYING;
	seen_queue_state = queue;
	if(!stream.playing)
	{
		sk_game.fast_forward = false;
		sk_game_music_forget_song();
		return;
	}
	if(new_song)
		sk_game_music_forget_song();
	if(sk_game.music_length <= 0.0)
		sk_game.music_length = stream.length;
	sk_game.previous_music_position = sk_game.music_position;
	sk_game.music_position = stream.position < 0.0 ? 0.0 : stream.position;
	if(queue != SK_MUSIC_QUEUE_PLAYING)
		return;
	bool looped = sk_game.previous_music_position > sk_game.music_position;
	// A length that is not known (0) is never reached.
	bool reached = sk_game.music_length > 0.0 && sk_game.music_position >= sk_game.music_length;
	bool stopped = stream.stopped && !sk_game.song_end_counted;
	if(stream.stopped)
		sk_game.song_end_counted = true;
	if(!looped && !reached && !stopped)
		return;
	if(at_last_level())
		end_run();
	else
		next_level();
}

// Speed of the stream, of the fades and of the scenery: 8 times while
// fast-forwarding. The steps of scenery this tick.
static int set_speed(void)
{
	SK_MUSIC_STREAM_STATE stream;
	sk_music_source.read(&stream);
	if(sk_game.fast_forward)
	{
		if(stream.playing)
			sk_music_source.set_speed(FAST_SPEED);
		sk_set_music_fade_speed(FAST_FADE);
		return FAST_STEPS;
	}
	if(stream.playing)
	{
		sk_music_source.set_speed(1.0f);
		qvf_set_music_volume(qvf_get_music_volume());
	}
	sk_set_music_fade_speed(SK_MUSIC_FADE_NORMAL);
	return 1;
}

// The veil counts its steps: the opacity is always a whole number of
// 240ths, so it is black after exactly 240 steps.
static void raise_veil(int steps)
{
	for(int i = 0; i < steps && sk_game.end_fade < 1.0f; i++)
	{
		int step = (int)lroundf(sk_game.end_fade * VEIL_STEPS) + 1;
		sk_game.end_fade = step >= VEIL_STEPS ? 1.0f : (float)step / VEIL_STEPS;
	}
	if(sk_game.end_fade < 1.0f)
		return;
	qvf_render(true);
	leave_mode();
}

/* States. */

void sk_game_music_logic(void)
{
	sk_process_particles(SK_PARTICLE_LIST_GAME);
	int steps = set_speed();
	// The button sets fast-forward again on every tick it is held.
	if(sk_game.fast_forward && !qvf_touch[0].active)
		sk_game.fast_forward = false;
	for(int i = 0; i < steps; i++)
		sk_game_process_bg();
	sk_count_profile_statistic(sk_game_player_profile(0), SK_STATISTIC_PLAY_TICKS);
	if(qvf_take_escape_or_back())
		sk_menu_proc_overlay_menu(NULL, 0, sk_menu[SK_MENU_OVERLAY_MUSIC]);
	follow_song();
	if(sk_state == SK_STATE_GAME_MUSIC && !sk_game.music_ending)
		sk_game_process_overlay_menu(sk_menu[SK_MENU_OVERLAY_MUSIC]);
	if(sk_game.level_transition_timer > 0)
	{
		sk_game.level_transition_timer -= steps;
		if(sk_game.level_transition_timer < 0)
			sk_game.level_transition_timer = 0;
	}
	if(sk_game.music_ending)
		raise_veil(steps);
}

void sk_game_music_quit_logic(void)
{
	sk_game_process_bg();
	sk_count_profile_statistic(sk_game_player_profile(0), SK_STATISTIC_PLAY_TICKS);
	if(sk_game.level_transition_timer > 0)
		sk_game.level_transition_timer--;
	if(!sk_fading)
		leave_mode();
}

/* Drawing. */

static ALLEGRO_COLOR panel_shadow(void)
{
	return SK_COLOR_SHADOW;
}

// Where the values start: just right of the widest label.
static float value_x(QVF_FONT *font, float x)
{
	return x + qvf_get_text_width(font, "Musician: ") + 16.0f;
}

void sk_game_render_music_static_info(float x, float y, ALLEGRO_COLOR colour)
{
	static const char *const label[4] = { "Title: ", "Artist: ", "Music: ", "Musician: " };
	QVF_FONT *font = sk_ascii_font[SK_ASCII_FONT_OUTLINE];
	if(!font)
		return;
	float right = value_x(font, x);
	for(int i = 0; i < 4; i++)
		qvf_draw_text(font, colour, right, y + 12.0f + PANEL_ROW * i, 0.0f, 0.0f, 0.0f, QVF_FONT_ALIGN_RIGHT, label[i]);
}

void sk_game_render_music_info(int slot, float x, float y, ALLEGRO_COLOR colour, float alpha)
{
	QVF_FONT *font = sk_ascii_font[SK_ASCII_FONT_OUTLINE];
	if(!font || slot < 0 || slot > 1)
		return;
	const SK_LEVEL *level = &sk_level[slot];
	const char *value[4] = { level->name, SK_SCENERY_ARTIST, level->music_title, level->music_artist };
	ALLEGRO_COLOR faded = sk_alpha_color(colour, alpha);
	float left = value_x(font, x);
	for(int i = 0; i < 4; i++)
		qvf_draw_text(font, faded, left, y + 12.0f + PANEL_ROW * i, 0.0f, 0.0f, 0.0f, 0, value[i]);
}

// The labels stay; during a level change the old level's values fade out as
// the new ones fade in.
static void render_panel(int level)
{
	ALLEGRO_COLOR white = SK_COLOR_WHITE;
	sk_game_render_music_static_info(2.0f, 2.0f, panel_shadow());
	sk_game_render_music_static_info(0.0f, 0.0f, SK_COLOR_GREEN);
	int slot = level_slot(level);
	int t = sk_game.level_transition_timer;
	if(t > 0 && level > 1)
	{
		float a = (float)t / SK_LEVEL_TRANSITION_TICKS;
		int old = level_slot(level - 1);
		sk_game_render_music_info(old, 2.0f, 2.0f, panel_shadow(), a);
		sk_game_render_music_info(slot, 2.0f, 2.0f, panel_shadow(), 1.0f - a);
		sk_game_render_music_info(old, 0.0f, 0.0f, white, a);
		sk_game_render_music_info(slot, 0.0f, 0.0f, white, 1.0f - a);
		return;
	}
	sk_game_render_music_info(slot, 2.0f, 2.0f, panel_shadow(), 1.0f);
	sk_game_render_music_info(slot, 0.0f, 0.0f, white, 1.0f);
}

void sk_game_music_render(void)
{
	sk_game_render_backdrop();
	sk_game_render_bg();
	al_hold_bitmap_drawing(true);
	if(sk_state == SK_STATE_GAME_MUSIC && !sk_game.music_ending)
	{
		qvf_render_gui(sk_menu[SK_MENU_OVERLAY_MUSIC]);
		sk_render_particles(SK_PARTICLE_LIST_GAME, SK_PARTICLE_SPARKLE);
	}
	render_panel(first_player()->level);
	al_hold_bitmap_drawing(false);
	if(sk_game.music_ending)
		al_draw_filled_rectangle(0, 0, SK_SCREEN_WIDTH, SK_SCREEN_HEIGHT, sk_black_at(sk_game.end_fade));
}

/* The buttons. */

static bool add_button(QVF_GUI *gui, QVF_GUI_ELEMENT_PROC proc, const char *text, int x, int flags)
{
	return qvf_add_gui_text_element(gui, proc, text, &sk_font[SK_FONT_MEDIUM], x, 432, SK_COLOR_BLACK, flags);
}

bool sk_create_overlay_music_menu(void)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui && add_button(gui, sk_menu_proc_overlay_previous_track, "\\-", 496, 0)
		&& add_button(gui, sk_menu_proc_overlay_menu, "\\|", 528, 0)
		&& add_button(gui, sk_menu_proc_overlay_fast_forward, "\\>", 560, QVF_GUI_ACTIVATE_ON_HOLD)
		&& add_button(gui, sk_menu_proc_overlay_next_track, "\\+", 592, 0);
	return sk_replace_menu(SK_MENU_OVERLAY_MUSIC, gui, ok, -1);
}

// The mode starts again at another level, with that level's song.
static void restart_at(int start_level)
{
	sk_clear_music_queue();
	first_player()->start_level = start_level;
	if(!sk_game_initialize(SK_GAME_START_NEW))
		sk_game_quit_failed_start();
}

int sk_menu_proc_overlay_next_track(void *, int, QVF_GUI *)
{
	if(at_last_level())
		end_run();
	else
		restart_at(first_player()->level + 1);
	sk_game.fast_forward = false;
	return 1;
}

int sk_menu_proc_overlay_previous_track(void *, int, QVF_GUI *)
{
	SK_PLAYER *player = first_player();
	int level = player->level;
	// A level below the range ends the run; the first level of the range
	// starts again.
	if(player->start_level > SK_STORY_LEVELS)
	{
		const int first_bonus = SK_STORY_LEVELS + 1;
		if(level < SK_STORY_LEVELS)
			end_run();
		else
			restart_at(level - 1 < first_bonus ? first_bonus : level - 1);
	}
	else if(level < 0)
		end_run();
	else
		restart_at(level - 1 < 1 ? 1 : level - 1);
	sk_game.fast_forward = false;
	return 1;
}

int sk_menu_proc_overlay_fast_forward(void *, int, QVF_GUI *)
{
	sk_game.fast_forward = true;
	return 1;
}
