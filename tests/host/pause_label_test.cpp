// The pause label: a small box with "PAUSED" in the middle of the window's picture,
// and nothing else of the picture changed.
#include <gtest/gtest.h>

#include "hardware/chargen.h"
#include "hardware/graphics_memory.h"
#include "host/pause.h"
#include "test_machine.h"

namespace {

TEST(PauseLabel, ABoxWithTheWordInTheMiddleAndTheRestUntouched) {
    ASSERT_TRUE(start_headless_machine());
    std::string error; // the label is drawn in the character generator's glyphs
    ASSERT_TRUE(chargen_load(game_dir() + "/" + chargen_file_name, error)) << error;
    const uint32_t blue = 0x0000FF;
    std::vector<uint32_t> rgb(screen_width * screen_height, blue);
    pause_draw_label(rgb.data());
    int left = screen_width, right = -1, top = screen_height, bottom = -1;
    size_t white = 0;
    for (int y = 0; y < screen_height; y++)
        for (int x = 0; x < screen_width; x++) {
            uint32_t p = rgb[y * screen_width + x];
            if (p == blue) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            white += p == 0xFFFFFF;
        }
    // Small and centred: 112 x 48 dots in the middle of the 640 x 400.
    EXPECT_EQ(right - left + 1, 112);
    EXPECT_EQ(bottom - top + 1, 48);
    EXPECT_EQ(left + right + 1, screen_width);
    EXPECT_EQ(top + bottom + 1, screen_height);
    // Every dot inside is the box's black or the letters' white, and the letters are
    // the glyphs of P, A, U, S, E, D twice their size.
    size_t border = 2 * 112 + 2 * 46, letters = 0;
    for (char c : std::string("PAUSED"))
        for (int row = 0; row < 16; row++)
            letters += 4 * static_cast<size_t>(
                               __builtin_popcount(chargen.half[static_cast<uint8_t>(c)][row]));
    EXPECT_GT(letters, 200u);
    EXPECT_EQ(white, border + letters);
}

} // namespace
