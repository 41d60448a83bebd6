// The game's random generator: a 32-bit linear congruential generator (multiplier
// 1103515245, increment 12345) giving bits 16..30 of its state, values 0..32767.
#include "random.h"

namespace {
uint32_t random_state = 1;
}

void random_seed(uint16_t seed) {
    random_state = seed;
}

int16_t random_next() {
    random_state = random_state * 1103515245u + 12345u;
    return static_cast<int16_t>(random_state >> 16 & 0x7FFF);
}

int16_t random_below(int16_t n) {
    return static_cast<int16_t>(random_next() % n);
}
