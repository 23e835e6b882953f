// The debug log.
#include "qvf/debug.h"

FILE *qvf_debug_file = NULL;

// Opening again closes the log that was open.
bool qvf_open_debug_log(const char *file_name)
{
	qvf_close_debug_log();
	if(!file_name)
		return false;
	qvf_debug_file = fopen(file_name, "w");
	return qvf_debug_file != NULL;
}

void qvf_close_debug_log(void)
{
	if(qvf_debug_file)
		fclose(qvf_debug_file);
	qvf_debug_file = NULL;
}

void qvf_debug_message(const char *format, ...)
{
	(void)format;
}
