// Drawing the level scenery behind the play screen and the SCENE mode: the
// backdrop and the two rings of strips.
#ifndef SK_SCENERY_RENDERER_H
#define SK_SCENERY_RENDERER_H

// The two rings of strips, every strip in full, the back ring darker.
void sk_game_render_bg(void);
// The level's backdrop, with the previous level's fading out over it during
// a level change; the SCENE mode draws it the same way.
void sk_game_render_backdrop(void);
// The backdrop and both rings as the play screen shows them: with the drawing
// shortcuts on (and a plain view), only what nothing opaque covers, the
// backdrop's uncovered parts copied from a picture of it; else every layer in
// full, as the two procedures above draw them.
void sk_render_scenery(void);
// Forgets the picture of the backdrop that the play screen copies from; it
// is a display object, so it goes whenever the display's pictures go.
void sk_forget_scenery_pictures(void);

#endif
