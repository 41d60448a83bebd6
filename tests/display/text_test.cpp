// The glyph file's two loaders, the text colours and their dither, cell text in
// its modes, scaled text at the left edge and the user-defined characters.
#include <cstdio>
#include <string>
#include <vector>

#include "display/graphic_text.h"
#include "display/user_chars.h"
#include "display_fixture.h"
#include "hardware/text_memory.h"

namespace {
// A glyph file: the header of the game's file with first and last code, glyph c
// filled with the byte c (so every glyph is told apart), optionally cut short.
std::vector<uint8_t> glyph_file(int first, int last) {
    std::vector<uint8_t> bytes = {'B', 'F', 'N', 'T', 0x1A, 0, 0, 0, 16, 0, 16, 0};
    bytes.push_back(first);
    bytes.push_back(0);
    bytes.push_back(last);
    bytes.push_back(0);
    bytes.resize(32, 0);
    for (int c = first; c <= last; c++) bytes.insert(bytes.end(), 32, uint8_t(c));
    return bytes;
}

std::string write_file(const std::vector<uint8_t>& bytes) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (auto& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return write_temp_file("display_glyphs_" + name + ".fnt",
                           std::string(bytes.begin(), bytes.end()));
}

const uint8_t* wide_glyph(int c) {
    return display.font_slots[0].wide.data() + 32 * c;
}
const uint8_t* narrow_glyph(int c) {
    return display.font_slots[0].narrow.data() + 16 * c;
}

class TextTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(alloc_font(1), 0);
    }
    // Puts one glyph into slot 0 (wide and narrow) without a file.
    void set_glyph(int c, const uint16_t rows[16]) {
        auto& slot = display.font_slots[0];
        for (int r = 0; r < 16; r++) {
            slot.wide[32 * c + 2 * r] = rows[r] >> 8;
            slot.wide[32 * c + 2 * r + 1] = rows[r] & 0xFF;
            slot.narrow[16 * c + r] = rows[r] >> 8;
        }
    }
};

struct HeaderCase {
    const char* name;
    int offset, value;   // one header byte changed; offset -1 for none
    int16_t font_result; // load_font
    int16_t user_result; // load_user_chars
};

const HeaderCase header_cases[] = {
    {"game file", -1, 0, 0x7E, 0},
    {"other magic after BF", 2, 'X', 0x7E, -2},
    {"no end-of-file mark", 4, 0x1B, 0x7E, -2},
    {"byte 7 set", 7, 1, 0x7E, -2},
    {"first code 1", 12, 1, 0x7D, -2},
    {"high byte of first code", 13, 1, 0x7E, -2},
    {"high byte of last code", 15, 1, 0x7E, -2},
    {"rest of the header ignored", 20, 0x55, 0x7E, 0},
    {"not B", 0, 'b', -2, -2},
    {"not F", 1, 'G', -2, -2},
    {"glyph width 8", 8, 8, -2, -2},
    {"glyph height 8", 10, 8, -2, -2},
    {"high byte of width", 9, 1, 0x7E, -2},
    {"high byte of height", 11, 1, 0x7E, -2},
    {"magic BFNX", 3, 'X', 0x7E, -2},
    {"byte 5 set", 5, 0x20, 0x7E, -2},
};

class HeaderTest : public TextTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderTest, EachLoaderAcceptsItsOwnHeaders) {
    const auto& c = GetParam();
    auto bytes = glyph_file(0, 0x7E);
    if (c.offset >= 0) bytes[c.offset] = c.value;
    std::string path = write_file(bytes);
    EXPECT_EQ(load_font(path.c_str()), c.font_result);
    // The file's glyph 0x41 holds 0x41; with first code 1 it lands on code 0x42.
    int want = c.font_result < 0 ? 0 : c.offset == 12 ? 0x40 : 0x41;
    EXPECT_EQ(wide_glyph(0x41)[0], want);
    uint8_t before = text_memory.user_chars[0x41][0];
    EXPECT_EQ(load_user_chars(path.c_str()), c.user_result);
    EXPECT_EQ(text_memory.user_chars[0x41][0], c.user_result == 0 ? 0x41 : before);
    EXPECT_EQ(display.simple_graphics_attrs, c.user_result == 0);
}

