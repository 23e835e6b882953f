// Input state: keys, typed characters, the pointer slots of mouse and touch,
// and joysticks, set by the platform's input events.
#include "qvf/input.h"

#include <string.h>

#include "qvf/globals.h"

QVF_TOUCH qvf_touch[QVF_MAX_TOUCHES];
bool qvf_key[ALLEGRO_KEY_MAX];
int qvf_key_buffer[QVF_KEY_BUFFER_SIZE];
int qvf_key_buffer_keys = 0;
int qvf_real_mouse_x = 0, qvf_real_mouse_y = 0;
int qvf_mouse_z = 0;
float qvf_mouse_x = 0.0f, qvf_mouse_y = 0.0f;
bool qvf_mouse_button[QVF_MAX_MOUSE_BUTTONS];
bool qvf_mouse_hidden = false;
bool qvf_mouse_moved = false;
int qvf_mouse_dx = 0, qvf_mouse_dy = 0, qvf_mouse_dz = 0;
ALLEGRO_JOYSTICK_STATE qvf_joystick_state[QVF_MAX_JOYSTICKS];

ALLEGRO_JOYSTICK *qvf_joystick[QVF_MAX_JOYSTICKS];

static int joysticks = 0;

bool qvf_take_escape_or_back(void)
{
	bool down = qvf_key[ALLEGRO_KEY_ESCAPE] || qvf_key[ALLEGRO_KEY_BACK];
	qvf_key[ALLEGRO_KEY_ESCAPE] = false;
	qvf_key[ALLEGRO_KEY_BACK] = false;
	return down;
}

// A press and its release can both arrive between two ticks. So that every
// tick-reading procedure still sees such a press once, a release that comes
// before any tick has seen the press is held back: the key, button or slot
// stays down for the coming tick, and the release is applied right after that
// tick's logic (qvf_finish_input_tick).
typedef struct HELD_RELEASE
{
	bool unseen;      // pressed since the last tick
	bool release_due; // released before a tick saw the press
} HELD_RELEASE;

static HELD_RELEASE key_held[ALLEGRO_KEY_MAX], button_held[QVF_MAX_MOUSE_BUTTONS], slot_held[QVF_MAX_TOUCHES];
// A press of any key, button or pointer has come since the last tick; a
// release has taken effect since then (or right after it, held back).
static bool press_unseen = false, release_unseen = false;

/* Typed characters: oldest first. */

bool qvf_add_key(int character)
{
	if(qvf_key_buffer_keys < 0)
		qvf_key_buffer_keys = 0;
	if(qvf_key_buffer_keys >= QVF_KEY_BUFFER_SIZE)
		return false;
	qvf_key_buffer[qvf_key_buffer_keys++] = character;
	return true;
}

int qvf_read_key(int flags)
{
	if(qvf_key_buffer_keys <= 0 || qvf_key_buffer_keys > QVF_KEY_BUFFER_SIZE)
	{
		qvf_key_buffer_keys = 0;
		return 0;
	}
	int character = qvf_key_buffer[0];
	qvf_key_buffer_keys--;
	memmove(qvf_key_buffer, qvf_key_buffer + 1, qvf_key_buffer_keys * sizeof(qvf_key_buffer[0]));
	if(flags & 1)
	{
		if(character >= 'A' && character <= 'Z')
			character += 'a' - 'A';
	}
	else if(flags & 2)
	{
		if(character >= 'a' && character <= 'z')
			character -= 'a' - 'A';
	}
	return character;
}

void qvf_clear_keys(void)
{
	qvf_key_buffer_keys = 0;
}

bool qvf_key_pressed(void)
{
	return qvf_key_buffer_keys > 0;
}

/* Pointers and joysticks. */

void qvf_clear_touch_data(void)
{
	for(int i = 0; i < QVF_MAX_TOUCHES; i++)
	{
		qvf_touch[i].active = false;
		qvf_touch[i].released = false;
		slot_held[i] = HELD_RELEASE{};
	}
}

bool qvf_get_mouse_mickeys(int *dx, int *dy, int *dz)
{
	if(!qvf_mouse_moved)
		return false;
	if(dx)
	{
		*dx = (int)(qvf_mouse_dx - qvf_mouse_x);
		qvf_mouse_dx = (int)qvf_mouse_x;
	}
	if(dy)
	{
		*dy = (int)(qvf_mouse_dy - qvf_mouse_y);
		qvf_mouse_dy = (int)qvf_mouse_y;
	}
	if(dz)
	{
		*dz = qvf_mouse_dz - qvf_mouse_z;
		qvf_mouse_dz = qvf_mouse_z;
	}
	qvf_mouse_moved = false;
	return true;
}

