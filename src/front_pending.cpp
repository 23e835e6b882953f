// Weak stand-ins for the scene player declared in front_pending.h, so the
// program links before it arrives; any real (or test) definition replaces them.
#include "front_pending.h"

#include <stddef.h>

#define SK_PENDING_STAND_IN __attribute__((weak))

SK_PENDING_STAND_IN SK_CINEMA *sk_cinema = NULL;

SK_PENDING_STAND_IN SK_CINEMA *sk_load_cinema_script(const char *)
{
	return NULL;
}
SK_PENDING_STAND_IN void sk_set_cinema_view_callbacks(SK_CINEMA *, void (*)(void), void (*)(void)) {}
SK_PENDING_STAND_IN void sk_destroy_cinema(SK_CINEMA *) {}
SK_PENDING_STAND_IN void sk_game_view_logic(void) {}
SK_PENDING_STAND_IN void sk_game_view_render(void) {}
