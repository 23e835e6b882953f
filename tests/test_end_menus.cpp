// The end of a game and the menus around it, without a display: the PUZZLE
// tally, the best-word rule, the upload decision for the three places a game
// ends, the result events in the states after a game and on the title, where
// each menu item leads from each state, the pause procedure and window
// closing by state, the leaderboard rows (cut, padded, the player's own row)
// and the own-row search, LEADERBOARDS offline, Escape giving up a request the
// server never answers, and the states going on when a scene cannot be made.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "board.h"
#include "cinema.h"
#include "credits.h"
#include "data.h"
#include "dictionary.h"
#include "end_menus.h"
#include "front_end.h"
#include "game.h"
#include "game_over.h"
#include "leaderboard_menu.h"
#include "leaderboards.h"
#include "menu.h"
#include "menu_proc.h"
#include "message.h"
#include "options.h"
#include "player.h"
#include "profile.h"
#include "qvf/gui.h"
#include "qvf/qvf.h"
#include "qvf/qvnet.h"
#include "skimtile.h"
#include "state.h"
#include "support/front_fakes.h"
#include "support/leaderboard_server.h"
#include "tally.h"
#include "title.h"

namespace
{

// Looks text up in the loaded dictionary and returns its index. A word that is missing fails the
// running test, but EXPECT does not stop it, so the caller goes on with a negative index.
int word(const char *text)
{
	int index = sk_word_in_dictionary(sk_dictionary, text);
	EXPECT_GE(index, 0) << text;
	return index;
}

// The player's words this game, by text.
void made(const std::vector<const char *> &words)
{
	SK_PLAYER *player = &sk_game.player[0];
	// Setting the count back to zero makes each call replace the list instead of adding to it.
	// Only the indexes are filled in; points and sk_game.best_word are left for the game's own
	// code to work out.
	player->words_count = 0;
	for(const char *text : words)
		player->words[player->words_count++] = word(text);
}

// Two different words of equal points, and one worth more than both.
struct Tie
{
	int first, second, better;
};

// Searches the loaded dictionary instead of naming three words, so the test does not depend on
// what the letters are worth. A field stays -1 when nothing fits, and the caller asserts on that
// before using it.
Tie find_tie(void)
{
	Tie tie = { -1, -1, -1 };
	for(int i = 0; i + 1 < sk_dictionary->count && tie.first < 0; i++)
	{
		int points = sk_game_figure_total_points(i);
		// Each word is compared with at most the 199 words after it, which bounds the work on a
		// long list. The first pair found ends both loops: the break leaves the inner one and
		// tie.first >= 0 stops the outer one.
		for(int j = i + 1; j < i + 200 && j < sk_dictionary->count; j++)
		{
			// Pairs worth zero are passed over, because words worth nothing do not count for the
			// best word and would prove nothing about ties.
			if(sk_game_figure_total_points(j) == points && points > 0)
			{
				tie.first = i;
				tie.second = j;
				break;
			}
		}
	}
	int points = sk_game_figure_total_points(tie.first);
	for(int i = 0; i < sk_dictionary->count && tie.better < 0; i++)
	{
		if(sk_game_figure_total_points(i) > points)
			tie.better = i;
	}
	return tie;
}

// A board of downloaded rows: name, stored score and extra text.
struct Row
{
	const char *name;
	unsigned int score;
	const char *extra;
};

// Replaces the global board with a made-up one, freeing the previous board first. Everything comes
// from calloc so that qvnet_destroy_leaderboard can release it like a downloaded one. The caller
// may pass at most SK_LEADERBOARD_ROWS rows, since the copy loop writes to entry[i] without a
// check.
void set_board(const std::vector<Row> &rows)
{
	if(sk_leaderboard)
		qvnet_destroy_leaderboard(sk_leaderboard);
	QVNET_LEADERBOARD *board = (QVNET_LEADERBOARD *)calloc(1, sizeof(QVNET_LEADERBOARD));
	board->entry = (QVNET_LEADERBOARD_ENTRY **)calloc(SK_LEADERBOARD_ROWS, sizeof(*board->entry));
	// board->rows is the loop counter itself, so it ends as the number of entries allocated. The
	// number filled in is kept apart in board->entries; with three rows given, the remaining
	// entries exist but stay zeroed.
	for(board->rows = 0; board->rows < SK_LEADERBOARD_ROWS; board->rows++)
		board->entry[board->rows] = (QVNET_LEADERBOARD_ENTRY *)calloc(1, sizeof(QVNET_LEADERBOARD_ENTRY));
	board->entries = (int)rows.size();
	for(size_t i = 0; i < rows.size(); i++)
	{
		snprintf(board->entry[i]->name, QVNET_LEADERBOARD_TEXT_SIZE, "%s", rows[i].name);
		board->entry[i]->score = rows[i].score;
		snprintf(board->entry[i]->extra, QVNET_LEADERBOARD_TEXT_SIZE, "%s", rows[i].extra);
	}
	sk_leaderboard = board;
}

const QVF_GUI_ELEMENT &element(int menu, int index)
{
	return sk_menu[menu]->element[index];
}

// Triggers a menu item as a click would: it lights the item, then calls its procedure. The ASSERT
// lines return only from this helper, so after a failure here the calling test still runs on. gui
// is not used after the call, because an item such as a mode arrow can replace the contents of its
// own menu.
void activate(int menu, int index)
{
	QVF_GUI *gui = sk_menu[menu];
	ASSERT_NE(gui, nullptr);
	ASSERT_LT(index, gui->element_count);
	ASSERT_NE(gui->element[index].proc, nullptr) << gui->element[index].text;
	gui->hover_element = index;
	gui->element[index].proc(NULL, index, gui);
}

// Waits for the running worker, then hands every waiting event over.
void settle_workers(void)
{
	leaderboard_settle_workers();
	// The drained results did not pass through a state's logic, which is what lowers the counter.
	// Without this reset the next case would start with requests counted that no longer exist, and
	// its board would be ignored as an older one.
	sk_leaderboard_thread_counter = 0;
}

// Runs `logic` (with a short rest) until done holds; false on time-out.
bool run_until(std::function<void()> logic, std::function<bool()> done, double seconds = 10.0)
{
	// Each pass rests at least 5 ms, so seconds * 200 passes make up the time-out: 10.0 gives 2000
	// passes. The time spent in logic comes on top. done is asked only after logic has run, so at
	// least one tick happens even when the condition already holds.
	for(int i = 0; i < (int)(seconds * 200); i++)
	{
		logic();
		if(done())
			return true;
		al_rest(0.005);
	}
	return false;
}

// The dictionary and the event queue are shared by the whole suite, while SetUp and TearDown put
// the game's globals back around each test. A test that changes another global, such as sk_cinema,
// has to restore it itself or the next test sees it.
class EndMenus : public ::testing::Test
{
  protected:
	FAKE_HTTP fake; // a leaderboard server a test starts
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
		sk_dictionary = sk_load_dictionary(SKIMTILE_SOURCE_DIR "/data/misc/dictionary.txt");
		ASSERT_NE(sk_dictionary, nullptr);
		ASSERT_TRUE(sk_open_async_queue());
	}
	static void TearDownTestSuite()
	{
		sk_close_async_queue();
		sk_destroy_dictionary(sk_dictionary);
		sk_dictionary = NULL;
	}
	void SetUp() override
	{
		// TearDown stops the server after every test, also after those that started none, so the
		// socket has to hold an invalid number from the beginning.
		fake.socket = -1;
		front_fakes_reset();
		// Profile 0 is the GUEST, which leaves 1 and 2 for tests that need a player who can
		// upload. The row tests rely on profile 1 being named P1.
		front_fakes_profiles(3);
		front_fakes_no_input();
		qvf_gui_left_clicked = false;
		qvf_quit = false;
		memset(&sk_game, 0, sizeof(sk_game));
		// Zero is a valid dictionary index, so after the memset the game would seem to have a best
		// word already. -1 is the value for none.
		sk_game.best_word = -1;
		ASSERT_TRUE(sk_title_init());
		sk_state = SK_STATE_TITLE;
		sk_current_menu = SK_MENU_MAIN;
		sk_leaderboard_type = sk_leaderboard_mode = sk_leaderboard_style = 0;
		sk_leaderboard_spot = -1;
		// Takes away results that starting the title or an earlier test may have left in the
		// queue; otherwise they would arrive in the middle of this test.
		settle_workers();
		sk_word_messages.count = 0;
	}
	void TearDown() override
	{
		// Workers are settled first because one may still be using the server, the configuration
		// or the network library released below. Each pointer is then set to NULL, so the checks
		// here do not free it a second time after the next test.
		settle_workers();
		fake_http_stop(&fake);
		if(qvf_config)
			al_destroy_config(qvf_config);
		qvf_config = NULL;
		// The Escape test raises the time-out to 600, which would make later requests wait just as
		// long.
		qvnet_timeout = 10;
		qvnet_shutdown();
		if(sk_leaderboard)
			qvnet_destroy_leaderboard(sk_leaderboard);
		sk_leaderboard = NULL;
		if(qvf_timer)
			al_destroy_timer(qvf_timer);
		qvf_timer = NULL;
		sk_title_exit();
		front_fakes_reset();
		sk_state = SK_STATE_TITLE;
		sk_current_menu = SK_MENU_MAIN;
		qvf_quit = false;
	}
};

} // namespace

/* The tally and the best word. */

