// Story scenes: the script loader, the scene tick and the scene drawing.
#include "cinema.h"

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "layout.h"
#include "music.h"
#include "palette.h"
#include "qvf/animation.h"
#include "qvf/file.h"
#include "qvf/gfx_mode.h"
#include "qvf/globals.h"
#include "qvf/safe_file.h"
#include "qvf/view.h"

// Plays story scenes written as config scripts. A script is read into a list of events with
// absolute ticks; a timed move, camera move or fade becomes two events, its start and its end.
// Each scene tick runs the events due, then adds the speeds they left behind to the entities and
// the camera. Drawing takes the camera from each entity's position and shows either a picture or
// the game itself through a view. The scene held here owns its events, pictures and view, and
// sk_start_scene replaces it.
SK_CINEMA *sk_cinema = NULL;

/* Reading a script. */

// atoi of the key's value, 0 when absent; values beyond an int are clamped.
static int get_config_integer(const ALLEGRO_CONFIG *config, const char *section, const char *key)
{
	return qvf_atoi(al_get_config_value(config, section, key));
}

// atof of the key's value into *out (0 when absent); whether the key is there.
// A value no float can hold reads as 0.
static bool get_config_float(const ALLEGRO_CONFIG *config, const char *section, const char *key, float *out)
{
	const char *value = al_get_config_value(config, section, key);
	*out = 0.0f;
	if(!value)
		return false;
	double n = qvf_atof(value);
	// Tested as a double, since converting a value outside a float's range is undefined;
	// infinities and NaN fail the test as well.
	if(isfinite(n) && fabs(n) <= 1.0e30)
		*out = (float)n;
	return true;
}

// A path a script may name: inside the data tree, relative and without "..",
// and short enough for the music queue.
static bool data_path_ok(const char *path)
{
	if(!path || strncmp(path, "data/", 5) != 0 || strlen(path) >= SK_MUSIC_QUEUE_FN_SIZE)
		return false;
	if(strchr(path, '\\') || strchr(path, ':'))
		return false;
	// Looks at each part between slashes. In "data/../x" the second round starts at "/../x", steps
	// over the slash and finds "..", while a name that merely begins with two dots passes.
	for(const char *part = path; part; part = strchr(part, '/'))
	{
		if(*part == '/')
			part++;
		if(part[0] == '.' && part[1] == '.' && (part[2] == '/' || part[2] == '\0'))
			return false;
	}
	return true;
}

// Every key an event section may hold.
typedef struct SCRIPT_EVENT
{
	// Both ticks are relative: tick counts from the event before, target_tick from this event's
	// own tick.
	int tick, type, entity, bitmap, target_tick, scene;
	bool break_point;
	float x, y, z, vx, vy, vz, va, a, s, cr, cg, cb, ca, jump, gravity;
	// Tell a missing key from a 0, so that a move without "y" leaves y alone.
	bool x_given, y_given, z_given, vx_given, vy_given, vz_given, va_given, ca_given;
	// Points into the config and is valid only until that is destroyed.
	const char *filename;
} SCRIPT_EVENT;

// Reads every key whatever the type; store_script_event then picks those its type uses and checks
// their range.
static void read_script_event(const ALLEGRO_CONFIG *config, const char *section, SCRIPT_EVENT *e)
{
	memset(e, 0, sizeof(*e));
	e->tick = get_config_integer(config, section, "tick");
	const char *mark = al_get_config_value(config, section, "break_point");
	e->break_point = mark && !strcasecmp(mark, "true");
	e->type = get_config_integer(config, section, "type");
	e->entity = get_config_integer(config, section, "entity");
	e->bitmap = get_config_integer(config, section, "bitmap");
	e->target_tick = get_config_integer(config, section, "target_tick");
	e->scene = get_config_integer(config, section, "scene");
	e->x_given = get_config_float(config, section, "x", &e->x);
	e->y_given = get_config_float(config, section, "y", &e->y);
	e->z_given = get_config_float(config, section, "z", &e->z);
	e->vx_given = get_config_float(config, section, "vx", &e->vx);
	e->vy_given = get_config_float(config, section, "vy", &e->vy);
	e->vz_given = get_config_float(config, section, "vz", &e->vz);
	e->va_given = get_config_float(config, section, "va", &e->va);
	get_config_float(config, section, "a", &e->a);
	get_config_float(config, section, "s", &e->s);
	get_config_float(config, section, "cr", &e->cr);
	get_config_float(config, section, "cg", &e->cg);
	get_config_float(config, section, "cb", &e->cb);
	e->ca_given = get_config_float(config, section, "ca", &e->ca);
	get_config_float(config, section, "jump", &e->jump);
	get_config_float(config, section, "gravity", &e->gravity);
	e->filename = al_get_config_value(config, section, "filename");
}

