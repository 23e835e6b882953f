// The profile pages under PROFILES in the game menu: the list of profiles, one
// profile's page with its high scores and best words, statistics and awards,
// unlocking all content, deleting a profile, and sending a profile's best
// scores to the online leaderboards one game mode after another.
#ifndef SK_PROFILE_MENU_H
#define SK_PROFILE_MENU_H

#include <stdbool.h>

#include "profile.h"
#include "qvf/gui.h"

// Flags of the scores and best words that still wait for upload.
#define SK_PROFILE_PENDING_UPLOAD (SK_PROFILE_FLAGS_SCORE_PENDING | SK_PROFILE_FLAGS_WORD_PENDING)

// Award captions (each 11 characters) and descriptions, by award bit 0 to 9.
#define SK_AWARDS 10
extern const char *const sk_award_caption[SK_AWARDS];
extern const char *const sk_award_description[SK_AWARDS];

// Award states on the awards page.
#define SK_AWARD_STATE_HIDDEN 0
#define SK_AWARD_STATE_KNOWN  1
#define SK_AWARD_STATE_EARNED 2

// The profile whose pages are shown; kept inside the table after a deletion.
extern int sk_selected_profile;

// Builders; each replaces the menu in its slot and is false (the slot keeping
// what it held) when the new menu cannot be made or there is no such profile.
bool sk_create_profiles_menu(void);
bool sk_create_profile_menu(int index);
bool sk_create_awards_menu(int index);
// The UNLOCK CONTENT? and DELETE PROFILE? prompts, built once at start-up.
bool sk_create_profile_prompt_menus(void);

// The texts of the rows, into buffer (at least 64 bytes; the result is
// cut to fit a smaller one).
void sk_profile_play_time_text(int ticks, char *buffer, int size);
// The statistics page's row at y 48 + 32 * row (0 to 6).
void sk_profile_stats_row(const struct SK_PROFILE *profile, int row, char *buffer, int size);
// The high-score row of mode 0 to 3.
void sk_profile_high_score_row(const struct SK_PROFILE *profile, int mode, char *buffer, int size);
// The best-word row of mode 0 to 3 for the word (NULL when there is none).
void sk_profile_best_word_row(int mode, const char *word, char *buffer, int size);
// The number of different entries among the first count words.
int sk_count_unique_words(const int *words, int count);
// The state of each award for the given award bits.
void sk_award_states(int awards, int state[SK_AWARDS]);
// The word of a stored best-word entry; NULL when the entry names no word of
// the loaded list.
const char *sk_profile_word_text(int entry);
// Whether the profile has all content open.
bool sk_profile_is_unlocked(const struct SK_PROFILE *profile);

// Starts the upload of the selected profile's next game mode; false when all
// four modes are done. When no worker can be started the failure is shown at
// once (true is still returned: the upload has not finished).
bool sk_menu_upload_helper(void);

// After the title has taken its result events: when a profile-wide upload
// was running while any of them was taken and the selected profile's pending
// flags have changed, the profiles are saved (once per change).
void sk_profile_upload_events_done(bool upload_running);

// Element procedures.
int sk_menu_proc_nop(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_game_profiles(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_profiles_view(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_profiles_back(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_profile_high_scores(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_profile_stats(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_profile_awards(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_profile_unlock(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_profile_delete(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_profile_back(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_profile_unlock_yes(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_profile_unlock_no(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_profile_delete_yes(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_profile_delete_no(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_profile_upload(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_profile_high_scores_back(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_awards_back(void *data, int element, QVF_GUI *gui);

#endif
