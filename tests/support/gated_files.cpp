// A forwarding file interface whose opens can be held back.
#include "support/gated_files.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Copies the standard file interface and replaces just its open call, which counts, waits while
// the gate is closed and then forwards. The gate, the flags and the count are atomic, so a test
// can open the gate while another thread waits in an open. Installing saves the standard interface
// before making the copy current, because the forwarding goes through it.
#define HIDE_LEAKS_OF_THIS_THREAD() __lsan_disable()
#else
#define HIDE_LEAKS_OF_THIS_THREAD() ((void)0)
#endif

static std::atomic<bool> gate_closed(false);
static std::atomic<bool> open_waiting(false);
static std::atomic<int> open_count(0);
static std::atomic<bool> hide_leaks(false);
static const ALLEGRO_FILE_INTERFACE *standard = NULL;
static ALLEGRO_FILE_INTERFACE gated;

static void *gated_fopen(const char *path, const char *mode)
{
	// Counted before the wait, so a held open is included.
	open_count++;
	if(hide_leaks.exchange(false))
	{
		HIDE_LEAKS_OF_THIS_THREAD();
	}
	while(gate_closed)
	{
		open_waiting = true;
		al_rest(0.001);
	}
	open_waiting = false;
	return standard->fi_fopen(path, mode);
}

void test_gated_files_install(bool closed)
{
	al_set_standard_file_interface();
	standard = al_get_new_file_interface();
	gated = *standard;
	gated.fi_fopen = gated_fopen;
	open_count = 0;
	open_waiting = false;
	gate_closed = closed;
	al_set_new_file_interface(&gated);
}

void test_gated_files_remove(void)
{
	al_set_standard_file_interface();
}

void test_gated_files_open_gate(void)
{
	gate_closed = false;
}

void test_gated_files_hide_leaks_of_next_opener(void)
{
	hide_leaks = true;
}

int test_gated_files_opens(void)
{
	return open_count;
}

bool test_gated_files_waiting(void)
{
	return open_waiting;
}
