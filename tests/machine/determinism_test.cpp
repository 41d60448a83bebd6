// A run is a pure function of its input: the same script twice, and the replay the
// first run recorded, give the same key tables, key buffers and frame_ticks at
// every frame.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "hardware/clock.h"
#include "machine/keys.h"
#include "machine/waits.h"
#include "test_machine.h"

namespace {

// Something like a menu: steps of two frames, keys taken now and then, the input
// record read, a wait on the retrace bit every so often.
void workload() {
    frame_hooks_install();
    if (joystick_detect() == 1) game.joystick_in_use = 1;
    for (int step = 0; step < 200; step++) {
        frame_ticks_set(0);
        if (step % 7 == 0 && key_waiting()) read_key();
        if (game.joystick_in_use) read_input(input_state);
        while (frame_ticks_read() < 2) {
        }
        if (step % 40 == 39) wait_frames(5);
    }
    frame_hooks_remove();
}

std::string run(HostOptions o) {
    o.trace_file = testing::TempDir() + "trace.txt";
    EXPECT_TRUE(start_headless_machine(o));
    if (!o.record_file.empty()) {
        std::string error;
        EXPECT_TRUE(host_begin_recording({"/D2", "/J"}, error)) << error;
    }
    workload();
    run_end_finish();
    return read_whole_file(o.trace_file);
}

TEST(Determinism, ScriptTwiceAndItsReplayAgree) {
    std::string script = testing::TempDir() + "script.txt";
    std::ofstream(script) << "controller\n"
                             "wait 5\ntap RETURN\nwait 3\ntype hello\n"
                             "press CTRL\ntap KP_PLUS 4\nrelease CTRL\n"
                             "joy left a\nwait 6\njoy none\n"
                             "press Z\nwait 60\nrelease Z\n" // held long enough to repeat
                             "at 300\ntap ESC\n";
    std::string replay = testing::TempDir() + "run.replay";
    HostOptions first;
    first.input_file = script;
    first.record_file = replay;
    std::string a = run(first);
    HostOptions second;
    second.input_file = script;
    std::string b = run(second);
    HostOptions third;
    third.replay_file = replay;
    std::string c = run(third);

    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    // The traces carry the input: keys in the buffer, held keys, joystick lines.
    EXPECT_NE(a.find("1C:0D"), std::string::npos);
    EXPECT_NE(a.find("joy=14"), std::string::npos);
    EXPECT_NE(a.find("29:7A,29:7A"), std::string::npos); // auto-repeat of Z
    EXPECT_GT(std::count(a.begin(), a.end(), '\n'), 400);

    ReplayHeader h;
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(load_replay(replay, h, events, error)) << error;
    EXPECT_EQ(h.game_args, (std::vector<std::string>{"/D2", "/J"}));
    EXPECT_EQ(h.start_time, "2026-01-01T12:00:00");
    EXPECT_TRUE(h.controller);
}

} // namespace
