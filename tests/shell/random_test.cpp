// The game's random sequence is fixed: these first values never change, or every
// recorded replay would play differently.
#include <gtest/gtest.h>

#include "play/random.h"

TEST(Random, SequenceIsPinned) {
    random_seed(0);
    const int16_t after_seed_0[] = {0, 21468, 9988, 22117, 3498, 16927, 16045, 19741};
    // Each call moves the sequence on, so one extra or missing draw shifts every later value.
    for (int16_t v : after_seed_0) EXPECT_EQ(random_next(), v);
    random_seed(1);
    const int16_t after_seed_1[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419};
    for (int16_t v : after_seed_1) EXPECT_EQ(random_next(), v);
    // 0xBEEF is 48879, above 32767, so this also pins a seed with its sixteenth bit set.
    random_seed(0xBEEF);
    const int16_t after_seed_beef[] = {5720, 14404, 28277, 24772, 15578, 5664, 14611, 2267};
    for (int16_t v : after_seed_beef) EXPECT_EQ(random_next(), v);
}

TEST(Random, StaysInRangeAndSeedRestarts) {
    random_seed(65535);
    int16_t first = random_next();
    for (int i = 0; i < 100000; i++) {
        int16_t v = random_next();
        // In an int16_t a result past 32767 would show up as negative; ASSERT stops at the first.
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
    // Reseeding must discard the 100001 draws made so far.
    random_seed(65535);
    EXPECT_EQ(random_next(), first);
}
