// Games played to their end on the scripted board, without a display: the
// menus that follow each end, what a click or a touch made as the game ended
// does on them (nothing), award notices won at the end shown on the end
// screens, RETRY and PLAY AGAIN back into play, an automatic upload that
// fails offline or is given up with Escape while the server never answers,
// and the PUZZLE high score taken after the end's charge.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "assets.h"
#include "award.h"
#include "cinema.h"
#include "data.h"
#include "front_end.h"
#include "game.h"
#include "game_over.h"
#include "leaderboard_menu.h"
#include "leaderboards.h"
#include "menu.h"
#include "message.h"
#include "options.h"
#include "player.h"
#include "profile.h"
#include "qvf/gui.h"
#include "qvf/input.h"
#include "qvf/qvf.h"
#include "qvf/qvnet.h"
#include "qvf/sound.h"
#include "skimtile.h"
#include "state.h"
#include "support/leaderboard_server.h"
#include "support/play_fakes.h"
#include "support/play_world.h"
#include "tally.h"
#include "title.h"

namespace
{

// Menu 15 after centring: PLAY AGAIN at y 200, QUIT at y 248.
const float PLAY_AGAIN_X = 320, PLAY_AGAIN_Y = 216;

class GameEnd : public ::testing::Test
{
  protected:
	SK_PLAYER *p = &sk_game.player[0];
	FAKE_HTTP fake; // a leaderboard server a test starts

	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(sk_open_async_queue());
	}
	static void TearDownTestSuite()
	{
		sk_close_async_queue();
		qvnet_shutdown();
	}
	void SetUp() override
	{
		fake.socket = -1;
		ASSERT_TRUE(sk_title_init());
		qvf_gui_left_clicked = false;
		memset(qvf_mouse_button, 0, sizeof(qvf_mouse_button));
	}
	void TearDown() override
	{
		leaderboard_settle_workers();
		fake_http_stop(&fake);
		if(qvf_config)
			al_destroy_config(qvf_config);
		qvf_config = NULL;
		qvnet_timeout = 10;
		if(sk_cinema)
			sk_destroy_cinema(sk_cinema);
		sk_cinema = NULL;
		memset(qvf_mouse_button, 0, sizeof(qvf_mouse_button));
		memset(qvf_touch, 0, sizeof(qvf_touch));
		memset(qvf_key, 0, sizeof(qvf_key));
		play_world_finish();
		sk_title_exit();
		sk_state = SK_STATE_TITLE;
		sk_current_menu = SK_MENU_MAIN;
	}
	// A game of mode on the scripted board (or the letters given), played by
	// the named profile 1, with the given upload setting.
	void start(int mode, int upload = SK_UPLOAD_MANUAL, const char *board = NULL)
	{
		ASSERT_TRUE(play_world_start(mode, 1, board));
		// The real end of a game and sound output, not the play tests' recorders.
		sk_game_end_connect();
		qvf_sample_player = NULL;
		SK_PROFILE *alice = &sk_profiles->profile[1];
		sk_clear_profile(alice);
		strcpy(alice->name, "ALICE");
		alice->flags = sk_profiles->profile[0].flags;
		sk_profiles->count = 2;
		p->profile = 1;
		for(int i = 0; i < SK_MAX_SAMPLES; i++)
			sk_sample[i] = NULL;
		sk_option[SK_OPTION_UPLOAD_SCORES] = upload;
		sk_award_messages.count = 0;
	}
	SK_PROFILE *alice(void) { return &sk_profiles->profile[1]; }
	// The leaderboard server at address from now until the test ends.
	static void use_server(const std::string &address)
	{
		ASSERT_TRUE(qvnet_initialize());
		if(!qvf_config)
			qvf_config = al_create_config();
		al_set_config_value(qvf_config, SK_LEADERBOARD_SETTINGS_SECTION, SK_LEADERBOARD_SETTINGS_KEY, address.c_str());
	}
	// Ticks until done holds; false after `seconds`.
	static bool ticks_until(std::function<bool()> done, double seconds = 20)
	{
		for(int i = 0; i < (int)(seconds * 500); i++)
		{
			sk_logic(NULL);
			if(done())
				return true;
			al_rest(0.002);
		}
		return false;
	}
	// Ticks of the whole program's logic (states after play included).
	static void ticks(int n)
	{
		for(int i = 0; i < n; i++)
			sk_logic(NULL);
	}
	// Ten words fill the CASUAL meter and end the game.
	static void fill_casual_meter(void)
	{
		for(int word = 1; word <= 10 && sk_state == SK_STATE_GAME; word++)
		{
			play_world_hand("DOG");
			play_world_click(3, 3);
			play_world_tick(20);
		}
	}
	// The life runs out on a hop; the game ends as the player lands.
	void lose_life(void)
	{
		p->life = 1.0f;
		ASSERT_GT(play_world_hop(4, 3), 0);
		play_world_click(3, 3);
		for(int i = 0; i < 40 && sk_state == SK_STATE_GAME; i++)
			play_world_tick(1);
	}
	static void mouse_at(float x, float y, bool down)
	{
		qvf_mouse_x = x;
		qvf_mouse_y = y;
		qvf_mouse_button[0] = down;
		qvf_touch[0].active = down;
		qvf_touch[0].x = x;
		qvf_touch[0].y = y;
	}
	static bool has_award_notice(int award)
	{
		for(int i = 0; i < sk_award_messages.count; i++)
		{
			if(sk_award_messages.message[i].type == SK_MESSAGE_TYPE_AWARD
				&& sk_award_messages.message[i].value == award)
				return true;
		}
		return false;
	}
};

} // namespace

