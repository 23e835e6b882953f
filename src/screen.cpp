// The play screen: the board, its selector and sprites, the meters, the word
// in hand, the score and the word lists, over the level scenery.
#include "screen.h"

#include <allegro5/allegro_font.h>
#include <limits.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "assets.h"
#include "color.h"
#include "dictionary.h"
#include "globals.h"
#include "menu.h"
#include "message.h"
#include "palette.h"
#include "particle.h"
#include "player.h"
#include "qvf/animation.h"
#include "qvf/font.h"
#include "qvf/gui.h"
#include "qvf/qvf.h"
#include "qvf/view.h"
#include "scenery_renderer.h"
#include "text.h"

// The avatar's animation for each pose (SK_AVATAR_POSE_*).
static const int pose_animation[SK_AVATAR_POSES] = { SK_ANIMATION_PLAYER_0, SK_ANIMATION_PLAYER_1,
	SK_ANIMATION_PLAYER_2, SK_ANIMATION_PLAYER_4, SK_ANIMATION_PLAYER_3U, SK_ANIMATION_PLAYER_3D,
	SK_ANIMATION_PLAYER_3L, SK_ANIMATION_PLAYER_3R };

/* ---- small helpers ---- */

static SK_PLAYER *first_player(void)
{
	return &sk_game.player[0];
}

// Outside party play the current player is the first one.
static SK_PLAYER *current_player(void)
{
	int index = sk_game.current_player;
	// An index below 0 or from SK_MAX_PLAYERS up falls back to player 0, so the pointer returned
	// stays inside sk_game.player.
	if(index < 0 || index >= SK_MAX_PLAYERS)
		index = 0;
	return &sk_game.player[index];
}

// The screen x (or y) of the left (or top) edge of board column (or row) n,
// and of its middle.
static int space_edge(int n)
{
	return SK_BOARD_CORNER + SK_SPACE_SIZE * n;
}

static int space_middle(int n)
{
	return space_edge(n) + SK_SPACE_SIZE / 2;
}

// Sprite pictures stand 8 pixels above their board pixel.
#define SPRITE_TOP (SK_BOARD_CORNER - 8)

// Does not check the index: callers pass a constant or, for the avatar, a pose already checked
// against SK_AVATAR_POSES.
static QVF_ANIMATION *animation(int index)
{
	return sk_animation[index];
}

static ALLEGRO_BITMAP *first_bitmap(QVF_ANIMATION *animation)
{
	if(!animation || !animation->bitmaps || animation->bitmaps->count <= 0)
		return NULL;
	return animation->bitmaps->bitmap[0];
}

static void first_bitmap_size(QVF_ANIMATION *animation, int *width, int *height)
{
	// A missing animation or an empty bitmap list gives 0 by 0, so callers can halve the size
	// without a test of their own.
	ALLEGRO_BITMAP *bitmap = first_bitmap(animation);
	*width = bitmap ? al_get_bitmap_width(bitmap) : 0;
	*height = bitmap ? al_get_bitmap_height(bitmap) : 0;
}

// The fallback is stored first and replaced only when a first frame exists, so both outputs are
// set on every path.
static void first_frame_size(
	QVF_ANIMATION *animation, float *width, float *height, float fallback_width, float fallback_height)
{
	*width = fallback_width;
	*height = fallback_height;
	if(animation && animation->frame_count > 0 && animation->frame[0])
	{
		*width = animation->frame[0]->width;
		*height = animation->frame[0]->height;
	}
}

// Whether exchanging the word in hand would do anything: a valid word, or any
// word where invalid ones are accepted at a cost.
static bool word_exchangeable(const SK_PLAYER *player)
{
	return player->valid || (sk_game.rule_invalid_penalty && player->word[0] != '\0');
}

/* ---- board and sprites ---- */

void sk_board_render(void)
{
	ALLEGRO_BITMAP *tile = sk_bitmap[SK_BITMAP_TILE];
	if(tile)
	{
		float tw = al_get_bitmap_width(tile), th = al_get_bitmap_height(tile);
		// The whole tile picture is stretched to one board space, so its own size need not match
		// SK_SPACE_SIZE.
		for(int y = 0; y < SK_BOARD_SPACES; y++)
			for(int x = 0; x < SK_BOARD_SPACES; x++)
				al_draw_tinted_scaled_bitmap(tile, sk_game.board[y][x].tint, 0, 0, tw, th, space_edge(x), space_edge(y),
					SK_SPACE_SIZE, SK_SPACE_SIZE, 0);
	}
	ALLEGRO_FONT *font = sk_font[SK_FONT_LARGE];
	if(!font)
		return;
	ALLEGRO_COLOR black = SK_COLOR_BLACK;
	for(int y = 0; y < SK_BOARD_SPACES; y++)
	{
		for(int x = 0; x < SK_BOARD_SPACES; x++)
		{
			// Room for the letter, the "u" that follows a Q, and the terminator.
			char text[3] = { sk_game.board[y][x].letter, '\0', '\0' };
			switch(text[0])
			{
			// No glyph is printed for these. '?', '!' and '_' are the spaces that
			// render_letter_preview shows as the light bulb, health and hourglass pictures.
			case '?':
			case '!':
			case '_':
			case '0':
			case ' ':
			case '\0': continue;
			case 'Q': text[1] = 'u'; break;
			}
			al_draw_text(font, black, space_middle(x), space_edge(y) + 1, ALLEGRO_ALIGN_CENTRE, text);
		}
	}
}

