// Controller bindings: reading them each tick, making them interactively,
// keeping them in a configuration section and naming them for display.
#include "qvf/controller.h"
#include "qvf/file.h"
#include "qvf/gfx_mode.h"
#include "qvf/globals.h"
#include "qvf/input.h"
#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Turns keyboard, joystick and mouse state into per-binding states that a program can test. Data
// takes two steps each tick: the read samples the framework's global input tables into down and
// pos, and the update compares down with the previous tick to derive held, pressed and released,
// so the read must come first. Interactive binding and reading from a configuration both build a
// complete binding in a local copy and store it only on success. The same range check guards
// configuration input, polling and the display names, because binding fields are used as array
// indices. Joystick numbers can change between runs, so a stored device name is used to find the
// joystick again.
#define NAME_SIZE 256

double qvf_controller_bind_timeout = 10.0;

// Joysticks claimed by a controller read from a configuration; never cleared,
// so a second controller of the same device name claims the next such joystick.
static bool matched[QVF_MAX_JOYSTICKS];
// Each name function has its own buffer, so one controller name and one binding name can be used
// in the same print call. Two calls of the same function share a buffer, so copy the first result
// before making the second call.
static char qvf_controller_return_name[NAME_SIZE];
static char qvf_binding_return_name[NAME_SIZE];

static bool is_joystick_type(int type)
{
	return type == QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON || type == QVF_CONTROLLER_BINDING_JOYSTICK_AXIS;
}

static bool joystick_in_range(int joystick)
{
	return joystick >= 0 && joystick < QVF_MAX_JOYSTICKS;
}

// Whether every field the binding's type uses to index an input table lies
// inside that table.
static bool binding_in_range(const QVF_CONTROLLER_BINDING *b)
{
	// Only the fields that the type uses are checked: a key binding passes with a meaningless
	// joystick number. Code that indexes by joystick must therefore not rely on this check alone.
	// An unknown type is out of range, which makes read_binding report it as not down and the
	// configuration reader reject it.
	switch(b->type)
	{
	case QVF_CONTROLLER_BINDING_KEY: return b->button >= 0 && b->button < ALLEGRO_KEY_MAX;
	case QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON:
		return joystick_in_range(b->joystick) && b->button >= 0 && b->button < _AL_MAX_JOYSTICK_BUTTONS;
	case QVF_CONTROLLER_BINDING_JOYSTICK_AXIS:
		return joystick_in_range(b->joystick) && b->stick >= 0 && b->stick < _AL_MAX_JOYSTICK_STICKS && b->axis >= 0
			&& b->axis < _AL_MAX_JOYSTICK_AXES;
	// Mouse buttons count from 1, unlike the other indices, so the upper bound is inclusive here
	// and read_binding subtracts 1 before it indexes the table.
	case QVF_CONTROLLER_BINDING_MOUSE_BUTTON: return b->button >= 1 && b->button <= QVF_MAX_MOUSE_BUTTONS;
	default: return false;
	}
}

// Replaces the device name with a copy of `name`; NULL or an empty text is none.
static void set_device_name(QVF_CONTROLLER *controller, const char *name)
{
	// The old copy is freed first, so the name passed in must not point into the controller's own
	// device name.
	free(controller->device_name);
	controller->device_name = NULL;
	if(name && *name)
		controller->device_name = strdup(name);
}

QVF_CONTROLLER *qvf_create_controller(int bindings)
{
	// The binding and state arrays have a fixed size and the loops in this module trust the count
	// without checking it again, so it must stay within this limit for the controller's whole
	// life.
	if(bindings < 0 || bindings > QVF_CONTROLLER_MAX_BINDINGS)
		return NULL;
	QVF_CONTROLLER *controller = (QVF_CONTROLLER *)calloc(1, sizeof(QVF_CONTROLLER));
	if(controller)
		controller->bindings = bindings;
	return controller;
}

