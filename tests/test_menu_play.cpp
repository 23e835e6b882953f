// The play set-up menus and the options: profile rows, game types, the level
// list opened by STORY progress and unlocks, the bonus page, starting a game,
// and the option arrows but the video mode's (see test_menu_video.cpp). No
// display.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "assets.h"
#include "award.h"
#include "data.h"
#include "front_end.h"
#include "game.h"
#include "level.h"
#include "menu.h"
#include "menu_proc.h"
#include "message.h"
#include "options.h"
#include "qvf/music.h"
#include "qvf/qvf.h"
#include "qvf/sound.h"
#include "skimtile.h"
#include "support/files.h"
#include "support/front_fakes.h"
#include "title.h"

// The title's menus are built over the fakes, and elements are activated directly instead of
// through keys or the pointer. Tests find elements by caption, as their indexes shift with the
// number of profiles and levels.
class PlayMenus : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		ASSERT_TRUE(al_init());
		front_fakes_reset();
		memset(qvf_key, 0, sizeof(qvf_key));
		// Zeroing the game also gives every player profile 0, which is the profile most tests here
		// set up. The party count can't stay 0, so it is set to one player after this.
		memset(&sk_game, 0, sizeof(sk_game));
		sk_game.party_count = 1;
		sk_multiplayer = false;
		// Choosing keyboard-only controls turns this on, and going back to another setting doesn't
		// clear it, so it is reset for each test.
		sk_mouse_off = false;
		sk_state = SK_STATE_TITLE;
		ASSERT_TRUE(sk_title_init());
		sk_select_menu(SK_MENU_MAIN);
	}
	void TearDown() override
	{
		sk_title_exit();
		sk_state = SK_STATE_TITLE;
		sk_current_menu = SK_MENU_MAIN;
	}
	static QVF_GUI *menu(int id) { return sk_menu[id]; }
	// The first match wins, which matters for captions that occur more than once, such as the
	// arrows. A missing menu or caption gives -1, and elements without text are passed over.
	static int find(int id, const char *caption)
	{
		QVF_GUI *gui = sk_menu[id];
		for(int i = 0; gui && i < gui->element_count; i++)
		{
			if(gui->element[i].text && !strcmp(gui->element[i].text, caption))
				return i;
		}
		return -1;
	}
	// An index of -1 from find stops here with a failure. The procedure that runs may replace this
	// very menu, so gui is not used after the call and tests look elements up again.
	static void activate(int id, int element)
	{
		QVF_GUI *gui = sk_menu[id];
		ASSERT_TRUE(gui && element >= 0 && element < gui->element_count);
		// Activation acts on the lit element, so the selection has to be set first.
		gui->hover_element = element;
		qvf_activate_selected_gui_element(gui, NULL);
	}
	static int level_rows(void)
	{
		QVF_GUI *gui = sk_menu[SK_MENU_PLAY_SELECT];
		int rows = 0;
		for(int i = 0; i < gui->element_count; i++)
		{
			// INTRO starts a game through the same procedure as the levels, so only its caption
			// keeps it out of the count.
			if(gui->element[i].proc == sk_menu_proc_play_select_level && strcmp(gui->element[i].text, "INTRO"))
				rows++;
		}
		return rows;
	}
};