static float shade(const SK_SPRITE *sprite)
{
	// Height above the board is a negative z, so a shadow weakens as its sprite rises: z = 0 gives
	// 1, z = -160 gives 0.5, and from -320 on the shadow is gone.
	float s = sprite->z / 320.0f + 1.0f;
	return s > 0.0f ? s : 0.0f;
}

// The bomb's pulse shrinks it (and its shadow) about the centre.
static float bomb_scale(const SK_SPRITE *sprite)
{
	// The scale falls from 1 towards 0.95 over 30 units of pulse and then jumps back to 1; a pulse
	// of 15 gives 0.975.
	return 1.0f - fmodf(sprite->pulse, 30.0f) * 0.05f / 30.0f;
}

static float laser_angle(const SK_SPRITE *sprite)
{
	return sprite->state == 1 ? ALLEGRO_PI / 2.0f : 0.0f;
}

void sk_sprite_shadow_render(SK_SPRITE *sprite)
{
	float x = sprite->x, y = sprite->y, z = sprite->z;
	// The text sprite has no case here and so casts no shadow.
	switch(sprite->type)
	{
	case SK_SPRITE_TYPE_PLAYER:
		// z is left out of the position, so the shadow stays on the board and only fades while the
		// avatar drawn by sk_sprite_render rises.
		qvf_draw_animation(animation(SK_ANIMATION_PLAYER_SHADOW), sk_white_at(shade(sprite)), 0, SK_BOARD_CORNER + x,
			SPRITE_TOP + y, 0, 0);
		break;
	case SK_SPRITE_TYPE_BOMB:
	{
		float v = bomb_scale(sprite);
		// Adding 16 and taking off 16 * v keeps the middle in place while the picture shrinks: at
		// v = 0.95 its left edge moves right by 0.8 pixels.
		qvf_draw_scaled_animation(animation(SK_ANIMATION_BOMB_SHADOW), sk_white_at(shade(sprite)), sprite->tick,
			SK_BOARD_CORNER + 16 + x - 16 * v, SPRITE_TOP + 18 + y + z - 16 * v, 0, v, 0);
		break;
	}
	case SK_SPRITE_TYPE_LASER:
	{
		int bw, bh;
		first_bitmap_size(animation(SK_ANIMATION_LASER_SHADOW), &bw, &bh);
		bw /= 2;
		bh /= 2;
		// The pivot is the picture's middle, placed half the picture's width from x and from y
		// alike, so the laser turns about the same point in both of its states. The body in
		// sk_sprite_render uses the same pivot, raised with the sprite.
		qvf_draw_rotated_animation(animation(SK_ANIMATION_LASER_SHADOW), qvf_color_white, 0, bw, bh,
			SK_BOARD_CORNER + x + bw, SK_BOARD_CORNER + y + bw, 0, laser_angle(sprite), 0);
		break;
	}
	case SK_SPRITE_TYPE_POWERUP_HEALTH:
		qvf_draw_animation(
			animation(SK_ANIMATION_HEALTH_SHADOW), qvf_color_white, 0, SK_BOARD_CORNER + x, SPRITE_TOP + y, 0, 0);
		break;
	case SK_SPRITE_TYPE_POWERUP_GURU:
		qvf_draw_animation(
			animation(SK_ANIMATION_LIGHT_BULB_SHADOW), qvf_color_white, 0, SK_BOARD_CORNER + x, SPRITE_TOP + y, 0, 0);
		break;
	case SK_SPRITE_TYPE_POWERUP_HOURGLASS:
		qvf_draw_animation(
			animation(SK_ANIMATION_HOURGLASS_SHADOW), qvf_color_white, 0, SK_BOARD_CORNER + x, SPRITE_TOP + y, 0, 0);
		break;
	case SK_SPRITE_TYPE_SPIKE:
		// Only a spike in state 0 has a shadow; in other states it is drawn with the lowered
		// picture and none.
		if(sprite->state == 0)
			qvf_draw_animation(animation(SK_ANIMATION_SPIKE_SHADOW), sk_white_at(shade(sprite)), 0, SK_BOARD_CORNER + x,
				SPRITE_TOP - 5 + y, 0, 0);
		break;
	}
}

