// The reading path for outside files: which bytes count as UTF-8 text, INI
// text refused before the platform's reader could hang on it, missing and
// damaged files told apart, damaged files kept aside or copied aside (a copy
// cut short never standing as one kept), and pictures and WAV sounds read
// only when whole.
#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <gtest/gtest.h>
#include <string.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "qvf/file_utils.h"
#include "qvf/safe_file.h"
#include "support/bytes.h"
#include "support/files.h"

// The two files that made the platform's reader spin for ever.

TEST(Utf8, ValidAndInvalidSequences)
{
	static const struct
	{
		const char *name;
		std::string bytes;
		bool valid;
	} cases[] = {
		{ "empty", "", true },
		{ "ascii", "[level 1]\nname=Meadow\n", true },
		{ "two bytes", "\xC3\xA9", true },
		{ "three bytes", "\xE2\x82\xAC", true },
		{ "four bytes", "\xF0\x9F\x98\x80", true },
		{ "last code point", "\xF4\x8F\xBF\xBF", true },
		{ "zero byte", std::string("a\0b", 3), true },
		{ "lone continuation", "\x80", false },
		{ "overlong slash", "\xC0\xAF", false },
		{ "overlong two", "\xC1\xBF", false },
		{ "overlong three", "\xE0\x80\xAF", false },
		{ "overlong four", "\xF0\x80\x80\xAF", false },
		{ "surrogate", "\xED\xA0\x80", false },
		{ "above U+10FFFF", "\xF4\x90\x80\x80", false },
		{ "above U+10FFFF again", "\xF4\x98\x8C\xA2", false },
		{ "lead F5", "\xF5\x80\x80\x80", false },
		{ "byte FF", "\xFF", false },
		{ "cut two", "\xC3", false },
		{ "cut three", "\xE2\x82", false },
		{ "cut four", "\xF0\x9F\x98", false },
		{ "bad continuation", "\xE2\x28\xA1", false },
	};
	for(const auto &c : cases)
		EXPECT_EQ(qvf_is_valid_utf8(c.bytes.data(), c.bytes.size()), c.valid) << c.name;
}

TEST(ConfigText, OnlyTextReachesThePlatformReader)
{
	ASSERT_TRUE(al_init());
	static const struct
	{
		const char *name;
		std::string text;
		bool read;
	} cases[] = {
		{ "first hang", INI_HANG_1, false },
		{ "second hang", INI_HANG_2, false },
		{ "zero byte", std::string("[a]\n\0x=1\n", 9), false },
		{ "too long", std::string(QVF_MAX_CONFIG_FILE_SIZE + 1, 'a'), false },
		{ "longest", std::string(QVF_MAX_CONFIG_FILE_SIZE, '#'), true },
		{ "empty", "", true },
		{ "accents", "[\xC3\xA9t\xC3\xA9]\nk=v\n", true },
	};
	for(const auto &c : cases)
	{
		ALLEGRO_CONFIG *config = qvf_parse_config_text(c.text.data(), c.text.size());
		EXPECT_EQ(config != NULL, c.read) << c.name;
		if(config)
			al_destroy_config(config);
	}
	const char *accents = "[\xC3\xA9t\xC3\xA9]\nk=v\n";
	ALLEGRO_CONFIG *config = qvf_parse_config_text(accents, strlen(accents));
	ASSERT_NE(config, nullptr);
	EXPECT_STREQ(al_get_config_value(config, "\xC3\xA9t\xC3\xA9", "k"), "v");
	al_destroy_config(config);
}

class ConfigFile : public ::testing::Test
{
  protected:
	std::string folder;
	static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }
	void SetUp() override
	{
		folder = make_temp_dir();
		ASSERT_FALSE(folder.empty());
	}
	void TearDown() override { remove_tree(folder); }
};

