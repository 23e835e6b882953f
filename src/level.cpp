// Levels: the level list, the shapes files and the two level slots.
#include "level.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "game.h"
#include "layout.h"
#include "music.h"
#include "qvf/animation.h"
#include "qvf/file.h"
#include "qvf/globals.h"
#include "qvf/resource.h"
#include "qvf/safe_file.h"

// Fills level slots from configuration files: the level list gives each level's backdrop, motion,
// colour and music, and may name a second file that describes the strips cut from a shapes bitmap.
// A full load goes from sk_load_level through load_level and load_level_data, which empties the
// slot, loads the backdrop, reads the values and finally calls sk_load_level_shapes. That order
// matters, because the default centre comes from the loaded backdrop and the shapes are looked up
// by the number stored in the slot. Strings returned by a config belong to it, so each config is
// destroyed only after its values have been used.
SK_LEVEL sk_level[2];

static float get_float(const ALLEGRO_CONFIG *config, const char *section, const char *key, float fallback)
{
	const char *value = al_get_config_value(config, section, key);
	return value ? (float)qvf_atof(value) : fallback;
}

static void copy_text(char *dest, size_t size, const char *text)
{
	snprintf(dest, size, "%s", text ? text : "");
}

// Tells a level that is missing from one that merely lacks a key; al_get_config_value returns NULL
// for both.
static bool has_section(const ALLEGRO_CONFIG *config, const char *name)
{
	ALLEGRO_CONFIG_SECTION *it = NULL;
	for(const char *section = al_get_first_config_section(config, &it); section;
		section = al_get_next_config_section(&it))
	{
		if(!strcmp(section, name))
			return true;
	}
	return false;
}

static void level_section(char *buffer, size_t size, int number)
{
	snprintf(buffer, size, "level %d", number);
}

// The low-resolution variant of a file key when asked for and present.
static const char *get_file(
	const ALLEGRO_CONFIG *config, const char *section, const char *key, const char *low_res_key, bool low_res)
{
	const char *file = low_res ? al_get_config_value(config, section, low_res_key) : NULL;
	return file ? file : al_get_config_value(config, section, key);
}

// Long loads must not pile up logic ticks; a stopped timer stays stopped.
static bool pause_timer(void)
{
	// The result records whether this call stopped the timer, so that resume_timer restarts only
	// what was running before.
	if(!qvf_timer || !al_get_timer_started(qvf_timer))
		return false;
	al_stop_timer(qvf_timer);
	return true;
}

static void resume_timer(bool paused)
{
	if(paused && qvf_timer)
		al_start_timer(qvf_timer);
}

int sk_get_level_slot(int n)
{
	return n & 1;
}

// Level n uses the slot of n - 1, so level 1 is in slot 0, level 2 in slot 1 and level 3 in slot 0
// again. Two consecutive levels therefore never share a slot.
SK_LEVEL *sk_level_in_play(int n)
{
	return &sk_level[sk_get_level_slot(n - 1) & 1];
}

// The buffer must hold SK_LEVEL_NAME_SIZE characters. It stays untouched when the list cannot be
// loaded; a level without a name gets its section name, such as "level 3".
void sk_get_level_name(int level, char *buffer)
{
	ALLEGRO_CONFIG *list = qvf_load_config_file(SK_LEVEL_LIST_FILE, NULL);
	if(!list)
		return;
	char section[32];
	level_section(section, sizeof(section), level);
	const char *name = al_get_config_value(list, section, "name");
	copy_text(buffer, SK_LEVEL_NAME_SIZE, name ? name : section);
	al_destroy_config(list);
}

// Pointers are cleared as they are released, so a second call does nothing more. The number, name
// and other plain values stay in the slot.
void sk_free_level(SK_LEVEL *slot)
{
	if(!slot)
		return;
	if(slot->background)
		qvf_destroy_animation(slot->background);
	slot->background = NULL;
	// A bitmap that qvf_destroy_resource does not report as destroyed is destroyed directly.
	if(slot->shapes_bitmap && !qvf_destroy_resource(slot->shapes_bitmap))
		al_destroy_bitmap(slot->shapes_bitmap);
	slot->shapes_bitmap = NULL;
	// The sources describe the bitmap just released.
	slot->source_count = 0;
}

// The finite checks are needed beside the comparisons because infinity would pass a test for being
// above zero.
static bool source_is_usable(const SK_SHAPE_SOURCE *source)
{
	return isfinite(source->width) && isfinite(source->height) && source->width > 0.0f && source->height > 0.0f
		&& isfinite(source->target_width) && isfinite(source->target_height) && source->target_width > 0.0f
		&& source->target_height > 0.0f;
}

