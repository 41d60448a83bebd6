// The status line, the text erasing and the field drawing, checked against pictures
// worked out from the test font at the stated cells, or drawn with the stated lines.
#include "machine/game_state.h"
#include "play/field.h"
#include "play/status_line.h"
#include "play_fixture.h"

namespace {

class StatusLineTest : public PlayTest {};

TEST_F(StatusLineTest, FieldsKeepTheirWidth) {
    struct Case {
        int value, width;
        const char* text;
    };
    const Case cases[] = {{5, 5, "00005"},   {65535, 5, "65535"}, {0, 2, "00"},      {7, 2, "07"},
                          {99, 2, "99"},     {100, 2, "00"},      {150, 2, "50"},    {-1, 2, "-1"},
                          {-100, 4, "-100"}, {1200, 4, "1200"},   {12300, 4, "2300"}};
    for (const auto& c : cases) {
        char out[8];
        format_field(c.value, c.width, out);
        EXPECT_STREQ(out, c.text) << c.value;
    }
}

TEST_F(StatusLineTest, ScoreAndBallsShowAsTheirTexts) {
    struct Case {
        uint16_t score;
        int16_t balls;
        const char *score_text, *balls_text;
    };
    const Case cases[] = {{5, 1, "000050", "00"},
                          {1234, 2, "012340", "01"},
                          {65535, 100, "655350", "99"},
                          {0, 152, "000000", "51"}};
    for (const auto& c : cases) {
        clear_pages();
        // Over a coloured row, so that the opaque cells show as blanked.
        draw_to_page(0);
        fill_box(0, 0, 639, 15, 9);
        game.score = c.score;
        game.balls_left = c.balls;
        set_text_colours(2, 2, 0);
        show_score();
        show_balls();
        Picture expected;
        for (int x = 0; x < 640; x++)
            for (int y = 0; y < 16; y++) expected.at(x, y) = 9;
        cell_text(expected, 16, 6, 0, 2, 2, 0, c.score_text);
        cell_text(expected, 16, 35, 0, 2, 2, 0, c.balls_text);
        EXPECT_TRUE(page_picture(0) == expected) << c.score_text << " " << c.balls_text;
        EXPECT_TRUE(page_picture(1) == Picture{});
    }
}

TEST_F(StatusLineTest, PanelDrawsItsLabelsAndNumbers) {
    game.score = 42;
    game.balls_left = 3;
    draw_status_panel();
    Picture expected;
    // The blanks between the brackets have dots in this font: ZELBORAT goes over them.
    cell_text(expected, 16, 14, 0, 3, 3, 2, "<<        >>");
    cell_text(expected, 16, 16, 0, 14, 14, 2, "ZELBORAT");
    cell_text(expected, 16, 0, 0, 4, 4, 2, "SCORE");
    cell_text(expected, 16, 30, 0, 4, 4, 2, "LEFT");
    cell_text(expected, 16, 6, 0, 2, 2, 0, "000420");
    cell_text(expected, 16, 35, 0, 2, 2, 0, "02");
    const Picture shown = page_picture(0);
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++)
            ASSERT_EQ(int(shown.colour[y * 640 + x]), int(expected.at(x, y))) << x << "," << y;
    EXPECT_TRUE(page_picture(1) == Picture{});
    // The cells between the fields stay empty.
    for (int column : {5, 12, 13, 28, 29, 37, 38, 39})
        for (int x = column * 16; x < column * 16 + 16; x++)
            for (int y = 0; y < 16; y++) ASSERT_EQ(page_pixel(0, x, y), 0) << x << "," << y;
}

