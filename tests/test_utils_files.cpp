// File helpers: checksum, copy, folder scan and folder removal, and every
// saver that replaces a file through a temporary one.
#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "profile.h"
#include "qvf/animation.h"
#include "qvf/collision.h"
#include "qvf/collision_tilemap.h"
#include "qvf/file_utils.h"
#include "qvf/tilemap.h"
#include "qvf/vector.h"
#include "support/files.h"

namespace
{

// A fresh temporary folder per test, with helpers to build a tree in it.
class Files : public ::testing::Test
{
  protected:
	std::string root;

	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
	}
	void SetUp() override
	{
		root = make_temp_dir();
		ASSERT_FALSE(root.empty());
	}
	void TearDown() override
	{
		std::string command = "rm -rf '" + root + "'";
		ASSERT_EQ(system(command.c_str()), 0);
	}
	std::string path(const std::string &name) const { return root + "/" + name; }
	void write(const std::string &name, const std::string &bytes)
	{
		FILE *f = fopen(path(name).c_str(), "wb");
		ASSERT_NE(f, nullptr);
		ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
		fclose(f);
	}
	std::string read(const std::string &name)
	{
		std::string bytes;
		FILE *f = fopen(path(name).c_str(), "rb");
		if(!f)
			return "<missing>";
		int c;
		while((c = fgetc(f)) != EOF)
			bytes += (char)c;
		fclose(f);
		return bytes;
	}
	void folder(const std::string &name) { ASSERT_EQ(mkdir(path(name).c_str(), 0755), 0); }
	void link(const std::string &target, const std::string &name)
	{
		ASSERT_EQ(symlink(target.c_str(), path(name).c_str()), 0);
	}
	bool exists(const std::string &name)
	{
		struct stat st;
		return lstat(path(name).c_str(), &st) == 0;
	}
	// The names in the folder, sorted.
	std::vector<std::string> entries(void)
	{
		std::vector<std::string> names;
		DIR *dir = opendir(root.c_str());
		if(!dir)
			return names;
		while(struct dirent *entry = readdir(dir))
		{
			if(strcmp(entry->d_name, ".") && strcmp(entry->d_name, ".."))
				names.push_back(entry->d_name);
		}
		closedir(dir);
		std::sort(names.begin(), names.end());
		return names;
	}
	mode_t mode(const std::string &name)
	{
		struct stat st;
		return lstat(path(name).c_str(), &st) == 0 ? st.st_mode : 0;
	}
};

TEST_F(Files, ChecksumSumsEveryByte)
{
	struct
	{
		const char *name;
		std::string bytes;
		int sum;
	} cases[] = {
		{ "two", std::string("\xFF\x01", 2), 256 },
		{ "empty", "", 0 },
		{ "text", "abc", 294 },
		{ "zeros", std::string(1000, '\0'), 0 },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		write(c.name, c.bytes);
		EXPECT_EQ(qvf_checksum_file(path(c.name).c_str()), c.sum);
	}
	EXPECT_EQ(qvf_checksum_file(path("missing").c_str()), 0);
	EXPECT_EQ(qvf_checksum_file(NULL), 0);
}

// 9 MiB of 0xFF sums past the largest int; the sum wraps instead of overflowing.
TEST_F(Files, ChecksumOfALargeFileWraps)
{
	const size_t size = 9u << 20;
	write("large", std::string(size, '\xFF'));
	uint32_t expected = (uint32_t)(size * 255u);
	EXPECT_EQ(qvf_checksum_file(path("large").c_str()), (int)expected);
}

TEST_F(Files, CopyKeepsEveryByte)
{
	std::string bytes;
	for(int i = 0; i < 70000; i++)
		bytes += (char)(i * 7);
	write("source", bytes);
	EXPECT_TRUE(qvf_copy_file(path("source").c_str(), path("copy").c_str()));
	EXPECT_EQ(read("copy"), bytes);

	write("empty", "");
	EXPECT_TRUE(qvf_copy_file(path("empty").c_str(), path("empty_copy").c_str()));
	EXPECT_TRUE(exists("empty_copy"));
	EXPECT_EQ(read("empty_copy"), "");
}