TEST_F(GameEnd, CasualEndsOnItsMenuAndTheHeldClickOfTheLastWordChoosesNothing)
{
	start(SK_GAME_TYPE_CASUAL);
	for(int word = 1; word <= 10; word++)
	{
		ASSERT_EQ(sk_state, SK_STATE_GAME) << word;
		play_world_hand("CAT");
		play_world_click(3, 3);
		// The button goes down again as the tenth word fills the meter, over
		// where PLAY AGAIN is about to appear.
		if(word == 10)
			mouse_at(PLAY_AGAIN_X, PLAY_AGAIN_Y, true);
		play_world_tick(20);
	}
	ASSERT_EQ(sk_state, SK_STATE_GAME_TALLY);
	ticks(1);
	ASSERT_EQ(sk_state, SK_STATE_GAME_DONE);
	EXPECT_EQ(sk_current_menu, SK_MENU_GAME_DONE);
	EXPECT_EQ(p->move_state, SK_PLAYER_STATE_FLY_OFF);
	ticks(30);
	EXPECT_EQ(sk_state, SK_STATE_GAME_DONE) << "the held press chose nothing";
	EXPECT_EQ(sk_menu[SK_MENU_GAME_DONE]->hover_element, 0) << "but points at PLAY AGAIN";
	mouse_at(PLAY_AGAIN_X, PLAY_AGAIN_Y, false);
	ticks(2);
	EXPECT_EQ(sk_state, SK_STATE_GAME_DONE) << "nor its release";
	int games = alice()->games_played;
	// A new press plays again: a fresh game at the same level.
	mouse_at(PLAY_AGAIN_X, PLAY_AGAIN_Y, true);
	ticks(1);
	EXPECT_EQ(sk_state, SK_STATE_GAME);
	EXPECT_EQ(alice()->games_played, games + 1);
	EXPECT_EQ(p->score, 0);
	EXPECT_EQ(p->words_count, 0);
	EXPECT_EQ(alice()->high_score[SK_GAME_TYPE_CASUAL], 500);
	EXPECT_EQ(alice()->best_word[SK_GAME_TYPE_CASUAL], play_world_entry("CAT"));
}

TEST_F(GameEnd, ATouchLiftedAfterTheEndChoosesNothing)
{
	start(SK_GAME_TYPE_GURU);
	p->life = 1.0f;
	ASSERT_GT(play_world_hop(4, 3), 0);
	play_world_click(3, 3);
	// A finger goes down during the last hop and stays.
	qvf_touch[1].active = true;
	qvf_touch[1].x = PLAY_AGAIN_X;
	qvf_touch[1].y = PLAY_AGAIN_Y;
	for(int i = 0; i < 40 && sk_state == SK_STATE_GAME; i++)
		play_world_tick(1);
	ASSERT_EQ(sk_state, SK_STATE_GAME_TALLY);
	ticks(3);
	ASSERT_EQ(sk_state, SK_STATE_GAME_DONE);
	qvf_touch[1].active = false;
	qvf_touch[1].released = true;
	ticks(3);
	EXPECT_EQ(sk_state, SK_STATE_GAME_DONE);
	// A new tap does choose.
	qvf_touch[1].released = true;
	ticks(1);
	EXPECT_EQ(sk_state, SK_STATE_GAME);
}

