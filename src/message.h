// Floating messages (sliding banners, award notices, word and points pop-ups)
// and the whole-screen colour fade.
#ifndef SK_MESSAGE_H
#define SK_MESSAGE_H

#include <allegro5/allegro.h>
#include <stdbool.h>

#include "globals.h"

#define SK_MESSAGE_TYPE_BANNER 0
#define SK_MESSAGE_TYPE_AWARD  1
#define SK_MESSAGE_TYPE_WORD   2
#define SK_MESSAGE_TYPE_POINTS 3

#define SK_MAX_MESSAGES      16
#define SK_MESSAGE_TEXT_SIZE 64

#define SK_MESSAGE_STATE_SLIDE_IN  0
#define SK_MESSAGE_STATE_HOLD      1
#define SK_MESSAGE_STATE_SLIDE_OUT 2

typedef struct SK_MESSAGE
{
	int type; // SK_MESSAGE_TYPE_*
	char text[SK_MESSAGE_TEXT_SIZE];
	float x, y;
	float spare;
	float vx; // banner speed per tick
	int spare_int[2];
	int ticks;  // age
	void *font; // ALLEGRO_FONT for banners and awards, QVF_FONT for pop-ups
	int state;  // banner phase, SK_MESSAGE_STATE_*
	int value;
} SK_MESSAGE;

typedef struct SK_MESSAGE_LIST
{
	SK_MESSAGE message[SK_MAX_MESSAGES];
	int count; // oldest first
} SK_MESSAGE_LIST;

extern SK_MESSAGE_LIST sk_game_messages;
extern SK_MESSAGE_LIST sk_word_messages;
extern SK_MESSAGE_LIST sk_award_messages;

extern bool sk_fading;
extern int sk_fade_tick;
extern int sk_fade_time;
extern ALLEGRO_COLOR sk_fade_start_color;
extern ALLEGRO_COLOR sk_fade_end_color;
extern ALLEGRO_COLOR sk_fade_current_color;

void sk_add_message(SK_MESSAGE_LIST *list, int type, const char *text, void *font, int value);
void sk_message_logic(SK_MESSAGE_LIST *list, bool all);
void sk_render_messages(SK_MESSAGE_LIST *list, bool all);

// What the player is told when a save fails.
#define SK_PROFILES_NOT_SAVED_TEXT "Profiles could not be saved"
#define SK_SETTINGS_NOT_SAVED_TEXT "Settings could not be saved"

// What the player is told when a game could not be set up.
#define SK_GAME_NOT_STARTED_TEXT "The game could not start"

// Tells the player of a failure: a message that drops in on whatever screen
// is shown, as an award's does. It is not queued a second time while the same
// text still waits or shows.
void sk_add_notice(const char *text);
// The same, for a file that could not be saved.
void sk_add_save_failure_message(const char *text);

// What the player is told when a damaged file was kept aside at start-up.
#define SK_PROFILES_KEPT_ASIDE_TEXT "Damaged profiles were kept aside"
#define SK_SETTINGS_KEPT_ASIDE_TEXT "Damaged settings were kept aside"
// What the player is told when no copy of damaged profiles could be kept at
// start-up (a full disk), so that no save replaces the file until one is.
#define SK_PROFILES_NOT_KEPT_ASIDE_TEXT "Damaged profiles could not be kept aside"

// Holds a message for the title screen: the files are read before the fonts
// load and the title shows. Each text (a fixed one, held by its pointer) is
// held once.
void sk_hold_title_message(const char *text);
// Drops every held message in, as a failed save's message drops in, and
// forgets them: the title screen tells them once.
void sk_show_held_messages(void);

// The fade the screen takes to black and back at the changes of screen: one
// second.
#define SK_SCREEN_FADE_TICKS SK_TICKS_PER_SECOND

void sk_fade_to(ALLEGRO_COLOR from, ALLEGRO_COLOR to, int ticks);
void sk_stop_fade(void);
void sk_process_effects(void);
void sk_render_effects(void);

#endif
