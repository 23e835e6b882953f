// The profile pages: the list of profiles, one profile's page, its high scores
// and best words, statistics and awards, the unlock and delete prompts, and
// the profile-wide score upload that walks the four game modes.
#include "profile_menu.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "assets.h"
#include "award.h"
#include "dictionary.h"
#include "game.h"
#include "globals.h"
#include "leaderboards.h"
#include "menu.h"
#include "palette.h"
#include "profile.h"

// Turns profile records into menu pages and acts on the choices made there. Row functions format
// text into a caller's buffer, builders put the rows into a new menu for sk_replace_menu, and
// element procedures call a builder and then select its page. sk_create_profile_menu sets
// sk_selected_profile, which the stats, scores, unlock, delete and upload steps read later, so a
// profile's page comes before its subpages. An upload starts with a snapshot of the profile's
// flags, and sk_profile_upload_events_done saves when the flags differ from it.
int sk_selected_profile = 0;

// The padding spaces belong to the text: add_award_row puts its marks directly against the
// caption, so captions of unequal length would shift the marks from row to row.
const char *const sk_award_caption[SK_AWARDS] = { "Enlightened", " Marathon  ", "  Hundred  ", "Dedication ",
	"  Stride   ", "  Quickie  ", "   Loser   ", " All Clear ", "  Big Fan  ", "Foul Mouth " };

// Uses the same index as the captions, which is also the award's bit number in the profile.
const char *const sk_award_description[SK_AWARDS] = { "Finish Story Mode", "Finish Story Mode In One Go",
	"Make One Hundred Words In One Game", "Play One Hundred Games", "Make 20 Words In One Level",
	"Finish a Level In Less then 10 Words", "Lose the Game Without Making Any Words",
	"Clear Entire Board In Puzzle Mode", "Name Main Characters from Crumbo the Movie", "Make Several Vulgar Words" };

// Awards 0 to 7 make their neighbours known; 8 and 9 stand alone.
#define SK_CHAINED_AWARDS 8

// Size of the stack buffers in which the builders format one row.
#define ROW_SIZE 96

/* Row texts. */

void sk_profile_play_time_text(int ticks, char *buffer, int size)
{
	// Both are counted in ticks, so the divisions below need no separate conversion to seconds.
	const int minute = 60 * SK_TICKS_PER_SECOND, hour = 60 * minute;
	// A negative time shows as zero. Both formats are nine characters wide up to 999 hours: 3725
	// seconds' worth of ticks gives "  1:02:05" and 125 seconds' worth gives "    02:05", so the
	// column does not move when the first hour is reached.
	int t = ticks < 0 ? 0 : ticks;
	if(t >= hour)
		snprintf(buffer, size, "%3d:%02d:%02d", t / hour, (t / minute) % 60, (t / SK_TICKS_PER_SECOND) % 60);
	else
		snprintf(buffer, size, "    %02d:%02d", (t / minute) % 60, (t / SK_TICKS_PER_SECOND) % 60);
}

static int compare_ints(const void *a, const void *b)
{
	int x = *(const int *)a, y = *(const int *)b;
	// Compares instead of subtracting, because x - y can overflow for entries of opposite sign and
	// would then sort them wrongly.
	return x < y ? -1 : x > y;
}

// Counts on a sorted copy: O(n log n), however long the list has grown.
int sk_count_unique_words(const int *words, int count)
{
	// Also keeps a negative count from turning into a huge size in the allocation below.
	if(!words || count <= 0)
		return 0;
	// The caller's list keeps its order, so the sorting is done on a copy.
	int *sorted = (int *)malloc((size_t)count * sizeof(int));
	int unique = 0;
	if(!sorted)
	{
		// Without room for a copy: the slow count, still right.
		for(int i = 0; i < count; i++)
		{
			// j stops at the first place that holds the same entry, and it reaches i only if there
			// is none earlier. For 5, 7, 5 it ends at 0, 1 and 0, so the third entry adds nothing
			// and the result is 2.
			int j = 0;
			while(j < i && words[j] != words[i])
				j++;
			unique += j == i;
		}
		return unique;
	}
	memcpy(sorted, words, (size_t)count * sizeof(int));
	// Sorting puts equal entries side by side, so an entry is new exactly when it differs from its
	// left neighbour: 5, 7, 5 becomes 5, 5, 7 and counts 2. The first entry has no left neighbour
	// and is counted without looking.
	qsort(sorted, (size_t)count, sizeof(int), compare_ints);
	for(int i = 0; i < count; i++)
		unique += i == 0 || sorted[i] != sorted[i - 1];
	free(sorted);
	return unique;
}

