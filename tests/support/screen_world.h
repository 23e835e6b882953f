// A play screen to draw in tests and benchmarks: the assets the screen draws,
// loaded from the generated data tree into the game's asset tables, two level
// slots with their backdrops and strips, and a scripted STORY game.
#ifndef SCREEN_WORLD_H
#define SCREEN_WORLD_H

#include <stdbool.h>

// Opens a `width` by `height` window that shows the 640 by 480 screen through
// a new default view (made with `view_flags`), with the add-ons and colours the
// screen draws with; false when it cannot.
bool screen_world_open_display(int width, int height, int view_flags);
// Destroys the default view and the window.
void screen_world_close_display(void);

// Loads from root "/data" (root: the build folder). With atlases, the bitmaps
// and animations go onto the two atlas pages as the game places them.
bool screen_world_load(const char *root, bool atlases);
void screen_world_free(void);

// A STORY game at level 1: a full board with power-ups and a destroyed space,
// the player in the centre holding "SKIM", a laser warning, a falling bomb, a
// landed spike, life 42, progress 75, score 1234 and both word lists filled.
void screen_world_story(void);
// The play screen of that game with its rings seeded (the same every time).
void screen_world_play(void);
// A banner resting in the middle and an award notice hanging from the top,
// `award_ticks` into its drop.
void screen_world_notices(int award_ticks);
// Every one of the 64 sprite slots busy with a hazard or power-up.
void screen_world_busy_sprites(void);
// Seeds both scenery rings from the current level as a new game does.
void screen_world_seed_rings(void);
// Rebuilds the draw list from the avatar and the active slots, by depth.
void screen_world_sort_sprites(void);
// The dictionary entry of a word, -1 when missing.
int screen_world_word(const char *word);

#endif
