// How long the display's drawing takes: one chapter step's bodies (17 sprites
// erased from page 1 and drawn again), page copies, boxes and cell text; and what a
// window's present costs to find and compose the picture's changed bands.
#include <benchmark/benchmark.h>

#include "bench_machine.h"

#include "display/display_state.h"
#include "display/graphic_text.h"
#include "display/graphics.h"
#include "display/patterns.h"
#include "hardware/graphics_memory.h"
#include "host/output/picture_changes.h"
#include "host/output/screenshot.h"

#include <vector>

namespace {
bool start_display(benchmark::State& state) {
    if (!start_bench_machine(state)) return false;
    graphics_on();
    register_builtin_patterns();
    draw_to_page(1);
    for (int16_t y = 0; y < 400; y += 16) fill_box(0, y, 639, y + 7, y / 16 % 16);
    copy_page(1, 0);
    return true;
}

// The ball and 16 objects of mixed sizes, each erased at its old place and drawn
// one pixel further on, as a game step does.
void BM_ChapterStepBodies(benchmark::State& state) {
    if (!start_display(state)) return;
    struct Body {
        int16_t x, y, pattern;
    } bodies[17];
    for (int i = 0; i < 17; i++)
        bodies[i] = {int16_t(20 + 35 * i), int16_t(40 + 19 * i), int16_t(i == 0 ? 0 : 3 + i % 4)};
    for (auto _ : state) {
        for (auto& b : bodies) {
            restore_background(b.x, b.y, pattern_handles[b.pattern]);
            b.x = b.x >= 580 ? 20 : b.x + 1;
            draw_pattern(b.x, b.y, pattern_handles[b.pattern]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 17);
}
BENCHMARK(BM_ChapterStepBodies);

void BM_CopyPage(benchmark::State& state) {
    if (!start_display(state)) return;
    display.no_free_memory = state.range(0) != 0; // 1: the row-by-row path
    for (auto _ : state) {
        copy_page(1, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 4 * plane_bytes);
}
BENCHMARK(BM_CopyPage)->Arg(0)->Arg(1);

void BM_FillScreen(benchmark::State& state) {
    if (!start_display(state)) return;
    int colour = 0;
    for (auto _ : state) {
        fill_box(0, 0, 639, 399, ++colour & 15);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillScreen);

// Narrow boxes as the field's squares are drawn: an 8x8 square with its 6x6 and 4x4
// insides, across a row of the field, at every offset within a word.
void BM_FieldSquares(benchmark::State& state) {
    if (!start_display(state)) return;
    for (auto _ : state) {
        for (int16_t x = 0; x < 632; x += 9) {
            fill_box(x, 100, x + 7, 107, 3);
            fill_box(x + 1, 101, x + 6, 106, 4);
            fill_box(x + 2, 102, x + 5, 105, 5);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FieldSquares);

void BM_DiagonalLines(benchmark::State& state) {
    if (!start_display(state)) return;
    for (auto _ : state) {
        draw_line(0, 0, 639, 399, 7);
        draw_line(0, 399, 639, 0, 5);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DiagonalLines);

// A 40-cell status line in the dithered transparent mode (the font is blank here:
// the cost does not depend on the glyphs).
void BM_StatusLineText(benchmark::State& state) {
    if (!start_display(state)) return;
    alloc_font(1);
    set_text_colours(15, 2, 2);
    for (auto _ : state) {
        draw_text_16(0, 24, "SCORE 0012340 BALLS 03 CHAPTER 12 TIME 9");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StatusLineText);

// The title's shimmering prompt, drawn once a frame while the title waits.
void BM_TitlePrompt(benchmark::State& state) {
    if (!start_display(state)) return;
    alloc_font(1);
    for (auto _ : state) {
        set_text_colours(7, 5, 2);
        draw_text_16(13, 22, "<HIT ANY KEY>");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TitlePrompt);

// A bonus line of large text (twice the glyph size, dithered), as a cleared chapter
// shows several; the glyphs are made up, every other dot set.
void BM_ScaledText(benchmark::State& state) {
    if (!start_display(state)) return;
    alloc_font(1);
    for (size_t i = 0; i < display.font_slots[0].wide.size(); i++)
        display.font_slots[0].wide[i] = i % 2 ? 0xAA : 0x55;
    set_text_colours(4, 4, 2);
    for (auto _ : state) {
        draw_text_scaled(16, 288, 2, "YOUR BALL EXTENDED!");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScaledText);
// A present's look at a picture: nothing changed (Arg 0), one sprite moved in one
// band (1), the palette entry of colour 0 changed (2: the background between the
// boxes, half the rows composed again) or of colour 13 (3: one band's boxes, 8 rows).
void BM_PresentChangedBands(benchmark::State& state) {
    if (!start_display(state)) return;
    show_page(0);
    std::vector<uint32_t> picture(screen_width * screen_height);
    PictureWatch watch;
    PictureChanges changes;
    picture_changes(watch, changes);
    compose_changed_bands(picture.data(), changes);
    int16_t x = 100;
    int bands = 0, rows = 0;
    for (auto _ : state) {
        if (state.range(0) == 1) {
            restore_background(x, 100, pattern_handles[pattern_small]);
            x = x >= 580 ? 100 : x + 1;
            draw_pattern(x, 100, pattern_handles[pattern_small]);
        } else if (state.range(0) >= 2) {
            set_palette_entry(state.range(0) == 2 ? 0 : 13, x & 15, 3, 4);
            x++;
        }
        picture_changes(watch, changes);
        compose_changed_bands(picture.data(), changes);
        bands += changes.count;
        for (bool r : changes.row) rows += r;
        benchmark::ClobberMemory();
    }
    state.counters["bands"] = benchmark::Counter(bands, benchmark::Counter::kAvgIterations);
    state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PresentChangedBands)->Arg(0)->Arg(1)->Arg(2)->Arg(3);
} // namespace

BENCHMARK_MAIN();