TEST_F(ConfigFile, MissingDamagedAndReadFilesAreToldApart)
{
	int status = -1;
	EXPECT_EQ(qvf_load_config_file((folder + "/none.ini").c_str(), &status), nullptr);
	EXPECT_EQ(status, QVF_FILE_MISSING);
	EXPECT_EQ(qvf_load_config_file(NULL, &status), nullptr);
	EXPECT_EQ(status, QVF_FILE_MISSING);

	for(const std::string &text : { INI_HANG_1, INI_HANG_2, std::string(QVF_MAX_CONFIG_FILE_SIZE + 10, 'x') })
	{
		ASSERT_TRUE(spit(folder + "/damaged.ini", text));
		status = -1;
		EXPECT_EQ(qvf_load_config_file((folder + "/damaged.ini").c_str(), &status), nullptr);
		EXPECT_EQ(status, QVF_FILE_DAMAGED);
	}
	// A folder in the file's place cannot be read.
	ASSERT_EQ(mkdir((folder + "/folder.ini").c_str(), 0700), 0);
	EXPECT_EQ(qvf_load_config_file((folder + "/folder.ini").c_str(), &status), nullptr);
	EXPECT_EQ(status, QVF_FILE_DAMAGED);

	ASSERT_TRUE(spit(folder + "/good.ini", "[QVF]\nforce_window=true\n"));
	ALLEGRO_CONFIG *config = qvf_load_config_file((folder + "/good.ini").c_str(), &status);
	ASSERT_NE(config, nullptr);
	EXPECT_EQ(status, QVF_FILE_READ);
	EXPECT_STREQ(al_get_config_value(config, "QVF", "force_window"), "true");
	al_destroy_config(config);
	// No status asked for.
	config = qvf_load_config_file((folder + "/good.ini").c_str(), NULL);
	ASSERT_NE(config, nullptr);
	al_destroy_config(config);
}

TEST_F(ConfigFile, DamagedFilesAreKeptAsideUnderFreeNames)
{
	const std::string path = folder + "/settings.ini";
	ASSERT_TRUE(spit(path, INI_HANG_1));
	EXPECT_TRUE(qvf_keep_damaged_file(path.c_str()));
	EXPECT_FALSE(file_exists(path));
	EXPECT_EQ(slurp(path + ".bad"), INI_HANG_1);

	ASSERT_TRUE(spit(path, INI_HANG_2));
	EXPECT_TRUE(qvf_keep_damaged_file(path.c_str()));
	EXPECT_EQ(slurp(path + ".bad"), INI_HANG_1);
	EXPECT_EQ(slurp(path + ".bad.2"), INI_HANG_2);

	// Nothing to move, and a folder is never moved.
	EXPECT_FALSE(qvf_keep_damaged_file(path.c_str()));
	ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
	EXPECT_FALSE(qvf_keep_damaged_file(path.c_str()));
	EXPECT_FALSE(file_exists(path + ".bad.3"));
	EXPECT_FALSE(qvf_keep_damaged_file(NULL));
}

// However many damaged files were kept before, the next one finds a free name
// and no kept file is replaced, nor whatever a link at a name points to; each
// move prints where the file went.
TEST_F(ConfigFile, KeptFilesAreNeverReplaced)
{
	const std::string path = folder + "/profiles.dat";
	auto kept = [&](int n) { return path + (n == 1 ? std::string(".bad") : ".bad." + std::to_string(n)); };
	for(int n = 1; n <= 120; n++)
	{
		if(n != 100)
		{
			ASSERT_TRUE(spit(kept(n), "kept " + std::to_string(n)));
		}
	}
	ASSERT_EQ(symlink((folder + "/elsewhere").c_str(), kept(100).c_str()), 0);
	const struct
	{
		const char *bytes;
		int kept_as;
	} damaged_files[] = { { "first damaged", 121 }, { "second damaged", 122 } };
	for(const auto &damaged : damaged_files)
	{
		ASSERT_TRUE(spit(path, damaged.bytes));
		testing::internal::CaptureStdout();
		EXPECT_TRUE(qvf_keep_damaged_file(path.c_str()));
		std::string printed = testing::internal::GetCapturedStdout();
		EXPECT_FALSE(file_exists(path));
		EXPECT_EQ(slurp(kept(damaged.kept_as)), damaged.bytes);
		EXPECT_EQ(printed, path + ": damaged, kept aside as " + kept(damaged.kept_as) + "\n");
	}
	for(int n = 1; n <= 120; n++)
	{
		if(n != 100)
		{
			EXPECT_EQ(slurp(kept(n)), "kept " + std::to_string(n)) << n;
		}
	}
	EXPECT_FALSE(file_exists(folder + "/elsewhere"));
}