TEST_F(Files, CopyReportsEveryFailure)
{
	write("source", std::string(100000, 'x'));
	EXPECT_FALSE(qvf_copy_file(path("missing").c_str(), path("copy").c_str()));
	EXPECT_FALSE(exists("copy"));
	EXPECT_FALSE(qvf_copy_file(path("source").c_str(), path("no_such_folder/copy").c_str()));
	// A full disk: every write fails.
	EXPECT_FALSE(qvf_copy_file(path("source").c_str(), "/dev/full"));
	// Onto itself: refused, and the source keeps its bytes.
	EXPECT_FALSE(qvf_copy_file(path("source").c_str(), path("source").c_str()));
	link("source", "alias");
	EXPECT_FALSE(qvf_copy_file(path("source").c_str(), path("alias").c_str()));
	EXPECT_EQ(read("source"), std::string(100000, 'x'));
}

TEST_F(Files, OpenFileJoinsFolderAndName)
{
	folder("sub");
	write("sub/file.txt", "hello");
	const char *folders[] = { "", "/" };
	for(const char *ending : folders)
	{
		ALLEGRO_PATH *p = al_create_path_for_directory((root + ending).c_str());
		ASSERT_NE(p, nullptr);
		ALLEGRO_FILE *f = qvf_open_file(p, "sub/file.txt", "rb");
		ASSERT_NE(f, nullptr);
		char buffer[6] = { 0 };
		EXPECT_EQ(al_fread(f, buffer, 5), 5u);
		EXPECT_STREQ(buffer, "hello");
		al_fclose(f);
		EXPECT_EQ(qvf_open_file(p, "sub/none.txt", "rb"), nullptr);
		al_destroy_path(p);
	}
}

struct Seen
{
	std::string name;
	bool folder;
};

void record(const char *name, bool folder, void *data)
{
	((std::vector<Seen> *)data)->push_back({ name, folder });
}

int position(const std::vector<Seen> &seen, const std::string &name)
{
	for(size_t i = 0; i < seen.size(); i++)
		if(seen[i].name == name)
			return (int)i;
	return -1;
}

TEST_F(Files, ScanIsDepthFirstWithFoldersBeforeTheirContents)
{
	write("a.txt", "a");
	folder("b");
	write("b/c.txt", "c");
	folder("b/d");
	write("b/d/e.txt", "e");
	folder("f");

	std::vector<Seen> seen;
	ASSERT_TRUE(qvf_scan_files((root + "/").c_str(), record, false, &seen));
	ASSERT_EQ(seen.size(), 6u);
	struct
	{
		const char *name;
		bool folder;
		const char *parent;
	} expected[] = {
		{ "a.txt", false, NULL },
		{ "b", true, NULL },
		{ "b/c.txt", false, "b" },
		{ "b/d", true, "b" },
		{ "b/d/e.txt", false, "b/d" },
		{ "f", true, NULL },
	};
	for(const auto &e : expected)
	{
		SCOPED_TRACE(e.name);
		int at = position(seen, path(e.name));
		ASSERT_GE(at, 0);
		EXPECT_EQ(seen[at].folder, e.folder);
		if(e.parent)
		{
			EXPECT_LT(position(seen, path(e.parent)), at);
		}
	}
	// Depth first: everything under b follows b without a gap.
	int b = position(seen, path("b"));
	for(int i = b + 1; i <= b + 3; i++)
		EXPECT_EQ(seen[i].name.compare(0, path("b/").size(), path("b/")), 0) << seen[i].name;
}

TEST_F(Files, ScanRefusals)
{
	std::vector<Seen> seen;
	EXPECT_FALSE(qvf_scan_files(path("missing").c_str(), record, false, &seen));
	EXPECT_FALSE(qvf_scan_files(NULL, record, false, &seen));
	folder("x.");
	EXPECT_FALSE(qvf_scan_files(path("x./").c_str(), record, true, &seen));
	EXPECT_TRUE(qvf_scan_files(path("x./").c_str(), record, false, &seen));
	EXPECT_TRUE(seen.empty());
}