// The screen size per virtual pixel at depth z in the current view; false
// where the depth has no size (at or behind the viewer).
static bool depth_factor(float z, float *f)
{
	*f = qvf_project_x(1.0f, z) - qvf_project_x(0.0f, z);
	return *f > 0.0f && isfinite(*f);
}

// The depth rule: a position at depth z that shows the image at natural size
// with its corner at the given (x, y) on screen.
static void apply_depth_rule(float z, float *x, float *y, float *scale)
{
	// Solves for the position that projects onto the given one. With f = 0.5 and x = 100
	// projecting to 210, x becomes 100 - 110 / 0.5 = -120, which projects to 210 - 0.5 * 220 =
	// 100.
	float f;
	if(!depth_factor(z, &f))
		return;
	// Moves pass NULL, as a move does not change an entity's scale.
	if(scale)
		*scale = 1.0f / f;
	*x -= (qvf_project_x(*x, z) - *x) / f;
	*y -= (qvf_project_y(*y, z) - *y) / f;
}

static bool entity_number_ok(int entity)
{
	return entity >= 0 && entity < SK_CINEMA_MAX_ENTITIES;
}

static bool bitmap_slot_ok(int bitmap)
{
	return bitmap < SK_CINEMA_MAX_BITMAPS; // negative: a view entity
}

static SK_CINEMA_EVENT new_event(int tick, int type, bool break_point)
{
	SK_CINEMA_EVENT event;
	memset(&event, 0, sizeof(event));
	event.tick = tick;
	event.type = type;
	event.break_point = break_point;
	return event;
}

// An event with its done event at the target tick; both or neither are kept,
// so no motion is left without its end.
static void store_pair(SK_CINEMA *cinema, SK_CINEMA_EVENT event, int done_type, int target_tick)
{
	// Room for both is checked first, so the usual full list refuses the pair before anything is
	// stored.
	if(cinema->event_count > SK_CINEMA_MAX_EVENTS - 2)
		return;
	// The end event shares the contents of the start, which is where its handler finds the entity
	// number.
	SK_CINEMA_EVENT done = event;
	done.tick = target_tick;
	done.type = done_type;
	// Otherwise one break point in the script would be counted twice and reported at both ticks.
	done.break_point = false;
	// If only the second allocation fails, the start event just appended is taken out again.
	if(sk_cinema_add_event(cinema, event) && !sk_cinema_add_event(cinema, done))
		sk_cinema_remove_event(cinema, cinema->event_count - 1);
}