// Profiles stand 32 apart from y 48, and NEW PLAYER takes the next row with BACK 40 below it: for
// 3 profiles, 48 + 96 = 144 and then 184. With 10 profiles NEW PLAYER is gone and BACK takes the
// next row itself, at 48 + 320 = 368.
TEST_F(PlayMenus, ProfileRowsNewPlayerAndBack)
{
	struct
	{
		int profiles;
		bool new_player;
		int new_y, back_y;
	} cases[] = {
		{ 0, true, 48, 88 },
		{ 3, true, 144, 184 },
		{ 9, true, 336, 376 },
		{ 10, false, -1, 368 },
	};
	for(auto &c : cases)
	{
		front_fakes_profiles(c.profiles);
		ASSERT_TRUE(sk_create_play_menu());
		QVF_GUI *gui = menu(SK_MENU_PLAY);
		EXPECT_STREQ(gui->element[0].text, "SELECT PROFILE");
		EXPECT_EQ(gui->element[0].flags, 3);
		for(int i = 0; i < c.profiles; i++)
		{
			EXPECT_EQ(gui->element[1 + i].oy, 48 + 32 * i);
			EXPECT_EQ(gui->element[1 + i].data, (void *)&sk_font[1]);
			EXPECT_EQ(gui->element[1 + i].flags, 18);
		}
		int n = find(SK_MENU_PLAY, "NEW PLAYER");
		EXPECT_EQ(n >= 0, c.new_player) << c.profiles;
		if(n >= 0)
		{
			EXPECT_EQ(gui->element[n].oy, c.new_y);
		}
		int back = find(SK_MENU_PLAY, "BACK");
		ASSERT_GE(back, 0);
		EXPECT_EQ(gui->element[back].oy, c.back_y) << c.profiles;
		EXPECT_EQ(gui->element[back].data, (void *)&sk_font[0]);
	}
}

TEST_F(PlayMenus, ChoosingAProfileOpensTheGameTypes)
{
	front_fakes_profiles(3);
	sk_create_play_menu();
	sk_select_menu(SK_MENU_PLAY);
	// Element 0 is the heading, so element 3 is the third profile, whose index is 2.
	activate(SK_MENU_PLAY, 3);
	EXPECT_EQ(sk_game.player[0].profile, 2);
	EXPECT_EQ(sk_current_menu, SK_MENU_PLAY_MODE);
	EXPECT_EQ(menu(SK_MENU_PLAY_MODE)->hover_element, -1);
}

// Either the award or the unlock flag is enough for SCENE. The last row sets other bits in both
// fields, to show that the right bit is tested and not just any non-zero value. The extra item
// moves BACK down by 48.
TEST_F(PlayMenus, SceneOnlyForAnUnlockedProfile)
{
	front_fakes_profiles(1);
	struct
	{
		int awards, flags;
		bool scene;
	} cases[] = {
		{ 0, 0, false },
		{ SK_AWARD_ENLIGHTENED, 0, true },
		{ 0, SK_PROFILE_FLAG_UNLOCKED, true },
		{ 0x2, 0x1, false },
	};
	for(auto &c : cases)
	{
		front_profiles.profile[0].awards = c.awards;
		front_profiles.profile[0].flags = c.flags;
		ASSERT_TRUE(sk_create_play_mode_menu());
		int scene = find(SK_MENU_PLAY_MODE, "SCENE");
		int back = find(SK_MENU_PLAY_MODE, "BACK");
		EXPECT_EQ(scene >= 0, c.scene);
		EXPECT_EQ(menu(SK_MENU_PLAY_MODE)->element[back].oy, c.scene ? 288 : 240);
		EXPECT_STREQ(menu(SK_MENU_PLAY_MODE)->element[back].description, "Back to Previous Menu");
	}
}

TEST_F(PlayMenus, EachGameTypeSetsTheModeAndOpensItsLevelList)
{
	front_fakes_profiles(1);
	// SCENE is offered only to an unlocked profile, so the flag is needed for the last row of the
	// table.
	front_profiles.profile[0].flags = SK_PROFILE_FLAG_UNLOCKED;
	struct
	{
		const char *caption;
		int mode;
	} cases[] = {
		{ "STORY", SK_GAME_TYPE_STORY },
		{ "CASUAL", SK_GAME_TYPE_CASUAL },
		{ "PUZZLE", SK_GAME_TYPE_PUZZLE },
		{ "GURU", SK_GAME_TYPE_GURU },
		{ "SCENE", SK_GAME_TYPE_MUSIC },
	};
	for(auto &c : cases)
	{
		sk_create_play_mode_menu();
		sk_select_menu(SK_MENU_PLAY_MODE);
		// The bonus page is set beforehand to show that choosing a game type goes back to the
		// first page of levels.
		sk_level_page = 1;
		activate(SK_MENU_PLAY_MODE, find(SK_MENU_PLAY_MODE, c.caption));
		EXPECT_EQ(sk_game.mode, c.mode) << c.caption;
		EXPECT_EQ(sk_level_page, 0);
		EXPECT_EQ(sk_current_menu, SK_MENU_PLAY_SELECT);
	}
}

