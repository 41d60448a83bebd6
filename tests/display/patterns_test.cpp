// Pattern registration, masked drawing, erasing from page 1 and the seven
// built-in patterns.
#include <vector>

#include "display/patterns.h"
#include "display_fixture.h"

namespace {
// Pattern 3 as the game's artist gave it, one colour digit a pixel.
const char* const small_object[16] = {
    "0000099a99000000", "00089a9af99a0000", "0088a9aaaaa99000", "08899aaaaaafa900",
    "0889aaaaaaaafa00", "8899a9aaaaaaf990", "89899aaaaaaaaa80", "8899a9aaaaaa9990",
    "888999aaaaa9a980", "88999a99a9aa9880", "0888999a9a99a800", "0889899999998800",
    "0088888989898000", "0088889898880000", "0000088880000000", "0000000000000000",
};

int digit(char c) {
    return c <= '9' ? c - '0' : c - 'a' + 10;
}

// The colour of pixel (i, j) of a registered pattern, drawn alone on page 1.
std::vector<int> pattern_pixels(int16_t handle, int side) {
    draw_to_page(1);
    clear_drawing_page();
    draw_pattern(0, 0, handle);
    std::vector<int> pixels(side * side);
    for (int j = 0; j < side; j++)
        for (int i = 0; i < side; i++) pixels[j * side + i] = page_pixel(1, i, j);
    draw_to_page(0);
    return pixels;
}

class PatternTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(register_builtin_patterns(), 0);
    }
};

TEST_F(PatternTest, BuiltinPatternsAreRegisteredInOrder) {
    const int16_t sizes[builtin_pattern_count] = {3, 4, 4, 2, 3, 4, 2};
    for (int k = 0; k < builtin_pattern_count; k++) {
        EXPECT_EQ(pattern_handles[k], k);
        EXPECT_EQ(builtin_patterns[k].size, sizes[k]);
        EXPECT_EQ(display.pattern_size[k], sizes[k]);
    }
}

TEST_F(PatternTest, SmallObjectAtNineZeroKeepsTheLeftOfRowZero) {
    paint_page(0, 1);
    draw_pattern(9, 0, pattern_handles[pattern_small]);
    EXPECT_EQ(page_mismatch(0,
                            [](int x, int y) {
                                int i = x - 9;
                                if (i < 0 || i >= 16 || y >= 16) return 1;
                                int c = digit(small_object[y][i]);
                                return c ? c : 1;
                            }),
              "");
    // Row 0: x 9..13 unchanged, x 14..18 the colours 9, 9, 10, 9, 9.
    const int row_0[10] = {1, 1, 1, 1, 1, 9, 9, 10, 9, 9};
    for (int i = 0; i < 10; i++) EXPECT_EQ(page_pixel(0, 9 + i, 0), row_0[i]) << "x " << 9 + i;
}

// Pattern 3's source table, worked out by hand from its first two rows: blue where
// the colour is 9 or 15, red for 10 and 15, green for 15, the fourth plane for 8,
// 9, 10 and 15; 32 bytes a plane, two bytes a row; the last row empty.
TEST_F(PatternTest, SmallObjectSourceTable) {
    const uint8_t* table = builtin_patterns[pattern_small].table;
    struct Byte {
        int offset;
        uint8_t value;
    };
    const Byte bytes[] = {
        {0, 0x06},  {1, 0xC0},  {2, 0x0A},   {3, 0xE0},  // blue, rows 0 and 1
        {32, 0x01}, {33, 0x00}, {34, 0x05},  {35, 0x90}, // red
        {64, 0x00}, {65, 0x00}, {66, 0x00},  {67, 0x80}, // green
        {96, 0x07}, {97, 0xC0}, {98, 0x1F},  {99, 0xF0}, // fourth plane
        {30, 0x00}, {31, 0x00}, {126, 0x00}, {127, 0x00},
    };
    for (const auto& b : bytes) EXPECT_EQ(table[b.offset], b.value) << "byte " << b.offset;
}

