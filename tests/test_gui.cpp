// The menu GUI driven through a fake drawing driver, with no display: building
// menus, centring, hover, the click latch, keyboard selection and touches.
#include <gtest/gtest.h>

#include <string.h>
#include <tuple>
#include <utility>
#include <vector>

#include "qvf/gui.h"
#include "qvf/qvf.h"


namespace
{

// Text elements are 10 units per character wide, every element 20 high.
float fake_width(QVF_GUI_ELEMENT *e)
{
	// Only the length of the text matters, so "ITEM" is 40 wide and "ABCD" too. Elements with no
	// text, such as images, get a fixed 30.
	return e->text ? 10.0f * strlen(e->text) : 30;
}

float fake_height(QVF_GUI_ELEMENT *)
{
	return 20;
}

// Log of the index and hover flag of each fake_render call, in call order. The rendering tests
// compare the whole vector, so they clear it before each new pass.
std::vector<std::pair<int, bool>> rendered;

void fake_render(QVF_GUI *, int index, bool hover)
{
	rendered.push_back({ index, hover });
}

// Initialised by position, so the order must stay width, height, render.
QVF_GUI_DRIVER fake_driver = { fake_width, fake_height, fake_render };

// One activation as seen by record: the data pointer handed to the GUI call, the index of the
// element and the menu it belongs to.
struct Call
{
	void *data;
	int element;
	QVF_GUI *gui;
};
std::vector<Call> calls;

// Used as the proc of elements. It appends to calls, so a test can count activations and check
// that the arguments came through unchanged.
int record(void *data, int element, QVF_GUI *gui)
{
	calls.push_back({ data, element, gui });
	return 1;
}

// Text elements are given the address of a font pointer, not the font itself. The fake driver
// never looks at it, so a NULL font is enough here.
ALLEGRO_FONT *no_font = NULL;
const ALLEGRO_COLOR white = { 1, 1, 1, 1 };

class Gui : public testing::Test
{
  protected:
	QVF_GUI *gui = NULL;

	// The GUI keeps its mouse, touch, latch and driver state in globals that outlive a menu. All
	// of it is reset here, because a press, a release or a set latch left by one test would change
	// what the next one sees.
	void SetUp() override
	{
		memset(qvf_touch, 0, sizeof(qvf_touch));
		memset(qvf_mouse_button, 0, sizeof(qvf_mouse_button));
		qvf_mouse_x = qvf_mouse_y = 0;
		qvf_gui_mouse_x = qvf_gui_mouse_y = 0;
		qvf_gui_hover_y = 0;
		qvf_gui_left_clicked = false;
		qvf_gui_current_driver = &fake_driver;
		rendered.clear();
		calls.clear();
		// With the origin at (100, 50) rather than (0, 0), a mouse resting at (0, 0) is outside
		// the elements the tests add, and a forgotten origin would show up in the expected
		// positions.
		gui = qvf_create_gui(100, 50);
		ASSERT_NE(gui, nullptr);
	}

	void TearDown() override { qvf_destroy_gui(gui); }

	// A column of text elements at x 0 and y 0, 40, 80, ... in the menu.
	void add_column(std::vector<int> flags)
	{
		// An ASSERT that fails here leaves only this helper, not the calling test, which then runs
		// on with fewer elements.
		for(size_t i = 0; i < flags.size(); i++)
			ASSERT_TRUE(qvf_add_gui_text_element(gui, record, "ITEM", &no_font, 0, 40 * (int)i, white, flags[i]));
	}

	// Screen points inside element i of the column (element (0, 40i) is at
	// screen (100, 50 + 40i), 40 by 20).
	static float row_x() { return 110; }
	// Five units below the top of the row: row 1 covers 90 to 110 and gives 95.
	static float row_y(int i) { return 55 + 40 * i; }