// The blinking "!" beside the board where a laser is about to come in.
static void render_laser_warning(const SK_SPRITE *sprite)
{
	ALLEGRO_FONT *font = sk_font[SK_FONT_LARGE];
	if(!font)
		return;
	float w, h;
	first_frame_size(animation(SK_ANIMATION_LASER), &w, &h, 0.0f, 0.0f);
	float x, y;
	const int board = SK_BOARD_SPACES * SK_SPACE_SIZE;
	// The sides are tried in the order left, right, top, bottom, and the first match wins. Since x
	// and y are the near corner, the size counts only on the left and at the top: a laser 100 wide
	// is announced on the left while x is below -136, but on the right while x is above board +
	// 36. Nearer than that, or over the board, nothing is drawn.
	if(sprite->x < -36 - w)
	{
		x = SK_BOARD_CORNER - 12;
		y = SPRITE_TOP + sprite->y;
	}
	else if(sprite->x > board + 36)
	{
		x = SK_BOARD_CORNER + board + 12;
		y = SPRITE_TOP + sprite->y;
	}
	else if(sprite->y < -36 - h)
	{
		x = SK_BOARD_CORNER + SK_SPACE_SIZE / 2 + sprite->x;
		y = SK_BOARD_CORNER + 4 - al_get_font_line_height(font);
	}
	else if(sprite->y > board + 36)
	{
		x = SK_BOARD_CORNER + SK_SPACE_SIZE / 2 + sprite->x;
		y = SK_BOARD_CORNER + board - 4;
	}
	else
		return;
	// Eight counts white, then eight red. The second remainder keeps the phase within 0 to 15 when
	// aux is negative: -3 becomes 13, which is red.
	ALLEGRO_COLOR text = (sprite->aux % 16 + 16) % 16 < 8 ? qvf_color_white : SK_COLOR_RED;
	sk_draw_text(font, text, qvf_color_black, SK_COLOR_WARNING_SHADOW, x, y, 2, 2,
		SK_TEXT_CENTER | SK_TEXT_SHADOW | SK_TEXT_OUTLINE, "!");
}

void sk_sprite_render(SK_SPRITE *sprite)
{
	float x = sprite->x, y = sprite->y, z = sprite->z;
	switch(sprite->type)
	{
	case SK_SPRITE_TYPE_PLAYER:
	{
		// The state indexes pose_animation below, so a pose outside the table draws nothing.
		if(sprite->state < 0 || sprite->state >= SK_AVATAR_POSES)
			break;
		ALLEGRO_COLOR colour = qvf_color_white;
		if(sprite->aux > 0)
		{
			// As aux runs down from 30 to 0 the avatar goes from pure red back to its own colours;
			// at 15 green and blue are at half.
			float k = sprite->aux / 30.0f;
			colour = al_map_rgba_f(1.0f, 1.0f - k, 1.0f - k, 1.0f);
		}
		qvf_draw_animation(animation(pose_animation[sprite->state]), colour, sprite->tick, SK_BOARD_CORNER + x,
			SPRITE_TOP + y + z, 0, 0);
		break;
	}
	case SK_SPRITE_TYPE_BOMB:
	{
		float v = bomb_scale(sprite);
		qvf_draw_scaled_animation(animation(SK_ANIMATION_BOMB), qvf_color_white, sprite->tick,
			SK_BOARD_CORNER + 16 + x - 16 * v, SPRITE_TOP + 16 + y + z - 16 * v, 0, v, 0);
		break;
	}
	case SK_SPRITE_TYPE_LASER:
	{
		int bw, bh;
		first_bitmap_size(animation(SK_ANIMATION_LASER), &bw, &bh);
		bw /= 2;
		bh /= 2;
		qvf_draw_rotated_animation(animation(SK_ANIMATION_LASER), qvf_color_white, 0, bw, bh, SK_BOARD_CORNER + x + bw,
			SPRITE_TOP + y + z + bw, 0, laser_angle(sprite), 0);
		render_laser_warning(sprite);
		break;
	}
	case SK_SPRITE_TYPE_POWERUP_HEALTH:
		qvf_draw_animation(
			animation(SK_ANIMATION_HEALTH), qvf_color_white, 0, SK_BOARD_CORNER + x, SPRITE_TOP + y + z, 0, 0);
		break;
	case SK_SPRITE_TYPE_POWERUP_GURU:
		qvf_draw_animation(animation(SK_ANIMATION_LIGHT_BULB), qvf_color_white, sprite->tick, SK_BOARD_CORNER + x,
			SPRITE_TOP - 4 + y + z, 0, 0);
		break;
	case SK_SPRITE_TYPE_POWERUP_HOURGLASS:
	{
		float fw, fh;
		first_frame_size(animation(SK_ANIMATION_HOURGLASS), &fw, &fh, 0.0f, 0.0f);
		// Turned about the middle of its first frame; adding the same half size to the position
		// keeps the unturned picture's corner at x, y.
		qvf_draw_rotated_animation(animation(SK_ANIMATION_HOURGLASS), qvf_color_white, 0, fw / 2, fh / 2,
			SK_BOARD_CORNER + x + fw / 2, SPRITE_TOP + y + z + fh / 2, 0, sprite->angle, 0);
		break;
	}
	case SK_SPRITE_TYPE_SPIKE:
		if(sprite->state == 0)
			qvf_draw_animation(
				animation(SK_ANIMATION_SPIKE), qvf_color_white, 0, SK_BOARD_CORNER + x, SPRITE_TOP + y + z, 0, 0);
		else
			qvf_draw_animation(animation(SK_ANIMATION_SPIKE_DOWN), qvf_color_white, 0, SK_BOARD_CORNER + x,
				SPRITE_TOP + 11 + y + z, 0, 0);
		break;
	case SK_SPRITE_TYPE_TEXT:
		// The penalty text fades out over 30 ticks, at half strength on tick 15.
		if(sk_ascii_font[SK_ASCII_FONT_OUTLINE])
			qvf_draw_text(sk_ascii_font[SK_ASCII_FONT_OUTLINE], sk_white_at(1.0f - sprite->tick / 30.0f),
				SK_BOARD_CORNER + 16 + x, SPRITE_TOP + y + z, 0, 0, 0, QVF_FONT_ALIGN_CENTER, "-100");
		break;
	}
}

