// Window utilities on a real display: the window icon and attaching a native menu.
#include <gtest/gtest.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_x.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include "qvf/menu.h"
#include "qvf/qvf.h"
#include "qvf/windows.h"
#include "support/files.h"
#include "support/skip.h"

namespace
{

// Sets a window icon on a real X display and reads it back through xprop. The suite shares one 320
// by 240 window in the global qvf_display, while each test works inside a fresh temporary folder,
// so relative paths such as "data" resolve there. The icon setter is called first with no picture
// on disk, then again once a 24 by 24 one has been saved.
class WindowUtilities : public ::testing::Test
{
  protected:
	std::string folder;
	char saved_cwd[4096];

	static void SetUpTestSuite()
	{
		ASSERT_TRUE(al_init());
		ASSERT_TRUE(al_init_image_addon());
		al_set_new_display_flags(ALLEGRO_WINDOWED);
		qvf_display = al_create_display(320, 240);
		ASSERT_NE(qvf_display, nullptr);
	}
	static void TearDownTestSuite()
	{
		if(qvf_display)
			al_destroy_display(qvf_display);
		qvf_display = NULL;
	}
	void SetUp() override
	{
		folder = make_temp_dir();
		ASSERT_FALSE(folder.empty());
		ASSERT_NE(getcwd(saved_cwd, sizeof(saved_cwd)), nullptr);
		ASSERT_EQ(chdir(folder.c_str()), 0);
	}
	void TearDown() override
	{
		// Step out of the folder before deleting it; otherwise the process would be left in a
		// removed directory and the next getcwd would fail.
		ASSERT_EQ(chdir(saved_cwd), 0);
		std::string command = "rm -rf '" + folder + "'";
		ASSERT_EQ(system(command.c_str()), 0);
	}
	// The icon as the window manager sees it, when xprop is at hand.
	static std::string icon_property()
	{
		char command[128];
		// The size comes at the start of the property, so 60 bytes hold it without reading all the
		// pixels. If xprop fails, the text is empty.
		snprintf(command, sizeof(command), "xprop -id %lu _NET_WM_ICON 2>/dev/null | head -c 60",
			(unsigned long)al_get_x_window_id(qvf_display));
		FILE *p = popen(command, "r");
		std::string text;
		if(!p)
			return text;
		int c;
		while((c = fgetc(p)) != EOF)
			text += (char)c;
		pclose(p);
		return text;
	}
};

TEST_F(WindowUtilities, IconComesFromTheDataTree)
{
	// No picture: nothing happens.
	qvf_set_windows_icon("allegro_icon");

	ASSERT_EQ(mkdir("data", 0755), 0);
	ASSERT_EQ(mkdir("data/graphics", 0755), 0);
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	ALLEGRO_BITMAP *picture = al_create_bitmap(24, 24);
	ASSERT_NE(picture, nullptr);
	ALLEGRO_STATE state;
	// Restoring the old target before the picture is destroyed keeps later drawing off a freed
	// bitmap.
	al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
	al_set_target_bitmap(picture);
	al_clear_to_color(al_map_rgb(40, 160, 90));
	al_restore_state(&state);
	ASSERT_TRUE(al_save_bitmap(QVF_ICON_FILE, picture));
	al_destroy_bitmap(picture);
	al_set_new_bitmap_flags(0);

	qvf_set_windows_icon("allegro_icon");
	if(system("command -v xprop >/dev/null 2>&1") != 0)
		SKIP_TEST() << "xprop is not installed; the icon was set but cannot be read back";
	// xprop shows the size either as "24 x 24" or as the first two numbers.
	auto has_size = [](const std::string &text)
	{ return text.find("24 x 24") != std::string::npos || text.find("24, 24") != std::string::npos; };
	std::string property;
	// The property may show up late, so poll: 100 tries with 0.02 s rests give it at least two
	// seconds.
	for(int i = 0; i < 100 && !has_size(property); i++)
	{
		al_rest(0.02);
		property = icon_property();
	}
	EXPECT_TRUE(has_size(property)) << property;
}

} // namespace
