// Orderly shut-down of the game.
#include "skimtile.h"
#include "cinema.h"
#include "data.h"
#include "dictionary.h"
#include "profile.h"
#include "qvf/atlas.h"
#include "qvf/font.h"
#include "qvf/resource.h"

#include "qvf/animation.h"
#include "qvf/file_utils.h"
#include "qvf/music.h"
#include "qvf/sound.h"
#include "title.h"
#include "leaderboards.h"
#include "qvf/qvnet.h"

// A managed object goes back through the resource manager; one it does not
// hold (its record table was full) is destroyed directly.
static void free_bitmap(ALLEGRO_BITMAP **bitmap)
{
	if(*bitmap && !qvf_destroy_resource(*bitmap))
		al_destroy_bitmap(*bitmap);
	*bitmap = NULL;
}

static void free_font(ALLEGRO_FONT **font)
{
	if(*font && !qvf_destroy_resource(*font))
		al_destroy_font(*font);
	*font = NULL;
}

void sk_free_data(void)
{
	if(sk_cinema)
		sk_destroy_cinema(sk_cinema);
	sk_cinema = NULL;

	for(int i = 0; i < SK_MAX_ANIMATIONS; i++)
	{
		if(sk_animation[i])
			qvf_destroy_animation(sk_animation[i]);
		sk_animation[i] = NULL;
	}
	sk_destroy_scratch_bitmap();
	for(int i = 0; i < SK_MAX_BITMAPS; i++)
		free_bitmap(&sk_bitmap[i]);
	for(int i = 0; i < SK_MAX_SAMPLES; i++)
	{
		if(sk_sample[i])
			al_destroy_sample(sk_sample[i]);
		sk_sample[i] = NULL;
	}
	for(int i = 0; i < SK_MAX_FONTS; i++)
		free_font(&sk_font[i]);
	for(int i = 0; i < SK_MAX_ASCII_FONTS; i++)
	{
		if(sk_ascii_font[i] && !qvf_destroy_resource(sk_ascii_font[i]))
			qvf_destroy_font(sk_ascii_font[i]);
		sk_ascii_font[i] = NULL;
	}
	for(int i = 0; i < 2; i++)
	{
		if(sk_atlas[i])
			qvf_destroy_atlas(sk_atlas[i]);
		sk_atlas[i] = NULL;
	}
	if(sk_dictionary)
		sk_destroy_dictionary(sk_dictionary);
	sk_dictionary = NULL;
	if(sk_profiles)
		sk_destroy_profiles(sk_profiles);
	sk_profiles = NULL;
}

void sk_exit(void)
{
	sk_save_config();

	// The leaderboard worker is joined here, before anything is freed.
	sk_free_leaderboard_data();

	if(sk_entered_text_ustr)
		al_ustr_free(sk_entered_text_ustr);
	sk_entered_text_ustr = NULL;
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
