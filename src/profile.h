// Player profiles: the table of up to 32 profiles with every word each player
// exchanged, play statistics, a high score and a best word per game mode,
// award bits and flags, and the profiles file "profiles.dat" that keeps them.
#ifndef SK_PROFILE_H
#define SK_PROFILE_H

#include <allegro5/allegro.h>
#include <stdbool.h>

#include "game.h"

#define SK_MAX_PROFILES 32
// The name of the guest, profile 0, in a fresh table and in place of a dropped one.
#define SK_GUEST_NAME        "GUEST"
#define SK_PROFILE_NAME_SIZE 256
#define SK_PROFILE_MODES     64 // high scores and best words, by SK_GAME_TYPE_*

// The version the writer writes; older files are upgraded as they are read.
#define SK_PROFILES_VERSION 4

// A new high score waits for upload.
#define SK_PROFILE_FLAG_SCORE_STORY  0x1
#define SK_PROFILE_FLAG_SCORE_CASUAL 0x2
#define SK_PROFILE_FLAG_SCORE_PUZZLE 0x4
#define SK_PROFILE_FLAG_SCORE_GURU   0x400
// A new best word waits for upload.
#define SK_PROFILE_FLAG_WORD_STORY  0x8
#define SK_PROFILE_FLAG_WORD_CASUAL 0x10
#define SK_PROFILE_FLAG_WORD_PUZZLE 0x20
#define SK_PROFILE_FLAG_WORD_GURU   0x800
// Tutorials seen (the general one is never marked for profile 0).
#define SK_PROFILE_FLAG_TUTORIAL        0x40
#define SK_PROFILE_FLAG_TUTORIAL_STORY  0x80
#define SK_PROFILE_FLAG_TUTORIAL_CASUAL 0x100
#define SK_PROFILE_FLAG_TUTORIAL_PUZZLE 0x200
#define SK_PROFILE_FLAG_TUTORIAL_GURU   0x2000
// All content unlocked by the player.
#define SK_PROFILE_FLAG_UNLOCKED 0x1000

// Each rule set's flags, by game type (0 to SK_RANKED_GAME_TYPES - 1): its new
// high score and its new best word waiting for upload, and its tutorial seen.
extern const int sk_profile_score_flag[SK_RANKED_GAME_TYPES];
extern const int sk_profile_word_flag[SK_RANKED_GAME_TYPES];
extern const int sk_profile_tutorial_flag[SK_RANKED_GAME_TYPES];
// Every rule set's new high score, and every new best word, waiting for upload.
#define SK_PROFILE_FLAGS_SCORE_PENDING                                                                                 \
	(SK_PROFILE_FLAG_SCORE_STORY | SK_PROFILE_FLAG_SCORE_CASUAL | SK_PROFILE_FLAG_SCORE_PUZZLE                         \
		| SK_PROFILE_FLAG_SCORE_GURU)
#define SK_PROFILE_FLAGS_WORD_PENDING                                                                                  \
	(SK_PROFILE_FLAG_WORD_STORY | SK_PROFILE_FLAG_WORD_CASUAL | SK_PROFILE_FLAG_WORD_PUZZLE | SK_PROFILE_FLAG_WORD_GURU)

typedef struct SK_PROFILE
{
	char name[SK_PROFILE_NAME_SIZE]; // NUL-terminated; an empty one is dropped at load
	int *words;                      // dictionary entries of every word exchanged, oldest first
	int capacity;                    // entries words has room for
	int count;                       // entries used
	int play_ticks;
	int moves;
	int undos;
	int invalid_words;
	int highest_progress; // highest STORY progress
	int games_played;
	int high_score[SK_PROFILE_MODES];
	int best_word[SK_PROFILE_MODES]; // dictionary entry, -1 none
	int awards;                      // SK_AWARD_* bits
	int flags;                       // SK_PROFILE_FLAG_* bits
} SK_PROFILE;

typedef struct SK_PROFILES
{
	SK_PROFILE profile[SK_MAX_PROFILES];
	int count;
} SK_PROFILES;

// The table the game loaded at start-up.
extern SK_PROFILES *sk_profiles;

// The profiles file's name in the framework's per-user data folder.
#define SK_PROFILES_FILE "profiles.dat"

