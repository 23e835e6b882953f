// What of the level scenery nothing covers, for the play screen's drawing
// shortcuts: which rows of a level's strips are empty or opaque (read once
// from its shapes bitmap), whether its backdrop is opaque, where each strip
// and its rows fall on screen, and the screen cut into columns at the strips'
// sides, each with the band that the front ring's opaque rows hide and the
// band that hides the backdrop (the front ring's, joined to the back ring's
// where the two meet).
#ifndef SK_SCENERY_COVER_H
#define SK_SCENERY_COVER_H

#include <allegro5/allegro.h>
#include <stdbool.h>

#include "particle.h"
#include "scenery.h"

#define SK_COVER_MARGIN  1.0f                    // virtual pixels kept on the safe side of every edge
#define SK_COVER_FAR     1.0e4f                  // beyond any screen
#define SK_COVER_COLUMNS (4 * SK_SHAPE_RING + 1) // one between every two strip sides
#define SK_CLIP_POINTS   24

// A corner of a polygon on screen and its texture coordinates.
typedef struct SK_CLIP_POINT
{
	float x, y, u, v;
} SK_CLIP_POINT;

// Keeps the part of a convex polygon where a * x + b * y + c >= 0; the
// number of corners kept, at most SK_CLIP_POINTS - 1 (room for one more).
int sk_clip_polygon(const SK_CLIP_POINT *in, int n, SK_CLIP_POINT *out, float a, float b, float c);
// The half-plane below (side > 0) or above (side < 0) the line through a and b.
int sk_clip_by_line(
	const SK_CLIP_POINT *in, int n, SK_CLIP_POINT *out, float ax, float ay, float bx, float by, int side);

// Where a strip falls on screen, and the lines below which its rows hold ink
// and are opaque (given at its left and right sides), when they are known.
typedef struct SK_STRIP_PLACE
{
	SK_CLIP_POINT corner[4]; // top left, top right, bottom right, bottom left
	bool rows_known;
	float ink[4];    // the ink line: left x, y, right x, y
	float opaque[4]; // the opaque line
} SK_STRIP_PLACE;

// A band of a column between two lines, each given at the column's two sides.
typedef struct SK_COVER_BAND
{
	bool whole; // the band spans the column
	float top0, top1, bottom0, bottom1;
} SK_COVER_BAND;

// One column of the screen, between two strip sides.
typedef struct SK_COVER_COLUMN
{
	float x0, x1;
	bool cut;                           // the front ring hides everything behind it between two lines
	float top0, top1, bottom0, bottom1; // at x0 and x1
	SK_COVER_BAND hide;                 // what hides the backdrop: the front band, with the back ring's where they meet
} SK_COVER_COLUMN;

// The scenery's cover for one frame: the columns and where every strip of
// both rings falls.
typedef struct SK_SCENERY_COVER
{
	int columns;
	SK_COVER_COLUMN column[SK_COVER_COLUMNS];
	SK_STRIP_PLACE front[SK_SHAPE_RING], back[SK_SHAPE_RING];
	bool front_placed[SK_SHAPE_RING], back_placed[SK_SHAPE_RING];
	bool front_opaque; // the front ring's colour lets opaque texels stay opaque
} SK_SCENERY_COVER;

extern SK_SCENERY_COVER sk_scenery_cover;

// Works out sk_scenery_cover for both rings as they stand, through the
// current view and transform; no columns when there would be more than the
// table holds.
void sk_build_scenery_cover(void);

// A ring's cache lists: strips in slot order, the other list whenever the
// texture changes; -1 for an inactive strip.
void sk_scenery_ring_lists(const SK_SHAPE *ring, int list[SK_SHAPE_RING], int first[2]);
// Whether every pixel of the level slot's backdrop is opaque, read again
// whenever the slot holds another level or another backdrop.
bool sk_backdrop_opaque(int slot);

#endif
