// Loading all game data: the time sk_load_data takes on a live display and the
// process's peak resident memory after it (targets: under 300 ms, under 150 MB).
// Needs an X display; run from anywhere, it reads the generated data tree.
#include <allegro5/allegro.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "bench_frame.h"
#include "bench_home.h"
#include "data.h"
#include "skimtile.h"
#include "qvf/qvf.h"

// Peak resident set size in megabytes, from /proc/self/status.
static double peak_rss_mb(void)
{
	FILE *file = fopen("/proc/self/status", "r");
	if(!file)
		return -1.0;
	char line[256];
	long kb = -1;
	while(fgets(line, sizeof(line), file))
	{
		if(!strncmp(line, "VmHWM:", 6))
			kb = atol(line + 6);
	}
	fclose(file);
	return kb < 0 ? -1.0 : kb / 1024.0;
}

static void idle(void *data)
{
	(void)data;
}

int main(int argc, char **argv)
{
	int rounds = argc > 1 ? atoi(argv[1]) : 5;
	if(rounds < 1)
		rounds = 1;
	if(!getenv("DISPLAY"))
	{
		fprintf(stderr, "bench_load_data needs an X display (run it under xvfb-run)\n");
		return 1;
	}
	std::string home;
	if(!bench_use_own_home(&home))
		return 1;
	int flags = QVF_FLAG_KEYBOARD | QVF_FLAG_MOUSE | QVF_FLAG_SOUND | QVF_FLAG_KEEP_ASPECT;
	if(!qvf_initialize("SkimtileBench", 640, 480, 60.0, idle, idle, flags, NULL))
	{
		bench_remove_home(home);
		return 1;
	}

	double best = 1e9, total = 0.0;
	bool ok = true;
	for(int i = 0; i < rounds && ok; i++)
	{
		double start = bench_wall_seconds();
		ok = sk_load_data();
		double elapsed = bench_wall_seconds() - start;
		total += elapsed;
		if(elapsed < best)
			best = elapsed;
		double peak = peak_rss_mb();
		sk_free_data();
		if(i == 0)
			printf("first load: %.1f ms, peak RSS after it: %.1f MB\n", elapsed * 1000.0, peak);
	}
	if(!ok)
	{
		fprintf(stderr, "sk_load_data failed\n");
		qvf_finish();
		bench_remove_home(home);
		return 1;
	}
	printf("sk_load_data over %d rounds: best %.1f ms, mean %.1f ms (target < 300 ms)\n", rounds, best * 1000.0,
		total * 1000.0 / rounds);
	printf("peak RSS: %.1f MB (target < 150 MB)\n", peak_rss_mb());
	qvf_finish();
	bench_remove_home(home);
	return 0;
}