TEST_F(GameEnd, AnAwardWonAtTheEndIsShownOnTheEndScreens)
{
	for(int mode : { SK_GAME_TYPE_GURU, SK_GAME_TYPE_STORY })
	{
		SCOPED_TRACE(mode);
		start(mode);
		lose_life();
		ASSERT_NE(sk_state, SK_STATE_GAME);
		ASSERT_TRUE(alice()->awards & SK_AWARD_LOSER);
		ASSERT_TRUE(has_award_notice(SK_AWARD_LOSER));
		ticks(60);
		int end_state = mode == SK_GAME_TYPE_STORY ? SK_STATE_GAME_OVER : SK_STATE_GAME_DONE;
		EXPECT_EQ(sk_state, end_state);
		EXPECT_EQ(sk_current_menu, mode == SK_GAME_TYPE_STORY ? SK_MENU_GAME_OVER : SK_MENU_GAME_DONE);
		EXPECT_TRUE(has_award_notice(SK_AWARD_LOSER)) << "still dropping in over the end screen";
		if(sk_cinema)
			sk_destroy_cinema(sk_cinema);
		sk_cinema = NULL;
		play_world_finish();
	}
}

TEST_F(GameEnd, LostStoryRetryPlaysTheLevelReachedAgain)
{
	start(SK_GAME_TYPE_STORY);
	p->level = 3;
	p->score = 777;
	play_world_hand("");
	p->words[p->words_count++] = play_world_entry("ZEBRA");
	lose_life();
	ASSERT_EQ(sk_state, SK_STATE_GAME_OVER);
	EXPECT_EQ(sk_current_menu, SK_MENU_GAME_OVER);
	EXPECT_EQ(sk_game.best_word, play_world_entry("ZEBRA"));
	EXPECT_EQ(alice()->best_word[SK_GAME_TYPE_STORY], play_world_entry("ZEBRA"));
	EXPECT_TRUE(alice()->flags & SK_PROFILE_FLAG_WORD_STORY);
	ASSERT_NE(sk_cinema, nullptr) << "a scene, though its script is not in this folder";
	// Down selects RETRY, Enter chooses it.
	ticks(1);
	qvf_key[ALLEGRO_KEY_DOWN] = true;
	ticks(1);
	qvf_key[ALLEGRO_KEY_ENTER] = true;
	ticks(1);
	EXPECT_EQ(sk_state, SK_STATE_GAME_INTRO);
	EXPECT_TRUE(sk_game.retry_sweep);
	ticks(2);
	EXPECT_EQ(sk_state, SK_STATE_GAME);
	EXPECT_EQ(p->start_level, 3);
	EXPECT_EQ(p->level, 3);
	EXPECT_EQ(p->life, 100.0f);
}

TEST_F(GameEnd, PuzzleTalliesForASecondThenOffersPlayAgain)
{
	start(SK_GAME_TYPE_PUZZLE);
	ASSERT_GT(play_world_hop(4, 3), 0);
	p->score = 5000;
	play_world_hop(3, 3);
	ASSERT_EQ(sk_state, SK_STATE_GAME_TALLY);
	int left = sk_game.leftover_tiles;
	EXPECT_GT(left, 40);
	EXPECT_EQ(p->score, 5000 - 100 * left);
	ASSERT_EQ(sk_word_messages.count, 2);
	EXPECT_EQ(std::string(sk_word_messages.message[0].text), "Unused Tiles: " + std::to_string(left));
	ticks(59);
	EXPECT_EQ(sk_state, SK_STATE_GAME_TALLY);
	ticks(1);
	EXPECT_EQ(sk_state, SK_STATE_GAME_DONE);
	EXPECT_EQ(sk_current_menu, SK_MENU_GAME_DONE);
	// Escape with nothing selected takes the last item: QUIT, to the title.
	qvf_key[ALLEGRO_KEY_ESCAPE] = true;
	ticks(1);
	EXPECT_EQ(sk_state, SK_STATE_GAME_QUIT);
	ticks(80);
	EXPECT_EQ(sk_state, SK_STATE_TITLE);
	EXPECT_EQ(sk_current_menu, SK_MENU_MAIN);
}

