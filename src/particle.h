// Particles and scenery strips: two rings of 512 particles with six kinds of
// motion and fading, the meters' effects made of them, and textured strips cut
// from a level's shapes bitmap, projected with depth and drawn in batches
// through two cache lists.
#ifndef SK_PARTICLE_H
#define SK_PARTICLE_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <stdbool.h>

struct QVF_ANIMATION;

#define SK_PARTICLE_LIST_MENU 0
#define SK_PARTICLE_LIST_GAME 1
#define SK_PARTICLE_LISTS     2
#define SK_MAX_PARTICLES      512

// The kinds of particle, each with its own motion and fading.
#define SK_PARTICLE_GLOW         0 // a glow on a board space, the menus' sparkles
#define SK_PARTICLE_SHARD        1 // thrown up and falling: the full progress meter's shards
#define SK_PARTICLE_DEBRIS       2 // a destroyed sprite's debris, rising and falling back on the board
#define SK_PARTICLE_SPARKLE      3 // as a glow: the sparkles of the in-play buttons
#define SK_PARTICLE_FALLING_ICE  4 // the Hourglass's frost falling off the screen
#define SK_PARTICLE_DRIFTING_ICE 5 // the Hourglass's thaw drifting away

typedef struct SK_PARTICLE
{
	int type; // SK_PARTICLE_GLOW to SK_PARTICLE_DRIFTING_ICE
	float x, y, z;
	float vx, vy, vz;
	float size;                      // drawn width of a glow and a sparkle
	struct QVF_ANIMATION *animation; // not owned
	ALLEGRO_COLOR color;
	int life;
	int ticks;
	bool active;
	int value;
} SK_PARTICLE;

extern SK_PARTICLE sk_particle[SK_PARTICLE_LISTS][SK_MAX_PARTICLES];
extern int sk_current_particle[SK_PARTICLE_LISTS];

void sk_reset_particles(int list);
int sk_add_particle(int list, int type, struct QVF_ANIMATION *animation, ALLEGRO_COLOR color, float x, float y, float z,
	float size, int life, int value);
void sk_initialize_particle(SK_PARTICLE *particle, int type, struct QVF_ANIMATION *animation, ALLEGRO_COLOR color,
	float x, float y, float z, float size, int life, int value);
void sk_process_particles(int list);
void sk_render_particles(int list, int type);
void sk_process_particle(SK_PARTICLE *particle);
void sk_render_particle(SK_PARTICLE *particle);

// The meters' effects in the game list: frost over the life meter when the
// Hourglass takes hold of it (falling ice) or lets it go (drifting ice), and
// the progress meter bursting into shards when full.
#define SK_METER_FROST_PARTICLES 32
void sk_add_meter_frost(bool freeze);
void sk_add_meter_shards(void);

// A strip's rectangle in the shapes bitmap (pixels) and its size on screen
// (the shapes file's own units).
typedef struct SK_SHAPE_SOURCE
{
	float u, v, width, height;
	float target_width, target_height;
} SK_SHAPE_SOURCE;

#define SK_SHAPE_VERTICES    6
#define SK_SHAPE_LISTS       2
#define SK_MAX_CACHED_SHAPES 32
#define SK_SHAPE_END_X       704.0f

// One scenery strip: two triangles of a sheared quad, positions relative to
// the strip.
typedef struct SK_SHAPE
{
	ALLEGRO_VERTEX vertex[SK_SHAPE_VERTICES];
	int vertex_count;
	ALLEGRO_BITMAP **texture; // the owner's handle, read at each draw
	float x, y, z;
	float speed;
	float slope;
	float next_slope;
	int active;
} SK_SHAPE;

extern int sk_cached_shapes[SK_SHAPE_LISTS];
extern SK_SHAPE *sk_cached_shape[SK_SHAPE_LISTS][SK_MAX_CACHED_SHAPES];

void sk_generate_shape(
	SK_SHAPE *shape, SK_SHAPE_SOURCE *source, ALLEGRO_BITMAP **texture, float x, float y, float z, float slope);
void sk_connect_shape(SK_SHAPE *shape, SK_SHAPE *previous, SK_SHAPE_SOURCE *source, ALLEGRO_BITMAP **texture);
void sk_process_shape(SK_SHAPE *shape);
// Draws one strip by itself. Kept for the interface: nothing calls it, the
// scenery is drawn in batches through the cache lists below.
void sk_draw_shape(SK_SHAPE *shape, ALLEGRO_COLOR color);
void sk_cache_shape(int list, SK_SHAPE *shape);
void sk_draw_cached_shapes(int list, ALLEGRO_COLOR color);
void sk_clear_cached_shapes(int list);

#endif
