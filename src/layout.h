// Where things stand on the 640 by 480 virtual screen: the board's geometry
// and the meters beside it, which are placed from the board.
#ifndef SK_LAYOUT_H
#define SK_LAYOUT_H

#include <stdbool.h>

// The virtual screen everything is drawn on, scaled to the display: also the
// smallest window and the one made when no other mode can be.
#define SK_SCREEN_WIDTH  640
#define SK_SCREEN_HEIGHT 480

// The board's geometry: SK_BOARD_SPACES by SK_BOARD_SPACES spaces of
// SK_SPACE_SIZE pixels with the top-left corner at (SK_BOARD_CORNER,
// SK_BOARD_CORNER) on the virtual screen. Sprites and the avatar keep board
// pixels, SK_SPACE_SIZE per space, counted from that corner.
#define SK_BOARD_SPACES 7
#define SK_SPACE_SIZE   48
#define SK_BOARD_CORNER 72
#define SK_BOARD_SIZE   (SK_BOARD_SPACES * SK_SPACE_SIZE)

// The Home space, the board's centre, at (SK_HOME_SPACE, SK_HOME_SPACE): where
// the avatar drops in at the start and where a PUZZLE game ends.
#define SK_HOME_SPACE 3

// Whether (column, row) is a space of the board.
inline bool sk_on_board(int column, int row)
{
	return column >= 0 && column < SK_BOARD_SPACES && row >= 0 && row < SK_BOARD_SPACES;
}

// The meters in the margins of the board: the life meter's picture is centred
// on the left margin with its top level with the board's, and the progress
// meter's picture starts at the board's left edge, centred in the margin
// below the board (x 36, top 72; left 72, centre y 444).
#define SK_LIFE_METER_CENTRE_X     (SK_BOARD_CORNER / 2)
#define SK_LIFE_METER_TOP          SK_BOARD_CORNER
#define SK_PROGRESS_METER_LEFT     SK_BOARD_CORNER
#define SK_PROGRESS_METER_CENTRE_Y (SK_BOARD_CORNER + SK_BOARD_SIZE + SK_BOARD_CORNER / 2)

#endif
