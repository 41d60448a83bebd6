// Messages on the terminal: Shift-JIS to UTF-8, colours as ANSI codes, and no
// console-only sequence or control code reaching the terminal.
#include <gtest/gtest.h>

#include <cstdio>

#include "text_layer_helpers.h"

namespace {

struct MessageCase {
    const char* name;
    const char* message; // Shift-JIS
    bool colours;
    const char* terminal; // UTF-8
};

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

TEST_P(Messages, ReachTheTerminalAsUtf8) {
    const MessageCase& c = GetParam();
    ASSERT_TRUE(start_text_machine());
    char* out = nullptr;
    size_t size = 0;
    messages.terminal = open_memstream(&out, &size);
    messages.colours = c.colours;
    message_print(c.message);
    std::fclose(messages.terminal);
    messages.terminal = nullptr;
    EXPECT_EQ(std::string(out, size), c.terminal);
    std::free(out);
}

INSTANTIATE_TEST_SUITE_P(Terminal, Messages, testing::ValuesIn(message_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessagesOnTheConsole, TheSameBytesReachTheTextLayer) {
    ASSERT_TRUE(start_text_machine());
    message_print("\n\rzelb.fnt \x82\xaa\n\r");
    EXPECT_EQ(row_text(1).substr(0, 9), "zelb.fnt ");
    EXPECT_EQ(text_memory.chars[1 * 80 + 9], 0x2C04); // が
    EXPECT_EQ(text_memory.cursor_row, 2);
    EXPECT_EQ(text_memory.cursor_col, 0);
}

TEST(MessagesOnTheConsole, DollarDoesNotEndAMessage) {
    ASSERT_TRUE(start_text_machine());
    message_print("A$B");
    EXPECT_EQ(row_text(0), "A$B");
}

} // namespace
