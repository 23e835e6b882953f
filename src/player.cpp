// The player: moves from the queue, the word in hand and its exchange,
// motion, meters, level advance, death and the Light Bulb overlay.
#include "player.h"

#include <allegro5/allegro.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "assets.h"
#include "award.h"
#include "board.h"
#include "dictionary.h"
#include "game.h"
#include "game_end.h"
#include "globals.h"
#include "level.h"
#include "message.h"
#include "options.h"
#include "palette.h"
#include "particle.h"
#include "player_input.h"
#include "profile.h"
#include "qvf/globals.h"
#include "qvf/sound.h"
#include "scenery.h"

// Life lost per hop, indexed by level - 1, so level 7 costs 3.2. sk_game_player_life_drain clamps
// the level to 1..11 before it reads this.
const float sk_life_chart[11] = { 1.8f, 2.0f, 2.2f, 2.4f, 2.6f, 2.8f, 3.2f, 3.4f, 3.6f, 3.8f, 4.0f };
const int sk_end_level = SK_STORY_LEVELS;

#define GURU_DRAIN    3.8f
// Ticks a hop stays in the air. It must match start_hop's rise of -5.0 and motion's pull of 0.5 a
// tick: after 21 ticks z is -5 * 21 + 0.5 * 210 = 0, just as the sideways steps add up to the
// whole distance.
#define HOP_TICKS     21
#define DROP_SPEED    14.0f
// Heights are negative above the board, where z = 0, so this mark is 280 units up.
#define SWOOSH_HEIGHT -280.0f

static SK_PLAYER *first(void)
{
	return &sk_game.player[0];
}

// An index outside the player array falls back to player 0, so the result can always index
// sk_game.player.
static int current_index(void)
{
	int c = sk_game.current_player;
	return c >= 0 && c < SK_MAX_PLAYERS ? c : 0;
}

static SK_PLAYER *current(void)
{
	return &sk_game.player[current_index()];
}

static void play(int sample, float gain)
{
	qvf_play_sample(sk_sample[sample], gain, 0.0f, 1.0f);
}

static ALLEGRO_COLOR rgb(float r, float g, float b)
{
	return al_map_rgba_f(r, g, b, 1.0f);
}

// The profile of a player of the game.
SK_PROFILE *sk_game_player_profile(int player)
{
	if(player < 0 || player >= SK_MAX_PLAYERS)
	{
		return NULL;
	}
	return sk_get_profile(sk_game.player[player].profile);
}

static void count(int player, int statistic)
{
	sk_count_profile_statistic(sk_game_player_profile(player), statistic);
}

static void test_award(int player, int award)
{
	SK_PROFILE *profile = sk_game_player_profile(player);
	if(profile)
	{
		sk_award_logic(profile, award);
	}
}

static int profile_flags(int player)
{
	SK_PROFILE *profile = sk_game_player_profile(player);
	return profile ? profile->flags : 0;
}

/* Small pure helpers. */

bool sk_append_entry(int *list, int *count, int capacity, int entry)
{
	// A full list is left untouched and the entry is reported as not stored.
	if(*count < 0 || *count >= capacity)
	{
		return false;
	}
	list[(*count)++] = entry;
	return true;
}

bool sk_append_letters(char *word, int *length, int size, const char *letters)
{
	int n = (int)strlen(letters);
	// The terminator needs a place too: with a size of 8 and a length of 5, "QU" fits (7), but
	// from a length of 6 it is refused. The letters go in all together or not at all, so a Q never
	// ends up without its U.
	if(*length < 0 || *length + n >= size)
	{
		return false;
	}
	memcpy(word + *length, letters, (size_t)n + 1);
	*length += n;
	return true;
}

float sk_game_player_life_drain(int mode, int level)
{
	if(mode == SK_GAME_TYPE_GURU)
	{
		return GURU_DRAIN;
	}
	if(level < 1)
	{
		level = 1;
	}
	if(level > 11)
	{
		level = 11;
	}
	return sk_life_chart[level - 1];
}

// Counts the hops up to and including the fatal one. Reaching zero does not kill, only the next
// hop does, hence the start at 1: life 5.0 at drain 1.8 goes 3.2, 1.4, 0 and gives 4.
int sk_game_player_moves_left(float life, float drain)
{
	// Without a positive drain the loop below would never reach zero; -1 stands for no limit.
	if(life > 0.0f && drain <= 0.0f)
	{
		return -1;
	}
	int moves = 1;
	while(life > 0.0f)
	{
		life = fmaxf(life - drain, 0.0f);
		moves++;
	}
	return moves;
}

