// The player's input: keys, clicks and touches turned into the cursor, the
// space under the pointer and the moves queued.
#include "player_input.h"

#include <stdlib.h>

#include "game.h"
#include "globals.h"
#include "qvf/input.h"

// Moves beyond the queue's room are dropped.
static void queue_move(SK_PLAYER *player, int pointer_x, int pointer_y, int column, int row)
{
	if(player->move_count < 0 || player->move_count >= SK_MAX_MOVES)
	{
		return;
	}
	SK_PLAYER_MOVE *move = &player->move_queue[player->move_count++];
	move->pointer_x = pointer_x;
	move->pointer_y = pointer_y;
	move->column = column;
	move->row = row;
}

// The arrow keys step the cursor one space along the board, never past its edge.
typedef struct
{
	int key;
	int step_x, step_y;
} CURSOR_KEY;

static const CURSOR_KEY cursor_key[] = {
	{ ALLEGRO_KEY_UP, 0, -1 },
	{ ALLEGRO_KEY_DOWN, 0, 1 },
	{ ALLEGRO_KEY_LEFT, -1, 0 },
	{ ALLEGRO_KEY_RIGHT, 1, 0 },
};

static void keyboard_cursor(SK_PLAYER *player)
{
	if(sk_mouse_off && (player->cursor_x < 0 || player->cursor_y < 0))
	{
		player->cursor_x = player->x;
		player->cursor_y = player->y;
	}
	for(const CURSOR_KEY &k : cursor_key)
	{
		if(!qvf_key[k.key])
			continue;
		qvf_key[k.key] = false;
		int *c = k.step_x ? &player->cursor_x : &player->cursor_y;
		int step = k.step_x + k.step_y;
		if(step < 0 ? *c > 0 : *c < SK_BOARD_SPACES - 1)
			*c += step;
	}
	if(qvf_key[ALLEGRO_KEY_SPACE])
	{
		qvf_key[ALLEGRO_KEY_SPACE] = false;
		// A cursor half off the board (one key pressed while the pointer was
		// away) names no space.
		if(sk_on_board(player->cursor_x, player->cursor_y))
		{
			queue_move(player, 0, 0, player->cursor_x, player->cursor_y);
		}
	}
}

static bool over_board(float x, float y)
{
	const float size = SK_BOARD_SPACES * SK_SPACE_SIZE;
	return x - SK_BOARD_CORNER >= 0.0f && x - SK_BOARD_CORNER < size && y - SK_BOARD_CORNER >= 0.0f
		&& y - SK_BOARD_CORNER < size;
}

enum
{
	POINTER_IDLE,
	POINTER_HELD,
	POINTER_RELEASED
};

// A touch released off the board is left for the pause button to see this
// tick; if nothing has taken it by the next one, it is used up here.
static int waiting_release = -1;

static int read_pointer(SK_PLAYER *player, float *x, float *y)
{
	int active = -1, released = -1;
	for(int i = 0; i < QVF_MAX_TOUCHES; i++)
	{
		if(qvf_touch[i].active)
		{
			active = i;
			break;
		}
	}
	if(active < 0)
	{
		for(int i = 0; i < QVF_MAX_TOUCHES; i++)
		{
			if(qvf_touch[i].released)
			{
				released = i;
				break;
			}
		}
	}
	if(active >= 0)
	{
		player->touch_held = true;
		player->touch_index = active;
		*x = qvf_touch[active].x;
		*y = qvf_touch[active].y;
		waiting_release = -1;
		return POINTER_HELD;
	}
	if(released >= 0)
	{
		player->touch_index = released;
		*x = qvf_touch[released].x;
		*y = qvf_touch[released].y;
		player->touch_held = false;
		if(released == 0 || over_board(*x, *y) || waiting_release == released)
		{
			qvf_touch[released].released = false;
			waiting_release = -1;
		}
		else
		{
			waiting_release = released;
		}
		return POINTER_RELEASED;
	}
	waiting_release = -1;
	player->touch_held = false;
	*x = qvf_mouse_x;
	*y = qvf_mouse_y;
	return POINTER_IDLE;
}

static void pointer_control(SK_PLAYER *player)
{
	float x, y;
	int pointer = read_pointer(player, &x, &y);
	bool board = over_board(x, y);
	if(!sk_mouse_off)
	{
		int column = board ? (int)((x - SK_BOARD_CORNER) / SK_SPACE_SIZE) : -1;
		int row = board ? (int)((y - SK_BOARD_CORNER) / SK_SPACE_SIZE) : -1;
		player->cursor_x = player->hover_x = column;
		player->cursor_y = player->hover_y = row;
		if(pointer == POINTER_RELEASED && board && !player->latch)
		{
			queue_move(player, (int)x, (int)y, column, row);
		}
	}
	// The latch only swallows the release of a click still down, whoever
	// steers; left set under keyboard control it would hide the cursor.
	if(pointer != POINTER_HELD)
	{
		player->latch = false;
	}
}

static void update_highlight(SK_PLAYER *player)
{
	player->highlight = sk_on_board(player->cursor_x, player->cursor_y)
		&& abs(player->cursor_x - player->x) < player->reach && abs(player->cursor_y - player->y) < player->reach;
}

void sk_game_player_read_input(SK_PLAYER *player)
{
	keyboard_cursor(player);
	pointer_control(player);
	update_highlight(player);
}

void sk_game_player_latch_release(void)
{
	sk_game.player[0].latch = true;
}
