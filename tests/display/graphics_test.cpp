// Lines, boxes, page copies, pages and palette fades on the graphics memory.
#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "display_fixture.h"
#include "hardware/clock.h"

namespace {
using Pixels = std::set<std::pair<int, int>>;

struct LineCase {
    const char* name;
    int16_t x1, y1, x2, y2;
    std::function<bool(int, int)> on_line;
};

// 639 x 399 diagonal: a 16-bit fraction of floor(399 * 65536 / 639) = 40921 a column.
int long_diagonal_y(int x) {
    return (32768 + x * 40921) >> 16;
}

const LineCase line_cases[] = {
    {"single point", 5, 7, 5, 7, [](int x, int y) { return x == 5 && y == 7; }},
    {"row through the screen", -100, 200, 700, 200, [](int, int y) { return y == 200; }},
    {"row above the screen", 0, -5, 639, -5, [](int, int) { return false; }},
    {"screen diagonal", 0, 0, 639, 399, [](int x, int y) { return y == long_diagonal_y(x); }},
    {"shallow short line", 0, 0, 3, 1,
     [](int x, int y) {
         return Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}}.count({x, y}) > 0;
     }},
    {"reversed ends draw the same", 3, 1, 0, 0,
     [](int x, int y) {
         return Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}}.count({x, y}) > 0;
     }},
    {"diagonal clipped at two sides", -10, -10, 409, 409,
     [](int x, int y) { return x == y && x <= 399; }},
    {"steep line", 10, 0, 12, 4,
     [](int x, int y) {
         return Pixels{{10, 0}, {11, 1}, {11, 2}, {12, 3}, {12, 4}}.count({x, y}) > 0;
     }},
    {"rising line clipped at the top", 0, 10, 20, -10,
     [](int x, int y) { return x + y == 10 && x <= 10; }},
    {"passes outside the top-left corner", -20, 15, 15, -20, [](int, int) { return false; }},
    {"far-off ends", -32768, -32768, 32767, 32767, [](int x, int y) { return x == y && x <= 399; }},
    {"both ends left of the screen", -5, 0, -1, 300, [](int, int) { return false; }},
};

class LineTest : public DisplayTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTest, SetsExactlyTheLinePixels) {
    const auto& c = GetParam();
    paint_page(0, 3);
    draw_line(c.x1, c.y1, c.x2, c.y2, 12);
    EXPECT_EQ(page_mismatch(0, [&](int x, int y) { return c.on_line(x, y) ? 12 : 3; }), "");
}

