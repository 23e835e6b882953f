// The debug log: a text file that can be opened and closed; messages sent to
// it are discarded on this build.
#ifndef QVF_DEBUG_H
#define QVF_DEBUG_H

#include <stdio.h>

extern FILE *qvf_debug_file;

// Offered to programs built on qvf; the game itself does not call it.
bool qvf_open_debug_log(const char *file_name);
void qvf_close_debug_log(void);
// Offered to programs built on qvf; the game itself does not call it.
void qvf_debug_message(const char *format, ...);

#endif