// The entries of the word list that hold words.
static int words_held(const SK_PROFILE *profile)
{
	// A missing array or a negative size counts as an empty list, so callers may pass the result
	// on without checks of their own.
	if(!profile->words || profile->count <= 0 || profile->capacity <= 0)
		return 0;
	// The word count may be larger than the array. With a count of 1200 and a capacity of 1000
	// only 1000 entries may be read, while the WORDS row still shows 1200.
	return profile->count < profile->capacity ? profile->count : profile->capacity;
}

// Shows a counter that has run past the largest int as the large number it stands for. The step
// through unsigned int matters: with a 32-bit int, -1 becomes 4294967295, whereas a direct cast to
// a 64-bit unsigned long would give a 20-digit number.
static unsigned long counter(int value)
{
	return (unsigned long)(unsigned int)value;
}

// The labels are padded so that the rows come out 20 characters wide and their numbers end in the
// same column, for example 15 + 5 for GAMES PLAYED, 11 + 9 for PLAY TIME and 14 + 6 for WORDS. A
// longer number widens its row. A row outside 0 to 6 gives an empty text.
void sk_profile_stats_row(const SK_PROFILE *profile, int row, char *buffer, int size)
{
	char time[32];
	switch(row)
	{
	case 0: snprintf(buffer, size, "GAMES PLAYED   %5d", profile->games_played); break;
	case 1:
		sk_profile_play_time_text(profile->play_ticks, time, sizeof(time));
		snprintf(buffer, size, "PLAY TIME  %s", time);
		break;
	case 2: snprintf(buffer, size, "WORDS         %6lu", counter(profile->count < 0 ? 0 : profile->count)); break;
	case 3:
		// Counts over the entries really held, not over the profile's word count, which may exceed
		// the array.
		snprintf(buffer, size, "UNIQUE WORDS  %6d", sk_count_unique_words(profile->words, words_held(profile)));
		break;
	case 4: snprintf(buffer, size, "MOVES         %6lu", counter(profile->moves)); break;
	case 5: snprintf(buffer, size, "UNDOS         %6lu", counter(profile->undos)); break;
	case 6: snprintf(buffer, size, "INVALID WORDS %6lu", counter(profile->invalid_words)); break;
	default: snprintf(buffer, size, "%s", ""); break;
	}
}

void sk_profile_high_score_row(const SK_PROFILE *profile, int mode, char *buffer, int size)
{
	// The mode indexes both the name table and the profile's scores, so it is checked before
	// either is touched.
	if(mode < 0 || mode >= SK_RANKED_GAME_TYPES)
	{
		snprintf(buffer, size, "%s", "");
		return;
	}
	// Each label padded to 15 characters.
	snprintf(buffer, size, "%-15s%6d", sk_game_type_name[mode], profile->high_score[mode]);
}

// How each mode's best word fits its 21 tiles: the longest word shown whole,
// the spaces before it are `pad` − length, a longer word keeps `cut` letters.
typedef struct BEST_WORD_LAYOUT
{
	int whole, pad, cut;
} BEST_WORD_LAYOUT;

// Indexed by game mode. The pads differ because the mode names differ in length and share the row
// with the word.
static const BEST_WORD_LAYOUT best_word_layout[SK_RANKED_GAME_TYPES] = { { 15, 15, 14 }, { 14, 14, 13 }, { 14, 14, 13 },
	{ 14, 16, 15 } };

