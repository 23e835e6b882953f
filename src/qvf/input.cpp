// Input state: keys, typed characters, the pointer slots of mouse and touch,
// and joysticks, set by the platform's input events.
#include "qvf/input.h"

#include <string.h>

#include "qvf/qvf.h"
#include "qvf/view.h"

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

void qvf_set_mouse_xy(float x, float y)
{
	if(!qvf_display)
		return;
	al_transform_coordinates(&qvf_current_transform, &x, &y);
	al_set_mouse_xy(qvf_display, (int)x, (int)y);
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

static void set_key(int keycode, bool down)
{
	if(keycode > 0 && keycode < ALLEGRO_KEY_MAX)
		qvf_key[keycode] = down;
}

static void set_mouse_button(unsigned int button, bool down)
{
	if(button >= 1 && button <= QVF_MAX_MOUSE_BUTTONS)
		qvf_mouse_button[button - 1] = down;
}

static void mouse_button_event(const ALLEGRO_MOUSE_EVENT *mouse, bool down)
{
	QVF_TOUCH *slot = &qvf_touch[0];
	if(down)
	{
		slot->active = true;
		slot->primary = true;
	}
	else
	{
		slot->active = false;
		slot->released = true;
	}
	set_mouse_button(mouse->button, down);
	qvf_real_mouse_x = mouse->x;
	qvf_real_mouse_y = mouse->y;
	qvf_mouse_z = mouse->z;
	slot->real_x = mouse->x;
	slot->real_y = mouse->y;
}

// Touch ids without a slot (negative, or 63 and above) are ignored.
static QVF_TOUCH *touch_slot(int id)
{
	if(id < 0 || id > QVF_MAX_TOUCH_ID)
		return NULL;
	return &qvf_touch[id + 1];
}

static void touch_event(const ALLEGRO_TOUCH_EVENT *touch, int kind)
{
	QVF_TOUCH *slot = touch_slot(touch->id);
	if(!slot)
		return;
	slot->real_x = touch->x;
	slot->real_y = touch->y;
	if(kind == ALLEGRO_EVENT_TOUCH_BEGIN)
	{
		slot->active = true;
		slot->primary = touch->primary;
	}
	else if(kind != ALLEGRO_EVENT_TOUCH_MOVE)
	{
		slot->active = false;
		slot->released = true;
	}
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
		if(event->keyboard.repeat)
			set_key(event->keyboard.keycode, true);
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