void qvf_destroy_controller(QVF_CONTROLLER *controller)
{
	if(!controller)
		return;
	free(controller->device_name);
	free(controller);
}

/* Reading and updating. */

// The reported position of raw axis value v: inverted, then scaled so that min,
// mid and max give -1, 0 and +1. A side without a span (a new axis binding has
// all three at 0) reports the offset from rest unscaled.
static float axis_position(const QVF_CONTROLLER_BINDING *b, float v)
{
	float pos = (b->flags & QVF_CONTROLLER_FLAG_INVERT) ? -v : v;
	if(b->flags & QVF_CONTROLLER_FLAG_RAW)
		return pos;
	// Each side of rest has its own span, so an off-centre stick still reaches both ends. Without
	// inversion and with min -0.8, mid 0.1 and max 0.9, a raw 0.5 gives 0.4 / 0.8 = 0.5 and a raw
	// -0.35 gives -0.45 / 0.9 = -0.5. Nothing is clamped: a raw 1.0 gives 1.125.
	float span = pos < b->mid ? fabsf(b->min - b->mid) : fabsf(b->mid - b->max);
	return span > 0.0f ? (pos - b->mid) / span : pos - b->mid;
}

// Down is decided on the raw value, before inversion.
static bool axis_down(const QVF_CONTROLLER_BINDING *b, float v)
{
	// With both direction flags set, a push either way counts as down; with neither, the axis is
	// never down. The comparison is strict and ignores the calibration, so exactly the threshold
	// is not yet down.
	if((b->flags & QVF_CONTROLLER_FLAG_NEGATIVE) && v < -QVF_CONTROLLER_AXIS_THRESHOLD)
		return true;
	return (b->flags & QVF_CONTROLLER_FLAG_POSITIVE) && v > QVF_CONTROLLER_AXIS_THRESHOLD;
}

// Samples the global input tables into down, and for an axis also into pos. The other types leave
// pos untouched, as does a binding that is out of range. The edge states are left to
// qvf_update_controller.
static void read_binding(const QVF_CONTROLLER_BINDING *b, QVF_CONTROLLER_STATE *state)
{
	if(!binding_in_range(b))
	{
		state->down = false;
		return;
	}
	// Key and mouse bindings reach this line with an unchecked joystick number. Falling back to
	// entry 0 keeps the address inside the table; those types never look at it.
	const ALLEGRO_JOYSTICK_STATE *joystick = &qvf_joystick_state[joystick_in_range(b->joystick) ? b->joystick : 0];
	switch(b->type)
	{
	case QVF_CONTROLLER_BINDING_KEY: state->down = qvf_key[b->button] != 0; break;
	case QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON: state->down = joystick->button[b->button] != 0; break;
	case QVF_CONTROLLER_BINDING_JOYSTICK_AXIS:
	{
		float v = joystick->stick[b->stick].axis[b->axis];
		state->pos = axis_position(b, v);
		state->down = axis_down(b, v);
		break;
	}
	case QVF_CONTROLLER_BINDING_MOUSE_BUTTON: state->down = qvf_mouse_button[b->button - 1]; break;
	}
}

void qvf_read_controller(QVF_CONTROLLER *controller)
{
	for(int i = 0; i < controller->bindings; i++)
		read_binding(&controller->binding[i], &controller->state[i]);
}

// Derives the edges from down and the previous held, so each call counts as one tick. If down
// reads 1, 1, 0, 0 over four ticks from a cleared state, pressed gives 1, 0, 0, 0 and released
// gives 0, 0, 1, 0. A second call in the same tick would already wipe a fresh press or release.
void qvf_update_controller(QVF_CONTROLLER *controller)
{
	for(int i = 0; i < controller->bindings; i++)
	{
		QVF_CONTROLLER_STATE *s = &controller->state[i];
		// The previous value must be saved before held is overwritten below, since both pressed
		// and released are decided from it.
		s->was_held = s->held;
		if(s->down)
		{
			s->pressed = !s->was_held;
			if(!s->was_held)
				s->released = false;
			s->held = true;
		}
		else
		{
			s->pressed = false;
			s->held = false;
			s->released = s->was_held;
		}
	}
}