// Right-aligns a word that fits by putting pad minus length spaces before it. In mode 0 a word of
// 5 letters gets 15 - 5 = 10 spaces after the label and its separating space.
void sk_profile_best_word_row(int mode, const char *word, char *buffer, int size)
{
	if(mode < 0 || mode >= SK_RANKED_GAME_TYPES)
	{
		snprintf(buffer, size, "%s", "");
		return;
	}
	const char *label = sk_game_type_name[mode];
	const BEST_WORD_LAYOUT *layout = &best_word_layout[mode];
	if(!word)
	{
		// The label and the spaces fill 18 characters, and the three of N/A bring the row to 21.
		snprintf(buffer, size, "%s%*sN/A", label, 18 - (int)strlen(label), "");
		return;
	}
	int length = (int)strlen(word);
	if(length <= layout->whole)
		snprintf(buffer, size, "%s %*s%s", label, layout->pad - length, "", word);
	else
		snprintf(buffer, size, "%s %.*s\\.", label, layout->cut, word);
}

// Works out what the awards page may reveal. With bits 0 and 2 set, awards 0 and 2 are earned, 1
// and 3 become known as their neighbours, and the rest stay hidden.
void sk_award_states(int awards, int state[SK_AWARDS])
{
	for(int i = 0; i < SK_AWARDS; i++)
		state[i] = SK_AWARD_STATE_HIDDEN;
	// The first award is known from the start, so a profile without awards still has one goal to
	// read.
	state[0] = SK_AWARD_STATE_KNOWN;
	for(int i = 0; i < SK_CHAINED_AWARDS; i++)
	{
		if(!(awards & (1 << i)))
			continue;
		state[i] = SK_AWARD_STATE_EARNED;
		// Only a hidden neighbour is raised, so an award already marked as earned is not lowered
		// to known.
		if(i >= 1 && state[i - 1] == SK_AWARD_STATE_HIDDEN)
			state[i - 1] = SK_AWARD_STATE_KNOWN;
		// The bound keeps award 7 from revealing award 8, which is outside the chain. A right
		// neighbour marked as known here still becomes earned when the loop reaches it, if its own
		// bit is set.
		if(i <= SK_CHAINED_AWARDS - 2 && state[i + 1] == SK_AWARD_STATE_HIDDEN)
			state[i + 1] = SK_AWARD_STATE_KNOWN;
	}
	// These two go straight from hidden to earned and are never merely known.
	for(int i = SK_CHAINED_AWARDS; i < SK_AWARDS; i++)
	{
		if(awards & (1 << i))
			state[i] = SK_AWARD_STATE_EARNED;
	}
}

// The result points into the dictionary itself, so it must not be freed or kept beyond the
// dictionary's life. A NULL result becomes the N/A text in sk_profile_best_word_row.
const char *sk_profile_word_text(int entry)
{
	if(!sk_dictionary || !sk_dictionary->entries || entry < 0 || entry >= sk_dictionary->count)
		return NULL;
	return sk_dictionary->entries[entry].word;
}

// Content opens in two independent ways, by the award or by the flag that the UNLOCK CONTENT?
// prompt sets. A NULL profile counts as locked.
bool sk_profile_is_unlocked(const SK_PROFILE *profile)
{
	return profile && ((profile->awards & SK_AWARD_ENLIGHTENED) || (profile->flags & SK_PROFILE_FLAG_UNLOCKED));
}

/* Building. */

// The profile's name as a terminated copy, whatever the record holds.
static void name_caption(const SK_PROFILE *profile, char caption[SK_PROFILE_NAME_SIZE])
{
	// The copy takes the whole field and then overwrites its last byte, so a name that fills the
	// field loses its last character instead of running on into other memory.
	memcpy(caption, profile->name, SK_PROFILE_NAME_SIZE);
	caption[SK_PROFILE_NAME_SIZE - 1] = '\0';
}

static bool add_title(QVF_GUI *gui, const char *text, int y, int flags)
{
	return sk_add_menu_item(gui, NULL, text, false, y, flags, NULL);
}

