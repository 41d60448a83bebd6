// The opening's canvas box and trapezoid: clipping, the box's edge words with the
// graphic charger off and on, and the trapezoid's cut and stepped sides.
#include <cstring>

#include "display/charger.h"
#include "plane_dots.h"
#include "screens/canvas.h"

namespace {

class CanvasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(start_headless_machine());
        draw_to_page(0);
        clear_drawing_page();
    }
    void TearDown() override { charger_off(); }
};

bool plane_blank(int page, int plane) {
    for (int i = 0; i < plane_bytes; i++)
        if (graphics_memory.planes[page][plane][i]) return false;
    return true;
}

TEST_F(CanvasTest, BoxClipsToTheCanvas) {
    struct Case {
        int16_t x1, x2, y1, y2;
        int row;          // a row to look at
        const char* dots; // its set dots
    };
    const Case cases[] = {
        {640, 700, 10, 20, 10, ""},            // x1 beyond 639
        {10, 20, 200, 210, 199, ""},           // y1 beyond 199
        {30, 20, 10, 20, 10, ""},              // x2 before x1
        {10, 20, 30, 20, 25, ""},              // y2 before y1
        {600, 900, 190, 400, 199, "600..639"}, // cut at the right and bottom
        {-50, 5, -9, 3, 0, "0..5"},            // raised to 0
        {3, 9, 4, 4, 4, "3..9"},               // inside one word
        {15, 16, 0, 0, 0, "15..16"},           // across a word boundary
        {0, 639, 199, 199, 199, "0..639"},     // the whole last row
    };
    for (const auto& c : cases) {
        clear_drawing_page();
        canvas_fill_box(c.x1, c.x2, c.y1, c.y2);
        SCOPED_TRACE(testing::Message() << c.x1 << " " << c.x2 << " " << c.y1 << " " << c.y2);
        EXPECT_EQ(row_spans(0, 0, c.row), c.dots);
        if (!*c.dots) {
            EXPECT_TRUE(plane_blank(0, 0));
        }
        for (int p = 1; p < 4; p++) EXPECT_TRUE(plane_blank(0, p));
    }
    // Nothing reaches the rows below the canvas.
    clear_drawing_page();
    canvas_fill_box(0, 639, 150, 399);
    EXPECT_EQ(row_spans(0, 0, 199), "0..639");
    EXPECT_EQ(row_spans(0, 0, 200), "");
}

TEST_F(CanvasTest, BoxEndWordsWithTheChargerOffAndOn) {
    // Off: the end words are stored whole, so the dots of those words outside the
    // box are cleared; the words beyond are kept.
    std::memset(drawing_plane(0), 0xFF, plane_bytes);
    canvas_fill_box(20, 40, 5, 6);
    EXPECT_EQ(row_spans(0, 0, 5), "0..15 20..40 48..639");
    EXPECT_EQ(row_spans(0, 0, 6), "0..15 20..40 48..639");
    EXPECT_EQ(row_spans(0, 0, 7), "0..639");
    canvas_fill_box(3, 9, 10, 10); // one word: both masks together
    EXPECT_EQ(row_spans(0, 0, 10), "3..9 16..639");

    // On in read-modify-write mode for plane 0: only the box's dots are set.
    clear_drawing_page();
    for (int y = 0; y < 20; y++) graphics_memory.planes[0][0][y * row_bytes + 2] = 0x81;
    charger_set(0xCE, 0xFF, 0xFF, 0xFF, 0xFF);
    canvas_fill_box(20, 40, 5, 6);
    EXPECT_EQ(row_spans(0, 0, 5), "16..16 20..40");
    EXPECT_EQ(row_spans(0, 0, 4), "16..16 23..23");
    for (int p = 1; p < 4; p++) EXPECT_TRUE(plane_blank(0, p));

    // 0xCD reaches plane 1 alone, whichever plane the words are written to.
    charger_set(0xCD, 0xFF, 0xFF, 0xFF, 0xFF);
    canvas_fill_box(100, 131, 50, 50);
    EXPECT_EQ(row_spans(0, 1, 50), "100..131");
    EXPECT_EQ(row_spans(0, 0, 50), "");
    EXPECT_TRUE(plane_blank(0, 2));
    EXPECT_TRUE(plane_blank(0, 3));
}

