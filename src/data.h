// The game's asset tables, its options file "skimtile.cfg", data loading and
// video modes. Every table entry is a caller-owned handle filled once at start-up.
#ifndef SK_DATA_H
#define SK_DATA_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_audio.h>

struct QVF_ANIMATION;
struct QVF_FONT;
struct QVF_ATLAS;

#define SK_MAX_ANIMATIONS  64
#define SK_MAX_BITMAPS     64
#define SK_MAX_FONTS       16
#define SK_MAX_ASCII_FONTS 8
#define SK_MAX_SAMPLES     32
#define SK_SCRATCH_WIDTH   512
#define SK_SCRATCH_HEIGHT  64
#define SK_ATLAS_SIZE      512
#define SK_ATLAS_PAGES     2

// Option slots kept in "skimtile.cfg".
#define SK_MAX_OPTIONS           64
#define SK_OPTION_CONTROLS       0
#define SK_OPTION_MUSIC_VOLUME   1
#define SK_OPTION_SOUND_VOLUME   2
#define SK_OPTION_UPLOAD_SCORES  3
#define SK_OPTION_FIRST_RUN      4
#define SK_OPTION_VIDEO_MODE     5
#define SK_OPTION_LOW_RESOLUTION 6

#define SK_CONTROLS_AUTO     0
#define SK_CONTROLS_MOUSE    1
#define SK_CONTROLS_KEYBOARD 2

#define SK_UPLOAD_AUTO   0
#define SK_UPLOAD_ASK    1
#define SK_UPLOAD_MANUAL 2

#define SK_VIDEO_MODE_SMALL_WINDOW     0
#define SK_VIDEO_MODE_MEDIUM_WINDOW    1
#define SK_VIDEO_MODE_LARGE_WINDOW     2
#define SK_VIDEO_MODE_RESIZABLE_WINDOW 3
#define SK_VIDEO_MODE_FULL_SCREEN      4
#define SK_VIDEO_MODES                 5

extern int sk_option[SK_MAX_OPTIONS];

// The entries of the asset tables below; every other entry stays NULL.
enum
{
	SK_ANIMATION_PARTICLE = 1,           // "particle.png": sparkles
	SK_ANIMATION_PLAYER_SHADOW = 2,      // "player_shadow.png"
	SK_ANIMATION_PARTICLE_2 = 3,         // "particle2.png": meter shards
	SK_ANIMATION_GURU = 4,               // "guru.png": the Light Bulb overlay
	SK_ANIMATION_BOMB = 5,               // "bomb.qva"
	SK_ANIMATION_LASER = 6,              // "laser.png"
	SK_ANIMATION_HEALTH = 7,             // "powerup_health.png"
	SK_ANIMATION_SPIKE = 8,              // "spike.png"
	SK_ANIMATION_SELECTOR = 9,           // "selector.png"
	SK_ANIMATION_LIGHT_BULB = 10,        // "powerup_guru.qva"
	SK_ANIMATION_PARTICLE_3 = 11,        // "particle3.png": debris and frost
	SK_ANIMATION_SPIKE_DOWN = 12,        // "spike2.png": a landed spike
	SK_ANIMATION_PLAYER_0 = 13,          // "player_0.qva": the avatar's poses 0-7
	SK_ANIMATION_PLAYER_2 = 14,          // "player_2.qva"
	SK_ANIMATION_PLAYER_4 = 15,          // "player_4.qva"
	SK_ANIMATION_PLAYER_1 = 16,          // "player_1.qva"
	SK_ANIMATION_PLAYER_3U = 17,         // "player_3u.qva"
	SK_ANIMATION_PLAYER_3D = 18,         // "player_3d.qva"
	SK_ANIMATION_PLAYER_3L = 19,         // "player_3l.qva"
	SK_ANIMATION_PLAYER_3R = 20,         // "player_3r.qva"
	SK_ANIMATION_BOMB_SHADOW = 21,       // "bomb_shadow.png"
	SK_ANIMATION_LASER_SHADOW = 22,      // "laser_shadow.png"
	SK_ANIMATION_HEALTH_SHADOW = 23,     // "powerup_health_shadow.png"
	SK_ANIMATION_SPIKE_SHADOW = 24,      // "spike_shadow.png"
	SK_ANIMATION_LIGHT_BULB_SHADOW = 25, // "powerup_guru_shadow.png"
	SK_ANIMATION_HOURGLASS = 26,         // "powerup_hourglass.png"
	SK_ANIMATION_HOURGLASS_SHADOW = 27,  // "powerup_hourglass_shadow.png"
	SK_ANIMATION_PARTICLE_4 = 28         // "particle4.png": thaw drops
};
enum
{
	SK_BITMAP_LIFE = 0,         // "life.png": the life meter
	SK_BITMAP_LEVEL = 1,        // "level.png": the progress meter
	SK_BITMAP_LEVEL_FILL = 2,   // "level_fill.png"
	SK_BITMAP_LIFE_FILL = 3,    // "life_fill.png"
	SK_BITMAP_LIFE_OVERLAY = 4, // "life_overlay.png"
	SK_BITMAP_TILE = 5,         // "tile.png": board and menu letter tiles
	SK_BITMAP_POPUP = 7,        // "popup.png": the letter shown above a touch
	SK_SCRATCH_BITMAP = 8       // made, not loaded: the outlined text's scratch
};
enum
{
	SK_FONT_MEDIUM = 0, // 24 pixels
	SK_FONT_SMALL = 1,  // 14 pixels
	SK_FONT_LARGE = 2,  // 40 pixels
	SK_FONT_TINY = 3    // 12 pixels
};
enum
{
	SK_ASCII_FONT_OUTLINE = 0 // "teen_outline.png"
};
enum
{
	SK_SAMPLE_JUMP = 0,
	SK_SAMPLE_LAND = 1,
	SK_SAMPLE_BAD_WORD = 2,
	SK_SAMPLE_WORD = 3,
	SK_SAMPLE_GOOD_WORD = 4,
	SK_SAMPLE_AMAZING_WORD = 6,
	SK_SAMPLE_SHATTER = 7,
	SK_SAMPLE_BOMB = 8,
	SK_SAMPLE_SPIKE = 9,
	SK_SAMPLE_LASER = 10,
	SK_SAMPLE_LIFE_UP = 11,
	SK_SAMPLE_LIFE_LOW = 12,
	SK_SAMPLE_GURU = 13,
	SK_SAMPLE_HOURGLASS = 14,
	SK_SAMPLE_SWOOSH = 15,
	SK_SAMPLE_HURT = 16,
	SK_SAMPLE_DESTROY = 17,
	SK_SAMPLE_BEST_WORD = 20,
	SK_SAMPLE_FREEZE = 21,
	SK_SAMPLE_THAW = 22
};
enum
{
	SK_ATLAS_SPRITES = 0, // tiles, the pop-up, the selector and the sprites
	SK_ATLAS_METERS = 1   // the meters
};

