// The game's one pseudo-random generator: values 0..32767 in a fixed sequence that
// depends on nothing but the seed, so that replays never depend on the C library.
#pragma once
#include <cstdint>

void random_seed(uint16_t seed);
int16_t random_next(); // 0..32767
// 0..n-1 for n >= 1 (random_next() % n).
int16_t random_below(int16_t n);