// One more level opens for every 150 of progress, up to ten: 149 gives 1, 150 gives 2, 450 gives
// 4, and 1350 or more gives 10. Unlocking opens all ten at once. The bonus page needs the unlock
// and a mode other than STORY, so progress of 99999 doesn't bring it.
TEST_F(PlayMenus, LevelsOpenWithStoryProgressAndUnlocks)
{
	front_fakes_profiles(1);
	struct
	{
		int mode, progress;
		bool unlocked;
		int rows;
		bool bonus;
	} cases[] = {
		{ SK_GAME_TYPE_STORY, 0, false, 1, false },
		{ SK_GAME_TYPE_CASUAL, 0, false, 1, false },
		{ SK_GAME_TYPE_STORY, 149, false, 1, false },
		{ SK_GAME_TYPE_STORY, 150, false, 2, false },
		{ SK_GAME_TYPE_PUZZLE, 450, false, 4, false },
		{ SK_GAME_TYPE_STORY, 1350, false, 10, false },
		{ SK_GAME_TYPE_GURU, 99999, false, 10, false },
		{ SK_GAME_TYPE_STORY, 0, true, 10, false },
		{ SK_GAME_TYPE_CASUAL, 0, true, 10, true },
	};
	for(auto &c : cases)
	{
		sk_game.mode = c.mode;
		sk_level_page = 0;
		front_profiles.profile[0].highest_progress = c.progress;
		front_profiles.profile[0].flags = c.unlocked ? SK_PROFILE_FLAG_UNLOCKED : 0;
		ASSERT_TRUE(sk_create_play_select_menu());
		QVF_GUI *gui = menu(SK_MENU_PLAY_SELECT);
		EXPECT_EQ(level_rows(), c.rows) << c.mode << " " << c.progress;
		bool story = c.mode == SK_GAME_TYPE_STORY;
		EXPECT_EQ(find(SK_MENU_PLAY_SELECT, "INTRO") == 1, story);
		// STORY has INTRO as element 1, and the other modes have a blank row there that takes no
		// height. Level rows therefore start at element 2 in both, but at y 80 or 48.
		EXPECT_EQ(gui->element[2].oy, story ? 80 : 48);
		int bonus = find(SK_MENU_PLAY_SELECT, "Bonus Levels >>");
		EXPECT_EQ(bonus >= 0, c.bonus) << c.mode << " " << c.progress;
		int back = find(SK_MENU_PLAY_SELECT, "BACK");
		int start = story ? 80 : 48;
		// BACK sits 8 below the row after the last: unlocked CASUAL has ten levels and the bonus
		// row, so 48 + 32 * 11 + 8 = 408.
		EXPECT_EQ(gui->element[back].oy, start + 32 * (c.rows + (c.bonus ? 1 : 0)) + 8);
		if(!story)
		{
			EXPECT_EQ(gui->element[1].flags, 19) << "the blank row keeps the numbering";
		}
	}
}

