// The game in scripted play: set-up for each mode and each way of starting,
// the play tick, pause and the frozen state, level advance, how each mode's
// game ends, and leaving a game.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <limits.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <string>
#include <vector>

#include "award.h"
#include "qvf/globals.h"
#include "tutorial.h"
#include "title.h"
#include "music_mode.h"
#include "end_menus.h"
#include "cinema_state.h"
#include "cinema.h"
#include "board.h"
#include "game.h"
#include "game_end.h"
#include "level.h"
#include "menu.h"
#include "message.h"
#include "music.h"
#include "particle.h"
#include "pause.h"
#include "play.h"
#include "player.h"
#include "profile.h"
#include "qvf/gui.h"
#include "qvf/qvf.h"
#include "scenery.h"
#include "screen.h"
#include "skimtile.h"
#include "sprite.h"
#include "sprite_slot.h"
#include "state.h"
#include "support/play_fakes.h"
#include "support/play_world.h"
#include "tally.h"

// The wall clock's second as the program reads it, held still by a test that
// compares two set-ups seeded from it; the system's otherwise.
static time_t held_second = -1;

// Defined in the test program itself, this takes the place of the C library's time() for the code
// linked with it, so a set-up that seeds from the clock can be repeated.
extern "C" time_t time(time_t *out) noexcept
{
	time_t now = held_second;
	// A negative second means the clock is not held.
	if(now < 0)
	{
		struct timespec t;
		// The system's second comes from another function, because a call to time() here would
		// call itself.
		clock_gettime(CLOCK_REALTIME, &t);
		now = t.tv_sec;
	}
	// As with the library's function, the caller may pass NULL and use the result alone.
	if(out)
		*out = now;
	return now;
}

// Holds the clock at the second it is made in until it goes.
struct HeldClock
{
	// This calls the time() above, which still reads the system's clock if nothing holds it. Holds
	// do not nest: the first one to go releases the clock for all.
	HeldClock() { held_second = time(NULL); }
	~HeldClock() { held_second = -1; }
};

