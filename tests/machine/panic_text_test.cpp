// The panic text zelb.pnc as the build makes it: Shift-JIS lines with CR LF that
// each fit one read of the panic screen and one row, with no '$' to cut them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "machine/keys.h"
#include "machine/panic_screen.h"
#include "text_layer_helpers.h"

namespace {

TEST(PanicText, LinesFitTheScreenAndAreShiftJis) {
    std::string text = read_whole_file(game_dir() + "/zelb.pnc");
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    EXPECT_GE(lines.size(), 30u);
    for (size_t n = 0; n < lines.size(); n++) {
        const std::string& line = lines[n];
        EXPECT_LE(line.size(), 76u) << "line " << n + 1; // one piece of 78 with CR LF
        EXPECT_EQ(line.find_first_of("$\n\r"), std::string::npos) << "line " << n + 1;
        for (size_t i = 0; i < line.size(); i++) {
            uint8_t c = static_cast<uint8_t>(line[i]);
            if (!is_sjis_lead(c)) continue;
            ASSERT_LT(i + 1, line.size()) << "line " << n + 1;
            EXPECT_TRUE(is_sjis_trail(static_cast<uint8_t>(line[++i]))) << "line " << n + 1;
        }
    }
}

TEST(PanicText, ShowsTwentyTwoRows) {
    ASSERT_TRUE(start_text_machine());
    FILE* f = std::fopen((game_dir() + "/zelb.pnc").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    console_write("\x1b[>1h\x1b[>5h\x1b[2J");
    type_keys({key::esc});
    panic_screen(f);
    EXPECT_NE(row_text(0), "");
    EXPECT_NE(row_text(21), "");
    EXPECT_EQ(row_text(22), "");
}

} // namespace
