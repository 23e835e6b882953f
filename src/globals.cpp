// The globals every layer of the game shares, and the game's own event queue.
#include "globals.h"

// Defines the shared globals with their start values, and opens and closes the event queue
// together with the user event source registered to it.
int sk_state = SK_STATE_TITLE;
int sk_pause_state = SK_STATE_TITLE;
int sk_exit_state = SK_STATE_TITLE;
int sk_overlay_state = SK_STATE_GAME;
int sk_tick = 0;
bool sk_mouse_off = false;
char sk_copyright_message[256] = "";
ALLEGRO_USTR *sk_entered_text_ustr = NULL;
ALLEGRO_EVENT_QUEUE *sk_async_queue = NULL;
ALLEGRO_EVENT_SOURCE sk_async_source;
QVF_RNG_STATE sk_rng_state = 0;

bool sk_open_async_queue(void)
{
	sk_async_queue = al_create_event_queue();
	if(!sk_async_queue)
		return false;
	al_init_user_event_source(&sk_async_source);
	al_register_event_source(sk_async_queue, &sk_async_source);
	return true;
}

void sk_close_async_queue(void)
{
	if(!sk_async_queue)
		return;
	// The source is destroyed before its queue; the NULL below makes a second close return early.
	al_destroy_user_event_source(&sk_async_source);
	al_destroy_event_queue(sk_async_queue);
	sk_async_queue = NULL;
}
