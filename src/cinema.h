// Story scenes: a script file of timed events (entities placed, moved, hopped
// and faded, a camera, scene pictures, music) loaded into an SK_CINEMA, run on
// its own tick clock and drawn over, or around, the live game screen.
#ifndef SK_CINEMA_H
#define SK_CINEMA_H

#include <allegro5/allegro.h>
#include <stdbool.h>

struct QVF_ANIMATION;
struct QVF_VIEW;

#define SK_CINEMA_MAX_BITMAPS   256
#define SK_CINEMA_MAX_EVENTS    1024
#define SK_CINEMA_MAX_ENTITIES  64
#define SK_CINEMA_CONTENTS_SIZE 1024
// The longest scene a script may ask for, in ticks (ten minutes); later events
// are refused, so every scene ends.
#define SK_CINEMA_MAX_TICKS 36000

// Event types; 6, 16 and 17 are added by the loader, never read from a script.
#define SK_CINEMA_EVENT_CLEAR         0
#define SK_CINEMA_EVENT_ADD_ENTITY    1
#define SK_CINEMA_EVENT_REMOVE_ENTITY 2
#define SK_CINEMA_EVENT_MOVE_ENTITY   3
#define SK_CINEMA_EVENT_MOVE_CAMERA   4
#define SK_CINEMA_EVENT_FADE_ENTITY   5
#define SK_CINEMA_EVENT_FADE_DONE     6
#define SK_CINEMA_EVENT_SET_COLOR     7
#define SK_CINEMA_EVENT_SCENE         8
#define SK_CINEMA_EVENT_SET_VELOCITY  9
#define SK_CINEMA_EVENT_MOVE_DONE     16
#define SK_CINEMA_EVENT_CAMERA_DONE   17
#define SK_CINEMA_EVENT_SET_BITMAP    18
#define SK_CINEMA_EVENT_MUSIC         19
#define SK_CINEMA_EVENT_END           255

typedef struct SK_CINEMA_ENTITY
{
	int bitmap; // slot of the cinema's bitmap table; negative: the game screen
	float x, y, z;
	float angle;
	float scale;
	float vx, vy, vz, va;
	float floor;   // where a hop lands
	float jump;    // vy given on each landing
	float gravity; // added to vy each tick while above 0
	ALLEGRO_COLOR color;
	float r, g, b, a;
	float dr, dg, db, da;
	int tick; // animation tick
} SK_CINEMA_ENTITY;

// The contents of each event type.
typedef struct SK_CINEMA_ADD
{
	int bitmap;
	float x, y, z, angle, scale;
	int start_tick;
	ALLEGRO_COLOR color;
} SK_CINEMA_ADD;

typedef struct SK_CINEMA_MOVE // also the move-done event
{
	int entity;
	int target_tick; // absolute
	float x, y, z, angle, jump, gravity;
	bool x_given, y_given, z_given;
} SK_CINEMA_MOVE;

typedef struct SK_CINEMA_CAMERA // also the camera-done event
{
	int target_tick;
	float x, y, z;
} SK_CINEMA_CAMERA;

typedef struct SK_CINEMA_FADE // also the fade-done event
{
	int entity; // negative: every entity
	int target_tick;
	ALLEGRO_COLOR color;
} SK_CINEMA_FADE;

typedef struct SK_CINEMA_COLOR
{
	int entity;
	ALLEGRO_COLOR color;
} SK_CINEMA_COLOR;

typedef struct SK_CINEMA_SCENE
{
	int scene;
	const char *path; // the script's path as handed to the loader
} SK_CINEMA_SCENE;

typedef struct SK_CINEMA_VELOCITY
{
	int entity;
	float vx, vy, vz, va;
	bool vx_given, vy_given, vz_given, va_given;
} SK_CINEMA_VELOCITY;

typedef struct SK_CINEMA_BITMAP
{
	int entity;
	int bitmap;
} SK_CINEMA_BITMAP;