// A copy of an open file is the whole file from its start, however far it was
// read, under the first free name (never over a kept file, never through a
// link), with the file's own permissions; the file itself stays. Without a
// folder for the copy nothing is kept, and the line says why.
TEST_F(ConfigFile, CopiesOfAnOpenFileAreWholeAndReplaceNothing)
{
	const std::string path = folder + "/profiles.dat";
	std::string bytes(200000, '\0'); // more than one block of the copy
	for(size_t i = 0; i < bytes.size(); i++)
		bytes[i] = (char)(i * 7 + i / 251);
	ASSERT_TRUE(spit(path, bytes));
	mode_t umask_was = umask(022);
	ASSERT_EQ(chmod(path.c_str(), 0640), 0);
	ASSERT_TRUE(spit(path + ".bad", "kept"));
	ASSERT_EQ(symlink((folder + "/elsewhere").c_str(), (path + ".bad.2").c_str()), 0);
	ALLEGRO_FILE *file = al_fopen(path.c_str(), "rb");
	ASSERT_NE(file, nullptr);
	char head[16];
	ASSERT_EQ(al_fread(file, head, sizeof(head)), sizeof(head));

	testing::internal::CaptureStdout();
	EXPECT_TRUE(qvf_keep_copy_of_file_f(file, path.c_str()));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), path + ": damaged, a copy kept as " + path + ".bad.3\n");
	al_fclose(file);
	umask(umask_was);
	EXPECT_EQ(slurp(path + ".bad.3"), bytes);
	EXPECT_EQ(slurp(path), bytes);
	EXPECT_EQ(slurp(path + ".bad"), "kept");
	EXPECT_FALSE(file_exists(folder + "/elsewhere"));
	struct stat info;
	ASSERT_EQ(stat((path + ".bad.3").c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0640u);

	const std::string nowhere = folder + "/none/profiles.dat";
	file = al_open_memfile(&bytes[0], (int64_t)bytes.size(), "rb");
	ASSERT_NE(file, nullptr);
	testing::internal::CaptureStdout();
	EXPECT_FALSE(qvf_keep_copy_of_file_f(file, nowhere.c_str()));
	EXPECT_EQ(testing::internal::GetCapturedStdout(),
		nowhere + ": damaged, and no copy could be kept (No such file or directory)\n");
	al_fclose(file);
	EXPECT_FALSE(qvf_keep_copy_of_file_f(NULL, path.c_str()));
	EXPECT_FALSE(file_exists(path + ".bad.4"));
}

