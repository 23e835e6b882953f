// The tutorial in scripted games: the step graph of every lesson, the click
// rule and its latch, the scripted laser and power-ups, the marks on the
// profile once the avatar has left, and the skip question's answers.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include "board.h"
#include "data.h"
#include "game.h"
#include "menu.h"
#include "pause.h"
#include "play.h"
#include "player.h"
#include "profile.h"
#include "qvf/gui.h"
#include "qvf/qvf.h"
#include "skimtile.h"
#include "sprite.h"
#include "support/play_fakes.h"
#include "support/play_world.h"
#include "tutorial.h"
#include "tutorial_menu.h"

namespace
{

const char *const board = "TACOTAC"
						  "ATCATCA"
						  "CATOCAT"
						  "TAC CAT"
						  "ACTACTA"
						  "CATCATC"
						  "TACTACT";

const int ALL_SEEN = SK_PROFILE_FLAG_TUTORIAL | SK_PROFILE_FLAG_TUTORIAL_STORY | SK_PROFILE_FLAG_TUTORIAL_CASUAL
	| SK_PROFILE_FLAG_TUTORIAL_PUZZLE | SK_PROFILE_FLAG_TUTORIAL_GURU;

enum Event
{
	CLICK,        // the pointer pressed and released off the board
	IDLE,         // one tick with nothing pressed
	AT_ONCE,      // one tick
	TAKE_LETTER,  // a hop onto a letter
	OWN_SPACE,    // a click on the own space with an empty hand
	HOP_EMPTY,    // a hop onto an empty space with an empty hand
	VALID_WORD,   // CAT exchanged
	INVALID_WORD, // XYZ exchanged
	HIT,          // standing still in the laser's way
	DODGE,        // a hop off the laser's row and column
	TAKE_HOURGLASS_WORD,
	TAKE_HOURGLASS_INVALID,
	TAKE_HEALTH,
	TAKE_BULB,
	TAKE_BULB_WORD,
	TAKE_BULB_INVALID,
	GO_HOME // a hop onto the PUZZLE Home space
};

class Tutorial : public ::testing::Test
{
  protected:
	SK_PLAYER *p = &sk_game.player[0];

	SK_PROFILE *profile() { return &sk_profiles->profile[p->profile]; }

	// A game of `mode` for ALICE (profile 1) or the guest, with the given
	// tutorial flags, run through its drop-in into the tutorial.
	void start(int mode, int flags, bool guest = false)
	{
		ASSERT_TRUE(play_world_start(mode, 1, board, false));
		if(!guest)
		{
			SK_PROFILE *alice = &sk_profiles->profile[1];
			sk_clear_profile(alice);
			snprintf(alice->name, sizeof(alice->name), "ALICE");
			sk_profiles->count = 2;
			p->profile = 1;
			ASSERT_TRUE(sk_expand_profile(sk_profiles, 1, 1000));
		}
		profile()->flags = flags;
		sk_profiles->profile[0].flags = guest ? flags : 0;
		for(int i = 0; i < 40 && sk_state == SK_STATE_GAME; i++)
			play_world_tick(1);
		ASSERT_EQ(sk_state, SK_STATE_GAME_TUTORIAL);
		sk_game_tutorial_sprite = -1;
	}
	void TearDown() override
	{
		play_fakes_remove_pause_button();
		play_world_finish();
	}

