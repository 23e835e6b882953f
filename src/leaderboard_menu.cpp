// The leaderboard menu, the upload and download prompts, and their procedures.
#include "leaderboard_menu.h"

#include <stdio.h>
#include <string.h>

#include "assets.h"
#include "dictionary.h"
#include "game.h"
#include "globals.h"
#include "leaderboards.h"
#include "menu.h"
#include "music.h"
#include "palette.h"
#include "play.h"
#include "qvf/input.h"

// Builds the score board menu and its prompts, and decides where the player goes after each
// answer. download_board and sk_game_upload_own_scores start a request and put up a placeholder;
// sk_create_leaderboard_menu rebuilds the same menu from sk_leaderboard once that holds a board.
// The procedures share sk_leaderboard_mode, sk_leaderboard_type and sk_leaderboard_style, which
// have to be set before a request or a menu is made from them. Where DONE, NO and CANCEL lead
// depends on sk_state and on whether the game is STORY. Escape during a wait runs the same cancel
// procedures as the failure prompts.
static const char *const type_name[SK_LEADERBOARD_TYPES] = { "HIGH SCORE", "BEST WORDS" };

static const char *name_of(const char *const *names, int count, int index)
{
	return index >= 0 && index < count ? names[index] : "";
}

// A board's first line, "STORY MODE" and the like, made once from the name of
// its game type; empty for a mode without a board.
static const char *mode_caption(int mode)
{
	// Static storage starts zeroed, so an empty first byte means that this mode's caption has not
	// been made yet. Board modes index sk_game_type_name directly and so must keep the numbering
	// of the game types.
	static char caption[SK_LEADERBOARD_MODES][32];
	if(mode < 0 || mode >= SK_LEADERBOARD_MODES)
		return "";
	if(!caption[mode][0])
		snprintf(caption[mode], sizeof(caption[mode]), "%s MODE", sk_game_type_name[mode]);
	return caption[mode];
}

/* Rows. */

void sk_truncate_string(char *out, size_t size, const char *text, int tiles)
{
	if(!out || size == 0)
		return;
	out[0] = '\0';
	if(!text || tiles <= 0)
		return;
	// The ellipsis takes one tile of the limit: a 12-tile name cut to 10 keeps 9 tiles and the
	// ellipsis, while a 10-tile name stays whole.
	bool cut = sk_menu_get_element_characters(text) > tiles;
	int keep = cut ? tiles - 1 : tiles;
	const char *ellipsis = cut ? "\\." : "";
	size_t bytes = (size_t)sk_menu_get_element_prefix_size(text, keep);
	// A buffer too small for the whole cut keeps fewer whole tiles.
	while(keep > 0 && bytes + strlen(ellipsis) + 1 > size)
		bytes = (size_t)sk_menu_get_element_prefix_size(text, --keep);
	// Not even the ellipsis fits with no tile kept; out stays the empty string set above.
	if(bytes + strlen(ellipsis) + 1 > size)
		return;
	memcpy(out, text, bytes);
	strcpy(out + bytes, ellipsis);
}

// The word a best-word row names; empty when its index is no word of the list.
static const char *row_word(const QVNET_LEADERBOARD_ENTRY *entry)
{
	int index = sk_leaderboard_entry_word(entry);
	if(index < 0 || !sk_dictionary->entries[index].word)
		return "";
	return sk_dictionary->entries[index].word;
}

// Name and value cut to a cell each, with spaces between them up to the row's width.
static void row_caption(char *out, size_t size, const char *name, const char *value)
{
	char left[128], right[128];
	sk_truncate_string(left, sizeof(left), name, SK_LEADERBOARD_CELL_TILES);
	sk_truncate_string(right, sizeof(right), value, SK_LEADERBOARD_CELL_TILES);
	// A 4-tile name and a 4-tile value get 21 - 4 - 4 = 13 spaces; two full cells of 10 still get
	// one between them.
	int spaces =
		SK_LEADERBOARD_ROW_TILES - sk_menu_get_element_characters(left) - sk_menu_get_element_characters(right);
	// printf takes a negative * width as left-justified padding of the same size, so it must not
	// go below zero.
	if(spaces < 0)
		spaces = 0;
	snprintf(out, size, "%s%*s%s", left, spaces, "", right);
}

