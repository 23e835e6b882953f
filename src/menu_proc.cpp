// The menus between the title screen and a game and their element procedures:
// main, game and quit menus, the options, the chain of profile, name entry,
// game type and level that ends by starting a game, and the party menus.
#include "menu_proc.h"

#include <stdio.h>
#include <string.h>

#include <allegro5/allegro.h>

#include "assets.h"
#include "award.h"
#include "credits.h"
#include "data.h"
#include "game.h"
#include "globals.h"
#include "leaderboard_menu.h"
#include "level.h"
#include "menu.h"
#include "message.h"
#include "options.h"
#include "palette.h"
#include "particle.h"
#include "play.h"
#include "player.h"
#include "privacy.h"
#include "profile.h"
#include "profile_menu.h"
#include "qvf/music.h"
#include "qvf/qvf.h"
#include "qvf/sound.h"
#include "video_mode.h"

// Builds the menus between the title screen and a game, and carries out what their items do. A
// create function assembles a fresh QVF_GUI and hands it with its success flag to sk_replace_menu,
// so a failed build leaves the old menu in its slot. The item procedures change the options or the
// pending game and then select the next menu, going from profile to game type to level, where a
// level row starts the fade into the game. The party flag, the level page and the entered name are
// shared between these steps, so a menu that depends on them has to be rebuilt after they change
// and before it is selected.
bool sk_multiplayer = false;
// 0 lists the main levels and 1 the bonus levels. It outlives the menu, so the paths into the
// level list reset it first.
int sk_level_page = 0;
// Remembered together with the done text, so that refresh_options can rebuild the menu without
// knowing which wording it was opened with.
const char *sk_options_title = "OPTIONS";
const char *sk_options_done_text = "BACK";
int sk_entering_text = 0;
// Counts characters before the cursor, not bytes; al_ustr_offset turns it into a byte position
// before each edit.
int sk_entering_text_pos = 0;
// Plain copy of sk_entered_text_ustr that the name menu shows; copy_entered_text must run after an
// edit for it to appear.
char sk_entered_text[256] = "";
bool sk_menu_caps = false;

// Indexed by the stored option value. The entry count is repeated as a plain number in the options
// menu and in the step function, so all of them change together; the same holds for the two tables
// below.
static const char *const controls_name[] = { "AUTO", "MOUSE ONLY", "KEYBOARD ONLY" };
static const char *const video_mode_name[] = {
	"SMALL WINDOW",
	"MEDIUM WINDOW",
	"LARGE WINDOW",
	"RESIZABLE WINDOW",
	"FULL SCREEN",
};
static const char *const upload_name[] = { "AUTO", "ASK", "MANUAL" };

/* Shared helpers. */

static int profile_count(void)
{
	return sk_profiles ? sk_profiles->count : 0;
}

static bool profile_unlocked(const SK_PROFILE *profile)
{
	// Either the award or the flag is enough. A missing profile counts as locked, so callers can
	// pass the result of sk_get_profile unchecked.
	return profile && ((profile->awards & SK_AWARD_ENLIGHTENED) || (profile->flags & SK_PROFILE_FLAG_UNLOCKED));
}

static const char *profile_name(int index)
{
	SK_PROFILE *profile = sk_get_profile(index);
	// An index without a profile yields an empty caption, which the tile driver draws as nothing.
	return profile ? profile->name : "";
}

// A caption that is a title or label: never selected, always bright.
static bool add_label(QVF_GUI *gui, const char *text, bool small, int y, int flags)
{
	// QVF_GUI_STATIC is not added here: a caller that leaves it out of flags gets a caption that
	// can be selected and is darkened while not lit.
	return sk_add_menu_item(gui, NULL, text, small, y, flags, NULL);
}

// The menu now current, after a procedure rebuilt it, is left with nothing selected.
static void clear_current_selection(void)
{
	// A rebuild of the current slot does not pass through sk_select_menu, so the selection and the
	// sparkles are reset here in the same way.
	if(sk_current_menu >= 0 && sk_current_menu < SK_MAX_MENUS && sk_menu[sk_current_menu])
		sk_menu[sk_current_menu]->hover_element = -1;
	sk_reset_particles(SK_PARTICLE_LIST_MENU);
}

/* Menus built once. */

bool sk_create_main_menu(void)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	// The && chain stops at the first item that cannot be added, and a null gui never reaches an
	// add call. The order matters too: Escape runs the last selectable item, here QUIT, so a new
	// entry belongs above it.
	bool ok = gui
		&& sk_add_menu_item(
			gui, sk_menu_proc_main_game, "GAME", false, 0, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, "Play the Game")
		&& sk_add_menu_item(gui, sk_menu_proc_main_options, "OPTIONS", false, 48, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES,
			"Change Game Options")
		&& sk_add_menu_item(gui, sk_menu_proc_main_credits, "CREDITS", false, 96, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES,
			"See Who Made the Game")
		&& sk_add_menu_item(gui, sk_menu_proc_main_privacy, "PRIVACY", false, 144, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES,
			"See Privacy Information")
		&& sk_add_menu_item(
			gui, sk_menu_proc_main_quit, "QUIT", false, 192, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL);
	// The 120 keeps the menu below the top part of the screen: it is centred between that height
	// and the bottom edge.
	return sk_replace_menu(SK_MENU_MAIN, gui, ok, 120);
}