// A copy cut short, by a kill part way through (a crash, a logout) or by a
// full disk, leaves nothing under a kept name: only a temporary file of its
// own, which the next start's removal of saves' leftovers takes. The next
// copy is then kept whole under the first name of the row.
TEST_F(ConfigFile, ACopyCutShortLeavesNothingUnderAKeptName)
{
	const std::string path = folder + "/profiles.dat";
	std::string bytes(1 << 20, '\0'); // many blocks of the copy
	for(size_t i = 0; i < bytes.size(); i++)
		bytes[i] = (char)(i * 11 + i / 253);
	ASSERT_TRUE(spit(path, bytes));
	const struct
	{
		const char *what;
		bool killed;
		size_t left; // entries it leaves beside the file: a temporary file when killed
	} cuts[] = { { "killed part way", true, 1 }, { "a full disk", false, 0 } };
	for(const auto &cut : cuts)
	{
		SCOPED_TRACE(cut.what);
		int status = run_with_file_size_limit(bytes.size() / 2, cut.killed,
			[&]
			{
				ALLEGRO_FILE *file = al_fopen(path.c_str(), "rb");
				int kept = file ? qvf_keep_copy_of_file_f(file, path.c_str()) : 100;
				if(file)
					al_fclose(file);
				return kept;
			});
		bool ended_so = cut.killed ? WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ
								   : WIFEXITED(status) && WEXITSTATUS(status) == QVF_COPY_NOT_KEPT;
		EXPECT_TRUE(ended_so) << "status " << status;
		EXPECT_EQ(files_beside(path).size(), cut.left);
		for(const std::string &name : files_beside(path))
		{
			bool kept_name = !name.compare(0, strlen("profiles.dat.bad"), "profiles.dat.bad");
			EXPECT_TRUE(!kept_name || slurp(folder + "/" + name) == bytes) << name << " stands cut short";
		}
		qvf_remove_leftover_saves(path.c_str());
		EXPECT_EQ(files_beside(path), std::vector<std::string>{});
	}
	ALLEGRO_FILE *file = al_fopen(path.c_str(), "rb");
	ASSERT_NE(file, nullptr);
	testing::internal::CaptureStdout();
	EXPECT_EQ(qvf_keep_copy_of_file_f(file, path.c_str()), QVF_COPY_KEPT);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), path + ": damaged, a copy kept as " + path + ".bad\n");
	al_fclose(file);
	EXPECT_TRUE(slurp(path + ".bad") == bytes);
	EXPECT_EQ(files_beside(path), std::vector<std::string>{ "profiles.dat.bad" });
}

// One file is kept once: a file of the row that holds the same bytes, through
// to the last block, stands for the copy and no other is made; one byte
// other makes another file.
TEST_F(ConfigFile, TheSameBytesAreCopiedOnce)
{
	const std::string path = folder + "/profiles.dat";
	std::string bytes(200000, '\0');
	for(size_t i = 0; i < bytes.size(); i++)
		bytes[i] = (char)(i * 13 + i / 257);
	const struct
	{
		char last; // the file's last byte
		int kept;
		const char *line;
		const char *copy; // where its copy is
	} starts[] = {
		{ 'a', QVF_COPY_KEPT, ": damaged, a copy kept as ", ".bad" },
		{ 'a', QVF_COPY_KEPT_BEFORE, ": damaged, a copy already kept as ", ".bad" },
		{ 'b', QVF_COPY_KEPT, ": damaged, a copy kept as ", ".bad.2" },
		{ 'a', QVF_COPY_KEPT_BEFORE, ": damaged, a copy already kept as ", ".bad" },
	};
	for(const auto &start : starts)
	{
		SCOPED_TRACE(start.copy);
		bytes.back() = start.last;
		ASSERT_TRUE(spit(path, bytes));
		ALLEGRO_FILE *file = al_fopen(path.c_str(), "rb");
		ASSERT_NE(file, nullptr);
		testing::internal::CaptureStdout();
		EXPECT_EQ(qvf_keep_copy_of_file_f(file, path.c_str()), start.kept);
		EXPECT_EQ(testing::internal::GetCapturedStdout(), path + start.line + path + start.copy + "\n");
		al_fclose(file);
		EXPECT_EQ(slurp(path + start.copy), bytes);
	}
	EXPECT_EQ(files_beside(path), (std::vector<std::string>{ "profiles.dat.bad", "profiles.dat.bad.2" }));
}

// A small PNG made here, with its bytes.
static std::vector<unsigned char> png_bytes(int width, int height)
{
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_BITMAP *bitmap = al_create_bitmap(width, height);
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
	al_set_target_bitmap(bitmap);
	al_clear_to_color(al_map_rgba(200, 100, 50, 255));
	al_restore_state(&state);
	std::vector<unsigned char> buffer(1 << 16);
	ALLEGRO_FILE *file = al_open_memfile(buffer.data(), (int64_t)buffer.size(), "wb");
	EXPECT_TRUE(al_save_bitmap_f(file, ".png", bitmap));
	buffer.resize((size_t)al_ftell(file));
	al_fclose(file);
	al_destroy_bitmap(bitmap);
	return buffer;
}