static bool add_small(QVF_GUI *gui, QVF_GUI_ELEMENT_PROC proc, const char *text, int x, int y, int flags)
{
	return qvf_add_gui_text_element(gui, proc, text, &sk_font[SK_FONT_SMALL], x, y, SK_COLOR_BLACK, flags);
}

// Adds one row of the board; an entry that is NULL shows as "...", like the rows past the end. The
// caption is cut to fit its cells, while the description carries the name and the score or word
// uncut.
static bool add_row(QVF_GUI *gui, int mode, int type, int index, int y)
{
	const QVNET_LEADERBOARD_ENTRY *entry = sk_leaderboard->entry[index];
	if(!entry)
		return add_small(gui, NULL, "...", 320, y, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES);
	char value[32];
	// Type 0 is the score board, whose scores are stored encoded; the other type shows the entry's
	// word, and value is then left unset and unread.
	if(type == 0)
		snprintf(value, sizeof(value), "%lu", (unsigned long)sk_decode_leaderboard_score(entry->score));
	const char *shown = type == 0 ? value : row_word(entry);
	char caption[256];
	row_caption(caption, sizeof(caption), entry->name, shown);
	// Only style 1, set after a game's own upload, marks the player's row; while browsing every
	// row is black.
	ALLEGRO_COLOR colour = sk_leaderboard_style == 1 && index == sk_leaderboard_spot ? SK_COLOR_WHITE : SK_COLOR_BLACK;
	char description[700];
	// snprintf returns the length the whole text would have had, or a negative number on error, so
	// the suffix is added only when the text fitted; otherwise the offset would point outside the
	// buffer.
	int length = snprintf(description, sizeof(description), "%s - %s", entry->name, shown);
	if(mode == SK_GAME_TYPE_PUZZLE && type == 0 && entry->extra[0] && length >= 0
		&& (size_t)length < sizeof(description))
		snprintf(description + length, sizeof(description) - length, " (%s Unused)", entry->extra);
	return qvf_add_gui_text_element(
			   gui, NULL, caption, &sk_font[SK_FONT_SMALL], 320, y, colour, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES)
		&& qvf_describe_last_gui_element(gui, description);
}

/* Menu 8. */

static bool add_captions(QVF_GUI *gui, int mode, int type)
{
	return add_small(gui, NULL, mode_caption(mode), 320, 0, QVF_GUI_STATIC | QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES)
		&& add_small(gui, NULL, name_of(type_name, SK_LEADERBOARD_TYPES, type), 320, 32,
			QVF_GUI_STATIC | QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES);
}

bool sk_create_leaderboard_load_menu(int mode, int type)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui && add_captions(gui, mode, type);
	for(int i = 0; i < SK_LEADERBOARD_ROWS && ok; i++)
		ok = add_small(gui, NULL, "...", 320, 80 + 32 * i, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES);
	// An empty last row: Escape while waiting lands on it and does nothing.
	ok = ok && add_small(gui, NULL, "", 320, 416, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES);
	return sk_replace_menu(SK_MENU_LEADERBOARDS, gui, ok, 0);
}

