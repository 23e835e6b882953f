// The running game's record.
#include "game.h"

SK_GAME sk_game;