// Rows are formatted in buffers on the builder's stack, which are gone when the menu is shown,
// hence QVF_GUI_OWN_COPIES.
static bool add_row(QVF_GUI *gui, const char *text, int y, const char *description)
{
	return sk_add_menu_item(gui, sk_menu_proc_nop, text, true, y, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, description);
}

// The order of the elements is part of the contract: the title comes first and profile i is
// element i + 1, which sk_menu_proc_profiles_view undoes by subtracting one. An element added
// before the names would make it open the wrong profile.
bool sk_create_profiles_menu(void)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	int count = sk_profiles ? sk_profiles->count : 0;
	// The count is held to 0 to SK_MAX_PROFILES before it drives the loop over the table.
	count = count < 0 ? 0 : count > SK_MAX_PROFILES ? SK_MAX_PROFILES : count;
	// ok carries the first failure through the builder: later additions are skipped, and
	// sk_replace_menu is told that the menu is incomplete.
	bool ok = gui && add_title(gui, "SELECT PROFILE", 0, QVF_GUI_STATIC | QVF_GUI_CENTRED);
	for(int i = 0; ok && i < count; i++)
	{
		char name[SK_PROFILE_NAME_SIZE];
		name_caption(&sk_profiles->profile[i], name);
		ok = sk_add_menu_item(
			gui, sk_menu_proc_profiles_view, name, true, 48 + 32 * i, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL);
	}
	// BACK follows the last name with a gap of 8. Three profiles stand at 48, 80 and 112, which
	// puts it at 152.
	ok = ok
		&& sk_add_menu_item(gui, sk_menu_proc_profiles_back, "BACK", false, 48 + 32 * count + 8, QVF_GUI_CENTRED, NULL);
	return sk_replace_menu(SK_MENU_PROFILES, gui, ok, 0);
}

bool sk_create_profile_menu(int index)
{
	const SK_PROFILE *profile = sk_get_profile(index);
	if(!profile)
		return false;
	// Set only once the index has proved to name a profile, since the subpages and prompts opened
	// from here look the profile up by it.
	sk_selected_profile = index;
	char name[SK_PROFILE_NAME_SIZE];
	name_caption(profile, name);
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui && add_title(gui, name, 0, QVF_GUI_STATIC | QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES)
		&& sk_add_menu_item(
			gui, sk_menu_proc_profile_high_scores, "HIGH SCORES", false, 48, QVF_GUI_CENTRED, "See Your Personal Bests")
		&& sk_add_menu_item(gui, sk_menu_proc_profile_stats, "STATS", false, 96, QVF_GUI_CENTRED, "Various Game Stats")
		&& sk_add_menu_item(
			gui, sk_menu_proc_profile_awards, "AWARDS", false, 144, QVF_GUI_CENTRED, "View Your Awards");
	// y holds the place of the last button, and the optional ones each move it down by 48. A
	// locked profile other than the guest gets UNLOCK at 192, DELETE at 240 and BACK at 288; an
	// unlocked guest gets BACK at 192.
	int y = 144;
	if(ok && !sk_profile_is_unlocked(profile))
	{
		y += 48;
		ok = sk_add_menu_item(gui, sk_menu_proc_profile_unlock, "UNLOCK CONTENT", false, y, QVF_GUI_CENTRED,
			"Unlock All Levels and Game Modes");
	}
	// The first profile, the guest, cannot be deleted.
	if(ok && index > 0)
	{
		y += 48;
		ok = sk_add_menu_item(gui, sk_menu_proc_profile_delete, "DELETE PROFILE", false, y, QVF_GUI_CENTRED,
			"Delete this Profile (Cannot Be Undone)");
	}
	ok = ok && sk_add_menu_item(gui, sk_menu_proc_profile_back, "BACK", false, y + 48, QVF_GUI_CENTRED, NULL);
	return sk_replace_menu(SK_MENU_PROFILE, gui, ok, 0);
}