TEST_F(Files, ScanNeverEntersLinks)
{
	folder("tree");
	folder("tree/sub");
	folder("outside");
	write("outside/secret.txt", "keep");
	link(path("outside"), "tree/out");
	link("..", "tree/sub/loop");
	std::vector<Seen> seen;
	ASSERT_TRUE(qvf_scan_files(path("tree").c_str(), record, false, &seen));
	EXPECT_EQ(seen.size(), 3u);
	int out = position(seen, path("tree/out"));
	ASSERT_GE(out, 0);
	EXPECT_FALSE(seen[out].folder);
	int loop = position(seen, path("tree/sub/loop"));
	ASSERT_GE(loop, 0);
	EXPECT_FALSE(seen[loop].folder);
}

TEST_F(Files, RemovingAFolderOfFilesOnly)
{
	folder("plain");
	write("plain/1", "1");
	write("plain/2", "2");
	EXPECT_FALSE(qvf_remove_directory(path("plain").c_str()));
	EXPECT_FALSE(exists("plain"));
}

TEST_F(Files, RemovingATreeLeavesWhatLinksPointAt)
{
	folder("outside");
	write("outside/secret.txt", "keep");
	write("lone.txt", "keep too");
	folder("tree");
	write("tree/a", "a");
	folder("tree/b");
	folder("tree/b/c");
	write("tree/b/c/d", "d");
	folder("tree/b/c/deeper");
	link(path("outside"), "tree/b/to_folder");
	link(path("lone.txt"), "tree/b/c/to_file");
	link("..", "tree/b/c/loop");
	link(path("nowhere"), "tree/dangling");

	EXPECT_TRUE(qvf_remove_directory(path("tree").c_str()));
	EXPECT_FALSE(exists("tree"));
	EXPECT_EQ(read("outside/secret.txt"), "keep");
	EXPECT_EQ(read("lone.txt"), "keep too");
}

TEST_F(Files, RemovingALinkToAFolderRemovesOnlyTheLink)
{
	folder("target");
	write("target/file", "keep");
	link(path("target"), "link");
	EXPECT_FALSE(qvf_remove_directory(path("link").c_str()));
	EXPECT_FALSE(exists("link"));
	EXPECT_EQ(read("target/file"), "keep");
	link(path("target"), "link");
	EXPECT_FALSE(qvf_remove_directory(path("link/").c_str()));
	EXPECT_FALSE(exists("link"));
	EXPECT_EQ(read("target/file"), "keep");
}

/* Savers that replace a file: each writes a temporary file and renames it. */

struct Saver
{
	const char *name;
	std::function<bool(const char *path)> save;
};

bool save_config(const char *path)
{
	ALLEGRO_CONFIG *config = al_create_config();
	al_set_config_value(config, "section", "first key", "a value long enough to pass the limit");
	al_set_config_value(config, "section", "second key", "another value");
	bool saved = qvf_save_config_file_atomically(config, path);
	al_destroy_config(config);
	return saved;
}

bool save_profiles(const char *path)
{
	SK_PROFILES *table = sk_create_profiles();
	bool saved = sk_save_profiles(table, path);
	sk_destroy_profiles(table);
	return saved;
}

bool save_tileset(const char *path)
{
	QVF_TILESET *tileset = qvf_create_tileset(16, 16);
	bool saved = qvf_save_tileset(tileset, path);
	qvf_destroy_tileset(tileset);
	return saved;
}

bool save_tilemap(const char *path)
{
	QVF_TILEMAP *tilemap = qvf_create_tilemap(4, 4, 2);
	bool saved = qvf_save_tilemap(tilemap, path);
	qvf_destroy_tilemap(tilemap);
	return saved;
}

bool save_collision_tilemap(const char *path)
{
	QVF_COLLISION_TILEMAP *map = qvf_create_collision_tilemap(4, 4, 16, 16);
	bool saved = qvf_save_collision_tilemap(map, path);
	qvf_destroy_collision_tilemap(map);
	return saved;
}

QVF_VECTOR_OBJECT *line_object(void)
{
	QVF_VECTOR_OBJECT *object = qvf_create_vector_object();
	qvf_add_vector_segment(object, 0, 0, 0, 10, 5, 0, al_map_rgb(255, 0, 0), 1);
	return object;
}

bool save_vector_object(const char *path)
{
	QVF_VECTOR_OBJECT *object = line_object();
	bool saved = qvf_save_vector_object(object, path);
	qvf_destroy_vector_object(object);
	return saved;
}

