// Controller bindings without a window: edges and axis rules read from the
// framework's input state, what each event means while binding, the settings
// keys written and read back (also through a saved file, as on the next start),
// finding the gamepad again by name, and names for display.
#include "qvf/controller.h"
#include "qvf/file_utils.h"
#include "qvf/qvf.h"
#include "support/files.h"
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <string>

namespace
{

// The tests play the part of the hardware: they fill the framework's global key, mouse and
// joystick tables by hand, then let the controller code work on them. qvf_read_controller turns
// the tables into a raw down flag and an axis position for each binding, and qvf_update_controller
// then derives held, pressed and released from that flag, so the two are called in that order.
// Other tests pass hand-made events to the binding code, or send bindings through an Allegro
// config and compare what comes back. The fixture clears the tables and supplies a controller with
// three bindings and an empty config for each test.
class Controller : public ::testing::Test
{
  protected:
	QVF_CONTROLLER *controller = NULL;
	ALLEGRO_CONFIG *config = NULL;

	static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }
	void SetUp() override
	{
		// The input tables are globals, so a key left down by one test would otherwise be down in
		// the next.
		memset(qvf_key, 0, sizeof(qvf_key));
		memset(qvf_mouse_button, 0, sizeof(qvf_mouse_button));
		memset(qvf_joystick_state, 0, sizeof(qvf_joystick_state));
		controller = qvf_create_controller(3);
		ASSERT_NE(controller, nullptr);
		config = al_create_config();
	}
	void TearDown() override
	{
		qvf_destroy_controller(controller);
		al_destroy_config(config);
	}

	// The default calibration of -1, 0 and 1 makes the position equal to the raw value, so tests
	// about direction need not think about scaling.
	static QVF_CONTROLLER_BINDING axis(
		int joystick, int stick, int axis, int flags, float min = -1, float mid = 0, float max = 1)
	{
		QVF_CONTROLLER_BINDING b;
		// Zeroing the whole struct also covers its padding and the fields this type does not use,
		// which matters because one test compares bindings with memcmp.
		memset(&b, 0, sizeof(b));
		b.type = QVF_CONTROLLER_BINDING_JOYSTICK_AXIS;
		b.joystick = joystick;
		b.stick = stick;
		b.axis = axis;
		b.flags = flags;
		b.min = min;
		b.mid = mid;
		b.max = max;
		return b;
	}
	// The type is not checked, so tests can also make bindings of a type that does not exist.
	// Stick, axis, flags and calibration stay 0.
	static QVF_CONTROLLER_BINDING of_type(int type, int button, int joystick = 0)
	{
		QVF_CONTROLLER_BINDING b;
		memset(&b, 0, sizeof(b));
		b.type = type;
		b.button = button;
		b.joystick = joystick;
		return b;
	}
	// Gives NULL when the key is absent, which tests use to show that something was not written.
	// The text belongs to the config.
	const char *value(const char *key) { return al_get_config_value(config, "Pad", key); }
};

// A new binding is a key binding with button 0. The maximum itself is allowed; one more, or a
// negative count, gives NULL instead of a controller.
TEST_F(Controller, CreationLimits)
{
	EXPECT_EQ(controller->bindings, 3);
	EXPECT_EQ(controller->binding[2].type, QVF_CONTROLLER_BINDING_KEY);
	EXPECT_EQ(controller->binding[2].button, 0);
	EXPECT_EQ(controller->device_name, nullptr);
	QVF_CONTROLLER *full = qvf_create_controller(QVF_CONTROLLER_MAX_BINDINGS);
	EXPECT_NE(full, nullptr);
	qvf_destroy_controller(full);
	EXPECT_EQ(qvf_create_controller(QVF_CONTROLLER_MAX_BINDINGS + 1), nullptr);
	EXPECT_EQ(qvf_create_controller(-1), nullptr);
}

