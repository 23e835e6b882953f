// The framework's linear congruential generator (multiplier 214013, increment
// 2531011, modulo 2^32); each user keeps its own state, no global generator exists.
#ifndef QVF_RNG_H
#define QVF_RNG_H

typedef unsigned int QVF_RNG_STATE;

void qvf_srand(QVF_RNG_STATE *state, unsigned seed);
// 0 to 65535: the upper 16 bits of the next state.
int qvf_rand(QVF_RNG_STATE *state);
// 0 to n - 1.
// Offered to programs built on qvf; the game itself does not call it.
int qvf_random(QVF_RNG_STATE *state, int n);
// [0, 1) from three steps.
double qvf_drand(QVF_RNG_STATE *state);
// [0, x).
// Offered to programs built on qvf; the game itself does not call it.
double qvf_drandom(QVF_RNG_STATE *state, double x);

#endif
