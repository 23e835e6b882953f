// The game's whole start-up and shut-down in this process, on the generated
// data tree and a real display: what start-up leaves ready for the title.
#include <gtest/gtest.h>
#include <allegro5/allegro.h>
#include <stdlib.h>
#include <string.h>

#include "menu.h"
#include "qvf/qvf.h"
#include "skimtile.h"
#include "support/files.h"
#include "support/skip.h"

// Audio start-up leaves Allegro's voice thread to the system libraries, which
// the leak suppressions name; the slow unwinder sees those libraries in the
// allocating stack (the fast one stops at Allegro's thread helper).
extern "C" const char *__asan_default_options(void)
{
	return "fast_unwind_on_malloc=0";
}

TEST(EntryStartup, TheTitleNoticeKeepsTheCopyrightSign)
{
	if(!getenv("DISPLAY"))
		SKIP_TEST() << "needs an X display";
	ASSERT_FALSE(use_temp_home().empty());
	char name[] = "skimtile";
	char *argv[] = { name, NULL };
	ASSERT_TRUE(sk_initialize(1, argv));
	// The Latin-1 notice, turned into UTF-8: the sign is the two bytes C2 A9.
	EXPECT_STREQ(sk_copyright_message, "Copyright \xC2\xA9 2026 qvsoft");
	EXPECT_EQ(sk_state, SK_STATE_TITLE);
	EXPECT_NE(sk_menu[SK_MENU_MAIN], nullptr);
	sk_exit();
	qvf_finish();
}
