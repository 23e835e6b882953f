// Declarations of modules being merged: the animations and the framework font
// (qvf/animation.h, qvf/font.h), the music queue (music.h), the game record
// (game.h) and the tick counter (skimtile.h). Only what level, particle, text
// and message use is declared here; this file goes once those headers are in.
#ifndef SK_PENDING_H
#define SK_PENDING_H

#include <allegro5/allegro.h>
#include <stdbool.h>

#include "qvf/font.h"

// qvf/animation.h
typedef struct QVF_ANIMATION_BITMAPS
{
	ALLEGRO_BITMAP *bitmap[256];
	int count;
} QVF_ANIMATION_BITMAPS;

typedef struct QVF_ANIMATION_FRAME
{
	int bitmap;
	float x, y, z;
	float width, height;
	float angle;
	int ticks;
	int flags;
} QVF_ANIMATION_FRAME;

typedef struct QVF_ANIMATION
{
	QVF_ANIMATION_BITMAPS *bitmaps;
	QVF_ANIMATION_FRAME *frame[1024];
	int frame_count;
	int frame_list[1024];
	int frame_list_total;
	int flags;
} QVF_ANIMATION;

void qvf_destroy_animation(QVF_ANIMATION *animation);
QVF_ANIMATION *qvf_load_animation(const char *path);
QVF_ANIMATION *qvf_load_animation_from_bitmap(const char *path);
void qvf_draw_animation(QVF_ANIMATION *animation, ALLEGRO_COLOR color, int tick,
	float x, float y, float z, int flags);
void qvf_draw_scaled_animation(QVF_ANIMATION *animation, ALLEGRO_COLOR color, int tick,
	float x, float y, float z, float scale, int flags);

// qvf/font.h
#define QVF_FONT_ALIGN_RIGHT  1
#define QVF_FONT_ALIGN_CENTER 2

typedef struct QVF_GLYPH
{
	ALLEGRO_BITMAP *bitmap;
	int x, y, width, height;
} QVF_GLYPH;

struct QVF_FONT
{
	ALLEGRO_BITMAP *page;
	QVF_GLYPH glyph[256];
	float adjust;
	float scale;
};

float qvf_get_text_width(QVF_FONT *font, const char *text);
float qvf_get_font_line_height(QVF_FONT *font);
void qvf_draw_text(QVF_FONT *font, ALLEGRO_COLOR color, float x, float y, float z,
	float wrap_width, float tab, int flags, const char *text);

// music.h
extern char sk_music_queue_fn[8][256];
extern int sk_music_queue_size;
extern int sk_music_queue_state;
bool sk_queue_music(const char *file);
void sk_clear_music_queue(void);
void sk_finish_current_song(void);

// skimtile.h
extern int sk_tick;

// game.h: only the first player's avatar position is read here.
typedef struct SK_SPRITE
{
	int type;
	int state;
	float x, y;
	float z;
} SK_SPRITE;

typedef struct SK_PLAYER
{
	int profile;
	bool tutorial_seen;
	SK_SPRITE avatar;
} SK_PLAYER;

typedef struct SK_GAME
{
	int mode;
	SK_PLAYER player[16];
} SK_GAME;

extern SK_GAME sk_game;

#endif
