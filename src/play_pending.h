// Declarations of the modules that play calls and that are being merged in
// from their own branches: profiles and awards, floating messages, particles
// and scenery strips, level slots, the scenery tick and play screen, sound,
// animations, the framework generator's doubles, the game options, the end of
// a game, the tutorial and the menus. Each name and signature is the one its
// module publishes; this header goes once those modules' own headers are in.
//
// Every declaration is weak, so that the program links while the modules are
// still missing (the play state is not reachable in it until they arrive);
// the tests link stand-ins of their own.
#ifndef SK_PLAY_PENDING_H
#define SK_PLAY_PENDING_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_primitives.h>
#include <stdbool.h>

#include "qvf/gui.h"
#include "qvf/rng.h"

#define SK_PENDING __attribute__((weak))

/* Framework utilities: the generator's doubles. */
double qvf_drand(QVF_RNG_STATE *state) SK_PENDING;

/* Framework sound. */
bool qvf_play_sample(ALLEGRO_SAMPLE *sample, float gain, float pan, float speed) SK_PENDING;
float qvf_get_sound_position(float x1, float y1, float x2, float y2) SK_PENDING;

/* Framework animations. */
typedef struct QVF_ANIMATION_BITMAPS
{
	ALLEGRO_BITMAP *bitmap[256];
	int count;
} QVF_ANIMATION_BITMAPS;

typedef struct QVF_ANIMATION_FRAME
{
	int bitmap;
	float x, y, z;
	float width, height;
	float angle;
	int ticks;
	int flags;
} QVF_ANIMATION_FRAME;

typedef struct QVF_ANIMATION
{
	QVF_ANIMATION_BITMAPS *bitmaps;
	QVF_ANIMATION_FRAME *frame[1024];
	int frame_count;
	int frame_list[1024];
	int frame_list_total;
	int flags;
} QVF_ANIMATION;

/* Game options. */
#define SK_OPTION_LOW_RESOLUTION 6
extern int sk_option[64] SK_PENDING;

/* Profiles and awards. */
#define SK_PROFILE_FLAG_SCORE_STORY     0x1
#define SK_PROFILE_FLAG_SCORE_CASUAL    0x2
#define SK_PROFILE_FLAG_SCORE_PUZZLE    0x4
#define SK_PROFILE_FLAG_SCORE_GURU      0x400
#define SK_PROFILE_FLAG_TUTORIAL        0x40
#define SK_PROFILE_FLAG_TUTORIAL_STORY  0x80
#define SK_PROFILE_FLAG_TUTORIAL_CASUAL 0x100
#define SK_PROFILE_FLAG_TUTORIAL_PUZZLE 0x200
#define SK_PROFILE_FLAG_TUTORIAL_GURU   0x2000

#define SK_AWARD_ENLIGHTENED 0x1
#define SK_AWARD_MARATHON    0x2
#define SK_AWARD_HUNDRED     0x4
#define SK_AWARD_DEDICATION  0x8
#define SK_AWARD_STRIDE      0x10
#define SK_AWARD_QUICKIE     0x20
#define SK_AWARD_LOSER       0x40
#define SK_AWARD_ALL_CLEAR   0x80
#define SK_AWARD_BIG_FAN     0x100
#define SK_AWARD_FOUL_MOUTH  0x200

typedef struct SK_PROFILE
{
	char name[256];
	int *words;
	int capacity;
	int count;
	int play_ticks;
	int moves;
	int undos;
	int invalid_words;
	int highest_progress;
	int games_played;
	int high_score[64];
	int best_word[64];
	int awards;
	int flags;
} SK_PROFILE;

typedef struct SK_PROFILES
{
	SK_PROFILE profile[32];
	int count;
} SK_PROFILES;

extern SK_PROFILES *sk_profiles SK_PENDING;

bool sk_expand_profile(SK_PROFILES *table, int index, int extra) SK_PENDING;
bool sk_save_profiles(SK_PROFILES *table, const char *path) SK_PENDING;
void sk_award_logic(SK_PROFILE *profile, int award) SK_PENDING;

/* Floating messages. */
#define SK_MESSAGE_TYPE_BANNER 0
#define SK_MESSAGE_TYPE_AWARD  1
#define SK_MESSAGE_TYPE_WORD   2
#define SK_MESSAGE_TYPE_POINTS 3

