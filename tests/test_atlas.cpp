// Texture atlases on memory bitmaps (no display): the packing positions, the
// cell borders, the limits, and rebuilding the same layout after a reload.
#include "qvf/atlas.h"
#include "qvf/resource.h"
#include <allegro5/allegro.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

#include "support/pixel_pattern.h"
#include "support/resources.h"

namespace
{

// Checks that an atlas copies bitmaps onto one page and replaces each owner's pointer with a
// sub-bitmap of that page. Patterns drawn from a seed take the place of image files, so the
// expected pixels can be computed and a reload gives the same picture again. The reload tests
// follow a fixed order: unload the atlases, unload the resources, reload the resources, then
// rebuild the atlases. An atlas records the address of the owner's pointer, which is how a rebuild
// can find the reloaded bitmap.
const int kPatternKind = 7;

bool transparent(ALLEGRO_COLOR c)
{
	return same_color(c, al_map_rgba(0, 0, 0, 0));
}

// A managed kind that draws its pattern instead of reading a file: option and
// flags are the size, the name is the seed.
bool fail_seed_active = false;
// Seed whose load fails while fail_seed_active is set. The separate flag is needed because 0 is
// itself a usable seed.
int fail_seed = 0;

void *load_pattern(ALLEGRO_FILE *file, const char *name, int option, int flags, int offset)
{
	(void)file;
	(void)offset;
	// Undoes the "%d" written by the fixture's load(), so reloading by name draws the same
	// pattern.
	int seed = atoi(name);
	if(fail_seed_active && seed == fail_seed)
		return NULL;
	return make_pattern(option, flags, seed);
}

void destroy_pattern(void *object)
{
	al_destroy_bitmap((ALLEGRO_BITMAP *)object);
}

struct Place
{
	int x, y;
};

// The offsets are relative to the parent bitmap, so for a placed bitmap they are page coordinates
// of its first pixel, inside the border.
Place place_of(ALLEGRO_BITMAP *sub)
{
	return { al_get_bitmap_x(sub), al_get_bitmap_y(sub) };
}

class AtlasTest : public ::testing::Test
{
  protected:
	static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }

	void SetUp() override
	{
		// Memory bitmaps need no display, so the tests can create pages and patterns without
		// opening a window.
		al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
		qvf_register_resource_handler(kPatternKind, load_pattern, destroy_pattern);
		fail_seed_active = false;
	}

	void TearDown() override
	{
		// Managed bitmaps go first, while destroy_pattern is still registered. Bitmaps made
		// directly by a test follow, and the pages go last, so sub-bitmaps are destroyed before
		// their parent.
		ASSERT_NO_FATAL_FAILURE(release_all_resources());
		for(ALLEGRO_BITMAP *&b : bmp)
		{
			// al_destroy_bitmap ignores NULL, so unused slots need no check.
			al_destroy_bitmap(b);
			b = NULL;
		}
		// Destroying an atlas closes the gap in the list, so index 0 is the next one until none
		// remain.
		while(qvf_atlases > 0)
			qvf_destroy_atlas(qvf_atlas[0]);
		qvf_register_resource_handler(kPatternKind, NULL, NULL);
		// This is Allegro's default for new bitmaps.
		al_set_new_bitmap_flags(ALLEGRO_CONVERT_BITMAP);
	}

	// Loads a managed pattern into slot i, passing width as the option and height as the flags.
	// The manager keeps the slot's address: unloading sets bmp[i] to NULL and reloading fills it
	// again.
	bool load(int i, int w, int h, int seed)
	{
		char name[16];
		snprintf(name, sizeof(name), "%d", seed);
		return qvf_load_resource((void **)&bmp[i], kPatternKind, name, w, h, 0) != NULL;
	}

	::testing::AssertionResult is_placed_at(int i, QVF_ATLAS *atlas, int x, int y)
	{
		// The NULL test must come first, because the Allegro calls after it read the bitmap.
		if(!bmp[i] || !al_is_sub_bitmap(bmp[i]) || al_get_parent_bitmap(bmp[i]) != atlas->page)
			return ::testing::AssertionFailure() << "bitmap " << i << " is not on the page";
		Place p = place_of(bmp[i]);
		if(p.x != x || p.y != y)
			return ::testing::AssertionFailure() << "bitmap " << i << " at " << p.x << "," << p.y;
		return ::testing::AssertionSuccess();
	}

