// frame_ticks and its hooks over the machine clock, and the BIOS flag byte.
#include <gtest/gtest.h>

#include "hardware/clock.h"
#include "machine/keys.h"
#include "test_machine.h"

namespace {

// Holds the frame counter against the machine clock: a fresh machine starts before each test, and
// the counter tests set a count, let time pass and compare it with the syncs gone by. Counting
// needs the hooks installed first. Time passes through clock_advance or through the polling calls
// themselves.
class FrameCounter : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(start_headless_machine()); }
};

TEST_F(FrameCounter, WaitForTwoEndsAtSecondSyncAfterTheStore) {
    ASSERT_EQ(frame_hooks_install(), 0);
    // Store in the middle of frame 5.
    clock_advance(vsync_time_ns(5) + 3000000 - clock_now_ns());
    ASSERT_EQ(machine_clock.vsync_count, 5u);
    frame_ticks_set(0);
    // The empty body still ends because each read moves the clock. Syncs 6 and 7 bring the count
    // to 2, so a store in mid-frame waits less than two whole frames.
    while (frame_ticks_read() < 2) {
    }
    EXPECT_EQ(machine_clock.vsync_count, 7u);
    EXPECT_LT(clock_now_ns() - vsync_time_ns(7), 100000u);
}

TEST_F(FrameCounter, InstallTwiceAndRemoveWithoutInstall) {
    EXPECT_EQ(frame_hooks_remove(), 1);
    EXPECT_EQ(frame_hooks_install(), 0);
    EXPECT_EQ(frame_hooks_install(), 1);
    frame_ticks_set(0);
    clock_advance(vsync_time_ns(10));
    EXPECT_EQ(frame_ticks_read(), 10); // counted once a sync, not twice
    EXPECT_EQ(frame_hooks_remove(), 0);
    EXPECT_EQ(frame_hooks_remove(), 1);
    clock_advance(vsync_time_ns(5));
    EXPECT_EQ(frame_ticks_read(), 10); // no hook, no counting
}

TEST_F(FrameCounter, CountsWhileTheKeyboardIsCalled) {
    frame_hooks_install();
    frame_ticks_set(0);
    uint64_t end = vsync_time_ns(20);
    while (clock_now_ns() < end) key_waiting();
    EXPECT_EQ(frame_ticks_read(), 20);
}

TEST_F(FrameCounter, WrapsAt65536) {
    frame_hooks_install();
    frame_ticks_set(65535);
    uint64_t next = vsync_time_ns(machine_clock.vsync_count + 1);
    clock_advance(next - clock_now_ns());
    EXPECT_EQ(frame_ticks_read(), 0);
}

TEST_F(FrameCounter, BiosFlagRoundTrip) {
    // 0x20 and 0xFF have the bit set already, so a restore that merely cleared it would fail
    // there.
    for (uint8_t before : {0x00, 0x20, 0xDF, 0xFF, 0x41}) {
        bios_flag_byte_set_for_test(before);
        bios_flag_set();
        EXPECT_EQ(bios_flag_byte(), before | 0x20);
        bios_flag_restore();
        EXPECT_EQ(bios_flag_byte(), before);
    }
}

} // namespace