	// Ticks by the state the game is in.
	void tick(int n = 1)
	{
		for(int i = 0; i < n; i++)
		{
			if(sk_state == SK_STATE_GAME_TUTORIAL)
				sk_game_tutorial_logic();
			else if(sk_state == SK_STATE_GAME_PAUSED_2)
				sk_game_paused_2_logic();
			else if(sk_state == SK_STATE_GAME)
				sk_game_logic();
			sk_tick++;
		}
	}
	void point(float x, float y)
	{
		qvf_touch[0].x = x;
		qvf_touch[0].y = y;
		qvf_mouse_x = x;
		qvf_mouse_y = y;
	}
	// The pointer held for a tick at (x, y); off the board by default.
	void press(float x = 560, float y = 400)
	{
		point(x, y);
		qvf_touch[0].active = true;
		qvf_mouse_button[0] = true;
		tick();
	}
	void release()
	{
		qvf_touch[0].active = false;
		qvf_touch[0].released = true;
		qvf_mouse_button[0] = false;
		tick();
	}
	// A press and its release, after a tick with nothing pressed when the
	// latch is set (a person's pointer is up a while between clicks); the
	// step as it stood after the press.
	int click()
	{
		if(p->latch)
			tick();
		press();
		int step = sk_tutorial_step;
		release();
		return step;
	}
	// A click on a board space, then ticks while the hop lasts.
	void hop(int column, int row)
	{
		tick();
		press(72 + 48 * column + 24, 72 + 48 * row + 24);
		release();
		for(int i = 0; i < 40 && p->move_state == SK_PLAYER_STATE_HOP; i++)
			tick();
	}
	void exchange(const char *word)
	{
		play_world_hand(word);
		hop(p->x, p->y);
	}
	bool find(char c, int *column, int *row)
	{
		for(int y = 0; y < 7; y++)
		{
			for(int x = 0; x < 7; x++)
			{
				if(sk_game.board[y][x].letter == c)
				{
					*column = x;
					*row = y;
					return true;
				}
			}
		}
		return false;
	}
	void take(char c)
	{
		int column, row;
		ASSERT_TRUE(find(c, &column, &row)) << c;
		hop(column, row);
	}
	// Ticks while the step stays, at most n; the step then.
	int wait_for_change(int n)
	{
		int step = sk_tutorial_step;
		for(int i = 0; i < n && sk_tutorial_step == step; i++)
			tick();
		return sk_tutorial_step;
	}
	// Moves the lesson to `step` through what comes before it where the step
	// needs it: a held laser, a placed power-up, a player off the Home space.
	void jump(int step)
	{
		if(sk_game.mode == SK_GAME_TYPE_PUZZLE && step >= 18 && step <= 22)
		{
			// Off the centre, which becomes the Home space.
			sk_tutorial_step = 18;
			hop(4, 3);
			ASSERT_EQ(sk_game.board[3][3].letter, '@');
		}
		if(sk_game.mode == SK_GAME_TYPE_STORY)
			jump_story(step);
		sk_tutorial_step = step;
	}
	void jump_story(int step)
	{
		switch(step)
		{
		case 25:
			sk_tutorial_step = 22;
			tick();
			ASSERT_EQ(sk_tutorial_step, 23);
			ASSERT_GE(sk_game_tutorial_sprite, 0);
			break;
		case 31:
		case 36:
		case 41:
			sk_tutorial_step = step - 1;
			click();
			ASSERT_EQ(sk_tutorial_step, step);
			break;
		}
	}
	int apply(Event event)
	{
		switch(event)
		{
		case CLICK: return click();
		case IDLE:
		case AT_ONCE: tick(); break;
		case TAKE_LETTER: hop(4, 3); break;
		case OWN_SPACE: hop(p->x, p->y); break;
		case HOP_EMPTY:
			sk_game.board[3][4].letter = ' ';
			hop(4, 3);
			break;
		case VALID_WORD: exchange("CAT"); break;
		case INVALID_WORD: exchange("XYZ"); break;
		case HIT: return wait_for_change(400);
		case DODGE: hop(4, 4); return wait_for_change(400);
		case TAKE_HOURGLASS_WORD:
			take('_');
			exchange("CAT");
			break;
		case TAKE_HOURGLASS_INVALID:
			take('_');
			exchange("XYZ");
			break;
		case TAKE_HEALTH: take('!'); return wait_for_change(5);
		case TAKE_BULB: take('?'); break;
		case TAKE_BULB_WORD:
			take('?');
			exchange("CAT");
			break;
		case TAKE_BULB_INVALID:
			take('?');
			exchange("XYZ");
			break;
		case GO_HOME: hop(3, 3); break;
		}
		return sk_tutorial_step;
	}
	// A pause button at (20, 20), as the play screen has.
	void add_pause_button() { ASSERT_NE(play_fakes_add_pause_button(), nullptr); }
};

struct StepCase
{
	int mode;
	int step;
	Event event;
	int next;
};

TEST_F(Tutorial, StepGraphOfEveryLesson)
{
	const int S = SK_GAME_TYPE_STORY, C = SK_GAME_TYPE_CASUAL, P = SK_GAME_TYPE_PUZZLE, G = SK_GAME_TYPE_GURU;
	const StepCase cases[] = {
		// The general lesson, in STORY (invalid words cost) and CASUAL.
		{ S, 0, IDLE, 0 },
		{ S, 0, CLICK, 1 },
		{ S, 1, CLICK, 2 },
		{ S, 2, CLICK, 3 },
		{ S, 3, CLICK, 4 },
		{ S, 4, IDLE, 4 },
		{ S, 4, HOP_EMPTY, 4 },
		{ S, 4, OWN_SPACE, 4 },
		{ S, 4, TAKE_LETTER, 5 },
		{ S, 5, CLICK, 6 },
		{ S, 6, CLICK, 7 },
		{ S, 7, CLICK, 8 },
		{ S, 8, CLICK, 9 },
		{ S, 9, CLICK, 10 },
		{ S, 10, IDLE, 10 },
		{ S, 10, VALID_WORD, 11 },
		{ S, 10, INVALID_WORD, 12 },
		{ C, 10, INVALID_WORD, 10 },
		{ C, 10, VALID_WORD, 11 },
		{ S, 11, CLICK, 13 },
		{ S, 12, CLICK, 9 },
		{ S, 13, CLICK, 14 },
		{ C, 13, CLICK, 14 },
		// STORY.
		{ S, 14, CLICK, 15 },
		{ S, 15, CLICK, 16 },
		{ S, 16, CLICK, 17 },
		{ S, 17, IDLE, 17 },
		{ S, 17, INVALID_WORD, 17 },
		{ S, 17, VALID_WORD, 18 },
		{ S, 18, CLICK, 19 },
		{ S, 19, CLICK, 20 },
		{ S, 20, CLICK, 21 },
		{ S, 21, CLICK, 22 },
		{ S, 22, AT_ONCE, 23 },
		{ S, 23, CLICK, 24 },
		{ S, 24, CLICK, 25 },
		{ S, 25, HIT, 26 },
		{ S, 25, DODGE, 27 },
		{ S, 26, CLICK, 25 },
		{ S, 27, CLICK, 28 },
		{ S, 28, CLICK, 29 },
		{ S, 29, CLICK, 30 },
		{ S, 30, CLICK, 31 },
		{ S, 31, IDLE, 31 },
		{ S, 31, VALID_WORD, 32 },
		{ S, 31, INVALID_WORD, 32 },
		{ S, 31, TAKE_HOURGLASS_WORD, 33 },
		{ S, 31, TAKE_HOURGLASS_INVALID, 33 },
		{ S, 32, CLICK, 31 },
		{ S, 33, CLICK, 34 },
		{ S, 34, CLICK, 35 },
		{ S, 35, CLICK, 36 },
		{ S, 36, IDLE, 36 },
		{ S, 36, TAKE_HEALTH, 37 },
		{ S, 37, CLICK, 38 },
		{ S, 38, CLICK, 39 },
		{ S, 39, CLICK, 40 },
		{ S, 40, CLICK, 41 },
		{ S, 41, IDLE, 41 },
		{ S, 41, TAKE_BULB, 41 },
		{ S, 41, VALID_WORD, 43 },
		{ S, 41, TAKE_BULB_WORD, 43 },
		{ S, 41, TAKE_BULB_INVALID, 42 },
		{ S, 42, CLICK, 41 },
		{ S, 43, CLICK, 44 },
		{ S, 44, AT_ONCE, 45 },
		{ S, 45, AT_ONCE, 99 },
		// CASUAL.
		{ C, 14, CLICK, 15 },
		{ C, 15, CLICK, 16 },
		{ C, 16, CLICK, 17 },
		{ C, 17, CLICK, 18 },
		{ C, 18, INVALID_WORD, 18 },
		{ C, 18, VALID_WORD, 19 },
		{ C, 19, CLICK, 20 },
		{ C, 20, CLICK, 21 },
		{ C, 21, CLICK, 22 },
		{ C, 22, AT_ONCE, 23 },
		{ C, 23, AT_ONCE, 99 },
		// PUZZLE.
		{ P, 14, CLICK, 15 },
		{ P, 15, CLICK, 16 },
		{ P, 16, CLICK, 17 },
		{ P, 17, CLICK, 18 },
		{ P, 18, VALID_WORD, 19 },
		{ P, 19, CLICK, 20 },
		{ P, 20, CLICK, 21 },
		{ P, 21, CLICK, 22 },
		{ P, 22, IDLE, 22 },
		{ P, 22, GO_HOME, 23 },
		{ P, 23, CLICK, 24 },
		{ P, 24, CLICK, 25 },
		{ P, 25, CLICK, 26 },
		{ P, 26, AT_ONCE, 27 },
		{ P, 27, AT_ONCE, 99 },
		// GURU.
		{ G, 14, CLICK, 15 },
		{ G, 15, CLICK, 16 },
		{ G, 16, CLICK, 17 },
		{ G, 17, CLICK, 18 },
		{ G, 18, CLICK, 19 },
		{ G, 19, IDLE, 19 },
		{ G, 19, VALID_WORD, 20 },
		{ G, 20, CLICK, 21 },
		{ G, 21, AT_ONCE, 99 },
	};
	for(const StepCase &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "mode " << c.mode << " step " << c.step << " event " << c.event);
		start(c.mode, c.step <= 13 ? 0 : SK_PROFILE_FLAG_TUTORIAL);
		ASSERT_NO_FATAL_FAILURE(jump(c.step));
		EXPECT_EQ(apply(c.event), c.next);
		play_world_finish();
	}
}