// Clears all slots, not just those in use, and leaves the axis positions alone. An input that is
// still down at the next read and update counts as newly pressed, because held was forgotten.
void qvf_clear_controller_state(QVF_CONTROLLER *controller)
{
	for(int i = 0; i < QVF_CONTROLLER_MAX_BINDINGS; i++)
	{
		QVF_CONTROLLER_STATE *s = &controller->state[i];
		s->was_held = s->down = s->held = s->pressed = s->released = false;
	}
}

/* Binding interactively. */

static int bind_axis(const ALLEGRO_JOYSTICK_EVENT *event, int joystick, const ALLEGRO_JOYSTICK_STATE *rest,
	QVF_CONTROLLER_BINDING *binding)
{
	// The stick and axis numbers come from the event and index the rest state, so they are checked
	// before use. Without a rest state there is nothing to measure a push against.
	if(!joystick_in_range(joystick) || !rest || event->stick < 0 || event->stick >= _AL_MAX_JOYSTICK_STICKS
		|| event->axis < 0 || event->axis >= _AL_MAX_JOYSTICK_AXES)
		return QVF_CONTROLLER_EVENT_IGNORED;
	// Only a push across the threshold counts: an axis already resting beyond
	// it cannot be bound in that direction.
	float was = rest->stick[event->stick].axis[event->axis];
	// An axis resting at -1.0 that reports -0.9 is ignored, since it was already beyond the
	// negative threshold. When it reaches 0.5 it crosses the positive one and is bound in that
	// direction.
	int flags;
	if(event->pos < -QVF_CONTROLLER_AXIS_THRESHOLD && !(was < -QVF_CONTROLLER_AXIS_THRESHOLD))
		flags = QVF_CONTROLLER_FLAG_NEGATIVE;
	else if(event->pos > QVF_CONTROLLER_AXIS_THRESHOLD && !(was > QVF_CONTROLLER_AXIS_THRESHOLD))
		flags = QVF_CONTROLLER_FLAG_POSITIVE;
	else
		return QVF_CONTROLLER_EVENT_IGNORED;
	binding->type = QVF_CONTROLLER_BINDING_JOYSTICK_AXIS;
	binding->joystick = joystick;
	binding->stick = event->stick;
	binding->axis = event->axis;
	// This replaces the whole flag set, so an earlier invert or raw setting is dropped. The
	// calibration values and the sub type stay as the caller passed them in.
	binding->flags = flags;
	return QVF_CONTROLLER_EVENT_BOUND;
}

// Writes to the binding only when it returns bound, so the caller can pass the same structure for
// event after event. Fields that the new type does not use keep their old values.
int qvf_controller_event_binding(
	const ALLEGRO_EVENT *event, int joystick, const ALLEGRO_JOYSTICK_STATE *rest, QVF_CONTROLLER_BINDING *binding)
{
	switch(event->type)
	{
	case ALLEGRO_EVENT_JOYSTICK_AXIS: return bind_axis(&event->joystick, joystick, rest, binding);
	case ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN:
		if(!joystick_in_range(joystick) || event->joystick.button < 0
			|| event->joystick.button >= _AL_MAX_JOYSTICK_BUTTONS)
			return QVF_CONTROLLER_EVENT_IGNORED;
		binding->type = QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON;
		binding->joystick = joystick;
		// The stick is kept for the record only; reading a joystick button uses just the joystick
		// and button numbers.
		binding->stick = event->joystick.stick;
		binding->button = event->joystick.button;
		return QVF_CONTROLLER_EVENT_BOUND;
	case ALLEGRO_EVENT_KEY_DOWN:
		// Escape is tested before the general key case, so it always cancels and cannot be bound
		// here.
		if(event->keyboard.keycode == ALLEGRO_KEY_ESCAPE)
			return QVF_CONTROLLER_EVENT_CANCEL;
		// Key code 0 is refused although binding_in_range accepts it: it is what a newly created
		// controller holds, not a key the player can choose.
		if(event->keyboard.keycode <= 0 || event->keyboard.keycode >= ALLEGRO_KEY_MAX)
			return QVF_CONTROLLER_EVENT_IGNORED;
		binding->type = QVF_CONTROLLER_BINDING_KEY;
		binding->button = event->keyboard.keycode;
		return QVF_CONTROLLER_EVENT_BOUND;
	case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
		if(event->mouse.button < 1 || event->mouse.button > QVF_MAX_MOUSE_BUTTONS)
			return QVF_CONTROLLER_EVENT_IGNORED;
		binding->type = QVF_CONTROLLER_BINDING_MOUSE_BUTTON;
		binding->button = (int)event->mouse.button;
		return QVF_CONTROLLER_EVENT_BOUND;
	case ALLEGRO_EVENT_DISPLAY_CLOSE: return QVF_CONTROLLER_EVENT_CANCEL;
	default: return QVF_CONTROLLER_EVENT_IGNORED;
	}
}