namespace
{

// Levels load through the resource manager; without one that loads bitmaps
// the slots keep no level data.
#define NEED_BITMAPS()                                                                                                 \
	do                                                                                                                 \
	{                                                                                                                  \
		ASSERT_TRUE(play_world_bitmaps()) << "bitmaps do not load through the resource manager";                       \
	} while(0)

// The queue's newest entry, or an empty string when nothing is queued, so a test can compare it
// without checking the count first.
std::string last_song()
{
	return sk_music_queue_size > 0 ? sk_music_queue_fn[sk_music_queue_size - 1] : "";
}

// The award notices shown, oldest first.
std::vector<int> notices()
{
	std::vector<int> awards;
	for(int i = 0; i < sk_award_messages.count; i++)
	{
		// For an award notice the value is the SK_AWARD_ constant, which the tests compare with.
		awards.push_back(sk_award_messages.message[i].value);
	}
	return awards;
}

// Whether either scenery ring still holds a strip of another bitmap.
bool old_strips_on_screen(ALLEGRO_BITMAP **texture)
{
	// Strips are matched by the address of a level slot's bitmap pointer, not by the bitmap, so
	// the comparison tells which slot a strip belongs to whatever the pointer holds. Inactive
	// strips do not count, even if they still name the old slot.
	for(int i = 0; i < 32; i++)
	{
		if((sk_bg_shape[i].active && sk_bg_shape[i].texture != texture)
			|| (sk_fg_shape[i].active && sk_fg_shape[i].texture != texture))
		{
			return true;
		}
	}
	return false;
}

// Each test starts its own game, and TearDown() finishes it even when the test stops at a failed
// assertion. Several tests start more than one game in a row.
class Game : public ::testing::Test
{
  protected:
	// Points into the global record, so it stays good over every new set-up in a test.
	SK_PLAYER *p = &sk_game.player[0];
	// Looked up at each call and not kept, since sk_profiles is itself a pointer that can be given
	// another table.
	SK_PROFILE *profile() { return &sk_profiles->profile[0]; }
	// A failed assertion in here leaves only this helper, not the test that called it.
	void start(int mode, int level = 1) { ASSERT_TRUE(play_world_start(mode, level, play_world_plain_board)); }
	void TearDown() override { play_world_finish(); }
	// Hops between the centre and its right-hand neighbour until the game
	// leaves the play state; the number of hops.
	int hop_until_over(int limit)
	{
		int hops = 0;
		while(sk_state == SK_STATE_GAME && hops < limit)
		{
			// From column 3 it goes to 4, from any other column back to 3, so the avatar swings
			// between two squares of the middle row.
			int column = p->x == 3 ? 4 : 3;
			// A negative result ends the count, and that hop is not included.
			if(play_world_hop(column, 3) < 0)
			{
				break;
			}
			hops++;
		}
		return hops;
	}
};

// One row for each mode: the five rule switches and the state play begins in. What follows the
// rules in the loop is the set-up the modes share, except for PARTY's banner.
TEST_F(Game, RulesAndSetUpByMode)
{
	struct Case
	{
		int mode;
		bool powerups, hazards, life, progress, penalty;
		int state;
	} cases[] = {
		{ SK_GAME_TYPE_STORY, true, true, true, true, true, SK_STATE_GAME },
		{ SK_GAME_TYPE_CASUAL, false, false, false, false, false, SK_STATE_GAME },
		{ SK_GAME_TYPE_PUZZLE, false, false, false, false, false, SK_STATE_GAME },
		{ SK_GAME_TYPE_GURU, false, false, true, false, false, SK_STATE_GAME },
		{ SK_GAME_TYPE_MUSIC, false, false, false, false, false, SK_STATE_GAME_MUSIC },
		{ SK_GAME_TYPE_PARTY, false, false, false, false, false, SK_STATE_GAME },
	};
	for(const Case &c : cases)
	{
		// The checks need what the set-up itself makes, so no board is laid over the dealt letters
		// (NULL) and the avatar is left at the start of its drop (false).
		ASSERT_TRUE(play_world_start(c.mode, 4, NULL, false));
		EXPECT_EQ(sk_game.rule_powerups, c.powerups) << c.mode;
		EXPECT_EQ(sk_game.rule_hazards, c.hazards) << c.mode;
		EXPECT_EQ(sk_game.rule_life, c.life) << c.mode;
		EXPECT_EQ(sk_game.rule_progress, c.progress) << c.mode;
		EXPECT_EQ(sk_game.rule_invalid_penalty, c.penalty) << c.mode;
		EXPECT_EQ(sk_state, c.state) << c.mode;

		EXPECT_EQ(sk_game.board[3][3].letter, ' ');
		// The 49 squares go row by row: i / 7 is the row and i % 7 the column. Index 24 is row 3,
		// column 3, the centre, which is blank because the player lands there.
		for(int i = 0; i < 49; i++)
		{
			if(i != 24)
			{
				char letter = sk_game.board[i / 7][i % 7].letter;
				EXPECT_TRUE(letter >= 'A' && letter <= 'Z') << "no power-ups at set-up: " << letter;
			}
		}
		EXPECT_EQ(p->level, 4);
		// A level is 150 steps of progress, so level 4 begins at 3 * 150 = 450, and the drawn
		// meter begins there with it.
		EXPECT_EQ(p->progress, 450);
		EXPECT_EQ(p->shown_progress, 450);
		EXPECT_EQ(p->life, 100.0f);
		// The drawn life starts empty although the real one is full.
		EXPECT_EQ(p->shown_life, 0.0f);
		EXPECT_EQ(p->x, 3);
		EXPECT_EQ(p->cursor_y, 3);
		// At 14 a tick the fall from -320 takes 23 ticks: 22 make 308, 23 make 322.
		EXPECT_EQ(p->avatar.z, -320.0f);
		EXPECT_EQ(p->avatar.vz, 14.0f);
		EXPECT_EQ(p->move_state, SK_PLAYER_STATE_DROP_IN);
		EXPECT_TRUE(p->latch);
		EXPECT_EQ(p->reach, 0);
		EXPECT_NE(p->avatar.collision, nullptr);
		EXPECT_EQ(p->avatar.depth_offset, 25.0f);
		// No sprite is in play yet, but each slot already has its collision box.
		for(const SK_SPRITE &sprite : sk_game.sprite)
		{
			EXPECT_FALSE(sprite.active);
			EXPECT_NE(sprite.collision, nullptr);
		}
		EXPECT_EQ(sk_game.powerup_bag_count, 8);
		EXPECT_GE(sk_game.powerup_countdown, 30);
		EXPECT_EQ(sk_game.sweep_counter, -1);
		EXPECT_EQ(sk_game.word_list_x, 640.0f);
		EXPECT_EQ(sk_game.guru_speed_step, -1.0f);
		EXPECT_EQ(profile()->games_played, 1);
		EXPECT_EQ(profile()->capacity, 1000);
		ASSERT_EQ(sk_music_queue_size, 1) << "a new game starts its level's song";
		EXPECT_STREQ(sk_music_queue_fn[0], "level4.ogg");
		// Levels take turns in two slots: odd ones live in slot 0, even ones in slot 1.
		EXPECT_TRUE(sk_level[1].scenery_started) << "level 4 lives in slot 1";
		ASSERT_EQ(sk_game_messages.count, c.mode == SK_GAME_TYPE_PARTY ? 1 : 0) << c.mode;
		if(c.mode == SK_GAME_TYPE_PARTY)
		{
			EXPECT_EQ(sk_game_messages.message[0].type, SK_MESSAGE_TYPE_BANNER);
			EXPECT_STREQ(sk_game_messages.message[0].text, "GUEST");
		}
	}
}

TEST_F(Game, NewGameLoadsItsLevelAndStartsBothRings)
{
	// Fails the test where bitmaps cannot load, rather than passing over checks that would have no
	// level data to look at.
	NEED_BITMAPS();
	for(int mode : { SK_GAME_TYPE_STORY, SK_GAME_TYPE_CASUAL, SK_GAME_TYPE_GURU })
	{
		ASSERT_TRUE(play_world_start(mode, 4, NULL, false));
		EXPECT_EQ(sk_level[1].number, 4) << mode;
		EXPECT_STREQ(sk_level[1].name, "LEVEL 4");
		EXPECT_EQ(sk_level[1].source_count, 2);
		EXPECT_TRUE(sk_bg_shape[0].active);
		EXPECT_EQ(sk_bg_shape[0].x, 640.0f);
		EXPECT_EQ(sk_fg_shape[0].y, 40.0f);
	}
}

TEST_F(Game, SceneryRingsReachPastTheLeftEdge)
{
	NEED_BITMAPS();
	ASSERT_TRUE(play_world_start(SK_GAME_TYPE_CASUAL, 1, NULL, false));
	// Strips 128 wide from x 640: 640, 512, ..., -128 is the first at -64 or less.
	for(int i = 0; i < 32; i++)
	{
		EXPECT_EQ((bool)sk_bg_shape[i].active, i <= 6) << i;
	}
	EXPECT_EQ(sk_bg_shape[6].x, -128.0f);
	// The ring's position is the slot after the last strip laid, and strips 0 to 6 are in use.
	EXPECT_EQ(sk_current_bg_shape, 7);
	EXPECT_EQ(sk_bg_shape[0].texture, &sk_level[0].shapes_bitmap);
}

TEST_F(Game, LevelWithoutStripsStartsWithEmptyRings)
{
	// Level 7 of the test levels has no strips.
	ASSERT_TRUE(play_world_start(SK_GAME_TYPE_STORY, 7, NULL, false));
	// Level 7 is odd, so it is slot 0 that is looked at.
	EXPECT_EQ(sk_level[0].source_count, 0);
	for(int i = 0; i < 32; i++)
	{
		EXPECT_FALSE(sk_bg_shape[i].active);
		EXPECT_FALSE(sk_fg_shape[i].active);
	}
	EXPECT_TRUE(sk_level[0].scenery_started) << "so that level advances are not held up";
}

TEST_F(Game, StartBeforeTheIntroKeepsTheCallersState)
{
	start(SK_GAME_TYPE_STORY);
	// Set by hand after a finished start, so that a set-up which moved to play would show.
	sk_state = SK_STATE_GAME_INTRO;
	p->tutorial_seen = true;
	sk_clear_music_queue();
	// A marker: if the set-up loads the level, this name is replaced.
	snprintf(sk_level[0].name, sizeof(sk_level[0].name), "OLD");
	// These tests pass the way of starting as a number: 0 for a new game, 1 for the start before
	// the intro and 2 for a continue.
	ASSERT_TRUE(sk_game_initialize(1));
	EXPECT_EQ(sk_state, SK_STATE_GAME_INTRO);
	EXPECT_FALSE(p->tutorial_seen);
	EXPECT_EQ(sk_music_queue_size, 0) << "the intro scene brings its own music";
	// Without bitmaps the slot keeps no level data, so the name proves nothing there.
	if(play_world_bitmaps())
	{
		EXPECT_STREQ(sk_level[0].name, "LEVEL 1") << "the level is loaded for the scene";
	}
}

TEST_F(Game, ContinueKeepsTheBoard)
{
	start(SK_GAME_TYPE_STORY);
	// One mark in a corner that must survive, and one in the centre that must go, because the
	// player starts on that square.
	sk_game.board[0][0].letter = 'Q';
	sk_game.board[3][3].letter = 'X';
	p->tutorial_seen = true;
	p->score = 500;
	sk_clear_music_queue();
	snprintf(sk_level[0].name, sizeof(sk_level[0].name), "KEPT");
	ASSERT_TRUE(sk_game_initialize(2));
	EXPECT_EQ(sk_game.board[0][0].letter, 'Q');
	EXPECT_EQ(sk_game.board[1][1].letter, 'E');
	EXPECT_EQ(sk_game.board[3][3].letter, ' ');
	EXPECT_TRUE(p->tutorial_seen);
	// The board is kept but the score is not: a continue is a new game on old letters.
	EXPECT_EQ(p->score, 0);
	EXPECT_EQ(sk_game.sweep_counter, -1);
	EXPECT_STREQ(sk_level[0].name, "KEPT") << "a continue keeps the loaded level";
	EXPECT_EQ(last_song(), "level1.ogg");
	// The start and the continue each count as a game.
	EXPECT_EQ(profile()->games_played, 2);
}

TEST_F(Game, RetrySweepsTheBoardDiagonalByDiagonal)
{
	start(SK_GAME_TYPE_CASUAL);
	// A digit is never a dealt letter, so each square shows whether the sweep has renewed it.
	for(int i = 0; i < 49; i++)
	{
		sk_game.board[i / 7][i % 7].letter = '0';
	}
	// Both flags are requests the next set-up uses up: one asks for the sweep, the other keeps the
	// song playing. They are checked as cleared below, or a later start would sweep again.
	sk_game.retry_sweep = true;
	sk_game.level_retried = true;
	sk_clear_music_queue();
	ASSERT_TRUE(sk_game_initialize(2));
	EXPECT_EQ(sk_music_queue_size, 0) << "a retried level keeps its song";
	EXPECT_FALSE(sk_game.level_retried);
	EXPECT_FALSE(sk_game.retry_sweep);
	EXPECT_EQ(sk_game.sweep_counter, 0);
	EXPECT_EQ(sk_game.board[0][0].letter, '0') << "the board stays until the sweep reaches it";
	for(int tick = 1; tick <= 30; tick++)
	{
		play_world_tick(1);
		// A diagonal is the squares with the same x + y, from 0 in the first corner to 12 in the
		// last, and one is renewed every second tick. Tick 1 gives -1, so nothing yet; ticks 2 and
		// 3 give 0, the corner alone; tick 26 gives 12, the whole board. The formula runs on to 13
		// at ticks 28 and 29, which covers the same squares.
		int done = tick <= 29 ? tick / 2 - 1 : 12; // highest diagonal renewed
		for(int y = 0; y < 7; y++)
		{
			for(int x = 0; x < 7; x++)
			{
				char letter = sk_game.board[y][x].letter;
				// The centre is blank from the set-up on, before the sweep gets to its diagonal.
				if(x == 3 && y == 3)
					EXPECT_EQ(letter, ' ');
				else if(x + y <= done)
					EXPECT_TRUE(letter >= 'A' && letter <= 'Z') << tick << " " << x << "," << y;
				else
					EXPECT_EQ(letter, '0') << tick << " " << x << "," << y;
			}
		}
	}
	EXPECT_EQ(sk_game.sweep_counter, -1);
}

TEST_F(Game, SetUpStopsWhenTheWordListCannotGrow)
{
	start(SK_GAME_TYPE_CASUAL);
	sk_clear_music_queue();
	snprintf(sk_level[0].name, sizeof(sk_level[0].name), "KEPT");
	// Adding 1000 to this would pass INT_MAX, so the growth has to be refused. It is set after
	// start(), whose own set-up must succeed.
	profile()->capacity = INT_MAX - 10; // no room for 1000 more
	// Moved off the play state first, so that a failed set-up which still changed the state would
	// be noticed.
	sk_state = SK_STATE_TITLE;
	EXPECT_FALSE(sk_game_initialize(0));
	EXPECT_EQ(sk_state, SK_STATE_TITLE);
	EXPECT_EQ(sk_music_queue_size, 0) << "no level load";
	EXPECT_STREQ(sk_level[0].name, "KEPT");
	EXPECT_EQ(profile()->games_played, 2) << "the game counts before anything can fail";
}

// The record as a set-up leaves it, byte for byte, but the collision boxes:
// every set-up makes new ones.
std::vector<unsigned char> record_bytes()
{
	std::vector<unsigned char> bytes(sizeof(SK_GAME));
	// Comparing raw bytes takes in every field, also ones added later that no test names.
	memcpy(bytes.data(), &sk_game, sizeof(SK_GAME));
	// Blanks one pointer in the copy. The live record keeps its boxes, which still have to be
	// freed.
	auto forget = [&bytes](size_t offset) { memset(&bytes[offset], 0, sizeof(void *)); };
	for(int i = 0; i < SK_MAX_SPRITES; i++)
	{
		// The offset is built up in steps: the array in the record, the sprite in the array, the
		// pointer in the sprite.
		forget(offsetof(SK_GAME, sprite) + i * sizeof(SK_SPRITE) + offsetof(SK_SPRITE, collision));
	}
	for(int i = 0; i < SK_MAX_PLAYERS; i++)
	{
		// A player's box lies one level deeper, inside the avatar sprite.
		forget(offsetof(SK_GAME, player) + i * sizeof(SK_PLAYER) + offsetof(SK_PLAYER, avatar)
			+ offsetof(SK_SPRITE, collision));
	}
	return bytes;
}

// Where two records first differ: the byte, and the player it lies in.
std::string first_difference(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b)
{
	size_t i = 0;
	// For equal records this runs to the end, and the byte named is then the record's size.
	while(i < a.size() && a[i] == b[i])
	{
		i++;
	}
	std::string where = "byte " + std::to_string(i);
	size_t players = offsetof(SK_GAME, player);
	// Inside the player array the offset is split up: sizeof(SK_PLAYER) + 5 bytes past its start
	// reads as player 1, byte 5.
	if(i >= players && i < players + sizeof(sk_game.player))
	{
		where += " (player " + std::to_string((i - players) / sizeof(SK_PLAYER)) + ", byte "
			+ std::to_string((i - players) % sizeof(SK_PLAYER)) + ")";
	}
	return where;
}

// A game played and ended the way a player does, leaving behind what a game
// leaves: words made and listed, the Light Bulb's overlay shown and faded,
// sprites, the drawn meters, the best word and the unused tiles noted.
void play_a_game_to_its_end(SK_PLAYER *p)
{
	ASSERT_TRUE(play_world_start(SK_GAME_TYPE_STORY, 2, play_world_plain_board));
	// The board is indexed row first, so [3][4] is the square at x 4, y 3 that the next hop lands
	// on.
	sk_game.board[3][4].letter = '?';
	ASSERT_GT(play_world_hop(4, 3), 0);
	ASSERT_TRUE(sk_game.guru_shown) << "the Light Bulb was taken";
	play_world_hand("ZEBRA");
	// A click on the avatar's own square hands in the word.
	play_world_click(4, 3);
	ASSERT_EQ(p->words_exchanged, 1);
	ASSERT_GT(sk_game_add_sprite(SK_SPRITE_TYPE_BOMB), -1);
	play_world_tick(5);
	ASSERT_GT(play_world_hop(3, 3), 0);
	sk_game_end();
	sk_game_note_best_word();
	sk_game_charge_unused_tiles();
	// These assertions, like those above, make sure the old game really left something behind;
	// otherwise the comparison that follows would prove little.
	ASSERT_GE(sk_game.best_word, 0);
	ASSERT_GT(sk_game.leftover_tiles, 0);
}

// Each row is set up twice with the same choices, once over a finished game and once after
// play_world_finish(), and the two records must match. A new field the set-up forgets to reset
// shows up as the first differing byte.
TEST_F(Game, TheNextGameStartsAsAFreshRecordWithTheSameChoices)
{
	struct Case
	{
		const char *name;
		int mode;
		int how;
	} cases[] = {
		{ "CASUAL", SK_GAME_TYPE_CASUAL, SK_GAME_START_NEW },
		{ "PUZZLE", SK_GAME_TYPE_PUZZLE, SK_GAME_START_NEW },
		{ "SCENE", SK_GAME_TYPE_MUSIC, SK_GAME_START_NEW },
		{ "STORY before its intro", SK_GAME_TYPE_STORY, SK_GAME_START_INTRO },
		{ "PLAY AGAIN on the same board", SK_GAME_TYPE_STORY, SK_GAME_START_CONTINUE },
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		std::vector<unsigned char> next, fresh;
		play_a_game_to_its_end(p);
		// A fatal failure in the helper returns only from the helper, so the test has to ask and
		// stop itself.
		if(HasFatalFailure())
		{
			return;
		}
		// Both set-ups seed the letters from the clock, held at one second
		// for both.
		HeldClock clock;
		sk_game_choose_mode(c.mode);
		sk_game_choose_start_level(3);
		// A continue keeps the board and whether the tutorial ran.
		SK_BOARD_SPACE board[7][7];
		// Copied before the first set-up, so that both set-ups begin from the same letters.
		memcpy(board, sk_game.board, sizeof(board));
		bool tutorial_seen = p->tutorial_seen;
		ASSERT_TRUE(c.how == SK_GAME_START_CONTINUE ? sk_game_start_again() : sk_game_start_chosen(c.how));
		next = record_bytes();

		// Lets the first game go, so the second set-up has no played game under it.
		play_world_finish();
		sk_game_choose_mode(c.mode);
		sk_game_choose_start_level(3);
		if(c.how == SK_GAME_START_CONTINUE)
		{
			// Put back for a continue alone. In the other rows the set-up has to deal the board
			// itself, and with the clock held it deals the same one twice.
			memcpy(sk_game.board, board, sizeof(board));
			p->tutorial_seen = tutorial_seen;
		}
		ASSERT_TRUE(c.how == SK_GAME_START_CONTINUE ? sk_game_start_again() : sk_game_start_chosen(c.how));
		fresh = record_bytes();
		// Compared as one truth value, so a failure names the place of the difference instead of
		// printing two whole records.
		EXPECT_TRUE(next == fresh) << "first differs at " << first_difference(next, fresh);
	}
}

// The tutorial at its end, the avatar gone off the top of the board.
void end_the_tutorial(void)
{
	sk_tutorial_step = SK_TUTORIAL_STEP_FINISH;
	sk_game.player[0].move_state = SK_PLAYER_STATE_FLY_OFF;
	sk_game.player[0].avatar.z = -400.0f;
	sk_game_tutorial_logic();
}

// Searches all the notices, because the order and number of the others do not matter here.
bool told(const char *text)
{
	for(int i = 0; i < sk_award_messages.count; i++)
	{
		if(!strcmp(sk_award_messages.message[i].text, text))
		{
			return true;
		}
	}
	return false;
}

// Whoever asks for a set-up that fails (the word list cannot grow) tells the
// player and goes back: the title stays as it was, with the level list the
// game was chosen from; a game under way, which cannot go on, is left for
// the title and its main menu.
TEST_F(Game, WhoeverAsksForASetUpThatFailsTellsAndGoesBack)
{
	// Each row puts the game in the state a request comes from and calls the function that makes
	// it. A start level of 0 stands for STORY from its intro.
	struct Case
	{
		const char *name;
		int mode;
		int start_level;
		// Put into sk_state just before the call.
		int state; // where the set-up is asked for
		// A plain function pointer, which the lambdas fit because they capture nothing.
		void (*ask)(void);
		int menu; // the menu shown afterwards
	} cases[] = {
		{ "a game chosen on the title", SK_GAME_TYPE_CASUAL, 1, SK_STATE_TITLE_TO_GAME, sk_title_to_game_logic,
			SK_MENU_PLAY_SELECT },
		{ "the SCENE mode chosen on the title", SK_GAME_TYPE_MUSIC, 1, SK_STATE_TITLE_TO_GAME, sk_title_to_game_logic,
			SK_MENU_PLAY_SELECT },
		{ "STORY from its intro", SK_GAME_TYPE_STORY, 0, SK_STATE_TITLE_TO_GAME, sk_title_to_game_logic,
			SK_MENU_PLAY_SELECT },
		{ "play after the intro", SK_GAME_TYPE_STORY, 1, SK_STATE_GAME_INTRO, sk_game_intro_logic, SK_MENU_MAIN },
		{ "PLAY AGAIN", SK_GAME_TYPE_CASUAL, 1, SK_STATE_GAME_DONE, [] { sk_menu_proc_game_retry(NULL, 0, NULL); },
			SK_MENU_MAIN },
		{ "the tutorial's end", SK_GAME_TYPE_CASUAL, 1, SK_STATE_GAME_TUTORIAL, end_the_tutorial, SK_MENU_MAIN },
		{ "the SCENE mode's next track", SK_GAME_TYPE_MUSIC, 1, SK_STATE_GAME_MUSIC,
			[] { sk_menu_proc_overlay_next_track(NULL, 0, NULL); }, SK_MENU_MAIN },
	};
	ALLEGRO_PATH *saved_path = qvf_data_path;
	// The data path points at the test levels' folder meanwhile, so what is read or written
	// through it stays away from the real data.
	qvf_data_path = al_create_path_for_directory((std::string(play_world_enter_levels()) + "/").c_str());
	QVF_GUI *shown[SK_MAX_MENUS] = {};
	for(int id : { SK_MENU_MAIN, SK_MENU_PLAY_SELECT })
	{
		// The two menus the rows can end in are exchanged for empty ones of the test's own, and
		// the old pointers are kept to be put back.
		shown[id] = sk_menu[id];
		sk_menu[id] = qvf_create_gui(0, 0);
		ASSERT_NE(sk_menu[id], nullptr);
	}
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		// Level 0 is a choice on the title, not a level to play, so the first game then starts at
		// level 1. The row's own choice is made afterwards.
		ASSERT_TRUE(play_world_start(c.mode, c.start_level == 0 ? 1 : c.start_level, play_world_plain_board));
		sk_game_choose_start_level(c.start_level);
		// The title rows expect this menu to be kept; the rows with a game under way expect it to
		// be replaced by the main menu.
		sk_current_menu = SK_MENU_PLAY_SELECT;
		sk_stop_fade();
		// Emptied for each row, or a notice from the row before would satisfy told().
		sk_award_messages.count = 0;
		// Comes after the start above, which needs a set-up that works.
		profile()->capacity = INT_MAX - 10; // no room for 1000 more words
		int games = profile()->games_played;
		sk_state = c.state;
		c.ask();
		EXPECT_EQ(sk_state, SK_STATE_TITLE);
		EXPECT_EQ(sk_current_menu, c.menu);
		EXPECT_TRUE(told(SK_GAME_NOT_STARTED_TEXT));
		EXPECT_EQ(profile()->games_played, games + 1) << "one set-up was tried";
		// A failed set-up must not keep the boxes it had made by then.
		EXPECT_EQ(p->avatar.collision, nullptr) << "what the set-up made is let go";
		EXPECT_EQ(sk_game.sprite[0].collision, nullptr);
		EXPECT_EQ(sk_cinema, nullptr);
	}
	// The old pointers go back in the same pass, so no entry is left naming a destroyed menu.
	for(int id : { SK_MENU_MAIN, SK_MENU_PLAY_SELECT })
	{
		qvf_destroy_gui(sk_menu[id]);
		sk_menu[id] = shown[id];
	}
	sk_current_menu = SK_MENU_MAIN;
	al_destroy_path(qvf_data_path);
	qvf_data_path = saved_path;
}