typedef union SK_CINEMA_CONTENTS
{
	unsigned char bytes[SK_CINEMA_CONTENTS_SIZE];
	int entity; // remove entity
	SK_CINEMA_ADD add;
	SK_CINEMA_MOVE move;
	SK_CINEMA_CAMERA camera;
	SK_CINEMA_FADE fade;
	SK_CINEMA_COLOR color;
	SK_CINEMA_SCENE scene;
	SK_CINEMA_VELOCITY velocity;
	SK_CINEMA_BITMAP bitmap;
	char music[SK_CINEMA_CONTENTS_SIZE]; // the song's file name
} SK_CINEMA_CONTENTS;

typedef struct SK_CINEMA_EVENT
{
	int tick; // absolute scene tick
	int type; // SK_CINEMA_EVENT_*
	SK_CINEMA_CONTENTS contents;
	bool break_point;
} SK_CINEMA_EVENT;

typedef void (*SK_CINEMA_PROC)(void);

typedef struct SK_CINEMA
{
	struct QVF_ANIMATION *bitmap[SK_CINEMA_MAX_BITMAPS];
	SK_CINEMA_EVENT *event[SK_CINEMA_MAX_EVENTS];
	int event_count;
	SK_CINEMA_PROC render_proc; // draws what a view entity shows
	SK_CINEMA_PROC logic_proc;  // advances what a view entity shows
	struct QVF_VIEW *view;
	int tick;
	int length; // tick and length compare unsigned
	SK_CINEMA_ENTITY entity[SK_CINEMA_MAX_ENTITIES];
	int entity_count;
	float camera_x, camera_y, camera_z;
	float camera_vx, camera_vy, camera_vz;
	int scene;
	int break_point_count;
	bool loading;
} SK_CINEMA;

// The scene being played; NULL when none.
extern SK_CINEMA *sk_cinema;

// A cinema built from the script file; a missing or unreadable script gives a
// cinema without events. NULL only when the record cannot be allocated. The
// path must live as long as the cinema (scene events read it again).
SK_CINEMA *sk_load_cinema_script(const char *path);
// The loader's reading step: the events of a script already read (NULL: none)
// into a fresh cinema, and the scene's length; `path` is what its scene events
// read their pictures from again.
void sk_read_cinema_script(SK_CINEMA *cinema, const ALLEGRO_CONFIG *config, const char *path);
void sk_set_cinema_view_callbacks(SK_CINEMA *cinema, SK_CINEMA_PROC logic, SK_CINEMA_PROC render);
// One scene tick; true when the end has been reached or a break point ran.
bool sk_process_cinema(SK_CINEMA *cinema);
void sk_render_cinema(SK_CINEMA *cinema);
void sk_destroy_cinema(SK_CINEMA *cinema);

SK_CINEMA *sk_create_cinema(void);
// Stores a copy after the last event; false when the table is full or the
// copy cannot be allocated.
bool sk_cinema_add_event(SK_CINEMA *cinema, SK_CINEMA_EVENT event);
void sk_cinema_remove_event(SK_CINEMA *cinema, int index);
void sk_process_cinema_event(SK_CINEMA *cinema, int index);

// Kept for a scene file format of its own that the game does not have: they do
// nothing. Adding a picture gives 0, loading gives NULL, and saving reports
// failure, since nothing is written.
int sk_cinema_add_bitmap(SK_CINEMA *cinema, const char *path);
void sk_cinema_remove_bitmap(SK_CINEMA *cinema, int slot);
SK_CINEMA *sk_load_cinema(const char *path);
bool sk_save_cinema(SK_CINEMA *cinema, const char *path);

// Whether the scene clock has reached the scene's length.
bool sk_cinema_ended(const SK_CINEMA *cinema);

// Replaces the running scene with the one `script` describes, shown through
// the two view procedures. qvf_timer stops while the script loads and always
// runs again afterwards. False when no scene could be made (sk_cinema is then
// NULL).
bool sk_start_scene(const char *script, SK_CINEMA_PROC logic, SK_CINEMA_PROC render);

#endif
