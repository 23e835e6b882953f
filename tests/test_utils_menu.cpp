// Native menu items: ids, click dispatch and refresh. The menus are built but
// never attached, so no display is needed.
#include <gtest/gtest.h>
#include <vector>
#include "qvf/menu.h"
#include "qvf/qvf.h"

namespace
{

struct Call
{
	int id;
	void *data;
	ALLEGRO_MENU *menu;
};

// Both callbacks append here, so a test reads the order, ids and arguments of its calls from one
// list. SetUp clears it, and sizes count the calls of one test only.
std::vector<Call> calls;

int click(int id, void *data)
{
	calls.push_back({ id, data, NULL });
	// The result differs for each id, so a test can tell that the dispatcher hands back the
	// procedure's own value (3 gives 30) and not just some success code.
	return id * 10;
}

void update(ALLEGRO_MENU *menu, int id, void *data)
{
	calls.push_back({ id, data, menu });
}

class Menus : public ::testing::Test
{
  protected:
	ALLEGRO_MENU *menu = NULL;

	static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }
	void SetUp() override
	{
		// The id counter is global and outlives a test. Without the reset, the ids expected below
		// would not start at 1.
		qvf_reset_menus();
		qvf_enable_menus(true);
		calls.clear();
		menu = al_create_menu();
		ASSERT_NE(menu, nullptr);
	}
	void TearDown() override { al_destroy_menu(menu); }
};

TEST_F(Menus, ItemsGetIdsInOrderAndSeparatorsNone)
{
	EXPECT_EQ(qvf_add_menu_item(menu, "First", 0, NULL, click, NULL), 1);
	EXPECT_EQ(qvf_add_menu_item(menu, NULL, 0, NULL, NULL, NULL), -1);
	EXPECT_EQ(qvf_add_menu_item(menu, "Second", 0, NULL, click, update), 2);
	EXPECT_EQ(qvf_add_menu_item(NULL, "Nowhere", 0, NULL, click, NULL), -1);
	// Ids 1 and 2 are taken. The separator and the item without a menu used none up, so the next
	// id is 3.
	EXPECT_EQ(qvf_current_menu_id, 3);
	EXPECT_EQ(qvf_menu[2], menu);
	// Allegro gives -1 for an id the menu does not hold, so 0 also shows that item 2 is really
	// there.
	EXPECT_EQ(al_get_menu_item_flags(menu, 2), 0);
}

TEST_F(Menus, ClicksReachOnlyGivenIdsWhileAllowed)
{
	int data = 0;
	qvf_add_menu_item(menu, "One", 0, NULL, click, NULL);
	qvf_add_menu_item(menu, "No procedure", 0, NULL, NULL, NULL);
	qvf_add_menu_item(menu, "Three", 0, NULL, click, NULL);

	EXPECT_EQ(qvf_process_menu_click(3, &data), 30);
	ASSERT_EQ(calls.size(), 1u);
	EXPECT_EQ(calls[0].id, 3);
	EXPECT_EQ(calls[0].data, &data);
	// Id 2 exists but has no click procedure, 4 was never given, and the others lie outside the
	// range of ids. Each gives 0 and records no call.
	EXPECT_EQ(qvf_process_menu_click(2, &data), 0);
	EXPECT_EQ(qvf_process_menu_click(4, &data), 0);
	EXPECT_EQ(qvf_process_menu_click(0, &data), 0);
	EXPECT_EQ(qvf_process_menu_click(-1, &data), 0);
	EXPECT_EQ(qvf_process_menu_click(100000, &data), 0);

	qvf_enable_menus(false);
	EXPECT_FALSE(qvf_menus_enabled());
	EXPECT_EQ(qvf_process_menu_click(1, &data), 0);
	qvf_enable_menus(true);
	EXPECT_EQ(qvf_process_menu_click(1, &data), 10);
	// One call came from id 3 and one from id 1 after menus were enabled again. The click made
	// while they were disabled left no record.
	EXPECT_EQ(calls.size(), 2u);

	// After a reset, ids not given again are dead.
	qvf_reset_menus();
	EXPECT_EQ(qvf_add_menu_item(menu, "Again", 0, NULL, click, NULL), 1);
	EXPECT_EQ(qvf_process_menu_click(3, &data), 0);
	EXPECT_EQ(qvf_process_menu_click(1, &data), 10);
}

TEST_F(Menus, IdsRunOutAt511)
{
	for(int i = 1; i <= 511; i++)
		ASSERT_EQ(qvf_add_menu_item(menu, "Item", 0, NULL, click, NULL), i);
	EXPECT_EQ(qvf_add_menu_item(menu, "One too many", 0, NULL, click, NULL), -1);
	// The refused item does not disturb the last valid one: id 511 still dispatches, giving 511 *
	// 10.
	EXPECT_EQ(qvf_process_menu_click(511, NULL), 5110);
}

TEST_F(Menus, UpdatesRunOnlyWhenARefreshWasRequested)
{
	ALLEGRO_MENU *other = al_create_menu();
	ASSERT_NE(other, nullptr);
	int data = 0;
	qvf_add_menu_item(menu, "A", 0, NULL, NULL, update);
	qvf_add_menu_item(menu, "B", 0, NULL, click, NULL);
	qvf_add_menu_item(other, "C", 0, NULL, NULL, update);

	qvf_update_menus(&data);
	EXPECT_TRUE(calls.empty());
	qvf_refresh_menus();
	qvf_update_menus(&data);
	// B has id 2 but no update procedure, so only ids 1 and 3 are called, in id order and each
	// with the menu it was added to.
	ASSERT_EQ(calls.size(), 2u);
	EXPECT_EQ(calls[0].id, 1);
	EXPECT_EQ(calls[0].menu, menu);
	EXPECT_EQ(calls[1].id, 3);
	EXPECT_EQ(calls[1].menu, other);
	EXPECT_EQ(calls[1].data, &data);
	qvf_update_menus(&data);
	// One update uses up the request, so a second one without a new refresh calls nothing.
	EXPECT_EQ(calls.size(), 2u);
	al_destroy_menu(other);
}

TEST_F(Menus, FlagsChangeOnlyWhenTheyDifferBesideTheCheckBox)
{
	int box = qvf_add_menu_item(menu, "Box", ALLEGRO_MENU_ITEM_CHECKBOX, NULL, click, NULL);
	qvf_set_menu_item_flags(menu, box, 0);
	// Asking for no flags keeps the check box bit, which says what kind of item this is.
	EXPECT_EQ(al_get_menu_item_flags(menu, box), ALLEGRO_MENU_ITEM_CHECKBOX);
	qvf_set_menu_item_flags(menu, box, ALLEGRO_MENU_ITEM_DISABLED);
	EXPECT_TRUE(al_get_menu_item_flags(menu, box) & ALLEGRO_MENU_ITEM_DISABLED);
	// An unknown id and a null menu have no result to compare. The test only needs both calls to
	// return.
	qvf_set_menu_item_flags(menu, 99, ALLEGRO_MENU_ITEM_DISABLED);
	qvf_set_menu_item_flags(NULL, box, 0);
}

TEST_F(Menus, AttachingNeedsADisplay)
{
	ASSERT_EQ(qvf_display, nullptr);
	EXPECT_FALSE(qvf_attach_menu(menu));
	EXPECT_FALSE(qvf_attach_menu(NULL));
}

} // namespace
