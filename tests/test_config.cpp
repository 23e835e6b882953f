// The game's options file "skimtile.cfg": defaults and ranges on loading, the
// video-mode defaults for a monitor size, the exact bytes written, and saving
// that never leaves a torn file or replaces the old one on failure.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "data.h"
#include "message.h"
#include "options.h"
#include "qvf/animation.h"
#include "qvf/file_utils.h"
#include "qvf/music.h"
#include "qvf/qvf.h"
#include "qvf/sound.h"
#include "skimtile.h"
#include "support/files.h"

// These tests write settings text to a scratch file, let the game turn it into the sk_option
// slots, and compare the slots, the applied volumes and the saved bytes. There are two routes:
// sk_read_config takes parsed settings and a monitor size directly, while sk_load_config and
// sk_save_config find skimtile.cfg through qvf_config_path. Both work on process-wide state, so
// the fixture gives each of its tests a fresh path, cleared slots and no settings file. The
// message counter is not part of that reset, and tests that read it set it to zero themselves.
static ALLEGRO_CONFIG *config_of(const char *text)
{
	std::string name = use_temp_home() + "/parse.cfg";
	spit(name, text);
	return al_load_config_file(name.c_str());
}

// The default monitor is larger than 1280x960 both ways, so every window mode fits and a row about
// a saved mode tests its value alone. A failed ASSERT here leaves only this helper, not the
// calling test. The parsed settings are destroyed after reading, so results must be in sk_option
// by then.
static void read_text(const char *text, int monitor_width = 1920, int monitor_height = 1200)
{
	ALLEGRO_CONFIG *config = config_of(text);
	ASSERT_NE(config, nullptr);
	sk_read_config(config, monitor_width, monitor_height);
	al_destroy_config(config);
}

class Config : public ::testing::Test
{
  protected:
	// Ends in a slash, because file names are appended to it directly.
	std::string folder;
	std::string file;

	// Runs once for the suite, since al_init is process-wide. The tests need Allegro's paths and
	// config files, but no display.
	static void SetUpTestSuite()
	{
		ASSERT_FALSE(use_temp_home().empty());
		ASSERT_TRUE(al_init());
	}
	void SetUp() override
	{
		folder = use_temp_home() + "/settings/";
		// The result is not checked: when an earlier test has already made the folder, mkdir just
		// fails and leaves it usable.
		mkdir(folder.c_str(), 0700);
		file = folder + "skimtile.cfg";
		// Tests that want no file rely on this, as one saved by an earlier test could still be
		// there.
		unlink(file.c_str());
		qvf_config_path = al_create_path_for_directory(folder.c_str());
		// With every slot at 0, a default such as volume 100 or first run 1 can only come from the
		// read under test.
		for(int i = 0; i < SK_MAX_OPTIONS; i++)
			sk_option[i] = 0;
		sk_mouse_off = false;
	}
	void TearDown() override
	{
		// The fixture owns whatever path is current here, so a test that swaps the path must
		// destroy the old one and leave a valid one. NULL afterwards keeps later code from using
		// freed memory.
		al_destroy_path(qvf_config_path);
		qvf_config_path = NULL;
	}
};

TEST_F(Config, NoFileGivesEveryDefault)
{
	// NULL stands for settings that could not be found. The monitor exceeds 1280x960 in both
	// directions, hence the large window below.
	sk_read_config(NULL, 1920, 1200);
	EXPECT_EQ(sk_option[SK_OPTION_CONTROLS], SK_CONTROLS_AUTO);
	EXPECT_EQ(sk_option[SK_OPTION_MUSIC_VOLUME], 100);
	EXPECT_EQ(sk_option[SK_OPTION_SOUND_VOLUME], 100);
	EXPECT_EQ(sk_option[SK_OPTION_UPLOAD_SCORES], SK_UPLOAD_ASK);
	EXPECT_EQ(sk_option[SK_OPTION_FIRST_RUN], 1);
	EXPECT_EQ(sk_option[SK_OPTION_VIDEO_MODE], SK_VIDEO_MODE_LARGE_WINDOW);
	EXPECT_EQ(sk_option[SK_OPTION_LOW_RESOLUTION], 0);
	for(int i = 7; i < SK_MAX_OPTIONS; i++)
		EXPECT_EQ(sk_option[i], 0) << i;
}