INSTANTIATE_TEST_SUITE_P(Headers, HeaderTest, ::testing::ValuesIn(header_cases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (auto& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(TextTest, MissingFileIsReportedByBothLoaders) {
    std::string path = ::testing::TempDir() + "no_such_glyph_file.fnt";
    std::remove(path.c_str());
    EXPECT_EQ(load_font(path.c_str()), -1);
    for (auto& glyph : text_memory.user_chars) std::memset(glyph, 0x3C, 32);
    EXPECT_EQ(load_user_chars(path.c_str()), -1);
    EXPECT_FALSE(display.simple_graphics_attrs);
    // The copy taken before the open stays and is what a restore puts back.
    EXPECT_TRUE(display.user_chars_saved);
    for (auto& glyph : text_memory.user_chars) std::memset(glyph, 0x00, 32);
    restore_user_chars();
    EXPECT_EQ(text_memory.user_chars[0][0], 0x3C);
    EXPECT_EQ(text_memory.user_chars[255][31], 0x3C);
}

// First 0x20, last 0x7E: glyphs 0x20..0x7E filled from the 95 glyphs of the file.
TEST_F(TextTest, LoadFontFillsTheRangeOfTheHeader) {
    auto bytes = glyph_file(0x20, 0x7E);
    ASSERT_EQ(bytes.size(), 32u + 95 * 32);
    EXPECT_EQ(load_font(write_file(bytes).c_str()), 94);
    EXPECT_EQ(wide_glyph(0x1F)[31], 0);
    EXPECT_EQ(wide_glyph(0x20)[0], 0x20);
    EXPECT_EQ(wide_glyph(0x7E)[31], 0x7E);
    EXPECT_EQ(wide_glyph(0x7F)[0], 0);
}

// A file shorter than its header promises gives 0xFF for the glyph bytes it lacks.
TEST_F(TextTest, ShortFileGivesFullGlyphBytes) {
    auto bytes = glyph_file(0, 0x7E);
    bytes.resize(32 + 0x41 * 32 + 10); // ten bytes of glyph 0x41
    std::string path = write_file(bytes);
    EXPECT_EQ(load_font(path.c_str()), 0x7E);
    EXPECT_EQ(wide_glyph(0x41)[9], 0x41);
    EXPECT_EQ(wide_glyph(0x41)[10], 0xFF);
    EXPECT_EQ(wide_glyph(0x7E)[31], 0xFF);
    EXPECT_EQ(load_user_chars(path.c_str()), 0);
    EXPECT_EQ(text_memory.user_chars[0x41][9], 0x41);
    EXPECT_EQ(text_memory.user_chars[0x41][10], 0xFF);
}

// Only the header and 256 glyphs are taken from the file: a long file gives the same
// glyphs as its start; /dev/zero is no file of glyphs and cannot be opened as one.
TEST_F(TextTest, GlyphFilesAreReadOnlyAsFarAsTheLastGlyph) {
    EXPECT_EQ(load_font("/dev/zero"), -1);
    EXPECT_EQ(load_user_chars("/dev/zero"), -1);
    auto bytes = glyph_file(0, 0xFF);
    bytes.resize(1 << 20, 0x5A);
    EXPECT_EQ(load_font(write_file(bytes).c_str()), 0xFF);
    EXPECT_EQ(wide_glyph(0xFF)[31], 0xFF);
}

// Narrow dot k is wide dot 2k + 1.
TEST_F(TextTest, NarrowGlyphsAreTheOddDots) {
    auto bytes = glyph_file(0, 1);
    const uint8_t rows[3][2] = {{0x55, 0x55}, {0xAA, 0xAA}, {0x40, 0x01}}; // left, right
    for (int r = 0; r < 3; r++) {
        bytes[32 + 32 + 2 * r] = rows[r][0];
        bytes[32 + 32 + 2 * r + 1] = rows[r][1];
    }
    ASSERT_EQ(load_font(write_file(bytes).c_str()), 1);
    EXPECT_EQ(narrow_glyph(1)[0], 0xFF);
    EXPECT_EQ(narrow_glyph(1)[1], 0x00);
    EXPECT_EQ(narrow_glyph(1)[2], 0x81);
}

TEST_F(TextTest, UserCharsLoadIndexZeroToLast) {
    for (int last : {0x7F, 0x80, 0xFF}) {
        for (auto& glyph : text_memory.user_chars) std::memset(glyph, 0xEE, 32);
        display_reset();
        ASSERT_EQ(load_user_chars(write_file(glyph_file(0, last)).c_str()), 0);
        EXPECT_EQ(text_memory.user_chars[last][0], last) << "last " << last;
        if (last < 0xFF) {
            EXPECT_EQ(text_memory.user_chars[last + 1][0], 0xEE) << "last " << last;
        }
    }
}

TEST_F(TextTest, RestoreUserCharsPutsBackTheFirstSavedCopy) {
    for (int k = 0; k < 256; k++) std::memset(text_memory.user_chars[k], k ^ 0x5A, 32);
    restore_user_chars(); // nothing saved: nothing happens
    EXPECT_EQ(text_memory.user_chars[7][0], 7 ^ 0x5A);
    EXPECT_FALSE(display.simple_graphics_attrs);
    std::string path = write_file(glyph_file(0, 0xFF));
    ASSERT_EQ(load_user_chars(path.c_str()), 0);
    ASSERT_EQ(load_user_chars(path.c_str()), 0); // does not save the loaded glyphs
    EXPECT_EQ(text_memory.user_chars[7][0], 7);
    restore_user_chars();
    for (int k = 0; k < 256; k++) ASSERT_EQ(text_memory.user_chars[k][31], k ^ 0x5A) << k;
    EXPECT_FALSE(display.simple_graphics_attrs);
    EXPECT_FALSE(display.user_chars_saved);
}

TEST_F(TextTest, UserCharsWithoutMemoryForTheCopy) {
    display.no_free_memory = true;
    EXPECT_EQ(load_user_chars(write_file(glyph_file(0, 0x7E)).c_str()), 1);
    EXPECT_FALSE(display.user_chars_saved);
    EXPECT_EQ(alloc_font(1), 1);
    EXPECT_EQ(display.font_slots.size(), 1u);
}

TEST_F(TextTest, PutUserCharsWritesFullWidthCells) {
    put_user_chars(0, 0, 0x21, "AB");
    const uint16_t words[4] = {0x4156, 0xC156, 0x4256, 0xC256}; // high byte, low byte
    for (int i = 0; i < 4; i++) EXPECT_EQ(text_memory.chars[i], words[i]) << "cell " << i;
    for (int i = 0; i < 4; i++) EXPECT_EQ(text_memory.attrs[i], 0x21);
    EXPECT_NE(text_memory.attrs[4], 0x21);
    put_user_chars(24, 78, 0x41, "\x81Z"); // a code of the second block; Z is off the screen
    EXPECT_EQ(text_memory.chars[24 * 80 + 78], 0x0157);
    EXPECT_EQ(text_memory.chars[24 * 80 + 79], 0x8157);
    EXPECT_EQ(text_memory.attrs[24 * 80 + 79], 0x41);
}

// A full 16 x 16 block at code 1 and an empty code 2.
const uint16_t block[16] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                            0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
// Wide dots 0 and 1 of row 0 (narrow: dots 0 and 1 as set_glyph puts them).
const uint16_t two_dots[16] = {0xC000};

// A = 15, B = 2: colour 15 where x + y is odd, 2 where it is even; the tiles end
// as they began.
TEST_F(TextTest, CellTextDitherPhase) {
    set_glyph(1, block);
    set_text_colours(15, 2, 0);
    uint8_t tiles[4];
    std::memcpy(tiles, display.text_tiles, 4);
    draw_text_16(3, 2, "\x01");
    draw_text_8(21, 5, "\x01");
    EXPECT_EQ(std::memcmp(tiles, display.text_tiles, 4), 0);
    for (auto [left, top, width] : {std::tuple{48, 32, 16}, std::tuple{168, 80, 8}})
        for (int y = top; y < top + 16; y++)
            for (int x = left; x < left + width; x++)
                ASSERT_EQ(page_pixel(0, x, y), (x + y) % 2 ? 15 : 2) << x << ", " << y;
}

struct ModeCase {
    int mode;
    int on_glyph, off_glyph; // colour of the glyph dots and of the rest of the cell
};

// Over a picture of colour 9: mode 0 blanks the cell but for the glyph, mode 1
// draws the glyph as 0 on the text colour, mode 2 keeps the picture, 3 nothing.
TEST_F(TextTest, CellTextModes) {
    const ModeCase cases[] = {{0, 6, 0}, {1, 0, 6}, {2, 6, 9}, {3, 9, 9}};
    set_glyph(1, two_dots);
    for (const auto& c : cases) {
        paint_page(0, 9);
        set_text_colours(6, 6, c.mode);
        draw_text_16(1, 1, "\x01");
        draw_text_8(10, 3, "\x01\x02");
        for (auto cell : {std::pair{16, 16}, std::pair{80, 16}}) {
            int left = cell.first,
                width = cell.second; // plain names: clang 14 lets no lambda take bindings
            int top = left == 16 ? 16 : 48;
            EXPECT_EQ(page_mismatch(0,
                                    [&](int x, int y) {
                                        if (x < left || x >= left + width || y < top ||
                                            y >= top + 16)
                                            return int(page_pixel(0, x, y));
                                        bool dot = y == top && x - left < 2;
                                        return dot ? c.on_glyph : c.off_glyph;
                                    }),
                      "")
                << "mode " << c.mode;
        }
    }
}

TEST_F(TextTest, EmptyTextAndCodesOutsideTheFile) {
    set_text_colours(15, 2, 0);
    uint8_t tiles[4];
    std::memcpy(tiles, display.text_tiles, 4);
    paint_page(0, 9);
    draw_text_16(0, 0, "");
    EXPECT_EQ(std::memcmp(tiles, display.text_tiles, 4), 0);
    EXPECT_EQ(page_mismatch(0, [](int, int) { return 9; }), "");
    draw_text_16(0, 0, "\x05"); // never loaded: an all-background cell in mode 0
    EXPECT_EQ(page_pixel(0, 0, 0), 0);
    EXPECT_EQ(page_pixel(0, 15, 15), 0);
    EXPECT_EQ(page_pixel(0, 16, 0), 9);
}

// Cells past the right or bottom edge are not written; nothing else changes.
TEST_F(TextTest, CellTextStaysOnThePage) {
    set_glyph(1, block);
    set_text_colours(3, 3, 0);
    paint_page(0, 9);
    paint_page(1, 9);
    draw_text_16(39, 24, "\x01\x01");
    draw_text_8(79, 25, "\x01");
    EXPECT_EQ(page_mismatch(0, [](int x, int y) { return x >= 624 && y >= 384 ? 3 : 9; }), "");
    EXPECT_EQ(page_mismatch(1, [](int, int) { return 9; }), "");
}

struct ScaledCase {
    int16_t x, scale;
    int first_x, last_x; // columns of row 0 that take the text colour
};

// Dots of glyph columns 0 and 1 at the left edge: a box clamped to one pixel is
// skipped, a wider one is drawn clipped.
TEST_F(TextTest, ScaledTextAtTheLeftEdge) {
    const ScaledCase cases[] = {
        {-1, 2, 1, 2},                 // column 0 would be x -1..0: skipped; column 1 is x 1..2
        {-2, 4, 0, 5},                 // column 0 drawn at x 0..1, column 1 at x 2..5
        {0, 1, 0, 1},   {-3, 1, 0, 0}, // scale 1: both dots clamped onto column 0 and drawn there
        {-10, 4, 1, 0},                // both boxes squeezed to column 0: nothing
    };
    set_glyph(1, two_dots);
    for (const auto& c : cases) {
        paint_page(0, 9);
        set_text_colours(4, 4, 0);
        draw_text_scaled(c.x, 10, c.scale, "\x01");
        EXPECT_EQ(page_mismatch(0,
                                [&](int x, int y) {
                                    bool in = y >= 10 && y < 10 + c.scale && x >= c.first_x &&
                                              x <= c.last_x;
                                    return in ? 4 : 9;
                                }),
                  "")
            << "x " << c.x << " scale " << c.scale;
    }
}

// The scaled checkerboard: colour A where r + d is even; characters 16 * s apart.
TEST_F(TextTest, ScaledTextDitherAndAdvance) {
    set_glyph(1, block);
    set_text_colours(15, 2, 0);
    draw_text_scaled(100, 50, 3, "\x01\x01");
    for (int y = 50; y < 50 + 48; y++)
        for (int x = 100; x < 100 + 96; x++) {
            int r = (y - 50) / 3, d = ((x - 100) % 48) / 3;
            ASSERT_EQ(page_pixel(0, x, y), (r + d) % 2 ? 2 : 15) << x << ", " << y;
        }
    EXPECT_EQ(page_pixel(0, 196, 50), 0);
}

// The game's own glyph file: both loaders take it, first code 0, and every
// printable ASCII character has a glyph whose narrow form is not empty.
TEST_F(TextTest, GameGlyphFileCoversPrintableAscii) {
    std::string path = game_dir() + "/zelb.fnt";
    int16_t last = load_font(path.c_str());
    ASSERT_GE(last, 0x7E);
    EXPECT_EQ(load_user_chars(path.c_str()), 0);
    for (int c = 0x21; c <= 0x7E; c++) {
        bool wide = false, narrow = false;
        for (int i = 0; i < 32; i++) wide |= wide_glyph(c)[i] != 0;
        for (int i = 0; i < 16; i++) narrow |= narrow_glyph(c)[i] != 0;
        EXPECT_TRUE(wide && narrow) << "character " << char(c);
        EXPECT_EQ(std::memcmp(text_memory.user_chars[c], wide_glyph(c), 32), 0);
    }
    for (int i = 0; i < 32; i++) EXPECT_EQ(wide_glyph(' ')[i], 0);
}
} // namespace
