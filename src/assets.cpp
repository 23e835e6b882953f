// The game's asset tables and the files that fill them, and the songs and
// story scenes the game starts by name.
#include "assets.h"

// Holds the handle tables that drawing and sound code index by the constants of assets.h, together
// with constant lists saying which file belongs in which entry. Nothing is loaded here: static
// storage starts every handle as NULL, and an entry stays so until start-up stores something in
// it. The file lists pair an index with a path, while songs and scenes are kept as bare paths with
// no table entry.
struct QVF_ANIMATION *sk_animation[SK_MAX_ANIMATIONS];
// Entry SK_SCRATCH_BITMAP has no row in the file list below because it is created at run time. The
// screen bench sets it to NULL for a while to draw frames without outlined text.
ALLEGRO_BITMAP *sk_bitmap[SK_MAX_BITMAPS];
ALLEGRO_FONT *sk_font[SK_MAX_FONTS];
// Kept apart from sk_font because the handle type differs, so index 0 here and index 0 there are
// unrelated fonts.
struct QVF_FONT *sk_ascii_font[SK_MAX_ASCII_FONTS];
ALLEGRO_SAMPLE *sk_sample[SK_MAX_SAMPLES];
struct QVF_ATLAS *sk_atlas[SK_ATLAS_PAGES];

// Rows stand in load order, not index order: the first row fills entry 13. The array bound must
// match the number of rows, since a missing row would become index 0 with a NULL path.
const SK_ASSET_FILE sk_animation_file[SK_ANIMATION_FILES] = {
	{ SK_ANIMATION_PLAYER_0, "data/graphics/player_0.qva" },
	{ SK_ANIMATION_PLAYER_1, "data/graphics/player_1.qva" },
	{ SK_ANIMATION_PLAYER_2, "data/graphics/player_2.qva" },
	{ SK_ANIMATION_PLAYER_4, "data/graphics/player_4.qva" },
	{ SK_ANIMATION_PLAYER_3U, "data/graphics/player_3u.qva" },
	{ SK_ANIMATION_PLAYER_3D, "data/graphics/player_3d.qva" },
	{ SK_ANIMATION_PLAYER_3L, "data/graphics/player_3l.qva" },
	{ SK_ANIMATION_PLAYER_3R, "data/graphics/player_3r.qva" },
	{ SK_ANIMATION_PLAYER_SHADOW, "data/graphics/player_shadow.png" },
	{ SK_ANIMATION_GURU, "data/graphics/guru.png" },
	{ SK_ANIMATION_BOMB, "data/graphics/bomb.qva" },
	{ SK_ANIMATION_BOMB_SHADOW, "data/graphics/bomb_shadow.png" },
	{ SK_ANIMATION_LASER, "data/graphics/laser.png" },
	{ SK_ANIMATION_LASER_SHADOW, "data/graphics/laser_shadow.png" },
	{ SK_ANIMATION_PARTICLE, "data/graphics/particle.png" },
	{ SK_ANIMATION_PARTICLE_2, "data/graphics/particle2.png" },
	{ SK_ANIMATION_PARTICLE_3, "data/graphics/particle3.png" },
	{ SK_ANIMATION_PARTICLE_4, "data/graphics/particle4.png" },
	{ SK_ANIMATION_HEALTH, "data/graphics/powerup_health.png" },
	{ SK_ANIMATION_HEALTH_SHADOW, "data/graphics/powerup_health_shadow.png" },
	{ SK_ANIMATION_LIGHT_BULB, "data/graphics/powerup_guru.qva" },
	{ SK_ANIMATION_LIGHT_BULB_SHADOW, "data/graphics/powerup_guru_shadow.png" },
	{ SK_ANIMATION_HOURGLASS, "data/graphics/powerup_hourglass.png" },
	{ SK_ANIMATION_HOURGLASS_SHADOW, "data/graphics/powerup_hourglass_shadow.png" },
	{ SK_ANIMATION_SPIKE, "data/graphics/spike.png" },
	{ SK_ANIMATION_SPIKE_DOWN, "data/graphics/spike2.png" },
	{ SK_ANIMATION_SPIKE_SHADOW, "data/graphics/spike_shadow.png" },
	{ SK_ANIMATION_SELECTOR, "data/graphics/selector.png" },
};