bool sk_create_leaderboard_menu(int mode, int type)
{
	// Without a board there is no gui, so every step below is skipped and the failure path at the
	// end is taken.
	QVF_GUI *gui = sk_leaderboard ? qvf_create_gui(0, 0) : NULL;
	bool ok =
		gui && add_small(gui, NULL, mode_caption(mode), 320, 0, QVF_GUI_STATIC | QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES);
	// The mode arrows belong to browsing only: after a game's upload the board stays on that
	// game's mode, though its type can still be switched.
	if(ok && sk_leaderboard_style == 0)
		ok = add_small(gui, sk_menu_proc_leaderboard_previous_mode, "<", 160, 0, QVF_GUI_CENTRED)
			&& add_small(gui, sk_menu_proc_leaderboard_next_mode, ">", 480, 0, QVF_GUI_CENTRED);
	ok = ok
		&& add_small(gui, NULL, name_of(type_name, SK_LEADERBOARD_TYPES, type), 320, 32,
			QVF_GUI_STATIC | QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES)
		&& add_small(gui, sk_menu_proc_leaderboard_toggle_type, "<", 160, 32, QVF_GUI_CENTRED)
		&& add_small(gui, sk_menu_proc_leaderboard_toggle_type, ">", 480, 32, QVF_GUI_CENTRED);
	int entries = 0;
	if(ok)
		entries = sk_leaderboard->entries < sk_leaderboard->rows ? sk_leaderboard->entries : sk_leaderboard->rows;
	// y runs on through both loops, so DONE follows the last row: ten rows from 80 bring y to 400
	// and DONE to 416, the height of the placeholder's empty last row.
	int y = 80;
	for(int i = 0; i < entries && ok; i++, y += 32)
		ok = add_row(gui, mode, type, i, y);
	for(int i = entries; i < SK_LEADERBOARD_ROWS && ok; i++, y += 32)
		ok = add_small(gui, NULL, "...", 320, y, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES);
	ok =
		ok && add_small(gui, sk_menu_proc_leaderboards_done, "DONE", 320, y + 16, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES);
	if(sk_replace_menu(SK_MENU_LEADERBOARDS, gui, ok, 0))
		return true;
	if(sk_leaderboard)
		qvnet_destroy_leaderboard(sk_leaderboard);
	// Cleared along with the destroyed board, so that a later call finds no board instead of a
	// dangling pointer.
	sk_leaderboard = NULL;
	return false;
}

/* The prompts. */

static bool prompt(int id, const char *question, QVF_GUI_ELEMENT_PROC first, const char *first_text,
	QVF_GUI_ELEMENT_PROC second, const char *second_text)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui
		&& sk_add_menu_item(gui, NULL, question, false, 0, QVF_GUI_STATIC | QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL)
		&& sk_add_menu_item(gui, first, first_text, false, 48, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL)
		&& sk_add_menu_item(gui, second, second_text, false, 96, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL);
	return sk_replace_menu(id, gui, ok, 0);
}

bool sk_create_upload_failed_menu(void)
{
	return prompt(SK_MENU_UPLOAD_FAILED, "SCORE UPLOAD FAILED", sk_menu_proc_upload_retry, "RETRY",
		sk_menu_proc_upload_cancel, "CANCEL");
}

bool sk_create_download_failed_menu(void)
{
	return prompt(SK_MENU_DOWNLOAD_FAILED, "DOWNLOAD FAILED", sk_menu_proc_download_retry, "RETRY",
		sk_menu_proc_download_cancel, "CANCEL");
}

bool sk_create_upload_menu(void)
{
	return prompt(SK_MENU_UPLOAD, "UPLOAD SCORE?", sk_menu_proc_upload_yes, "YES", sk_menu_proc_upload_no, "NO");
}

/* Browsing. */

// The placeholder while the board downloads; a worker that cannot start sends
// no event, so the failure is shown at once.
static void download_board(void)
{
	// Both arguments come from the shared globals, so callers change mode or type first. The
	// placeholder replaces the old board's rows before the menu is selected.
	sk_create_leaderboard_load_menu(sk_leaderboard_mode, sk_leaderboard_type);
	sk_select_menu(sk_download_scores() ? SK_MENU_LEADERBOARDS : SK_MENU_DOWNLOAD_FAILED);
}

