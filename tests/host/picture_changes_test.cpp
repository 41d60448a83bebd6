// The changed bands of the picture: which bands a write to graphics or text memory
// reports, and a picture kept up to date band by band equals one composed whole.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "hardware/clock.h"
#include "host/output/picture_changes.h"
#include "host/output/screenshot.h"
#include "machine/power_on.h"

namespace {

void start() {
    HostOptions o;
    o.headless = true;
    o.start_time = "2026-01-01T12:00:00";
    std::string error;
    ASSERT_TRUE(machine_power_on(o, headless_backend(), "zelb", error)) << error;
    graphics_memory.display_on = true;
    graphics_memory.analog_mode = true;
    for (int i = 0; i < 16; i++)
        for (int c = 0; c < 3; c++) graphics_memory.analog_palette[i][c] = (i * 5 + c * 3) & 15;
    text_memory.cursor_visible = false;
}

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

TEST(PictureChanges, AWriteReportsTheBandsItsPictureRowsAreIn) {
    struct Case {
        const char* what;
        void (*write)();
        std::vector<int> bands;
    };
    const Case cases[] = {
        {"nothing", [] {}, {}},
        {"a byte of row 37 on the shown page",
         [] { graphics_memory.planes[0][2][37 * 80 + 5] = 1; },
         {2}},
        {"the last row", [] { graphics_memory.planes[0][3][399 * 80 + 79] = 0x80; }, {24}},
        {"the page that is not shown", [] { graphics_memory.planes[1][0][100] = 0xFF; }, {}},
        {"a text cell of row 5", [] { text_memory.chars[5 * 80 + 3] = 'A'; }, {5}},
        {"an attribute of row 9", [] { text_memory.attrs[9 * 80 + 40] = 0x41; }, {9}},
        // The first cell of a row tells the last cell of the row above whether it is
        // the left half of a user character.
        {"the first cell of row 6", [] { text_memory.chars[6 * 80] = 0x8157; }, {5, 6}},
        {"a palette entry", [] { graphics_memory.analog_palette[3][1] ^= 1; }, every_band()},
        // Only what the picture shows counts: the other page differs in one row.
        {"the other page shown",
         [] {
             graphics_memory.planes[1][0][200 * 80] = 0x80;
             graphics_memory.shown_page = 1;
         },
         {12}},
        {"a user character", [] { text_memory.user_chars[7][3] = 0x18; }, every_band()},
        {"the cursor's place",
         [] {
             text_memory.cursor_visible = true;
             text_memory.cursor_row = 4;
         },
         every_band()},
    };
    for (const auto& c : cases) {
        start();
        PictureWatch watch;
        EXPECT_EQ(changed_bands(watch), every_band()) << "a first look shows everything";
        EXPECT_TRUE(changed_bands(watch).empty()) << "a second look with nothing written";
        c.write();
        EXPECT_EQ(changed_bands(watch), c.bands) << c.what;
        EXPECT_TRUE(changed_bands(watch).empty()) << c.what << ", looked at again";
    }
}

TEST(PictureChanges, ADirtyWatchReportsEveryBand) {
    start();
    PictureWatch watch;
    changed_bands(watch);
    watch.dirty = true;
    EXPECT_EQ(changed_bands(watch), every_band());
    EXPECT_TRUE(changed_bands(watch).empty());
}

// Many frames of scattered writes (graphics, text, palette, 200-line mode): the
// picture kept up by composing only the changed bands is, after every frame, the
// picture composed whole.
TEST(PictureChanges, BandByBandEqualsThePictureComposedWhole) {
    start();
    std::mt19937 random(12345);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<uint32_t> kept(screen_width * screen_height, 0x123456), whole(kept.size());
    PictureWatch watch;
    int partial_frames = 0;
    for (int frame = 0; frame < 300; frame++) {
        int writes = pick(4);
        for (int i = 0; i < writes; i++) {
            switch (pick(12)) {
            case 0: graphics_memory.analog_palette[pick(16)][pick(3)] = pick(16); break;
            case 1: graphics_memory.line_doubled = pick(4) == 0; break;
            case 2:
                text_memory.chars[pick(text_cells)] = static_cast<uint16_t>(0x21 + pick(90));
                break;
            case 3:
                text_memory.attrs[pick(text_cells)] = static_cast<uint8_t>(0x21 | pick(8) << 5);
                break;
            default:
                graphics_memory.planes[graphics_memory.shown_page][pick(4)][pick(plane_bytes)] =
                    static_cast<uint8_t>(random());
            }
        }
        PictureChanges changes;
        picture_changes(watch, changes);
        if (changes.count > 0 && changes.count < picture_bands) partial_frames++;
        compose_changed_bands(kept.data(), changes);
        host_compose_frame(whole.data());
        ASSERT_TRUE(kept == whole) << "frame " << frame;
    }
    EXPECT_GT(partial_frames, 50) << "the case of some bands changed was not met";
}

} // namespace