TEST_F(EndMenus, PuzzleTallyCountsUnusedTilesAndCharges100Each)
{
	// A tile counts whether it is in the hand or on the board. AB with CDEFG makes 7 tiles, a
	// charge of 700 against a score of 500, and the score stops at 0 instead of going to -200. QU
	// with Z makes 3, so 1000 becomes 700.
	struct
	{
		int mode;
		const char *hand;
		const char *letters; // on the board, the other spaces empty
		int score;
		int count; // -1: no tally in this mode
		int score_after;
	} cases[] = {
		{ SK_GAME_TYPE_PUZZLE, "AB", "CDEFG", 500, 7, 0 },
		{ SK_GAME_TYPE_PUZZLE, "", "", 500, 0, 500 },
		{ SK_GAME_TYPE_PUZZLE, "QU", "Z", 1000, 3, 700 },
		// Power-ups, destroyed spaces and Home are no unused tiles.
		{ SK_GAME_TYPE_PUZZLE, "", "A!?_0@", 250, 1, 150 },
		{ SK_GAME_TYPE_CASUAL, "AB", "CDEFG", 500, -1, 500 },
		{ SK_GAME_TYPE_GURU, "AB", "CDEFG", 500, -1, 500 },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.hand + std::string("/") + c.letters);
		memset(&sk_game, 0, sizeof(sk_game));
		sk_word_messages.count = 0;
		sk_game.mode = c.mode;
		// Fills the 7 by 7 board row by row from the text and puts a blank in the spaces after its
		// end; index 8, for instance, is row 1, column 1.
		for(int i = 0; i < 49; i++)
			sk_game.board[i / 7][i % 7].letter = i < (int)strlen(c.letters) ? c.letters[i] : ' ';
		SK_PLAYER *player = &sk_game.player[0];
		snprintf(player->word, sizeof(player->word), "%s", c.hand);
		player->word_length = (int)strlen(c.hand);
		player->score = c.score;
		sk_game_tally_score();
		EXPECT_EQ(player->score, c.score_after);
		// Outside PUZZLE the call must leave everything alone: the score, the message list and
		// also the letters still in the hand.
		if(c.count < 0)
		{
			EXPECT_EQ(sk_word_messages.count, 0);
			EXPECT_EQ(player->word_length, (int)strlen(c.hand));
			continue;
		}
		EXPECT_EQ(sk_game.leftover_tiles, c.count);
		EXPECT_EQ(player->word_length, 0);
		EXPECT_STREQ(player->word, "");
		// With nothing left over the tally still runs and empties the hand, but it shows no
		// messages.
		if(c.count == 0)
		{
			EXPECT_EQ(sk_word_messages.count, 0);
			continue;
		}
		// The penalty message quotes the full charge, even where the score could not cover it: the
		// first case shows 700 although only 500 points were there to lose.
		ASSERT_EQ(sk_word_messages.count, 2);
		EXPECT_EQ(sk_word_messages.message[0].type, SK_MESSAGE_TYPE_WORD);
		EXPECT_EQ(std::string(sk_word_messages.message[0].text), "Unused Tiles: " + std::to_string(c.count));
		EXPECT_EQ(sk_word_messages.message[1].type, SK_MESSAGE_TYPE_POINTS);
		EXPECT_EQ(std::string(sk_word_messages.message[1].text), "Penalty: " + std::to_string(c.count * 100));
	}
}

TEST_F(EndMenus, BestWordFirstOfEqualsAndOnlyAStrictGainReplacesTheStoredOne)
{
	Tie tie = find_tie();
	ASSERT_GE(tie.first, 0);
	ASSERT_GE(tie.better, 0);
	int huge = sk_dictionary->count + 5; // a damaged profile's index
	struct
	{
		const char *what;
		std::vector<int> words;
		int stored;
		int game_best;
		int stored_after;
		// Whether the profile should be marked as having a best word still to upload; this has to
		// go together with a change of the stored word.
		bool pending;
	} cases[] = {
		{ "no word made", {}, -1, -1, -1, false },
		{ "no word made keeps the stored one", {}, tie.better, -1, tie.better, false },
		{ "first of equals", { tie.first, tie.second }, -1, tie.first, tie.first, true },
		{ "first of equals, other order", { tie.second, tie.first }, -1, tie.second, tie.second, true },
		{ "a better word later wins", { tie.first, tie.better, tie.second }, -1, tie.better, tie.better, true },
		{ "a tie with the stored word changes nothing", { tie.second }, tie.first, tie.second, tie.first, false },
		{ "a weaker word changes nothing", { tie.first }, tie.better, tie.first, tie.better, false },
		{ "a stronger word replaces it", { tie.better }, tie.first, tie.better, tie.better, true },
		{ "a stored index outside the list is replaced", { tie.first }, huge, tie.first, tie.first, true },
		{ "words worth nothing do not count", { huge, -3 }, -1, -1, -1, false },
	};
	for(int mode = 0; mode < 4; mode++)
	{
		// Indexed by the mode number, so the order must stay STORY, CASUAL, PUZZLE, GURU.
		static const int bit[4] = { SK_PROFILE_FLAG_WORD_STORY, SK_PROFILE_FLAG_WORD_CASUAL,
			SK_PROFILE_FLAG_WORD_PUZZLE, SK_PROFILE_FLAG_WORD_GURU };
		for(const auto &c : cases)
		{
			SCOPED_TRACE(std::string(c.what) + " in mode " + std::to_string(mode));
			memset(&sk_game, 0, sizeof(sk_game));
			sk_game.mode = mode;
			sk_game.player[0].profile = 1;
			for(int w : c.words)
				sk_game.player[0].words[sk_game.player[0].words_count++] = w;
			SK_PROFILE *profile = &front_profiles.profile[1];
			profile->best_word[mode] = c.stored;
			// Starting from no flags and comparing the whole value afterwards also shows that no
			// other mode's bit was set by mistake.
			profile->flags = 0;
			sk_game_update_best_flags();
			EXPECT_EQ(sk_game.best_word, c.game_best);
			EXPECT_EQ(profile->best_word[mode], c.stored_after);
			EXPECT_EQ(profile->flags, c.pending ? bit[mode] : 0);
			// The upload sends the same word the profile keeps.
			EXPECT_EQ(sk_get_best_word(), c.game_best);
		}
	}
}

/* The upload decision. */

TEST_F(EndMenus, UploadDecisionByProfileOptionAndWordsMade)
{
	// The three possible outcomes. They also index the state and menu arrays of each place below,
	// so their order has to match the order in those arrays.
	enum
	{
		PLAIN,
		ASK,
		UPLOAD
	};
	struct
	{
		int profile;
		int option;
		bool words;
		int outcome;
	} rows[] = {
		{ 0, SK_UPLOAD_AUTO, true, PLAIN }, // the GUEST never uploads
		{ 0, SK_UPLOAD_ASK, true, PLAIN },
		{ 1, SK_UPLOAD_AUTO, true, UPLOAD },
		{ 1, SK_UPLOAD_ASK, true, ASK },
		{ 1, SK_UPLOAD_MANUAL, true, PLAIN },
		{ 1, SK_UPLOAD_AUTO, false, PLAIN }, // no word made: as MANUAL
		{ 2, SK_UPLOAD_ASK, false, PLAIN },
	};
	// What each outcome looks like where a game ends. Every place is combined with every row
	// above, 4 times 7 cases. Only the lost STORY game has a waiting state of its own; the other
	// places stay in SK_STATE_GAME_DONE while the upload runs.
	struct
	{
		int place;
		int mode;
		int state[3]; // PLAIN, ASK, UPLOAD
		int menu[3];
	} places[] = {
		{ SK_UPLOAD_CHOICE_LOST, SK_GAME_TYPE_STORY,
			{ SK_STATE_GAME_OVER, SK_STATE_GAME_OVER, SK_STATE_GAME_OVER_WAIT },
			{ SK_MENU_GAME_OVER, SK_MENU_UPLOAD, SK_MENU_LEADERBOARDS } },
		{ SK_UPLOAD_CHOICE_WON, SK_GAME_TYPE_STORY, { SK_STATE_TITLE, SK_STATE_GAME_DONE, SK_STATE_GAME_DONE },
			{ SK_MENU_MAIN, SK_MENU_UPLOAD, SK_MENU_LEADERBOARDS } },
		{ SK_UPLOAD_CHOICE_TALLY, SK_GAME_TYPE_CASUAL, { SK_STATE_GAME_DONE, SK_STATE_GAME_DONE, SK_STATE_GAME_DONE },
			{ SK_MENU_GAME_DONE, SK_MENU_UPLOAD, SK_MENU_LEADERBOARDS } },
		{ SK_UPLOAD_CHOICE_TALLY, SK_GAME_TYPE_GURU, { SK_STATE_GAME_DONE, SK_STATE_GAME_DONE, SK_STATE_GAME_DONE },
			{ SK_MENU_GAME_DONE, SK_MENU_UPLOAD, SK_MENU_LEADERBOARDS } },
	};
	for(const auto &p : places)
	{
		for(const auto &r : rows)
		{
			SCOPED_TRACE("place " + std::to_string(p.place) + " mode " + std::to_string(p.mode) + " profile "
				+ std::to_string(r.profile) + " option " + std::to_string(r.option) + (r.words ? " words" : ""));
			settle_workers();
			// A fade left over from the previous case would satisfy the sk_fading check for the
			// won story without the choice having started one.
			sk_stop_fade();
			memset(&sk_game, 0, sizeof(sk_game));
			sk_game.mode = p.mode;
			sk_game.player[0].profile = r.profile;
			sk_game.player[0].score = 1234;
			if(r.words)
				made({ "ZEBRA" });
			sk_option[SK_OPTION_UPLOAD_SCORES] = r.option;
			// Puts the game in the state from which this place is reached, so an unchanged state
			// cannot pass for the expected one by accident, except where no such change is
			// expected.
			sk_state = p.place == SK_UPLOAD_CHOICE_LOST ? SK_STATE_GAME
				: p.place == SK_UPLOAD_CHOICE_WON       ? SK_STATE_GAME_WIN
														: SK_STATE_GAME_TALLY;
			sk_current_menu = SK_MENU_MAIN;
			sk_game_upload_choice(p.place);
			EXPECT_EQ(sk_state, p.state[r.outcome]);
			EXPECT_EQ(sk_current_menu, p.menu[r.outcome]);
			// One outstanding worker means that the upload has started; the other two outcomes
			// must not send anything on their own.
			EXPECT_EQ(sk_leaderboard_thread_counter, r.outcome == UPLOAD ? 1 : 0);
			if(p.place == SK_UPLOAD_CHOICE_WON)
			{
				EXPECT_TRUE(sk_fading) << "the won story fades in from black";
			}
			if(r.outcome != UPLOAD)
				continue;
			EXPECT_EQ(sk_leaderboard_type, 0);
			EXPECT_EQ(sk_leaderboard_style, 1);
			EXPECT_EQ(sk_leaderboard_mode, p.mode);
			// The placeholder board waits for the result.
			EXPECT_STREQ(element(SK_MENU_LEADERBOARDS, 2).text, "...");
			// Two headings and ten rows come before index 12, which is where DONE stands on a
			// finished board without arrows. While the result is awaited the text there is empty.
			EXPECT_STREQ(element(SK_MENU_LEADERBOARDS, 12).text, "");
			// Offline the upload fails at once: SCORE UPLOAD FAILED.
			int state = sk_state;
			ASSERT_TRUE(run_until(
				[&]
				{
					// After CASUAL and GURU the events are taken directly with the state to stay
					// in, while STORY goes through the logic of the current state. The choice
					// rests on the state saved before the wait, so it stays the same even if
					// sk_state changes meanwhile.
					if(state == SK_STATE_GAME_DONE && p.mode != SK_GAME_TYPE_STORY)
						sk_game_take_result_events(SK_STATE_GAME_DONE);
					else
						sk_state_logic(sk_state);
				},
				[] { return sk_current_menu == SK_MENU_UPLOAD_FAILED; }));
			EXPECT_EQ(sk_leaderboard_thread_counter, 0);
		}
	}
}

