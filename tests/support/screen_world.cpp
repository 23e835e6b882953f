// A play screen to draw in tests and benchmarks (see screen_world.h).
#include "screen_world.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "assets.h"
#include "board.h"
#include "data.h"
#include "dictionary.h"
#include "game.h"
#include "level.h"
#include "message.h"
#include "qvf/animation.h"
#include "qvf/atlas.h"
#include "qvf/font.h"
#include "qvf/qvf.h"
#include "qvf/view.h"
#include "scenery.h"
#include "screen.h"
#include "skimtile.h"

// Fills the game's global tables so that the play screen can be drawn without playing up to it.
// The usual order is to open the display, load the assets, set up a game with screen_world_play,
// add notices or busy sprites, then free the assets and close the display. The scripted game looks
// its words up in the loaded dictionary, and the scenery rings take their strips from the loaded
// level that the player is on, so both need a finished load. The draw list points into sk_game and
// must be sorted again after sprites change.
static char data_root[1024];

// Passes the result through, so that a caller can report a failure and add it to its own result in
// one expression.
static bool note(bool ok, const char *what)
{
	if(!ok)
		fprintf(stderr, "screen world: could not load %s\n", what);
	return ok;
}

static const char *data_file(const char *name)
{
	// The buffer is shared by all calls: a returned path holds only until the next one, so use it
	// at once or copy it.
	static char path[2048];
	snprintf(path, sizeof(path), "%s/%s", data_root, name);
	return path;
}

// A one-frame animation of an image file; built by hand when the framework's
// own loader cannot (it needs the resource manager).
static QVF_ANIMATION *image_animation(const char *path)
{
	QVF_ANIMATION *animation = qvf_load_animation_from_bitmap(path);
	if(animation)
		return animation;
	ALLEGRO_BITMAP *bitmap = al_load_bitmap(path);
	animation = bitmap ? qvf_create_animation() : NULL;
	if(!animation)
	{
		// With no animation to take the bitmap, it is still ours to destroy.
		if(bitmap)
			al_destroy_bitmap(bitmap);
		return NULL;
	}
	qvf_animation_add_bitmap(animation, bitmap);
	if(!qvf_animation_add_frame(
		   animation, 0, 0, 0, 0, al_get_bitmap_width(bitmap), al_get_bitmap_height(bitmap), 0, 1, 0))
	{
		qvf_destroy_animation(animation);
		return NULL;
	}
	return animation;
}

// Pairs a slot of sk_animation with its file. Other code picks sprites by these slot numbers, as
// atlas_sprites does, so a number must change in both places.
static const struct
{
	int index;
	const char *file;
} animation_file[] = {
	{ 13, "data/graphics/player_0.qva" },
	{ 16, "data/graphics/player_1.qva" },
	{ 14, "data/graphics/player_2.qva" },
	{ 15, "data/graphics/player_4.qva" },
	{ 17, "data/graphics/player_3u.qva" },
	{ 18, "data/graphics/player_3d.qva" },
	{ 19, "data/graphics/player_3l.qva" },
	{ 20, "data/graphics/player_3r.qva" },
	{ 2, "data/graphics/player_shadow.png" },
	{ 4, "data/graphics/guru.png" },
	{ 5, "data/graphics/bomb.qva" },
	{ 21, "data/graphics/bomb_shadow.png" },
	{ 6, "data/graphics/laser.png" },
	{ 22, "data/graphics/laser_shadow.png" },
	{ 1, "data/graphics/particle.png" },
	{ 3, "data/graphics/particle2.png" },
	{ 11, "data/graphics/particle3.png" },
	{ 28, "data/graphics/particle4.png" },
	{ 7, "data/graphics/powerup_health.png" },
	{ 23, "data/graphics/powerup_health_shadow.png" },
	{ 10, "data/graphics/powerup_guru.qva" },
	{ 25, "data/graphics/powerup_guru_shadow.png" },
	{ 26, "data/graphics/powerup_hourglass.png" },
	{ 27, "data/graphics/powerup_hourglass_shadow.png" },
	{ 8, "data/graphics/spike.png" },
	{ 12, "data/graphics/spike2.png" },
	{ 24, "data/graphics/spike_shadow.png" },
	{ 9, "data/graphics/selector.png" },
};

static const struct
{
	int index;
	const char *file;
} bitmap_file[] = {
	{ 0, "data/graphics/life.png" },
	{ 3, "data/graphics/life_fill.png" },
	{ 4, "data/graphics/life_overlay.png" },
	{ 1, "data/graphics/level.png" },
	{ 2, "data/graphics/level_fill.png" },
	{ 5, "data/graphics/tile.png" },
	{ 7, "data/graphics/popup.png" },
};