static bool create_stats_menu(void)
{
	const SK_PROFILE *profile = sk_get_profile(sk_selected_profile);
	if(!profile)
		return false;
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui && add_title(gui, "STATS", 0, QVF_GUI_STATIC | QVF_GUI_CENTRED);
	// Seven rows, matching the cases of sk_profile_stats_row. The last stands at 48 + 32 * 6 =
	// 240, and BACK follows at 280, so a further row would need BACK moved down.
	for(int row = 0; ok && row < 7; row++)
	{
		char text[ROW_SIZE];
		sk_profile_stats_row(profile, row, text, sizeof(text));
		ok = add_row(gui, text, 48 + 32 * row, NULL);
	}
	ok = ok && sk_add_menu_item(gui, sk_menu_proc_profile_high_scores_back, "BACK", false, 280, QVF_GUI_CENTRED, NULL);
	return sk_replace_menu(SK_MENU_PROFILE_STATS, gui, ok, 0);
}

static bool create_high_scores_menu(void)
{
	int index = sk_selected_profile;
	const SK_PROFILE *profile = sk_get_profile(index);
	if(!profile)
		return false;
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui && add_title(gui, "HIGH SCORES", 0, QVF_GUI_STATIC | QVF_GUI_CENTRED);
	for(int mode = 0; ok && mode < SK_RANKED_GAME_TYPES; mode++)
	{
		char text[ROW_SIZE];
		sk_profile_high_score_row(profile, mode, text, sizeof(text));
		ok = add_row(gui, text, 48 + 32 * mode, NULL);
	}
	ok = ok && add_title(gui, "BEST WORDS", 184, QVF_GUI_STATIC | QVF_GUI_CENTRED);
	for(int mode = 0; ok && mode < SK_RANKED_GAME_TYPES; mode++)
	{
		char text[ROW_SIZE];
		const char *word = sk_profile_word_text(profile->best_word[mode]);
		sk_profile_best_word_row(mode, word, text, sizeof(text));
		// The whole word is also the row's description, so a word that was cut to fit can still be
		// read in full. Without a best word there is no description.
		ok = add_row(gui, text, 232 + 32 * mode, word);
	}
	int y = 368;
	// The button appears only while something waits for upload, and never for the guest. It takes
	// y 368 and pushes BACK to 416.
	if(ok && index >= 1 && (profile->flags & SK_PROFILE_PENDING_UPLOAD))
	{
		ok = sk_add_menu_item(
			gui, sk_menu_proc_profile_upload, "UPLOAD SCORES", false, y, QVF_GUI_CENTRED, "Upload Your Best Scores");
		y += 48;
	}
	ok = ok && sk_add_menu_item(gui, sk_menu_proc_profile_high_scores_back, "BACK", false, y, QVF_GUI_CENTRED, NULL);
	return sk_replace_menu(SK_MENU_PROFILE_HIGH_SCORES, gui, ok, 0);
}

// The state matters only for the chained awards. Awards 8 and 9 get a single star whatever the
// state, so the caller has to leave out those not earned. A hidden award shows neither its name
// nor its description.
static bool add_award_row(QVF_GUI *gui, int award, int state, int y)
{
	char text[ROW_SIZE];
	ALLEGRO_COLOR color = SK_COLOR_BLACK;
	const char *description = sk_award_description[award];
	if(award >= SK_CHAINED_AWARDS)
		snprintf(text, sizeof(text), "%s%s", "*", sk_award_caption[award]);
	else if(state == SK_AWARD_STATE_EARNED)
	{
		snprintf(text, sizeof(text), "%s%s%s", "* ", sk_award_caption[award], " *");
		color = SK_COLOR_WHITE;
	}
	else if(state == SK_AWARD_STATE_KNOWN)
		snprintf(text, sizeof(text), "%s%s%s", "X ", sk_award_caption[award], " X");
	else
	{
		snprintf(text, sizeof(text), "%s", "???");
		description = NULL;
	}
	return qvf_add_gui_text_element(gui, sk_menu_proc_nop, text, &sk_font[SK_FONT_SMALL], 320, y, color,
			   QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES)
		&& (!description || qvf_describe_last_gui_element(gui, description));
}

