// Damaged files as a user's disk or a broken data tree can hold them, through
// the real loaders: each loader returns within a time bound with its usual
// result (a damaged settings file is kept aside and the settings start from
// their defaults; a damaged data file loads as a missing one), and a damaged
// picture loaded while a display exists lets the display be destroyed. What
// stands at a user file's name and is not a file the game can read is left
// as it is, a save that fails at the end of a run says which file, and
// start-up removes the temporary files that saves cut short left, and
// nothing else.
//
// Every case runs in a child process of its own (the platform library is
// started there, never in this process), so that a loader that hangs fails
// its case after the bound instead of stopping the whole test.
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "cinema.h"
#include "data.h"
#include "level.h"
#include "logo.h"
#include "options.h"
#include "profile.h"
#include "qvf/animation.h"
#include "qvf/font.h"
#include "qvf/music.h"
#include "qvf/qvf.h"
#include "qvf/resource.h"
#include "qvf/safe_file.h"
#include "skimtile.h"
#include "support/files.h"
#include "support/program.h"
#include "support/skip.h"

static const std::string TREE = SKIMTILE_BINARY_DIR "/data";
static const double BOUND = 30.0;

// The two files that made the platform's INI reader spin for ever, and others
// no INI reader may be handed.
static const std::string ZERO_BYTE("[Options]\nKey 1=\0"
								   "5\n",
	18);
static const std::string TOO_LONG = "[a]\nb=" + std::string(QVF_MAX_CONFIG_FILE_SIZE, 'x') + "\n";

struct Damage
{
	const char *name;
	std::string bytes;
};

static const Damage ini_damage[] = {
	{ "FirstHang", INI_HANG_1 },
	{ "SecondHang", INI_HANG_2 },
	{ "ZeroByte", ZERO_BYTE },
	{ "TooLong", TOO_LONG },
};

// Cases print by name.
static void PrintTo(const Damage &damage, std::ostream *out)
{
	*out << damage.name;
}

static std::string damage_name(const ::testing::TestParamInfo<Damage> &info)
{
	return info.param.name;
}

// Says why a child's check failed.
static bool fail(const char *what)
{
	fprintf(stderr, "%s\n", what);
	return false;
}

class DamagedFile : public ::testing::Test
{
  protected:
	std::string run; // the child's working folder, with a "data" folder

	void SetUp() override
	{
		run = make_temp_dir();
		ASSERT_FALSE(run.empty());
		make_home_folders(run);
		ASSERT_EQ(system(("mkdir -p '" + run + "/data/levels' '" + run + "/data/scripts' '" + run + "/data/fonts' '"
					  + run + "/data/music' '" + run + "/data/graphics'")
							 .c_str()),
			0);
	}
	void TearDown() override { remove_tree(run); }

	void put(const std::string &name, const std::string &bytes) { ASSERT_TRUE(spit(run + "/" + name, bytes)); }
	void copy(const std::string &name) { put(name, slurp(TREE + "/" + name.substr(5))); }

	// Runs the check in a child started in the working folder with its home
	// there; the case fails when the check fails or does not end in time.
	void expect_in_child(const std::function<bool()> &check)
	{
		fflush(stdout);
		fflush(stderr);
		pid_t pid = fork();
		ASSERT_GE(pid, 0);
		if(pid == 0)
		{
			use_home(run);
			bool ok = chdir(run.c_str()) == 0 && al_install_system(ALLEGRO_VERSION_INT, NULL) && check();
			fflush(stderr);
			_exit(ok ? 0 : 1);
		}
		int status = wait_program(pid, BOUND);
		EXPECT_NE(status, -1) << "the loader did not return in time, or crashed";
		EXPECT_EQ(status, 0) << "the loader's result was not the documented one";
	}
};

/* ---- the user's files ---- */

class DamagedUserFile : public DamagedFile, public ::testing::WithParamInterface<Damage>
{
};