// The default mode is the largest window that fits strictly inside the monitor.
TEST_F(Config, DefaultVideoModeByMonitorSize)
{
	// Both sides must be strictly larger. 1281x961 is the least that holds the large window;
	// 1920x960 has width to spare, but its height only equals 960, so it gets the medium one.
	// 1280x1024 fails on width in the same way. An unknown size of 0x0 still yields a usable mode.
	static const struct
	{
		int width, height, mode;
	} cases[] = {
		{ 1281, 961, SK_VIDEO_MODE_LARGE_WINDOW },
		{ 1280, 960, SK_VIDEO_MODE_MEDIUM_WINDOW },
		{ 1920, 960, SK_VIDEO_MODE_MEDIUM_WINDOW },
		{ 1280, 1024, SK_VIDEO_MODE_MEDIUM_WINDOW },
		{ 961, 721, SK_VIDEO_MODE_MEDIUM_WINDOW },
		{ 960, 720, SK_VIDEO_MODE_SMALL_WINDOW },
		{ 1024, 720, SK_VIDEO_MODE_SMALL_WINDOW },
		{ 0, 0, SK_VIDEO_MODE_SMALL_WINDOW },
	};
	for(const auto &c : cases)
	{
		sk_read_config(NULL, c.width, c.height);
		EXPECT_EQ(sk_option[SK_OPTION_VIDEO_MODE], c.mode) << c.width << "x" << c.height;
	}
}

// Needs no fixture, since the answer depends on the arguments alone. Modes 0, 3 and 4 fit even a
// 0x0 monitor, which makes 0 usable as the fallback. Numbers outside 0 to 4 fit nowhere, however
// large the monitor.
TEST(VideoModeCheck, Boundaries)
{
	static const struct
	{
		int mode, width, height;
		bool fits;
	} cases[] = {
		{ 0, 0, 0, true },
		{ 3, 0, 0, true },
		{ 4, 0, 0, true },
		{ 1, 0, 0, false },
		{ 2, 0, 0, false },
		{ 1, 961, 721, true },
		{ 1, 960, 721, false },
		{ 1, 961, 720, false },
		{ 2, 1281, 961, true },
		{ 2, 1280, 961, false },
		{ 2, 1281, 960, false },
		{ 2, 1280, 1024, false },
		{ 1, 1280, 1024, true },
		{ -1, 4000, 4000, false },
		{ 5, 4000, 4000, false },
	};
	for(const auto &c : cases)
		EXPECT_EQ(sk_video_mode_fits(c.mode, c.width, c.height), c.fits)
			<< "mode " << c.mode << " on " << c.width << "x" << c.height;
}

