// Requests from outside to end the program: signals, and the X server gone.
#include "qvf/end_request.h"

#include <atomic>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#ifdef QVF_HAVE_XLIB
#include <X11/Xlib.h>
#endif

static volatile sig_atomic_t end_signal = 0;
static std::atomic<bool> display_lost(false);
// Claimed by the one thread that saves for a lost display and ends the process.
static std::atomic<bool> ending(false);
static pthread_t main_thread;
static QVF_SAVE_PROC lost_display_save = NULL;

// How long a thread that met the lost display waits for the main thread to
// save before it saves itself: the main thread may be held inside the
// platform library, waiting for that connection.
static const double MAIN_THREAD_GRACE_SECONDS = 10.0;

static void note_end_signal(int number)
{
	end_signal = number;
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
	catch_signal(SIGTERM);
	catch_signal(SIGHUP);
	catch_signal(SIGINT);
#ifdef QVF_HAVE_XLIB
	XSetIOErrorHandler(connection_lost);
#endif
}

int qvf_take_end_request(void)
{
	int number = end_signal;
	end_signal = 0;
	return number;
}

bool qvf_display_lost(void)
{
	return display_lost;
}