// Every built-in pattern leaves its last row and column empty, and the derived
// patterns are their originals with the named colours replaced.
TEST_F(PatternTest, DerivedPatternsFollowTheirOriginals) {
    struct Derived {
        int pattern, original;
        int from[3], to[3];
    };
    const Derived derived[] = {
        {pattern_medium, pattern_ball, {5, 6, 7}, {8, 9, 10}},
        {pattern_large, pattern_braking_ball, {5, 6, 7}, {8, 9, 10}},
        {pattern_hostile, pattern_small, {8, 9, 10}, {11, 12, 13}},
    };
    for (const auto& d : derived) {
        int side = 8 * builtin_patterns[d.pattern].size;
        auto got = pattern_pixels(d.pattern, side), original = pattern_pixels(d.original, side);
        for (int i = 0; i < side * side; i++) {
            int want = original[i];
            for (int k = 0; k < 3; k++)
                if (want == d.from[k]) want = d.to[k];
            ASSERT_EQ(got[i], want) << "pattern " << d.pattern << " pixel " << i;
        }
    }
    for (int k = 0; k < builtin_pattern_count; k++) {
        int side = 8 * builtin_patterns[k].size;
        auto pixels = pattern_pixels(k, side);
        for (int i = 0; i < side; i++) {
            EXPECT_EQ(pixels[(side - 1) * side + i], 0) << "pattern " << k << " last row";
            EXPECT_EQ(pixels[i * side + side - 1], 0) << "pattern " << k << " last column";
        }
    }
}

// The described colours: ball 5, 6, 7 and 15; objects 8, 9, 10 and 15; the burst
// adds 4, 10, 14 and 15 to the braking ball.
TEST_F(PatternTest, BuiltinPatternsUseTheirColours) {
    const std::vector<int> colours[] = {
        {0, 5, 6, 7, 15},  {0, 5, 6, 7, 15},  {0, 4, 5, 6, 7, 10, 14, 15}, {0, 8, 9, 10, 15},
        {0, 8, 9, 10, 15}, {0, 8, 9, 10, 15}, {0, 11, 12, 13, 15},
    };
    for (int k = 0; k < builtin_pattern_count; k++) {
        int side = 8 * builtin_patterns[k].size;
        std::vector<bool> used(16, false);
        for (int c : pattern_pixels(k, side)) used[c] = true;
        for (int c = 0; c < 16; c++) {
            bool allowed = std::find(colours[k].begin(), colours[k].end(), c) != colours[k].end();
            EXPECT_EQ(used[c], allowed) << "pattern " << k << " colour " << c;
        }
    }
}

TEST_F(PatternTest, OpaquePixelsReplaceEveryPlane) {
    paint_page(0, 7); // colour 7 has bits the pattern's 8, 9, 10 lack
    draw_pattern(16, 16, pattern_handles[pattern_small]);
    for (int j = 0; j < 16; j++)
        for (int i = 0; i < 16; i++) {
            int c = digit(small_object[j][i]);
            ASSERT_EQ(page_pixel(0, 16 + i, 16 + j), c ? c : 7) << i << ", " << j;
        }
}

TEST_F(PatternTest, DrawAtAByteBoundaryLeavesTheLastFootprintByte) {
    scramble_page(0, 11);
    std::vector<uint8_t> before(graphics_memory.planes[0][0],
                                graphics_memory.planes[0][0] + plane_bytes);
    std::vector<uint8_t> before_green(graphics_memory.planes[0][2],
                                      graphics_memory.planes[0][2] + plane_bytes);
    draw_pattern(40, 8, pattern_handles[pattern_large]); // bytes 5..8 drawn, byte 9 not
    for (int y = 8; y < 40; y++) {
        EXPECT_EQ(graphics_memory.planes[0][0][y * 80 + 9], before[y * 80 + 9]);
        EXPECT_EQ(graphics_memory.planes[0][2][y * 80 + 9], before_green[y * 80 + 9]);
    }
}

struct Place {
    int16_t x, y;
    int pattern;
};