// Press and release edges last exactly one update after a change.
TEST_F(Controller, EdgesFollowTheKey)
{
	controller->binding[0] = of_type(QVF_CONTROLLER_BINDING_KEY, ALLEGRO_KEY_A);
	// One row is one frame. The first time the key is down, pressed is set together with held; if
	// it stays down, only held remains. The last rows change the key on every frame, so each edge
	// has to replace the one before it with no quiet frame between.
	struct Step
	{
		bool key, held, pressed, released;
	} steps[] = {
		{ false, false, false, false },
		{ true, true, true, false },
		{ true, true, false, false },
		{ false, false, false, true },
		{ false, false, false, false },
		{ true, true, true, false },
		{ false, false, false, true },
		{ true, true, true, false },
	};
	int n = 0;
	for(const Step &s : steps)
	{
		SCOPED_TRACE(testing::Message() << "step " << n++);
		qvf_key[ALLEGRO_KEY_A] = s.key;
		// Reading comes first because the update works from the down flag it sets. The other way
		// round, every edge would come one frame late.
		qvf_read_controller(controller);
		EXPECT_EQ(controller->state[0].down, s.key);
		qvf_update_controller(controller);
		EXPECT_EQ(controller->state[0].held, s.held);
		EXPECT_EQ(controller->state[0].pressed, s.pressed);
		EXPECT_EQ(controller->state[0].released, s.released);
	}
	// Holds the state before the last update, not the current one: the final row went from up to
	// down, so it is false while held is true.
	EXPECT_FALSE(controller->state[0].was_held);

	// Set by hand, because a key binding would not provide a position to watch. Clearing drops the
	// five flags but leaves the axis where it was.
	controller->state[0].pos = 0.25f;
	qvf_clear_controller_state(controller);
	const QVF_CONTROLLER_STATE &s = controller->state[0];
	EXPECT_FALSE(s.was_held || s.down || s.held || s.pressed || s.released);
	EXPECT_EQ(s.pos, 0.25f) << "the position stays";
}

TEST_F(Controller, AxisPositions)
{
	// Each side of the rest position is scaled by its own range. With min -0.8, mid 0.1 and raw
	// -0.35, the offset is -0.45 and the range below rest 0.9, which gives -0.5. The raw flag
	// skips the scaling, but inversion still applies, so 0.25 becomes -0.25. In the row -1/0/0
	// only the upper range is empty, and the offset 0.3 passes through as it is.
	struct Case
	{
		float min, mid, max;
		int flags;
		float raw, pos;
	} cases[] = {
		{ -1, 0, 1, 0, 0.5f, 0.5f },
		{ -1, 0, 1, QVF_CONTROLLER_FLAG_INVERT, 0.5f, -0.5f },
		{ -1, 0, 1, QVF_CONTROLLER_FLAG_RAW, 0.5f, 0.5f },
		{ 0, 0.5f, 1, 0, 0, -1 },
		{ 0, 0.5f, 1, 0, 1, 1 },
		{ 0, 0.5f, 1, 0, 0.5f, 0 },
		{ 0, 0.5f, 1, 0, 0.75f, 0.5f },
		{ 0, 0.5f, 1, QVF_CONTROLLER_FLAG_RAW, 0.25f, 0.25f },
		{ 0, 0.5f, 1, QVF_CONTROLLER_FLAG_RAW | QVF_CONTROLLER_FLAG_INVERT, 0.25f, -0.25f },
		{ -0.8f, 0.1f, 0.6f, 0, -0.35f, -0.5f },
		// Without a calibration the offset from rest is reported unscaled.
		{ 0, 0, 0, 0, 0.7f, 0.7f },
		{ 0, 0, 0, 0, -0.4f, -0.4f },
		{ -1, 0, 0, 0, 0.3f, 0.3f },
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(
			testing::Message() << c.min << "/" << c.mid << "/" << c.max << " flags " << c.flags << " raw " << c.raw);
		// Joystick 2, stick 1 and axis 2 are not interchangeable here: code that mixed up the
		// indices would read a zero entry.
		controller->binding[1] = axis(2, 1, 2, c.flags, c.min, c.mid, c.max);
		qvf_joystick_state[2].stick[1].axis[2] = c.raw;
		qvf_read_controller(controller);
		EXPECT_NEAR(controller->state[1].pos, c.pos, 1e-6);
		// Dividing by an empty range would show up here as infinity or not a number.
		EXPECT_TRUE(isfinite(controller->state[1].pos));
	}
}

// Down is decided on the raw value before inversion.
TEST_F(Controller, AxisDirections)
{
	// The threshold lies at 0.3 on either side. An inverted negative binding is still down at
	// -0.31, although its reported position is then +0.31; testing after inversion would turn
	// these rows around. With both direction flags either way counts, and with neither the binding
	// is never down, even at full deflection.
	const int NEG = QVF_CONTROLLER_FLAG_NEGATIVE, POS = QVF_CONTROLLER_FLAG_POSITIVE, INV = QVF_CONTROLLER_FLAG_INVERT;
	struct Case
	{
		int flags;
		float raw;
		bool down;
	} cases[] = {
		{ NEG, -0.31f, true },
		{ NEG, -0.29f, false },
		{ NEG, 0.9f, false },
		{ NEG | INV, -0.31f, true },
		{ NEG | INV, -0.29f, false },
		{ NEG | INV, 0.9f, false },
		{ POS, 0.31f, true },
		{ POS, 0.29f, false },
		{ POS, -0.9f, false },
		{ POS | INV, 0.5f, true },
		{ NEG | POS, -0.5f, true },
		{ NEG | POS, 0.5f, true },
		{ NEG | POS, 0.1f, false },
		{ 0, -1, false },
		{ 0, 1, false },
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "flags " << c.flags << " raw " << c.raw);
		controller->binding[0] = axis(0, 0, 1, c.flags);
		qvf_joystick_state[0].stick[0].axis[1] = c.raw;
		qvf_read_controller(controller);
		EXPECT_EQ(controller->state[0].down, c.down);
	}
}