// Positions and sizes in the file are in target units. The target size keeps them as written,
// while u, v, width and height are scaled to the bitmap's pixels.
static void read_source(SK_SHAPE_SOURCE *source, const ALLEGRO_CONFIG *shapes, const char *section, float sx, float sy)
{
	const char *value;
	if((value = al_get_config_value(shapes, section, "x")))
		source->u = (float)qvf_atof(value) * sx;
	if((value = al_get_config_value(shapes, section, "y")))
		source->v = (float)qvf_atof(value) * sy;
	if((value = al_get_config_value(shapes, section, "w")))
	{
		source->target_width = (float)qvf_atof(value);
		source->width = source->target_width * sx;
	}
	if((value = al_get_config_value(shapes, section, "h")))
	{
		source->target_height = (float)qvf_atof(value);
		source->height = source->target_height * sy;
	}
}

// A target size that is missing, zero, negative or not a number means the
// bitmap's own size.
static float target_size(const ALLEGRO_CONFIG *shapes, const char *key, float bitmap_size)
{
	float size = get_float(shapes, NULL, key, bitmap_size);
	return (isfinite(size) && size > 0.0f) ? size : bitmap_size;
}

// Returns false only when the "shapes" count is missing, leaving source_count as it was. A count
// of zero or less, or a file whose strips are all rejected, still succeeds with no sources.
bool sk_read_level_shapes(SK_LEVEL *slot, const ALLEGRO_CONFIG *shapes, float bitmap_width, float bitmap_height)
{
	const char *count_text = al_get_config_value(shapes, NULL, "shapes");
	if(!count_text)
		return false;
	// For a bitmap 512 wide with target_width 1024, sx is 0.5: x = 200 gives u = 100, and w = 64
	// gives a target width of 64 and a source width of 32.
	float sx = bitmap_width / target_size(shapes, "target_width", bitmap_width);
	float sy = bitmap_height / target_size(shapes, "target_height", bitmap_height);
	int count = qvf_atoi(count_text);
	// The cap keeps the writes below inside the slot's source array.
	if(count > SK_MAX_LEVEL_SHAPES)
		count = SK_MAX_LEVEL_SHAPES;
	int kept = 0;
	for(int i = 0; i < count; i++)
	{
		char section[32];
		snprintf(section, sizeof(section), "shape %d", i);
		// A rejected strip does not advance kept, so the next one is read into the same place and
		// the sources stay contiguous. With three strips and the second unusable, "shape 2" ends
		// up in source[1] and the count is 2.
		SK_SHAPE_SOURCE *source = &slot->source[kept];
		read_source(source, shapes, section, sx, sy);
		// A strip with no width would never move the ring's left edge on.
		if(source_is_usable(source))
			kept++;
	}
	slot->source_count = kept;
	return true;
}

static bool load_shapes_file(SK_LEVEL *slot, const ALLEGRO_CONFIG *shapes, bool low_res)
{
	const char *image = get_file(shapes, NULL, "bitmap", "bitmap_lowres", low_res);
	if(!image)
		return false;
	if(slot->shapes_bitmap && !qvf_destroy_resource(slot->shapes_bitmap))
		al_destroy_bitmap(slot->shapes_bitmap);
	// Cleared before loading so that a failed load cannot leave the slot pointing at the destroyed
	// bitmap.
	slot->shapes_bitmap = NULL;
	if(!qvf_load_resource((void **)&slot->shapes_bitmap, QVF_RESOURCE_TYPE_BITMAP, image, 0, 0, 0))
		return false;
	return sk_read_level_shapes(slot, shapes, (float)al_get_bitmap_width(slot->shapes_bitmap),
		(float)al_get_bitmap_height(slot->shapes_bitmap));
}

// Needs slot->number to be set, since that selects the list section. It can also be called by
// itself to reload the shapes in the other resolution, leaving the backdrop alone.
bool sk_load_level_shapes(SK_LEVEL *slot, bool low_res)
{
	if(!slot)
		return false;
	// Zeroed first, so every failure below leaves the slot without sources.
	slot->source_count = 0;
	ALLEGRO_CONFIG *list = qvf_load_config_file(SK_LEVEL_LIST_FILE, NULL);
	if(!list)
		return false;
	char section[32];
	level_section(section, sizeof(section), slot->number);
	const char *file = al_get_config_value(list, section, "shapes");
	ALLEGRO_CONFIG *shapes = file ? qvf_load_config_file(file, NULL) : NULL;
	al_destroy_config(list);
	if(!shapes)
		return false;
	bool loaded = load_shapes_file(slot, shapes, low_res);
	al_destroy_config(shapes);
	if(!loaded)
		return false;
	// Reset only after a successful load, when the slot has a new set of sources.
	slot->scenery_started = false;
	return true;
}

