// The built-in event handling and the main loop, driven with synthesized events
// and without a display.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "qvf/gui.h"
#include "qvf/qvf.h"
#include "support/files.h"
#include "support/program.h"

static int logic_calls, render_calls, handler_calls;
static void *last_data;

static void count_logic(void *data)
{
	logic_calls++;
	last_data = data;
}

static void count_render(void *data)
{
	(void)data;
	render_calls++;
}

static void quit_after_five(void *data)
{
	(void)data;
	if(++logic_calls == 5)
		qvf_exit();
}

static void count_handler(ALLEGRO_EVENT *event, void *data)
{
	(void)event;
	(void)data;
	handler_calls++;
}

static int marker = 7;

class Events : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		ASSERT_FALSE(use_temp_home().empty());
		ASSERT_TRUE(qvf_initialize(
			"EventsTest", 640, 480, 60.0, count_logic, count_render, QVF_FLAG_NO_DISPLAY | QVF_FLAG_KEYBOARD, &marker));
		logic_calls = render_calls = handler_calls = 0;
		last_data = NULL;
		memset(qvf_key, 0, sizeof(qvf_key));
		memset(qvf_mouse_button, 0, sizeof(qvf_mouse_button));
		qvf_clear_keys();
		memset(qvf_touch, 0, sizeof(qvf_touch));
		qvf_real_mouse_x = qvf_real_mouse_y = qvf_mouse_z = 0;
		qvf_mouse_moved = false;
		qvf_need_redraw = false;
	}
	void TearDown() override
	{
		qvf_set_event_handler(NULL);
		qvf_finish();
	}
	static ALLEGRO_EVENT event_of(ALLEGRO_EVENT_TYPE type)
	{
		ALLEGRO_EVENT event;
		memset(&event, 0, sizeof(event));
		event.type = type;
		return event;
	}
	static void key(ALLEGRO_EVENT_TYPE type, int keycode, int unichar = 0, bool repeat = false)
	{
		ALLEGRO_EVENT event = event_of(type);
		event.keyboard.keycode = keycode;
		event.keyboard.unichar = unichar;
		event.keyboard.repeat = repeat;
		qvf_event_handler(&event);
	}
	static void mouse(ALLEGRO_EVENT_TYPE type, int x, int y, int z = 0, unsigned button = 1)
	{
		ALLEGRO_EVENT event = event_of(type);
		event.mouse.x = x;
		event.mouse.y = y;
		event.mouse.z = z;
		event.mouse.button = button;
		qvf_event_handler(&event);
	}
	static void touch(ALLEGRO_EVENT_TYPE type, int id, float x, float y, bool primary = false)
	{
		ALLEGRO_EVENT event = event_of(type);
		event.touch.id = id;
		event.touch.x = x;
		event.touch.y = y;
		event.touch.primary = primary;
		qvf_event_handler(&event);
	}
	// One logic tick, as the timer brings it.
	static void tick()
	{
		ALLEGRO_EVENT event = event_of(ALLEGRO_EVENT_TIMER);
		qvf_event_handler(&event);
	}
};

TEST_F(Events, KeyDownRepeatAndUp)
{
	key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LEFT);
	EXPECT_TRUE(qvf_key[ALLEGRO_KEY_LEFT]);
	qvf_key[ALLEGRO_KEY_LEFT] = 0; // the reader acted on it
	key(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_LEFT, -1, false);
	EXPECT_FALSE(qvf_key[ALLEGRO_KEY_LEFT]) << "only a repeat sets the key again";
	key(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_LEFT, -1, true);
	EXPECT_TRUE(qvf_key[ALLEGRO_KEY_LEFT]);
	EXPECT_EQ(qvf_key_buffer_keys, 0) << "no character for -1";
	tick(); // a tick has seen the key down: its release takes effect at once
	key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_LEFT);
	EXPECT_FALSE(qvf_key[ALLEGRO_KEY_LEFT]);

	// Key codes outside the table are ignored.
	key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_MAX);
	key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_MAX + 100);
	key(ALLEGRO_EVENT_KEY_DOWN, -5);
	key(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_MAX + 1, 'x', true);
	key(ALLEGRO_EVENT_KEY_UP, -1);
	EXPECT_EQ(qvf_read_key(0), 'x');
}

TEST_F(Events, TypedCharactersReadOldestFirst)
{
	key(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_A, 'A');
	key(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_B, 'B');
	key(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_C, 0x263A); // any code point
	EXPECT_TRUE(qvf_key_pressed());
	EXPECT_EQ(qvf_read_key(0), 'A');
	EXPECT_EQ(qvf_read_key(0), 'B');
	EXPECT_EQ(qvf_read_key(0), 0x263A);
	EXPECT_EQ(qvf_read_key(0), 0);
	EXPECT_FALSE(qvf_key_pressed());

	for(int i = 0; i < 300; i++)
		key(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_A, 1000 + i);
	EXPECT_EQ(qvf_key_buffer_keys, QVF_KEY_BUFFER_SIZE);
	EXPECT_FALSE(qvf_add_key('z'));
	for(int i = 0; i < QVF_KEY_BUFFER_SIZE; i++)
		ASSERT_EQ(qvf_read_key(0), 1000 + i);
	EXPECT_EQ(qvf_read_key(0), 0);

	EXPECT_TRUE(qvf_add_key('q'));
	qvf_clear_keys();
	EXPECT_EQ(qvf_read_key(0), 0);
}

