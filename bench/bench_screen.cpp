// Frame time of the whole play screen at 640 by 480 with every sprite slot
// busy, both scenery rings full and the assets on their atlas pages: the
// drawing calls alone (the flip is left out of the timing) and a whole frame
// with its flip for comparison. Needs a display (run under Xvfb).
#include <benchmark/benchmark.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <stdio.h>
#include <stdlib.h>

#include "qvf/qvf.h"
#include "qvf/view.h"
#include "screen.h"
#include "skimtile.h"

// The scripted game; it defines only its own helpers.
#include "../tests/support/screen_world.cpp"

static bool set_up(void)
{
	static int ready = 0;
	if(ready)
		return ready > 0;
	ready = -1;
	if(!al_init() || !al_init_image_addon() || !al_init_font_addon() || !al_init_ttf_addon()
		|| !al_init_primitives_addon())
		return false;
	al_set_new_display_flags(ALLEGRO_WINDOWED);
	qvf_display = al_create_display(640, 480);
	if(!qvf_display)
		return false;
	qvf_virtual_display_width = 640;
	qvf_virtual_display_height = 480;
	qvf_color_white = al_map_rgba_f(1, 1, 1, 1);
	qvf_color_black = al_map_rgba_f(0, 0, 0, 1);
	qvf_default_view = qvf_create_view(0, 0, 640, 480, 320, 240, 0);
	if(!qvf_default_view || !screen_world_load(SKIMTILE_BINARY_DIR, true))
		return false;
	srand(7);
	screen_world_story();
	screen_world_busy_sprites();
	screen_world_seed_rings();
	sk_state = SK_STATE_GAME;
	ready = 1;
	return true;
}

static void frame(void)
{
	al_set_target_backbuffer(qvf_display);
	qvf_select_view(qvf_default_view);
	al_clear_to_color(al_map_rgb(0, 0, 0));
	sk_game_render();
}

static void BM_PlayScreenDrawing(benchmark::State &state)
{
	if(!set_up())
	{
		state.SkipWithError("no display or no data tree");
		return;
	}
	for(auto _ : state)
	{
		frame();
		state.PauseTiming();
		al_flip_display();
		sk_game_process_bg();
		sk_tick++;
		state.ResumeTiming();
	}
}
BENCHMARK(BM_PlayScreenDrawing)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_PlayScreenFrameWithFlip(benchmark::State &state)
{
	if(!set_up())
	{
		state.SkipWithError("no display or no data tree");
		return;
	}
	for(auto _ : state)
	{
		frame();
		al_flip_display();
		sk_game_process_bg();
		sk_tick++;
	}
}
BENCHMARK(BM_PlayScreenFrameWithFlip)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