bool sk_create_game_menu(void)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui
		&& sk_add_menu_item(
			gui, sk_menu_proc_game_play, "PLAY", false, 0, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, "Play the Game")
		&& sk_add_menu_item(gui, sk_menu_proc_game_profiles, "PROFILES", false, 48,
			QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, "View Profiles")
		&& sk_add_menu_item(gui, sk_menu_proc_game_leaderboards, "LEADERBOARDS", false, 96,
			QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, "View Leaderboards")
		&& sk_add_menu_item(
			gui, sk_menu_proc_game_back, "BACK", false, 144, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL);
	return sk_replace_menu(SK_MENU_GAME, gui, ok, 120);
}

// NO comes after YES on purpose: Escape takes the last selectable item, so backing out of the
// prompt answers NO.
bool sk_create_main_quit_menu(void)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui && add_label(gui, "REALLY QUIT?", false, 0, QVF_GUI_STATIC | QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES)
		&& sk_add_menu_item(
			gui, sk_menu_proc_main_quit_yes, "YES", false, 48, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL)
		&& sk_add_menu_item(
			gui, sk_menu_proc_main_quit_no, "NO", false, 96, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL);
	return sk_replace_menu(SK_MENU_MAIN_QUIT, gui, ok, 0);
}

bool sk_create_game_players_menu(void)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui && add_label(gui, "PLAYERS", false, 0, QVF_GUI_STATIC | QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES)
		&& sk_add_menu_item(gui, sk_menu_proc_game_players_single_player, "SINGLE PLAYER", false, 48,
			QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL)
		&& sk_add_menu_item(gui, sk_menu_proc_game_players_multiplayer, "MULTIPLAYER", false, 96,
			QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL)
		&& sk_add_menu_item(
			gui, sk_menu_proc_game_players_back, "BACK", false, 144, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL);
	return sk_replace_menu(SK_MENU_GAME_PLAYERS, gui, ok, 120);
}

bool sk_create_game_multiplayer_menu(void)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui && add_label(gui, "GAME TYPE", false, 0, QVF_GUI_STATIC | QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES)
		&& sk_add_menu_item(
			gui, sk_menu_proc_game_multiplayer_party, "PARTY", false, 48, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL)
		&& sk_add_menu_item(
			gui, sk_menu_proc_game_multiplayer_social, "SOCIAL", false, 96, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL)
		&& sk_add_menu_item(
			gui, sk_menu_proc_game_multiplayer_back, "BACK", false, 144, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL);
	return sk_replace_menu(SK_MENU_GAME_MULTIPLAYER, gui, ok, 120);
}

/* Main, game and quit menus. */

int sk_menu_proc_main_game(void *, int, QVF_GUI *)
{
	sk_select_menu(SK_MENU_GAME);
	return 1;
}

int sk_menu_proc_main_options(void *, int, QVF_GUI *)
{
	// Rebuilt at each opening, so the rows show the current option values and the wording returns
	// to that of the main menu.
	sk_create_options_menu("OPTIONS", "BACK");
	sk_select_menu(SK_MENU_OPTIONS);
	return 1;
}

int sk_menu_proc_main_quit(void *, int, QVF_GUI *)
{
	// When the prompt is already up, the remembered menu is kept; otherwise NO would lead back to
	// the prompt itself.
	if(sk_current_menu != SK_MENU_MAIN_QUIT)
		sk_last_menu = sk_current_menu;
	sk_select_menu(SK_MENU_MAIN_QUIT);
	return 1;
}

static bool over_privacy_page(void)
{
	// Recognises the quit prompt standing over the privacy page: the running state is then the
	// overlay menu and the page waits in sk_pause_state.
	return sk_state == SK_STATE_OVERLAY_MENU && sk_pause_state == SK_STATE_PRIVACY;
}

int sk_menu_proc_main_quit_yes(void *, int, QVF_GUI *)
{
	if(over_privacy_page())
	{
		qvf_clear_touch_data();
		// sk_state is the overlay menu at this point, so the page beneath it is recorded as the
		// state being left.
		sk_exit_state = SK_STATE_PRIVACY;
	}
	else
		sk_exit_state = sk_state;
	// Has to follow the lines above, which still need the old sk_state to fill sk_exit_state.
	sk_state = SK_STATE_TITLE_EXIT;
	sk_fade_to(SK_COLOR_CLEAR, SK_COLOR_BLACK, SK_SCREEN_FADE_TICKS);
	return 1;
}

int sk_menu_proc_main_quit_no(void *, int, QVF_GUI *)
{
	if(over_privacy_page())
	{
		// Cleared before the page's state returns, so the touch that chose NO is not left behind
		// for the page.
		qvf_clear_touch_data();
		sk_state = sk_pause_state;
	}
	// This need not be the menu that was shown before: sk_title_show_result_menu redirects
	// sk_last_menu while the prompt is up.
	sk_select_menu(sk_last_menu);
	return 1;
}

// Both routes into a single-player game end here. Clearing sk_multiplayer makes the profile list
// lead on to the game type instead of to the party list, and the list is rebuilt to match the
// present profiles.
static void start_single_player(void)
{
	sk_game_choose_single_player();
	sk_multiplayer = false;
	sk_create_play_menu();
	sk_select_menu(SK_MENU_PLAY);
}

int sk_menu_proc_game_play(void *, int, QVF_GUI *)
{
	start_single_player();
	return 1;
}

int sk_menu_proc_game_back(void *, int, QVF_GUI *)
{
	sk_select_menu(SK_MENU_MAIN);
	return 1;
}

/* Party play. */

int sk_menu_proc_game_players_single_player(void *, int, QVF_GUI *)
{
	start_single_player();
	return 1;
}