	ALLEGRO_BITMAP *bmp[32] = {};
};

TEST_F(AtlasTest, NewAtlasIsEmptyAndListed)
{
	QVF_ATLAS *atlas = qvf_create_atlas(512, 256);
	ASSERT_NE(atlas, nullptr);
	EXPECT_EQ(qvf_atlases, 1);
	EXPECT_EQ(qvf_atlas[0], atlas);
	// Packing starts at (1, 1), which leaves row 0 and column 0 of the page empty.
	EXPECT_EQ(atlas->x, 1);
	EXPECT_EQ(atlas->y, 1);
	EXPECT_EQ(atlas->row_height, 0);
	EXPECT_EQ(atlas->count, 0);
	ASSERT_NE(atlas->page, nullptr);
	EXPECT_EQ(al_get_bitmap_width(atlas->page), 512);
	EXPECT_EQ(al_get_bitmap_height(atlas->page), 256);
	int flags = al_get_bitmap_flags(atlas->page);
	EXPECT_TRUE(flags & ALLEGRO_MIN_LINEAR);
	EXPECT_TRUE(flags & ALLEGRO_MAG_LINEAR);
	// Allegro keeps no backup of a texture with this flag, so the page has to be redrawn after a
	// loss.
	EXPECT_TRUE(flags & ALLEGRO_NO_PRESERVE_TEXTURE);
	// Creating the page needs other flags for a moment; the caller's setting must be back
	// afterwards.
	EXPECT_EQ(al_get_new_bitmap_flags(), ALLEGRO_MEMORY_BITMAP);
	EXPECT_TRUE(transparent(al_get_pixel(atlas->page, 100, 100)));
	EXPECT_EQ(qvf_create_atlas(0, 16), nullptr);
}

TEST_F(AtlasTest, CellsArePackedInRows)
{
	QVF_ATLAS *atlas = qvf_create_atlas(512, 512);
	ASSERT_NE(atlas, nullptr);
	for(int i = 0; i < 16; i++)
		bmp[i] = make_pattern(32, 32, i);

	ASSERT_TRUE(qvf_add_bitmap_to_atlas(atlas, &bmp[0], QVF_ATLAS_TILE));
	// A cell is the bitmap plus a one-pixel border on each side, here 34x34. The first cell starts
	// at (1, 1), so its bitmap is at (2, 2); the next cell starts at 1 + 34 = 35, its bitmap at
	// 36, and x moves on to 69.
	EXPECT_TRUE(is_placed_at(0, atlas, 2, 2));
	ASSERT_TRUE(qvf_add_bitmap_to_atlas(atlas, &bmp[1], QVF_ATLAS_SPRITE));
	EXPECT_TRUE(is_placed_at(1, atlas, 36, 2));
	EXPECT_EQ(atlas->x, 69);
	EXPECT_EQ(atlas->y, 1);
	EXPECT_EQ(atlas->row_height, 34);

	// Fifteen cells fill the first row: the last spans columns 477 to 510.
	for(int i = 2; i < 15; i++)
		ASSERT_TRUE(qvf_add_bitmap_to_atlas(atlas, &bmp[i], QVF_ATLAS_TILE)) << i;
	EXPECT_TRUE(is_placed_at(14, atlas, 478, 2));
	EXPECT_EQ(atlas->x, 511);
	// Another cell would end at 511 + 34 = 545, past the page, so a new row starts at y = 1 + 34 =
	// 35 and the bitmap sits at 36.
	ASSERT_TRUE(qvf_add_bitmap_to_atlas(atlas, &bmp[15], QVF_ATLAS_TILE));
	EXPECT_TRUE(is_placed_at(15, atlas, 2, 36));
	EXPECT_EQ(atlas->y, 35);
	EXPECT_EQ(atlas->count, 16);
	for(int i = 0; i < 16; i++)
	{
		// The owner is the address of the slot, not the bitmap it held when it was added.
		EXPECT_EQ(atlas->owner[i], &bmp[i]);
		EXPECT_EQ(atlas->type[i], i == 1 ? QVF_ATLAS_SPRITE : QVF_ATLAS_TILE);
	}
}

