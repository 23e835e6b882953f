// The tutorial state: the step tables of every lesson, the tick that runs the
// game around them, the scripted laser and power-ups of the STORY lesson, and
// the end that marks the lessons seen once the avatar has left the board.
#include "hazard.h"
#include "tutorial.h"

#include <allegro5/allegro.h>
#include <stdlib.h>

#include "assets.h"
#include "board.h"
#include "game.h"
#include "globals.h"
#include "menu.h"
#include "message.h"
#include "palette.h"
#include "particle.h"
#include "play.h"
#include "player.h"
#include "profile.h"
#include "qvf/gui.h"
#include "qvf/input.h"
#include "qvf/sound.h"
#include "scenery.h"
#include "screen.h"
#include "sprite.h"
#include "text.h"

// A lesson is a number, sk_tutorial_step, that moves through two kinds of step: those with a row
// in a text box table, which a click leads on from, and those with a case in a step function,
// which watch the game or act on it. Each tick, sk_game_tutorial_logic reads the input, runs the
// normal game logic and then lets the general lesson or the mode's lesson look at the result.
// Rendering looks the same step up in the same tables, so text and logic stay together. The step
// functions rely on state kept between ticks: the pointer flags, the last pose, the player's click
// latch and the watched sprite slot.
int sk_game_tutorial_sprite = -1;

// The avatar has left the board once its z is below this: at -100 finish() still waits, at -321 it
// goes on.
#define LEFT_BOARD_Z -320.0f
// The rule set lessons start at the step after this one, so a step belongs either to the general
// table or to a mode's table.
#define LAST_GENERAL (SK_TUTORIAL_STEP_RULES - 1)

// What this tick saw of the pointer: a pointer held down, or one that went
// down and up again between two ticks; neither counts over the pause button.
static bool touched;
static bool tapped;
// The Space press that dismissed the last text box is still held.
static bool space_held_over;
// The avatar's pose at the end of the previous tutorial tick.
static int last_pose;

typedef void (*TUTORIAL_ACTION)(void);

// A step that shows a text box and waits for a click: where the click leads,
// and what it does on the way.
typedef struct TUTORIAL_BOX
{
	// Unique within a table, since find_box returns the first match. A step with no row shows no
	// box and needs a case in the step function instead.
	int step;
	int next;
	const char *text;
	// Runs after sk_tutorial_step has already become next; NULL when the click does nothing more.
	TUTORIAL_ACTION on_click;
} TUTORIAL_BOX;

// Declared ahead because the tables below store their addresses.
static void place_hourglass(void);
static void place_health_box(void);
static void place_light_bulb(void);
static void halve_life(void);

// The general lesson. Step 11, which explains the points, follows a valid
// word on the way to step 13.
static const TUTORIAL_BOX general_boxes[] = {
	{ 0, 1, "Welcome to Skimtile!\n\nThis tutorial will teach you how to play the game.", NULL },
	{ 1, 2, "First, let's cover the basics", NULL },
	{ 2, 3, "You are standing on the game board. You are allowed to move to any of the highlighted spaces.", NULL },
	{ 3, 4, "Click any highlighted space to move to that space. Try it out.", NULL },
	{ 5, 6,
		"By moving to a space with a letter, you take the letter that is in that space. You can also drop letters by "
		"moving to empty spaces. Your goal is to make words by taking letters from the game board.",
		NULL },
	{ 6, 7,
		"Letters taken from the board are shown above. Once you have made a word, you can exchange that word for "
		"points by clicking the space on which you are standing.",
		NULL },
	{ 7, 8, "Valid words are any real English words that are at least 3 letters long and are not proper nouns.", NULL },
	{ 8, 9,
		"Exchanging invalid words, if the current game mode allows it, will make bad things happen. Avoid doing this "
		"if you want things to go well for you.",
		NULL },
	{ 9, 10, "Try to make a word.", NULL },
	{ 11, 13,
		"The amount of points a word is worth is determined by the length of the word, the rarity of the letters in "
		"that word, and the rarity of the word itself.",
		NULL },
	{ 12, 9, "You made an invalid word. Try again.", NULL },
	{ 13, 14, "And that is basically how you play the game.", NULL },
};

