// Start-up and main-loop pacing of the game: the time from process start to the
// first drawn frame, and the logic ticks and frames per second achieved when
// idle and when every frame takes longer than a tick. Needs an X display.
#include <allegro5/allegro.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "qvf/qvf.h"
#include "skimtile.h"
#include "state.h"

static double now(clockid_t clock = CLOCK_MONOTONIC)
{
	struct timespec t;
	clock_gettime(clock, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

// Seconds since this process was started by the system (10 ms resolution).
static double process_age(void)
{
	FILE *file = fopen("/proc/self/stat", "r");
	if(!file)
		return -1.0;
	char text[4096];
	size_t got = fread(text, 1, sizeof(text) - 1, file);
	fclose(file);
	text[got] = '\0';
	const char *field = strrchr(text, ')');
	unsigned long long start = 0;
	// Field 22 (start time) is the 20th after the command name.
	for(int i = 0; field && i < 20; i++)
		field = strchr(field + 1, ' ');
	if(!field || sscanf(field + 1, "%llu", &start) != 1)
		return -1.0;
	return now(CLOCK_BOOTTIME) - (double)start / sysconf(_SC_CLK_TCK);
}

enum
{
	PHASE_START,
	PHASE_IDLE,
	PHASE_LOAD,
	PHASE_DONE
};
static int phase = PHASE_START;
static double phase_start, main_start, first_frame_from_main = -1.0, first_frame_age = -1.0;
static int ticks, frames;
static double idle_tps, idle_fps, load_tps, load_fps;
static const double IDLE_SECONDS = 3.0, LOAD_SECONDS = 3.0, LOAD_FRAME = 0.025;

static void next_phase(double *tps, double *fps)
{
	double elapsed = now() - phase_start;
	*tps = ticks / elapsed;
	*fps = frames / elapsed;
	ticks = frames = 0;
	phase_start = now();
	phase++;
}

static void bench_logic(void *data)
{
	sk_logic(data);
	ticks++;
	if(phase == PHASE_START && first_frame_from_main >= 0.0)
	{
		ticks = frames = 0;
		phase_start = now();
		phase = PHASE_IDLE;
	}
	else if(phase == PHASE_IDLE && now() - phase_start >= IDLE_SECONDS)
		next_phase(&idle_tps, &idle_fps);
	else if(phase == PHASE_LOAD && now() - phase_start >= LOAD_SECONDS)
	{
		next_phase(&load_tps, &load_fps);
		qvf_exit();
	}
}

static void bench_render(void *data)
{
	sk_render(data);
	al_clear_to_color(al_map_rgb(30, 60, 90));
	frames++;
	if(first_frame_from_main < 0.0)
	{
		first_frame_from_main = now() - main_start;
		first_frame_age = process_age();
	}
	if(phase == PHASE_LOAD)
	{
		// A frame slower than a tick.
		struct timespec wait = { 0, (long)(LOAD_FRAME * 1e9) };
		nanosleep(&wait, NULL);
	}
}

int main(int argc, char **argv)
{
	main_start = now();
	if(!getenv("DISPLAY"))
	{
		fprintf(stderr, "bench_startup needs an X display (run it under xvfb-run)\n");
		return 1;
	}
	// Settings of a fresh user, away from the real ones.
	char home[] = "/tmp/skimtile-bench-XXXXXX";
	if(!mkdtemp(home))
		return 1;
	char config[64], data[64];
	snprintf(config, sizeof(config), "%s/.config", home);
	snprintf(data, sizeof(data), "%s/.local/share", home);
	setenv("XDG_CONFIG_HOME", config, 1);
	setenv("XDG_DATA_HOME", data, 1);

	if(!sk_initialize(argc, argv))
		return 1;
	double started = now() - main_start;
	qvf_logic_proc = bench_logic;
	qvf_render_proc = bench_render;
	qvf_run();
	sk_exit();
	qvf_finish();

	printf("start-up (sk_initialize)          %8.1f ms\n", started * 1000.0);
	printf("main entry to first drawn frame   %8.1f ms\n", first_frame_from_main * 1000.0);
	printf("process start to first drawn frame %7.1f ms (10 ms resolution)\n", first_frame_age * 1000.0);
	printf("idle:  %6.1f logic ticks/s, %6.1f frames/s\n", idle_tps, idle_fps);
	printf(
		"load:  %6.1f logic ticks/s, %6.1f frames/s (each frame %.0f ms)\n", load_tps, load_fps, LOAD_FRAME * 1000.0);
	char command[128];
	snprintf(command, sizeof(command), "rm -rf '%s'", home);
	if(system(command) != 0)
		fprintf(stderr, "could not remove %s\n", home);
	return 0;
}