TEST_F(Controller, ButtonsOfJoysticksAndTheMouse)
{
	// Mouse buttons are numbered from 1 but stored from index 0, so button 2 looks at entry 1. The
	// third binding, on button 1, looks at entry 0 and must stay up, which catches an index that
	// is off by one.
	controller->binding[0] = of_type(QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON, 5, 3);
	controller->binding[1] = of_type(QVF_CONTROLLER_BINDING_MOUSE_BUTTON, 2);
	controller->binding[2] = of_type(QVF_CONTROLLER_BINDING_MOUSE_BUTTON, 1);
	// Allegro reports joystick buttons as a pressure, with 32767 for fully pressed and 0 for
	// released.
	qvf_joystick_state[3].button[5] = 32767;
	qvf_mouse_button[1] = true; // button 2
	qvf_read_controller(controller);
	qvf_update_controller(controller);
	EXPECT_TRUE(controller->state[0].pressed);
	EXPECT_TRUE(controller->state[1].pressed);
	EXPECT_FALSE(controller->state[2].held);
	qvf_joystick_state[3].button[5] = 0;
	qvf_mouse_button[1] = false;
	qvf_read_controller(controller);
	qvf_update_controller(controller);
	EXPECT_TRUE(controller->state[0].released);
	EXPECT_TRUE(controller->state[1].released);
}

// Fields that would index past an input table never do: such bindings are
// simply never down.
TEST_F(Controller, OutOfRangeBindingsReadAsUp)
{
	// Every valid key and mouse button is down, so a bad number that was clamped or wrapped to a
	// valid entry would read as down and fail.
	memset(qvf_key, 1, sizeof(qvf_key));
	memset(qvf_mouse_button, 1, sizeof(qvf_mouse_button));
	// The accepted limits follow from these rows: a joystick has buttons 0 to 31, sticks 0 to 15
	// and axes 0 to 2. Mouse button 0 is refused because it would become index -1. The last row
	// has an unknown type.
	QVF_CONTROLLER_BINDING cases[] = {
		of_type(QVF_CONTROLLER_BINDING_KEY, ALLEGRO_KEY_MAX),
		of_type(QVF_CONTROLLER_BINDING_KEY, -1),
		of_type(QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON, 0, QVF_MAX_JOYSTICKS),
		of_type(QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON, 32, 0),
		of_type(QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON, 0, -1),
		axis(QVF_MAX_JOYSTICKS, 0, 0, QVF_CONTROLLER_FLAG_NEGATIVE),
		axis(0, 16, 0, QVF_CONTROLLER_FLAG_NEGATIVE),
		axis(0, 0, 3, QVF_CONTROLLER_FLAG_NEGATIVE),
		axis(0, -1, 0, QVF_CONTROLLER_FLAG_NEGATIVE),
		of_type(QVF_CONTROLLER_BINDING_MOUSE_BUTTON, 0),
		of_type(QVF_CONTROLLER_BINDING_MOUSE_BUTTON, QVF_MAX_MOUSE_BUTTONS + 1),
		of_type(7, 1),
	};
	// The same trap for axes: the first axis of every joystick is pushed fully negative, so a bad
	// index that fell back to 0 would count as down.
	for(auto &state : qvf_joystick_state)
		state.stick[0].axis[0] = -1;
	int n = 0;
	for(const QVF_CONTROLLER_BINDING &b : cases)
	{
		SCOPED_TRACE(n++);
		controller->binding[0] = b;
		// Starting from true shows that reading clears the flag for a bad binding and does not
		// merely skip it.
		controller->state[0].down = true;
		qvf_read_controller(controller);
		EXPECT_FALSE(controller->state[0].down);
	}
}

// ALLEGRO_EVENT is a union whose type field is shared by all its members, so this also serves for
// timer and window events, where only the type counts. Zeroing keeps the unused fields
// predictable.
ALLEGRO_EVENT key_event(int type, int keycode)
{
	ALLEGRO_EVENT e;
	memset(&e, 0, sizeof(e));
	e.type = type;
	e.keyboard.keycode = keycode;
	return e;
}