// Steps 17, 22, 25, 31, 36 and 41 have no row here: sk_game_tutorial_logic_story runs them. Three
// rows lead back for another try: 26 to 25, 32 to 31 and 42 to 41. The last click leads to 44,
// where the avatar flies off. When rows are renumbered, the cases there must change with them.
static const TUTORIAL_BOX story_boxes[] = {
	{ 14, 15, "Let's learn how to play STORY mode.", NULL },
	{ 15, 16,
		"In STORY mode your life meter (left) drains with each move you make. Exchanged words will refill your life "
		"meter in addition to giving you points.",
		NULL },
	{ 16, 17, "Make a word to see what I am talking about.", NULL },
	{ 18, 19,
		"As you can see, your life meter is recharged when you exchange a word. Better words replenish more of your "
		"life.",
		NULL },
	{ 19, 20,
		"You may have also noticed the progress meter (bottom) also filled slightly. When the progress meter fills "
		"all the way up you will move on to the next level.",
		NULL },
	{ 20, 21,
		"Now let's talk about hazards. There are a few types of hazards you will encounter on your journey. You "
		"typically want to avoid crossing paths with these.",
		NULL },
	{ 21, 22, "I will send one your way to demonstrate.", NULL },
	{ 23, 24,
		"Notice the tiles that are shaded red? In order to avoid being hit by the hazard you will want to make sure "
		"you are not standing on any of these red tiles.",
		NULL },
	{ 24, 25, "Try and avoid the hazard.", NULL },
	{ 26, 25, "Oops, you got hit. Let's try that again. Avoid the hazard by moving to a space that is not shaded red.",
		NULL },
	{ 27, 28, "Good job. Avoiding hazards is essential to completing your journey.", NULL },
	{ 28, 29,
		"Lastly, let's cover powerups. You will come across various kinds of powerups as you make your journey. "
		"Generally, you will want to acquire these when you come across them.",
		NULL },
	{ 29, 30,
		"The first powerup I want to show you is the Hourglass. When you pick up an Hourglass, your life meter will "
		"be frozen until you try to exchange a word for points.",
		NULL },
	{ 30, 31,
		"The Hourglass will give you the opportunity to make an amazing word. It will also come in handy when your "
		"life meter is low. Grab the Hourglass and make a word.",
		place_hourglass },
	{ 32, 31, "Oops, you forgot to get the powerup. Let's try that again.", NULL },
	{ 33, 34, "As you can see, your life meter didn't deplete with each move as it normally does.", halve_life },
	{ 34, 35,
		"Next we're going to cover the Health Box, but first, let me take away half of your health. I am doing this "
		"to make the effects of the Health Box more apparent.",
		NULL },
	{ 35, 36,
		"Health Boxes replenish your life meter completely. These come in very handy when your life meter gets low. "
		"Grab the Health Box and see what I mean.",
		place_health_box },
	{ 37, 38,
		"Using Health Boxes wisely could mean the difference between descending into darkness and reaching "
		"enlightenment.",
		NULL },
	{ 38, 39,
		"We have one more powerup to talk about. The Light Bulb allows you to channel the Guru. Practically speaking, "
		"it will allow you to reach any space on the board in one move.",
		NULL },
	{ 39, 40, "Use the Light Bulb to go after those rare words or escape a sticky situation.", NULL },
	{ 40, 41, "Grab the Light Bulb to see what I mean. Try and make a long word.", place_light_bulb },
	{ 42, 41, "Oops. you tried an invalid word. Let's try that again.", place_light_bulb },
	{ 43, 44,
		"Congratulations! You have completed the STORY mode tutorial. Now I will send you on your way. I wish you the "
		"best in your quest for enlightenment.",
		NULL },
};

// Step 18, where the player makes a word, has no row; the last click leads to 22, where the avatar
// flies off.
static const TUTORIAL_BOX casual_boxes[] = {
	{ 14, 15, "Let's learn how to play CASUAL mode.", NULL },
	{ 15, 16, "In CASUAL mode it's just you and the game board.", NULL },
	{ 16, 17, "Each word you make will fill your meter up one tenth of the way.", NULL },
	{ 17, 18, "Make a word to see what I mean.", NULL },
	{ 19, 20, "You will not be able to exchange invalid words in this mode.", NULL },
	{ 20, 21, "That's all there is to it. Use your vocabulary skills to shoot for the high score.", NULL },
	{ 21, 22, "Have fun!", NULL },
};

