// The framework's linear congruential generator.
#include "qvf/rng.h"

void qvf_srand(QVF_RNG_STATE *state, unsigned seed)
{
	*state = seed;
}

int qvf_rand(QVF_RNG_STATE *state)
{
	*state = *state * 214013u + 2531011u;
	return (int)(*state >> 16);
}

// A count that is not positive has no valid result; it gives 0 instead of a
// division by zero.
int qvf_random(QVF_RNG_STATE *state, int n)
{
	int r = qvf_rand(state);

	if(n <= 0)
		return 0;
	return r % n;
}

double qvf_drand(QVF_RNG_STATE *state)
{
	double result;

	do
	{
		double r1 = qvf_rand(state);
		double r2 = qvf_rand(state);
		double r3 = qvf_rand(state);
		result = ((r1 / 65536.0 + r2) / 65536.0 + r3) / 65536.0;
	} while(result >= 1.0);
	return result;
}

double qvf_drandom(QVF_RNG_STATE *state, double x)
{
	return qvf_drand(state) * x;
}
