#include "support/program_test.h"

#include <allegro5/allegro.h>
#include <stdlib.h>

#include "profile.h"
#include "support/e2e_xdotool.h"
#include "support/files.h"
#include "support/program.h"

const char *const PROGRAM_TEST_BINARY = SKIMTILE_BINARY_DIR "/skimtile";
const char *const PROGRAM_TEST_SUPPRESSIONS = SKIMTILE_SOURCE_DIR "/tests/lsan.supp";

bool write_unlocked_guest(const std::string &data_folder)
{
	std::string make = "mkdir -p '" + data_folder + "'";
	if(system(make.c_str()) != 0)
		return false;
	SK_PROFILES *table = sk_create_profiles();
	if(!table)
		return false;
	table->profile[0].flags |= SK_PROFILE_FLAG_UNLOCKED;
	bool saved = sk_save_profiles(table, (data_folder + "/profiles.dat").c_str());
	sk_destroy_profiles(table);
	return saved;
}

void ProgramTest::SetUp()
{
	if(!e2e_have_tool("Xvfb"))
		GTEST_SKIP() << "needs Xvfb";
	if(!e2e_have_tool("xdotool"))
		GTEST_SKIP() << "needs xdotool";
	allegro_before = al_is_system_installed();
	ASSERT_TRUE(private_display_start(&x_server)) << "no X server of our own came up";
	home = make_test_home(PROGRAM_TEST_SUPPRESSIONS);
	ASSERT_FALSE(home.empty());
}

void ProgramTest::TearDown()
{
	// A program still running is killed, before its X server goes.
	if(pid > 0)
		wait_program(pid, 0.0);
	pid = -1;
	// Allegro started on the test's own server reads from it on a thread of
	// its own, which would end the test process when the server goes.
	if(x_server.pid > 0 && !allegro_before && al_is_system_installed())
		al_uninstall_system();
	private_display_stop(&x_server);
	if(!home.empty())
		remove_tree(home);
	home.clear();
}
