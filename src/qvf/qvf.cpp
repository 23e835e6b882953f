// Start-up, display modes, settings, main loop and input state.
#include "qvf/qvf.h"
