// Start-up of the game beside the platform's own start-up, and the main loop's
// pacing. Needs an X display.
//
// First frame: the time from starting a process to its first frame drawn and
// read back (the driver has finished it), for the game (sk_initialize, then
// the main loop up to its first frame) and for a bare program that starts only
// what the platform start-up of the game starts (Allegro and its add-ons,
// audio, keyboard, mouse and touch, a timer, an event queue and the game's
// default 960 by 720 window) and draws one frame. Each kind runs in fresh
// processes, alternating, after one unmeasured game run that makes the user
// folders and warms the file cache; the medians and their ratio are printed
// (target: at most 1.3).
//
// Pacing: one more game process measures logic ticks and frames per second
// when idle and when every frame takes longer than a tick.
//
//   bench_startup [rounds]
#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_native_dialog.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench_frame.h"
#include "bench_home.h"
#include "qvf/qvf.h"
#include "skimtile.h"
#include "state.h"

extern char **environ;

static double spawn_time = 0.0; // the parent's clock when it started this process

static void report_first_frame(const char *kind)
{
	printf("%s first frame %.3f\n", kind, (bench_wall_seconds() - spawn_time) * 1000.0);
	fflush(stdout);
}

/* The platform alone. */

static int run_platform(void)
{
	if(!al_install_system(ALLEGRO_VERSION_INT, atexit) || !al_init_image_addon() || !al_init_font_addon()
		|| !al_init_ttf_addon())
		return 1;
	if(al_install_audio())
	{
		al_reserve_samples(16);
		al_init_acodec_addon();
	}
	al_install_keyboard();
	al_install_mouse();
	if(al_get_num_video_adapters() > 0)
		al_install_touch_input();
	al_init_primitives_addon();
	al_init_native_dialog_addon();
	ALLEGRO_TIMER *timer = al_create_timer(1.0 / 60.0);
	ALLEGRO_EVENT_QUEUE *queue = al_create_event_queue();
	al_set_new_display_flags(ALLEGRO_WINDOWED);
	al_set_new_display_option(ALLEGRO_VSYNC, 1, ALLEGRO_SUGGEST);
	ALLEGRO_DISPLAY *display = al_create_display(960, 720);
	if(!timer || !queue || !display)
		return 1;
	al_register_event_source(queue, al_get_display_event_source(display));
	al_register_event_source(queue, al_get_keyboard_event_source());
	al_register_event_source(queue, al_get_mouse_event_source());
	al_register_event_source(queue, al_get_timer_event_source(timer));
	al_clear_to_color(al_map_rgb(0, 0, 0));
	bench_finish_frame(display);
	report_first_frame("platform");
	al_flip_display();
	al_destroy_display(display);
	al_destroy_event_queue(queue);
	al_destroy_timer(timer);
	return 0;
}

/* The game. */

static bool first_frame_seen = false;

static void first_frame_render(void *data)
{
	sk_render(data);
	if(!first_frame_seen)
	{
		first_frame_seen = true;
		bench_finish_frame(qvf_display);
		report_first_frame("game");
		qvf_exit();
	}
}

// The game started as a player starts it and run to its end, with the main
// loop's procedures replaced by `logic` and `render` where given.
static int run_loop(char *name, QVF_LOGIC_PROC logic, QVF_RENDER_PROC render)
{
	char *argv[] = { name, NULL };
	if(!sk_initialize(1, argv))
		return 1;
	if(logic)
		qvf_logic_proc = logic;
	if(render)
		qvf_render_proc = render;
	qvf_run();
	sk_exit();
	qvf_finish();
	return 0;
}

static int run_game(char *name)
{
	return run_loop(name, NULL, first_frame_render);
}

/* The main loop's pacing. */

enum
{
	PHASE_START,
	PHASE_IDLE,
	PHASE_LOAD,
	PHASE_DONE
};
static int phase = PHASE_START;
static double phase_start;
static int ticks, frames;
static double idle_tps, idle_fps, load_tps, load_fps;
static const double IDLE_SECONDS = 3.0, LOAD_SECONDS = 3.0, LOAD_FRAME = 0.025;

static void next_phase(double *tps, double *fps)
{
	double elapsed = bench_wall_seconds() - phase_start;
	*tps = ticks / elapsed;
	*fps = frames / elapsed;
	ticks = frames = 0;
	phase_start = bench_wall_seconds();
	phase++;
}