void qvf_collect_joysticks(bool installed)
{
	joysticks = 0;
	if(!installed)
		return;
	int count = al_get_num_joysticks();
	for(int i = 0; i < count && i < QVF_MAX_JOYSTICKS; i++)
		qvf_joystick[joysticks++] = al_get_joystick(i);
}

void qvf_forget_joysticks(void)
{
	joysticks = 0;
	memset(qvf_joystick, 0, sizeof(qvf_joystick));
}

int qvf_get_joystick_number(ALLEGRO_JOYSTICK *joystick)
{
	if(!joystick)
		return -1;
	for(int i = 0; i < joysticks && i < QVF_MAX_JOYSTICKS; i++)
	{
		if(qvf_joystick[i] == joystick)
			return i;
	}
	return -1;
}

/* Input events. */

// Records a press as not yet seen by a tick, or answers whether a release must
// wait for the coming tick (then marking it due).
static void press(HELD_RELEASE *held)
{
	press_unseen = true;
	held->unseen = true;
	held->release_due = false;
}

static bool release_waits(HELD_RELEASE *held)
{
	if(!held->unseen)
	{
		release_unseen = true;
		return false;
	}
	held->release_due = true;
	return true;
}

// After a tick: whether a held-back release is due now; the press counts as seen.
static bool finish_tick(HELD_RELEASE *held)
{
	bool due = held->release_due;
	*held = HELD_RELEASE{};
	release_unseen = release_unseen || due;
	return due;
}

static void set_key(int keycode, bool down)
{
	if(keycode <= 0 || keycode >= ALLEGRO_KEY_MAX)
		return;
	if(down)
	{
		press(&key_held[keycode]);
		qvf_key[keycode] = true;
	}
	else if(!release_waits(&key_held[keycode]))
		qvf_key[keycode] = false;
}

static void set_mouse_button(unsigned int button, bool down)
{
	if(button < 1 || button > QVF_MAX_MOUSE_BUTTONS)
		return;
	int b = button - 1;
	if(down)
	{
		press(&button_held[b]);
		qvf_mouse_button[b] = true;
	}
	else if(!release_waits(&button_held[b]))
		qvf_mouse_button[b] = false;
}

// A pointer slot goes down, or up (active cleared, released set) unless its
// press is still unseen.
static void set_slot(int index, bool down)
{
	QVF_TOUCH *slot = &qvf_touch[index];
	if(down)
	{
		press(&slot_held[index]);
		slot->active = true;
	}
	else if(!release_waits(&slot_held[index]))
	{
		slot->active = false;
		slot->released = true;
	}
}

static void mouse_button_event(const ALLEGRO_MOUSE_EVENT *mouse, bool down)
{
	QVF_TOUCH *slot = &qvf_touch[0];
	set_slot(0, down);
	if(down)
		slot->primary = true;
	set_mouse_button(mouse->button, down);
	qvf_real_mouse_x = mouse->x;
	qvf_real_mouse_y = mouse->y;
	qvf_mouse_z = mouse->z;
	slot->real_x = mouse->x;
	slot->real_y = mouse->y;
}

// Touch ids without a slot (negative, or 63 and above) are ignored.
static void touch_event(const ALLEGRO_TOUCH_EVENT *touch, int kind)
{
	if(touch->id < 0 || touch->id > QVF_MAX_TOUCH_ID)
		return;
	int index = touch->id + 1;
	QVF_TOUCH *slot = &qvf_touch[index];
	slot->real_x = touch->x;
	slot->real_y = touch->y;
	if(kind == ALLEGRO_EVENT_TOUCH_BEGIN)
	{
		set_slot(index, true);
		slot->primary = touch->primary;
	}
	else if(kind != ALLEGRO_EVENT_TOUCH_MOVE)
		set_slot(index, false);
}

static void joystick_event(ALLEGRO_JOYSTICK *joystick)
{
	int index = qvf_get_joystick_number(joystick);
	if(index >= 0)
		al_get_joystick_state(joystick, &qvf_joystick_state[index]);
}