TEST_F(Game, HundredthGameGivesDedication)
{
	start(SK_GAME_TYPE_CASUAL);
	// The next set-up makes it 99 and must give nothing; the one after makes it 100.
	profile()->games_played = 98;
	ASSERT_TRUE(sk_game_initialize(0));
	EXPECT_FALSE(profile()->awards & SK_AWARD_DEDICATION);
	ASSERT_TRUE(sk_game_initialize(0));
	EXPECT_TRUE(profile()->awards & SK_AWARD_DEDICATION);
	// Exactly one notice, so the award is neither repeated nor joined by another.
	EXPECT_EQ(notices(), std::vector<int>{ SK_AWARD_DEDICATION });
}

TEST_F(Game, TickCountsPlayAndRunsHazardsInStoryOnly)
{
	for(int mode : { SK_GAME_TYPE_STORY, SK_GAME_TYPE_CASUAL, SK_GAME_TYPE_GURU })
	{
		start(mode);
		int ticks = profile()->play_ticks;
		// Three ticks take STORY's timer to 997; the modes without hazards leave it at 1000.
		sk_game.hazard_timer = 1000;
		// Shorter than the three ticks run, which shows that the timer stops at 0 and does not go
		// below.
		sk_game.level_transition_timer = 2;
		// A strip of its own in a free slot shows how often the scenery moved.
		SK_SHAPE *strip = &sk_bg_shape[31];
		// The last slot of the ring, asserted to be free so that no strip of the level is
		// overwritten.
		ASSERT_FALSE(strip->active);
		*strip = SK_SHAPE{};
		strip->active = 1;
		strip->x = 100.0f;
		// One step a tick, so x ends at 103 after three ticks; scenery moved twice a tick would
		// end at 106.
		strip->speed = 1.0f;
		strip->texture = &sk_level[0].shapes_bitmap;
		play_world_tick(3);
		EXPECT_EQ(profile()->play_ticks, ticks + 3);
		EXPECT_EQ(sk_game.hazard_timer, mode == SK_GAME_TYPE_STORY ? 997 : 1000);
		EXPECT_EQ(sk_game.level_transition_timer, 0);
		EXPECT_FLOAT_EQ(strip->x, 103.0f) << "one scenery tick per play tick";
	}
}

