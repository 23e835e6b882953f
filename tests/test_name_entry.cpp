// Typing a new profile's name on the title screen: the 18-character limit,
// backspace and delete, characters refused, typing order, OK and CANCEL, and
// keys that belong to the name and not to the menu. No display.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "front_end.h"
#include "game.h"
#include "menu.h"
#include "menu_proc.h"
#include "profile.h"
#include "qvf/qvf.h"
#include "skimtile.h"
#include "support/files.h"
#include "support/front_fakes.h"
#include "title.h"

class NameEntry : public ::testing::Test
{
  protected:
	ALLEGRO_PATH *saved_data_path = NULL;
	void SetUp() override
	{
		ASSERT_TRUE(al_init());
		front_fakes_reset();
		if(!sk_entered_text_ustr)
			sk_entered_text_ustr = al_ustr_new("\\_");
		front_fakes_no_input();
		qvf_gui_left_clicked = false;
		qvf_clear_keys();
		sk_mouse_clicked = false;
		sk_multiplayer = false;
		sk_state = SK_STATE_TITLE;
		memset(&sk_game, 0, sizeof(sk_game));
		saved_data_path = qvf_data_path;
		qvf_data_path = al_create_path_for_directory(use_temp_home().c_str());
		unlink(profiles_file().c_str());
		ASSERT_TRUE(sk_title_init());
		ASSERT_TRUE(sk_select_menu(SK_MENU_PLAY));
		new_player();
	}
	void TearDown() override
	{
		sk_title_exit();
		al_destroy_path(qvf_data_path);
		qvf_data_path = saved_data_path;
		sk_entering_text = false;
		sk_current_menu = SK_MENU_MAIN;
		qvf_clear_keys();
	}
	static std::string profiles_file(void) { return use_temp_home() + "/profiles.dat"; }
	static bool profiles_saved(void) { return access(profiles_file().c_str(), F_OK) == 0; }
	static void new_player(void) { sk_menu_proc_play_new(NULL, 0, sk_menu[SK_MENU_PLAY]); }
	// Queues the characters at once, as fast typing does, then runs title ticks
	// until the queue is empty.
	static void type(const std::vector<int> &characters)
	{
		for(int c : characters)
			qvf_add_key(c);
		for(int i = 0; i < 400 && qvf_key_pressed(); i++)
			sk_title_logic();
	}
	static void type(const char *text)
	{
		std::vector<int> characters;
		for(const char *p = text; *p; p++)
			characters.push_back((unsigned char)*p);
		type(characters);
	}
	// What has been typed, without the cursor tile.
	static std::string typed(void)
	{
		std::string shown = sk_entered_text;
		if(shown.size() >= 2 && shown.compare(shown.size() - 2, 2, "\\_") == 0)
			shown.resize(shown.size() - 2);
		return shown;
	}
	static void point_at(int i)
	{
		QVF_GUI *gui = sk_menu[sk_current_menu];
		qvf_mouse_x = gui->ox + gui->element[i].ox + 0.5f;
		qvf_mouse_y = gui->oy + gui->element[i].oy + 16;
	}
};

TEST_F(NameEntry, NewPlayerStartsAnEmptyNameWithTheCursorShown)
{
	EXPECT_EQ(sk_current_menu, SK_MENU_PLAY_NEW);
	EXPECT_TRUE(sk_entering_text);
	EXPECT_EQ(sk_entering_text_pos, 0);
	EXPECT_STREQ(sk_entered_text, "\\_");
	EXPECT_EQ(sk_tick, 0);
	// The name element shows the buffer itself, so it follows the typing.
	EXPECT_EQ(sk_menu[SK_MENU_PLAY_NEW]->element[1].text, sk_entered_text);
	type("AB");
	EXPECT_STREQ(sk_menu[SK_MENU_PLAY_NEW]->element[1].text, "AB\\_");
	EXPECT_EQ(sk_menu_get_element_characters(sk_menu[SK_MENU_PLAY_NEW]->element[1].text), 3);
}

TEST_F(NameEntry, KeysTypedBeforeNewPlayerAreDropped)
{
	sk_select_menu(SK_MENU_PLAY);
	qvf_add_key('X');
	new_player();
	sk_title_logic();
	EXPECT_EQ(typed(), "");
}