// The joystick's id stays NULL. The code under test is told the joystick number as a separate
// argument and does not have to look it up.
ALLEGRO_EVENT joystick_event(int type, int stick, int axis, float pos, int button)
{
	ALLEGRO_EVENT e;
	memset(&e, 0, sizeof(e));
	e.type = type;
	e.joystick.stick = stick;
	e.joystick.axis = axis;
	e.joystick.pos = pos;
	e.joystick.button = button;
	return e;
}

ALLEGRO_EVENT mouse_event(int type, int button)
{
	ALLEGRO_EVENT e;
	memset(&e, 0, sizeof(e));
	e.type = type;
	e.mouse.button = (unsigned int)button;
	return e;
}

// What each event means while a binding is being made: the threshold must be
// crossed from the remembered rest position.
TEST_F(Controller, EventsThatBind)
{
	// An event can complete the binding, be passed over, or end the attempt. Escape belongs to the
	// last group, so it cannot itself be bound.
	const int BOUND = QVF_CONTROLLER_EVENT_BOUND, IGNORED = QVF_CONTROLLER_EVENT_IGNORED,
			  CANCEL = QVF_CONTROLLER_EVENT_CANCEL;
	const int AXIS = ALLEGRO_EVENT_JOYSTICK_AXIS;
	// rest is where the axis stood before binding began. From 0.2 to 0.31 the axis crosses +0.3
	// and binds; from -0.5 to -0.9 it was already past the threshold and is ignored, so a trigger
	// or worn stick that rests off centre does not bind by itself. Exactly -0.3 is not enough. In
	// ignored and cancelled rows, the expected 0, 7 and 9 are the values the binding starts with.
	struct Case
	{
		const char *what;
		ALLEGRO_EVENT event;
		int joystick;
		float rest;
		int result, type, flags, button;
	} cases[] = {
		{ "axis pushed from rest below -0.3", joystick_event(AXIS, 1, 0, -0.5f, 0), 2, 0, BOUND,
			QVF_CONTROLLER_BINDING_JOYSTICK_AXIS, QVF_CONTROLLER_FLAG_NEGATIVE, 9 },
		{ "axis pushed from rest above +0.3", joystick_event(AXIS, 1, 0, 0.31f, 0), 2, 0.2f, BOUND,
			QVF_CONTROLLER_BINDING_JOYSTICK_AXIS, QVF_CONTROLLER_FLAG_POSITIVE, 9 },
		{ "axis resting beyond the threshold", joystick_event(AXIS, 1, 0, -0.9f, 0), 2, -0.5f, IGNORED, 0, 7, 9 },
		{ "the other way from a resting push", joystick_event(AXIS, 1, 0, 0.9f, 0), 2, -0.5f, BOUND,
			QVF_CONTROLLER_BINDING_JOYSTICK_AXIS, QVF_CONTROLLER_FLAG_POSITIVE, 9 },
		{ "axis not pushed far enough", joystick_event(AXIS, 1, 0, -0.3f, 0), 2, 0, IGNORED, 0, 7, 9 },
		{ "axis of an unknown joystick", joystick_event(AXIS, 1, 0, -0.5f, 0), -1, 0, IGNORED, 0, 7, 9 },
		{ "axis of a stick out of range", joystick_event(AXIS, 16, 0, -0.5f, 0), 2, 0, IGNORED, 0, 7, 9 },
		{ "joystick button", joystick_event(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, 0, 0, 0, 4), 2, 0, BOUND,
			QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON, 7, 4 },
		{ "button of an unknown joystick", joystick_event(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, 0, 0, 0, 4), -1, 0,
			IGNORED, 0, 7, 9 },
		{ "joystick button released", joystick_event(ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, 0, 0, 0, 4), 2, 0, IGNORED, 0, 7,
			9 },
		{ "key", key_event(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_A), -1, 0, BOUND, QVF_CONTROLLER_BINDING_KEY, 7,
			ALLEGRO_KEY_A },
		{ "key released", key_event(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_A), -1, 0, IGNORED, 0, 7, 9 },
		{ "typed character", key_event(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_A), -1, 0, IGNORED, 0, 7, 9 },
		{ "Escape", key_event(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ESCAPE), -1, 0, CANCEL, 0, 7, 9 },
		{ "mouse button", mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1), -1, 0, BOUND,
			QVF_CONTROLLER_BINDING_MOUSE_BUTTON, 7, 1 },
		{ "mouse button released", mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 1), -1, 0, IGNORED, 0, 7, 9 },
		{ "mouse moved", mouse_event(ALLEGRO_EVENT_MOUSE_AXES, 0), -1, 0, IGNORED, 0, 7, 9 },
		{ "window closed", key_event(ALLEGRO_EVENT_DISPLAY_CLOSE, 0), -1, 0, CANCEL, 0, 7, 9 },
		{ "timer", key_event(ALLEGRO_EVENT_TIMER, 0), -1, 0, IGNORED, 0, 7, 9 },
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		// Filled with recognisable values that no event here carries, so any field that is touched
		// without need shows up.
		QVF_CONTROLLER_BINDING b = axis(5, 3, 2, 7, -2, 0.5f, 3);
		b.type = 0;
		b.button = 9;
		b.sub_type = 42;
		ALLEGRO_JOYSTICK_STATE rest;
		memset(&rest, 0, sizeof(rest));
		rest.stick[1].axis[0] = c.rest;
		// With no known joystick there is no rest state either, so NULL must be accepted together
		// with -1.
		EXPECT_EQ(qvf_controller_event_binding(&c.event, c.joystick, c.joystick >= 0 ? &rest : NULL, &b), c.result);
		EXPECT_EQ(b.type, c.type);
		EXPECT_EQ(b.flags, c.flags);
		EXPECT_EQ(b.button, c.button);
		// What the event does not name stays.
		EXPECT_EQ(b.sub_type, 42);
		EXPECT_EQ(b.min, -2);
		EXPECT_EQ(b.mid, 0.5f);
		EXPECT_EQ(b.max, 3);
		// Only joystick events bring a joystick number. A key or mouse binding keeps the old 5,
		// which has no meaning for those types.
		if(c.result == BOUND && c.type != QVF_CONTROLLER_BINDING_KEY && c.type != QVF_CONTROLLER_BINDING_MOUSE_BUTTON)
			EXPECT_EQ(b.joystick, c.joystick);
		else
			EXPECT_EQ(b.joystick, 5);
		if(c.type == QVF_CONTROLLER_BINDING_JOYSTICK_AXIS)
		{
			EXPECT_EQ(b.stick, 1);
			EXPECT_EQ(b.axis, 0);
		}
	}
}