// The devices the framework installed, and the window so that closing it
// cancels. The joystick table and states are refreshed first: the states are
// the rest positions that an axis must be pushed away from.
static void register_binding_sources(ALLEGRO_EVENT_QUEUE *queue)
{
	// Each source is registered only if its device was installed, because Allegro has no event
	// source to offer for a driver that is not.
	if(qvf_flags & QVF_FLAG_KEYBOARD)
		al_register_event_source(queue, al_get_keyboard_event_source());
	if(qvf_flags & QVF_FLAG_MOUSE)
		al_register_event_source(queue, al_get_mouse_event_source());
	if(qvf_flags & QVF_FLAG_JOYSTICK)
	{
		al_register_event_source(queue, al_get_joystick_event_source());
		int count = al_get_num_joysticks();
		for(int i = 0; i < count && i < QVF_MAX_JOYSTICKS; i++)
		{
			qvf_joystick[i] = al_get_joystick(i);
			if(qvf_joystick[i])
				al_get_joystick_state(qvf_joystick[i], &qvf_joystick_state[i]);
		}
	}
	if(qvf_display)
		al_register_event_source(queue, al_get_display_event_source(qvf_display));
}

// Gives the index into the joystick tables for a joystick event and -1 for other events, which the
// caller turns into a missing rest state.
static int event_joystick(const ALLEGRO_EVENT *event)
{
	switch(event->type)
	{
	case ALLEGRO_EVENT_JOYSTICK_AXIS:
	case ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN:
	case ALLEGRO_EVENT_JOYSTICK_BUTTON_UP: return qvf_get_joystick_number(event->joystick.id);
	default: return -1;
	}
}

// Bindings made all on one joystick belong to that device: name the
// controller after it so that the gamepad is found again on the next start.
static void name_device_after_joystick(QVF_CONTROLLER *controller)
{
	const QVF_CONTROLLER_BINDING *first = &controller->binding[0];
	if(controller->bindings < 1 || !is_joystick_type(first->type) || !joystick_in_range(first->joystick))
		return;
	// One key, mouse button or other joystick among the bindings ends the search and leaves the
	// device name as it was. With three bindings, two on joystick 1 and the third still a key,
	// nothing is named; once the third is bound to joystick 1 as well, the name is set.
	for(int i = 1; i < controller->bindings; i++)
	{
		const QVF_CONTROLLER_BINDING *b = &controller->binding[i];
		if(!is_joystick_type(b->type) || b->joystick != first->joystick)
			return;
	}
	if(qvf_joystick[first->joystick])
		set_device_name(controller, al_get_joystick_name(qvf_joystick[first->joystick]));
}

