// The board: letter and power-up generation, the per-tick display of every
// space, board sparkles and word scoring.
#include "board.h"

#include <stdlib.h>
#include <string.h>

#include "assets.h"
#include "color.h"
#include "dictionary.h"
#include "game.h"
#include "palette.h"
#include "particle.h"
#include "qvf/rng.h"

// Percent, A to Z. Single-precision on purpose: they add up to 100.2 and the
// sum passes 100 at Y, so Z is never drawn; and 0.2f lies above the double
// 0.2, so X scores 4 points, not 5.
const float sk_letter_probability[26] = { 8.2f, 1.5f, 2.8f, 4.3f, 12.7f, 2.2f, 2.0f, 6.1f, 7.0f, 0.1f, 0.8f, 4.0f, 2.4f,
	6.7f, 7.5f, 1.9f, 0.1f, 6.0f, 6.3f, 9.1f, 2.8f, 1.0f, 2.4f, 0.2f, 2.0f, 0.1f };

// One guru, three hourglasses and four health boxes, drawn without putting any back.
// sk_game_generate_powerups copies the whole table and sets the count to 8 by hand, so a change of
// length has to be made there too.
static const int full_bag[8] = { SK_POWER_GURU, SK_POWER_HOURGLASS, SK_POWER_HOURGLASS, SK_POWER_HOURGLASS,
	SK_POWERUP_HEALTH_BOX, SK_POWERUP_HEALTH_BOX, SK_POWERUP_HEALTH_BOX, SK_POWERUP_HEALTH_BOX };

// A space's tint by its flags: danger before a power-up before the plain tile.
static ALLEGRO_COLOR space_colour(int flags)
{
	if(flags & SK_SPACE_FLAG_DANGER)
	{
		return SK_COLOR_TILE_DANGER;
	}
	if(flags & SK_SPACE_FLAG_POWERUP)
	{
		return SK_COLOR_TILE_POWERUP;
	}
	return SK_COLOR_TILE;
}

// sk_flag_board_space only ORs bits in, so a flag stays set from tick to tick until it is cleared
// here.
void sk_clear_board_flags(void)
{
	for(int y = 0; y < SK_BOARD_SPACES; y++)
	{
		for(int x = 0; x < SK_BOARD_SPACES; x++)
		{
			sk_game.board[y][x].flags = 0;
			sk_game.board[y][x].hazard_aimed = false;
		}
	}
}

// Reads the flags as they stand, so whatever shades spaces has to set its flags after the clearing
// and before this runs.
void sk_board_logic(void)
{
	const SK_PLAYER *player = &sk_game.player[0];
	for(int y = 0; y < SK_BOARD_SPACES; y++)
	{
		for(int x = 0; x < SK_BOARD_SPACES; x++)
		{
			SK_BOARD_SPACE *space = &sk_game.board[y][x];
			ALLEGRO_COLOR colour = space_colour(space->flags);
			// The player's space shows as empty only while the player is idle; in any other move
			// state it is treated by its letter and distance like its neighbours.
			bool own = x == player->x && y == player->y && player->move_state == SK_PLAYER_STATE_IDLE;
			if(own || space->letter == ' ')
			{
				space->display_state = SK_SPACE_DISPLAY_EMPTY;
				space->tint = sk_darken_color(colour, 0.4f);
			}
			else if(abs(player->x - x) < player->reach && abs(player->y - y) < player->reach)
			{
				// The comparison is strict and takes each axis by itself: a reach of 2 covers the
				// three by three square around the player, diagonals included.
				space->display_state = SK_SPACE_DISPLAY_IN_REACH;
				space->tint = colour;
			}
			else
			{
				space->display_state = SK_SPACE_DISPLAY_OUT_OF_REACH;
				space->tint = sk_darken_color(colour, 0.6f);
			}
		}
	}
}

// Takes the first free sprite slot for a power-up; -1 when all are in use.
static int add_powerup_sprite(int type)
{
	for(int i = 0; i < SK_MAX_SPRITES; i++)
	{
		// Position and aux still hold the slot's last values here; the caller fills them in.
		SK_SPRITE *sprite = &sk_game.sprite[i];
		if(!sprite->active)
		{
			sprite->type = type;
			sprite->vz = -0.75f;
			sprite->state = 0;
			sprite->z = 0.0f;
			sprite->vx = 0.0f;
			sprite->vy = 0.0f;
			sprite->active = true;
			return i;
		}
	}
	return -1;
}

static bool is_powerup_sprite(const SK_SPRITE *sprite)
{
	return sprite->type == SK_SPRITE_TYPE_POWERUP_HEALTH || sprite->type == SK_SPRITE_TYPE_POWERUP_GURU
		|| sprite->type == SK_SPRITE_TYPE_POWERUP_HOURGLASS;
}