TEST_F(EndMenus, LostStoryPlaysTheGameOverSceneAndTheTimerRunsAgain)
{
	// The fixture makes no timer, so this test brings its own to see that it is running once
	// sk_game_end_story returns. TearDown destroys it.
	qvf_timer = al_create_timer(1.0 / 60.0);
	ASSERT_NE(qvf_timer, nullptr);
	for(bool won : { false, true })
	{
		SCOPED_TRACE(won ? "won" : "lost");
		memset(&sk_game, 0, sizeof(sk_game));
		sk_game.mode = SK_GAME_TYPE_STORY;
		sk_game.player[0].profile = 1;
		// The player stands on the letter in the middle, so the test can see both effects of the
		// ending on the board: the player flies off and the space underneath becomes empty.
		sk_game.player[0].x = sk_game.player[0].y = 3;
		sk_game.board[3][3].letter = 'A';
		sk_game.story_won = won;
		made({ "ZEBRA" });
		sk_option[SK_OPTION_UPLOAD_SCORES] = SK_UPLOAD_MANUAL;
		sk_state = SK_STATE_GAME;
		al_start_timer(qvf_timer);
		sk_game_end_story();
		EXPECT_TRUE(al_get_timer_started(qvf_timer));
		EXPECT_EQ(sk_game.player[0].move_state, SK_PLAYER_STATE_FLY_OFF);
		EXPECT_EQ(sk_game.board[3][3].letter, ' ');
		ASSERT_NE(sk_cinema, nullptr) << "the scene from the data tree";
		EXPECT_EQ(sk_state, won ? SK_STATE_GAME_WIN : SK_STATE_GAME_OVER);
		// A won story has only begun its ending here. The best word and the upload choice come
		// after the ending has faded out, so neither is checked in this pass.
		if(won)
		{
			EXPECT_EQ(sk_ending_state, 0);
			continue;
		}
		EXPECT_EQ(sk_current_menu, SK_MENU_GAME_OVER);
		EXPECT_EQ(sk_game.best_word, word("ZEBRA"));
	}
	// TearDown does not touch sk_cinema by name, and StatesGoOnWithoutAScene asserts that it is
	// null, so the last scene is released here.
	sk_destroy_cinema(sk_cinema);
	sk_cinema = NULL;
}

/* Result events. */

TEST_F(EndMenus, ResultEventsInTheStatesAfterAGame)
{
	struct
	{
		const char *what;
		int type;
		// This is the counter as the event finds it, already lowered for the request that has just
		// ended. A value of 1 therefore means that a newer request is still on its way, and a
		// board arriving now is out of date.
		int counter; // workers still outstanding after this event
		int state;   // 3, 7 or 17
		int menu;
		int state_after;
		int workers; // started by the event
	} cases[] = {
		{ "upload done: the board is fetched", (int)SK_EVENT_UPLOAD_SUCCESS, 0, SK_STATE_GAME_OVER_WAIT,
			SK_MENU_LEADERBOARDS, SK_STATE_GAME_OVER_WAIT, 1 },
		{ "upload done after the game", (int)SK_EVENT_UPLOAD_SUCCESS, 0, SK_STATE_GAME_DONE, SK_MENU_LEADERBOARDS,
			SK_STATE_GAME_DONE, 1 },
		{ "partial upload", (int)SK_EVENT_UPLOAD_PARTIAL, 0, SK_STATE_GAME_OVER_WAIT, SK_MENU_UPLOAD_FAILED,
			SK_STATE_GAME_OVER_WAIT, 0 },
		{ "failed upload", (int)SK_EVENT_UPLOAD_FAIL, 0, SK_STATE_GAME_DONE, SK_MENU_UPLOAD_FAILED, SK_STATE_GAME_DONE,
			0 },
		{ "board in: state 7 back to 3", (int)SK_EVENT_DOWNLOAD_SUCCESS, 0, SK_STATE_GAME_OVER_WAIT,
			SK_MENU_LEADERBOARDS, SK_STATE_GAME_OVER, 0 },
		{ "board in after the game", (int)SK_EVENT_DOWNLOAD_SUCCESS, 0, SK_STATE_GAME_DONE, SK_MENU_LEADERBOARDS,
			SK_STATE_GAME_DONE, 0 },
		{ "an older board while a newer one comes", (int)SK_EVENT_DOWNLOAD_SUCCESS, 1, SK_STATE_GAME_OVER_WAIT,
			SK_MENU_LEADERBOARDS, SK_STATE_GAME_OVER_WAIT, 0 },
		{ "failed download", (int)SK_EVENT_DOWNLOAD_FAIL, 0, SK_STATE_GAME_OVER, SK_MENU_DOWNLOAD_FAILED,
			SK_STATE_GAME_OVER, 0 },
		{ "another event", 1234, 0, SK_STATE_GAME_DONE, SK_MENU_LEADERBOARDS, SK_STATE_GAME_DONE, 0 },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		settle_workers();
		sk_game.mode = c.state == SK_STATE_GAME_DONE ? SK_GAME_TYPE_CASUAL : SK_GAME_TYPE_STORY;
		sk_game.player[0].profile = 1;
		sk_game.player[0].score = 42;
		sk_leaderboard_style = 1;
		sk_leaderboard_mode = sk_game.mode;
		// The single row has the name and score of the player in profile 1, so when the board is
		// shown the search has to find it at position 0.
		set_board({ { "P1", sk_encode_leaderboard_score(42), "" } });
		// The placeholder is put up although a full board is already in memory. Whether the event
		// replaced it can then be read from the menu's text.
		ASSERT_TRUE(sk_create_leaderboard_load_menu(sk_leaderboard_mode, 0));
		ASSERT_TRUE(sk_select_menu(SK_MENU_LEADERBOARDS));
		sk_state = c.state;
		sk_leaderboard_thread_counter = c.counter;
		// This handles one event directly and does not lower the counter, unlike the calls that
		// read the queue. The second argument is the state to settle in, which is
		// SK_STATE_GAME_OVER for the waiting state too.
		sk_game_take_result_event(c.type, c.state == SK_STATE_GAME_DONE ? SK_STATE_GAME_DONE : SK_STATE_GAME_OVER);
		EXPECT_EQ(sk_current_menu, c.menu);
		EXPECT_EQ(sk_state, c.state_after);
		EXPECT_EQ(sk_leaderboard_thread_counter, c.counter + c.workers);
		// Only the newest download shows the board. Style 1 has no mode arrows, so a finished
		// board has its headings at 0 and 1 and the type arrow at 2, while the placeholder has its
		// first row of dots there.
		bool board = c.type == (int)SK_EVENT_DOWNLOAD_SUCCESS && c.counter == 0;
		// The board replaces the placeholder, with the player's row found.
		EXPECT_STREQ(element(SK_MENU_LEADERBOARDS, 2).text, board ? "<" : "...");
		if(board)
		{
			EXPECT_EQ(sk_leaderboard_spot, 0);
		}
	}
}