typedef struct SK_MESSAGE
{
	int type;
	char text[64];
	float x, y;
	float spare;
	float vx;
	int spare_int[2];
	int ticks;
	void *font;
	int state;
	int value;
} SK_MESSAGE;

typedef struct SK_MESSAGE_LIST
{
	SK_MESSAGE message[16];
	int count;
} SK_MESSAGE_LIST;

extern SK_MESSAGE_LIST sk_game_messages SK_PENDING;
extern SK_MESSAGE_LIST sk_word_messages SK_PENDING;

void sk_add_message(SK_MESSAGE_LIST *list, int type, const char *text, void *font, int value) SK_PENDING;
void sk_message_logic(SK_MESSAGE_LIST *list, bool all) SK_PENDING;

/* Particles. */
#define SK_PARTICLE_LIST_MENU 0
#define SK_PARTICLE_LIST_GAME 1

typedef struct SK_PARTICLE
{
	int type;
	float x, y, z;
	float vx, vy, vz;
	float size;
	QVF_ANIMATION *animation;
	ALLEGRO_COLOR colour;
	int life;
	int ticks;
	bool active;
	int value;
} SK_PARTICLE;

extern SK_PARTICLE sk_particle[2][512] SK_PENDING;

void sk_reset_particles(int list) SK_PENDING;
int sk_add_particle(int list, int type, QVF_ANIMATION *animation, ALLEGRO_COLOR colour, float x, float y, float z,
	float size, int life, int value) SK_PENDING;
void sk_process_particles(int list) SK_PENDING;

/* Level slots and their scenery strips. */
typedef struct SK_SHAPE_SOURCE
{
	float u, v, width, height;
	float target_width, target_height;
} SK_SHAPE_SOURCE;

typedef struct SK_SHAPE
{
	ALLEGRO_VERTEX vertex[6];
	int vertex_count;
	ALLEGRO_BITMAP **texture;
	float x, y, z;
	float speed;
	float slope;
	float next_slope;
	int active;
} SK_SHAPE;

typedef struct SK_LEVEL
{
	char name[256];
	int number;
	QVF_ANIMATION *background;
	ALLEGRO_BITMAP *shapes_bitmap;
	SK_SHAPE_SOURCE source[16];
	int source_count;
	bool scenery_started;
	ALLEGRO_COLOR colour;
	float zoom_speed;
	float rotate_speed;
	float current_zoom;
	float current_angle;
	float cx, cy;
	float ox, oy;
	char music_artist[64];
	char music_title[64];
} SK_LEVEL;

extern SK_LEVEL sk_level[2] SK_PENDING;

bool sk_load_level(SK_LEVEL *slot, int number, int how, bool start_music, bool low_res) SK_PENDING;
void sk_free_level(SK_LEVEL *slot) SK_PENDING;
int sk_get_level_slot(int n) SK_PENDING;

void sk_generate_shape(SK_SHAPE *shape, SK_SHAPE_SOURCE *source, ALLEGRO_BITMAP **texture, float x, float y, float z,
	float slope) SK_PENDING;
void sk_connect_shape(SK_SHAPE *shape, SK_SHAPE *previous, SK_SHAPE_SOURCE *source, ALLEGRO_BITMAP **texture) SK_PENDING;

/* The scenery rings, their tick and the play screen. */
extern SK_SHAPE sk_bg_shape[32] SK_PENDING;
extern SK_SHAPE sk_fg_shape[32] SK_PENDING;
extern int sk_current_bg_shape SK_PENDING;
extern int sk_current_fg_shape SK_PENDING;

void sk_game_process_bg(void) SK_PENDING;
void sk_game_render(void) SK_PENDING;

/* End of a game and the tutorial. */
extern int sk_tally_tick SK_PENDING;
extern int sk_tutorial_step SK_PENDING;

void sk_game_end_story(void) SK_PENDING;
void sk_game_tally_score(void) SK_PENDING;

/* Menus. */
#define SK_MENU_MAIN    0
#define SK_MENU_OVERLAY 21

extern QVF_GUI *sk_menu[64] SK_PENDING;
extern int sk_last_item SK_PENDING;

int sk_menu_get_element_characters(const char *text) SK_PENDING;
void sk_select_menu(int id) SK_PENDING;
void sk_title_process_menu(void) SK_PENDING;
void sk_title_render_menu(void) SK_PENDING;
int sk_menu_proc_overlay_menu(void *data, int element, QVF_GUI *gui) SK_PENDING;

#endif