static const int font_size[4] = { 24, 14, 40, 12 };

// Sprite animations on atlas page 0, in the game's order.
static const int atlas_sprites[] = { 13, 16, 14, 15, 17, 18, 19, 20, 2, 5, 21, 6, 22, 1, 3, 11, 28, 7, 23, 10, 25, 26,
	27, 8, 12, 24 };

static void place_on_atlases(void)
{
	sk_atlas[0] = qvf_create_atlas(512, 512);
	if(sk_atlas[0])
	{
		qvf_add_bitmap_to_atlas(sk_atlas[0], &sk_bitmap[5], QVF_ATLAS_TILE);
		qvf_add_bitmap_to_atlas(sk_atlas[0], &sk_bitmap[7], QVF_ATLAS_SPRITE);
		// Animation 9 is added as a tile and is therefore left out of atlas_sprites; animation 4
		// goes on neither page.
		qvf_add_animation_to_atlas(sk_atlas[0], sk_animation[9], QVF_ATLAS_TILE);
		for(size_t i = 0; i < sizeof(atlas_sprites) / sizeof(atlas_sprites[0]); i++)
			qvf_add_animation_to_atlas(sk_atlas[0], sk_animation[atlas_sprites[i]], QVF_ATLAS_SPRITE);
	}
	sk_atlas[1] = qvf_create_atlas(512, 512);
	if(sk_atlas[1])
	{
		const int meters[5] = { 1, 2, 0, 3, 4 };
		for(int i = 0; i < 5; i++)
			qvf_add_bitmap_to_atlas(sk_atlas[1], &sk_bitmap[meters[i]], QVF_ATLAS_TILE);
	}
}

// The level slots through the level loader, which reads its files from the
// working folder; no music is started.
static bool load_levels(void)
{
	// The working folder belongs to the whole process, so it is remembered here and put back at
	// the end.
	char old_folder[1024];
	if(!getcwd(old_folder, sizeof(old_folder)) || chdir(data_root) != 0)
		return false;
	bool ok = true;
	for(int number = 1; number <= 2; number++)
	{
		SK_LEVEL *slot = &sk_level[sk_get_level_slot(number - 1)];
		memset(slot, 0, sizeof(*slot));
		// A level without strips counts as failed, since the rings need its bitmap and at least
		// one source to choose from.
		bool loaded = sk_load_level(slot, number, 0, false, false) && slot->shapes_bitmap && slot->source_count > 0;
		ok = note(loaded, number == 1 ? "level 1" : "level 2") && ok;
	}
	// The change back stands first, so it happens even when a level failed. A relative root would
	// no longer lead to the data from inside the data folder.
	return chdir(old_folder) == 0 && ok;
}