TEST_F(Events, ReadKeyFolding)
{
	struct
	{
		int character, flags, expected;
	} cases[] = {
		{ 'Q', 0, 'Q' },
		{ 'Q', 1, 'q' },
		{ 'Q', 3, 'q' },
		{ 'q', 3, 'q' },
		{ 'q', 2, 'Q' },
		{ 'Z', 1, 'z' },
		{ 'a', 2, 'A' },
		{ '5', 2, '5' },
		{ '!', 1, '!' },
		{ '[', 1, '[' },
		{ '{', 2, '{' },
		{ 0xE9, 2, 0xE9 },
	};
	for(const auto &c : cases)
	{
		ASSERT_TRUE(qvf_add_key(c.character));
		EXPECT_EQ(qvf_read_key(c.flags), c.expected) << (char)c.character << " flags " << c.flags;
	}
}

TEST_F(Events, MouseGoesIntoSlotZero)
{
	mouse(ALLEGRO_EVENT_MOUSE_AXES, 30, 40, 2);
	EXPECT_EQ(qvf_real_mouse_x, 30);
	EXPECT_EQ(qvf_real_mouse_y, 40);
	EXPECT_EQ(qvf_mouse_z, 2);
	EXPECT_TRUE(qvf_mouse_moved);
	EXPECT_EQ(qvf_touch[0].real_x, 0.0f) << "no button down: the slot stays";

	mouse(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 100, 120, 3, 1);
	EXPECT_TRUE(qvf_touch[0].active);
	EXPECT_TRUE(qvf_touch[0].primary);
	EXPECT_TRUE(qvf_mouse_button[0]);
	EXPECT_EQ(qvf_touch[0].real_x, 100.0f);
	EXPECT_EQ(qvf_touch[0].real_y, 120.0f);
	EXPECT_EQ(qvf_real_mouse_x, 100);
	EXPECT_EQ(qvf_mouse_z, 3);

	mouse(ALLEGRO_EVENT_MOUSE_AXES, 110, 125);
	EXPECT_EQ(qvf_touch[0].real_x, 110.0f) << "dragging moves the slot";

	tick(); // a slow click: a tick sees the button down
	mouse(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 111, 126, 3, 1);
	EXPECT_FALSE(qvf_touch[0].active);
	EXPECT_TRUE(qvf_touch[0].released);
	EXPECT_FALSE(qvf_mouse_button[0]);
	EXPECT_EQ(qvf_touch[0].real_x, 111.0f);

	mouse(ALLEGRO_EVENT_MOUSE_AXES, 5, 5);
	mouse(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 6, 6, 0, 2);
	mouse(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 6, 6, 0, 2);
	tick();
	tick();
	EXPECT_TRUE(qvf_touch[0].released) << "released stays until someone clears it";
	qvf_clear_touch_data();
	EXPECT_FALSE(qvf_touch[0].released);
}

TEST_F(Events, MouseButtonsOutsideTheTableAreIgnored)
{
	mouse(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1, 1, 0, 16);
	EXPECT_TRUE(qvf_mouse_button[15]);
	for(unsigned button : { 0u, 17u, 32u, 0xFFFFFFFFu })
	{
		mouse(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 2, 2, 0, button);
		mouse(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 3, 3, 0, button);
	}
	EXPECT_TRUE(qvf_mouse_button[15]);
	EXPECT_EQ(qvf_touch[0].real_x, 3.0f) << "the pointer slot still follows";
}

TEST_F(Events, MouseEnterLeaveAndWarp)
{
	mouse(ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY, 0, 0);
	EXPECT_TRUE(qvf_mouse_hidden);
	mouse(ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY, 0, 0);
	EXPECT_FALSE(qvf_mouse_hidden);
	mouse(ALLEGRO_EVENT_MOUSE_WARPED, 50, 60);
	EXPECT_EQ(qvf_real_mouse_x, 50);
	EXPECT_EQ(qvf_touch[0].real_x, 0.0f);
	mouse(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 50, 60);
	mouse(ALLEGRO_EVENT_MOUSE_WARPED, 70, 80);
	EXPECT_EQ(qvf_touch[0].real_y, 80.0f);
}

TEST_F(Events, TouchesGoIntoTheirSlots)
{
	touch(ALLEGRO_EVENT_TOUCH_BEGIN, 0, 10, 20, true);
	EXPECT_TRUE(qvf_touch[1].active);
	EXPECT_TRUE(qvf_touch[1].primary);
	EXPECT_EQ(qvf_touch[1].real_x, 10.0f);
	touch(ALLEGRO_EVENT_TOUCH_MOVE, 0, 15, 25);
	EXPECT_EQ(qvf_touch[1].real_y, 25.0f);
	EXPECT_TRUE(qvf_touch[1].active);
	tick();
	touch(ALLEGRO_EVENT_TOUCH_END, 0, 16, 26);
	EXPECT_FALSE(qvf_touch[1].active);
	EXPECT_TRUE(qvf_touch[1].released);
	EXPECT_EQ(qvf_touch[1].real_x, 16.0f);

	touch(ALLEGRO_EVENT_TOUCH_BEGIN, 62, 1, 2, false);
	EXPECT_TRUE(qvf_touch[63].active);
	EXPECT_FALSE(qvf_touch[63].primary);
	tick();
	touch(ALLEGRO_EVENT_TOUCH_CANCEL, 62, 3, 4);
	EXPECT_FALSE(qvf_touch[63].active);
	EXPECT_TRUE(qvf_touch[63].released);
	EXPECT_FALSE(qvf_touch[0].active) << "touches never touch the mouse slot";

	// Ids without a slot change nothing.
	QVF_TOUCH before[QVF_MAX_TOUCHES];
	memcpy(before, qvf_touch, sizeof(before));
	for(int id : { 63, 64, 1000, -1, -2147483647 - 1 })
	{
		touch(ALLEGRO_EVENT_TOUCH_BEGIN, id, 9, 9, true);
		touch(ALLEGRO_EVENT_TOUCH_MOVE, id, 9, 9);
		touch(ALLEGRO_EVENT_TOUCH_END, id, 9, 9);
	}
	EXPECT_EQ(memcmp(before, qvf_touch, sizeof(before)), 0);
}

