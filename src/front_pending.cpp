// Weak stand-ins for the modules declared in front_pending.h, so the program
// links before they arrive; any real (or test) definition replaces them. The
// options table is defined only here, weak, so that whichever module brings
// the real one does not clash with it.
#include "front_pending.h"

#include <stddef.h>

#define SK_PENDING_STAND_IN __attribute__((weak))

SK_PENDING_STAND_IN int sk_option[64];
SK_PENDING_STAND_IN int sk_end_level = 10;
SK_PENDING_STAND_IN SK_CINEMA *sk_cinema = NULL;

SK_PENDING_STAND_IN void sk_save_config(void) {}
// The windowed modes that fit any monitor, and full screen.
SK_PENDING_STAND_IN bool sk_video_mode_okay(int mode) { return mode == 0 || mode == 3 || mode == 4; }
SK_PENDING_STAND_IN void sk_initialize_video_mode(void) {}
SK_PENDING_STAND_IN bool sk_game_initialize(int) { return false; }
SK_PENDING_STAND_IN void sk_game_scroll_level_name(void) {}
SK_PENDING_STAND_IN bool sk_play_music(const char *) { return false; }
SK_PENDING_STAND_IN void qvf_set_music_volume(float) {}
SK_PENDING_STAND_IN void qvf_set_sound_volume(float) {}
SK_PENDING_STAND_IN SK_CINEMA *sk_load_cinema_script(const char *) { return NULL; }
SK_PENDING_STAND_IN void sk_set_cinema_view_callbacks(SK_CINEMA *, void (*)(void), void (*)(void)) {}
SK_PENDING_STAND_IN void sk_destroy_cinema(SK_CINEMA *) {}
SK_PENDING_STAND_IN void sk_game_view_logic(void) {}
SK_PENDING_STAND_IN void sk_game_view_render(void) {}
