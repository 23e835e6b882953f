// Orderly shut-down of the game.
#include "cinema.h"
#include "data.h"
#include "leaderboards.h"
#include "options.h"
#include "profile.h"
#include "qvf/qvnet.h"
#include "skimtile.h"
#include "title.h"

// The state whose screen was shown when the program ended: the one left for
// the closing fade or frozen under an overlay menu.
static int shown_state(void)
{
	int state = sk_state;
	if(state == SK_STATE_TITLE_EXIT)
		state = sk_exit_state;
	if(state == SK_STATE_OVERLAY_MENU)
		state = sk_pause_state;
	return state;
}

// Whether a game was under way: its statistics are not saved yet.
static bool in_game(int state)
{
	switch(state)
	{
	case SK_STATE_LOGO:
	case SK_STATE_TITLE:
	case SK_STATE_TITLE_EXIT:
	case SK_STATE_TITLE_CREDITS:
	case SK_STATE_TITLE_TO_GAME:
	case SK_STATE_OVERLAY_MENU:
	case SK_STATE_PRIVACY: return false;
	default: return state >= 0 && state < SK_STATES;
	}
}

void sk_save_at_exit(void)
{
	sk_save_config();
	// Closing the window during a game ends the program without leaving the
	// game, so the game's statistics are saved here; so are profiles whose
	// last save failed (a full disk), which would otherwise be lost.
	if(in_game(shown_state()) || sk_profile_save_failed())
		sk_save_profile_file();
}

void sk_exit(void)
{
	sk_save_at_exit();

	// The leaderboard worker is joined here, before anything is freed.
	sk_free_leaderboard_data();

	if(sk_entered_text_ustr)
		al_ustr_free(sk_entered_text_ustr);
	sk_entered_text_ustr = NULL;
	// The running scene goes first, then the assets.
	if(sk_cinema)
		sk_destroy_cinema(sk_cinema);
	sk_cinema = NULL;
	sk_free_data();
	sk_title_exit();

	// Nobody posts to the game's own queue any longer.
	sk_close_async_queue();
	qvnet_shutdown();
}
