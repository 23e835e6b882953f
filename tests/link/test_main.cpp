// The main of every test program, as gtest's own, but for the status of a run
// whose every test skipped (and none failed): TEST_SKIPPED_STATUS, which ctest
// shows as skipped. A run with a failure exits 1 whatever else skipped, and a
// run that passed with some skipped exits 0.
#include "support/skip.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
	::testing::InitGoogleTest(&argc, argv);
	int failed = RUN_ALL_TESTS();
	const ::testing::UnitTest *tests = ::testing::UnitTest::GetInstance();
	if(!failed && tests->test_to_run_count() > 0 && tests->skipped_test_count() == tests->test_to_run_count())
		return TEST_SKIPPED_STATUS;
	return failed;
}