// The outlined text's scratch bitmap, made as the game makes it.
static bool create_scratch(void)
{
	ALLEGRO_STATE state;
	// Only the settings for new bitmaps are saved and restored, so the flags below apply to this
	// one bitmap.
	al_store_state(&state, ALLEGRO_STATE_NEW_BITMAP_PARAMETERS);
	al_set_new_bitmap_flags(ALLEGRO_NO_PRESERVE_TEXTURE | ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
	sk_bitmap[SK_SCRATCH_BITMAP] = al_create_bitmap(512, 64);
	al_restore_state(&state);
	return sk_bitmap[SK_SCRATCH_BITMAP];
}

bool screen_world_load(const char *root, bool atlases)
{
	// Must be set before the first data_file call, which builds every path from it.
	snprintf(data_root, sizeof(data_root), "%s", root);
	bool ok = true;
	for(size_t i = 0; i < sizeof(animation_file) / sizeof(animation_file[0]); i++)
	{
		QVF_ANIMATION *animation = qvf_load_animation(data_file(animation_file[i].file));
		// A file that does not load as an animation gets a second try as a single picture.
		if(!animation)
			animation = image_animation(data_file(animation_file[i].file));
		sk_animation[animation_file[i].index] = animation;
		// The report stands before the && so that each missing file is named, not just the first.
		ok = note(animation, animation_file[i].file) && ok;
	}
	for(size_t i = 0; i < sizeof(bitmap_file) / sizeof(bitmap_file[0]); i++)
	{
		sk_bitmap[bitmap_file[i].index] = al_load_bitmap(data_file(bitmap_file[i].file));
		ok = note(sk_bitmap[bitmap_file[i].index], bitmap_file[i].file) && ok;
	}
	// The atlases take their pictures from the tables, so both loops above must have run.
	if(atlases)
		place_on_atlases();
	for(int i = 0; i < 4; i++)
	{
		sk_font[i] = al_load_ttf_font(data_file("data/fonts/teen.ttf"), font_size[i], 0);
		ok = note(sk_font[i], "teen.ttf") && ok;
	}
	sk_ascii_font[0] = qvf_load_font(data_file("data/fonts/teen_outline.png"));
	ok = note(sk_ascii_font[0], "teen_outline.png") && ok;
	sk_dictionary = sk_load_dictionary(data_file("data/misc/dictionary.txt"));
	ok = note(sk_dictionary, "dictionary.txt") && ok;
	ok = note(create_scratch(), "the scratch bitmap") && ok;
	ok = load_levels() && ok;
	return ok;
}

void screen_world_free(void)
{
	// Each table is walked whole and its entries are cleared. This also suits a load that failed
	// halfway, and the bitmap loop takes the scratch bitmap along with the pictures.
	for(int i = 0; i < SK_MAX_ANIMATIONS; i++)
	{
		if(sk_animation[i])
			qvf_destroy_animation(sk_animation[i]);
		sk_animation[i] = NULL;
	}
	for(int i = 0; i < SK_MAX_BITMAPS; i++)
	{
		if(sk_bitmap[i])
			al_destroy_bitmap(sk_bitmap[i]);
		sk_bitmap[i] = NULL;
	}
	for(int i = 0; i < 2; i++)
	{
		if(sk_atlas[i])
			qvf_destroy_atlas(sk_atlas[i]);
		sk_atlas[i] = NULL;
		sk_free_level(&sk_level[i]);
		memset(&sk_level[i], 0, sizeof(sk_level[i]));
	}
	for(int i = 0; i < 4; i++)
	{
		if(sk_font[i])
			al_destroy_font(sk_font[i]);
		sk_font[i] = NULL;
	}
	if(sk_ascii_font[0])
		qvf_destroy_font(sk_ascii_font[0]);
	sk_ascii_font[0] = NULL;
	if(sk_dictionary)
		sk_destroy_dictionary(sk_dictionary);
	sk_dictionary = NULL;
}

int screen_world_word(const char *word)
{
	return sk_word_in_dictionary(sk_dictionary, word);
}

static int by_depth(const void *a, const void *b)
{
	// The list holds pointers, so qsort hands over pointers to pointers.
	const SK_SPRITE *first = *(SK_SPRITE *const *)a;
	const SK_SPRITE *second = *(SK_SPRITE *const *)b;
	// The smaller sum is drawn first, and so lies behind. The avatar at y 144 with offset 25 has
	// 169, which puts it in front of a sprite on the same row (144 + 24 = 168) and behind one on
	// the next row (192 + 24 = 216).
	float ka = first->y + first->depth_offset, kb = second->y + second->depth_offset;
	return ka < kb ? -1 : ka > kb ? 1 : 0;
}

void screen_world_sort_sprites(void)
{
	SK_SPRITE_LIST *list = &sk_game.draw_list;
	list->count = 0;
	// The avatar is listed whether or not it is active, so a full set of slots makes
	// SK_MAX_SPRITES + 1 entries.
	list->sprite[list->count++] = &sk_game.player[0].avatar;
	for(int i = 0; i < SK_MAX_SPRITES; i++)
		if(sk_game.sprite[i].active)
			list->sprite[list->count++] = &sk_game.sprite[i];
	qsort(list->sprite, list->count, sizeof(list->sprite[0]), by_depth);
}

static SK_SPRITE *place_sprite(int slot, int type, int column, int row)
{
	SK_SPRITE *sprite = &sk_game.sprite[slot];
	// Clears whatever the slot held before, so callers must set their own fields after this call.
	memset(sprite, 0, sizeof(*sprite));
	sprite->type = type;
	sprite->x = 48.0f * column;
	sprite->y = 48.0f * row;
	sprite->depth_offset = 24;
	// Numbers the spaces row by row across the board of seven columns: column 3 of row 5 is 3 + 35
	// = 38.
	sprite->aux = column + 7 * row;
	sprite->active = true;
	return sprite;
}

// Stores dictionary entries, not text, so the dictionary must be loaded; a word it lacks is stored
// as -1.
static void set_words(SK_PLAYER *player)
{
	static const char *const recent[] = { "HOP", "TILE", "QUIZ", "MEADOW", "LETTER", "SKIMMED", "WORD" };
	static const char *const best[] = { "SKIMMED", "MEADOW", "LETTER", "QUIZ", "TILE" };
	player->words_count = 0;
	for(size_t i = 0; i < sizeof(recent) / sizeof(recent[0]); i++)
		player->words[player->words_count++] = screen_world_word(recent[i]);
	player->top_words_count = 0;
	for(size_t i = 0; i < sizeof(best) / sizeof(best[0]); i++)
		player->top_words[player->top_words_count++] = screen_world_word(best[i]);
}

void screen_world_story(void)
{
	static const char *const rows[7] = {
		"SKIMTAL",
		"EWO?DSP",
		"LAYIERN",
		"TOB RAC",
		"HUGE_FI",
		"QEN0DOL",
		"MARS!UT",
	};
	// Wipes the whole game, sprites and word lists included, so all the settings have to follow
	// it.
	memset(&sk_game, 0, sizeof(sk_game));
	sk_game.mode = SK_GAME_TYPE_STORY;
	sk_game.rule_powerups = sk_game.rule_hazards = sk_game.rule_life = true;
	sk_game.rule_progress = sk_game.rule_invalid_penalty = true;
	sk_game.word_list_x = 640;
	// The signs among the letters match the sprites placed below: ? at column 3, row 1 under the
	// guru, _ at column 4, row 4 under the hourglass, ! at column 4, row 6 under the health and 0
	// at column 3, row 5 under the spike. The blank in the centre is the player's space. Move a
	// sign and its sprite together.
	for(int y = 0; y < 7; y++)
		for(int x = 0; x < 7; x++)
			sk_game.board[y][x].letter = rows[y][x];

	SK_PLAYER *player = &sk_game.player[0];
	player->level = player->start_level = 1;
	player->x = player->y = 3;
	player->avatar.type = SK_SPRITE_TYPE_PLAYER;
	// Three spaces of 48 pixels, to agree with the board position of 3, 3 above.
	player->avatar.x = player->avatar.y = 144;
	player->avatar.depth_offset = 25;
	player->avatar.active = true;
	player->cursor_x = 4;
	player->cursor_y = 2;
	player->highlight = true;
	player->reach = 3;
	player->move_state = SK_PLAYER_STATE_IDLE;
	player->life = player->shown_life = 42;
	player->progress = player->shown_progress = 75;
	player->score = 1234;
	strcpy(player->word, "SKIM");
	// Has to equal the length of the word copied above.
	player->word_length = 4;
	player->valid = true;
	set_words(player);

	// A laser about to come in from the left along the player's row, a bomb
	// falling two spaces up, a spike on a destroyed space and the power-ups.
	SK_SPRITE *laser = place_sprite(0, SK_SPRITE_TYPE_LASER, 0, 3);
	// Replaces the x of column 0, putting the laser left of the board while it keeps the height of
	// row 3.
	laser->x = -300;
	laser->vx = 4;
	SK_SPRITE *bomb = place_sprite(1, SK_SPRITE_TYPE_BOMB, 1, 1);
	bomb->z = -120;
	// Overwrites the space number that place_sprite stored here.
	bomb->aux = 300;
	SK_SPRITE *spike = place_sprite(2, SK_SPRITE_TYPE_SPIKE, 3, 5);
	spike->state = 1;
	place_sprite(3, SK_SPRITE_TYPE_POWERUP_GURU, 3, 1);
	place_sprite(4, SK_SPRITE_TYPE_POWERUP_HOURGLASS, 4, 4);
	place_sprite(5, SK_SPRITE_TYPE_POWERUP_HEALTH, 4, 6);

	// The old flags go first, because the lines below only add bits. They are indexed by row and
	// then column, the other way round from place_sprite.
	sk_clear_board_flags();
	for(int x = 0; x < 7; x++)
		sk_game.board[3][x].flags |= SK_SPACE_FLAG_DANGER;
	sk_game.board[1][3].flags |= SK_SPACE_FLAG_POWERUP;
	sk_game.board[4][4].flags |= SK_SPACE_FLAG_POWERUP;
	sk_game.board[6][4].flags |= SK_SPACE_FLAG_POWERUP;
	sk_board_logic();
	// Comes last, when the sprites have their final places.
	screen_world_sort_sprites();
}

void screen_world_busy_sprites(void)
{
	static const int types[] = {
		SK_SPRITE_TYPE_BOMB,
		SK_SPRITE_TYPE_LASER,
		SK_SPRITE_TYPE_SPIKE,
		SK_SPRITE_TYPE_POWERUP_HEALTH,
		SK_SPRITE_TYPE_POWERUP_GURU,
		SK_SPRITE_TYPE_POWERUP_HOURGLASS,
		SK_SPRITE_TYPE_TEXT,
	};
	for(int i = 0; i < SK_MAX_SPRITES; i++)
	{
		// Type and column both follow i % 7, so each column holds a single type. The rows wrap
		// after 49 slots: slot 49 lands on the same space as slot 0.
		SK_SPRITE *sprite = place_sprite(i, types[i % 7], i % 7, (i / 7) % 7);
		// Heights run from 0 to -80 in steps of 20, and state, tick and pulse differ too, so that
		// the sprites are not all drawn alike.
		sprite->z = -(float)(i % 5) * 20;
		sprite->state = i % 2;
		sprite->tick = i;
		sprite->pulse = (float)i;
	}
	screen_world_sort_sprites();
}

void screen_world_seed_rings(void)
{
	// Levels count from 1 and slots from 0, so the player's level 1 uses the slot of index 0.
	SK_LEVEL *level = &sk_level[sk_get_level_slot(sk_game.player[0].level - 1)];
	SK_SHAPE *ring[2] = { sk_bg_shape, sk_fg_shape };
	int *cursor[2] = { &sk_current_bg_shape, &sk_current_fg_shape };
	const float start_y[2] = { 0, 40 }, start_z[2] = { 128, 0 };
	for(int r = 0; r < 2; r++)
	{
		// ring[r] is a pointer, so the size has to be spelled out from the ring's length.
		memset(ring[r], 0, sizeof(SK_SHAPE) * SK_SHAPE_RING);
		*cursor[r] = 0;
		if(level->source_count <= 0)
			continue;
		sk_generate_shape(&ring[r][0], &level->source[rand() % level->source_count], &level->shapes_bitmap, 640,
			start_y[r], start_z[r], -0.25f);
		int newest = 0;
		// Adds strips leftwards from x 640 until one starts at -64 or less, or the ring is full.
		// With strips 128 wide the starts are 640, 512 and so on down to 0 and -128, seven in all,
		// and the cursor then names the entry after the last, wrapping to 0 at the ring's end.
		while(ring[r][newest].x > -64 && newest < SK_SHAPE_RING - 1)
		{
			sk_connect_shape(&ring[r][newest + 1], &ring[r][newest], &level->source[rand() % level->source_count],
				&level->shapes_bitmap);
			newest++;
		}
		*cursor[r] = (newest + 1) % SK_SHAPE_RING;
	}
	level->scenery_started = true;
}

void screen_world_play(void)
{
	// The strips are picked with rand, so the fixed seed has to come before the rings are filled.
	srand(7);
	screen_world_story();
	// Reads the player's level, which screen_world_story has just set.
	screen_world_seed_rings();
	sk_state = SK_STATE_GAME;
}

void screen_world_notices(int award_ticks)
{
	// Emptying both lists makes the banner message 0, the one the loop below watches.
	sk_game_messages.count = 0;
	sk_award_messages.count = 0;
	sk_add_message(&sk_game_messages, SK_MESSAGE_TYPE_BANNER, "Sunny Meadow", sk_font[SK_FONT_LARGE], 0);
	// Runs the message's own logic until it leaves the sliding state, so the banner rests wherever
	// that logic puts it.
	while(sk_game_messages.message[0].state == SK_MESSAGE_STATE_SLIDE_IN)
		sk_message_logic(&sk_game_messages, false);
	sk_add_message(&sk_award_messages, SK_MESSAGE_TYPE_AWARD, "Hundred Award", sk_font[SK_FONT_MEDIUM], 0);
	for(int i = 0; i < award_ticks; i++)
		sk_message_logic(&sk_award_messages, false);
}

bool screen_world_open_display(int width, int height, int view_flags)
{
	// al_init has to succeed first, as the add-ons build on it; the chain stops at the first
	// failure.
	if(!al_init() || !al_init_image_addon() || !al_init_font_addon() || !al_init_ttf_addon()
		|| !al_init_primitives_addon())
		return false;
	al_set_new_display_flags(ALLEGRO_WINDOWED);
	qvf_display = al_create_display(width, height);
	if(!qvf_display)
		return false;
	qvf_virtual_display_width = 640;
	qvf_virtual_display_height = 480;
	qvf_color_white = al_map_rgba_f(1, 1, 1, 1);
	qvf_color_black = al_map_rgba_f(0, 0, 0, 1);
	// The view is centred on 320, 240, the middle of the 640 by 480 screen, whatever the window's
	// size.
	qvf_default_view = qvf_create_view(0, 0, width, height, 320, 240, view_flags);
	return qvf_default_view != NULL;
}

void screen_world_close_display(void)
{
	// The view goes before the window it was made for.
	qvf_destroy_view(qvf_default_view);
	qvf_default_view = NULL;
	if(qvf_display)
		al_destroy_display(qvf_display);
	qvf_display = NULL;
}
