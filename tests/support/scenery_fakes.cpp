// FAKES for linking the level, particle, text and message tests while the
// animation, framework font, music queue, game record, tick counter and start-up
// modules are merged in from their own branches. Delete this file once those
// modules are present: every definition here has a real one there.
#include "pending.h"
#include "qvf/qvf.h"
#include "qvf/view.h"

#include <allegro5/allegro_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

ALLEGRO_TIMER *qvf_timer = NULL;
ALLEGRO_COLOR qvf_color_white = {1.0f, 1.0f, 1.0f, 1.0f};
ALLEGRO_COLOR qvf_color_black = {0.0f, 0.0f, 0.0f, 1.0f};

int sk_tick = 0;
SK_GAME sk_game;

char sk_music_queue_fn[8][256];
int sk_music_queue_size = 0;
int sk_music_queue_state = 0;

bool sk_queue_music(const char *file)
{
	if(sk_music_queue_size >= 8)
		return false;
	snprintf(sk_music_queue_fn[sk_music_queue_size++], 256, "%s", file);
	return true;
}

void sk_clear_music_queue(void)
{
	sk_music_queue_size = 0;
	sk_music_queue_state = 0;
}

void sk_finish_current_song(void)
{
	if(sk_music_queue_state == 1)
		sk_music_queue_state = 2;
}

float qvf_project_x(float x, float z)
{
	(void)z;
	return x;
}

float qvf_project_y(float y, float z)
{
	(void)z;
	return y;
}

QVF_ANIMATION *qvf_load_animation(const char *path)
{
	(void)path;
	return NULL;
}

QVF_ANIMATION *qvf_load_animation_from_bitmap(const char *path)
{
	ALLEGRO_BITMAP *bitmap = al_load_bitmap(path);
	if(!bitmap)
		return NULL;
	QVF_ANIMATION *animation = (QVF_ANIMATION *)calloc(1, sizeof(QVF_ANIMATION));
	animation->bitmaps = (QVF_ANIMATION_BITMAPS *)calloc(1, sizeof(QVF_ANIMATION_BITMAPS));
	animation->bitmaps->bitmap[0] = bitmap;
	animation->bitmaps->count = 1;
	QVF_ANIMATION_FRAME *frame = (QVF_ANIMATION_FRAME *)calloc(1, sizeof(QVF_ANIMATION_FRAME));
	frame->width = (float)al_get_bitmap_width(bitmap);
	frame->height = (float)al_get_bitmap_height(bitmap);
	frame->ticks = 1;
	animation->frame[0] = frame;
	animation->frame_count = 1;
	animation->frame_list_total = 1;
	return animation;
}

void qvf_destroy_animation(QVF_ANIMATION *animation)
{
	if(!animation)
		return;
	for(int i = 0; i < animation->frame_count; i++)
		free(animation->frame[i]);
	if(animation->bitmaps)
	{
		for(int i = 0; i < animation->bitmaps->count; i++)
			al_destroy_bitmap(animation->bitmaps->bitmap[i]);
		free(animation->bitmaps);
	}
	free(animation);
}

static void draw_frame(QVF_ANIMATION *animation, ALLEGRO_COLOR color, float x, float y, float scale)
{
	if(!animation || animation->frame_count < 1)
		return;
	QVF_ANIMATION_FRAME *f = animation->frame[0];
	ALLEGRO_BITMAP *b = animation->bitmaps->bitmap[f->bitmap];
	al_draw_tinted_scaled_bitmap(b, color, 0, 0, al_get_bitmap_width(b), al_get_bitmap_height(b),
		x + scale * f->x, y + scale * f->y, scale * f->width, scale * f->height, 0);
}

void qvf_draw_animation(QVF_ANIMATION *animation, ALLEGRO_COLOR color, int tick, float x, float y, float z, int flags)
{
	(void)tick; (void)z; (void)flags;
	draw_frame(animation, color, x, y, 1.0f);
}

void qvf_draw_scaled_animation(QVF_ANIMATION *animation, ALLEGRO_COLOR color, int tick, float x, float y, float z,
	float scale, int flags)
{
	(void)tick; (void)z; (void)flags;
	draw_frame(animation, color, x, y, scale);
}

float qvf_get_text_width(QVF_FONT *font, const char *text)
{
	float width = 2.0f;
	for(const unsigned char *p = (const unsigned char *)text; *p; p++)
		width += (font->glyph[*p].width - font->adjust) * font->scale;
	return width;
}

float qvf_get_font_line_height(QVF_FONT *font)
{
	return (font->glyph[32].height - 2.0f * font->adjust) * font->scale;
}

void qvf_draw_text(QVF_FONT *font, ALLEGRO_COLOR color, float x, float y, float z, float wrap_width, float tab,
	int flags, const char *text)
{
	(void)font; (void)color; (void)x; (void)y; (void)z; (void)wrap_width; (void)tab; (void)flags; (void)text;
}