TEST_F(Tutorial, EveryStepOfTheGraphHasItsTextOrNone)
{
	struct TextCase
	{
		int mode, step;
		const char *text;
	} cases[] = {
		{ SK_GAME_TYPE_GURU, 0, "Welcome to Skimtile!\n\nThis tutorial will teach you how to play the game." },
		{ SK_GAME_TYPE_STORY, 4, NULL },
		{ SK_GAME_TYPE_STORY, 10, NULL },
		{ SK_GAME_TYPE_CASUAL, 12, "You made an invalid word. Try again." },
		{ SK_GAME_TYPE_STORY, 22, NULL },
		{ SK_GAME_TYPE_STORY, 42, "Oops. you tried an invalid word. Let's try that again." },
		{ SK_GAME_TYPE_CASUAL, 21, "Have fun!" },
		{ SK_GAME_TYPE_PUZZLE, 22, NULL },
		{ SK_GAME_TYPE_PUZZLE, 19, "Did you notice the @ symbol in the center of the board? That is the Home space." },
		{ SK_GAME_TYPE_GURU, 20, "That's pretty much it. Have fun and enjoy!" },
		{ SK_GAME_TYPE_GURU, 21, NULL },
		{ SK_GAME_TYPE_MUSIC, 14, NULL },
		{ SK_GAME_TYPE_STORY, 99, NULL },
	};
	for(const TextCase &c : cases)
	{
		const char *text = sk_tutorial_text(c.mode, c.step);
		if(c.text)
			EXPECT_STREQ(text, c.text) << c.mode << " " << c.step;
		else
			EXPECT_EQ(text, nullptr) << c.mode << " " << c.step;
	}
}

