// The game record and the rules each mode sets.
#include "game.h"

SK_GAME sk_game;
int sk_tutorial_step = -1;

const char *const sk_game_type_name[SK_GAME_TYPES] = { "STORY", "CASUAL", "PUZZLE", "GURU", "SCENE", "PARTY" };

void sk_game_setup_type(void)
{
	bool story = sk_game.mode == SK_GAME_TYPE_STORY;
	sk_game.rule_powerups = story;
	sk_game.rule_hazards = story;
	sk_game.rule_life = story || sk_game.mode == SK_GAME_TYPE_GURU;
	sk_game.rule_progress = story;
	sk_game.rule_invalid_penalty = story;
}
