// zelbpic started by a person: its window on a private X server (Xvfb) shows the
// picture at the monitor's 4:3 shape, and a key or the close request ends it with 0.
// Without Xvfb, openbox or the X libraries the test is skipped with a message, never
// passed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "picture_helpers.h"

#ifdef ZELB_TEST_X11
#include <X11/keysym.h>

#include "window/x_session.h"
#endif

namespace {

#ifdef ZELB_TEST_X11
// Dots of the window that differ from the picture stretched from 400 to 480 rows,
// counted only where the picture's neighbouring rows agree (the scaler may round
// either way between them); -1 when the window is not 640 x 480.
long window_mismatches(Display* d, Window w, const std::vector<uint32_t>& picture) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.width != 640 || a.height != 480) return -1;
    XImage* image = XGetImage(d, w, 0, 0, 640, 480, AllPlanes, ZPixmap);
    if (!image) return -1;
    long wrong = 0;
    for (int y = 0; y < 480; y++) {
        int row = y * 400 / 480, next = std::min(row + 1, 399);
        for (int x = 0; x < 640; x++) {
            uint32_t want = picture[row * 640 + x];
            if (picture[next * 640 + x] != want) continue;
            if ((XGetPixel(image, x, y) & 0xFFFFFF) != want) wrong++;
        }
    }
    XDestroyImage(image);
    return wrong;
}
#endif

TEST(ZelbpicWindow, ShowsThePictureUntilAKeyOrClose) {
#ifndef ZELB_TEST_X11
    GTEST_SKIP() << "built without the X11 and XTest libraries: zelbpic's window is not tested";
#else
    std::string png = testing::TempDir() + "window-picture.png";
    ASSERT_EQ(run_program("zelbpic --png " + png).status, 0);
    int width = 0, height = 0;
    std::vector<uint32_t> picture = read_png_pixels(png, width, height);
    ASSERT_EQ(picture.size(), 640u * 400u);

    // The window tests' own X server with its window manager.
    x_session::Session x;
    std::string why_not;
    if (!x.start(testing::TempDir(), why_not))
        GTEST_SKIP() << "no X server of its own could be started: " << why_not;
    Display* d = x.x;
    std::string program = game_dir() + "/zelbpic";

    for (const char* ending : {"key", "close"}) {
        std::string error;
        pid_t pid = x_session::spawn({program}, x_session::child_environment(x.display),
                                     testing::TempDir() + "zelbpic.log", error);
        ASSERT_GT(pid, 0) << error;
        Window w = x.wait_for_window("ZELBORAT title picture", pid);
        ASSERT_NE(w, 0u) << x.seen;
        long wrong = -1;
        // Generous limits: a loaded machine may take seconds to map and draw.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end &&
               (wrong = window_mismatches(d, w, picture)) != 0)
            x_session::pause_ms(50);
        EXPECT_EQ(wrong, 0) << ending;
        if (std::string(ending) == "key") {
            x.key(XK_space, true);
            x.key(XK_space, false);
        } else {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = w;
            e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
            XSendEvent(d, w, False, NoEventMask, &e);
            XFlush(d);
        }
        EXPECT_EQ(x_session::wait_exit(pid, 20000), 0)
            << ending << ":\n"
            << read_whole_file(testing::TempDir() + "zelbpic.log");
    }
    x.stop();
#endif
}

} // namespace