// Fixes the names and number formats of the stored settings. The type and flag numbers go into the
// player's file as they are, so renumbering those constants would change the meaning of bindings
// already saved.
TEST_F(Controller, SettingsKeys)
{
	controller->binding[0] = of_type(QVF_CONTROLLER_BINDING_KEY, ALLEGRO_KEY_SPACE);
	controller->binding[0].sub_type = 4;
	controller->binding[1] = axis(1, 2, 1, QVF_CONTROLLER_FLAG_NEGATIVE | QVF_CONTROLLER_FLAG_INVERT, -0.9f, 0.05f, 1);
	controller->binding[2] = of_type(QVF_CONTROLLER_BINDING_MOUSE_BUTTON, 3, 1);
	qvf_write_controller_config(config, "Pad", controller);

	// A controller without a device name writes an empty text, and the reader turns that back into
	// no name.
	EXPECT_STREQ(value("Device Name"), "");
	EXPECT_STREQ(value("Binding 0 Type"), "0");
	EXPECT_STREQ(value("Binding 0 SubType"), "4");
	EXPECT_STREQ(value("Binding 0 Joystick"), "0");
	EXPECT_STREQ(value("Binding 0 Button"), "75");
	EXPECT_STREQ(value("Binding 0 Stick"), "0");
	EXPECT_STREQ(value("Binding 0 Axis"), "0");
	EXPECT_STREQ(value("Binding 0 Flags"), "0");
	EXPECT_EQ(value("Binding 0 Min"), nullptr) << "only axis bindings have a calibration";
	EXPECT_STREQ(value("Binding 1 Type"), "2");
	EXPECT_STREQ(value("Binding 1 Joystick"), "1");
	EXPECT_STREQ(value("Binding 1 Stick"), "2");
	EXPECT_STREQ(value("Binding 1 Axis"), "1");
	// Flags are stored as one combined number, here negative and inverted together.
	EXPECT_STREQ(value("Binding 1 Flags"), "9");
	// Floats are written with six decimals, so a calibration value with more digits comes back
	// rounded.
	EXPECT_STREQ(value("Binding 1 Min"), "-0.900000");
	EXPECT_STREQ(value("Binding 1 Mid"), "0.050000");
	EXPECT_STREQ(value("Binding 1 Max"), "1.000000");
	EXPECT_STREQ(value("Binding 2 Type"), "3");
	EXPECT_STREQ(value("Binding 2 Button"), "3");
	EXPECT_EQ(value("Binding 3 Type"), nullptr) << "only the controller's own bindings";

	// The key order: the device name first, then each binding's keys in turn.
	ALLEGRO_CONFIG_ENTRY *entry = NULL;
	const char *key = al_get_first_config_entry(config, "Pad", &entry);
	std::string order;
	// Eight keys are the device name and the seven of a key binding, so the walk stops just before
	// the second binding.
	for(int i = 0; key && i < 8; i++, key = al_get_next_config_entry(&entry))
		order += std::string(key) + ";";
	EXPECT_EQ(order,
		"Device Name;Binding 0 Type;Binding 0 SubType;Binding 0 Joystick;Binding 0 Button;"
		"Binding 0 Stick;Binding 0 Axis;Binding 0 Flags;");

	// A heap copy and not a literal, since the name belongs to the controller. Writing to the same
	// section again replaces the earlier value.
	controller->device_name = strdup("Pad X");
	qvf_write_controller_config(config, "Pad", controller);
	EXPECT_STREQ(value("Device Name"), "Pad X");
}

