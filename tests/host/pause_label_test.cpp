// The pause label: a small box in the middle of the window's picture with "PAUSED" and
// the key that goes on, and nothing else of the picture changed.
#include <gtest/gtest.h>

#include "hardware/graphics_memory.h"
#include "host/files/chargen_file.h"
#include "host/input/key_map.h"
#include "host/pause.h"
#include "test_machine.h"

namespace {

size_t lit_dots(const std::string& text, int scale) {
    size_t n = 0;
    for (char c : text)
        for (int row = 0; row < 16; row++)
            n +=
                static_cast<size_t>(scale * scale) *
                static_cast<size_t>(__builtin_popcount(chargen.half[static_cast<uint8_t>(c)][row]));
    return n;
}

TEST(PauseLabel, ABoxWithTheWordAndTheKeyThatGoesOnInTheMiddleAndTheRestUntouched) {
    ASSERT_TRUE(start_headless_machine());
    std::string error; // the label is drawn in the character generator's glyphs
    ASSERT_TRUE(chargen_load(game_dir() + "/" + chargen_file_name, error)) << error;
    input_map = default_input_map();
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
    // Small and centred: "press Pause to go on" (20 glyphs of 8 dots) with 8 dots each
    // side, the word twice the glyphs' size over the line at their size.
    EXPECT_EQ(right - left + 1, 176);
    EXPECT_EQ(bottom - top + 1, 8 + 32 + 4 + 16 + 8);
    EXPECT_EQ(left + right + 1, screen_width);
    EXPECT_EQ(top + bottom + 1, screen_height);
    // Every dot inside is the box's black or the letters' white.
    size_t border = 2 * 176 + 2 * 66;
    size_t letters = lit_dots("PAUSED", 2) + lit_dots("press Pause to go on", 1);
    EXPECT_GT(letters, 300u);
    EXPECT_EQ(white, border + letters);
}

TEST(PauseLabel, NamesThePlayersPauseKeyOrElseTheControllersInput) {
    Settings s;
    std::vector<std::string> messages;
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"P"}, "P"},
        {{"F11", "Pause"}, "Pause"}, // the first in the key table's order
        {{}, "Start"},               // no key pauses: the controller's default

    };
    for (const auto& [keys, name] : cases) {
        s.pause_keys = keys;
        EXPECT_EQ(first_pause_input_name(build_input_map(s, messages)), name);
    }
    s.pause_keys = {};
    s.pause_controller = {};
    EXPECT_EQ(first_pause_input_name(build_input_map(s, messages)), "");
    EXPECT_TRUE(messages.empty()) << messages[0];
}

TEST(PauseLabel, ABoxOfManyLinesStaysInsideThePicture) {
    ASSERT_TRUE(start_headless_machine());
    std::vector<uint32_t> rgb(screen_width * screen_height + 1, 0x0000FF);
    std::vector<LabelLine> lines(40, LabelLine{std::string(100, 'W'), 1});
    draw_label_box(rgb.data(), lines);
    EXPECT_EQ(rgb.back(), 0x0000FFu) << "drawn past the picture's end";
    EXPECT_EQ(rgb[0], 0xFFFFFFu) << "the box fills the picture, border first";
}

} // namespace