static void pacing_logic(void *data)
{
	sk_logic(data);
	ticks++;
	if(phase == PHASE_START && frames > 0)
	{
		ticks = frames = 0;
		phase_start = bench_wall_seconds();
		phase = PHASE_IDLE;
	}
	else if(phase == PHASE_IDLE && bench_wall_seconds() - phase_start >= IDLE_SECONDS)
		next_phase(&idle_tps, &idle_fps);
	else if(phase == PHASE_LOAD && bench_wall_seconds() - phase_start >= LOAD_SECONDS)
	{
		next_phase(&load_tps, &load_fps);
		qvf_exit();
	}
}

static void pacing_render(void *data)
{
	sk_render(data);
	frames++;
	if(phase == PHASE_LOAD)
	{
		// A frame slower than a tick.
		struct timespec wait = { 0, (long)(LOAD_FRAME * 1e9) };
		nanosleep(&wait, NULL);
	}
}

static int run_pacing(char *name)
{
	if(run_loop(name, pacing_logic, pacing_render) != 0)
		return 1;
	printf("idle:  %6.1f logic ticks/s, %6.1f frames/s\n", idle_tps, idle_fps);
	printf(
		"load:  %6.1f logic ticks/s, %6.1f frames/s (each frame %.0f ms)\n", load_tps, load_fps, LOAD_FRAME * 1000.0);
	return 0;
}

/* The parent. */

// Runs this program again as `kind`; false when it failed. The first-frame
// time it reports goes to `first` (-1 when none); with `echo` its whole
// output is passed on.
static bool run_child(const char *self, const char *kind, bool echo, double *first)
{
	*first = -1.0;
	int pipe_ends[2];
	if(pipe(pipe_ends) != 0)
		return false;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
	posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
	char when[64];
	snprintf(when, sizeof(when), "%.9f", bench_wall_seconds());
	char *argv[] = { (char *)self, (char *)kind, when, NULL };
	pid_t pid;
	int spawned = posix_spawn(&pid, self, &actions, NULL, argv, environ);
	posix_spawn_file_actions_destroy(&actions);
	close(pipe_ends[1]);
	FILE *output = fdopen(pipe_ends[0], "r");
	char line[512];
	while(output && fgets(line, sizeof(line), output))
	{
		const char *at = strstr(line, "first frame ");
		if(at)
			*first = atof(at + strlen("first frame "));
		if(echo)
			fputs(line, stdout);
	}
	if(output)
		fclose(output);
	else
		close(pipe_ends[0]);
	int status = 0;
	return spawned == 0 && waitpid(pid, &status, 0) >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int main(int argc, char **argv)
{
	if(argc >= 3 && argv[1][0] == '-')
	{
		spawn_time = atof(argv[2]);
		if(!strcmp(argv[1], "-platform"))
			return run_platform();
		if(!strcmp(argv[1], "-game"))
			return run_game(argv[0]);
		if(!strcmp(argv[1], "-pacing"))
			return run_pacing(argv[0]);
		return 1;
	}
	int rounds = argc > 1 ? atoi(argv[1]) : 7;
	if(rounds < 1)
		rounds = 1;
	if(!getenv("DISPLAY"))
	{
		fprintf(stderr, "bench_startup needs an X display (run it under xvfb-run)\n");
		return 1;
	}
	// Settings of a user of our own, away from the real ones.
	std::string home;
	if(!bench_use_own_home(&home))
		return 1;
	char self[4096];
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	if(length <= 0)
		return 1;
	self[length] = '\0';

	double p, g;
	bool ok = run_child(self, "-game", false, &g) && g >= 0.0;
	std::vector<double> platform, game;
	for(int i = 0; i < rounds && ok; i++)
	{
		ok = run_child(self, "-platform", false, &p) && p >= 0.0 && run_child(self, "-game", false, &g) && g >= 0.0;
		platform.push_back(p);
		game.push_back(g);
	}
	if(ok)
	{
		p = bench_median(platform);
		g = bench_median(game);
		printf("process start to first frame, median of %d runs each:\n", rounds);
		printf("  platform alone (Allegro, add-ons, audio, input, 960x720 window)  %8.1f ms\n", p);
		printf("  game (sk_initialize, main loop to its first frame)               %8.1f ms\n", g);
		printf("ratio game / platform: %.2fx (target <= 1.3x: %s)\n", g / p, g / p <= 1.3 ? "PASS" : "MISS");
		ok = run_child(self, "-pacing", true, &g);
	}
	else
		fprintf(stderr, "bench_startup: a child process failed\n");
	bench_remove_home(home);
	return ok ? 0 : 1;
}
