// Resource manager without a display: loading into owners, the records, unload
// and reload, clones, destruction, replaced owners, limits and file interfaces.
#include "qvf/file.h"
#include "qvf/resource.h"
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/pixel_pattern.h"
#include "support/resources.h"

namespace
{

// Exercises the resource table through ResourceTest, whose owner slots are the variables that
// loads fill, unloads empty and reloads fill again. Real pictures and fonts come from files the
// suite writes into temp_dir. The bookkeeping is tested with Token, whose loader and destroyer
// keep live_tokens in step. SetUp registers that pair and resets the shared counters before a
// test. TearDown releases what is left and then expects live_tokens to be zero, so a leaked token
// fails the test that made it.
const char *kTtfPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The handler slot the tests borrow: SetUp fills it and TearDown sets it back to NULL. It has to
// lie inside the table, or the registration would be ignored.
const int kTokenKind = 5;
// Must equal the length of the junk literal, 3 times 4 bytes, because fwrite takes this many bytes
// from it and the loads seek to this position.
const int kPackOffset = 12;

// Gives an empty vector both for an empty file and for one that cannot be opened, so callers that
// need content have to check for it.
std::vector<char> read_all(const std::string &path)
{
	std::vector<char> bytes;
	FILE *f = fopen(path.c_str(), "rb");
	if(!f)
		return bytes;
	char buffer[4096];
	size_t n;
	// Only the n bytes just read are appended, as the last block is usually short: 10000 bytes
	// arrive as 4096, 4096 and 1808.
	while((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
		bytes.insert(bytes.end(), buffer, buffer + n);
	fclose(f);
	return bytes;
}

// Junk bytes, then the whole of `inner`.
void write_pack(const std::string &path, const std::string &inner)
{
	std::vector<char> bytes = read_all(inner);
	// Without this a missing source would give a pack of junk alone. Fatal assertions need a void
	// function, so the helper reports through them and returns nothing.
	ASSERT_FALSE(bytes.empty());
	FILE *f = fopen(path.c_str(), "wb");
	ASSERT_NE(f, nullptr);
	fwrite("JUNKJUNKJUNK", 1, kPackOffset, f);
	fwrite(bytes.data(), 1, bytes.size(), f);
	fclose(f);
}

// A cheap object kind for the record mechanics: it remembers how it was loaded.
struct Token
{
	// Holds the longest name the manager accepts, 255 characters, and its terminator.
	char name[256];
	// The arguments exactly as the loader got them, so a test can tell whether a clone or a reload
	// repeated the first load.
	int option, flags, offset;
};
int live_tokens = 0;
// Makes every token load fail while set, which lets a reload fail for names that loaded before.
bool fail_token_loads = false;

void *load_token(ALLEGRO_FILE *file, const char *name, int option, int flags, int offset)
{
	(void)file;
	// Fails before the count goes up, so a failed load leaves live_tokens as it was. The name
	// "missing" fails a single load without touching the shared switch.
	if(fail_token_loads || strcmp(name, "missing") == 0)
		return NULL;
	// Must stay a C allocation, since destroy_token gives it back with free.
	Token *token = (Token *)calloc(1, sizeof(Token));
	snprintf(token->name, sizeof(token->name), "%s", name);
	token->option = option;
	token->flags = flags;
	token->offset = offset;
	live_tokens++;
	return token;
}

void destroy_token(void *object)
{
	free(object);
	live_tokens--;
}

// A file interface that counts the files opened through it.
const ALLEGRO_FILE_INTERFACE *stdio_interface = NULL;
// A copy of the standard interface with only the open call replaced, so reads and seeks behave as
// usual. Records keep its address, so it has to outlive them.
ALLEGRO_FILE_INTERFACE counting_interface;
std::vector<std::string> counted_paths;

void *counting_fopen(const char *path, const char *mode)
{
	// Noted before the open is tried, so an attempt that fails is listed too.
	counted_paths.push_back(path);
	return stdio_interface->fi_fopen(path, mode);
}

bool opened_through_counting(const std::string &name)
{
	// Compares the end of each path, as the names are passed without their folder. For
	// "/tmp/q/a.png" and "a.png" the comparison starts at 12 - 5 = 7. The size test comes first
	// because a shorter path would make that subtraction wrap round.
	for(const std::string &opened : counted_paths)
		if(opened.size() >= name.size() && opened.compare(opened.size() - name.size(), name.size(), name) == 0)
			return true;
	return false;
}

// Set once for the suite. path() reads it, so it must be filled before the first call to path().
std::string temp_dir;

class ResourceTest : public ::testing::Test
{
  protected:
	static void SetUpTestSuite()
	{
		ASSERT_NO_FATAL_FAILURE(start_resource_addons());
		temp_dir = make_temp_dir();
		ASSERT_FALSE(temp_dir.empty());
		// The two pictures differ in size and seed, so a reload that mixed up their records would
		// fail the pattern check.
		save_pattern(path("a.png"), 5, 4, 1);
		save_pattern(path("b.png"), 3, 6, 2);
		write_pack(path("pack.bin"), path("a.png"));
		write_pack(path("font_pack.bin"), kTtfPath);
		// The standard interface must be in force before its pointer is taken: counting_fopen
		// forwards to that pointer, and would call itself without end if it were the counting one.
		al_set_standard_file_interface();
		stdio_interface = al_get_new_file_interface();
		counting_interface = *stdio_interface;
		counting_interface.fi_fopen = counting_fopen;
	}

	static void TearDownTestSuite() { std::filesystem::remove_all(temp_dir); }

	static std::string path(const char *name) { return temp_dir + "/" + name; }

	void SetUp() override
	{
		// Registered anew for each test because TearDown removes the pair again.
		qvf_register_resource_handler(kTokenKind, load_token, destroy_token);
		live_tokens = 0;
		fail_token_loads = false;
		counted_paths.clear();
		al_set_standard_file_interface();
	}

	// Owners live in the fixture, so what a test leaves behind can still be freed.
	void TearDown() override
	{
		// Released while the token handler is still registered and the owner slots still exist.
		// The count below is only meaningful after this.
		ASSERT_NO_FATAL_FAILURE(release_all_resources());
		EXPECT_EQ(live_tokens, 0);
		qvf_register_resource_handler(kTokenKind, NULL, NULL);
		al_set_standard_file_interface();
	}

	// Takes the name as a std::string, which cannot be NULL, so tests of a NULL name or a NULL
	// owner call qvf_load_resource directly.
	void *load(int i, int kind, const std::string &name, int option = 0, int flags = 0, int offset = 0)
	{
		return qvf_load_resource(&owner[i], kind, name.c_str(), option, flags, offset);
	}

	ALLEGRO_BITMAP *bitmap(int i) { return (ALLEGRO_BITMAP *)owner[i]; }

	Token *token(int i) { return (Token *)owner[i]; }

	// Records point at these slots, so the slots must not move while a test runs. GoogleTest
	// builds a new fixture for each test, so they start out NULL.
	void *owner[8] = {};
};

TEST_F(ResourceTest, LoadFillsOwnerAndRecordsHowItWasLoaded)
{
	int caller_flags = ALLEGRO_MEMORY_BITMAP | ALLEGRO_MIN_LINEAR;
	al_set_new_bitmap_flags(caller_flags);
	void *object = load(0, QVF_RESOURCE_TYPE_BITMAP, path("a.png"), 0, 7, 0);
	EXPECT_EQ(al_get_new_bitmap_flags(), caller_flags);
	// Put back before the assertions that can end the test, because these flags would otherwise
	// carry over into the tests after it.
	al_set_new_bitmap_flags(ALLEGRO_CONVERT_BITMAP);

	ASSERT_NE(object, nullptr);
	EXPECT_EQ(object, owner[0]);
	EXPECT_TRUE(has_pattern(bitmap(0), 5, 4, 1));
	int flags = al_get_bitmap_flags(bitmap(0));
	// The caller did not ask for this flag, so the load adds it. The linear filter checked next
	// does come from the caller's flags.
	EXPECT_TRUE(flags & ALLEGRO_NO_PRESERVE_TEXTURE);
	EXPECT_TRUE(flags & ALLEGRO_MIN_LINEAR);

	ASSERT_EQ(qvf_resources, 1);
	QVF_RESOURCE *record = qvf_resource[0];
	EXPECT_EQ(record->kind, QVF_RESOURCE_TYPE_BITMAP);
	EXPECT_EQ(std::string(record->file_name), path("a.png"));
	EXPECT_EQ(record->offset, 0);
	EXPECT_EQ(record->option, 0);
	// This is the load's own flags argument, kept as passed; it is separate from the Allegro
	// bitmap flags checked above.
	EXPECT_EQ(record->flags, 7);
	EXPECT_EQ(record->file_interface, stdio_interface);
	EXPECT_EQ(record->owner, &owner[0]);
}

TEST_F(ResourceTest, FailedLoadEmptiesOwnerAndRecordsNothing)
{
	// Its address is only a non-NULL marker, which shows whether the call emptied the owner or
	// left it alone.
	int dummy;
	owner[0] = &dummy;
	EXPECT_EQ(load(0, QVF_RESOURCE_TYPE_BITMAP, path("none.png")), nullptr);
	EXPECT_EQ(owner[0], nullptr);
	owner[1] = &dummy;
	EXPECT_EQ(load(1, QVF_RESOURCE_TYPE_FONT, path("none.ttf"), 20), nullptr);
	EXPECT_EQ(owner[1], nullptr);
	// Offset 100000 lies far past the end of the small pack, so there is no picture to read there.
	EXPECT_EQ(load(2, QVF_RESOURCE_TYPE_BITMAP, path("pack.bin"), 1, 0, 100000), nullptr);
	EXPECT_EQ(qvf_resources, 0);
}

// A refused request leaves the owner as it was, unlike a load that was tried and failed, which
// empties it.
TEST_F(ResourceTest, InvalidRequestsAreRefusedAndChangeNothing)
{
	// One character more than the longest accepted name, which is loaded at the end of this test.
	std::string too_long(256, 'x');
	struct Case
	{
		int kind;
		const char *name;
	} cases[] = {
		{ 6, "any" }, // a kind with no loader
		{ -1, "any" },
		{ QVF_MAX_RESOURCE_HANDLERS, "any" },
		{ kTokenKind, too_long.c_str() },
		{ kTokenKind, NULL },
	};
	int dummy;
	for(const Case &c : cases)
	{
		owner[0] = &dummy;
		EXPECT_EQ(qvf_load_resource(&owner[0], c.kind, c.name, 0, 0, 0), nullptr) << c.kind;
		EXPECT_EQ(owner[0], &dummy);
	}
	EXPECT_EQ(qvf_load_resource(NULL, kTokenKind, "any", 0, 0, 0), nullptr);
	EXPECT_EQ(qvf_resources, 0);
	EXPECT_EQ(live_tokens, 0);
	// The slot still holds the address of a local variable, which must not be left for the manager
	// to meet as an object.
	owner[0] = NULL;

	std::string longest(255, 'y');
	ASSERT_NE(qvf_load_resource(&owner[0], kTokenKind, longest.c_str(), 0, 0, 0), nullptr);
	EXPECT_EQ(std::string(qvf_resource[0]->file_name), longest);
}

TEST_F(ResourceTest, RegisteringOutsideTheTableIsIgnored)
{
	// A copy of the whole table shows that no neighbouring entry was written either. The two
	// indices tried, -1 and QVF_MAX_RESOURCE_HANDLERS, are the nearest ones outside it.
	QVF_RESOURCE_HANDLER before[QVF_MAX_RESOURCE_HANDLERS];
	memcpy(before, qvf_resource_handler, sizeof(before));
	qvf_register_resource_handler(-1, load_token, destroy_token);
	qvf_register_resource_handler(QVF_MAX_RESOURCE_HANDLERS, load_token, destroy_token);
	EXPECT_EQ(memcmp(before, qvf_resource_handler, sizeof(before)), 0);
}

TEST_F(ResourceTest, BitmapsReloadFromWholeFilesAndOffsets)
{
	ASSERT_NE(load(0, QVF_RESOURCE_TYPE_BITMAP, path("a.png")), nullptr);
	// Option 1 goes with a bare PNG at the given position; the length-prefixed test below passes 0
	// for the same kind.
	ASSERT_NE(load(1, QVF_RESOURCE_TYPE_BITMAP, path("pack.bin"), 1, 0, kPackOffset), nullptr);

	// From open files: at position 12 and at position 0.
	ALLEGRO_FILE *pack = al_fopen(path("pack.bin").c_str(), "rb");
	// The load takes no offset argument: it starts where the file stands, and that position, 12,
	// must end up in the record.
	ASSERT_TRUE(al_fseek(pack, kPackOffset, ALLEGRO_SEEK_SET));
	ASSERT_NE(qvf_load_resource_f(&owner[2], QVF_RESOURCE_TYPE_BITMAP, pack, path("pack.bin").c_str(), 1, 0), nullptr);
	// Closed before the unload, so the reload can only work by opening the recorded name again.
	al_fclose(pack);
	ALLEGRO_FILE *whole = al_fopen(path("b.png").c_str(), "rb");
	ASSERT_NE(qvf_load_resource_f(&owner[3], QVF_RESOURCE_TYPE_BITMAP, whole, path("b.png").c_str(), 1, 0), nullptr);
	al_fclose(whole);

	ASSERT_EQ(qvf_resources, 4);
	EXPECT_EQ(qvf_resource[1]->offset, kPackOffset);
	EXPECT_EQ(qvf_resource[2]->offset, kPackOffset);
	EXPECT_EQ(qvf_resource[3]->offset, 0);

	qvf_unload_resources();
	for(int i = 0; i < 4; i++)
		EXPECT_EQ(owner[i], nullptr) << i;
	// Unloading empties the owners but keeps all the records, which the reload works from.
	EXPECT_EQ(qvf_resources, 4);

	qvf_reload_resources();
	EXPECT_TRUE(has_pattern(bitmap(0), 5, 4, 1));
	EXPECT_TRUE(has_pattern(bitmap(1), 5, 4, 1));
	EXPECT_TRUE(has_pattern(bitmap(2), 5, 4, 1));
	EXPECT_TRUE(has_pattern(bitmap(3), 3, 6, 2));
	for(int i = 0; i < 4; i++)
		EXPECT_TRUE(al_get_bitmap_flags(bitmap(i)) & ALLEGRO_NO_PRESERVE_TEXTURE) << i;
}

TEST_F(ResourceTest, LengthPrefixedBitmapsReloadFromTheirOffset)
{
	// A u32 little-endian length, then the PNG, after the junk header.
	std::vector<char> png = read_all(path("b.png"));
	std::string file = path("prefixed.bin");
	FILE *f = fopen(file.c_str(), "wb");
	// Lowest byte first, whatever the machine's byte order: a size of 300 is written as 44, 1, 0,
	// 0.
	unsigned char length[4] = { (unsigned char)png.size(), (unsigned char)(png.size() >> 8),
		(unsigned char)(png.size() >> 16), (unsigned char)(png.size() >> 24) };
	fwrite("JUNKJUNKJUNK", 1, kPackOffset, f);
	fwrite(length, 1, 4, f);
	fwrite(png.data(), 1, png.size(), f);
	fclose(f);

	// Reads the picture without the manager first, so a fault in the reader is not mistaken for
	// one in the records. The position is that of the length, 12; the PNG itself starts at 16.
	ALLEGRO_FILE *probe = al_fopen(file.c_str(), "rb");
	al_fseek(probe, kPackOffset, ALLEGRO_SEEK_SET);
	ALLEGRO_BITMAP *direct = qvf_load_bitmap_f(probe);
	al_fclose(probe);
	ASSERT_NE(direct, nullptr) << "the length-prefixed bitmap reader did not read the picture";
	al_destroy_bitmap(direct);

	ALLEGRO_FILE *open = al_fopen(file.c_str(), "rb");
	al_fseek(open, kPackOffset, ALLEGRO_SEEK_SET);
	// The recorded offset must be that of the length, not of the PNG behind it, or the reload
	// would take picture bytes for a length.
	ASSERT_NE(qvf_load_resource_f(&owner[0], QVF_RESOURCE_TYPE_BITMAP, open, file.c_str(), 0, 0), nullptr);
	al_fclose(open);
	qvf_unload_resources();
	qvf_reload_resources();
	EXPECT_TRUE(has_pattern(bitmap(0), 3, 6, 2));
}

TEST_F(ResourceTest, TrueTypeFontsLoadReloadAndClone)
{
	ASSERT_NE(load(0, QVF_RESOURCE_TYPE_FONT, kTtfPath, 20), nullptr);
	// For fonts the option is the size. This one combines an offset with a flag, so the clone made
	// from it has to carry both over.
	ASSERT_NE(load(1, QVF_RESOURCE_TYPE_FONT, path("font_pack.bin"), 20, ALLEGRO_TTF_MONOCHROME, kPackOffset), nullptr);
	EXPECT_EQ(qvf_resource[1]->flags, ALLEGRO_TTF_MONOCHROME);
	ASSERT_NE(qvf_clone_resource(&owner[2], owner[1]), nullptr);
	EXPECT_NE(owner[2], owner[1]);
	EXPECT_EQ(qvf_resource[2]->offset, kPackOffset);
	// Measured before the unload and compared after the reload, which shows that size and flags
	// were applied again.
	int width[3], height[3];
	for(int i = 0; i < 3; i++)
	{
		width[i] = al_get_text_width((ALLEGRO_FONT *)owner[i], "Skimtile");
		height[i] = al_get_font_line_height((ALLEGRO_FONT *)owner[i]);
		// Keeps the later comparisons from passing on a font that measures nothing.
		EXPECT_GT(width[i], 40) << i;
	}
	// Only the clone and its source are compared, since font 0 is loaded without the monochrome
	// flag and may measure differently.
	EXPECT_EQ(width[2], width[1]);

	qvf_unload_resources();
	EXPECT_EQ(owner[0], nullptr);
	EXPECT_EQ(owner[1], nullptr);
	EXPECT_EQ(owner[2], nullptr);
	qvf_reload_resources();
	for(int i = 0; i < 3; i++)
	{
		ASSERT_NE(owner[i], nullptr) << i;
		EXPECT_EQ(al_get_text_width((ALLEGRO_FONT *)owner[i], "Skimtile"), width[i]) << i;
		EXPECT_EQ(al_get_font_line_height((ALLEGRO_FONT *)owner[i]), height[i]) << i;
	}

	// Glyphs not yet cached are read from the file the font keeps open.
	EXPECT_GT(al_get_text_width((ALLEGRO_FONT *)owner[1], "QUIZ@{}"), 0);
}

// The game's TrueType font cut at half still opens, but its glyph outlines are
// gone: such a font cannot draw its letters and is a failed load, from a whole
// file and from an offset alike, at every size.
TEST_F(ResourceTest, TrueTypeFontsThatCannotDrawTheirLettersAreRefused)
{
	const std::string game_font = SKIMTILE_BINARY_DIR "/data/fonts/teen.ttf";
	std::vector<char> bytes = read_all(game_font);
	// Stops here if the font could not be read, because half of nothing would also be refused and
	// prove little.
	ASSERT_GT(bytes.size(), 1000u) << game_font;
	FILE *f = fopen(path("half.ttf").c_str(), "wb");
	ASSERT_NE(f, nullptr);
	fwrite(bytes.data(), 1, bytes.size() / 2, f);
	fclose(f);
	write_pack(path("half_pack.bin"), path("half.ttf"));
	write_pack(path("game_pack.bin"), game_font);

	struct Case
	{
		std::string file;
		int offset;
		bool loads;
	} cases[] = {
		{ game_font, 0, true },
		{ path("game_pack.bin"), kPackOffset, true },
		{ path("half.ttf"), 0, false },
		{ path("half_pack.bin"), kPackOffset, false },
	};
	for(const Case &c : cases)
	{
		for(int size : { 12, 24, 40 })
		{
			void *font = load(0, QVF_RESOURCE_TYPE_FONT, c.file, size, 0, c.offset);
			if(c.loads)
			{
				ASSERT_NE(font, nullptr) << c.file << " at " << size;
				// Eight letters have to be wider than the size itself: more than 12 pixels at size
				// 12, more than 40 at size 40.
				EXPECT_GT(al_get_text_width((ALLEGRO_FONT *)font, "SKIMTILE"), size) << c.file;
				EXPECT_EQ(qvf_resources, 1) << c.file;
				// Empties the table and the owner for the next round, where the count is expected
				// to be 1 again, or 0 for a refused font.
				ASSERT_TRUE(qvf_destroy_resource(font));
			}
			else
			{
				EXPECT_EQ(font, nullptr) << c.file << " at " << size;
				EXPECT_EQ(owner[0], nullptr) << c.file;
				EXPECT_EQ(qvf_resources, 0) << c.file;
			}
		}
	}
}

TEST_F(ResourceTest, FontKindsRefuseWhatTheyCannotLoadFrom)
{
	ALLEGRO_FILE *file = al_fopen(kTtfPath, "rb");
	// The same path and size load by name in an earlier test, so what is refused here is the open
	// file.
	EXPECT_EQ(qvf_load_resource_f(&owner[0], QVF_RESOURCE_TYPE_FONT, file, kTtfPath, 20, 0), nullptr);
	EXPECT_EQ(qvf_load_resource_f(&owner[1], QVF_RESOURCE_TYPE_QVF_FONT_GENERATE, file, kTtfPath, 20, 0), nullptr);
	EXPECT_EQ(qvf_load_resource_f(&owner[2], QVF_RESOURCE_TYPE_QVF_FONT_LOAD, file, kTtfPath, 0, 0), nullptr);
	al_fclose(file);
	EXPECT_EQ(load(3, QVF_RESOURCE_TYPE_QVF_FONT_GENERATE, kTtfPath, 20, 0, 4), nullptr);
	EXPECT_EQ(load(4, QVF_RESOURCE_TYPE_QVF_FONT_LOAD, path("font.png"), 0, 0, 4), nullptr);
	EXPECT_EQ(load(5, QVF_RESOURCE_TYPE_BITMAP_FONT, path("none.png")), nullptr);
	EXPECT_EQ(qvf_resources, 0);
	// load_token ignores its file argument and would succeed, so the refusal has to come from the
	// manager itself.
	EXPECT_EQ(qvf_load_resource_f(&owner[6], kTokenKind, NULL, "any", 0, 0), nullptr);
}

TEST_F(ResourceTest, DestroyDropsOnlyManagedObjects)
{
	ASSERT_NE(load(0, kTokenKind, "one"), nullptr);
	ASSERT_NE(load(1, kTokenKind, "two"), nullptr);
	ASSERT_NE(load(2, kTokenKind, "three"), nullptr);
	// Kept apart because destroying the object empties the owner. The second call gets the address
	// of a freed object, which may be compared with the records but not read through.
	void *two = owner[1];
	EXPECT_TRUE(qvf_destroy_resource(two));
	EXPECT_EQ(owner[1], nullptr);
	EXPECT_FALSE(qvf_destroy_resource(two));
	EXPECT_FALSE(qvf_destroy_resource(NULL));
	int unmanaged;
	EXPECT_FALSE(qvf_destroy_resource(&unmanaged));
	ASSERT_EQ(qvf_resources, 2);
	EXPECT_EQ(qvf_resource[0]->owner, &owner[0]);
	// Removing the middle record leaves no gap: the one for owner[2] moves from index 2 to index
	// 1.
	EXPECT_EQ(qvf_resource[1]->owner, &owner[2]);
	EXPECT_EQ(live_tokens, 2);
}

TEST_F(ResourceTest, ClonesAreIndependentAndReloaded)
{
	// Three different values, so a clone that swapped two of them would be noticed.
	ASSERT_NE(load(0, kTokenKind, "source", 3, 4, 56), nullptr);
	ASSERT_NE(qvf_clone_resource(&owner[1], owner[0]), nullptr);
	EXPECT_NE(owner[1], owner[0]);
	EXPECT_EQ(token(1)->option, 3);
	EXPECT_EQ(token(1)->flags, 4);
	EXPECT_EQ(token(1)->offset, 56);
	// With the source and its record gone, the reload below depends on what the clone's own record
	// holds.
	EXPECT_TRUE(qvf_destroy_resource(owner[0]));
	ASSERT_EQ(qvf_resources, 1);

	qvf_unload_resources();
	EXPECT_EQ(owner[1], nullptr);
	qvf_reload_resources();
	ASSERT_NE(owner[1], nullptr);
	EXPECT_STREQ(token(1)->name, "source");
	EXPECT_EQ(owner[0], nullptr);
	EXPECT_EQ(live_tokens, 1);
}

TEST_F(ResourceTest, CloningAnUnmanagedObjectFails)
{
	int unmanaged;
	int dummy;
	owner[0] = &dummy;
	EXPECT_EQ(qvf_clone_resource(&owner[0], &unmanaged), nullptr);
	EXPECT_EQ(qvf_clone_resource(&owner[0], NULL), nullptr);
	EXPECT_EQ(owner[0], &dummy);
	ASSERT_NE(load(1, kTokenKind, "one"), nullptr);
	EXPECT_EQ(qvf_clone_resource(NULL, owner[1]), nullptr);
	EXPECT_EQ(qvf_resources, 1);
	// Drops the address of a local variable before TearDown looks at the slots.
	owner[0] = NULL;
}

TEST_F(ResourceTest, LoadingIntoAManagedOwnerReplacesItsObject)
{
	ASSERT_NE(load(0, kTokenKind, "first"), nullptr);
	ASSERT_NE(load(0, kTokenKind, "second"), nullptr);
	EXPECT_EQ(live_tokens, 1);
	ASSERT_EQ(qvf_resources, 1);
	EXPECT_STREQ(token(0)->name, "second");

	// An unloaded owner: the old record must not come back at the reload.
	qvf_unload_resources();
	// The owner is NULL at this point, so the old record can only be found by the owner's address,
	// not by its object.
	ASSERT_NE(load(0, kTokenKind, "third"), nullptr);
	qvf_reload_resources();
	EXPECT_EQ(qvf_resources, 1);
	EXPECT_EQ(live_tokens, 1);
	EXPECT_STREQ(token(0)->name, "third");

	// A failed load into a managed owner still drops the old object.
	EXPECT_EQ(load(0, kTokenKind, "missing"), nullptr);
	// A first load that fails leaves no record, even if the owner had one; a failed reload, tested
	// below, keeps it.
	EXPECT_EQ(qvf_resources, 0);
	EXPECT_EQ(live_tokens, 0);
}

TEST_F(ResourceTest, CloningIntoAManagedOwnerReplacesItsObject)
{
	ASSERT_NE(load(0, kTokenKind, "source"), nullptr);
	ASSERT_NE(load(1, kTokenKind, "old"), nullptr);
	ASSERT_NE(qvf_clone_resource(&owner[1], owner[0]), nullptr);
	EXPECT_STREQ(token(1)->name, "source");
	EXPECT_EQ(qvf_resources, 2);
	EXPECT_EQ(live_tokens, 2);

	// Into the source's own owner: a fresh copy takes its place.
	ASSERT_NE(qvf_clone_resource(&owner[0], owner[0]), nullptr);
	// Source and target are one slot here, so the name must survive the replacement of the very
	// object it was copied from.
	EXPECT_STREQ(token(0)->name, "source");
	EXPECT_EQ(qvf_resources, 2);
	EXPECT_EQ(live_tokens, 2);
}

TEST_F(ResourceTest, FailedReloadLeavesOwnerEmptyAndIsRetried)
{
	ASSERT_NE(load(0, kTokenKind, "one"), nullptr);
	ASSERT_NE(load(1, kTokenKind, "two"), nullptr);
	qvf_unload_resources();
	fail_token_loads = true;
	qvf_reload_resources();
	EXPECT_EQ(owner[0], nullptr);
	EXPECT_EQ(owner[1], nullptr);
	// Both records survive the failed reload, which is what lets the next one fill the owners
	// again.
	EXPECT_EQ(qvf_resources, 2);
	fail_token_loads = false;
	qvf_reload_resources();
	ASSERT_NE(owner[0], nullptr);
	EXPECT_STREQ(token(1)->name, "two");
}

TEST_F(ResourceTest, ReloadWithoutUnloadDoesNotLeak)
{
	ASSERT_NE(load(0, kTokenKind, "one"), nullptr);
	qvf_reload_resources();
	qvf_reload_resources();
	// The owner was still filled at both reloads, so each had to destroy the old object: one load
	// and two reloads leave one token, not three.
	EXPECT_EQ(live_tokens, 1);
	ASSERT_NE(owner[0], nullptr);
}

TEST_F(ResourceTest, LoadsPastTheTableStayUnmanaged)
{
	// One slot more than the table has records. Static storage keeps the array off the stack.
	static void *many[QVF_MAX_RESOURCES + 1];
	for(int i = 0; i < QVF_MAX_RESOURCES; i++)
		ASSERT_NE(qvf_load_resource(&many[i], kTokenKind, "many", i, 0, 0), nullptr);
	void *extra = qvf_load_resource(&many[QVF_MAX_RESOURCES], kTokenKind, "extra", 0, 0, 0);
	ASSERT_NE(extra, nullptr);
	EXPECT_EQ(qvf_resources, QVF_MAX_RESOURCES);

	qvf_unload_resources();
	EXPECT_EQ(many[0], nullptr);
	// Without a record the extra object is left alone by unload and reload, so the pointer stays
	// the same throughout.
	EXPECT_EQ(many[QVF_MAX_RESOURCES], extra);
	qvf_reload_resources();
	// The option carries the slot's index, so this shows that the last record went back to the
	// last slot.
	EXPECT_EQ(((Token *)many[QVF_MAX_RESOURCES - 1])->option, QVF_MAX_RESOURCES - 1);
	EXPECT_EQ(many[QVF_MAX_RESOURCES], extra);
	EXPECT_FALSE(qvf_destroy_resource(extra));
	// The manager refuses to destroy what it has no record of, so the caller has to; otherwise
	// TearDown would count a live token.
	destroy_token(extra);
	for(int i = 0; i < QVF_MAX_RESOURCES; i++)
		ASSERT_TRUE(qvf_destroy_resource(many[i]));
	EXPECT_EQ(qvf_resources, 0);
}

TEST_F(ResourceTest, ReloadUsesEachRecordsFileInterfaceAndRestoresTheCallers)
{
	al_set_new_file_interface(&counting_interface);
	ASSERT_NE(load(0, QVF_RESOURCE_TYPE_BITMAP, path("a.png")), nullptr);
	ASSERT_NE(load(1, QVF_RESOURCE_TYPE_FONT, path("font_pack.bin"), 16, 0, kPackOffset), nullptr);
	EXPECT_EQ(qvf_resource[0]->file_interface, &counting_interface);
	// Changed after two loads, so the table holds records with different interfaces.
	al_set_standard_file_interface();
	ASSERT_NE(load(2, QVF_RESOURCE_TYPE_BITMAP, path("b.png")), nullptr);
	EXPECT_EQ(qvf_resource[2]->file_interface, stdio_interface);

	// Standard in force: the first two reopen through the counting interface.
	counted_paths.clear();
	qvf_unload_resources();
	qvf_reload_resources();
	EXPECT_TRUE(opened_through_counting("a.png"));
	EXPECT_TRUE(opened_through_counting("font_pack.bin"));
	EXPECT_FALSE(opened_through_counting("b.png"));
	// The reload switches interfaces from record to record, and must end with the one the caller
	// had in force.
	EXPECT_EQ(al_get_new_file_interface(), stdio_interface);
	EXPECT_TRUE(has_pattern(bitmap(0), 5, 4, 1));
	EXPECT_TRUE(has_pattern(bitmap(2), 3, 6, 2));

	// Counting in force: the third still reopens through the standard one.
	al_set_new_file_interface(&counting_interface);
	// Cleared after the loads and the earlier reload, so the list holds only what this reload
	// opens.
	counted_paths.clear();
	qvf_unload_resources();
	qvf_reload_resources();
	EXPECT_TRUE(opened_through_counting("a.png"));
	EXPECT_FALSE(opened_through_counting("b.png"));
	EXPECT_EQ(al_get_new_file_interface(), &counting_interface);
	EXPECT_TRUE(has_pattern(bitmap(2), 3, 6, 2));

	// A clone loads through its source's interface and records it.
	al_set_standard_file_interface();
	counted_paths.clear();
	ASSERT_NE(qvf_clone_resource(&owner[3], owner[0]), nullptr);
	EXPECT_TRUE(opened_through_counting("a.png"));
	// The standard interface was in force during the clone, so this one can only come from the
	// source's record.
	EXPECT_EQ(qvf_resource[3]->file_interface, &counting_interface);
	EXPECT_EQ(al_get_new_file_interface(), stdio_interface);
}

TEST_F(ResourceTest, ShowResourcesListsWithoutChangingAnything)
{
	ASSERT_NE(load(0, kTokenKind, "one"), nullptr);
	qvf_show_resources();
	EXPECT_EQ(qvf_resources, 1);
}

} // namespace
