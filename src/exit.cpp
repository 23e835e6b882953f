// Orderly shut-down of the game.
#include "cinema.h"
#include "data.h"
#include "skimtile.h"
#include "title.h"
#include "leaderboards.h"
#include "qvf/qvnet.h"

void sk_exit(void)
{
	sk_save_config();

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
	if(sk_async_queue)
	{
		al_destroy_user_event_source(&sk_async_source);
		al_destroy_event_queue(sk_async_queue);
		sk_async_queue = NULL;
	}
	qvnet_shutdown();
}
