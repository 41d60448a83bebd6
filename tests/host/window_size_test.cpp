// The window's scale: 0 fits the desktop, a scale the desktop cannot hold comes down to
// the largest it holds with one line, and zelbpic takes the same fitting scale.
#include <gtest/gtest.h>

#include "backends/sdl/window_size.h"

namespace {

// The desktop is the full screen and the area the part a window may use, which can be lower. The
// picture is 640 wide and height high at scale 1.
struct ScaleCase {
    int asked, height, desktop_w, desktop_h, area_w, area_h;
    int scale;
    const char* told; // "" when nothing is said
};

TEST(WindowSize, AScaleThatDoesNotFitComesDownToTheLargestThatDoes) {
    // An asked scale may fill the area exactly: 2 gives 1280x960, which fits 1280x994 but not
    // 1280x930, though the desktop there is 960 high. Scale 0 is stricter and takes 1 on
    // 1280x1024. Scale 1 is the floor, so on 600x400 it stays and is still reported.
    const ScaleCase cases[] = {
        {0, 480, 1280, 1024, 1280, 1024, 1, ""},
        {0, 480, 1920, 1200, 1920, 1170, 2, ""},
        {0, 400, 3840, 2160, 3840, 2130, 4, ""},
        {2, 480, 1280, 1024, 1280, 1024, 2, ""},
        {3, 480, 1280, 1024, 1280, 1024, 2,
         "window scale 3 (1920x1440) does not fit the desktop (1280x1024); the window opens at "
         "scale 2"},
        {8, 480, 1280, 1024, 1280, 1024, 2,
         "window scale 8 (5120x3840) does not fit the desktop (1280x1024); the window opens at "
         "scale 2"},
        {2, 480, 1280, 1024, 1280, 994, 2, ""},
        {2, 480, 1280, 960, 1280, 930, 1,
         "window scale 2 (1280x960) does not fit the desktop (1280x930); the window opens at "
         "scale 1"},
        {1, 480, 600, 400, 600, 400, 1,
         "window scale 1 (640x480) does not fit the desktop (600x400); the window opens at "
         "scale 1"},
        {4, 480, 0, 0, 0, 0, 4, ""}, // no desktop known: as asked
        {0, 480, 0, 0, 0, 0, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked) + " on " + std::to_string(c.area_w) + "x" +
                     std::to_string(c.area_h));
        // Fresh for each case, so an empty expectation proves that nothing was written.
        std::string told;
        EXPECT_EQ(window_scale_to_open(c.asked, c.height, c.desktop_w, c.desktop_h, c.area_w,
                                       c.area_h, told),
                  c.scale);
        EXPECT_EQ(told, c.told);
    }
}

// The pairs sit on either side of the limit: nine tenths of 1423 is 1280.7, which holds two widths
// of 640, while 1422 gives 1279.8. Likewise 1067 gives 960.3 for 2x480 and 889 gives 800.1 for
// 2x400.
TEST(WindowSize, TheFittingScaleTakesNineTenthsOfTheDesktop) {
    EXPECT_EQ(fitting_window_scale(480, 1024, 768), 1);
    EXPECT_EQ(fitting_window_scale(480, 1423, 1067), 2);
    EXPECT_EQ(fitting_window_scale(480, 1422, 1067), 1);
    EXPECT_EQ(fitting_window_scale(400, 1422, 889), 1);
    EXPECT_EQ(fitting_window_scale(400, 1423, 889), 2);
}

} // namespace