TEST_F(StatusLineTest, EraseRowsRestoreOneBoxMoreThanN) {
    struct Case {
        bool big;
        int16_t n;
        int right_end; // last restored x, or -1 for none
    };
    // From column 15 (x 240), row 9 (y 144). A box copies the byte columns its
    // pattern covers plus one, so the last one reaches 8 pixels past its width.
    const Case cases[] = {{true, 5, 240 + 5 * 32 + 39},
                          {true, 0, -1},
                          {false, 3, 240 + 3 * 16 + 23},
                          {false, -2, -1}};
    for (const auto& c : cases) {
        draw_to_page(0);
        fill_box(0, 100, 639, 250, 5);
        if (c.big)
            erase_text_row(15, 9, c.n);
        else
            erase_small_row(15, 9, c.n);
        const int bottom = c.big ? 175 : 159;
        for (int x : {239, 240, 300, c.right_end, c.right_end + 1}) {
            if (x < 0) continue;
            for (int y : {143, 144, bottom, bottom + 1}) {
                const bool restored = x >= 240 && x <= c.right_end && y >= 144 && y <= bottom;
                EXPECT_EQ(page_pixel(0, x, y), restored ? 0 : 5)
                    << (c.big ? "big" : "small") << " n " << c.n << " at " << x << "," << y;
            }
        }
    }
}

class FieldTest : public PlayTest {
  protected:
    // Draws on both pages what an arrow cell of the force field should show.
    static void expected_arrow(int16_t cx, int16_t cy, int16_t vx, int16_t vy) {
        const int16_t tx = cx + vx / 2, ty = cy + vy / 2;
        const int16_t b1x = cx - vx / 2 - vy / 5, b1y = cy - vy / 2 + vx / 5;
        const int16_t b2x = cx - vx / 2 + vy / 5, b2y = cy - vy / 2 - vx / 5;
        draw_line_both_pages(tx, ty, b1x, b1y, 1);
        draw_line_both_pages(tx, ty, b2x, b2y, 1);
        draw_line_both_pages(b1x, b1y, b2x, b2y, 1);
    }
    static void expected_cross(int16_t x, int16_t y) {
        draw_line_both_pages(x + 15, y + 15, x + 17, y + 17, 1);
        draw_line_both_pages(x + 17, y + 15, x + 15, y + 17, 1);
    }
};

TEST_F(FieldTest, NoForcesGiveTheCrossInEveryCell) {
    draw_force_field(0, 0, 320, 208, 0);
    const std::vector<uint8_t> shown = pages();
    clear_pages();
    for (int16_t y = 32; y <= 352; y += 32)
        for (int16_t x = 16; x <= 592; x += 32) expected_cross(x, y);
    EXPECT_EQ(shown, pages());
    EXPECT_EQ(page_pixel(1, 32, 48), 1);
    EXPECT_EQ(page_pixel(0, 624, 400 - 17), 0);
}

TEST_F(FieldTest, GravityAcrossGivesTheSameTriangleEverywhere) {
    draw_force_field(1, 0, 320, 208, 0);
    const std::vector<uint8_t> shown = pages();
    clear_pages();
    for (int16_t y = 32; y <= 352; y += 32)
        for (int16_t x = 16; x <= 592; x += 32) {
            const int16_t cx = x + 16, cy = y + 16;
            draw_line_both_pages(cx + 5, cy, cx - 5, cy + 2, 1);
            draw_line_both_pages(cx + 5, cy, cx - 5, cy - 2, 1);
            draw_line_both_pages(cx - 5, cy + 2, cx - 5, cy - 2, 1);
        }
    EXPECT_EQ(shown, pages());
}

TEST_F(FieldTest, ForcePointAtACellCentre) {
    // The cell with corner (304, 192) has its centre at the force point.
    draw_force_field(0, 0, 320, 208, 1);
    const std::vector<uint8_t> shown = pages();
    clear_pages();
    expected_cross(304, 192);
    expected_arrow(320 + 32, 208, 26, 0);
    expected_arrow(320 - 32, 208, -26, 0);
    expected_arrow(320, 208 + 32, 0, 26);
    expected_arrow(320, 208 - 32, 0, -26);
    // Over the five cells (x 272..367, y 160..255) the two pictures agree.
    const std::vector<uint8_t> expected = pages();
    for (int page = 0; page < 2; page++)
        for (int y = 160; y <= 255; y++)
            for (int x = 272; x <= 367; x++) {
                const bool in_cross_of_cells = (x >= 304 && x <= 335) || (y >= 192 && y <= 223);
                if (!in_cross_of_cells) continue;
                const int i = y * row_bytes + x / 8, bit = 0x80 >> (x % 8);
                for (int p = 0; p < 4; p++) {
                    const size_t at = (page * 4 + p) * plane_bytes + i;
                    ASSERT_EQ(shown[at] & bit, expected[at] & bit) << x << "," << y;
                }
            }
}

