// Input scripts and replays: what they turn into, and the file and line named for
// each kind of mistake.
#include <gtest/gtest.h>

#include "test_machine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "hardware/clock.h"
#include "hardware/keyboard.h"
#include "hardware/scan_codes.h"
#include "host/host.h"
#include "host/input/input_events.h"

namespace {

TEST(InputScript, Commands) {
    // The # after kp7 opens a comment, while the one in type a# is a character to type. Key names
    // match in any case: kp7 is pressed and KP7 released.
    std::string path =
        write_temp_file("ok.txt", "# a comment\n\nwait 4\ntap RETURN\npress kp7 # up-left\n"
                                  "at 20\nrelease KP7\ntype a#\njoy up b\nquit\n");
    InputScript s;
    std::string error;
    ASSERT_TRUE(load_input_script(path, s, error)) << error;
    struct Want {
        uint64_t frame;
        InputKind kind;
        uint8_t scan, chr, lines;
    };
    // The count starts at frame 1, so wait 4 leads to frame 5. A tap without a number holds for
    // two frames, down at 5 and up at 7, and the next command runs at 8. at 20 sets the frame
    // outright. type takes a frame down and a frame up per character: a at 20 and 21, # at 22 and
    // 23. The release takes no time, so type starts on its frame, and neither does joy, so quit
    // shares frame 24 with it. The directions and buttons of one joy line are combined: up and b
    // give 0x21.
    const Want want[] = {
        {5, InputKind::key_down, 0x1C, 0x0D, 0}, {7, InputKind::key_up, 0x1C, 0, 0},
        {8, InputKind::key_down, 0x42, '7', 0},  {20, InputKind::key_up, 0x42, 0, 0},
        {20, InputKind::key_down, 0x1D, 'a', 0}, {21, InputKind::key_up, 0x1D, 0, 0},
        {22, InputKind::key_down, 0x03, '#', 0}, {23, InputKind::key_up, 0x03, 0, 0},
        {24, InputKind::joystick, 0, 0, 0x21},   {24, InputKind::quit, 0, 0, 0},
    };
    ASSERT_EQ(s.events.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); i++) {
        EXPECT_EQ(s.events[i].frame, want[i].frame) << i;
        EXPECT_EQ(s.events[i].kind, want[i].kind) << i;
        EXPECT_EQ(s.events[i].scan, want[i].scan) << i;
        EXPECT_EQ(s.events[i].chr, want[i].chr) << i;
        EXPECT_EQ(s.events[i].lines, want[i].lines) << i;
    }
}

