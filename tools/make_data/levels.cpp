#include "make_data.h"
bool md_make_levels(const char *) { return true; }
