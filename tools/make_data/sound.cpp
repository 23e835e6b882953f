#include "make_data.h"
bool md_make_sounds(const char *) { return true; }
