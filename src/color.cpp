// Colour mixing.
#include "color.h"

// Blends and scales colours channel by channel on by-value copies, without clamping, so t or
// factor outside 0 to 1 can overshoot.
ALLEGRO_COLOR sk_fade_color(ALLEGRO_COLOR from, ALLEGRO_COLOR to, float t)
{
	ALLEGRO_COLOR c;
	c.r = from.r + t * (to.r - from.r);
	c.g = from.g + t * (to.g - from.g);
	c.b = from.b + t * (to.b - from.b);
	c.a = from.a + t * (to.a - from.a);
	return c;
}

ALLEGRO_COLOR sk_darken_color(ALLEGRO_COLOR color, float factor)
{
	color.r *= factor;
	color.g *= factor;
	color.b *= factor;
	return color;
}

ALLEGRO_COLOR sk_alpha_color(ALLEGRO_COLOR color, float factor)
{
	// Premultiplied channels must shrink along with the opacity: opaque white at factor 0.5
	// becomes 0.5 in all four.
	color.r *= factor;
	color.g *= factor;
	color.b *= factor;
	color.a *= factor;
	return color;
}