// Written, saved to a file, loaded as on the next start and read back.
TEST_F(Controller, BindingsComeBackFromTheSavedFile)
{
	controller->binding[0] = of_type(QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON, 6, 1);
	controller->binding[0].sub_type = -3;
	// These calibration values are exact both in binary and in six decimals, so the byte
	// comparison below is not upset by rounding.
	controller->binding[1] = axis(1, 0, 1, QVF_CONTROLLER_FLAG_POSITIVE | QVF_CONTROLLER_FLAG_RAW, -0.75f, 0, 0.5f);
	controller->binding[2] = of_type(QVF_CONTROLLER_BINDING_KEY, ALLEGRO_KEY_ENTER);
	controller->device_name = strdup("Gamepad One");
	qvf_write_controller_config(config, "Player 1", controller);
	const std::string path = make_temp_file();
	ASSERT_FALSE(path.empty());
	ASSERT_TRUE(qvf_save_config_file_atomically(config, path.c_str()));
	ALLEGRO_CONFIG *loaded = al_load_config_file(path.c_str());
	// Removed before the check, so the file is gone even when loading failed. Allegro has read it
	// completely by now.
	unlink(path.c_str());
	ASSERT_NE(loaded, nullptr);

	QVF_CONTROLLER *back = qvf_create_controller(3);
	EXPECT_EQ(qvf_read_controller_config(loaded, "Player 1", back), 1);
	// Destroyed before the name is looked at: a name that still pointed into the config would be
	// dangling here.
	al_destroy_config(loaded);
	// The name is the controller's own copy, alive after the settings are gone.
	ASSERT_NE(back->device_name, nullptr);
	EXPECT_STREQ(back->device_name, "Gamepad One");
	// Compares whole structs, so every field must come back, including those the binding's type
	// does not use.
	EXPECT_EQ(memcmp(back->binding, controller->binding, 3 * sizeof(QVF_CONTROLLER_BINDING)), 0);

	// An empty name is none.
	qvf_write_controller_config(config, "Keys", back);
	// The controller still holds the name from the first read, so the NULL below shows that
	// reading also drops an old name.
	al_set_config_value(config, "Keys", "Device Name", "");
	EXPECT_EQ(qvf_read_controller_config(config, "Keys", back), 1);
	EXPECT_EQ(back->device_name, nullptr);
	qvf_destroy_controller(back);
}

TEST_F(Controller, MissingKeyStopsTheReader)
{
	QVF_CONTROLLER *stored = qvf_create_controller(3);
	for(int i = 0; i < 3; i++)
		stored->binding[i] = of_type(QVF_CONTROLLER_BINDING_KEY, ALLEGRO_KEY_A + i);
	qvf_write_controller_config(config, "Pad", stored);
	qvf_destroy_controller(stored);
	// Flags is the last key of a binding without calibration, so everything before it is present
	// and only the end is missing.
	al_remove_config_key(config, "Pad", "Binding 2 Flags");
	EXPECT_EQ(qvf_read_controller_config(config, "Pad", controller), 0);
	// Bindings are stored one at a time while reading. A failed read therefore leaves the earlier
	// ones already replaced, and only the one with the missing key keeps its old content.
	EXPECT_EQ(controller->binding[0].button, ALLEGRO_KEY_A);
	EXPECT_EQ(controller->binding[1].button, ALLEGRO_KEY_B);
	EXPECT_EQ(controller->binding[2].button, 0) << "the incomplete binding is left alone";

	// An axis binding needs its calibration.
	QVF_CONTROLLER *one = qvf_create_controller(1);
	one->binding[0] = axis(0, 0, 0, QVF_CONTROLLER_FLAG_NEGATIVE);
	qvf_write_controller_config(config, "Axis", one);
	// Key and button bindings have no such keys and read without them; for an axis, each of the
	// three is required.
	al_remove_config_key(config, "Axis", "Binding 0 Max");
	EXPECT_EQ(qvf_read_controller_config(config, "Axis", controller), 0);
	EXPECT_EQ(qvf_read_controller_config(config, "No such section", one), 0);
	qvf_destroy_controller(one);
}

