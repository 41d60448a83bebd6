// A live key pressed and let go faster than the game looks (within one frame, or
// between two looks of a game that reads its keys once a step) is held down for the
// game until it has looked; the recording takes the release where the game saw it, so
// the replay of such a run gives the game the same key table frame by frame.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "hardware/clock.h"
#include "hardware/keyboard.h"
#include "hardware/scan_codes.h"
#include "host/host.h"
#include "host/input/host_keys.h"
#include "test_machine.h"

namespace {

// The window's input: the game's key events by the frame they are polled at, handed
// up as the window does, by the place of the host key that gives them today.
std::map<uint64_t, std::vector<InputEvent>> window_input;
uint16_t host_place_of(uint8_t scan) {
    for (size_t i = 0; i < host_key_count; i++)
        if (host_keys[i].scan == scan) return static_cast<uint16_t>(host_keys[i].sdl_scancode);
    return 0;
}
void window_poll(std::vector<DeviceEvent>& out) {
    auto it = window_input.find(machine_clock.vsync_count);
    if (it == window_input.end()) return;
    for (const auto& e : it->second)
        out.push_back(
            {DeviceEventKind::key, host_place_of(e.scan), e.kind == InputKind::key_down, false, 0});
}

InputEvent down(uint64_t frame, uint8_t scan) {
    return {frame, InputKind::key_down, scan, 0, 0};
}
InputEvent up(uint64_t frame, uint8_t scan) {
    return {frame, InputKind::key_up, scan, 0, 0};
}

bool table_shows(uint8_t scan) {
    return keyboard.key_table[scan >> 3] >> (scan & 7) & 1;
}

// What the game saw, frame by frame up to the last one: the Y bit of the table, and
// the frames at which the game's own look (every look_every frames, 0: never) found Y.
struct Seen {
    std::vector<bool> table;
    std::vector<uint64_t> found;
    bool operator==(const Seen& o) const { return table == o.table && found == o.found; }
};

Seen run_frames(uint64_t last, int look_every) {
    Seen seen;
    for (uint64_t f = 1; f <= last; f++) {
        clock_advance(vsync_time_ns(f) - clock_now_ns());
        seen.table.push_back(table_shows(key::y));
        if (look_every > 0 && f % look_every == 0 && key_held(key::y)) seen.found.push_back(f);
    }
    return seen;
}

struct TapCase {
    const char* name;
    std::vector<InputEvent> input;
    int look_every;
    std::vector<uint64_t> found; // the frames the game's look found Y
    std::vector<uint64_t> shown; // the frames the table showed Y
};

void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<uint64_t> frames(uint64_t from, uint64_t to) {
    std::vector<uint64_t> v;
    for (uint64_t f = from; f <= to; f++) v.push_back(f);
    return v;
}

const TapCase tap_cases[] = {
    {"a tap within one frame, looked at every frame",
     {down(10, key::y), up(10, key::y)},
     1,
     {10},
     {10}},
    {"a tap within one frame, looked at every third frame (a game step)",
     {down(10, key::y), up(10, key::y)},
     3,
     {12},
     frames(10, 12)},
    {"a tap within one frame, looked at every eighth frame (/D8)",
     {down(10, key::y), up(10, key::y)},
     8,
     {16},
     frames(10, 16)},
    {"a tap of two frames between two looks",
     {down(10, key::y), up(12, key::y)},
     6,
     {12},
     frames(10, 12)},
    {"never looked at: down for 8 frames from its press at most",
     {down(10, key::y), up(10, key::y)},
     0,
     {},
     frames(10, 17)},
    {"held 9 frames unread (a wait that reads the buffer): let go at once",
     {down(10, key::y), up(19, key::y)},
     0,
     {},
     frames(10, 18)},
    {"held and looked at: let go at once",
     {down(10, key::y), up(14, key::y)},
     1,
     frames(10, 13),
     frames(10, 13)},
    {"pressed again before its release reached the game: held through",
     {down(10, key::y), up(10, key::y), down(11, key::y), up(18, key::y)},
     4,
     {12, 16},
     frames(10, 17)},
};

class QuickTaps : public testing::TestWithParam<TapCase> {
  protected:
    void TearDown() override {
        window_input.clear();
        ASSERT_TRUE(start_headless_machine());
    }
};

TEST_P(QuickTaps, ReachTheGameAndReplayExactly) {
    const TapCase& c = GetParam();
    window_input.clear();
    for (const auto& e : c.input) window_input[e.frame].push_back(e);
    const std::string replay = testing::TempDir() + "quick_taps.replay";
    HostOptions o;
    o.record_file = replay;
    o.start_time = "2026-01-01T12:00:00";
    HostBackend window = headless_backend();
    window.poll_events = window_poll;
    std::string error;
    ASSERT_TRUE(machine_power_on(o, window, "zelb", error)) << error;
    ASSERT_TRUE(host_begin_recording({}, error)) << error;
    const Seen live = run_frames(30, c.look_every);
    ASSERT_TRUE(run_end_finish());
    EXPECT_EQ(live.found, c.found);
    std::vector<uint64_t> shown;
    for (size_t i = 0; i < live.table.size(); i++)
        if (live.table[i]) shown.push_back(i + 1);
    EXPECT_EQ(shown, c.shown);
    // The replay, headless, gives the game the same table at every frame.
    window_input.clear();
    HostOptions r;
    r.replay_file = replay;
    ASSERT_TRUE(machine_power_on(r, headless_backend(), "zelb", error)) << error;
    EXPECT_TRUE(run_frames(30, c.look_every) == live) << read_whole_file(replay);
}

INSTANTIATE_TEST_SUITE_P(Taps, QuickTaps, testing::ValuesIn(tap_cases),
                         [](const testing::TestParamInfo<TapCase>& info) {
                             return "case_" + std::to_string(info.index);
                         });

// Scripts and replays say at which frame a key goes up, and it goes up there.
TEST(QuickTaps, AScriptsReleaseIsNeverHeld) {
    const std::string script = write_temp_file("tap.txt", "at 10\npress Y\nrelease Y\nwait 20\n");
    HostOptions o;
    o.input_file = script;
    ASSERT_TRUE(start_headless_machine(o));
    const Seen seen = run_frames(20, 3);
    EXPECT_TRUE(seen.found.empty());
    for (bool b : seen.table) EXPECT_FALSE(b);
    ASSERT_TRUE(start_headless_machine());
}

} // namespace
