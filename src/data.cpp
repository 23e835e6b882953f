// Loading the game's data (the asset tables, the word list and the
// profiles) and freeing it.
#include "data.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>

#include "dictionary.h"
#include "profile.h"
#include "qvf/atlas.h"
#include "qvf/font.h"
#include "qvf/resource.h"
#include "qvf/safe_file.h"
#include "text.h"

#include "assets.h"
#include "qvf/animation.h"
#include "qvf/file_utils.h"

unsigned long sk_dictionary_checksum = 0;

// Animations placed on atlas page 0 as sprites, after the tile, the pop-up and
// the selector.
static const int atlas_sprite_animation[] = {
	SK_ANIMATION_PLAYER_0,
	SK_ANIMATION_PLAYER_1,
	SK_ANIMATION_PLAYER_2,
	SK_ANIMATION_PLAYER_4,
	SK_ANIMATION_PLAYER_3U,
	SK_ANIMATION_PLAYER_3D,
	SK_ANIMATION_PLAYER_3L,
	SK_ANIMATION_PLAYER_3R,
	SK_ANIMATION_PLAYER_SHADOW,
	SK_ANIMATION_BOMB,
	SK_ANIMATION_BOMB_SHADOW,
	SK_ANIMATION_LASER,
	SK_ANIMATION_LASER_SHADOW,
	SK_ANIMATION_PARTICLE,
	SK_ANIMATION_PARTICLE_2,
	SK_ANIMATION_PARTICLE_3,
	SK_ANIMATION_PARTICLE_4,
	SK_ANIMATION_HEALTH,
	SK_ANIMATION_HEALTH_SHADOW,
	SK_ANIMATION_LIGHT_BULB,
	SK_ANIMATION_LIGHT_BULB_SHADOW,
	SK_ANIMATION_HOURGLASS,
	SK_ANIMATION_HOURGLASS_SHADOW,
	SK_ANIMATION_SPIKE,
	SK_ANIMATION_SPIKE_DOWN,
	SK_ANIMATION_SPIKE_SHADOW,
};
// The meters, placed on atlas page 1 as tiles.
static const int atlas_meter_bitmap[] = {
	SK_BITMAP_LEVEL,
	SK_BITMAP_LEVEL_FILL,
	SK_BITMAP_LIFE,
	SK_BITMAP_LIFE_FILL,
	SK_BITMAP_LIFE_OVERLAY,
};

/* Why a file was refused: the line after an asset's failure line names the
   file and the reason, so that a missing file can be told from a damaged one. */

#define REFUSED_PICTURE "cannot be read as a picture"
#define REFUSED_FONT    "cannot be read as a font"
#define REFUSED_SOUND   "cannot be read as a sound"
#define REFUSED_DAMAGED "damaged"

// NULL when the file opens; otherwise why it does not.
static const char *unopened(const char *file)
{
	ALLEGRO_FILE *opened = al_fopen(file, "rb");
	if(opened)
	{
		al_fclose(opened);
		return NULL;
	}
	return al_filename_exists(file) ? "cannot be opened" : "not found";
}

// `refusal` says why a file that opens was refused.
static void print_refusal(const char *file, const char *refusal)
{
	if(!file)
		return;
	const char *missing = unopened(file);
	printf("%s: %s\n", file, missing ? missing : refusal);
}

// A picture that decodes was refused by the display.
static void print_picture_refusal(const char *file)
{
	if(!file)
		return;
	print_refusal(
		file, unopened(file) || !qvf_picture_decodes(file) ? REFUSED_PICTURE : "cannot be put on the display");
}

// An animation file is refused as damaged; any other name was tried as a
// picture.
static void print_animation_refusal(const char *file)
{
	if(!file)
		return;
	const char *extension = strrchr(file, '.');
	if(extension && !strcasecmp(extension, ".qva"))
		print_refusal(file, REFUSED_DAMAGED);
	else
		print_picture_refusal(file);
}

// The outlined font is a picture with a companion INI file beside it: the
// picture when it is missing or does not decode, else the companion (missing,
// damaged, or not describing the picture).
static void print_outline_font_refusal(const char *file)
{
	ALLEGRO_PATH *path = file ? al_create_path(file) : NULL;
	if(!path || unopened(file) || !qvf_picture_decodes(file))
	{
		print_refusal(file, REFUSED_PICTURE);
		if(path)
			al_destroy_path(path);
		return;
	}
	al_set_path_extension(path, ".ini");
	print_refusal(al_path_cstr(path, ALLEGRO_NATIVE_PATH_SEP), REFUSED_DAMAGED);
	al_destroy_path(path);
}