TEST(InputScript, MistakesNameFileAndLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"wait 2\npress ENTRE\n", ":2: unknown key 'ENTRE'"},
        {"wait\n", ":1: wait needs a number of frames"},
        {"wait -3\n", ":1: wait needs"},
        {"at 10\nat 5\n", ":2: at 5 lies before frame 10"},
        {"tap A 0\n", ":1: tap holds"},
        {"joy sideways\n", ":1: joy takes"},
        {"jump\n", ":1: unknown command 'jump'"},
        {"press A B\n", ":1: press needs one key name"},
        {"tap A\ncontroller\n", ":2: controller must come before any input"},
        {"type \xC3\xA9\n", ":1: no key types"},
    };
    for (const auto& [text, message] : cases) {
        std::string path = write_temp_file("bad.txt", text);
        InputScript s;
        std::string error;
        EXPECT_FALSE(load_input_script(path, s, error)) << text;
        // rfind from position 0 matches at the very start or not at all, so the error has to begin
        // with the path.
        EXPECT_EQ(error.rfind(path, 0), 0u) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    InputScript s;
    std::string error;
    EXPECT_FALSE(load_input_script(testing::TempDir() + "missing.txt", s, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST(InputScript, OddFilesAreReadOrRefusedCleanly) {
    struct Case {
        std::string text;
        const char* message; // nullptr: read, with this many events
        size_t events = 0;
    };
    // Joined from pieces because a plain literal would end at the NUL when it becomes a string.
    // The a before it can be typed, so it is the NUL that gets refused.
    const std::string nul_line = std::string("type a") + '\0' + "b\n";
    const Case cases[] = {
        {"wait 2\r\ntap A 3\r\nquit\r\n", nullptr, 3}, // CR LF
        {"wait 2\ntap A", nullptr, 2},                 // no line end after the last line
        {"\r\r\n\f\n \t\v\ntap A\n", nullptr, 2},      // lines of white space alone
        {"press#x\n", ":1: press needs one key name"}, // a comment right after the command
        {"wait 99999999999999999999\n", ":1: wait needs a number of frames from 0 to 100000000"},
        {"wait 100000001\n", ":1: wait needs a number of frames from 0 to 100000000"},
        {"wait 100000000\nwait 0\ntap A\n", nullptr, 2}, // the limit itself
        {"at 100000001\n", ":1: at needs a frame number up to 100000000"},
        {"tap A 4294967297\n", ":1: tap holds for a number of frames from 1 to 100000000"},
        {nul_line, ":1: no key types '\\x00'"},
        {"type caf\xC3\xA9\n", ":1: no key types '\xC3\xA9'"}, // a whole UTF-8 character
        // Junk is shown escaped, never raw on the terminal.
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), ":1: unknown command '\\x89PNG'"},
        {"press \x1b[31mRED\n", ":1: unknown key '\\x1B[31mRED'"},
        {"quit now\n", ":1: quit takes nothing after it"},
        {"\xEF\xBB\xBFwait 2\r\ntap A\r\n", nullptr, 2}, // a UTF-8 byte-order mark
        {"wait 1\n" + std::string(5000, 'a') + "\n", ":2: a line longer than 4096 bytes"},
    };
    for (const auto& c : cases) {
        std::string path = write_temp_file("odd.txt", c.text);
        InputScript s;
        std::string error;
        bool ok = load_input_script(path, s, error);
        if (!c.message) {
            EXPECT_TRUE(ok) << c.text << error;
            EXPECT_EQ(s.events.size(), c.events) << c.text;
        } else {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_EQ(error.rfind(path, 0), 0u) << error;
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
}

// A script holds at most a million inputs, whatever lines give them: a file of "type"
// lines would otherwise take about 32 times its size in memory.
TEST(InputScript, AScriptHoldsAtMostAMillionInputs) {
    // Lines of 4000 typed characters (8000 inputs each), then presses, then a tail.
    auto script = [](int type_lines, int presses, const std::string& tail) {
        std::string t;
        // Such a line is 4005 bytes long, within the 4096 that a line may have.
        for (int i = 0; i < type_lines; i++) t += "type " + std::string(4000, 'a') + "\n";
        for (int i = 0; i < presses; i++) t += "press A\n";
        return t + tail;
    };
    struct Case {
        std::string text;
        int line; // where it is refused; 0: read
    } cases[] = {
        {script(125, 0, ""), 0},
        {script(125, 0, "tap A\n"), 126},
        {script(124, 8000, "quit\n"), 124 + 8000 + 1},
        {script(124, 7999, "type ab\n"), 124 + 7999 + 1},
    };
    for (const auto& c : cases) {
        const std::string path = write_temp_file("many.txt", c.text);
        InputScript s;
        std::string error;
        const bool ok = load_input_script(path, s, error);
        if (c.line == 0) {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(s.events.size(), 1000000u);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, path + ":" + std::to_string(c.line) +
                                 ": more inputs than a script may hold (at most 1000000 key "
                                 "presses, releases, joystick changes and quits)");
        }
    }
}

// What is no script nor replay is refused at once, without reading it all.
TEST(InputFiles, DevicesFoldersAndHugeFilesAreRefused) {
    std::string huge = testing::TempDir() + "huge.txt";
    { std::ofstream(huge) << "wait 1\n"; }
    // The temporary stream has closed by now, so its line is in the file before the file grows.
    // The added bytes are zeros without a line end, yet the error expected below is about the size
    // and not about a long line: the size has to be checked first.
    std::filesystem::resize_file(huge, (64u << 20) + 1); // a sparse 64 MiB and a byte
    // /dev/zero never ends and has no size to go by, so the limit on a line is what stops the
    // read. The script loader and the replay loader must both give the message listed for a path.
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/zero", "/dev/zero:1: a line longer than 4096 bytes"},
        {testing::TempDir(), ": cannot be read: Is a directory"},
        {huge, "huge.txt: larger than 64 MiB"},
        {testing::TempDir() + "missing.txt", "missing.txt: cannot be read: No such file"},
    };
    for (const auto& [path, message] : cases) {
        InputScript s;
        ReplayHeader h;
        std::vector<InputEvent> events;
        std::string script_error, replay_error;
        EXPECT_FALSE(load_input_script(path, s, script_error)) << path;
        EXPECT_FALSE(load_replay(path, h, events, replay_error)) << path;
        EXPECT_NE(script_error.find(message), std::string::npos) << script_error;
        EXPECT_NE(replay_error.find(message), std::string::npos) << replay_error;
    }
    // A byte-order mark before a replay's format line, as some editors save it.
    std::string bom = write_temp_file(
        "bom.replay", "\xEF\xBB\xBFzelb-replay 1\r\nstart 2026-01-01T00:00:00\r\n5 end\r\n");
    ReplayHeader h;
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_TRUE(load_replay(bom, h, events, error)) << error;
    EXPECT_EQ(h.end_frame, 5u);
}

TEST(Replay, RoundTrip) {
    std::string path = testing::TempDir() + "rt.replay";
    ReplayHeader h;
    h.game_args = {"/D5", "/B"};
    h.start_time = "2026-12-20T19:00:00";
    h.controller = true;
    std::string error;
    ASSERT_TRUE(replay_record_open(path, h, error));
    std::vector<InputEvent> frame3 = {{3, InputKind::key_down, 0x1C, 0x0D, 0},
                                      {3, InputKind::joystick, 0, 0, 0x15}};
    std::vector<InputEvent> frame9 = {{9, InputKind::key_up, 0x1C, 0, 0},
                                      {9, InputKind::chr, 0xFF, 'q', 0},
                                      {9, InputKind::quit, 0, 0, 0}};
    // The call names no file: it adds one frame's events to the recording that replay_record_open
    // began, so it belongs between the open and the close.
    replay_record_frame(frame3);
    replay_record_frame(frame9);
    std::string reason;
    ASSERT_TRUE(replay_record_close(9, reason)) << reason;
    ReplayHeader back;
    std::vector<InputEvent> events;
    ASSERT_TRUE(load_replay(path, back, events, error)) << error;
    EXPECT_EQ(back.game_args, h.game_args);
    EXPECT_EQ(back.start_time, h.start_time);
    EXPECT_TRUE(back.controller);
    // Two events of frame 3 and three of frame 9 come back as one list in the order recorded, so
    // events[3] is the character typed in frame 9.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[1].lines, 0x15);
    EXPECT_EQ(events[3].chr, 'q');
    EXPECT_EQ(events[4].kind, InputKind::quit);
}

// The args line is one line of a replay: options that fill it exactly are recorded and
// played back; one byte more is refused before any file is made.
TEST(Replay, GameOptionsBeyondOneLineAreRefusedBeforeRecording) {
    std::string path = testing::TempDir() + "long-args.replay";
    ReplayHeader h;
    h.start_time = "2026-12-20T19:00:00";
    // J needs no quoting, so the word takes as many bytes in the file as it has here; a pair of
    // quotes would push the line over the limit.
    h.game_args = {"/D3", std::string(4096 - 9, 'J')}; // "args /D3 " and the word: 4096
    std::string error;
    ASSERT_TRUE(replay_record_open(path, h, error)) << error;
    ASSERT_TRUE(replay_record_close(4, error)) << error;
    ReplayHeader back;
    std::vector<InputEvent> events;
    ASSERT_TRUE(load_replay(path, back, events, error)) << error;
    EXPECT_EQ(back.game_args, h.game_args);
    // The first recording's file has to go, or the exists check at the end would find it and say
    // nothing about the refused one.
    std::remove(path.c_str());
    h.game_args[1] += 'J';
    EXPECT_FALSE(replay_record_open(path, h, error));
    EXPECT_EQ(error, path + ": the game options take 4097 bytes, more than a replay's line of "
                            "4096 holds: not recorded");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Replay, OddGameOptionsReadBackByteForByte) {
    // These cover white space, line ends, quotes, backslashes, the comment mark, an empty word,
    // bytes outside ASCII and a NUL, which is why the last one states its length of 10. The option
    // spelled backslash, x, 4, 1 is four characters of text and must not come back as the letter
    // A. Spaces at either end would be lost if words were split at white space without quotes.
    const std::vector<std::string> options = {"/D3",          "/D 5",
                                              "/D\t6",        "/D\n7",
                                              "/D\r",         "",
                                              "\"",           "\\",
                                              "a\"b\\c d",    "#not a comment",
                                              "x#y",          " lead",
                                              "trail ",       "caf\xC3\xA9",
                                              "\x01\x7F\xFF", "\\x41",
                                              "\\\"\\",       std::string("nul\0inside", 10)};
    std::string path = testing::TempDir() + "odd-args.replay";
    ReplayHeader h;
    h.game_args = options;
    h.start_time = "2026-12-20T19:00:00";
    std::string error;
    ASSERT_TRUE(replay_record_open(path, h, error)) << error;
    ASSERT_TRUE(replay_record_close(4, error)) << error;
    std::string text = read_whole_file(path);
    // One option contains a line end, yet the file has just five of them: that byte must be
    // written as an escape, or the args would spill onto a second line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << text; // one args line
    ReplayHeader back;
    std::vector<InputEvent> events;
    ASSERT_TRUE(load_replay(path, back, events, error)) << error << "\n" << text;
    ASSERT_EQ(back.game_args.size(), options.size()) << text;
    for (size_t i = 0; i < options.size(); i++)
        EXPECT_EQ(back.game_args[i], options[i]) << i << " in\n" << text;
    // Quotes are added where a word needs them: the space in /D 5 would otherwise split it in two
    // on reading.
    EXPECT_EQ(replay_word("/D3"), "/D3"); // plain options stay as they are typed
    EXPECT_EQ(replay_word("/D 5"), "\"/D 5\"");
}

TEST(Replay, MistakesNameFileAndLine) {
    // 5 down 1C lacks the character that belongs to a press, frame 4 after frame 9 runs backwards,
    // and 13 is no month. The signs in -1 and +F are refused, though C's own number parsers would
    // take them. The line that starts with 7f 45 4c 46 is the opening of an ELF program. In the
    // args cases a quoted word has to be closed and followed by white space, and neither \q nor \x
    // with a single hex digit is an escape.
    const std::pair<const char*, const char*> cases[] = {
        {"", ":1: not a zelb replay"},
        {"hello\n", ":1: not a zelb replay"},
        {"zelb-replay 7\n", ":1: replay format 7 is not known"},
        {"zelb-replay 1\nstart 2026-01-01T00:00:00\n5 down 1C\n", ":3: cannot read"},
        {"zelb-replay 1\nstart 2026-01-01T00:00:00\n5 up ZZ\n", ":3: cannot read"},
        {"zelb-replay 1\nstart 2026-01-01T00:00:00\n9 up 1C\n4 up 1C\n",
         ":4: frame 4 comes after frame 9"},
        {"zelb-replay 1\nstart 2026-01-01T00:00:00\nx up 1C\n", ":3: expected a frame number"},
        {"zelb-replay 1\ncontroller 2\n", ":2: controller is 0 or 1"},
        {"zelb-replay 1\n5 quit\n", "has no start line"},
        {"zelb-replay 1\nstart 2026-13-01T00:00:00\n", ":2: start needs one"},
        {"zelb-replay 1\nstart 2026-01-01T00:00:00\n3 chr -1 -1\n", ":3: cannot read"},
        {"zelb-replay 1\nstart 2026-01-01T00:00:00\n3 joy +F\n", ":3: cannot read"},
        {"zelb-replay 1\nstart 2026-01-01T00:00:00\n99999999999 quit\n",
         ":3: expected a frame number"},
        {"zelb-replay 1\nstart 2026-01-01T00:00:00\n\x7f\x45\x4c\x46\x02\x01\n",
         ":3: expected a frame number"},
        {"zelb-replay 1\nstart 2026-01-01T00:00:00\n4 down 1C 0D \x07\n",
         ":3: cannot read '4 down 1C 0D \\x07'"},
        {"zelb-replay \x1b[2J\n", ":1: replay format \\x1B[2J is not known"},
        {"zelb-replay 1\nargs \"/D 5\n", ":2: args: a quoted word without its closing quote"},
        {"zelb-replay 1\nargs \"/D\" 5\"\n", ":2: args: a quote inside the word '5'"},
        {"zelb-replay 1\nargs \"/D\"5\n", ":2: args: a quoted word runs on"},
        {"zelb-replay 1\nargs \"/D\\q\"\n", ":2: args: an unknown escape"},
        {"zelb-replay 1\nargs \"/D\\x4\"\n", ":2: args: an unknown escape"},
    };
    for (const auto& [text, message] : cases) {
        std::string path = write_temp_file("bad.replay", text);
        ReplayHeader h;
        std::vector<InputEvent> events;
        std::string error;
        EXPECT_FALSE(load_replay(path, h, events, error)) << text;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(Replay, CrLfWithoutFinalLineEndAndItsEnd) {
    // The last line, 40 end, has no line end of its own and still counts. Hex digits may be lower
    // case: 3f is read as 0x3F.
    std::string path =
        write_temp_file("crlf.replay", "zelb-replay 1\r\nargs /D1\r\nstart 2026-01-01T00:00:00\r\n"
                                       "controller 1\r\n3 down 1C 0D\r\n4 joy 3f\r\n40 end");
    ReplayHeader h;
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(load_replay(path, h, events, error)) << error;
    EXPECT_EQ(h.game_args, (std::vector<std::string>{"/D1"}));
    EXPECT_TRUE(h.controller);
    // The end line sets end_frame and is not put among the events, so the count below is two and
    // not three.
    EXPECT_EQ(h.end_frame, 40u);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].chr, 0x0D);
    EXPECT_EQ(events[1].lines, 0x3F);
}

TEST(Replay, TheDocumentedExampleIsRead) {
    // The indented block of docs/INPUT.md that starts with the format line.
    std::string doc = read_whole_file(source_dir() + "/docs/INPUT.md");
    size_t begin = doc.find("    zelb-replay 1\n");
    ASSERT_NE(begin, std::string::npos);
    std::string example;
    // Takes lines for as long as they are indented by four spaces, so a blank or unindented line
    // ends the example.
    for (size_t p = begin; p < doc.size() && doc.compare(p, 4, "    ") == 0;) {
        size_t end = doc.find('\n', p);
        // The length includes the line end. With p = 0 and four spaces before 5 end, the line end
        // is at 9, and 9 - 0 - 3 = 6 bytes are copied from offset 4: the five characters and the
        // line end.
        example += doc.substr(p + 4, end - p - 3);
        p = end + 1;
    }
    std::string path = write_temp_file("doc.replay", example);
    ReplayHeader h;
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(load_replay(path, h, events, error)) << error;
    // The extra parentheses keep the macro from taking the comma inside the braces for one between
    // its own arguments.
    EXPECT_EQ(h.game_args, (std::vector<std::string>{"/D3", "/J"}));
    EXPECT_EQ(h.start_time, "2026-12-20T19:00:00");
    EXPECT_EQ(h.end_frame, 900u);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].frame, 12u);
    EXPECT_EQ(events[0].scan, 0x1C);
    EXPECT_EQ(events[0].chr, 0x0D);
    EXPECT_EQ(events[2].chr, 0x61);
    EXPECT_EQ(events[3].lines, 0x05);
    EXPECT_EQ(events[4].kind, InputKind::quit);
}