// Steps 18 (make a word) and 22 (go to the Home space) have no row. home_shut() also depends on
// the number 22.
static const TUTORIAL_BOX puzzle_boxes[] = {
	{ 14, 15, "Let's learn how to play PUZZLE mode.", NULL },
	{ 15, 16, "In PUZZLE mode your goal is to clear as much of the board as possible.", NULL },
	{ 16, 17, "Letters taken from the board are not replaced in this mode.", NULL },
	{ 17, 18, "Make a word to see what I mean.", NULL },
	{ 19, 20, "Did you notice the @ symbol in the center of the board? That is the Home space.", NULL },
	{ 20, 21, "Move to the Home space when you are done playing.", NULL },
	{ 21, 22, "Try it out.", NULL },
	{ 23, 24, "Be sure to clear as much of the board as you can before going to the Home space to maximize your score.",
		NULL },
	{ 24, 25, "Any unused letters will take away from your final score, so try not to leave too many.", NULL },
	{ 25, 26, "That's all there is to PUZZLE mode. Let's see if you can rack up an insane score.", NULL },
};

// Step 19, where the player makes a word, has no row; the last click leads to 21, which ends the
// lesson.
static const TUTORIAL_BOX guru_boxes[] = {
	{ 14, 15, "GURU mode is my personal favorite. Let me explain how to play it.", NULL },
	{ 15, 16,
		"The goal in GURU mode is to go for the high score. In this mode, you will lose life with each move, just as "
		"you did in STORY mode.",
		NULL },
	{ 16, 17, "The game ends when your life meter is depleted.", NULL },
	{ 17, 18, "Keep the game going for as long as you can by exchanging rare words.", NULL },
	{ 18, 19, "Give it a try.", NULL },
	{ 20, 21, "That's pretty much it. Have fun and enjoy!", NULL },
};

// Works only on a real array: on a pointer, sizeof would give the size of the pointer and so a
// wrong count.
#define COUNT(table) (int)(sizeof(table) / sizeof(table[0]))
// Expands to two arguments, the table and its count, so that one macro fills both parameters of
// find_box or draw_mode_box.
#define BOXES(table) table, COUNT(table)

// NULL means that the step has no box, which is the normal answer for steps such as 4 and 10 where
// the player is acting.
static const TUTORIAL_BOX *find_box(const TUTORIAL_BOX *table, int count, int step)
{
	for(int i = 0; i < count; i++)
	{
		if(table[i].step == step)
			return &table[i];
	}
	return NULL;
}

// The text box of a mode's own lesson at a step; NULL for none.
static const TUTORIAL_BOX *mode_box(int mode, int step)
{
	// The same step number means different things in different modes: 18 is a text box in STORY
	// and GURU, but a step for making a word in CASUAL and PUZZLE. A mode without a lesson falls
	// through to NULL.
	switch(mode)
	{
	case SK_GAME_TYPE_STORY: return find_box(BOXES(story_boxes), step);
	case SK_GAME_TYPE_CASUAL: return find_box(BOXES(casual_boxes), step);
	case SK_GAME_TYPE_PUZZLE: return find_box(BOXES(puzzle_boxes), step);
	case SK_GAME_TYPE_GURU: return find_box(BOXES(guru_boxes), step);
	}
	return NULL;
}

static const TUTORIAL_BOX *box_of(int mode, int step)
{
	// The general steps are looked up without regard to the mode; only later steps depend on it.
	if(step >= SK_TUTORIAL_STEP_GENERAL && step <= LAST_GENERAL)
		return find_box(BOXES(general_boxes), step);
	return mode_box(mode, step);
}

const char *sk_tutorial_text(int mode, int step)
{
	const TUTORIAL_BOX *box = box_of(mode, step);
	return box ? box->text : NULL;
}

static SK_PLAYER *player(void)
{
	// Lessons read and change the first player alone.
	return &sk_game.player[0];
}

/* Input. */

static bool pause_button_hovered(void)
{
	// A missing overlay menu counts as not hovered, so the pointer then works everywhere.
	QVF_GUI *gui = sk_menu[SK_MENU_OVERLAY];
	return gui && gui->hover_element >= 0;
}