TEST_F(Game, EscapeOrBackOpensThePause)
{
	for(int key : { ALLEGRO_KEY_ESCAPE, ALLEGRO_KEY_BACK })
	{
		start(SK_GAME_TYPE_CASUAL);
		// The game must have a pause button before the key is pressed.
		ASSERT_NE(play_fakes_add_pause_button(), nullptr);
		qvf_key[key] = true;
		play_world_tick(1);
		EXPECT_EQ(play_fakes.overlay_menu_calls, 1);
		// Both keys are cleared whichever was pressed, so the same press does not act again on the
		// next tick.
		EXPECT_FALSE(qvf_key[ALLEGRO_KEY_ESCAPE]);
		EXPECT_FALSE(qvf_key[ALLEGRO_KEY_BACK]);
	}
}

// Some tests call a state's function directly; this ties those functions to the states that run
// them in the program.
TEST_F(Game, PlayStatesAreInTheDispatchTable)
{
	EXPECT_EQ(sk_state_logic_table[SK_STATE_GAME], sk_game_logic);
	EXPECT_EQ(sk_state_logic_table[SK_STATE_GAME_PAUSED_2], sk_game_paused_2_logic);
	EXPECT_EQ(sk_state_render_table[SK_STATE_GAME], sk_game_render);
}