// Stores the event read from one section, at the absolute tick T; false when
// the section asks for something out of bounds.
static bool store_script_event(SK_CINEMA *cinema, const SCRIPT_EVENT *e, int T, const char *path, bool *ended)
{
	SK_CINEMA_EVENT event = new_event(T, e->type, e->break_point);
	SK_CINEMA_CONTENTS *c = &event.contents;
	bool timed = e->type == SK_CINEMA_EVENT_MOVE_ENTITY || e->type == SK_CINEMA_EVENT_MOVE_CAMERA
		|| e->type == SK_CINEMA_EVENT_FADE_ENTITY;
	// T is at most SK_CINEMA_MAX_TICKS, so the subtraction cannot go negative and the sum below
	// cannot overflow.
	if(timed && (e->target_tick < 0 || e->target_tick > SK_CINEMA_MAX_TICKS - T))
		return false;
	// An event at T = 120 with target_tick 60 gets its end event at 180.
	int target = T + e->target_tick;
	switch(e->type)
	{
	case SK_CINEMA_EVENT_CLEAR: return sk_cinema_add_event(cinema, event);
	case SK_CINEMA_EVENT_REMOVE_ENTITY:
		if(!entity_number_ok(e->entity))
			return false;
		c->entity = e->entity;
		return sk_cinema_add_event(cinema, event);
	case SK_CINEMA_EVENT_SET_BITMAP:
		if(!entity_number_ok(e->entity) || !bitmap_slot_ok(e->bitmap))
			return false;
		c->bitmap.entity = e->entity;
		c->bitmap.bitmap = e->bitmap;
		return sk_cinema_add_event(cinema, event);
	case SK_CINEMA_EVENT_SET_COLOR:
		if(!entity_number_ok(e->entity))
			return false;
		c->color.entity = e->entity;
		c->color.color = al_map_rgba_f(e->cr, e->cg, e->cb, e->ca);
		return sk_cinema_add_event(cinema, event);
	case SK_CINEMA_EVENT_ADD_ENTITY:
		if(!bitmap_slot_ok(e->bitmap))
			return false;
		c->add.bitmap = e->bitmap;
		c->add.x = e->x;
		c->add.y = e->y;
		c->add.z = e->z;
		c->add.angle = e->a;
		// A positive scale is used as given; 0 or a missing key means 1. A negative one asks for
		// the depth rule, which replaces the 1 where the depth has a size.
		c->add.scale = e->s > 0.0f ? e->s : 1.0f;
		if(e->s < 0.0f)
			apply_depth_rule(e->z, &c->add.x, &c->add.y, &c->add.scale);
		c->add.start_tick = e->tick;
		// Without "ca" the other colour keys are ignored and the entity is white.
		c->add.color = e->ca_given ? al_map_rgba_f(e->cr, e->cg, e->cb, e->ca) : SK_COLOR_WHITE;
		return sk_cinema_add_event(cinema, event);
	case SK_CINEMA_EVENT_MOVE_ENTITY:
		if(!entity_number_ok(e->entity))
			return false;
		c->move.entity = e->entity;
		c->move.target_tick = target;
		c->move.x = e->x;
		c->move.y = e->y;
		c->move.z = e->z;
		if(e->s < 0.0f)
			apply_depth_rule(e->z, &c->move.x, &c->move.y, NULL);
		c->move.angle = e->a;
		c->move.jump = e->jump;
		c->move.gravity = e->gravity;
		c->move.x_given = e->x_given;
		c->move.y_given = e->y_given;
		c->move.z_given = e->z_given;
		store_pair(cinema, event, SK_CINEMA_EVENT_MOVE_DONE, target);
		return true;
	case SK_CINEMA_EVENT_MOVE_CAMERA:
		c->camera.target_tick = target;
		c->camera.x = e->x;
		c->camera.y = e->y;
		c->camera.z = e->z;
		store_pair(cinema, event, SK_CINEMA_EVENT_CAMERA_DONE, target);
		return true;
	case SK_CINEMA_EVENT_FADE_ENTITY:
		// Only the upper limit is tested, because a negative number means all entities.
		if(e->entity >= SK_CINEMA_MAX_ENTITIES)
			return false;
		c->fade.entity = e->entity < 0 ? -1 : e->entity;
		c->fade.target_tick = target;
		c->fade.color = al_map_rgba_f(e->cr, e->cg, e->cb, e->ca);
		store_pair(cinema, event, SK_CINEMA_EVENT_FADE_DONE, target);
		return true;
	case SK_CINEMA_EVENT_SCENE:
		c->scene.scene = e->scene;
		// Only the pointer is kept, and load_scene opens the file again when the event runs. The
		// path string therefore has to outlive the scene.
		c->scene.path = path;
		return sk_cinema_add_event(cinema, event);
	case SK_CINEMA_EVENT_SET_VELOCITY:
		if(!entity_number_ok(e->entity))
			return false;
		c->velocity.entity = e->entity;
		c->velocity.vx = e->vx;
		c->velocity.vy = e->vy;
		c->velocity.vz = e->vz;
		c->velocity.va = e->va;
		c->velocity.vx_given = e->vx_given;
		c->velocity.vy_given = e->vy_given;
		c->velocity.vz_given = e->vz_given;
		c->velocity.va_given = e->va_given;
		return sk_cinema_add_event(cinema, event);
	case SK_CINEMA_EVENT_MUSIC:
		if(!data_path_ok(e->filename))
			return false;
		// Copied, because the config that holds the name is destroyed once the script is read.
		snprintf(c->music, sizeof(c->music), "%s", e->filename);
		return sk_cinema_add_event(cinema, event);
	case SK_CINEMA_EVENT_END:
		// An end is not stored as an event; it only sets the length. Sections after it are still
		// read, and a later end replaces this one.
		cinema->length = T;
		*ended = true;
		return true;
	default: return false;
	}
}

// Reads the events "event 0", "event 1", ... up to the first section without
// a "tick". A negative tick, or one that would carry the scene past its
// longest, is refused and does not move the running tick.
static bool read_script(SK_CINEMA *cinema, const ALLEGRO_CONFIG *config, const char *path)
{
	bool ended = false;
	int T = 0;
	char section[32];
	for(int k = 0; k < INT_MAX; k++)
	{
		snprintf(section, sizeof(section), "event %d", k);
		if(!al_get_config_value(config, section, "tick"))
			break;
		SCRIPT_EVENT e;
		read_script_event(config, section, &e);
		if(e.tick < 0 || e.tick > SK_CINEMA_MAX_TICKS - T)
			continue;
		// Ticks add up from section to section: 10, 0 and 30 run at 10, 10 and 40.
		T += e.tick;
		store_script_event(cinema, &e, T, path, &ended);
	}
	return ended;
}