extern struct QVF_ANIMATION *sk_animation[SK_MAX_ANIMATIONS];
extern ALLEGRO_BITMAP *sk_bitmap[SK_MAX_BITMAPS];
extern ALLEGRO_FONT *sk_font[SK_MAX_FONTS];
extern struct QVF_FONT *sk_ascii_font[SK_MAX_ASCII_FONTS];
extern ALLEGRO_SAMPLE *sk_sample[SK_MAX_SAMPLES];
extern struct QVF_ATLAS *sk_atlas[SK_ATLAS_PAGES];
extern unsigned long sk_dictionary_checksum;

// One asset file and the table entry it loads into, in load order.
typedef struct SK_ASSET_FILE
{
	int index;
	const char *file;
} SK_ASSET_FILE;

#define SK_ANIMATION_FILES 28
#define SK_BITMAP_FILES    7
#define SK_TTF_FONTS       4
#define SK_SAMPLE_FILES    20

extern const SK_ASSET_FILE sk_animation_file[SK_ANIMATION_FILES];
extern const SK_ASSET_FILE sk_bitmap_file[SK_BITMAP_FILES];
extern const int sk_ttf_font_size[SK_TTF_FONTS];
extern const char *const sk_ttf_font_file;
extern const char *const sk_ascii_font_file;
extern const SK_ASSET_FILE sk_sample_file[SK_SAMPLE_FILES];
extern const char *const sk_dictionary_file;

// Configuration.
void sk_load_config(void);
// The framework volume (1 is full) that a volume option slot's value (100 is
// full) stands for.
float sk_option_volume(int slot);
// The controls option (SK_CONTROLS_*), the one reading of it for start-up,
// the event hook and the tick; a value out of range counts as AUTO.
int sk_controls_setting(void);
// Fills the option slots from a loaded configuration (NULL: no file), with the
// defaults and ranges, for a monitor of the given size (0 by 0: unknown).
void sk_read_config(const ALLEGRO_CONFIG *config, int monitor_width, int monitor_height);
bool sk_save_config(void);

// Data.
bool sk_load_animation(int index, const char *file);
bool sk_load_bitmap(int index, const char *file);
bool sk_load_sample(int index, const char *file);
bool sk_load_data(void);
// Start-up's loading: what the title screen draws (the menu tile, the
// sparkle, the TrueType fonts, the scratch bitmap), the word list and the
// profiles. The rest of sk_load_data (the play's pictures, the framework
// font, the sounds and the atlas pages) waits for sk_continue_loading_data,
// one part a call, or sk_finish_loading_data, all of it; a file that fails
// then prints its line and ends the program with a failure status, as a
// failed start-up does. sk_data_loading: some of it is still to come.
// `meanwhile` (may be NULL) runs once the title's share has loaded, while the
// word list is still being read.
bool sk_start_loading_data(void (*meanwhile)(void));
// Starts reading the word list on a worker thread ahead of the loading, which
// takes it from there (without it, the loading reads the list itself).
void sk_start_reading_dictionary(void);
bool sk_data_loading(void);
void sk_continue_loading_data(void);
void sk_finish_loading_data(void);
// Frees every asset, the word list and the profile table that loading made.
void sk_free_data(void);
// The scratch bitmap for outlined text, outside the resource manager.
bool sk_create_scratch_bitmap(void);
void sk_destroy_scratch_bitmap(void);

// Video modes.
typedef struct SK_VIDEO_REQUEST
{
	int width, height, flags;
} SK_VIDEO_REQUEST;

// Whether a mode suits a monitor of the given size; 0 by 0 is a monitor that
// could not be queried, which suits only the modes that need no room.
bool sk_video_mode_fits(int mode, int monitor_width, int monitor_height);
bool sk_video_mode_okay(int mode);
// Writes a mode's settings keys into `config` and gives the display request for
// it; false (nothing written) for a value that names no mode.
bool sk_plan_video_mode(int mode, ALLEGRO_CONFIG *config, int monitor_width, int monitor_height, int current_flags,
	int display_width, int display_height, SK_VIDEO_REQUEST *request);
bool sk_set_video_mode(int width, int height, int flags);
// False when no display could be made at all; the program must then end.
bool sk_initialize_video_mode(void);

#endif