int sk_menu_proc_game_players_multiplayer(void *, int, QVF_GUI *)
{
	// Starts the party before its type is chosen; from here on sk_multiplayer sends each chosen or
	// newly made profile to add_party_player.
	sk_game_begin_party();
	sk_multiplayer = true;
	sk_select_menu(SK_MENU_GAME_MULTIPLAYER);
	return 1;
}

int sk_menu_proc_game_players_back(void *, int, QVF_GUI *)
{
	sk_select_menu(SK_MENU_GAME);
	return 1;
}

int sk_menu_proc_game_multiplayer_party(void *, int, QVF_GUI *)
{
	sk_game_choose_mode(SK_GAME_TYPE_PARTY);
	sk_level_page = 0;
	sk_create_party_play_menu();
	sk_select_menu(SK_MENU_PARTY_PLAY);
	return 1;
}

int sk_menu_proc_game_multiplayer_social(void *, int, QVF_GUI *)
{
	return 1;
}

int sk_menu_proc_game_multiplayer_back(void *, int, QVF_GUI *)
{
	sk_select_menu(SK_MENU_GAME_PLAYERS);
	return 1;
}

// Lists the players gathered so far, with the items below them moving down as the party grows.
// With two players the rows stand at 48 and 80, ADD PLAYER at 112, OK at 152 and CANCEL at 192.
bool sk_create_party_play_menu(void)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui && add_label(gui, "PLAYERS", false, 0, QVF_GUI_STATIC | QVF_GUI_CENTRED);
	int count = sk_game.party_count;
	int y = 48;
	for(int i = 0; i < count && i < SK_MAX_PLAYERS && ok; i++, y += 32)
		ok = sk_add_menu_item(gui, sk_menu_proc_party_play_profile, profile_name(sk_game.player[i].profile), true, y,
			QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL);
	// With ten players the row is left out and OK moves up into its place.
	if(ok && count <= 9)
	{
		ok = sk_add_menu_item(gui, sk_menu_proc_party_play_add, "ADD PLAYER", true, y, QVF_GUI_CENTRED, NULL);
		y += 40;
	}
	// OK needs at least one player, so the level list cannot be reached with an empty party.
	if(ok && count >= 1)
	{
		ok = sk_add_menu_item(gui, sk_menu_proc_party_play_ok, "OK", false, y, QVF_GUI_CENTRED, NULL);
		y += 40;
	}
	ok = ok && sk_add_menu_item(gui, sk_menu_proc_party_play_cancel, "CANCEL", false, y, QVF_GUI_CENTRED, NULL);
	return sk_replace_menu(SK_MENU_PARTY_PLAY, gui, ok, 0);
}

int sk_menu_proc_party_play_profile(void *, int, QVF_GUI *)
{
	// The rows only show who has joined; choosing one changes nothing.
	return 1;
}

int sk_menu_proc_party_play_add(void *, int, QVF_GUI *)
{
	// Borrows the single-player profile list; sk_multiplayer is what brings the choice back to the
	// party.
	sk_create_play_menu();
	sk_select_menu(SK_MENU_PLAY);
	return 1;
}

int sk_menu_proc_party_play_ok(void *, int, QVF_GUI *)
{
	sk_level_page = 0;
	sk_create_play_select_menu();
	sk_select_menu(SK_MENU_PLAY_SELECT);
	return 1;
}

int sk_menu_proc_party_play_cancel(void *, int, QVF_GUI *)
{
	sk_select_menu(SK_MENU_GAME_MULTIPLAYER);
	return 1;
}

// Adds a profile to the party gathered so far and shows the party list.
static void add_party_player(int profile)
{
	// The player is added first because the menu built next reads party_count and the player
	// entries.
	sk_game_add_party_player(profile);
	sk_create_party_play_menu();
	sk_select_menu(SK_MENU_PARTY_PLAY);
}

/* Select profile and enter name. */

bool sk_create_play_menu(void)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	// The title is element 0, so profile i becomes element i + 1. sk_menu_proc_play_profile relies
	// on this, and a second label above the rows would shift its choice.
	bool ok = gui && add_label(gui, "SELECT PROFILE", false, 0, QVF_GUI_STATIC | QVF_GUI_CENTRED);
	int count = profile_count();
	int y = 48;
	for(int i = 0; i < count && ok; i++, y += 32)
		ok = sk_add_menu_item(
			gui, sk_menu_proc_play_profile, profile_name(i), true, y, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL);
	// Three profiles fill 48, 80 and 112, which puts NEW PLAYER at 144 and BACK at 184. With ten
	// profiles NEW PLAYER is left out.
	if(ok && count <= 9)
	{
		ok = sk_add_menu_item(gui, sk_menu_proc_play_new, "NEW PLAYER", true, y, QVF_GUI_CENTRED, NULL);
		y += 40;
	}
	ok = ok && sk_add_menu_item(gui, sk_menu_proc_play_cancel, "BACK", false, y, QVF_GUI_CENTRED, NULL);
	return sk_replace_menu(SK_MENU_PLAY, gui, ok, 0);
}

int sk_menu_proc_play_profile(void *, int element, QVF_GUI *)
{
	// Undoes the offset of the title: element 3 is profile 2. The check that follows ignores a row
	// whose profile does not exist.
	int profile = element - 1;
	if(!sk_get_profile(profile))
		return 1;
	if(sk_multiplayer)
	{
		add_party_player(profile);
		return 1;
	}
	// Chosen before the next menu is built, since that menu looks at the first player's profile to
	// decide on the music row.
	sk_game_choose_profile(profile);
	sk_create_play_mode_menu();
	sk_select_menu(SK_MENU_PLAY_MODE);
	return 1;
}