// Without an end event a scene lasts until its last event has run.
static int default_length(const SK_CINEMA *cinema)
{
	int length = 0;
	for(int i = 0; i < cinema->event_count; i++)
	{
		// The extra 1 lets the last event run: an event at tick 40 needs a length of 41, since the
		// end is tested after the tick has advanced. No events give a length of 0.
		if(cinema->event[i]->tick + 1 > length)
			length = cinema->event[i]->tick + 1;
	}
	return length;
}

// A NULL config adds no events, so a newly created scene gets a length of 0 and has ended from the
// start.
void sk_read_cinema_script(SK_CINEMA *cinema, const ALLEGRO_CONFIG *config, const char *path)
{
	if(!cinema)
		return;
	bool ended = config && read_script(cinema, config, path);
	if(!ended)
		cinema->length = default_length(cinema);
}

// The timer is stopped while files are read, and runs again afterwards if it
// ran before.
static bool pause_timer(void)
{
	if(!qvf_timer || !al_get_timer_started(qvf_timer))
		return false;
	al_stop_timer(qvf_timer);
	return true;
}

// Takes the result of the matching pause_timer, so a timer that an outer caller had already
// stopped stays stopped.
static void resume_timer(bool was_running)
{
	if(was_running && qvf_timer)
		al_start_timer(qvf_timer);
}

// Returns NULL only when the record cannot be allocated. The caller owns the scene and destroys it
// with sk_destroy_cinema.
SK_CINEMA *sk_load_cinema_script(const char *path)
{
	SK_CINEMA *cinema = sk_create_cinema();
	if(!cinema)
		return NULL;
	bool timer = pause_timer();
	cinema->entity_count = 0;
	// A damaged script reads as a missing one: a scene without events.
	ALLEGRO_CONFIG *config = path ? qvf_load_config_file(path, NULL) : NULL;
	sk_read_cinema_script(cinema, config, path);
	if(config)
		al_destroy_config(config);
	resume_timer(timer);
	// The first frame can be drawn before the first tick; the music waits.
	cinema->tick = 0;
	// Makes play_music do nothing. sk_process_cinema runs the tick-0 events again, and the song
	// would otherwise be queued twice.
	cinema->loading = true;
	for(int i = 0; i < cinema->event_count; i++)
	{
		if(cinema->event[i]->tick == 0)
			sk_process_cinema_event(cinema, i);
	}
	cinema->loading = false;
	return cinema;
}

/* The record. */

SK_CINEMA *sk_create_cinema(void)
{
	// The zeroed memory matters: empty picture slots, missing callbacks and all counts are read as
	// zero from here on.
	SK_CINEMA *cinema = (SK_CINEMA *)al_calloc(1, sizeof(SK_CINEMA));
	if(!cinema)
		return NULL;
	cinema->view = qvf_create_view(
		0, 0, SK_SCREEN_WIDTH, SK_SCREEN_HEIGHT, SK_SCREEN_WIDTH / 2, SK_SCREEN_HEIGHT / 2, QVF_FLAG_KEEP_ASPECT);
	return cinema;
}

// The callbacks serve entities with a negative bitmap: logic runs once per tick for each of them,
// render once per drawing. Either may be NULL.
void sk_set_cinema_view_callbacks(SK_CINEMA *cinema, SK_CINEMA_PROC logic, SK_CINEMA_PROC render)
{
	if(!cinema)
		return;
	cinema->logic_proc = logic;
	cinema->render_proc = render;
}

static void destroy_images(SK_CINEMA *cinema)
{
	for(int i = 0; i < SK_CINEMA_MAX_BITMAPS; i++)
	{
		if(cinema->bitmap[i])
			qvf_destroy_animation(cinema->bitmap[i]);
		// Cleared so that load_scene can leave a slot unfilled without it pointing at a destroyed
		// picture.
		cinema->bitmap[i] = NULL;
	}
}

// Frees the record and all it owns but does not reset sk_cinema; whoever destroys the running
// scene has to replace or clear that pointer.
void sk_destroy_cinema(SK_CINEMA *cinema)
{
	if(!cinema)
		return;
	destroy_images(cinema);
	for(int i = 0; i < cinema->event_count; i++)
		al_free(cinema->event[i]);
	if(cinema->view)
		qvf_destroy_view(cinema->view);
	al_free(cinema);
}

