// The framework's random number generator.
#include <gtest/gtest.h>
#include "qvf/rng.h"

namespace
{

TEST(Random, KnownSequences)
{
	// Each row holds a seed, the first five results and the state after them. A result is the
	// upper 16 bits of the state: 2727824503 / 65536 is 41623 and a fraction, the last value for
	// seed 0.
	struct
	{
		unsigned seed;
		int values[5];
		unsigned final_state;
	} cases[] = {
		{ 0, { 38, 7719, 54006, 2437, 41623 }, 2727824503u },
		{ 1, { 41, 51235, 6334, 59268, 51937 }, 3403800452u },
		{ 12345, { 40352, 19164, 58563, 22125, 38596 }, 2529458780u },
		{ 0xFFFFFFFFu, { 35, 29739, 36142, 11141, 31308 }, 2051848554u },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "seed " << c.seed);
		QVF_RNG_STATE state;
		qvf_srand(&state, c.seed);
		EXPECT_EQ(state, c.seed);
		for(int v : c.values)
			EXPECT_EQ(qvf_rand(&state), v);
		EXPECT_EQ(state, c.final_state);
	}
}

TEST(Random, FirstStepFromZero)
{
	QVF_RNG_STATE state;
	qvf_srand(&state, 0);
	EXPECT_EQ(qvf_rand(&state), 38);
	EXPECT_EQ(state, 2531011u);
}

TEST(Random, StatesAreIndependent)
{
	QVF_RNG_STATE a, b;
	qvf_srand(&a, 7);
	qvf_srand(&b, 7);
	// The first generator takes two steps before the second takes one. If they shared anything,
	// the second would not repeat this first value.
	int first = qvf_rand(&a);
	qvf_rand(&a);
	EXPECT_EQ(qvf_rand(&b), first);
}

TEST(Random, RangesStayInBounds)
{
	QVF_RNG_STATE state;
	qvf_srand(&state, 99);
	for(int i = 0; i < 10000; i++)
	{
		// With a count of 1 the only value in range is 0.
		EXPECT_EQ(qvf_random(&state, 1), 0);
		int r = qvf_random(&state, 7);
		ASSERT_GE(r, 0);
		ASSERT_LT(r, 7);
		double d = qvf_drand(&state);
		ASSERT_GE(d, 0.0);
		ASSERT_LT(d, 1.0);
		double x = qvf_drandom(&state, 3.5);
		ASSERT_GE(x, 0.0);
		ASSERT_LT(x, 3.5);
	}
	// A count that is not positive gives 0 instead of dividing by zero.
	EXPECT_EQ(qvf_random(&state, 0), 0);
	EXPECT_EQ(qvf_random(&state, -3), 0);
}

TEST(Random, DrandCombinesThreeSteps)
{
	QVF_RNG_STATE state;
	qvf_srand(&state, 0);
	// Steps 38, 7719, 54006: ((38 / 65536 + 7719) / 65536 + 54006) / 65536.
	EXPECT_DOUBLE_EQ(qvf_drand(&state), ((38 / 65536.0 + 7719) / 65536.0 + 54006) / 65536.0);
	// This is the fourth value for seed 0, so the call before it used exactly three steps.
	EXPECT_EQ(qvf_rand(&state), 2437);
	qvf_srand(&state, 0);
	// The constant is the fraction from the expression above, scaled here by 2.
	EXPECT_DOUBLE_EQ(qvf_drandom(&state, 2.0), 2.0 * 0.8240679593292484);
}

} // namespace
