// The title background: dictionary words drifting and fading over a dark
// blue backdrop and the product name spelled by eight bouncing letter tiles.
#include "title_backdrop.h"

#include <stdio.h>
#include <stdlib.h>

#include "dictionary.h"
#include "globals.h"
#include "layout.h"
#include "palette.h"
#include "qvf/atlas.h"
#include "qvf/resource.h"
#include "qvf/rng.h"

SK_TITLE_WORD sk_title_word[SK_TITLE_WORDS];
SK_TITLE_TILE sk_title_tile[SK_TITLE_TILES];
QVF_ATLAS *sk_title_atlas = NULL;

static const char logo_letters[] = "skimtile";
// The tiles wait for their atlas page until sk_title_build_atlas.
static bool title_atlas_pending = false;

/* Floating words. */

static int word_count(void)
{
	return sk_dictionary && sk_dictionary->entries ? sk_dictionary->count : 0;
}

// A word starts anywhere over the screen or up to this far off its left and
// top edges, from where its drift may bring it in.
#define WORD_MARGIN 160.0

// With no word list the word is blank and drifts like the others.
void sk_generate_title_word(SK_TITLE_WORD *word)
{
	int count = word_count();
	word->word = count > 0 ? rand() % count : -1;
	word->x = (float)(qvf_drand(&sk_rng_state) * (SK_SCREEN_WIDTH + WORD_MARGIN) - WORD_MARGIN);
	word->vx = (float)(qvf_drand(&sk_rng_state) * 2.0 - 1.0);
	word->y = (float)(qvf_drand(&sk_rng_state) * (SK_SCREEN_HEIGHT + WORD_MARGIN) - WORD_MARGIN);
	word->vy = (float)(qvf_drand(&sk_rng_state) * 2.0 - 1.0);
	word->alpha = 0;
	word->alpha_step = 0.01f;
	word->life = rand() % 180 + 60;
}

void sk_title_word_logic(void)
{
	for(int i = 0; i < SK_TITLE_WORDS; i++)
	{
		SK_TITLE_WORD *w = &sk_title_word[i];
		w->x += w->vx;
		w->y += w->vy;
		if(w->life > 0)
		{
			w->alpha += w->alpha_step;
			if(w->alpha > 1)
				w->alpha = 1;
			w->life--;
			continue;
		}
		w->alpha -= w->alpha_step;
		if(w->alpha <= 0)
		{
			sk_generate_title_word(w);
			if(w->life > 0)
				w->life--;
		}
	}
}

ALLEGRO_COLOR sk_title_backdrop_color(void)
{
	return SK_COLOR_TITLE_BACKDROP;
}

void sk_title_word_render(ALLEGRO_FONT *font, float factor)
{
	int count = word_count();
	if(!font)
		return;
	for(int i = 0; i < SK_TITLE_WORDS; i++)
	{
		SK_TITLE_WORD *w = &sk_title_word[i];
		if(w->word < 0 || w->word >= count || !sk_dictionary->entries[w->word].word)
			continue;
		float a = factor * w->alpha;
		al_draw_text(font, sk_white_at(a), w->x, w->y, 0, sk_dictionary->entries[w->word].word);
	}
}

/* Logo tiles. */

void sk_title_tile_logic(SK_TITLE_TILE *tile)
{
	tile->y += tile->vy;
	tile->vy += 0.125f;
	if(tile->y >= 64)
	{
		tile->y = 64;
		tile->vy = -1.25f;
	}
}

void sk_title_load_tiles(void)
{
	for(int i = 0; i < SK_TITLE_TILES; i++)
	{
		SK_TITLE_TILE *tile = &sk_title_tile[i];
		char name[64];
		snprintf(name, sizeof(name), "data/graphics/logo_%c.png", logo_letters[i]);
		qvf_load_resource((void **)&tile->bitmap, QVF_RESOURCE_TYPE_BITMAP, name, 0, 0, 0);
		tile->x = 128 + 48 * i;
		tile->y = 64;
		tile->vy = -1.25f;
		if(i % 2 == 0)
		{
			for(int step = 0; step < 10; step++)
				sk_title_tile_logic(tile);
		}
	}
	if(sk_title_atlas)
		qvf_destroy_atlas(sk_title_atlas);
	sk_title_atlas = NULL;
	title_atlas_pending = true;
}

void sk_title_build_atlas(void)
{
	if(!title_atlas_pending)
		return;
	title_atlas_pending = false;
	if(sk_title_atlas)
		qvf_destroy_atlas(sk_title_atlas);
	sk_title_atlas = qvf_create_atlas(512, 512);
	if(!sk_title_atlas)
		return;
	for(int i = 0; i < SK_TITLE_TILES; i++)
	{
		if(sk_title_tile[i].bitmap)
			qvf_add_bitmap_to_atlas(sk_title_atlas, &sk_title_tile[i].bitmap, QVF_ATLAS_SPRITE);
	}
}

void sk_title_animation_step(void)
{
	for(int i = 0; i < SK_TITLE_TILES; i++)
		sk_title_tile_logic(&sk_title_tile[i]);
	sk_title_word_logic();
}

void sk_title_free_tiles(void)
{
	for(int i = 0; i < SK_TITLE_TILES; i++)
	{
		if(sk_title_tile[i].bitmap)
			qvf_destroy_resource(sk_title_tile[i].bitmap);
		sk_title_tile[i].bitmap = NULL;
	}
	if(sk_title_atlas)
		qvf_destroy_atlas(sk_title_atlas);
	sk_title_atlas = NULL;
	title_atlas_pending = false;
}
