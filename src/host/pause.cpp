// The host's pause: its state, its two stderr lines, and the "PAUSED" label drawn in
// the character generator's half-width glyphs over the picture.
#include "pause.h"

#include <algorithm>
#include <cstdio>

#include "hardware/chargen.h"
#include "hardware/graphics_memory.h"
#include "host/input/host_keys.h"
#include "host/input/key_map.h"
#include "trace.h"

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

void draw_label_box(uint32_t* rgb, const std::vector<LabelLine>& lines) {
    constexpr int pad = 8, gap = 4;
    int box_w = 0, box_h = 2 * pad - gap;
    for (const auto& l : lines) {
        box_w = std::max(box_w, static_cast<int>(l.text.size()) * 8 * l.scale);
        box_h += 16 * l.scale + gap;
    }
    box_w = std::min(box_w + 2 * pad, screen_width);
    box_h = std::min(box_h, screen_height);
    const int x0 = (screen_width - box_w) / 2, y0 = (screen_height - box_h) / 2;
    for (int y = 0; y < box_h; y++)
        for (int x = 0; x < box_w; x++) {
            bool border = x == 0 || y == 0 || x == box_w - 1 || y == box_h - 1;
            rgb[(y0 + y) * screen_width + x0 + x] = border ? 0xFFFFFF : 0x000000;
        }
    if (!chargen.loaded) return; // the box alone still says that the picture is held
    int top = y0 + pad;
    for (const auto& l : lines) {
        const int s = l.scale, width = static_cast<int>(l.text.size()) * 8 * s;
        const int left = (screen_width - width) / 2;
        for (size_t i = 0; i < l.text.size(); i++) {
            const uint8_t* glyph = chargen.half[static_cast<uint8_t>(l.text[i])];
            for (int row = 0; row < 16 * s; row++)
                for (int col = 0; col < 8 * s; col++) {
                    int x = left + static_cast<int>(i) * 8 * s + col, y = top + row;
                    if (x <= x0 || x >= x0 + box_w - 1 || y >= y0 + box_h - 1) continue;
                    if (glyph[row / s] & (0x80 >> (col / s))) rgb[y * screen_width + x] = 0xFFFFFF;
                }
        }
        top += 16 * s + gap;
    }
}

std::vector<LabelLine> pause_label_lines() {
    std::vector<LabelLine> lines{{"PAUSED", 2}};
    std::string key = first_pause_input_name(input_map);
    if (!key.empty()) lines.push_back({"press " + key + " to go on", 1});
    return lines;
}

void pause_draw_label(uint32_t* rgb) {
    draw_label_box(rgb, pause_label_lines());
}
