#include "make_data.h"
bool md_make_music(const char *) { return true; }
