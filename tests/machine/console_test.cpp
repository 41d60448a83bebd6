// The console on the text layer: its sequences and control codes, wrapping,
// scrolling, full-width characters and the '$' that ends a written text.
#include <gtest/gtest.h>

#include "text_layer_helpers.h"

namespace {

// One run of bytes through a fresh console and the state expected after it. The cursor is counted
// from 0, and only the listed rows are compared, so a case with an empty list checks the cursor
// alone.
struct ScreenCase {
    const char* name;
    std::string bytes;
    bool function_row;
    int row, col;                                  // cursor afterwards
    std::vector<std::pair<int, std::string>> rows; // rows and their text
};

// Each line ends in CR LF, so n lines leave the cursor n rows down. On 25 rows numbered_lines(25)
// writes 00 to 24 and its last line end scrolls once, which puts "01" on row 0 and "24" on row 23.
std::string numbered_lines(int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += (i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
    return s;
}

// Positions inside a sequence count from 1, the expected ones from 0: 10;40 is row 9, column 39.
// relative_moves starts at (4,4), goes up 2, right 3, down 1 and left 2, and ends at (3,5). The
// backspace literal is split because "\x08B" would be read as the single hex escape 0x8B.
const ScreenCase screen_cases[] = {
    {"clear", "ABC\r\nDEF\x1b[2J", false, 0, 0, {{0, ""}, {1, ""}}},
    {"clear_with_star", "ABC\x1b*", false, 0, 0, {{0, ""}}},
    {"position", "\x1b[10;40HX", false, 9, 40, {{9, std::string(39, ' ') + "X"}}},
    {"position_home", "AB\x1b[H", false, 0, 0, {{0, "AB"}}},
    {"position_clamped", "\x1b[99;99H", false, 24, 79, {}},
    {"position_clamped_above_function_row", "\x1b[99;1H", true, 23, 0, {}},
    {"backspace_stops_at_column_0",
     "A\x08\x08"
     "B",
     false,
     0,
     1,
     {{0, "B"}}},
    {"down_up", "\n\n\x0b", false, 1, 0, {}},
    {"up_at_top", "\x0b\x0b", false, 0, 0, {}},
    {"right", "\x0c\x0cX", false, 0, 3, {{0, "  X"}}},
    {"right_stops_at_last_column", "\x1b[1;80H\x0c", false, 0, 79, {}},
    {"return", "AB\rC", false, 0, 1, {{0, "CB"}}},
    {"home_code", "ABC\n\x1e", false, 0, 0, {{0, "ABC"}}},
    {"wrap_at_column_80", std::string(81, 'x'), false, 1, 1, {{0, std::string(80, 'x')}, {1, "x"}}},
    {"scroll_at_row_25", numbered_lines(25), false, 24, 0, {{0, "01"}, {23, "24"}, {24, ""}}},
    {"scroll_above_function_row",
     numbered_lines(24),
     true,
     23,
     0,
     {{0, "01"}, {22, "23"}, {23, ""}}},
    {"delete_line", "A\r\nB\r\nC\x1b[2;5H\x1b[M", false, 1, 0, {{0, "A"}, {1, "C"}, {2, ""}}},
    {"insert_line",
     "A\r\nB\r\nC\x1b[2;5H\x1b[L",
     false,
     1,
     0,
     {{0, "A"}, {1, ""}, {2, "B"}, {3, "C"}}},
    {"insert_line_pushes_bottom_out", "\x1b[25;1HZ\x1b[1;1H\x1b[L", false, 0, 0, {{24, ""}}},
    {"lead_byte_then_control", "\x82\nA", false, 1, 1, {{1, "A"}}},
    {"unknown_sequence_swallowed", "\x1b[5nA\x1b[>3hB", false, 0, 2, {{0, "AB"}}},
    {"relative_moves", "\x1b[5;5H\x1b[2A\x1b[3C\x1b[1B\x1b[2D", false, 3, 5, {}},
    {"erase_line_from_cursor", "ABCD\x1b[1;3H\x1b[K", false, 0, 2, {{0, "AB"}}},
};

class ConsoleScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(ConsoleScreen, CursorAndRows) {
    const ScreenCase& c = GetParam();
    // A visible function row takes row 24 away from the console, so clamping and scrolling then
    // work with row 23 as the last one.
    ASSERT_TRUE(start_text_machine(c.function_row));
    // char may be signed; the cast keeps a lead byte such as 0x82 at 130 instead of a negative
    // number.
    for (char b : c.bytes) console_put_char(static_cast<uint8_t>(b));
    EXPECT_EQ(text_memory.cursor_row, c.row);
    EXPECT_EQ(text_memory.cursor_col, c.col);
    // row_text drops trailing blanks, so an erased row compares equal to an empty string.
    for (const auto& [row, text] : c.rows) EXPECT_EQ(row_text(row), text) << "row " << row;
}

// The case name becomes part of the test name, so it has to be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sequences, ConsoleScreen, testing::ValuesIn(screen_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// One cell checked after the bytes. The cell index is row * 80 + column, so 80 is the first cell
// of the second row.
struct CellCase {
    const char* name;
    std::string bytes;
    int cell;
    uint16_t word;
    uint8_t attr;
};

// A full-width word holds the JIS row byte less 0x20 in its low byte and the second JIS byte above
// it; the right half adds 0x8000. Bytes 82 A0 are JIS 0x2422, giving 0x2204 and 0xA204. Colour
// sits in the top three attribute bits and reverse is 0x04, so reversed red is 0x45. The last case
// looks at cell 5, which no character reached, to see the attribute that clearing leaves.
const CellCase cell_cases[] = {
    {"hiragana_left", "\x82\xa0", 0, 0x2204, attr_white},
    {"hiragana_right", "\x82\xa0", 1, 0xA204, attr_white},
    {"kanji_after_ascii", "A\x88\x9f", 1, 0x2110, attr_white},
    {"full_width_at_column_80_goes_to_next_line", "\x1b[1;80H\x82\xa0", 80, 0x2204, attr_white},
    {"full_width_at_column_80_leaves_it", "\x1b[1;80H\x82\xa0", 79, 0x0020, attr_white},
    {"user_defined_character", "\xeb\x9f", 0, 0x2156, attr_white},
    {"half_width_katakana", "\xb1", 0, 0x00B1, attr_white},
    {"yellow", "\x1b[33mA", 0, 'A', 0xC1},
    {"normal_after_colour", "\x1b[33mA\x1b[mB", 1, 'B', attr_white},
    {"machine_colour_code_blue", "\x1b[18mA", 0, 'A', 0x21},
    {"reverse", "\x1b[7mA", 0, 'A', attr_white | attr_reverse},
    {"reverse_colour", "\x1b[41mA", 0, 'A', 0x45},
    {"secret", "\x1b[8mA", 0, 'A', attr_white & ~attr_visible},
    {"blink_and_underline", "\x1b[5;4mA", 0, 'A', attr_white | attr_blink | attr_underline},
    {"clear_keeps_colour_drops_reverse", "\x1b[32;7m\x1b[2J", 5, 0x20, 0x81},
};

class ConsoleCell : public testing::TestWithParam<CellCase> {};

TEST_P(ConsoleCell, WordAndAttribute) {
    const CellCase& c = GetParam();
    ASSERT_TRUE(start_text_machine());
    for (char b : c.bytes) console_put_char(static_cast<uint8_t>(b));
    EXPECT_EQ(text_memory.chars[c.cell], c.word);
    EXPECT_EQ(text_memory.attrs[c.cell], c.attr);
}

INSTANTIATE_TEST_SUITE_P(Cells, ConsoleCell, testing::ValuesIn(cell_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Console, WriteStopsAtTheFirstDollar) {
    ASSERT_TRUE(start_text_machine());
    console_write("AB$CD");
    // The '$' ends only the call it is in, so this second call begins afresh and still writes
    // nothing.
    console_write("$X");
    EXPECT_EQ(row_text(0), "AB");
    EXPECT_EQ(text_memory.cursor_col, 2);
}

// The lead byte has to survive between calls; the trail byte then completes the character and
// fills both cells.
TEST(Console, FullWidthCharacterSplitAcrossWrites) {
    ASSERT_TRUE(start_text_machine());
    console_write("\x88");
    console_write("\x9f");
    EXPECT_EQ(text_memory.chars[0], 0x2110);
    EXPECT_EQ(text_memory.chars[1], 0xA110);
}

TEST(Console, CursorAndFunctionRowSwitches) {
    ASSERT_TRUE(start_text_machine(true));
    console_write("\x1b[>1h\x1b[>5h");
    EXPECT_FALSE(text_memory.function_row_visible);
    EXPECT_FALSE(text_memory.cursor_visible);
    // The cursor goes to the bottom row while the function row is still hidden. With the order
    // reversed the position would be clamped to row 23 at once, and the push off the function row
    // would go untested.
    console_write("\x1b[25;1H\x1b[>1l\x1b[>5l");
    EXPECT_TRUE(text_memory.function_row_visible);
    EXPECT_TRUE(text_memory.cursor_visible);
    EXPECT_EQ(text_memory.cursor_row, 23); // off the function row
}

TEST(Console, PanicOpeningSequence) {
    ASSERT_TRUE(start_text_machine());
    console_write("\x1b[>5h\x1b[7mXYZ\r\n");
    // The clear runs with reverse still set, so the attribute check below depends on the later
    // reset to normal.
    console_write("\x1b*\x1b[>5l\x1b[m\x1e");
    EXPECT_EQ(row_text(0), "");
    EXPECT_EQ(text_memory.cursor_row, 0);
    EXPECT_EQ(text_memory.cursor_col, 0);
    EXPECT_TRUE(text_memory.cursor_visible);
    EXPECT_EQ(console.attr, attr_white);
}

} // namespace
