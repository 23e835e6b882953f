// Scripted games for play's tests.
#include "support/play_world.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "dictionary.h"
#include "play.h"
#include "player.h"
#include "qvf/collision.h"
#include "qvf/qvf.h"
#include "qvf/resource.h"
#include "qvf/rng.h"
#include "skimtile.h"
#include "support/files.h"
#include "support/play_fakes.h"

// Drives the play logic from a test through the game's globals. A start clears the last game, puts
// the recorders in place, sets up a new game and may lay a board; clicks, hops and settling then
// all advance it through play_world_tick. The word list and the level folder are kept from one
// game to the next, while sk_game is emptied at each start. Level paths are relative, so the
// working folder must stay the one entered here.
const char *const play_world_words = "CAT 9\nDOG 9\nJUMBO 0\nQUIT 9\nTEA 9\nZEBRA 0\nZEBRAS 0\n";

// The rows join into one string of 49 characters without separators; the space is character 24,
// which is row 3, column 3.
const char *const play_world_plain_board = "EEEEEEE"
										   "EEEEEEE"
										   "EEEEEEE"
										   "EEE EEE"
										   "EEEEEEE"
										   "EEEEEEE"
										   "EEEEEEE";

static void load_words(void)
{
	// A dictionary already loaded is kept, so entry numbers stay valid across the games of one
	// test program.
	if(sk_dictionary)
	{
		return;
	}
	const std::string path = make_temp_file();
	if(path.empty() || !spit(path, play_world_words))
	{
		return;
	}
	sk_dictionary = sk_load_dictionary(path.c_str());
	unlink(path.c_str());
}

static std::string levels_folder;

static bool write_text(const char *path, const char *text)
{
	FILE *file = fopen(path, "wb");
	if(!file)
	{
		return false;
	}
	fputs(text, file);
	// Buffered text may reach the disk only at fclose, so its result counts as part of the write.
	return fclose(file) == 0;
}

static bool write_png(const char *path, int width, int height)
{
	int flags = al_get_new_bitmap_flags();
	// A memory bitmap needs no display.
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_BITMAP *bitmap = al_create_bitmap(width, height);
	al_set_new_bitmap_flags(flags);
	if(!bitmap)
	{
		return false;
	}
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
	al_set_target_bitmap(bitmap);
	al_clear_to_color(al_map_rgb(40, 80, 120));
	al_restore_state(&state);
	bool saved = al_save_bitmap(path, bitmap);
	al_destroy_bitmap(bitmap);
	return saved;
}

// The folder goes with the test program.
static void remove_levels(void)
{
	if(!levels_folder.empty())
	{
		remove_tree(levels_folder);
	}
}

static void write_levels(void)
{
	std::string list;
	char section[256];
	for(int n = 1; n <= 16; n++)
	{
		snprintf(section, sizeof(section), "[level %d]\nname=LEVEL %d\nbg=data/levels/bg.png\nmusic=level%d.ogg\n%s\n",
			n, n, n, n == 7 ? "" : "shapes=data/levels/shapes.ini");
		list += section;
	}
	write_text("data/levels/levels.ini", list.c_str());
	// The two strips fill the 128 by 128 picture: shape 0 takes rows 0 to 63, shape 1 rows 64 to
	// 127.
	write_text("data/levels/shapes.ini",
		"bitmap=data/levels/shapes.png\nshapes=2\n[shape 0]\nx=0\ny=0\nw=128\nh=64\n"
		"[shape 1]\nx=0\ny=64\nw=128\nh=64\n");
	write_png("data/levels/bg.png", 64, 48);
	write_png("data/levels/shapes.png", 128, 128);
}

const char *play_world_enter_levels(void)
{
	if(!levels_folder.empty())
	{
		return levels_folder.c_str();
	}
	al_init();
	al_init_image_addon();
	levels_folder = make_temp_dir();
	// The folder must be entered before write_levels, whose paths are relative. On failure the
	// name is cleared, so a later call tries again.
	if(levels_folder.empty() || chdir(levels_folder.c_str()) != 0)
	{
		levels_folder.clear();
		return NULL;
	}
	mkdir("data", 0700);
	mkdir("data/levels", 0700);
	write_levels();
	atexit(remove_levels);
	return levels_folder.c_str();
}

bool play_world_bitmaps(void)
{
	// -1 means not yet tried; afterwards 0 or 1 holds the answer, and the picture is loaded only
	// once.
	static int known = -1;
	if(known < 0)
	{
		play_world_enter_levels();
		ALLEGRO_BITMAP *bitmap = NULL;
		known =
			qvf_load_resource((void **)&bitmap, QVF_RESOURCE_TYPE_BITMAP, "data/levels/shapes.png", 0, 0, 0) != NULL;
		// A bitmap that the resource manager does not release is destroyed directly.
		if(bitmap && !qvf_destroy_resource(bitmap))
		{
			al_destroy_bitmap(bitmap);
		}
	}
	return known == 1;
}

