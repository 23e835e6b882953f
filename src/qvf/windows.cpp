// Minimal stand-in for the window icon and text conversion.
#include "qvf/windows.h"

void qvf_set_windows_icon(const char *resource_name)
{
	(void)resource_name;
}
