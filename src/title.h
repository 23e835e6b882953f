// The title screen over the title background (title_backdrop.h), and the
// states that show it (the title itself, quitting and starting a game).
#ifndef SK_TITLE_H
#define SK_TITLE_H

#include <allegro5/allegro.h>

// Draws one of each kind of drawing the title screen's first frame does into
// the backbuffer and clears it again, so that the renderer has them ready for
// that frame: run during start-up, before any frame is shown.
void sk_title_warm_up(void);

// The line the title shows, where the notice stands under the logo, while a
// profile-wide score upload is out; NULL when none is.
const char *sk_title_wait_notice(void);

void sk_title_render(void);
void sk_title_logic(void);
void sk_title_exit_logic(void);
void sk_title_exit_render(void);
void sk_title_to_game_logic(void);
void sk_title_to_game_render(void);

// Frees every menu slot and the title background's tiles.
void sk_title_exit(void);

#endif
