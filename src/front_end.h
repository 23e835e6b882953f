// The front end's start-up: the menus that never change and the title
// background's words and tiles.
#ifndef SK_FRONT_END_H
#define SK_FRONT_END_H

// Installs the menu driver, builds the menus that never change, the title
// words and the logo tiles; false when a fixed menu cannot be built.
bool sk_title_init(void);

#endif
