// Helpers of the opening and title tests: readers of plane dots, the game's own
// data files and running machine time on to a chosen frame.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "display/display_state.h"
#include "display/graphics.h"
#include "hardware/clock.h"
#include "hardware/graphics_memory.h"
#include "test_machine.h"

// Dot (x, y) of one plane of a page.
inline bool plane_dot(int page, int plane, int x, int y) {
    return graphics_memory.planes[page][plane][y * row_bytes + x / 8] >> (7 - x % 8) & 1;
}

// The set dots of a plane row as "a..b c..d", empty when none is set.
inline std::string row_spans(int page, int plane, int y) {
    std::string out;
    for (int x = 0; x < screen_width; x++) {
        if (!plane_dot(page, plane, x, y)) continue;
        int end = x;
        while (end + 1 < screen_width && plane_dot(page, plane, end + 1, y)) end++;
        if (!out.empty()) out += ' ';
        out += std::to_string(x) + ".." + std::to_string(end);
        x = end;
    }
    return out;
}

// Runs machine time on to just after vertical sync k.
inline void run_to_frame(uint64_t k) {
    clock_advance(vsync_time_ns(k) + 5000000 - clock_now_ns());
}

inline std::string game_file(const char* name) {
    return game_dir() + "/" + name;
}
