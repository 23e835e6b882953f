// STAND-INS FOR TESTS ONLY. Minimal versions of the modules that play calls
// and that are not merged yet (profiles and awards, messages, particles and
// strips, level slots, scenery, sound, the generator's doubles, options, end
// of game, tutorial, menus), recording what play asked of them. They go once
// those modules are in; see src/play_pending.h.
#include "play_fakes.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "data.h"
#include "game.h"
#include "play_pending.h"
#include "skimtile.h"

PlayFakes play_fakes;

static char sample_handles[SK_MAX_SAMPLES];

/* Framework utilities and sound. */

double qvf_drand(QVF_RNG_STATE *state)
{
	double result;
	do
	{
		double r1 = qvf_rand(state);
		double r2 = qvf_rand(state);
		double r3 = qvf_rand(state);
		result = ((r1 / 65536.0 + r2) / 65536.0 + r3) / 65536.0;
	} while(result >= 1.0);
	return result;
}

bool qvf_play_sample(ALLEGRO_SAMPLE *sample, float gain, float pan, float speed)
{
	(void)speed;
	int index = -1;
	for(int i = 0; i < SK_MAX_SAMPLES; i++)
	{
		if(sample && sample == sk_sample[i])
		{
			index = i;
		}
	}
	play_fakes.sounds.push_back({ index, gain, pan });
	return true;
}

float qvf_get_sound_position(float x1, float y1, float x2, float y2)
{
	return (float)-cos(atan2(y1 - y2, x1 - x2));
}

/* Options, end of game, tutorial. */

int sk_option[64];
int sk_tally_tick;
int sk_tutorial_step;

void sk_game_end_story(void)
{
	play_fakes.end_story_calls++;
	sk_state = SK_STATE_GAME_OVER_WAIT;
}

void sk_game_tally_score(void)
{
	play_fakes.tally_calls++;
}

/* Profiles and awards. */

SK_PROFILES *sk_profiles;

bool sk_expand_profile(SK_PROFILES *table, int index, int extra)
{
	if(!table || index < 0 || index >= table->count)
	{
		return false;
	}
	if(play_fakes.expand_fails)
	{
		play_fakes.expand_fails = false;
		return false;
	}
	SK_PROFILE *profile = &table->profile[index];
	if(profile->capacity + extra == 0)
	{
		return true;
	}
	int *list = (int *)calloc((size_t)(profile->capacity + extra), sizeof(int));
	if(!list)
	{
		return false;
	}
	if(profile->words)
	{
		memcpy(list, profile->words, (size_t)profile->count * sizeof(int));
	}
	free(profile->words);
	profile->words = list;
	profile->capacity += extra;
	return true;
}

bool sk_save_profiles(SK_PROFILES *table, const char *path)
{
	(void)table;
	play_fakes.saved_profiles++;
	play_fakes.saved_path = path;
	return true;
}

// Records every test; the rules that play's tests look at are applied.
void sk_award_logic(SK_PROFILE *profile, int award)
{
	play_fakes.awards_tested.push_back(award);
	if(profile->awards & award)
	{
		return;
	}
	const SK_PLAYER *player = &sk_game.player[0];
	bool holds = false;
	switch(award)
	{
		case SK_AWARD_LOSER: holds = player->words_count <= 0; break;
		case SK_AWARD_DEDICATION: holds = profile->games_played > 99; break;
		case SK_AWARD_HUNDRED: holds = player->words_count > 99; break;
		case SK_AWARD_STRIDE: holds = player->words_this_level > 29; break;
		case SK_AWARD_QUICKIE: holds = player->words_this_level <= 9; break;
		case SK_AWARD_ENLIGHTENED: holds = sk_game.story_won; break;
	}
	if(holds)
	{
		profile->awards |= award;
	}
}

/* Messages. */

SK_MESSAGE_LIST sk_game_messages;
SK_MESSAGE_LIST sk_word_messages;

void sk_add_message(SK_MESSAGE_LIST *list, int type, const char *text, void *font, int value)
{
	if(list->count >= 16)
	{
		return;
	}
	SK_MESSAGE *message = &list->message[list->count++];
	memset(message, 0, sizeof(*message));
	message->type = type;
	snprintf(message->text, sizeof(message->text), "%s", text ? text : "");
	message->font = font;
	message->value = value;
	if(type == SK_MESSAGE_TYPE_BANNER)
	{
		play_fakes.banners.push_back(message->text);
	}
}

void sk_message_logic(SK_MESSAGE_LIST *list, bool all)
{
	(void)list;
	(void)all;
}

/* Particles and strips. */

SK_PARTICLE sk_particle[2][512];
static int particle_cursor[2];

void sk_reset_particles(int list)
{
	for(int i = 0; i < 512; i++)
	{
		sk_particle[list][i].active = false;
	}
	particle_cursor[list] = 0;
}

int sk_add_particle(int list, int type, QVF_ANIMATION *animation, ALLEGRO_COLOR colour, float x, float y, float z,
	float size, int life, int value)
{
	int index = particle_cursor[list];
	SK_PARTICLE *particle = &sk_particle[list][index];
	particle->type = type;
	particle->animation = animation;
	particle->colour = colour;
	particle->x = x;
	particle->y = y;
	particle->z = z;
	particle->size = size;
	particle->life = particle->ticks = life;
	particle->value = value;
	particle->active = true;
	particle_cursor[list] = (index + 1) % 512;
	return index;
}

