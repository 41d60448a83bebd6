// The built-in CP932 table of the terminal's messages against the C library's
// converter: every code the table answers for, it answers as the C library does.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <string>

#include "machine/cp932_table.h"
#include "text_layer_helpers.h"

namespace {

// The C library's UTF-8 for one code, or nothing when it has no character for it.
std::string library_utf8(iconv_t cd, const uint8_t* code, size_t n) {
    char in[2] = {static_cast<char>(code[0]), static_cast<char>(n > 1 ? code[1] : 0)};
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = n, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) return "";
    return std::string(out, static_cast<size_t>(op - out));
}

TEST(Cp932Table, AnswersEveryCodeAsTheCLibraryDoes) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int answered = 0, wrong = 0;
    std::string first_wrong;
    auto check = [&](const uint8_t* code, size_t n) {
        char out[4];
        size_t length = cp932_table_to_utf8(code, n, out);
        if (length == 0) return;
        answered++;
        if (std::string(out, length) != library_utf8(cd, code, n)) {
            if (!wrong++) first_wrong = std::to_string(code[0]) + " " + std::to_string(code[1]);
        }
    };
    for (int c = 0x80; c <= 0xFF; c++) {
        const uint8_t code[2] = {static_cast<uint8_t>(c), 0};
        check(code, 1);
    }
    for (int lead = 0x80; lead <= 0xFF; lead++)
        for (int trail = 0x00; trail <= 0xFF; trail++) {
            const uint8_t code[2] = {static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
            check(code, 2);
        }
    iconv_close(cd);
    EXPECT_EQ(wrong, 0) << "first: " << first_wrong;
    // The half-width kana and the JIS rows: far more than the game's messages use.
    EXPECT_GT(answered, 7800);
}

TEST(Cp932Table, HasNoCharacterOutsideTheTwoByteCodes) {
    const uint8_t codes[][2] = {{0x80, 0},    {0xA0, 0},    {0xFD, 0},    {0x81, 0x3F},
                                {0x81, 0x7F}, {0x81, 0xFD}, {0xA0, 0x40}, {0xFD, 0x40}};
    char out[4];
    for (size_t i = 0; i < std::size(codes); i++)
        EXPECT_EQ(cp932_table_to_utf8(codes[i], i < 3 ? 1 : 2, out), 0u) << i;
}

// A code the table has no character for still reaches the terminal through the C
// library's converter: U+FFFD where that has none either.
TEST(Cp932Table, MessagesFallBackToTheCLibrary) {
    ASSERT_TRUE(start_text_machine());
    char* out = nullptr;
    size_t size = 0;
    messages.terminal = open_memstream(&out, &size);
    message_print("\x80|\x82\xa0|\x88\x9f|\xb1");
    std::fclose(messages.terminal);
    messages.terminal = nullptr;
    EXPECT_EQ(std::string(out, size), "\xEF\xBF\xBD|\xE3\x81\x82|\xE4\xBA\x9C|\xEF\xBD\xB1");
    std::free(out);
}

} // namespace
