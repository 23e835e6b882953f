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
// What a caller does when the set-up failed: the player is told ("The game
// could not start") and what the set-up made is let go. A game started from
// the title leaves the title as it was, the state back to the title's
// (sk_game_drop_start); a game under way cannot go on and is left for the
// title as QUIT leaves it (sk_game_exit), with the title's song and the
// usual music fade, fading in from black (sk_game_quit_failed_start).
void sk_game_drop_start(void);
void sk_game_quit_failed_start(void);

// The choices the menus make before a game starts, kept in the game record
// for sk_game_initialize: who plays (a single player, or a party gathered one
// profile after another; a full party takes no more), the first player's
// profile, the game type and the level to start at (0: the STORY intro
// first).
void sk_game_choose_single_player(void);
void sk_game_begin_party(void);
void sk_game_add_party_player(int profile);
void sk_game_choose_profile(int profile);
void sk_game_choose_mode(int mode);
void sk_game_choose_start_level(int level);
// Starts the game the menus chose, which is no RETRY: neither retry flag
// set, then sk_game_initialize(how).
bool sk_game_start_chosen(int how);
// RETRY after a lost STORY game: the game set up after the continue scene
// starts at the level reached, its board swept in anew.
void sk_game_prepare_retry(void);
// PLAY AGAIN, and the end of the tutorial: the game starts again at once on
// the board it has, swept in anew, the level's song going on.
bool sk_game_start_again(void);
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