// Stores a heap copy that the scene owns. Events are appended, so those due at the same tick run
// in the order they were added.
bool sk_cinema_add_event(SK_CINEMA *cinema, SK_CINEMA_EVENT event)
{
	if(!cinema || cinema->event_count >= SK_CINEMA_MAX_EVENTS)
		return false;
	SK_CINEMA_EVENT *copy = (SK_CINEMA_EVENT *)al_malloc(sizeof(SK_CINEMA_EVENT));
	if(!copy)
		return false;
	*copy = event;
	cinema->event[cinema->event_count++] = copy;
	if(event.break_point)
		cinema->break_point_count++;
	return true;
}

void sk_cinema_remove_event(SK_CINEMA *cinema, int index)
{
	if(!cinema || index < 0 || index >= cinema->event_count)
		return;
	if(cinema->event[index]->break_point)
		cinema->break_point_count--;
	al_free(cinema->event[index]);
	// Keeps the order of the remaining events; the indexes behind the removed one drop by one.
	memmove(&cinema->event[index], &cinema->event[index + 1],
		sizeof(cinema->event[0]) * (size_t)(cinema->event_count - index - 1));
	cinema->event_count--;
	cinema->event[cinema->event_count] = NULL;
}

bool sk_cinema_ended(const SK_CINEMA *cinema)
{
	// Unsigned comparison makes a negative tick count as ended, because -1 turns into the largest
	// unsigned value.
	return !cinema || (unsigned)cinema->tick >= (unsigned)cinema->length;
}

/* Running events. */

static SK_CINEMA_ENTITY *live_entity(SK_CINEMA *cinema, int number)
{
	// Numbers are positions in the current array, not lasting names. NULL for a number not in use
	// lets the event handlers skip an entity that is gone.
	if(number < 0 || number >= cinema->entity_count)
		return NULL;
	return &cinema->entity[number];
}

// Keeps the colour a second time as four floats. step_entity rebuilds the colour from them each
// tick, so setting entity->color alone would be undone at the next tick.
static void set_entity_color(SK_CINEMA_ENTITY *entity, ALLEGRO_COLOR color)
{
	entity->color = color;
	al_unmap_rgba_f(color, &entity->r, &entity->g, &entity->b, &entity->a);
}

// The new entity gets the next free number; with the array full, the event is dropped.
static void add_entity(SK_CINEMA *cinema, const SK_CINEMA_ADD *add)
{
	if(cinema->entity_count >= SK_CINEMA_MAX_ENTITIES)
		return;
	SK_CINEMA_ENTITY *entity = &cinema->entity[cinema->entity_count++];
	memset(entity, 0, sizeof(*entity));
	entity->bitmap = add->bitmap;
	entity->x = add->x;
	entity->y = add->y;
	entity->z = add->z;
	entity->angle = add->angle;
	entity->scale = add->scale;
	entity->floor = add->y;
	entity->tick = add->start_tick;
	set_entity_color(entity, add->color);
}

static void remove_entity(SK_CINEMA *cinema, int number)
{
	if(!live_entity(cinema, number))
		return;
	// Later entities move down one number: after removing 1 from 0 to 3, the former 2 and 3 answer
	// to 1 and 2, and the script's following events must use those.
	memmove(&cinema->entity[number], &cinema->entity[number + 1],
		sizeof(cinema->entity[0]) * (size_t)(cinema->entity_count - number - 1));
	cinema->entity_count--;
}

// Sets speeds for d ticks and leaves the motion to step_entity: from x = 100 to 220 in 60 ticks
// gives 2 per tick.
static void move_entity(SK_CINEMA *cinema, const SK_CINEMA_MOVE *move, int d)
{
	SK_CINEMA_ENTITY *entity = live_entity(cinema, move->entity);
	if(!entity)
		return;
	// With no time to spend, the entity is placed at once, which also keeps d = 0 out of the
	// divisions below.
	if(d <= 0)
	{
		if(move->x_given)
			entity->x = move->x;
		if(move->y_given)
			entity->y = move->y;
		if(move->z_given)
			entity->z = move->z;
		// The angle has no given flag, here or below, so a move without "a" turns the entity to 0.
		entity->angle = move->angle;
		return;
	}
	if(move->x_given)
		entity->vx = (move->x - entity->x) / d;
	if(move->y_given)
		entity->vy = (move->y - entity->y) / d;
	if(move->z_given)
		entity->vz = (move->z - entity->z) / d;
	entity->va = (move->angle - entity->angle) / d;
	// The bounce lands on the height where this move starts, not on the one where the entity was
	// added.
	entity->floor = entity->y;
	entity->jump = move->jump;
	entity->gravity = move->gravity;
}

// Halts the entity where it is without setting the target position. It goes by entity only, so the
// end of one move also stops a later move that is still running.
static void stop_entity(SK_CINEMA *cinema, int number)
{
	SK_CINEMA_ENTITY *entity = live_entity(cinema, number);
	if(!entity)
		return;
	entity->vx = entity->vy = entity->vz = entity->va = 0.0f;
	entity->gravity = 0.0f;
}

