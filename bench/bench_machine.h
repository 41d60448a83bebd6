// The headless machine as every benchmark starts it: power-on state, virtual time,
// a fixed start time, the game's states reset. A machine that does not come up
// skips the benchmark with the reason; the run goes on and reports it.
#pragma once
#include <benchmark/benchmark.h>

#include <string>

#include "machine/power_on.h"
#include "play/game_reset.h"

// False (and the benchmark marked as skipped with the error) when the machine
// does not come up; the caller then leaves its timing loop at once.
inline bool start_bench_machine(benchmark::State& state) {
    HostOptions o;
    o.headless = true;
    o.start_time = "2026-01-01T12:00:00";
    std::string error;
    if (!machine_power_on(o, headless_backend(), "zelb_bench", error)) {
        state.SkipWithError(("the machine does not come up: " + error).c_str());
        return false;
    }
    game_reset();
    return true;
}