TEST_F(CanvasTest, TrapezoidRows) {
    struct Case {
        int16_t ya, xa1, xa2, yb, xb1, xb2;
        std::vector<std::pair<int, const char*>> rows;
    };
    const Case cases[] = {
        // Stepped sides; the last row lies on each side's lower x.
        {10,
         100,
         110,
         13,
         90,
         150,
         {{9, ""}, {10, "100..110"}, {11, "97..123"}, {12, "93..137"}, {13, "90..150"}, {14, ""}}},
        // The same with the edges given the other way round and unordered.
        {13, 150, 90, 10, 110, 100, {{10, "100..110"}, {11, "97..123"}, {13, "90..150"}}},
        // Above row 0: each side is cut along its slant (x 50 and 250 at row 0).
        {-100,
         0,
         300,
         100,
         100,
         200,
         {{0, "50..250"}, {50, "75..225"}, {100, "100..200"}, {101, ""}}},
        // Below row 199: cut at x 199 and 299.
        {100, 100, 200, 300, 300, 400, {{100, "100..200"}, {199, "199..299"}}},
        // Clipped rows collapsing into one: the smallest to the largest of the four x.
        {-5, 10, 20, 0, 300, 5, {{0, "5..300"}, {1, ""}}},
        {50, 30, 10, 50, 80, 60, {{50, "10..80"}, {49, ""}, {51, ""}}},
        {199, 100, 110, 250, 20, 30, {{199, "20..110"}, {198, ""}}},
        {7, -20, 10, 7, 700, 5, {{7, "0..639"}}},
        // Rows partly off the sides are clamped; rows wholly off are skipped.
        {0, -40, 20, 40, 620, 700, {{0, "0..20"}, {40, "620..639"}}},
        {0, -100, -50, 10, -100, 10, {{0, ""}, {9, "0..4"}, {10, "0..10"}}},
        // Nothing at all.
        {10, 640, 700, 20, 650, 660, {{10, ""}, {20, ""}}},
        {10, -30, -1, 20, -50, -2, {{10, ""}, {20, ""}}},
        {-30, 10, 20, -1, 10, 20, {{0, ""}}},
        {200, 10, 20, 210, 10, 20, {{199, ""}}},
    };
    for (const auto& c : cases) {
        clear_drawing_page();
        charger_set(0xCE, 0xFF, 0xFF, 0xFF, 0xFF);
        canvas_fill_trapezoid(c.ya, c.xa1, c.xa2, c.yb, c.xb1, c.xb2);
        for (const auto& [row, dots] : c.rows)
            EXPECT_EQ(row_spans(0, 0, row), dots)
                << "trapezoid " << c.ya << " " << c.xa1 << " " << c.xa2 << " " << c.yb << " "
                << c.xb1 << " " << c.xb2 << ", row " << row;
    }
}

TEST_F(CanvasTest, TrapezoidOnlySetsDotsWithTheChargerOn) {
    std::memset(drawing_plane(0), 0xAA, plane_bytes);
    charger_set(0xCE, 0xFF, 0xFF, 0xFF, 0xFF);
    canvas_fill_trapezoid(20, 12, 12, 22, 12, 12); // a one-dot-wide upright line
    for (int y = 19; y <= 23; y++) {
        bool inside = y >= 20 && y <= 22;
        EXPECT_EQ(graphics_memory.planes[0][0][y * row_bytes + 1], inside ? 0xAA | 0x08 : 0xAA)
            << "row " << y;
    }
}

} // namespace