// The row step is the tallest cell so far on the page, not in the row. The first cell is 102 high,
// and a 502-wide cell does not fit beside it, so the second row starts at 1 + 102 = 103. That
// row's cell is only 6 high, yet the third row starts at 103 + 102 = 205, putting its bitmap at
// 206.
TEST_F(AtlasTest, RowsAreSpacedByTheTallestCellSoFar)
{
	QVF_ATLAS *atlas = qvf_create_atlas(512, 512);
	ASSERT_NE(atlas, nullptr);
	bmp[0] = make_pattern(10, 100, 0);
	bmp[1] = make_pattern(500, 4, 1);
	bmp[2] = make_pattern(500, 4, 2);
	for(int i = 0; i < 3; i++)
		ASSERT_TRUE(qvf_add_bitmap_to_atlas(atlas, &bmp[i], QVF_ATLAS_SPRITE));
	EXPECT_TRUE(is_placed_at(0, atlas, 2, 2));
	EXPECT_TRUE(is_placed_at(1, atlas, 2, 104));
	EXPECT_TRUE(is_placed_at(2, atlas, 2, 206));
	EXPECT_EQ(atlas->row_height, 102);
}

TEST_F(AtlasTest, CellsMustEndBeforeTheLastColumnAndRow)
{
	// A cell starting at 1 may end at 511 at most on a 512 page. Size 508 gives 1 + 510 = 511 and
	// fits; 509 gives 512 and does not. The same limit holds for width and height.
	struct Case
	{
		int w, h;
		bool fits;
	} cases[] = {
		{ 508, 10, true },
		{ 509, 10, false },
		{ 511, 10, false },
		{ 10, 508, true },
		{ 10, 509, false },
	};
	for(const Case &c : cases)
	{
		QVF_ATLAS *atlas = qvf_create_atlas(512, 512);
		ASSERT_NE(atlas, nullptr);
		bmp[0] = make_pattern(c.w, c.h, 3);
		ALLEGRO_BITMAP *own = bmp[0];
		EXPECT_EQ(qvf_add_bitmap_to_atlas(atlas, &bmp[0], QVF_ATLAS_TILE), c.fits) << c.w << "x" << c.h;
		// Success swaps the slot to the sub-bitmap; a refusal must leave the caller's pointer as
		// it was.
		EXPECT_EQ(bmp[0] == own, !c.fits);
		EXPECT_EQ(atlas->count, c.fits ? 1 : 0);
		al_destroy_bitmap(bmp[0]);
		// Cleared so that TearDown does not destroy the same bitmap again.
		bmp[0] = NULL;
		qvf_destroy_atlas(atlas);
	}
}

// The 62x62 cell takes x to 63, the last usable edge of a 64 page, and no row is left below it.
// The add is repeated because a refused attempt must not move the packing position so that a later
// one succeeds.
TEST_F(AtlasTest, AFullPageRefusesMore)
{
	QVF_ATLAS *atlas = qvf_create_atlas(64, 64);
	ASSERT_NE(atlas, nullptr);
	bmp[0] = make_pattern(60, 60, 0);
	bmp[1] = make_pattern(1, 1, 1);
	ASSERT_TRUE(qvf_add_bitmap_to_atlas(atlas, &bmp[0], QVF_ATLAS_TILE));
	ALLEGRO_BITMAP *small = bmp[1];
	EXPECT_FALSE(qvf_add_bitmap_to_atlas(atlas, &bmp[1], QVF_ATLAS_TILE));
	EXPECT_FALSE(qvf_add_bitmap_to_atlas(atlas, &bmp[1], QVF_ATLAS_TILE));
	EXPECT_FALSE(qvf_add_bitmap_to_atlas(atlas, &bmp[1], QVF_ATLAS_TILE));
	EXPECT_EQ(bmp[1], small);
	EXPECT_EQ(atlas->count, 1);
}