static void read_pointer(void)
{
	bool down = false, up = false;
	for(int i = 0; i < QVF_MAX_TOUCHES; i++)
	{
		down = down || qvf_touch[i].active;
		up = up || qvf_touch[i].released;
	}
	bool over_button = pause_button_hovered();
	// A press and release that both fall between two ticks leave active false and released true.
	// Without tapped, such a quick click would be lost.
	touched = down && !over_button;
	tapped = !down && up && !over_button;
	if(!qvf_key[ALLEGRO_KEY_SPACE])
		space_held_over = false;
}

// Releases are nobody else's while a text box waits: they are used up here,
// so that none is left to act on the board later.
static void use_up_releases(void)
{
	for(int i = 0; i < QVF_MAX_TOUCHES; i++)
		qvf_touch[i].released = false;
}

bool sk_tutorial_click_to_next_step(int step)
{
	SK_PLAYER *p = player();
	bool space = qvf_key[ALLEGRO_KEY_SPACE];
	bool moved = false;
	// The latch lets one press dismiss one box. A pointer held for several ticks moves from step 1
	// to 2 on the first; on the next ones the latch is set and nothing happens, and only a tick
	// with nothing held clears it for the next press.
	if((touched || tapped || space) && !p->latch)
	{
		p->latch = true;
		sk_tutorial_step = step;
		space_held_over = space;
		// This function can run twice in a tick: when general_step moves from 13 to 14, mode_step
		// handles the box of step 14 straight after. A tap still set would not be held back there,
		// because once the latch is cleared it could count as a new click.
		tapped = false;
		moved = true;
	}
	else if(!touched && !space)
	{
		p->latch = false;
	}
	use_up_releases();
	p->cursor_x = -1;
	return moved;
}

// Player input as in play, except that a Space press still held from
// dismissing a text box is not a move onto the player's own space.
static void control_player(void)
{
	// The key is hidden only for the length of the call. It has to be put back, or the next
	// read_pointer would take it as released and clear space_held_over while the key is still
	// down.
	bool hide = space_held_over && qvf_key[ALLEGRO_KEY_SPACE];
	if(hide)
		qvf_key[ALLEGRO_KEY_SPACE] = false;
	sk_game_player_control();
	if(hide)
		qvf_key[ALLEGRO_KEY_SPACE] = true;
}

// Player input, exchanges and the mode's rules as in play; true when a valid
// word was exchanged.
static bool play(void)
{
	// The count is compared across this one call, so words exchanged in earlier steps do not
	// matter.
	int before = player()->words_exchanged;
	control_player();
	sk_player_rules_logic();
	return player()->words_exchanged > before;
}

// Whether the avatar took a pose since the last tutorial tick; a pose still
// showing from before does not count again.
static bool took_pose(int pose)
{
	const SK_SPRITE *avatar = &player()->avatar;
	// Tick 0 catches the same pose being taken again while it was still showing, as when a second
	// mistake follows quickly; the comparison with last_pose catches a change whose tick has
	// already moved on.
	return avatar->state == pose && (avatar->tick == 0 || last_pose != pose);
}

/* The watched sprite. */

static SK_SPRITE *watched(int type)
{
	// The type is checked along with the slot, so a different kind of sprite in that slot does not
	// pass for the watched one.
	int i = sk_game_tutorial_sprite;
	if(i < 0 || i >= SK_MAX_SPRITES)
		return NULL;
	SK_SPRITE *sprite = &sk_game.sprite[i];
	return sprite->active && sprite->type == type ? sprite : NULL;
}

// A watched sprite that has gone is forgotten at once, before anything can
// take its slot.
static void forget_gone_sprite(void)
{
	int i = sk_game_tutorial_sprite;
	if(i >= 0 && (i >= SK_MAX_SPRITES || !sk_game.sprite[i].active))
		sk_game_tutorial_sprite = -1;
}

// A laser that waits off the board with its line shaded, in the first free
// slot; none when every slot is in use.
static void send_held_laser(void)
{
	// Cleared first, so that with no free slot nothing is watched. Step 25 then finds no laser
	// and, unless the avatar is hurt, goes on to 27 instead of waiting for ever.
	sk_game_tutorial_sprite = -1;
	for(int i = 0; i < SK_MAX_SPRITES; i++)
	{
		SK_SPRITE *sprite = &sk_game.sprite[i];
		if(sprite->active)
			continue;
		sprite->type = SK_SPRITE_TYPE_LASER;
		sk_game_initialize_hazard(sprite);
		// Set after the initialization, so that it cannot be overwritten there. Step 25 sets it
		// back to 0 to let the laser go.
		sprite->hold = 1;
		sk_game_tutorial_sprite = i;
		return;
	}
}

