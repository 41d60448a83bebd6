// Shared set-up for the display tests: the headless machine, a fresh display state
// with graphics on, and small helpers to paint and compare pages.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "display/display_state.h"
#include "display/graphics.h"
#include "hardware/graphics_memory.h"
#include "test_machine.h"

class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(start_headless_machine());
        graphics_on();
    }
};

// Every pixel of a page in one colour.
inline void paint_page(int page, int colour) {
    for (int p = 0; p < 4; p++)
        std::memset(graphics_memory.planes[page][p], colour >> p & 1 ? 0xFF : 0x00, plane_bytes);
}

// Random bytes in every plane of a page.
inline void scramble_page(int page, unsigned seed) {
    std::mt19937 random(seed);
    for (int p = 0; p < 4; p++)
        for (auto& b : graphics_memory.planes[page][p]) b = random() & 0xFF;
}

// The first pixel of the page whose colour differs from expect(x, y), as a message;
// empty when the whole page agrees.
inline std::string page_mismatch(int page, const std::function<int(int, int)>& expect) {
    for (int y = 0; y < screen_height; y++)
        for (int x = 0; x < screen_width; x++) {
            int want = expect(x, y), got = page_pixel(page, x, y);
            if (want != got)
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       std::to_string(got) + ", expected " + std::to_string(want);
        }
    return "";
}

inline bool pages_equal() {
    return std::memcmp(graphics_memory.planes[0], graphics_memory.planes[1],
                       sizeof graphics_memory.planes[0]) == 0;
}