TEST_F(Tutorial, AHeldPressAdvancesOneStepAndHidesTheCursor)
{
	start(SK_GAME_TYPE_CASUAL, 0);
	press();
	EXPECT_EQ(sk_tutorial_step, 1);
	EXPECT_EQ(p->cursor_x, -1);
	for(int i = 0; i < 30; i++)
		tick();
	EXPECT_EQ(sk_tutorial_step, 1) << "holding on does not move on";
	release();
	tick();
	EXPECT_EQ(sk_tutorial_step, 1);
	press();
	EXPECT_EQ(sk_tutorial_step, 2);
	release();

	// Space counts the same, once per press; it is left set.
	qvf_key[ALLEGRO_KEY_SPACE] = true;
	tick(10);
	EXPECT_EQ(sk_tutorial_step, 3);
	EXPECT_TRUE(qvf_key[ALLEGRO_KEY_SPACE]);
	qvf_key[ALLEGRO_KEY_SPACE] = false;
	tick();
	qvf_key[ALLEGRO_KEY_SPACE] = true;
	tick();
	EXPECT_EQ(sk_tutorial_step, 4);
	qvf_key[ALLEGRO_KEY_SPACE] = false;
}

TEST_F(Tutorial, AQuickClickBetweenTwoTicksCountsOnce)
{
	start(SK_GAME_TYPE_CASUAL, 0);
	point(560, 400);
	qvf_touch[0].released = true;
	tick();
	EXPECT_EQ(sk_tutorial_step, 1);
	EXPECT_FALSE(qvf_touch[0].released) << "the release is used up";
	tick(5);
	EXPECT_EQ(sk_tutorial_step, 1);
	qvf_touch[0].released = true;
	tick();
	EXPECT_EQ(sk_tutorial_step, 2);
}