TEST_F(Game, FrozenGameMovesOnWithoutInputOrRules)
{
	start(SK_GAME_TYPE_STORY);
	int slot = sk_game_add_sprite(SK_SPRITE_TYPE_BOMB);
	ASSERT_GE(slot, 0);
	SK_SPRITE *bomb = &sk_game.sprite[slot];
	// Placed over the corner square, whose danger mark is checked below, and still high above the
	// board.
	bomb->x = bomb->y = 0;
	bomb->z = -500.0f;
	bomb->vz = 14.0f;
	bomb->aux = 300;
	sk_game.hazard_timer = 5;
	// An empty meter and a dead player would end a STORY game at the next run of the rules, so a
	// count of 0 below shows they did not run.
	p->life = 0.0f;
	p->dead = true;
	sk_state = SK_STATE_GAME_PAUSED_2;
	int ticks = profile()->play_ticks;
	for(int i = 0; i < 3; i++)
	{
		// Set anew on each pass, so every frozen tick has a touch it could wrongly act on.
		qvf_touch[0].released = true;
		qvf_touch[0].x = qvf_touch[0].y = 250.0f;
		sk_game_paused_2_logic();
	}
	// Three ticks at 14 bring it from -500 to -458.
	EXPECT_EQ(bomb->z, -500.0f + 3 * 14.0f) << "sprites go on";
	EXPECT_EQ(sk_game.board[0][0].flags & SK_SPACE_FLAG_DANGER, SK_SPACE_FLAG_DANGER);
	EXPECT_EQ(p->move_count, 0) << "no input reaches the board";
	EXPECT_EQ(sk_game.hazard_timer, 5);
	EXPECT_EQ(play_fakes.end_story_calls, 0) << "no rule runs";
	EXPECT_EQ(profile()->play_ticks, ticks);
	EXPECT_EQ(sk_state, SK_STATE_GAME_PAUSED_2);
}