// Moves are numbered row by row; the two functions below undo this with remainder and quotient.
int sk_game_player_pos_to_move(int x, int y)
{
	return x + SK_BOARD_SPACES * y;
}

int sk_game_player_move_to_x(int m)
{
	return m % SK_BOARD_SPACES;
}

int sk_game_player_move_to_y(int m)
{
	return m / SK_BOARD_SPACES;
}

// Any gain also revokes a death that is marked but not yet acted on by death().
void sk_game_player_add_life(float amount)
{
	SK_PLAYER *player = first();
	player->life = fminf(player->life + amount, 100.0f);
	player->dead = false;
}

// Death takes two steps: the loss that brings life to zero leaves the player alive, and only a
// further loss at zero sets dead. start_hop and sk_game_player_use_invalid_word keep the same
// rule.
void sk_game_player_subtract_life(float amount)
{
	SK_PLAYER *player = first();
	if(player->life > 0.0f)
	{
		player->life = fmaxf(player->life - amount, 0.0f);
	}
	else
	{
		player->dead = true;
	}
}

static void clear_word(SK_PLAYER *player)
{
	player->word[0] = '\0';
	player->word_length = 0;
}

// Dictionary entry of the word in hand, negative when it is no word. One or two letters never
// count and are not looked up.
static int word_entry(const SK_PLAYER *player)
{
	if(player->word_length <= 2)
	{
		return -1;
	}
	return sk_word_in_dictionary(sk_dictionary, player->word);
}

/* Moves from the queue. */

static void drop_head(SK_PLAYER *player)
{
	if(player->move_count <= 0)
	{
		return;
	}
	// The count drops first, so it is exactly the number of moves to shift; the ranges overlap,
	// which needs memmove.
	player->move_count--;
	memmove(&player->move_queue[0], &player->move_queue[1], (size_t)player->move_count * sizeof(SK_PLAYER_MOVE));
}

// Hopping onto an empty space hands the last letter back to the space left
// (a Q tile's pair goes back as one Q); with an empty hand that space empties.
static void put_back(SK_PLAYER *player, SK_BOARD_SPACE *left)
{
	if(player->word_length > 0)
	{
		int n = player->word_length;
		// A Q tile went into the hand as two letters, so both come off: "CATQU" leaves "CAT" in
		// hand and a Q on the board.
		if(n >= 2 && player->word[n - 1] == 'U' && player->word[n - 2] == 'Q')
		{
			left->letter = 'Q';
			n -= 2;
		}
		else
		{
			left->letter = player->word[n - 1];
			n -= 1;
		}
		player->word[n] = '\0';
		player->word_length = n;
		left->display_state = SK_SPACE_DISPLAY_IN_REACH;
	}
	else
	{
		left->letter = ' ';
		left->display_state = SK_SPACE_DISPLAY_EMPTY;
	}
	count(0, SK_STATISTIC_UNDOS);
}

// The player's board position changes at once, while the avatar takes HOP_TICKS to get there. What
// the space holds is only taken in land().
static void start_hop(SK_PLAYER *player, int tx, int ty)
{
	int dx = tx - player->x;
	int dy = ty - player->y;
	player->x = tx;
	player->y = ty;
	player->avatar.vz = -5.0f;
	player->avatar.vx = (float)(SK_SPACE_SIZE * dx) / HOP_TICKS;
	player->avatar.vy = (float)(SK_SPACE_SIZE * dy) / HOP_TICKS;
	player->avatar.state = SK_AVATAR_POSE_IDLE;
	player->avatar.tick = 0;
	player->move_state = SK_PLAYER_STATE_HOP;
	play(SK_SAMPLE_JUMP, 1.0f);
	// A hop begun at zero life marks the player dead but is still flown to its end. death() waits
	// for the landing, so a '!' on the space reached can still save the game. The Hourglass makes
	// hops free.
	if(sk_game.rule_life && !(player->power_flags & SK_POWER_HOURGLASS))
	{
		if(player->life > 0.0f)
		{
			player->life = fmaxf(player->life - sk_game_player_life_drain(sk_game.mode, player->level), 0.0f);
		}
		else
		{
			player->dead = true;
		}
	}
}

static void exchange(SK_PLAYER *player);

