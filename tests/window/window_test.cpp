// The window as a player meets it: the real zelb on a private X display (Xvfb with
// openbox), SDL's dummy audio driver, keys typed through XTest, F12 screenshots,
// Alt+Enter, the window manager's close request and the stop signals. Skipped, with
// the reason, where no X server can be started.
#include <gtest/gtest.h>

#include "test_machine.h"

#ifdef ZELB_HAVE_XTEST
#include <png.h>
#include <sys/stat.h>

#include <set>

#include "x_session.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // 3 bytes a pixel, rows top down
};

bool read_png(const std::string& path, Picture& p) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr) != 0;
}

// Rows of a picture taken at another height, as the window scales the 400 rows.
bool same_rows_scaled(const Picture& tall, const Picture& screen) {
    if (tall.width != screen.width) return false;
    size_t row = static_cast<size_t>(tall.width) * 3;
    for (int y = 0; y < tall.height; y++) {
        int from = y * screen.height / tall.height;
        if (std::memcmp(&tall.rgb[y * row], &screen.rgb[from * row], row) != 0) return false;
    }
    return true;
}

int colours(const Picture& p) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 2 < p.rgb.size() && seen.size() < 3; i += 3)
        seen.insert(static_cast<uint32_t>(p.rgb[i] << 16 | p.rgb[i + 1] << 8 | p.rgb[i + 2]));
    return static_cast<int>(seen.size());
}

class WindowTest : public testing::Test {
  protected:
    x_session::Session x;
    std::string dir;  // this test's own files
    std::string game; // a folder of links to the built game: the window's screenshots go there
    pid_t zelb = -1;

    void SetUp() override {
        dir = testing::TempDir();
        game = dir + "game/";
        std::filesystem::create_directories(game);
        for (const auto& entry : std::filesystem::directory_iterator(game_dir()))
            if (entry.path().filename() == "zelb") // a copy: the folder of a link is its target's
                std::filesystem::copy_file(entry.path(), game + "zelb");
            else if (entry.path().filename() != "zelb.scr") // the game writes its own scores here
                std::filesystem::create_symlink(entry.path(),
                                                game + entry.path().filename().string());
        std::string why_not;
        if (!x.start(dir, why_not))
            GTEST_SKIP() << "the window tests need an X server of their own and none could be "
                            "started: "
                         << why_not;
    }

    void TearDown() override {
        if (zelb > 0 && x_session::still_running(zelb)) x_session::wait_exit(zelb, 0);
        x.stop();
    }