TEST_F(GameEnd, AutomaticUploadOfflineShowsTheFailureAndCancelLeadsToTheEndMenu)
{
	start(SK_GAME_TYPE_CASUAL, SK_UPLOAD_AUTO);
	fill_casual_meter();
	ASSERT_EQ(sk_state, SK_STATE_GAME_TALLY);
	ticks(1);
	EXPECT_EQ(sk_state, SK_STATE_GAME_DONE);
	EXPECT_EQ(sk_current_menu, SK_MENU_LEADERBOARDS) << "the placeholder board";
	EXPECT_EQ(sk_leaderboard_style, 1);
	for(int i = 0; i < 500 && sk_current_menu == SK_MENU_LEADERBOARDS; i++)
	{
		ticks(1);
		al_rest(0.002);
	}
	EXPECT_EQ(sk_current_menu, SK_MENU_UPLOAD_FAILED);
	EXPECT_EQ(sk_leaderboard_thread_counter, 0);
	// Escape with nothing selected: CANCEL.
	qvf_key[ALLEGRO_KEY_ESCAPE] = true;
	ticks(1);
	EXPECT_EQ(sk_current_menu, SK_MENU_GAME_DONE);
	EXPECT_EQ(sk_state, SK_STATE_GAME_DONE);
	EXPECT_TRUE(alice()->flags & SK_PROFILE_FLAG_SCORE_CASUAL) << "the score is still owed to the server";
}

TEST_F(GameEnd, EscapeWhileTheServerNeverAnswersLeadsToTheEndMenuWithTheScoresStillOwed)
{
	ASSERT_TRUE(fake_http_start(&fake, FAKE_HTTP_SILENT, 200, ""));
	use_server(fake.base);
	// The client would wait far longer than this test does.
	qvnet_timeout = 600;
	start(SK_GAME_TYPE_CASUAL, SK_UPLOAD_AUTO);
	fill_casual_meter();
	ASSERT_EQ(sk_state, SK_STATE_GAME_TALLY);
	ticks(1);
	ASSERT_EQ(sk_current_menu, SK_MENU_LEADERBOARDS) << "the placeholder board";
	ASSERT_TRUE(ticks_until([&] { return !fake_http_targets(&fake).empty(); }))
		<< "the upload never reached the server";
	const int owed = SK_PROFILE_FLAG_SCORE_CASUAL | SK_PROFILE_FLAG_WORD_CASUAL;
	ASSERT_EQ(alice()->flags & owed, owed);

	qvf_key[ALLEGRO_KEY_ESCAPE] = true;
	ASSERT_TRUE(ticks_until([] { return sk_current_menu != SK_MENU_LEADERBOARDS; })) << "Escape never ended the wait";
	EXPECT_EQ(sk_current_menu, SK_MENU_GAME_DONE);
	EXPECT_EQ(sk_state, SK_STATE_GAME_DONE);
	// The given-up upload's result comes later and pops nothing up.
	ASSERT_TRUE(ticks_until([] { return sk_leaderboard_thread_counter == 0; }))
		<< "the cancelled worker's result never came";
	ticks(10);
	EXPECT_EQ(sk_current_menu, SK_MENU_GAME_DONE);
	EXPECT_EQ(sk_state, SK_STATE_GAME_DONE);
	EXPECT_EQ(alice()->flags & owed, owed) << "both parts are still owed to the server";
	EXPECT_EQ(fake_http_targets(&fake).size(), 1u) << "nothing was sent after the cancel";
}

TEST_F(GameEnd, WhileTheServerNeverAnswersTheBoardSaysWhatItWaitsFor)
{
	ASSERT_TRUE(fake_http_start(&fake, FAKE_HTTP_SILENT, 200, ""));
	use_server(fake.base);
	// The client would wait far longer than this test does.
	qvnet_timeout = 600;
	start(SK_GAME_TYPE_CASUAL, SK_UPLOAD_AUTO);
	EXPECT_EQ(sk_leaderboard_wait_notice(), nullptr) << "nothing is out during play";
	fill_casual_meter();
	ticks(1);
	ASSERT_EQ(sk_current_menu, SK_MENU_LEADERBOARDS) << "the placeholder board";
	struct
	{
		const char *what;
		const char *notice;
	} cases[] = {
		{ "the game's upload", "Uploading scores... (Escape cancels)" },
		// What the end asks for once the server has taken the upload.
		{ "the board's download", "Downloading scores... (Escape cancels)" },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		size_t sent = fake_http_targets(&fake).size();
		if(sent > 0)
		{
			ASSERT_TRUE(sk_create_leaderboard_load_menu(sk_leaderboard_mode, sk_leaderboard_type));
			ASSERT_TRUE(sk_select_menu(SK_MENU_LEADERBOARDS));
			ASSERT_TRUE(sk_download_scores());
		}
		ASSERT_TRUE(ticks_until([&] { return fake_http_targets(&fake).size() > sent; }))
			<< "the request never reached the server";
		// Well after the request went out the board still says so.
		ticks(120);
		ASSERT_EQ(sk_current_menu, SK_MENU_LEADERBOARDS);
		EXPECT_STREQ(sk_leaderboard_wait_notice(), c.notice);

		qvf_key[ALLEGRO_KEY_ESCAPE] = true;
		ASSERT_TRUE(ticks_until([] { return sk_current_menu != SK_MENU_LEADERBOARDS; }))
			<< "Escape never ended the wait";
		EXPECT_EQ(sk_current_menu, SK_MENU_GAME_DONE);
		EXPECT_EQ(sk_leaderboard_wait_notice(), nullptr) << "nothing waits any more";
		ASSERT_TRUE(ticks_until([] { return sk_leaderboard_thread_counter == 0; }))
			<< "the cancelled worker's result never came";
	}
}