TEST_F(Events, UnknownJoysticksAreIgnored)
{
	EXPECT_EQ(qvf_get_joystick_number(NULL), -1);
	ALLEGRO_JOYSTICK *stranger = (ALLEGRO_JOYSTICK *)&marker;
	EXPECT_EQ(qvf_get_joystick_number(stranger), -1);
	for(ALLEGRO_EVENT_TYPE type :
		{ ALLEGRO_EVENT_JOYSTICK_AXIS, ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, ALLEGRO_EVENT_JOYSTICK_BUTTON_UP })
	{
		ALLEGRO_EVENT event = event_of(type);
		event.joystick.id = stranger;
		qvf_event_handler(&event);
		event.joystick.id = NULL;
		qvf_event_handler(&event);
	}
}

TEST_F(Events, TimerRunsTheLogicOnce)
{
	ALLEGRO_EVENT event = event_of(ALLEGRO_EVENT_TIMER);
	qvf_event_handler(&event);
	EXPECT_EQ(logic_calls, 1);
	EXPECT_EQ(last_data, &marker);
	EXPECT_TRUE(qvf_need_redraw);
	qvf_render(true);
	EXPECT_EQ(render_calls, 0) << "nothing to draw on without a display";
	EXPECT_FALSE(qvf_need_redraw);
}

TEST_F(Events, CloseOnlyFromTheFrameworksDisplay)
{
	ALLEGRO_EVENT event = event_of(ALLEGRO_EVENT_DISPLAY_CLOSE);
	qvf_event_handler(&event);
	EXPECT_FALSE(qvf_quit);
	event.display.source = (ALLEGRO_DISPLAY *)&marker;
	qvf_event_handler(&event);
	EXPECT_FALSE(qvf_quit);
	// Resizes of displays that are not ours are ignored too.
	event.type = ALLEGRO_EVENT_DISPLAY_RESIZE;
	qvf_event_handler(&event);
}

TEST_F(Events, HaltAndResume)
{
	al_start_timer(qvf_timer);
	unlink(qvf_config_filename);
	ALLEGRO_EVENT event = event_of(ALLEGRO_EVENT_DISPLAY_HALT_DRAWING);
	qvf_event_handler(&event);
	EXPECT_EQ(qvf_halted, 1);
	EXPECT_FALSE(al_get_timer_started(qvf_timer));
	EXPECT_EQ(access(qvf_config_filename, F_OK), 0) << "settings saved on halt";
	qvf_need_redraw = true;
	qvf_render(true);
	EXPECT_EQ(render_calls, 0);

	event = event_of(ALLEGRO_EVENT_DISPLAY_RESUME_DRAWING);
	qvf_event_handler(&event);
	EXPECT_EQ(qvf_halted, 0);
	EXPECT_TRUE(al_get_timer_started(qvf_timer));
	al_stop_timer(qvf_timer);

	// Found again after a loss: everything is reloaded, nothing else changes.
	event = event_of(ALLEGRO_EVENT_DISPLAY_FOUND);
	qvf_event_handler(&event);
	event = event_of(ALLEGRO_EVENT_DISPLAY_LOST);
	qvf_event_handler(&event);
	EXPECT_EQ(qvf_halted, 0);
}

TEST_F(Events, MainLoopRunsWithoutADisplay)
{
	qvf_logic_proc = quit_after_five;
	qvf_run();
	EXPECT_EQ(logic_calls, 5);
	EXPECT_TRUE(qvf_quit);
	EXPECT_FALSE(al_get_timer_started(qvf_timer));
	EXPECT_TRUE(al_is_event_queue_empty(qvf_queue));
	EXPECT_EQ(render_calls, 0);
	EXPECT_EQ(access(qvf_config_filename, F_OK), 0) << "qvf_exit saved the settings";
}

static int queued_calls;
static void queued(void *data)
{
	queued_calls++;
	EXPECT_EQ(data, &marker);
}

TEST_F(Events, QueuedCallIsMadeOnceAtTheTopOfTheLoop)
{
	queued_calls = 0;
	EXPECT_TRUE(qvf_queue_call(queued, &marker));
	EXPECT_FALSE(qvf_queue_call(queued, &marker));
	qvf_logic_proc = quit_after_five;
	qvf_run();
	EXPECT_EQ(queued_calls, 1);
	EXPECT_EQ(qvf_queued_call_proc, nullptr);
}

TEST_F(Events, InstalledHandlerSeesEveryEvent)
{
	ALLEGRO_EVENT_SOURCE source;
	al_init_user_event_source(&source);
	al_register_event_source(qvf_queue, &source);
	qvf_set_event_handler(count_handler);
	for(int i = 0; i < 3; i++)
	{
		ALLEGRO_EVENT event = event_of(1024 + i);
		ASSERT_TRUE(al_emit_user_event(&source, &event, NULL));
	}
	qvf_process_events(false);
	EXPECT_EQ(handler_calls, 3);
	ALLEGRO_EVENT event = event_of(1024);
	al_emit_user_event(&source, &event, NULL);
	qvf_process_events(true);
	EXPECT_EQ(handler_calls, 3);
	EXPECT_TRUE(al_is_event_queue_empty(qvf_queue));
	al_unregister_event_source(qvf_queue, &source);
	al_destroy_user_event_source(&source);
}

// A logout's SIGTERM, a hang-up or an interrupt reaches the installed handler
// as one request to end, on the main loop's thread, and the built-in answer
// ends the loop as the window's close does (the settings saved), with no tick
// after it. The loop ends too when the signal comes while no event comes at
// all (the timer stopped, as while drawing is halted): an event the test
// sends a minute later stands in for a wake-up the loop must not need.
static std::vector<int> end_requests;
static int end_signal_sent;
static bool signal_from_idle_loop;
static ALLEGRO_EVENT_SOURCE wake_source;
static ALLEGRO_THREAD *late_signal = NULL;
static std::atomic<bool> wake_sent;