// A window that has Z held down at every frame.
int window_polls = 0;
void window_with_z(std::vector<DeviceEvent>& out) {
    window_polls++;
    // 29 is a decimal SDL number. The machine's own code for Z is 0x29, so the two are easily
    // confused.
    out.push_back({DeviceEventKind::key, 29, true, false, 0}); // SDL's scancode of Z
    out.push_back({DeviceEventKind::text, 0, false, false, 'z'});
}

TEST(Replay, TheWindowIsStillAskedButItsKeysDoNotCount) {
    std::string path = write_temp_file(
        "win.replay", "zelb-replay 1\nargs\nstart 2026-01-01T00:00:00\n3 down 1D 61\n9 end\n");
    HostOptions o;
    o.replay_file = path;
    HostBackend b = headless_backend();
    b.poll_events = window_with_z;
    std::string error;
    // window_with_z adds to this global, so it has to be back at 0 before the machine runs.
    window_polls = 0;
    ASSERT_TRUE(machine_power_on(o, b, "zelb", error)) << error;
    // Runs up to the fifth vsync: the replay's press at frame 3 has happened and its end at frame
    // 9 has not. One poll per frame makes the five expected below.
    clock_advance(vsync_time_ns(5));
    EXPECT_EQ(window_polls, 5);
    // key_table holds one bit per key, eight keys to a byte. A is 0x1D, so byte 3, bit 5; Z is
    // 0x29, so byte 5, bit 1.
    EXPECT_EQ(keyboard.key_table[key::a >> 3] >> (key::a & 7) & 1, 1); // A from the replay
    EXPECT_EQ(keyboard.key_table[key::z >> 3] >> (key::z & 7) & 1, 0); // Z from the window: no
    // Starts a fresh machine in place of the one with the replay and the Z window, so that later
    // tests do not inherit them.
    ASSERT_TRUE(start_headless_machine());
}