int sk_menu_proc_play_cancel(void *, int, QVF_GUI *)
{
	sk_select_menu(SK_MENU_GAME);
	return 1;
}

static void copy_entered_text(void)
{
	// The size passed limits the copy, and Allegro ends the result with a zero byte even when the
	// text has to be cut.
	al_ustr_to_buffer(sk_entered_text_ustr, sk_entered_text, sizeof(sk_entered_text));
}

int sk_menu_proc_play_new(void *, int, QVF_GUI *)
{
	// Typing does not begin without a profile list, with a full one, or without the string the
	// name is edited in.
	if(!sk_profiles || sk_profiles->count >= SK_MAX_PROFILES || !sk_entered_text_ustr)
		return 1;
	sk_entering_text = true;
	sk_entering_text_pos = 0;
	// A backslash and an underscore form one escape tile, which the tile driver draws as a
	// blinking cursor. Typed characters are inserted in front of it, so it stays at the end of the
	// name.
	al_ustr_assign_cstr(sk_entered_text_ustr, "\\_");
	copy_entered_text();
	sk_create_name_entry_menu();
	sk_select_menu(SK_MENU_PLAY_NEW);
	// The cursor shows while sk_tick / 15 is even, so a restart from 0 makes it visible for the
	// first 15 ticks.
	sk_tick = 0;
	// Drops keys pressed before the menu opened, which would otherwise be read as the start of the
	// name.
	qvf_clear_keys();
	return 1;
}

bool sk_create_name_entry_menu(void)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	// The name line goes in without QVF_GUI_OWN_COPIES, unlike captions built from short-lived
	// text: sk_enter_text changes the shared buffer in place and does not rebuild this menu.
	bool ok = gui && add_label(gui, "ENTER NAME", false, 0, QVF_GUI_STATIC | QVF_GUI_CENTRED)
		&& sk_add_menu_item(gui, sk_menu_proc_play_new_name, sk_entered_text, false, 48, QVF_GUI_CENTRED, NULL)
		&& sk_add_menu_item(gui, sk_menu_proc_play_new_ok, "OK", false, 96, QVF_GUI_CENTRED, NULL)
		&& sk_add_menu_item(gui, sk_menu_proc_play_new_cancel, "CANCEL", false, 144, QVF_GUI_CENTRED, NULL);
	return sk_replace_menu(SK_MENU_PLAY_NEW, gui, ok, 0);
}

int sk_menu_proc_play_new_name(void *, int, QVF_GUI *)
{
	return 1;
}

// A missing string and a name of nothing but spaces both count as empty.
bool sk_is_string_empty(void)
{
	if(!sk_entered_text_ustr)
		return true;
	int offset = 0;
	// Looks only at the characters before the cursor. The cursor's own two characters are in the
	// string too and would make an untouched name seem filled.
	for(int i = 0; i < sk_entering_text_pos; i++)
	{
		int32_t c = al_ustr_get_next(sk_entered_text_ustr, &offset);
		// A negative value means the end of the string or bytes that are not valid UTF-8.
		if(c < 0)
			break;
		if(c != ' ')
			return false;
	}
	return true;
}

int sk_menu_proc_play_new_ok(void *, int, QVF_GUI *)
{
	sk_entering_text = false;
	if(!sk_profiles || sk_profiles->count >= SK_MAX_PROFILES || sk_is_string_empty())
		return 1;
	// Cuts off the cursor before the name is stored: with position 3, Ann followed by the cursor
	// pair becomes Ann. The position goes through al_ustr_offset because an accented letter takes
	// two bytes.
	al_ustr_truncate(sk_entered_text_ustr, al_ustr_offset(sk_entered_text_ustr, sk_entering_text_pos));
	copy_entered_text();
	sk_menu_proc_play_new_ok_finish();
	return 1;
}

// Stores the finished name as a profile and goes on as if that profile had been picked from the
// list. A negative index means it was not added, and the menu stays as it is.
void sk_menu_proc_play_new_ok_finish(void)
{
	int index = sk_add_profile(sk_profiles, sk_entered_text);
	if(index < 0)
		return;
	// Saved at once, so the new profile does not depend on a later save.
	sk_save_profile_file();
	if(sk_multiplayer)
	{
		add_party_player(index);
		return;
	}
	sk_game_choose_profile(index);
	sk_create_play_mode_menu();
	sk_select_menu(SK_MENU_PLAY_MODE);
	// BACK in the game type menu selects the profile list without building it, so the list is
	// refreshed here to include the new name.
	sk_create_play_menu();
}

int sk_menu_proc_play_new_cancel(void *, int, QVF_GUI *)
{
	sk_entering_text = false;
	// Returns to the list that the name entry was reached through, which is the party list for a
	// party.
	sk_select_menu(sk_multiplayer ? SK_MENU_PARTY_PLAY : SK_MENU_PLAY);
	return 1;
}

// A typed character that may become part of a name: printable, and no
// backslash, which the tile driver would read as the start of an escape.
// Characters beyond Latin-1 are refused rather than cut to their low byte,
// which could turn them into control characters or other letters.
static bool name_character(int c)
{
	if(c < 32 || c == 127 || c == '\\' || c > 255)
		return false;
	// Codes 128 to 159 are control characters in Latin-1: 133 is refused, while 233, an accented
	// e, is accepted.
	return c >= 160 || c < 128;
}

