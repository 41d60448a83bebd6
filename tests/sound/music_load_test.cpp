// Reading zelb.bgm: which characters go to which part, and the load results.
#include "hardware/text_memory.h"
#include "machine/console.h"
#include "sound/dos_text.h"
#include "sound_fixture.h"

struct SplitCase {
    const char* text;
    const char* part0;
    const char* part1;
    const char* part2;
};

TEST_F(SoundTest, characters_go_to_their_parts) {
    const SplitCase cases[] = {
        {"C,D,E\nF\n", "CF", "D", "E"},
        {"C,D,E,F\n", "C", "D", "EF"}, // a fourth group joins part 2
        {"C:D\n", "C", "D", ""},
        {"C,D;note 9, 10\nE\n", "C", "DE", ""}, // the comment keeps part 1
        {"C,D#also a comment\nE\n", "C", "DE", ""},
        {"C,D\"title\nE\n", "C", "DE", ""},        // a title up to the line end too
        {"C,D\"a, title\"E\nF\n", "CF", "DE", ""}, // closed by its quote: the line end counts
        {"c d\te\n", "CDE", "", ""},
        {"C\r\nD,E\r\n", "CD", "E", ""},
        {"C\rD\n", "C\rD", "", ""}, // a lone CR is a character
        {"C,D\x1a,E\n", "C", "D", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        sound_reset();
        ASSERT_EQ(sound_init(6144), 0);
        ASSERT_EQ(load_songs(c.text), 0);
        EXPECT_EQ(part_text(0), c.part0);
        EXPECT_EQ(part_text(1), c.part1);
        EXPECT_EQ(part_text(2), c.part2);
    }
}

struct LoadCase {
    std::string text;
    uint16_t buffer_size;
    int16_t result;
    uint16_t songs;
};

TEST_F(SoundTest, load_results) {
    std::string sixteen, seventeen;
    for (int i = 0; i < 15; i++) sixteen += "C*";
    seventeen = sixteen + "C*C";
    sixteen += "C";
    const LoadCase cases[] = {
        {"C*D\n", 6144, 0, 2},
        {"C*D*\n", 6144, 0, 3}, // the line end after the final '*' is one more song
        {"R\n", 6144, 0, 1},
        {"", 6144, 2, 1},
        {";only a comment 1 2 3\n", 6144, 2, 1},
        {sixteen, 6144, 0, 16},
        {seventeen, 6144, 4, 17},
        {"CCCCCCCCCCCCCCC", 16, 0, 1},
        {"CCCCCCCCCCCCCCCC", 16, 3, 1},   // the part fills its buffer
        {"CCCCCCCCCCCCCCCCCC", 16, 3, 1}, // what does not fit is dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        sound_reset();
        ASSERT_EQ(sound_init(c.buffer_size), 0);
        EXPECT_EQ(load_songs(c.text), c.result);
        EXPECT_EQ(music.song_count, c.songs);
    }
    EXPECT_EQ(music_load((testing::TempDir() + "/no such file.bgm").c_str(), 120, 0), 1);
}

// A device, a folder or a file larger than any song or effect file is refused as a
// file that cannot be opened; a file of just the limit is read.
TEST_F(SoundTest, only_regular_files_of_bounded_size_are_read) {
    const std::string at_limit =
        write_temp_file("limit.txt", ";" + std::string(dos_text_limit - 5, 'x') + "\nC*\n");
    const std::string above =
        write_temp_file("above.txt", "440 0\nC*\n;" + std::string(dos_text_limit, 'x'));
    struct Case {
        std::string path;
        int16_t music_result, effects_result;
    } cases[] = {
        {"/dev/zero", sound_cannot_open, sound_cannot_open},
        {testing::TempDir(), sound_cannot_open, sound_cannot_open},
        {above, sound_cannot_open, sound_cannot_open},
        // Read whole: one song, and no effect values in it.
        {at_limit, sound_done, sound_nothing_read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        sound_reset();
        ASSERT_EQ(sound_init(6144), 0);
        EXPECT_EQ(music_load(c.path.c_str(), 120, 0), c.music_result);
        EXPECT_EQ(effects_load(c.path.c_str()), c.effects_result);
    }
}

TEST_F(SoundTest, songs_lie_side_by_side_with_their_tempo) {
    ASSERT_EQ(music_load(write_temp_file("t.bgm", "CDE,F*GA\n").c_str(), 150, 0), 0);
    EXPECT_EQ(music.songs[0].offset, 0);
    EXPECT_EQ(music.songs[1].offset, 4);
    EXPECT_EQ(part_text(0, 2), "GA");
    EXPECT_EQ(part_text(1, 2), "");
    EXPECT_EQ(music.songs[1].tempo, 150);
    ASSERT_EQ(music_load(write_temp_file("u.bgm", "C\n").c_str(), 29, 0), 0);
    EXPECT_EQ(music.songs[2].tempo, 120); // out of range: the start tempo stays
}

TEST_F(SoundTest, titles_are_echoed_only_when_asked) {
    std::string path = write_temp_file("titles.bgm", "\"Opening\"C\n\"Two\nD\n");
    auto row = [](int r) {
        std::string s;
        for (int c = 0; c < 8; c++) s += static_cast<char>(text_memory.chars[r * text_columns + c]);
        return s;
    };
    console_reset();
    ASSERT_EQ(music_load(path.c_str(), 120, 0), 0);
    EXPECT_EQ(row(0), "        ");
    ASSERT_EQ(music_load(path.c_str(), 120, 1), 0);
    EXPECT_EQ(row(0), "Opening ");
    EXPECT_EQ(row(1), "Two     ");
    EXPECT_EQ(text_memory.cursor_row, 2);
    EXPECT_EQ(text_memory.cursor_col, 0);
}