// Seven rows fill entries 0 to 5 and 7; no row names 6.
const SK_ASSET_FILE sk_bitmap_file[SK_BITMAP_FILES] = {
	{ SK_BITMAP_LIFE, "data/graphics/life.png" },
	{ SK_BITMAP_LIFE_FILL, "data/graphics/life_fill.png" },
	{ SK_BITMAP_LIFE_OVERLAY, "data/graphics/life_overlay.png" },
	{ SK_BITMAP_LEVEL, "data/graphics/level.png" },
	{ SK_BITMAP_LEVEL_FILL, "data/graphics/level_fill.png" },
	{ SK_BITMAP_TILE, "data/graphics/tile.png" },
	{ SK_BITMAP_POPUP, "data/graphics/popup.png" },
};

// The position is the SK_FONT_ index, so the order matters: sk_ttf_font_size[SK_FONT_LARGE] is
// element 2, which gives 40.
const int sk_ttf_font_size[SK_TTF_FONTS] = { 24, 14, 40, 12 };
const char *const sk_ttf_font_file = "data/fonts/teen.ttf";
const char *const sk_ascii_font_file = "data/fonts/teen_outline.png";

// Indexes have gaps at 5, 18 and 19, so a row's position is not its sample number:
// SK_SAMPLE_AMAZING_WORD is the sixth row but entry 6.
const SK_ASSET_FILE sk_sample_file[SK_SAMPLE_FILES] = {
	{ SK_SAMPLE_JUMP, "data/sounds/jump.wav" },
	{ SK_SAMPLE_LAND, "data/sounds/land.wav" },
	{ SK_SAMPLE_BAD_WORD, "data/sounds/bad_word.wav" },
	{ SK_SAMPLE_WORD, "data/sounds/word.wav" },
	{ SK_SAMPLE_GOOD_WORD, "data/sounds/good_word.wav" },
	{ SK_SAMPLE_AMAZING_WORD, "data/sounds/amazing_word.wav" },
	{ SK_SAMPLE_SHATTER, "data/sounds/shatter.wav" },
	{ SK_SAMPLE_BOMB, "data/sounds/bomb.wav" },
	{ SK_SAMPLE_SPIKE, "data/sounds/spike.wav" },
	{ SK_SAMPLE_LASER, "data/sounds/laser.wav" },
	{ SK_SAMPLE_LIFE_UP, "data/sounds/life_up.wav" },
	{ SK_SAMPLE_LIFE_LOW, "data/sounds/life_low.wav" },
	{ SK_SAMPLE_GURU, "data/sounds/guru.wav" },
	{ SK_SAMPLE_HOURGLASS, "data/sounds/hourglass.wav" },
	{ SK_SAMPLE_SWOOSH, "data/sounds/swoosh.wav" },
	{ SK_SAMPLE_HURT, "data/sounds/hurt.wav" },
	{ SK_SAMPLE_DESTROY, "data/sounds/destroy.wav" },
	{ SK_SAMPLE_BEST_WORD, "data/sounds/best_word.wav" },
	{ SK_SAMPLE_FREEZE, "data/sounds/freeze.wav" },
	{ SK_SAMPLE_THAW, "data/sounds/thaw.wav" },
};

const char *const sk_dictionary_file = "data/misc/dictionary.txt";

const char *const sk_title_song = "data/music/theme.ogg";
const char *const sk_ending_song = "data/music/ending.ogg";
const char *const sk_game_over_song = "data/music/regret.ogg";
const char *const sk_intro_scene = "data/scripts/intro.script";
const char *const sk_continue_scene = "data/scripts/continue.script";
const char *const sk_quit_scene = "data/scripts/quit.script";
const char *const sk_game_over_scene = "data/scripts/game_over.script";
const char *const sk_ending_scene = "data/scripts/ending.script";