TEST_F(NameEntry, TypedCharactersAndWhatTheyLeave)
{
	struct
	{
		const char *name;
		std::vector<int> keys;
		const char *expect;
	} cases[] = {
		{ "fast typing in order", { 'S', 'k', 'i', 'm', ' ', '2' }, "Skim 2" },
		{ "backspace", { 'A', 'B', 8 }, "A" },
		{ "delete", { 'A', 'B', 127 }, "A" },
		{ "backspace at the start", { 8, 127, 'A' }, "A" },
		{ "tab and zero", { 9, 0, 'A' }, "A" },
		{ "escape and other controls", { 27, 1, 7, 10, 31, 'A' }, "A" },
		{ "backslash", { '\\', 'A', '\\' }, "A" },
		{ "C1 controls", { 0x85, 0x9B, 'A' }, "A" },
		{ "beyond Latin-1 not cut to a low byte", { 0x10D, 0x141, 0x15C, 'A' }, "A" },
		{ "Latin-1 letters", { 0xE9, 't', 0xE9 }, "\xC3\xA9t\xC3\xA9" },
		{ "negative codes", { -1, -5, 'A' }, "A" },
	};
	for(auto &c : cases)
	{
		new_player();
		type(c.keys);
		EXPECT_EQ(typed(), c.expect) << c.name;
		EXPECT_TRUE(sk_entering_text) << c.name;
		EXPECT_EQ(sk_current_menu, SK_MENU_PLAY_NEW) << c.name;
	}
}

TEST_F(NameEntry, AtMostEighteenCharacters)
{
	type("ABCDEFGHIJKLMNOPQRS");
	EXPECT_EQ(typed(), "ABCDEFGHIJKLMNOPQR");
	EXPECT_EQ(sk_entering_text_pos, 18);
	type({ 8 });
	type("XY");
	EXPECT_EQ(typed(), "ABCDEFGHIJKLMNOPQX");
	// Two-byte letters count as one character each.
	new_player();
	type(std::vector<int>(20, 0xE9));
	EXPECT_EQ(sk_entering_text_pos, 18);
	EXPECT_EQ(strlen(sk_entered_text), 18u * 2 + 2);
}

TEST_F(NameEntry, ReturnMakesTheProfileAndGoesOnToTheGameType)
{
	// The table holds the GUEST first, as every table the game starts with.
	strcpy(front_profiles.profile[0].name, "GUEST");
	sk_clear_profile(&front_profiles.profile[0]);
	front_profiles.count = 1;
	type("BOB\r");
	EXPECT_FALSE(sk_entering_text);
	ASSERT_EQ(front_profiles.count, 2);
	EXPECT_STREQ(front_profiles.profile[1].name, "BOB");
	EXPECT_EQ(front_profiles.profile[1].best_word[0], -1) << "the record was cleared";
	EXPECT_STREQ(sk_entered_text, "BOB");
	EXPECT_EQ(sk_game.player[0].profile, 1);
	EXPECT_EQ(sk_current_menu, SK_MENU_PLAY_MODE);
	// The table was saved to the profiles file in the data folder.
	SK_PROFILES *saved = sk_load_profiles(profiles_file().c_str());
	ASSERT_TRUE(saved);
	EXPECT_EQ(saved->count, 2);
	EXPECT_STREQ(saved->profile[0].name, "GUEST");
	EXPECT_STREQ(saved->profile[1].name, "BOB");
	sk_destroy_profiles(saved);
	// The profile list going back shows the new profile.
	EXPECT_STREQ(sk_menu[SK_MENU_PLAY]->element[1].text, "GUEST");
	EXPECT_STREQ(sk_menu[SK_MENU_PLAY]->element[2].text, "BOB");
}

TEST_F(NameEntry, NamesOfSpacesAreRefusedButSpacesAroundALetterKept)
{
	type("   \r");
	EXPECT_EQ(front_profiles.count, 0);
	EXPECT_FALSE(sk_entering_text);
	EXPECT_EQ(sk_current_menu, SK_MENU_PLAY_NEW);
	EXPECT_FALSE(profiles_saved());
	// Typing has ended: further keys do not reach the name.
	type("A");
	EXPECT_EQ(typed(), "   ");

	sk_menu_proc_play_new_cancel(NULL, 3, NULL);
	sk_select_menu(SK_MENU_PLAY);
	new_player();
	type("\r");
	EXPECT_EQ(front_profiles.count, 0) << "an empty name is refused too";

	new_player();
	type(" A \r");
	ASSERT_EQ(front_profiles.count, 1);
	EXPECT_STREQ(front_profiles.profile[0].name, " A ");
}

TEST_F(NameEntry, OkByPointerAndCancel)
{
	type("ANN");
	point_at(2);
	qvf_mouse_button[0] = true;
	sk_title_logic();
	qvf_mouse_button[0] = false;
	EXPECT_EQ(front_profiles.count, 1);
	EXPECT_EQ(sk_current_menu, SK_MENU_PLAY_MODE);

	sk_select_menu(SK_MENU_PLAY);
	new_player();
	type("ZED");
	qvf_key[ALLEGRO_KEY_ESCAPE] = true;
	sk_title_logic();
	EXPECT_FALSE(sk_entering_text);
	EXPECT_EQ(sk_current_menu, SK_MENU_PLAY);
	EXPECT_EQ(front_profiles.count, 1);
}

