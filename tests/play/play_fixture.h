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
#include "hardware/graphics_memory.h"
#include "hardware/keyboard.h"
#include "play/chapter_state.h"
#include "play/random.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/sound_system.h"
#include "test_machine.h"
#include "text_pictures.h"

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