static int clamp_to_board(int n)
{
	return n < 0 ? 0 : (n >= SK_BOARD_SPACES ? SK_BOARD_SPACES - 1 : n);
}

void sk_tutorial_powerup_space(int px, int py, int r1, int r2, int *column, int *row)
{
	// The draws 0 to 4 become offsets -2 to 2, and clamping keeps the result on the board. If that
	// lands on the player's own space, the column moves by one, to the right for u up to 4 and to
	// the left above. A player on (0, 0) with r1 = 0 and r2 = 1 gives u = -2 and v = -1, both
	// clamped to 0, so the power-up goes to column 1, row 0.
	int u = px - 2 + r1;
	int v = py - 2 + r2;
	int c = clamp_to_board(u);
	int r = clamp_to_board(v);
	if(c == px && r == py)
		c += u <= 4 ? 1 : -1;
	*column = c;
	*row = r;
}

// Puts a power-up near the player and returns the slot of its sprite, -1
// when no slot was free (the power-up still lies on the board).
static int place_powerup(char letter, int type)
{
	const SK_PLAYER *p = player();
	int r1 = rand() % 5;
	int r2 = rand() % 5;
	int column, row;
	sk_tutorial_powerup_space(p->x, p->y, r1, r2, &column, &row);
	// The board is indexed by row first, and the power-up replaces whatever letter lay there.
	sk_game.board[row][column].letter = letter;
	sk_board_generate_powerup_sprite(row, column, letter);
	// Spaces are numbered along the rows, so column 2 of row 1 is 2 + SK_BOARD_SPACES. The new
	// sprite is found again by this number in its aux, together with its type.
	int space = column + SK_BOARD_SPACES * row;
	for(int i = 0; i < SK_MAX_SPRITES; i++)
	{
		const SK_SPRITE *sprite = &sk_game.sprite[i];
		if(sprite->active && sprite->type == type && sprite->aux == space)
			return i;
	}
	return -1;
}

static void place_hourglass(void)
{
	// The slot is not kept, because step 31 goes by the player's SK_POWER_HOURGLASS flag and not
	// by the sprite.
	place_powerup('_', SK_SPRITE_TYPE_POWERUP_HOURGLASS);
}

static void place_health_box(void)
{
	// Step 36 waits for this sprite to go. With no slot free the result is -1, and step 36 moves
	// on after its first tick.
	sk_game_tutorial_sprite = place_powerup('!', SK_SPRITE_TYPE_POWERUP_HEALTH);
}

static void place_light_bulb(void)
{
	// Used on the way out of step 40 and again from 42, since the failed try has used up the
	// earlier Light Bulb's power.
	sk_game_tutorial_sprite = place_powerup('?', SK_SPRITE_TYPE_POWERUP_GURU);
}

static void halve_life(void)
{
	// Runs on the click that leaves step 33, so the life is already halved, say from 80 to 40,
	// when the box of step 34 talks about it.
	SK_PLAYER *p = player();
	p->life *= 0.5f;
	p->avatar.state = SK_AVATAR_POSE_SAD;
	p->avatar.tick = 0;
	p->avatar.aux = 30;
	qvf_play_sample(sk_sample[SK_SAMPLE_HURT], 1.0f, 0.0f, 1.0f);
	p->cursor_x = -1;
}

// Only starts the flight; finish() later waits for it to end. With empty_space the letter under
// the avatar is blanked, after a check that the position is on the board, as it is used as an
// index.
static void fly_off(bool empty_space)
{
	SK_PLAYER *p = player();
	p->move_state = SK_PLAYER_STATE_FLY_OFF;
	if(empty_space && sk_on_board(p->x, p->y))
		sk_game.board[p->y][p->x].letter = ' ';
}

/* Steps. */

static int mode_flag(int mode)
{
	// Modes outside the flag table give 0, which adds nothing when combined with other flags.
	return mode >= 0 && mode < SK_RANKED_GAME_TYPES ? sk_profile_tutorial_flag[mode] : 0;
}