static void *signal_later(ALLEGRO_THREAD *thread, void *)
{
	al_rest(0.3);
	kill(getpid(), end_signal_sent);
	for(int i = 0; i < 600 && !al_get_thread_should_stop(thread); i++)
		al_rest(0.1);
	ALLEGRO_EVENT event;
	memset(&event, 0, sizeof(event));
	event.type = 1024;
	if(!al_get_thread_should_stop(thread))
	{
		wake_sent = true;
		al_emit_user_event(&wake_source, &event, NULL);
	}
	return NULL;
}

static void raise_end_signal(void *)
{
	if(++logic_calls != 3)
		return;
	if(!signal_from_idle_loop)
	{
		raise(end_signal_sent);
		return;
	}
	// A busy machine may let the timer fire again before it stops: a tick
	// queued then still comes, before the request. Here it always does.
	int64_t count = al_get_timer_count(qvf_timer);
	while(al_get_timer_count(qvf_timer) == count)
		al_rest(0.001);
	al_stop_timer(qvf_timer);
	late_signal = al_create_thread(signal_later, NULL);
	if(late_signal)
		al_start_thread(late_signal);
}

// The ticks run when the last request came.
static int logic_calls_at_request;

static void note_end_requests(ALLEGRO_EVENT *event, void *)
{
	if(event->type == QVF_EVENT_END_REQUEST)
	{
		end_requests.push_back((int)event->user.data1);
		logic_calls_at_request = logic_calls;
	}
	qvf_event_handler(event);
}

TEST_F(Events, ASignalAskingToEndEndsTheLoopThroughTheHandler)
{
	al_init_user_event_source(&wake_source);
	al_register_event_source(qvf_queue, &wake_source);
	qvf_set_event_handler(note_end_requests);
	qvf_logic_proc = raise_end_signal;
	const struct
	{
		int signal;
		bool idle;
	} cases[] = { { SIGTERM, false }, { SIGHUP, false }, { SIGINT, false }, { SIGTERM, true } };
	for(const auto &c : cases)
	{
		SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.idle ? ", the loop idle" : ""));
		unlink(qvf_config_filename);
		end_requests.clear();
		logic_calls = 0;
		logic_calls_at_request = -1;
		end_signal_sent = c.signal;
		signal_from_idle_loop = c.idle;
		qvf_quit = false;
		wake_sent = false;
		qvf_run();
		EXPECT_FALSE(wake_sent) << "the loop waited for an event to see the request";
		EXPECT_EQ(end_requests, std::vector<int>{ c.signal });
		EXPECT_EQ(logic_calls, logic_calls_at_request) << "no tick after the request";
		EXPECT_GE(logic_calls_at_request, 3) << "the request came from the third tick or after it";
		EXPECT_TRUE(qvf_quit);
		EXPECT_EQ(access(qvf_config_filename, F_OK), 0) << "qvf_exit saved the settings";
		if(late_signal)
			al_destroy_thread(late_signal);
		late_signal = NULL;
	}
	al_unregister_event_source(qvf_queue, &wake_source);
	al_destroy_user_event_source(&wake_source);
}

// A signal the program was started to ignore (nohup) stays ignored.
TEST_F(Events, ASignalIgnoredAtStartStaysIgnored)
{
	struct sigaction ignore, before, now;
	memset(&ignore, 0, sizeof(ignore));
	ignore.sa_handler = SIG_IGN;
	ASSERT_EQ(sigaction(SIGHUP, &ignore, &before), 0);
	qvf_catch_end_requests(NULL);
	ASSERT_EQ(sigaction(SIGHUP, &before, &now), 0);
	EXPECT_EQ(now.sa_handler, SIG_IGN) << "the hang-up nohup ignores was caught";
}

// The request is read and cleared in one step: a signal that comes while
// the loop takes the one before is never lost. The next signal is sent only
// once the main thread has taken the last, so that none comes while another
// waits; the main thread takes requests without pause, so signals land at
// every point of the taking.
static std::atomic<int> requests_taken;
static std::atomic<bool> all_sent;
static pthread_t taking_thread;
static int signal_lost; // the signal that was never taken, from 1; 0 none
static const int SIGNALS_SENT = 2000;

static void *send_signals_one_by_one(void *)
{
	for(int i = 0; i < SIGNALS_SENT && !signal_lost; i++)
	{
		pthread_kill(taking_thread, SIGTERM);
		double given_up = al_get_time() + 20.0;
		while(requests_taken <= i && !signal_lost)
		{
			if(al_get_time() > given_up)
				signal_lost = i + 1;
			sched_yield();
		}
	}
	all_sent = true;
	return NULL;
}

TEST_F(Events, NoSignalIsLostBetweenReadingAndClearingTheRequest)
{
	requests_taken = 0;
	all_sent = false;
	signal_lost = 0;
	taking_thread = pthread_self();
	pthread_t sender;
	ASSERT_EQ(pthread_create(&sender, NULL, send_signals_one_by_one, NULL), 0);
	int other = 0;
	while(!all_sent)
	{
		int number = qvf_take_end_request();
		if(number && number != SIGTERM)
			other = number;
		if(number)
			requests_taken++;
	}
	pthread_join(sender, NULL);
	EXPECT_EQ(signal_lost, 0) << "a signal was lost between reading and clearing the request";
	EXPECT_EQ(requests_taken, SIGNALS_SENT);
	EXPECT_EQ(other, 0);
	EXPECT_EQ(qvf_take_end_request(), 0);
}