// Bad values are replaced, not clamped: 201 gives 100, not 200. Controls and Upload Scores accept
// 0 to 2, the volumes 0 to 200, and First Run takes negative numbers too. An out-of-range Video
// Mode becomes 0, the small window, although a missing one would give the large window on this
// monitor. Keys under a section heading are not seen, and Low Resolution is never taken from the
// file.
TEST_F(Config, ValuesInRangeAreKeptOthersGiveTheirDefault)
{
	// The huge numbers are chosen so that cutting them to 32 bits would give a valid value.
	// 4294967298 is 2^32 + 2 and would pass as Controls 2, but 0 is expected; -4294967296 would
	// pass as Upload Scores 0, but 1 is expected.
	static const struct
	{
		const char *text;
		int slot, expected;
	} cases[] = {
		{ "Controls=2\n", SK_OPTION_CONTROLS, 2 },
		{ "Controls=3\n", SK_OPTION_CONTROLS, 0 },
		{ "Controls=-1\n", SK_OPTION_CONTROLS, 0 },
		{ "Music Volume=0\n", SK_OPTION_MUSIC_VOLUME, 0 },
		{ "Music Volume=200\n", SK_OPTION_MUSIC_VOLUME, 200 },
		{ "Music Volume=201\n", SK_OPTION_MUSIC_VOLUME, 100 },
		{ "Music Volume=-5\n", SK_OPTION_MUSIC_VOLUME, 100 },
		{ "Music Volume=+50\n", SK_OPTION_MUSIC_VOLUME, 50 },
		{ "Music Volume=\t75 \n", SK_OPTION_MUSIC_VOLUME, 75 },
		{ "Sound Volume=150\n", SK_OPTION_SOUND_VOLUME, 150 },
		{ "Sound Volume=999999999999\n", SK_OPTION_SOUND_VOLUME, 100 },
		// Too large for an int: out of range, not the 0 (mute) it would wrap to.
		{ "Sound Volume=4294967296\n", SK_OPTION_SOUND_VOLUME, 100 },
		{ "Music Volume=4294967396\n", SK_OPTION_MUSIC_VOLUME, 100 },
		{ "Controls=4294967298\n", SK_OPTION_CONTROLS, 0 },
		{ "Video Mode=4294967299\n", SK_OPTION_VIDEO_MODE, 0 },
		{ "Upload Scores=-4294967296\n", SK_OPTION_UPLOAD_SCORES, 1 },
		{ "First Run=4294967296\n", SK_OPTION_FIRST_RUN, 1 },
		{ "Upload Scores=0\n", SK_OPTION_UPLOAD_SCORES, 0 },
		{ "Upload Scores=2\n", SK_OPTION_UPLOAD_SCORES, 2 },
		{ "Upload Scores=7\n", SK_OPTION_UPLOAD_SCORES, 1 },
		{ "First Run=0\n", SK_OPTION_FIRST_RUN, 0 },
		{ "First Run=-42\n", SK_OPTION_FIRST_RUN, -42 },
		{ "Video Mode=4\n", SK_OPTION_VIDEO_MODE, 4 },
		{ "Video Mode=3\n", SK_OPTION_VIDEO_MODE, 3 },
		{ "Video Mode=5\n", SK_OPTION_VIDEO_MODE, 0 },
		{ "Video Mode=-2\n", SK_OPTION_VIDEO_MODE, 0 },
		{ "Low Resolution=1\n", SK_OPTION_LOW_RESOLUTION, 0 },
		{ "[other]\nControls=2\n", SK_OPTION_CONTROLS, 0 },
		{ "\x01\x02garbage without equals\n\xff\xfe\n", SK_OPTION_MUSIC_VOLUME, 100 },
	};
	// The slots are not cleared between rows, so each read must overwrite its slot: after the row
	// with 200, a leftover 200 would fail the row with 201.
	for(const auto &c : cases)
	{
		read_text(c.text);
		EXPECT_EQ(sk_option[c.slot], c.expected) << c.text;
	}
}