TEST_F(FieldTest, DistancesToAFarForcePointWrapIn16Bits) {
    // Force point (-32768, -32768), first cell centre (32, 48): the differences
    // -32816 and -32800 wrap to 32720 and 32736, whose sum wraps to -80; the
    // products 32816 x 30 and 32800 x 30 wrap to 1440 and 960. The arrow is
    // (960 / -80, 1440 / -80) = (-12, -18), pointing up and to the left.
    draw_force_field(0, 0, -32768, -32768, 1);
    const std::vector<uint8_t> shown = pages();
    clear_pages();
    expected_arrow(32, 48, -12, -18);
    const std::vector<uint8_t> expected = pages();
    for (int page = 0; page < 2; page++)
        for (int y = 32; y <= 63; y++)
            for (int x = 16; x <= 47; x++) {
                const int i = y * row_bytes + x / 8, bit = 0x80 >> (x % 8);
                for (int p = 0; p < 4; p++) {
                    const size_t at = (page * 4 + p) * plane_bytes + i;
                    ASSERT_EQ(shown[at] & bit, expected[at] & bit) << x << "," << y;
                }
            }
}

TEST_F(FieldTest, FromChapter51TheFieldIsFilledAndArrowsAreColour0) {
    game.chapter = 51;
    draw_force_field(0, 0, 320, 208, 0);
    for (int page = 0; page < 2; page++) {
        EXPECT_EQ(page_pixel(page, 16, 32), 1);
        EXPECT_EQ(page_pixel(page, 623, 383), 1);
        EXPECT_EQ(page_pixel(page, 15, 32), 0);
        EXPECT_EQ(page_pixel(page, 32, 48), 0); // the cross of the first cell
        EXPECT_EQ(page_pixel(page, 33, 48), 1);
    }
}

// The field's arrows drawn line by line.
void field_line_by_line(int16_t gx, int16_t gy, int16_t fx, int16_t fy, int16_t strength,
                        int16_t colour) {
    arrow_lines(gx, gy, fx, fy, strength,
                [colour](int, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
                    draw_line_both_pages(x1, y1, x2, y2, colour);
                });
}

TEST_F(FieldTest, StoredArrowsDrawWhatTheLinesDraw) {
    // Over pages of every colour, so that each line's pixels show where they land;
    // each field twice (the second time from the stored bytes) and with more fields
    // in between than are kept.
    struct Case {
        int16_t gx, gy, fx, fy, strength, chapter;
    };
    const Case cases[] = {{0, 0, 320, 208, 0, 1},        {3, -2, 320, 208, 0, 7},
                          {0, 0, 48, 48, 2, 20},         {1, 1, 560, 368, -2, 33},
                          {-3, 4, -32768, 32767, 5, 44}, {0, 0, 320, 208, 2, 51},
                          {2, 0, 16, 368, -1, 60},       {7, -7, 0, 0, 30, 12},
                          {0, -1, 620, 40, 1, 25},       {-1, 0, 300, 300, -30, 58}};
    std::vector<uint8_t> noise(2 * 4 * plane_bytes);
    uint32_t v = 12345;
    for (auto& b : noise) b = static_cast<uint8_t>((v = v * 1103515245 + 12345) >> 16);
    const auto fill_noise = [&noise] {
        for (int page = 0; page < 2; page++)
            for (int p = 0; p < 4; p++)
                std::copy_n(noise.begin() + (page * 4 + p) * plane_bytes, plane_bytes,
                            graphics_memory.planes[page][p]);
    };
    for (int round = 0; round < 2; round++)
        for (const Case& c : cases) {
            game.chapter = c.chapter;
            fill_noise();
            draw_to_page(1);
            draw_force_field(c.gx, c.gy, c.fx, c.fy, c.strength);
            EXPECT_EQ(graphics_memory.drawing_page, 0);
            const std::vector<uint8_t> stored = pages();
            fill_noise();
            if (c.chapter >= 51)
                for (int16_t page : {1, 0}) {
                    draw_to_page(page);
                    fill_box(field_left, field_top, field_right, field_bottom, 1);
                }
            field_line_by_line(c.gx, c.gy, c.fx, c.fy, c.strength, c.chapter >= 51 ? 0 : 1);
            ASSERT_EQ(stored, pages()) << "round " << round << " chapter " << c.chapter;
        }
}

