// The leaderboard menu (a placeholder while a board downloads, then the board
// with arrows to browse modes and types and the player's own row in white),
// the prompts after a failed upload or download, the question whether to
// upload a finished game's score, and their procedures.
#ifndef SK_LEADERBOARD_MENU_H
#define SK_LEADERBOARD_MENU_H

#include <stdbool.h>
#include <stddef.h>

#include "qvf/gui.h"

// A row of the board: name and value each at most this many tiles, the row
// padded with spaces to the full width.
#define SK_LEADERBOARD_CELL_TILES 10
#define SK_LEADERBOARD_ROW_TILES  21

// Menu 8, rebuilt; false when the menu cannot be made. A failed board menu
// gives up the board (sk_leaderboard NULL).
bool sk_create_leaderboard_load_menu(int mode, int type);
bool sk_create_leaderboard_menu(int mode, int type);

// The three prompts (SK_MENU_UPLOAD_FAILED, SK_MENU_DOWNLOAD_FAILED and
// SK_MENU_UPLOAD), built once at start-up.
bool sk_create_upload_failed_menu(void);
bool sk_create_download_failed_menu(void);
bool sk_create_upload_menu(void);

// Copies text into out (of `size` bytes), cut to its first `tiles` - 1 tiles
// and the ellipsis tile "\." when it is longer than `tiles` tiles. The cut
// falls between whole characters and never splits an escape pair, and a
// backslash left at the end is dropped, so the text never runs into what is
// put after it.
void sk_truncate_string(char *out, size_t size, const char *text, int tiles);

int sk_menu_proc_game_leaderboards(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_leaderboard_previous_mode(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_leaderboard_next_mode(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_leaderboard_toggle_type(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_leaderboards_done(void *data, int element, QVF_GUI *gui);
// Back to the game menu. Kept for the interface: no menu item calls it, the
// boards are left through DONE.
int sk_menu_proc_leaderboards_back(void *data, int element, QVF_GUI *gui);

int sk_menu_proc_upload_retry(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_upload_cancel(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_download_retry(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_download_cancel(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_upload_yes(void *data, int element, QVF_GUI *gui);
int sk_menu_proc_upload_no(void *data, int element, QVF_GUI *gui);

// While the screen waits on a leaderboard request (the board's placeholder, or
// the title's empty menu during a profile-wide upload), Escape or Back gives
// the request up and goes where CANCEL of the matching failure menu goes
// (SCORE UPLOAD FAILED, DOWNLOAD FAILED). True when it did; the keys are
// taken then.
bool sk_leaderboard_wait_escape(void);

// What the screen says while a request of that kind (SK_LEADERBOARD_UPLOADING,
// SK_LEADERBOARD_DOWNLOADING) is out, "Uploading scores... (Escape cancels)"
// and the like; NULL for none.
const char *sk_leaderboard_request_notice(int request);
// The line the board's placeholder shows while its request is out, so that it
// never looks like a finished board; NULL when the leaderboard menu is not current or no
// request is out.
const char *sk_leaderboard_wait_notice(void);
// Draws that line under the menu, on the description's line; nothing when
// there is none.
void sk_render_leaderboard_wait_notice(void);

// Nothing of this game counts as sent yet; starts an automatic upload of
// what the game that has ended leaves.
bool sk_game_upload_scores(void);
// The first player's own scores go up for this game's mode and the board
// waits for them (SCORE UPLOAD FAILED at once when no worker can start).
void sk_game_upload_own_scores(void);

#endif
