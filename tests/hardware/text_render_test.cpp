// Drawing the text layer: glyphs from the character generator and the
// user-defined characters, colours, reverse, secret, blinking and the cursor.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "hardware/graphics_memory.h"
#include "hardware/text_render.h"
#include "host/files/chargen_file.h"
#include "machine/text_layer_helpers.h"

namespace {

class TextRender : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(start_text_machine());
        chargen_reset();
        std::string error;
        ASSERT_TRUE(chargen_load(game_dir() + "/" + chargen_file_name, error)) << error;
        chargen.tried = true;
        text_memory.cursor_visible = false;
    }
    std::vector<uint32_t> compose(uint64_t frame = 0) {
        std::vector<uint32_t> rgb(screen_width * screen_height);
        gfx_render_shown_page(rgb.data()); // graphics off: black
        text_layer_compose(rgb.data(), frame);
        return rgb;
    }
    // The cell's pixels against a glyph: dots set get `on`, the others `off`.
    static void expect_cell(const std::vector<uint32_t>& rgb, int cell, const uint8_t* rows,
                            int stride, uint32_t on, uint32_t off) {
        int x0 = cell % text_columns * 8, y0 = cell / text_columns * 16;
        for (int r = 0; r < 16; r++)
            for (int x = 0; x < 8; x++) {
                bool set = rows[r * stride] & (0x80 >> x);
                ASSERT_EQ(rgb[(y0 + r) * screen_width + x0 + x], set ? on : off)
                    << "row " << r << " dot " << x;
            }
    }
};

TEST_F(TextRender, GlyphsComeFromTheUnifontBuild) {
    auto has_dots = [](const uint8_t* g, int n) {
        for (int i = 0; i < n; i++)
            if (g[i]) return true;
        return false;
    };
    EXPECT_TRUE(has_dots(chargen.half[uint8_t{'A'}], 16));
    EXPECT_TRUE(has_dots(chargen.half[0xB1], 16));             // half-width katakana
    EXPECT_TRUE(has_dots(chargen_full_glyph(0x30, 0x21), 32)); // 亜
    EXPECT_TRUE(has_dots(chargen_full_glyph(0x24, 0x22), 32)); // あ
    EXPECT_TRUE(has_dots(chargen_full_glyph(0x28, 0x21), 32)); // box drawing ─
    EXPECT_FALSE(has_dots(chargen.half[uint8_t{' '}], 16));
}

// A glyph of unifont's Japanese file, read straight from the package.
std::vector<uint8_t> unifont_glyph(uint32_t code) {
    std::ifstream in("/usr/share/unifont/unifont_jp.hex");
    char want[16];
    std::snprintf(want, sizeof want, "%04X:", code);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(want, 0) != 0) continue;
        std::vector<uint8_t> bytes;
        for (size_t i = std::strlen(want); i + 1 < line.size(); i += 2)
            bytes.push_back(static_cast<uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
        return bytes;
    }
    return {};
}

// JIS codes through CP932 to their characters: 0x3021 亜, 0x2422 あ; half-width
// 0x5C is the yen sign and 0x7E the overline, as on the machine.
TEST_F(TextRender, GlyphsAreUnifontsForTheirJisCodes) {
    if (unifont_glyph(0x4E9C).empty()) GTEST_SKIP() << "unifont_jp.hex not in /usr/share/unifont";
    const std::pair<int, uint32_t> full[] = {{0x3021, 0x4E9C}, {0x2422, 0x3042}, {0x2576, 0x30F6}};
    for (auto [jis, code] : full) {
        const uint8_t* g = chargen_full_glyph(jis >> 8, jis & 0xFF);
        EXPECT_EQ(std::vector<uint8_t>(g, g + 32), unifont_glyph(code)) << std::hex << jis;
    }
    const std::pair<int, uint32_t> half[] = {
        {'A', 'A'}, {0x5C, 0xA5}, {0x7E, 0x203E}, {0xB1, 0xFF71}};
    for (auto [c, code] : half)
        EXPECT_EQ(std::vector<uint8_t>(chargen.half[c], chargen.half[c] + 16), unifont_glyph(code))
            << std::hex << c;
}