// All three coordinates are used, given or not: an axis missing from the script travels to 0.
static void move_camera(SK_CINEMA *cinema, const SK_CINEMA_CAMERA *camera, int d)
{
	if(d <= 0)
	{
		cinema->camera_x = camera->x;
		cinema->camera_y = camera->y;
		cinema->camera_z = camera->z;
		return;
	}
	cinema->camera_vx = (camera->x - cinema->camera_x) / d;
	cinema->camera_vy = (camera->y - cinema->camera_y) / d;
	cinema->camera_vz = (camera->z - cinema->camera_z) / d;
}

static void fade_one(SK_CINEMA_ENTITY *entity, ALLEGRO_COLOR target, int d)
{
	// Guards the divisions; a fade over no ticks leaves the colour alone, and
	// SK_CINEMA_EVENT_SET_COLOR is the way to change it at once.
	if(d <= 0)
		return;
	float r, g, b, a;
	al_unmap_rgba_f(target, &r, &g, &b, &a);
	float cr, cg, cb, ca;
	al_unmap_rgba_f(entity->color, &cr, &cg, &cb, &ca);
	// The change per tick: alpha from 1 to 0 in 50 ticks gives -0.02.
	entity->dr = (r - cr) / d;
	entity->dg = (g - cg) / d;
	entity->db = (b - cb) / d;
	entity->da = (a - ca) / d;
}

static void fade_entities(SK_CINEMA *cinema, const SK_CINEMA_FADE *fade, int d)
{
	if(fade->entity < 0)
	{
		// Reaches the entities present at this tick; one added later does not join the fade.
		for(int i = 0; i < cinema->entity_count; i++)
			fade_one(&cinema->entity[i], fade->color, d);
		return;
	}
	SK_CINEMA_ENTITY *entity = live_entity(cinema, fade->entity);
	if(entity)
		fade_one(entity, fade->color, d);
}

// The colour stays at whatever the steps have reached.
static void end_fade(SK_CINEMA_ENTITY *entity)
{
	entity->dr = entity->dg = entity->db = entity->da = 0.0f;
}

static void end_fades(SK_CINEMA *cinema, int number)
{
	if(number < 0)
	{
		for(int i = 0; i < cinema->entity_count; i++)
			end_fade(&cinema->entity[i]);
		return;
	}
	SK_CINEMA_ENTITY *entity = live_entity(cinema, number);
	if(entity)
		end_fade(entity);
}

// Has no end event of its own: the speed lasts until another event changes it. Axes not given keep
// their present speed.
static void set_velocity(SK_CINEMA *cinema, const SK_CINEMA_VELOCITY *v)
{
	SK_CINEMA_ENTITY *entity = live_entity(cinema, v->entity);
	if(!entity)
		return;
	if(v->vx_given)
		entity->vx = v->vx;
	if(v->vy_given)
		entity->vy = v->vy;
	if(v->vz_given)
		entity->vz = v->vz;
	if(v->va_given)
		entity->va = v->va;
}

// One scene picture: an animation file, or failing that a plain image.
static struct QVF_ANIMATION *load_scene_image(const char *file)
{
	// Picture names come straight from the config, and this is where they are checked.
	if(!data_path_ok(file))
		return NULL;
	struct QVF_ANIMATION *animation = qvf_load_animation(file);
	return animation ? animation : qvf_load_animation_from_bitmap(file);
}

// Loads the pictures of the section "scene N" and resets the stage.
static void load_scene(SK_CINEMA *cinema, const SK_CINEMA_SCENE *scene)
{
	bool timer = pause_timer();
	ALLEGRO_CONFIG *config = scene->path ? qvf_load_config_file(scene->path, NULL) : NULL;
	if(config)
	{
		// The old pictures go only once the script has opened; if it cannot be read, they stay
		// loaded.
		destroy_images(cinema);
		char section[32], key[32];
		snprintf(section, sizeof(section), "scene %d", scene->scene);
		for(int i = 0; i < SK_CINEMA_MAX_BITMAPS; i++)
		{
			snprintf(key, sizeof(key), "bitmap %d", i);
			const char *file = al_get_config_value(config, section, key);
			// A slot without a key stays empty, and entities that use it are not drawn.
			if(file)
				cinema->bitmap[i] = load_scene_image(file);
		}
		al_destroy_config(config);
	}
	cinema->camera_x = cinema->camera_y = cinema->camera_z = 0.0f;
	// Entities do not carry over between scenes, so a script has to add them after the scene
	// event, even at the same tick.
	cinema->entity_count = 0;
	cinema->scene = scene->scene;
	resume_timer(timer);
}