/* ---- the play screen, step by step ---- */

static void render_selector(const SK_PLAYER *player)
{
	int cx = player->cursor_x, cy = player->cursor_y;
	// The selector shows only while the player stands or hops; any other move state hides it.
	if(player->move_state != SK_PLAYER_STATE_IDLE && player->move_state != SK_PLAYER_STATE_HOP)
		return;
	if(!sk_on_board(cx, cy) || player->latch)
		return;
	ALLEGRO_COLOR tint;
	// The player's own space, while idle, tells whether the word can be exchanged, and this comes
	// before the highlight. Other spaces are white, a little fainter when not highlighted.
	if(player->move_state == SK_PLAYER_STATE_IDLE && cx == player->x && cy == player->y)
		tint = word_exchangeable(player) ? SK_COLOR_GREEN : SK_COLOR_REFUSED;
	else if(player->highlight)
		tint = qvf_color_white;
	else
		tint = sk_white_at(0.8f);
	qvf_draw_animation(
		animation(SK_ANIMATION_SELECTOR), tint, sk_game.level_transition_timer, space_edge(cx), space_edge(cy), 0, 0);
}

static void render_sprites(void)
{
	int count = sk_game.draw_list.count;
	// The count is held to 0 through SK_MAX_SPRITES + 1 before it bounds the two loops; empty
	// entries are skipped.
	if(count < 0)
		count = 0;
	if(count > SK_MAX_SPRITES + 1)
		count = SK_MAX_SPRITES + 1;
	// All shadows go first, in a pass of their own, so that no sprite's shadow falls over another
	// sprite.
	for(int i = 0; i < count; i++)
		if(sk_game.draw_list.sprite[i])
			sk_sprite_shadow_render(sk_game.draw_list.sprite[i]);
	for(int i = 0; i < count; i++)
		if(sk_game.draw_list.sprite[i])
			sk_sprite_render(sk_game.draw_list.sprite[i]);
}

static int tick_in_second(void)
{
	// A remainder in C++ takes the sign of the dividend, so a second is added and reduced again: a
	// tick of -1 gives the last tick of a second, not -1.
	return (sk_tick % SK_TICKS_PER_SECOND + SK_TICKS_PER_SECOND) % SK_TICKS_PER_SECOND;
}

static void render_moves_left(const SK_PLAYER *player, float x0, float fill_height)
{
	ALLEGRO_FONT *font = sk_font[SK_FONT_MEDIUM];
	// The number has meaning only where life drains, so it is left out without the life rule,
	// under the hourglass and when no life is left.
	if(!font || !sk_game.rule_life || (player->power_flags & SK_POWER_HOURGLASS) || player->life <= 0)
		return;
	// sk_game_moves_left returns -1 when nothing drains, and the test below then leaves the number
	// out.
	int n = sk_game_moves_left(player->life, sk_game_player_life_drain(sk_game.mode, player->level));
	if(n < 1)
		return;
	float life = player->life;
	// Up to a life of 50 the number has its full, still faint, strength; above that it fades
	// evenly, to 0.0625 at 75 and to nothing at 100.
	float a = life <= 50.0f ? 0.125f : 0.125f * (100.0f - life) / 50.0f;
	// Puts the bottom of the number at the level the life stands at: with 60 life and a fill 200
	// high that is 80 pixels below the meter's top, less the line height.
	float y = SK_LIFE_METER_TOP + (100.0f - life) * fill_height / 100.0f - al_get_font_line_height(font);
	al_draw_textf(font, sk_black_at(a), x0 + 16, y, ALLEGRO_ALIGN_CENTRE, "%d", n);
}

