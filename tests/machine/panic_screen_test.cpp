// The panic screen: what it shows of the panic text, its cursor keys, the K
// prefix and the marked block, with keys typed one a frame.
#include <gtest/gtest.h>

#include <set>

#include "machine/keys.h"
#include "machine/panic_screen.h"
#include "text_layer_helpers.h"

namespace {

// Writes by length, so any byte value goes through unchanged. The rewind is needed because the
// stream stands at its end after the write, and a read from there would find nothing.
FILE* text_file(const std::string& bytes) {
    FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

// Counts from 1, so with no wrapping screen row r shows "line r+1".
std::string numbered_text(int lines) {
    std::string s;
    for (int i = 1; i <= lines; i++) s += "line " + std::to_string(i) + "\r\n";
    return s;
}

// Collects the rows whose cells are all reversed. A marked block covers whole rows, so a row with
// only some cells reversed is reported as a failure of the running test and left out of the set.
std::set<int> reversed_rows() {
    std::set<int> rows;
    for (int r = 0; r < text_rows; r++) {
        int n = 0;
        for (int c = 0; c < text_columns; c++)
            n += text_memory.attrs[r * text_columns + c] & attr_reverse ? 1 : 0;
        if (n == text_columns)
            rows.insert(r);
        else
            EXPECT_EQ(n, 0) << "row " << r << " partly reversed";
    }
    return rows;
}

// The screen after the panic text and the keys (ESC last), as the chapter loop
// calls it: function-key row and cursor hidden.
void run_panic(const std::string& text, std::vector<uint8_t> keys) {
    console_write("\x1b[>1h\x1b[>5h\x1b[2J");
    // The keys are queued before the call because panic_screen returns only after ESC; a list
    // without ESC would leave it waiting.
    type_keys(keys);
    panic_screen(text_file(text));
}

TEST(PanicScreen, ThirtyLinesShowOneToTwentyTwoAndTheCursorAtRowTenColumnForty) {
    ASSERT_TRUE(start_text_machine());
    run_panic(numbered_text(30), {key::esc});
    // The text has 30 lines but only the first 22 are shown, which leaves row 22 blank.
    for (int r = 0; r < 22; r++) EXPECT_EQ(row_text(r), "line " + std::to_string(r + 1));
    EXPECT_EQ(row_text(22), "");
    EXPECT_EQ(text_memory.cursor_row, 9);
    EXPECT_EQ(text_memory.cursor_col, 39);
    EXPECT_TRUE(text_memory.cursor_visible);
}

// A panic text and the rows it must give; rows that are not listed go unchecked.
struct TextCase {
    const char* name;
    std::string text;
    std::vector<std::pair<int, std::string>> rows;
};

const TextCase text_cases[] = {
    {"empty_file", "", {{0, ""}, {1, ""}}},
    {"short_file_each_line_once", "one\r\ntwo\r\n", {{0, "one"}, {1, "two"}, {2, ""}}},
    {"last_line_without_line_end", "one\r\ntwo", {{0, "one"}, {1, "two"}, {2, ""}}},
    {"long_line_wraps_and_counts_once",
     std::string(100, 'a') + "\r\n" + numbered_text(22),
     {{0, std::string(80, 'a')},
      {1, std::string(20, 'a')},
      {2, "line 1"},
      {22, "line 21"},
      {23, ""}}},
    {"dollar_cuts_its_piece", "cost $5\r\nnext\r\n", {{0, "cost next"}, {1, ""}}},
    {"dollar_cuts_only_its_piece_of_78_bytes",
     std::string(77, 'a') + "$bc\r\nnext\r\n",
     {{0, std::string(77, 'a') + "bc"}, {1, "next"}}},
};

class PanicText : public testing::TestWithParam<TextCase> {};

TEST_P(PanicText, Shown) {
    const TextCase& c = GetParam();
    ASSERT_TRUE(start_text_machine());
    run_panic(c.text, {key::esc});
    for (const auto& [row, text] : c.rows) EXPECT_EQ(row_text(row), text) << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(Files, PanicText, testing::ValuesIn(text_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys pressed on the 30 line text, then the final cursor, counted from 0, and the rows left
// reversed.
struct KeyCase {
    const char* name;
    std::vector<uint8_t> keys; // ESC is added
    int row, col;
    std::set<int> marked;
};

const uint8_t E = key::e, X = key::x, K = key::k, B = key::b;
// The cursor starts at row 9, column 39. K then B fixes one end of the block there and the cursor
// is the other end: three X reach row 12 and mark 9 to 12, and two E back shrink it to 9 and 10.
// Going past the start turns the block over, so X, E, E ends on row 8 with 8 and 9 marked. Sixteen
// X would reach row 25 but stop at 24, where return changes only the column.
const KeyCase key_cases[] = {
    {"esc_at_once", {}, 9, 39, {}},
    {"e_ten_times_stops_at_the_top", std::vector<uint8_t>(10, E), 0, 39, {}},
    {"block_of_four_rows", {K, B, X, X, X}, 12, 39, {9, 10, 11, 12}},
    {"back_up_unmarks", {K, B, X, X, X, E, E}, 10, 39, {9, 10}},
    {"k_k_clears_the_block", {K, B, X, X, X, E, E, K, K}, 10, 39, {}},
    {"block_upwards", {K, B, E, E}, 7, 39, {7, 8, 9}},
    {"past_the_start_marks_the_other_side", {K, B, X, E, E}, 8, 39, {8, 9}},
    {"k_k_clears_an_upward_block", {K, B, E, E, K, K}, 7, 39, {}},
    {"unrelated_key_keeps_the_prefix", {K, key::q, B, X}, 10, 39, {9, 10}},
    {"e_cancels_the_prefix", {K, E, B, X}, 9, 39, {}},
    {"b_without_prefix", {B, X}, 10, 39, {}},
    {"esc_during_prefix", {K}, 9, 39, {}},
    {"left_right", {key::s, key::s, key::d}, 9, 38, {}},
    {"return_goes_to_the_next_line_start", {key::ret}, 10, 0, {}},
    {"return_on_the_bottom_row",
     {X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, key::ret},
     24,
     0,
     {}},
    {"x_stops_at_the_bottom", std::vector<uint8_t>(20, X), 24, 39, {}},
};

class PanicKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(PanicKeys, CursorAndMarkedRows) {
    const KeyCase& c = GetParam();
    ASSERT_TRUE(start_text_machine());
    // The parameter is const, so ESC is added to a copy.
    std::vector<uint8_t> keys = c.keys;
    keys.push_back(key::esc);
    run_panic(numbered_text(30), keys);
    EXPECT_EQ(text_memory.cursor_row, c.row);
    EXPECT_EQ(text_memory.cursor_col, c.col);
    EXPECT_EQ(reversed_rows(), c.marked);
    EXPECT_FALSE(key_waiting()); // ESC ended it, nothing left over
}

INSTANTIATE_TEST_SUITE_P(Keys, PanicKeys, testing::ValuesIn(key_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PanicScreen, DeleteAndInsertLine) {
    ASSERT_TRUE(start_text_machine());
    run_panic(numbered_text(30), {key::y, key::esc});
    EXPECT_EQ(row_text(9), "line 11");
    EXPECT_EQ(row_text(21), "");
    // A fresh machine, so that the insert works on the full text and not on the shortened one.
    ASSERT_TRUE(start_text_machine());
    run_panic(numbered_text(30), {key::n, key::esc});
    EXPECT_EQ(row_text(9), "");
    EXPECT_EQ(row_text(10), "line 10");
    EXPECT_EQ(row_text(22), "line 22");
}

} // namespace