TEST_F(PlayMenus, PartyLevelListFollowsThePlayerFurthestAhead)
{
	front_fakes_profiles(3);
	front_profiles.profile[0].highest_progress = 150;
	front_profiles.profile[1].highest_progress = 600;
	front_profiles.profile[2].highest_progress = 300;
	sk_game.mode = SK_GAME_TYPE_PARTY;
	sk_game.party_count = 3;
	for(int i = 0; i < 3; i++)
		sk_game.player[i].profile = i;
	sk_create_play_select_menu();
	// The last later player ahead of the first one decides: 300 opens 3 levels.
	EXPECT_EQ(level_rows(), 3);
	// An unlocked profile on a later player opens the full list and the bonus page for the whole
	// party.
	front_profiles.profile[2].flags = SK_PROFILE_FLAG_UNLOCKED;
	sk_create_play_select_menu();
	EXPECT_EQ(level_rows(), 10);
	EXPECT_GE(find(SK_MENU_PLAY_SELECT, "Bonus Levels >>"), 0);
	sk_select_menu(SK_MENU_PLAY_SELECT);
	activate(SK_MENU_PLAY_SELECT, find(SK_MENU_PLAY_SELECT, "BACK"));
	// A party has not come through the game type menu, so its BACK leads to the multiplayer menu.
	EXPECT_EQ(sk_current_menu, SK_MENU_GAME_MULTIPLAYER);
}

TEST_F(PlayMenus, ChoosingALevelFadesOutAndStartsTheGame)
{
	front_fakes_profiles(1);
	// This is past 1350, so all ten level rows are there for the check of the last one below.
	front_profiles.profile[0].highest_progress = 1500;
	struct
	{
		int mode;
		const char *row;
		int start_level;
	} cases[] = {
		{ SK_GAME_TYPE_STORY, "INTRO", 0 },
		{ SK_GAME_TYPE_STORY, NULL, 1 }, // first level row
		{ SK_GAME_TYPE_CASUAL, NULL, 1 },
	};
	for(auto &c : cases)
	{
		// The row before left the state in the passage to the game, so the title is set again.
		sk_state = SK_STATE_TITLE;
		sk_game.mode = c.mode;
		sk_level_page = 0;
		sk_create_play_select_menu();
		sk_select_menu(SK_MENU_PLAY_SELECT);
		// With any earlier fade stopped, the fade found below must have been started by choosing
		// the level.
		sk_stop_fade();
		activate(SK_MENU_PLAY_SELECT, c.row ? find(SK_MENU_PLAY_SELECT, c.row) : 2);
		EXPECT_EQ(sk_game.player[0].start_level, c.start_level);
		EXPECT_EQ(sk_state, SK_STATE_TITLE_TO_GAME);
		EXPECT_EQ(sk_overlay_state, SK_OVERLAY_STATE_NONE);
		EXPECT_TRUE(sk_fading);
		EXPECT_EQ(sk_fade_start_color.a, 0.0f);
		EXPECT_EQ(sk_fade_end_color.a, 1.0f);
		EXPECT_EQ(sk_fade_time, 60);
		EXPECT_EQ(sk_fade_tick, 60);
	}
	// The tenth level row starts level 10.
	sk_game.mode = SK_GAME_TYPE_STORY;
	sk_create_play_select_menu();
	// Level rows start at element 2, so element 11 is the tenth.
	activate(SK_MENU_PLAY_SELECT, 11);
	EXPECT_EQ(sk_game.player[0].start_level, 10);
}