bool save_vector_font(const char *path)
{
	QVF_VECTOR_FONT *font = qvf_create_vector_font();
	qvf_add_vector_character(font, 'A', line_object(), 8);
	bool saved = qvf_save_vector_font(font, path);
	qvf_destroy_vector_font(font);
	return saved;
}

// An animation of two frames on a bitmap of a few colours: a file of about 300 bytes.
bool save_animation(const char *path)
{
	QVF_ANIMATION *animation = qvf_create_animation();
	ALLEGRO_STATE state;
	al_store_state(&state, ALLEGRO_STATE_NEW_BITMAP_PARAMETERS | ALLEGRO_STATE_TARGET_BITMAP);
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_BITMAP *bitmap = al_create_bitmap(8, 8);
	al_set_target_bitmap(bitmap);
	al_clear_to_color(al_map_rgb(200, 40, 10));
	al_put_pixel(3, 4, al_map_rgb(0, 90, 255));
	al_restore_state(&state);
	qvf_animation_add_bitmap(animation, bitmap);
	qvf_animation_add_frame(animation, 0, 0, 0, 0, -1, -1, 0, 5, 0);
	qvf_animation_add_frame(animation, 0, 2, 1, 0, 4, 4, 0, 3, QVF_ANIMATION_FRAME_FLAG_FLIP_H);
	bool saved = qvf_save_animation(animation, path);
	qvf_destroy_animation(animation);
	return saved;
}

bool save_collision_object(const char *path)
{
	QVF_COLLISION_OBJECT *object = qvf_create_collision_object(4, 12, 28, 20, 32, 32, 7);
	bool saved = qvf_save_collision_object(object, path) != 0;
	qvf_destroy_collision_object(object);
	return saved;
}

const Saver savers[] = {
	{ "configuration", save_config },
	{ "profiles", save_profiles },
	{ "tileset", save_tileset },
	{ "tilemap", save_tilemap },
	{ "collision tilemap", save_collision_tilemap },
	{ "vector object", save_vector_object },
	{ "vector font", save_vector_font },
	{ "animation", save_animation },
	{ "collision object", save_collision_object },
};

// A save that fails part way (the file-size limit stops it) reports failure
// and leaves the old file whole, with no temporary file about; the next save
// without the limit replaces it.
TEST_F(Files, ASaveCutShortLeavesTheOldFileWhole)
{
	for(const Saver &saver : savers)
	{
		SCOPED_TRACE(saver.name);
		write("saved", "the old file");
		bool saved;
		{
			FileSizeLimit limit(16);
			ASSERT_TRUE(limit.set);
			saved = saver.save(path("saved").c_str());
		}
		EXPECT_FALSE(saved);
		EXPECT_EQ(read("saved"), "the old file");
		EXPECT_EQ(entries(), std::vector<std::string>{ "saved" });
		EXPECT_TRUE(saver.save(path("saved").c_str()));
		EXPECT_NE(read("saved"), "the old file");
		EXPECT_GT(read("saved").size(), 16u);
		EXPECT_EQ(entries(), std::vector<std::string>{ "saved" });
	}
}

// A save makes its temporary file beside the file under a name of its own,
// by an exclusive create: what stands at a name it would take (a link planted
// there, another save's half-written file) is passed over, never written
// through, removed or renamed into place.
TEST_F(Files, ASaveNeverTouchesWhatStandsAtATemporaryName)
{
	const std::string first = "saved." + std::to_string(getpid()) + ".tmp";
	const std::string second = "saved." + std::to_string(getpid()) + ".2.tmp";
	std::vector<std::string> expected = { "elsewhere", "saved", first, second };
	std::sort(expected.begin(), expected.end());
	for(const Saver &saver : savers)
	{
		SCOPED_TRACE(saver.name);
		write("elsewhere", "not the save's to touch");
		link(path("elsewhere"), first);
		write(second, "another save's half");
		EXPECT_TRUE(saver.save(path("saved").c_str()));
		EXPECT_EQ(read("elsewhere"), "not the save's to touch");
		EXPECT_TRUE(S_ISLNK(mode(first)));
		EXPECT_EQ(read(second), "another save's half");
		EXPECT_TRUE(S_ISREG(mode("saved")));
		EXPECT_GT(read("saved").size(), 16u);
		EXPECT_EQ(entries(), expected);
		// A link to a file not yet there makes nothing there either.
		unlink(path(first).c_str());
		link(path("nothing yet"), first);
		EXPECT_TRUE(saver.save(path("saved").c_str()));
		EXPECT_FALSE(exists("nothing yet"));
		for(const std::string &name : expected)
			unlink(path(name).c_str());
	}
}