static void play_music(SK_CINEMA *cinema, const char *name)
{
	// Makes sure the name ends within the event's contents before it is used as a string.
	if(cinema->loading || !memchr(name, '\0', SK_CINEMA_CONTENTS_SIZE))
		return;
	sk_queue_music(name);
	sk_finish_current_song();
}

// Runs one event whatever its tick is; the callers choose those that are due. An index out of
// range does nothing.
void sk_process_cinema_event(SK_CINEMA *cinema, int index)
{
	if(!cinema || index < 0 || index >= cinema->event_count)
		return;
	const SK_CINEMA_EVENT *event = cinema->event[index];
	const SK_CINEMA_CONTENTS *c = &event->contents;
	switch(event->type)
	{
	case SK_CINEMA_EVENT_CLEAR: cinema->entity_count = 0; break;
	case SK_CINEMA_EVENT_ADD_ENTITY: add_entity(cinema, &c->add); break;
	case SK_CINEMA_EVENT_REMOVE_ENTITY: remove_entity(cinema, c->entity); break;
	// Both ticks are absolute, so the difference is the length the script gave, for the camera and
	// fades as well.
	case SK_CINEMA_EVENT_MOVE_ENTITY: move_entity(cinema, &c->move, c->move.target_tick - event->tick); break;
	case SK_CINEMA_EVENT_MOVE_CAMERA: move_camera(cinema, &c->camera, c->camera.target_tick - event->tick); break;
	case SK_CINEMA_EVENT_FADE_ENTITY: fade_entities(cinema, &c->fade, c->fade.target_tick - event->tick); break;
	case SK_CINEMA_EVENT_FADE_DONE: end_fades(cinema, c->fade.entity); break;
	case SK_CINEMA_EVENT_SET_COLOR:
	{
		SK_CINEMA_ENTITY *entity = live_entity(cinema, c->color.entity);
		if(entity)
			set_entity_color(entity, c->color.color);
		break;
	}
	case SK_CINEMA_EVENT_SCENE: load_scene(cinema, &c->scene); break;
	case SK_CINEMA_EVENT_SET_VELOCITY: set_velocity(cinema, &c->velocity); break;
	case SK_CINEMA_EVENT_MOVE_DONE: stop_entity(cinema, c->move.entity); break;
	case SK_CINEMA_EVENT_CAMERA_DONE: cinema->camera_vx = cinema->camera_vy = cinema->camera_vz = 0.0f; break;
	case SK_CINEMA_EVENT_SET_BITMAP:
	{
		SK_CINEMA_ENTITY *entity = live_entity(cinema, c->bitmap.entity);
		// Checked again because events can also come through sk_cinema_add_event, which does not
		// look at their contents.
		if(entity && c->bitmap.bitmap < SK_CINEMA_MAX_BITMAPS)
			entity->bitmap = c->bitmap.bitmap;
		break;
	}
	case SK_CINEMA_EVENT_MUSIC: play_music(cinema, c->music); break;
	default: break;
	}
}

/* The scene tick. */

static void step_entity(SK_CINEMA *cinema, SK_CINEMA_ENTITY *e)
{
	e->x += e->vx;
	e->y += e->vy;
	e->z += e->vz;
	e->angle += e->va;
	e->r += e->dr;
	e->g += e->dg;
	e->b += e->db;
	e->a += e->da;
	// Replaces the colour on every tick, even when no fade is running.
	e->color = al_map_rgba_f(e->r, e->g, e->b, e->a);
	// Only gravity brings the floor into play. With floor 200, jump -8 and gravity 1, an entity
	// leaving the floor goes to 192, 185, 179 and so on up to 164, then falls back and starts
	// over.
	if(e->gravity > 0.0f)
	{
		e->vy += e->gravity;
		if(e->y >= e->floor)
		{
			e->y = e->floor;
			e->vy = e->jump;
		}
	}
	e->tick++;
	// Runs per entity, so two view entities would advance the game twice in one tick.
	if(e->bitmap < 0 && cinema->logic_proc)
		cinema->logic_proc();
}