bool qvf_handle_input_event(const ALLEGRO_EVENT *event)
{
	switch(event->type)
	{
	case ALLEGRO_EVENT_JOYSTICK_AXIS:
	case ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN:
	case ALLEGRO_EVENT_JOYSTICK_BUTTON_UP: joystick_event(event->joystick.id); break;
	case ALLEGRO_EVENT_KEY_DOWN: set_key(event->keyboard.keycode, true); break;
	case ALLEGRO_EVENT_KEY_CHAR:
		if(event->keyboard.unichar != -1 && qvf_key_buffer_keys < QVF_KEY_BUFFER_SIZE)
			qvf_add_key(event->keyboard.unichar);
		// A repeat sets the key again for readers that cleared it; unlike a
		// press it is not held back past a release.
		if(event->keyboard.repeat && event->keyboard.keycode > 0 && event->keyboard.keycode < ALLEGRO_KEY_MAX)
			qvf_key[event->keyboard.keycode] = true;
		break;
	case ALLEGRO_EVENT_KEY_UP: set_key(event->keyboard.keycode, false); break;
	case ALLEGRO_EVENT_MOUSE_AXES:
		qvf_real_mouse_x = event->mouse.x;
		qvf_real_mouse_y = event->mouse.y;
		qvf_mouse_z = event->mouse.z;
		if(qvf_touch[0].active)
		{
			qvf_touch[0].real_x = event->mouse.x;
			qvf_touch[0].real_y = event->mouse.y;
		}
		qvf_mouse_moved = true;
		break;
	case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN: mouse_button_event(&event->mouse, true); break;
	case ALLEGRO_EVENT_MOUSE_BUTTON_UP: mouse_button_event(&event->mouse, false); break;
	case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY: qvf_mouse_hidden = false; break;
	case ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY: qvf_mouse_hidden = true; break;
	case ALLEGRO_EVENT_MOUSE_WARPED:
		qvf_real_mouse_x = event->mouse.x;
		qvf_real_mouse_y = event->mouse.y;
		if(qvf_touch[0].active)
		{
			qvf_touch[0].real_x = event->mouse.x;
			qvf_touch[0].real_y = event->mouse.y;
		}
		break;
	case ALLEGRO_EVENT_TOUCH_BEGIN:
	case ALLEGRO_EVENT_TOUCH_END:
	case ALLEGRO_EVENT_TOUCH_CANCEL:
	case ALLEGRO_EVENT_TOUCH_MOVE: touch_event(&event->touch, event->type); break;
	default: return false;
	}
	return true;
}

void qvf_finish_input_tick(void)
{
	press_unseen = release_unseen = false;
	for(int k = 0; k < ALLEGRO_KEY_MAX; k++)
		if(finish_tick(&key_held[k]))
			qvf_key[k] = false;
	for(int b = 0; b < QVF_MAX_MOUSE_BUTTONS; b++)
		if(finish_tick(&button_held[b]))
			qvf_mouse_button[b] = false;
	for(int i = 0; i < QVF_MAX_TOUCHES; i++)
	{
		if(finish_tick(&slot_held[i]))
		{
			qvf_touch[i].active = false;
			qvf_touch[i].released = true;
		}
	}
}

void qvf_reset_input(void)
{
	press_unseen = release_unseen = false;
	memset(key_held, 0, sizeof(key_held));
	memset(button_held, 0, sizeof(button_held));
	memset(slot_held, 0, sizeof(slot_held));
}

bool qvf_is_input_event(const ALLEGRO_EVENT *event)
{
	switch(event->type)
	{
	case ALLEGRO_EVENT_JOYSTICK_AXIS:
	case ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN:
	case ALLEGRO_EVENT_JOYSTICK_BUTTON_UP:
	case ALLEGRO_EVENT_KEY_DOWN:
	case ALLEGRO_EVENT_KEY_CHAR:
	case ALLEGRO_EVENT_KEY_UP:
	case ALLEGRO_EVENT_MOUSE_AXES:
	case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
	case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
	case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY:
	case ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY:
	case ALLEGRO_EVENT_MOUSE_WARPED:
	case ALLEGRO_EVENT_TOUCH_BEGIN:
	case ALLEGRO_EVENT_TOUCH_END:
	case ALLEGRO_EVENT_TOUCH_CANCEL:
	case ALLEGRO_EVENT_TOUCH_MOVE: return true;
	default: return false;
	}
}

bool qvf_input_event_waits(const ALLEGRO_EVENT *event)
{
	if(!qvf_is_input_event(event))
		return false;
	switch(event->type)
	{
	case ALLEGRO_EVENT_KEY_DOWN:
	case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
	case ALLEGRO_EVENT_TOUCH_BEGIN: return press_unseen || release_unseen;
	case ALLEGRO_EVENT_KEY_CHAR:
	case ALLEGRO_EVENT_KEY_UP:
	case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
	case ALLEGRO_EVENT_TOUCH_END:
	case ALLEGRO_EVENT_TOUCH_CANCEL: return false;
	default: return press_unseen;
	}
}