TEST_P(DamagedUserFile, SettingsStartEmptyAndTheFileIsKeptAside)
{
	const std::string folder = run + "/.config/qvsoft/DamagedSettings";
	ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
	const std::string bytes = GetParam().bytes;
	put(".config/qvsoft/DamagedSettings/settings.ini", bytes);
	expect_in_child(
		[&]
		{
			if(!qvf_initialize("DamagedSettings", 640, 480, 60.0, NULL, NULL, QVF_FLAG_NO_DISPLAY, NULL) || !qvf_config)
				return fail("start-up failed");
			for(int slot = 0; slot < QVF_MAX_OPTIONS; slot++)
			{
				if(qvf_option[slot] != 0)
					return fail("an option slot is not 0");
			}
			if(slurp(folder + "/settings.ini.bad") != bytes || file_exists(folder + "/settings.ini"))
				return fail("the damaged file was not kept aside");
			qvf_set_option(1, 3);
			qvf_exit();
			qvf_finish();
			return slurp(folder + "/settings.ini").find("Key 1=3") != std::string::npos || fail("no new settings file");
		});
}

TEST_P(DamagedUserFile, OptionsStartFromTheirDefaultsAndTheFileIsKeptAside)
{
	const std::string bytes = GetParam().bytes;
	put("skimtile.cfg", bytes);
	expect_in_child(
		[&]
		{
			qvf_config_path = al_create_path_for_directory(run.c_str());
			sk_option[SK_OPTION_MUSIC_VOLUME] = 7;
			sk_load_config();
			if(sk_option[SK_OPTION_MUSIC_VOLUME] != 100 || sk_option[SK_OPTION_SOUND_VOLUME] != 100
				|| sk_option[SK_OPTION_FIRST_RUN] != 1 || sk_option[SK_OPTION_CONTROLS] != 0)
				return fail("the options are not the defaults");
			if(slurp(run + "/skimtile.cfg.bad") != bytes || file_exists(run + "/skimtile.cfg"))
				return fail("the damaged file was not kept aside");
			return (sk_save_config() && file_exists(run + "/skimtile.cfg")) || fail("no new options file");
		});
}

TEST_P(DamagedUserFile, ProfilesAreRefusedAndKeptAside)
{
	const std::string bytes = GetParam().bytes;
	put("profiles.dat", bytes);
	expect_in_child(
		[&]
		{
			if(sk_load_profiles((run + "/profiles.dat").c_str()))
				return fail("a damaged profiles file was read");
			return slurp(run + "/profiles.dat.bad") == bytes || fail("the damaged file was not kept aside");
		});
}

INSTANTIATE_TEST_SUITE_P(Bytes, DamagedUserFile, ::testing::ValuesIn(ini_damage), damage_name);

/* ---- user files that are not files, cannot be read or cannot be saved ---- */

// One of the user's own files, read at start-up and saved at the end of a run
// the way the program does, in a child's working folder `run`.
struct UserFileRun
{
	const char *name;
	std::string (*folder)(const std::string &run); // the file's folder
	const char *file;
	// Starts up reading it; false when it did not read as no file (every
	// setting or option its default, no profile table).
	bool (*start)(const std::string &run);
	// The save the program's end makes.
	void (*end)(const std::string &run);
};

static std::string settings_folder(const std::string &run)
{
	return run + "/.config/qvsoft/UserFiles";
}

static std::string run_folder(const std::string &run)
{
	return run;
}

static bool start_framework(const std::string &run)
{
	(void)run;
	if(!qvf_initialize("UserFiles", 640, 480, 60.0, NULL, NULL, QVF_FLAG_NO_DISPLAY, NULL) || !qvf_config)
		return fail("start-up failed");
	for(int slot = 0; slot < QVF_MAX_OPTIONS; slot++)
	{
		if(qvf_option[slot] != 0)
			return fail("an option slot is not 0");
	}
	return !al_get_config_value(qvf_config, "Leaderboards", "server") || fail("settings were read");
}

static void end_framework(const std::string &run)
{
	(void)run;
	qvf_exit();
	qvf_finish();
}

