// The game's colours by name. Colours are premultiplied, as the platform's
// default blender expects: white at opacity a is (a, a, a, a), a black shadow
// at opacity a is (0, 0, 0, a). Seven are not premultiplied and have a
// colour channel above their alpha. The tints of the letter tiles
// (SK_COLOR_TILE, SK_COLOR_TILE_DANGER, SK_COLOR_TILE_POWERUP) tint the
// translucent tile picture as they stand, so that its colour comes out
// stronger than its opacity. The others are particle colours (SK_COLOR_FROST,
// SK_COLOR_THAW, SK_COLOR_METER_SHARD, SK_COLOR_LIGHT_BULB_DEBRIS): a particle
// takes their red, green and blue and scales them by its own fading (a shard
// also by the colour's alpha) into a premultiplied tint each time it is drawn.
// An 8-bit colour here is exactly what al_map_rgba gives for the same four
// values.
#ifndef SK_PALETTE_H
#define SK_PALETTE_H

#include <allegro5/allegro.h>

// A colour of 8-bit channels, as al_map_rgba maps them.
constexpr ALLEGRO_COLOR sk_rgba8(int r, int g, int b, int a)
{
	return ALLEGRO_COLOR{ r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f };
}

// Black and white at an opacity.
constexpr ALLEGRO_COLOR sk_black_at(float alpha)
{
	return ALLEGRO_COLOR{ 0.0f, 0.0f, 0.0f, alpha };
}

constexpr ALLEGRO_COLOR sk_white_at(float alpha)
{
	return ALLEGRO_COLOR{ alpha, alpha, alpha, alpha };
}

/* Plain colours and shades. */
constexpr ALLEGRO_COLOR SK_COLOR_BLACK = { 0.0f, 0.0f, 0.0f, 1.0f };
constexpr ALLEGRO_COLOR SK_COLOR_WHITE = { 1.0f, 1.0f, 1.0f, 1.0f };
constexpr ALLEGRO_COLOR SK_COLOR_CLEAR = { 0.0f, 0.0f, 0.0f, 0.0f };
constexpr ALLEGRO_COLOR SK_COLOR_RED = { 1.0f, 0.0f, 0.0f, 1.0f };
// Half black over a screen frozen under a menu, and behind large text.
constexpr ALLEGRO_COLOR SK_COLOR_DIM = sk_black_at(0.5f);
// The drop shadow of outlined text and pop-ups.
constexpr ALLEGRO_COLOR SK_COLOR_SHADOW = sk_black_at(0.75f);
// The soft shadow of the title's logo tiles.
constexpr ALLEGRO_COLOR SK_COLOR_FAINT_SHADOW = sk_black_at(0.25f);
// The shadow of the laser warning's text.
constexpr ALLEGRO_COLOR SK_COLOR_WARNING_SHADOW = sk_rgba8(0, 0, 0, 192);

/* Letter tiles, on the board and in the menus. */
constexpr ALLEGRO_COLOR SK_COLOR_TILE = sk_rgba8(162, 180, 213, 204);
constexpr ALLEGRO_COLOR SK_COLOR_TILE_DANGER = sk_rgba8(255, 155, 155, 204);
constexpr ALLEGRO_COLOR SK_COLOR_TILE_POWERUP = sk_rgba8(255, 223, 96, 204);

/* Play. */
// What can be done: the selector over a word that can be exchanged, the life
// meter's fill, the SCENE mode's song credits.
constexpr ALLEGRO_COLOR SK_COLOR_GREEN = sk_rgba8(0, 189, 82, 255);
// What cannot: the selector over a word that cannot be exchanged, and the
// moves-left warning.
constexpr ALLEGRO_COLOR SK_COLOR_REFUSED = { 1.0f, 0.5f, 0.5f, 1.0f };
// The life meter, and its colours while the Hourglass freezes it.
constexpr ALLEGRO_COLOR SK_COLOR_LIFE = sk_rgba8(255, 50, 95, 255);
constexpr ALLEGRO_COLOR SK_COLOR_LIFE_FROZEN = sk_rgba8(101, 188, 255, 255);
constexpr ALLEGRO_COLOR SK_COLOR_LIFE_FILL_FROZEN = sk_rgba8(193, 223, 255, 255);
// The meters' effects: frost settling and thawing, shards of a full meter.
constexpr ALLEGRO_COLOR SK_COLOR_FROST = { 0.9f, 0.9f, 1.0f, 0.75f };
constexpr ALLEGRO_COLOR SK_COLOR_THAW = { 1.0f, 1.0f, 1.0f, 0.75f };
constexpr ALLEGRO_COLOR SK_COLOR_METER_SHARD = sk_rgba8(172, 212, 255, 141);
// Sparkles of a hazard's strike, and the debris of each kind of sprite.
constexpr ALLEGRO_COLOR SK_COLOR_BLAST = { 1.0f, 0.5f, 0.0f, 1.0f };
constexpr ALLEGRO_COLOR SK_COLOR_BOMB_DEBRIS = { 0.1f, 0.1f, 0.1f, 1.0f };
constexpr ALLEGRO_COLOR SK_COLOR_LASER_DEBRIS = sk_rgba8(255, 158, 28, 255);
constexpr ALLEGRO_COLOR SK_COLOR_LIGHT_BULB_DEBRIS = sk_rgba8(255, 255, 80, 197);
constexpr ALLEGRO_COLOR SK_COLOR_SPIKE_DEBRIS = { 0.7f, 0.7f, 0.7f, 1.0f };

/* Around the game. */
// The text of the tutorial's and the privacy page's boxes.
constexpr ALLEGRO_COLOR SK_COLOR_TEXT_BOX = sk_white_at(0.85f);
constexpr ALLEGRO_COLOR SK_COLOR_TITLE_BACKDROP = sk_rgba8(32, 32, 96, 255);
// The names in the credits.
constexpr ALLEGRO_COLOR SK_COLOR_CREDIT_NAME = { 0.2f, 1.0f, 0.2f, 1.0f };

#endif
