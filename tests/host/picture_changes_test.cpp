// The changed rows of the picture: which rows a write to graphics or text memory or a
// new colour reports, and a picture kept up to date row by row equals one composed whole.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "hardware/clock.h"
#include "host/output/picture_changes.h"
#include "host/output/screenshot.h"
#include "machine/power_on.h"

namespace {

// The test's globals are shared by the whole program, so each case calls this again before it
// writes anything. The ASSERT inside only leaves this helper: after a failed power-on the calling
// test still goes on.
void start() {
    HostOptions o;
    o.headless = true;
    o.start_time = "2026-01-01T12:00:00";
    std::string error;
    ASSERT_TRUE(machine_power_on(o, headless_backend(), "zelb", error)) << error;
    graphics_memory.display_on = true;
    graphics_memory.analog_mode = true;
    // 5 is odd, so within each component the 16 entries get 16 different values and no two colours
    // look alike: entry 3 becomes 15, 2, 5. A dot drawn through the wrong entry therefore differs
    // in the picture.
    for (int i = 0; i < 16; i++)
        for (int c = 0; c < 3; c++) graphics_memory.analog_palette[i][c] = (i * 5 + c * 3) & 15;
    text_memory.cursor_visible = false;
}

// A look is not a plain query: picture_changes also brings the watch up to date, so the same
// change is not reported by the next call. Callers may make the call for that effect alone and
// drop the result.
std::vector<int> changed_bands(PictureWatch& watch) {
    PictureChanges changes;
    picture_changes(watch, changes);
    std::vector<int> bands;
    for (int b = 0; b < picture_bands; b++)
        if (changes.band[b]) bands.push_back(b);
    EXPECT_EQ(changes.count, static_cast<int>(bands.size()));
    return bands;
}

std::vector<int> every_band() {
    std::vector<int> all;
    for (int b = 0; b < picture_bands; b++) all.push_back(b);
    return all;
}

// Band b covers the rows from b * band_rows up to, but not including, (b + 1) * band_rows. The
// order of the bands is kept, so they must be given ascending to compare equal with what
// changed_rows returns.
std::vector<int> band_rows_of(std::vector<int> bands) {
    std::vector<int> rows;
    for (int b : bands)
        for (int y = b * band_rows; y < (b + 1) * band_rows; y++) rows.push_back(y);
    return rows;
}

// The rows a look reports, checked against the bands it reports.
std::vector<int> changed_rows(PictureWatch& watch, std::vector<int>* bands = nullptr) {
    PictureChanges changes;
    picture_changes(watch, changes);
    std::vector<int> rows, with_rows;
    int count = 0;
    for (int b = 0; b < picture_bands; b++) {
        bool any = false;
        for (int y = b * band_rows; y < (b + 1) * band_rows; y++)
            if (changes.row[y]) {
                rows.push_back(y);
                any = true;
            }
        // Band and row flags must agree both ways: a flagged band without a flagged row fails
        // here, and so does a flagged row in an unflagged band.
        EXPECT_EQ(changes.band[b], any) << "band " << b;
        count += changes.band[b];
        if (changes.band[b]) with_rows.push_back(b);
    }
    EXPECT_EQ(changes.count, count);
    if (bands) *bands = with_rows;
    return rows;
}

TEST(PictureChanges, AWriteReportsThePictureRowsItChanges) {
    // The steps are plain function pointers, so the lambdas in the table can capture nothing and
    // work on the global memories. The rows must be listed ascending, since they are compared as a
    // sequence and the expected bands are worked out from them.
    struct Case {
        const char* what;
        void (*before)(); // drawn before the first look
        void (*write)();
        std::vector<int> rows;
    };
    // Dots of colour 3 in rows 20 and 390, of colour 5 in row 100.
    auto dots = [] {
        // Indexed by page, plane and byte, with 80 bytes to a row. A dot's colour is put together
        // from its bit in each plane: planes 0 and 1 give 1 + 2 = 3, planes 0 and 2 give 1 + 4 =
        // 5.
        graphics_memory.planes[0][0][20 * 80 + 7] = 0x01;
        graphics_memory.planes[0][1][20 * 80 + 7] = 0x01;
        graphics_memory.planes[0][0][390 * 80] = 0x80;
        graphics_memory.planes[0][1][390 * 80] = 0x80;
        graphics_memory.planes[0][0][100 * 80 + 40] = 0x10;
        graphics_memory.planes[0][2][100 * 80 + 40] = 0x10;
    };
    const Case cases[] = {
        {"nothing", [] {}, [] {}, {}},
        {"a byte of row 37 on the shown page",
         [] {},
         [] { graphics_memory.planes[0][2][37 * 80 + 5] = 1; },
         {37}},
        {"the last row", [] {}, [] { graphics_memory.planes[0][3][399 * 80 + 79] = 0x80; }, {399}},
        {"a byte written again as it was",
         dots,
         [] { graphics_memory.planes[0][0][390 * 80] = 0x80; },
         {}},
        {"the page that is not shown", [] {}, [] { graphics_memory.planes[1][0][100] = 0xFF; }, {}},
        {"a text cell of row 5", [] {}, [] { text_memory.chars[5 * 80 + 3] = 'A'; },
         band_rows_of({5})},
        {"an attribute of row 9", [] {}, [] { text_memory.attrs[9 * 80 + 40] = 0x41; },
         band_rows_of({9})},
        // The first cell of a row tells the last cell of the row above whether it is
        // the left half of a user character.
        {"the first cell of row 6", [] {}, [] { text_memory.chars[6 * 80] = 0x8157; },
         band_rows_of({5, 6})},
        // A new colour shows only where its dots are.
        {"a palette entry of the colour every dot has", [] {},
         [] { graphics_memory.analog_palette[0][1] ^= 1; }, band_rows_of(every_band())},
        {"a palette entry of a colour no dot has",
         dots,
         [] { graphics_memory.analog_palette[9][1] ^= 1; },
         {}},
        {"a palette entry of colour 3",
         dots,
         [] { graphics_memory.analog_palette[3][2] ^= 1; },
         {20, 390}},
        {"two palette entries",
         dots,
         [] {
             // The rows of both colours come back merged in picture order, not entry by entry: 20
             // and 390 belong to colour 3, and 100 between them to colour 5.
             graphics_memory.analog_palette[3][0] ^= 1;
             graphics_memory.analog_palette[5][0] ^= 1;
         },
         {20, 100, 390}},
        {"a palette entry and a byte",
         dots,
         [] {
             // Row 100 is reported for its colour and row 200 for its byte, so one look has to
             // join both kinds of change.
             graphics_memory.analog_palette[5][0] ^= 1;
             graphics_memory.planes[0][3][200 * 80] = 1;
         },
         {100, 200}},
        // In 8 colours the fourth plane is not shown: colour 13 shows as colour 5.
        {"the 8-colour mode's entry of colour 5",
         [] {
             // The mode is set before the first look, since a change of mode reports every row and
             // would hide the effect of the single entry.
             graphics_memory.analog_mode = false;
             graphics_memory.planes[0][0][300 * 80] = 0x01;
             graphics_memory.planes[0][2][300 * 80] = 0x01;
             graphics_memory.planes[0][3][300 * 80] = 0x01;
         },
         [] { graphics_memory.digital_palette[5] ^= 2; },
         {300}},
        {"the 8-colour mode's entry of a colour no dot has",
         [] { graphics_memory.analog_mode = false; },
         [] { graphics_memory.digital_palette[5] ^= 1; },
         {}},
        {"an analog entry in the 8-colour mode",
         [] { graphics_memory.analog_mode = false; },
         [] { graphics_memory.analog_palette[0][0] ^= 1; },
         {}},
        {"the 16-colour mode", [] {}, [] { graphics_memory.analog_mode = false; },
         band_rows_of(every_band())},
        // Only what the picture shows counts: the other page differs in one row.
        {"the other page shown",
         [] {},
         [] {
             // Both pages are otherwise alike here, so turning to page 1 differs only in the row
             // that gets this byte.
             graphics_memory.planes[1][0][200 * 80] = 0x80;
             graphics_memory.shown_page = 1;
         },
         {200}},
        // 200 lines: each of the first 200 rows of the page shows as two picture rows.
        {"200 lines", [] { graphics_memory.planes[0][0][150 * 80] = 0x80; },
         [] { graphics_memory.line_doubled = true; }, band_rows_of(every_band())},
        {"a byte in 200 lines",
         [] { graphics_memory.line_doubled = true; },
         [] { graphics_memory.planes[0][1][150 * 80] = 0x80; },
         {300, 301}},
        {"a user character", [] {}, [] { text_memory.user_chars[7][3] = 0x18; },
         band_rows_of(every_band())},
        {"the cursor's place", [] {},
         [] {
             // Unlike a write to one text cell, a change of the cursor is expected to report the
             // whole picture, not just the rows it touches.
             text_memory.cursor_visible = true;
             text_memory.cursor_row = 4;
         },
         band_rows_of(every_band())},
    };
    for (const auto& c : cases) {
        start();
        c.before();
        PictureWatch watch;
        // This look is also a needed step: it takes in what was drawn before. Without it the look
        // after the write would be the watch's first and report every row.
        EXPECT_EQ(changed_rows(watch), band_rows_of(every_band()))
            << c.what << ": a first look shows everything";
        EXPECT_TRUE(changed_rows(watch).empty())
            << c.what << ": a second look with nothing written";
        c.write();
        std::vector<int> bands;
        std::vector<int> rows = changed_rows(watch, &bands);
        EXPECT_EQ(rows, c.rows) << c.what;
        // The rows ascend, so comparing with the last band added is enough to list a band once,
        // however many of its rows changed.
        std::vector<int> expected_bands;
        for (int y : c.rows)
            if (expected_bands.empty() || expected_bands.back() != y / band_rows)
                expected_bands.push_back(y / band_rows);
        EXPECT_EQ(bands, expected_bands) << c.what;
        EXPECT_TRUE(changed_rows(watch).empty()) << c.what << ", looked at again";
    }
}

TEST(PictureChanges, ADirtyWatchReportsEveryBand) {
    start();
    PictureWatch watch;
    changed_bands(watch);
    // Nothing is written between the looks, so the flag alone brings the full report. The look
    // after it is empty again, which shows that one look uses the flag up.
    watch.dirty = true;
    EXPECT_EQ(changed_bands(watch), every_band());
    EXPECT_TRUE(changed_bands(watch).empty());
}

// Many frames of scattered writes (graphics, text, palettes, modes, pages, 200-line
// mode): the picture kept up by composing only the changed rows is, after every
// frame, the picture composed whole.
TEST(PictureChanges, RowByRowEqualsThePictureComposedWhole) {
    start();
    // The seed is fixed and the generator's sequence is set by the standard, so a failing frame
    // number comes up again on the next run.
    std::mt19937 random(12345);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The filler in kept is never compared: the first look of a new watch reports every band, so
    // frame 0 draws over all of it.
    std::vector<uint32_t> kept(screen_width * screen_height, 0x123456), whole(kept.size());
    PictureWatch watch;
    int partial_bands = 0, recoloured_frames = 0;
    for (int frame = 0; frame < 600; frame++) {
        // From 0 to 3 writes; a frame with none checks that a quiet look leaves the kept picture
        // right.
        int writes = pick(4);
        bool only_colours = writes > 0;
        for (int i = 0; i < writes; i++) {
            int what = pick(20);
            // Stays true only while each write so far was to a palette, cases 0 to 3.
            only_colours = only_colours && what <= 3;
            switch (what) {
            case 0:
            case 1:
            case 2: graphics_memory.analog_palette[pick(16)][pick(3)] = pick(16); break;
            case 3: graphics_memory.digital_palette[pick(8)] = pick(8); break;
            case 4: graphics_memory.line_doubled = pick(4) == 0; break;
            case 5: graphics_memory.analog_mode = pick(3) != 0; break;
            case 6: graphics_memory.shown_page = pick(5) == 0; break;
            case 7:
                text_memory.chars[pick(text_cells)] = static_cast<uint16_t>(0x21 + pick(90));
                break;
            case 8:
                // The shift binds before the or, and bit 5 is already set in 0x21, so the eight
                // picks give four values: 0x21, 0x61, 0xA1 and 0xE1.
                text_memory.attrs[pick(text_cells)] = static_cast<uint8_t>(0x21 | pick(8) << 5);
                break;
            default: { // eight dots of random colours
                // One offset serves all four planes, so the same eight dots get a random bit in
                // each. The page may be the hidden one; such a write has to show up once that page
                // is turned to.
                int page = pick(2), at = pick(plane_bytes);
                for (auto& plane : graphics_memory.planes[page])
                    plane[at] = static_cast<uint8_t>(random());
            }
            }
        }
        PictureChanges changes;
        picture_changes(watch, changes);
        for (int b = 0; b < picture_bands; b++) {
            int rows = 0;
            for (int y = b * band_rows; y < (b + 1) * band_rows; y++) rows += changes.row[y];
            // Counts bands with some but not all rows flagged, where composing by row differs from
            // composing by band.
            partial_bands += rows > 0 && rows < band_rows;
        }
        if (only_colours && changes.count > 0 && changes.count < picture_bands) recoloured_frames++;
        compose_changed_bands(kept.data(), changes);
        host_compose_frame(whole.data());
        // Compared inside ASSERT_TRUE, so a failure prints the frame and not two whole pictures.
        // It stops at the first difference, because a row missed once could stay wrong in kept for
        // many frames.
        ASSERT_TRUE(kept == whole) << "frame " << frame;
    }
    // The comparison would also pass if every look reported whole bands, so these two counts make
    // sure the random writes really led to partial reports.
    EXPECT_GT(partial_bands, 200) << "the case of some rows of a band changed was not met";
    EXPECT_GT(recoloured_frames, 10) << "the case of a new colour in some rows was not met";
}

} // namespace
