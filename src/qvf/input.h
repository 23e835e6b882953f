// Input state: the keys held, the typed characters, the pointer slots of the
// mouse and touches, and the joysticks, all set by the platform's input
// events as the framework's event handler passes them on.
#ifndef QVF_INPUT_H
#define QVF_INPUT_H

#include <allegro5/allegro.h>
#include <stdbool.h>

#define QVF_MAX_TOUCHES       64
#define QVF_MAX_JOYSTICKS     16
#define QVF_MAX_MOUSE_BUTTONS 16
#define QVF_KEY_BUFFER_SIZE   256
#define QVF_MAX_TOUCH_ID      62 // touch ids 0 to 62 have slots 1 to 63

// One pointer slot: slot 0 is the mouse, slot id + 1 the touch of that id.
typedef struct QVF_TOUCH
{
	bool active;
	bool released;
	float real_x, real_y;
	float x, y;
	bool primary;
} QVF_TOUCH;

extern QVF_TOUCH qvf_touch[QVF_MAX_TOUCHES];
extern bool qvf_key[ALLEGRO_KEY_MAX];
extern int qvf_key_buffer[QVF_KEY_BUFFER_SIZE];
extern int qvf_key_buffer_keys;
extern int qvf_real_mouse_x, qvf_real_mouse_y;
extern int qvf_mouse_z;
extern float qvf_mouse_x, qvf_mouse_y;
extern bool qvf_mouse_button[QVF_MAX_MOUSE_BUTTONS];
extern bool qvf_mouse_hidden;
extern bool qvf_mouse_moved;
extern int qvf_mouse_dx, qvf_mouse_dy, qvf_mouse_dz;
extern ALLEGRO_JOYSTICK_STATE qvf_joystick_state[QVF_MAX_JOYSTICKS];
extern ALLEGRO_JOYSTICK *qvf_joystick[QVF_MAX_JOYSTICKS];

// Escape, or the Back key of a phone, which the platform reports as a key of
// its own: true when either is down. Both are cleared, so that the press
// acts once.
bool qvf_take_escape_or_back(void);

// Typed characters.
bool qvf_add_key(int character);
int qvf_read_key(int flags);
void qvf_clear_keys(void);
// Offered to programs built on qvf; the game itself does not call it.
bool qvf_key_pressed(void);

// Pointers and joysticks.
void qvf_clear_touch_data(void);
// Offered to programs built on qvf; the game itself does not call it.
bool qvf_get_mouse_mickeys(int *dx, int *dy, int *dz);
int qvf_get_joystick_number(ALLEGRO_JOYSTICK *joystick);
// Records the joysticks the platform knows (none unless installed), and
// forgets them.
void qvf_collect_joysticks(bool installed);
void qvf_forget_joysticks(void);

// Sets the input state from a key, mouse, touch or joystick event; false for
// any other event, which is left alone. A key, mouse button or pointer slot
// released before any tick has seen it down stays down for the coming tick,
// so that a press and release between two ticks still counts once.
bool qvf_handle_input_event(const ALLEGRO_EVENT *event);
// Called right after each tick's logic: applies the releases held back for it
// (qvf_key and qvf_mouse_button entries cleared; slots inactive and released)
// and counts every press as seen.
void qvf_finish_input_tick(void);
// Forgets the releases held back and the presses not yet seen.
void qvf_reset_input(void);
// Whether the event is one qvf_handle_input_event takes.
bool qvf_is_input_event(const ALLEGRO_EVENT *event);
// Whether an input event must wait for the coming tick, so that the ticks
// take the presses one at a time: a press while an earlier press, or a
// release, has not been seen by a tick (a tick must see the key or button up
// between two presses); a pointer movement or a joystick change while a press
// has not been seen. Releases and typed characters never wait (a press and
// its release may share a tick).
bool qvf_input_event_waits(const ALLEGRO_EVENT *event);

#endif