// Takes at most one move from the queue, and only when the last one has ended. A move onto the
// player's own space means exchanging the word; any other becomes a hop.
static void start_move(SK_PLAYER *player)
{
	if(player->move_state != SK_PLAYER_STATE_IDLE || player->move_count <= 0)
	{
		return;
	}
	int tx = player->move_queue[0].column;
	int ty = player->move_queue[0].row;
	// The board test comes first because the last test indexes the board. Reach is exclusive: 3
	// allows spaces up to two away in each direction, 1 only the player's own, and 0 none at all.
	if(!sk_on_board(tx, ty) || abs(player->x - tx) >= player->reach || abs(player->y - ty) >= player->reach
		|| (sk_game.board[ty][tx].flags & SK_SPACE_FLAG_BLOCKED))
	{
		// The moves queued behind a refused one are dropped with it.
		player->move_count = 0;
		return;
	}
	if(tx == player->x && ty == player->y)
	{
		exchange(player);
		drop_head(player);
		return;
	}
	SK_BOARD_SPACE *left = &sk_game.board[player->y][player->x];
	// Leaving the home space in PUZZLE puts the '@' there, which ends the game when the player
	// lands on it again. This case comes before the undo, so no letter is ever put back on that
	// space.
	if(sk_game.mode == SK_GAME_TYPE_PUZZLE && player->x == SK_HOME_SPACE && player->y == SK_HOME_SPACE)
	{
		left->letter = '@';
	}
	else if(sk_game.board[ty][tx].letter == ' ')
	{
		put_back(player, left);
	}
	else if(left->letter != '@')
	{
		// An ordinary hop onto a filled space keeps the hand as it is and leaves an empty space
		// behind; an '@' stays where it is.
		left->letter = ' ';
		left->display_state = SK_SPACE_DISPLAY_EMPTY;
	}
	start_hop(player, tx, ty);
	drop_head(player);
}

// Input is read before the move starts, so a move queued now can begin in the same tick.
void sk_game_player_control(void)
{
	SK_PLAYER *player = first();
	sk_game_player_read_input(player);
	start_move(player);
}

/* Exchanging the word in hand. */

void sk_game_player_use_invalid_word(void)
{
	SK_PLAYER *player = first();
	sk_generate_board_particles(rgb(1, 0, 0), player->x, player->y, 10);
	if(sk_game.rule_life)
	{
		// The penalty is one point of life per letter in hand, so the length must be read before
		// clear_word. At zero life the mistake is fatal.
		if(player->life > 0.0f)
		{
			player->life = fmaxf(player->life - (float)player->word_length, 0.0f);
		}
		else
		{
			player->dead = true;
		}
	}
	player->avatar.state = SK_AVATAR_POSE_SAD;
	player->avatar.tick = 0;
	player->avatar.aux = 30;
	if(sk_game.mode != SK_GAME_TYPE_PUZZLE)
	{
		sk_board_generate_new_letters();
	}
	clear_word(player);
	// Every power in effect is lost, the Hourglass included.
	player->power_flags = 0;
	play(SK_SAMPLE_BAD_WORD, 1.0f);
	count(current_index(), SK_STATISTIC_INVALID_WORDS);
}

// Rating of a word's points: sound, message and the band that multiplies its
// length for the meters.
static int rate_word(SK_PLAYER *player, int points)
{
	// The bands are 3000 and up (5), 2000 to 2999 (3), 1000 to 1999 (2) and anything less (1). A
	// five-letter word worth 2100 points thus gains 15 on the meters.
	if(points > 2999)
	{
		play(SK_SAMPLE_AMAZING_WORD, 1.0f);
		sk_add_message(
			&sk_word_messages, SK_MESSAGE_TYPE_WORD, "Amazing Word!", sk_ascii_font[SK_ASCII_FONT_OUTLINE], 0);
		player->avatar.state = SK_AVATAR_POSE_PLEASED;
		player->avatar.tick = 0;
		return 5;
	}
	if(points > 1999)
	{
		play(SK_SAMPLE_GOOD_WORD, 1.0f);
		sk_add_message(&sk_word_messages, SK_MESSAGE_TYPE_WORD, "Great Word!", sk_ascii_font[SK_ASCII_FONT_OUTLINE], 0);
		return 3;
	}
	if(points >= 1000)
	{
		play(SK_SAMPLE_GOOD_WORD, 1.0f);
		return 2;
	}
	play(SK_SAMPLE_WORD, 1.0f);
	return 1;
}