// Called repeatedly during name entry, it takes one character per call, edits the string at the
// cursor and copies the result to the buffer the menu shows.
void sk_enter_text(void)
{
	// Typing stops while another menu (the quit prompt of a closed window) is
	// shown over the name entry: what is typed at the prompt is dropped, and
	// so is a character still waiting on the first tick back, such as the
	// Return that answered it.
	static bool behind_prompt = false;
	if(!sk_entering_text || !sk_entered_text_ustr)
	{
		// Forgotten once typing has ended, so that the next name entry does not begin by dropping
		// a character.
		behind_prompt = false;
		return;
	}
	if(sk_current_menu != SK_MENU_PLAY_NEW)
	{
		qvf_clear_keys();
		behind_prompt = true;
		return;
	}
	if(behind_prompt)
	{
		qvf_clear_keys();
		behind_prompt = false;
	}
	// While a name is typed, Space and Return belong to it, not to the menu.
	qvf_key[ALLEGRO_KEY_SPACE] = false;
	qvf_key[ALLEGRO_KEY_ENTER] = false;
	qvf_key[ALLEGRO_KEY_PAD_ENTER] = false;

	int c = qvf_read_key(0);
	// Both the backspace and the delete code remove the character before the cursor.
	if(c == 8 || c == 127)
	{
		if(sk_entering_text_pos <= 0)
			return;
		// With An typed and position 2, the character at index 1 goes and the position becomes 1;
		// the cursor pair moves forward with it.
		al_ustr_remove_chr(sk_entered_text_ustr, al_ustr_offset(sk_entered_text_ustr, sk_entering_text_pos - 1));
		sk_entering_text_pos--;
	}
	else if(c == 13)
	{
		// Return acts like choosing OK, which is element 2 of the name menu after the title and
		// the name.
		sk_menu_proc_play_new_ok(NULL, 2, sk_menu[SK_MENU_PLAY_NEW]);
		return;
	}
	else if(name_character(c) && sk_entering_text_pos < SK_NAME_MAX_CHARACTERS)
	{
		// Inserting at the position, not at the end, keeps the cursor pair last. The limit of
		// SK_NAME_MAX_CHARACTERS counts characters, whatever their size in bytes.
		al_ustr_insert_chr(sk_entered_text_ustr, al_ustr_offset(sk_entered_text_ustr, sk_entering_text_pos), c);
		sk_entering_text_pos++;
	}
	else
		return;
	// Reached only after a change: the branches without an edit have returned by now.
	copy_entered_text();
}

/* Game type and level. */

bool sk_create_play_mode_menu(void)
{
	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui && add_label(gui, "GAME TYPE", false, 0, QVF_GUI_STATIC | QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES)
		&& sk_add_menu_item(gui, sk_menu_proc_play_mode_story, sk_game_type_name[SK_GAME_TYPE_STORY], false, 48,
			QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, "Story Mode")
		&& sk_add_menu_item(gui, sk_menu_proc_play_mode_casual, sk_game_type_name[SK_GAME_TYPE_CASUAL], false, 96,
			QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, "Make 10 Words")
		&& sk_add_menu_item(gui, sk_menu_proc_play_mode_puzzle, sk_game_type_name[SK_GAME_TYPE_PUZZLE], false, 144,
			QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, "Try to Clear the Board")
		&& sk_add_menu_item(gui, sk_menu_proc_play_mode_guru, sk_game_type_name[SK_GAME_TYPE_GURU], false, 192,
			QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, "Survive As Long As You Can");
	int y = 240;
	// The music row depends on the first player's profile, so the menu is rebuilt when a profile
	// is chosen. With the row, BACK moves from 240 to 288.
	if(ok && profile_unlocked(sk_get_profile(sk_game.player[0].profile)))
	{
		ok = sk_add_menu_item(gui, sk_menu_proc_play_mode_music, sk_game_type_name[SK_GAME_TYPE_MUSIC], false, y,
			QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, "Enjoy the Sights and Sounds");
		y += 48;
	}
	ok = ok
		&& sk_add_menu_item(gui, sk_menu_proc_play_mode_back, "BACK", false, y, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES,
			"Back to Previous Menu");
	return sk_replace_menu(SK_MENU_PLAY_MODE, gui, ok, 0);
}

// Shared by the game type rows. The mode and the page are set first because the level list is laid
// out from both; a page left at 1 would open the bonus levels, even in STORY.
static int choose_mode(int mode)
{
	sk_game_choose_mode(mode);
	sk_level_page = 0;
	sk_create_play_select_menu();
	sk_select_menu(SK_MENU_PLAY_SELECT);
	return 1;
}

int sk_menu_proc_play_mode_story(void *, int, QVF_GUI *)
{
	return choose_mode(SK_GAME_TYPE_STORY);
}
int sk_menu_proc_play_mode_casual(void *, int, QVF_GUI *)
{
	return choose_mode(SK_GAME_TYPE_CASUAL);
}
int sk_menu_proc_play_mode_puzzle(void *, int, QVF_GUI *)
{
	return choose_mode(SK_GAME_TYPE_PUZZLE);
}
int sk_menu_proc_play_mode_guru(void *, int, QVF_GUI *)
{
	return choose_mode(SK_GAME_TYPE_GURU);
}
int sk_menu_proc_play_mode_music(void *, int, QVF_GUI *)
{
	return choose_mode(SK_GAME_TYPE_MUSIC);
}

int sk_menu_proc_play_mode_back(void *, int, QVF_GUI *)
{
	// Selected without a rebuild; start_single_player and sk_menu_proc_play_new_ok_finish have
	// already brought the list up to date.
	sk_select_menu(SK_MENU_PLAY);
	return 1;
}