INSTANTIATE_TEST_SUITE_P(Lines, LineTest, ::testing::ValuesIn(line_cases), [](const auto& info) {
    std::string name = info.param.name;
    for (auto& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// A line whose ends lie left and right of the screen is cut at x = 0 and x = 639
// with the truncated quotients: (0, 113) and (639, 284), one pixel every column.
TEST_F(DisplayTest, LineAcrossTheScreenIsClippedToItsEdges) {
    draw_line(-50, 100, 700, 300, 7);
    for (int x = 0; x < screen_width; x++) {
        int hits = 0;
        for (int y = 0; y < screen_height; y++) hits += page_pixel(0, x, y) == 7;
        ASSERT_EQ(hits, 1) << "column " << x;
    }
    EXPECT_EQ(page_pixel(0, 0, 113), 7);
    EXPECT_EQ(page_pixel(0, 639, 284), 7);
}

// The second clip works from the end already clipped: (-125, 28) is cut at x = 0 to
// (0, 27), then (714, 17) at x = 639 towards (0, 27) to (639, 18); from the first
// end as it was it would reach (639, 17). The row steps up once every 65536 / 923
// columns, first between x 35 and 36.
TEST_F(DisplayTest, SecondClipStartsFromTheClippedEnd) {
    paint_page(0, 2);
    draw_line(-125, 28, 714, 17, 11);
    for (int x = 0; x < screen_width; x++) {
        int hits = 0;
        for (int y = 0; y < screen_height; y++) hits += page_pixel(0, x, y) == 11;
        ASSERT_EQ(hits, 1) << "column " << x;
    }
    const std::pair<int, int> set[] = {{0, 27}, {35, 27}, {36, 26}, {639, 18}};
    for (auto [x, y] : set) EXPECT_EQ(page_pixel(0, x, y), 11) << x << ", " << y;
    EXPECT_EQ(page_pixel(0, 639, 17), 2);
}

// The screen diagonal counted by hand from its fraction 40921: (1, 1), (2, 1),
// (3, 2), and it ends on the bottom-right corner.
TEST_F(DisplayTest, ScreenDiagonalPixels) {
    draw_line(639, 399, 0, 0, 0x1D); // only the low four bits of the colour count
    const std::pair<int, int> set[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {639, 399}};
    for (auto [x, y] : set) EXPECT_EQ(page_pixel(0, x, y), 13) << x << ", " << y;
    EXPECT_EQ(page_pixel(0, 2, 2), 0);
    EXPECT_EQ(page_pixel(0, 638, 399), 0);
}

struct BoxCase {
    const char* name;
    bool sorted;
    int16_t x1, y1, x2, y2;
    int left, top, right, bottom; // the filled pixels; left > right for none
};

const BoxCase box_cases[] = {
    {"reversed corners fill nothing", false, 10, 10, 5, 20, 1, 1, 0, 0},
    {"reversed corners sorted", true, 10, 10, 5, 20, 5, 10, 10, 20},
    {"clamped at the top left", false, -10, -10, 5, 5, 0, 0, 5, 5},
    {"inside one word", false, 3, 0, 9, 0, 3, 0, 9, 0},
    {"across several words", false, 5, 50, 37, 52, 5, 50, 37, 52},
    {"clamped at the bottom right", false, 630, 390, 700, 450, 630, 390, 639, 399},
    {"right of the screen", false, 640, 0, 700, 10, 1, 1, 0, 0},
    {"below the screen", false, 0, 400, 10, 410, 1, 1, 0, 0},
    {"sorted and clamped", true, 700, 3, -3, -5, 0, 0, 639, 3},
    {"sorted and wholly off", true, 650, 0, 700, 10, 1, 1, 0, 0},
    {"sorted single pixel on the edge", true, 639, 399, 639, 399, 639, 399, 639, 399},
    // Narrow boxes: one, two and four words, at the start, the middle and the end of a
    // row, and the first one five words wide.
    {"one word at the row's end", false, 625, 7, 638, 14, 625, 7, 638, 14},
    {"two words near the row's end", false, 611, 0, 629, 399, 611, 0, 629, 399},
    {"four words ending at the row's end", false, 577, 398, 639, 399, 577, 398, 639, 399},
    {"four words unaligned", false, 17, 30, 70, 37, 17, 30, 70, 37},
    {"four whole words", false, 0, 30, 63, 31, 0, 30, 63, 31},
    {"five words", false, 17, 30, 90, 37, 17, 30, 90, 37},
};

class BoxTest : public DisplayTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxTest, FillsExactlyTheClampedBox) {
    const auto& c = GetParam();
    paint_page(0, 9);
    (c.sorted ? fill_box_sorted : fill_box)(c.x1, c.y1, c.x2, c.y2, 6);
    EXPECT_EQ(page_mismatch(0,
                            [&](int x, int y) {
                                bool in =
                                    x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                                return in ? 6 : 9;
                            }),
              "");
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxTest, ::testing::ValuesIn(box_cases), [](const auto& info) {
    std::string name = info.param.name;
    for (auto& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// The work block and the row-by-row path give the same copy and end on dst.
TEST_F(DisplayTest, CopyPageWithAndWithoutItsWorkBlock) {
    for (bool no_memory : {false, true}) {
        display.no_free_memory = no_memory;
        scramble_page(0, 1);
        scramble_page(1, 2);
        draw_to_page(0);
        EXPECT_EQ(copy_page(0, 1), 0);
        EXPECT_TRUE(pages_equal()) << "no memory " << no_memory;
        EXPECT_EQ(graphics_memory.drawing_page, 1);
        scramble_page(1, 3);
        EXPECT_EQ(copy_page(1, 0), 0);
        EXPECT_TRUE(pages_equal()) << "no memory " << no_memory;
        EXPECT_EQ(graphics_memory.drawing_page, 0);
    }
}

TEST_F(DisplayTest, ClearPagesBlanksBothAndDrawsOnPageZero) {
    scramble_page(0, 4);
    scramble_page(1, 5);
    draw_to_page(1);
    clear_pages();
    EXPECT_EQ(page_mismatch(0, [](int, int) { return 0; }), "");
    EXPECT_EQ(page_mismatch(1, [](int, int) { return 0; }), "");
    EXPECT_EQ(graphics_memory.drawing_page, 0);
}

TEST_F(DisplayTest, GraphicsOnAndOffSetTheDisplayState) {
    graphics_off();
    scramble_page(0, 6);
    scramble_page(1, 7);
    draw_to_page(1);
    show_page(1);
    graphics_on();
    EXPECT_TRUE(graphics_memory.display_on);
    EXPECT_TRUE(graphics_memory.analog_mode);
    EXPECT_EQ(graphics_memory.drawing_page, 0);
    EXPECT_EQ(graphics_memory.shown_page, 0);
    EXPECT_EQ(page_mismatch(0, [](int, int) { return 0; }), "");
    EXPECT_NE(page_mismatch(1, [](int, int) { return 0; }), "") << "page 1 is left as it was";
    EXPECT_EQ(std::memcmp(graphics_memory.analog_palette, default_palette, 48), 0);

    set_palette(game_palette);
    scramble_page(0, 8);
    draw_to_page(1);
    graphics_off();
    EXPECT_FALSE(graphics_memory.display_on);
    EXPECT_FALSE(graphics_memory.analog_mode);
    EXPECT_EQ(graphics_memory.drawing_page, 0);
    EXPECT_EQ(page_mismatch(0, [](int, int) { return 0; }), "");
    EXPECT_EQ(std::memcmp(graphics_memory.analog_palette, default_palette, 48), 0);
    for (int i = 0; i < 8; i++) EXPECT_EQ(graphics_memory.digital_palette[i], i);
}

// Every entry of the four tables, written entry by entry: default, game, title,
// opening, each as red, green, blue.
TEST_F(DisplayTest, PaletteTablesHoldTheirColours) {
    // clang-format off
    const uint8_t entries[16][4][3] = {
        {{0, 0, 0},    {0, 4, 2},    {0, 3, 0},    {15, 15, 15}},
        {{0, 0, 15},   {0, 8, 4},    {0, 4, 0},    {15, 5, 0}},
        {{15, 0, 0},   {13, 14, 15}, {0, 5, 9},    {15, 15, 15}},
        {{15, 0, 15},  {8, 12, 15},  {5, 6, 13},   {15, 5, 0}},
        {{0, 15, 0},   {15, 8, 12},  {7, 8, 15},   {0, 15, 0}},
        {{0, 15, 15},  {1, 3, 8},    {8, 11, 15},  {0, 15, 15}},
        {{15, 15, 0},  {2, 4, 11},   {11, 13, 14}, {15, 15, 0}},
        {{15, 15, 15}, {3, 6, 14},   {15, 15, 15}, {15, 15, 15}},
        {{0, 0, 0},    {8, 2, 2},    {6, 8, 8},    {0, 0, 0}},
        {{0, 0, 15},   {11, 3, 3},   {11, 9, 1},   {15, 5, 0}},
        {{15, 0, 0},   {14, 5, 5},   {12, 10, 2},  {15, 15, 15}},
        {{15, 0, 15},  {3, 0, 6},    {13, 2, 9},   {15, 5, 0}},
        {{0, 15, 0},   {5, 0, 9},    {14, 4, 10},  {0, 15, 0}},
        {{0, 15, 15},  {7, 0, 12},   {15, 6, 11},  {0, 15, 15}},
        {{15, 15, 0},  {15, 13, 7},  {2, 15, 12},  {15, 15, 0}},
        {{15, 15, 15}, {7, 15, 13},  {10, 10, 10}, {0, 0, 0}},
    };
    // clang-format on
    const uint8_t* tables[4] = {default_palette, game_palette, title_palette, opening_palette};
    for (int t = 0; t < 4; t++)
        for (int i = 0; i < 16; i++)
            for (int c = 0; c < 3; c++)
                EXPECT_EQ(tables[t][3 * i + c], entries[i][t][c])
                    << "table " << t << " entry " << i << " component " << c;
    EXPECT_EQ(std::memcmp(default_palette, default_palette + 24, 24), 0);
}

// The palette as it stands at every display frame of a fade.
std::vector<std::array<std::array<uint8_t, 3>, 16>> frames_seen;
void note_palette() {
    std::array<std::array<uint8_t, 3>, 16> palette;
    std::memcpy(palette.data(), graphics_memory.analog_palette, sizeof palette);
    frames_seen.push_back(palette);
}

// Each of the 16 steps waits two frames, then sets the level: the frames see the
// palette from before the fade twice, then levels 0..14 twice each (15 for a fade
// out, then 14..1), and the fade ends on the last level. Components of 0 stay 0.
TEST_F(DisplayTest, FadesStepALevelEveryTwoFrames) {
    for (bool in : {true, false}) {
        set_palette(default_palette);
        frames_seen.clear();
        machine_clock.vsync_handler = note_palette;
        (in ? fade_in : fade_out)(title_palette);
        machine_clock.vsync_handler = nullptr;
        ASSERT_EQ(frames_seen.size(), 32u) << (in ? "in" : "out");
        for (int f = 0; f < 32; f++) {
            int step = f / 2 - 1; // the step whose level stands during frame f
            for (int i = 0; i < 16; i++)
                for (int c = 0; c < 3; c++) {
                    int want = default_palette[3 * i + c];
                    if (step >= 0) {
                        int level = in ? step : 15 - step;
                        want = std::min<int>(title_palette[3 * i + c], level);
                    }
                    ASSERT_EQ(frames_seen[f][i][c], want)
                        << (in ? "in" : "out") << " frame " << f << " entry " << i;
                }
        }
        int last = in ? 15 : 0;
        for (int i = 0; i < 16; i++)
            for (int c = 0; c < 3; c++)
                EXPECT_EQ(graphics_memory.analog_palette[i][c],
                          std::min<int>(title_palette[3 * i + c], last));
    }
}

TEST_F(DisplayTest, FadesEndOnTheTableAndOnBlack) {
    for (const uint8_t* table : {game_palette, title_palette, opening_palette}) {
        palette_black();
        fade_in(table);
        EXPECT_EQ(std::memcmp(graphics_memory.analog_palette, table, 48), 0);
        fade_out(table);
        for (const auto& e : graphics_memory.analog_palette)
            EXPECT_TRUE(e[0] == 0 && e[1] == 0 && e[2] == 0);
    }
    set_palette_entry(0x13, 1, 2, 3); // only the low four bits of the index count
    EXPECT_EQ(graphics_memory.analog_palette[3][2], 3);
}
} // namespace