// A program that pumps the queue itself, without the run loop and its timer,
// gets every event at once and in order: holding presses back for the ticks is
// the run loop's, and here no tick would ever let them go.
TEST_F(Events, PumpedEventsReachTheHandlerAtOnce)
{
	ALLEGRO_EVENT_SOURCE source;
	al_init_user_event_source(&source);
	al_register_event_source(qvf_queue, &source);
	static std::vector<std::pair<int, int>> seen;
	seen.clear();
	qvf_set_event_handler(
		[](ALLEGRO_EVENT *event, void *)
		{
			seen.push_back({ (int)event->type, event->keyboard.keycode });
			qvf_event_handler(event);
		});
	std::vector<std::pair<int, int>> sent = { { ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ENTER },
		{ ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_ENTER }, { ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LEFT },
		{ ALLEGRO_EVENT_MOUSE_AXES, 0 }, { ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_LEFT } };
	for(int i = 0; i < 300; i++)
		sent.push_back({ ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_A });
	for(const auto &e : sent)
	{
		ALLEGRO_EVENT event = event_of(e.first);
		event.keyboard.keycode = e.second;
		ASSERT_TRUE(al_emit_user_event(&source, &event, NULL));
	}
	qvf_process_events(false);
	EXPECT_EQ(seen, sent) << "every event handed on in the order it came";
	EXPECT_EQ(logic_calls, 0);
	EXPECT_TRUE(qvf_key[ALLEGRO_KEY_A]);
	EXPECT_TRUE(al_is_event_queue_empty(qvf_queue));
	al_unregister_event_source(qvf_queue, &source);
	al_destroy_user_event_source(&source);
}

TEST_F(Events, MouseMickeys)
{
	int dx = 1, dy = 2, dz = 3;
	EXPECT_FALSE(qvf_get_mouse_mickeys(&dx, &dy, &dz));
	EXPECT_EQ(dx, 1);
	qvf_mouse_dx = qvf_mouse_dy = qvf_mouse_dz = 0;
	mouse(ALLEGRO_EVENT_MOUSE_AXES, 0, 0, 4);
	qvf_mouse_x = 10.7f;
	qvf_mouse_y = -3.5f;
	EXPECT_TRUE(qvf_get_mouse_mickeys(&dx, &dy, &dz));
	EXPECT_EQ(dx, -10);
	EXPECT_EQ(dy, 3);
	EXPECT_EQ(dz, -4);
	EXPECT_EQ(qvf_mouse_dx, 10);
	EXPECT_EQ(qvf_mouse_dy, -3);
	EXPECT_EQ(qvf_mouse_dz, 4);
	EXPECT_FALSE(qvf_mouse_moved);
	mouse(ALLEGRO_EVENT_MOUSE_AXES, 0, 0, 4);
	EXPECT_TRUE(qvf_get_mouse_mickeys(NULL, NULL, NULL));
}

/* Presses shorter than a tick. */

// A menu of one 100 by 20 element at (0, 0), processed at every tick as the
// game processes its menus, with pointer positions taken one to one.
static int activations;
static QVF_GUI *tick_menu;

static float menu_width(QVF_GUI_ELEMENT *)
{
	return 100;
}

static float menu_height(QVF_GUI_ELEMENT *)
{
	return 20;
}

static QVF_GUI_DRIVER menu_driver = { menu_width, menu_height, NULL };

static int count_activation(void *, int, QVF_GUI *)
{
	activations++;
	return 1;
}

static void menu_logic(void *)
{
	qvf_mouse_x = (float)qvf_real_mouse_x;
	qvf_mouse_y = (float)qvf_real_mouse_y;
	for(int i = 0; i < QVF_MAX_TOUCHES; i++)
	{
		qvf_touch[i].x = qvf_touch[i].real_x;
		qvf_touch[i].y = qvf_touch[i].real_y;
	}
	qvf_process_gui(tick_menu, NULL);
}

class QuickPresses : public Events
{
  protected:
	void SetUp() override
	{
		Events::SetUp();
		activations = 0;
		qvf_gui_left_clicked = false;
		qvf_gui_mouse_x = qvf_gui_mouse_y = 0;
		qvf_set_gui_driver(&menu_driver);
		tick_menu = qvf_create_gui(0, 0);
		ASSERT_TRUE(tick_menu);
		static ALLEGRO_FONT *no_font = NULL;
		ASSERT_TRUE(qvf_add_gui_text_element(
			tick_menu, count_activation, "ITEM", &no_font, 0, 0, al_map_rgba_f(0, 0, 0, 1), 0));
		qvf_logic_proc = menu_logic;
	}
	void TearDown() override
	{
		qvf_destroy_gui(tick_menu);
		tick_menu = NULL;
		Events::TearDown();
	}
	static void press(int x = 50, int y = 10) { mouse(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, x, y, 0, 1); }
	static void release(int x = 50, int y = 10) { mouse(ALLEGRO_EVENT_MOUSE_BUTTON_UP, x, y, 0, 1); }
};