// Whether the level list is open and the STORY progress it is opened by: in a
// party the furthest of the later players who are ahead of the first one.
static void level_list_source(bool *unlocked, int *progress)
{
	// The first player is looked at even when party_count is 0, and the upper limit below keeps
	// the loop inside the player array.
	int count = sk_game.party_count < 1 ? 1 : sk_game.party_count;
	if(count > SK_MAX_PLAYERS)
		count = SK_MAX_PLAYERS;
	SK_PROFILE *first = sk_get_profile(sk_game.player[0].profile);
	int first_progress = first ? first->highest_progress : 0;
	*unlocked = false;
	*progress = first_progress;
	for(int i = 0; i < count; i++)
	{
		SK_PROFILE *profile = sk_get_profile(sk_game.player[i].profile);
		// One unlocked player opens the list for the whole party.
		if(profile_unlocked(profile))
			*unlocked = true;
		if(i > 0 && profile && profile->highest_progress > first_progress)
			*progress = profile->highest_progress;
	}
}

static bool add_level_row(QVF_GUI *gui, int level, int y)
{
	// Starts out empty because sk_get_level_name leaves the buffer alone without the level file.
	// Its size has to be at least SK_LEVEL_NAME_SIZE.
	char name[256] = "";
	sk_get_level_name(level, name);
	// The name is a local array, so the menu needs QVF_GUI_OWN_COPIES to keep the caption after
	// this function returns.
	return sk_add_menu_item(
		gui, sk_menu_proc_play_select_level, name, true, y, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL);
}

bool sk_create_play_select_menu(void)
{
	bool unlocked;
	int progress;
	level_list_source(&unlocked, &progress);
	bool story = sk_game.mode == SK_GAME_TYPE_STORY;

	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui && add_label(gui, "SELECT LEVEL", false, 0, QVF_GUI_STATIC | QVF_GUI_CENTRED);
	// INTRO or an empty label always takes element 1, so the level rows begin at element 2 in
	// every mode. The label draws nothing, which lets the first level share its height of 48.
	if(story)
		ok = ok
			&& sk_add_menu_item(
				gui, sk_menu_proc_play_select_level, "INTRO", true, 48, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL);
	else
		ok = ok && add_label(gui, "", true, 48, QVF_GUI_STATIC | QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES);
	int start = story ? 80 : 48;
	int y = start;
	if(sk_level_page == 0)
	{
		// The first level is open from the start. Progress of twice SK_PROGRESS_PER_LEVEL gives 2
		// + 1, so levels 1 to 3 are listed.
		int levels = progress / SK_PROGRESS_PER_LEVEL + 1;
		// The list never goes past sk_end_level, and an unlocked player gets all of it whatever
		// the progress.
		if(levels > sk_end_level || unlocked)
			levels = sk_end_level;
		for(int level = 1; level <= levels && ok; level++, y += 32)
			ok = add_level_row(gui, level, y);
		// STORY gets no way to the bonus page, and neither does a party or player without an
		// unlocked profile.
		if(ok && !story && unlocked)
		{
			ok = sk_add_menu_item(gui, sk_menu_proc_play_select_level_toggle_page, "Bonus Levels >>", true, y,
				QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL);
			y += 32;
		}
	}
	else
	{
		for(int level = SK_STORY_LEVELS + 1; level <= SK_LEVELS && ok; level++, y += 32)
			ok = add_level_row(gui, level, y);
		// The link has a fixed place 192 below the first row, which leaves room for six rows of
		// 32; more bonus levels than that would run into it.
		ok = ok
			&& sk_add_menu_item(gui, sk_menu_proc_play_select_level_toggle_page, "<< Main Levels", true, start + 192,
				QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL);
		y = start + 224;
	}
	// The extra 8 sets the big BACK tiles apart from the small rows above.
	ok = ok && sk_add_menu_item(gui, sk_menu_proc_play_select_cancel, "BACK", false, y + 8, QVF_GUI_CENTRED, NULL);
	return sk_replace_menu(SK_MENU_PLAY_SELECT, gui, ok, 0);
}

int sk_menu_proc_play_select_level(void *, int element, QVF_GUI *)
{
	// Under the title the first row is the STORY intro (or an empty one), then
	// come the levels: from level 1 on the main page, from the first bonus
	// level on the other.
	sk_game_choose_start_level(sk_level_page == 0 ? element - 1 : element + SK_STORY_LEVELS - 1);
	sk_fade_to(SK_COLOR_CLEAR, SK_COLOR_BLACK, SK_SCREEN_FADE_TICKS);
	sk_overlay_state = SK_OVERLAY_STATE_NONE;
	// Only the change is started here; the game itself takes over from this state.
	sk_state = SK_STATE_TITLE_TO_GAME;
	return 1;
}

int sk_menu_proc_play_select_level_toggle_page(void *, int, QVF_GUI *)
{
	sk_level_page = 1 - sk_level_page;
	// A successful rebuild frees the menu whose row called this procedure, so that menu must not
	// be used afterwards. The option arrows are bound by the same rule.
	sk_create_play_select_menu();
	clear_current_selection();
	return 1;
}

int sk_menu_proc_play_select_cancel(void *, int, QVF_GUI *)
{
	// Party games skip the game type menu on the way in, so they skip it on the way back too.
	if(sk_game.mode == SK_GAME_TYPE_PARTY || sk_game.mode == SK_GAME_TYPE_SOCIAL)
	{
		sk_select_menu(SK_MENU_GAME_MULTIPLAYER);
		return 1;
	}
	sk_create_play_mode_menu();
	sk_select_menu(SK_MENU_PLAY_MODE);
	return 1;
}

/* Options. */

static const char *option_name(const char *const *names, int count, int value)
{
	// A stored value outside the table gives an empty caption instead of a read past the array.
	return value >= 0 && value < count ? names[value] : "";
}

