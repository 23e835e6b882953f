// Platform hooks (nothing to do on this platform) and opening a web address.
#include "qvf/android.h"
#include "qvf/globals.h"
#include <errno.h>
#include <pthread.h>
#include <spawn.h>
#include <stdint.h>
#include <sys/wait.h>

extern char **environ;

void qvf_android_support_helper(void) {}

void qvf_open_edit_box(void) {}

void qvf_show_soft_keyboard(void) {}

// The handler may stay until the browser it started ends; its exit is
// collected on a thread of its own so the game neither waits nor leaves a zombie.
static void *collect_handler(void *data)
{
	pid_t pid = (pid_t)(intptr_t)data;
	int status;

	while(waitpid(pid, &status, 0) < 0 && errno == EINTR)
		;
	return NULL;
}

static void collect_later(pid_t pid)
{
	pthread_t thread;

	if(pthread_create(&thread, NULL, collect_handler, (void *)(intptr_t)pid) == 0)
		pthread_detach(thread);
	else
		waitpid(pid, NULL, 0);
}

// The address goes to xdg-open as one argument, never through a shell; one
// starting with "-" would read as an option and is refused.
bool qvf_open_url(const char *url)
{
	char program[] = "xdg-open";
	char *argv[3];
	bool timer_running;
	pid_t pid;
	int result;

	if(!url || !url[0] || url[0] == '-')
		return false;
	argv[0] = program;
	argv[1] = (char *)url;
	argv[2] = NULL;
	timer_running = qvf_timer && al_get_timer_started(qvf_timer);
	if(timer_running)
		al_stop_timer(qvf_timer);
	result = posix_spawnp(&pid, program, NULL, NULL, argv, environ);
	if(result == 0)
		collect_later(pid);
	if(timer_running)
		al_start_timer(qvf_timer);
	return result == 0;
}