static void render_meters(const SK_PLAYER *player)
{
	// Both meter colours blend by this amount between their normal and their frozen shade, before
	// any flash is laid over them.
	float f = player->hourglass_overlay;
	bool hourglass = player->power_flags & SK_POWER_HOURGLASS;
	ALLEGRO_COLOR a = sk_fade_color(SK_COLOR_LIFE, SK_COLOR_LIFE_FROZEN, f);
	ALLEGRO_COLOR b = sk_fade_color(SK_COLOR_GREEN, SK_COLOR_LIFE_FILL_FROZEN, f);
	ALLEGRO_COLOR back = a, fill = b;
	// At 10 life or less the fill flashes: white at the start of each second, then back to its
	// colour by the end. The hourglass suspends this.
	if(player->life <= 10 && !hourglass)
		fill = sk_fade_color(b, qvf_color_white, 1.0f - tick_in_second() / (float)SK_TICKS_PER_SECOND);
	if(player->life <= 0 && !player->dead && sk_state == SK_STATE_GAME)
		back = sk_fade_color(a, qvf_color_white, 1.0f - tick_in_second() / 50.0f);

	ALLEGRO_BITMAP *life = sk_bitmap[SK_BITMAP_LIFE];
	ALLEGRO_BITMAP *life_fill = sk_bitmap[SK_BITMAP_LIFE_FILL];
	// The fill, the number and the overlay all take their left edge from the meter's own picture,
	// which keeps them lined up.
	float x0 = SK_LIFE_METER_CENTRE_X - (life ? al_get_bitmap_width(life) : 0) / 2;
	if(life)
		al_draw_tinted_bitmap(life, back, x0, SK_LIFE_METER_TOP, 0);
	float h = life_fill ? al_get_bitmap_height(life_fill) : 0.0f;
	if(life_fill)
	{
		// The rows above the life level are cut off: with 25 shown life and a fill 200 high, top
		// is 150 and the lowest 50 rows are drawn. The clamp keeps the region inside the bitmap
		// when more than 100 is shown, and at 0 nothing is drawn.
		float top = h - player->shown_life * h / 100.0f;
		if(top < 0.0f)
			top = 0.0f;
		if(top < h)
			al_draw_tinted_bitmap_region(
				life_fill, fill, 0, top, al_get_bitmap_width(life_fill), h - top, x0, SK_LIFE_METER_TOP + top, 0);
	}
	// Drawn between the fill and the overlay, so the number lies on the fill and under the
	// overlay.
	render_moves_left(player, x0, h);
	if(sk_bitmap[SK_BITMAP_LIFE_OVERLAY])
		al_draw_bitmap(sk_bitmap[SK_BITMAP_LIFE_OVERLAY], x0, SK_LIFE_METER_TOP, 0);

	ALLEGRO_BITMAP *level = sk_bitmap[SK_BITMAP_LEVEL];
	ALLEGRO_BITMAP *level_fill = sk_bitmap[SK_BITMAP_LEVEL_FILL];
	float y1 = SK_PROGRESS_METER_CENTRE_Y - (level ? al_get_bitmap_height(level) : 0) / 2;
	if(level)
		al_draw_bitmap(level, SK_PROGRESS_METER_LEFT, y1, 0);
	if(level_fill)
	{
		int width = al_get_bitmap_width(level_fill);
		// Only the progress within the current level counts, so the bar starts again at each
		// level. The product is formed before the division, since the other order would round to 0
		// in integers. Halfway through a level, a fill 200 wide gives w = 100.
		int w = (int)((unsigned)player->shown_progress % SK_PROGRESS_PER_LEVEL) * width / SK_PROGRESS_PER_LEVEL;
		// The piece is taken from the right end of the picture but drawn at the meter's left, so
		// the same end leads as the bar grows: width 200 and w = 50 start at column 149. As w is
		// less than width, the start is not negative.
		if(w > 0)
			al_draw_bitmap_region(
				level_fill, width - w - 1, 0, w, al_get_bitmap_height(level_fill), SK_PROGRESS_METER_LEFT + 1, y1, 0);
	}
}

