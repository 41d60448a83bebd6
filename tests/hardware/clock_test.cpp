// The machine clock: sync and timer instants worked out by hand, both sources in
// time order, the retrace bit, the spin on a third read and the window's pacing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hardware/clock.h"
#include "machine/power_on.h"

namespace {

std::vector<std::pair<char, uint64_t>> delivered; // 'v' sync or 't' timer, at machine ns

void on_vsync() {
    delivered.push_back({'v', clock_now_ns()});
}
void on_timer() {
    delivered.push_back({'t', clock_now_ns()});
}

void start(const HostBackend& backend = headless_backend()) {
    HostOptions o;
    o.headless = true;
    o.start_time = "2026-01-01T12:00:00";
    std::string error;
    ASSERT_TRUE(machine_power_on(o, backend, "zelb", error)) << error;
    delivered.clear();
}

TEST(MachineClock, SyncInstantsAt5642Centihertz) {
    // 1e11 / 5642 ns, truncated; 5642 syncs are exactly 100 s.
    EXPECT_EQ(vsync_time_ns(1), 17724211u);
    EXPECT_EQ(vsync_time_ns(2), 35448422u);
    EXPECT_EQ(vsync_time_ns(5642), 100000000000u);
    EXPECT_EQ(vsync_time_ns(uint64_t{5642} * 1000000), 100000000000000000u); // no overflow
}

TEST(MachineClock, TimerAndSyncsInTimeOrder) {
    start();
    machine_clock.vsync_handler = on_vsync;
    sound_timer_set(2458, on_timer); // 2458 clocks of 2.4576 MHz: 1000162.76 ns
    clock_advance(1000000000);
    size_t syncs = 0, ticks = 0;
    for (size_t i = 0; i < delivered.size(); i++) {
        if (i > 0) {
            EXPECT_LE(delivered[i - 1].second, delivered[i].second) << i;
        }
        (delivered[i].first == 'v' ? syncs : ticks)++;
    }
    EXPECT_EQ(syncs, 56u);  // 56.42 syncs a second
    EXPECT_EQ(ticks, 999u); // the 1000th is due at 1.000162 s
    ASSERT_GE(delivered.size(), 19u);
    // The first ticks at k x 2458 / 2457600 s, truncated to ns; sync 1 after tick 17.
    EXPECT_EQ(delivered[0], (std::pair<char, uint64_t>{'t', 1000162}));
    EXPECT_EQ(delivered[1], (std::pair<char, uint64_t>{'t', 2000325}));
    EXPECT_EQ(delivered[2], (std::pair<char, uint64_t>{'t', 3000488}));
    EXPECT_EQ(delivered[17], (std::pair<char, uint64_t>{'v', 17724211}));
    EXPECT_EQ(clock_now_ns(), 1000000000u);
}

// A tick that reloads its own counter, as the sound timer does every tick.
void reloading_tick() {
    delivered.push_back({'t', clock_now_ns()});
    sound_timer_set(2458, reloading_tick);
}

TEST(MachineClock, ReloadInsideTheTickKeepsThePeriod) {
    start();
    sound_timer_set(2458, reloading_tick);
    clock_advance(10000000);
    ASSERT_EQ(delivered.size(), 9u);
    for (size_t i = 1; i < delivered.size(); i++)
        EXPECT_EQ(delivered[i].second - delivered[i - 1].second, 1000162u) << i;
    // Loaded by the main program half-way through a period: the new count starts now.
    uint64_t at = clock_now_ns();
    sound_timer_set(4916, on_timer);
    delivered.clear();
    clock_advance(5000000);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].second, at + 2000325);
    sound_timer_stop();
    delivered.clear();
    clock_advance(5000000);
    EXPECT_TRUE(delivered.empty());
}

TEST(MachineClock, RetraceBitFollowsTheSync) {
    start();
    EXPECT_FALSE(display_in_retrace()); // before the first sync
    clock_advance(vsync_time_ns(1) - 1);
    EXPECT_FALSE(display_in_retrace());
    clock_advance(1);
    EXPECT_TRUE(display_in_retrace());
    clock_advance(1611000 - 1); // 40 blank lines of 24.83 kHz
    EXPECT_TRUE(display_in_retrace());
    clock_advance(1);
    EXPECT_FALSE(display_in_retrace());
    clock_advance(vsync_time_ns(2) - clock_now_ns());
    EXPECT_TRUE(display_in_retrace());
}

