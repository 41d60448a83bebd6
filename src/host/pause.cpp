// The host's pause: its state, its two stderr lines, and the "PAUSED" label drawn in
// the character generator's half-width glyphs, twice their size, over the picture.
#include "pause.h"

#include <cstdio>

#include "hardware/chargen.h"
#include "hardware/graphics_memory.h"
#include "run_session.h"

PauseState pause_state;

void pause_reset() {
    pause_state = PauseState{};
}

void pause_begin(uint64_t frame, uint64_t real_now_ns, const char* why) {
    if (pause_state.paused) return;
    pause_state.paused = true;
    pause_state.frame = frame;
    pause_state.since_real_ns = real_now_ns;
    trace_flush(); // the trace file ends at the frame held, for as long as the pause lasts
    std::fprintf(stderr, "zelb: paused at frame %llu (%s)\n",
                 static_cast<unsigned long long>(frame), why);
}

uint64_t pause_end(uint64_t frame, uint64_t real_now_ns) {
    if (!pause_state.paused) return 0;
    pause_state.paused = false;
    uint64_t span =
        real_now_ns > pause_state.since_real_ns ? real_now_ns - pause_state.since_real_ns : 0;
    std::fprintf(stderr, "zelb: resumed at frame %llu after %.1f s\n",
                 static_cast<unsigned long long>(frame), static_cast<double>(span) / 1e9);
    return span;
}

void pause_draw_label(uint32_t* rgb) {
    const char text[] = "PAUSED";
    constexpr int chars = sizeof text - 1;
    constexpr int scale = 2, pad = 8;
    constexpr int box_w = chars * 8 * scale + 2 * pad, box_h = 16 * scale + 2 * pad;
    constexpr int x0 = (screen_width - box_w) / 2, y0 = (screen_height - box_h) / 2;
    for (int y = 0; y < box_h; y++)
        for (int x = 0; x < box_w; x++) {
            bool border = x == 0 || y == 0 || x == box_w - 1 || y == box_h - 1;
            rgb[(y0 + y) * screen_width + x0 + x] = border ? 0xFFFFFF : 0x000000;
        }
    if (!chargen.loaded) return; // the box alone still says that the picture is held
    for (int i = 0; i < chars; i++) {
        const uint8_t* glyph = chargen.half[static_cast<uint8_t>(text[i])];
        for (int row = 0; row < 16 * scale; row++)
            for (int col = 0; col < 8 * scale; col++)
                if (glyph[row / scale] & (0x80 >> (col / scale)))
                    rgb[(y0 + pad + row) * screen_width + x0 + pad + i * 8 * scale + col] =
                        0xFFFFFF;
    }
}