static void render_word_in_hand(const SK_PLAYER *player)
{
	QVF_FONT *font = sk_ascii_font[SK_ASCII_FONT_OUTLINE];
	if(!font)
		return;
	qvf_draw_textf(font, sk_black_at(0.75f), 242, 22, 0, 0, 0, QVF_FONT_ALIGN_CENTER, "( %.255s )", player->word);
	// A word that cannot be exchanged is drawn one pixel further right and down, closer to the
	// shadow at 242, 22.
	if(word_exchangeable(player))
		qvf_draw_textf(font, qvf_color_white, 240, 20, 0, 0, 0, QVF_FONT_ALIGN_CENTER, "( %.255s )", player->word);
	else
		qvf_draw_textf(font, SK_COLOR_REFUSED, 241, 21, 0, 0, 0, QVF_FONT_ALIGN_CENTER, "( %.255s )", player->word);
}

static void render_score(const SK_PLAYER *player)
{
	QVF_FONT *font = sk_ascii_font[SK_ASCII_FONT_OUTLINE];
	if(!font)
		return;
	// The label's place comes from the width of a six-digit score, not from the current one, so it
	// stands still while the number grows leftwards from its right edge.
	float x = 624 - qvf_get_text_width(font, "Score: 000000");
	qvf_draw_text(font, sk_black_at(0.75f), x + 2, 26, 0, 0, 0, 0, "Score:");
	qvf_draw_text(font, SK_COLOR_GREEN, x - 1, 23, 0, 0, 0, 0, "Score:");
	qvf_draw_textf(font, sk_black_at(0.75f), 626, 26, 0, 0, 0, QVF_FONT_ALIGN_RIGHT, "%d", player->score);
	qvf_draw_textf(font, qvf_color_white, 624, 24, 0, 0, 0, QVF_FONT_ALIGN_RIGHT, "%d", player->score);
}

// The letter under a held touch, shown above the finger.
static void render_letter_preview(const SK_PLAYER *player)
{
	int cx = player->cursor_x, cy = player->cursor_y;
	if(player->move_state != SK_PLAYER_STATE_IDLE && player->move_state != SK_PLAYER_STATE_HOP)
		return;
	// Touch 0 gets no preview. The board test must come before the letter is read below, since the
	// cursor indexes the board.
	if(!sk_on_board(cx, cy) || !player->touch_held || player->touch_index == 0 || player->latch)
		return;
	char letter = sk_game.board[cy][cx].letter;
	ALLEGRO_BITMAP *popup = sk_bitmap[SK_BITMAP_POPUP];
	if(letter == ' ' || !popup)
		return;
	int pw = al_get_bitmap_width(popup), ph = al_get_bitmap_height(popup);
	// Centred over the space, with the popup's bottom edge on the space's top edge.
	al_draw_bitmap(popup, space_middle(cx) - pw / 2, space_edge(cy) - ph, 0);
	// The three power-up letters show their picture; -1 sends every other letter to the text
	// branch below.
	int picture = letter == '?' ? SK_ANIMATION_LIGHT_BULB
		: letter == '!'         ? SK_ANIMATION_HEALTH
		: letter == '_'         ? SK_ANIMATION_HOURGLASS
								: -1;
	if(picture >= 0)
	{
		int bw, bh;
		first_bitmap_size(animation(picture), &bw, &bh);
		qvf_draw_animation(
			animation(picture), qvf_color_white, 0, space_middle(cx) - bw / 2, space_edge(cy) - 56, 0, 0);
	}
	else if(sk_font[SK_FONT_LARGE])
	{
		char text[3] = { letter, letter == 'Q' ? 'u' : '\0', '\0' };
		al_draw_text(
			sk_font[SK_FONT_LARGE], SK_COLOR_BLACK, space_middle(cx), space_edge(cy) - 54, ALLEGRO_ALIGN_CENTRE, text);
	}
}

// The pause button, only where it acts: in play and in the tutorial. The
// play screen drawn behind a menu, a scene, the tally or the end of a game
// shows no button that cannot be pressed.
static void render_pause_button(void)
{
	if((sk_state == SK_STATE_GAME || sk_state == SK_STATE_GAME_TUTORIAL) && sk_menu[SK_MENU_OVERLAY])
		qvf_render_gui(sk_menu[SK_MENU_OVERLAY]);
}