class Pictures : public ConfigFile
{
  protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
	}
};

TEST_F(Pictures, OnlyWholePngFilesAreDecoded)
{
	std::vector<unsigned char> png = png_bytes(24, 16);
	ASSERT_GT(png.size(), 60u);
	EXPECT_TRUE(qvf_png_is_whole(png.data(), png.size()));
	// Trailing bytes after the end do no harm.
	std::vector<unsigned char> longer = png;
	longer.push_back(0);
	EXPECT_TRUE(qvf_png_is_whole(longer.data(), longer.size()));
	// Every cut and every flipped byte is refused.
	for(size_t size = 0; size < png.size(); size++)
		EXPECT_FALSE(qvf_png_is_whole(png.data(), size)) << size;
	for(size_t i = 0; i < png.size(); i++)
	{
		std::vector<unsigned char> damaged = png;
		damaged[i] ^= 0x40;
		EXPECT_FALSE(qvf_png_is_whole(damaged.data(), damaged.size())) << i;
	}
	EXPECT_FALSE(qvf_png_is_whole(NULL, 0));

	ALLEGRO_BITMAP *bitmap = qvf_load_picture_memory(png.data(), png.size(), ".png");
	ASSERT_NE(bitmap, nullptr);
	EXPECT_EQ(al_get_bitmap_width(bitmap), 24);
	EXPECT_EQ(al_get_bitmap_height(bitmap), 16);
	al_destroy_bitmap(bitmap);
	EXPECT_EQ(qvf_load_picture_memory(png.data(), png.size() - 1, ".png"), nullptr);
	// The signature makes it a PNG whatever the name says.
	EXPECT_EQ(qvf_load_picture_memory(png.data(), png.size() - 1, NULL), nullptr);
}

TEST_F(Pictures, FilesKeepTheCallersBitmapFlags)
{
	std::vector<unsigned char> png = png_bytes(8, 4);
	const std::string path = folder + "/picture.png";
	ASSERT_TRUE(spit(path, std::string(png.begin(), png.end())));
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP | ALLEGRO_MIN_LINEAR);
	ALLEGRO_BITMAP *bitmap = qvf_load_picture(path.c_str());
	ASSERT_NE(bitmap, nullptr);
	EXPECT_TRUE(al_get_bitmap_flags(bitmap) & ALLEGRO_MEMORY_BITMAP);
	EXPECT_TRUE(al_get_bitmap_flags(bitmap) & ALLEGRO_MIN_LINEAR);
	EXPECT_EQ(al_get_new_bitmap_flags(), ALLEGRO_MEMORY_BITMAP | ALLEGRO_MIN_LINEAR);
	al_destroy_bitmap(bitmap);

	ASSERT_TRUE(spit(path, std::string(png.begin(), png.begin() + (long)png.size() / 2)));
	EXPECT_EQ(qvf_load_picture(path.c_str()), nullptr);
	EXPECT_EQ(qvf_load_picture((folder + "/none.png").c_str()), nullptr);
	EXPECT_EQ(qvf_load_picture(NULL), nullptr);
}

TEST_F(Pictures, AnOpenFileIsReadUpToTheEndOfItsPng)
{
	std::vector<unsigned char> first = png_bytes(3, 5), second = png_bytes(7, 2);
	std::string both(first.begin(), first.end());
	both.append(second.begin(), second.end());
	const std::string path = folder + "/two.bin";
	ASSERT_TRUE(spit(path, both));
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_FILE *file = al_fopen(path.c_str(), "rb");
	ASSERT_NE(file, nullptr);
	ALLEGRO_BITMAP *a = qvf_load_picture_f(file, ".png");
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(al_ftell(file), (int64_t)first.size());
	ALLEGRO_BITMAP *b = qvf_load_picture_f(file, ".png");
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(al_get_bitmap_width(a), 3);
	EXPECT_EQ(al_get_bitmap_width(b), 7);
	// Nothing left: no picture.
	EXPECT_EQ(qvf_load_picture_f(file, ".png"), nullptr);
	al_fclose(file);
	al_destroy_bitmap(a);
	al_destroy_bitmap(b);
}

