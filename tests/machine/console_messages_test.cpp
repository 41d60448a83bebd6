// Messages on the terminal: Shift-JIS to UTF-8, colours as ANSI codes, and no
// console-only sequence or control code reaching the terminal.
#include <gtest/gtest.h>

#include <cstdio>

#include "text_layer_helpers.h"

namespace {

// One message and the exact bytes it must put on the terminal. The name becomes part of the test's
// name, so it must be unique and hold only letters, digits and underscores.
struct MessageCase {
    const char* name;
    const char* message; // Shift-JIS
    // When false, colour sequences vanish and their text stays: the two banner cases differ in
    // this.
    bool colours;
    const char* terminal; // UTF-8
};

// The expected strings show the rules of the conversion. A bare ESC[m comes out as ESC[0m, and the
// machine's own colour numbers are mapped to ANSI ones: 17 to 31, 18 to 34, and the reversed 42 to
// the pair 7;32. Screen clearing, cursor moves, line insert and delete, and the control codes
// after the A give nothing at all. A lead byte followed by a line feed is dropped by itself, so
// the line feed still gets through.
const MessageCase message_cases[] = {
    {"not_found",
     "\n\rzelb.fnt \x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n\r", false,
     "\n\rzelb.fnt が見つかりません\n\r"},
    {"memory", "\n\r\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n\r",
     false, "\n\rメモリが足りません\n\r"},
    {"half_width_katakana", "\xb1\xb2", false, "ｱｲ"},
    {"banner_colours", "\x1b[m\r\nZ\r\n\x1b[33mY\r\n\x1b[m", true,
     "\x1b[0m\r\nZ\r\n\x1b[33mY\r\n\x1b[0m"},
    {"banner_without_colours", "\x1b[m\r\nZ\x1b[33mY\x1b[m", false, "\r\nZY"},
    {"machine_colour_codes", "\x1b[17mR\x1b[18mB\x1b[42mG", true, "\x1b[31mR\x1b[34mB\x1b[7;32mG"},
    {"console_sequences_left_out",
     "\x1b[>1h\x1b[>5h\x1b[2J\x1b*\x1b[10;40H\x1b[M\x1b[LA\x1e\x0b\x0c\x08", true, "A"},
    {"secret_and_reverse", "\x1b[7;8mX", true, "\x1b[7;8mX"},
    {"lead_byte_without_trail", "\x82\nA", false, "\nA"},
};

class Messages : public testing::TestWithParam<MessageCase> {};

// The terminal is swapped for a stream in memory, so that the bytes written can be compared
// exactly.
TEST_P(Messages, ReachTheTerminalAsUtf8) {
    const MessageCase& c = GetParam();
    ASSERT_TRUE(start_text_machine());
    char* out = nullptr;
    size_t size = 0;
    messages.terminal = open_memstream(&out, &size);
    messages.colours = c.colours;
    message_print(c.message);
    // Closing comes before reading: open_memstream only makes out and size valid on a flush or
    // close. The buffer then belongs to the test, which frees it.
    std::fclose(messages.terminal);
    // The stream is gone, so the pointer must not outlive it into a later message or test.
    messages.terminal = nullptr;
    EXPECT_EQ(std::string(out, size), c.terminal);
    std::free(out);
}

INSTANTIATE_TEST_SUITE_P(Terminal, Messages, testing::ValuesIn(message_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every message the game prints, as stored (Shift-JIS with its own line breaks), on
// the terminal and on the text layer, printed from the top left. A line feed alone
// keeps the column, so the messages that begin with "\n" and the score-file message
// that ends with it leave the cursor where the line breaks put it.
struct GameMessageCase {
    const char* name;
    const char* message;
    const char* terminal;
    // Both count from 0. For "\n\r", text, "\n\r" the cursor goes to row 1, column 0, writes, and
    // ends at row 2, column 0. With no break at the end it stays behind the text: nine half-width
    // and six full-width characters leave it at column 9 + 12 = 21.
    int row, col;        // cursor afterwards
    int text_row, width; // the row holding the text and its width in cells
};

const GameMessageCase game_message_cases[] = {
    {"text_screen_not_saved",
     "\n\r\x83\x81\x83\x82\x83\x8a\x82\xaa\x95\x73\x91\xab\x82\xb5\x82\xc4\x82\xa2\x82\xe9\x82"
     "\xcc\x82\xc5\x81\x41\x83\x65\x83\x4c\x83\x58\x83\x67\x89\xe6\x96\xca\x82\xcc\x91\xde\x94"
     "\xf0\x82\xcd\x8d\x73\x82\xa2\x82\xdc\x82\xb9\x82\xf1\n\r",
     "\n\rメモリが不足しているので、テキスト画面の退避は行いません\n\r", 2, 0, 1, 56},
    {"no_memory",
     "\n\r\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n\r",
     "\n\rメモリが足りません\n\r", 2, 0, 1, 18},
    {"font_not_found",
     "\n\rzelb.fnt \x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n\r",
     "\n\rzelb.fnt が見つかりません\n\r", 2, 0, 1, 25},
    {"music_not_found",
     "\nzelb.bgm \x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n\r",
     "\nzelb.bgm が見つかりません\n\r", 2, 0, 1, 25},
    {"effects_not_found",
     "\nzelb.efs \x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n\r",
     "\nzelb.efs が見つかりません\n\r", 2, 0, 1, 25},
    {"user_chars_not_read",
     "\nzelb.fnt \x82\xaa\x93\xc7\x82\xdd\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1\n\r",
     "\nzelb.fnt が読み込めません\n\r", 2, 0, 1, 25},
    {"perhaps_memory_short",
     "\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xc8\x82\xa2\x82\xcc\x82\xa9\x82\xe0"
     "\x92\x6d\x82\xea\x82\xdc\x82\xb9\x82\xf1\n\r",
     "メモリが足りないのかも知れません\n\r", 1, 0, 0, 32},
    {"back_page_not_saved",
     "\n\r\x83\x81\x83\x82\x83\x8a\x82\xaa\x95\x73\x91\xab\x82\xb5\x82\xc4\x82\xa2\x82\xe9\x82"
     "\xcc\x82\xc5\x81\x41\x97\xa0VRAM\x82\xcc\x91\xde\x94\xf0\x82\xcd\x8d\x73\x82\xa2\x82\xdc"
     "\x82\xb9\x82\xf1\n\r",
     "\n\rメモリが不足しているので、裏VRAMの退避は行いません\n\r", 2, 0, 1, 50},
    {"chapter_data_not_found",
     "\n\rzelb.dat\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n\r",
     "\n\rzelb.datが見つかりません\n\r", 2, 0, 1, 24},
    {"chapter_file_error", "ZELB.DAT \x83\x47\x83\x89\x81\x5b\n\r", "ZELB.DAT エラー\n\r", 1, 0, 0,
     15},
    {"score_file_created", "ZELB.SCR \x82\xf0\x8d\xec\x90\xac\x82\xb5\x82\xdc\x82\xb7",
     "ZELB.SCR を作成します", 0, 21, 0, 21},
    {"score_file_damaged",
     "ZELB.SCR \x82\xcc\x83\x66\x81\x5b\x83\x5e\x8c\x60\x8e\xae\x82\xaa\x88\xe1\x82\xa2\x82\xdc"
     "\x82\xb7\n",
     "ZELB.SCR のデータ形式が違います\n", 1, 31, 0, 31},
    {"title_picture_not_shown", // 表 has 0x5C as its second byte
     "\n\r\x83\x81\x83\x82\x83\x8a\x82\xaa\x95\x73\x91\xab\x82\xb5\x82\xc4\x82\xa2\x82\xe9\x82"
     "\xcc\x82\xc5\x81\x41\x83\x5e\x83\x43\x83\x67\x83\x8b\x83\x4f\x83\x89\x83\x74\x83\x42\x83"
     "\x62\x83\x4e\x82\xf0\x95\x5c\x8e\xa6\x82\xb5\x82\xdc\x82\xb9\x82\xf1\n\r",
     "\n\rメモリが不足しているので、タイトルグラフィックを表示しません\n\r", 2, 0, 1, 60},
};

class GameMessages : public testing::TestWithParam<GameMessageCase> {};

// One print is checked at both its ends: the UTF-8 bytes on the terminal, then the cursor and the
// cells of the text layer. No message in the table has a colour sequence, so the colours setting
// does not alter the result.
TEST_P(GameMessages, ReachTheTerminalAndTheTextLayer) {
    const GameMessageCase& c = GetParam();
    ASSERT_TRUE(start_text_machine());
    char* out = nullptr;
    size_t size = 0;
    messages.terminal = open_memstream(&out, &size);
    messages.colours = true;
    message_print(c.message);
    std::fclose(messages.terminal);
    messages.terminal = nullptr;
    EXPECT_EQ(std::string(out, size), c.terminal);
    std::free(out);
    EXPECT_EQ(text_memory.cursor_row, c.row);
    EXPECT_EQ(text_memory.cursor_col, c.col);
    // Full-width characters take two cells each: the text ends at its width.
    const uint16_t* row = &text_memory.chars[c.text_row * text_columns];
    // The last cell may be the second half of a full-width character, which must not read as a
    // blank either.
    EXPECT_NE(row[c.width - 1], 0x20);
    // ASSERT stops at the first stray cell instead of reporting the whole rest of the row.
    for (int col = c.width; col < text_columns; col++) ASSERT_EQ(row[col], 0x20) << col;
    for (int r = 0; r < text_rows; r++)
        if (r != c.text_row) {
            EXPECT_EQ(row_text(r), "") << "row " << r;
        }
}

INSTANTIATE_TEST_SUITE_P(AsStored, GameMessages, testing::ValuesIn(game_message_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The second message has no line break in front and relies on the first one's closing "\n\r": the
// first fills row 1 and leaves the cursor at row 2, column 0, where the second begins.
TEST(MessagesOnTheConsole, TwoMessagesOfTheUserCharacterFailure) {
    ASSERT_TRUE(start_text_machine());
    message_print(
        "\nzelb.fnt \x82\xaa\x93\xc7\x82\xdd\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1\n\r");
    message_print("\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xc8\x82\xa2\x82\xcc\x82\xa9"
                  "\x82\xe0\x92\x6d\x82\xea\x82\xdc\x82\xb9\x82\xf1\n\r");
    EXPECT_EQ(row_text(1).substr(0, 9), "zelb.fnt ");
    // A full-width cell holds the JIS code with its bytes swapped and 0x20 taken from the first:
    // 0x25 - 0x20 = 0x05 goes low, 0x61 goes high.
    EXPECT_EQ(text_memory.chars[2 * 80], 0x6105); // メ, JIS 0x2561
    EXPECT_EQ(text_memory.cursor_row, 3);
    EXPECT_EQ(text_memory.cursor_col, 0);
}

TEST(MessagesOnTheConsole, TheSameBytesReachTheTextLayer) {
    ASSERT_TRUE(start_text_machine());
    message_print("\n\rzelb.fnt \x82\xaa\n\r");
    EXPECT_EQ(row_text(1).substr(0, 9), "zelb.fnt ");
    // Column 9 follows the nine half-width cells; JIS 0x242C is stored as 0x2C04.
    EXPECT_EQ(text_memory.chars[1 * 80 + 9], 0x2C04); // が
    EXPECT_EQ(text_memory.cursor_row, 2);
    EXPECT_EQ(text_memory.cursor_col, 0);
}

// DOS's own print-string call ends at a '$'; here it must be printed like other characters.
TEST(MessagesOnTheConsole, DollarDoesNotEndAMessage) {
    ASSERT_TRUE(start_text_machine());
    message_print("A$B");
    EXPECT_EQ(row_text(0), "A$B");
}

} // namespace

namespace {

// The command goes through the shell unquoted, so the paths and args must hold no spaces or shell
// characters. Returns what the tool wrote to standard output.
std::string run_tool(const std::string& input_file, const std::string& args) {
    std::string cmd = game_dir() + "/zelbtool console " + args + " < " + input_file;
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    // An int keeps the byte 0xFF apart from EOF; the loop is skipped if the pipe did not open.
    for (int c; p && (c = std::fgetc(p)) != EOF;) out += static_cast<char>(c);
    // A failed popen counts as -1, so it fails here just as a nonzero exit does.
    EXPECT_EQ(p ? pclose(p) : -1, 0) << cmd;
    return out;
}

// zelbtool console takes the machine's Shift-JIS bytes, and also the same message
// typed on a UTF-8 terminal: both give the same picture, and --message prints the
// message readable on the terminal.
TEST(ConsoleTool, ShiftJisAndUtf8InputShowTheSameMessage) {
    std::string sjis = write_temp_file(
        "sjis.txt",
        "\n\rzelb.fnt \x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n\r");
    std::string utf8 = write_temp_file("utf8.txt", "\n\rzelb.fnt が見つかりません\n\r");
    std::string a = testing::TempDir() + "a.png", b = testing::TempDir() + "b.png",
                c = testing::TempDir() + "c.png";
    EXPECT_EQ(run_tool(sjis, "--message " + a), "\n\rzelb.fnt が見つかりません\n\r");
    EXPECT_EQ(run_tool(utf8, "--message " + b), "\n\rzelb.fnt が見つかりません\n\r");
    run_tool(utf8, "--sjis " + c); // the UTF-8 bytes taken as Shift-JIS
    std::string pa = read_whole_file(a), pb = read_whole_file(b), pc = read_whole_file(c);
    // Stops before substr could throw on an empty file, and keeps two empty files from passing as
    // equal pictures. A PNG's signature alone is 8 bytes, with "PNG" at bytes 1 to 3.
    ASSERT_GT(pa.size(), 8u);
    EXPECT_EQ(pa.substr(1, 3), "PNG");
    EXPECT_EQ(pa, pb);
    // Shows that the picture depends on how the bytes are read; without this, two blank pictures
    // would satisfy the check above.
    EXPECT_NE(pa, pc);
}

} // namespace
