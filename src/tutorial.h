// The tutorial state. The lessons are not built yet: the state's stand-in in
// tutorial.cpp hands the board straight back to play with the mode's own rules.
#ifndef SK_TUTORIAL_H
#define SK_TUTORIAL_H

extern int sk_tutorial_step;

void sk_game_tutorial_logic(void);
void sk_game_tutorial_render(void);

#endif
