// zelb from the outside: its help, its refusal of bad host options and bad input
// files before the game starts, and a headless run with its screenshot and replay.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/input/settings.h"
#include "machine/game_state.h"
#include "shell/command_line.h"
#include "test_machine.h"

namespace {

using Result = ProgramResult; // stdout and stderr together

// env: words for env(1) before the program (variables to set or unset); a run that
// would hang is stopped after 20 seconds.
Result zelb(const std::string& args, const std::string& env = "") {
    return run_shell("timeout 20 env " + env + " " + game_dir() + "/zelb " + args + " 2>&1");
}

// Taps of a key the game ignores, enough for a replay of some thousands of bytes.
std::string keys_script() {
    std::string s;
    for (int i = 0; i < 300; i++) s += "tap SHIFT\n";
    return s;
}

TEST(ZelbCommandLine, HelpAndVersion) {
    Result help = zelb("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* word :
         {"/J", "/B", "/Dn", "--headless", "--input=FILE", "--record=FILE", "--replay=FILE",
          "recorded with", "--screenshot", "--wav", "--start-time", "--max-frames",
          "--window-scale", "--fullscreen", "--square-pixels", "--volume=N", "--write-settings",
          "$XDG_CONFIG_HOME/zelborat/zelb.ini", "Pause"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    // A build points to the documents in the source.
    EXPECT_NE(help.out.find("(docs/INPUT.md)"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("(docs/SETTINGS.md)"), std::string::npos) << help.out;
    // The game's own version, and the release's.
    Result version = zelb("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out,
              std::string("ZELBORAT ver1.23 for Linux, release ") + ZELB_VERSION + "\n");
}

TEST(ZelbCommandLine, BadHostInputEndsWithStatus2BeforeTheGame) {
    std::string script = write_temp_file("cli-bad.txt", "wait 3\ntap RETURN\npress WHAT\n");
    std::string replay =
        write_temp_file("cli-bad.replay", "zelb-replay 1\nstart 2026-01-01T00:00:00\n3 sideways\n");
    const std::pair<std::string, std::string> cases[] = {
        {"--max-frames=ten", "--max-frames needs a number"},
        {"--window-scale=99", "--window-scale needs"},
        {"--frobnicate", "unknown option --frobnicate"},
        {"--headless", "--headless needs something that ends the run: --input=FILE, "
                       "--replay=FILE or --max-frames=N"},
        {"--headless /D3 --trace=" + testing::TempDir() + "t.txt", "--headless needs"},
        {"--headless --input=" + script, script + ":3: unknown key 'WHAT'"},
        {"--headless --replay=" + replay, replay + ":3: cannot read"},
        {"--headless --input=" + testing::TempDir() + "none.txt", "none.txt: cannot be read"},
    };
    for (const auto& [args, message] : cases) {
        Result r = zelb(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.out.find(message), std::string::npos) << args << "\n" << r.out;
    }
    // Every output is checked before the game starts, with the system's reason.
    const std::string run = "--headless --max-frames=5 ";
    const std::pair<std::string, std::string> outputs[] = {
        {"--screenshot=/nonexistent/x.png",
         "/nonexistent/x.png: cannot be written: No such file or directory"},
        {"--screenshot=" + testing::TempDir(), "cannot be written: Is a directory"},
        {"--trace=/nonexistent/t.txt", "/nonexistent/t.txt: cannot be written: No such file"},
        {"--wav=/nonexistent/a.wav", "/nonexistent/a.wav: cannot be written: No such file"},
        {"--record=/nonexistent/r.replay", "/nonexistent/r.replay: cannot be written: No such"},
    };
    for (const auto& [args, message] : outputs) {
        Result r = zelb(run + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.out.find(message), std::string::npos) << args << "\n" << r.out;
        EXPECT_EQ(r.out.find("stopped after"), std::string::npos) << "the game ran:\n" << r.out;
    }
    std::string checked = testing::TempDir() + "checked.png";
    EXPECT_EQ(zelb(run + "--screenshot=" + checked + " --wav=/nonexistent/a.wav").status, 2);
    EXPECT_FALSE(std::ifstream(checked)) << "the check left its file behind";
    EXPECT_NE(zelb("--max-frames=ten").out.find("usage:"), std::string::npos);
}

// A named pipe nobody writes to, as a script or a replay, reads as empty at once: the
// start never waits on it, where Ctrl+C and kill would not reach it.
TEST(ZelbCommandLine, AnInputPipeWithoutAWriterReadsAsEmpty) {
    const std::string pipe = testing::TempDir() + "cli-pipe";
    std::remove(pipe.c_str());
    ASSERT_EQ(run_shell("mkfifo '" + pipe + "'").status, 0);
    const struct {
        std::string option;
        int status;
        std::string says;
    } cases[] = {
        {"--input=", 0, "Thank you for playing"},
        {"--replay=", 2, pipe + ":1: not a zelb replay (empty)"},
    };
    for (const auto& c : cases) {
        Result r = run_shell("timeout -k 1 10 " + game_dir() + "/zelb --headless " + c.option +
                             pipe + " 2>&1");
        EXPECT_EQ(r.status, c.status) << c.option << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.option << "\n" << r.out;
    }
}

// A disk that fills during the run, or a file size limit (ulimit -f) passed: every
// output file says so at the end, with the system's reason, after the run's own end
// has reported its frames, and the run ends with status 3, never 0.
TEST(ZelbCommandLine, AnOutputThatCannotBeWrittenWholeSaysWhyAndEndsWithStatus3) {
    if (!std::ifstream("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::string limited = testing::TempDir() + "cli-limited";
    const struct {
        std::string before; // shell words before the program
        std::string path;
        const char* reason;
    } places[] = {
        {"", "/dev/full", "No space left on device"},
        // Blocks of 512 or 1024 bytes: 2 hold the first lines of each, not 2000 frames.
        {"ulimit -f 2 && ", limited, "File too large"},
    };
    for (const auto& place : places) {
        for (const char* option : {"--record", "--trace", "--wav", "--screenshot"}) {
            SCOPED_TRACE(std::string(option) + "=" + place.path);
            std::remove(limited.c_str());
            const std::string frames = place.path == limited ? "2000" : "300";
            const std::string record_input =
                std::string(option) == "--record"
                    ? " --input=" + write_temp_file("cli-keys.txt", keys_script())
                    : " --max-frames=" + frames;
            Result r = run_shell(place.before + "timeout 20 " + game_dir() + "/zelb --headless" +
                                 record_input + " " + option + "=" + place.path + " 2>&1");
            EXPECT_EQ(r.status, 3) << r.out;
            EXPECT_NE(
                r.out.find("zelb: " + place.path + ": cannot be written: " + place.reason + "\n"),
                std::string::npos)
                << r.out;
        }
    }
    // The same run with every output where it can go ends as the game did: 0.
    const std::string dir = testing::TempDir();
    Result whole = zelb("--headless --max-frames=300 --record=" + dir + "w.replay --trace=" + dir +
                        "w.txt --wav=" + dir + "w.wav --screenshot=" + dir + "w.png");
    EXPECT_EQ(whole.status, 0) << whole.out;
    std::remove(limited.c_str());
}

// --write-settings makes the settings file (and its folders) once, and never again
// over it; a headless run reads no settings, so a broken file says nothing there.
TEST(ZelbCommandLine, WriteSettingsOnceAndHeadlessRunsNeverReadThem) {
    std::string config = testing::TempDir() + "cli-config";
    std::filesystem::remove_all(config);
    std::string path = config + "/zelborat/zelb.ini";
    Result made = zelb("--write-settings", "XDG_CONFIG_HOME=" + config);
    EXPECT_EQ(made.status, 0) << made.out;
    EXPECT_EQ(made.out, "zelb: settings written to " + path + "\n");
    EXPECT_EQ(read_whole_file(path), default_settings_text());
    write_whole_file(path, "[window]\nscale = huge\n");
    Result again = zelb("--write-settings", "XDG_CONFIG_HOME=" + config);
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.out, "zelb: " + path + " is there already; it is left as it is\n");
    EXPECT_EQ(read_whole_file(path), "[window]\nscale = huge\n");
    Result under_home = zelb("--write-settings", "-u XDG_CONFIG_HOME HOME=" + config + "/home");
    EXPECT_EQ(under_home.status, 0) << under_home.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(config + "/home/.config/zelborat/zelb.ini"));
    Result headless = zelb("--headless --max-frames=3", "XDG_CONFIG_HOME=" + config);
    EXPECT_EQ(headless.status, 0) << headless.out;
    EXPECT_EQ(headless.out.find("zelb.ini"), std::string::npos) << headless.out;
}

TEST(ZelbCommandLine, HeadlessRunWithScreenshotAndReplay) {
    std::string script = write_temp_file("cli-run.txt", "wait 30\ntap RETURN\n");
    std::string shot = testing::TempDir() + "cli-shot.png";
    std::string replay = testing::TempDir() + "cli-run.replay";
    std::string trace1 = testing::TempDir() + "cli-trace1.txt";
    std::string trace2 = testing::TempDir() + "cli-trace2.txt";
    std::remove(shot.c_str());
    Result r =
        zelb("--headless --max-frames=2000 --start-time=2026-03-04T05:06:07 /D5 --input=" + script +
             " --screenshot=" + shot + " --record=" + replay + " --trace=" + trace1);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(read_whole_file(shot).substr(1, 3), "PNG");
    std::string rec = read_whole_file(replay);
    EXPECT_NE(rec.find("args /D5\n"), std::string::npos) << rec;
    EXPECT_NE(rec.find("start 2026-03-04T05:06:07\n"), std::string::npos) << rec;
    // Played back with other game options on the command line: the replay's own win.
    r = zelb("--headless --max-frames=2000 /D1 /B --replay=" + replay + " --trace=" + trace2);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(read_whole_file(trace1), read_whole_file(trace2));
    EXPECT_EQ(read_whole_file(trace2).rfind("args /D5\n", 0), 0u);
}

TEST(ZelbCommandLine, AReplayEndsWhereItsRecordingStopped) {
    std::string replay = testing::TempDir() + "cli-end.replay";
    std::string trace1 = testing::TempDir() + "cli-end1.txt";
    std::string trace2 = testing::TempDir() + "cli-end2.txt";
    std::string script = write_temp_file("cli-end.txt", "wait 10\npress SHIFT\nwait 100\n");
    Result r = zelb("--headless --max-frames=50 --input=" + script + " --record=" + replay +
                    " --trace=" + trace1);
    ASSERT_EQ(r.status, 0) << r.out;
    // No --max-frames this time: the replay itself stops at frame 50.
    r = zelb("--headless --replay=" + replay + " --trace=" + trace2);
    EXPECT_EQ(r.status, 0) << r.out;
    std::string t = read_whole_file(trace2);
    EXPECT_EQ(t, read_whole_file(trace1));
    EXPECT_EQ(t.substr(t.rfind('\n', t.size() - 2) + 1, 3), "50 ");
    // A replay with only its end line stops on the frame after it.
    std::string bare = write_temp_file("cli-bare.replay",
                                       "zelb-replay 1\nargs\nstart 2026-01-01T00:00:00\n20 end\n");
    r = zelb("--headless --replay=" + bare + " --trace=" + trace2);
    EXPECT_EQ(r.status, 0) << r.out;
    t = read_whole_file(trace2);
    EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 21); // the args line and frames 1..20
}

TEST(ZelbCommandLine, GameOptionsWithBlanksReplayAsTheGameReadThem) {
    const std::pair<std::string, uint16_t> cases[] = {
        {"'/D 5'", 5}, {"\"$(printf '/D\\t6')\"", 6}, {"\"$(printf '/D\\n7')\"", 7}};
    for (const auto& [option, frames] : cases) {
        std::string replay = testing::TempDir() + "cli-blank.replay";
        Result r = zelb("--headless --max-frames=3 " + option + " --record=" + replay);
        ASSERT_EQ(r.status, 0) << option << "\n" << r.out;
        ReplayHeader header;
        std::vector<InputEvent> events;
        std::string error;
        ASSERT_TRUE(load_replay(replay, header, events, error)) << error;
        std::vector<std::string> args{"zelb"};
        args.insert(args.end(), header.game_args.begin(), header.game_args.end());
        parse_game_options(args);
        EXPECT_EQ(game.step_frames, frames) << option << "\n" << read_whole_file(replay);
    }
}

TEST(ZelbCommandLine, ScriptsAndCutReplaysEndAtTheirLastFrame) {
    std::string trace = testing::TempDir() + "cli-last.txt";
    struct Case {
        std::string option;
        std::string last_line; // of the trace
    };
    const Case cases[] = {
        // The cursor after "wait 9" stands at frame 50: the run ends there, as at a quit.
        {"--input=" + write_temp_file("cli-last.txt", "wait 40\npress SHIFT\nwait 9\n"), "50 "},
        {"--input=" + write_temp_file("cli-empty.txt", "# nothing to do\n"), "1 "},
        // A replay without its end line (a recording cut short) ends at its last input.
        {"--replay=" + write_temp_file("cli-cut.replay", "zelb-replay 1\nargs /D2\n"
                                                         "start 2026-01-01T00:00:00\n"
                                                         "7 down 70 00\n"),
         "7 "},
    };
    for (const auto& c : cases) {
        Result r = zelb("--headless " + c.option + " --trace=" + trace);
        EXPECT_EQ(r.status, 0) << c.option << "\n" << r.out;
        std::string t = read_whole_file(trace);
        ASSERT_GE(t.size(), 2u) << c.option;
        EXPECT_EQ(t.substr(t.rfind('\n', t.size() - 2) + 1, c.last_line.size()), c.last_line)
            << c.option << "\n"
            << t;
    }
}

TEST(ZelbCommandLine, MaxFramesStopsARun) {
    Result r = zelb("--headless --max-frames=7");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("stopped after 7 frames"), std::string::npos) << r.out;
}

TEST(ZelbCommandLine, NoDisplayIsRefusedUnlessADriverIsChosen) {
    const std::string no_display = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
    struct Case {
        std::string env, args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {no_display, "", 2,
         "no window can be opened: DISPLAY is not set (use --headless to run without one)"},
        {no_display + "DISPLAY=:65000", "/D3", 2,
         "no window can be opened: the display :65000 does not answer (use --headless"},
        // A driver chosen on purpose is taken, even one that shows nothing.
        {"SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy", "--max-frames=10", 0,
         "stopped after 10 frames"},
    };
    for (const auto& c : cases) {
        Result r = zelb(c.args, c.env);
        EXPECT_EQ(r.status, c.status) << c.env << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.env << "\n" << r.out;
    }
}

// However zelb is named (found through PATH from another folder, or a link to it in a
// folder of its own), every file beside the program comes from the game's folder: the
// data files, and zelb.cg for the characters of the text screen.
TEST(ZelbCommandLine, StartedThroughPathOrALinkItFindsEveryFileBesideTheProgram) {
    namespace fs = std::filesystem;
    const std::string elsewhere = testing::TempDir() + "started_elsewhere/";
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere + "bin");
    fs::create_symlink(game_dir() + "/zelb", elsewhere + "bin/zelb");
    fs::create_symlink("zelb", elsewhere + "bin/zelb-again"); // a link to a link
    const std::string run = " --headless --max-frames=200 2>&1";
    const std::string commands[] = {
        "cd " + elsewhere + " && PATH=" + game_dir() + ":$PATH timeout 20 zelb" + run,
        "cd " + elsewhere + " && timeout 20 bin/zelb" + run,
        "cd / && timeout 20 " + elsewhere + "bin/zelb-again" + run,
    };
    for (const std::string& command : commands) {
        Result r = run_shell(command);
        EXPECT_EQ(r.status, 0) << command << "\n" << r.out;
        EXPECT_EQ(r.out.find("shows no characters"), std::string::npos) << command << "\n" << r.out;
        EXPECT_EQ(r.out.find("zelb.fnt"), std::string::npos) << command << "\n" << r.out;
        EXPECT_NE(r.out.find("stopped after 200 frames"), std::string::npos) << command;
        EXPECT_NE(r.out.find("ZELBORAT ver1.23"), std::string::npos) << command << "\n" << r.out;
    }
    EXPECT_EQ(fs::directory_iterator(elsewhere)->path().filename(), "bin")
        << "nothing written here";
    fs::remove_all(elsewhere);
}

// The window is a module beside the program, loaded only when a window opens: zelb
// itself needs no SDL, a headless run goes without the module, and a window asked for
// without a module that loads ends with status 2 and says why.
TEST(ZelbCommandLine, TheWindowModuleIsLoadedFromTheProgramFolderOnlyForAWindow) {
    namespace fs = std::filesystem;
    Result needed = run_shell("ldd " + game_dir() + "/zelb 2>&1");
    EXPECT_EQ(needed.status, 0) << needed.out;
    EXPECT_NE(needed.out.find("libc.so"), std::string::npos) << needed.out;
    EXPECT_EQ(needed.out.find("SDL"), std::string::npos) << needed.out;

    // A folder of its own: a copy of zelb, every other file of the game as a link, and
    // the window module missing, not a module, or reached through a link.
    const std::string folder = testing::TempDir() + "window_module/";
    const std::string window = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ";
    struct Case {
        std::string module; // "" none, "junk" a file that is no module, "link" the real one
        std::string env, args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"", "", "--headless --max-frames=10", 0, "stopped after 10 frames"},
        {"", window, "--max-frames=10", 2,
         "no window can be opened: the window module cannot be loaded: " + folder +
             "zelb_window.so"},
        {"junk", window, "--max-frames=10", 2,
         "no window can be opened: the window module cannot be loaded: " + folder +
             "zelb_window.so"},
        {"link", window, "--max-frames=10", 0, "stopped after 10 frames"},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(game_dir())) {
            const std::string name = entry.path().filename();
            if (name == "zelb_window.so" || !entry.is_regular_file()) continue;
            if (name == "zelb")
                fs::copy_file(entry.path(), folder + name);
            else
                fs::create_symlink(entry.path(), folder + name);
        }
        if (c.module == "junk") std::ofstream(folder + "zelb_window.so") << "not a module\n";
        if (c.module == "link")
            fs::create_symlink(game_dir() + "/zelb_window.so", folder + "zelb_window.so");
        Result r =
            run_shell("cd / && timeout 20 env " + c.env + folder + "zelb " + c.args + " 2>&1");
        EXPECT_EQ(r.status, c.status) << c.module << " " << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.module << " " << c.args << "\n"
                                                            << r.out;
        if (c.status == 2) {
            EXPECT_NE(r.out.find("(use --headless to run without one)"), std::string::npos)
                << r.out;
        }
    }
    fs::remove_all(folder);
}

} // namespace