static bool load_options(const std::string &run)
{
	qvf_config_path = al_create_path_for_directory(run.c_str());
	sk_load_config();
	return (sk_option[SK_OPTION_MUSIC_VOLUME] == 100 && sk_option[SK_OPTION_FIRST_RUN] == 1)
		|| fail("the options are not the defaults");
}

static void save_options(const std::string &run)
{
	(void)run;
	sk_save_config();
}

static bool load_profiles(const std::string &run)
{
	qvf_data_path = al_create_path_for_directory(run.c_str());
	bool fresh = sk_load_profile_file() && sk_profiles->count == 1 && !strcmp(sk_profiles->profile[0].name, "GUEST")
		&& sk_profiles->profile[0].moves == 0;
	return fresh || fail("a profile table was read");
}

static void save_profiles(const std::string &run)
{
	(void)run;
	sk_save_profile_file();
}

static void PrintTo(const UserFileRun &file, std::ostream *out)
{
	*out << file.name;
}

static const UserFileRun user_file_runs[] = {
	{ "Settings", settings_folder, "settings.ini", start_framework, end_framework },
	{ "Options", run_folder, "skimtile.cfg", load_options, save_options },
	{ "Profiles", run_folder, "profiles.dat", load_profiles, save_profiles },
};

// The player's own bytes, behind what the game cannot read.
static const std::string PLAYER_BYTES = "[Leaderboards]\nserver = http://192.0.2.7:8080\n";

// What stands at the file's name in place of a file the game can read: how
// it is made, whether it still stands as it was made, and what the line
// printed on reading it says after the file's name.
struct Obstacle
{
	const char *name;
	bool (*make)(const std::string &path);
	bool (*stands)(const std::string &path);
	const char *line;
};