TEST_F(EndMenus, ResultEventsFromTheQueueInTheGameOverStates)
{
	// A real offline worker: the download fails at once and the game over
	// shows it, lowering the counter through the leaderboard module.
	sk_game.mode = SK_GAME_TYPE_STORY;
	sk_state = SK_STATE_GAME_OVER;
	sk_leaderboard_mode = 0;
	ASSERT_TRUE(sk_download_scores());
	// The counter goes up when the request starts, and only the logic run below brings it down.
	// The check therefore does not depend on how quickly the worker fails.
	EXPECT_EQ(sk_leaderboard_thread_counter, 1);
	ASSERT_TRUE(run_until(sk_game_over_logic, [] { return sk_current_menu == SK_MENU_DOWNLOAD_FAILED; }));
	EXPECT_EQ(sk_leaderboard_thread_counter, 0);
	// CANCEL goes back to the game-over menu.
	activate(SK_MENU_DOWNLOAD_FAILED, 2);
	EXPECT_EQ(sk_current_menu, SK_MENU_GAME_OVER);
	EXPECT_EQ(sk_state, SK_STATE_GAME_OVER);
}

TEST_F(EndMenus, LeaderboardsFromTheGameMenuOfflineFailsQuicklyAndCancelReturns)
{
	ASSERT_TRUE(sk_select_menu(SK_MENU_GAME));
	EXPECT_STREQ(element(SK_MENU_GAME, 2).text, "LEADERBOARDS");
	activate(SK_MENU_GAME, 2);
	EXPECT_EQ(sk_current_menu, SK_MENU_LEADERBOARDS);
	EXPECT_STREQ(element(SK_MENU_LEADERBOARDS, 0).text, "STORY MODE");
	EXPECT_STREQ(element(SK_MENU_LEADERBOARDS, 1).text, "HIGH SCORE");
	EXPECT_EQ(sk_leaderboard_style, 0);
	// Counts the logic calls themselves. run_until would allow 400 of them in its 2 seconds; the
	// check below is stricter and accepts fewer than 60.
	int ticks = 0;
	ASSERT_TRUE(run_until(
		[&]
		{
			sk_title_logic();
			ticks++;
		},
		[] { return sk_current_menu == SK_MENU_DOWNLOAD_FAILED; }, 2.0));
	EXPECT_LT(ticks, 60) << "within a second of ticks";
	EXPECT_STREQ(element(SK_MENU_DOWNLOAD_FAILED, 0).text, "DOWNLOAD FAILED");
	activate(SK_MENU_DOWNLOAD_FAILED, 2);
	EXPECT_EQ(sk_current_menu, SK_MENU_GAME);
	EXPECT_EQ(sk_state, SK_STATE_TITLE);
}

TEST_F(EndMenus, ResultEventsOnTheTitle)
{
	struct
	{
		int type;
		int counter;
		int menu;
	} cases[] = {
		{ (int)SK_EVENT_UPLOAD_FAIL, 0, SK_MENU_UPLOAD_FAILED },
		{ (int)SK_EVENT_UPLOAD_PARTIAL, 0, SK_MENU_UPLOAD_FAILED },
		{ (int)SK_EVENT_DOWNLOAD_FAIL, 0, SK_MENU_DOWNLOAD_FAILED },
		{ (int)SK_EVENT_DOWNLOAD_SUCCESS, 0, SK_MENU_LEADERBOARDS },
		// Two downloads answered: only the one that brings the counter to 0.
		{ (int)SK_EVENT_DOWNLOAD_SUCCESS, 1, SK_MENU_GAME },
		// A game's late upload result (not a profile-wide upload) starts nothing.
		{ (int)SK_EVENT_UPLOAD_SUCCESS, 0, SK_MENU_GAME },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.type);
		settle_workers();
		set_board({ { "SOMEONE", sk_encode_leaderboard_score(7), "" } });
		ASSERT_TRUE(sk_create_leaderboard_load_menu(0, 0));
		// The placeholder has been built but is not the menu shown. If the current menu is still
		// SK_MENU_GAME afterwards, the event changed nothing on the screen.
		sk_select_menu(SK_MENU_GAME);
		sk_leaderboard_mode = 0;
		sk_game.mode = SK_GAME_TYPE_CASUAL;
		// One more than the expected result, because the event goes through the queue here and the
		// title's logic lowers the counter before it decides. Starting from 2, the first board to
		// arrive leaves 1 and is not shown.
		sk_leaderboard_thread_counter = c.counter + 1;
		ALLEGRO_EVENT event;
		memset(&event, 0, sizeof(event));
		event.user.type = (ALLEGRO_EVENT_TYPE)c.type;
		// Allegro copies the event into the queue, so a local variable is enough, and no
		// destructor is needed. The call returns false when no queue listens to the source, so the
		// assertion also proves that sk_async_queue receives it.
		ASSERT_TRUE(al_emit_user_event(&sk_async_source, &event, NULL));
		sk_title_logic();
		EXPECT_EQ(sk_leaderboard_thread_counter, c.counter);
		EXPECT_EQ(sk_current_menu, c.menu);
		EXPECT_EQ(sk_game.mode, SK_GAME_TYPE_CASUAL) << "no next mode was started";
		// The board kept its arrows and rows (style 0: mode arrows too).
		if(c.menu == SK_MENU_LEADERBOARDS)
		{
			// The placeholder has its second heading at index 1, so an arrow there means that the
			// finished board is showing.
			EXPECT_STREQ(element(SK_MENU_LEADERBOARDS, 1).text, "<");
		}
	}
}

TEST_F(EndMenus, EscapeGivesUpARequestTheServerNeverAnswersAndGoesWhereCancelGoes)
{
	// The server takes every request and never answers, and the client would
	// wait for it far longer than this test does.
	ASSERT_TRUE(qvnet_initialize());
	ASSERT_TRUE(fake_http_start(&fake, FAKE_HTTP_SILENT, 200, ""));
	qvf_config = al_create_config();
	al_set_config_value(qvf_config, SK_LEADERBOARD_SETTINGS_SECTION, SK_LEADERBOARD_SETTINGS_KEY, fake.base.c_str());
	// Far more than the 20-second limits used below, so a wait that ends in time was ended by the
	// key and not by the network time-out.
	qvnet_timeout = 600;
	if(sk_cinema)
		sk_destroy_cinema(sk_cinema);
	sk_cinema = NULL;
	// How the request is started: through the menu item, through the game's upload, or by setting
	// up by hand what a finished upload would have led to.
	enum
	{
		BROWSE, // LEADERBOARDS on the game menu
		UPLOAD, // the game's own scores
		BOARD   // the board after the game's upload
	};
	struct
	{
		const char *what;
		int start;
		int mode, state, key;
		int menu_after, state_after;
	} cases[] = {
		{ "browsing from the title", BROWSE, 0, SK_STATE_TITLE, ALLEGRO_KEY_ESCAPE, SK_MENU_GAME, SK_STATE_TITLE },
		{ "browsing, Back", BROWSE, 0, SK_STATE_TITLE, ALLEGRO_KEY_BACK, SK_MENU_GAME, SK_STATE_TITLE },
		{ "a lost STORY game's upload", UPLOAD, SK_GAME_TYPE_STORY, SK_STATE_GAME_OVER_WAIT, ALLEGRO_KEY_ESCAPE,
			SK_MENU_GAME_OVER, SK_STATE_GAME_OVER },
		{ "a lost STORY game's board", BOARD, SK_GAME_TYPE_STORY, SK_STATE_GAME_OVER_WAIT, ALLEGRO_KEY_BACK,
			SK_MENU_GAME_OVER, SK_STATE_GAME_OVER },
		{ "the upload after the STORY ending", UPLOAD, SK_GAME_TYPE_STORY, SK_STATE_GAME_DONE, ALLEGRO_KEY_ESCAPE,
			SK_MENU_MAIN, SK_STATE_TITLE },
	};
	const int pending = SK_PROFILE_FLAG_SCORE_STORY | SK_PROFILE_FLAG_WORD_STORY;
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		settle_workers();
		memset(&sk_game, 0, sizeof(sk_game));
		sk_game.mode = c.mode;
		sk_game.player[0].profile = 1;
		sk_game.player[0].score = 900;
		made({ "ZEBRA" });
		front_profiles.profile[1].flags = pending;
		sk_state = c.state;
		// The server remembers the requests of all earlier cases, so each case compares with the
		// count at its own start.
		size_t sent = fake_http_targets(&fake).size();
		if(c.start == BROWSE)
		{
			ASSERT_TRUE(sk_select_menu(SK_MENU_GAME));
			activate(SK_MENU_GAME, 2);
		}
		else if(c.start == UPLOAD)
			sk_game_upload_own_scores();
		else
		{
			sk_leaderboard_type = 0;
			sk_leaderboard_style = 1;
			sk_leaderboard_mode = c.mode;
			ASSERT_TRUE(sk_create_leaderboard_load_menu(c.mode, 0));
			ASSERT_TRUE(sk_select_menu(SK_MENU_LEADERBOARDS));
			ASSERT_TRUE(sk_download_scores());
		}
		ASSERT_EQ(sk_current_menu, SK_MENU_LEADERBOARDS) << "the placeholder";
		auto logic = [] { sk_state_logic(sk_state); };
		// The key is pressed only once the server has the request. Pressing it earlier could
		// cancel the worker before it sent anything, and the case of a request under way would go
		// untested.
		ASSERT_TRUE(run_until(
			logic, [&] { return fake_http_targets(&fake).size() > sent; }, 20))
			<< "the request never reached the server";

		qvf_key[c.key] = true;
		ASSERT_TRUE(run_until(
			logic, [] { return sk_current_menu != SK_MENU_LEADERBOARDS; }, 20))
			<< "the key never ended the wait";
		EXPECT_FALSE(qvf_key[c.key]);
		EXPECT_EQ(sk_current_menu, c.menu_after);
		EXPECT_EQ(sk_state, c.state_after);
		// The given-up request's result comes and changes nothing shown.
		ASSERT_TRUE(run_until(
			logic, [] { return sk_leaderboard_thread_counter == 0; }, 20))
			<< "the cancelled worker's result never came";
		// A few more ticks after the counter has reached zero give a late reaction the chance to
		// show itself, such as a failure menu opening over the one the player has returned to.
		for(int i = 0; i < 10; i++)
			logic();
		EXPECT_EQ(sk_current_menu, c.menu_after);
		EXPECT_EQ(sk_state, c.state_after);
		// Exactly one request for the whole case. An upload that was given up must not go on to
		// the best word or fetch the board afterwards.
		EXPECT_EQ(fake_http_targets(&fake).size(), sent + 1) << "nothing was sent after the cancel";
		EXPECT_EQ(front_profiles.profile[1].flags, pending) << "what was not sent is still owed";
	}
}

