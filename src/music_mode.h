// The SCENE mode: each level's backdrop and drifting scenery while its song
// plays, with no board; the next level when the song ends, up to the last of
// the chosen range; a panel naming the level and its music; the four buttons
// (previous track, pause, fast-forward while held, next track); and the black
// veil that ends the run and returns to the title.
#ifndef SK_MUSIC_MODE_H
#define SK_MUSIC_MODE_H

#include <allegro5/allegro.h>
#include <stdbool.h>

#include "qvf/gui.h"

// The panel's "Artist: " row: who drew the scenery, the same for every level.
#define SK_SCENERY_ARTIST "Skimtile Developers"

// What the mode sees of the running song at one tick.
typedef struct SK_MUSIC_STREAM_STATE
{
	bool playing;    // the framework reports a song playing
	bool stopped;    // while playing: the song has played to its end and stopped
	double position; // seconds
	double length;   // seconds; 0 when not known
} SK_MUSIC_STREAM_STATE;

// Where the mode reads the song and sets its speed.
typedef struct SK_MUSIC_SOURCE
{
	void (*read)(SK_MUSIC_STREAM_STATE *state);
	void (*set_speed)(float speed);
} SK_MUSIC_SOURCE;

// The framework's music stream, read only while the framework reports it
// playing.
extern const SK_MUSIC_SOURCE sk_music_stream_source;
// The source the mode follows: the framework's stream (tests put a clock of
// their own here).
extern SK_MUSIC_SOURCE sk_music_source;

// Forgets the song followed so far: its position and length, and that it has
// ended (as a game's set-up starts without one).
void sk_game_music_forget_song(void);

// States 21 (the mode) and 22 (leaving it after QUIT), drawn alike.
void sk_game_music_logic(void);
void sk_game_music_quit_logic(void);
void sk_game_music_render(void);

// The panel: its four labels, and the four values of the level in `slot`.
void sk_game_render_music_static_info(float x, float y, ALLEGRO_COLOR colour);
void sk_game_render_music_info(int slot, float x, float y, ALLEGRO_COLOR colour, float alpha);

// The four buttons (SK_MENU_OVERLAY_MUSIC), built at start-up and their procedures: the
// track buttons restart the mode at the previous or next level, or end it
// after the last; fast-forward acts on every tick it is held.
bool sk_create_overlay_music_menu(void);
int sk_menu_proc_overlay_previous_track(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_overlay_next_track(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_overlay_fast_forward(void *data, int element, QVF_GUI *gui);

#endif