// The bonus page has six levels as elements 2 to 7, which start levels 11 to 16. Its link back to
// the main levels stands at 48 + 6 * 32 = 240, and BACK is one row and 8 pixels further down, at
// 280.
TEST_F(PlayMenus, BonusPageAndBack)
{
	front_fakes_profiles(1);
	front_profiles.profile[0].awards = SK_AWARD_ENLIGHTENED;
	sk_game.mode = SK_GAME_TYPE_CASUAL;
	sk_level_page = 0;
	sk_create_play_select_menu();
	sk_select_menu(SK_MENU_PLAY_SELECT);
	activate(SK_MENU_PLAY_SELECT, find(SK_MENU_PLAY_SELECT, "Bonus Levels >>"));
	EXPECT_EQ(sk_level_page, 1);
	EXPECT_EQ(sk_current_menu, SK_MENU_PLAY_SELECT);
	EXPECT_EQ(menu(SK_MENU_PLAY_SELECT)->hover_element, -1);
	EXPECT_EQ(level_rows(), 6);
	int main_levels = find(SK_MENU_PLAY_SELECT, "<< Main Levels");
	ASSERT_GE(main_levels, 0);
	EXPECT_EQ(menu(SK_MENU_PLAY_SELECT)->element[main_levels].oy, 48 + 192);
	EXPECT_EQ(menu(SK_MENU_PLAY_SELECT)->element[find(SK_MENU_PLAY_SELECT, "BACK")].oy, 48 + 224 + 8);

	activate(SK_MENU_PLAY_SELECT, 2);
	EXPECT_EQ(sk_game.player[0].start_level, 11);
	activate(SK_MENU_PLAY_SELECT, 7);
	EXPECT_EQ(sk_game.player[0].start_level, 16);

	// The index found earlier still fits, because choosing a level does not change the list.
	activate(SK_MENU_PLAY_SELECT, main_levels);
	EXPECT_EQ(sk_level_page, 0);
	EXPECT_EQ(level_rows(), 10);
	activate(SK_MENU_PLAY_SELECT, find(SK_MENU_PLAY_SELECT, "BACK"));
	EXPECT_EQ(sk_current_menu, SK_MENU_PLAY_MODE);
}

// The level list is looked up relative to the working directory, so the test moves into a folder
// with a list of its own. Level 1 has a name there. Level 2 has a section without one and is
// called after its number.
TEST_F(PlayMenus, LevelNamesComeFromTheLevelList)
{
	char saved[1024];
	ASSERT_TRUE(getcwd(saved, sizeof(saved)));
	std::string folder = use_temp_home() + "/levels_test";
	ASSERT_EQ(system(("mkdir -p " + folder + "/data/levels").c_str()), 0);
	ASSERT_TRUE(spit(folder + "/data/levels/levels.ini", "[level 1]\nname=Morning Meadow\n[level 2]\nbg=x.png\n"));
	ASSERT_EQ(chdir(folder.c_str()), 0);
	char name[256] = "untouched";
	sk_get_level_name(1, name);
	EXPECT_STREQ(name, "Morning Meadow");
	sk_get_level_name(2, name);
	EXPECT_STREQ(name, "level 2");
	ASSERT_EQ(chdir("/"), 0);
	// No list is found from here, and the buffer is then left alone. A caller must therefore put
	// something in it before asking for a name.
	strcpy(name, "untouched");
	sk_get_level_name(1, name);
	EXPECT_STREQ(name, "untouched");
	// The working directory belongs to the whole process, so later tests need it back.
	ASSERT_EQ(chdir(saved), 0);
}

// Adds an open options menu to the play fixture, with settings saved to a temporary folder.
class Options : public PlayMenus
{
  protected:
	std::string folder;
	void SetUp() override
	{
		PlayMenus::SetUp();
		// The options file goes to a settings folder of the test's own.
		folder = make_temp_dir();
		ASSERT_FALSE(folder.empty());
		qvf_config_path = al_create_path_for_directory(folder.c_str());
		ASSERT_NE(qvf_config_path, nullptr);
		// Both volumes start at full, so that a test which leaves one setting alone can tell that
		// it has not moved.
		qvf_set_music_volume(1.0f);
		qvf_set_sound_volume(1.0f);
		sk_create_options_menu("OPTIONS", "BACK");
		sk_select_menu(SK_MENU_OPTIONS);
	}
	void TearDown() override
	{
		al_destroy_path(qvf_config_path);
		qvf_config_path = NULL;
		// The folder can be removed only when it is empty, so the file goes first. In tests that
		// save nothing there is no file, and the call just fails.
		unlink(config_file().c_str());
		rmdir(folder.c_str());
		PlayMenus::TearDown();
	}
	std::string config_file(void) const { return folder + "/skimtile.cfg"; }
	// Presses an arrow of the setting under `label`.
	static void press(const char *label, bool right, int times = 1)
	{
		for(int i = 0; i < times; i++)
		{
			// An arrow may rebuild the menu, so the label is looked up again for every press. From
			// the label, the value is one element on, the left arrow two and the right arrow
			// three: with CONTROLS at 1 the arrows are 3 and 4.
			int at = find(SK_MENU_OPTIONS, label);
			ASSERT_GE(at, 0) << label;
			activate(SK_MENU_OPTIONS, at + (right ? 3 : 2));
			EXPECT_EQ(sk_current_menu, SK_MENU_OPTIONS);
			// The menu stays open after an arrow but nothing stays lit, so the next press has to
			// select again.
			EXPECT_EQ(menu(SK_MENU_OPTIONS)->hover_element, -1);
		}
	}
};

