// Sprites: everything besides the letters that moves on the board (the
// avatar, lasers, bombs, spikes, power-ups), the 64 sprite slots of the game
// with their depth-sorted draw list, the timing and set-up of hazards by level,
// and the debris burst of a destroyed sprite.
#ifndef SK_SPRITE_H
#define SK_SPRITE_H

#include <stdbool.h>

// Sprite types.
#define SK_SPRITE_TYPE_PLAYER            0
#define SK_SPRITE_TYPE_BOMB              1
#define SK_SPRITE_TYPE_LASER             2
#define SK_SPRITE_TYPE_POWERUP_HEALTH    3
#define SK_SPRITE_TYPE_POWERUP_GURU      4
#define SK_SPRITE_TYPE_POWERUP_HOURGLASS 5
#define SK_SPRITE_TYPE_SPIKE             7
#define SK_SPRITE_TYPE_TEXT              8

#define SK_MAX_SPRITES 64

// The collision box type belongs to the framework's collision module; sprites
// only hold a pointer to one.
struct QVF_COLLISION_OBJECT;

// A moving object on the board: the avatar, a hazard, a power-up or an effect.
// x and y are board pixels (48 per space), z the height (negative is up).
typedef struct SK_SPRITE
{
	int type;  // SK_SPRITE_TYPE_*
	int state; // per type: avatar pose, laser direction, falling/landed, bob phase
	float x, y;
	float z;
	float angle; // Hourglass swing
	float vx, vy;
	float vz;
	float spare;
	float depth_offset;                     // added to y for the drawing order
	int aux;                                // per type: hurt ticks, fuse, laser age, power-up space index
	struct QVF_COLLISION_OBJECT *collision; // owned by the slot
	int tick;
	float pulse; // bomb pulse phase
	bool active;
	int hold; // laser held in place; Hourglass swing direction
} SK_SPRITE;

// The depth-sorted draw list: room for the avatar and all 64 slots.
typedef struct SK_SPRITE_LIST
{
	SK_SPRITE *sprite[SK_MAX_SPRITES + 1];
	int count;
} SK_SPRITE_LIST;

// Seconds between hazards for levels 1-10 (the other entries 0), and for each
// of levels 1-10 the ten sprite types a hazard is drawn from.
extern const int sk_hazard_time[16];
extern const int sk_hazard_chart[10][10];

int sk_sprite_sorter(const void *a, const void *b);
void sk_sprite_list_sort(SK_SPRITE_LIST *list);
void sk_game_initialize_sprite(SK_SPRITE *sprite);
int sk_game_add_sprite(int type);
void sk_game_sprite_logic(void);
void sk_game_hazard_logic(void);
void sk_game_initialize_hazard(SK_SPRITE *sprite);
void sk_explode_sprite(SK_SPRITE *sprite);
void sk_sprite_powerup_common_logic(SK_SPRITE *sprite);
void sk_sprite_logic(SK_SPRITE *sprite);

// Ticks to the next hazard at a level: its interval give or take 2.5 seconds
// (one rand() draw). Levels outside 1-10 count as the nearest of them.
int sk_hazard_interval(int level);

#endif
