// Frame timing for the drawing benchmarks. A frame is drawn, finished by
// reading one pixel of the backbuffer back (the driver must complete every
// queued draw first) and flipped; its cost is the process CPU time of all
// threads, the software renderer's included, and the wall time. Scenes are
// measured in interleaved rounds and each figure is the median of its rounds,
// so that a burst of load on the machine moves every scene alike.
#ifndef BENCH_FRAME_H
#define BENCH_FRAME_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>
#include <algorithm>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <vector>

#include "bench_median.h"

static inline double bench_clock(clockid_t clock)
{
	struct timespec t;
	clock_gettime(clock, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

static inline double bench_cpu_seconds(void)
{
	return bench_clock(CLOCK_PROCESS_CPUTIME_ID);
}

static inline double bench_wall_seconds(void)
{
	return bench_clock(CLOCK_MONOTONIC);
}

// Waits for the driver: a read of the backbuffer cannot return before every
// draw queued so far has landed.
static inline void bench_finish_frame(ALLEGRO_DISPLAY *display)
{
	ALLEGRO_BITMAP *backbuffer = al_get_backbuffer(display);
	ALLEGRO_BITMAP *target = al_get_target_bitmap();
	al_set_target_bitmap(backbuffer);
	volatile float sink = al_get_pixel(backbuffer, 1, 1).r;
	(void)sink;
	al_set_target_bitmap(target);
}

// The OpenGL renderer's name, so that a reader sees which driver was measured.
static inline const char *bench_renderer(void)
{
	typedef const unsigned char *(*GET_STRING)(unsigned int);
	GET_STRING get = (GET_STRING)al_get_opengl_proc_address("glGetString");
	const unsigned char *name = get ? get(0x1F01 /* GL_RENDERER */) : NULL;
	return name ? (const char *)name : "unknown";
}

typedef struct BENCH_SCENE
{
	const char *name;
	void (*enter)(void); // puts the scene's state in place; may be NULL
	void (*draw)(void);  // draws one frame into the backbuffer
	void (*leave)(void); // undoes enter; may be NULL
	std::vector<double> cpu_ms, wall_ms, draw_ms;
} BENCH_SCENE;

static inline void bench_run_scene(ALLEGRO_DISPLAY *display, BENCH_SCENE *scene, int frames)
{
	if(scene->enter)
		scene->enter();
	// One frame unmeasured: first uses may upload textures or fill caches.
	scene->draw();
	bench_finish_frame(display);
	al_flip_display();
	double cpu = bench_cpu_seconds(), wall = bench_wall_seconds(), draw = 0.0;
	for(int i = 0; i < frames; i++)
	{
		double start = bench_wall_seconds();
		scene->draw();
		draw += bench_wall_seconds() - start;
		bench_finish_frame(display);
		al_flip_display();
	}
	scene->cpu_ms.push_back((bench_cpu_seconds() - cpu) * 1000.0 / frames);
	scene->wall_ms.push_back((bench_wall_seconds() - wall) * 1000.0 / frames);
	scene->draw_ms.push_back(draw * 1000.0 / frames);
	if(scene->leave)
		scene->leave();
}

// Whether a scene's name holds one of the '|'-separated words of `only`.
static inline bool bench_scene_chosen(const char *name, const char *only)
{
	if(!only)
		return true;
	char word[256];
	for(const char *p = only; *p;)
	{
		size_t n = strcspn(p, "|");
		snprintf(word, sizeof(word), "%.*s", (int)n, p);
		if(n > 0 && strstr(name, word))
			return true;
		p += n + (p[n] ? 1 : 0);
	}
	return false;
}

// Runs every scene `rounds` times, interleaved, `frames` frames each time;
// with `only`, just the scenes it chooses.
static inline void bench_run_scenes(
	ALLEGRO_DISPLAY *display, BENCH_SCENE *scene, int count, int rounds, int frames, const char *only)
{
	for(int r = 0; r < rounds; r++)
		for(int i = 0; i < count; i++)
			if(bench_scene_chosen(scene[i].name, only))
				bench_run_scene(display, &scene[i], frames);
}

static inline void bench_print_header(ALLEGRO_DISPLAY *display, int rounds, int frames)
{
	printf("renderer: %s, window %dx%d; median of %d rounds of %d frames; each frame drawn, read back and flipped\n",
		bench_renderer(), al_get_display_width(display), al_get_display_height(display), rounds, frames);
	printf("%-34s %13s %13s %13s\n", "scene", "CPU ms/frame", "wall ms/frame", "draw calls ms");
}

static inline void bench_print_scene(const BENCH_SCENE *scene)
{
	printf("%-34s %13.3f %13.3f %13.3f\n", scene->name, bench_median(scene->cpu_ms), bench_median(scene->wall_ms),
		bench_median(scene->draw_ms));
}

// The ratio of two medians; 0 when the one below is not above 0.
static inline double bench_median_ratio(const std::vector<double> &over, const std::vector<double> &under)
{
	double below = bench_median(under);
	return below > 0 ? bench_median(over) / below : 0.0;
}

// One ratio of two scenes' medians. A target above 0 is checked on the CPU
// figure, and with `every_figure` on the wall and draw-call figures too.
static inline void bench_print_ratio(
	const char *what, const BENCH_SCENE *over, const BENCH_SCENE *under, double target, bool every_figure)
{
	double cpu = bench_median_ratio(over->cpu_ms, under->cpu_ms);
	double wall = bench_median_ratio(over->wall_ms, under->wall_ms);
	double draw = bench_median_ratio(over->draw_ms, under->draw_ms);
	printf("ratio %-38s CPU %5.2fx  wall %5.2fx  draw calls %5.2fx", what, cpu, wall, draw);
	if(target > 0)
	{
		bool pass = cpu <= target && (!every_figure || (wall <= target && draw <= target));
		printf("  (target %s<= %.1fx: %s)", every_figure ? "all " : "CPU ", target, pass ? "PASS" : "MISS");
	}
	printf("\n");
}

#endif