TEST_F(Game, EndOfAGameByMode)
{
	struct Case
	{
		int mode;
		int state;
		int tally_tick;
		int story;
		int tally;
	} cases[] = {
		{ SK_GAME_TYPE_STORY, SK_STATE_GAME_OVER_WAIT, -5, 1, 0 },
		{ SK_GAME_TYPE_CASUAL, SK_STATE_GAME_TALLY, 0, 0, 1 },
		{ SK_GAME_TYPE_PUZZLE, SK_STATE_GAME_TALLY, 60, 0, 1 },
		{ SK_GAME_TYPE_GURU, SK_STATE_GAME_TALLY, 0, 0, 1 },
	};
	for(const Case &c : cases)
	{
		start(c.mode);
		// A marker no mode sets: STORY must leave it alone, while the others write 0 or, in
		// PUZZLE, 60.
		sk_tally_tick = -5;
		sk_game_end();
		EXPECT_EQ(sk_state, c.state) << c.mode;
		EXPECT_EQ(sk_tally_tick, c.tally_tick) << c.mode;
		EXPECT_EQ(play_fakes.end_story_calls, c.story);
		EXPECT_EQ(play_fakes.tally_calls, c.tally);
		if(c.tally)
		{
			// No square has the index -1, so the cursor is off the board during the tally.
			EXPECT_EQ(p->cursor_x, -1);
			EXPECT_EQ(p->cursor_y, -1);
		}
	}
}

TEST_F(Game, GuruWithoutAWordEndsAfterItsHopsWithTheLoserAward)
{
	start(SK_GAME_TYPE_GURU);
	// The limit is far above the hops expected and only keeps a game that fails to end from
	// looping for ever.
	int hops = hop_until_over(100);
	EXPECT_EQ(hops, sk_game_player_moves_left(100.0f, 3.8f));
	// At 3.8 a hop, 26 hops use 98.8 of the 100 and the 27th empties the meter. That one is not
	// fatal; the hop after it, the 28th, ends the game.
	EXPECT_EQ(hops, 28);
	EXPECT_EQ(sk_state, SK_STATE_GAME_TALLY);
	EXPECT_TRUE(profile()->awards & SK_AWARD_LOSER);
	EXPECT_EQ(p->progress, 0) << "the progress meter never moves in GURU";
	EXPECT_EQ(profile()->moves, 28);
}

TEST_F(Game, CasualEndsAfterExactlyTenValidWords)
{
	start(SK_GAME_TYPE_CASUAL);
	for(int word = 1; word <= 10; word++)
	{
		ASSERT_EQ(sk_state, SK_STATE_GAME) << word;
		play_world_hand("CAT");
		play_world_click(3, 3);
		EXPECT_EQ(p->words_exchanged, word);
		// The drawn meter follows one step a tick, so it gets time to catch up before the state is
		// looked at again.
		play_world_tick(20);
	}
	EXPECT_EQ(sk_state, SK_STATE_GAME_TALLY);
	// Level 1's full meter.
	EXPECT_EQ(p->shown_progress, 150);
	EXPECT_EQ(play_fakes.tally_calls, 1);
}

