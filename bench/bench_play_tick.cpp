// Cost of one play tick, logic only, on a full board with every sprite slot
// busy: lasers sweeping, bombs and spikes on the ground, power-ups bobbing,
// and the player in mid-hop with moves queued. Target: under 50 microseconds.
#include <benchmark/benchmark.h>

#include <allegro5/allegro.h>
#include <string.h>
#include <string>

#include "dictionary.h"
#include "game.h"
#include "message.h"
#include "music.h"
#include "profile.h"
#include "skimtile.h"

static SK_GAME snapshot;

static void set_up_busy_game(void)
{
	al_init();
	if(!sk_dictionary)
	{
		sk_dictionary = sk_load_dictionary((std::string(SKIMTILE_SOURCE_DIR) + "/data/misc/dictionary.txt").c_str());
	}
	sk_destroy_profiles(sk_profiles);
	sk_profiles = sk_create_profiles();
	sk_game.mode = SK_GAME_TYPE_STORY;
	sk_game.player[0].start_level = 10;
	sk_game_initialize(0);
	for(int i = 0; i < 40; i++)
	{
		sk_game_logic();
	}
	SK_PLAYER *player = &sk_game.player[0];
	for(int i = 0; i < SK_MAX_SPRITES; i++)
	{
		SK_SPRITE *sprite = &sk_game.sprite[i];
		int column = i % 7, row = (i / 7) % 7;
		sprite->active = true;
		sprite->x = 48.0f * column;
		sprite->y = 48.0f * row;
		sprite->z = 0.0f;
		sprite->depth_offset = 24.0f;
		switch(i % 4)
		{
		case 0:
			sprite->type = SK_SPRITE_TYPE_LASER;
			sprite->state = (i / 4) & 1;
			sprite->x = sprite->state ? 48.0f * column : -300.0f;
			sprite->y = sprite->state ? -300.0f : 48.0f * row;
			sprite->vx = sprite->state ? 0.0f : 1.0f;
			sprite->vy = sprite->state ? 1.0f : 0.0f;
			break;
		case 1:
			sprite->type = SK_SPRITE_TYPE_BOMB;
			sprite->state = 1;
			sprite->aux = 1 << 30;
			break;
		case 2:
			sprite->type = SK_SPRITE_TYPE_SPIKE;
			sprite->state = 1;
			sprite->vz = 0.5f;
			break;
		default:
			sprite->type = SK_SPRITE_TYPE_POWERUP_HOURGLASS;
			sprite->aux = column + 7 * row;
			sk_game.board[row][column].letter = '_';
			sprite->vz = -0.75f;
			break;
		}
	}
	player->x = 5;
	player->y = 5;
	player->avatar.x = 200.0f;
	player->avatar.y = 220.0f;
	player->avatar.z = -20.0f;
	player->avatar.vz = -1.0f;
	player->move_state = SK_PLAYER_STATE_HOP;
	for(int i = 0; i < 10; i++)
	{
		player->move_queue[i] = { 0, 0, 4 + i % 2, 5 };
	}
	player->move_count = 10;
	sk_game.hazard_timer = 1;
	memcpy(&snapshot, &sk_game, sizeof(sk_game));
}

static void BM_PlayTick(benchmark::State &state)
{
	set_up_busy_game();
	for(auto _ : state)
	{
		state.PauseTiming();
		memcpy(&sk_game, &snapshot, sizeof(sk_game));
		sk_award_messages.count = 0;
		sk_state = SK_STATE_GAME;
		state.ResumeTiming();
		sk_game_logic();
		benchmark::DoNotOptimize(sk_game.draw_list.count);
	}
	state.counters["draw_list"] = sk_game.draw_list.count;
}
BENCHMARK(BM_PlayTick)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