void play_world_finish(void)
{
	// The collision objects go first, since the memset below wipes the only pointers to them used
	// here.
	for(int i = 0; i < SK_MAX_SPRITES; i++)
	{
		if(sk_game.sprite[i].collision)
		{
			qvf_destroy_collision_object(sk_game.sprite[i].collision);
		}
	}
	for(int i = 0; i < SK_MAX_PLAYERS; i++)
	{
		if(sk_game.player[i].avatar.collision)
		{
			qvf_destroy_collision_object(sk_game.player[i].avatar.collision);
		}
	}
	memset(&sk_game, 0, sizeof(sk_game));
	play_fakes_remove_pause_button();
}

void play_world_set_board(const char *board)
{
	// A shorter string leaves the remaining spaces as they were. Character 10 lands on row 1,
	// column 3.
	for(int i = 0; i < 49 && board[i]; i++)
	{
		sk_game.board[i / 7][i % 7].letter = board[i];
	}
}

static void release_pointer(void)
{
	memset(qvf_touch, 0, sizeof(qvf_touch));
	memset(qvf_key, 0, sizeof(qvf_key));
	qvf_mouse_x = qvf_mouse_y = 0.0f;
	sk_mouse_off = false;
}

bool play_world_start(int mode, int level, const char *board, bool settle)
{
	al_init();
	play_world_enter_levels();
	load_words();
	play_world_finish();
	play_fakes_reset();
	release_pointer();
	sk_state = SK_STATE_TITLE;
	sk_tick = 1;
	// These choices must follow play_world_finish, which zeroes sk_game, and come before the
	// set-up that reads them.
	sk_game.mode = mode;
	sk_game.player[0].start_level = level;
	sk_game.player[0].profile = 0;
	if(!sk_game_initialize(0))
	{
		return false;
	}
	srand(11);
	// Seeding after set-up gives later draws the same starting point, however many numbers set-up
	// itself drew.
	qvf_srand(&sk_game.letter_rng, 1234);
	qvf_srand(&sk_rng_state, 99);
	sk_game.hazard_timer = 1 << 30;
	if(board)
	{
		play_world_set_board(board);
	}
	if(settle)
	{
		// Settling gives up after 200 ticks; the result reports only whether set-up succeeded.
		for(int i = 0; i < 200 && (sk_game.player[0].move_state != SK_PLAYER_STATE_IDLE || sk_game.player[0].reach < 3);
			i++)
		{
			play_world_tick(1);
		}
	}
	return true;
}

int play_world_tick(int n)
{
	int run = 0;
	// The state is checked before each tick, so a game that ends midway gives a count below n.
	for(int i = 0; i < n && (sk_state == SK_STATE_GAME); i++)
	{
		sk_game_logic();
		sk_tick++;
		run++;
	}
	return run;
}

void play_world_click(int column, int row)
{
	// A real pointer is up for a while between clicks: a latch set by the
	// last exchange goes with that idle tick.
	if(sk_game.player[0].latch)
	{
		play_world_tick(1);
	}
	qvf_touch[0].active = false;
	qvf_touch[0].released = true;
	// Spaces are 48 pixels wide from 72 on, and 24 more reaches the middle: column 3 gives 72 +
	// 144 + 24 = 240.
	qvf_touch[0].x = 72.0f + 48.0f * column + 24.0f;
	qvf_touch[0].y = 72.0f + 48.0f * row + 24.0f;
	qvf_mouse_x = qvf_touch[0].x;
	qvf_mouse_y = qvf_touch[0].y;
	play_world_tick(1);
}

int play_world_hop(int column, int row)
{
	play_world_click(column, row);
	// Starts at 1 for the click's own tick; an idle tick spent on the latch is not counted. A
	// click that moves nobody returns 1.
	int ticks = 1;
	while(sk_state == SK_STATE_GAME && sk_game.player[0].move_state != SK_PLAYER_STATE_IDLE)
	{
		if(ticks > 100)
		{
			return -1;
		}
		play_world_tick(1);
		ticks++;
	}
	return ticks;
}

int play_world_entry(const char *word)
{
	return sk_word_in_dictionary(sk_dictionary, word);
}

void play_world_hand(const char *word)
{
	SK_PLAYER *player = &sk_game.player[0];
	snprintf(player->word, sizeof(player->word), "%s", word);
	// The length is taken from the stored copy, which snprintf may have cut to fit.
	player->word_length = (int)strlen(player->word);
}
