// Cost of one play tick, logic only, on a full board with every sprite slot
// busy: lasers sweeping, bombs and spikes on the ground, power-ups bobbing,
// and the player in mid-hop with moves queued (target: under 50
// microseconds); and of the tick that exchanges a word after 10 and after
// 1000 words played in the game, whose ratio is printed at the end (target:
// at most 1.2).
#include <benchmark/benchmark.h>

#include <allegro5/allegro.h>
#include <map>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

#include "award.h"

#include "dictionary.h"
#include "game.h"
#include "message.h"
#include "music.h"
#include "play.h"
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

static SK_GAME exchange_snapshot;
static int exchange_profile_count;

// A STORY game with `played` words already exchanged (common words, a few of
// them on the award lists) and the player idle on its own space holding a
// valid word, with a click on that space queued: the next tick exchanges it.
// The profile already holds the awards that would otherwise fire on the way.
static void set_up_exchange(int played)
{
	set_up_busy_game();
	SK_PLAYER *player = &sk_game.player[0];
	SK_PROFILE *profile = &sk_profiles->profile[0];
	static const char *const words[] = { "HOUSE", "GARDEN", "MUFFIN", "TABLE", "DAMN", "WINDOW", "RIVER", "PICKLE" };
	player->words_count = 0;
	sk_expand_profile(sk_profiles, 0, played + 16);
	for(int i = 0; i < played; i++)
	{
		int entry = sk_word_in_dictionary(sk_dictionary, words[i % 8]);
		player->words[player->words_count++] = entry;
		profile->words[profile->count++] = entry;
	}
	player->words_exchanged = played;
	player->words_this_level = 0;
	profile->awards = SK_AWARD_HUNDRED | SK_AWARD_DEDICATION;
	for(int i = 0; i < SK_MAX_SPRITES; i++)
		sk_game.sprite[i].active = false;
	sk_game.hazard_timer = 1 << 30;
	player->x = player->y = 3;
	player->avatar.x = player->avatar.y = 144.0f;
	player->avatar.z = player->avatar.vz = 0.0f;
	player->move_state = SK_PLAYER_STATE_IDLE;
	player->reach = 2;
	player->latch = false;
	strcpy(player->word, "GARDEN");
	player->word_length = 6;
	player->valid = true;
	player->move_queue[0] = { 0, 0, 3, 3 };
	player->move_count = 1;
	memcpy(&exchange_snapshot, &sk_game, sizeof(sk_game));
	exchange_profile_count = profile->count;
}

static void BM_ExchangeTick(benchmark::State &state)
{
	int played = (int)state.range(0);
	set_up_exchange(played);
	SK_PROFILE *profile = &sk_profiles->profile[0];
	for(auto _ : state)
	{
		state.PauseTiming();
		memcpy(&sk_game, &exchange_snapshot, sizeof(sk_game));
		profile->count = exchange_profile_count;
		profile->awards = SK_AWARD_HUNDRED | SK_AWARD_DEDICATION;
		sk_award_messages.count = 0;
		sk_word_messages.count = 0;
		sk_state = SK_STATE_GAME;
		state.ResumeTiming();
		sk_game_logic();
		benchmark::DoNotOptimize(sk_game.player[0].words_count);
	}
	if(sk_game.player[0].words_count != played + 1)
		state.SkipWithError("the tick exchanged no word");
}
BENCHMARK(BM_ExchangeTick)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The console report, remembering each run's time per iteration by name.
class RememberingReporter : public benchmark::ConsoleReporter
{
  public:
	std::map<std::string, double> time;
	void ReportRuns(const std::vector<Run> &runs) override
	{
		for(const Run &run : runs)
			if(!run.error_occurred)
				time[run.benchmark_name()] = run.GetAdjustedCPUTime();
		ConsoleReporter::ReportRuns(runs);
	}
};

// The time of a benchmark: the median of its repetitions when it was repeated.
static double time_of(RememberingReporter &reporter, const std::string &name)
{
	if(reporter.time.count(name + "_median"))
		return reporter.time[name + "_median"];
	return reporter.time.count(name) ? reporter.time[name] : 0.0;
}

int main(int argc, char **argv)
{
	// Unless told otherwise, each benchmark runs 7 times and its median counts.
	std::vector<char *> args(argv, argv + argc);
	bool repeated = false;
	for(int i = 1; i < argc; i++)
		repeated = repeated || !strncmp(argv[i], "--benchmark_repetitions", 23);
	static char repetitions[] = "--benchmark_repetitions=7", aggregates[] = "--benchmark_report_aggregates_only=true";
	if(!repeated)
	{
		args.push_back(repetitions);
		args.push_back(aggregates);
	}
	int count = (int)args.size();
	benchmark::Initialize(&count, args.data());
	RememberingReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	double few = time_of(reporter, "BM_ExchangeTick/10"), many = time_of(reporter, "BM_ExchangeTick/1000");
	if(few > 0 && many > 0)
		printf("ratio exchange tick, 1000 words / 10 words: %.2fx (target <= 1.2x: %s)\n", many / few,
			many / few <= 1.2 ? "PASS" : "MISS");
	benchmark::Shutdown();
	return 0;
}