TEST_F(GameEnd, OnlyPuzzleWaitsForItsEndToNoteTheHighScore)
{
	struct
	{
		int mode;
		bool noted_at_word;
	} cases[] = {
		{ SK_GAME_TYPE_STORY, true },
		{ SK_GAME_TYPE_CASUAL, true },
		{ SK_GAME_TYPE_GURU, true },
		{ SK_GAME_TYPE_PUZZLE, false },
	};
	static const int bit[4] = { SK_PROFILE_FLAG_SCORE_STORY, SK_PROFILE_FLAG_SCORE_CASUAL, SK_PROFILE_FLAG_SCORE_PUZZLE,
		SK_PROFILE_FLAG_SCORE_GURU };
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.mode);
		start(c.mode);
		alice()->flags = 0;
		ASSERT_GT(play_world_hop(4, 3), 0);
		play_world_hand("ZEBRA");
		play_world_click(4, 3);
		play_world_tick(2);
		ASSERT_EQ(sk_state, SK_STATE_GAME);
		ASSERT_GT(p->score, 0) << "the word was exchanged";
		EXPECT_EQ(alice()->high_score[c.mode], c.noted_at_word ? p->score : 0);
		EXPECT_EQ((alice()->flags & bit[c.mode]) != 0, c.noted_at_word);
		play_world_finish();
	}
}

TEST_F(GameEnd, PuzzleHighScoreAndUploadAreTheScoreAfterTheCharge)
{
	ASSERT_TRUE(fake_http_start(&fake, FAKE_HTTP_ANSWER, 200, "ack\r\n"));
	fake_http_answer_for(&fake, "/query.php", 200, "leaderboard\r\n\r\n");
	use_server(fake.base);
	// Three letters stay far from Home (the centre); T lies beside it.
	const char *board = "A     B"
						"       "
						"       "
						"    T  "
						"       "
						"       "
						"C      ";
	start(SK_GAME_TYPE_PUZZLE, SK_UPLOAD_AUTO, board);
	ASSERT_GT(play_world_hop(4, 3), 0);
	play_world_hand("ZEBRAS");
	play_world_click(4, 3);
	play_world_tick(2);
	ASSERT_EQ(p->score, 3000);
	// Home ends the game: 100 off for each of the three letters left.
	ASSERT_GT(play_world_hop(3, 3), 0);
	ASSERT_EQ(sk_state, SK_STATE_GAME_TALLY);
	EXPECT_EQ(sk_game.leftover_tiles, 3);
	EXPECT_EQ(p->score, 2700);
	EXPECT_EQ(alice()->high_score[SK_GAME_TYPE_PUZZLE], 2700);
	EXPECT_TRUE(alice()->flags & SK_PROFILE_FLAG_SCORE_PUZZLE);

	// The upload sends that score with the count, and then nothing is owed.
	ASSERT_TRUE(ticks_until([] { return sk_state == SK_STATE_GAME_DONE && sk_leaderboard_thread_counter == 0; }))
		<< "the upload and the board never came back";
	EXPECT_EQ(sk_current_menu, SK_MENU_LEADERBOARDS);
	std::vector<std::string> targets = fake_http_targets(&fake);
	ASSERT_EQ(targets.size(), 3u) << "score, best word, board";
	EXPECT_NE(targets[0].find("mode=puzzle&"), std::string::npos) << targets[0];
	EXPECT_NE(
		targets[0].find("&score=" + std::to_string(sk_encode_leaderboard_score(2700)) + "&extra=3"), std::string::npos)
		<< targets[0];
	EXPECT_EQ(alice()->flags & SK_PROFILE_FLAG_SCORE_PUZZLE, 0);
}