static void mark(int flags)
{
	// Flags are only ever added here, so marking the same lesson twice does no harm.
	SK_PROFILE *profile = player()->profile != 0 ? sk_game_player_profile(0) : NULL;
	if(profile)
		profile->flags |= flags;
}

void sk_tutorial_mark_seen(void)
{
	mark(SK_PROFILE_FLAG_TUTORIAL | mode_flag(sk_game.mode));
}

// A text box step: the click moves on and does what the step does on the way.
static void box_step(const TUTORIAL_BOX *box)
{
	// The order matters: the step moves on first, and only a click that did move it runs the
	// action. With no box nothing happens, and the latch is left as it is.
	if(box && sk_tutorial_click_to_next_step(box->next) && box->on_click)
		box->on_click();
}

static void play_until_word(int next)
{
	if(play())
		sk_tutorial_step = next;
}

static void general_step(void)
{
	SK_PLAYER *p = player();
	// Steps 4 and 10 only look at results here; the player's input for them was handled earlier in
	// the tick. The other steps are text boxes.
	switch(sk_tutorial_step)
	{
	case 4:
		// Any letter in hand shows that the player has moved to a space and taken one.
		if(p->word_length > 0)
			sk_tutorial_step = 5;
		return;
	case 10:
		// A sad avatar stands for a rejected word. Step 12 then leads back through 9 to 10, so the
		// player can try until a word is accepted.
		if(p->words_exchanged > 0)
			sk_tutorial_step = 11;
		else if(took_pose(SK_AVATAR_POSE_SAD))
			sk_tutorial_step = 12;
		return;
	case LAST_GENERAL:
		// Marked as soon as the last box shows, before it is clicked, so leaving the game here
		// does not bring the general lesson back. The break goes on to the box itself.
		mark(SK_PROFILE_FLAG_TUTORIAL);
		p->tutorial_seen = true;
		break;
	}
	box_step(find_box(BOXES(general_boxes), sk_tutorial_step));
}

// Once the avatar has left the board the lessons count as seen and the game
// starts again as a normal one on the same board.
static void finish(void)
{
	SK_PLAYER *p = player();
	// Puts the avatar back into flight if something else has changed its state, since the step
	// would otherwise wait for a departure that never comes.
	if(p->move_state != SK_PLAYER_STATE_FLY_OFF && p->avatar.z >= LEFT_BOARD_Z)
		p->move_state = SK_PLAYER_STATE_FLY_OFF;
	if(p->avatar.z >= LEFT_BOARD_Z)
		return;
	sk_tutorial_mark_seen();
	if(!sk_game_start_again())
	{
		// The state is not set to SK_STATE_GAME here, because no game has started.
		sk_game_quit_failed_start();
		return;
	}
	if(sk_game.mode == SK_GAME_TYPE_STORY)
		sk_game_scroll_level_name();
	sk_state = SK_STATE_GAME;
	// Set after the restart, so that the restart cannot undo it.
	p->tutorial_seen = true;
}

void sk_game_tutorial_logic_story(void)
{
	SK_PLAYER *p = player();
	bool had;
	switch(sk_tutorial_step)
	{
	case 17: play_until_word(18); return;
	// Lasts one tick: the laser is put in place first, so that its shaded line is on the board
	// while the box of step 23 explains it.
	case 22:
		send_held_laser();
		sk_tutorial_step = 23;
		return;
	case 25:
		// The laser starts moving only once the player has control.
		if(SK_SPRITE *laser = watched(SK_SPRITE_TYPE_LASER))
			laser->hold = 0;
		play();
		// The hit is tested before the laser's absence, so a laser that hits and disappears in the
		// same tick still counts as a hit. A new held laser is ready before box 26 leads back to
		// 25.
		if(took_pose(SK_AVATAR_POSE_HURT))
		{
			send_held_laser();
			sk_tutorial_step = 26;
		}
		else if(!watched(SK_SPRITE_TYPE_LASER))
			sk_tutorial_step = 27;
		return;
	case 31:
		// Read before play(), because the exchange attempt ends the Hourglass. Any attempt, valid
		// or not, ends the step: with the power held it leads to 33, without it to 32 and another
		// try.
		had = (p->power_flags & SK_POWER_HOURGLASS) != 0;
		if(play() || took_pose(SK_AVATAR_POSE_SAD))
			sk_tutorial_step = had ? 33 : 32;
		return;
	case 36:
		play();
		// The lesson goes on when the Health Box sprite is gone, with no need for a word.
		if(!watched(SK_SPRITE_TYPE_POWERUP_HEALTH))
			sk_tutorial_step = 37;
		return;
	case 41:
		// A valid word ends the step with or without the Light Bulb. Otherwise, a power held
		// before play() and gone after it was spent on an invalid word, and 42 places a new one.
		had = (p->power_flags & SK_POWER_GURU) != 0;
		if(play())
			sk_tutorial_step = 43;
		else if(had && !(p->power_flags & SK_POWER_GURU))
			sk_tutorial_step = 42;
		return;
	case 44:
		fly_off(true);
		sk_tutorial_step = 45;
		return;
	case 45: sk_tutorial_step = SK_TUTORIAL_STEP_FINISH; return;
	}
	box_step(find_box(BOXES(story_boxes), sk_tutorial_step));
}