int sk_menu_proc_game_leaderboards(void *, int, QVF_GUI *)
{
	sk_leaderboard_style = 0;
	sk_leaderboard_type = 0;
	sk_leaderboard_mode = 0;
	download_board();
	return 1;
}

int sk_menu_proc_leaderboard_previous_mode(void *, int, QVF_GUI *)
{
	sk_leaderboard_mode = sk_leaderboard_mode <= 0 ? SK_LEADERBOARD_MODES - 1 : sk_leaderboard_mode - 1;
	download_board();
	return 1;
}

int sk_menu_proc_leaderboard_next_mode(void *, int, QVF_GUI *)
{
	sk_leaderboard_mode = sk_leaderboard_mode >= SK_LEADERBOARD_MODES - 1 ? 0 : sk_leaderboard_mode + 1;
	download_board();
	return 1;
}

// Serves both arrows of the type line, since with two types the previous and the next are the
// same.
int sk_menu_proc_leaderboard_toggle_type(void *, int, QVF_GUI *)
{
	sk_leaderboard_type = sk_leaderboard_type == 0 ? 1 : 0;
	download_board();
	return 1;
}

// A STORY game that has been won is left for the title.
static void leave_won_story(void)
{
	sk_game_exit();
	sk_play_music(sk_title_song);
}

int sk_menu_proc_leaderboards_done(void *, int, QVF_GUI *)
{
	if(sk_state == SK_STATE_TITLE)
		sk_select_menu(SK_MENU_GAME);
	else if(sk_game.mode != SK_GAME_TYPE_STORY)
		sk_select_menu(SK_MENU_GAME_DONE);
	else if(sk_state == SK_STATE_GAME_OVER)
		sk_select_menu(SK_MENU_GAME_OVER);
	else
		leave_won_story();
	return 1;
}

int sk_menu_proc_leaderboards_back(void *, int, QVF_GUI *)
{
	sk_select_menu(SK_MENU_GAME);
	return 1;
}

/* Failed uploads and downloads. */

// Back to the game's own end menu; after the STORY ending, to the title.
static void cancel_in_game(void)
{
	if(sk_game.mode != SK_GAME_TYPE_STORY)
	{
		sk_select_menu(SK_MENU_GAME_DONE);
		sk_state = SK_STATE_GAME_DONE;
	}
	else if(sk_state == SK_STATE_GAME_DONE)
		leave_won_story();
	else
	{
		// A lost STORY game may still be in SK_STATE_GAME_OVER_WAIT, set by
		// sk_menu_proc_upload_yes; the state goes back along with the menu.
		sk_select_menu(SK_MENU_GAME_OVER);
		sk_state = SK_STATE_GAME_OVER;
	}
}

// The upload record goes again as it stands: on the title the profile-wide
// upload's mode, elsewhere what the game's end left.
int sk_menu_proc_upload_retry(void *, int, QVF_GUI *)
{
	// Calls sk_upload_scores directly and not sk_game_upload_scores, which would clear the upload
	// flags and fill the record anew.
	bool started = sk_upload_scores(sk_state == SK_STATE_TITLE);
	sk_create_leaderboard_load_menu(sk_leaderboard_mode, sk_leaderboard_type);
	sk_select_menu(started ? SK_MENU_LEADERBOARDS : SK_MENU_UPLOAD_FAILED);
	return 1;
}

int sk_menu_proc_upload_cancel(void *, int, QVF_GUI *)
{
	if(sk_state != SK_STATE_TITLE)
		cancel_in_game();
	else if(!sk_select_menu(SK_MENU_PROFILE_HIGH_SCORES))
		sk_select_menu(SK_MENU_GAME);
	return 1;
}

int sk_menu_proc_download_retry(void *, int, QVF_GUI *)
{
	download_board();
	return 1;
}