    // Starts zelb in its window; the window once it is shown (the test stops there
    // if it is not).
    Window start_zelb(const std::vector<std::string>& args) {
        std::vector<std::string> argv{game + "zelb"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string error;
        zelb = x_session::spawn(argv, environment(), log_path(), error);
        EXPECT_GT(zelb, 0) << error;
        if (zelb <= 0) return 0;
        Window w = x.wait_for_window("ZELBORAT", zelb);
        EXPECT_NE(w, 0u) << "no window was shown (" << x.seen << "):\n" << log();
        return w;
    }

    // Plays a recording of a window run headless; its exit status.
    int replay_headless(const std::vector<std::string>& args) {
        std::vector<std::string> argv{game + "zelb", "--headless"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string error;
        pid_t headless = x_session::spawn(argv, x_session::child_environment(x.display),
                                          dir + "headless.log", error);
        EXPECT_GT(headless, 0) << error;
        return headless > 0 ? x_session::wait_exit(headless, 20000) : -1;
    }

    // The game's environment: this display, and a settings folder of the test's own
    // (empty until write_settings), never the settings of whoever runs the tests.
    std::vector<std::string> environment() const {
        auto env = x_session::child_environment(x.display);
        env.push_back("XDG_CONFIG_HOME=" + dir + "config");
        return env;
    }
    std::string write_settings(const std::string& text) {
        std::string path = dir + "config/zelborat/zelb.ini";
        std::filesystem::create_directories(dir + "config/zelborat");
        write_whole_file(path, text);
        return path;
    }

    // Looks every 20 ms until done() holds; false when it has not after timeout_ms.
    template <class Done> static bool wait_until(Done done, int timeout_ms = 5000) {
        for (int waited = 0; waited < timeout_ms; waited += 20) {
            if (done()) return true;
            x_session::pause_ms(20);
        }
        return done();
    }

    // Waits until the log holds this text (after its first from bytes), and then up to
    // the end of its line; the rest of that line (empty when it never came).
    std::string wait_for_log(const std::string& text, int timeout_ms = 10000, size_t from = 0) {
        std::string rest;
        wait_until(
            [&] {
                std::string l = log();
                auto at = l.find(text, from);
                auto end = at == std::string::npos ? at : l.find('\n', at);
                if (end == std::string::npos) return false;
                rest = l.substr(at + text.size(), end - at - text.size());
                return true;
            },
            timeout_ms);
        return rest;
    }

    // Waits until the log holds one of these texts; the log then.
    std::string wait_for_log_of(const std::vector<std::string>& texts, int timeout_ms = 5000) {
        std::string said;
        wait_until(
            [&] {
                said = log();
                for (const auto& t : texts)
                    if (said.find(t) != std::string::npos) return true;
                return false;
            },
            timeout_ms);
        return said;
    }

    // The path and frame of the screenshot F12 writes now.
    bool take_f12(std::string& path, std::string& frame) {
        size_t said = log().size();
        x.tap(XK_F12);
        std::string line = wait_for_log("zelb: screenshot ", 5000, said);
        auto mark = line.rfind(" (frame ");
        if (mark == std::string::npos || line.back() != ')') return false;
        path = line.substr(0, mark);
        frame = line.substr(mark + 8, line.size() - mark - 9);
        return true;
    }

    // The game has taken every event sent to it before this: F12, sent after them, has
    // written its picture (which is removed again).
    bool game_took_the_events() {
        std::string path, frame;
        if (!take_f12(path, frame)) return false;
        std::filesystem::remove(path);
        return true;
    }

    // The run recorded in replay, played headless to frame, gives the picture F12 took
    // in the window then (at the window's shape), and that picture is not blank.
    void expect_replay_gives(const std::string& replay, const std::string& frame,
                             const std::string& shot) {
        std::string again = dir + "again.png";
        ASSERT_EQ(replay_headless(
                      {"--replay=" + replay, "--max-frames=" + frame, "--screenshot=" + again}),
                  0)
            << read_whole_file(dir + "headless.log");
        Picture in_window, played;
        ASSERT_TRUE(read_png(shot, in_window)) << shot;
        ASSERT_TRUE(read_png(again, played));
        EXPECT_EQ(played.height, 400);
        EXPECT_TRUE(same_rows_scaled(in_window, played))
            << "F12 at frame " << frame << " is another picture: " << shot;
        EXPECT_GT(colours(in_window), 1) << "a blank picture proves nothing: " << shot;
    }

    int wait_for_end() {
        int status = x_session::wait_exit(zelb, 10000);
        zelb = -1;
        return status;
    }

    std::string log_path() const { return dir + "zelb.log"; }
    std::string log() const { return read_whole_file(log_path()); }
};

TEST_F(WindowTest, TheWindowMapsAtTheMonitorsShapeAndAKeyReachesTheGame) {
    std::string replay = dir + "key.replay";
    Window w = start_zelb({"--record=" + replay});
    ASSERT_NE(w, 0u);
    int width, height;
    x.size_of(w, width, height);
    EXPECT_EQ(width, 640); // 640x400 shown at 4:3; the 1024x768 screen holds one size
    EXPECT_EQ(height, 480);
    ASSERT_TRUE(x.wait_for_drawing(w)) << "the opening never drew:\n" << log();
    x.tap(XK_space);
    ASSERT_TRUE(game_took_the_events()) << log();
    ASSERT_TRUE(x_session::still_running(zelb)) << log();
    x.ask_to_close(w);
    EXPECT_EQ(wait_for_end(), 0) << log();
    // The game had the key: its scan code and character as the machine took them.
    std::string text = read_whole_file(replay);
    EXPECT_NE(text.find(" down 34 20\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" up 34\n"), std::string::npos) << text;
}

// The desktop knows the window by its class, which is the menu entry's (its
// StartupWMClass and its file's name), and shows the game's own icon at every size the
// desktop's icons come in up to 128 dots, the very dots zelbtool draws.
TEST_F(WindowTest, TheWindowCarriesTheMenuEntrysClassAndTheGamesIconAtEachSize) {
    Window w = start_zelb({});
    ASSERT_NE(w, 0u);
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(x.x, w, &hint));
    EXPECT_STREQ(hint.res_name, ZELB_APP_ID);
    EXPECT_STREQ(hint.res_class, ZELB_APP_ID);
    XFree(hint.res_name);
    XFree(hint.res_class);
    std::vector<unsigned long> icon;
    for (int waited = 0; waited < 5000 && icon.empty(); waited += 20) {
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x.x, w, XInternAtom(x.x, "_NET_WM_ICON", False), 0, 1 << 20, False,
                               XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
            data && format == 32) {
            const auto* words = reinterpret_cast<unsigned long*>(data);
            icon.assign(words, words + count);
        }
        if (data) XFree(data);
        if (icon.empty()) x_session::pause_ms(20);
    }
    ASSERT_FALSE(icon.empty()) << "the window has no _NET_WM_ICON";
    std::vector<unsigned long> sizes;
    for (size_t at = 0; at + 2 <= icon.size(); at += 2 + icon[at] * icon[at + 1]) {
        EXPECT_EQ(icon[at], icon[at + 1]);
        sizes.push_back(icon[at]);
        if (icon[at] != 32) continue;
        ASSERT_LE(at + 2 + 32 * 32, icon.size());
        const std::string png = dir + "icon32.png";
        ASSERT_EQ(run_shell(game_dir() + "/zelbtool icon 32 " + png).status, 0);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str()));
        image.format = PNG_FORMAT_ARGB;
        std::vector<uint8_t> argb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, argb.data(), 0, nullptr));
        int wrong = 0;
        for (size_t i = 0; i < 32 * 32; i++) {
            const uint8_t* p = &argb[i * 4];
            if (icon[at + 2 + i] != (unsigned long)(p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]))
                wrong++;
        }
        EXPECT_EQ(wrong, 0) << "the 32-dot icon is not zelbtool's";
    }
    EXPECT_EQ(sizes, (std::vector<unsigned long>{16, 22, 24, 32, 48, 64, 128}));
    x.ask_to_close(w);
    EXPECT_EQ(wait_for_end(), 0) << log();
}

// The window's F12 picture, at the window's shape, is the picture of its frame: the
// run's recording played headless to that frame gives the same one.
TEST_F(WindowTest, F12WritesThePictureOfItsFrameAtTheWindowsShape) {
    struct Case {
        std::vector<std::string> args;
        int height;
    };
    const Case cases[] = {{{}, 480}, {{"--square-pixels"}, 400}};
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        std::string replay = dir + "f12.replay";
        args.push_back("--record=" + replay);
        Window w = start_zelb(args);
        ASSERT_NE(w, 0u);
        ASSERT_TRUE(x.wait_for_drawing(w)) << "the opening never drew:\n" << log();
        std::string path, frame;
        ASSERT_TRUE(take_f12(path, frame)) << "F12 wrote no screenshot:\n" << log();
        EXPECT_EQ(path.rfind(game + "zelb-", 0), 0u) << path; // beside the program
        x.ask_to_close(w);
        ASSERT_EQ(wait_for_end(), 0) << log();
        Picture shot;
        ASSERT_TRUE(read_png(path, shot)) << path;
        EXPECT_EQ(shot.width, 640);
        EXPECT_EQ(shot.height, c.height);
        expect_replay_gives(replay, frame, path);
        std::filesystem::remove(path);
    }
}