// The path of the profiles file; false, with an empty buffer, when the
// per-user data folder is unknown or the path does not fit.
bool sk_get_profiles_path(char *buffer, int size);

// The loaded table's profile at index; NULL when no table is loaded or the
// index names none of its profiles.
SK_PROFILE *sk_get_profile(int index);
// Appends a fresh profile named `name` (cut to the room of a name) to the
// table; its index, or -1 when the table is full.
int sk_add_profile(SK_PROFILES *table, const char *name);
// Saves sk_profiles to "profiles.dat" in the user's data folder; false when
// there is no table or no folder, or the save failed (the player is told).
bool sk_save_profile_file(void);
// Whether the last save of sk_profiles failed: its changes are only in
// memory, and shut-down saves them again.
bool sk_profile_save_failed(void);
// Loads sk_profiles from "profiles.dat" in the user's data folder, at
// start-up (the temporary files of saves and copies cut short are removed
// first); a missing or damaged file gives a fresh table holding the GUEST
// alone. False only when not even that table can be made.
bool sk_load_profile_file(void);

SK_PROFILES *sk_create_profiles(void);
void sk_clear_profile(SK_PROFILE *profile);
void sk_destroy_profiles(SK_PROFILES *table);

// Reading and writing "profiles.dat" through the standard file interface; the
// caller's file interface is restored afterwards. A file that does not read
// as profiles (short, out of range, without a single profile, or with bytes
// after its last profile) is moved aside to "<path>.bad" (or "<path>.bad.2"
// and on, when that name is taken) so that no later save replaces it, and the
// title screen tells the player. What is not a file (a FIFO, a device, a
// folder), or a file that cannot be opened, reads as no file and stays where
// it is, and no save replaces it in this run. A profile whose name begins with
// a zero byte is dropped and the later ones move up one place (when the
// first, the guest's, is dropped, a fresh GUEST takes its place); since the
// next save leaves it out, a copy of the file as it was is kept under the
// next free one of those names first (none when one of them already holds
// its bytes; written in a temporary file and renamed there only once whole,
// so a copy cut short leaves no kept file, only what the next start removes),
// and the title screen tells the player of a copy made, or that none could
// be kept. Until that copy is kept no save replaces the file: each save
// tries to keep it first and, while it cannot, fails as on a full disk.
// A word or best word past the end of the word list (a shorter list than the
// one played with) is kept as stored. Saving writes a temporary file beside
// the path and renames it over the old one; on failure the old file stays,
// the player is told ("Profiles could not be saved"), a line names the file
// and why, and false is returned.
SK_PROFILES *sk_load_profiles(const char *path);
bool sk_save_profiles(SK_PROFILES *table, const char *path);

// The same format on an open file (used by the two above, and for reading
// from and writing to memory). sk_read_profiles_f also tells how many
// profiles without a name it dropped (`dropped` may be NULL).
SK_PROFILES *sk_load_profiles_f(ALLEGRO_FILE *file);
SK_PROFILES *sk_read_profiles_f(ALLEGRO_FILE *file, int *dropped);
bool sk_save_profiles_f(SK_PROFILES *table, ALLEGRO_FILE *file);

bool sk_expand_profile(SK_PROFILES *table, int index, int extra);
void sk_delete_profile(SK_PROFILES *table, int index);

// A counter plus an amount, stopping at INT_MAX (and INT_MIN) instead of
// overflowing.
int sk_add_to_counter(int counter, int amount);

// Statistics of play, counted on a profile; each stops at its maximum. A
// counter stored above the largest int reads as that maximum.
#define SK_STATISTIC_PLAY_TICKS    0
#define SK_STATISTIC_MOVES         1
#define SK_STATISTIC_UNDOS         2
#define SK_STATISTIC_INVALID_WORDS 3
#define SK_STATISTIC_GAMES_PLAYED  4

// What play records on a profile; a NULL profile records nothing. A word goes
// into the profile's word list while it has room; a score above the mode's
// high score replaces it and, in the four rule sets, waits for upload.
void sk_count_profile_statistic(SK_PROFILE *profile, int statistic);
void sk_note_profile_progress(SK_PROFILE *profile, int progress);
void sk_note_profile_word(SK_PROFILE *profile, int entry);
void sk_note_profile_score(SK_PROFILE *profile, int mode, int score);

#endif