TEST_F(Options, LayoutAndKeyboardOrder)
{
	QVF_GUI *gui = menu(SK_MENU_OPTIONS);
	struct
	{
		const char *text;
		int x, y, flags;
		const char *description;
	} expect[] = {
		{ "OPTIONS", 320, 0, 19, NULL },
		{ "CONTROLS", 320, 48, 19, NULL },
		{ "AUTO", 320, 80, 18, "Control Method" },
		{ "<", 80, 80, 26, NULL },
		{ ">", 560, 80, 26, NULL },
		{ "MUSIC VOLUME", 320, 112, 19, NULL },
		{ "100%", 320, 144, 18, "Volume of Music Playback" },
		{ "<", 80, 144, 26, NULL },
		{ ">", 560, 144, 26, NULL },
		{ "SOUND VOLUME", 320, 176, 19, NULL },
		{ "100%", 320, 208, 18, "Volume of Sound Effects Playback" },
		{ "<", 80, 208, 26, NULL },
		{ ">", 560, 208, 26, NULL },
		{ "VIDEO MODE", 320, 240, 19, NULL },
		{ "SMALL WINDOW", 320, 272, 18, "Video Mode Setting" },
		{ "<", 80, 272, 26, NULL },
		{ ">", 560, 272, 26, NULL },
		{ "UPLOAD SCORES", 320, 304, 19, NULL },
		{ "ASK", 320, 336, 18, "Score Upload Setting" },
		{ "<", 80, 336, 26, NULL },
		{ ">", 560, 336, 26, NULL },
		{ "BACK", 320, 376, 18, NULL },
	};
	// The counts are compared first, as the loop below would otherwise read past the end of the
	// table.
	ASSERT_EQ(gui->element_count, (int)(sizeof(expect) / sizeof(expect[0])));
	for(int i = 0; i < gui->element_count; i++)
	{
		QVF_GUI_ELEMENT *e = &gui->element[i];
		EXPECT_STREQ(e->text, expect[i].text) << i;
		EXPECT_EQ(e->ox, expect[i].x) << i;
		EXPECT_EQ(e->oy, expect[i].y) << i;
		EXPECT_EQ(e->flags, expect[i].flags) << i;
		EXPECT_EQ(e->data, (void *)((i == 0 || i == gui->element_count - 1) ? &sk_font[0] : &sk_font[1])) << i;
		if(expect[i].description)
		{
			EXPECT_STREQ(e->description, expect[i].description) << i;
		}
		else
		{
			EXPECT_EQ(e->description, nullptr) << i;
		}
	}
	// Down goes through the value and both arrows of a setting, then skips the static label at 5
	// to reach the next value at 6.
	qvf_select_next_gui_element(gui);
	EXPECT_EQ(gui->hover_element, 2);
	qvf_select_next_gui_element(gui);
	EXPECT_EQ(gui->hover_element, 3);
	qvf_select_next_gui_element(gui);
	EXPECT_EQ(gui->hover_element, 4);
	qvf_select_next_gui_element(gui);
	EXPECT_EQ(gui->hover_element, 6);
}

