// A private X display for the window tests: Xvfb with openbox as its window manager,
// the real zelb started on it, and the player's side of the window (keys through
// XTest, the window manager's close request, the window's size).
#pragma once
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace x_session {

inline void pause_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The environment of this process with DISPLAY and SDL's drivers replaced.
inline std::vector<std::string> child_environment(const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
        std::string v = *e;
        bool ours = false;
        for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=",
                                 "SDL_AUDIODRIVER=", "XDG_CONFIG_HOME="})
            ours = ours || v.rfind(name, 0) == 0;
        if (!ours) env.push_back(v);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("SDL_AUDIODRIVER=dummy"); // no sound card needed, the game still ticks
    return env;
}

// Starts a program with its output into log_path (or kept, if empty); returns its
// pid, or -1 with errno's reason in error.
inline pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::string& log_path, std::string& error, int pass_fd = -1,
                   int as_fd = -1) {
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!log_path.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, log_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (pass_fd >= 0) posix_spawn_file_actions_adddup2(&actions, pass_fd, as_fd);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error = args[0] + ": " + std::strerror(rc);
        return -1;
    }
    return pid;
}

// Waits for a child to end: its exit status, or -1 if it did not end in time
// (it is then killed) or ended by a signal.
inline int wait_exit(pid_t pid, int timeout_ms) {
    int status = 0;
    for (int waited = 0;; waited += 10) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0) return -1;
        if (waited >= timeout_ms) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        pause_ms(10);
    }
}

inline bool still_running(pid_t pid) {
    int status;
    return waitpid(pid, &status, WNOHANG) == 0;
}

inline int ignore_x_errors(Display*, XErrorEvent*) {
    return 0; // a window may go away between two questions about it
}

struct Session {
    pid_t server = -1, window_manager = -1;
    std::string display; // ":N"
    Display* x = nullptr;
    std::string log_dir;

