// Floating messages and the screen fade.
#include "message.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <stdio.h>
#include <string.h>

#include "assets.h"
#include "color.h"
#include "game.h"
#include "layout.h"
#include "palette.h"
#include "qvf/font.h"
#include "text.h"

// Keeps lists of timed on-screen messages and one full-screen colour fade, both counted in ticks.
// sk_add_message fills a slot and sets its starting position, sk_message_logic moves and ages the
// entries and removes the finished ones, and sk_render_messages draws what is left. Notices enter
// the award list through sk_add_notice, either directly or after being held for the title screen.
// The fade runs separately: sk_fade_to sets it up, sk_process_effects advances the shared colour,
// and sk_render_effects paints it.
SK_MESSAGE_LIST sk_game_messages;
SK_MESSAGE_LIST sk_word_messages;
SK_MESSAGE_LIST sk_award_messages;

bool sk_fading = false;
int sk_fade_tick = 0;
int sk_fade_time = 0;
ALLEGRO_COLOR sk_fade_start_color;
ALLEGRO_COLOR sk_fade_end_color;
ALLEGRO_COLOR sk_fade_current_color; // static storage: transparent at start

#define BANNER_CENTRE       240
#define BANNER_HOLD_TICKS   119
#define BANNER_DECELERATION 0.5f
#define AWARD_TOP           (-30.0f)
#define POPUP_TICKS         59

static int text_width(ALLEGRO_FONT *font, const char *text)
{
	return font ? al_get_text_width(font, text) : 0;
}

// The x kept here is the left edge of the text, because banners are drawn without SK_TEXT_CENTER.
// A null font counts as zero width and height.
static void add_banner(SK_MESSAGE *m, ALLEGRO_FONT *font)
{
	int line_height = font ? al_get_font_line_height(font) : 0;
	float x = (float)(BANNER_CENTRE - text_width(font, m->text) / 2);
	m->y = (float)(BANNER_CENTRE - line_height / 2);
	m->vx = 0.0f;
	m->spare_int[0] = 0;
	// Start off the right edge at the speed that, slowing by 0.5 a tick, comes
	// to rest exactly on the centred x.
	float g = 0.0f;
	// Sums the slide backwards from its resting place. If three steps were enough, x would grow by
	// 0.5, 1.0 and 1.5, and banner_logic would then move it by -1.5, -1.0 and -0.5, back to the
	// same x.
	while(x < SK_SCREEN_WIDTH)
	{
		g += BANNER_DECELERATION;
		x += g;
	}
	m->x = x;
	m->vx = -g;
	m->state = SK_MESSAGE_STATE_SLIDE_IN;
}

// Word ratings and points stand over the first player, `lines` font lines up.
static void add_popup(SK_MESSAGE *m, QVF_FONT *font, int lines)
{
	const SK_SPRITE *avatar = &sk_game.player[0].avatar;
	float line_height = font ? qvf_get_font_line_height(font) : 0.0f;
	// The avatar's position is read once, so the popup does not follow later movement.
	m->x = avatar->x + (SK_BOARD_CORNER + SK_SPACE_SIZE / 2);
	m->y = avatar->y + SK_BOARD_CORNER - lines * line_height;
}

// A full list drops the new message silently. The text is copied and cut to fit, but the font is
// kept as a bare pointer and must outlive the message. Banners and awards need an ALLEGRO_FONT,
// words and points a QVF_FONT, since the casts go by type alone.
void sk_add_message(SK_MESSAGE_LIST *list, int type, const char *text, void *font, int value)
{
	if(!list || list->count < 0 || list->count >= SK_MAX_MESSAGES)
		return;
	SK_MESSAGE *m = &list->message[list->count];
	memset(m, 0, sizeof(*m));
	m->type = type;
	if(type >= SK_MESSAGE_TYPE_BANNER && type <= SK_MESSAGE_TYPE_POINTS)
	{
		snprintf(m->text, sizeof(m->text), "%s", text ? text : "");
		m->ticks = 0;
		m->font = font;
		m->value = value;
	}
	switch(type)
	{
	case SK_MESSAGE_TYPE_BANNER: add_banner(m, (ALLEGRO_FONT *)font); break;
	case SK_MESSAGE_TYPE_AWARD:
		m->x = 320.0f;
		m->y = AWARD_TOP;
		break;
	case SK_MESSAGE_TYPE_WORD: add_popup(m, (QVF_FONT *)font, 2); break;
	case SK_MESSAGE_TYPE_POINTS: add_popup(m, (QVF_FONT *)font, 1); break;
	default: break;
	}
	list->count++;
}