bool sk_create_awards_menu(int index)
{
	const SK_PROFILE *profile = sk_get_profile(index);
	if(!profile)
		return false;
	int state[SK_AWARDS];
	sk_award_states(profile->awards, state);
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui && add_title(gui, "AWARDS", 0, QVF_GUI_STATIC | QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES);
	for(int i = 0; ok && i < SK_CHAINED_AWARDS; i++)
		ok = add_award_row(gui, i, state[i], 48 + 32 * i);
	// The row after the eight chained awards, 48 + 32 * 8. With only award 9 earned it stands here
	// and BACK at 344; with neither 8 nor 9 earned BACK moves up to 312.
	int y = 304;
	for(int i = SK_CHAINED_AWARDS; ok && i < SK_AWARDS; i++)
	{
		if(state[i] != SK_AWARD_STATE_EARNED)
			continue;
		ok = add_award_row(gui, i, state[i], y);
		y += 32;
	}
	ok = ok && sk_add_menu_item(gui, sk_menu_proc_awards_back, "BACK", false, y + 8, QVF_GUI_CENTRED, NULL);
	return sk_replace_menu(SK_MENU_AWARDS, gui, ok, 0);
}

static bool create_prompt(int id, const char *question, QVF_GUI_ELEMENT_PROC yes, QVF_GUI_ELEMENT_PROC no)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui && add_title(gui, question, 0, QVF_GUI_STATIC | QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES)
		&& sk_add_menu_item(gui, yes, "YES", false, 48, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL)
		&& sk_add_menu_item(gui, no, "NO", false, 96, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL);
	return sk_replace_menu(id, gui, ok, 0);
}

// The prompts name no profile, so one copy of each serves whichever profile is selected when YES
// is chosen.
bool sk_create_profile_prompt_menus(void)
{
	bool ok = create_prompt(
		SK_MENU_PROFILE_DELETE, "DELETE PROFILE?", sk_menu_proc_profile_delete_yes, sk_menu_proc_profile_delete_no);
	// The second prompt is built before ok is tested, so a failure of the first does not leave the
	// second out.
	return create_prompt(SK_MENU_PROFILE_UNLOCK, "UNLOCK CONTENT?", sk_menu_proc_profile_unlock_yes,
			   sk_menu_proc_profile_unlock_no)
		&& ok;
}

/* The profile-wide upload. */

bool sk_menu_upload_helper(void)
{
	// Negative when no worker could be started, zero when no mode is left, positive when an upload
	// is under way.
	int started = sk_upload_next_profile_mode(sk_selected_profile);
	// No worker, so no result event will come: the failure shows at once.
	if(started < 0)
		sk_title_show_result_menu(SK_MENU_UPLOAD_FAILED);
	return started != 0;
}

void sk_profile_upload_events_done(bool upload_running)
{
	const SK_PROFILE *profile = sk_get_profile(sk_selected_profile);
	// Nothing is saved while the empty menu, selected when the upload begins, is still showing.
	if(!upload_running || sk_current_menu == SK_MENU_NONE || !profile)
		return;
	// The comparison value is the snapshot taken in sk_menu_proc_profile_upload, so a difference
	// means that flags changed since the upload began or since the last save here.
	if(profile->flags != sk_leaderboard_profile_upload_flags)
	{
		sk_save_profile_file();
		// Saved once; a later event of the same upload saves only a new change.
		sk_leaderboard_profile_upload_flags = profile->flags;
	}
}

/* Element procedures. Each shows its page only when the page was built
   (building fails only when memory runs out), since the slot may still hold
   the page of another profile. */

int sk_menu_proc_nop(void *, int, QVF_GUI *)
{
	return 1;
}

int sk_menu_proc_game_profiles(void *, int, QVF_GUI *)
{
	if(sk_create_profiles_menu())
		sk_select_menu(SK_MENU_PROFILES);
	return 1;
}

int sk_menu_proc_profiles_view(void *, int, QVF_GUI *gui)
{
	if(!gui)
		return 1;
	// Element 0 is the title, so hovering over element 3 opens profile 2.
	if(sk_create_profile_menu(gui->hover_element - 1))
		sk_select_menu(SK_MENU_PROFILE);
	return 1;
}