// Values from the settings that would index past an input table are refused
// like missing ones.
TEST_F(Controller, OutOfRangeSettingsAreRefused)
{
	// Most rows lie one step outside a limit. The number with twenty digits must be refused and
	// not wrap to a small valid axis, and "nan" and "inf" must not get into the position
	// arithmetic.
	struct Case
	{
		const char *key, *value;
	} cases[] = {
		{ "Binding 0 Type", "4" },
		{ "Binding 0 Type", "-1" },
		{ "Binding 0 Joystick", "16" },
		{ "Binding 0 Joystick", "-1" },
		{ "Binding 0 Stick", "16" },
		{ "Binding 0 Axis", "3" },
		{ "Binding 0 Axis", "99999999999999999999" },
		{ "Binding 0 Min", "nan" },
		{ "Binding 0 Max", "inf" },
		{ "Binding 1 Button", "32" },
		{ "Binding 1 Joystick", "20" },
		{ "Binding 2 Button", "227" },
		{ "Binding 2 Button", "-5" },
		{ "Binding 3 Button", "0" },
		{ "Binding 3 Button", "17" },
	};
	QVF_CONTROLLER *stored = qvf_create_controller(4);
	// One binding of each type, so the number in a row's key chooses which type's limits apply.
	// Except for the axis binding, each sits at its highest allowed value.
	stored->binding[0] = axis(1, 2, 1, QVF_CONTROLLER_FLAG_NEGATIVE);
	stored->binding[1] = of_type(QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON, 31, 15);
	stored->binding[2] = of_type(QVF_CONTROLLER_BINDING_KEY, ALLEGRO_KEY_MAX - 1);
	stored->binding[3] = of_type(QVF_CONTROLLER_BINDING_MOUSE_BUTTON, 16);
	qvf_write_controller_config(config, "Pad", stored);
	QVF_CONTROLLER *back = qvf_create_controller(4);
	// Without this check, the refusals below might have a cause other than the value each row puts
	// in.
	ASSERT_EQ(qvf_read_controller_config(config, "Pad", back), 1) << "the limits themselves are fine";
	qvf_destroy_controller(back);
	for(const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.key << " = " << c.value);
		// Writes every key again and so repairs the value spoilt by the previous row.
		qvf_write_controller_config(config, "Pad", stored);
		al_set_config_value(config, "Pad", c.key, c.value);
		// A new controller for each row, because a refused read can leave some bindings changed.
		back = qvf_create_controller(4);
		EXPECT_EQ(qvf_read_controller_config(config, "Pad", back), 0);
		qvf_destroy_controller(back);
	}
	qvf_destroy_controller(stored);

	// A malformed number reads as 0, as the settings' numbers do.
	QVF_CONTROLLER *one = qvf_create_controller(1);
	qvf_write_controller_config(config, "Odd", one);
	// The 0 is then checked like any number. For a key it is in range and accepted, whereas a
	// mouse button of 0 is refused in the rows above.
	al_set_config_value(config, "Odd", "Binding 0 Button", "abc");
	EXPECT_EQ(qvf_read_controller_config(config, "Odd", one), 1);
	EXPECT_EQ(one->binding[0].button, 0);
	qvf_destroy_controller(one);
}

// Two controllers stored with the same device name claim the joysticks of that
// name in the order they are read, whatever their numbers are now.
TEST_F(Controller, JoysticksAreFoundByName)
{
	// The index is the joystick's current number; NULL is a slot without a name and must be
	// skipped. Each match marks its entry as claimed, so repeated calls for "Pad" give 1, then 3,
	// then 4, and then -1 when none is left.
	const char *names[] = { "Other", "Pad", NULL, "Pad", "Pad" };
	bool claimed[5] = { false, false, false, false, false };
	EXPECT_EQ(qvf_match_controller_joystick("Pad", names, 5, claimed), 1);
	EXPECT_EQ(qvf_match_controller_joystick("Pad", names, 5, claimed), 3);
	EXPECT_EQ(qvf_match_controller_joystick("Other", names, 5, claimed), 0);
	EXPECT_EQ(qvf_match_controller_joystick("Pad", names, 4, claimed), -1) << "only the first four are looked at";
	EXPECT_EQ(qvf_match_controller_joystick("Pad", names, 5, claimed), 4);
	EXPECT_EQ(qvf_match_controller_joystick("Pad", names, 5, claimed), -1);
	EXPECT_EQ(qvf_match_controller_joystick("pad", names, 5, claimed), -1);

	// With no joystick of that name the stored numbers stay.
	controller->binding[0] = of_type(QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON, 1, 7);
	controller->binding[1] = of_type(QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON, 2, 7);
	controller->binding[2] = of_type(QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON, 3, 7);
	controller->device_name = strdup("Nowhere Pad");
	qvf_write_controller_config(config, "Pad", controller);
	QVF_CONTROLLER *back = qvf_create_controller(3);
	EXPECT_EQ(qvf_read_controller_config(config, "Pad", back), 1);
	EXPECT_EQ(back->binding[0].joystick, 7);
	EXPECT_EQ(back->binding[2].joystick, 7);
	qvf_destroy_controller(back);
}

