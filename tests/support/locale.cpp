// Switching a test process to a comma-decimal locale and back.
#include "support/locale.h"

#include <locale.h>
#include <stdio.h>
#include <string.h>

// Tries each locale name in turn and accepts one only if 1.5 really prints as "1,5"; when none
// passes, the process is left in the C locale.
std::string use_comma_decimal_locale(void)
{
	static const char *const names[] = { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8" };
	for(const char *name : names)
	{
		if(!setlocale(LC_ALL, name))
			continue;
		char probe[32];
		snprintf(probe, sizeof(probe), "%.1f", 1.5);
		if(strcmp(probe, "1,5") == 0)
			return name;
	}
	setlocale(LC_ALL, "C");
	return "";
}

void restore_c_locale(void)
{
	setlocale(LC_ALL, "C");
}