// Returns true when the scene has ended or a break point was passed in this tick. A break point
// does not halt anything here; the caller decides what to do. NULL counts as ended.
bool sk_process_cinema(SK_CINEMA *cinema)
{
	if(!cinema)
		return true;
	// The tick-0 events the loader ran play again from a clean stage.
	if(cinema->tick == 0)
		cinema->entity_count = 0;
	bool break_point = false;
	// The whole list is searched because it is not in tick order: an end event is stored right
	// behind its start although it is due later.
	for(int i = 0; i < cinema->event_count; i++)
	{
		if(cinema->event[i]->tick != cinema->tick)
			continue;
		sk_process_cinema_event(cinema, i);
		break_point = break_point || cinema->event[i]->break_point;
	}
	cinema->tick++;
	// Events run before the steps, which makes the counts fit: a move of 60 ticks started at tick
	// 10 steps in ticks 10 to 69, and its end at tick 70 stops it before another step.
	for(int i = 0; i < cinema->entity_count; i++)
		step_entity(cinema, &cinema->entity[i]);
	cinema->camera_x += cinema->camera_vx;
	cinema->camera_y += cinema->camera_vy;
	cinema->camera_z += cinema->camera_vz;
	return sk_cinema_ended(cinema) || break_point;
}

/* Drawing. */

static void render_view_entity(SK_CINEMA *cinema, float X, float Y, float Z)
{
	if(!cinema->render_proc || !cinema->view)
		return;
	// Projects the corners of the whole virtual display, moved to the entity's position, to get
	// the rectangle the game is drawn in.
	float left = qvf_project_x(X, Z), top = qvf_project_y(Y, Z);
	float right = qvf_project_x(X + qvf_virtual_display_width, Z);
	float bottom = qvf_project_y(Y + qvf_virtual_display_height, Z);
	// Behind the viewer the game has no size on screen.
	if(!(right > left) || !(bottom > top))
		return;
	QVF_VIEW *view = cinema->view;
	qvf_adjust_view(view, left, top, right - left, bottom - top, view->vp_x, view->vp_y, QVF_FLAG_KEEP_ASPECT);
	qvf_select_view(view);
	cinema->render_proc();
	// Gives the following entities the default view again, and the next line ends any held drawing
	// the callback may have left on.
	qvf_select_view(NULL);
	al_hold_bitmap_drawing(false);
}

static void render_image_entity(SK_CINEMA *cinema, const SK_CINEMA_ENTITY *e, float X, float Y, float Z)
{
	if(e->bitmap >= SK_CINEMA_MAX_BITMAPS)
		return;
	struct QVF_ANIMATION *animation = cinema->bitmap[e->bitmap];
	if(!animation || !animation->bitmaps || animation->bitmaps->count < 1 || !animation->bitmaps->bitmap[0])
		return;
	// The picture turns around its centre, while X and Y are its top left corner. A 100 pixel wide
	// picture at X = 40 and scale 2 gets its centre at 40 + 2 * 50 = 140.
	int hw = al_get_bitmap_width(animation->bitmaps->bitmap[0]) / 2;
	int hh = al_get_bitmap_height(animation->bitmaps->bitmap[0]) / 2;
	qvf_draw_rotated_scaled_animation(
		animation, e->color, e->tick, hw, hh, X + e->scale * hw, Y + e->scale * hh, Z, e->angle, e->scale, 0);
}

void sk_render_cinema(SK_CINEMA *cinema)
{
	if(!cinema)
		return;
	// Drawn in array order, so an entity added later covers earlier ones whatever their depth.
	for(int i = 0; i < cinema->entity_count; i++)
	{
		const SK_CINEMA_ENTITY *e = &cinema->entity[i];
		float X = e->x - cinema->camera_x, Y = e->y - cinema->camera_y, Z = e->z - cinema->camera_z;
		if(e->bitmap < 0)
			render_view_entity(cinema, X, Y, Z);
		else
			render_image_entity(cinema, e, X, Y, Z);
	}
}

int sk_cinema_add_bitmap(SK_CINEMA *, const char *)
{
	return 0;
}

void sk_cinema_remove_bitmap(SK_CINEMA *, int) {}

SK_CINEMA *sk_load_cinema(const char *)
{
	return NULL;
}

bool sk_save_cinema(SK_CINEMA *, const char *)
{
	return false;
}

// Returns true even for a script that cannot be read, which gives a scene that ends at once; false
// means the record could not be allocated. The script string must stay valid while the scene
// lives.
bool sk_start_scene(const char *script, SK_CINEMA_PROC logic, SK_CINEMA_PROC render)
{
	if(sk_cinema)
		sk_destroy_cinema(sk_cinema);
	// Stopped over the whole change, so the loader's own pause finds the timer stopped and leaves
	// it so. Unlike that pause, this one starts the timer at the end even if it was not running
	// before.
	if(qvf_timer)
		al_stop_timer(qvf_timer);
	sk_cinema = sk_load_cinema_script(script);
	if(sk_cinema)
		sk_set_cinema_view_callbacks(sk_cinema, logic, render);
	if(qvf_timer)
		al_start_timer(qvf_timer);
	return sk_cinema != NULL;
}
