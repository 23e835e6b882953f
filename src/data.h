// Loading the game's data: every asset of the tables in assets.h, the word
// list and its checksum, and the profiles; freeing it again; and the pictures
// that go with the display.
#ifndef SK_DATA_H
#define SK_DATA_H

#include <allegro5/allegro.h>

// The word list's checksum (its byte sum), which names it to the leaderboards.
extern unsigned long sk_dictionary_checksum;

// Data.
bool sk_load_animation(int index, const char *file);
bool sk_load_bitmap(int index, const char *file);
bool sk_load_sample(int index, const char *file);
// Everything at once, as the tests and benchmarks load it; start-up loads in
// parts (below).
bool sk_load_data(void);
// Start-up's loading: what the title screen draws (the menu tile, the
// sparkle, the TrueType fonts, the scratch bitmap), the word list and the
// profiles. The rest of sk_load_data (the play's pictures, the framework
// font, the sounds and the atlas pages) waits for sk_continue_loading_data,
// one part a call, or sk_finish_loading_data, all of it; a file that fails
// then prints its line and ends the program with a failure status, as a
// failed start-up does. sk_data_loading: some of it is still to come.
// `meanwhile` (may be NULL) runs once the title's share has loaded, while the
// word list is still being read.
bool sk_start_loading_data(void (*meanwhile)(void));
// Starts reading the word list on a worker thread ahead of the loading, which
// takes it from there (without it, the loading reads the list itself).
void sk_start_reading_dictionary(void);
// Waits for that reader to end and lets go of what it read: a start-up that
// fails before the loading has taken the list over, so that no thread reads
// on once main has returned.
void sk_stop_reading_dictionary(void);
bool sk_data_loading(void);
void sk_continue_loading_data(void);
void sk_finish_loading_data(void);
// Frees every asset, the word list and the profile table that loading made.
void sk_free_data(void);
// The scratch bitmap for outlined text, outside the resource manager.
// Destroying it forgets every picture drawn from the display (below).
bool sk_create_scratch_bitmap(void);
void sk_destroy_scratch_bitmap(void);

// Pictures kept outside the resource manager do not survive the display: they
// go with the scratch bitmap (a display halt, a display replaced) and when the
// display is found again after a loss. A cache that keeps such pictures (the
// play screen's copy of the backdrop) registers what forgets them, once or
// more; at most 8 are kept (false when there is no room).
typedef void (*SK_FORGET_PROC)(void);
bool sk_on_pictures_lost(SK_FORGET_PROC forget);
// Clears the outlined text's cache and calls every registered forgetting.
void sk_forget_pictures(void);

#endif
