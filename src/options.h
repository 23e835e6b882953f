// The game's options, kept in "skimtile.cfg" in the user's settings folder:
// the option slots with their values, reading them with their defaults and
// ranges, saving them, and which video modes suit the monitor.
#ifndef SK_OPTIONS_H
#define SK_OPTIONS_H

#include <allegro5/allegro.h>

// Option slots kept in "skimtile.cfg".
#define SK_MAX_OPTIONS          64
#define SK_OPTION_CONTROLS      0
#define SK_OPTION_MUSIC_VOLUME  1
#define SK_OPTION_SOUND_VOLUME  2
#define SK_OPTION_UPLOAD_SCORES 3
#define SK_OPTION_FIRST_RUN     4
#define SK_OPTION_VIDEO_MODE    5
// The levels' low-resolution art: saved with the other options but never read
// back, so that each run starts with the full art whatever an earlier run
// switched (sk_menu_proc_options_texture_left, which no menu offers yet).
#define SK_OPTION_LOW_RESOLUTION 6

#define SK_CONTROLS_AUTO     0
#define SK_CONTROLS_MOUSE    1
#define SK_CONTROLS_KEYBOARD 2

#define SK_UPLOAD_AUTO   0
#define SK_UPLOAD_ASK    1
#define SK_UPLOAD_MANUAL 2

#define SK_VIDEO_MODE_SMALL_WINDOW     0
#define SK_VIDEO_MODE_MEDIUM_WINDOW    1
#define SK_VIDEO_MODE_LARGE_WINDOW     2
#define SK_VIDEO_MODE_RESIZABLE_WINDOW 3
#define SK_VIDEO_MODE_FULL_SCREEN      4
#define SK_VIDEO_MODES                 5

// The volume slots' range: 100 is full volume, 200 twice that.
#define SK_VOLUME_FULL 100
#define SK_VOLUME_MAX  200

extern int sk_option[SK_MAX_OPTIONS];

void sk_load_config(void);
// The framework volume (1 is full) that a volume option slot's value (100 is
// full) stands for.
float sk_option_volume(int slot);
// The controls option (SK_CONTROLS_*), the one reading of it for start-up,
// the event hook and the tick; a value out of range counts as AUTO.
int sk_controls_setting(void);
// Fills the option slots from a loaded configuration (NULL: no file), with the
// defaults and ranges, for a monitor of the given size (0 by 0: unknown).
void sk_read_config(const ALLEGRO_CONFIG *config, int monitor_width, int monitor_height);
// Writes the options to the file; when it cannot, the player is told (a
// dropping message, and a line naming the file and why) and the old file
// stays: false then.
bool sk_save_config(void);

// Whether a mode suits a monitor of the given size; 0 by 0 is a monitor that
// could not be queried, which suits only the modes that need no room.
bool sk_video_mode_fits(int mode, int monitor_width, int monitor_height);
bool sk_video_mode_okay(int mode);
// Monitor 0's size; 0 by 0 when it cannot be queried (no system, no screen).
void sk_monitor_size(int *width, int *height);

#endif
