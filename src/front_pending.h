// Declarations of modules the menus and the title screen call that are not in
// yet: the options file and video modes, game set-up, the music queue's
// playing, the framework's sound volumes, and scenes. This file goes once
// those modules' own headers are in; until then front_pending.cpp gives weak
// do-nothing stand-ins that the real definitions replace.
#ifndef SK_FRONT_PENDING_H
#define SK_FRONT_PENDING_H

#include <stdbool.h>


// Options ("skimtile.cfg") and video modes.
#define SK_OPTION_CONTROLS       0
#define SK_OPTION_MUSIC_VOLUME   1
#define SK_OPTION_SOUND_VOLUME   2
#define SK_OPTION_UPLOAD_SCORES  3
#define SK_OPTION_FIRST_RUN      4
#define SK_OPTION_VIDEO_MODE     5
#define SK_OPTION_LOW_RESOLUTION 6

#define SK_CONTROLS_AUTO     0
#define SK_CONTROLS_MOUSE    1
#define SK_CONTROLS_KEYBOARD 2

#define SK_UPLOAD_AUTO   0
#define SK_UPLOAD_ASK    1
#define SK_UPLOAD_MANUAL 2

extern int sk_option[64];
void sk_save_config(void);
bool sk_video_mode_okay(int mode);
void sk_initialize_video_mode(void);

// Game set-up and levels.
bool sk_game_initialize(int how);
void sk_game_scroll_level_name(void);
extern int sk_end_level;

// The music queue and the framework's volumes.
bool sk_play_music(const char *file);
void qvf_set_music_volume(float volume);
void qvf_set_sound_volume(float volume);

// Scenes.
typedef struct SK_CINEMA SK_CINEMA;
extern SK_CINEMA *sk_cinema;
SK_CINEMA *sk_load_cinema_script(const char *path);
void sk_set_cinema_view_callbacks(SK_CINEMA *cinema, void (*logic)(void), void (*render)(void));
void sk_destroy_cinema(SK_CINEMA *cinema);
void sk_game_view_logic(void);
void sk_game_view_render(void);

#endif