bool sk_load_animation(int index, const char *file)
{
	if(index < 0 || index >= SK_MAX_ANIMATIONS)
		return false;
	sk_animation[index] = qvf_load_animation(file);
	if(!sk_animation[index])
		sk_animation[index] = qvf_load_animation_from_bitmap(file);
	if(!sk_animation[index])
	{
		printf("Failed to load animation %d!\n", index);
		print_animation_refusal(file);
		return false;
	}
	return true;
}

bool sk_load_bitmap(int index, const char *file)
{
	if(index < 0 || index >= SK_MAX_BITMAPS)
	{
		printf("Failed to load bitmap %d!\n", index);
		return false;
	}
	if(!qvf_load_resource((void **)&sk_bitmap[index], QVF_RESOURCE_TYPE_BITMAP, file, 0, 0, 0))
	{
		printf("Failed to load bitmap %d!\n", index);
		print_picture_refusal(file);
		return false;
	}
	return true;
}

// Without audio there is nothing to play a sample on: the entry stays empty and
// the game plays silently.
bool sk_load_sample(int index, const char *file)
{
	if(index >= 0 && index < SK_MAX_SAMPLES && (!al_is_audio_installed() || !al_is_acodec_addon_initialized()))
	{
		sk_sample[index] = NULL;
		return true;
	}
	if(index < 0 || index >= SK_MAX_SAMPLES)
	{
		printf("Failed to load sample %d!\n", index);
		return false;
	}
	if(!(sk_sample[index] = qvf_load_sample(file)))
	{
		printf("Failed to load sample %d!\n", index);
		print_refusal(file, REFUSED_SOUND);
		return false;
	}
	return true;
}

// 512 by 64, linear filtering, contents not preserved by the platform: the game
// re-creates it itself around display halts and video-mode changes.
bool sk_create_scratch_bitmap(void)
{
	if(sk_bitmap[SK_SCRATCH_BITMAP])
		return true;
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_NEW_BITMAP_PARAMETERS);
	al_set_new_bitmap_flags(ALLEGRO_NO_PRESERVE_TEXTURE | ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
	sk_bitmap[SK_SCRATCH_BITMAP] = al_create_bitmap(SK_SCRATCH_WIDTH, SK_SCRATCH_HEIGHT);
	al_restore_state(&state);
	return sk_bitmap[SK_SCRATCH_BITMAP] != NULL;
}

#define MAX_FORGET_PROCS 8
static SK_FORGET_PROC forget_proc[MAX_FORGET_PROCS];
static int forget_procs = 0;

bool sk_on_pictures_lost(SK_FORGET_PROC forget)
{
	for(int i = 0; i < forget_procs; i++)
		if(forget_proc[i] == forget)
			return true;
	if(!forget || forget_procs >= MAX_FORGET_PROCS)
		return false;
	forget_proc[forget_procs++] = forget;
	return true;
}

void sk_forget_pictures(void)
{
	sk_clear_text_cache();
	for(int i = 0; i < forget_procs; i++)
		forget_proc[i]();
}

void sk_destroy_scratch_bitmap(void)
{
	sk_forget_pictures();
	if(sk_bitmap[SK_SCRATCH_BITMAP])
		al_destroy_bitmap(sk_bitmap[SK_SCRATCH_BITMAP]);
	sk_bitmap[SK_SCRATCH_BITMAP] = NULL;
}

static void place_bitmap(QVF_ATLAS *atlas, int index, int type)
{
	qvf_add_bitmap_to_atlas(atlas, &sk_bitmap[index], type);
}

static void place_animation(QVF_ATLAS *atlas, int index, int type)
{
	if(sk_animation[index])
		qvf_add_animation_to_atlas(atlas, sk_animation[index], type);
}

// A page that cannot be made is skipped: its bitmaps stay on their own textures.
static void build_atlases(void)
{
	QVF_ATLAS *sprites = sk_atlas[SK_ATLAS_SPRITES] = qvf_create_atlas(SK_ATLAS_SIZE, SK_ATLAS_SIZE);
	if(sprites)
	{
		place_bitmap(sprites, SK_BITMAP_TILE, QVF_ATLAS_TILE);
		place_bitmap(sprites, SK_BITMAP_POPUP, QVF_ATLAS_SPRITE);
		place_animation(sprites, SK_ANIMATION_SELECTOR, QVF_ATLAS_TILE);
		for(size_t i = 0; i < sizeof(atlas_sprite_animation) / sizeof(atlas_sprite_animation[0]); i++)
			place_animation(sprites, atlas_sprite_animation[i], QVF_ATLAS_SPRITE);
	}
	QVF_ATLAS *meters = sk_atlas[SK_ATLAS_METERS] = qvf_create_atlas(SK_ATLAS_SIZE, SK_ATLAS_SIZE);
	if(meters)
	{
		for(size_t i = 0; i < sizeof(atlas_meter_bitmap) / sizeof(atlas_meter_bitmap[0]); i++)
			place_bitmap(meters, atlas_meter_bitmap[i], QVF_ATLAS_TILE);
	}
}