TEST_F(QuickPresses, ClicksBetweenTwoTicksActivateOnce)
{
	enum Step
	{
		PRESS,
		RELEASE,
		TICK
	};
	struct
	{
		const char *name;
		std::vector<Step> before; // events (and ticks) before the tick watched
		int activated;            // activations by the watched tick
		bool down_after;          // first button still down after that tick
		int activated_later;      // after four more ticks (and a release if still down)
	} cases[] = {
		{ "press and release", { PRESS, RELEASE }, 1, false, 1 },
		{ "press only", { PRESS }, 1, true, 1 },
		{ "release of a press already seen", { PRESS, TICK, RELEASE }, 1, false, 1 },
		{ "two quick clicks", { PRESS, RELEASE, PRESS, RELEASE }, 1, false, 1 },
		{ "nothing", {}, 0, false, 0 },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		activations = 0;
		for(Step step : c.before)
		{
			if(step == PRESS)
				press();
			else if(step == RELEASE)
				release();
			else
				tick();
		}
		tick();
		EXPECT_EQ(activations, c.activated);
		EXPECT_EQ(qvf_mouse_button[0], c.down_after);
		EXPECT_EQ(qvf_touch[0].active, c.down_after);
		if(c.down_after)
			release();
		for(int i = 0; i < 4; i++)
			tick();
		EXPECT_EQ(activations, c.activated_later) << "a held or quick click activates only once";
		EXPECT_FALSE(qvf_mouse_button[0]) << "never a stuck button";
		EXPECT_FALSE(qvf_touch[0].active);
		EXPECT_FALSE(qvf_gui_left_clicked);

		// The next slow click acts again.
		press();
		tick();
		tick();
		release();
		tick();
		EXPECT_EQ(activations, c.activated_later + 1);
		qvf_touch[0].released = false;
	}
}

TEST_F(QuickPresses, AQuickClickLooksLikeASlowOneToEveryTick)
{
	// Tick by tick, slot 0 and the button read as for a click held over one
	// tick: down at the first, released at the second.
	mouse(ALLEGRO_EVENT_MOUSE_AXES, 50, 10);
	press(60, 12);
	release(61, 13);
	EXPECT_TRUE(qvf_mouse_button[0]) << "held for the coming tick";
	EXPECT_TRUE(qvf_touch[0].active);
	EXPECT_FALSE(qvf_touch[0].released);
	EXPECT_EQ(qvf_touch[0].real_x, 61.0f) << "positions follow at once";
	tick();
	EXPECT_EQ(activations, 1);
	EXPECT_FALSE(qvf_mouse_button[0]);
	EXPECT_FALSE(qvf_touch[0].active);
	EXPECT_TRUE(qvf_touch[0].released) << "the release, set right after the tick";
	// Clearing the slots forgets nothing more is due.
	press();
	release();
	qvf_clear_touch_data();
	tick();
	EXPECT_FALSE(qvf_touch[0].released) << "a cleared slot is not released again";
}

TEST_F(QuickPresses, ATouchTappedWithinATickActivatesOnRelease)
{
	touch(ALLEGRO_EVENT_TOUCH_BEGIN, 2, 40, 5, true);
	touch(ALLEGRO_EVENT_TOUCH_END, 2, 40, 5);
	EXPECT_TRUE(qvf_touch[3].active);
	tick();
	EXPECT_EQ(activations, 0) << "held for one tick: hovered only";
	EXPECT_EQ(tick_menu->hover_element, 0);
	EXPECT_TRUE(qvf_touch[3].released);
	tick();
	EXPECT_EQ(activations, 1);
	tick();
	EXPECT_EQ(activations, 1);
	EXPECT_FALSE(qvf_touch[3].released) << "used up by the menu";
}

static int enter_seen, left_seen;

// Reads the keys as the game's menus and board do: acts once, then clears.
static void key_logic(void *)
{
	if(qvf_key[ALLEGRO_KEY_ENTER])
	{
		enter_seen++;
		qvf_key[ALLEGRO_KEY_ENTER] = false;
	}
	if(qvf_key[ALLEGRO_KEY_LEFT])
		left_seen++; // held-key reader: counts every tick the key is down
}

TEST_F(Events, AKeyTappedWithinATickCountsOnce)
{
	qvf_logic_proc = key_logic;
	enter_seen = left_seen = 0;
	key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ENTER);
	key(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_ENTER, 13);
	key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_ENTER);
	EXPECT_TRUE(qvf_key[ALLEGRO_KEY_ENTER]) << "kept for the coming tick";
	key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LEFT);
	key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_LEFT);
	tick();
	EXPECT_EQ(enter_seen, 1);
	EXPECT_EQ(left_seen, 1);
	EXPECT_FALSE(qvf_key[ALLEGRO_KEY_LEFT]) << "released right after the tick";
	tick();
	EXPECT_EQ(enter_seen, 1);
	EXPECT_EQ(left_seen, 1);
	EXPECT_EQ(qvf_read_key(0), 13) << "the typed character is there as before";

	// Twice within one tick: seen once, and up afterwards.
	for(int i = 0; i < 2; i++)
	{
		key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ENTER);
		key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_ENTER);
	}
	tick();
	tick();
	EXPECT_EQ(enter_seen, 2);
	EXPECT_FALSE(qvf_key[ALLEGRO_KEY_ENTER]);

	// A held key is unchanged: down for every tick until its release, which
	// takes effect at once.
	key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LEFT);
	tick();
	tick();
	tick();
	key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_LEFT);
	EXPECT_FALSE(qvf_key[ALLEGRO_KEY_LEFT]);
	tick();
	EXPECT_EQ(left_seen, 4);
}

/* Presses faster than the ticks, as the main loop hands them on. */

static void catch_up_logic(void *data)
{
	key_logic(data);
	menu_logic(data);
}

