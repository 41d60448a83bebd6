// How fast the headless machine runs: machine seconds of a frame-waiting loop per
// real second, without and with the 1 kHz sound timer ticking (a handler that counts,
// and the game's own, whose ticks a waiting loop passes over when they only count).
#include <benchmark/benchmark.h>

#include "bench_machine.h"

#include "hardware/clock.h"
#include "machine/frame_counter.h"
#include "machine/game_state.h"
#include "machine/waits.h"
#include "sound/sound_system.h"

namespace {

bool start_machine(benchmark::State& state) {
    if (!start_bench_machine(state)) return false;
    frame_hooks_install();
    return true;
}

uint64_t timer_ticks = 0;
void count_tick() {
    timer_ticks++;
}

// Runs body once per iteration and counts the machine seconds it took per real second.
template <typename Body> void count_machine_seconds(benchmark::State& state, Body body) {
    uint64_t machine_ns = 0;
    for (auto _ : state) {
        uint64_t start = clock_now_ns();
        body(start);
        machine_ns += clock_now_ns() - start;
    }
    state.counters["machine_s_per_s"] =
        benchmark::Counter(static_cast<double>(machine_ns) / 1e9, benchmark::Counter::kIsRate);
}

// One machine second of game steps of three frames each.
void frame_wait_loop(benchmark::State& state, bool sound_timer) {
    if (!start_machine(state)) return;
    if (sound_timer) sound_timer_set(2458, count_tick);
    count_machine_seconds(state, [](uint64_t start) {
        while (clock_now_ns() - start < 1000000000u) {
            frame_ticks_set(0);
            while (frame_ticks_read() < 3) {
            }
        }
    });
}

void BM_FrameWaits(benchmark::State& state) {
    frame_wait_loop(state, false);
}
void BM_FrameWaitsWithSoundTimer(benchmark::State& state) {
    frame_wait_loop(state, true);
}

// wait_frames polls the retrace bit and the key buffer together.
void BM_WaitFrames(benchmark::State& state) {
    if (!start_machine(state)) return;
    sound_timer_set(2458, count_tick);
    count_machine_seconds(state, [](uint64_t) { wait_frames(56); });
}

// The same with the game's own sound timer ticking (no music, no effect: every tick
// only counts): the waits of the game's screens and steps.
void BM_WaitFramesWithSoundTicks(benchmark::State& state) {
    if (!start_machine(state)) return;
    sound_init(6144);
    count_machine_seconds(state, [](uint64_t) { wait_frames(56); });
}

// A game step's wait: the frame counter set to 0 and waited for up to 3.
void BM_FrameTicksWaitWithSoundTicks(benchmark::State& state) {
    if (!start_machine(state)) return;
    sound_init(6144);
    count_machine_seconds(state, [](uint64_t start) {
        while (clock_now_ns() - start < 1000000000u) {
            frame_ticks_set(0);
            frame_ticks_wait(3);
        }
    });
}

} // namespace

BENCHMARK(BM_FrameWaits);
BENCHMARK(BM_WaitFramesWithSoundTicks);
BENCHMARK(BM_FrameTicksWaitWithSoundTicks);
BENCHMARK(BM_FrameWaitsWithSoundTimer);
BENCHMARK(BM_WaitFrames);
BENCHMARK_MAIN();