// Pays out a word: the points go to the score of the player whose turn it is, while life, progress
// and the hand belong to the first player's record, which a party shares.
static void use_valid_word(SK_PLAYER *player, int entry)
{
	int who = current_index();
	player->words_this_level = sk_add_to_counter(player->words_this_level, 1);
	sk_generate_board_particles(rgb(1, 1, 1), player->x, player->y, 10);
	player->power_flags &= ~SK_POWER_HOURGLASS;

	int points = sk_game_figure_total_points(entry);
	int band = rate_word(player, points);
	char text[32];
	snprintf(text, sizeof(text), "%d", points);
	sk_add_message(&sk_word_messages, SK_MESSAGE_TYPE_POINTS, text, sk_ascii_font[SK_ASCII_FONT_OUTLINE], 0);
	current()->score = sk_add_to_counter(current()->score, points);

	// The length has to be used here, before clear_word sets it to zero.
	int gain = player->word_length * band;
	if(sk_game.rule_life)
	{
		player->life = fminf(player->life + (float)gain, 100.0f);
		player->dead = false;
	}
	if(sk_game.rule_progress)
	{
		unsigned before = (unsigned)player->progress;
		player->progress += gain;
		// The remainder falls when progress passes a multiple of a level. If a level took 100,
		// going from 95 to 105 would turn 95 into 5 and earn the extra 25 life. This presumes a
		// gain smaller than a level.
		if(before % SK_PROGRESS_PER_LEVEL > (unsigned)player->progress % SK_PROGRESS_PER_LEVEL)
		{
			play(SK_SAMPLE_LIFE_UP, 1.0f);
			player->life = fminf(player->life + 25.0f, 100.0f);
			player->dead = false;
		}
		sk_note_profile_progress(sk_game_player_profile(who), player->progress);
	}
	else if(sk_game.mode == SK_GAME_TYPE_CASUAL)
	{
		// Without the progress rule, each CASUAL word counts the same, whatever its length or
		// points.
		player->progress += 15;
	}
	if(sk_game.mode != SK_GAME_TYPE_PUZZLE)
	{
		sk_board_generate_new_letters();
	}
	player->words_exchanged = sk_add_to_counter(player->words_exchanged, 1);
	clear_word(player);
	sk_game_player_add_word_to_list(entry, points);
	test_award(who, SK_AWARD_HUNDRED);
	test_award(who, SK_AWARD_BIG_FAN);
	test_award(who, SK_AWARD_FOUL_MOUTH);
	test_award(who, SK_AWARD_STRIDE);
	sk_note_profile_word(sk_game_player_profile(who), entry);
	// A PUZZLE score stands only once the end has charged for the unused
	// tiles; the tally notes it then.
	if(sk_game.mode != SK_GAME_TYPE_PUZZLE)
		sk_note_profile_score(sk_game_player_profile(who), sk_game.mode, current()->score);
}

// The shared progress rises once a round, not once a turn: with three players the turn goes 0, 1,
// 2, 0, and only the step back to 0 adds 15.
static void pass_party_turn(void)
{
	int count = sk_game.party_count;
	if(count < 1 || count > SK_MAX_PLAYERS)
	{
		count = 1;
	}
	int next = current_index() + 1;
	if(next >= count)
	{
		next = 0;
		first()->progress += 15;
	}
	sk_game.current_player = next;
	SK_PROFILE *profile = sk_game_player_profile(next);
	// No name is announced once the progress fills a level, as meter_full then ends a PARTY game.
	if((unsigned)first()->progress < SK_PROGRESS_PER_LEVEL && profile)
	{
		sk_add_message(&sk_game_messages, SK_MESSAGE_TYPE_BANNER, profile->name, sk_font[SK_FONT_LARGE], 0);
	}
}

// Reached by a move onto the player's own space. An empty hand costs nothing, and without the
// penalty rule a wrong word simply stays in hand. Either way the Light Bulb ends and, in PARTY,
// the turn passes.
static void exchange(SK_PLAYER *player)
{
	int entry = word_entry(player);
	if(entry < 0)
	{
		if(player->word_length > 0 && sk_game.rule_invalid_penalty)
		{
			sk_game_player_use_invalid_word();
		}
	}
	else
	{
		use_valid_word(player, entry);
	}
	sk_game_player_end_light_bulb(player);
	player->latch = true;
	player->valid = false;
	if(sk_game.mode == SK_GAME_TYPE_PARTY)
	{
		pass_party_turn();
	}
}