// Events as the main loop takes them from the queue while it catches up:
// several presses before the next tick.
class CatchingUp : public QuickPresses
{
  protected:
	void SetUp() override
	{
		QuickPresses::SetUp();
		qvf_logic_proc = catch_up_logic;
		enter_seen = left_seen = 0;
	}
	static void dispatch(ALLEGRO_EVENT event) { qvf_dispatch_event(&event); }
	static void dispatch_key(ALLEGRO_EVENT_TYPE type, int keycode, int unichar = 0)
	{
		ALLEGRO_EVENT event = event_of(type);
		event.keyboard.keycode = keycode;
		event.keyboard.unichar = unichar;
		dispatch(event);
	}
	static void dispatch_mouse(ALLEGRO_EVENT_TYPE type, int x, int y)
	{
		ALLEGRO_EVENT event = event_of(type);
		event.mouse.x = x;
		event.mouse.y = y;
		event.mouse.button = 1;
		dispatch(event);
	}
	static void tap(int keycode, int unichar)
	{
		dispatch_key(ALLEGRO_EVENT_KEY_DOWN, keycode);
		dispatch_key(ALLEGRO_EVENT_KEY_CHAR, keycode, unichar);
		dispatch_key(ALLEGRO_EVENT_KEY_UP, keycode);
	}
	// A pointer brought to (x, y) and clicked there quickly.
	static void click(int x, int y)
	{
		dispatch_mouse(ALLEGRO_EVENT_MOUSE_AXES, x, y);
		dispatch_mouse(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, x, y);
		dispatch_mouse(ALLEGRO_EVENT_MOUSE_BUTTON_UP, x, y);
	}
	static void dispatch_tick() { dispatch(event_of(ALLEGRO_EVENT_TIMER)); }
};

TEST_F(CatchingUp, EveryPressBetweenTwoTicksGetsATickOfItsOwn)
{
	enum Input
	{
		ENTER,    // Enter tapped
		LETTER_A, // "a" typed
		LETTER_B,
		ITEM,   // a quick click on the menu's element
		BESIDE, // a quick click beside it
	};
	struct
	{
		const char *name;
		std::vector<Input> inputs;       // all before the first tick
		std::vector<int> enters, clicks; // Enter presses and activations seen after each of six ticks
		const char *typed;               // the characters read afterwards, in order
	} cases[] = {
		// A tick sees each press, and the next one sees the key or button up.
		{ "two taps of a key", { ENTER, ENTER }, { 1, 1, 2, 2, 2, 2 }, { 0, 0, 0, 0, 0, 0 }, "\r\r" },
		{ "three taps of a key", { ENTER, ENTER, ENTER }, { 1, 1, 2, 2, 3, 3 }, { 0, 0, 0, 0, 0, 0 }, "\r\r\r" },
		{ "two quick clicks on the element", { ITEM, ITEM }, { 0, 0, 0, 0, 0, 0 }, { 1, 1, 2, 2, 2, 2 }, "" },
		{ "a click on the element, then one beside it", { ITEM, BESIDE }, { 0, 0, 0, 0, 0, 0 }, { 1, 1, 1, 1, 1, 1 },
			"" },
		{ "a click beside the element, then one on it", { BESIDE, ITEM }, { 0, 0, 0, 0, 0, 0 }, { 0, 0, 1, 1, 1, 1 },
			"" },
		{ "a tap, then a click", { ENTER, ITEM }, { 1, 1, 1, 1, 1, 1 }, { 0, 0, 1, 1, 1, 1 }, "\r" },
		{ "letters typed", { LETTER_A, LETTER_B, ENTER }, { 0, 0, 0, 0, 1, 1 }, { 0, 0, 0, 0, 0, 0 }, "ab\r" },
		{ "nothing", {}, { 0, 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0, 0 }, "" },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		enter_seen = activations = 0;
		qvf_clear_keys();
		for(Input input : c.inputs)
		{
			if(input == ENTER)
				tap(ALLEGRO_KEY_ENTER, '\r');
			else if(input == LETTER_A || input == LETTER_B)
				tap(input == LETTER_A ? ALLEGRO_KEY_A : ALLEGRO_KEY_B, input == LETTER_A ? 'a' : 'b');
			else
				click(input == ITEM ? 50 : 300, 10);
		}
		for(size_t t = 0; t < c.enters.size(); t++)
		{
			dispatch_tick();
			EXPECT_EQ(enter_seen, c.enters[t]) << "after tick " << t + 1;
			EXPECT_EQ(activations, c.clicks[t]) << "after tick " << t + 1;
		}
		std::string typed;
		while(int character = qvf_read_key(0))
			typed += (char)character;
		EXPECT_EQ(typed, c.typed) << "every character, in the order typed";
		EXPECT_FALSE(qvf_key[ALLEGRO_KEY_ENTER]) << "never a stuck key";
		EXPECT_FALSE(qvf_mouse_button[0]) << "never a stuck button";
		EXPECT_FALSE(qvf_touch[0].active);
		qvf_touch[0].released = false;
	}
}

TEST_F(CatchingUp, WaitingInputReachesTheInstalledHandlerInOrder)
{
	// The application's handler sees the events when the ticks do: the second
	// press only after the tick that saw the first.
	static std::vector<int> seen;
	seen.clear();
	qvf_set_event_handler(
		[](ALLEGRO_EVENT *event, void *)
		{
			seen.push_back(event->type);
			qvf_event_handler(event);
		});
	dispatch_key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ENTER);
	dispatch_key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_ENTER);
	dispatch_key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LEFT);
	dispatch_key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_LEFT);
	EXPECT_EQ(seen, (std::vector<int>{ ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_EVENT_KEY_UP }));
	dispatch_tick();
	EXPECT_EQ(enter_seen, 1);
	EXPECT_EQ(seen.size(), 3u) << "the tick; the second press waits for one that sees Enter up";
	dispatch_tick();
	EXPECT_EQ(left_seen, 0);
	EXPECT_EQ(seen.size(), 6u) << "that tick, then the second press and its release";
	dispatch_tick();
	EXPECT_EQ(left_seen, 1);
	EXPECT_FALSE(qvf_key[ALLEGRO_KEY_LEFT]);

	// Presses that outrun the ticks by more than the wait holds are handed on
	// late, oldest first, rather than held without end or dropped.
	seen.clear();
	for(int i = 0; i < 300; i++)
		dispatch_key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_A);
	EXPECT_EQ(seen.size(), 300u - 256u) << "the first press, and the oldest that did not fit";
	for(int t = 0; t < 256; t++)
		dispatch_tick();
	EXPECT_EQ(std::count(seen.begin(), seen.end(), (int)ALLEGRO_EVENT_KEY_DOWN), 300) << "one more press a tick";
}