// Narrow box-drawing pieces are stretched over the full-width cell so that they join:
// ─ (JIS 0x2821) is one dot row across all 16 columns, │ (0x2822) the same dots in every
// row.
TEST_F(TextRender, BoxDrawingJoinsItsNeighbours) {
    const uint8_t* h = chargen_full_glyph(0x28, 0x21);
    int full_rows = 0;
    for (int r = 0; r < 16; r++) {
        if (h[2 * r] == 0xFF && h[2 * r + 1] == 0xFF)
            full_rows++;
        else
            EXPECT_EQ(h[2 * r] | h[2 * r + 1], 0) << "row " << r;
    }
    EXPECT_GE(full_rows, 1);
    const uint8_t* v = chargen_full_glyph(0x28, 0x22);
    EXPECT_NE(v[0] | v[1], 0);
    for (int r = 1; r < 16; r++) {
        EXPECT_EQ(v[2 * r], v[0]) << "row " << r;
        EXPECT_EQ(v[2 * r + 1], v[1]) << "row " << r;
    }
}

struct AttrCase {
    const char* name;
    uint8_t attr;
    uint64_t frame;
    uint32_t on, off;
};

const AttrCase attr_cases[] = {
    {"white", 0xE1, 0, 0xFFFFFF, 0},       {"yellow", 0xC1, 0, 0xFFFF00, 0},
    {"blue", 0x21, 0, 0x0000FF, 0},        {"cyan", 0xA1, 0, 0x00FFFF, 0},
    {"reverse_red", 0x45, 0, 0, 0xFF0000}, {"secret", 0xE0, 0, 0, 0},
    {"secret_reverse", 0xE4, 0, 0, 0},     {"blink_shown", 0xE3, 0, 0xFFFFFF, 0},
    {"blink_hidden", 0xE3, 40, 0, 0},
};

class TextAttr : public TextRender, public testing::WithParamInterface<AttrCase> {};

TEST_P(TextAttr, HalfWidthCell) {
    const AttrCase& c = GetParam();
    text_memory.chars[81] = 'A';
    text_memory.attrs[81] = c.attr;
    auto rgb = compose(c.frame);
    expect_cell(rgb, 81, chargen.half[uint8_t{'A'}], 1, c.on, c.off);
    expect_cell(rgb, 82, chargen.half[uint8_t{' '}], 1, 0, 0); // a blank cell leaves the page
}