TEST(KeyNames, EveryGameKeyHasAName) {
    // ESC has the code 0x00, so 0 cannot mean that a name is unknown; that answer is -1. The names
    // are given in both upper and lower case.
    const std::pair<const char*, int> cases[] = {
        {"ESC", 0x00},      {"q", 0x10},    {"E", 0x12},         {"Y", 0x15},     {"RETURN", 0x1C},
        {"S", 0x1E},        {"D", 0x1F},    {"H", 0x22},         {"J", 0x23},     {"K", 0x24},
        {"L", 0x25},        {"Z", 0x29},    {"X", 0x2A},         {"B", 0x2D},     {"N", 0x2E},
        {"SPACE", 0x34},    {"UP", 0x3A},   {"LEFT", 0x3B},      {"RIGHT", 0x3C}, {"DOWN", 0x3D},
        {"KP_MINUS", 0x40}, {"KP7", 0x42},  {"KP8", 0x43},       {"KP9", 0x44},   {"KP4", 0x46},
        {"KP5", 0x47},      {"KP6", 0x48},  {"KP_PLUS", 0x49},   {"KP1", 0x4A},   {"KP2", 0x4B},
        {"KP3", 0x4C},      {"CTRL", 0x74}, {"BACKSPACE", 0x0E}, {"TAB", 0x0F},   {"SHIFT", 0x70},
        {"nothing", -1},
    };
    for (const auto& [name, scan] : cases) EXPECT_EQ(scan_code_by_name(name), scan) << name;
}

} // namespace