// The four TrueType sizes.
static bool load_ttf_fonts(void)
{
	for(int i = 0; i < SK_TTF_FONTS; i++)
	{
		if(!qvf_load_resource(
			   (void **)&sk_font[i], QVF_RESOURCE_TYPE_FONT, sk_ttf_font_file, sk_ttf_font_size[i], 0, 0))
		{
			printf("Failed to load font %d!\n", i);
			print_refusal(sk_ttf_font_file, REFUSED_FONT);
			return false;
		}
	}
	return true;
}

// The outlined framework font, required too: text drawn with it must never go
// through an empty handle.
static bool load_ascii_font(void)
{
	if(!qvf_load_resource((void **)&sk_ascii_font[SK_ASCII_FONT_OUTLINE], QVF_RESOURCE_TYPE_QVF_FONT_LOAD,
		   sk_ascii_font_file, 0, 0, 0))
	{
		printf("Failed to load font %d!\n", SK_TTF_FONTS);
		print_outline_font_refusal(sk_ascii_font_file);
		return false;
	}
	return true;
}

static bool load_fonts(void)
{
	return load_ttf_fonts() && load_ascii_font();
}

// The word list is read and summed on a worker thread while the rest loads:
// it needs no display.
typedef struct DICTIONARY_LOAD
{
	const ALLEGRO_FILE_INTERFACE *interface;
	ALLEGRO_THREAD *thread;
	SK_DICTIONARY *dictionary;
	unsigned long checksum;
} DICTIONARY_LOAD;

static void read_dictionary(DICTIONARY_LOAD *load)
{
	load->dictionary = sk_load_dictionary(sk_dictionary_file);
	if(load->dictionary)
		load->checksum = (unsigned long)(unsigned int)qvf_checksum_file(sk_dictionary_file);
}

static void *dictionary_thread(ALLEGRO_THREAD *thread, void *data)
{
	(void)thread;
	DICTIONARY_LOAD *load = (DICTIONARY_LOAD *)data;
	al_set_new_file_interface(load->interface); // the loading thread's own
	read_dictionary(load);
	return NULL;
}

static void start_dictionary(DICTIONARY_LOAD *load)
{
	load->interface = al_get_new_file_interface();
	load->dictionary = NULL;
	load->checksum = 0;
	load->thread = al_create_thread(dictionary_thread, load);
	if(load->thread)
		al_start_thread(load->thread);
}

static void join_dictionary(DICTIONARY_LOAD *load)
{
	al_join_thread(load->thread, NULL);
	al_destroy_thread(load->thread);
	load->thread = NULL;
}

// Waits for the worker; without one, reads the list here.
static void finish_dictionary(DICTIONARY_LOAD *load)
{
	if(load->thread)
		join_dictionary(load);
	else
		read_dictionary(load);
}

// The entries of the tables not loaded yet, in table order.
static bool load_animations(void)
{
	for(int i = 0; i < SK_ANIMATION_FILES; i++)
	{
		int index = sk_animation_file[i].index;
		if(!sk_animation[index] && !sk_load_animation(index, sk_animation_file[i].file))
			return false;
	}
	return true;
}

static bool load_bitmaps(void)
{
	for(int i = 0; i < SK_BITMAP_FILES; i++)
	{
		int index = sk_bitmap_file[i].index;
		if(!sk_bitmap[index] && !sk_load_bitmap(index, sk_bitmap_file[i].file))
			return false;
	}
	return true;
}

static bool load_samples(void)
{
	for(int i = 0; i < SK_SAMPLE_FILES; i++)
	{
		if(!sk_load_sample(sk_sample_file[i].index, sk_sample_file[i].file))
			return false;
	}
	return true;
}

static bool load_scratch(void)
{
	if(sk_create_scratch_bitmap())
		return true;
	printf("Failed to load bitmap %d!\n", SK_SCRATCH_BITMAP);
	return false;
}

static bool load_atlases(void)
{
	build_atlases();
	return true;
}

// What the title screen draws: the menu tile, the sparkle, the scratch bitmap
// and the TrueType fonts.
static bool load_title_assets(void)
{
	for(int i = 0; i < SK_ANIMATION_FILES; i++)
		if(sk_animation_file[i].index == SK_ANIMATION_PARTICLE
			&& !sk_load_animation(SK_ANIMATION_PARTICLE, sk_animation_file[i].file))
			return false;
	for(int i = 0; i < SK_BITMAP_FILES; i++)
		if(sk_bitmap_file[i].index == SK_BITMAP_TILE && !sk_load_bitmap(SK_BITMAP_TILE, sk_bitmap_file[i].file))
			return false;
	return load_scratch() && load_ttf_fonts();
}