int qvf_bind_controller(QVF_CONTROLLER *controller, int binding)
{
	if(binding < 0 || binding >= controller->bindings)
		return 0;
	// A queue of its own receives only events that occur after registration, so input from before
	// the call cannot be bound by accident.
	ALLEGRO_EVENT_QUEUE *queue = al_create_event_queue();
	if(!queue)
		return 0;
	register_binding_sources(queue);
	ALLEGRO_TIMEOUT timeout;
	// The deadline is set once, before the loop, so ignored events such as small stick movements
	// do not prolong the wait.
	al_init_timeout(&timeout, qvf_controller_bind_timeout);
	// Works on a copy, so a cancelled or timed-out attempt leaves the binding untouched, and a
	// successful one keeps the fields that the event does not set.
	QVF_CONTROLLER_BINDING made = controller->binding[binding];
	int result = QVF_CONTROLLER_EVENT_IGNORED;
	ALLEGRO_EVENT event;
	while(result == QVF_CONTROLLER_EVENT_IGNORED && al_wait_for_event_until(queue, &event, &timeout))
	{
		int joystick = event_joystick(&event);
		result =
			qvf_controller_event_binding(&event, joystick, joystick >= 0 ? &qvf_joystick_state[joystick] : NULL, &made);
	}
	al_destroy_event_queue(queue);
	// A timeout leaves the result at ignored, so it ends here together with a cancel.
	if(result != QVF_CONTROLLER_EVENT_BOUND)
		return 0;
	// The new binding must be stored before the device is named, since the naming looks at all of
	// the controller's bindings.
	controller->binding[binding] = made;
	name_device_after_joystick(controller);
	return 1;
}

/* The configuration section. */

static void set_int(ALLEGRO_CONFIG *config, const char *section, const char *key, int value)
{
	char text[32];
	snprintf(text, sizeof(text), "%d", value);
	al_set_config_value(config, section, key, text);
}

static void set_float(ALLEGRO_CONFIG *config, const char *section, const char *key, float value)
{
	char text[512];
	qvf_format_float(text, sizeof(text), value);
	al_set_config_value(config, section, key, text);
}

void qvf_write_controller_config(ALLEGRO_CONFIG *config, const char *section, QVF_CONTROLLER *controller)
{
	char key[64];
	al_set_config_value(config, section, "Device Name", controller->device_name ? controller->device_name : "");
	for(int i = 0; i < controller->bindings; i++)
	{
		const QVF_CONTROLLER_BINDING *b = &controller->binding[i];
		const struct
		{
			const char *name;
			int value;
		} fields[] = { { "Type", b->type }, { "SubType", b->sub_type }, { "Joystick", b->joystick },
			{ "Button", b->button }, { "Stick", b->stick }, { "Axis", b->axis }, { "Flags", b->flags } };
		// All seven integer fields are written whatever the type, because read_binding_config
		// fails if any of them is missing. The key names must match the ones it asks for, for
		// example "Binding 0 Type".
		for(const auto &field : fields)
		{
			snprintf(key, sizeof(key), "Binding %d %s", i, field.name);
			set_int(config, section, key, field.value);
		}
		// The calibration belongs to axes only; the reader asks for these three keys under the
		// same condition.
		if(b->type != QVF_CONTROLLER_BINDING_JOYSTICK_AXIS)
			continue;
		const struct
		{
			const char *name;
			float value;
		} calibration[] = { { "Min", b->min }, { "Mid", b->mid }, { "Max", b->max } };
		for(const auto &field : calibration)
		{
			snprintf(key, sizeof(key), "Binding %d %s", i, field.name);
			set_float(config, section, key, field.value);
		}
	}
}

static bool get_int(ALLEGRO_CONFIG *config, const char *section, int binding, const char *name, int *value)
{
	char key[64];
	snprintf(key, sizeof(key), "Binding %d %s", binding, name);
	const char *text = al_get_config_value(config, section, key);
	if(!text)
		return false;
	*value = qvf_atoi(text);
	return true;
}