// Drawn, then erased: page 0 equals page 1 again, and page 0 is the drawing page.
TEST_F(PatternTest, RestoreBackgroundUndoesTheDraw) {
    const Place places[] = {
        {0, 0, pattern_ball},           {9, 0, pattern_small},       {13, 100, pattern_lost_ball},
        {607, 368, pattern_large},      {623, 384, pattern_hostile}, {301, 197, pattern_medium},
        {-5, -7, pattern_braking_ball}, {630, 390, pattern_large},
    };
    scramble_page(1, 21);
    copy_page(1, 0);
    for (const auto& p : places) {
        draw_to_page(0);
        draw_pattern(p.x, p.y, pattern_handles[p.pattern]);
        draw_to_page(1);
        restore_background(p.x, p.y, pattern_handles[p.pattern]);
        EXPECT_EQ(graphics_memory.drawing_page, 0);
        EXPECT_TRUE(pages_equal()) << "at " << p.x << ", " << p.y;
    }
}

// The erase copies exactly the footprint, n + 1 bytes by 8n rows: at x = 13 the
// bytes 1..5 of the large object (pixels 8..47), rows 100..131, and nothing else.
TEST_F(PatternTest, RestoreBackgroundCopiesTheFootprintOnly) {
    paint_page(0, 3);
    paint_page(1, 5);
    draw_to_page(0);
    draw_pattern(13, 100, pattern_handles[pattern_large]);
    restore_background(13, 100, pattern_handles[pattern_large]);
    EXPECT_EQ(graphics_memory.drawing_page, 0);
    EXPECT_EQ(
        page_mismatch(
            0, [](int x, int y) { return x >= 8 && x <= 47 && y >= 100 && y <= 131 ? 5 : 3; }),
        "");
}

// Off the screen a pattern is cut; what is on the screen is drawn as usual.
TEST_F(PatternTest, DrawIsClippedToTheScreen) {
    paint_page(0, 1);
    draw_pattern(-9, -3, pattern_handles[pattern_small]);
    draw_pattern(630, 395, pattern_handles[pattern_small]);
    EXPECT_EQ(page_mismatch(0,
                            [](int x, int y) {
                                for (auto [ox, oy] : {std::pair{-9, -3}, std::pair{630, 395}}) {
                                    int i = x - ox, j = y - oy;
                                    if (i >= 0 && i < 16 && j >= 0 && j < 16) {
                                        int c = digit(small_object[j][i]);
                                        return c ? c : 1;
                                    }
                                }
                                return 1;
                            }),
              "");
}

TEST_F(DisplayTest, RegistryHoldsAtMost256Patterns) {
    uint8_t table[32] = {0x80}; // size 1: one blue pixel at the top left
    for (int i = 0; i < 256; i++) ASSERT_EQ(register_pattern(1, table), i);
    EXPECT_EQ(register_pattern(1, table), -1);
    EXPECT_EQ(display.pattern_count, 256);
}

TEST_F(DisplayTest, RegistrationWithoutMemoryUsesNoHandle) {
    uint8_t table[32] = {};
    display.no_free_memory = true;
    EXPECT_EQ(register_pattern(1, table), -1);
    EXPECT_EQ(display.pattern_count, 0);
    display.no_free_memory = false;
    EXPECT_EQ(register_pattern(1, table), 0);
}

// The stored mask is the OR of the four planes.
TEST_F(DisplayTest, StoredMaskCoversEveryColouredPixel) {
    uint8_t table[32] = {};
    table[0] = 0x80;      // blue plane, row 0: pixel 0
    table[8 + 1] = 0x40;  // red plane, row 1: pixel 1
    table[16 + 2] = 0x20; // green plane, row 2: pixel 2
    table[24 + 3] = 0x01; // fourth plane, row 3: pixel 7
    int16_t handle = register_pattern(1, table);
    ASSERT_EQ(handle, 0);
    const auto& store = display.pattern_store[handle];
    ASSERT_EQ(store.size(), 40u);
    const uint8_t mask[8] = {0x80, 0x40, 0x20, 0x01, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(store.data(), mask, 8), 0);
    EXPECT_EQ(std::memcmp(store.data() + 8, table, 32), 0);
}
} // namespace