/* Where the items lead. */

TEST_F(EndMenus, MenuItemsLeadByState)
{
	struct
	{
		const char *what;
		// An item of -1 stands for the last one in the menu, which is DONE on a leaderboard. Its
		// index is not written out because it depends on which arrows the board has.
		int menu, item;
		int state, mode;
		int menu_after, state_after;
	} cases[] = {
		{ "DONE on the title", SK_MENU_LEADERBOARDS, -1, SK_STATE_TITLE, 0, SK_MENU_GAME, SK_STATE_TITLE },
		{ "DONE after CASUAL", SK_MENU_LEADERBOARDS, -1, SK_STATE_GAME_DONE, 1, SK_MENU_GAME_DONE, SK_STATE_GAME_DONE },
		{ "DONE after a STORY game over", SK_MENU_LEADERBOARDS, -1, SK_STATE_GAME_OVER, 0, SK_MENU_GAME_OVER,
			SK_STATE_GAME_OVER },
		{ "DONE after the STORY ending", SK_MENU_LEADERBOARDS, -1, SK_STATE_GAME_DONE, 0, SK_MENU_MAIN,
			SK_STATE_TITLE },
		{ "upload CANCEL on the title", SK_MENU_UPLOAD_FAILED, 2, SK_STATE_TITLE, 0, SK_MENU_GAME, SK_STATE_TITLE },
		{ "upload CANCEL after PUZZLE", SK_MENU_UPLOAD_FAILED, 2, SK_STATE_GAME_DONE, 2, SK_MENU_GAME_DONE,
			SK_STATE_GAME_DONE },
		{ "upload CANCEL in a STORY game over", SK_MENU_UPLOAD_FAILED, 2, SK_STATE_GAME_OVER_WAIT, 0, SK_MENU_GAME_OVER,
			SK_STATE_GAME_OVER },
		{ "upload CANCEL after the STORY ending", SK_MENU_UPLOAD_FAILED, 2, SK_STATE_GAME_DONE, 0, SK_MENU_MAIN,
			SK_STATE_TITLE },
		{ "download CANCEL on the title", SK_MENU_DOWNLOAD_FAILED, 2, SK_STATE_TITLE, 0, SK_MENU_GAME, SK_STATE_TITLE },
		{ "download CANCEL after GURU", SK_MENU_DOWNLOAD_FAILED, 2, SK_STATE_GAME_DONE, 3, SK_MENU_GAME_DONE,
			SK_STATE_GAME_DONE },
		{ "download CANCEL in a STORY game over", SK_MENU_DOWNLOAD_FAILED, 2, SK_STATE_GAME_OVER, 0, SK_MENU_GAME_OVER,
			SK_STATE_GAME_OVER },
		{ "download CANCEL after the STORY ending", SK_MENU_DOWNLOAD_FAILED, 2, SK_STATE_GAME_DONE, 0, SK_MENU_MAIN,
			SK_STATE_TITLE },
		{ "NO after CASUAL", SK_MENU_UPLOAD, 2, SK_STATE_GAME_DONE, 1, SK_MENU_GAME_DONE, SK_STATE_GAME_DONE },
		{ "NO after the STORY ending", SK_MENU_UPLOAD, 2, SK_STATE_GAME_DONE, 0, SK_MENU_MAIN, SK_STATE_TITLE },
		{ "NO after a STORY game over", SK_MENU_UPLOAD, 2, SK_STATE_GAME_OVER, 0, SK_MENU_GAME_OVER,
			SK_STATE_GAME_OVER },
		{ "YES after CASUAL", SK_MENU_UPLOAD, 1, SK_STATE_GAME_DONE, 1, SK_MENU_LEADERBOARDS, SK_STATE_GAME_DONE },
		{ "YES after a STORY game over", SK_MENU_UPLOAD, 1, SK_STATE_GAME_OVER, 0, SK_MENU_LEADERBOARDS,
			SK_STATE_GAME_OVER_WAIT },
		{ "YES after the STORY ending", SK_MENU_UPLOAD, 1, SK_STATE_GAME_DONE, 0, SK_MENU_LEADERBOARDS,
			SK_STATE_GAME_DONE },
		{ "upload RETRY in a game", SK_MENU_UPLOAD_FAILED, 1, SK_STATE_GAME_DONE, 1, SK_MENU_LEADERBOARDS,
			SK_STATE_GAME_DONE },
		{ "download RETRY on the title", SK_MENU_DOWNLOAD_FAILED, 1, SK_STATE_TITLE, 0, SK_MENU_LEADERBOARDS,
			SK_STATE_TITLE },
		{ "GIVE UP", SK_MENU_GAME_OVER, 2, SK_STATE_GAME_OVER, 0, SK_MENU_GAME_OVER, SK_STATE_GAME_QUIT },
		{ "RETRY", SK_MENU_GAME_OVER, 1, SK_STATE_GAME_OVER, 0, SK_MENU_GAME_OVER, SK_STATE_GAME_INTRO },
		{ "QUIT GAME in the STORY pause", SK_MENU_GAME_PAUSED, 1, SK_STATE_GAME_PAUSED, 0, SK_MENU_GAME_PAUSED,
			SK_STATE_GAME_QUIT },
		{ "CONTINUE in the STORY pause", SK_MENU_GAME_PAUSED, 2, SK_STATE_GAME_PAUSED, 0, SK_MENU_GAME_PAUSED,
			SK_STATE_GAME_CONTINUE },
		{ "EXIT TO OS in a STORY game", SK_MENU_GAME_PAUSED_EXIT, 1, SK_STATE_GAME_PAUSED, 0, SK_MENU_GAME_PAUSED_EXIT,
			SK_STATE_GAME_EXIT },
		{ "EXIT TO OS in CASUAL", SK_MENU_GAME_PAUSED_EXIT, 1, SK_STATE_GAME_PAUSED_2, 1, SK_MENU_GAME_PAUSED_EXIT,
			SK_STATE_GAME_EXIT },
		{ "EXIT TO OS over a scene", SK_MENU_GAME_PAUSED_EXIT, 1, SK_STATE_OVERLAY_MENU, 0, SK_MENU_GAME_PAUSED_EXIT,
			SK_STATE_TITLE_EXIT },
		{ "KEEP PLAYING in CASUAL", SK_MENU_GAME_PAUSED_EXIT, 2, SK_STATE_GAME_PAUSED_2, 1, SK_MENU_GAME_PAUSED_EXIT,
			SK_STATE_GAME },
		{ "KEEP PLAYING over a scene", SK_MENU_GAME_PAUSED_EXIT, 2, SK_STATE_OVERLAY_MENU, 0, SK_MENU_GAME_PAUSED_EXIT,
			SK_STATE_GAME_INTRO },
		{ "QUIT after CASUAL", SK_MENU_GAME_DONE, 1, SK_STATE_GAME_DONE, 1, SK_MENU_MAIN, SK_STATE_GAME_QUIT },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		settle_workers();
		sk_stop_fade();
		memset(&sk_game, 0, sizeof(sk_game));
		sk_game.mode = c.mode;
		sk_game.player[0].profile = 1;
		made({ "ZEBRA" });
		sk_state = c.state;
		// The ways back get different values so that the result shows which one was followed: KEEP
		// PLAYING over a scene must give the intro from sk_pause_state, while from frozen play it
		// must give SK_STATE_GAME.
		sk_pause_state = SK_STATE_GAME_INTRO;
		sk_overlay_state = SK_STATE_GAME;
		sk_exit_state = SK_STATE_GAME;
		sk_leaderboard_style = 1;
		set_board({});
		ASSERT_TRUE(sk_create_leaderboard_menu(c.mode < 4 ? c.mode : 0, 0));
		ASSERT_TRUE(sk_select_menu(c.menu));
		int item = c.item;
		// With style 1 the board has 2 headings, 2 type arrows, 10 rows and DONE, 15 elements in
		// all, so this gives 14.
		if(item < 0)
			item = sk_menu[c.menu]->element_count - 1; // DONE
		activate(c.menu, item);
		EXPECT_EQ(sk_current_menu, c.menu_after);
		EXPECT_EQ(sk_state, c.state_after);
		// The states that leave a game or the program are entered at once, and the picture goes
		// dark while they run. Entering one without starting the fade would be an error even
		// though the state is right.
		bool fades = c.state_after == SK_STATE_GAME_QUIT || c.state_after == SK_STATE_GAME_EXIT
			|| c.state_after == SK_STATE_TITLE_EXIT;
		if(fades)
		{
			EXPECT_TRUE(sk_fading) << "to black";
		}
	}
}