// An installed game's folder is closed to the player: F12 writes into the player's own
// folder, made for it, and the line that names the picture says where it went.
TEST_F(WindowTest, F12InAClosedFolderWritesInThePlayersOwnFolder) {
    const std::string home = dir + "home/";
    std::filesystem::create_directories(home);
    chmod(dir.c_str(), 0711); // the test's folder opened for passing through
    chmod(game.c_str(), 0555);
    std::vector<std::string> argv{game + "zelb"};
    if (geteuid() == 0) { // root writes anywhere: the player is nobody
        ASSERT_EQ(chown(home.c_str(), 65534, 65534), 0);
        argv.insert(argv.begin(),
                    {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
    }
    std::vector<std::string> env;
    for (const auto& v : x_session::child_environment(x.display))
        if (v.rfind("HOME=", 0) != 0 && v.rfind("XDG_DATA_HOME=", 0) != 0) env.push_back(v);
    env.push_back("HOME=" + home);
    std::string error;
    zelb = x_session::spawn(argv, env, log_path(), error);
    ASSERT_GT(zelb, 0) << error;
    Window w = x.wait_for_window("ZELBORAT", zelb);
    ASSERT_NE(w, 0u) << "no window was shown (" << x.seen << "):\n" << log();
    ASSERT_TRUE(x.wait_for_drawing(w)) << "the opening never drew:\n" << log();
    x.tap(XK_F12);
    std::string said = wait_for_log_of({"zelb: screenshot ", "cannot be written"});
    x.ask_to_close(w);
    EXPECT_EQ(wait_for_end(), 0) << log();
    chmod(game.c_str(), 0755);
    const std::string own = home + ".local/share/zelborat/";
    const auto at = said.find("zelb: screenshot " + own + "zelb-");
    ASSERT_NE(at, std::string::npos) << said;
    const auto end = said.find(" (frame ", at);
    ASSERT_NE(end, std::string::npos) << said;
    const std::string path = said.substr(at + 17, end - at - 17);
    Picture shot;
    ASSERT_TRUE(read_png(path, shot)) << path;
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 480);
    for (const auto& entry : std::filesystem::directory_iterator(game))
        EXPECT_EQ(entry.path().filename().string().rfind("zelb-", 0), std::string::npos)
            << entry.path();
}

// An installed game (its programs in lib/games/zelborat/, its data in
// share/games/zelborat/) writes F12's picture into the player's own folder even where
// its folders are open to the player, as they are to root: run by whoever runs the
// tests (root in CI, as with sudo), nothing appears in the installed tree.
TEST_F(WindowTest, F12OfAnInstalledGameWritesNothingIntoItsFoldersWhoeverRunsIt) {
    namespace fs = std::filesystem;
    const std::string prefix = dir + "installed/usr/";
    const std::string program = prefix + "lib/games/zelborat/",
                      data = prefix + "share/games/zelborat/";
    fs::create_directories(program);
    fs::create_directories(data);
    fs::copy_file(game_dir() + "/zelb", program + "zelb");
    for (const char* file : {"zelbpic", "zelb_window.so"})
        fs::create_symlink(game_dir() + "/" + file, program + file);
    for (const char* file : {"zelb.dat", "zelb.bgm", "zelb.efs", "zelb.fnt", "zelb.pnc", "zelb.cg"})
        fs::create_symlink(game_dir() + "/" + file, data + file);
    for (const std::string& folder : {program, data}) chmod(folder.c_str(), 0777);
    auto tree = [&] {
        std::string names;
        for (const auto& e : fs::recursive_directory_iterator(dir + "installed"))
            names += e.path().string() + "\n";
        return names;
    };
    const std::string before = tree();
    const std::string home = dir + "installed_home/";
    fs::create_directories(home);
    std::vector<std::string> env;
    for (const auto& v : x_session::child_environment(x.display))
        if (v.rfind("HOME=", 0) != 0 && v.rfind("XDG_DATA_HOME=", 0) != 0) env.push_back(v);
    env.push_back("HOME=" + home);
    std::string error;
    zelb = x_session::spawn({program + "zelb"}, env, log_path(), error);
    ASSERT_GT(zelb, 0) << error;
    Window w = x.wait_for_window("ZELBORAT", zelb);
    ASSERT_NE(w, 0u) << "no window was shown (" << x.seen << "):\n" << log();
    ASSERT_TRUE(x.wait_for_drawing(w)) << "the opening never drew:\n" << log();
    std::string path, frame;
    ASSERT_TRUE(take_f12(path, frame)) << log();
    x.ask_to_close(w);
    EXPECT_EQ(wait_for_end(), 0) << log();
    EXPECT_EQ(path.rfind(home + ".local/share/zelborat/zelb-", 0), 0u) << path;
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_EQ(tree(), before);
}

// What the window shows, as 3 bytes a pixel; empty if it cannot be read.
Picture grab(x_session::Session& x, Window w) {
    Picture p;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(x.x, w, &a) || a.width <= 0 || a.height <= 0) return p;
    XImage* image = XGetImage(x.x, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return p;
    p.width = a.width;
    p.height = a.height;
    p.rgb.reserve(static_cast<size_t>(a.width) * a.height * 3);
    for (int yy = 0; yy < a.height; yy++)
        for (int xx = 0; xx < a.width; xx++) {
            unsigned long v = XGetPixel(image, xx, yy);
            p.rgb.push_back(static_cast<uint8_t>(v >> 16));
            p.rgb.push_back(static_cast<uint8_t>(v >> 8));
            p.rgb.push_back(static_cast<uint8_t>(v));
        }
    XDestroyImage(image);
    return p;
}

// The window shows the picture the machine shows: once the opening's emblem stands
// still (drawn band by band over many frames before), the window's own pixels are
// those of F12's screenshot, which is composed whole from the machine. The emblem
// stands for about a second, which a loaded machine may miss: a run that never finds
// a still moment around an F12 is tried again, a still moment that differs is noted.
TEST_F(WindowTest, TheWindowShowsTheMachinesPictureAfterItsPartialUpdates) {
    bool matched = false;
    int differed = 0;
    std::string differing;
    for (int run = 0; run < 3 && !matched; run++) {
        Window w = start_zelb({});
        ASSERT_NE(w, 0u);
        ASSERT_TRUE(x.wait_for_drawing(w)) << "the opening never drew:\n" << log();
        // A still picture: two looks 150 ms apart that agree, F12, and a third look
        // that agrees too, so F12 took the picture that stood in the window.
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(12);
        while (!matched && std::chrono::steady_clock::now() < give_up) {
            Picture before = grab(x, w);
            x_session::pause_ms(150);
            Picture now = grab(x, w);
            if (now.rgb.empty() || now.rgb != before.rgb || colours(now) < 2) continue;
            std::string found, frame;
            ASSERT_TRUE(take_f12(found, frame)) << "F12 wrote no screenshot:\n" << log();
            x_session::pause_ms(150);
            Picture after = grab(x, w), shot;
            ASSERT_TRUE(read_png(found, shot)) << found;
            if (after.rgb == now.rgb) {
                if (shot.width == now.width && shot.height == now.height && shot.rgb == now.rgb) {
                    matched = true;
                } else {
                    differed++;
                    differing = found;
                }
            }
            if (!matched && differed > 0 && found == differing) continue; // kept to be looked at
            std::filesystem::remove(found);
        }
        x.ask_to_close(w);
        EXPECT_EQ(wait_for_end(), 0) << log();
    }
    EXPECT_TRUE(matched) << (differed ? "the window showed another picture than " + differing
                                      : std::string("the picture never stood still around an F12"));
}

TEST_F(WindowTest, F12SaysWhyAScreenshotCannotBeWritten) {
    Window w = start_zelb({});
    ASSERT_NE(w, 0u);
    // Start-up has read the data files once it says that it makes a new score file
    // (there is none in this folder); only then does the folder go away.
    ASSERT_NE(wait_for_log_of({"ZELB.SCR"}, 10000).find("ZELB.SCR"), std::string::npos) << log();
    // A read-only folder would not stop root, a folder that is gone stops everyone.
    std::filesystem::remove_all(game); // links and a copy only, never the built game
    x.tap(XK_F12);
    std::string said = wait_for_log_of({"cannot be written"});
    EXPECT_NE(said.find("zelb: " + game + "zelb-"), std::string::npos) << said;
    EXPECT_NE(said.find(".png: cannot be written: No such file or directory\n"), std::string::npos)
        << said;
    EXPECT_TRUE(x_session::still_running(zelb)) << "a failed screenshot ended the game";
    x.ask_to_close(w);
    EXPECT_EQ(wait_for_end(), 0) << log();
}

TEST_F(WindowTest, AltEnterTogglesFullscreenAndNeverReachesTheGame) {
    std::string replay = dir + "alt.replay";
    Window w = start_zelb({"--record=" + replay});
    ASSERT_NE(w, 0u);
    x.tap(XK_Return, XK_Alt_L);
    EXPECT_TRUE(x.wait_for_size(w, 1024, 768)) << "not fullscreen";
    x.tap(XK_Return, XK_Alt_L);
    EXPECT_TRUE(x.wait_for_size(w, 640, 480)) << "not back in its window";
    // The window keeps its focus through both: the game was never paused.
    EXPECT_EQ(log().find("zelb: paused"), std::string::npos) << log();
    ASSERT_TRUE(game_took_the_events()) << log();
    EXPECT_TRUE(x_session::still_running(zelb)) << "RETURN reached the game:\n" << log();
    x.ask_to_close(w);
    EXPECT_EQ(wait_for_end(), 0) << log();
    EXPECT_EQ(read_whole_file(replay).find(" down 1C "), std::string::npos)
        << read_whole_file(replay);
}

TEST_F(WindowTest, TheWindowManagersCloseRequestEndsTheRunWithStatus0) {
    std::string replay = dir + "close.replay";
    Window w = start_zelb({"--record=" + replay});
    ASSERT_NE(w, 0u);
    x.ask_to_close(w);
    EXPECT_EQ(wait_for_end(), 0) << log();
    std::string text = read_whole_file(replay);
    auto quit = text.find(" quit\n");
    ASSERT_NE(quit, std::string::npos) << text;
    EXPECT_NE(text.find(" end\n", quit), std::string::npos) << text;
}

// SIGHUP (a closed terminal), SIGINT and SIGTERM end a window run as the close button
// does, through the game's own shutdown, with 128 + the signal's number.
TEST_F(WindowTest, ASignalEndsTheRunThroughTheShutdown) {
    const struct {
        int signal;
        int status;
    } cases[] = {{SIGHUP, 129}, {SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        const std::string replay = dir + "signal.replay";
        Window w = start_zelb({"--record=" + replay});
        ASSERT_NE(w, 0u);
        ASSERT_TRUE(x.wait_for_drawing(w)) << "the opening never drew:\n" << log();
        ASSERT_EQ(kill(zelb, c.signal), 0);
        EXPECT_EQ(wait_for_end(), c.status) << log();
        EXPECT_NE(log().find("ZELBORAT ver1.23"), std::string::npos) << log();
        const std::string text = read_whole_file(replay);
        const auto quit = text.find(" quit\n");
        ASSERT_NE(quit, std::string::npos) << text;
        EXPECT_NE(text.find(" end\n", quit), std::string::npos) << text;
    }
}

TEST_F(WindowTest, ARunRecordedInTheWindowReplaysHeadlessToTheSameScreenshot) {
    std::string replay = dir + "run.replay";
    Window w = start_zelb({"/D5", "--record=" + replay, "--screenshot=" + dir + "window.png",
                           "--trace=" + dir + "window.trace"});
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(x.wait_for_drawing(w)) << "the opening never drew:\n" << log();
    x.tap(XK_a, XK_Shift_L);
    ASSERT_TRUE(game_took_the_events()) << log();
    x.ask_to_close(w);
    ASSERT_EQ(wait_for_end(), 0) << log();
    ASSERT_EQ(replay_headless({"--replay=" + replay, "--screenshot=" + dir + "headless.png",
                               "--trace=" + dir + "headless.trace"}),
              0)
        << read_whole_file(dir + "headless.log");
    Picture in_window, played;
    ASSERT_TRUE(read_png(dir + "window.png", in_window));
    ASSERT_TRUE(read_png(dir + "headless.png", played));
    EXPECT_EQ(in_window.width, played.width);
    EXPECT_EQ(in_window.height, played.height);
    EXPECT_TRUE(in_window.rgb == played.rgb);
    EXPECT_GT(colours(in_window), 1) << "a blank picture proves nothing";
    std::string trace = read_whole_file(dir + "window.trace");
    EXPECT_EQ(trace, read_whole_file(dir + "headless.trace"));
    EXPECT_NE(trace.find("1D:41"), std::string::npos) << "the shifted A is not in the trace";
}

// Keys pressed and let go at once (as a touch screen or xdotool's "key" does) reach a
// game that reads its keys once a step: Q brings the QUIT? prompt, Y at it ends the
// game. The recording holds what the game saw, so its replay ends the same way at the
// same frame with the same trace.
TEST_F(WindowTest, KeysTappedFasterThanAFrameReachTheGameAndReplayExactly) {
    std::string replay = dir + "taps.replay";
    Window w = start_zelb({"--chapter=1", "--record=" + replay, "--trace=" + dir + "taps.trace"});
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(x.wait_for_drawing(w)) << "the chapter never drew:\n" << log();
    x_session::pause_ms(1500); // the chapter's start tune, then play
    x.key(XK_q, true);
    x.key(XK_q, false);
    x_session::pause_ms(500);
    x.key(XK_y, true);
    x.key(XK_y, false);
    ASSERT_EQ(wait_for_end(), 0) << "the taps did not end the game:\n" << log();
    std::string text = read_whole_file(replay);
    EXPECT_NE(text.find(" down 10 71\n"), std::string::npos) << text; // Q
    EXPECT_NE(text.find(" down 15 79\n"), std::string::npos) << text; // Y
    // Each release comes in a later frame than its press: the game saw the key held.
    for (const char* scan : {"10", "15"}) {
        const size_t press = text.find(std::string(" down ") + scan);
        const size_t release = text.find(std::string(" up ") + scan);
        ASSERT_NE(press, std::string::npos);
        ASSERT_NE(release, std::string::npos);
        const long pressed = std::stol(text.substr(text.rfind('\n', press) + 1));
        const long released = std::stol(text.substr(text.rfind('\n', release) + 1));
        EXPECT_GT(released, pressed) << text;
    }
    ASSERT_EQ(replay_headless({"--replay=" + replay, "--trace=" + dir + "taps-headless.trace"}), 0)
        << read_whole_file(dir + "headless.log");
    EXPECT_EQ(read_whole_file(dir + "taps.trace"), read_whole_file(dir + "taps-headless.trace"));
}

// The sound a window run writes with --wav is its replay's, sample for sample, the
// chapter's start tune included.
TEST_F(WindowTest, AWindowRunsWavIsItsHeadlessReplaysSampleForSample) {
    std::string replay = dir + "wav.replay";
    Window w = start_zelb({"--chapter=1", "--record=" + replay, "--wav=" + dir + "window.wav"});
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(x.wait_for_drawing(w)) << log();
    x_session::pause_ms(4000); // past the start tune (173 frames), into play
    x.ask_to_close(w);
    ASSERT_EQ(wait_for_end(), 0) << log();
    ASSERT_EQ(replay_headless({"--replay=" + replay, "--wav=" + dir + "headless.wav"}), 0)
        << read_whole_file(dir + "headless.log");
    const std::string in_window = read_whole_file(dir + "window.wav");
    const std::string played = read_whole_file(dir + "headless.wav");
    ASSERT_GT(in_window.size(), 44u + 2u * 48000u * 3u) << "less than 3 s of sound";
    EXPECT_EQ(in_window.size(), played.size());
    size_t first = 0;
    while (first < in_window.size() && first < played.size() && in_window[first] == played[first])
        first++;
    EXPECT_TRUE(in_window == played)
        << "the first byte that differs: " << first << " (sample " << (first - 44) / 2 << ")";
}

// A scale the 1024x768 desktop cannot hold comes down to the largest it holds, with one
// line; 0 on the command line fits the desktop, as the settings' 0 does.
TEST_F(WindowTest, AWindowScaleTooLargeForTheDesktopComesDownToOneThatFits) {
    const struct {
        const char* option;
        const char* told; // nullptr: nothing
    } cases[] = {
        {"--window-scale=3", "zelb: window scale 3 (1920x1440) does not fit the desktop"},
        {"--window-scale=8", "zelb: window scale 8 (5120x3840) does not fit the desktop"},
        {"--window-scale=0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        Window w = start_zelb({c.option});
        ASSERT_NE(w, 0u);
        int width, height;
        x.size_of(w, width, height);
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 480);
        x.ask_to_close(w);
        EXPECT_EQ(wait_for_end(), 0) << log();
        const std::string said = log();
        if (c.told) {
            EXPECT_NE(said.find(std::string(c.told) + " ("), std::string::npos) << said;
            EXPECT_NE(said.find("); the window opens at scale 1\n"), std::string::npos) << said;
        } else {
            EXPECT_EQ(said.find("does not fit"), std::string::npos) << said;
        }
    }
}

// The player's keys: fire on the left Ctrl and up on W reach the game as SPACE and
// UP, and neither host key gives its own key any more (nor W its letter).
TEST_F(WindowTest, KeysTheSettingsMoveReachTheGameAsTheGamesKeys) {
    write_settings("[keys]\nFIRE = LCtrl\nUP = W\n");
    std::string replay = dir + "keys.replay";
    Window w = start_zelb({"--record=" + replay});
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(x.wait_for_drawing(w)) << "the opening never drew:\n" << log();
    x.tap(XK_Control_L);
    x.tap(XK_w);
    x.tap(XK_Up); // no longer UP: the settings name only W for it
    ASSERT_TRUE(game_took_the_events()) << log();
    x.ask_to_close(w);
    ASSERT_EQ(wait_for_end(), 0) << log();
    std::string text = read_whole_file(replay);
    EXPECT_NE(text.find(" down 34 20\n"), std::string::npos) << text; // SPACE
    EXPECT_NE(text.find(" up 34\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" down 3A "), std::string::npos) << text; // UP
    EXPECT_EQ(text.find(" down 74 "), std::string::npos) << text; // not CTRL
    EXPECT_EQ(text.find(" down 11 "), std::string::npos) << text; // not W
    EXPECT_EQ(text.find(" chr "), std::string::npos) << text;     // and no typed w
    EXPECT_EQ(text.find(" 77\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(" down 3A ", text.find(" down 3A ") + 1), std::string::npos)
        << "the cursor key still gave UP:\n"
        << text;
    // The one thing the file tells: the game's W has no host key left.
    const std::string said = log();
    const size_t first = said.find("zelb.ini");
    EXPECT_NE(said.find("zelb.ini:3: keys.up: W no longer gives W, which now has no host key\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("zelb.ini", first + 1), std::string::npos) << said;
}

// A bad line is one line on stderr with the file, the line and the key; the rest of
// the file still counts and the game starts.
TEST_F(WindowTest, ABadSettingsLineIsOneMessageAndTheGameStarts) {
    std::string path = write_settings("[window]\nsquare_pixels = yes\nscale = huge\n");
    Window w = start_zelb({});
    ASSERT_NE(w, 0u) << log();
    int width, height;
    x.size_of(w, width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 400); // square pixels, as the file says
    x.ask_to_close(w);
    EXPECT_EQ(wait_for_end(), 0) << log();
    std::string said = log();
    std::string line = "zelb: " + path +
                       ":3: window.scale: 'huge' is not a whole number from 0 (fit the desktop) "
                       "to 8; it stays 0\n";
    EXPECT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find(path), said.find(line) + 6) << "more than one line names the file:\n"
                                                    << said;
}

// The window's shape comes from the settings where the command line is silent.
TEST_F(WindowTest, TheWindowTakesItsShapeFromTheSettings) {
    struct Case {
        const char* settings;
        std::vector<std::string> args;
        int width, height;
    };
    const Case cases[] = {
        {"[window]\nfullscreen = yes\n", {}, 1024, 768},
        {"[window]\nsquare_pixels = yes\nscale = 1\n", {}, 640, 400},
        {"[window]\nscale = 1\n", {"--square-pixels"}, 640, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        write_settings(c.settings);
        Window w = start_zelb(c.args);
        ASSERT_NE(w, 0u);
        EXPECT_TRUE(x.wait_for_size(w, c.width, c.height)) << log();
        x.ask_to_close(w);
        EXPECT_EQ(wait_for_end(), 0) << log();
    }
}

// While paused no frame goes by and the trace stands at the frame held; the run
// recorded across the pause plays back headless to the pictures F12 took while paused
// (without the label) and after it; the pause is nowhere in the replay, and a key let
// go while paused is let go in the game too.
TEST_F(WindowTest, PauseHoldsTheMachineAndTheReplayDoesNotKnowOfIt) {
    std::string replay = dir + "pause.replay", trace = dir + "pause.trace";
    auto started = std::chrono::steady_clock::now();
    Window w = start_zelb({"--chapter=1", "--record=" + replay, "--trace=" + trace});
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(x.wait_for_drawing(w)) << "the chapter never drew:\n" << log();
    x.key(XK_Left, true);
    // LEFT held longer than a quick tap (whose release would wait for the game to read
    // the key): F12 until its frame is ten past the first one after the press.
    std::string shot, first, now;
    ASSERT_TRUE(take_f12(shot, first)) << log();
    std::filesystem::remove(shot);
    ASSERT_TRUE(wait_until(
        [&] {
            if (!take_f12(shot, now)) return false;
            std::filesystem::remove(shot);
            return std::stoull(now) >= std::stoull(first) + 10;
        },
        10000))
        << log();
    x.tap(XK_Pause);
    std::string paused = wait_for_log("zelb: paused at frame ");
    ASSERT_NE(paused, "") << log();
    const auto seen_paused = std::chrono::steady_clock::now();
    EXPECT_NE(paused.find(" (the pause key)"), std::string::npos) << paused;
    std::string held_frame = paused.substr(0, paused.find(' '));
    x.key(XK_Left, false);
    std::string traced = read_whole_file(trace);
    ASSERT_GT(traced.size(), 1u);
    // The frame held has not taken its input yet: the trace ends at the one before.
    std::string last = traced.substr(traced.rfind('\n', traced.size() - 2) + 1);
    EXPECT_EQ(last.substr(0, last.find(' ')), std::to_string(std::stoull(held_frame) - 1))
        << "the trace does not end where the pause began";
    std::string paused_shot, paused_frame;
    ASSERT_TRUE(take_f12(paused_shot, paused_frame)) << log();
    EXPECT_EQ(paused_frame, held_frame);
    // The held machine has answered F12 (and taken LEFT's release) in its wait: still no
    // frame was traced.
    EXPECT_EQ(read_whole_file(trace), traced) << "frames were traced while paused";
    const auto tapped_resume = std::chrono::steady_clock::now();
    x.tap(XK_Pause);
    std::string resumed = wait_for_log("zelb: resumed at frame ");
    ASSERT_NE(resumed, "") << log();
    EXPECT_EQ(resumed.substr(0, resumed.find(' ')), held_frame) << "frames went by while paused";
    // The pause lasted at least from its line to the tap that ended it.
    double seconds = std::stod(resumed.substr(resumed.find(" after ") + 7));
    double held_for = std::chrono::duration<double>(tapped_resume - seen_paused).count();
    EXPECT_GE(seconds + 0.05, held_for) << resumed; // the line rounds to a tenth
    // The frames go on from the one held: the last picture is of a later frame.
    std::string end_shot, end_frame;
    ASSERT_TRUE(wait_until(
        [&] {
            if (!end_shot.empty()) std::filesystem::remove(end_shot);
            return take_f12(end_shot, end_frame) &&
                   std::stoull(end_frame) > std::stoull(held_frame) + 10;
        },
        10000))
        << log();
    x.ask_to_close(w);
    ASSERT_EQ(wait_for_end(), 0) << log();
    double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::string text = read_whole_file(replay);
    auto end = text.rfind(" end\n");
    ASSERT_NE(end, std::string::npos) << text;
    uint64_t frames = std::stoull(text.substr(text.rfind('\n', end - 1) + 1));
    // The machine's own time is the run's time less the pause, at most.
    EXPECT_LT(static_cast<double>(frames) / 56.42, ran - seconds + 0.5)
        << frames << " frames in " << ran << " s with " << seconds << " s paused";
    EXPECT_EQ(text.find(" 60 "), std::string::npos) << "the Pause key reached the game:\n" << text;
    EXPECT_NE(text.find(held_frame + " up 3B\n"), std::string::npos)
        << "LEFT was not let go where the pause was:\n"
        << text;
    for (const auto& [shot, frame] :
         {std::pair{paused_shot, paused_frame}, {end_shot, end_frame}}) {
        SCOPED_TRACE("F12 at frame " + frame);
        expect_replay_gives(replay, frame, shot);
        std::filesystem::remove(shot);
    }
}

// F1 shows the keys help over the window's picture, with the game held as for a pause;
// F12 meanwhile takes the machine's own picture, without the help; F1 again resumes,
// and neither F1 nor the help is anywhere in the replay.
TEST_F(WindowTest, F1ShowsTheKeysHelpWithTheGameHeld) {
    write_settings("[keys]\nUP = W\n");
    std::string replay = dir + "help.replay";
    Window w = start_zelb({"--chapter=1", "--record=" + replay});
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(x.wait_for_drawing(w)) << "the chapter never drew:\n" << log();
    x_session::pause_ms(300);
    x.tap(XK_F1);
    std::string paused = wait_for_log("zelb: paused at frame ");
    ASSERT_NE(paused, "") << log();
    EXPECT_NE(paused.find(" (the keys help)"), std::string::npos) << paused;
    const std::string held_frame = paused.substr(0, paused.find(' '));
    x_session::pause_ms(300);
    Picture shown = grab(x, w);
    std::string shot, shot_frame;
    ASSERT_TRUE(take_f12(shot, shot_frame)) << log();
    EXPECT_EQ(shot_frame, held_frame);
    Picture machine;
    ASSERT_TRUE(read_png(shot, machine)) << shot;
    // The window shows more white than the machine's picture: the box and its lines.
    auto white = [](const Picture& p) {
        size_t n = 0;
        for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
            n += p.rgb[i] == 255 && p.rgb[i + 1] == 255 && p.rgb[i + 2] == 255;
        return n;
    };
    ASSERT_EQ(shown.width, machine.width);
    EXPECT_GT(white(shown), white(machine) + 2000) << "no help was drawn over the picture";
    x.tap(XK_F1);
    std::string resumed = wait_for_log("zelb: resumed at frame ");
    ASSERT_NE(resumed, "") << log();
    EXPECT_EQ(resumed.substr(0, resumed.find(' ')), held_frame) << "frames went by meanwhile";
    x_session::pause_ms(300);
    x.ask_to_close(w);
    ASSERT_EQ(wait_for_end(), 0) << log();
    const std::string text = read_whole_file(replay);
    EXPECT_EQ(text.find(" 62 "), std::string::npos) << "F1 reached the game:\n" << text;
    std::string again = dir + "help-again.png";
    ASSERT_EQ(replay_headless(
                  {"--replay=" + replay, "--max-frames=" + held_frame, "--screenshot=" + again}),
              0)
        << read_whole_file(dir + "headless.log");
    Picture played;
    ASSERT_TRUE(read_png(again, played));
    EXPECT_TRUE(same_rows_scaled(machine, played)) << "F12 took the help too";
    std::filesystem::remove(shot);
}

// Another window taking the focus pauses the game, unless the settings say not to.
TEST_F(WindowTest, LosingTheFocusPausesUnlessTheSettingsSayNo) {
    for (bool pauses : {true, false}) {
        SCOPED_TRACE(pauses ? "on_focus_loss = yes" : "on_focus_loss = no");
        write_settings(pauses ? "" : "[pause]\non_focus_loss = no\n");
        Window w = start_zelb({});
        ASSERT_NE(w, 0u);
        ASSERT_TRUE(game_took_the_events()) << log();
        EXPECT_EQ(log().find("zelb: paused"), std::string::npos) << "paused by itself:\n" << log();
        Window other = x.open_other_window();
        ASSERT_NE(other, 0u) << "the other window never had the focus";
        std::string paused = wait_for_log("zelb: paused at frame ", pauses ? 10000 : 1000);
        if (pauses) {
            EXPECT_NE(paused.find(" (the window lost the focus)"), std::string::npos) << log();
            // Coming back does not resume by itself: the player does, with the Pause key.
            ASSERT_EQ(x.wait_for_window("ZELBORAT", zelb), w) << "the focus never came back";
            // The held machine has taken the focus coming back (and F12 after it).
            ASSERT_TRUE(game_took_the_events()) << log();
            EXPECT_EQ(log().find("zelb: resumed"), std::string::npos) << log();
            x.tap(XK_Pause);
            EXPECT_NE(wait_for_log("zelb: resumed at frame "), "") << log();
        } else {
            EXPECT_EQ(paused, "") << log();
        }
        x.close_other_window(other);
        x.ask_to_close(w);
        EXPECT_EQ(wait_for_end(), 0) << log();
        std::filesystem::remove(log_path());
    }
}

// zelb found through PATH and run from another folder: its text screen has its
// characters and F12 writes into the game's folder, not the current one.
TEST_F(WindowTest, StartedThroughPathF12WritesIntoTheGamesFolder) {
    const char* old_path = std::getenv("PATH");
    const std::string saved = old_path ? old_path : "";
    // posix_spawnp looks the name up in this process's PATH.
    setenv("PATH", (game + ":" + saved).c_str(), 1);
    std::string error;
    std::vector<std::string> env = environment();
    zelb = x_session::spawn({"zelb"}, env, log_path(), error);
    setenv("PATH", saved.c_str(), 1);
    ASSERT_GT(zelb, 0) << error;
    Window w = x.wait_for_window("ZELBORAT", zelb);
    ASSERT_NE(w, 0u) << log();
    ASSERT_TRUE(x.wait_for_drawing(w)) << "the opening never drew:\n" << log();
    x.tap(XK_F12);
    std::string said = wait_for_log_of({".png (frame "});
    auto at = said.find("zelb: screenshot ");
    ASSERT_NE(at, std::string::npos) << said;
    std::string path = said.substr(at + 17, said.find(" (frame ", at) - at - 17);
    // The running program names its folder without links.
    const std::string real_game = std::filesystem::canonical(game).string() + "/";
    EXPECT_EQ(path.rfind(real_game + "zelb-", 0), 0u) << path;
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(said.find("shows no characters"), std::string::npos) << said;
    x.ask_to_close(w);
    EXPECT_EQ(wait_for_end(), 0) << log();
}

// The title picture program never ends here: the window still answers while it runs,
// and the window manager's close ends the viewer and the run as any close does.
TEST_F(WindowTest, AViewerThatNeverEndsDoesNotHoldTheWindowOpen) {
    const std::string marker = dir + "viewer-started";
    std::remove(marker.c_str());
    std::filesystem::remove(game + "zelbpic");
    write_whole_file(game + "zelbpic", "#!/bin/sh\necho $$ >" + marker + "\nexec sleep 1000\n");
    std::filesystem::permissions(game + "zelbpic", std::filesystem::perms::owner_all);
    std::string script = dir + "to-title.txt";
    write_whole_file(script, "wait 30\ntap RETURN\nwait 100000\n");
    Window w = start_zelb({"--input=" + script});
    ASSERT_NE(w, 0u);
    wait_until([&] { return !read_whole_file(marker).empty(); }, 10000);
    std::string viewer = read_whole_file(marker);
    ASSERT_FALSE(viewer.empty()) << "the title picture program was never started:\n" << log();
    // The game is waiting for its viewer now (it started it), and still answers.
    ASSERT_TRUE(x_session::still_running(zelb));
    x.ask_to_close(w);
    EXPECT_EQ(x_session::wait_exit(zelb, 2000), 0) << "the close was not taken:\n" << log();
    zelb = -1;
    EXPECT_NE(kill(std::stoi(viewer), 0), 0) << "the viewer was left running";
    EXPECT_NE(log().find("ZELBORAT ver1.23"), std::string::npos) << log();
}

} // namespace

#else

TEST(WindowTest, NeedsXlibAndXTest) {
    GTEST_SKIP() << "the window tests were built without the X11 and XTest development files "
                    "(scripts/setup.sh installs libx11-dev and libxtst-dev)";
}

#endif