static bool get_float(ALLEGRO_CONFIG *config, const char *section, int binding, const char *name, float *value)
{
	char key[64];
	snprintf(key, sizeof(key), "Binding %d %s", binding, name);
	const char *text = al_get_config_value(config, section, key);
	if(!text)
		return false;
	*value = (float)qvf_atof(text);
	// An infinite or not-a-number calibration value would spoil every position computed from it,
	// so it is treated like a missing key. The output has already been written by then, which does
	// no harm because the caller passes a local copy.
	return isfinite(*value);
}

// One binding's keys; false when one is missing or a value is out of range,
// leaving the binding as it was.
static bool read_binding_config(ALLEGRO_CONFIG *config, const char *section, int i, QVF_CONTROLLER_BINDING *binding)
{
	QVF_CONTROLLER_BINDING b = *binding;
	if(!get_int(config, section, i, "Type", &b.type) || !get_int(config, section, i, "SubType", &b.sub_type)
		|| !get_int(config, section, i, "Joystick", &b.joystick) || !get_int(config, section, i, "Button", &b.button)
		|| !get_int(config, section, i, "Stick", &b.stick) || !get_int(config, section, i, "Axis", &b.axis)
		|| !get_int(config, section, i, "Flags", &b.flags))
		return false;
	if(b.type == QVF_CONTROLLER_BINDING_JOYSTICK_AXIS
		&& (!get_float(config, section, i, "Min", &b.min) || !get_float(config, section, i, "Mid", &b.mid)
			|| !get_float(config, section, i, "Max", &b.max)))
		return false;
	// The checks run on the parsed copy before it is stored, so numbers from an edited file cannot
	// become indices outside the input tables. Flags and sub type are not checked, as they index
	// nothing.
	if(!binding_in_range(&b))
		return false;
	*binding = b;
	return true;
}

// Finds the controller's device among the installed joysticks, whatever their
// numbering is this time, and moves every binding onto it.
static void find_device(QVF_CONTROLLER *controller)
{
	const char *names[QVF_MAX_JOYSTICKS] = { NULL };
	if(!controller->device_name || !al_is_joystick_installed())
		return;
	for(int i = 0; i < QVF_MAX_JOYSTICKS; i++)
		names[i] = qvf_joystick[i] ? al_get_joystick_name(qvf_joystick[i]) : NULL;
	// With two pads of the same name, the first controller read claims the lower index and the
	// second the next one. If no unclaimed joystick matches, the bindings keep the joystick
	// numbers from the configuration.
	int joystick = qvf_match_controller_joystick(controller->device_name, names, QVF_MAX_JOYSTICKS, matched);
	if(joystick < 0)
		return;
	// Key and mouse bindings get the number too, which has no effect because reading them ignores
	// it.
	for(int i = 0; i < controller->bindings; i++)
		controller->binding[i].joystick = joystick;
}

int qvf_read_controller_config(ALLEGRO_CONFIG *config, const char *section, QVF_CONTROLLER *controller)
{
	// The device name is replaced before the bindings are read, so it changes even when the call
	// then returns 0.
	set_device_name(controller, al_get_config_value(config, section, "Device Name"));
	for(int i = 0; i < controller->bindings; i++)
	{
		if(!read_binding_config(config, section, i, &controller->binding[i]))
			return 0;
	}
	// The device is searched for only after every binding was read, so a failed read claims no
	// joystick. An absent device is not an error: the call still returns 1.
	find_device(controller);
	return 1;
}

int qvf_match_controller_joystick(const char *device_name, const char *const *names, int count, bool *matched_flags)
{
	for(int i = 0; i < count; i++)
	{
		// The null test comes first because empty joystick slots have no name to compare. Names
		// must match exactly, including upper and lower case.
		if(names[i] && !matched_flags[i] && strcmp(names[i], device_name) == 0)
		{
			matched_flags[i] = true;
			return i;
		}
	}
	return -1;
}

/* Names for display. */

static const char *or_unknown(const char *text)
{
	return text ? text : "???";
}

