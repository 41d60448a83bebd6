// How long the sound takes: one tick of the sound timer with a three-part song and
// an effect running, and the band-limited rendering of one second of beeper audio.
#include <benchmark/benchmark.h>

#include "bench_machine.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hardware/beeper.h"
#include "hardware/clock.h"
#include "host/output/audio_out.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/sound_system.h"

namespace {
std::string write_file(const char* name, const char* text) {
    std::string path = std::string("/tmp/") + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs(text, f);
    std::fclose(f);
    return path;
}

// The headless machine with a busy three-part song looping and a long effect loaded.
bool start_sound(benchmark::State& state, const char* song) {
    if (!start_bench_machine(state)) return false;
    sound_init(6144);
    music_load(write_file("bench.bgm", song).c_str(), 120, 0);
    effects_load(
        write_file("bench.efs", "3000 2500 2000 1500 1000 500 1000 1500 2000 2500 0\n").c_str());
    music_select(1);
    music_start();
    return true;
}

const char* arpeggio = "t150 o5 l16 cegbagfedc<bagfed,o4 l8 ceg>c<bgec,o3 l4 c g e g\n";

void drain_beeper() {
    BeeperEvent ev[256];
    while (beeper_take_events(ev, 256, UINT64_MAX) == 256) {
    }
}

void BM_SoundTimerTick(benchmark::State& state) {
    if (!start_sound(state, arpeggio)) return;
    uint64_t n = 0;
    for (auto _ : state) {
        if (!effects.playing) effect_start(1);
        sound_timer_tick();
        if ((++n & 4095) == 0) drain_beeper();
    }
    state.SetItemsProcessed(state.iterations());
    sound_reset();
}
BENCHMARK(BM_SoundTimerTick);

// One second of audio: the song with effects over it (range 0), a held 5 kHz tone
// (1, the most edges a second), or the lowest note, C in octave 1 (2).
void BM_RenderOneSecond(benchmark::State& state) {
    std::vector<int16_t> out(audio_rate);
    for (auto _ : state) {
        state.PauseTiming();
        if (!start_sound(state, state.range(0) == 0   ? arpeggio
                                : state.range(0) == 1 ? "R\n"
                                                      : "O1C1\n"))
            break;
        if (state.range(0) == 0) {
            for (int i = 0; i < 20; i++) {
                effect_start(1);
                clock_advance(50000000);
            }
        } else {
            if (state.range(0) == 1) {
                music_stop();
                beeper_set_divisor(pit_clock_hz / 5000);
                beeper_set_gate(true);
            }
            clock_advance(1000000000);
        }
        state.ResumeTiming();
        audio_render(out.data(), out.size(), 0);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * audio_rate);
    sound_reset();
}
BENCHMARK(BM_RenderOneSecond)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

long resident_kb() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Hours of music and effects that nobody listens to (no audio device, no --wav), as
// in a long headless run: the resident size after each hour shows that nothing grows.
void BM_MusicNobodyHears(benchmark::State& state) {
    const int hours = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (!start_sound(state, arpeggio)) return;
        music_repeat_on();
        long start = resident_kb(), after_first = 0;
        for (int minute = 0; minute < 60 * hours; minute++) {
            for (int s = 0; s < 60; s++) {
                if (!effects.playing) effect_start(1);
                clock_advance(1000000000);
            }
            if (minute == 59) after_first = resident_kb();
        }
        state.counters["rss_start_kb"] = static_cast<double>(start);
        state.counters["rss_after_1h_kb"] = static_cast<double>(after_first);
        state.counters["rss_end_kb"] = static_cast<double>(resident_kb());
        sound_reset();
    }
}
BENCHMARK(BM_MusicNobodyHears)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
BENCHMARK_MAIN();