// A value that is not a number reads as the number it begins with, and as 0
// when it begins with none; the range check then takes it as any number.
TEST_F(Config, ValuesThatAreNotNumbersReadAsTheNumberTheyBeginWith)
{
	// Parsing comes first and the range check second: "250 dB" reads as 250 and falls back to 100,
	// while "12abc" stays 12. "0x2" stops at the x and gives 0, and "1.5" gives 1. An empty value
	// counts as 0 and mutes the sound, unlike a missing key, which gives 100.
	static const struct
	{
		const char *text;
		int slot, expected;
	} cases[] = {
		{ "Music Volume=loud\n", SK_OPTION_MUSIC_VOLUME, 0 },
		{ "Music Volume=abc\n", SK_OPTION_MUSIC_VOLUME, 0 },
		{ "Music Volume=12abc\n", SK_OPTION_MUSIC_VOLUME, 12 },
		{ "Music Volume=250 dB\n", SK_OPTION_MUSIC_VOLUME, 100 },
		{ "Sound Volume=\n", SK_OPTION_SOUND_VOLUME, 0 },
		{ "Sound Volume=-\n", SK_OPTION_SOUND_VOLUME, 0 },
		{ "Sound Volume=1.5\n", SK_OPTION_SOUND_VOLUME, 1 },
		{ "Video Mode=abc\n", SK_OPTION_VIDEO_MODE, SK_VIDEO_MODE_SMALL_WINDOW },
		{ "Video Mode=1x\n", SK_OPTION_VIDEO_MODE, SK_VIDEO_MODE_MEDIUM_WINDOW },
		{ "Video Mode=9x\n", SK_OPTION_VIDEO_MODE, SK_VIDEO_MODE_SMALL_WINDOW },
		{ "Controls=two\n", SK_OPTION_CONTROLS, SK_CONTROLS_AUTO },
		{ "Controls=2 keys\n", SK_OPTION_CONTROLS, SK_CONTROLS_KEYBOARD },
		{ "Upload Scores=0x2\n", SK_OPTION_UPLOAD_SCORES, SK_UPLOAD_AUTO },
		{ "Upload Scores=-1x\n", SK_OPTION_UPLOAD_SCORES, SK_UPLOAD_ASK },
		{ "First Run=abc\n", SK_OPTION_FIRST_RUN, 0 },
		{ "First Run=0 0\n", SK_OPTION_FIRST_RUN, 0 },
		{ "First Run=7up\n", SK_OPTION_FIRST_RUN, 7 },
	};
	for(const auto &c : cases)
	{
		read_text(c.text);
		EXPECT_EQ(sk_option[c.slot], c.expected) << c.text;
	}
}

// A saved mode the monitor cannot hold falls to the small window, not to the
// next smaller one.
TEST_F(Config, SavedVideoModeTooLargeForTheMonitorBecomesSmallWindow)
{
	// The medium window would fit here, as 1280 > 960 and 1024 > 720, so a result of 0 shows that
	// no stepping down takes place.
	read_text("Video Mode=2\n", 1280, 1024);
	EXPECT_EQ(sk_option[SK_OPTION_VIDEO_MODE], SK_VIDEO_MODE_SMALL_WINDOW);
	read_text("Video Mode=1\n", 0, 0);
	EXPECT_EQ(sk_option[SK_OPTION_VIDEO_MODE], SK_VIDEO_MODE_SMALL_WINDOW);
	// The counterpart: 1920 > 1280 and 1080 > 960, so the saved mode is kept.
	read_text("Video Mode=2\n", 1920, 1080);
	EXPECT_EQ(sk_option[SK_OPTION_VIDEO_MODE], SK_VIDEO_MODE_LARGE_WINDOW);
}

// Loading also pushes the options into the running game. Volumes are stored as percentages and
// applied as factors, so 150 becomes 1.5 and 25 becomes 0.25. Both the current and the new music
// volume must change, and keyboard control switches the mouse off.
TEST_F(Config, LoadingAppliesVolumesAndKeyboardControl)
{
	ASSERT_TRUE(spit(file, "Controls=2\nMusic Volume=150\nSound Volume=25\nFirst Run=0\n"));
	sk_load_config();
	EXPECT_EQ(sk_option[SK_OPTION_CONTROLS], SK_CONTROLS_KEYBOARD);
	EXPECT_EQ(sk_option[SK_OPTION_FIRST_RUN], 0);
	EXPECT_FLOAT_EQ(qvf_get_music_volume(), 1.5f);
	EXPECT_FLOAT_EQ(qvf_new_music_volume, 1.5f);
	EXPECT_FLOAT_EQ(qvf_get_sound_volume(), 0.25f);
	EXPECT_TRUE(sk_mouse_off);
}

