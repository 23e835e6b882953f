// Declarations of the scene player, which the title screen calls to run the
// opening scene and which is not in yet. This file goes once that module's own
// header is in; until then front_pending.cpp gives weak do-nothing stand-ins
// that the real definitions replace.
#ifndef SK_FRONT_PENDING_H
#define SK_FRONT_PENDING_H

// Scenes.
typedef struct SK_CINEMA SK_CINEMA;
extern SK_CINEMA *sk_cinema;
SK_CINEMA *sk_load_cinema_script(const char *path);
void sk_set_cinema_view_callbacks(SK_CINEMA *cinema, void (*logic)(void), void (*render)(void));
void sk_destroy_cinema(SK_CINEMA *cinema);
void sk_game_view_logic(void);
void sk_game_view_render(void);

#endif