// The loading that start-up leaves for after the first frame, in order.
typedef bool (*LOAD_STEP)(void);
static const LOAD_STEP later_step[] = { load_animations, load_bitmaps, load_atlases, load_ascii_font, load_samples };
static const int LATER_STEPS = (int)(sizeof(later_step) / sizeof(later_step[0]));
static int next_later_step = LATER_STEPS;

// The word list's read, when one was started ahead of the loading.
static DICTIONARY_LOAD early_read;
static bool early_read_started = false;

void sk_start_reading_dictionary(void)
{
	if(early_read_started)
		return;
	start_dictionary(&early_read);
	early_read_started = true;
}

void sk_stop_reading_dictionary(void)
{
	if(!early_read_started)
		return;
	early_read_started = false;
	if(early_read.thread)
		join_dictionary(&early_read);
	if(early_read.dictionary)
		sk_destroy_dictionary(early_read.dictionary);
	early_read.dictionary = NULL;
}

static bool load_data(bool everything, void (*meanwhile)(void))
{
	DICTIONARY_LOAD own, *load = early_read_started ? &early_read : &own;
	if(!early_read_started)
		start_dictionary(load);
	early_read_started = false;
	bool ok = everything
		? load_animations() && load_bitmaps() && load_scratch() && load_atlases() && load_fonts() && load_samples()
		: load_title_assets();
	if(ok && meanwhile)
		meanwhile();
	finish_dictionary(load);
	if(!ok)
	{
		if(load->dictionary)
			sk_destroy_dictionary(load->dictionary);
		return false;
	}
	sk_dictionary = load->dictionary;
	if(!sk_dictionary)
	{
		printf("Unable to load dictionary!\n");
		print_refusal(sk_dictionary_file, REFUSED_DAMAGED);
		return false;
	}
	sk_dictionary_checksum = load->checksum;
	return sk_load_profile_file();
}

bool sk_load_data(void)
{
	next_later_step = LATER_STEPS;
	return load_data(true, NULL);
}

bool sk_start_loading_data(void (*meanwhile)(void))
{
	next_later_step = 0;
	if(load_data(false, meanwhile))
		return true;
	next_later_step = LATER_STEPS;
	return false;
}

bool sk_data_loading(void)
{
	return next_later_step < LATER_STEPS;
}

// A file that fails now stops the program as a failed start-up does: its
// line, and a failure status.
static void run_later_step(void)
{
	if(later_step[next_later_step++]())
		return;
	fflush(stdout);
	_exit(255);
}

void sk_continue_loading_data(void)
{
	if(sk_data_loading())
		run_later_step();
}

void sk_finish_loading_data(void)
{
	while(sk_data_loading())
		run_later_step();
}

// A managed object goes back through the resource manager; one it does not
// hold (its record table was full) is destroyed directly.
static void free_bitmap(ALLEGRO_BITMAP **bitmap)
{
	if(*bitmap && !qvf_destroy_resource(*bitmap))
		al_destroy_bitmap(*bitmap);
	*bitmap = NULL;
}

static void free_font(ALLEGRO_FONT **font)
{
	if(*font && !qvf_destroy_resource(*font))
		al_destroy_font(*font);
	*font = NULL;
}

void sk_free_data(void)
{
	for(int i = 0; i < SK_MAX_ANIMATIONS; i++)
	{
		if(sk_animation[i])
			qvf_destroy_animation(sk_animation[i]);
		sk_animation[i] = NULL;
	}
	sk_destroy_scratch_bitmap();
	for(int i = 0; i < SK_MAX_BITMAPS; i++)
		free_bitmap(&sk_bitmap[i]);
	for(int i = 0; i < SK_MAX_SAMPLES; i++)
	{
		if(sk_sample[i])
			al_destroy_sample(sk_sample[i]);
		sk_sample[i] = NULL;
	}
	for(int i = 0; i < SK_MAX_FONTS; i++)
		free_font(&sk_font[i]);
	for(int i = 0; i < SK_MAX_ASCII_FONTS; i++)
	{
		if(sk_ascii_font[i] && !qvf_destroy_resource(sk_ascii_font[i]))
			qvf_destroy_font(sk_ascii_font[i]);
		sk_ascii_font[i] = NULL;
	}
	for(int i = 0; i < SK_ATLAS_PAGES; i++)
	{
		if(sk_atlas[i])
			qvf_destroy_atlas(sk_atlas[i]);
		sk_atlas[i] = NULL;
	}
	if(sk_dictionary)
		sk_destroy_dictionary(sk_dictionary);
	sk_dictionary = NULL;
	if(sk_profiles)
		sk_destroy_profiles(sk_profiles);
	sk_profiles = NULL;
}
