// The pause label: a small box in the middle of the window's picture with "PAUSED" and
// the key that goes on, and nothing else of the picture changed; the keys help, its
// box and its lines.
#include <gtest/gtest.h>

#include <algorithm>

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

// The bounds of the dots of the picture that are no longer the background, and how
// many of them are white.
struct ChangedDots {
    int left, right, top, bottom;
    size_t white;
};

ChangedDots changed_dots(const std::vector<uint32_t>& rgb, uint32_t background) {
    ChangedDots d{screen_width, -1, screen_height, -1, 0};
    for (int y = 0; y < screen_height; y++)
        for (int x = 0; x < screen_width; x++) {
            uint32_t p = rgb[y * screen_width + x];
            if (p == background) continue;
            d.left = std::min(d.left, x);
            d.right = std::max(d.right, x);
            d.top = std::min(d.top, y);
            d.bottom = std::max(d.bottom, y);
            d.white += p == 0xFFFFFF;
        }
    return d;
}

TEST(PauseLabel, ABoxWithTheWordAndTheKeyThatGoesOnInTheMiddleAndTheRestUntouched) {
    ASSERT_TRUE(start_headless_machine());
    std::string error; // the label is drawn in the character generator's glyphs
    ASSERT_TRUE(chargen_load(game_dir() + "/" + chargen_file_name, error)) << error;
    input_map = default_input_map();
    const uint32_t blue = 0x0000FF;
    std::vector<uint32_t> rgb(screen_width * screen_height, blue);
    pause_draw_label(rgb.data());
    const auto [left, right, top, bottom, white] = changed_dots(rgb, blue);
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
    // Only the game keys the pause took their host key from are told (P, and F11's VF1).
    for (const auto& m : messages) EXPECT_NE(m.find(" no longer gives "), std::string::npos) << m;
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
    const auto [left, right, top, bottom, white] = changed_dots(rgb, blue);
    const std::vector<std::string> lines = keys_help_lines(map);
    size_t widest = 0, letters = 0;
    for (const auto& l : lines) {
        widest = std::max(widest, l.size());
        letters += lit_dots(l, 1);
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