// A program whose main thread is held away from its loop (waiting inside the
// platform on a display that no longer answers, say) still ends when told
// to: the first signal waits for the loop, a second one while it waits ends
// the process at once, as the signal's default does, and a first one the
// loop has not taken within the grace ends it too, as does one taken whose
// ending is held up past the grace once more. Each run is a child
// process of its own, since how the process ends is what is tested; its main
// thread is held in the loop's first round until the test lets it go.
namespace
{

int held_ready[2], held_release[2];
int request_seen;
bool hold_the_ending;

// Made at the top of the loop's first round, with no tick needed: a child
// of a process that ran Allegro's timers before gets none of its own.
void hold_main_thread(void *)
{
	char c = 'h';
	if(write(held_ready[1], &c, 1) != 1)
		_exit(6);
	while(read(held_release[0], &c, 1) < 0 && errno == EINTR)
		continue;
}

// With `hold_the_ending`, the main thread is held again once it has answered
// the request, as the display's going away holds it in the ending.
void note_request(ALLEGRO_EVENT *event, void *)
{
	if(event->type == QVF_EVENT_END_REQUEST)
		request_seen = (int)event->user.data1;
	qvf_event_handler(event);
	if(event->type == QVF_EVENT_END_REQUEST && hold_the_ending)
		for(;;)
			pause();
}

// The child: 0 when its loop ended through the request of `expected`.
int run_held(int expected)
{
	std::string home = make_temp_dir();
	make_home_folders(home);
	use_home(home);
	if(!qvf_initialize("HeldLoop", 640, 480, 60.0, NULL, NULL, QVF_FLAG_NO_DISPLAY, NULL))
		return 3;
	qvf_set_event_handler(note_request);
	if(!qvf_queue_call(hold_main_thread, NULL))
		return 5;
	qvf_run();
	qvf_finish();
	return request_seen == expected ? 0 : 4;
}

struct HELD_ROW
{
	const char *name;
	std::vector<int> signals;    // sent one by one, each once the last was delivered
	bool let_go;                 // the main thread let go after them
	int killed_by;               // the signal that ended the child; 0: it exited with 0
	bool held_in_ending = false; // the main thread held again once it answered
};

void PrintTo(const HELD_ROW &row, std::ostream *out)
{
	*out << row.name;
}

// A child that a failed step leaves running is ended with the test.
struct HELD_CHILD
{
	pid_t pid;
	int ready, release;
	~HELD_CHILD()
	{
		if(pid > 0)
		{
			kill(pid, SIGKILL);
			waitpid(pid, NULL, 0);
		}
		close(ready);
		close(release);
	}
};

class HeldLoop : public ::testing::TestWithParam<HELD_ROW>
{
};

TEST_P(HeldLoop, EndsWhenToldTo)
{
	const HELD_ROW &row = GetParam();
	ASSERT_EQ(pipe(held_ready), 0);
	ASSERT_EQ(pipe(held_release), 0);
	fflush(NULL);
	hold_the_ending = row.held_in_ending;
	pid_t pid = fork();
	if(pid == 0)
		_exit(run_held(row.signals.front()));
	ASSERT_GT(pid, 0);
	HELD_CHILD child = { pid, held_ready[0], held_release[1] };
	close(held_ready[1]);
	close(held_release[0]);
	// The child's loop runs, and its main thread is held.
	struct pollfd ready = { held_ready[0], POLLIN, 0 };
	ASSERT_EQ(poll(&ready, 1, 120000), 1) << "the child's loop did not start";
	for(int signal : row.signals)
	{
		ASSERT_EQ(kill(pid, signal), 0);
		ASSERT_TRUE(await_signal_delivered(pid, signal, 60.0)) << strsignal(signal) << " was never delivered";
	}
	if(row.let_go)
	{
		ASSERT_EQ(write(held_release[1], "g", 1), 1);
	}
	int status = wait_program_status(pid, 120.0);
	child.pid = -1;
	ASSERT_NE(status, -1) << "the child did not end";
	if(row.killed_by)
	{
		ASSERT_TRUE(WIFSIGNALED(status)) << "it exited with " << WEXITSTATUS(status);
		EXPECT_EQ(WTERMSIG(status), row.killed_by) << strsignal(WTERMSIG(status));
	}
	else
	{
		ASSERT_TRUE(WIFEXITED(status)) << "killed by " << strsignal(WTERMSIG(status));
		EXPECT_EQ(WEXITSTATUS(status), 0) << "its loop did not end through the request";
	}
}

// Ended by the second signal sent, not by the first's grace, where the two
// differ; the same signal twice, as `kill` typed twice.
INSTANTIATE_TEST_SUITE_P(Signals, HeldLoop,
	::testing::Values(HELD_ROW{ "TakenOnceLetGo", { SIGTERM }, true, 0 },
		HELD_ROW{ "TermTwice", { SIGTERM, SIGTERM }, false, SIGTERM },
		HELD_ROW{ "TermThenHangUp", { SIGTERM, SIGHUP }, false, SIGHUP },
		HELD_ROW{ "InterruptThenTerm", { SIGINT, SIGTERM }, false, SIGTERM },
		HELD_ROW{ "HangUpNeverTaken", { SIGHUP }, false, SIGHUP },
		HELD_ROW{ "TakenThenHeldInTheEnding", { SIGTERM }, true, SIGTERM, true }),
	[](const ::testing::TestParamInfo<HELD_ROW> &info) { return std::string(info.param.name); });

} // namespace
