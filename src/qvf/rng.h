// The framework's linear congruential generator; each user keeps its own state.
#ifndef QVF_RNG_H
#define QVF_RNG_H

typedef unsigned int QVF_RNG_STATE;

void qvf_srand(QVF_RNG_STATE *state, unsigned seed);
int qvf_rand(QVF_RNG_STATE *state);
int qvf_random(QVF_RNG_STATE *state, int n);

#endif