// A notice whose text is still in the list is not queued again; once the first has gone, it can
// be.
void sk_add_notice(const char *text)
{
	SK_MESSAGE_LIST *list = &sk_award_messages;
	for(int i = 0; i < list->count && i < SK_MAX_MESSAGES; i++)
	{
		if(list->message[i].type == SK_MESSAGE_TYPE_AWARD && !strcmp(list->message[i].text, text))
			return;
	}
	sk_add_message(list, SK_MESSAGE_TYPE_AWARD, text, sk_font[SK_FONT_MEDIUM], 0);
}

void sk_add_save_failure_message(const char *text)
{
	sk_add_notice(text);
}

// Messages held for the title screen.
#define HELD_MESSAGES 4
static const char *held_message[HELD_MESSAGES];
static int held_messages = 0;

// Only the pointer is stored, so the string must stay valid and unchanged until
// sk_show_held_messages has run. Repeats are ignored, as is a new text when all four places are
// taken.
void sk_hold_title_message(const char *text)
{
	for(int i = 0; i < held_messages; i++)
	{
		if(!strcmp(held_message[i], text))
			return;
	}
	if(held_messages < HELD_MESSAGES)
		held_message[held_messages++] = text;
}

void sk_show_held_messages(void)
{
	for(int i = 0; i < held_messages; i++)
		sk_add_notice(held_message[i]);
	held_messages = 0;
}

// One tick of a banner; true once it has left the screen.
static bool banner_logic(SK_MESSAGE *m)
{
	switch(m->state)
	{
	case SK_MESSAGE_STATE_SLIDE_IN:
		m->x += m->vx;
		m->vx += BANNER_DECELERATION;
		// The speed is a multiple of 0.5, which a float holds exactly, so it reaches 0 and the
		// slide out starts from rest.
		if(m->vx >= 0.0f)
			m->state = SK_MESSAGE_STATE_HOLD;
		break;
	case SK_MESSAGE_STATE_HOLD:
		m->ticks++;
		if(m->ticks > BANNER_HOLD_TICKS)
			m->state = SK_MESSAGE_STATE_SLIDE_OUT;
		break;
	default:
		m->vx -= BANNER_DECELERATION;
		m->x += m->vx;
		return m->x + text_width((ALLEGRO_FONT *)m->font, m->text) < 0.0f;
	}
	return false;
}

// Drops 30 pixels in 60 ticks, from -30 to 0, stays for 120 ticks, then rises at the same speed.
// It is finished on the 61st rising tick, when y is -30.5.
static bool award_logic(SK_MESSAGE *m)
{
	if(m->ticks <= 59)
	{
		m->ticks++;
		m->y += 0.5f;
		return false;
	}
	bool holding = m->ticks <= 179;
	m->ticks++;
	if(holding)
		return false;
	m->y -= 0.5f;
	return m->y < AWARD_TOP;
}

// Rises 30 pixels over 60 ticks and reports itself finished on the 60th.
static bool popup_logic(SK_MESSAGE *m)
{
	if(m->ticks <= POPUP_TICKS)
	{
		m->y -= 0.5f;
		m->ticks++;
	}
	return m->ticks > POPUP_TICKS;
}

static bool message_logic(SK_MESSAGE *m)
{
	switch(m->type)
	{
	case SK_MESSAGE_TYPE_BANNER: return banner_logic(m);
	case SK_MESSAGE_TYPE_AWARD: return award_logic(m);
	case SK_MESSAGE_TYPE_WORD:
	case SK_MESSAGE_TYPE_POINTS: return popup_logic(m);
	default: return false;
	}
}

static void remove_message(SK_MESSAGE_LIST *list, int index)
{
	for(int i = index; i < list->count - 1; i++)
		list->message[i] = list->message[i + 1];
	list->count--;
}

// With all false only the oldest entry ages, so the list acts as a queue: the next message starts
// once the first is removed. Pass the same flag to sk_render_messages, or waiting entries are
// drawn at their starting positions.
void sk_message_logic(SK_MESSAGE_LIST *list, bool all)
{
	if(!list || list->count <= 0)
		return;
	if(list->count > SK_MAX_MESSAGES)
		list->count = SK_MAX_MESSAGES;
	int first = all ? list->count - 1 : 0;
	// Newest first, so a removal only shifts entries already processed.
	for(int i = first; i >= 0; i--)
	{
		if(message_logic(&list->message[i]))
			remove_message(list, i);
	}
}

