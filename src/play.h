// A game from its start to its end: the set-up of a new or continued game,
// the order of one play tick, the pause button and Escape, the world running
// on behind the end screens, and the end and leaving of a game.
#ifndef SK_PLAY_H
#define SK_PLAY_H

#include <stdbool.h>

struct QVF_GUI;

// how: SK_GAME_START_NEW (enters play), SK_GAME_START_INTRO or
// SK_GAME_START_CONTINUE (game.h). False when the profile's word list cannot
// grow.
bool sk_game_initialize(int how);
void sk_game_scroll_level_name(void);
void sk_game_logic(void);
// The game world running on without input: particles, board, sprites, the
// avatar and the scenery, as behind the end of a game or a scene's fade.
void sk_game_world_logic(void);
// The pause button's menu in play: its input, and sparkles over a button
// newly hovered. Escape and Back in play press its first button.
void sk_game_process_overlay_menu(struct QVF_GUI *gui);
void sk_game_exit(void);

#endif
