// The machine for chapter-play tests: headless, with the real display (patterns
// registered, a font of distinct made-up glyphs) and the real sound code playing
// nine short effects and seven short tunes, and a fresh chapter state.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "display/display_state.h"
#include "display/graphic_text.h"
#include "display/graphics.h"
#include "display/patterns.h"
#include "platform/graphics_memory.h"
#include "platform/keyboard.h"
#include "play/chapter_state.h"
#include "play/random.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/sound_system.h"
#include "test_machine.h"

// A picture of one page worked out by hand from the test font, as colours.
struct Picture {
    std::vector<uint8_t> colour = std::vector<uint8_t>(640 * 400);
    uint8_t& at(int x, int y) { return colour[y * 640 + x]; }
    bool operator==(const Picture&) const = default;
};

inline Picture page_picture(int page) {
    Picture p;
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++) p.at(x, y) = page_pixel(page, x, y);
    return p;
}

// Dot d of row r of the wide glyph of a code in the loaded font.
inline bool glyph_dot(uint8_t code, int r, int d) {
    return display.font_slots[0].wide[code * 32 + 2 * r + d / 8] & (0x80 >> (d % 8));
}

// Cell text into 16 x 16 cells: a glyph dot takes colour a where x + y is odd and b
// where it is even; mode 0 turns the other pixels of the cells to 0, mode 2 keeps them.
inline void cell_text(Picture& p, int column, int row, int a, int b, int mode, const char* text) {
    for (int i = 0; text[i]; i++)
        for (int r = 0; r < 16; r++)
            for (int d = 0; d < 16; d++) {
                const int x = (column + i) * 16 + d, y = row * 16 + r;
                if (glyph_dot(static_cast<uint8_t>(text[i]), r, d))
                    p.at(x, y) = static_cast<uint8_t>((x + y) % 2 ? a : b);
                else if (mode == 0)
                    p.at(x, y) = 0;
            }
}

// Text at scale 2 from (x, y): every glyph dot a 2 x 2 box, colour a where r + d is
// even and b where it is odd; characters 32 pixels apart. Nothing else changes.
inline void big_text(Picture& p, int x, int y, int a, int b, const char* text) {
    for (int i = 0; text[i]; i++)
        for (int r = 0; r < 16; r++)
            for (int d = 0; d < 16; d++) {
                if (!glyph_dot(static_cast<uint8_t>(text[i]), r, d)) continue;
                for (int j = 0; j < 4; j++)
                    p.at(x + 32 * i + 2 * d + j % 2, y + 2 * r + j / 2) =
                        static_cast<uint8_t>((r + d) % 2 ? b : a);
            }
}

class PlayTest : public testing::Test {
  protected:
    void SetUp() override { start_play_machine(); }
    void TearDown() override { sound_shutdown(); }

    // The machine brought up afresh (a test may start it again with an input
    // script), the display and sound ready for play, chapter 1 with 3 balls.
    static void start_play_machine(HostOptions options = HostOptions{}) {
        sound_shutdown();
        ASSERT_TRUE(start_headless_machine(options));
        graphics_on();
        clear_pages();
        ASSERT_EQ(register_builtin_patterns(), 0);
        ASSERT_EQ(alloc_font(1), 0);
        // Every glyph differs from every other, so equal pictures mean equal texts.
        for (int c = 0; c < 256; c++)
            for (int i = 0; i < 32; i++)
                display.font_slots[0].wide[c * 32 + i] = static_cast<uint8_t>(c * 37 + i * 11 + 1);
        ASSERT_EQ(sound_init(6144), 0);
        // Effects 1..9 of two values each; tunes 1..7 of one short note each.
        std::string efs;
        for (int n = 1; n <= 9; n++) efs += std::to_string(400 + 100 * n) + " 300 0\n";
        ASSERT_EQ(effects_load(write_temp_file("play_test.efs", efs).c_str()), 0);
        ASSERT_EQ(
            music_load(write_temp_file("play_test.bgm", "C16*C16*C16*C16*C16*C16*C16\n").c_str(),
                       120, 0),
            0);
        sound_enable(3);
        random_seed(4321);
        game.balls_left = 3;
    }

    // Both pages of graphics memory, to compare pictures.
    static std::vector<uint8_t> pages() {
        const uint8_t* p = &graphics_memory.planes[0][0][0];
        return std::vector<uint8_t>(p, p + sizeof graphics_memory.planes);
    }
    static void hold(uint8_t scan) { keyboard_key_down(scan, 0); }
    static void release(uint8_t scan) { keyboard_key_up(scan); }
};
