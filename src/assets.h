// The game's asset tables: fixed-index handle arrays (animations, bitmaps,
// fonts, samples, atlas pages), every entry a caller-owned handle filled once
// at start-up by the loading (data.h); the file behind each entry; and the
// songs and story scenes the game starts by name.
#ifndef SK_ASSETS_H
#define SK_ASSETS_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>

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

// The songs the game plays by name: the title's (also the menus', the
// credits' and after a game), the ending's and the game over's.
extern const char *const sk_title_song;
extern const char *const sk_ending_song;
extern const char *const sk_game_over_song;

// The story scenes: the intro, the scene after RETRY or CONTINUE, the farewell
// on quitting, the game over (also behind the STORY pause) and the ending.
extern const char *const sk_intro_scene;
extern const char *const sk_continue_scene;
extern const char *const sk_quit_scene;
extern const char *const sk_game_over_scene;
extern const char *const sk_ending_scene;

#endif
