// Shared fixture of the sound tests: the headless machine powered up, the sound
// subsystem initialised, and song or effect files written from test text.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "hardware/beeper.h"
#include "hardware/clock.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/sound_system.h"
#include "test_machine.h"

struct SoundTest : testing::Test {
    void SetUp() override {
        ASSERT_TRUE(start_headless_machine());
        ASSERT_EQ(sound_init(6144), 0);
    }
    void TearDown() override { sound_reset(); }

    int16_t load_songs(const std::string& text) {
        return music_load(write_temp_file("songs.bgm", text).c_str(), 120, 0);
    }
    int16_t load_effects(const std::string& text) {
        return effects_load(write_temp_file("effects.efs", text).c_str());
    }
    // Loads one song and makes it current with its first notes read.
    void select_song(const std::string& text, int16_t n = 1) {
        ASSERT_EQ(load_songs(text), 0);
        ASSERT_EQ(music_select(n), 0);
    }
    // The text of part p of song n.
    std::string part_text(int p, int n = 1) { return music.parts[p] + music.songs[n - 1].offset; }
};

// Divisor a note sounds with on the 2.4576 MHz family.
inline uint32_t divisor_of(uint8_t code, int16_t octave) {
    return note_divisor(code, octave);
}
