// Controller bindings: a fixed number of abstract inputs (bindings, numbered
// from 0, each meaning what the program decides) mapped onto keyboard keys,
// joystick buttons, joystick axis directions and mouse buttons; read each tick
// into held, pressed and released states, made interactively, and kept in a
// configuration section with the joystick device's name so that the same
// gamepad is found again on the next start. A toolkit module: the game does
// not use it.
//
// Order of calls: create a controller of n bindings; bind each one, from a
// saved configuration (qvf_read_controller_config) or by asking the player
// (qvf_bind_controller); then each tick call qvf_read_controller and
// qvf_update_controller and look at state[i].held, .pressed, .released and,
// for axes, .pos. qvf_bind_controller waits for the player to press something;
// Escape or closing the window cancels, and it gives up after
// qvf_controller_bind_timeout seconds. Destroy the controller at the end.
//
// Configuration: a section of an INI configuration (for example qvf_config,
// saved as "settings.ini") with the keys "Device Name" and "Binding N Type",
// "SubType", "Joystick", "Button", "Stick", "Axis", "Flags" (and "Min", "Mid",
// "Max" for axes). On reading, the bindings move to the first installed
// joystick of that device name not yet claimed by another controller. The
// reader returns 0 at the first missing or out-of-range binding; binding
// returns 0 when cancelled or timed out; creating returns NULL for a count out
// of range.
//
// Example, jump on a key or a pad button chosen by the player:
//
//     QVF_CONTROLLER *pad = qvf_create_controller(1);
//     if(!qvf_read_controller_config(qvf_config, "Controls", pad))
//         qvf_bind_controller(pad, 0);
//     ... each tick:
//     qvf_read_controller(pad);
//     qvf_update_controller(pad);
//     if(pad->state[0].pressed)
//         jump();
//     ... when leaving:
//     qvf_write_controller_config(qvf_config, "Controls", pad);
//     qvf_destroy_controller(pad);
#ifndef QVF_CONTROLLER_H
#define QVF_CONTROLLER_H

#include <allegro5/allegro.h>

#define QVF_CONTROLLER_MAX_BINDINGS 32

// Binding types.
#define QVF_CONTROLLER_BINDING_KEY             0
#define QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON 1
#define QVF_CONTROLLER_BINDING_JOYSTICK_AXIS   2
#define QVF_CONTROLLER_BINDING_MOUSE_BUTTON    3

// Binding flags.
#define QVF_CONTROLLER_FLAG_NEGATIVE 1  // an axis is down below -0.3
#define QVF_CONTROLLER_FLAG_POSITIVE 2  // an axis is down above +0.3
#define QVF_CONTROLLER_FLAG_INVERT   8  // the reported position is negated
#define QVF_CONTROLLER_FLAG_RAW      16 // the reported position is not normalised

// How far an axis must be pushed from rest to count as down, or to bind.
#define QVF_CONTROLLER_AXIS_THRESHOLD 0.3f

typedef struct QVF_CONTROLLER_BINDING
{
	int type;
	int sub_type; // stored and saved, not interpreted
	int button;   // key code, joystick button or mouse button (1 is the primary)
	int joystick; // index into qvf_joystick
	int stick, axis;
	float min, mid, max; // the axis calibration: raw values at both ends and at rest
	int flags;
} QVF_CONTROLLER_BINDING;

typedef struct QVF_CONTROLLER_STATE
{
	float pos;     // axis position after inversion and normalisation
	bool was_held; // held before the last update
	bool down;     // found by the last read
	bool held;     // down after the last update
	bool pressed;  // became down at the last update
	bool released; // stopped being down at the last update
} QVF_CONTROLLER_STATE;

typedef struct QVF_CONTROLLER
{
	QVF_CONTROLLER_BINDING binding[QVF_CONTROLLER_MAX_BINDINGS];
	QVF_CONTROLLER_STATE state[QVF_CONTROLLER_MAX_BINDINGS];
	int bindings;
	char *device_name; // the controller's own copy; NULL for none
} QVF_CONTROLLER;

// How long qvf_bind_controller waits for an input before it gives up, in
// seconds (10 unless the program sets another).
extern double qvf_controller_bind_timeout;

// A controller of `bindings` (0 to 32) key bindings for key code 0; NULL when
// the count is out of range or memory runs out.
QVF_CONTROLLER *qvf_create_controller(int bindings);
void qvf_destroy_controller(QVF_CONTROLLER *controller);

// Each tick: read, then update, then look at the states.
void qvf_read_controller(QVF_CONTROLLER *controller);
void qvf_update_controller(QVF_CONTROLLER *controller);
void qvf_clear_controller_state(QVF_CONTROLLER *controller);

// Waits for a key, a joystick button or axis push or a mouse button and stores
// it in binding `binding`: 1 when bound; 0 when the player pressed Escape or
// closed the window, nothing came within qvf_controller_bind_timeout, the
// binding number is out of range or the event queue cannot be created.
int qvf_bind_controller(QVF_CONTROLLER *controller, int binding);

// The "Device Name" and "Binding %d ..." keys of `section`. The reader returns 1
// when every binding was found with values in range, else 0 at the first
// missing or out-of-range one (the bindings before it are changed).
void qvf_write_controller_config(ALLEGRO_CONFIG *config, const char *section, QVF_CONTROLLER *controller);
int qvf_read_controller_config(ALLEGRO_CONFIG *config, const char *section, QVF_CONTROLLER *controller);

// Texts for display, each in its own buffer overwritten by the next call.
const char *qvf_get_controller_name(QVF_CONTROLLER *controller, int binding);
const char *qvf_get_controller_binding_name(QVF_CONTROLLER *controller, int binding);

// What one event means to a binding being made, given the event's joystick
// number (-1 if none) and that joystick's state from before the binding began
// (NULL if none): QVF_CONTROLLER_EVENT_BOUND with `binding` filled in,
// QVF_CONTROLLER_EVENT_CANCEL, or QVF_CONTROLLER_EVENT_IGNORED (keep waiting).
#define QVF_CONTROLLER_EVENT_IGNORED 0
#define QVF_CONTROLLER_EVENT_BOUND   1
#define QVF_CONTROLLER_EVENT_CANCEL  (-1)
int qvf_controller_event_binding(
	const ALLEGRO_EVENT *event, int joystick, const ALLEGRO_JOYSTICK_STATE *rest, QVF_CONTROLLER_BINDING *binding);

// The first of `count` joysticks named `names` whose name equals `device_name`
// and that `matched` does not mark yet; it is marked and its index returned,
// -1 when there is none.
int qvf_match_controller_joystick(const char *device_name, const char *const *names, int count, bool *matched);

#endif