TEST_F(FieldTest, AOneCellWallIsOneBevelledTile) {
    for (int16_t kind : {1, 4}) {
        clear_pages();
        draw_wall(32, 48, 48, 64, kind);
        const int b = kind == 1 ? 8 : 5;
        struct Pixel {
            int x, y, colour;
        };
        const Pixel pixels[] = {{32, 48, b},     {33, 49, b + 1}, {34, 50, b + 2}, {37, 53, b + 2},
                                {38, 54, b + 1}, {39, 55, b},     {40, 48, b},     {41, 57, b + 1},
                                {47, 63, b},     {44, 60, b + 2}, {48, 48, 0},     {32, 64, 0},
                                {31, 48, 0}};
        for (int page = 0; page < 2; page++)
            for (const auto& p : pixels)
                EXPECT_EQ(page_pixel(page, p.x, p.y), p.colour)
                    << "kind " << kind << " page " << page << " at " << p.x << "," << p.y;
    }
}

// A wall reaching past the screen shows the tiles of its own phase: the same picture
// as its tiles drawn one by one as one-cell walls. A wall over the whole 16-bit
// plane draws just the screen's tiles.
TEST_F(FieldTest, AWallPastTheScreenKeepsItsTilesPhase) {
    struct Box {
        int16_t left, top, right, bottom;
    };
    const Box boxes[] = {
        {-2040, -37, 700, 1000}, {-15, -16, 3, 17}, {600, 390, 2000, 401},  {-9, 100, 640, 104},
        {640, 0, 700, 100},      {0, 400, 16, 500}, {-400, -400, -16, -16}, {100, 100, 100, 200},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(std::to_string(b.left) + "," + std::to_string(b.top) + ".." +
                     std::to_string(b.right) + "," + std::to_string(b.bottom));
        clear_pages();
        for (int tx = b.left; tx < b.right; tx += 16)
            for (int ty = b.top; ty < b.bottom; ty += 16)
                draw_wall(int16_t(tx), int16_t(ty), int16_t(tx + 16), int16_t(ty + 16), 1);
        const std::vector<uint8_t> tiles = pages();
        clear_pages();
        draw_to_page(1);
        draw_wall(b.left, b.top, b.right, b.bottom, 1);
        EXPECT_EQ(pages(), tiles);
        if (b.left < b.right && b.top < b.bottom) {
            // Drawing goes on on page 0, as after any wall.
            fill_box(0, 0, 0, 0, 3);
            EXPECT_EQ(page_pixel(0, 0, 0), 3);
        }
    }
    clear_pages();
    draw_wall(-32768, -32768, 32752, 32752, 4);
    for (int page = 0; page < 2; page++) {
        EXPECT_EQ(page_pixel(page, 0, 0), 5);
        EXPECT_EQ(page_pixel(page, 639, 399), 5);
        EXPECT_EQ(page_pixel(page, 633, 393), 6);
        EXPECT_EQ(page_pixel(page, 634, 394), 7);
    }
}

TEST_F(FieldTest, SparkIsFiveLinesOfRandomPointsOnTheDrawingPage) {
    random_seed(55);
    draw_spark(200, 150);
    const std::vector<uint8_t> shown = pages();
    clear_pages();
    random_seed(55);
    int16_t px[4], py[4];
    for (auto& v : px) v = 200 + random_below(23) - 11;
    for (auto& v : py) v = 150 + random_below(23) - 11;
    draw_line(200, 150, px[0], py[0], 15);
    for (int i = 0; i < 3; i++) draw_line(px[i], py[i], px[i + 1], py[i + 1], 15);
    draw_line(px[3], py[3], 200, 150, 15);
    EXPECT_EQ(shown, pages());
    EXPECT_EQ(page_pixel(0, 200, 150), 15);
    EXPECT_EQ(page_pixel(1, 200, 150), 0);
}

} // namespace