TEST_F(Config, LoadingWithoutAFileIsAFirstRun)
{
	sk_load_config();
	EXPECT_EQ(sk_option[SK_OPTION_FIRST_RUN], 1);
	EXPECT_EQ(sk_option[SK_OPTION_MUSIC_VOLUME], 100);
	EXPECT_FLOAT_EQ(qvf_get_music_volume(), 1.0f);
	EXPECT_FALSE(sk_mouse_off);
}

// Allegro keeps the interface for newly opened files as a setting of the calling thread. If
// loading or saving left another one in place, the caller's later file access would go through it.
TEST_F(Config, LoadingKeepsTheCallersFileInterface)
{
	const ALLEGRO_FILE_INTERFACE *before = al_get_new_file_interface();
	sk_load_config();
	EXPECT_EQ(al_get_new_file_interface(), before);
	sk_save_config();
	EXPECT_EQ(al_get_new_file_interface(), before);
}

TEST_F(Config, SavedFileBytes)
{
	// Each value differs from its default, so a writer that fell back to defaults would be
	// noticed.
	sk_option[SK_OPTION_CONTROLS] = 1;
	sk_option[SK_OPTION_MUSIC_VOLUME] = 200;
	sk_option[SK_OPTION_SOUND_VOLUME] = 0;
	sk_option[SK_OPTION_UPLOAD_SCORES] = 2;
	sk_option[SK_OPTION_FIRST_RUN] = 0;
	sk_option[SK_OPTION_VIDEO_MODE] = 3;
	sk_option[SK_OPTION_LOW_RESOLUTION] = 1;
	sk_option[7] = 99; // slots past 6 are not written
	ASSERT_TRUE(sk_save_config());
	// A comparison of the whole text fixes the key order, the absence of a section heading and the
	// single newline after each line.
	EXPECT_EQ(slurp(file),
		"Controls=1\n"
		"Music Volume=200\n"
		"Sound Volume=0\n"
		"Video Mode=3\n"
		"Upload Scores=2\n"
		"First Run=0\n"
		"Low Resolution=1\n");
	EXPECT_EQ(files_beside(file), std::vector<std::string>{}) << "temporary file left behind";
}

TEST_F(Config, SaveReplacesTheWholeFileAndLoadsBack)
{
	// The old text holds things the game never writes. If saving merged into it instead of
	// starting afresh, they would survive.
	ASSERT_TRUE(spit(file, "Unknown Key=5\n[section]\nx=1\nControls=2\n"));
	sk_option[SK_OPTION_CONTROLS] = 1;
	sk_option[SK_OPTION_MUSIC_VOLUME] = 70;
	sk_option[SK_OPTION_SOUND_VOLUME] = 30;
	// Mode 4 fits any monitor, so the value loads back the same on whatever machine runs the test.
	sk_option[SK_OPTION_VIDEO_MODE] = 4;
	sk_option[SK_OPTION_UPLOAD_SCORES] = 0;
	sk_option[SK_OPTION_FIRST_RUN] = 0;
	sk_option[SK_OPTION_LOW_RESOLUTION] = 1;
	ASSERT_TRUE(sk_save_config());
	std::string text = slurp(file);
	EXPECT_EQ(text.find("Unknown Key"), std::string::npos) << text;
	EXPECT_EQ(text.find("[section]"), std::string::npos) << text;

	sk_load_config();
	EXPECT_EQ(sk_option[SK_OPTION_CONTROLS], 1);
	EXPECT_EQ(sk_option[SK_OPTION_MUSIC_VOLUME], 70);
	EXPECT_EQ(sk_option[SK_OPTION_SOUND_VOLUME], 30);
	EXPECT_EQ(sk_option[SK_OPTION_VIDEO_MODE], 4);
	EXPECT_EQ(sk_option[SK_OPTION_UPLOAD_SCORES], 0);
	EXPECT_EQ(sk_option[SK_OPTION_FIRST_RUN], 0);
	// Never read back: every run starts in full resolution.
	EXPECT_EQ(sk_option[SK_OPTION_LOW_RESOLUTION], 0);
}