TEST_F(AtlasTest, TileBordersRepeatEdgesAndSpriteBordersAreTransparent)
{
	const int w = 5, h = 4;
	for(int type : { QVF_ATLAS_TILE, QVF_ATLAS_SPRITE })
	{
		QVF_ATLAS *atlas = qvf_create_atlas(64, 64);
		ASSERT_NE(atlas, nullptr);
		bmp[0] = make_pattern(w, h, 9);
		ASSERT_TRUE(qvf_add_bitmap_to_atlas(atlas, &bmp[0], type));
		// The cell starts at (1, 1); the bitmap inside it at (2, 2).
		for(int j = 0; j < h + 2; j++)
		{
			for(int i = 0; i < w + 2; i++)
			{
				bool border = i == 0 || j == 0 || i == w + 1 || j == h + 1;
				ALLEGRO_COLOR got = al_get_pixel(atlas->page, 1 + i, 1 + j);
				if(border && type == QVF_ATLAS_SPRITE)
				{
					EXPECT_TRUE(transparent(got)) << i << "," << j;
					continue;
				}
				// Border pixels take the nearest edge pixel of the bitmap. With w = 5, i = 0 gives
				// source column 0, and i = 6 gives 5, which is held at 4. Corners are clamped both
				// ways and so repeat the corner pixel.
				int sx = i - 1 < 0 ? 0 : (i - 1 >= w ? w - 1 : i - 1);
				int sy = j - 1 < 0 ? 0 : (j - 1 >= h ? h - 1 : j - 1);
				EXPECT_TRUE(same_color(got, pattern_pixel(sx, sy, 9))) << type << ": " << i << "," << j;
			}
		}
		// Nothing may be drawn outside the cell. With w = 5 it covers columns 1 to 7, so row 0,
		// column 0 and column 8 stay transparent.
		for(int k = 0; k < 10; k++)
		{
			EXPECT_TRUE(transparent(al_get_pixel(atlas->page, k, 0)));
			EXPECT_TRUE(transparent(al_get_pixel(atlas->page, 0, k)));
			EXPECT_TRUE(transparent(al_get_pixel(atlas->page, w + 3, k)));
		}
		// The sub-bitmap leaves out the border: its (0, 0) is the picture's own first pixel.
		EXPECT_TRUE(same_color(al_get_pixel(bmp[0], 0, 0), pattern_pixel(0, 0, 9)));
		al_destroy_bitmap(bmp[0]);
		bmp[0] = NULL;
		qvf_destroy_atlas(atlas);
	}
}

TEST_F(AtlasTest, MissingBitmapsAndBadRequestsAreRefused)
{
	QVF_ATLAS *atlas = qvf_create_atlas(128, 128);
	ASSERT_NE(atlas, nullptr);
	bmp[0] = make_pattern(4, 4, 0);
	EXPECT_FALSE(qvf_add_bitmap_to_atlas(atlas, NULL, QVF_ATLAS_TILE));
	// The slot's address is valid, but the slot holds no bitmap.
	EXPECT_FALSE(qvf_add_bitmap_to_atlas(atlas, &bmp[1], QVF_ATLAS_TILE));
	EXPECT_FALSE(qvf_add_bitmap_to_atlas(NULL, &bmp[0], QVF_ATLAS_TILE));
	EXPECT_FALSE(qvf_add_bitmap_to_atlas(atlas, &bmp[0], 2));
	EXPECT_FALSE(qvf_add_bitmap_to_atlas(atlas, &bmp[0], -1));
	EXPECT_EQ(atlas->count, 0);
	// Refused requests use up no space, so the next bitmap still gets the first cell.
	EXPECT_EQ(atlas->x, 1);

	// Already on this page: copying the page onto itself is refused.
	ASSERT_TRUE(qvf_add_bitmap_to_atlas(atlas, &bmp[0], QVF_ATLAS_TILE));
	ALLEGRO_BITMAP *sub = bmp[0];
	EXPECT_FALSE(qvf_add_bitmap_to_atlas(atlas, &bmp[0], QVF_ATLAS_TILE));
	EXPECT_EQ(bmp[0], sub);
	EXPECT_EQ(atlas->count, 1);
}