void sk_game_player_add_word_to_list(int entry, int points)
{
	SK_PLAYER *player = current();
	// A word beyond SK_MAX_WORDS is not listed here, but can still enter the top words below.
	sk_append_entry(player->words, &player->words_count, SK_MAX_WORDS, entry);
	player->words_list_timer = 24;

	int count = player->top_words_count;
	if(count < 0 || count > SK_MAX_TOP_WORDS)
	{
		count = player->top_words_count = 0;
	}
	int position = -1;
	for(int i = 0; i < count; i++)
	{
		// The top words run from best to worst. The strict comparison places a new word after its
		// equals: 700 points among 900, 700, 300 goes to position 2.
		if(sk_game_figure_total_points(player->top_words[i]) < points)
		{
			position = i;
			break;
		}
	}
	if(position < 0)
	{
		// A word that beats none of the others goes to the end if there is room and is otherwise
		// passed over. The first word of a game comes this way, so it plays no best-word sound.
		if(count < SK_MAX_TOP_WORDS)
		{
			player->top_insert_position = count;
			player->top_inserted_word = entry;
			player->top_words[count] = entry;
			player->top_words_count = count + 1;
			player->top_insert_timer = 24;
		}
		return;
	}
	player->top_insert_position = position;
	player->top_inserted_word = entry;
	if(position == 0)
	{
		play(SK_SAMPLE_BEST_WORD, 1.0f);
	}
	bool full = count == SK_MAX_TOP_WORDS;
	if(!full)
	{
		player->top_words_count = ++count;
	}
	// Shifting from the end keeps entries from being overwritten before they are copied. In a full
	// list the count stays and the last word drops out.
	for(int i = count - 1; i > position; i--)
	{
		player->top_words[i] = player->top_words[i - 1];
	}
	player->top_words[position] = entry;
	// Replacing just the last word of a full list moves no other entry, so the insert timer is not
	// started.
	if(!(full && position == SK_MAX_TOP_WORDS - 1))
	{
		player->top_insert_timer = 24;
	}
}

// Only a word worth points counts, and the first of equals stays: the word
// uploaded and the one kept in the profile are always the same.
int sk_get_best_word(void)
{
	const SK_PLAYER *player = first();
	int best = -1, best_points = 0;
	int count = player->words_count < SK_MAX_WORDS ? player->words_count : SK_MAX_WORDS;
	for(int i = 0; i < count; i++)
	{
		int points = sk_game_figure_total_points(player->words[i]);
		if(points > best_points)
		{
			best = player->words[i];
			best_points = points;
		}
	}
	return best;
}

// A profile without the general tutorial needs it in any mode; after that, only the ranked modes
// ask for one of their own, each with its own flag.
bool sk_player_needs_tutorial(void)
{
	const SK_PLAYER *player = first();
	if(player->tutorial_seen)
	{
		return false;
	}
	int flags = profile_flags(0);
	if(!(flags & SK_PROFILE_FLAG_TUTORIAL))
	{
		return true;
	}
	int mode = sk_game.mode;
	return mode >= 0 && mode < SK_RANKED_GAME_TYPES && !(flags & sk_profile_tutorial_flag[mode]);
}

/* Motion, landing and meters. */

static void reach_logic(SK_PLAYER *player)
{
	int target = 0;
	if(sk_game.mode == SK_GAME_TYPE_PUZZLE || (player->power_flags & SK_POWER_GURU))
	{
		target = SK_BOARD_SPACES;
	}
	else if(sk_state == SK_STATE_GAME || sk_state == SK_STATE_GAME_TUTORIAL)
	{
		target = 3;
	}
	if(player->reach == target)
	{
		return;
	}
	player->reach_counter++;
	if(player->reach_counter % 4 == 0)
	{
		player->reach += player->reach < target ? 1 : -1;
	}
}

static void start_guru_overlay(SK_PLAYER *player)
{
	sk_game.guru_phase = SK_GURU_FADING_IN;
	sk_game.guru_fade_counter = 0;
	sk_game.guru_x = player->avatar.x;
	sk_game.guru_y = player->avatar.y;
	sk_game.guru_angle = 64.0f;
	sk_game.guru_speed = 0.0f;
	sk_game.guru_color = SK_COLOR_CLEAR;
	sk_game.guru_shown = true;
}

// What the landing space holds goes to the player: letters into the word in
// hand (a full hand takes no more), power-ups into effect, Home ends PUZZLE.
static void take(SK_PLAYER *player, char c)
{
	char letters[3] = { c, 0, 0 };
	switch(c)
	{
	// A Q tile always gives "QU", which put_back relies on when it returns the pair as one tile.
	case 'Q':
		letters[1] = 'U';
		sk_append_letters(player->word, &player->word_length, (int)sizeof(player->word), letters);
		break;
	case '?':
		play(SK_SAMPLE_GURU, 1.0f);
		player->power_flags |= SK_POWER_GURU;
		start_guru_overlay(player);
		break;
	case '!':
		play(SK_SAMPLE_LIFE_UP, 1.0f);
		player->life = 100.0f;
		player->dead = false;
		break;
	case '_':
		play(SK_SAMPLE_HOURGLASS, 1.0f);
		player->power_flags |= SK_POWER_HOURGLASS;
		break;
	// Home means something only in PUZZLE, and the tutorial goes on past it.
	case '@':
		if(sk_game.mode == SK_GAME_TYPE_PUZZLE && sk_state != SK_STATE_GAME_TUTORIAL)
		{
			test_award(0, SK_AWARD_ALL_CLEAR);
			sk_game_end();
		}
		break;
	default:
		if(c >= 'A' && c <= 'Z')
		{
			sk_append_letters(player->word, &player->word_length, (int)sizeof(player->word), letters);
		}
		break;
	}
}

