// Damaged files as a user's disk or a broken data tree can hold them, through
// the real loaders: each loader returns within a time bound with its usual
// result (a damaged settings file is kept aside and the settings start from
// their defaults; a damaged data file loads as a missing one), and a damaged
// picture loaded while a display exists lets the display be destroyed.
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

#include <functional>
#include <ostream>
#include <string>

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
