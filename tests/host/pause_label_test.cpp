// The pause label: a small box with "PAUSED" in the middle of the window's picture,
// and nothing else of the picture changed; the keys help, its box and its lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "hardware/chargen.h"
#include "hardware/graphics_memory.h"
#include "host/input/key_map.h"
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

namespace {

// The keys help names the host keys of the player's map, and changes with it.
TEST(KeysHelp, FollowsThePlayersKeyMap) {
    const InputMap today = default_input_map();
    Settings moved;
    moved.path = "zelb.ini";
    moved.keys.push_back({"UP", {"W"}, 2});
    moved.keys.push_back({"FIRE", {"LCtrl", "KP0"}, 3});
    moved.pause_keys = {"F9"};
    std::vector<std::string> messages;
    const InputMap theirs = build_input_map(moved, messages);
    const struct {
        const InputMap& map;
        std::vector<std::string> rows; // rows the help must hold, each whole
    } cases[] = {
        {today,
         {"Up                Up, KP8", "Down              Down, KP2", "Left              Left, KP4",
          "Right             Right, KP6", "Brake (fire)      Space, KP5",
          "Quit              Q, then yes Y / no N", "Hide the game     Esc, Return, KPEnter",
          "Pause             Pause (and the controller)", "This help         F1",
          "Screenshot        F12", "Fullscreen        Alt+Enter"}},
        {theirs,
         {"Up                W, KP8", "Brake (fire)      KP5, KP0, LCtrl",
          "Pause             F9 (and the controller)"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = keys_help_lines(c.map);
        for (const auto& row : c.rows)
            EXPECT_NE(std::find(lines.begin(), lines.end(), row), lines.end())
                << "'" << row << "' is not among:\n"
                << testing::PrintToString(lines);
        for (const auto& l : lines) EXPECT_LE(l.size(), 76u) << l;
    }
}

// The help is a box in the middle of the picture with its lines in the glyphs, and
// nothing outside the box changed.
TEST(KeysHelp, ABoxInTheMiddleWithItsLines) {
    ASSERT_TRUE(start_headless_machine());
    std::string error;
    ASSERT_TRUE(chargen_load(game_dir() + "/" + chargen_file_name, error)) << error;
    const uint32_t blue = 0x0000FF;
    std::vector<uint32_t> rgb(screen_width * screen_height, blue);
    const InputMap map = default_input_map();
    pause_draw_help(rgb.data(), map);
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
    const std::vector<std::string> lines = keys_help_lines(map);
    size_t widest = 0, letters = 0;
    for (const auto& l : lines) {
        widest = std::max(widest, l.size());
        for (char c : l)
            for (int row = 0; row < 16; row++)
                letters += static_cast<size_t>(
                    __builtin_popcount(chargen.half[static_cast<uint8_t>(c)][row]));
    }
    const int w = static_cast<int>(widest) * 8 + 16, h = static_cast<int>(lines.size()) * 16 + 16;
    EXPECT_EQ(right - left + 1, w);
    EXPECT_EQ(bottom - top + 1, h);
    EXPECT_EQ(left, (screen_width - w) / 2);
    EXPECT_EQ(top, (screen_height - h) / 2);
    EXPECT_EQ(white, static_cast<size_t>(2 * w + 2 * (h - 2)) + letters);
}

// F1 shows the help and holds the game; F1 again resumes it. Over a pause already
// there it closes back to the pause; the end of a pause closes it.
TEST(KeysHelp, HoldsTheGameAsAPauseDoes) {
    pause_reset();
    pause_help_toggle(100, 0);
    EXPECT_TRUE(pause_state.paused);
    EXPECT_TRUE(pause_state.help);
    pause_help_toggle(100, 1000);
    EXPECT_FALSE(pause_state.paused);
    EXPECT_FALSE(pause_state.help);
    pause_begin(200, 0, "the pause key");
    pause_help_toggle(200, 10);
    EXPECT_TRUE(pause_state.help);
    pause_help_toggle(200, 20);
    EXPECT_FALSE(pause_state.help);
    EXPECT_TRUE(pause_state.paused); // back to the pause it was shown over
    pause_help_toggle(200, 30);
    pause_end(200, 40);
    EXPECT_FALSE(pause_state.help);
    EXPECT_FALSE(pause_state.paused);
    pause_reset();
}

} // namespace