static void land(SK_PLAYER *player)
{
	play(SK_SAMPLE_LAND, 1.0f);
	if(sk_on_board(player->x, player->y))
	{
		SK_BOARD_SPACE *space = &sk_game.board[player->y][player->x];
		// The letter must be taken before the space is cleared. The player therefore stands on an
		// empty space, which put_back can fill when the move is undone.
		take(player, space->letter);
		space->letter = ' ';
	}
	count(0, SK_STATISTIC_MOVES);
	player->move_state = SK_PLAYER_STATE_IDLE;
	player->valid = word_entry(player) >= 0;
}

static void begin_tutorial(void)
{
	if(!(profile_flags(0) & SK_PROFILE_FLAG_TUTORIAL))
	{
		sk_tutorial_step = SK_TUTORIAL_STEP_GENERAL;
		sk_game_setup_type();
		// Switched off after sk_game_setup_type, so they stay off whatever it sets. Hops then cost
		// no life and death() does nothing.
		sk_game.rule_life = false;
		sk_game.rule_progress = false;
	}
	else
	{
		sk_tutorial_step = SK_TUTORIAL_STEP_RULES;
	}
	sk_state = SK_STATE_GAME_TUTORIAL;
}

// Moves the avatar by one tick according to the move state. A hop ends in land(), a drop-in at the
// board, while flying off goes on upward with no end here.
static void motion(SK_PLAYER *player)
{
	SK_SPRITE *a = &player->avatar;
	float z;
	switch(player->move_state)
	{
	case SK_PLAYER_STATE_HOP:
		a->x += a->vx;
		a->y += a->vy;
		a->z += a->vz;
		if(a->z >= 0.0f)
		{
			land(player);
		}
		a->vz += 0.5f;
		break;
	case SK_PLAYER_STATE_DROP_IN:
		z = a->z + a->vz;
		// Comparing the old height with the new one makes the swoosh sound once, on the tick that
		// crosses the mark.
		if(a->z < SWOOSH_HEIGHT && z >= SWOOSH_HEIGHT)
		{
			play(SK_SAMPLE_SWOOSH, 1.0f);
		}
		a->z = z;
		if(z >= 0.0f)
		{
			play(SK_SAMPLE_LAND, 1.0f);
			player->move_state = SK_PLAYER_STATE_IDLE;
			a->z = 0.0f;
			// Only in play: a game being left (QUIT or EXIT TO OS during the
			// drop-in, its world running on under the fade) ends as asked.
			if(sk_state == SK_STATE_GAME && sk_player_needs_tutorial())
			{
				begin_tutorial();
			}
		}
		break;
	case SK_PLAYER_STATE_FLY_OFF:
		z = a->z - DROP_SPEED;
		if(a->z >= SWOOSH_HEIGHT && z < SWOOSH_HEIGHT)
		{
			play(SK_SAMPLE_SWOOSH, 1.0f);
		}
		a->z = z;
		break;
	default:
		// At rest the avatar is set exactly on its space, which also removes rounding left over
		// from the hop.
		a->z = 0.0f;
		a->x = SK_SPACE_SIZE * player->x;
		a->y = SK_SPACE_SIZE * player->y;
		break;
	}
}

static void follow_meters(SK_PLAYER *player)
{
	if(player->life > player->shown_life)
	{
		// The limit stops the last step from overshooting: shown 49.0 goes to 49.5, not 50.0, when
		// life is 49.5.
		player->shown_life = fminf(player->shown_life + 1.0f, player->life);
	}
	else if(player->life < player->shown_life)
	{
		player->shown_life = fmaxf(player->shown_life - 1.0f, player->life);
	}
	if((unsigned)player->shown_progress < (unsigned)player->progress)
	{
		// Progress is shown in single steps so that meter_full sees every multiple of a level,
		// even when one word gains many points.
		player->shown_progress++;
		player->progress_rising = true;
	}
	else if((unsigned)player->shown_progress > (unsigned)player->progress)
	{
		player->shown_progress--;
	}
}