TEST_F(AtlasTest, AtlasAndPlacementLimitsAreKept)
{
	QVF_ATLAS *made[QVF_MAX_ATLASES];
	for(int i = 0; i < QVF_MAX_ATLASES; i++)
		ASSERT_NE(made[i] = qvf_create_atlas(8, 8), nullptr) << i;
	EXPECT_EQ(qvf_create_atlas(8, 8), nullptr);
	EXPECT_EQ(qvf_atlases, QVF_MAX_ATLASES);
	for(int i = 0; i < QVF_MAX_ATLASES; i++)
		qvf_destroy_atlas(made[i]);
	EXPECT_EQ(qvf_atlases, 0);

	// One slot more than the limit, so that the last add has a valid bitmap and a real owner and
	// is refused all the same.
	static ALLEGRO_BITMAP *many[QVF_MAX_ATLAS_PLACEMENTS + 1];
	QVF_ATLAS *atlas = qvf_create_atlas(1024, 64);
	ASSERT_NE(atlas, nullptr);
	for(int i = 0; i <= QVF_MAX_ATLAS_PLACEMENTS; i++)
		many[i] = make_pattern(1, 1, i);
	for(int i = 0; i < QVF_MAX_ATLAS_PLACEMENTS; i++)
		ASSERT_TRUE(qvf_add_bitmap_to_atlas(atlas, &many[i], QVF_ATLAS_SPRITE)) << i;
	ALLEGRO_BITMAP *last = many[QVF_MAX_ATLAS_PLACEMENTS];
	EXPECT_FALSE(qvf_add_bitmap_to_atlas(atlas, &many[QVF_MAX_ATLAS_PLACEMENTS], QVF_ATLAS_SPRITE));
	EXPECT_EQ(many[QVF_MAX_ATLAS_PLACEMENTS], last);
	EXPECT_EQ(atlas->count, QVF_MAX_ATLAS_PLACEMENTS);
	// Covers both the placed sub-bitmaps and the last bitmap, which is still the test's own. The
	// page itself stays until TearDown.
	for(ALLEGRO_BITMAP *b : many)
		al_destroy_bitmap(b);
}

TEST_F(AtlasTest, DestroyingAnAtlasKeepsTheOthersInOrder)
{
	QVF_ATLAS *a = qvf_create_atlas(16, 16);
	QVF_ATLAS *b = qvf_create_atlas(16, 16);
	QVF_ATLAS *c = qvf_create_atlas(16, 16);
	qvf_destroy_atlas(b);
	ASSERT_EQ(qvf_atlases, 2);
	EXPECT_EQ(qvf_atlas[0], a);
	EXPECT_EQ(qvf_atlas[1], c);
	// Destroying NULL leaves the list alone.
	qvf_destroy_atlas(NULL);
	EXPECT_EQ(qvf_atlases, 2);
}

// Sizes in an order that makes three rows on a 128-wide page.
const struct
{
	// Cell widths are w + 2. The first three end at 33, 75 and 127, exactly the limit, so the
	// fourth opens a row at y = 1 + 22 = 23. The fifth ends at 121 and raises the row height to
	// 32; the sixth would reach 131 and so opens the third row at 55.
	int w, h, type;
} kLayout[] = {
	{ 30, 20, QVF_ATLAS_TILE },
	{ 40, 12, QVF_ATLAS_SPRITE },
	{ 50, 8, QVF_ATLAS_TILE },
	{ 16, 16, QVF_ATLAS_SPRITE },
	{ 100, 30, QVF_ATLAS_TILE },
	{ 8, 40, QVF_ATLAS_SPRITE },
	{ 60, 6, QVF_ATLAS_TILE },
};
const int kLayoutCount = sizeof(kLayout) / sizeof(kLayout[0]);

// Flattens the page row by row into four bytes per pixel, so that two states of it can be compared
// whole, borders and unused space included.
std::vector<unsigned char> page_bytes(ALLEGRO_BITMAP *page)
{
	std::vector<unsigned char> bytes;
	for(int y = 0; y < al_get_bitmap_height(page); y++)
	{
		for(int x = 0; x < al_get_bitmap_width(page); x++)
		{
			unsigned char r, g, b, a;
			al_unmap_rgba(al_get_pixel(page, x, y), &r, &g, &b, &a);
			bytes.insert(bytes.end(), { r, g, b, a });
		}
	}
	return bytes;
}

// Stops before the rebuild, so that each test can check the result of qvf_rebuild_atlases itself.
void simulate_loss()
{
	qvf_unload_atlases();
	qvf_unload_resources();
	qvf_reload_resources();
}