static bool add_arrow(QVF_GUI *gui, QVF_GUI_ELEMENT_PROC proc, const char *text, int x, int y)
{
	return qvf_add_gui_text_element(gui, proc, text, &sk_font[SK_FONT_SMALL], x, y, SK_COLOR_BLACK,
		QVF_GUI_CENTRED | QVF_GUI_ROW_ONLY | QVF_GUI_OWN_COPIES);
}

// One setting: its label, its value below and the arrows beside the value.
static bool add_option_row(QVF_GUI *gui, int y, const char *label, const char *value, const char *description,
	QVF_GUI_ELEMENT_PROC left, QVF_GUI_ELEMENT_PROC right)
{
	// A row is four elements and takes up 64 in height. The value has no procedure but is not
	// static, so it can be lit and show its description; the arrows stand 240 to either side of
	// the centre.
	return add_label(gui, label, true, y, QVF_GUI_STATIC | QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES)
		&& sk_add_menu_item(gui, NULL, value, true, y + 32, QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, description)
		&& add_arrow(gui, left, "<", 80, y + 32) && add_arrow(gui, right, ">", 560, y + 32);
}

// Builds the whole menu from the present option values. A null title or done text keeps the last
// one given, and if the build fails the previous menu stays.
void sk_create_options_menu(const char *title, const char *done)
{
	if(title)
		sk_options_title = title;
	if(done)
		sk_options_done_text = done;
	// These buffers end with the function, so the volume captions must be added with
	// QVF_GUI_OWN_COPIES, as add_option_row does.
	char music[32], sound[32];
	snprintf(music, sizeof(music), "%d%%", sk_option[SK_OPTION_MUSIC_VOLUME]);
	snprintf(sound, sizeof(sound), "%d%%", sk_option[SK_OPTION_SOUND_VOLUME]);

	QVF_GUI *gui = qvf_create_gui(0, 0);
	bool ok = gui && add_label(gui, sk_options_title, false, 0, QVF_GUI_STATIC | QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES)
		&& add_option_row(gui, 48, "CONTROLS", option_name(controls_name, 3, sk_option[SK_OPTION_CONTROLS]),
			"Control Method", sk_menu_proc_options_controls_left, sk_menu_proc_options_controls_right)
		&& add_option_row(gui, 112, "MUSIC VOLUME", music, "Volume of Music Playback", sk_menu_proc_options_music_left,
			sk_menu_proc_options_music_right)
		&& add_option_row(gui, 176, "SOUND VOLUME", sound, "Volume of Sound Effects Playback",
			sk_menu_proc_options_sound_left, sk_menu_proc_options_sound_right)
		&& add_option_row(gui, 240, "VIDEO MODE", option_name(video_mode_name, 5, sk_option[SK_OPTION_VIDEO_MODE]),
			"Video Mode Setting", sk_menu_proc_options_video_left, sk_menu_proc_options_video_right)
		&& add_option_row(gui, 304, "UPLOAD SCORES", option_name(upload_name, 3, sk_option[SK_OPTION_UPLOAD_SCORES]),
			"Score Upload Setting", sk_menu_proc_options_internet_left, sk_menu_proc_options_internet_right)
		&& sk_add_menu_item(gui, sk_menu_proc_options_back, sk_options_done_text, false, 376,
			QVF_GUI_CENTRED | QVF_GUI_OWN_COPIES, NULL);
	sk_replace_menu(SK_MENU_OPTIONS, gui, ok, 0);
}

// Every arrow shows the changed menu afresh, with nothing selected.
static int refresh_options(void)
{
	sk_create_options_menu(NULL, NULL);
	clear_current_selection();
	return 1;
}

// Steps a setting of `count` values by `step`, wrapping round.
static int wrap(int value, int step, int count)
{
	// With 5 values, stepping up from 4 gives 0 and stepping down from 0 gives 4. It is meant for
	// steps of one: a larger step past an end still lands on the first or last value.
	value += step;
	if(value < 0)
		return count - 1;
	if(value >= count)
		return 0;
	return value;
}

static int step_controls(int step)
{
	int value = wrap(sk_option[SK_OPTION_CONTROLS], step, 3);
	sk_option[SK_OPTION_CONTROLS] = value;
	if(value == SK_CONTROLS_KEYBOARD)
		sk_mouse_off = true;
	return refresh_options();
}

static int clamp_volume(int value)
{
	// Volumes stop at the ends instead of wrapping: 3 with a step of -5 becomes 0, not -2.
	return value < 0 ? 0 : value > SK_VOLUME_MAX ? SK_VOLUME_MAX : value;
}

static int step_music(int step)
{
	sk_option[SK_OPTION_MUSIC_VOLUME] = clamp_volume(sk_option[SK_OPTION_MUSIC_VOLUME] + step);
	// Applied right away, so the new volume is heard while the menu is still open.
	qvf_set_music_volume(sk_option_volume(SK_OPTION_MUSIC_VOLUME));
	return refresh_options();
}

static int step_sound(int step)
{
	sk_option[SK_OPTION_SOUND_VOLUME] = clamp_volume(sk_option[SK_OPTION_SOUND_VOLUME] + step);
	qvf_set_sound_volume(sk_option_volume(SK_OPTION_SOUND_VOLUME));
	return refresh_options();
}