void sk_game_render(void)
{
	SK_PLAYER *player = first_player();

	// Comes before the drawing is held: it changes the blender and the clipping and draws
	// primitives, which Allegro does not allow during held bitmap drawing.
	sk_render_scenery();

	al_hold_bitmap_drawing(true);
	// Keeps sprites and particles that leave the board inside a square from 36 to 444 each way.
	qvf_set_clipping_rectangle(36, 36, 408, 408);
	sk_board_render();
	render_selector(player);
	sk_render_particles(SK_PARTICLE_LIST_GAME, SK_PARTICLE_GLOW);
	render_sprites();
	sk_render_particles(SK_PARTICLE_LIST_GAME, SK_PARTICLE_DEBRIS);
	// The hold ends before the clipping changes, so that what is still queued is drawn inside the
	// board's square. The meters, score and lists that follow lie partly outside it.
	al_hold_bitmap_drawing(false);
	qvf_set_clipping_rectangle(0, 0, 0, 0);

	// Drawn after the board and before the meters, so it covers the one and not the other; a
	// larger guru_angle moves it up.
	if(sk_game.guru_shown)
		qvf_draw_animation(
			animation(SK_ANIMATION_GURU), sk_game.guru_color, 0, SK_BOARD_CORNER, 88 - sk_game.guru_angle, 0, 0);

	al_hold_bitmap_drawing(true);
	render_meters(player);
	sk_render_particles(SK_PARTICLE_LIST_GAME, SK_PARTICLE_FALLING_ICE);
	sk_render_particles(SK_PARTICLE_LIST_GAME, SK_PARTICLE_DRIFTING_ICE);
	render_word_in_hand(player);
	// The score and the word lists follow the current player, while the selector, meters, word in
	// hand and letter preview stay with the first.
	render_score(current_player());
	float x = sk_game.word_list_x;
	// Each list is drawn twice, first as shadow and then as text, so that none of its shadows
	// covers its own words.
	sk_game_render_top_words_list(x, true);
	sk_game_render_top_words_list(x, false);
	sk_game_render_recent_words_list(x, true);
	sk_game_render_recent_words_list(x, false);
	render_letter_preview(player);
	render_pause_button();
	sk_render_particles(SK_PARTICLE_LIST_GAME, SK_PARTICLE_SPARKLE);
	sk_render_particles(SK_PARTICLE_LIST_GAME, SK_PARTICLE_SHARD);
	sk_render_messages(&sk_game_messages, false);
	sk_render_messages(&sk_word_messages, true);
	al_hold_bitmap_drawing(false);
}

/* ---- word lists ---- */

int sk_game_moves_left(float life, float drain)
{
	// Written as a negation so that a NaN drain is turned away along with zero and negative ones.
	if(!(drain > 0.0f))
		return -1;
	float spent = 100.0f - life;
	int n = 1;
	// Finds the first move that uses up all 100 points, so the last partial one counts: life 50
	// and drain 20 reach 70, 90 and 110, which gives 3. The result is at least 1, and the cap ends
	// the loop for a tiny drain.
	while(spent + n * drain < 100.0f && n < 1000000)
		n++;
	return n;
}

bool sk_truncate_text(QVF_FONT *font, char *text, size_t size, float width)
{
	if(!font || !text || size == 0)
		return false;
	// Ends the text inside the buffer before strlen reads it. Characters lost here do not count as
	// a cut in the result.
	text[size - 1] = '\0';
	size_t length = strlen(text);
	bool cut = false;
	// Drops one byte at a time from the end and measures again, so the width bounds the text
	// before the dots are added.
	while(length > 0 && qvf_get_text_width(font, text) > width)
	{
		text[--length] = '\0';
		cut = true;
	}
	if(cut && size >= 4)
	{
		// Leaves room for three dots and the terminator: in a buffer of 8, a length of 6 goes back
		// to 4. A buffer under 4 bytes gets no dots.
		if(length > size - 4)
			length = size - 4;
		memcpy(text + length, "...", 4);
	}
	return cut;
}

void sk_draw_truncated_textf(
	QVF_FONT *font, ALLEGRO_COLOR colour, float x, float y, float z, float width, int flags, const char *format, ...)
{
	char buffer[1024];
	va_list args;
	// Returns before va_start, so there is no argument list to end on this path.
	if(!font)
		return;
	va_start(args, format);
	// Text past 1023 characters is dropped here, before the width is looked at.
	vsnprintf(buffer, sizeof(buffer), format, args);
	va_end(args);
	sk_truncate_text(font, buffer, sizeof(buffer), width);
	qvf_draw_text(font, colour, x, y, z, 0, 0, flags, buffer);
}

static int clamp_count(int count, int most)
{
	return count < 0 ? 0 : count > most ? most : count;
}

int sk_game_layout_top_words(const SK_PLAYER *player, SK_WORD_LIST_ROW row[SK_WORD_LIST_ROWS])
{
	int n = clamp_count(player->top_words_count, SK_MAX_TOP_WORDS);
	int t = player->top_insert_timer;
	int k = player->top_insert_position;
	int rows = 0;
	// At rest only the first five words show, 24 pixels apart from y = 96 to 192.
	if(t <= 0)
	{
		for(int i = 0; i < n && i < 5; i++)
			row[rows++] = SK_WORD_LIST_ROW{ player->top_words[i], 96.0f + 24 * i, 1.0f };
		return rows;
	}
	// During an insertion every counted word gets a row, the ones being pushed off the list
	// included, so row must hold SK_MAX_TOP_WORDS entries.
	for(int i = 0; i < n; i++)
	{
		SK_WORD_LIST_ROW r = { player->top_words[i], 96.0f + 24 * i, 1.0f };
		if(i == k)
			r.alpha = 1.0f - t / 24.0f;
		else if(i > k)
		{
			// Words below the new one start a full row higher, where they stood before, and slide
			// down as t falls from 24 to 0. Those past the fifth place fade out on the way: with k
			// = 2 and t = 12, row 3 is at 156 and row 5 at half strength.
			r.y -= t;
			r.alpha = i <= 4 ? 1.0f : t / 24.0f;
		}
		row[rows++] = r;
	}
	return rows;
}