void sk_game_tutorial_logic_casual(void)
{
	switch(sk_tutorial_step)
	{
	case 18: play_until_word(19); return;
	case 22:
		// The avatar is sent off here; step 23 then passes on to the finishing step, which waits
		// for it to be gone.
		fly_off(true);
		sk_tutorial_step = 23;
		return;
	case 23: sk_tutorial_step = SK_TUTORIAL_STEP_FINISH; return;
	}
	box_step(find_box(BOXES(casual_boxes), sk_tutorial_step));
}

void sk_game_tutorial_logic_puzzle(void)
{
	SK_PLAYER *p = player();
	switch(sk_tutorial_step)
	{
	case 18: play_until_word(19); return;
	case 22:
		play();
		// The idle state is required so that the step ends once the move to the Home space is
		// over, not while the avatar is still on its way. The remaining boxes, 23 to 25, show
		// after it has been sent off.
		if(p->move_state == SK_PLAYER_STATE_IDLE && p->x == SK_HOME_SPACE && p->y == SK_HOME_SPACE)
		{
			fly_off(true);
			sk_tutorial_step = 23;
		}
		return;
	case 26: sk_tutorial_step = 27; return;
	case 27: sk_tutorial_step = SK_TUTORIAL_STEP_FINISH; return;
	}
	box_step(find_box(BOXES(puzzle_boxes), sk_tutorial_step));
}

void sk_game_tutorial_logic_guru(void)
{
	switch(sk_tutorial_step)
	{
	case 19: play_until_word(20); return;
	case 21:
		// Unlike the other lessons, this one leaves the letter under the avatar on the board.
		fly_off(false);
		sk_tutorial_step = SK_TUTORIAL_STEP_FINISH;
		return;
	}
	box_step(find_box(BOXES(guru_boxes), sk_tutorial_step));
}

/* The tick. */

static void open_skip_menu_or_pause(void)
{
	// The game is paused only if the skip menu could be selected; otherwise the lesson simply
	// continues. The overlay menu is not processed in a tick that took the key.
	if(qvf_take_escape_or_back())
	{
		if(sk_select_menu(SK_MENU_TUTORIAL_SKIP))
			sk_state = SK_STATE_GAME_PAUSED_2;
	}
	else
	{
		sk_game_process_overlay_menu(sk_menu[SK_MENU_OVERLAY]);
	}
}

static void mode_step(void)
{
	switch(sk_game.mode)
	{
	case SK_GAME_TYPE_STORY: sk_game_tutorial_logic_story(); break;
	case SK_GAME_TYPE_CASUAL: sk_game_tutorial_logic_casual(); break;
	case SK_GAME_TYPE_PUZZLE: sk_game_tutorial_logic_puzzle(); break;
	case SK_GAME_TYPE_GURU: sk_game_tutorial_logic_guru(); break;
	}
}

// In PUZZLE the Home space can be neither entered nor pointed at until the
// lesson asks for it.
static bool home_shut(void)
{
	// Step 22 is the one where the puzzle lesson sends the player to the Home space.
	return sk_game.mode == SK_GAME_TYPE_PUZZLE && sk_tutorial_step != 22;
}

