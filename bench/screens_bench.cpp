// How long one frame of the opening's zoom takes to draw: plane 0 of the canvas
// cleared and the 13 shapes filled, which must fit well inside two display frames.
#include <benchmark/benchmark.h>

#include "display/charger.h"
#include "display/display_state.h"
#include "display/graphics.h"
#include "hardware/graphics_memory.h"
#include "screens/opening.h"

namespace {
void BM_OpeningZoomFrame(benchmark::State& state) {
    graphics_memory_reset();
    display_reset();
    draw_to_page(1);
    const auto z = static_cast<int16_t>(state.range(0));
    for (auto _ : state) {
        draw_shrinking_frame(z);
        benchmark::ClobberMemory();
    }
    charger_off();
}
// The first zoom fills most of the canvas, the last draws the emblem small.
BENCHMARK(BM_OpeningZoomFrame)->Arg(opening_first_zoom)->Arg(16)->Arg(opening_last_zoom);

void BM_OpeningFinalEmblem(benchmark::State& state) {
    graphics_memory_reset();
    display_reset();
    for (auto _ : state) {
        draw_final_emblem();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OpeningFinalEmblem);
} // namespace

BENCHMARK_MAIN();
