// The menus between the title screen and a game: main, game and quit menus,
// the options (also the first run's set-up), the play set-up chain of profile,
// name entry, game type and level, the party-player menus, and their element
// procedures.
#ifndef SK_MENU_PROC_H
#define SK_MENU_PROC_H

#include <allegro5/allegro.h>
#include <stdbool.h>

#include "qvf/gui.h"

#define SK_NAME_MAX_CHARACTERS 18

extern bool sk_multiplayer;
extern int sk_level_page;
extern const char *sk_options_title;
extern const char *sk_options_done_text;
extern int sk_entering_text;
extern int sk_entering_text_pos;
extern char sk_entered_text[256];
extern bool sk_menu_caps;

// Builders of the menus that never change (SK_MENU_MAIN, SK_MENU_GAME,
// SK_MENU_MAIN_QUIT, SK_MENU_GAME_PLAYERS and SK_MENU_GAME_MULTIPLAYER).
bool sk_create_main_menu(void);
bool sk_create_game_menu(void);
bool sk_create_main_quit_menu(void);
bool sk_create_game_players_menu(void);
bool sk_create_game_multiplayer_menu(void);

// Builders of the menus rebuilt each time they open.
bool sk_create_play_menu(void);
bool sk_create_name_entry_menu(void);
bool sk_create_play_mode_menu(void);
bool sk_create_play_select_menu(void);
void sk_create_options_menu(const char *title, const char *done);
bool sk_create_party_play_menu(void);

void sk_enter_text(void);
bool sk_is_string_empty(void);

// Main, game and quit menus.
int sk_menu_proc_main_game(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_main_options(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_main_quit(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_main_quit_yes(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_main_quit_no(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_game_play(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_game_back(void *data, int element, QVF_GUI *gui);

// Party play.
int sk_menu_proc_game_players_single_player(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_game_players_multiplayer(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_game_players_back(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_game_multiplayer_party(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_game_multiplayer_social(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_game_multiplayer_back(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_party_play_profile(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_party_play_add(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_party_play_ok(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_party_play_cancel(void *data, int element, QVF_GUI *gui);

// Profile, name, game type and level.
int sk_menu_proc_play_profile(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_play_new(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_play_cancel(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_play_new_name(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_play_new_ok(void *data, int element, QVF_GUI *gui);
void sk_menu_proc_play_new_ok_finish(void);
int sk_menu_proc_play_new_cancel(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_play_mode_story(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_play_mode_casual(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_play_mode_puzzle(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_play_mode_guru(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_play_mode_music(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_play_mode_back(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_play_select_level(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_play_select_level_toggle_page(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_play_select_cancel(void *data, int element, QVF_GUI *gui);

// Options.
int sk_menu_proc_options_controls_left(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_options_controls_right(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_options_music_left(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_options_music_right(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_options_sound_left(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_options_sound_right(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_options_video_left(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_options_video_right(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_options_internet_left(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_options_internet_right(void *data, int element, QVF_GUI *gui);
// Kept for the interface: no menu offers these switches of the levels'
// low-resolution art and of clearing the backbuffer before each frame.
int sk_menu_proc_options_texture_left(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_options_texture_right(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_options_clear_backbuffer_left(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_options_clear_backbuffer_right(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_options_back(void *data, int element, QVF_GUI *gui);
// Kept for the interface: no menu offers these choices of the upload setting.
int sk_menu_proc_setup_auto(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_setup_manual(void *data, int element, QVF_GUI *gui);

// An on-screen keyboard key (no menu holds one).
int sk_menu_proc_softkey(void *data, int element, QVF_GUI *gui);

#endif