TEST_F(EndMenus, PauseProcedureByModeAndState)
{
	// STORY has a pause scene and menu of its own, but only in plain play; during its tutorial it
	// pauses like the other modes. The SCENE mode goes to the overlay state instead, which returns
	// through sk_pause_state.
	struct
	{
		int mode, state;
		int state_after, menu_after;
		bool scene;
	} cases[] = {
		{ SK_GAME_TYPE_CASUAL, SK_STATE_GAME, SK_STATE_GAME_PAUSED_2, SK_MENU_OVERLAY_PAUSED, false },
		{ SK_GAME_TYPE_PUZZLE, SK_STATE_GAME_TUTORIAL, SK_STATE_GAME_PAUSED_2, SK_MENU_OVERLAY_PAUSED, false },
		{ SK_GAME_TYPE_MUSIC, SK_STATE_GAME_MUSIC, SK_STATE_OVERLAY_MENU, SK_MENU_OVERLAY_PAUSED, false },
		{ SK_GAME_TYPE_STORY, SK_STATE_GAME_TUTORIAL, SK_STATE_GAME_PAUSED_2, SK_MENU_OVERLAY_PAUSED, false },
		{ SK_GAME_TYPE_STORY, SK_STATE_GAME, SK_STATE_GAME_PAUSED, SK_MENU_GAME_PAUSED, true },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.state));
		// A scene from the case before would make the check for a new one pass without any being
		// created.
		if(sk_cinema)
			sk_destroy_cinema(sk_cinema);
		sk_cinema = NULL;
		sk_game.mode = c.mode;
		sk_state = c.state;
		sk_game.player[0].latch = false;
		sk_menu[SK_MENU_OVERLAY]->hover_element = 0;
		activate(SK_MENU_OVERLAY, 0);
		EXPECT_EQ(sk_state, c.state_after);
		EXPECT_EQ(sk_current_menu, c.menu_after);
		EXPECT_EQ(sk_overlay_state, c.state);
		EXPECT_TRUE(sk_game.player[0].latch);
		EXPECT_EQ(sk_menu[SK_MENU_OVERLAY]->hover_element, -1);
		EXPECT_EQ(sk_cinema != nullptr, c.scene);
		if(c.state_after == SK_STATE_OVERLAY_MENU)
		{
			EXPECT_EQ(sk_pause_state, c.state);
		}
	}
}

TEST_F(EndMenus, ClosingTheWindowByState)
{
	// Closing the window has four outcomes. A state with a menu asks REALLY QUIT? where it is, and
	// a running game or scene is stopped first and offers KEEP PLAYING. A game on its way to the
	// title ignores the request, and a state already leaving the program sets qvf_quit at once.
	struct
	{
		int state, mode;
		int state_after, menu_after;
		bool ends;
	} cases[] = {
		{ SK_STATE_TITLE, 0, SK_STATE_TITLE, SK_MENU_MAIN_QUIT, false },
		{ SK_STATE_GAME_OVER, 0, SK_STATE_GAME_OVER, SK_MENU_MAIN_QUIT, false },
		{ SK_STATE_GAME_DONE, 1, SK_STATE_GAME_DONE, SK_MENU_MAIN_QUIT, false },
		{ SK_STATE_GAME_PAUSED_2, 1, SK_STATE_GAME_PAUSED_2, SK_MENU_MAIN_QUIT, false },
		{ SK_STATE_GAME, SK_GAME_TYPE_CASUAL, SK_STATE_GAME_PAUSED_2, SK_MENU_GAME_PAUSED_EXIT, false },
		{ SK_STATE_GAME_TALLY, SK_GAME_TYPE_PUZZLE, SK_STATE_GAME_PAUSED_2, SK_MENU_GAME_PAUSED_EXIT, false },
		{ SK_STATE_GAME, SK_GAME_TYPE_STORY, SK_STATE_GAME_PAUSED, SK_MENU_GAME_PAUSED_EXIT, false },
		{ SK_STATE_GAME_INTRO, 0, SK_STATE_OVERLAY_MENU, SK_MENU_GAME_PAUSED_EXIT, false },
		{ SK_STATE_GAME_MUSIC, SK_GAME_TYPE_MUSIC, SK_STATE_OVERLAY_MENU, SK_MENU_GAME_PAUSED_EXIT, false },
		{ SK_STATE_TITLE_CREDITS, 0, SK_STATE_OVERLAY_MENU, SK_MENU_GAME_PAUSED_EXIT, false },
		{ SK_STATE_GAME_WIN, 0, SK_STATE_OVERLAY_MENU, SK_MENU_GAME_PAUSED_EXIT, false },
		{ SK_STATE_GAME_TUTORIAL, 1, SK_STATE_OVERLAY_MENU, SK_MENU_GAME_PAUSED_EXIT, false },
		{ SK_STATE_GAME_QUIT, 0, SK_STATE_GAME_QUIT, SK_MENU_MAIN, false },
		{ SK_STATE_GAME_EXIT, 0, SK_STATE_GAME_EXIT, SK_MENU_MAIN, true },
		{ SK_STATE_GAME_MUSIC_QUIT, 4, SK_STATE_GAME_MUSIC_QUIT, SK_MENU_MAIN, true },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.state);
		qvf_quit = false;
		sk_game.mode = c.mode;
		sk_state = c.state;
		sk_current_menu = SK_MENU_MAIN;
		// None of the three holds a real state, so a correct value after the call must have been
		// stored by sk_close.
		sk_exit_state = sk_pause_state = sk_overlay_state = -1;
		sk_close();
		EXPECT_EQ(sk_state, c.state_after);
		EXPECT_EQ(sk_current_menu, c.menu_after);
		EXPECT_EQ(qvf_quit, c.ends);
		if(c.state_after == SK_STATE_OVERLAY_MENU)
		{
			EXPECT_EQ(sk_pause_state, c.state);
		}
		if(c.menu_after == SK_MENU_MAIN_QUIT)
		{
			// This is where NO leads, so it has to be the menu that was showing when the window
			// was closed.
			EXPECT_EQ(sk_last_menu, SK_MENU_MAIN);
		}
		if(c.state == SK_STATE_GAME || c.state == SK_STATE_GAME_TALLY)
		{
			EXPECT_EQ(sk_exit_state, c.state);
			// STORY freezes under the game-over scene.
			EXPECT_EQ(sk_cinema != nullptr, c.mode == SK_GAME_TYPE_STORY);
		}
		if(sk_cinema)
			sk_destroy_cinema(sk_cinema);
		sk_cinema = NULL;
	}
}

