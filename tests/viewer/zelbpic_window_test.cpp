// zelbpic started by a person: its window on a private X server (Xvfb) shows the
// picture at the monitor's 4:3 shape, and a key or the close request ends it with 0.
// Without Xvfb or the X libraries the test is skipped with a message, never passed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "picture_helpers.h"

#ifdef ZELB_TEST_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

extern char** environ;

namespace {

#ifdef ZELB_TEST_X11
using Clock = std::chrono::steady_clock;

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
            posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<std::string> env(extra_env);
    for (char** e = environ; *e; e++) env.emplace_back(*e);
    std::vector<char*> argv, envp;
    std::vector<std::string> a(args);
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// The exit status, or -1 if it has not ended within the time.
int wait_for_exit(pid_t pid, int seconds) {
    auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

// A private X server; the display number comes back through -displayfd.
struct PrivateX {
    pid_t pid = -1;
    std::string display;
    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                     "1024x768x24", "-nolisten", "tcp"},
                    {}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        char buf[32] = {};
        bool ok = pid > 0 && poll(&p, 1, 10000) == 1 && read(fds[0], buf, sizeof buf - 1) > 0;
        close(fds[0]);
        if (ok) display = ":" + std::string(buf).substr(0, std::string(buf).find('\n'));
        return ok;
    }
    void stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    ~PrivateX() { stop(); }
};

Window find_window(Display* d, Window w, const char* name) {
    char* n = nullptr;
    if (XFetchName(d, w, &n) && n) {
        bool match = std::string(n) == name;
        XFree(n);
        XWindowAttributes a;
        if (match && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
    }
    Window root, parent, *kids = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &kids, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; i++) found = find_window(d, kids[i], name);
    if (kids) XFree(kids);
    return found;
}

Window wait_for_window(Display* d) {
    auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end) {
        if (Window w = find_window(d, DefaultRootWindow(d), "ZELBORAT")) return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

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
    if (access("/usr/bin/Xvfb", X_OK) != 0)
        GTEST_SKIP() << "no /usr/bin/Xvfb: zelbpic's window is not tested";
    std::string png = testing::TempDir() + "window-picture.png";
    ASSERT_EQ(run_program("zelbpic --png " + png).status, 0);
    int width = 0, height = 0;
    std::vector<uint32_t> picture = read_png_pixels(png, width, height);
    ASSERT_EQ(picture.size(), 640u * 400u);

    // A server started beside another (tests run side by side) may take a moment
    // before its display answers, or now and then never answer: then another one.
    PrivateX x;
    Display* d = nullptr;
    for (int server = 0; server < 3 && !d; server++) {
        if (!x.start()) GTEST_SKIP() << "Xvfb did not start: zelbpic's window is not tested";
        for (int tries = 0; !(d = XOpenDisplay(x.display.c_str())) && tries < 50; tries++)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!d) x.stop();
    }
    ASSERT_NE(d, nullptr) << x.display;
    std::string program = game_dir() + "/zelbpic";

    for (const char* ending : {"key", "close"}) {
        pid_t pid = spawn({program}, {"DISPLAY=" + x.display});
        ASSERT_GT(pid, 0);
        Window w = wait_for_window(d);
        ASSERT_NE(w, 0u) << "no window";
        long wrong = -1;
        // Generous limits: a loaded machine may take seconds to map and draw.
        auto end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end && (wrong = window_mismatches(d, w, picture)) != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(wrong, 0) << ending;
        if (std::string(ending) == "key") {
            // The key goes where the focus is: on the window, with no window manager.
            XSetInputFocus(d, w, RevertToParent, CurrentTime);
            XSync(d, False);
            KeyCode space = XKeysymToKeycode(d, XK_space);
            XTestFakeKeyEvent(d, space, True, 0);
            XTestFakeKeyEvent(d, space, False, 0);
        } else {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = w;
            e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
            XSendEvent(d, w, False, NoEventMask, &e);
        }
        XFlush(d);
        int status = wait_for_exit(pid, 20);
        if (status == -1) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
        EXPECT_EQ(status, 0) << ending;
    }
    XCloseDisplay(d);
#endif
}

} // namespace