// A save keeps the permission bits of the file it replaces (a profiles file
// made private stays private, whatever the umask); a new file has the usual
// bits that the umask leaves.
TEST_F(Files, ASaveKeepsThePermissionBitsOfTheFileItReplaces)
{
	mode_t mask = umask(022);
	umask(mask);
	for(const Saver &saver : savers)
	{
		SCOPED_TRACE(saver.name);
		for(mode_t bits : { 0600, 0640, 0664 })
		{
			write("saved", "the old file");
			ASSERT_EQ(chmod(path("saved").c_str(), bits), 0);
			EXPECT_TRUE(saver.save(path("saved").c_str()));
			EXPECT_EQ(mode("saved") & 07777, bits) << std::oct << bits;
		}
		unlink(path("saved").c_str());
		EXPECT_TRUE(saver.save(path("saved").c_str()));
		EXPECT_EQ(mode("saved") & 07777, 0666 & ~mask);
		unlink(path("saved").c_str());
	}
}

// Every fsync of this program passes through here on its way to the C
// library's. While a path is watched, a flush of a folder is noted, with the
// inode that stood at the path by then (0 for none), which tells whether the
// new file was in place when the folder reached the disk.
struct FOLDER_FLUSH
{
	dev_t device;
	ino_t folder;
	ino_t file;
};
std::mutex flushes_mutex;
std::vector<FOLDER_FLUSH> folder_flushes;
std::string flush_watched_path;

} // namespace

