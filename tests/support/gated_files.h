// A file interface for tests that forwards to the standard one but can hold
// every open until the test releases it, and counts the opens.
#ifndef TEST_SUPPORT_GATED_FILES_H
#define TEST_SUPPORT_GATED_FILES_H

#include <allegro5/allegro.h>

// Makes the gated interface current on the calling thread; closed: opens wait.
void test_gated_files_install(bool closed);
// Restores the standard interface on the calling thread; the gate stays as it is.
void test_gated_files_remove(void);
void test_gated_files_open_gate(void);
int test_gated_files_opens(void);
// The thread that opens the next file has its later allocations left out of
// leak reports: for leaks inside a library that no caller can free.
void test_gated_files_hide_leaks_of_next_opener(void);
// True once some open is waiting at the closed gate.
bool test_gated_files_waiting(void);

#endif