TEST_F(Tutorial, APressOnThePauseButtonIsNotAClick)
{
	start(SK_GAME_TYPE_CASUAL, 0);
	add_pause_button();
	press(30, 30);
	EXPECT_EQ(play_fakes.overlay_menu_calls, 1);
	EXPECT_EQ(sk_tutorial_step, 0);
	release();
	tick();
	EXPECT_EQ(sk_tutorial_step, 0);
	press();
	EXPECT_EQ(sk_tutorial_step, 1);
}

TEST_F(Tutorial, TheClickThatDismissesATextDoesNotMoveOnTheBoard)
{
	// With the pointer: its release at a step that hands over the board.
	start(SK_GAME_TYPE_STORY, 0);
	sk_tutorial_step = 3;
	press(72 + 48 * 4 + 24, 72 + 48 * 3 + 24);
	EXPECT_EQ(sk_tutorial_step, 4);
	release();
	tick(25);
	EXPECT_EQ(p->x, 3);
	EXPECT_EQ(p->move_state, SK_PLAYER_STATE_IDLE);

	// With the keyboard: Space still held at step 10 is not an exchange of
	// the letter in hand, which in STORY would count as an invalid word.
	sk_mouse_off = true;
	play_world_hand("C");
	sk_tutorial_step = 9;
	qvf_key[ALLEGRO_KEY_SPACE] = true;
	tick(8);
	EXPECT_EQ(sk_tutorial_step, 10);
	EXPECT_STREQ(p->word, "C");
	EXPECT_NE(p->avatar.state, 3);
	qvf_key[ALLEGRO_KEY_SPACE] = false;
	tick();
	// A new press is a move again: onto the player's space, an exchange.
	qvf_key[ALLEGRO_KEY_SPACE] = true;
	tick();
	EXPECT_EQ(sk_tutorial_step, 12) << "an invalid word, this time on purpose";
	EXPECT_STREQ(p->word, "");
}

TEST_F(Tutorial, RulesDuringTheGeneralLessonAndAfterIt)
{
	start(SK_GAME_TYPE_CASUAL, 0);
	EXPECT_FALSE(sk_game.rule_life);
	sk_tutorial_step = 10;
	exchange("CAT");
	EXPECT_EQ(sk_tutorial_step, 11);
	EXPECT_EQ(p->progress, 0) << "the CASUAL meter stays empty";
	EXPECT_EQ(p->shown_progress, 0);

	start(SK_GAME_TYPE_GURU, 0);
	EXPECT_FALSE(sk_game.rule_life);
	sk_tutorial_step = 14;
	tick();
	EXPECT_TRUE(sk_game.rule_life) << "the mode's own rules from step 14 on";

	// PUZZLE: the Home space is shut, and not pointed at, until step 22.
	start(SK_GAME_TYPE_PUZZLE, SK_PROFILE_FLAG_TUTORIAL);
	sk_tutorial_step = 18;
	hop(4, 3);
	ASSERT_EQ(sk_game.board[3][3].letter, '@');
	hop(3, 3);
	EXPECT_EQ(p->x, 4) << "Home is shut";
	point(72 + 48 * 3 + 24, 72 + 48 * 3 + 24);
	tick();
	EXPECT_EQ(p->cursor_x, -1);
	sk_tutorial_step = 22;
	hop(3, 3);
	EXPECT_EQ(sk_tutorial_step, 23);
	EXPECT_EQ(sk_state, SK_STATE_GAME_TUTORIAL) << "landing on Home ends no game here";
	EXPECT_EQ(p->move_state, SK_PLAYER_STATE_FLY_OFF);
	EXPECT_EQ(sk_game.board[3][3].letter, ' ');
}

TEST_F(Tutorial, PowerUpSpaceForEveryPlayerPositionAndDraw)
{
	for(int py = 0; py < 7; py++)
	{
		for(int px = 0; px < 7; px++)
		{
			for(int r1 = 0; r1 < 5; r1++)
			{
				for(int r2 = 0; r2 < 5; r2++)
				{
					int column = -1, row = -1;
					sk_tutorial_powerup_space(px, py, r1, r2, &column, &row);
					SCOPED_TRACE(testing::Message() << px << "," << py << " draws " << r1 << "," << r2);
					EXPECT_TRUE(sk_on_board(column, row)) << column << "," << row;
					EXPECT_FALSE(column == px && row == py);
					EXPECT_LE(abs(column - px), 2) << "in reach";
					EXPECT_LE(abs(row - py), 2) << "in reach";
				}
			}
		}
	}
}