// The Hourglass taking hold of the life meter or letting it go: frost, with
// one sound for each of its particles.
static void ice_burst(bool freeze)
{
	for(int i = 0; i < SK_METER_FROST_PARTICLES; i++)
	{
		play(freeze ? SK_SAMPLE_FREEZE : SK_SAMPLE_THAW, 1.0f);
	}
	sk_add_meter_frost(freeze);
}

// Fades the frost in or out over about fifteen ticks. Freezing sounds when it is complete, thawing
// on the first tick it recedes, so an Hourglass that ends before the frost is complete makes
// neither.
static void hourglass_overlay(SK_PLAYER *player)
{
	const float step = 1.0f / 15.0f;
	if(player->power_flags & SK_POWER_HOURGLASS)
	{
		if(player->hourglass_overlay < 1.0f)
		{
			player->hourglass_overlay += step;
			if(player->hourglass_overlay >= 1.0f)
			{
				ice_burst(true);
			}
		}
	}
	else if(player->hourglass_overlay > 0.0f)
	{
		if(player->hourglass_overlay >= 1.0f)
		{
			ice_burst(false);
		}
		player->hourglass_overlay = fmaxf(player->hourglass_overlay - step, 0.0f);
	}
}

void sk_game_player_logic(void)
{
	SK_PLAYER *player = first();
	reach_logic(player);
	motion(player);
	follow_meters(player);
	hourglass_overlay(player);
	if(player->words_list_timer > 0)
	{
		player->words_list_timer--;
	}
	if(player->top_insert_timer > 0)
	{
		player->top_insert_timer--;
	}
	// Warns once a second rather than on every tick, and not while the Hourglass holds the meter.
	if(sk_game.rule_life && sk_state == SK_STATE_GAME && player->life <= 10.0f
		&& !(player->power_flags & SK_POWER_HOURGLASS) && sk_tick % SK_TICKS_PER_SECOND == 0)
	{
		play(SK_SAMPLE_LIFE_LOW, 1.0f);
	}
}

/* Meter events, level advance and death. */

static void shatter_meter(void)
{
	play(SK_SAMPLE_SHATTER, 1.0f);
	sk_add_meter_shards();
}

static void meter_full(SK_PLAYER *player)
{
	// The rising flag makes a full meter count once: without it, progress resting on a multiple
	// would fire on every tick, and so would the zero at the start of a game.
	if(player->progress_rising && (unsigned)player->shown_progress % SK_PROGRESS_PER_LEVEL == 0)
	{
		shatter_meter();
		switch(sk_game.mode)
		{
		case SK_GAME_TYPE_STORY:
			if(player->level < sk_end_level)
			{
				// The advance is only noted here; advance_level carries it out when the scenery is
				// ready for it.
				sk_game.pending_level_advances++;
				test_award(0, SK_AWARD_QUICKIE);
			}
			else
			{
				sk_game.story_won = true;
				test_award(0, SK_AWARD_ENLIGHTENED);
				test_award(0, SK_AWARD_MARATHON);
				sk_game_end();
			}
			break;
		case SK_GAME_TYPE_CASUAL:
		case SK_GAME_TYPE_PARTY: sk_game_end(); break;
		}
	}
	player->progress_rising = false;
}

// Whether every active strip of a ring is cut from one and the same bitmap.
static bool ring_of_one_bitmap(const SK_SHAPE *ring)
{
	ALLEGRO_BITMAP **texture = NULL;
	for(int i = 0; i < 32; i++)
	{
		if(!ring[i].active)
		{
			continue;
		}
		if(texture && ring[i].texture != texture)
		{
			return false;
		}
		texture = ring[i].texture;
	}
	return true;
}

static void advance_level(SK_PLAYER *player)
{
	if(sk_game.pending_level_advances == 0)
	{
		return;
	}
	// This is the slot of the level being played, since slots are asked for by level - 1. The
	// advance waits until its scenery has started and no strip of another bitmap is left in either
	// ring; until then it stays pending and is tried again on the next call.
	SK_LEVEL *slot = &sk_level[sk_get_level_slot(player->level - 1)];
	if(!slot->scenery_started || !ring_of_one_bitmap(sk_bg_shape) || !ring_of_one_bitmap(sk_fg_shape))
	{
		return;
	}
	player->level++;
	if(qvf_timer)
	{
		// Loading can outlast many ticks; with the timer stopped, they do not pile up as events to
		// be caught up on afterwards.
		al_stop_timer(qvf_timer);
	}
	SK_LEVEL *next = &sk_level[sk_get_level_slot(player->level - 1)];
	sk_load_level(next, player->level, SK_GAME_START_NEW, true, sk_option[SK_OPTION_LOW_RESOLUTION] != 0);
	sk_add_message(&sk_game_messages, SK_MESSAGE_TYPE_BANNER, next->name, sk_font[SK_FONT_LARGE], 0);
	if(qvf_timer)
	{
		al_start_timer(qvf_timer);
	}
	sk_game.level_transition_timer = SK_LEVEL_TRANSITION_TICKS;
	player->words_this_level = 0;
	// One level per call, so several pending advances are made one after another, each with its
	// own wait.
	sk_game.pending_level_advances--;
}

