// wait_frames on the retrace bit and ask_yes_no on held keys and the joystick.
#include <gtest/gtest.h>

#include <fstream>

#include "hardware/clock.h"
#include "machine/waits.h"
#include "test_machine.h"

namespace {

void run_to_frame(uint64_t k) {
    clock_advance(vsync_time_ns(k) + 5000000 - clock_now_ns());
}

TEST(WaitFrames, CountsSyncs) {
    ASSERT_TRUE(start_headless_machine());
    run_to_frame(3); // mid-frame: the first rising edge is the next sync
    wait_frames(4);
    EXPECT_EQ(machine_clock.vsync_count, 7u);
    EXPECT_TRUE(display_in_retrace());
    uint64_t before = clock_now_ns();
    wait_frames(0);
    wait_frames(-3);
    EXPECT_LT(clock_now_ns() - before, 10000u);
}

TEST(WaitFrames, StartedInsideTheRetraceWaitsForTheNextEdge) {
    ASSERT_TRUE(start_headless_machine());
    clock_advance(vsync_time_ns(2) + 100000); // just after sync 2, bit set
    ASSERT_TRUE(display_in_retrace());
    wait_frames(1);
    EXPECT_EQ(machine_clock.vsync_count, 3u);
}

TEST(WaitFrames, KeyEndsItButAnEarlierKeyDoesNot) {
    HostOptions o;
    o.input_file = write_temp_file("w.txt", "at 2\ntap X\nat 20\ntap Z\n");
    ASSERT_TRUE(start_headless_machine(o));
    run_to_frame(5); // X waits in the buffer now
    wait_frames(50); // emptied first, then ends at Z
    EXPECT_EQ(machine_clock.vsync_count, 20u);
    EXPECT_EQ(read_key(), 0x29);
    wait_frames(3); // nothing typed: the whole wait
    EXPECT_EQ(machine_clock.vsync_count, 23u);
}

TEST(AskYesNo, AnswersFromHeldKeysAndJoystick) {
    struct Case {
        const char* script;
        uint16_t joystick_in_use;
        uint16_t answer;
        uint64_t frame; // by which frame it answers
    };
    const Case cases[] = {
        {"press Y\n", 0, 1, 1},
        {"press N\n", 0, 0, 1},
        {"press ESC\n", 0, 0, 1},
        {"press Y\npress N\n", 0, 1, 1}, // Y is asked first
        {"at 9\npress N\n", 0, 0, 9},
        {"controller\nat 4\njoy a\n", 1, 1, 4},
        {"controller\nat 4\njoy b\n", 1, 0, 4},
        {"controller\nat 4\njoy a\nat 6\npress N\n", 0, 0, 6}, // joystick not in use
        {"press RETURN\n", 1, 0, 1},                // RETURN is button b of the input record
        {"press RETURN\nat 5\npress Y\n", 0, 1, 5}, // and nothing without it
    };
    for (const auto& c : cases) {
        HostOptions o;
        o.input_file = write_temp_file("yn.txt", c.script);
        ASSERT_TRUE(start_headless_machine(o));
        game.joystick_in_use = c.joystick_in_use;
        if (c.joystick_in_use) joystick_detect();
        run_to_frame(1);
        EXPECT_EQ(ask_yes_no(), c.answer) << c.script;
        EXPECT_EQ(machine_clock.vsync_count, c.frame) << c.script;
    }
}

} // namespace