void sk_game_tutorial_logic(void)
{
	SK_PLAYER *p = player();
	// Comes before read_pointer, which asks the overlay menu whether the pointer is over the pause
	// button.
	open_skip_menu_or_pause();
	read_pointer();

	sk_process_particles(SK_PARTICLE_LIST_GAME);
	sk_clear_board_flags();
	sk_game_sprite_logic();
	sk_board_logic();
	forget_gone_sprite();

	// Has to be set again each tick, after sk_clear_board_flags has wiped the flags and before any
	// player input is handled.
	if(home_shut())
		sk_game.board[SK_HOME_SPACE][SK_HOME_SPACE].flags |= SK_SPACE_FLAG_BLOCKED;
	// The two general steps in which the player may act. Later steps take input through play()
	// instead, from within mode_step.
	if(sk_tutorial_step == 4 || sk_tutorial_step == 10)
		control_player();

	sk_game_player_logic();
	sk_game_guru_logic();
	sk_game_process_bg();
	sk_message_logic(&sk_game_messages, false);
	sk_message_logic(&sk_word_messages, true);
	sk_count_profile_statistic(sk_game_player_profile(0), SK_STATISTIC_PLAY_TICKS);

	// The choice is made before mode_step, so a lesson that sets the finishing step in this tick
	// reaches finish() in the next one.
	if(sk_tutorial_step <= LAST_GENERAL)
		general_step();
	else if(sk_tutorial_step < SK_TUTORIAL_STEP_FINISH)
		sk_game_setup_type();
	else
		finish();
	// Called at every step: in the general and finishing steps no case or row matches, so it does
	// nothing there.
	mode_step();

	// Checked after mode_step, because the input handled there may have put the cursor on the Home
	// space.
	if(home_shut() && p->cursor_x == SK_HOME_SPACE && p->cursor_y == SK_HOME_SPACE)
		p->cursor_x = -1;
	// The CASUAL meter stays empty through the general lesson.
	if(sk_game.mode == SK_GAME_TYPE_CASUAL && sk_tutorial_step <= LAST_GENERAL)
	{
		// Cleared after the game logic and the steps, so anything a word added to the meter in
		// this tick is gone before it is drawn.
		p->progress = 0;
		p->shown_progress = 0;
		p->progress_rising = false;
	}
	// Must stay last: took_pose compares against the pose from the end of the previous tick, and
	// an earlier update would hide a change made in this one.
	last_pose = p->avatar.state;
}

/* Drawing. */

static void draw_box(const TUTORIAL_BOX *box)
{
	if(!box)
		return;
	sk_draw_text_box(sk_font[SK_FONT_MEDIUM], SK_COLOR_TEXT_BOX, SK_COLOR_BLACK, 88.0f, 240.0f, 304.0f, 0, box->text);
}

static void draw_mode_box(const TUTORIAL_BOX *table, int count)
{
	// Together with the range check for the general table, this means at most one box is drawn in
	// a frame.
	if(sk_tutorial_step >= SK_TUTORIAL_STEP_RULES)
		draw_box(find_box(table, count, sk_tutorial_step));
}

void sk_game_tutorial_render_story(void)
{
	draw_mode_box(BOXES(story_boxes));
}

void sk_game_tutorial_render_casual(void)
{
	draw_mode_box(BOXES(casual_boxes));
}

void sk_game_tutorial_render_puzzle(void)
{
	draw_mode_box(BOXES(puzzle_boxes));
}

void sk_game_tutorial_render_guru(void)
{
	draw_mode_box(BOXES(guru_boxes));
}

void sk_game_tutorial_render(void)
{
	// The game is drawn first, so that the text box lies over the board.
	sk_game_render();
	if(sk_tutorial_step >= SK_TUTORIAL_STEP_GENERAL && sk_tutorial_step <= LAST_GENERAL)
		draw_box(find_box(BOXES(general_boxes), sk_tutorial_step));
	switch(sk_game.mode)
	{
	case SK_GAME_TYPE_STORY: sk_game_tutorial_render_story(); break;
	case SK_GAME_TYPE_CASUAL: sk_game_tutorial_render_casual(); break;
	case SK_GAME_TYPE_PUZZLE: sk_game_tutorial_render_puzzle(); break;
	case SK_GAME_TYPE_GURU: sk_game_tutorial_render_guru(); break;
	}
}
