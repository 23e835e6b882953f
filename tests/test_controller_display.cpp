// Binding a controller interactively in a real window: the X server delivers a
// key press, a mouse click, Escape or the window manager's close request while
// qvf_bind_controller waits. Events are sent to this test's own window, so
// tests running beside it on the same X server do not disturb it.
#include <gtest/gtest.h>
#include "qvf/controller.h"
#include "qvf/qvf.h"
#include "support/e2e_xdotool.h"
#include "support/skip.h"
#include "support/x11_window.h"
#include <allegro5/allegro_x.h>
#include <limits.h>
#include <stdlib.h>
#include <time.h>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

double seconds(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

class BindingWindow : public ::testing::Test
{
  protected:
	QVF_CONTROLLER *controller = NULL;
	unsigned long window = 0;
	int old_flags = 0;

	void SetUp() override
	{
		if(!getenv("DISPLAY") || !*getenv("DISPLAY"))
			SKIP_TEST() << "needs an X display";
		if(!e2e_have_tool("xdotool"))
			SKIP_TEST() << "needs xdotool";
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_install_keyboard());
		ASSERT_TRUE(al_install_mouse());
		al_set_new_display_flags(ALLEGRO_WINDOWED);
		// Out of the way of the program windows other tests click into.
		al_set_new_window_position(1040, 840);
		qvf_display = al_create_display(200, 150);
		al_set_new_window_position(INT_MAX, INT_MAX);
		ASSERT_NE(qvf_display, nullptr);
		window = al_get_x_window_id(qvf_display);
		old_flags = qvf_flags;
		qvf_controller_bind_timeout = 10.0;
		controller = qvf_create_controller(2);
		ASSERT_NE(controller, nullptr);
		controller->binding[0].type = QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON;
		controller->binding[0].button = 3;
		e2e_sleep(0.3); // the window is mapped
	}
	void TearDown() override
	{
		qvf_destroy_controller(controller);
		qvf_flags = old_flags;
		if(qvf_display)
			al_destroy_display(qvf_display);
		qvf_display = NULL;
	}

	// Binds `binding` from the devices `flags` while another thread plays
	// `act`, a short while after the binding began and again every short
	// while until the binding has returned: one of them comes while it
	// waits, however late the binding begins to wait.
	int bind_while(std::function<void()> act, int binding, int flags)
	{
		qvf_flags = flags;
		std::atomic<bool> returned(false);
		std::thread player(
			[&]
			{
				for(e2e_sleep(0.4); !returned; e2e_sleep(0.4))
					act();
			});
		int result = qvf_bind_controller(controller, binding);
		returned = true;
		player.join();
		return result;
	}
	// The same with the command `args` played.
	int bind_while(std::vector<std::string> args, int binding = 0, int flags = QVF_FLAG_KEYBOARD)
	{
		return bind_while([args] { e2e_run(args); }, binding, flags);
	}
	std::string id() const { return std::to_string(window); }
};

TEST_F(BindingWindow, KeyPressBindsTheKey)
{
	ASSERT_EQ(bind_while({ "xdotool", "key", "--window", id(), "a" }), 1);
	EXPECT_EQ(controller->binding[0].type, QVF_CONTROLLER_BINDING_KEY);
	EXPECT_EQ(controller->binding[0].button, ALLEGRO_KEY_A);
	EXPECT_STREQ(qvf_get_controller_name(controller, 0), "Keyboard");
	EXPECT_STREQ(qvf_get_controller_binding_name(controller, 0), al_keycode_to_name(ALLEGRO_KEY_A));
	EXPECT_EQ(controller->device_name, nullptr);
}

TEST_F(BindingWindow, ClickBindsTheMouseButton)
{
	ASSERT_EQ(bind_while({ "xdotool", "click", "--window", id(), "1" }, 1, QVF_FLAG_MOUSE), 1);
	EXPECT_EQ(controller->binding[1].type, QVF_CONTROLLER_BINDING_MOUSE_BUTTON);
	EXPECT_EQ(controller->binding[1].button, 1);
	EXPECT_STREQ(qvf_get_controller_name(controller, 1), "Mouse");
	EXPECT_STREQ(qvf_get_controller_binding_name(controller, 1), "Button 1");
}

// Escape and the close button cancel at once and leave the binding as it
// was: the binding returns before its wait has run out, which is all that
// tells a cancel from nothing coming (how soon before is the machine's
// speed's).
TEST_F(BindingWindow, EscapeAndCloseCancel)
{
	double timeout = qvf_controller_bind_timeout;
	double start = seconds();
	EXPECT_EQ(bind_while({ "xdotool", "key", "--window", id(), "Escape" }), 0);
	EXPECT_LT(seconds() - start, timeout) << "cancelled before the wait ran out";
	EXPECT_EQ(controller->binding[0].type, QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON);
	EXPECT_EQ(controller->binding[0].button, 3);

	start = seconds();
	EXPECT_EQ(bind_while([this] { x11_request_close(window); }, 0, QVF_FLAG_KEYBOARD | QVF_FLAG_MOUSE), 0);
	EXPECT_LT(seconds() - start, timeout) << "cancelled before the wait ran out";
	EXPECT_EQ(controller->binding[0].type, QVF_CONTROLLER_BINDING_JOYSTICK_BUTTON);
	EXPECT_EQ(timeout, qvf_controller_bind_timeout);
}

} // namespace
