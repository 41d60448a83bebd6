// What every backend's display is built on: the watch that sees an unchanged machine,
// the 4:3 stretch of the 400 rows and the free name of an F12 picture.
#include "host/output/screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "hardware/graphics_memory.h"
#include "hardware/text_memory.h"
#include "test_machine.h"

namespace {

// A PictureWatch remembers what was last shown, so each change below is followed by a second call
// with nothing changed: the first must answer true and the second false, which proves the call
// itself takes in the new state.
TEST(PictureWatch, OnlyAChangeOfWhatThePictureShowsOrADirtyDisplayAsksForANewPicture) {
    ASSERT_TRUE(start_headless_machine());
    PictureWatch watch;
    EXPECT_TRUE(picture_changed(watch)); // the first picture is always drawn
    EXPECT_FALSE(picture_changed(watch));
    auto& g = graphics_memory;
    // Flipping a bit with XOR changes the byte whatever it held, so the test needs no known
    // starting picture.
    g.planes[g.shown_page][2][100] ^= 0x80;
    EXPECT_TRUE(picture_changed(watch));
    EXPECT_FALSE(picture_changed(watch));
    g.planes[g.shown_page ^ 1][0][5] ^= 0x01; // the hidden page is not seen
    EXPECT_FALSE(picture_changed(watch));
    text_memory.chars[3] = 0x41;
    EXPECT_TRUE(picture_changed(watch));
    // Nothing in the machine changes here, so the flag alone asks for the picture; the false after
    // it shows that picture_changed also clears the flag.
    watch.dirty = true;
    EXPECT_TRUE(picture_changed(watch));
    EXPECT_FALSE(picture_changed(watch));
}

TEST(PictureStretch, FourHundredRowsBecomeFourHundredEightyEachFromRowYTimes400Over480) {
    std::vector<uint32_t> rgb(640 * 400);
    // With x below 640, y * 1000 + x is different for each pixel, so a value in the stretched
    // picture tells which row and column it came from.
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++) rgb[y * 640 + x] = static_cast<uint32_t>(y * 1000 + x);
    std::vector<uint32_t> tall = stretch_to_4_3(rgb.data());
    ASSERT_EQ(tall.size(), 640u * 480u);
    // Whole-number division picks the source row: 1 * 400 / 480 is 0, so row 0 is shown twice,
    // while 6 * 400 / 480 is 5 and 479 * 400 / 480 is 399, the last row.
    const int rows[][2] = {{0, 0}, {1, 0}, {5, 4}, {6, 5}, {239, 199}, {479, 399}};
    for (const auto& [y, from] : rows) {
        EXPECT_EQ(tall[y * 640 + 0], static_cast<uint32_t>(from * 1000)) << y;
        EXPECT_EQ(tall[y * 640 + 639], static_cast<uint32_t>(from * 1000 + 639)) << y;
    }
}

TEST(ScreenshotName, TheStampOfItsSecondThenTheFirstNumberNotTaken) {
    // The expected stamps are in UTC, so the zone is fixed before a name is asked for.
    setenv("TZ", "UTC", 1);
    tzset();
    std::string folder = testing::TempDir() + "shots/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    const time_t at = 1767268800; // 2026-01-01 12:00:00 UTC
    EXPECT_EQ(screenshot_name(folder, at), folder + "zelb-20260101-120000.png");
    // The file's being there is what makes a name taken; its content does not matter. Numbering
    // starts at -2, as the plain name counts as the first.
    write_whole_file(folder + "zelb-20260101-120000.png", "x");
    EXPECT_EQ(screenshot_name(folder, at), folder + "zelb-20260101-120000-2.png");
    write_whole_file(folder + "zelb-20260101-120000-2.png", "x");
    EXPECT_EQ(screenshot_name(folder, at), folder + "zelb-20260101-120000-3.png");
    EXPECT_EQ(screenshot_name(folder, at + 1), folder + "zelb-20260101-120001.png");
    std::filesystem::remove_all(folder);
}

} // namespace