int sk_menu_proc_profiles_back(void *, int, QVF_GUI *)
{
	sk_select_menu(SK_MENU_GAME);
	return 1;
}

int sk_menu_proc_profile_high_scores(void *, int, QVF_GUI *)
{
	if(create_high_scores_menu())
		sk_select_menu(SK_MENU_PROFILE_HIGH_SCORES);
	return 1;
}

int sk_menu_proc_profile_stats(void *, int, QVF_GUI *)
{
	if(create_stats_menu())
		sk_select_menu(SK_MENU_PROFILE_STATS);
	return 1;
}

int sk_menu_proc_profile_awards(void *, int, QVF_GUI *)
{
	if(sk_create_awards_menu(sk_selected_profile))
		sk_select_menu(SK_MENU_AWARDS);
	return 1;
}

int sk_menu_proc_profile_unlock(void *, int, QVF_GUI *)
{
	// The prompt was built beforehand, so it only needs selecting.
	sk_select_menu(SK_MENU_PROFILE_UNLOCK);
	return 1;
}

int sk_menu_proc_profile_delete(void *, int, QVF_GUI *)
{
	sk_select_menu(SK_MENU_PROFILE_DELETE);
	return 1;
}

int sk_menu_proc_profile_back(void *, int, QVF_GUI *)
{
	sk_select_menu(SK_MENU_PROFILES);
	return 1;
}

int sk_menu_proc_profile_unlock_yes(void *, int, QVF_GUI *)
{
	SK_PROFILE *profile = sk_get_profile(sk_selected_profile);
	if(profile)
	{
		// The flag is set before the page is rebuilt, because sk_create_profile_menu reads it to
		// decide whether UNLOCK CONTENT is still offered.
		profile->flags |= SK_PROFILE_FLAG_UNLOCKED;
		sk_create_profile_menu(sk_selected_profile);
		sk_save_profile_file();
	}
	sk_select_menu(SK_MENU_PROFILE);
	return 1;
}

int sk_menu_proc_profile_unlock_no(void *, int, QVF_GUI *)
{
	sk_select_menu(SK_MENU_PROFILE);
	return 1;
}

int sk_menu_proc_profile_delete_yes(void *, int, QVF_GUI *)
{
	// The guest (profile 0) is never deleted.
	if(sk_selected_profile >= 1 && sk_get_profile(sk_selected_profile))
	{
		sk_delete_profile(sk_profiles, sk_selected_profile);
		// Keeps the selection inside the table. If profile 2 was the last of three, the count is
		// now 2 and the selection moves to 1.
		if(sk_selected_profile >= sk_profiles->count)
			sk_selected_profile = sk_profiles->count - 1;
		sk_save_profile_file();
	}
	// A list that cannot be rebuilt would still name the deleted profile.
	sk_select_menu(sk_create_profiles_menu() ? SK_MENU_PROFILES : SK_MENU_GAME);
	return 1;
}

int sk_menu_proc_profile_delete_no(void *, int, QVF_GUI *)
{
	sk_select_menu(SK_MENU_PROFILE);
	return 1;
}

int sk_menu_proc_profile_upload(void *, int, QVF_GUI *)
{
	const SK_PROFILE *profile = sk_get_profile(sk_selected_profile);
	if(!profile)
		return 1;
	// The upload is reset and the snapshot taken before a worker starts, so that a flag cleared by
	// a result shows up as a change.
	sk_begin_profile_upload();
	sk_leaderboard_profile_upload_flags = profile->flags;
	// The empty menu first, so that a worker that cannot start shows its
	// failure over it at once.
	sk_select_menu(SK_MENU_NONE);
	sk_menu_upload_helper();
	return 1;
}

// Serves the BACK button of both the high-score page and the stats page.
int sk_menu_proc_profile_high_scores_back(void *, int, QVF_GUI *)
{
	sk_select_menu(SK_MENU_PROFILE);
	return 1;
}

int sk_menu_proc_awards_back(void *, int, QVF_GUI *)
{
	sk_select_menu(SK_MENU_PROFILE);
	return 1;
}