static bool joystick_present(int joystick)
{
	// The range test must come first, as it guards the table access after it.
	return joystick_in_range(joystick) && qvf_joystick[joystick];
}

// Names the device behind a binding, with the joystick number added so that two pads of the same
// model can be told apart. The text is empty for a binding number out of range or an unknown type.
const char *qvf_get_controller_name(QVF_CONTROLLER *controller, int binding)
{
	char *name = qvf_controller_return_name;
	name[0] = '\0';
	if(binding < 0 || binding >= controller->bindings)
		return name;
	const QVF_CONTROLLER_BINDING *b = &controller->binding[binding];
	switch(b->type)
	{
	case QVF_CONTROLLER_BINDING_KEY: snprintf(name, NAME_SIZE, "Keyboard"); break;
	case QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON:
	case QVF_CONTROLLER_BINDING_JOYSTICK_AXIS:
		if(joystick_present(b->joystick))
			snprintf(
				name, NAME_SIZE, "%s (%d)", or_unknown(al_get_joystick_name(qvf_joystick[b->joystick])), b->joystick);
		else
			snprintf(name, NAME_SIZE, "N/A");
		break;
	case QVF_CONTROLLER_BINDING_MOUSE_BUTTON: snprintf(name, NAME_SIZE, "Mouse"); break;
	}
	return name;
}

// Writes nothing when it has no name to give, for example for a key without an installed keyboard.
// The caller must pass an emptied buffer and supply the fallback text.
static void name_binding(const QVF_CONTROLLER_BINDING *b, char *name)
{
	ALLEGRO_JOYSTICK *joystick = joystick_present(b->joystick) ? qvf_joystick[b->joystick] : NULL;
	switch(b->type)
	{
	case QVF_CONTROLLER_BINDING_KEY:
		// The key names come from the keyboard driver.
		if(al_is_keyboard_installed() && binding_in_range(b))
			snprintf(name, NAME_SIZE, "%s", al_keycode_to_name(b->button));
		break;
	case QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON:
		if(!joystick)
			snprintf(name, NAME_SIZE, "N/A");
		else
			snprintf(name, NAME_SIZE, "%s",
				binding_in_range(b) ? or_unknown(al_get_joystick_button_name(joystick, b->button)) : "???");
		break;
	case QVF_CONTROLLER_BINDING_JOYSTICK_AXIS:
		if(!joystick)
			snprintf(name, NAME_SIZE, "N/A");
		else
		{
			// The stick and axis numbers are checked before Allegro is asked for their names. The
			// suffix is a minus sign if the negative flag is set and otherwise a plus sign, with
			// "(I)" after it when the position is inverted.
			bool valid = binding_in_range(b);
			snprintf(name, NAME_SIZE, "%s %s%s%s",
				valid ? or_unknown(al_get_joystick_stick_name(joystick, b->stick)) : "???",
				valid ? or_unknown(al_get_joystick_axis_name(joystick, b->stick, b->axis)) : "???",
				(b->flags & QVF_CONTROLLER_FLAG_NEGATIVE) ? "-" : "+",
				(b->flags & QVF_CONTROLLER_FLAG_INVERT) ? "(I)" : "");
		}
		break;
	case QVF_CONTROLLER_BINDING_MOUSE_BUTTON: snprintf(name, NAME_SIZE, "Button %d", b->button); break;
	}
}

const char *qvf_get_controller_binding_name(QVF_CONTROLLER *controller, int binding)
{
	char *name = qvf_binding_return_name;
	name[0] = '\0';
	if(binding >= 0 && binding < controller->bindings)
		name_binding(&controller->binding[binding], name);
	// An empty or all-blank name would show nothing.
	const char *p = name;
	// The cast is needed because isspace is undefined for negative values, which bytes of a
	// non-ASCII name can be where char is signed.
	while(isspace((unsigned char)*p))
		p++;
	if(!*p)
		snprintf(name, NAME_SIZE, "Unknown");
	return name;
}