    // Starts Xvfb and openbox; false with the reason when that cannot be done here.
    bool start(const std::string& dir, std::string& why_not) {
        log_dir = dir;
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            why_not = std::string("pipe: ") + std::strerror(errno);
            return false;
        }
        // Xvfb picks a free display itself and writes its number to fd 3.
        server = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten",
                        "tcp", "-noreset"},
                       child_environment(""), dir + "xvfb.log", why_not, fds[1], 3);
        close(fds[1]);
        if (server < 0) {
            close(fds[0]);
            return false;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) == 1) {
            char buf[16];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            why_not = "Xvfb did not start (see " + dir + "xvfb.log)";
            return false;
        }
        display = ":" + number.substr(0, number.find('\n'));
        // A server started beside another (tests run side by side) may take a moment
        // before its display answers.
        for (int tries = 0; !(x = XOpenDisplay(display.c_str())) && tries < 500; tries++)
            pause_ms(20);
        if (!x) {
            why_not = "the new X server " + display + " cannot be reached";
            return false;
        }
        XSetErrorHandler(ignore_x_errors);
        int event, error, major, minor;
        if (!XTestQueryExtension(x, &event, &error, &major, &minor)) {
            why_not = "the X server has no XTEST extension to type with";
            return false;
        }
        window_manager = spawn({"openbox", "--sm-disable"}, child_environment(display),
                               dir + "openbox.log", why_not);
        if (window_manager < 0) {
            why_not += " (scripts/setup.sh installs openbox)";
            return false;
        }
        // Openbox names itself early in its start; only a window it has mapped shows
        // that it takes windows now (one asked for before then may never be mapped).
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!root_window_property("_NET_SUPPORTING_WM_CHECK") || !maps_a_window()) {
            if (std::chrono::steady_clock::now() > give_up || !still_running(window_manager)) {
                why_not = "openbox did not start (see " + dir + "openbox.log)";
                return false;
            }
            pause_ms(20);
        }
        return true;
    }

    // Whether a window asked for now is mapped (by the window manager) within a moment.
    bool maps_a_window() {
        Window probe = XCreateSimpleWindow(x, root(), 0, 0, 8, 8, 0, 0, 0);
        XSelectInput(x, probe, StructureNotifyMask);
        XMapWindow(x, probe);
        XFlush(x);
        bool mapped = false;
        XEvent e;
        for (int waited = 0; waited < 500 && !mapped; waited += 10) {
            while (!mapped && XCheckTypedWindowEvent(x, probe, MapNotify, &e)) mapped = true;
            if (!mapped) pause_ms(10);
        }
        XDestroyWindow(x, probe);
        XSync(x, False);
        return mapped;
    }

    void stop() {
        if (x) XCloseDisplay(x);
        x = nullptr;
        for (pid_t* p : {&window_manager, &server})
            if (*p > 0) {
                kill(*p, SIGTERM);
                wait_exit(*p, 5000);
                *p = -1;
            }
    }

    Window root() const { return DefaultRootWindow(x); }
    std::string seen; // what wait_for_window last saw, for a test's message

    // The window property's first value as a long (0 when absent).
    long window_property(Window w, const char* name) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        long value = 0;
        if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, 1, False, AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success &&
            data && count > 0 && format == 32)
            value = *reinterpret_cast<long*>(data);
        if (data) XFree(data);
        return value;
    }
    long root_window_property(const char* name) { return window_property(root(), name); }

    Window find_named(Window w, const std::string& title) {
        char* name = nullptr;
        bool match = XFetchName(x, w, &name) && name && title == name;
        if (name) XFree(name);
        XWindowAttributes a;
        if (match && XGetWindowAttributes(x, w, &a) && a.map_state == IsViewable) return w;
        Window root_return, parent, *children = nullptr;
        unsigned int n = 0;
        Window found = 0;
        if (XQueryTree(x, w, &root_return, &parent, &children, &n)) {
            for (unsigned int i = 0; i < n && !found; i++) found = find_named(children[i], title);
            if (children) XFree(children);
        }
        return found;
    }

    // The program's window once it is shown and has the focus; 0 if that does not
    // happen in time or the program ends first.
    Window wait_for_window(const std::string& title, pid_t program) {
        seen = "no window named " + title;
        for (int waited = 0; waited < 15000 && still_running(program); waited += 20) {
            Window w = find_named(root(), title);
            if (w)
                seen = "shown, but the focus is on window " +
                       std::to_string(root_window_property("_NET_ACTIVE_WINDOW"));
            if (w && static_cast<Window>(root_window_property("_NET_ACTIVE_WINDOW")) == w) return w;
            // A window that came up while the window manager was still starting is
            // not given the focus by itself: ask for it, as a player's click does.
            if (w && waited % 200 == 0) activate(w);
            pause_ms(20);
        }
        return 0;
    }

    void activate(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2; // from a pager or a taskbar, as a player's click
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(x, root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(x, False);
    }

    // Waits until the window shows more than one colour (the game has drawn); false
    // if it does not in time. A loaded machine may take seconds to get there.
    bool wait_for_drawing(Window w, int timeout_ms = 20000) {
        for (int waited = 0; waited < timeout_ms; waited += 50) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(x, w, &a) && a.width > 0 && a.height > 0) {
                if (XImage* image = XGetImage(x, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap)) {
                    const unsigned long first = XGetPixel(image, 0, 0);
                    bool more = false;
                    for (int yy = 0; yy < a.height && !more; yy += 2)
                        for (int xx = 0; xx < a.width && !more; xx += 2)
                            more = XGetPixel(image, xx, yy) != first;
                    XDestroyImage(image);
                    if (more) return true;
                }
            }
            pause_ms(50);
        }
        return false;
    }

    void size_of(Window w, int& width, int& height) {
        XWindowAttributes a{};
        XGetWindowAttributes(x, w, &a);
        width = a.width;
        height = a.height;
    }

    // Waits until the window has this size; false if it does not get it in time.
    bool wait_for_size(Window w, int width, int height) {
        for (int waited = 0; waited < 5000; waited += 20) {
            int ww, hh;
            size_of(w, ww, hh);
            if (ww == width && hh == height) return true;
            pause_ms(20);
        }
        return false;
    }

    void key(KeySym sym, bool down) {
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), down ? True : False, CurrentTime);
        XSync(x, False);
    }

    // A key pressed and let go as a player does, with the game's frames in between.
    void tap(KeySym sym, KeySym held = NoSymbol) {
        if (held != NoSymbol) key(held, true);
        key(sym, true);
        pause_ms(60);
        key(sym, false);
        if (held != NoSymbol) key(held, false);
        pause_ms(60);
    }

    // Another program's window, shown and given the focus as a player's click gives it;
    // 0 if the window manager does not give it the focus in time.
    Window open_other_window() {
        Window w = XCreateSimpleWindow(x, root(), 0, 0, 200, 100, 0, 0, 0);
        XStoreName(x, w, "another program");
        XMapWindow(x, w);
        XSync(x, False);
        for (int waited = 0; waited < 5000; waited += 20) {
            if (static_cast<Window>(root_window_property("_NET_ACTIVE_WINDOW")) == w) return w;
            if (waited % 200 == 0) activate(w);
            pause_ms(20);
        }
        close_other_window(w);
        return 0;
    }
    void close_other_window(Window w) {
        if (!w) return;
        XDestroyWindow(x, w);
        XSync(x, False);
    }

    // What a window manager's close button does: ask it to close the window, and it
    // sends the program its WM_DELETE_WINDOW message.
    void ask_to_close(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(x, "_NET_CLOSE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = CurrentTime;
        e.xclient.data.l[1] = 2; // from a pager or a taskbar, as a player's click
        XSendEvent(x, root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(x, False);
    }
};

} // namespace x_session
