// Skipping a test that cannot run here (no X display, no xdotool, no audio),
// naming what it needs: `SKIP_TEST() << "needs xdotool";` in place of
// GTEST_SKIP(). Where the test command has installed everything the tests
// need, it sets SKIMTILE_NO_SKIPS, and such a test fails instead, so that a
// run never passes on tests that did not run.
#ifndef TESTS_SUPPORT_SKIP_H
#define TESTS_SUPPORT_SKIP_H

#include <gtest/gtest.h>
#include <stdlib.h>

// The exit status of a test program whose every test skipped; ctest shows it
// as skipped instead of passed.
#define TEST_SKIPPED_STATUS 77

inline bool test_skips_fail(void)
{
	const char *flag = getenv("SKIMTILE_NO_SKIPS");
	return flag && *flag && *flag != '0';
}

// As GTEST_SKIP(), or as FAIL() when skips fail.
#define SKIP_TEST()                                                                                                    \
	return ::testing::internal::AssertHelper(                                                                          \
			   test_skips_fail() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip,        \
			   __FILE__, __LINE__,                                                                                     \
			   test_skips_fail() ? "Cannot run, and every test must (SKIMTILE_NO_SKIPS)" : "Skipped") =                \
			   ::testing::Message()

#endif