TEST_F(Game, PuzzleEndsOnHome)
{
	start(SK_GAME_TYPE_PUZZLE);
	ASSERT_GT(play_world_hop(4, 3), 0);
	// In PUZZLE the centre becomes the home square once the player has left it.
	EXPECT_EQ(sk_game.board[3][3].letter, '@');
	// Going one square further shows that only landing on home ends the game, not hopping in
	// general.
	ASSERT_GT(play_world_hop(5, 3), 0);
	EXPECT_EQ(sk_state, SK_STATE_GAME);
	play_world_hop(3, 3);
	EXPECT_EQ(sk_state, SK_STATE_GAME_TALLY);
	EXPECT_EQ(sk_tally_tick, 60);
	EXPECT_FALSE(profile()->awards & SK_AWARD_ALL_CLEAR) << "letters are left";
	EXPECT_EQ(sk_game.board[4][3].letter, 'E') << "no refill in PUZZLE";
}

TEST_F(Game, PuzzleHomeOnAClearedBoardGivesAllClear)
{
	// Forty-nine spaces: no letters at all, so the first hop home finds nothing left.
	ASSERT_TRUE(play_world_start(SK_GAME_TYPE_PUZZLE, 1, std::string(49, ' ').c_str()));
	ASSERT_GT(play_world_hop(4, 3), 0);
	play_world_hop(3, 3);
	EXPECT_EQ(sk_state, SK_STATE_GAME_TALLY);
	EXPECT_TRUE(profile()->awards & SK_AWARD_ALL_CLEAR);
	EXPECT_EQ(notices(), std::vector<int>{ SK_AWARD_ALL_CLEAR });
}

TEST_F(Game, StoryEndsOnlyOnceThePlayerStandsStillWithEmptyLife)
{
	start(SK_GAME_TYPE_STORY);
	// Less than one hop costs, so the next hop empties the meter, which stops at 0 instead of
	// going negative.
	p->life = 1.0f;
	ASSERT_GT(play_world_hop(4, 3), 0);
	EXPECT_EQ(p->life, 0.0f);
	EXPECT_FALSE(p->dead) << "the move that empties the meter is not fatal";
	// Standing still with an empty meter does not end the game by itself; it takes another move.
	play_world_tick(10);
	EXPECT_EQ(play_fakes.end_story_calls, 0);
	play_world_click(3, 3 + 1);
	EXPECT_TRUE(p->dead);
	EXPECT_EQ(p->move_state, SK_PLAYER_STATE_HOP);
	// The click ran the hop's first tick, so the count starts at 2. Nineteen ticks reach tick 20,
	// still in the air, and the single tick after the loop is the 21st, the landing.
	for(int tick = 2; tick < 21; tick++)
	{
		play_world_tick(1);
		ASSERT_EQ(play_fakes.end_story_calls, 0) << "not in mid-hop, tick " << tick;
	}
	play_world_tick(1);
	EXPECT_EQ(p->move_state, SK_PLAYER_STATE_IDLE);
	EXPECT_EQ(play_fakes.end_story_calls, 1);
	EXPECT_TRUE(profile()->awards & SK_AWARD_LOSER);
}

TEST_F(Game, DeadPlayerDoesNotDieDuringTheDropIn)
{
	// The last argument leaves the avatar at the top of its drop.
	ASSERT_TRUE(play_world_start(SK_GAME_TYPE_STORY, 1, play_world_plain_board, false));
	p->life = 0.0f;
	p->dead = true;
	// At 14 a tick, 22 ticks cover 308 of the 320 to fall, and the 23rd lands. The end comes on
	// that tick, not before.
	play_world_tick(22);
	EXPECT_EQ(play_fakes.end_story_calls, 0);
	play_world_tick(1);
	EXPECT_EQ(play_fakes.end_story_calls, 1);
}

TEST_F(Game, LevelAdvancesWhenTheDrawnMeterIsFull)
{
	start(SK_GAME_TYPE_STORY);
	// Ten short of level 1's 150, so a single word fills the meter.
	p->progress = p->shown_progress = 140;
	play_world_hand("ZEBRA");
	play_world_click(3, 3);
	ASSERT_EQ(p->progress, 150);
	// The click runs one tick, which moves the drawn meter by one. Eight more make 149, and the
	// ninth fills it and brings the advance.
	EXPECT_EQ(p->shown_progress, 141);
	play_world_tick(8);
	EXPECT_EQ(p->shown_progress, 149);
	EXPECT_EQ(p->level, 1) << "the real meter is full, the drawn one is not";
	play_world_tick(1);
	EXPECT_EQ(p->level, 2);
	EXPECT_EQ(sk_game.pending_level_advances, 0);
	EXPECT_EQ(sk_game.level_transition_timer, 239) << "240, then this tick's step";
	EXPECT_EQ(p->words_this_level, 0);
	EXPECT_TRUE(profile()->awards & SK_AWARD_QUICKIE);
	ASSERT_GT(sk_game_messages.count, 0);
	const SK_MESSAGE *banner = &sk_game_messages.message[sk_game_messages.count - 1];
	EXPECT_EQ(banner->type, SK_MESSAGE_TYPE_BANNER);
	EXPECT_EQ(last_song(), "level2.ogg") << "level 2 loads as a new level, with its song";
	if(play_world_bitmaps())
	{
		EXPECT_STREQ(banner->text, "LEVEL 2");
		EXPECT_EQ(sk_level[1].number, 2);
	}
	EXPECT_EQ(play_fakes_sound_count(7), 1) << "the meter shatters";
}