// Only one power-up lies on the board: the one already there is destroyed and
// its space emptied. The debris burst and its sound belong to the sprite module.
static void remove_old_powerup(void)
{
	for(int i = 0; i < SK_MAX_SPRITES; i++)
	{
		SK_SPRITE *sprite = &sk_game.sprite[i];
		if(sprite->active && is_powerup_sprite(sprite))
		{
			// x was stored as SK_SPACE_SIZE times the column, so the division gives the column
			// back.
			int column = (int)sprite->x / SK_SPACE_SIZE;
			int row = (int)sprite->y / SK_SPACE_SIZE;
			sprite->active = false;
			if(sk_on_board(column, row))
			{
				// A blank is what sk_board_generate_new_letters looks for. If that scan is running
				// and has already passed this space, it stays blank until the next call.
				sk_game.board[row][column].letter = ' ';
			}
			return;
		}
	}
}

static char powerup_letter(int kind)
{
	switch(kind)
	{
	case SK_POWER_GURU: return '?';
	case SK_POWERUP_HEALTH_BOX: return '!';
	case SK_POWER_HOURGLASS: return '_';
	}
	return 0;
}

// Draws one power-up out of the bag, refilling it once empty.
static char draw_powerup(void)
{
	// Must come before the bag shrinks: with one item left, the call hands out the rest of the
	// pool. A full bag and pool thus give eight countdowns that add up to 8 * 30 + 80 = 320
	// letters.
	sk_game.powerup_countdown = 30 + sk_game_use_powerup_randomness();
	// Done before the new letter is returned, because the caller then adds the new sprite, which
	// this search would otherwise find and remove.
	remove_old_powerup();
	// A count outside 1 to 32 is taken as an empty bag, which also keeps the modulo below from
	// dividing by zero.
	if(sk_game.powerup_bag_count <= 0 || sk_game.powerup_bag_count > 32)
	{
		sk_game_generate_powerups();
	}
	int count = sk_game.powerup_bag_count;
	int index = rand() % count;
	char letter = powerup_letter(sk_game.powerup_bag[index]);
	// Closes the gap: taking index 2 of 8 moves the 5 entries behind it down by one.
	memmove(&sk_game.powerup_bag[index], &sk_game.powerup_bag[index + 1], (size_t)(count - index - 1) * sizeof(int));
	sk_game.powerup_bag_count--;
	if(sk_game.powerup_bag_count <= 0)
	{
		sk_game_generate_powerups();
	}
	return letter;
}

char sk_board_generate_letter(bool allow_powerup)
{
	if(sk_game.rule_powerups && allow_powerup)
	{
		// The countdown runs in letters, not ticks, and only for letters that may become a
		// power-up.
		sk_game.powerup_countdown--;
		if(sk_game.powerup_countdown <= 0)
		{
			return draw_powerup();
		}
	}
	// Walks the running sum until it passes r: for r = 9.0, A reaches 8.2 and B reaches 9.7, so B
	// is drawn.
	float r = (float)(qvf_drand(&sk_game.letter_rng) * 100.0);
	double sum = 0.0;
	for(int i = 0; i < 26; i++)
	{
		sum += sk_letter_probability[i];
		if(sum > r)
		{
			return (char)('A' + i);
		}
	}
	return 'Z';
}

// Takes the row before the column, unlike the particle functions. Ordinary letters return without
// a sprite, so callers can pass any letter.
void sk_board_generate_powerup_sprite(int y, int x, char letter)
{
	int type;
	switch(letter)
	{
	case '?': type = SK_SPRITE_TYPE_POWERUP_GURU; break;
	case '!': type = SK_SPRITE_TYPE_POWERUP_HEALTH; break;
	case '_': type = SK_SPRITE_TYPE_POWERUP_HOURGLASS; break;
	default: return;
	}
	int slot = add_powerup_sprite(type);
	if(slot < 0)
	{
		return;
	}
	SK_SPRITE *sprite = &sk_game.sprite[slot];
	sprite->x = SK_SPACE_SIZE * x;
	sprite->y = SK_SPACE_SIZE * y;
	// Numbers the spaces row by row: column 3 of row 2 is 3 + 7 * 2 = 17.
	sprite->aux = x + SK_BOARD_SPACES * y;
	// add_powerup_sprite leaves these two fields as the slot's last user had them.
	if(type == SK_SPRITE_TYPE_POWERUP_HOURGLASS)
	{
		sprite->angle = 0.0f;
		sprite->spare = 0.0f;
	}
}

void sk_board_generate_new_letters(void)
{
	const SK_PLAYER *player = &sk_game.player[0];
	for(int y = 0; y < SK_BOARD_SPACES; y++)
	{
		for(int x = 0; x < SK_BOARD_SPACES; x++)
		{
			SK_BOARD_SPACE *space = &sk_game.board[y][x];
			// The player's own space is left blank and gets its letter in a later call, once the
			// player has left it.
			if(space->letter == ' ' && !(x == player->x && y == player->y))
			{
				space->letter = sk_board_generate_letter(true);
				sk_board_generate_powerup_sprite(y, x, space->letter);
			}
		}
	}
}