static struct QVF_ANIMATION *load_backdrop(const char *file)
{
	QVF_ANIMATION *animation = qvf_load_animation(file);
	return animation ? animation : qvf_load_animation_from_bitmap(file);
}

static void read_level_values(SK_LEVEL *slot, const ALLEGRO_CONFIG *list, const char *section)
{
	// A missing name keeps the one already in the slot, whereas missing music texts further down
	// become empty.
	const char *name = al_get_config_value(list, section, "name");
	if(name)
		copy_text(slot->name, sizeof(slot->name), name);
	slot->color = al_map_rgba_f(get_float(list, section, "color_r", 0.0f), get_float(list, section, "color_g", 0.0f),
		get_float(list, section, "color_b", 0.0f), get_float(list, section, "color_a", 1.0f));
	slot->zoom_speed = get_float(list, section, "zoom", 0.0f);
	slot->rotate_speed = get_float(list, section, "rotate", 0.0f);
	slot->current_zoom = 0.0f;
	slot->current_angle = 0.0f;
	QVF_ANIMATION *bg = slot->background;
	// The first frame's size supplies the default centre: a 640 by 480 backdrop gives cx = 320 and
	// cy = 240. Without a usable frame both default to 0.
	float width = (bg && bg->frame_count > 0 && bg->frame[0]) ? bg->frame[0]->width : 0.0f;
	float height = (bg && bg->frame_count > 0 && bg->frame[0]) ? bg->frame[0]->height : 0.0f;
	slot->cx = get_float(list, section, "cx", width / 2.0f);
	slot->cy = get_float(list, section, "cy", height / 2.0f);
	slot->ox = get_float(list, section, "ox", SK_SCREEN_WIDTH / 2);
	slot->oy = get_float(list, section, "oy", SK_SCREEN_HEIGHT / 2);
	copy_text(slot->music_artist, sizeof(slot->music_artist), al_get_config_value(list, section, "music artist"));
	copy_text(slot->music_title, sizeof(slot->music_title), al_get_config_value(list, section, "music title"));
}

// Reads a section's values without loading images or changing slot->number; centre defaults come
// from whatever backdrop the slot holds.
void sk_read_level_section(SK_LEVEL *slot, const ALLEGRO_CONFIG *list, int number)
{
	char section[32];
	level_section(section, sizeof(section), number);
	read_level_values(slot, list, section);
}

static bool load_level_data(SK_LEVEL *slot, int number, const ALLEGRO_CONFIG *list, const char *section, bool low_res)
{
	// The old contents go before anything new is loaded, so a missing or unreadable backdrop
	// leaves the slot empty but with its former number.
	sk_free_level(slot);
	const char *file = get_file(list, section, "bg", "bg_lowres", low_res);
	if(!file)
		return false;
	slot->background = load_backdrop(file);
	if(!slot->background)
		return false;
	slot->number = number;
	read_level_values(slot, list, section);
	// Shapes are optional, but once a level names a shapes file, failing to load it fails the
	// level, with the new backdrop and values still in the slot.
	if(al_get_config_value(list, section, "shapes"))
		return sk_load_level_shapes(slot, low_res);
	return true;
}

// The start kind selects the work: NEW changes the music and loads the data, CONTINUE only changes
// the music, and INTRO only loads the data. Any other kind just checks that the level is listed.
static bool load_level(SK_LEVEL *slot, int number, int how, bool start_music, bool low_res)
{
	ALLEGRO_CONFIG *list = qvf_load_config_file(SK_LEVEL_LIST_FILE, NULL);
	if(!list)
		return false;
	char section[32];
	level_section(section, sizeof(section), number);
	bool ok = has_section(list, section);
	const char *music = ok ? al_get_config_value(list, section, "music") : NULL;
	// This runs before the data is loaded, so the music changes even if that load then fails.
	if((how == SK_GAME_START_NEW || how == SK_GAME_START_CONTINUE) && start_music && music)
	{
		sk_queue_music(music);
		sk_finish_current_song();
	}
	if(ok && (how == SK_GAME_START_NEW || how == SK_GAME_START_INTRO))
		ok = load_level_data(slot, number, list, section, low_res);
	al_destroy_config(list);
	return ok;
}

bool sk_load_level(SK_LEVEL *slot, int number, int how, bool start_music, bool low_res)
{
	if(!slot)
		return false;
	bool paused = pause_timer();
	bool ok = load_level(slot, number, how, start_music, low_res);
	// Reached after a failed load as well, so a timer that was running is always restarted.
	resume_timer(paused);
	return ok;
}