// Moves to the previous or next mode the monitor allows; with none allowed
// (which the always-allowed modes rule out) the mode stays.
static int step_video(int step)
{
	int value = sk_option[SK_OPTION_VIDEO_MODE];
	// Five tries cover every mode once and end at the starting one: from 0 to the left it tries 4,
	// 3, 2, 1 and 0. A refused mode is passed over in the same direction.
	for(int tried = 0; tried < 5; tried++)
	{
		value = wrap(value, step, 5);
		if(sk_video_mode_okay(value))
		{
			sk_option[SK_OPTION_VIDEO_MODE] = value;
			break;
		}
	}
	sk_initialize_video_mode();
	return refresh_options();
}

static int step_upload(int step)
{
	sk_option[SK_OPTION_UPLOAD_SCORES] = wrap(sk_option[SK_OPTION_UPLOAD_SCORES], step, 3);
	return refresh_options();
}

int sk_menu_proc_options_controls_left(void *, int, QVF_GUI *)
{
	return step_controls(-1);
}
int sk_menu_proc_options_controls_right(void *, int, QVF_GUI *)
{
	return step_controls(1);
}
int sk_menu_proc_options_music_left(void *, int, QVF_GUI *)
{
	return step_music(-5);
}
int sk_menu_proc_options_music_right(void *, int, QVF_GUI *)
{
	return step_music(5);
}
int sk_menu_proc_options_sound_left(void *, int, QVF_GUI *)
{
	return step_sound(-5);
}
int sk_menu_proc_options_sound_right(void *, int, QVF_GUI *)
{
	return step_sound(5);
}
int sk_menu_proc_options_video_left(void *, int, QVF_GUI *)
{
	return step_video(-1);
}
int sk_menu_proc_options_video_right(void *, int, QVF_GUI *)
{
	return step_video(1);
}
int sk_menu_proc_options_internet_left(void *, int, QVF_GUI *)
{
	return step_upload(-1);
}
int sk_menu_proc_options_internet_right(void *, int, QVF_GUI *)
{
	return step_upload(1);
}

int sk_menu_proc_options_texture_left(void *, int, QVF_GUI *)
{
	// A two-value setting, so left and right both flip it and the right arrow just calls this one.
	sk_option[SK_OPTION_LOW_RESOLUTION] = sk_option[SK_OPTION_LOW_RESOLUTION] ? 0 : 1;
	return refresh_options();
}

int sk_menu_proc_options_texture_right(void *data, int element, QVF_GUI *gui)
{
	return sk_menu_proc_options_texture_left(data, element, gui);
}

int sk_menu_proc_options_clear_backbuffer_left(void *, int, QVF_GUI *)
{
	// This setting lives among the qvf options, not in sk_option, and is changed through
	// qvf_set_option.
	qvf_set_option(QVF_OPTION_CLEAR_BACKBUFFER, qvf_option[QVF_OPTION_CLEAR_BACKBUFFER] ? 0 : 1);
	return refresh_options();
}

int sk_menu_proc_options_clear_backbuffer_right(void *data, int element, QVF_GUI *gui)
{
	return sk_menu_proc_options_clear_backbuffer_left(data, element, gui);
}

int sk_menu_proc_options_back(void *, int, QVF_GUI *)
{
	// The arrows only change the options in memory; the configuration is written when the menu is
	// left.
	sk_save_config();
	sk_select_menu(SK_MENU_MAIN);
	return 1;
}

int sk_menu_proc_setup_auto(void *, int, QVF_GUI *)
{
	sk_option[SK_OPTION_UPLOAD_SCORES] = SK_UPLOAD_AUTO;
	sk_select_menu(SK_MENU_MAIN);
	return 1;
}

int sk_menu_proc_setup_manual(void *, int, QVF_GUI *)
{
	sk_option[SK_OPTION_UPLOAD_SCORES] = SK_UPLOAD_ASK;
	sk_select_menu(SK_MENU_MAIN);
	return 1;
}

/* The on-screen keyboard. */

static const int softkey_lower[39] = {
	0,
	0,
	'1',
	'2',
	'3',
	'4',
	'5',
	'6',
	'7',
	'8',
	'9',
	'0',
	8,
	'q',
	'w',
	'e',
	'r',
	't',
	'y',
	'u',
	'i',
	'o',
	'p',
	'a',
	's',
	'd',
	'f',
	'g',
	'h',
	'j',
	'k',
	'l',
	'z',
	'x',
	'c',
	'v',
	'b',
	'n',
	'm',
};

// Matches softkey_lower index for index, because one key index reads either table: 13 is q there
// and Q here, and 12 holds 8 in both, which sk_enter_text takes as a deletion.
static const int softkey_upper[39] = {
	0,
	0,
	33,
	64,
	35,
	36,
	37,
	94,
	38,
	42,
	40,
	41,
	8,
	'Q',
	'W',
	'E',
	'R',
	'T',
	'Y',
	'U',
	'I',
	'O',
	'P',
	'A',
	'S',
	'D',
	'F',
	'G',
	'H',
	'J',
	'K',
	'L',
	'Z',
	'X',
	'C',
	'V',
	'B',
	'N',
	'M',
};

int sk_menu_proc_softkey(void *, int, QVF_GUI *gui)
{
	// The key is taken from the lit element, not from the element argument; with no menu or
	// nothing lit, no key is sent.
	int i = gui ? gui->hover_element : -1;
	if(i < 0)
		return 1;
	if(i <= 38)
	{
		// The character goes into the key queue, so it passes through the same checks in
		// sk_enter_text as one typed on a real keyboard.
		qvf_add_key(sk_menu_caps ? softkey_upper[i] : softkey_lower[i]);
		return 1;
	}
	// Elements after the 39 table entries switch between the two tables instead of sending a
	// character.
	sk_menu_caps = !sk_menu_caps;
	sk_create_name_entry_menu();
	return 1;
}
