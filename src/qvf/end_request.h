// What asks the program from outside to end: the signals of a logout, a
// hang-up or an interrupt (SIGTERM, SIGHUP, SIGINT), and the X server going
// away under the display. A signal only marks the request; the main loop
// hands it to the program on its own thread, which ends as it would if asked
// in its window. A second signal while the first waits, a first that the
// main loop has not taken within ten seconds (its thread held up, say, by a
// display that no longer answers), or an ending begun in answer to one that
// has not finished within ten seconds more (held up the same way), ends the
// process at once as the signal's default does, so that a signal always ends
// the program. A lost display
// leaves nothing to draw on or to ask: what can be saved is saved on the main
// thread and the process ends at once.
#ifndef QVF_END_REQUEST_H
#define QVF_END_REQUEST_H

#include <allegro5/allegro.h>

// The event the main loop hands the program when a signal asked it to end;
// its user.data1 is the signal's number.
#define QVF_EVENT_END_REQUEST ALLEGRO_GET_EVENT_TYPE('Q', 'V', 'E', 'R')

// The status of a process ended by the loss of its display.
#define QVF_DISPLAY_LOST_STATUS 1

typedef void (*QVF_SAVE_PROC)(void);

// Catches the three signals (each but one ignored when the program started,
// as under nohup) and the loss of the X server's connection, notes the
// calling thread as the main thread and starts the thread that ends a
// process whose request waits too long (one per process). `save` is what a lost display saves
// before the process ends (called on the main thread, or, when that thread
// does not come to it, on the thread that met the loss); NULL saves nothing.
void qvf_catch_end_requests(QVF_SAVE_PROC save);
// The signal that asked the program to end since the last call, 0 none;
// taking it clears it in the same step, so no signal is lost between.
int qvf_take_end_request(void);
// The program begins to end in answer to the request of signal `number`: the
// ending has the grace to reach qvf_ending_done, or the process ends as that
// signal's default does. qvf_event_handler calls it as it answers a request.
void qvf_watch_ending(int number);
// The ending is over (the end of qvf_finish): nothing is left to wait on.
void qvf_ending_done(void);
// Whether the connection to the display was lost.
bool qvf_display_lost(void);
// Saves what a lost display saves and ends the process with
// QVF_DISPLAY_LOST_STATUS; does not return. Called by the main loop once it
// sees the loss.
void qvf_end_for_lost_display(void);

#endif
