// The headless machine as every benchmark starts it: power-on state, virtual time,
// a fixed start time. A machine that does not come up ends the benchmark run.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include "machine/power_on.h"

inline void start_bench_machine() {
    HostOptions o;
    o.headless = true;
    o.start_time = "2026-01-01T12:00:00";
    std::string error;
    if (!machine_power_on(o, headless_backend(), "zelb_bench", error)) {
        std::fprintf(stderr, "benchmark: %s\n", error.c_str());
        std::exit(1);
    }
}
