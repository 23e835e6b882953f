// Requests from outside to end the program: signals, and the X server gone.
#include "qvf/end_request.h"

#include <atomic>
#include <errno.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#ifdef QVF_HAVE_XLIB
#include <X11/Xlib.h>
#endif

// The signal of the request not taken yet, 0 none. Set by the handler and
// taken by the main loop in one exchange, so that no signal falls between a
// read and a clear.
static std::atomic<int> end_signal(0);
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");
// Counts the requests raised, so that the watcher tells one from the next.
static std::atomic<unsigned> requests_raised(0);
// Posted by the handler for each request raised; the watcher waits on it.
static sem_t request_raised;
// The process whose watcher runs (a child made by fork has none of its own).
static pid_t watcher_process = 0;
static std::atomic<bool> display_lost(false);
// Claimed by the one thread that saves for a lost display and ends the process.
static std::atomic<bool> ending(false);
static pthread_t main_thread;
static QVF_SAVE_PROC lost_display_save = NULL;

// How long the main thread has to come to a request from outside before the
// request is answered without it: a thread that met the lost display then
// saves itself, and a signal not taken by then ends the process as its default
// does. The main thread may be held inside the platform library, waiting on a
// display that no longer answers.
static const double MAIN_THREAD_GRACE_SECONDS = 10.0;

// Ends the process as the signal's default does, from a handler or a thread.
static void end_as_by_default(int number)
{
	struct sigaction action;
	memset(&action, 0, sizeof(action));
	action.sa_handler = SIG_DFL;
	sigemptyset(&action.sa_mask);
	sigaction(number, &action, NULL);
	sigset_t set;
	sigemptyset(&set);
	sigaddset(&set, number);
	pthread_sigmask(SIG_UNBLOCK, &set, NULL);
	raise(number);
	_exit(128 + number);
}

// The first signal only marks the request, for the main loop; one that comes
// while a request waits, not taken, ends the process at once.
static void note_end_signal(int number)
{
	int none = 0;
	if(!end_signal.compare_exchange_strong(none, number))
		end_as_by_default(number);
	int saved = errno;
	requests_raised++;
	sem_post(&request_raised);
	errno = saved;
}

// The signal whose request the program is answering by ending, 0 none, and
// a count of such endings begun, so that the watcher tells one from the next.
static std::atomic<int> ending_signal(0);
static std::atomic<unsigned> endings_begun(0);

static double seconds_now(void)
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return now.tv_sec + now.tv_nsec / 1e9;
}

// Whether `waits(mark)` still holds once the grace has passed; false as soon
// as it stops holding.
static bool holds_through_grace(bool (*waits)(unsigned), unsigned mark)
{
	double deadline = seconds_now() + MAIN_THREAD_GRACE_SECONDS;
	while(waits(mark))
	{
		if(seconds_now() >= deadline)
			return true;
		al_rest(0.05);
	}
	return false;
}

// Ends the process by `number`, unless it was cleared (0) in the meantime.
static void end_unless_taken(int number)
{
	if(number)
		end_as_by_default(number);
}

static bool request_waits(unsigned request)
{
	return end_signal && requests_raised == request;
}

static bool ending_goes_on(unsigned ending)
{
	return ending_signal && endings_begun == ending;
}

// Waits for each request raised and each ending begun, and ends the process
// when the main loop has not taken the request within the grace, or when an
// ending begun in answer to one has not finished within it.
static void *watch_end_requests(void *data)
{
	(void)data;
	unsigned ending_watched = 0;
	for(;;)
	{
		if(sem_wait(&request_raised) != 0)
			continue;
		if(holds_through_grace(request_waits, requests_raised))
			end_unless_taken(end_signal);
		unsigned ending = endings_begun;
		if(ending == ending_watched)
			continue;
		ending_watched = ending;
		if(holds_through_grace(ending_goes_on, ending))
			end_unless_taken(ending_signal);
	}
	return NULL;
}

// One watcher per process, with every signal blocked: the signals are the
// other threads' to note.
static void start_watcher(void)
{
	if(watcher_process == getpid())
		return;
	if(sem_init(&request_raised, 0, 0) != 0)
		return;
	sigset_t all, before;
	sigfillset(&all);
	pthread_sigmask(SIG_SETMASK, &all, &before);
	pthread_t watcher;
	if(pthread_create(&watcher, NULL, watch_end_requests, NULL) == 0)
	{
		pthread_detach(watcher);
		watcher_process = getpid();
	}
	pthread_sigmask(SIG_SETMASK, &before, NULL);
}

// A signal ignored when the program started (nohup) stays ignored.
static void catch_signal(int number)
{
	struct sigaction old;
	if(sigaction(number, NULL, &old) == 0 && !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN)
		return;
	struct sigaction action;
	memset(&action, 0, sizeof(action));
	action.sa_handler = note_end_signal;
	sigemptyset(&action.sa_mask);
	action.sa_flags = SA_RESTART;
	sigaction(number, &action, NULL);
}

void qvf_end_for_lost_display(void)
{
	// Another thread saves and ends the process.
	if(ending.exchange(true))
		for(;;)
			al_rest(1.0);
	printf("Lost the connection to the display.\n");
	fflush(stdout);
	if(lost_display_save)
		lost_display_save();
	fflush(stdout);
	_exit(QVF_DISPLAY_LOST_STATUS);
}

#ifdef QVF_HAVE_XLIB
// Called by Xlib on the thread that found the connection gone; returning
// would end the process without saving. The main thread sees the loss at its
// next event and saves; this thread waits for it, and saves itself only when
// the main thread does not come.
static int connection_lost(Display *display)
{
	(void)display;
	display_lost = true;
	if(pthread_equal(pthread_self(), main_thread))
		qvf_end_for_lost_display();
	for(double waited = 0.0; waited < MAIN_THREAD_GRACE_SECONDS && !ending; waited += 0.05)
		al_rest(0.05);
	qvf_end_for_lost_display();
	return 0;
}
#endif

void qvf_catch_end_requests(QVF_SAVE_PROC save)
{
	main_thread = pthread_self();
	lost_display_save = save;
	start_watcher();
	catch_signal(SIGTERM);
	catch_signal(SIGHUP);
	catch_signal(SIGINT);
#ifdef QVF_HAVE_XLIB
	XSetIOErrorHandler(connection_lost);
#endif
}

int qvf_take_end_request(void)
{
	return end_signal.exchange(0);
}

void qvf_watch_ending(int number)
{
	ending_signal = number;
	endings_begun++;
	if(watcher_process == getpid())
		sem_post(&request_raised);
}

void qvf_ending_done(void)
{
	ending_signal = 0;
}

bool qvf_display_lost(void)
{
	return display_lost;
}