TEST_F(EndMenus, ClosedAndTakenBackAPageOrSceneGoesOnWithItsMenuAndEscapeLeavesAsBefore)
{
	// The window closed over a screen, then the close menu's way back taken
	// with Escape: the screen goes on with the menu it showed, and its own
	// Escape then leads where it always does.
	struct
	{
		const char *what;
		int state, mode, menu;
		int prompt;              // the close menu shown
		const char *description; // KEEP PLAYING's, when that menu
		int escape_after;        // the state a second Escape leads to; -1: not tried
		int menu_after_escape;
	} cases[] = {
		{ "the credits", SK_STATE_TITLE_CREDITS, SK_GAME_TYPE_STORY, SK_MENU_MAIN, SK_MENU_GAME_PAUSED_EXIT,
			"Back to the Credits", SK_STATE_TITLE, SK_MENU_MAIN },
		{ "the privacy page", SK_STATE_PRIVACY, SK_GAME_TYPE_STORY, SK_MENU_MAIN, SK_MENU_MAIN_QUIT, NULL,
			SK_STATE_TITLE, SK_MENU_MAIN },
		{ "the SCENE mode", SK_STATE_GAME_MUSIC, SK_GAME_TYPE_MUSIC, SK_MENU_PLAY_SELECT, SK_MENU_GAME_PAUSED_EXIT,
			"Back to the Scene", SK_STATE_OVERLAY_MENU, SK_MENU_OVERLAY_PAUSED },
		{ "the STORY ending", SK_STATE_GAME_WIN, SK_GAME_TYPE_STORY, SK_MENU_MAIN, SK_MENU_GAME_PAUSED_EXIT,
			"Back to the Ending", -1, -1 },
		{ "the intro", SK_STATE_GAME_INTRO, SK_GAME_TYPE_STORY, SK_MENU_PLAY_SELECT, SK_MENU_GAME_PAUSED_EXIT,
			"Back to the Game In Progress", -1, -1 },
		{ "CASUAL play", SK_STATE_GAME, SK_GAME_TYPE_CASUAL, SK_MENU_PLAY_SELECT, SK_MENU_GAME_PAUSED_EXIT,
			"Back to the Game In Progress", -1, -1 },
	};
	// Several cases below select this menu, and sk_select_menu must succeed for them, so it is
	// built beforehand.
	ASSERT_TRUE(sk_create_play_select_menu());
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		memset(&sk_game, 0, sizeof(sk_game));
		sk_game.mode = c.mode;
		sk_credits_initialize(&sk_credits, c.state == SK_STATE_GAME_WIN);
		sk_state = c.state;
		ASSERT_TRUE(sk_select_menu(c.menu));
		// An earlier REALLY QUIT? answered NO from another menu.
		sk_last_menu = SK_MENU_GAME;
		// Has to replace the old menu remembered in sk_last_menu. If it kept that one, the Escape
		// below would land on the game menu, which none of these screens was showing.
		sk_close();
		ASSERT_EQ(sk_current_menu, c.prompt);
		if(c.description)
		{
			EXPECT_STREQ(element(SK_MENU_GAME_PAUSED_EXIT, 2).description, c.description);
		}
		// The way back with something else lit: EXIT TO OS, or YES.
		sk_menu[c.prompt]->hover_element = 1;
		// Escape has to mean the way back, whatever item is lit. If it activated the lit item
		// instead, the program would quit or start fading out, which the checks after the call
		// would catch.
		qvf_key[ALLEGRO_KEY_ESCAPE] = true;
		sk_state_logic(sk_state);
		EXPECT_EQ(sk_state, c.state);
		EXPECT_FALSE(qvf_quit);
		EXPECT_FALSE(sk_fading) << "nothing fades out";
		// In CASUAL play the board is controlled directly and no particular menu is expected, so
		// only the state is checked.
		if(c.state != SK_STATE_GAME)
		{
			EXPECT_EQ(sk_current_menu, c.menu) << "the menu the screen showed";
		}
		if(c.escape_after < 0)
			continue;
		qvf_key[ALLEGRO_KEY_ESCAPE] = true;
		sk_state_logic(sk_state);
		EXPECT_FALSE(qvf_key[ALLEGRO_KEY_ESCAPE]);
		EXPECT_EQ(sk_state, c.escape_after);
		EXPECT_EQ(sk_current_menu, c.menu_after_escape);
		// Leaving a screen can start a fade, and the next case expects none after its first
		// Escape.
		sk_stop_fade();
	}

	// KEEP PLAYING shown on the title, where no game is in progress, starts
	// none: the title's menu comes back.
	if(sk_cinema)
		sk_destroy_cinema(sk_cinema);
	sk_cinema = NULL;
	memset(&sk_game, 0, sizeof(sk_game));
	sk_state = SK_STATE_TITLE;
	ASSERT_TRUE(sk_select_menu(SK_MENU_GAME_PAUSED_EXIT));
	activate(SK_MENU_GAME_PAUSED_EXIT, 2);
	EXPECT_EQ(sk_state, SK_STATE_TITLE);
	EXPECT_EQ(sk_current_menu, SK_MENU_MAIN);
	EXPECT_EQ(sk_cinema, nullptr) << "no continue scene";
}

/* The board's rows. */

TEST_F(EndMenus, TruncationCutsWholeCharactersAndKeepsTheEllipsisWhole)
{
	// The limit is 10 tiles, and the ellipsis, two bytes long, counts as one of them. ELEVENCHARS
	// has 11, so 9 letters stay and the ellipsis makes 10, while TENLETTERS fits as it is.
	struct
	{
		const char *text;
		const char *cut;
	} cases[] = {
		{ "SHORT", "SHORT" },
		{ "TENLETTERS", "TENLETTERS" },
		{ "ELEVENCHARS", "ELEVENCHA\\." },
		{ "TWELVE_CHARS", "TWELVE_CH\\." },
		// Two-byte characters count one each and are never split.
		{ "\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3\x96\xC3\x9C",
			"\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3\x96\xC3\x9C\\." },
		// An escape pair is one tile and stays whole across the cut.
		{ "ABCDEFGH\\|IJ", "ABCDEFGH\\|\\." },
		// A backslash at the end is dropped, so nothing after it joins it.
		{ "ABCDEFGHI\\", "ABCDEFGHI" },
		{ "ABCDEFGHIJKLM\\", "ABCDEFGHI\\." },
		{ "", "" },
	};
	for(const auto &c : cases)
	{
		char out[64];
		sk_truncate_string(out, sizeof(out), c.text, 10);
		EXPECT_STREQ(out, c.cut) << c.text;
		EXPECT_LE(sk_menu_get_element_characters(out), 10) << c.text;
	}
	// Here the buffer is the tighter limit, not the 10 tiles: three letters, two bytes of ellipsis
	// and the terminator fill all 6 bytes. The ellipsis must still be written whole.
	char small[6];
	sk_truncate_string(small, sizeof(small), "ABCDEFGHIJKL", 10);
	EXPECT_STREQ(small, "ABC\\.");
}

TEST_F(EndMenus, BoardRowsAreCutPaddedAndThePlayersOwnRowIsWhite)
{
	int zebra = word("ZEBRA");
	std::string zebra_index = std::to_string(zebra);
	// The first index past the end of the list, so it tests the limit itself and not just some
	// large number.
	std::string past = std::to_string(sk_dictionary->count);
	std::string long_index = std::to_string(word("EXTRAORDINARY"));
	// The caption is the cut name, spaces, then the cut value: 21 tiles.
	struct
	{
		int type, mode;
		Row row;
		const char *name; // as cut
		const char *value;
		// The description keeps the full name and value, even where the caption is cut. The count
		// of unused tiles is added only in PUZZLE, and only when the row has one.
		const char *description;
	} cases[] = {
		{ 0, 1, { "ALICE", sk_encode_leaderboard_score(123456), "" }, "ALICE", "123456", "ALICE - 123456" },
		{ 0, 1, { "BARTHOLOMEWS", sk_encode_leaderboard_score(5), "" }, "BARTHOLOM\\.", "5", "BARTHOLOMEWS - 5" },
		{ 1, 1, { "BARTHOLOMEWS", 1, long_index.c_str() }, "BARTHOLOM\\.", "EXTRAORDI\\.",
			"BARTHOLOMEWS - EXTRAORDINARY" },
		{ 0, 2, { "PIP", sk_encode_leaderboard_score(700), "12" }, "PIP", "700", "PIP - 700 (12 Unused)" },
		{ 0, 2, { "PIP", sk_encode_leaderboard_score(700), "" }, "PIP", "700", "PIP - 700" },
		{ 0, 3, { "PIP", sk_encode_leaderboard_score(700), "12" }, "PIP", "700", "PIP - 700" },
		{ 1, 0, { "ALICE", 1, zebra_index.c_str() }, "ALICE", "ZEBRA", "ALICE - ZEBRA" },
		// A best-word index outside the word list shows an empty value.
		{ 1, 0, { "ALICE", 1, past.c_str() }, "ALICE", "", "ALICE - " },
		{ 1, 0, { "ALICE", 1, "-4" }, "ALICE", "", "ALICE - " },
		{ 1, 0, { "ALICE", 1, "7x" }, "ALICE", "", "ALICE - " },
		// A backslash ending a name from the server never joins the spaces.
		{ 0, 0, { "A\\", sk_encode_leaderboard_score(9), "" }, "A", "9", "A\\ - 9" },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.description);
		sk_leaderboard_style = 0;
		set_board({ c.row });
		ASSERT_TRUE(sk_create_leaderboard_menu(c.mode, c.type));
		// With style 0 the first row comes after 2 headings, 2 mode arrows and 2 type arrows,
		// hence index 6.
		const QVF_GUI_ELEMENT &row = element(SK_MENU_LEADERBOARDS, 6);
		// ALICE takes 5 tiles and 123456 takes 6, which leaves 10 spaces of the 21. A cut name and
		// a cut value take 10 each, so even the longest pair keeps one space between them.
		int spaces =
			SK_LEADERBOARD_ROW_TILES - sk_menu_get_element_characters(c.name) - sk_menu_get_element_characters(c.value);
		EXPECT_STREQ(row.text, (std::string(c.name) + std::string(spaces, ' ') + c.value).c_str());
		EXPECT_EQ(sk_menu_get_element_characters(row.text), SK_LEADERBOARD_ROW_TILES);
		EXPECT_STREQ(row.description, c.description);
	}

	// Three rows, seven of "...", DONE at 416 before centring; the player's
	// own new entry in white, the others black.
	sk_leaderboard_style = 1;
	// Set before the menu is made, because the colour of each row is decided while the row is
	// created.
	sk_leaderboard_spot = 1;
	set_board({ { "A", sk_encode_leaderboard_score(3), "" }, { "B", sk_encode_leaderboard_score(2), "" },
		{ "C", sk_encode_leaderboard_score(1), "" } });
	ASSERT_TRUE(sk_create_leaderboard_menu(1, 0));
	QVF_GUI *gui = sk_menu[SK_MENU_LEADERBOARDS];
	ASSERT_EQ(gui->element_count, 2 + 2 + 10 + 1) << "no mode arrows while showing the own entry";
	EXPECT_STREQ(gui->element[0].text, "CASUAL MODE");
	EXPECT_STREQ(gui->element[2].text, "<");
	for(int i = 0; i < 10; i++)
	{
		const QVF_GUI_ELEMENT &row = gui->element[4 + i];
		// Measured from the first heading, so that centring the whole menu makes no difference.
		// The rows are 32 apart; the last one is at 80 + 32 * 9 = 368, with DONE further down at
		// 416.
		EXPECT_EQ(row.oy - gui->element[0].oy, 80 + 32 * i);
		if(i >= 3)
		{
			EXPECT_STREQ(row.text, "...");
		}
		float white = i == 1 ? 1.0f : 0.0f;
		EXPECT_EQ(row.color.r, white) << i;
	}
	EXPECT_STREQ(gui->element[14].text, "DONE");
	EXPECT_EQ(gui->element[14].oy - gui->element[0].oy, 416);
	// Browsed later, the same board shows the row in black, with mode arrows.
	sk_leaderboard_style = 0;
	ASSERT_TRUE(sk_create_leaderboard_menu(1, 0));
	// The same row B as before, now at index 7 because the mode arrows have moved the rows down by
	// two. The spot is still 1, so the black comes from the style alone.
	EXPECT_EQ(sk_menu[SK_MENU_LEADERBOARDS]->element[7].color.r, 0.0f);
	EXPECT_STREQ(sk_menu[SK_MENU_LEADERBOARDS]->element[1].text, "<");
	// No board, no menu.
	qvnet_destroy_leaderboard(sk_leaderboard);
	sk_leaderboard = NULL;
	EXPECT_FALSE(sk_create_leaderboard_menu(1, 0));
}