TEST_F(Tutorial, PlacedPowerUpsLieNearThePlayerAndTheirSpritesAreWatched)
{
	struct PowerUp
	{
		int step;
		char letter;
		int type;
		bool watched;
	} powerups[] = {
		{ 30, '_', SK_SPRITE_TYPE_POWERUP_HOURGLASS, false },
		{ 35, '!', SK_SPRITE_TYPE_POWERUP_HEALTH, true },
		{ 40, '?', SK_SPRITE_TYPE_POWERUP_GURU, true },
		{ 42, '?', SK_SPRITE_TYPE_POWERUP_GURU, true },
	};
	start(SK_GAME_TYPE_STORY, SK_PROFILE_FLAG_TUTORIAL);
	for(const PowerUp &u : powerups)
	{
		for(int position = 0; position < 49; position++)
		{
			SCOPED_TRACE(testing::Message() << "step " << u.step << " player at " << position);
			play_world_set_board(board);
			for(int i = 0; i < SK_MAX_SPRITES; i++)
				sk_game.sprite[i].active = false;
			p->x = position % 7;
			p->y = position / 7;
			// A power-up of the same kind far from the player is not the one
			// watched, though it holds the first slot.
			int far_column = p->x <= 3 ? 6 : 0, far_row = p->y <= 3 ? 6 : 0;
			sk_game.board[far_row][far_column].letter = u.letter;
			sk_board_generate_powerup_sprite(far_row, far_column, u.letter);
			sk_game_tutorial_sprite = -1;
			sk_tutorial_step = u.step;
			click();
			int placed = 0, column = -1, row = -1;
			for(int s = 0; s < 49; s++)
			{
				if(sk_game.board[s / 7][s % 7].letter == u.letter && s != far_column + 7 * far_row)
				{
					placed++;
					column = s % 7;
					row = s / 7;
				}
			}
			ASSERT_EQ(placed, 1);
			EXPECT_FALSE(column == p->x && row == p->y);
			EXPECT_LE(abs(column - p->x), 2);
			EXPECT_LE(abs(row - p->y), 2);
			if(u.watched)
			{
				ASSERT_GE(sk_game_tutorial_sprite, 0);
				const SK_SPRITE *sprite = &sk_game.sprite[sk_game_tutorial_sprite];
				EXPECT_TRUE(sprite->active);
				EXPECT_EQ(sprite->type, u.type);
				EXPECT_EQ(sprite->aux, column + 7 * row);
			}
		}
	}
}

TEST_F(Tutorial, LeavingStep33HalvesTheLifeWithTheSadPose)
{
	start(SK_GAME_TYPE_STORY, SK_PROFILE_FLAG_TUTORIAL);
	sk_tutorial_step = 33;
	tick();
	p->life = 80.0f;
	int hurt = play_fakes_sound_count(16);
	press();
	EXPECT_EQ(sk_tutorial_step, 34);
	EXPECT_FLOAT_EQ(p->life, 40.0f);
	EXPECT_EQ(p->avatar.state, 3);
	EXPECT_EQ(p->avatar.aux, 30);
	EXPECT_EQ(play_fakes_sound_count(16), hurt + 1);
	release();
	tick(40);
	EXPECT_EQ(sk_tutorial_step, 34);
}

TEST_F(Tutorial, APoseStillShowingDoesNotFireItsStepAgain)
{
	// Hit by the laser: step 26; a quick click back to 25 while the hurt pose
	// still shows is not a second hit.
	start(SK_GAME_TYPE_STORY, SK_PROFILE_FLAG_TUTORIAL);
	jump(25);
	ASSERT_EQ(apply(HIT), 26);
	ASSERT_EQ(p->avatar.state, 1);
	EXPECT_EQ(click(), 25);
	tick(3);
	EXPECT_EQ(sk_tutorial_step, 25);
	EXPECT_EQ(p->avatar.state, 1) << "the hurt pose still shows";
	// The new laser hits again: that one counts.
	EXPECT_EQ(wait_for_change(400), 26);

	// An invalid word at step 31: step 32; back at 31 with the sad pose
	// still showing, the lesson waits for the next word.
	jump(31);
	apply(INVALID_WORD);
	ASSERT_EQ(sk_tutorial_step, 32);
	EXPECT_EQ(click(), 31);
	tick(3);
	EXPECT_EQ(p->avatar.state, 3);
	EXPECT_EQ(sk_tutorial_step, 31);
}