// Five steps take 100 to 125. Twenty more would make 225 but stop at 200, and 25 steps down from
// 95 stop at 0. The playing volume follows at once as the percentage divided by 100.
TEST_F(Options, VolumesStepByFiveWithinZeroAnd200)
{
	press("MUSIC VOLUME", true, 5);
	EXPECT_EQ(sk_option[SK_OPTION_MUSIC_VOLUME], 125);
	EXPECT_FLOAT_EQ(qvf_get_music_volume(), 1.25f);
	EXPECT_GE(find(SK_MENU_OPTIONS, "125%"), 0);
	press("MUSIC VOLUME", true, 20);
	EXPECT_EQ(sk_option[SK_OPTION_MUSIC_VOLUME], 200);
	EXPECT_FLOAT_EQ(qvf_get_music_volume(), 2.0f);

	press("SOUND VOLUME", false);
	EXPECT_EQ(sk_option[SK_OPTION_SOUND_VOLUME], 95);
	EXPECT_FLOAT_EQ(qvf_get_sound_volume(), 0.95f);
	EXPECT_FLOAT_EQ(qvf_get_music_volume(), 2.0f) << "the sound setting leaves the music alone";
	press("SOUND VOLUME", false, 25);
	EXPECT_EQ(sk_option[SK_OPTION_SOUND_VOLUME], 0);
	EXPECT_FLOAT_EQ(qvf_get_sound_volume(), 0.0f);
	EXPECT_TRUE(slurp(config_file()).empty()) << "saved only when the menu is left";
}

TEST_F(Options, ControlsWrapAndKeyboardOnlyTurnsTheMouseOff)
{
	// AUTO is the first setting, so left wraps to the last one, KEYBOARD ONLY, and right from
	// there wraps back to AUTO.
	press("CONTROLS", false);
	EXPECT_EQ(sk_option[SK_OPTION_CONTROLS], SK_CONTROLS_KEYBOARD);
	EXPECT_TRUE(sk_mouse_off);
	EXPECT_GE(find(SK_MENU_OPTIONS, "KEYBOARD ONLY"), 0);
	press("CONTROLS", true);
	EXPECT_EQ(sk_option[SK_OPTION_CONTROLS], SK_CONTROLS_AUTO);
	EXPECT_TRUE(sk_mouse_off) << "leaving keyboard only does not clear it here";
	// It is cleared by hand so that the check at the end shows it being turned on again.
	sk_mouse_off = false;
	press("CONTROLS", true);
	press("CONTROLS", true);
	EXPECT_EQ(sk_option[SK_OPTION_CONTROLS], SK_CONTROLS_KEYBOARD);
	EXPECT_TRUE(sk_mouse_off);
}

// From ASK, right goes to MANUAL and then to AUTO, and left goes back to MANUAL.
TEST_F(Options, UploadSettingWraps)
{
	press("UPLOAD SCORES", true);
	EXPECT_EQ(sk_option[SK_OPTION_UPLOAD_SCORES], SK_UPLOAD_MANUAL);
	press("UPLOAD SCORES", true);
	EXPECT_EQ(sk_option[SK_OPTION_UPLOAD_SCORES], SK_UPLOAD_AUTO);
	press("UPLOAD SCORES", false);
	EXPECT_EQ(sk_option[SK_OPTION_UPLOAD_SCORES], SK_UPLOAD_MANUAL);
}