int sk_game_layout_recent_words(const SK_PLAYER *player, SK_WORD_LIST_ROW row[SK_WORD_LIST_ROWS])
{
	int n = clamp_count(player->words_count, SK_MAX_WORDS);
	int s = player->words_list_timer;
	int rows = 0;
	// With up to six words nothing has to scroll: the latest ones stand from y = 264 down, and the
	// newest fades in while the timer runs. An empty list gives 0 rows.
	if(n <= 6 || s <= 0)
	{
		int m = n < 6 ? n : 6;
		for(int j = 0; j < m; j++)
		{
			float alpha = (s > 0 && j == m - 1) ? 1.0f - s / 24.0f : 1.0f;
			row[rows++] = SK_WORD_LIST_ROW{ player->words[n - m + j], 264.0f + 24 * j, alpha };
		}
		return rows;
	}
	// Seven rows scroll up one place, which n > 6 allows for. At s = 24 the oldest is at 264 in
	// full and the newest at 408 unseen; at s = 12 they are at 252 and 396, both at half strength.
	// At s = 0 the last six would stand just where the branch above puts them.
	for(int j = 0; j < 7; j++)
	{
		float alpha = j == 0 ? s / 24.0f : j == 6 ? 1.0f - s / 24.0f : 1.0f;
		row[rows++] = SK_WORD_LIST_ROW{ player->words[n - 7 + j], 240.0f + s + 24 * j, alpha };
	}
	return rows;
}

void sk_game_render_word_list_header(const char *text, float x, float y, bool shadow)
{
	QVF_FONT *font = sk_ascii_font[SK_ASCII_FONT_OUTLINE];
	if(!font)
		return;
	if(shadow)
		qvf_draw_text(font, sk_black_at(0.75f), x - 14, y + 2, 0, 0, 0, QVF_FONT_ALIGN_RIGHT, text);
	else
		qvf_draw_text(font, SK_COLOR_GREEN, x - 17, y - 1, 0, 0, 0, QVF_FONT_ALIGN_RIGHT, text);
}

void sk_game_render_word_list_word(int word, float x, float y, float alpha, bool shadow)
{
	QVF_FONT *font = sk_ascii_font[SK_ASCII_FONT_OUTLINE];
	// A word number outside the dictionary, or an entry without text, draws nothing, so the
	// layouts can pass on word numbers unchecked.
	if(!font || !sk_dictionary || word < 0 || word >= sk_dictionary->count || !sk_dictionary->entries[word].word)
		return;
	const char *text = sk_dictionary->entries[word].word;
	if(shadow)
		sk_draw_truncated_textf(
			font, sk_black_at(0.75f * alpha), x - 14, y + 2, 0, 192, QVF_FONT_ALIGN_RIGHT, "%s", text);
	else
		sk_draw_truncated_textf(font, sk_white_at(alpha), x - 16, y, 0, 192, QVF_FONT_ALIGN_RIGHT, "%s", text);
}

static void render_rows(const SK_WORD_LIST_ROW *row, int rows, float x, bool shadow)
{
	for(int i = 0; i < rows; i++)
		sk_game_render_word_list_word(row[i].word, x, row[i].y, row[i].alpha, shadow);
}

void sk_game_render_top_words_list(float x, bool shadow)
{
	SK_WORD_LIST_ROW row[SK_WORD_LIST_ROWS];
	sk_game_render_word_list_header("Top Words", x, 72, shadow);
	// The layout fills row and its result is the row count. The array is passed by address, so the
	// order in which the arguments are worked out does not matter.
	render_rows(row, sk_game_layout_top_words(current_player(), row), x, shadow);
}

void sk_game_render_recent_words_list(float x, bool shadow)
{
	SK_WORD_LIST_ROW row[SK_WORD_LIST_ROWS];
	render_rows(row, sk_game_layout_recent_words(current_player(), row), x, shadow);
	// The header follows the rows here, unlike in the top list: the departing word slides up
	// towards y = 240, where the header stands, and must pass under it.
	sk_game_render_word_list_header("Recent Words", x, 240, shadow);
}