TEST_F(Tutorial, WithNoFreeSpriteSlotTheLessonGoesOn)
{
	start(SK_GAME_TYPE_STORY, SK_PROFILE_FLAG_TUTORIAL);
	for(int i = 0; i < SK_MAX_SPRITES; i++)
	{
		sk_game.sprite[i].type = 6; // no behaviour
		sk_game.sprite[i].active = true;
		sk_game.sprite[i].hold = 7;
	}
	sk_game_tutorial_sprite = 5; // a slot named earlier
	sk_tutorial_step = 22;
	tick();
	EXPECT_EQ(sk_tutorial_step, 23);
	EXPECT_EQ(sk_game_tutorial_sprite, -1);
	sk_tutorial_step = 25;
	tick();
	EXPECT_EQ(sk_tutorial_step, 27) << "no laser came: nothing to avoid";
	for(int i = 0; i < SK_MAX_SPRITES; i++)
		EXPECT_EQ(sk_game.sprite[i].hold, 7) << i;

	// The Health Box still lies on the board, but there is no sprite to wait for.
	sk_tutorial_step = 35;
	click();
	int column, row;
	EXPECT_TRUE(find('!', &column, &row));
	EXPECT_EQ(sk_game_tutorial_sprite, -1);
	EXPECT_EQ(sk_tutorial_step, 37);
}

TEST_F(Tutorial, AWatchedSlotTakenAgainIsNotTheHealthBox)
{
	start(SK_GAME_TYPE_STORY, SK_PROFILE_FLAG_TUTORIAL);
	jump(36);
	int slot = sk_game_tutorial_sprite;
	ASSERT_GE(slot, 0);
	int column, row;
	ASSERT_TRUE(find('!', &column, &row));
	// The box is taken; on the very next tick, as its slot frees, a quick
	// click exchanges a word whose refill draws a power-up into the first free
	// slot: the box's own.
	hop(column, row);
	ASSERT_EQ(sk_tutorial_step, 36);
	ASSERT_EQ(p->x, column);
	play_world_hand("CAT");
	sk_game.powerup_countdown = 1;
	point(72 + 48 * column + 24, 72 + 48 * row + 24);
	qvf_touch[0].released = true;
	tick();
	EXPECT_EQ(sk_tutorial_step, 37);
	EXPECT_EQ(p->words_exchanged, 1);
	EXPECT_TRUE(sk_game.sprite[slot].active) << "the slot was taken again";
	EXPECT_EQ(sk_game_tutorial_sprite, -1);
}

TEST_F(Tutorial, TheProfileIsMarkedOnlyAfterTheAvatarHasLeft)
{
	struct Case
	{
		int mode;
		int last_box; // the lesson's last text
		int flag;
	} cases[] = {
		{ SK_GAME_TYPE_STORY, 43, SK_PROFILE_FLAG_TUTORIAL_STORY },
		{ SK_GAME_TYPE_CASUAL, 21, SK_PROFILE_FLAG_TUTORIAL_CASUAL },
		{ SK_GAME_TYPE_PUZZLE, 25, SK_PROFILE_FLAG_TUTORIAL_PUZZLE },
		{ SK_GAME_TYPE_GURU, 20, SK_PROFILE_FLAG_TUTORIAL_GURU },
	};
	for(const Case &c : cases)
	{
		for(int guest = 0; guest < 2; guest++)
		{
			SCOPED_TRACE(testing::Message() << "mode " << c.mode << (guest ? " guest" : " ALICE"));
			start(c.mode, SK_PROFILE_FLAG_TUTORIAL, guest != 0);
			int before = profile()->flags;
			if(c.mode == SK_GAME_TYPE_PUZZLE)
				p->move_state = SK_PLAYER_STATE_FLY_OFF; // as Home started it at step 22
			sk_tutorial_step = c.last_box;
			click();
			int ticks = 0;
			while(sk_state == SK_STATE_GAME_TUTORIAL && ticks < 100)
			{
				float z = p->avatar.z;
				EXPECT_EQ(profile()->flags, before) << "z " << z;
				tick();
				ticks++;
				if(sk_state == SK_STATE_GAME_TUTORIAL)
					EXPECT_GE(p->avatar.z, -320.0f);
				else
					EXPECT_LT(z - 14.0f, -320.0f) << "left only once above the board";
			}
			ASSERT_EQ(sk_state, SK_STATE_GAME);
			EXPECT_EQ(profile()->flags, guest ? before : before | SK_PROFILE_FLAG_TUTORIAL | c.flag);
			EXPECT_TRUE(p->tutorial_seen);
			EXPECT_EQ(p->move_state, SK_PLAYER_STATE_DROP_IN) << "a normal game begins";
			// Its drop-in does not bring the tutorial back, even for the guest.
			play_world_tick(40);
			EXPECT_EQ(sk_state, SK_STATE_GAME);
			play_world_finish();
		}
	}
}

