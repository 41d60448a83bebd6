// The game's own options, the program directory and the split between host options
// and the game's arguments.
#include <gtest/gtest.h>

#include "host/host.h"
#include "machine/game_state.h"
#include "play/chapter_state.h"
#include "shell/command_line.h"

namespace {

// Reads the host options args (the program's name goes before them) into o.
bool parse_args(std::initializer_list<const char*> args, HostOptions& o, std::string& error) {
    // The parser gets the list as main would, with the program's name at index 0. The vector only
    // borrows the strings' pointers, which outlive the call; the game's arguments are dropped on
    // return.
    std::vector<const char*> argv{"zelb"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> game_args;
    return parse_host_options(static_cast<int>(argv.size()), const_cast<char**>(argv.data()),
                              chapter_count, o, game_args, error);
}

// One command line without the program's name, and the three settings it must leave behind.
struct OptionCase {
    std::vector<std::string> args;
    uint16_t step_frames, sound_off, joystick;
};

TEST(GameOptions, ParsingRules) {
    // With no /D the step is 3, and /D without a number gives 0. Numbers above 8 come out as 8,
    // judged as unsigned 16-bit values: -1 counts as 65535 and gives 8, while 65539 wraps to 3.
    const OptionCase cases[] = {
        {{}, 3, 0, 0},
        {{"/d"}, 0, 0, 0},
        {{"/D0"}, 0, 0, 0},
        {{"/D9"}, 8, 0, 0},
        {{"/D12"}, 8, 0, 0},
        {{"/D-1"}, 8, 0, 0},
        {{"/D3X"}, 3, 0, 0},
        {{"-d 5"}, 5, 0, 0},     // blanks before the number are skipped
        {{"/D\t\n 6"}, 6, 0, 0}, // all white space, as atoi skips it
        {{"/D+7"}, 7, 0, 0},
        {{"/D 12"}, 8, 0, 0},
        {{"/D- 2"}, 0, 0, 0}, // no digits right after the sign
        {{"/DX5"}, 0, 0, 0},
        {{"/D65539"}, 3, 0, 0}, // 16-bit arithmetic, as the original
        {{"/D8"}, 8, 0, 0},
        {{"-JB"}, 3, 0, 1}, // only the second character counts
        {{"J", "x", "/X", "B"}, 3, 0, 0},
        {{"/b", "/B"}, 3, 1, 0},
        {{"-j"}, 3, 0, 1},
        {{"/D2", "/D5"}, 5, 0, 0}, // a later one overrides
        {{"/"}, 3, 0, 0},
    };
    for (const auto& c : cases) {
        // The reset keeps a sound or joystick flag set by one case from leaking into the next.
        game_state_reset();
        // 7 is not the default, so the cases that expect 3 show that parse_game_options sets the
        // default itself.
        game.step_frames = 7;
        std::vector<std::string> args{"zelb"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        parse_game_options(args);
        std::string label = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(game.step_frames, c.step_frames) << label;
        EXPECT_EQ(game.sound_off, c.sound_off) << label;
        EXPECT_EQ(game.joystick_in_use, c.joystick) << label;
    }
}

TEST(GameOptions, HostOptionsNeverReachTheGame) {
    const char* argv[] = {"zelb", "--replay=/data/x", "/D5", "--headless", "--max-frames=10"};
    HostOptions o;
    std::vector<std::string> game_args;
    std::string error;
    ASSERT_TRUE(parse_host_options(5, const_cast<char**>(argv), chapter_count, o, game_args, error))
        << error;
    EXPECT_EQ(game_args, (std::vector<std::string>{"zelb", "/D5"}));
    EXPECT_EQ(o.replay_file, "/data/x");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.max_frames, 10u);
    game_state_reset();
    const char* only_replay[] = {"zelb", "--replay=/data/x"};
    // game_args still holds /D5 from the first call, so the step of 3 expected below also needs
    // this call to replace the list rather than add to it.
    ASSERT_TRUE(
        parse_host_options(2, const_cast<char**>(only_replay), chapter_count, o, game_args, error));
    parse_game_options(game_args);
    EXPECT_EQ(game.step_frames, 3); // "/data/x" is not read as /D
}

TEST(GameOptions, BadHostOptionsAreRefused) {
    // The list mixes values just out of range (0, 9, 101, 2^40 + 1), a number too long for 64
    // bits, options lacking their value, flags given one they don't take, and dates that don't
    // exist, such as 30 February.
    const char* bad[] = {"--max-frames=abc",
                         "--max-frames=0",
                         "--max-frames=1099511627777",
                         "--max-frames=99999999999999999999999",
                         "--window-scale=9",
                         "--volume=101",
                         "--volume=-1",
                         "--volume=",
                         "--volume",
                         "--write-settings=yes",
                         "--start-time=2026-13-01T00:00:00",
                         "--start-time=yesterday",
                         "--input",
                         "--input=",
                         "--headless=1",
                         "--bogus",
                         "--start-time=2026-02-30T00:00:00"};
    for (const char* a : bad) {
        HostOptions o;
        std::string error;
        EXPECT_FALSE(parse_args({a}, o, error)) << a;
        // A refusal must also say why, so an empty error text fails too.
        EXPECT_FALSE(error.empty()) << a;
    }
    {
        HostOptions o;
        std::string error; // the limit the help names
        EXPECT_TRUE(parse_args({"--max-frames=1099511627776"}, o, error)) << error;
        EXPECT_EQ(o.max_frames, UINT64_C(1) << 40);
        EXPECT_FALSE(parse_args({"--max-frames=1099511627777"}, o, error));
        EXPECT_NE(error.find("from 1 to 1099511627776"), std::string::npos) << error;
    }
    // A start time out of the machine's calendar names the range it takes.
    const std::string range =
        "from 1980-01-01T00:00:00 to 2099-12-31T23:59:59 (the machine's calendar)";
    // The dates lie just outside both ends of the range, one second before 1980 and one second
    // after 2099. Text that is no date at all must get the same message.
    for (const char* a : {"--start-time=1970-01-01T00:00:00", "--start-time=1979-12-31T23:59:59",
                          "--start-time=2100-01-01T00:00:00", "--start-time=yesterday"}) {
        HostOptions o;
        std::string error;
        EXPECT_FALSE(parse_args({a}, o, error)) << a;
        EXPECT_NE(error.find("YYYY-MM-DDTHH:MM:SS " + range), std::string::npos) << error;
    }
    // Both ends of the range are themselves accepted.
    for (const char* a : {"--start-time=1980-01-01T00:00:00", "--start-time=2099-12-31T23:59:59"}) {
        HostOptions o;
        std::string error;
        EXPECT_TRUE(parse_args({a}, o, error)) << error;
    }
    // The window's scale: 0 fits the desktop, and none given leaves it to the settings.
    for (const auto& [arg, scale] : {std::pair<const char*, int>{"--window-scale=0", 0},
                                     {"--window-scale=8", 8},
                                     {"--fullscreen", -1}}) {
        HostOptions o;
        std::string error;
        EXPECT_TRUE(parse_args({arg}, o, error)) << arg;
        // -1 means no scale was given, which keeps it distinct from an explicit 0.
        EXPECT_EQ(o.window_scale, scale) << arg;
    }
    HostOptions o;
    std::string error;
    // A script and a replay each supply the input, so giving both is refused.
    EXPECT_FALSE(parse_args({"--input=a", "--replay=b"}, o, error));
}

// Every option --help names is one the parser knows, and the chapters it offers are
// the game's.
TEST(GameOptions, TheHelpAndTheParserKnowTheSameOptions) {
    const std::string help = host_usage(chapter_count, "INPUT.md", "SETTINGS.md");
    EXPECT_NE(help.find("take input from a script (INPUT.md)"), std::string::npos) << help;
    EXPECT_NE(help.find("these options go before it (SETTINGS.md)"), std::string::npos) << help;
    EXPECT_NE(help.find("(1..60;"), std::string::npos) << help;
    size_t named = 0;
    // An option's line starts with a newline, two blanks and two dashes. From the newline, at + 3
    // is the first dash, and the name runs up to "=", a blank or the line's end: "--volume=N"
    // would give "--volume". The at++ moves past this match, or the search would find it again
    // forever.
    for (size_t at = 0; (at = help.find("\n  --", at)) != std::string::npos; at++) {
        std::string name = help.substr(at + 3, help.find_first_of("= \n", at + 3) - at - 3);
        HostOptions o;
        std::string error;
        // The result is ignored because a bare name may rightly be refused for its missing value;
        // only the "unknown option" error counts as a failure.
        parse_args({name.c_str()}, o, error);
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << name;
        named++;
    }
    // The count keeps the loop from passing without finding anything, and must change whenever the
    // help gains or loses an option line.
    EXPECT_EQ(named, 17u);
    HostOptions o;
    std::string error;
    EXPECT_FALSE(parse_args({"--chapter=61"}, o, error));
    EXPECT_EQ(error, "--chapter needs a chapter from 1 to 60, not '61'");
    EXPECT_EQ(chapter_from_option("--chapter=60", chapter_count), 60);
    // Outside 1 to 60 the answer is 0, which is no chapter's number.
    EXPECT_EQ(chapter_from_option("--chapter=61", chapter_count), 0);
}

TEST(ProgramDirectory, LaterSeparatorWins) {
    // Either slash ends the directory, whichever comes last: "a\\b/c" is cut after "/", "a/b\\c"
    // after the backslash. A bare name has an empty directory, so its data files are named
    // relative to the current one.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/games/zelb", "/usr/games/"},
        {"C:\\GAMES\\ZELB.EXE", "C:\\GAMES\\"},
        {"a\\b/c", "a\\b/"},
        {"a/b\\c", "a/b\\"},
        {"zelb", ""},
        {"./zelb", "./"},
    };
    for (const auto& [path, dir] : cases) {
        find_program_directory(path);
        EXPECT_EQ(program_directory(), dir) << path;
        EXPECT_STREQ(data_file_path(file_chapters), (std::string(dir) + "zelb.dat").c_str())
            << path;
        EXPECT_STREQ(data_file_path(file_font), (std::string(dir) + "zelb.fnt").c_str()) << path;
    }
}

TEST(ProgramDirectory, LongPathsAreWhole) {
    // The directory is 302 characters long and the score file's path 310, so a path cut to a
    // 256-byte buffer would fail the comparison.
    std::string dir = "/" + std::string(300, 'd') + "/";
    find_program_directory(dir + "zelb");
    EXPECT_EQ(std::string(data_file_path(file_scores)), dir + "zelb.scr");
}

} // namespace
