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

int qvf_random(QVF_RNG_STATE *state, int n)
{
	return qvf_rand(state) % n;
}