TEST_F(EndMenus, TheModeArrowsWrapAndEveryChangeShowsThePlaceholderFirst)
{
	sk_leaderboard_style = 0;
	sk_leaderboard_mode = 0;
	sk_leaderboard_type = 0;
	set_board({});
	ASSERT_TRUE(sk_create_leaderboard_menu(0, 0));
	ASSERT_TRUE(sk_select_menu(SK_MENU_LEADERBOARDS));
	activate(SK_MENU_LEADERBOARDS, 1); // "<" on STORY MODE
	// The four modes with a leaderboard form a ring: one step back from STORY, 0, gives GURU, 3,
	// and the ">" further down leads from 3 to 0 again.
	EXPECT_EQ(sk_leaderboard_mode, 3);
	EXPECT_STREQ(element(SK_MENU_LEADERBOARDS, 0).text, "GURU MODE");
	EXPECT_STREQ(element(SK_MENU_LEADERBOARDS, 2).text, "...");
	// The placeholder has no arrows, so the index that was lit would now belong to a different
	// element.
	EXPECT_EQ(sk_menu[SK_MENU_LEADERBOARDS]->hover_element, -1);
	// The arrow has started a download and removed the arrows from the menu. Its result is cleared
	// away and a finished board is built by hand, so that there is an arrow to press in the next
	// step.
	settle_workers();
	set_board({});
	ASSERT_TRUE(sk_create_leaderboard_menu(3, 0));
	activate(SK_MENU_LEADERBOARDS, 2); // ">" on GURU MODE
	EXPECT_EQ(sk_leaderboard_mode, 0);
	settle_workers();
	set_board({});
	ASSERT_TRUE(sk_create_leaderboard_menu(0, 0));
	activate(SK_MENU_LEADERBOARDS, 5); // the type arrow
	EXPECT_EQ(sk_leaderboard_type, 1);
	EXPECT_STREQ(element(SK_MENU_LEADERBOARDS, 1).text, "BEST WORDS");
}

TEST_F(EndMenus, TheOwnRowSearch)
{
	int zebra = word("ZEBRA");
	std::string z = std::to_string(zebra);
	// A row is the player's own when the name matches and, depending on the type, either the
	// decoded score or the word index does. Broken values must not match by chance: a score under
	// the offset, an index too large for an int, or -1 when there is no best word.
	struct
	{
		const char *what;
		int type;
		int best;
		std::vector<Row> rows;
		int spot;
	} cases[] = {
		{ "score and name, ignoring case", 0, -1,
			{ { "BOB", sk_encode_leaderboard_score(900), "" }, { "p1", sk_encode_leaderboard_score(900), "" } }, 1 },
		{ "the first match wins", 0, -1,
			{ { "P1", sk_encode_leaderboard_score(900), "" }, { "P1", sk_encode_leaderboard_score(900), "" } }, 0 },
		{ "another score", 0, -1, { { "P1", sk_encode_leaderboard_score(901), "" } }, -1 },
		{ "another name", 0, -1, { { "P2", sk_encode_leaderboard_score(900), "" } }, -1 },
		{ "a stored value below the offset", 0, -1, { { "P1", 3, "" } }, -1 },
		{ "best word", 1, zebra, { { "P2", 1, z.c_str() }, { "P1", 1, z.c_str() } }, 1 },
		{ "no best word never matches", 1, -1, { { "P1", 1, "-1" } }, -1 },
		{ "an index outside the list", 1, zebra, { { "P1", 1, "99999999999" } }, -1 },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		sk_game.player[0].profile = 1;
		sk_game.player[0].score = 900;
		sk_game.best_word = c.best;
		sk_leaderboard_type = c.type;
		set_board(c.rows);
		sk_find_leaderboard_spot();
		EXPECT_EQ(sk_leaderboard_spot, c.spot);
	}
	// With no profiles at all there is no name to compare with, so the search has to end without a
	// match instead of reading one.
	sk_game.player[0].profile = 0;
	front_profiles.count = 0;
	sk_find_leaderboard_spot();
	EXPECT_EQ(sk_leaderboard_spot, -1);
}

/* Without a scene. */

TEST_F(EndMenus, StatesGoOnWithoutAScene)
{
	// The game-over and pause menus take input at once; the ending rolls the
	// credits; RETRY and CONTINUE still reach play.
	ASSERT_EQ(sk_cinema, nullptr);
	sk_game.mode = SK_GAME_TYPE_STORY;
	for(int state : { SK_STATE_GAME_OVER, SK_STATE_GAME_PAUSED })
	{
		sk_state = state;
		ASSERT_TRUE(sk_select_menu(state == SK_STATE_GAME_OVER ? SK_MENU_GAME_OVER : SK_MENU_GAME_PAUSED));
		// Item 0 is the heading, so the first press lights item 1. That this works in the very
		// first tick shows that the menu is not waiting for a scene to finish.
		qvf_key[ALLEGRO_KEY_DOWN] = true;
		sk_state_logic(state);
		EXPECT_EQ(sk_menu[sk_current_menu]->hover_element, 1) << state;
	}
	sk_credits_initialize(&sk_credits, true);
	// The credits move upwards, so a smaller value after one tick means that they are rolling
	// although no scene is playing.
	float top = sk_credits.scroll;
	sk_state = SK_STATE_GAME_WIN;
	sk_ending_state = 0;
	sk_state_logic(SK_STATE_GAME_WIN);
	EXPECT_LT(sk_credits.scroll, top);
}

TEST_F(EndMenus, TheEndingRunsFasterOnRightAndEscapeFadesToTheUploadChoice)
{
	// One option that leads straight back to the title and one that opens a question, so both ways
	// out of the ending are covered.
	for(int upload : { SK_UPLOAD_MANUAL, SK_UPLOAD_ASK })
	{
		SCOPED_TRACE(upload);
		memset(&sk_game, 0, sizeof(sk_game));
		sk_game.mode = SK_GAME_TYPE_STORY;
		sk_game.story_won = true;
		sk_game.player[0].profile = 1;
		sk_game.player[0].x = sk_game.player[0].y = 3;
		made({ "ZEBRA" });
		sk_option[SK_OPTION_UPLOAD_SCORES] = upload;
		sk_state = SK_STATE_GAME;
		sk_game_end_story();
		ASSERT_EQ(sk_state, SK_STATE_GAME_WIN);
		ASSERT_NE(sk_cinema, nullptr);
		sk_logic(NULL);
		// Read after one normal tick, so that the difference measured next belongs to the single
		// call with the key held, which must move the scene on by 16.
		int tick = sk_cinema->tick;
		qvf_key[ALLEGRO_KEY_RIGHT] = true;
		sk_logic(NULL);
		EXPECT_EQ(sk_cinema->tick, tick + 16);
		qvf_key[ALLEGRO_KEY_RIGHT] = false;
		qvf_key[ALLEGRO_KEY_ESCAPE] = true;
		sk_logic(NULL);
		// Escape does not leave the ending directly. It only starts the fade and marks the ending
		// as closing; the upload choice is made when the picture is black.
		EXPECT_EQ(sk_ending_state, 1);
		EXPECT_FALSE(qvf_key[ALLEGRO_KEY_ESCAPE]);
		EXPECT_TRUE(sk_fading);
		// Gives the fade up to 70 ticks and stops as soon as the state changes, so that the new
		// fade from black is still running when it is checked below.
		for(int i = 0; i < 70 && sk_state == SK_STATE_GAME_WIN; i++)
			sk_logic(NULL);
		EXPECT_EQ(sk_game.best_word, word("ZEBRA"));
		if(upload == SK_UPLOAD_MANUAL)
		{
			EXPECT_EQ(sk_state, SK_STATE_TITLE);
			EXPECT_EQ(sk_current_menu, SK_MENU_MAIN);
		}
		else
		{
			EXPECT_EQ(sk_state, SK_STATE_GAME_DONE);
			EXPECT_EQ(sk_current_menu, SK_MENU_UPLOAD);
		}
		EXPECT_TRUE(sk_fading) << "from black";
		sk_stop_fade();
	}
}