int sk_menu_proc_download_cancel(void *, int, QVF_GUI *)
{
	if(sk_state == SK_STATE_TITLE)
		sk_select_menu(SK_MENU_GAME);
	else
		cancel_in_game();
	return 1;
}

/* Waiting on a request. */

const char *sk_leaderboard_request_notice(int request)
{
	switch(request)
	{
	case SK_LEADERBOARD_UPLOADING: return "Uploading scores... (Escape cancels)";
	case SK_LEADERBOARD_DOWNLOADING: return "Downloading scores... (Escape cancels)";
	default: return NULL;
	}
}

const char *sk_leaderboard_wait_notice(void)
{
	if(sk_current_menu != SK_MENU_LEADERBOARDS)
		return NULL;
	return sk_leaderboard_request_notice(sk_leaderboard_request_out());
}

void sk_render_leaderboard_wait_notice(void)
{
	const char *notice = sk_leaderboard_wait_notice();
	if(notice)
		sk_title_render_menu_line(notice);
}

bool sk_leaderboard_wait_escape(void)
{
	int request = sk_leaderboard_request_out();
	// On the title a profile-wide upload waits with no menu at all, so that case counts as waiting
	// too.
	bool waiting =
		sk_current_menu == SK_MENU_LEADERBOARDS || (sk_current_menu == SK_MENU_NONE && sk_state == SK_STATE_TITLE);
	// The key test stands last because it takes the key: with no request out or another menu
	// showing, Escape is left for others to handle.
	if(request == SK_LEADERBOARD_NO_REQUEST || !waiting || !qvf_take_escape_or_back())
		return false;
	// The kind of request was read before this call and is still needed to choose the matching
	// cancel procedure; those ignore their arguments, so NULL will do.
	sk_cancel_leaderboard_request();
	if(request == SK_LEADERBOARD_UPLOADING)
		sk_menu_proc_upload_cancel(NULL, 0, NULL);
	else
		sk_menu_proc_download_cancel(NULL, 0, NULL);
	return true;
}

/* The question after a game. */

int sk_menu_proc_upload_yes(void *, int, QVF_GUI *)
{
	sk_game_upload_own_scores();
	// The state is set even when the upload could not start, so that CANCEL on the failure prompt
	// finds the right one. A won STORY game keeps SK_STATE_GAME_DONE, by which cancelling later
	// leaves for the title.
	if(sk_game.mode != SK_GAME_TYPE_STORY)
		sk_state = SK_STATE_GAME_DONE;
	else if(sk_state != SK_STATE_GAME_DONE)
		sk_state = SK_STATE_GAME_OVER_WAIT;
	return 1;
}

int sk_menu_proc_upload_no(void *, int, QVF_GUI *)
{
	if(sk_game.mode != SK_GAME_TYPE_STORY)
		sk_select_menu(SK_MENU_GAME_DONE);
	else if(sk_state == SK_STATE_GAME_DONE)
		leave_won_story();
	else
		sk_select_menu(SK_MENU_GAME_OVER);
	return 1;
}

/* The first player's own scores. */

bool sk_game_upload_scores(void)
{
	// The flags are cleared and the record filled before the upload starts; false asks for this
	// game's upload, not the profile-wide one.
	sk_leaderboard_upload_flags = 0;
	sk_fill_game_upload();
	return sk_upload_scores(false);
}

void sk_game_upload_own_scores(void)
{
	sk_leaderboard_type = 0;
	// Style 1 makes the board that follows show the player's row in white and leave out the mode
	// arrows.
	sk_leaderboard_style = 1;
	sk_leaderboard_mode = sk_game.mode;
	bool started = sk_game_upload_scores();
	sk_create_leaderboard_load_menu(sk_leaderboard_mode, sk_leaderboard_type);
	// A worker that cannot start sends no event: the failure is shown at once
	// rather than a board that never comes.
	sk_select_menu(started ? SK_MENU_LEADERBOARDS : SK_MENU_UPLOAD_FAILED);
}