TEST_F(Config, FailedSaveKeepsTheOldFileAndSaysSo)
{
	const std::string old_text = "Controls=2\nMusic Volume=50\n";
	ASSERT_TRUE(spit(file, old_text));
	// No temporary file can be made in a read-only folder.
	ReadOnlyFolder read_only(folder);
	ASSERT_TRUE(read_only.made);
	sk_option[SK_OPTION_CONTROLS] = 0;
	EXPECT_FALSE(sk_save_config());
	EXPECT_EQ(slurp(file), old_text);
}

// The player is told once per failed save, and a save that works is silent.
TEST_F(Config, FailedSaveTellsThePlayer)
{
	// The message list is global and SetUp does not clear it.
	sk_award_messages.count = 0;
	{
		// The inner block ends the read-only state, so the save after it can succeed.
		ReadOnlyFolder read_only(folder);
		ASSERT_TRUE(read_only.made);
		EXPECT_FALSE(sk_save_config());
		ASSERT_EQ(sk_award_messages.count, 1);
		EXPECT_STREQ(sk_award_messages.message[0].text, "Settings could not be saved");
		EXPECT_FALSE(sk_save_config());
		EXPECT_EQ(sk_award_messages.count, 1) << "not stacked while it shows";
	}
	sk_award_messages.count = 0;
	EXPECT_TRUE(sk_save_config());
	EXPECT_EQ(sk_award_messages.count, 0);
}

// A damaged file is moved aside and every option starts from its default; a
// line names the file and where it went, and the title screen tells the
// player once.
TEST_F(Config, DamagedFileIsKeptAsideAndGivesTheDefaults)
{
	// The section name is not valid UTF-8, which makes the file count as damaged. The readable
	// Controls=2 after it must not be used either, and the missing final newline lets the
	// comparison of the kept copy notice any rewriting.
	const std::string damaged = "[\xF4\x90\x80\x80]\nControls=2";
	ASSERT_TRUE(spit(file, damaged));
	sk_award_messages.count = 0;
	testing::internal::CaptureStdout();
	sk_load_config();
	EXPECT_EQ(testing::internal::GetCapturedStdout(), file + ": damaged, kept aside as " + file + ".bad\n");
	EXPECT_EQ(sk_option[SK_OPTION_CONTROLS], SK_CONTROLS_AUTO);
	EXPECT_EQ(sk_option[SK_OPTION_FIRST_RUN], 1);
	EXPECT_FALSE(file_exists(file));
	EXPECT_EQ(slurp(file + ".bad"), damaged);
	EXPECT_EQ(sk_award_messages.count, 0) << "held for the title screen";
	// The message waits in a held list until this call. The second call below adds nothing,
	// because the first one emptied the list.
	sk_show_held_messages();
	ASSERT_EQ(sk_award_messages.count, 1);
	EXPECT_STREQ(sk_award_messages.message[0].text, "Damaged settings were kept aside");
	sk_award_messages.count = 0;
	sk_show_held_messages();
	EXPECT_EQ(sk_award_messages.count, 0) << "told once";
	// A file that reads says nothing.
	ASSERT_TRUE(spit(file, "Controls=2\n"));
	testing::internal::CaptureStdout();
	sk_load_config();
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	sk_show_held_messages();
	EXPECT_EQ(sk_award_messages.count, 0);
	// SetUp removes only skimtile.cfg, and SavedFileBytes expects nothing beside that file in the
	// same folder.
	unlink((file + ".bad").c_str());
}

TEST_F(Config, SaveIntoAMissingFolderFails)
{
	al_destroy_path(qvf_config_path);
	qvf_config_path = al_create_path_for_directory((folder + "missing/").c_str());
	EXPECT_FALSE(sk_save_config());
	al_destroy_path(qvf_config_path);
	// With no path at all, saving must report failure just as it does for a folder that does not
	// exist.
	qvf_config_path = NULL;
	EXPECT_FALSE(sk_save_config());
	// Gives TearDown a path of its own to destroy again.
	qvf_config_path = al_create_path_for_directory(folder.c_str());
}