	// Only sets the current position. The GUI notices it at the next qvf_process_gui, which
	// compares it with the position it remembered.
	static void mouse_to(float x, float y)
	{
		qvf_mouse_x = x;
		qvf_mouse_y = y;
	}
	static void touch(int slot, float x, float y)
	{
		qvf_touch[slot].active = true;
		qvf_touch[slot].x = x;
		qvf_touch[slot].y = y;
	}
	// The slot keeps its last x and y, so the release still says where the finger left. The
	// released flag stays set until something uses it up.
	static void lift(int slot)
	{
		qvf_touch[slot].active = false;
		qvf_touch[slot].released = true;
	}
};

TEST_F(Gui, CreateAndAddElements)
{
	EXPECT_EQ(gui->element_count, 0);
	EXPECT_EQ(gui->hover_element, -1);
	EXPECT_EQ(gui->pad_top + gui->pad_bottom + gui->pad_left + gui->pad_right, 0);
	// With no element added yet there is no last one, so the call reports failure.
	EXPECT_FALSE(qvf_describe_last_gui_element(gui, "nothing to describe"));

	const ALLEGRO_COLOR red = { 1, 0, 0, 1 };
	ASSERT_TRUE(qvf_add_gui_text_element(gui, record, "PLAY", &no_font, 12, 34, red, QVF_GUI_CENTRED));
	QVF_GUI_ELEMENT *e = &gui->element[0];
	EXPECT_EQ(e->type, QVF_GUI_ELEMENT_TYPE_TEXT);
	EXPECT_STREQ(e->text, "PLAY");
	// The element holds the address of the caller's variable, so that variable has to live as long
	// as the element is used.
	EXPECT_EQ(e->data, (void *)&no_font);
	EXPECT_EQ(e->proc, record);
	EXPECT_EQ(e->ox, 12);
	EXPECT_EQ(e->oy, 34);
	EXPECT_EQ(e->color.r, 1);
	EXPECT_EQ(e->color.g, 0);
	EXPECT_EQ(e->flags, QVF_GUI_CENTRED);
	EXPECT_EQ(e->description, nullptr);
	EXPECT_EQ(e->shadow_x, 2);
	EXPECT_EQ(e->shadow_y, 2);
	EXPECT_TRUE(qvf_describe_last_gui_element(gui, "Starts a game"));
	EXPECT_STREQ(e->description, "Starts a game");

	ALLEGRO_BITMAP *picture = NULL;
	ASSERT_TRUE(qvf_add_gui_image_element(gui, NULL, &picture, 5, 6, QVF_GUI_STATIC));
	EXPECT_EQ(gui->element[1].type, QVF_GUI_ELEMENT_TYPE_IMAGE);
	EXPECT_EQ(gui->element[1].data, (void *)&picture);
	EXPECT_EQ(gui->element[1].proc, nullptr);
	EXPECT_EQ(gui->element_count, 2);

	// The offsets are cut toward zero, not rounded: 2.9 becomes 2 and -1.7 becomes -1. They are
	// applied to all elements already in the menu, text and image alike.
	qvf_set_gui_shadow(gui, 2.9f, -1.7f);
	for(int i = 0; i < 2; i++)
	{
		EXPECT_EQ(gui->element[i].shadow_x, 2);
		EXPECT_EQ(gui->element[i].shadow_y, -1);
	}
}

TEST_F(Gui, OwnCopiesOfTexts)
{
	// Writable arrays, so that changing them after the calls shows which elements kept a copy and
	// which kept the pointer.
	char caption[] = "NAME";
	char about[] = "Your name";
	ASSERT_TRUE(qvf_add_gui_text_element(gui, NULL, caption, &no_font, 0, 0, white, QVF_GUI_OWN_COPIES));
	ASSERT_TRUE(qvf_describe_last_gui_element(gui, about));
	ASSERT_TRUE(qvf_describe_last_gui_element(gui, "Replaced")); // the first copy is freed
	ASSERT_TRUE(qvf_add_gui_text_element(gui, NULL, caption, &no_font, 0, 0, white, 0));
	ASSERT_TRUE(qvf_describe_last_gui_element(gui, about));
	caption[0] = 'G';
	about[0] = 'M';
	EXPECT_STREQ(gui->element[0].text, "NAME");
	EXPECT_STREQ(gui->element[0].description, "Replaced");
	// On char pointers EXPECT_EQ compares addresses, not characters. Without QVF_GUI_OWN_COPIES
	// both texts must be the caller's own arrays.
	EXPECT_EQ(gui->element[1].text, caption);
	EXPECT_EQ(gui->element[1].description, about);
	// TearDown frees the copies; the sanitizer reports any leak or double free.
}

TEST_F(Gui, RefusesTheElementAfterTheLast)
{
	for(int i = 0; i < QVF_GUI_MAX_ELEMENTS; i++)
		ASSERT_TRUE(qvf_add_gui_text_element(gui, NULL, "X", &no_font, 0, i, white, QVF_GUI_OWN_COPIES));
	// A refused element must leave the count alone. It also asks for its own copy of the text,
	// which must not be left allocated when the call fails.
	EXPECT_FALSE(qvf_add_gui_text_element(gui, NULL, "X", &no_font, 0, 0, white, QVF_GUI_OWN_COPIES));
	ALLEGRO_BITMAP *picture = NULL;
	EXPECT_FALSE(qvf_add_gui_image_element(gui, NULL, &picture, 0, 0, 0));
	EXPECT_EQ(gui->element_count, QVF_GUI_MAX_ELEMENTS);
	// The last accepted element is still the last one after the refusals, so it can be described.
	EXPECT_TRUE(qvf_describe_last_gui_element(gui, "last"));
}

TEST_F(Gui, CentresVertically)
{
	add_column({ 0, 0, 0 }); // oy 0, 40 and 80, each 20 high
	// The arguments are the top and bottom of a range, not a top and a height. The contents span 0
	// to 100, the middle of the range is 300, and 300 - 50 gives 250. The x origin is not touched.
	qvf_center_gui(gui, 120, 480);
	EXPECT_EQ(gui->oy, 250);
	EXPECT_EQ(gui->ox, 100);

	QVF_GUI *empty = qvf_create_gui(0, 7);
	qvf_center_gui(empty, 0, 480);
	// Without elements the result is still defined: the middle, 240, less 500, whatever the
	// earlier oy of 7 was.
	EXPECT_EQ(empty->oy, 240 - 500);
	qvf_destroy_gui(empty);
}

// The cases share one menu and run in order. Each position differs from the one before by more
// than the small distance that is ignored, otherwise the old hover would stay.
TEST_F(Gui, HoverFollowsTheMouse)
{
	add_column({ 0, 0, 0 });
	struct Case
	{
		float x, y;
		int hovered;
	} cases[] = {
		{ row_x(), row_y(0), 0 },
		{ row_x(), row_y(2), 2 },
		{ 100, 50, 0 }, // top-left corner is inside
		{ 139.9f, 69.9f, 0 },
		{ 140, 55, -1 }, // right edge is outside
		{ 110, 70, -1 }, // between rows
		{ 99, 55, -1 },
		{ row_x(), row_y(1), 1 },
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
		mouse_to(c.x, c.y);
		qvf_process_gui(gui, NULL);
		EXPECT_EQ(gui->hover_element, c.hovered);
		// The hover y follows the mouse even where no element is hit, since row-only elements
		// depend on it.
		EXPECT_EQ(qvf_gui_hover_y, c.y);
	}
	EXPECT_TRUE(calls.empty());
}

TEST_F(Gui, CentredAndStaticElements)
{
	// Both elements are placed at x 100. The static one covers 100 to 140, the centred one 80 to
	// 120, so at 119.5 the static one is passed over and at 120 the result is -1 although the
	// point is still inside it.
	ASSERT_TRUE(qvf_add_gui_text_element(gui, record, "ABCD", &no_font, 0, 0, white, QVF_GUI_STATIC));
	ASSERT_TRUE(qvf_add_gui_text_element(gui, record, "ABCD", &no_font, 0, 0, white, QVF_GUI_CENTRED));
	// The static element lies under the same point but is never hovered; the
	// centred one spans 80 to 119.
	for(auto [x, hovered] : std::vector<std::pair<float, int>>{ { 80, 1 }, { 119.5f, 1 }, { 79.5f, -1 }, { 120, -1 } })
	{
		mouse_to(x, 60);
		qvf_process_gui(gui, NULL);
		EXPECT_EQ(gui->hover_element, hovered) << "x " << x;
		mouse_to(0, 0);
		qvf_process_gui(gui, NULL);
	}
}

TEST_F(Gui, HoverBoxInsets)
{
	add_column({ 0 });
	// The insets shrink the box on each side: 100 to 140 becomes 105 to 137, and 50 to 70 becomes
	// 55 to 67. The left and top edges still count as inside, the right and bottom ones as
	// outside.
	gui->pad_left = gui->pad_top = 5;
	gui->pad_right = gui->pad_bottom = 3;
	for(auto [x, y, hovered] : std::vector<std::tuple<float, float, int>>{ { 104, 60, -1 }, { 105, 60, 0 },
			{ 136.9f, 60, 0 }, { 137, 60, -1 }, { 110, 54, -1 }, { 110, 55, 0 }, { 110, 67, -1 } })
	{
		mouse_to(x, y);
		qvf_process_gui(gui, NULL);
		EXPECT_EQ(gui->hover_element, hovered) << x << "," << y;
		// Going back to (0, 0) between cases matters here: from 136.9 to 137 is only 0.1, which
		// would not count as a move and would leave the previous hover in place.
		mouse_to(0, 0);
		qvf_process_gui(gui, NULL);
	}
}

TEST_F(Gui, StillMouseLeavesTheKeyboardSelection)
{
	add_column({ 0, 0, 0 });
	mouse_to(row_x(), row_y(0));
	qvf_process_gui(gui, NULL);
	ASSERT_EQ(gui->hover_element, 0);

	// Two steps take the selection from row 0 to row 2, while the mouse still rests over row 0.
	qvf_select_next_gui_element(gui);
	qvf_select_next_gui_element(gui);
	mouse_to(row_x() + 0.4f, row_y(0) - 0.4f); // too small a move to count
	qvf_process_gui(gui, NULL);
	EXPECT_EQ(gui->hover_element, 2);
	EXPECT_EQ(qvf_gui_hover_y, 50 + 80); // the selected row's y

	mouse_to(row_x(), row_y(0) + 0.5f); // this one counts
	qvf_process_gui(gui, NULL);
	EXPECT_EQ(gui->hover_element, 0);
}

TEST_F(Gui, MouseClickActivatesOncePerPress)
{
	add_column({ 0, 0 });
	int data = 0;
	mouse_to(row_x(), row_y(1));
	qvf_mouse_button[0] = true;
	qvf_touch[0].released = true; // a stale release of the mouse slot
	// The button stays down for five calls, but only the first may activate; the latch blocks the
	// other four.
	for(int tick = 0; tick < 5; tick++)
		qvf_process_gui(gui, &data);
	ASSERT_EQ(calls.size(), 1u);
	EXPECT_EQ(calls[0].data, &data);
	EXPECT_EQ(calls[0].element, 1);
	EXPECT_EQ(calls[0].gui, gui);
	EXPECT_TRUE(qvf_gui_left_clicked);
	// The stale release is cleared along with the click, so it cannot fire as a second activation.
	EXPECT_FALSE(qvf_touch[0].released);

	qvf_mouse_button[0] = false;
	qvf_process_gui(gui, &data); // still mouse: keyboard mode clears the latch
	EXPECT_FALSE(qvf_gui_left_clicked);
	qvf_mouse_button[0] = true;
	qvf_process_gui(gui, &data);
	EXPECT_EQ(calls.size(), 2u);
}

// The button comes up in the same call in which the mouse moves, so the latch has to be cleared on
// the moving path as well as on the still one. The move stays inside the element.
TEST_F(Gui, MouseReleasedWhileMovingClearsTheLatch)
{
	add_column({ 0 });
	mouse_to(row_x(), row_y(0));
	qvf_mouse_button[0] = true;
	qvf_process_gui(gui, NULL);
	qvf_mouse_button[0] = false;
	mouse_to(row_x() + 5, row_y(0));
	qvf_process_gui(gui, NULL);
	EXPECT_FALSE(qvf_gui_left_clicked);
	EXPECT_EQ(calls.size(), 1u);
}

// Stands in for a button that opens another menu. It stores the new menu through data, and the
// test that passed the pointer must destroy it.
int open_other_menu(void *data, int, QVF_GUI *)
{
	*(QVF_GUI **)data = qvf_create_gui(100, 50);
	qvf_add_gui_text_element(*(QVF_GUI **)data, record, "ITEM", &no_font, 0, 0, white, 0);
	return 1;
}

// The new menu has an element at the same point as the button that opened it. The latch is global,
// not part of a menu, so the press that opened the menu does not also activate what appears under
// it.
TEST_F(Gui, LatchOutlivesAChangeOfMenu)
{
	ASSERT_TRUE(qvf_add_gui_text_element(gui, open_other_menu, "ITEM", &no_font, 0, 0, white, 0));
	QVF_GUI *other = NULL;
	mouse_to(row_x(), row_y(0));
	qvf_mouse_button[0] = true;
	qvf_process_gui(gui, &other);
	ASSERT_NE(other, nullptr);
	qvf_process_gui(other, NULL); // the same press is still down over the new menu
	qvf_process_gui(other, NULL);
	EXPECT_TRUE(calls.empty());
	// The latch blocks activation only; the element under the mouse is still hovered.
	EXPECT_EQ(other->hover_element, 0);
	qvf_destroy_gui(other);
}

TEST_F(Gui, KeyboardSelectionSkipsStaticElements)
{
	add_column({ 0, QVF_GUI_STATIC, 0 });
	qvf_select_next_gui_element(gui);
	EXPECT_EQ(gui->hover_element, 0); // from none, the first
	qvf_select_next_gui_element(gui);
	EXPECT_EQ(gui->hover_element, 2);
	// Past the last element the selection wraps to the first, and going back from the first wraps
	// to the last.
	qvf_select_next_gui_element(gui);
	EXPECT_EQ(gui->hover_element, 0);
	qvf_select_previous_gui_element(gui);
	EXPECT_EQ(gui->hover_element, 2);
	qvf_select_previous_gui_element(gui);
	EXPECT_EQ(gui->hover_element, 0);
	gui->hover_element = -1;
	qvf_select_previous_gui_element(gui);
	EXPECT_EQ(gui->hover_element, 2); // from none, the last
}

TEST_F(Gui, KeyboardSelectionWithNothingSelectable)
{
	qvf_select_next_gui_element(gui); // empty menu
	EXPECT_EQ(gui->hover_element, -1);
	qvf_select_previous_gui_element(gui);
	EXPECT_EQ(gui->hover_element, -1);
	add_column({ QVF_GUI_STATIC, QVF_GUI_STATIC });
	// Starts on a static element, which the selection calls would not choose themselves. With no
	// other candidate the search must end and drop the selection to -1.
	gui->hover_element = 1;
	qvf_select_next_gui_element(gui);
	EXPECT_EQ(gui->hover_element, -1);
	qvf_select_previous_gui_element(gui);
	EXPECT_EQ(gui->hover_element, -1);
	qvf_activate_selected_gui_element(gui, NULL);
	EXPECT_TRUE(calls.empty());
}

TEST_F(Gui, ActivateSelected)
{
	add_column({ 0, 0 });
	ASSERT_TRUE(qvf_add_gui_text_element(gui, NULL, "NONE", &no_font, 0, 80, white, 0));
	int data = 0;
	// Three selections that must do nothing: none, one past the end of the three elements, and
	// element 2, which has no proc.
	for(int selected : { -1, 3, 2 })
	{
		gui->hover_element = selected;
		qvf_activate_selected_gui_element(gui, &data);
	}
	EXPECT_TRUE(calls.empty());
	gui->hover_element = 1;
	qvf_activate_selected_gui_element(gui, &data);
	ASSERT_EQ(calls.size(), 1u);
	EXPECT_EQ(calls[0].element, 1);
	EXPECT_EQ(calls[0].data, &data);
}

// Unlike the mouse, which activates on the press, a touch only hovers while held and activates
// when lifted. Clearing the released flag is what keeps the next call from activating again.
TEST_F(Gui, TouchHeldHoversAndReleaseActivatesOnce)
{
	add_column({ 0, 0 });
	touch(3, row_x(), row_y(1));
	qvf_process_gui(gui, NULL);
	qvf_process_gui(gui, NULL);
	EXPECT_EQ(gui->hover_element, 1);
	EXPECT_TRUE(calls.empty());

	lift(3);
	qvf_process_gui(gui, NULL);
	ASSERT_EQ(calls.size(), 1u);
	EXPECT_EQ(calls[0].element, 1);
	EXPECT_FALSE(qvf_touch[3].released);
	qvf_process_gui(gui, NULL);
	EXPECT_EQ(calls.size(), 1u);
}

// With QVF_GUI_ACTIVATE_ON_HOLD a held touch activates in each call, four times in four, and does
// not set the click latch.
TEST_F(Gui, TouchHeldOnRepeatingElementActivatesEveryCall)
{
	add_column({ QVF_GUI_ACTIVATE_ON_HOLD });
	touch(1, row_x(), row_y(0));
	for(int tick = 0; tick < 4; tick++)
		qvf_process_gui(gui, NULL);
	EXPECT_EQ(calls.size(), 4u);
	EXPECT_FALSE(qvf_gui_left_clicked);
}

TEST_F(Gui, LowestTouchSlotDecidesAndOverridesTheMouse)
{
	add_column({ 0, 0, 0 });
	mouse_to(row_x(), row_y(0));
	// Slot 5 is filled before slot 2, so the result depends on the slot number and not on the
	// order of the touches.
	touch(5, row_x(), row_y(2));
	touch(2, row_x(), row_y(1));
	qvf_process_gui(gui, NULL);
	EXPECT_EQ(gui->hover_element, 1);

	// Ends the touch without a release, so nothing is activated and slot 5 is the lowest one left.
	// It wins even over a mouse that has just moved.
	qvf_touch[2].active = false;
	mouse_to(row_x(), row_y(0) + 3);
	qvf_process_gui(gui, NULL);
	EXPECT_EQ(gui->hover_element, 2);
}

// A release that hits no element must be cleared too.
TEST_F(Gui, TouchReleasedOverNothingIsUsedUpOnce)
{
	add_column({ 0, 0 });
	touch(1, 400, 400);
	qvf_process_gui(gui, NULL);
	lift(1);
	qvf_process_gui(gui, NULL);
	EXPECT_EQ(gui->hover_element, -1);
	EXPECT_FALSE(qvf_touch[1].released);

	// Afterwards the mouse decides again.
	mouse_to(row_x(), row_y(1));
	qvf_process_gui(gui, NULL);
	EXPECT_EQ(gui->hover_element, 1);
	EXPECT_TRUE(calls.empty());
}

// The release is over an element that it would normally activate. It is dropped, not postponed, so
// it cannot fire after the latch is cleared.
TEST_F(Gui, TouchReleasedUnderTheLatchIsUsedUp)
{
	add_column({ 0 });
	qvf_gui_left_clicked = true; // a click that opened this menu
	touch(1, row_x(), row_y(0));
	lift(1);
	qvf_process_gui(gui, NULL);
	EXPECT_TRUE(calls.empty());
	EXPECT_FALSE(qvf_touch[1].released);
}

// Without a menu the mouse position is still stored, but the releases are not consumed.
TEST_F(Gui, NullMenuOnlyRemembersTheMouse)
{
	touch(1, 5, 5);
	lift(1);
	mouse_to(30, 40);
	qvf_process_gui(NULL, NULL);
	EXPECT_EQ(qvf_gui_mouse_x, 30);
	EXPECT_EQ(qvf_gui_mouse_y, 40);
	EXPECT_TRUE(qvf_touch[1].released); // left for whoever reads it
	qvf_render_gui(NULL);
	EXPECT_TRUE(rendered.empty());
}

TEST_F(Gui, RendersEveryElementWithItsHover)
{
	add_column({ 0, QVF_GUI_STATIC, 0 });
	qvf_render_gui(gui);
	EXPECT_EQ(rendered, (std::vector<std::pair<int, bool>>{ { 0, false }, { 1, false }, { 2, false } }));
	rendered.clear();
	gui->hover_element = 2;
	qvf_render_gui(gui);
	EXPECT_EQ(rendered, (std::vector<std::pair<int, bool>>{ { 0, false }, { 1, false }, { 2, true } }));
	rendered.clear();
	// Indices outside 0 to 2 are rejected before the driver is called.
	qvf_render_gui_element(gui, 3, false);
	qvf_render_gui_element(gui, -1, false);
	EXPECT_TRUE(rendered.empty());
}

TEST_F(Gui, RowOnlyElementsFollowTheHoverRow)
{
	add_column({ QVF_GUI_ROW_ONLY, QVF_GUI_ROW_ONLY | QVF_GUI_STATIC, 0 });
	// Row 0 covers 50 up to but not including 70, so 49.9 and 70 both leave out element 0. Element
	// 2 has no row flag and is drawn each time.
	struct Case
	{
		float hover_y;
		std::vector<std::pair<int, bool>> drawn;
	} cases[] = {
		{ row_y(0), { { 0, false }, { 2, false } } }, { 49.9f, { { 2, false } } }, { 70, { { 2, false } } },
		{ row_y(1), { { 2, false } } }, // a static row-only element is never drawn
	};
	for(const Case &c : cases)
	{
		rendered.clear();
		qvf_gui_hover_y = c.hover_y;
		qvf_render_gui(gui);
		EXPECT_EQ(rendered, c.drawn) << "hover y " << c.hover_y;
	}
	// The check itself is plain geometry and ignores the static flag: element 1 covers 90 up to
	// but not including 110. An index outside the menu gives false.
	EXPECT_TRUE(qvf_gui_check_hover_y(gui, 1, 90));
	EXPECT_FALSE(qvf_gui_check_hover_y(gui, 1, 110));
	EXPECT_FALSE(qvf_gui_check_hover_y(gui, 3, 130));
	EXPECT_FALSE(qvf_gui_check_hover_y(gui, -1, 50));

	// The keyboard selection's row counts as the hover row.
	gui->hover_element = 0;
	// A y of 400 lies in no row. The mouse has not moved, so processing replaces it with the y of
	// the selected row, 50, and element 0 is drawn again.
	qvf_gui_hover_y = 400;
	qvf_process_gui(gui, NULL);
	rendered.clear();
	qvf_render_gui(gui);
	EXPECT_EQ(rendered, (std::vector<std::pair<int, bool>>{ { 0, true }, { 2, false } }));
}

TEST_F(Gui, NoDriverMeansNothingMeasuredOrDrawn)
{
	add_column({ 0, 0 });
	// A driver may be present and still lack its functions, so each pointer has to be checked
	// before it is called. The cast below gives both list entries the same type, which the loop
	// needs.
	QVF_GUI_DRIVER partial = { NULL, NULL, NULL };
	for(QVF_GUI_DRIVER *driver : { (QVF_GUI_DRIVER *)NULL, &partial })
	{
		qvf_gui_current_driver = driver;
		mouse_to(row_x(), row_y(0));
		qvf_mouse_button[0] = true;
		qvf_process_gui(gui, NULL);
		EXPECT_EQ(gui->hover_element, -1);
		qvf_render_gui(gui);
		qvf_center_gui(gui, 0, 100);
		EXPECT_FALSE(qvf_gui_check_hover_y(gui, 0, 0));
		qvf_mouse_button[0] = false;
		mouse_to(0, 0);
	}
	EXPECT_TRUE(calls.empty());
}

// NULL does not switch drawing off here, as it does when qvf_gui_current_driver is set to NULL
// directly; it installs a complete driver.
TEST_F(Gui, SettingNoDriverSelectsTheBuiltInOne)
{
	qvf_set_gui_driver(&fake_driver);
	EXPECT_EQ(qvf_gui_current_driver, &fake_driver);
	qvf_set_gui_driver(NULL);
	ASSERT_NE(qvf_gui_current_driver, nullptr);
	EXPECT_NE(qvf_gui_current_driver, &fake_driver);
	EXPECT_NE(qvf_gui_current_driver->get_element_width, nullptr);
	EXPECT_NE(qvf_gui_current_driver->get_element_height, nullptr);
	EXPECT_NE(qvf_gui_current_driver->render_element, nullptr);
}

} // namespace