extern "C" int fsync(int fd)
{
	static int (*const next)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
	struct stat st;
	if(fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
	{
		std::lock_guard<std::mutex> lock(flushes_mutex);
		struct stat file;
		if(!flush_watched_path.empty())
			folder_flushes.push_back(
				{ st.st_dev, st.st_ino, stat(flush_watched_path.c_str(), &file) == 0 ? file.st_ino : 0 });
	}
	if(!next)
	{
		errno = ENOSYS;
		return -1;
	}
	return next(fd);
}

namespace
{

// A rename reaches the disk only with its folder: after the new file is in
// place under its name, the folder that holds it is flushed too, so that a
// power cut after a save keeps the new file. So for a new file and for one
// replaced.
TEST_F(Files, ASaveFlushesTheFolderOnceTheNewFileIsInPlace)
{
	struct stat folder_info;
	ASSERT_EQ(stat(root.c_str(), &folder_info), 0);
	for(const Saver &saver : savers)
	{
		SCOPED_TRACE(saver.name);
		for(bool replacing : { false, true })
		{
			SCOPED_TRACE(replacing ? "replacing a file" : "a new file");
			unlink(path("saved").c_str());
			if(replacing)
				write("saved", "the old file");
			{
				std::lock_guard<std::mutex> lock(flushes_mutex);
				folder_flushes.clear();
				flush_watched_path = path("saved");
			}
			EXPECT_TRUE(saver.save(path("saved").c_str()));
			std::vector<FOLDER_FLUSH> flushes;
			{
				std::lock_guard<std::mutex> lock(flushes_mutex);
				flushes.swap(folder_flushes);
				flush_watched_path.clear();
			}
			struct stat saved;
			ASSERT_EQ(stat(path("saved").c_str(), &saved), 0);
			int in_place = 0;
			for(const FOLDER_FLUSH &flush : flushes)
				in_place += flush.device == folder_info.st_dev && flush.folder == folder_info.st_ino
					&& flush.file == saved.st_ino;
			EXPECT_EQ(in_place, 1) << flushes.size() << " folders flushed";
		}
		unlink(path("saved").c_str());
	}
}

// Something other than a file at the path is never replaced: the save fails
// and leaves it as it was, with no temporary file about.
TEST_F(Files, ASaveNeverReplacesWhatIsNotAFile)
{
	const struct
	{
		const char *what;
		std::function<int(const char *)> make;
		std::function<bool(mode_t)> is;
	} kinds[] = {
		{ "a FIFO", [](const char *name) { return mkfifo(name, 0600); }, [](mode_t m) { return S_ISFIFO(m); } },
		{ "a folder", [](const char *name) { return mkdir(name, 0700); }, [](mode_t m) { return S_ISDIR(m); } },
	};
	for(const Saver &saver : savers)
	{
		for(const auto &kind : kinds)
		{
			SCOPED_TRACE(std::string(saver.name) + " over " + kind.what);
			ASSERT_EQ(kind.make(path("saved").c_str()), 0);
			EXPECT_FALSE(saver.save(path("saved").c_str()));
			EXPECT_TRUE(kind.is(mode("saved")));
			EXPECT_EQ(entries(), std::vector<std::string>{ "saved" });
			remove(path("saved").c_str());
		}
	}
}

// A file its owner made read-only is left as it is, as a plain write would
// leave it: the save fails, with no temporary file about (a rename needs only
// the folder's permission). A process that may write any file, root's,
// replaces it as before.
TEST_F(Files, ASaveNeverReplacesAFileItsOwnerMadeReadOnly)
{
	for(const Saver &saver : savers)
	{
		SCOPED_TRACE(saver.name);
		write("saved", "the old file");
		ASSERT_EQ(chmod(path("saved").c_str(), 0444), 0);
		ASSERT_TRUE(honour_file_permissions(true));
		EXPECT_FALSE(saver.save(path("saved").c_str()));
		ASSERT_TRUE(honour_file_permissions(false));
		EXPECT_EQ(read("saved"), "the old file");
		EXPECT_EQ(mode("saved") & 07777, 0444u);
		EXPECT_EQ(entries(), std::vector<std::string>{ "saved" });
		if(geteuid() == 0)
		{
			EXPECT_TRUE(saver.save(path("saved").c_str()));
			EXPECT_NE(read("saved"), "the old file");
		}
		unlink(path("saved").c_str());
	}
}

// The steps two threads have reached, each awaited by the other.
struct Steps
{
	std::mutex mutex;
	std::condition_variable changed;
	int reached = 0;
	void reach(int step)
	{
		std::lock_guard<std::mutex> hold(mutex);
		reached = std::max(reached, step);
		changed.notify_all();
	}
	bool await(int step)
	{
		std::unique_lock<std::mutex> hold(mutex);
		return changed.wait_for(hold, std::chrono::seconds(60), [&] { return reached >= step; });
	}
};

// A writer that writes its first half to the disk, says so and waits for
// the other save before it writes its second half.
struct HalfWriter
{
	Steps *steps;
	const char *first, *second;
	int written, resume; // the step it reaches with its first half, the one it waits for
	bool result;
};

bool write_in_halves(ALLEGRO_FILE *file, void *data)
{
	HalfWriter *writer = (HalfWriter *)data;
	bool ok = al_fputs(file, writer->first) >= 0 && al_fflush(file);
	writer->steps->reach(writer->written);
	ok = writer->steps->await(writer->resume) && ok;
	return al_fputs(file, writer->second) >= 0 && ok;
}

// Two saves of one file at once (two copies of a program, two threads),
// each stopped half-way until the other has written half of its own: each
// renames its own temporary file into place, so the file is always one
// save's whole output.
TEST_F(Files, TwoSavesAtOnceNeverPutHalfAFileInPlace)
{
	Steps steps;
	HalfWriter a = { &steps, "first save, first half; ", "first save, second half", 1, 2, false };
	HalfWriter b = { &steps, "second save, first half; ", "second save, second half", 2, 3, false };
	const std::string saved = path("saved");
	auto save = [&saved](HalfWriter *writer)
	{ writer->result = qvf_save_file_atomically(saved.c_str(), write_in_halves, writer); };
	std::thread first(save, &a);
	EXPECT_TRUE(steps.await(1));
	std::thread second(save, &b);
	// The first save ends while the second is half-way.
	first.join();
	EXPECT_TRUE(a.result);
	EXPECT_EQ(read("saved"), "first save, first half; first save, second half");
	steps.reach(3);
	second.join();
	EXPECT_TRUE(b.result);
	EXPECT_EQ(read("saved"), "second save, first half; second save, second half");
	EXPECT_EQ(entries(), std::vector<std::string>{ "saved" });
}

} // namespace