/* ---- sounds ---- */

// A small mono 16-bit WAV of `samples` samples, with `extra` chunks before the
// format chunk.
static std::string wav_bytes(int samples, const std::string &extra = "")
{
	std::string data;
	for(int i = 0; i < samples; i++)
		data += le16((i % 50 - 25) * 1000);
	std::string body = "WAVE" + extra + "fmt " + le32(16) + le16(1) + le16(1) + le32(22050) + le32(44100) + le16(2)
		+ le16(16) + "data" + le32((int)data.size()) + data;
	return "RIFF" + le32((int)body.size()) + body;
}

class Sounds : public ::testing::Test
{
  protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_install_audio());
		ASSERT_TRUE(al_init_acodec_addon());
	}
	static void TearDownTestSuite() { al_uninstall_audio(); }
	void SetUp() override
	{
		folder = make_temp_dir();
		ASSERT_FALSE(folder.empty());
	}
	void TearDown() override { remove_tree(folder); }
	std::string folder;
};

// A WAV cut anywhere before the end of its declared sound is damaged; chunks
// of odd length keep their pad byte, which the last one may lack.
TEST_F(Sounds, OnlyWholeWavFilesAreRead)
{
	const std::string whole = wav_bytes(1000);
	EXPECT_TRUE(qvf_wav_is_whole(whole.data(), whole.size()));
	for(size_t size = 0; size < whole.size(); size += 7)
		EXPECT_FALSE(qvf_wav_is_whole(whole.data(), size)) << size;
	EXPECT_FALSE(qvf_wav_is_whole(whole.data(), whole.size() - 1));
	const std::string padded = wav_bytes(10, std::string("LIST\x03\0\0\0abc\0", 12));
	EXPECT_TRUE(qvf_wav_is_whole(padded.data(), padded.size()));
	const std::string odd_end = wav_bytes(10) + std::string("junk\x03\0\0\0abc", 11);
	EXPECT_TRUE(qvf_wav_is_whole(odd_end.data(), odd_end.size()));
	static const struct
	{
		const char *what;
		size_t at;
		char byte;
	} spoilt[] = {
		{ "not RIFF", 0, 'X' },
		{ "not WAVE", 8, 'X' },
		{ "no format chunk", 12, 'X' },
		{ "a format chunk too short", 16, 8 },
		{ "a data chunk longer than the file", 43, 1 },
		{ "no data chunk", 36, 'X' },
	};
	for(const auto &c : spoilt)
	{
		std::string damaged = whole;
		damaged[c.at] = c.byte;
		EXPECT_FALSE(qvf_wav_is_whole(damaged.data(), damaged.size())) << c.what;
	}
	EXPECT_FALSE(qvf_wav_is_whole(NULL, 0));
}

TEST_F(Sounds, ACutWavDoesNotLoad)
{
	const std::string whole = wav_bytes(2000);
	const std::string path = folder + "/sound.wav";
	ASSERT_TRUE(spit(path, whole));
	ALLEGRO_SAMPLE *sample = qvf_load_sample(path.c_str());
	ASSERT_NE(sample, nullptr);
	EXPECT_EQ(al_get_sample_length(sample), 2000u);
	al_destroy_sample(sample);
	// Half of it: the platform's loader alone would pad it with silence.
	ASSERT_TRUE(spit(path, whole.substr(0, whole.size() / 2)));
	EXPECT_EQ(qvf_load_sample(path.c_str()), nullptr);
	// The signature makes it a WAV whatever the name says.
	ASSERT_TRUE(spit(folder + "/sound", whole.substr(0, whole.size() / 2)));
	EXPECT_EQ(qvf_load_sample((folder + "/sound").c_str()), nullptr);
	EXPECT_EQ(qvf_load_sample((folder + "/none.wav").c_str()), nullptr);
	EXPECT_EQ(qvf_load_sample(NULL), nullptr);
}
