// Declarations of the framework modules that data loading calls and that are
// being merged from their own branches: animations (qvf/animation.h), music and
// sound volumes (qvf/music.h, qvf/sound.h) and the file checksum
// (qvf/file_utils.h). This header goes away when those headers arrive.
//
// Until then the one file that defines SK_DATA_PENDING_STAND_INS before
// including it gets weak stand-ins, so that the program links and starts; the
// modules' own definitions replace them wherever they are linked.
#ifndef SK_DATA_PENDING_H
#define SK_DATA_PENDING_H

#include <allegro5/allegro.h>

struct QVF_ANIMATION;
struct QVF_ATLAS;

// qvf/animation.h
struct QVF_ANIMATION *qvf_load_animation(const char *path);
struct QVF_ANIMATION *qvf_load_animation_from_bitmap(const char *path);
void qvf_destroy_animation(struct QVF_ANIMATION *animation);
bool qvf_add_animation_to_atlas(struct QVF_ATLAS *atlas, struct QVF_ANIMATION *animation, int type);

// qvf/music.h
extern float qvf_music_volume;
extern float qvf_new_music_volume;
void qvf_set_music_volume(float volume);
void qvf_set_new_music_volume(float volume);
float qvf_get_music_volume(void);

// qvf/sound.h
extern float qvf_sound_volume;
void qvf_set_sound_volume(float volume);
float qvf_get_sound_volume(void);

// qvf/file_utils.h
int qvf_checksum_file(const char *file_name);

#ifdef SK_DATA_PENDING_STAND_INS
#include <stdlib.h>
#include <string.h>
#include "qvf/atlas.h"

#define SK_PENDING_WEAK __attribute__((weak))

// An animation file is recognised by its header only; an image becomes a
// one-frame animation holding the bitmap.
typedef struct SK_PENDING_ANIMATION
{
	ALLEGRO_BITMAP *bitmap;
} SK_PENDING_ANIMATION;

SK_PENDING_WEAK struct QVF_ANIMATION *qvf_load_animation(const char *path)
{
	ALLEGRO_FILE *file = al_fopen(path, "rb");
	if(!file)
		return NULL;
	unsigned char header[12];
	bool ok = al_fread(file, header, 12) == 12 && !memcmp(header, "OCDAS\0\0\0\0\0\0", 11) && header[11] < 128;
	al_fclose(file);
	return ok ? (struct QVF_ANIMATION *)calloc(1, sizeof(SK_PENDING_ANIMATION)) : NULL;
}

SK_PENDING_WEAK struct QVF_ANIMATION *qvf_load_animation_from_bitmap(const char *path)
{
	ALLEGRO_BITMAP *bitmap = al_load_bitmap(path);
	if(!bitmap)
		return NULL;
	SK_PENDING_ANIMATION *animation = (SK_PENDING_ANIMATION *)calloc(1, sizeof(SK_PENDING_ANIMATION));
	if(!animation)
	{
		al_destroy_bitmap(bitmap);
		return NULL;
	}
	animation->bitmap = bitmap;
	return (struct QVF_ANIMATION *)animation;
}

SK_PENDING_WEAK void qvf_destroy_animation(struct QVF_ANIMATION *animation)
{
	SK_PENDING_ANIMATION *pending = (SK_PENDING_ANIMATION *)animation;
	if(!pending)
		return;
	if(pending->bitmap)
		al_destroy_bitmap(pending->bitmap);
	free(pending);
}

SK_PENDING_WEAK bool qvf_add_animation_to_atlas(struct QVF_ATLAS *atlas, struct QVF_ANIMATION *animation, int type)
{
	SK_PENDING_ANIMATION *pending = (SK_PENDING_ANIMATION *)animation;
	if(!pending || !pending->bitmap)
		return true;
	return qvf_add_bitmap_to_atlas(atlas, &pending->bitmap, type);
}

SK_PENDING_WEAK float qvf_music_volume = 1.0f;
SK_PENDING_WEAK float qvf_new_music_volume = 1.0f;
SK_PENDING_WEAK float qvf_sound_volume = 1.0f;

SK_PENDING_WEAK void qvf_set_music_volume(float volume)
{
	qvf_music_volume = volume;
	qvf_new_music_volume = volume;
}

SK_PENDING_WEAK void qvf_set_new_music_volume(float volume)
{
	qvf_new_music_volume = volume;
}

SK_PENDING_WEAK float qvf_get_music_volume(void)
{
	return qvf_music_volume;
}

SK_PENDING_WEAK void qvf_set_sound_volume(float volume)
{
	qvf_sound_volume = volume;
}

SK_PENDING_WEAK float qvf_get_sound_volume(void)
{
	return qvf_sound_volume;
}

SK_PENDING_WEAK int qvf_checksum_file(const char *file_name)
{
	ALLEGRO_FILE *file = al_fopen(file_name, "rb");
	if(!file)
		return 0;
	int sum = 0;
	int c;
	while((c = al_fgetc(file)) != EOF)
		sum += c;
	al_fclose(file);
	return sum;
}
#endif

#endif