INSTANTIATE_TEST_SUITE_P(Attributes, TextAttr, testing::ValuesIn(attr_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextRender, FullWidthHalvesAndUserDefinedCharacters) {
    for (int i = 0; i < 32; i++) text_memory.user_chars[0x81][i] = static_cast<uint8_t>(i * 7 + 1);
    console_write("\x88\x9f");     // 亜 in cells 0 and 1
    text_memory.chars[2] = 0x0157; // user-defined character 0x81, left half
    text_memory.chars[3] = 0x8157; // and its right half
    text_memory.attrs[2] = text_memory.attrs[3] = 0x41;
    auto rgb = compose();
    const uint8_t* a = chargen_full_glyph(0x30, 0x21);
    expect_cell(rgb, 0, a, 2, 0xFFFFFF, 0);
    expect_cell(rgb, 1, a + 1, 2, 0xFFFFFF, 0);
    expect_cell(rgb, 2, text_memory.user_chars[0x81], 2, 0xFF0000, 0);
    expect_cell(rgb, 3, text_memory.user_chars[0x81] + 1, 2, 0xFF0000, 0);
}

TEST_F(TextRender, UnderlineFillsTheLastDotRow) {
    text_memory.chars[0] = ' ';
    text_memory.attrs[0] = 0xE9;
    auto rgb = compose();
    for (int x = 0; x < 8; x++) {
        EXPECT_EQ(rgb[15 * screen_width + x], 0xFFFFFFu);
        EXPECT_EQ(rgb[14 * screen_width + x], 0u);
    }
}

TEST_F(TextRender, GraphicsShowThroughBlankCells) {
    gfx_set_display(true);
    std::memset(graphics_memory.planes[0][0], 0xFF, plane_bytes); // blue everywhere
    console_write("A");
    auto rgb = compose();
    expect_cell(rgb, 0, chargen.half[uint8_t{'A'}], 1, 0xFFFFFF, 0x0000FF);
    EXPECT_EQ(rgb[100 * screen_width + 300], 0x0000FFu);
}

TEST_F(TextRender, CursorBlinksWhenShown) {
    console_write("\x1b[3;5H");
    text_memory.cursor_visible = true;
    int at = 2 * 16 * screen_width + 4 * 8;
    EXPECT_EQ(compose(0)[at + 5 * screen_width + 3], 0xFFFFFFu);
    EXPECT_EQ(compose(20)[at + 5 * screen_width + 3], 0u);
    text_memory.cursor_visible = false;
    EXPECT_EQ(compose(0)[at + 5 * screen_width + 3], 0u);
}

// The cursor reverses its cell on the text layer: a block in the cell's colour over
// whatever the graphics show, the dots of a character there let through.
TEST_F(TextRender, CursorIsAReversedCellOverTheGraphics) {
    gfx_set_display(true);
    std::memset(graphics_memory.planes[0][0], 0xFF, plane_bytes); // blue everywhere
    console_write("\x1b[33mA\x1b[mB\x1b[1;1H");
    text_memory.cursor_visible = true;
    auto rgb = compose(0);
    expect_cell(rgb, 0, chargen.half[uint8_t{'A'}], 1, 0x0000FF, 0xFFFF00);
    expect_cell(rgb, 1, chargen.half[uint8_t{'B'}], 1, 0xFFFFFF, 0x0000FF);
    console_write("\x1b[1;3H"); // a blank white cell: a white block
    rgb = compose(0);
    expect_cell(rgb, 2, chargen.half[uint8_t{' '}], 1, 0, 0xFFFFFF);
    expect_cell(rgb, 0, chargen.half[uint8_t{'A'}], 1, 0xFFFF00, 0x0000FF);
}

// User-defined characters 0 and 128 have a left half whose high byte is 0.
TEST_F(TextRender, UserDefinedCharactersZeroAndOneTwentyEight) {
    const uint16_t words[] = {0x0056, 0x8056, 0x0057, 0x8057, 0x0056, 0x0057};
    for (int i = 0; i < 6; i++) {
        text_memory.chars[i] = words[i];
        text_memory.attrs[i] = attr_white;
    }
    for (int i = 0; i < 32; i++) {
        text_memory.user_chars[0][i] = static_cast<uint8_t>(0x11 * (i % 15) + 1);
        text_memory.user_chars[128][i] = static_cast<uint8_t>(0x80 >> (i % 8));
    }
    auto rgb = compose();
    expect_cell(rgb, 0, text_memory.user_chars[0], 2, 0xFFFFFF, 0);
    expect_cell(rgb, 1, text_memory.user_chars[0] + 1, 2, 0xFFFFFF, 0);
    expect_cell(rgb, 2, text_memory.user_chars[128], 2, 0xFFFFFF, 0);
    expect_cell(rgb, 3, text_memory.user_chars[128] + 1, 2, 0xFFFFFF, 0);
    expect_cell(rgb, 4, chargen.half[uint8_t{'V'}], 1, 0xFFFFFF, 0); // half-width V and W
    expect_cell(rgb, 5, chargen.half[uint8_t{'W'}], 1, 0xFFFFFF, 0);
}

TEST_F(TextRender, TextDisplayOffDrawsNothing) {
    console_write("\x1b[7mABC");
    text_memory.text_display_on = false;
    auto rgb = compose();
    for (int i = 0; i < 16 * screen_width; i++) ASSERT_EQ(rgb[i], 0u);
}

} // namespace

// The blink phase counts only a cell that is both shown and blinking, wherever it
// stands among the 2000, and only in the shown half of the blinking period.
TEST(TextLayerBlinkPhase, OnlyAShownBlinkingCellAnywhereBlinks) {
    ASSERT_TRUE(start_text_machine());
    text_memory.cursor_visible = false;
    struct Case {
        int cell;
        uint8_t attr;
        uint8_t shown_phase; // at frame 0; at frame 32 always 0
    };
    const Case cases[] = {
        {0, attr_white | attr_blink, 2},    {7, attr_white | attr_blink, 2},
        {8, attr_visible | attr_blink, 2},  {1234, attr_white | attr_blink, 2},
        {1999, attr_white | attr_blink, 2}, {1999, attr_blink, 0}, // secret
        {500, 0xE0 | attr_blink, 0},        {500, attr_white, 0},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < text_cells; i++) text_memory.attrs[i] = attr_white;
        // Neighbours with only one of the two bits never count.
        if (c.cell > 0) text_memory.attrs[c.cell - 1] = attr_blink;
        if (c.cell + 1 < text_cells) text_memory.attrs[c.cell + 1] = attr_visible;
        text_memory.attrs[c.cell] = c.attr;
        EXPECT_EQ(text_layer_blink_phase(0), c.shown_phase) << "cell " << c.cell;
        EXPECT_EQ(text_layer_blink_phase(31), c.shown_phase) << "cell " << c.cell;
        EXPECT_EQ(text_layer_blink_phase(32), 0) << "cell " << c.cell;
    }
    for (int i = 0; i < text_cells; i++) text_memory.attrs[i] = attr_white;
    text_memory.cursor_visible = true;
    EXPECT_EQ(text_layer_blink_phase(0), 1);
    EXPECT_EQ(text_layer_blink_phase(16), 0);
}