TEST_F(AtlasTest, RebuildRepeatsTheLayoutFromReloadedBitmaps)
{
	QVF_ATLAS *atlas = qvf_create_atlas(128, 128);
	ASSERT_NE(atlas, nullptr);
	std::vector<Place> before;
	for(int i = 0; i < kLayoutCount; i++)
	{
		ASSERT_TRUE(load(i, kLayout[i].w, kLayout[i].h, i));
		ASSERT_TRUE(qvf_add_bitmap_to_atlas(atlas, &bmp[i], kLayout[i].type)) << i;
		before.push_back(place_of(bmp[i]));
	}
	// The last bitmap sits at y = 56, which shows that the layout really reached its third row.
	EXPECT_GT(before.back().y, 40);
	std::vector<unsigned char> pixels = page_bytes(atlas->page);
	int x = atlas->x, y = atlas->y, row = atlas->row_height;

	qvf_unload_atlases();
	// Unloading frees only the page; the atlas and its list of placements stay for the rebuild.
	EXPECT_EQ(atlas->page, nullptr);
	qvf_unload_resources();
	for(int i = 0; i < kLayoutCount; i++)
		EXPECT_EQ(bmp[i], nullptr);
	qvf_reload_resources();
	// Reloading yields separate bitmaps again. Only the rebuild moves them onto the page.
	for(int i = 0; i < kLayoutCount; i++)
		EXPECT_FALSE(al_is_sub_bitmap(bmp[i]));
	ASSERT_TRUE(qvf_rebuild_atlases());

	ASSERT_NE(atlas->page, nullptr);
	EXPECT_EQ(atlas->count, kLayoutCount);
	for(int i = 0; i < kLayoutCount; i++)
		EXPECT_TRUE(is_placed_at(i, atlas, before[i].x, before[i].y));
	// The packing position must match as well, or bitmaps added after a rebuild would land
	// elsewhere than before the loss.
	EXPECT_EQ(atlas->x, x);
	EXPECT_EQ(atlas->y, y);
	EXPECT_EQ(atlas->row_height, row);
	EXPECT_TRUE(page_bytes(atlas->page) == pixels);
}

// The 22-wide cells put the bitmaps at x = 2, 24 and 46. When the second fails to reload it takes
// no space, so the third moves up to 24. Its placement is still kept, which is why the count stays
// 3 and the next loss and rebuild restores all three positions.
TEST_F(AtlasTest, RebuildSkipsFailedReloadsAndRetriesLater)
{
	QVF_ATLAS *atlas = qvf_create_atlas(128, 128);
	ASSERT_NE(atlas, nullptr);
	std::vector<Place> before;
	for(int i = 0; i < 3; i++)
	{
		ASSERT_TRUE(load(i, 20, 20, i));
		ASSERT_TRUE(qvf_add_bitmap_to_atlas(atlas, &bmp[i], QVF_ATLAS_TILE));
		before.push_back(place_of(bmp[i]));
	}
	fail_seed_active = true;
	fail_seed = 1;
	simulate_loss();
	ASSERT_TRUE(qvf_rebuild_atlases());
	EXPECT_EQ(bmp[1], nullptr);
	EXPECT_TRUE(is_placed_at(0, atlas, before[0].x, before[0].y));
	EXPECT_TRUE(is_placed_at(2, atlas, before[1].x, before[1].y));
	EXPECT_EQ(atlas->count, 3);

	fail_seed_active = false;
	simulate_loss();
	ASSERT_TRUE(qvf_rebuild_atlases());
	for(int i = 0; i < 3; i++)
		EXPECT_TRUE(is_placed_at(i, atlas, before[i].x, before[i].y));
}

