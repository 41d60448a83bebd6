// The machine for the high-score and ranking tests: headless, the real display code
// with a font of distinct made-up glyphs, the real music player with two short tunes,
// zelb.scr in a folder of the test's own, and the messages caught.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "display/display_state.h"
#include "display/graphic_text.h"
#include "display/graphics.h"
#include "display/patterns.h"
#include "hardware/clock.h"
#include "hardware/graphics_memory.h"
#include "host/frame_pump.h"
#include "host/host.h"
#include "machine/console.h"
#include "machine/data_files.h"
#include "machine/game_state.h"
#include "machine/messages.h"
#include "machine/text_screen.h"
#include "screens/high_scores.h"
#include "sound/music.h"
#include "sound/sound_system.h"
#include "test_machine.h"
#include "text_pictures.h"

inline ScoreEntry score_entry(uint16_t score, int16_t chapter, const char* name, const char* date,
                              const char* time) {
    ScoreEntry e{};
    e.score = score;
    e.chapter = chapter;
    std::snprintf(e.name, sizeof e.name, "%s", name);
    std::snprintf(e.date, sizeof e.date, "%s", date);
    std::snprintf(e.time, sizeof e.time, "%s", time);
    return e;
}

inline bool same_entry(const ScoreEntry& a, const ScoreEntry& b) {
    return a.score == b.score && a.chapter == b.chapter && std::strcmp(a.name, b.name) == 0 &&
           std::strcmp(a.date, b.date) == 0 && std::strcmp(a.time, b.time) == 0;
}

inline std::string describe(const ScoreEntry& e) {
    return std::to_string(e.score) + " " + std::to_string(e.chapter) + " [" + e.name + "] [" +
           e.date + "] [" + e.time + "]";
}

// The start time of the machine in the score tests: 3 May 1992, 21:05:09.
constexpr const char* score_start_time = "1992-05-03T21:05:09";

class ScreensTest : public testing::Test {
  protected:
    void SetUp() override {
        HostOptions options;
        options.start_time = score_start_time;
        // A test that waits for keys it never gets ends here instead of hanging.
        options.max_frames = 20000;
        ASSERT_TRUE(start_headless_machine(options));
        messages.terminal = open_memstream(&terminal_text, &terminal_size);
        graphics_on();
        clear_pages();
        ASSERT_EQ(register_builtin_patterns(), 0);
        ASSERT_EQ(alloc_font(1), 0);
        // Every glyph differs from every other, so equal pictures mean equal texts.
        for (int c = 0; c < 256; c++) {
            for (int i = 0; i < 32; i++)
                display.font_slots[0].wide[c * 32 + i] = static_cast<uint8_t>(c * 37 + i * 11 + 1);
            for (int i = 0; i < 16; i++)
                display.font_slots[0].narrow[c * 16 + i] = static_cast<uint8_t>(c * 53 + i * 7 + 3);
        }
        ASSERT_EQ(sound_init(2048), 0);
        std::string bgm = testing::TempDir() + "screens_test.bgm";
        write_whole_file(bgm, "C8D8*E8F8\n");
        ASSERT_EQ(music_load(bgm.c_str(), 120, 0), 0);
        sound_enable(3);
        game.score = 0;
        game.chapter = 1;
        high_scores_reset();
        folder = testing::TempDir() + "scores/";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        find_program_directory(folder + "zelb");
        score_file = folder + "zelb.scr";
    }
    void TearDown() override {
        sound_shutdown();
        std::fclose(messages.terminal);
        messages.terminal = nullptr;
        std::free(terminal_text);
        chmod(folder.c_str(), 0755);
    }

    // What the game's messages printed on the terminal so far.
    std::string terminal() {
        std::fflush(messages.terminal);
        return std::string(terminal_text, terminal_size);
    }

    // Characters typed one a frame, from the given frame on (0: the next one).
    static void type_chars(const std::string& chars, uint64_t first_frame = 0) {
        uint64_t frame = first_frame ? first_frame : machine_clock.vsync_count + 1;
        for (char c : chars)
            pump_add_input({frame++, InputKind::chr, 0, static_cast<uint8_t>(c), 0});
    }

    std::string folder, score_file;
    char* terminal_text = nullptr;
    size_t terminal_size = 0;
};

// A table of ten different entries, best first, with the odd cases of the file: a
// completed game (chapter 0), the top score of 16 bits, a name of blanks.
inline void fill_sample_table() {
    high_scores[0] = score_entry(65535, 0, "ZELBORAT MAX", "92/12/31", "23:59:59");
    high_scores[1] = score_entry(40000, 60, "SECOND      ", "92/01/02", "03:04:05");
    high_scores[2] = score_entry(5000, 12, "            ", "91/11/11", "11:11:11");
    high_scores[3] = score_entry(5000, 3, "!\"#$%&'()*+,", "90/06/07", "08:09:10");
    high_scores[4] = score_entry(1234, 7, "ACE         ", "92/05/03", "21:05:09");
    high_scores[5] = score_entry(1000, 5, "-./012345678", "89/01/01", "00:00:00");
    high_scores[6] = score_entry(999, 2, ":;<=>?@ABCDE", "88/02/29", "12:00:00");
    high_scores[7] = score_entry(100, 1, "FGHIJKLMNOPQ", "87/03/04", "05:06:07");
    high_scores[8] = score_entry(10, 1, "RSTUVWXYZ 12", "86/04/05", "06:07:08");
    high_scores[9] = score_entry(1, 1, "LAST        ", "85/05/06", "07:08:09");
}

// The sample table as zelb.scr holds it.
inline const char* const sample_lines[score_entries] = {
    "655350 00 ZELBORAT MAX 92/12/31 23:59:59", "400000 60 SECOND       92/01/02 03:04:05",
    "050000 12              91/11/11 11:11:11", "050000 03 !\"#$%&'()*+, 90/06/07 08:09:10",
    "012340 07 ACE          92/05/03 21:05:09", "010000 05 -./012345678 89/01/01 00:00:00",
    "009990 02 :;<=>?@ABCDE 88/02/29 12:00:00", "001000 01 FGHIJKLMNOPQ 87/03/04 05:06:07",
    "000100 01 RSTUVWXYZ 12 86/04/05 06:07:08", "000010 01 LAST         85/05/06 07:08:09",
};

inline std::string sample_file(const char* line_end = "\r\n") {
    std::string s;
    for (const char* line : sample_lines) s += std::string(line) + line_end;
    return s;
}