TEST_F(NameEntry, SpaceAndReturnDoNotAlsoActivateTheItemUnderThePointer)
{
	point_at(3); // CANCEL
	sk_title_logic();
	ASSERT_EQ(sk_menu[SK_MENU_PLAY_NEW]->hover_element, 3);

	// Space as a key press and as the typed character.
	qvf_key[ALLEGRO_KEY_SPACE] = true;
	type({ ' ' });
	EXPECT_EQ(sk_current_menu, SK_MENU_PLAY_NEW);
	EXPECT_TRUE(sk_entering_text);
	EXPECT_EQ(typed(), " ");
	EXPECT_FALSE(qvf_key[ALLEGRO_KEY_SPACE]);

	// A refused name: Return ends typing but must not choose CANCEL.
	qvf_key[ALLEGRO_KEY_ENTER] = true;
	type({ '\r' });
	EXPECT_EQ(sk_current_menu, SK_MENU_PLAY_NEW);
	EXPECT_FALSE(qvf_key[ALLEGRO_KEY_ENTER]);

	// An accepted name goes on to the game type, not back to the list.
	sk_select_menu(SK_MENU_PLAY);
	new_player();
	point_at(3);
	sk_title_logic();
	type("OK");
	qvf_key[ALLEGRO_KEY_ENTER] = true;
	type({ '\r' });
	EXPECT_EQ(sk_current_menu, SK_MENU_PLAY_MODE);
	EXPECT_EQ(front_profiles.count, 1);
}

TEST_F(NameEntry, TypingBehindTheQuitPromptIsDropped)
{
	struct
	{
		const char *name;
		std::vector<int> answer_keys; // pressed one per tick at the prompt
		bool return_char;             // the Return's typed character comes too
	} cases[] = {
		{ "Escape", { ALLEGRO_KEY_ESCAPE }, false },
		{ "Down, Down, Return", { ALLEGRO_KEY_DOWN, ALLEGRO_KEY_DOWN, ALLEGRO_KEY_ENTER }, true },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		sk_select_menu(SK_MENU_PLAY);
		new_player();
		type("Bob");
		sk_close();
		ASSERT_EQ(sk_current_menu, SK_MENU_MAIN_QUIT);
		qvf_add_key('x');
		qvf_add_key('y');
		sk_title_logic();
		for(int key : c.answer_keys)
		{
			qvf_key[key] = true;
			if(key == ALLEGRO_KEY_ENTER && c.return_char)
				qvf_add_key('\r');
			sk_title_logic();
		}
		ASSERT_EQ(sk_current_menu, SK_MENU_PLAY_NEW) << "NO leads back to the name";
		EXPECT_EQ(typed(), "Bob");
		EXPECT_TRUE(sk_entering_text) << "the Return that answered is not the name's";
		EXPECT_EQ(front_profiles.count, 0);

		// The Return's character arriving a tick late is dropped as well.
		qvf_add_key('\r');
		sk_title_logic();
		EXPECT_TRUE(sk_entering_text);
		EXPECT_EQ(front_profiles.count, 0);

		// Typing goes on from there.
		type("by");
		EXPECT_EQ(typed(), "Bobby");
		type("\r");
		ASSERT_EQ(front_profiles.count, 1);
		EXPECT_STREQ(front_profiles.profile[0].name, "Bobby");
		front_profiles.count = 0;
	}
}

TEST_F(NameEntry, NoNewProfileBeyondThirtyTwo)
{
	front_fakes_profiles(SK_MAX_PROFILES);
	sk_entering_text = false;
	sk_select_menu(SK_MENU_PLAY);
	new_player();
	EXPECT_FALSE(sk_entering_text);
	EXPECT_EQ(sk_current_menu, SK_MENU_PLAY);

	// Reached with a full table all the same, OK refuses.
	front_fakes_profiles(SK_MAX_PROFILES - 1);
	new_player();
	type("MAX");
	front_fakes_profiles(SK_MAX_PROFILES);
	type("\r");
	EXPECT_EQ(front_profiles.count, SK_MAX_PROFILES);
	EXPECT_EQ(sk_current_menu, SK_MENU_PLAY_NEW);
}

TEST_F(NameEntry, InAPartyTheNewProfileJoinsTheParty)
{
	sk_multiplayer = true;
	sk_game.party_count = 0;
	type("PAM\r");
	ASSERT_EQ(front_profiles.count, 1);
	EXPECT_EQ(sk_game.party_count, 1);
	EXPECT_EQ(sk_game.player[0].profile, 0);
	EXPECT_EQ(sk_current_menu, SK_MENU_PARTY_PLAY);
	EXPECT_STREQ(sk_menu[SK_MENU_PARTY_PLAY]->element[1].text, "PAM");
	// CANCEL of a party's name entry returns to the party list.
	sk_select_menu(SK_MENU_PLAY);
	new_player();
	sk_menu_proc_play_new_cancel(NULL, 3, NULL);
	EXPECT_EQ(sk_current_menu, SK_MENU_PARTY_PLAY);
}