static void render_message(const SK_MESSAGE *m)
{
	ALLEGRO_COLOR white = SK_COLOR_WHITE;
	ALLEGRO_COLOR black = SK_COLOR_BLACK;
	ALLEGRO_COLOR shadow = SK_COLOR_SHADOW;
	switch(m->type)
	{
	case SK_MESSAGE_TYPE_BANNER:
		sk_draw_text((ALLEGRO_FONT *)m->font, white, black, shadow, m->x, m->y, 3.0f, 3.0f,
			SK_TEXT_SHADOW | SK_TEXT_OUTLINE, m->text);
		break;
	case SK_MESSAGE_TYPE_AWARD:
		sk_draw_text((ALLEGRO_FONT *)m->font, white, black, shadow, m->x, m->y, 3.0f, 3.0f,
			SK_TEXT_CENTER | SK_TEXT_SHADOW | SK_TEXT_OUTLINE, m->text);
		break;
	case SK_MESSAGE_TYPE_WORD:
	case SK_MESSAGE_TYPE_POINTS:
	{
		if(!m->font)
			break;
		// Opaque for the first 30 ticks, then fading evenly: at tick 45 the alpha is 1 - 15/30 =
		// 0.5.
		float a = m->ticks <= 29 ? 1.0f : 1.0f - (m->ticks - 30) / 30.0f;
		QVF_FONT *font = (QVF_FONT *)m->font;
		qvf_draw_text(
			font, sk_black_at(0.75f * a), m->x + 2.0f, m->y + 2.0f, 0.0f, 0.0f, 0.0f, QVF_FONT_ALIGN_CENTER, m->text);
		qvf_draw_text(font, sk_white_at(a), m->x, m->y, 0.0f, 0.0f, 0.0f, QVF_FONT_ALIGN_CENTER, m->text);
		break;
	}
	default: break;
	}
}

void sk_render_messages(SK_MESSAGE_LIST *list, bool all)
{
	if(!list || list->count <= 0)
		return;
	int count = all ? list->count : 1;
	if(count > SK_MAX_MESSAGES)
		count = SK_MAX_MESSAGES;
	for(int i = 0; i < count; i++)
		render_message(&list->message[i]);
}

// For a positive length the current colour is left alone until the next sk_process_effects.
void sk_fade_to(ALLEGRO_COLOR from, ALLEGRO_COLOR to, int ticks)
{
	sk_fade_start_color = from;
	sk_fade_end_color = to;
	if(ticks <= 0)
	{
		// A fade of no length is over at once: nobody waits on it forever.
		sk_fading = false;
		sk_fade_tick = 0;
		sk_fade_time = 0;
		sk_fade_current_color = to;
		return;
	}
	sk_fading = true;
	sk_fade_tick = ticks;
	sk_fade_time = ticks;
}

// Clearing the colour matters because a finished fade leaves its end colour in place, and
// sk_render_effects would go on painting it.
void sk_stop_fade(void)
{
	sk_fade_tick = 0;
	sk_fading = false;
	sk_fade_current_color = SK_COLOR_CLEAR;
}

void sk_process_effects(void)
{
	if(sk_fade_tick <= 0)
		return;
	sk_fade_tick--;
	if(sk_fade_tick == 0)
		sk_fading = false;
	// Counts up as the tick counts down: a fade of 4 ticks gives 0.25, 0.5, 0.75 and 1, so the end
	// colour arrives on the tick that clears sk_fading.
	float t = sk_fade_time > 0 ? 1.0f - (float)sk_fade_tick / (float)sk_fade_time : 1.0f;
	sk_fade_current_color = sk_fade_color(sk_fade_start_color, sk_fade_end_color, t);
}

void sk_render_effects(void)
{
	unsigned char r, g, b, a;
	al_unmap_rgba(sk_fade_current_color, &r, &g, &b, &a);
	if(a != 0)
		al_draw_filled_rectangle(0.0f, 0.0f, SK_SCREEN_WIDTH, SK_SCREEN_HEIGHT, sk_fade_current_color);
}
