// Declarations of the modules that the play screen draws through and that are
// being merged from their own branches: level slots (level.h), particles and
// scenery strips (particle.h), outlined text (text.h), floating messages and
// colours (message.h), the life drain table (player.h) and the menu slots
// (menu.h). Each name and signature is the one its module publishes; this
// header goes once those headers are in.
//
// Every declaration is weak, so that the program links while the modules are
// still missing (the play state is not reachable in it until they arrive);
// the tests link stand-ins of their own.
#ifndef SK_SCREEN_PENDING_H
#define SK_SCREEN_PENDING_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <stdbool.h>

#include "profile_pending.h"
#include "qvf/gui.h"

#define SK_SCREEN_PENDING __attribute__((weak))

struct QVF_ANIMATION;

/* level.h */
typedef struct SK_SHAPE_SOURCE
{
	float u, v, width, height;
	float target_width, target_height;
} SK_SHAPE_SOURCE;

typedef struct SK_LEVEL
{
	char name[256];
	int number;
	struct QVF_ANIMATION *background;
	ALLEGRO_BITMAP *shapes_bitmap;
	SK_SHAPE_SOURCE source[16];
	int source_count;
	bool scenery_started;
	ALLEGRO_COLOR color;
	float zoom_speed;
	float rotate_speed;
	float current_zoom;
	float current_angle;
	float cx, cy;
	float ox, oy;
	char music_artist[64];
	char music_title[64];
} SK_LEVEL;

extern SK_LEVEL sk_level[2] SK_SCREEN_PENDING;
int sk_get_level_slot(int n) SK_SCREEN_PENDING;

/* particle.h */
#define SK_PARTICLE_LIST_GAME 1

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

void sk_render_particles(int list, int type) SK_SCREEN_PENDING;
void sk_connect_shape(SK_SHAPE *shape, SK_SHAPE *previous, SK_SHAPE_SOURCE *source,
	ALLEGRO_BITMAP **texture) SK_SCREEN_PENDING;
void sk_process_shape(SK_SHAPE *shape) SK_SCREEN_PENDING;
void sk_cache_shape(int list, SK_SHAPE *shape) SK_SCREEN_PENDING;
void sk_draw_cached_shapes(int list, ALLEGRO_COLOR color) SK_SCREEN_PENDING;
void sk_clear_cached_shapes(int list) SK_SCREEN_PENDING;

/* text.h */
void sk_draw_text(ALLEGRO_FONT *font, ALLEGRO_COLOR text_color, ALLEGRO_COLOR outline, ALLEGRO_COLOR shadow,
	float x, float y, float shadow_dx, float shadow_dy, int flags, const char *text) SK_SCREEN_PENDING;

/* message.h (the message record itself is in profile_pending.h) */
extern SK_MESSAGE_LIST sk_game_messages SK_SCREEN_PENDING;
extern SK_MESSAGE_LIST sk_word_messages SK_SCREEN_PENDING;
void sk_render_messages(SK_MESSAGE_LIST *list, bool all) SK_SCREEN_PENDING;
ALLEGRO_COLOR sk_fade_color(ALLEGRO_COLOR from, ALLEGRO_COLOR to, float t) SK_SCREEN_PENDING;
ALLEGRO_COLOR sk_darken_color(ALLEGRO_COLOR color, float factor) SK_SCREEN_PENDING;

/* player.h */
extern const float sk_life_chart[11] SK_SCREEN_PENDING;

/* menu.h */
#define SK_MENU_OVERLAY 21
extern QVF_GUI *sk_menu[64] SK_SCREEN_PENDING;

#endif