TEST_F(Tutorial, TheGeneralLessonMarksItsFlagAtItsLastText)
{
	for(int guest = 0; guest < 2; guest++)
	{
		start(SK_GAME_TYPE_CASUAL, 0, guest != 0);
		sk_tutorial_step = 13;
		tick();
		EXPECT_EQ(profile()->flags, guest ? 0 : SK_PROFILE_FLAG_TUTORIAL);
		EXPECT_TRUE(p->tutorial_seen);
		play_world_finish();
	}
}

TEST_F(Tutorial, SkipQuestionYesAndNo)
{
	ASSERT_TRUE(sk_create_tutorial_skip_menu());
	QVF_GUI *menu = sk_menu[SK_MENU_TUTORIAL_SKIP];
	ASSERT_EQ(menu->element_count, 3);
	const int rows[] = { 176, 224, 272 };
	for(int i = 0; i < 3; i++)
		EXPECT_EQ(menu->element[i].oy + menu->oy, rows[i]) << i;
	EXPECT_STREQ(menu->element[0].text, "SKIP TUTORIAL?");

	for(int answer = 0; answer < 3; answer++) // YES, NO, Escape (NO)
	{
		for(int guest = 0; guest < 2; guest++)
		{
			SCOPED_TRACE(testing::Message() << "answer " << answer << (guest ? " guest" : " ALICE"));
			start(SK_GAME_TYPE_GURU, 0, guest != 0);
			sk_tutorial_step = 5;
			qvf_key[ALLEGRO_KEY_ESCAPE] = true;
			tick();
			ASSERT_EQ(sk_state, SK_STATE_GAME_PAUSED_2);
			EXPECT_EQ(sk_current_menu, SK_MENU_TUTORIAL_SKIP);
			EXPECT_FALSE(qvf_key[ALLEGRO_KEY_ESCAPE]);
			tick(5);
			EXPECT_EQ(sk_state, SK_STATE_GAME_PAUSED_2) << "the question waits";
			if(answer == 2)
				qvf_key[ALLEGRO_KEY_ESCAPE] = true;
			else
			{
				for(int i = 0; i <= answer; i++)
				{
					qvf_key[ALLEGRO_KEY_DOWN] = true;
					tick();
				}
				qvf_key[ALLEGRO_KEY_ENTER] = true;
			}
			p->latch = false;
			tick();
			ASSERT_EQ(sk_state, SK_STATE_GAME_TUTORIAL);
			EXPECT_TRUE(p->latch);
			if(answer == 0)
			{
				EXPECT_EQ(sk_tutorial_step, 99);
				EXPECT_EQ(p->move_state, SK_PLAYER_STATE_FLY_OFF);
				EXPECT_EQ(sk_game.board[p->y][p->x].letter, ' ');
				EXPECT_EQ(profile()->flags, guest ? 0 : SK_PROFILE_FLAG_TUTORIAL | SK_PROFILE_FLAG_TUTORIAL_GURU);
				tick(40);
				EXPECT_EQ(sk_state, SK_STATE_GAME);
				EXPECT_TRUE(p->tutorial_seen);
			}
			else
			{
				EXPECT_EQ(sk_tutorial_step, 5);
				EXPECT_EQ(profile()->flags, 0);
				tick(40);
				EXPECT_EQ(sk_tutorial_step, 5);
			}
			play_world_finish();
		}
	}
	qvf_destroy_gui(sk_menu[SK_MENU_TUTORIAL_SKIP]);
	sk_menu[SK_MENU_TUTORIAL_SKIP] = NULL;
}

} // namespace