TEST_F(Options, InitialSetupKeepsItsCaptionsAcrossRebuildsAndDoneSaves)
{
	sk_create_options_menu("INITIAL SETUP", "DONE");
	// The arrow rebuilds the menu, which must keep the heading and last caption it was opened with
	// instead of going back to OPTIONS and BACK.
	press("MUSIC VOLUME", true);
	EXPECT_STREQ(menu(SK_MENU_OPTIONS)->element[0].text, "INITIAL SETUP");
	int done = find(SK_MENU_OPTIONS, "DONE");
	ASSERT_GE(done, 0);
	EXPECT_TRUE(slurp(config_file()).empty());
	activate(SK_MENU_OPTIONS, done);
	std::string saved = slurp(config_file());
	// The line end is part of the search, so that a longer number starting with the same digits
	// can't match.
	EXPECT_NE(saved.find("Music Volume=105\n"), std::string::npos) << saved;
	EXPECT_NE(saved.find("Sound Volume=100\n"), std::string::npos) << saved;
	EXPECT_EQ(sk_current_menu, SK_MENU_MAIN);
	// The main menu opens it as OPTIONS again.
	activate(SK_MENU_MAIN, 1);
	EXPECT_EQ(sk_current_menu, SK_MENU_OPTIONS);
	EXPECT_STREQ(menu(SK_MENU_OPTIONS)->element[0].text, "OPTIONS");
	EXPECT_GE(find(SK_MENU_OPTIONS, "BACK"), 0);
}

TEST_F(Options, ProceduresNoMenuUses)
{
	// No menu leads to these procedures, so they are called directly with empty arguments.
	sk_menu_proc_options_texture_left(NULL, 0, NULL);
	EXPECT_EQ(sk_option[SK_OPTION_LOW_RESOLUTION], 1);
	sk_menu_proc_options_texture_right(NULL, 0, NULL);
	EXPECT_EQ(sk_option[SK_OPTION_LOW_RESOLUTION], 0);
	// The starting value is read first, so the test works from either setting: right switches it
	// over and left switches it back.
	int clear = qvf_option[QVF_OPTION_CLEAR_BACKBUFFER];
	sk_menu_proc_options_clear_backbuffer_right(NULL, 0, NULL);
	EXPECT_EQ(qvf_option[QVF_OPTION_CLEAR_BACKBUFFER], clear ? 0 : 1);
	sk_menu_proc_options_clear_backbuffer_left(NULL, 0, NULL);
	EXPECT_EQ(qvf_option[QVF_OPTION_CLEAR_BACKBUFFER], clear);
	sk_menu_proc_setup_auto(NULL, 0, NULL);
	EXPECT_EQ(sk_option[SK_OPTION_UPLOAD_SCORES], 0);
	sk_menu_proc_setup_manual(NULL, 0, NULL);
	EXPECT_EQ(sk_option[SK_OPTION_UPLOAD_SCORES], 1);
	EXPECT_EQ(sk_current_menu, SK_MENU_MAIN);
}

TEST_F(PlayMenus, SoftKeysTypeCharacters)
{
	// A zeroed menu that is never shown is enough, since only the number of the lit element is
	// needed to pick the key.
	QVF_GUI gui;
	memset(&gui, 0, sizeof(gui));
	// Typed characters wait in a queue, so anything left in it would be read before the ones typed
	// here.
	qvf_clear_keys();
	// Elements 2 to 11 are the digits from 1 to 0, and 12 types character 8, the ASCII backspace.
	// With capitals on, digits turn into symbols and letters into upper case.
	struct
	{
		int element;
		bool caps;
		int character;
	} cases[] = {
		{ 2, false, '1' },
		{ 11, false, '0' },
		{ 12, false, 8 },
		{ 13, false, 'q' },
		{ 38, false, 'm' },
		{ 2, true, '!' },
		{ 3, true, '@' },
		{ 11, true, ')' },
		{ 13, true, 'Q' },
		{ 31, true, 'L' },
	};
	for(auto &c : cases)
	{
		sk_menu_caps = c.caps;
		gui.hover_element = c.element;
		sk_menu_proc_softkey(NULL, c.element, &gui);
		EXPECT_EQ(qvf_read_key(0), c.character) << c.element;
	}
	sk_menu_caps = false;
	// This element types nothing but switches the capitals on. The flag is global, so it is
	// cleared again afterwards.
	gui.hover_element = 39;
	sk_menu_proc_softkey(NULL, 39, &gui);
	EXPECT_TRUE(sk_menu_caps);
	sk_menu_caps = false;
}