TEST_F(Game, QueuedAdvancesWaitForTheScenery)
{
	start(SK_GAME_TYPE_STORY);
	// Strips laid by hand, so the check for old strips has something to find even where no bitmaps
	// load.
	for(int i = 0; i < 4; i++)
	{
		sk_bg_shape[i].active = 1;
		sk_bg_shape[i].texture = &sk_level[0].shapes_bitmap;
	}
	sk_game.pending_level_advances = 2;
	// The first of two conditions: the current level's scenery must have begun.
	sk_level[0].scenery_started = false;
	sk_player_rules_logic();
	EXPECT_EQ(p->level, 1);
	sk_level[0].scenery_started = true;
	// The second condition: one active strip of the other slot is enough to hold the advance.
	sk_bg_shape[3].texture = &sk_level[1].shapes_bitmap; // an old strip still on screen
	sk_player_rules_logic();
	EXPECT_EQ(p->level, 1);
	sk_bg_shape[3].texture = &sk_level[0].shapes_bitmap;
	sk_player_rules_logic();
	EXPECT_EQ(p->level, 2) << "one advance per tick";
	EXPECT_EQ(sk_game.pending_level_advances, 1);
	sk_player_rules_logic();
	EXPECT_EQ(p->level, 2) << "level 2's scenery has not begun";

	// The next advance waits until level 2's scenery has begun and the last
	// of level 1's strips has drifted off both rings; without bitmaps level 2
	// has no strips to follow level 1's.
	if(!play_world_bitmaps())
	{
		return;
	}
	// The wait can be long, and hazards could otherwise disturb the game before it is over.
	sk_game.rule_hazards = false;
	int waited_on_old_strips = 0;
	int tick = 0;
	for(; tick < 3000 && p->level == 2 && sk_state == SK_STATE_GAME; tick++)
	{
		// Taken before the tick, because the tick that advances to level 3 changes the very things
		// it depends on.
		bool ready = sk_level[1].scenery_started && !old_strips_on_screen(&sk_level[1].shapes_bitmap);
		play_world_tick(1);
		if(p->level == 3)
		{
			EXPECT_TRUE(ready) << tick;
		}
		else if(sk_level[1].scenery_started && !ready)
		{
			waited_on_old_strips++;
		}
	}
	EXPECT_EQ(p->level, 3) << tick;
	EXPECT_EQ(sk_game.pending_level_advances, 0);
	// Shows that the wait was at some time for the old strips alone, and not only for the new
	// scenery to begin.
	EXPECT_GT(waited_on_old_strips, 0);
}

TEST_F(Game, TheLastStoryLevelWinsTheGame)
{
	start(SK_GAME_TYPE_STORY, 10);
	p->start_level = 1; // as if the game had begun at the first level
	// Level 10 fills at 10 * 150 = 1500, so this is ten short, as in the level 1 test.
	p->progress = p->shown_progress = 1490;
	play_world_hand("ZEBRA");
	play_world_click(3, 3);
	// The click's own tick makes 1491, so the meter is full on the ninth of these ten.
	play_world_tick(10);
	EXPECT_TRUE(sk_game.story_won);
	EXPECT_EQ(play_fakes.end_story_calls, 1);
	EXPECT_TRUE(profile()->awards & SK_AWARD_ENLIGHTENED);
	EXPECT_TRUE(profile()->awards & SK_AWARD_MARATHON);
	std::vector<int> shown = notices();
	ASSERT_GE(shown.size(), 2u);
	// Only the last two are compared, in order, since other awards may have been given before
	// them.
	EXPECT_EQ(
		std::vector<int>(shown.end() - 2, shown.end()), (std::vector<int>{ SK_AWARD_ENLIGHTENED, SK_AWARD_MARATHON }));
	EXPECT_EQ(p->level, 10);
}

TEST_F(Game, ScrollLevelName)
{
	start(SK_GAME_TYPE_STORY, 3);
	snprintf(sk_level[0].name, sizeof(sk_level[0].name), "THE THIRD");
	// The other slot gets a different name, so reading the wrong slot would show.
	snprintf(sk_level[1].name, sizeof(sk_level[1].name), "ANOTHER");
	sk_game_scroll_level_name();
	ASSERT_EQ(sk_game_messages.count, 1);
	EXPECT_EQ(sk_game_messages.message[0].type, SK_MESSAGE_TYPE_BANNER);
	EXPECT_STREQ(sk_game_messages.message[0].text, "THE THIRD") << "level 3 lives in slot 0";
}

TEST_F(Game, LeavingSavesProfilesAndFreesTheGame)
{
	start(SK_GAME_TYPE_CASUAL);
	// Fills the second slot as well, so leaving has two levels to let go.
	sk_load_level(&sk_level[1], 2, 0, false, false);
	// Set by hand, because the counts could be 0 already where bitmaps do not load, and the check
	// for 0 below would then show nothing.
	sk_level[0].source_count = sk_level[1].source_count = 2;
	std::string folder = std::string(play_world_enter_levels()) + "/";
	std::string file = folder + "profiles.dat";
	// Removed first, so the file read back below can only come from this exit.
	remove(file.c_str());
	ALLEGRO_PATH *saved = qvf_data_path;
	qvf_data_path = al_create_path_for_directory(folder.c_str());
	QVF_GUI *main_menu = qvf_create_gui(0, 0);
	ASSERT_NE(main_menu, nullptr);
	QVF_GUI *shown_before = sk_menu[SK_MENU_MAIN];
	// Leaving goes back to the main menu, so there has to be one to show.
	sk_menu[SK_MENU_MAIN] = main_menu;
	sk_current_menu = SK_MENU_MAIN_QUIT;
	sk_game_exit();
	EXPECT_EQ(sk_current_menu, SK_MENU_MAIN);
	// Put back before the test's menu is destroyed, so the table never names a destroyed one.
	sk_menu[SK_MENU_MAIN] = shown_before;
	qvf_destroy_gui(main_menu);
	// Read back with the program's own loader, which checks the file's form as well as its
	// contents.
	SK_PROFILES *written = sk_load_profiles(file.c_str());
	ASSERT_NE(written, nullptr) << file;
	EXPECT_EQ(written->count, 1);
	EXPECT_STREQ(written->profile[0].name, "GUEST");
	EXPECT_EQ(written->profile[0].games_played, 1);
	sk_destroy_profiles(written);
	EXPECT_EQ(p->avatar.collision, nullptr);
	for(const SK_SPRITE &sprite : sk_game.sprite)
	{
		EXPECT_EQ(sprite.collision, nullptr);
	}
	for(const SK_LEVEL &slot : sk_level)
	{
		EXPECT_EQ(slot.background, nullptr);
		EXPECT_EQ(slot.shapes_bitmap, nullptr);
		EXPECT_EQ(slot.source_count, 0);
	}
	EXPECT_EQ(sk_state, SK_STATE_TITLE);
	// The path made for this test is destroyed while the global still names it; the saved one goes
	// back right after.
	al_destroy_path(qvf_data_path);
	qvf_data_path = saved;
}

} // namespace