static mode_t mode_of(const std::string &path)
{
	struct stat info;
	return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

static bool make_fifo(const std::string &path)
{
	return mkfifo(path.c_str(), 0600) == 0;
}

static bool fifo_stands(const std::string &path)
{
	return S_ISFIFO(mode_of(path));
}

static bool make_folder(const std::string &path)
{
	return mkdir(path.c_str(), 0700) == 0 && spit(path + "/inside", PLAYER_BYTES);
}

static bool folder_stands(const std::string &path)
{
	return S_ISDIR(mode_of(path)) && slurp(path + "/inside") == PLAYER_BYTES;
}

static bool make_device(const std::string &path)
{
	return symlink("/dev/zero", path.c_str()) == 0;
}

static bool device_stands(const std::string &path)
{
	char target[64] = "";
	return S_ISLNK(mode_of(path)) && readlink(path.c_str(), target, sizeof(target) - 1) == 9
		&& !strcmp(target, "/dev/zero");
}

static bool make_unreadable(const std::string &path)
{
	return spit(path, PLAYER_BYTES) && chmod(path.c_str(), 0) == 0;
}

static bool unreadable_stands(const std::string &path)
{
	if(mode_of(path) != (S_IFREG | 0) || chmod(path.c_str(), 0600) != 0)
		return false;
	bool same = slurp(path) == PLAYER_BYTES;
	return chmod(path.c_str(), 0) == 0 && same;
}

static const Obstacle obstacles[] = {
	{ "Fifo", make_fifo, fifo_stands, "not a file but a FIFO; not read, and left as it is" },
	{ "Folder", make_folder, folder_stands, "not a file but a folder; not read, and left as it is" },
	{ "Device", make_device, device_stands, "not a file but a device; not read, and left as it is" },
	{ "Unreadable", make_unreadable, unreadable_stands, "could not be read (Permission denied); left as it is" },
};

static void PrintTo(const Obstacle &obstacle, std::ostream *out)
{
	*out << obstacle.name;
}

class UserFile : public DamagedFile
{
  protected:
	void TearDown() override
	{
		// What a case made unreadable or read-only goes with the folder.
		ASSERT_EQ(system(("chmod -R u+rwX '" + run + "'").c_str()), 0);
		DamagedFile::TearDown();
	}
};

class NotAUserFile : public UserFile, public ::testing::WithParamInterface<std::tuple<UserFileRun, Obstacle>>
{
};

static std::string printed_while(const std::function<void()> &step)
{
	fflush(stdout);
	testing::internal::CaptureStdout();
	step();
	fflush(stdout);
	return testing::internal::GetCapturedStdout();
}

static bool printed(const std::string &got, const std::string &wanted)
{
	if(got == wanted)
		return true;
	fprintf(stderr, "printed \"%s\", not \"%s\"\n", got.c_str(), wanted.c_str());
	return false;
}

// In a child: meets files' permission bits as a player does (root too),
// starts the file's run and checks the line it printed.
static bool start_as_a_player(const UserFileRun &file, const std::string &run, const std::string &line)
{
	if(!honour_file_permissions(true))
		return fail("cannot meet file permissions");
	bool started = false;
	std::string at_start = printed_while([&] { started = file.start(run); });
	return started && printed(at_start, line);
}

// What is not a file the game can read (a FIFO, a folder, a device, a file
// the player may not read) is never opened or read as one: start-up goes on
// at once as without the file, with a line saying why, and the thing is left
// where it is; the save at the run's end does not replace it either, and
// says so.
TEST_P(NotAUserFile, ReadsAsNoFileAndIsLeftAsItIs)
{
	const UserFileRun &file = std::get<0>(GetParam());
	const Obstacle &obstacle = std::get<1>(GetParam());
	const std::string folder = file.folder(run), path = folder + "/" + file.file;
	ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
	ASSERT_TRUE(obstacle.make(path));
	expect_in_child(
		[&]
		{
			if(!start_as_a_player(file, run, path + ": " + obstacle.line + "\n"))
				return false;
			std::string at_end = printed_while([&] { file.end(run); });
			if(!printed(at_end, path + ": could not be saved (left as it is, since it could not be read)\n"))
				return false;
			return obstacle.stands(path) || fail("it was not left as it was");
		});
	EXPECT_EQ(files_beside(path), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Files, NotAUserFile,
	::testing::Combine(::testing::ValuesIn(user_file_runs), ::testing::ValuesIn(obstacles)),
	[](const ::testing::TestParamInfo<std::tuple<UserFileRun, Obstacle>> &info)
	{ return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name; });

class SavedIntoAReadOnlyFolder : public UserFile, public ::testing::WithParamInterface<UserFileRun>
{
};

// A save that fails at the end of a run, when the window has closed and no
// message can show, prints a line naming the file and why.
TEST_P(SavedIntoAReadOnlyFolder, TheEndSaysWhichFileWasNotSaved)
{
	const UserFileRun &file = GetParam();
	const std::string folder = file.folder(run), path = folder + "/" + file.file;
	ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
	expect_in_child(
		[&]
		{
			if(!start_as_a_player(file, run, ""))
				return false;
			if(chmod(folder.c_str(), 0555) != 0)
				return fail("the folder could not be made read-only");
			std::string at_end = printed_while([&] { file.end(run); });
			return printed(at_end, path + ": could not be saved (Permission denied)\n");
		});
	EXPECT_FALSE(file_exists(path));
	EXPECT_EQ(files_beside(path), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Files, SavedIntoAReadOnlyFolder, ::testing::ValuesIn(user_file_runs),
	[](const ::testing::TestParamInfo<UserFileRun> &info) { return std::string(info.param.name); });

class LeftoverSaves : public UserFile, public ::testing::WithParamInterface<UserFileRun>
{
};

// Saves cut short by a crash leave their temporary files behind. Start-up,
// holding the folders, removes those its saves of the file name and nothing
// else: not a link or a folder at such a name, not what a link names, not a
// name of another pattern or of another file.
TEST_P(LeftoverSaves, StartUpRemovesThemAndNothingElse)
{
	const UserFileRun &file = GetParam();
	const std::string folder = file.folder(run), path = folder + "/" + file.file;
	ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
	for(const char *leftover : { ".1.tmp", ".4242.tmp", ".1.100.tmp", ".31.2.tmp" })
		ASSERT_TRUE(spit(path + leftover, "half a save"));
	std::vector<std::string> kept = { ".tmp", ".12a.tmp", ".1.2.3.tmp", ".1..tmp", ".7.tmp.x", ".bad", ".x1.tmp" };
	for(const std::string &name : kept)
		ASSERT_TRUE(spit(path + name, "the player's"));
	ASSERT_TRUE(spit(folder + "/other.dat.5.tmp", "another file's"));
	ASSERT_TRUE(spit(run + "/elsewhere", "not the game's"));
	ASSERT_EQ(symlink((run + "/elsewhere").c_str(), (path + ".9.tmp").c_str()), 0);
	ASSERT_TRUE(make_folder(path + ".8.tmp"));
	expect_in_child([&] { return start_as_a_player(file, run, ""); });
	std::vector<std::string> beside = { ".8.tmp", ".9.tmp" };
	beside.insert(beside.end(), kept.begin(), kept.end());
	for(std::string &name : beside)
		name = file.file + name;
	std::sort(beside.begin(), beside.end());
	EXPECT_EQ(files_beside(path), beside);
	for(const std::string &name : kept)
		EXPECT_EQ(slurp(path + name), "the player's") << name;
	EXPECT_EQ(slurp(folder + "/other.dat.5.tmp"), "another file's");
	EXPECT_TRUE(S_ISLNK(mode_of(path + ".9.tmp")));
	EXPECT_EQ(slurp(run + "/elsewhere"), "not the game's");
	EXPECT_TRUE(folder_stands(path + ".8.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Files, LeftoverSaves, ::testing::ValuesIn(user_file_runs),
	[](const ::testing::TestParamInfo<UserFileRun> &info) { return std::string(info.param.name); });

/* ---- the data tree's INI files ---- */

class DamagedDataFile : public DamagedFile, public ::testing::WithParamInterface<Damage>
{
};

TEST_P(DamagedDataFile, TheOutlineFontDoesNotLoad)
{
	copy("data/fonts/teen_outline.png");
	put("data/fonts/teen_outline.ini", GetParam().bytes);
	expect_in_child(
		[&]
		{
			al_init_image_addon();
			al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
			if(qvf_load_font("data/fonts/teen_outline.png"))
				return fail("a font with a damaged INI file loaded");
			QVF_FONT *font = NULL;
			qvf_load_resource((void **)&font, QVF_RESOURCE_TYPE_QVF_FONT_LOAD, "data/fonts/teen_outline.png", 0, 0, 0);
			return (!font && qvf_resources == 0) || fail("the resource manager holds a font");
		});
}

TEST_P(DamagedDataFile, TheLevelListReadsAsMissing)
{
	put("data/levels/levels.ini", GetParam().bytes);
	expect_in_child(
		[&]
		{
			char name[SK_LEVEL_NAME_SIZE] = "unchanged";
			sk_get_level_name(1, name);
			if(strcmp(name, "unchanged"))
				return fail("a level name was read");
			SK_LEVEL slot;
			memset(&slot, 0, sizeof(slot));
			strcpy(slot.name, "Old");
			sk_load_level(&slot, 1, 0, true, false);
			return (!strcmp(slot.name, "Old") && !slot.background) || fail("the slot changed");
		});
}

TEST_P(DamagedDataFile, AShapesFileDoesNotLoad)
{
	put("data/levels/levels.ini", "[level 1]\nbg=data/levels/none.png\nshapes=data/levels/shapes.ini\n");
	put("data/levels/shapes.ini", GetParam().bytes);
	expect_in_child(
		[&]
		{
			SK_LEVEL slot;
			memset(&slot, 0, sizeof(slot));
			slot.number = 1;
			slot.source_count = 5;
			return (!sk_load_level_shapes(&slot, false) && slot.source_count == 0 && !slot.shapes_bitmap)
				|| fail("a damaged shapes file was read");
		});
}

TEST_P(DamagedDataFile, ACinemaScriptGivesAnEmptyScene)
{
	put("data/scripts/intro.script", GetParam().bytes);
	expect_in_child(
		[&]
		{
			SK_CINEMA *cinema = sk_load_cinema_script("data/scripts/intro.script");
			if(!cinema)
				return fail("no cinema");
			bool empty = cinema->event_count == 0 && cinema->length == 0 && cinema->entity_count == 0;
			bool ended = sk_process_cinema(cinema);
			sk_destroy_cinema(cinema);
			return (empty && ended) || fail("the scene is not empty");
		});
}

TEST_P(DamagedDataFile, ASongPlaysWithItsDefaults)
{
	put("data/music/song.ini", GetParam().bytes);
	expect_in_child(
		[&]
		{
			int status;
			ALLEGRO_CONFIG *ini = qvf_load_config_file("data/music/song.ini", &status);
			QVF_MUSIC_SETTINGS settings;
			qvf_get_music_settings("data/music/song.ogg", ini, false, &settings);
			return (!ini && status == QVF_FILE_DAMAGED && settings.gain == 1.0f
					   && settings.loop == QVF_MUSIC_LOOP_WHOLE)
				|| fail("the song's settings are not the defaults");
		});
}

INSTANTIATE_TEST_SUITE_P(Bytes, DamagedDataFile, ::testing::ValuesIn(ini_damage), damage_name);

/* ---- pictures on a display ---- */

static uint32_t crc32_of(const unsigned char *data, size_t size)
{
	uint32_t c = 0xFFFFFFFFu;
	for(size_t i = 0; i < size; i++)
	{
		c ^= data[i];
		for(int k = 0; k < 8; k++)
			c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
	}
	return c ^ 0xFFFFFFFFu;
}

// A PNG whose image data is spoilt but whose chunks and checksums are whole,
// so that only the decoder can find the fault, half-way through the picture.
static std::string spoilt_image_data(std::string png)
{
	size_t at = png.find("IDAT");
	if(at == std::string::npos || at < 4)
		return png;
	const unsigned char *p = (const unsigned char *)png.data();
	uint32_t length =
		((uint32_t)p[at - 4] << 24) | ((uint32_t)p[at - 3] << 16) | ((uint32_t)p[at - 2] << 8) | p[at - 1];
	for(size_t i = at + 4 + length / 2; i < at + 4 + length; i++)
		png[i] = (char)0xA5;
	uint32_t crc = crc32_of((const unsigned char *)png.data() + at, length + 4);
	for(int i = 0; i < 4; i++)
		png[at + 4 + length + i] = (char)(crc >> (24 - 8 * i));
	return png;
}

struct PictureDamage
{
	const char *name;
	std::function<std::string(const std::string &)> spoil;
};

static const PictureDamage picture_damage[] = {
	{ "Truncated", [](const std::string &png) { return png.substr(0, png.size() / 2); } },
	{ "TruncatedInTheHeader", [](const std::string &png) { return png.substr(0, 30); } },
	{ "SpoiltImageData", spoilt_image_data },
};

static void PrintTo(const PictureDamage &damage, std::ostream *out)
{
	*out << damage.name;
}

class OnDisplay : public DamagedFile
{
  protected:
	void SetUp() override
	{
		if(!getenv("DISPLAY"))
			SKIP_TEST() << "needs an X display";
		DamagedFile::SetUp();
	}
	// The check runs with a display, which must then be destroyed in time.
	void expect_on_display(const std::function<bool()> &check)
	{
		expect_in_child(
			[&]
			{
				if(!al_init_image_addon())
					return fail("no image add-on");
				ALLEGRO_DISPLAY *display = al_create_display(320, 240);
				if(!display)
					return fail("no display");
				bool ok = check();
				al_destroy_display(display);
				return ok;
			});
	}
};

class DamagedPicture : public OnDisplay, public ::testing::WithParamInterface<PictureDamage>
{
  protected:
	// A file of the tree, as `copy` finds it, spoilt.
	void put_damaged(const std::string &name) { put(name, GetParam().spoil(slurp(TREE + "/" + name.substr(5)))); }
};

TEST_P(DamagedPicture, ABackdropDoesNotLoad)
{
	put_damaged("data/levels/meadow.png");
	put("data/levels/levels.ini", "[level 1]\nname=Meadow\nbg=data/levels/meadow.png\n");
	expect_on_display(
		[]
		{
			if(qvf_load_animation_from_bitmap("data/levels/meadow.png"))
				return fail("a damaged backdrop loaded");
			SK_LEVEL slot;
			memset(&slot, 0, sizeof(slot));
			return (!sk_load_level(&slot, 1, 1, false, false) && !slot.background && qvf_resources == 0)
				|| fail("the level loaded");
		});
}

TEST_P(DamagedPicture, AShapesPictureDoesNotLoad)
{
	put_damaged("data/levels/meadow_shapes.png");
	put("data/levels/levels.ini", "[level 1]\nshapes=data/levels/shapes.ini\n");
	put("data/levels/shapes.ini", "bitmap=data/levels/meadow_shapes.png\nshapes=1\n[shape 0]\nx=0\ny=0\nw=10\nh=10\n");
	expect_on_display(
		[]
		{
			SK_LEVEL slot;
			memset(&slot, 0, sizeof(slot));
			slot.number = 1;
			return (!sk_load_level_shapes(&slot, false) && !slot.shapes_bitmap && qvf_resources == 0)
				|| fail("the shapes loaded");
		});
}

TEST_P(DamagedPicture, ATitleTileFallsAway)
{
	put_damaged("data/graphics/logo_s.png");
	expect_on_display(
		[]
		{
			ALLEGRO_BITMAP *tile = NULL;
			qvf_load_resource((void **)&tile, QVF_RESOURCE_TYPE_BITMAP, "data/graphics/logo_s.png", 0, 0, 0);
			return (!tile && qvf_resources == 0) || fail("a damaged tile loaded");
		});
}

TEST_P(DamagedPicture, TheLogoBlockStopsTheLogo)
{
	copy("data/graphics/intro_logo.png");
	put_damaged("data/graphics/intro_pixel.png");
	expect_on_display(
		[]
		{
			bool set_up = qv_logo_setup(QV_LOGO_FILE, NULL);
			qv_logo_finish();
			return !set_up || fail("the logo started without its block");
		});
}

TEST_P(DamagedPicture, TheOutlineFontPageDoesNotLoad)
{
	put_damaged("data/fonts/teen_outline.png");
	copy("data/fonts/teen_outline.ini");
	expect_on_display(
		[]
		{
			QVF_FONT *font = NULL;
			qvf_load_resource((void **)&font, QVF_RESOURCE_TYPE_QVF_FONT_LOAD, "data/fonts/teen_outline.png", 0, 0, 0);
			return !font || fail("a font with a damaged page loaded");
		});
}

TEST_F(OnDisplay, AWholePictureStillLoadsOntoTheDisplay)
{
	copy("data/graphics/logo_s.png");
	expect_on_display(
		[]
		{
			ALLEGRO_BITMAP *tile = NULL;
			qvf_load_resource((void **)&tile, QVF_RESOURCE_TYPE_BITMAP, "data/graphics/logo_s.png", 0, 0, 0);
			bool ok = tile && !(al_get_bitmap_flags(tile) & ALLEGRO_MEMORY_BITMAP)
				&& (al_get_bitmap_flags(tile) & ALLEGRO_NO_PRESERVE_TEXTURE);
			if(tile)
				qvf_destroy_resource(tile);
			return ok || fail("the picture is not a video bitmap of the manager's");
		});
}

INSTANTIATE_TEST_SUITE_P(Bytes, DamagedPicture, ::testing::ValuesIn(picture_damage),
	[](const ::testing::TestParamInfo<PictureDamage> &info) { return std::string(info.param.name); });