void sk_process_particles(int list)
{
	(void)list;
}

void sk_generate_shape(SK_SHAPE *shape, SK_SHAPE_SOURCE *source, ALLEGRO_BITMAP **texture, float x, float y, float z,
	float slope)
{
	(void)source;
	shape->texture = texture;
	shape->x = x;
	shape->y = y;
	shape->z = z;
	shape->speed = 1.0f;
	shape->slope = shape->next_slope = slope;
	shape->vertex_count = 6;
	shape->active = 1;
}

void sk_connect_shape(SK_SHAPE *shape, SK_SHAPE *previous, SK_SHAPE_SOURCE *source, ALLEGRO_BITMAP **texture)
{
	sk_generate_shape(shape, source, texture, previous->x - source->target_width,
		previous->y - source->target_width * previous->slope, previous->z, previous->next_slope);
}

/* Level slots and the scenery. */

SK_LEVEL sk_level[2];
SK_SHAPE sk_bg_shape[32];
SK_SHAPE sk_fg_shape[32];
int sk_current_bg_shape;
int sk_current_fg_shape;

int sk_get_level_slot(int n)
{
	return n & 1;
}

bool sk_load_level(SK_LEVEL *slot, int number, int how, bool start_music, bool low_res)
{
	play_fakes.levels_loaded.push_back({ number, how, start_music, low_res });
	if(how == 0 || how == 1)
	{
		snprintf(slot->name, sizeof(slot->name), "LEVEL %d", number);
		slot->number = number;
		slot->source_count = play_fakes.level_source_count;
		for(int i = 0; i < 16; i++)
		{
			slot->source[i].width = slot->source[i].target_width = 128.0f;
			slot->source[i].height = slot->source[i].target_height = 64.0f;
		}
		slot->scenery_started = false;
	}
	return true;
}

void sk_free_level(SK_LEVEL *slot)
{
	(void)slot;
	play_fakes.levels_freed++;
}

// The strips of earlier levels have scrolled away at once: every strip is cut
// from the current level's bitmap, whose scenery has begun.
void sk_game_process_bg(void)
{
	play_fakes.process_bg_calls++;
	SK_LEVEL *level = &sk_level[sk_get_level_slot(sk_game.player[0].level - 1)];
	for(int i = 0; i < 32; i++)
	{
		sk_bg_shape[i].texture = &level->shapes_bitmap;
		sk_fg_shape[i].texture = &level->shapes_bitmap;
	}
	level->scenery_started = true;
}

void sk_game_render(void)
{
	play_fakes.render_calls++;
}

/* Menus. */

QVF_GUI *sk_menu[64];
int sk_last_item = -1;

int sk_menu_get_element_characters(const char *text)
{
	return text ? (int)strlen(text) : 0;
}

void sk_select_menu(int id)
{
	play_fakes.selected_menu = id;
}

void sk_title_process_menu(void)
{
	play_fakes.title_menu_calls++;
}

void sk_title_render_menu(void)
{
}

int sk_menu_proc_overlay_menu(void *data, int element, QVF_GUI *gui)
{
	(void)data;
	(void)element;
	(void)gui;
	play_fakes.overlay_menu_calls++;
	return 1;
}

/* Reading back. */

void play_fakes_reset(void)
{
	play_fakes = PlayFakes();
	play_fakes.selected_menu = -1;
	play_fakes.level_source_count = 2;
	for(int i = 0; i < SK_MAX_SAMPLES; i++)
	{
		sk_sample[i] = (ALLEGRO_SAMPLE *)(void *)&sample_handles[i];
	}
	if(sk_profiles)
	{
		for(int i = 0; i < sk_profiles->count; i++)
		{
			free(sk_profiles->profile[i].words);
		}
		free(sk_profiles);
	}
	sk_profiles = (SK_PROFILES *)calloc(1, sizeof(SK_PROFILES));
	sk_profiles->count = 1;
	snprintf(sk_profiles->profile[0].name, 256, "GUEST");
	for(int i = 0; i < 64; i++)
	{
		sk_profiles->profile[0].best_word[i] = -1;
	}
	sk_profiles->profile[0].flags = SK_PROFILE_FLAG_TUTORIAL | SK_PROFILE_FLAG_TUTORIAL_STORY
		| SK_PROFILE_FLAG_TUTORIAL_CASUAL | SK_PROFILE_FLAG_TUTORIAL_PUZZLE | SK_PROFILE_FLAG_TUTORIAL_GURU;
	memset(&sk_game_messages, 0, sizeof(sk_game_messages));
	memset(&sk_word_messages, 0, sizeof(sk_word_messages));
	memset(sk_particle, 0, sizeof(sk_particle));
	particle_cursor[0] = particle_cursor[1] = 0;
	memset(sk_bg_shape, 0, sizeof(sk_bg_shape));
	memset(sk_fg_shape, 0, sizeof(sk_fg_shape));
	memset(sk_level, 0, sizeof(sk_level));
	memset(sk_option, 0, sizeof(sk_option));
	sk_tally_tick = 0;
	sk_tutorial_step = -1;
	sk_last_item = -1;
}

int play_fakes_sound_count(int sample)
{
	int n = 0;
	for(const PlayFakeSound &sound : play_fakes.sounds)
	{
		n += sound.sample == sample;
	}
	return n;
}

bool play_fakes_award_tested(int award)
{
	for(int tested : play_fakes.awards_tested)
	{
		if(tested == award)
		{
			return true;
		}
	}
	return false;
}