static void death(SK_PLAYER *player)
{
	if(!sk_game.rule_life || player->move_state == SK_PLAYER_STATE_DROP_IN || player->life > 0.0f || !player->dead)
	{
		return;
	}
	player->life = 0.0f;
	// The game ends only at rest, after a fatal hop has landed and its space has been taken.
	if(player->move_state == SK_PLAYER_STATE_IDLE && sk_state != SK_STATE_GAME_TUTORIAL)
	{
		test_award(0, SK_AWARD_LOSER);
		sk_game_end();
	}
}

void sk_player_rules_logic(void)
{
	SK_PLAYER *player = first();
	// The meter is judged first, so an advance it notes can be carried out in the same call.
	meter_full(player);
	advance_level(player);
	death(player);
}

// Called on every exchange, so it does nothing unless the overlay is shown. With the flag cleared,
// reach_logic draws the reach back in, its first step a full four ticks away.
void sk_game_player_end_light_bulb(SK_PLAYER *player)
{
	if(sk_game.guru_shown)
	{
		player->power_flags &= ~SK_POWER_GURU;
		sk_game.guru_phase = SK_GURU_FADING_OUT;
		player->reach_counter = 0;
	}
}

void sk_game_player_fly_off(void)
{
	SK_PLAYER *player = first();
	player->move_state = SK_PLAYER_STATE_FLY_OFF;
	if(sk_on_board(player->x, player->y))
	{
		sk_game.board[player->y][player->x].letter = ' ';
	}
}

int sk_game_note_best_word(void)
{
	// sk_get_best_word counts only words worth points, the first of equals.
	sk_game.best_word = first()->words_count > 0 ? sk_get_best_word() : -1;
	return sk_game.best_word;
}

int sk_game_charge_unused_tiles(void)
{
	SK_PLAYER *player = first();
	// The hand is counted before it is cleared. A Q taken into the hand counts as two here, one
	// still on the board as one.
	int count = player->word_length;
	clear_word(player);
	for(int row = 0; row < SK_BOARD_SPACES; row++)
	{
		for(int column = 0; column < SK_BOARD_SPACES; column++)
		{
			char letter = sk_game.board[row][column].letter;
			if(letter >= 'A' && letter <= 'Z')
			{
				count++;
			}
		}
	}
	sk_game.leftover_tiles = count;
	if(count > 0)
	{
		player->score -= count * SK_UNUSED_TILE_PENALTY;
		// The penalty cannot take the score below zero.
		if(player->score < 0)
		{
			player->score = 0;
		}
	}
	return count;
}

// Fades the overlay in and out and swings it to and fro. A fade-out takes as many ticks as the
// fade-in had run, so one cut short at 12 is gone after 12.
void sk_game_guru_logic(void)
{
	if(sk_game.guru_shown)
	{
		if(sk_game.guru_phase == SK_GURU_FADING_IN && sk_game.guru_fade_counter < 30)
		{
			sk_game.guru_fade_counter++;
		}
		else if(sk_game.guru_phase == SK_GURU_FADING_OUT)
		{
			sk_game.guru_fade_counter--;
			if(sk_game.guru_fade_counter <= 0)
			{
				sk_game.guru_shown = false;
			}
		}
		// The counter stops at 30, so the overlay never gets past 30 / 240 = 0.125.
		float c = sk_game.guru_fade_counter / 240.0f;
		sk_game.guru_color = sk_white_at(c);
	}
	sk_game.guru_angle += sk_game.guru_speed;
	sk_game.guru_speed += sk_game.guru_speed_step * 0.01f;
	// Testing the direction along with the limit turns the swing once at each end; the speed alone
	// would flip it again while still beyond the limit.
	if((sk_game.guru_speed_step > 0 && sk_game.guru_speed >= 0.25f)
		|| (sk_game.guru_speed_step < 0 && sk_game.guru_speed <= -0.25f))
	{
		sk_game.guru_speed_step = -sk_game.guru_speed_step;
	}
}