TEST_F(Controller, NamesForDisplay)
{
	controller->binding[0] = of_type(QVF_CONTROLLER_BINDING_MOUSE_BUTTON, 1);
	EXPECT_STREQ(qvf_get_controller_name(controller, 0), "Mouse");
	EXPECT_STREQ(qvf_get_controller_binding_name(controller, 0), "Button 1");

	// A joystick binding whose joystick slot is empty.
	controller->binding[1] = axis(9, 0, 0, QVF_CONTROLLER_FLAG_NEGATIVE);
	EXPECT_STREQ(qvf_get_controller_name(controller, 1), "N/A");
	EXPECT_STREQ(qvf_get_controller_binding_name(controller, 1), "N/A");
	controller->binding[1] = of_type(QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON, 0, 40);
	EXPECT_STREQ(qvf_get_controller_name(controller, 1), "N/A");
	EXPECT_STREQ(qvf_get_controller_binding_name(controller, 1), "N/A");

	// An unknown type yields an empty device name but "Unknown" for the input. A binding number
	// out of range is answered in the same way and not used as an index.
	controller->binding[2] = of_type(12, 0);
	EXPECT_STREQ(qvf_get_controller_name(controller, 2), "");
	EXPECT_STREQ(qvf_get_controller_binding_name(controller, 2), "Unknown");
	EXPECT_STREQ(qvf_get_controller_name(controller, 3), "") << "beyond the controller's bindings";
	EXPECT_STREQ(qvf_get_controller_binding_name(controller, -1), "Unknown");

	// Each call overwrites the previous text of its own buffer only.
	const char *device = qvf_get_controller_name(controller, 0);
	const char *input = qvf_get_controller_binding_name(controller, 0);
	qvf_get_controller_name(controller, 2);
	EXPECT_STREQ(device, "");
	EXPECT_STREQ(input, "Button 1");

	controller->binding[0] = of_type(QVF_CONTROLLER_BINDING_KEY, ALLEGRO_KEY_A);
	EXPECT_STREQ(qvf_get_controller_name(controller, 0), "Keyboard");
	// Key names come from the keyboard driver, which may not be available where the tests run. The
	// test then checks the fallback text and ends there.
	if(!al_install_keyboard())
	{
		EXPECT_STREQ(qvf_get_controller_binding_name(controller, 0), "Unknown") << "no keyboard driver to ask";
		return;
	}
	EXPECT_STREQ(qvf_get_controller_binding_name(controller, 0), al_keycode_to_name(ALLEGRO_KEY_A));
	EXPECT_STRNE(qvf_get_controller_binding_name(controller, 0), "Unknown");
	// Leaves the process without a keyboard driver, as the test found it.
	al_uninstall_keyboard();
}

// Uses the monotonic clock, so setting the system time during a test cannot distort a measured
// wait.
double seconds(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

// With nothing pressed the binding gives up after its wait, unchanged.
TEST_F(Controller, BindingGivesUp)
{
	// Both are globals, so they are put back at the end. The checks between are EXPECT and not
	// ASSERT, so a failure still reaches the restoring lines.
	int flags = qvf_flags;
	double timeout = qvf_controller_bind_timeout;
	qvf_flags = 0;
	// Short enough to keep the test quick, yet long enough to tell from returning at once.
	qvf_controller_bind_timeout = 0.2;
	controller->binding[1] = of_type(QVF_CONTROLLER_BINDING_KEY, ALLEGRO_KEY_Q);
	double start = seconds();
	EXPECT_EQ(qvf_bind_controller(controller, 1), 0);
	double waited = seconds() - start;
	// The bounds are loose on purpose: a little below 0.2 for timer granularity, and far above it
	// for a busy machine.
	EXPECT_GE(waited, 0.15);
	EXPECT_LT(waited, 5.0);
	EXPECT_EQ(controller->binding[1].button, ALLEGRO_KEY_Q);
	// With three bindings, the valid numbers are 0 to 2. Anything else gives the same 0 as a wait
	// that ran out.
	EXPECT_EQ(qvf_bind_controller(controller, 3), 0) << "no such binding";
	EXPECT_EQ(qvf_bind_controller(controller, -1), 0);
	EXPECT_EQ(qvf_controller_bind_timeout, 0.2);
	qvf_flags = flags;
	qvf_controller_bind_timeout = timeout;
}

} // namespace