void sk_board_regenerate(void)
{
	for(int y = 0; y < SK_BOARD_SPACES; y++)
	{
		for(int x = 0; x < SK_BOARD_SPACES; x++)
		{
			SK_BOARD_SPACE *space = &sk_game.board[y][x];
			// strchr also finds the terminator of its string, so a zero letter has to be excluded
			// by its own test.
			if(strchr(" !023?", space->letter) && space->letter != '\0')
			{
				space->letter = sk_board_generate_letter(false);
			}
		}
	}
}

void sk_game_generate_powerups(void)
{
	memcpy(sk_game.powerup_bag, full_bag, sizeof(full_bag));
	sk_game.powerup_bag_count = 8;
	sk_game.powerup_pool = 80;
}

// Returns the random part of the next countdown and takes it out of the pool, so one bag shares
// out 80 in all.
int sk_game_use_powerup_randomness(void)
{
	if(sk_game.powerup_bag_count < 2)
	{
		int rest = sk_game.powerup_pool;
		sk_game.powerup_pool = 0;
		return rest;
	}
	if(sk_game.powerup_pool <= 0)
	{
		return 0;
	}
	// 0 to 19, but no more than is left: with 7 in the pool a 12 becomes 7, and later calls return
	// 0 until the refill.
	int m = rand() % 20;
	if(m > sk_game.powerup_pool)
	{
		m = sk_game.powerup_pool;
	}
	sk_game.powerup_pool -= m;
	return m;
}

// One sparkle over space (x, y): a glow of the space's size in the game list.
void sk_add_board_particle(ALLEGRO_COLOR colour, int x, int y, int life)
{
	sk_add_particle(SK_PARTICLE_LIST_GAME, SK_PARTICLE_GLOW, sk_animation[SK_ANIMATION_PARTICLE], colour,
		SK_BOARD_CORNER + SK_SPACE_SIZE * x, SK_BOARD_CORNER + SK_SPACE_SIZE * y, 0, SK_SPACE_SIZE, life, 0);
}

// Draws square outlines around (x, y), clipped to the board; the space itself gets no sparkle. The
// bound is exclusive: rings = 3 gives rings 1 and 2, with lives of 12 and 14.
void sk_generate_board_particles(ALLEGRO_COLOR colour, int x, int y, int rings)
{
	for(int k = 1; k < rings; k++)
	{
		int life = 10 + 2 * k;
		for(int column = x - k; column <= x + k; column++)
		{
			if(column < 0 || column >= SK_BOARD_SPACES)
			{
				continue;
			}
			if(y - k >= 0)
			{
				sk_add_board_particle(colour, column, y - k, life);
			}
			if(y + k < SK_BOARD_SPACES)
			{
				sk_add_board_particle(colour, column, y + k, life);
			}
		}
		// The rows above and below already took the corners, so the sides start one space further
		// in: for y = 3 and k = 2, rows 2 to 4.
		for(int row = y - k + 1; row <= y + k - 1; row++)
		{
			if(row < 0 || row >= SK_BOARD_SPACES)
			{
				continue;
			}
			if(x - k >= 0)
			{
				sk_add_board_particle(colour, x - k, row, life);
			}
			if(x + k < SK_BOARD_SPACES)
			{
				sk_add_board_particle(colour, x + k, row, life);
			}
		}
	}
}

// Points of one letter by how often it is drawn; bytes other than A-Z score 0.
static int letter_points(char letter)
{
	if(letter < 'A' || letter > 'Z')
	{
		return 0;
	}
	double p = sk_letter_probability[letter - 'A'];
	if(p <= 0.2)
	{
		return 5;
	}
	if(p <= 2.0)
	{
		return 4;
	}
	if(p <= 4.0)
	{
		return 3;
	}
	if(p <= 7.0)
	{
		return 2;
	}
	return 1;
}

// Length counts twice, through the sum and through the factor: CAT gives (3 + 1 + 1) * 1 * 10 =
// 50, CATS (3 + 1 + 1 + 2) * 2 * 10 = 140. Words under three letters score 0.
int sk_game_figure_base_points(const char *word)
{
	if(!word)
	{
		return 0;
	}
	int length = (int)strlen(word);
	if(length < 3)
	{
		return 0;
	}
	int sum = 0;
	for(int i = 0; i < length; i++)
	{
		sum += letter_points(word[i]);
	}
	return sum * (length - 2) * 10;
}

// Multiplies the base by the entry's value band, the lowest values paying most: CAT with a value
// of 3 gives 50 * 3 = 150. Without a dictionary, or with an index outside it, the score is 0.
int sk_game_figure_total_points(int entry)
{
	if(!sk_dictionary || entry < 0 || entry >= sk_dictionary->count)
	{
		return 0;
	}
	const SK_DICTIONARY_ENTRY *e = &sk_dictionary->entries[entry];
	int base = sk_game_figure_base_points(e->word);
	if(e->value < 1)
	{
		return base * 5;
	}
	if(e->value <= 4)
	{
		return base * 3;
	}
	if(e->value <= 8)
	{
		return base * 2;
	}
	return base;
}