TEST_F(AtlasTest, DestroyedObjectsAndFreedOwnersAreNeverTouched)
{
	QVF_ATLAS *atlas = qvf_create_atlas(128, 128);
	ASSERT_NE(atlas, nullptr);
	// Owners in memory that is freed after their objects are destroyed.
	ALLEGRO_BITMAP **managed = (ALLEGRO_BITMAP **)calloc(2, sizeof(ALLEGRO_BITMAP *));
	ALLEGRO_BITMAP **unmanaged = (ALLEGRO_BITMAP **)calloc(1, sizeof(ALLEGRO_BITMAP *));
	ASSERT_NE(qvf_load_resource((void **)&managed[0], kPatternKind, "1", 8, 8, 0), nullptr);
	ASSERT_NE(qvf_load_resource((void **)&managed[1], kPatternKind, "2", 8, 8, 0), nullptr);
	unmanaged[0] = make_pattern(8, 8, 3);
	ASSERT_TRUE(load(0, 8, 8, 4));
	ASSERT_TRUE(qvf_add_bitmap_to_atlas(atlas, &managed[0], QVF_ATLAS_TILE));
	ASSERT_TRUE(qvf_add_bitmap_to_atlas(atlas, &unmanaged[0], QVF_ATLAS_TILE));
	ASSERT_TRUE(qvf_add_bitmap_to_atlas(atlas, &managed[1], QVF_ATLAS_TILE));
	ASSERT_TRUE(qvf_add_bitmap_to_atlas(atlas, &bmp[0], QVF_ATLAS_TILE));
	EXPECT_EQ(atlas->count, 4);

	EXPECT_TRUE(qvf_destroy_resource(managed[0]));
	EXPECT_TRUE(qvf_destroy_resource(managed[1]));
	// Destroying a managed object also removes its placement. The unmanaged bitmap and bmp[0] are
	// left.
	EXPECT_EQ(atlas->count, 2);
	// Allegro does not tell the atlas about this, so the placement still names an owner whose
	// memory is freed just below. The rebuild must skip it without reading that address.
	al_destroy_bitmap(unmanaged[0]);
	free(managed);
	free(unmanaged);

	simulate_loss();
	ASSERT_TRUE(qvf_rebuild_atlases());
	// The first cell goes to bmp[0], though it was added last, because none of the other three is
	// placed again.
	EXPECT_TRUE(is_placed_at(0, atlas, 2, 2));
}

TEST_F(AtlasTest, PagesThatWereNotUnloadedAreKept)
{
	// With no atlases there is nothing to rebuild, and that counts as success.
	EXPECT_TRUE(qvf_rebuild_atlases());
	QVF_ATLAS *atlas = qvf_create_atlas(64, 64);
	ASSERT_NE(atlas, nullptr);
	ASSERT_TRUE(load(0, 8, 8, 0));
	ASSERT_TRUE(qvf_add_bitmap_to_atlas(atlas, &bmp[0], QVF_ATLAS_SPRITE));
	ALLEGRO_BITMAP *page = atlas->page;
	ALLEGRO_BITMAP *sub = bmp[0];
	EXPECT_TRUE(qvf_rebuild_atlases());
	EXPECT_EQ(atlas->page, page);
	EXPECT_EQ(bmp[0], sub);
	// Still 1 + 10 from the single 8-wide bitmap; placing it a second time would have moved x to
	// 21.
	EXPECT_EQ(atlas->x, 11);
}

// Both atlases hold a placement for the same slot. On the second page the 6-wide bitmap's cell
// covers 1 to 8, so the shared one starts at 10. A rebuild must end with the slot pointing there
// again, not at the first page.
TEST_F(AtlasTest, AnOwnerPlacedOnTwoAtlasesEndsOnTheLaterOne)
{
	QVF_ATLAS *first = qvf_create_atlas(64, 64);
	QVF_ATLAS *second = qvf_create_atlas(64, 64);
	ASSERT_TRUE(load(0, 8, 8, 5));
	ASSERT_TRUE(load(1, 6, 6, 6));
	ASSERT_TRUE(qvf_add_bitmap_to_atlas(first, &bmp[0], QVF_ATLAS_TILE));
	ASSERT_TRUE(qvf_add_bitmap_to_atlas(second, &bmp[1], QVF_ATLAS_TILE));
	ASSERT_TRUE(qvf_add_bitmap_to_atlas(second, &bmp[0], QVF_ATLAS_TILE));
	EXPECT_TRUE(is_placed_at(0, second, 10, 2));

	simulate_loss();
	ASSERT_TRUE(qvf_rebuild_atlases());
	EXPECT_TRUE(is_placed_at(0, second, 10, 2));
	EXPECT_TRUE(is_placed_at(1, second, 2, 2));
	// The picture is copied from page to page along the way, so its pixels are checked as well as
	// its position.
	for(int y = 0; y < 8; y++)
		for(int x = 0; x < 8; x++)
			ASSERT_TRUE(same_color(al_get_pixel(bmp[0], x, y), pattern_pixel(x, y, 5)));
}

} // namespace