TEST(MachineClock, ThirdReadWithNothingBetweenWaitsForTheNextChange) {
    start();
    clock_advance(vsync_time_ns(1) + 1000); // inside the retrace
    uint64_t t = clock_now_ns();
    clock_poll(Poll::retrace);
    clock_poll(Poll::retrace);
    EXPECT_EQ(clock_now_ns(), t + 500); // two reads cost 250 ns each
    clock_poll(Poll::retrace);
    EXPECT_EQ(clock_now_ns(), vsync_time_ns(1) + 1611000); // the bit's fall, no interrupt
    clock_poll(Poll::key_buffer);
    clock_poll(Poll::key_buffer);
    clock_poll(Poll::key_buffer);
    EXPECT_EQ(clock_now_ns(), vsync_time_ns(2)); // the next sync
    // A write between the reads is something a loop may wait on: no jump.
    t = clock_now_ns();
    for (int i = 0; i < 10; i++) {
        clock_poll(Poll::frame_ticks);
        clock_note_activity();
    }
    EXPECT_EQ(clock_now_ns(), t + 2500);
    // Two sources read in turn: each is read twice before the third read waits.
    t = clock_now_ns();
    for (int i = 0; i < 2; i++) {
        clock_poll(Poll::retrace);
        clock_poll(Poll::key_buffer);
    }
    EXPECT_EQ(clock_now_ns(), t + 1000);
    clock_poll(Poll::retrace);
    EXPECT_EQ(clock_now_ns(), vsync_time_ns(2) + 1611000);
}

TEST(MachineClock, ManyDifferentReadsAreNoSpin) {
    // A game step tests many keys and flags once or twice each: none of that waits.
    start();
    clock_advance(vsync_time_ns(1) + 2000000);
    uint64_t t = clock_now_ns();
    int reads = 0;
    for (int pass = 0; pass < 2; pass++) {
        for (uint32_t scan = 0; scan < 128; scan++, reads++) clock_poll(Poll::key_table, scan);
        for (Poll p : {Poll::frame_ticks, Poll::retrace, Poll::key_buffer, Poll::sound_flags,
                       Poll::joystick, Poll::other}) {
            clock_poll(p);
            reads++;
        }
    }
    EXPECT_EQ(clock_now_ns(), t + 250u * reads);
    clock_poll(Poll::key_table, 77); // the third read of one of them waits
    EXPECT_EQ(clock_now_ns(), vsync_time_ns(2));
}

// A window backend whose real clock is ours: each look at it costs 20 ns.
uint64_t fake_real = 0;
void fake_sleep_until(uint64_t t, uint64_t) {
    if (t > fake_real) fake_real = t;
}
std::vector<std::pair<uint64_t, uint64_t>> real_at_sync; // (sync time, real time)
void note_real_at_sync() {
    real_at_sync.push_back({clock_now_ns(), fake_real});
}

TEST(MachineClock, WindowNeverDeliversASyncBeforeItsRealTime) {
    HostBackend live{};
    live.name = "test";
    live.real_time_paced = true;
    live.sleep_until_ns = fake_sleep_until;
    fake_real = 0;
    start(live);
    machine_clock.vsync_handler = note_real_at_sync;
    real_at_sync.clear();
    // Busy with writes between its reads, so the loop never spins.
    while (machine_clock.vsync_count < 3) {
        clock_poll(Poll::key_table, 5);
        clock_note_activity();
    }
    ASSERT_EQ(real_at_sync.size(), 3u);
    for (const auto& [sync, real] : real_at_sync) EXPECT_GE(real, sync);
    start(); // back to the headless machine for the other tests
}

std::vector<std::pair<uint64_t, uint64_t>> asked; // (earliest, due) of each sleep
void note_sleep(uint64_t earliest, uint64_t due) {
    asked.push_back({earliest, due});
    fake_sleep_until(earliest, due);
}

// The window is told each event's own time besides the earliest real time it may
// come at, so that its lateness is measured against the event and not the lead: a
// sync never comes early, a sound tick up to 10 ms early.
TEST(MachineClock, WindowSleepsNameEachEventsOwnTime) {
    HostBackend live{};
    live.name = "test";
    live.real_time_paced = true;
    live.sleep_until_ns = note_sleep;
    fake_real = 0;
    start(live);
    sound_timer_set(2458, reloading_tick);
    asked.clear();
    delivered.clear();
    clock_advance(vsync_time_ns(1) + 5000000);
    size_t syncs = 0, ticks = 0;
    for (const auto& [earliest, due] : asked) {
        bool sync = due == vsync_time_ns(1);
        bool tick = false;
        for (const auto& [kind, at] : delivered) tick = tick || (kind == 't' && at == due);
        EXPECT_TRUE(sync || tick || due == clock_now_ns()) << due;
        if (sync) {
            syncs++;
            EXPECT_EQ(earliest, due);
        } else if (tick) {
            ticks++;
            EXPECT_EQ(earliest, due > 10000000 ? due - 10000000 : due) << due;
        }
    }
    EXPECT_EQ(syncs, 1u);
    EXPECT_EQ(ticks, delivered.size());
    EXPECT_GT(ticks, 15u);
    sound_timer_stop();
    start();
}

} // namespace
