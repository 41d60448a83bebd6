// The player's settings file: what each file sets, the one message a fault gives (file,
// line, key) with the default kept, the key and controller maps it makes, and the file
// --write-settings writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "hardware/scan_codes.h"
#include "hardware/sound_board.h"
#include "host/input/host_keys.h"
#include "host/input/key_map.h"
#include "host/input/settings.h"
#include "test_machine.h"

namespace {

// The outcome of reading one file. Tests that go on to build a map pass the same messages on, so
// the faults of both steps end up in one list, in order.
struct Read {
    Settings settings;
    std::vector<std::string> messages;
};

// Starts from fresh Settings, so whatever the file does not set, or sets wrongly, shows its
// default in the result.
Read read_file(const std::string& path) {
    Read r;
    read_settings(path, r.settings, r.messages);
    return r;
}

// Puts the messages one to a line for the failure text of an assertion, so that a wrong count also
// shows which messages came.
std::string all(const std::vector<std::string>& messages) {
    std::string t;
    for (const auto& m : messages) t += m + "\n";
    return t;
}

// Turns a key name into the index used in scan_of and pauses. An unknown name fails the test but
// still returns 0, so the caller's array access stays in range and the remaining checks run.
// ASSERT_NE cannot stand here, because it returns without a value and this function has to return
// one.
int sdl_of(const char* name) {
    const HostKey* k = host_key_by_name(name);
    EXPECT_NE(k, nullptr) << name;
    return k ? k->sdl_scancode : 0;
}

// Runs each text through the reader and checks all five plain settings, not just those the text
// names. A fault that spilled over into another setting would therefore show, as would a default
// lost on the way.
TEST(SettingsFile, EachFileSetsWhatItSaysAndEachFaultIsOneLineThatKeepsTheDefault) {
    struct Case {
        const char* name;
        std::string text;
        int scale, volume;
        bool fullscreen, square, focus_pause;
        std::vector<std::string> messages; // each "LINE: start of what" after the file's name
    };
    // The defaults are scale 0, volume 100, fullscreen no, square pixels no and pause on focus
    // loss yes. Texts with a NUL byte are built with an explicit length, since a plain literal
    // would end at the NUL. In the longest-line case "volume = 40" is 11 characters, so 188 blanks
    // bring it to exactly 199, which is still read, while 300 blanks make it 311 and the line is
    // dropped whole. The NUL and size cases also give up values on good lines: scale = 2 stands
    // before the fault, yet 0 is expected.
    const Case cases[] = {
        {"good",
         "[window]\nscale = 3\nfullscreen = yes\nsquare_pixels = on\n"
         "[sound]\nvolume = 40\n[pause]\non_focus_loss = no\n",
         3,
         40,
         true,
         true,
         false,
         {}},
        {"case and comments",
         "; mine\n[WINDOW]\nScale = 2 ; inline\n\n[Sound]\nVOLUME=0\n",
         2,
         0,
         false,
         false,
         true,
         {}},
        {"bad values",
         "[window]\nscale = 9\nfullscreen = maybe\n[sound]\nvolume = -1\nvolume = 101\n",
         0,
         100,
         false,
         false,
         true,
         {"2: window.scale: '9' is not a whole number from 0 (fit the desktop) to 8; it stays 0",
          "3: window.fullscreen: 'maybe' is not yes or no; it stays no",
          "5: sound.volume: '-1' is not", "6: sound.volume: '101' is not"}},
        {"a bad value after a good one keeps the good one",
         "[sound]\nvolume = 30\nvolume = x\n",
         0,
         30,
         false,
         false,
         true,
         {"3: sound.volume: 'x' is not a whole number from 0 to 100; it stays 30"}},
        {"unknown keys",
         "top = 1\n[window]\nsize = 3\n[colours]\nred = 1\n[keys]\nJUMP = Up\n",
         0,
         100,
         false,
         false,
         true,
         {"1: unknown key top", "3: unknown key window.size", "5: unknown key colours.red",
          "7: unknown key keys.jump"}},
        {"a line that is no key = value",
         "[window]\nscale = 2\nthis is not a setting\n",
         2,
         100,
         false,
         false,
         true,
         {"3: not a [section] or a key = value line"}},
        {"a line too long for the reader keeps the count of the lines after it",
         "[sound]\nvolume = 7\n; " + std::string(500, 'x') + "\nvolume = x\n",
         0,
         7,
         false,
         false,
         true,
         {"3: longer than 199 characters; the line is ignored", "4: sound.volume: 'x' is not"}},
        {"a value with 300 blanks after it is a line too long, not applied",
         "[sound]\nvolume = 40" + std::string(300, ' ') + "\nvolume = y\n",
         0,
         100,
         false,
         false,
         true,
         {"2: longer than 199 characters; the line is ignored",
          "3: sound.volume: 'y' is not a whole number from 0 to 100; it stays 100"}},
        {"a line of 199 characters is read",
         "[sound]\nvolume = 40" + std::string(199 - 11, ' ') + "\n",
         0,
         40,
         false,
         false,
         true,
         {}},
        {"a control byte refuses its line and keeps the count of the lines after it",
         "[window]\nscale = 2\x1b[31m\nfullscreen = yes\r\nsquare_pixels = x\n",
         0,
         100,
         true,
         false,
         true,
         {"2: a control byte (0x1B); the line is ignored",
          "4: window.square_pixels: 'x' is not yes or no; it stays no"}},
        {"a NUL byte: not a text file, one line, every default",
         "[window]\nscale = 2\n" + std::string("vol\0ume = 3\n", 12) + "fullscreen = maybe\n",
         0,
         100,
         false,
         false,
         true,
         {"3: a NUL byte: not a text file; the defaults are used"}},
        {"a program in the file's place: one line, every default",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0\x1b[2J\n\x03\0>\0\x01\n",
                     20) +
             "[window]\nscale = 5\n",
         0,
         100,
         false,
         false,
         true,
         {"1: a NUL byte: not a text file; the defaults are used"}},
        {"bytes that are no UTF-8 are shown escaped, never raw",
         "[window]\nscale = \xe9t\xe9 \xc3\xa9\n[\x9b]\nk\xff = 1\n",
         0,
         100,
         false,
         false,
         true,
         {"2: window.scale: '\\xE9t\\xE9 \xc3\xa9' is not a whole number",
          "4: unknown key \\x9B.k\\xFF; it is ignored"}},
        {"larger than 1 MiB: one line, every default",
         "[window]\nscale = 2\n" + std::string(1 << 20, '\n'),
         0,
         100,
         false,
         false,
         true,
         {" larger than 1 MiB: not a settings file; the defaults are used"}},
        {"empty", "", 0, 100, false, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = write_temp_file("zelb.ini", c.text);
        Read r = read_file(path);
        EXPECT_EQ(r.settings.window_scale, c.scale);
        EXPECT_EQ(r.settings.volume, c.volume);
        EXPECT_EQ(r.settings.fullscreen, c.fullscreen);
        EXPECT_EQ(r.settings.square_pixels, c.square);
        EXPECT_EQ(r.settings.pause_on_focus_loss, c.focus_pause);
        // This has to stop the test on a wrong count, since the loop below indexes r.messages by
        // the length of the expected list.
        ASSERT_EQ(r.messages.size(), c.messages.size()) << all(r.messages);
        // rfind with position 0 matches at the start of the string or not at all, so a case may
        // give just the beginning of a message. The expected text follows "path:" directly:
        // usually that is a line number, but the 1 MiB message belongs to no line and so begins
        // with a blank.
        for (size_t i = 0; i < c.messages.size(); i++)
            EXPECT_EQ(r.messages[i].rfind(path + ":" + c.messages[i], 0), 0u) << r.messages[i];
    }
}

// Separates a file that is simply not there, which is normal and silent, from one that is there in
// some form but cannot be used, which is told once. The defaults hold in both.
TEST(SettingsFile, AMissingFileIsNoFaultAndOneThatCannotBeReadIsOneLine) {
    std::string dir = testing::TempDir();
    // An ordinary file that the last case uses as if it were a folder. Looking for a file below it
    // fails with "Not a directory", a different error from the missing file and the missing
    // folder, which are passed over in silence.
    std::string plain = write_temp_file("plain", "x");
    // A folder with the name of a settings file, to reach the "is not a file" message.
    std::filesystem::create_directories(dir + "folder.ini");
    struct Case {
        std::string path;
        const char* message; // nullptr: none
    };
    const Case cases[] = {
        {dir + "no-such.ini", nullptr},
        {dir + "no-such-folder/zelb.ini", nullptr},
        {dir + "folder.ini", ": is not a file; the defaults are used"},
        {plain + "/zelb.ini", ": cannot be read: Not a directory; the defaults are used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Read r = read_file(c.path);
        EXPECT_EQ(r.settings.volume, 100);
        EXPECT_EQ(r.settings.window_scale, 0);
        if (!c.message) {
            EXPECT_TRUE(r.messages.empty()) << all(r.messages);
        } else {
            ASSERT_EQ(r.messages.size(), 1u) << all(r.messages);
            EXPECT_EQ(r.messages[0], c.path + c.message);
        }
    }
}

// Settings are applied after the command line has been taken in, so apply_settings may fill in
// just what the options left open.
TEST(SettingsFile, TheCommandLineGoesBeforeTheFile) {
    Settings s;
    s.window_scale = 3;
    s.volume = 20;
    s.fullscreen = true;
    HostOptions given;
    // Both values differ from the file's 3 and 20, so the checks can tell which side won.
    // Fullscreen is left open here, and the file's yes must then come through even though the
    // other two were given.
    given.window_scale = 2;
    given.volume = 80;
    apply_settings(s, given);
    EXPECT_EQ(given.window_scale, 2);
    EXPECT_EQ(given.volume, 80);
    EXPECT_TRUE(given.fullscreen);
    HostOptions silent;
    apply_settings(s, silent);
    EXPECT_EQ(silent.window_scale, 3);
    EXPECT_EQ(silent.volume, 20);
}

// Checks the map made without any settings against host_keys, entry by entry: a host key gives the
// scan code its row names.
TEST(SettingsFile, TheDefaultMapIsTodaysTableWithPauseOnThePauseKey) {
    InputMap m = default_input_map();
    for (size_t i = 0; i < host_key_count; i++) {
        const HostKey& k = host_keys[i];
        SCOPED_TRACE(k.name);
        // Pause is the one exception: its row has a scan code too, but by default the key pauses
        // the machine instead. A host key has one of the two jobs, so where pauses is true scan_of
        // is -1, which means no game key.
        if (std::string(k.name) == "Pause") {
            EXPECT_TRUE(m.pauses[k.sdl_scancode]);
            EXPECT_EQ(m.scan_of[k.sdl_scancode], -1);
        } else {
            EXPECT_FALSE(m.pauses[k.sdl_scancode]);
            EXPECT_EQ(m.scan_of[k.sdl_scancode], k.scan);
        }
    }
    EXPECT_EQ(m.scan_of[69], -1); // F12 is the window's own
    EXPECT_TRUE(m.pause_on_focus_loss);
}

// A line in [keys] replaces the whole set of host keys for its game key and takes those host keys
// away from whatever they gave before. The letter case of the names is mixed on purpose, as it
// does not matter.
TEST(SettingsFile, AKeysLineGivesItsGameKeyFromTheHostKeysItNamesOnly) {
    std::string path = write_temp_file("keys.ini", "[keys]\n"
                                                   "FIRE = LCtrl\n"
                                                   "up = W, KP8\n"
                                                   "DOWN =\n"
                                                   "LEFT = Nokey, A\n"
                                                   "RIGHT = LCtrl\n"
                                                   "[pause]\n"
                                                   "keys = F9\n");
    Read r = read_file(path);
    // Reading the file does not check the host key names against each other; conflicts are found
    // here, and their messages are added behind those of the reader.
    InputMap m = build_input_map(r.settings, r.messages);
    // FIRE gives the same game key as SPACE, so this line moves LCtrl away from CTRL and at the
    // same time takes the Space key from SPACE.
    EXPECT_EQ(m.scan_of[sdl_of("LCtrl")], key::space);
    EXPECT_EQ(m.scan_of[sdl_of("Space")], -1);        // SPACE has only what the line names
    EXPECT_EQ(m.scan_of[sdl_of("RCtrl")], key::ctrl); // CTRL keeps its other key
    EXPECT_EQ(m.scan_of[sdl_of("W")], key::up);
    EXPECT_EQ(m.scan_of[sdl_of("KP8")], key::up);
    EXPECT_EQ(m.scan_of[sdl_of("Up")], -1);
    EXPECT_EQ(m.scan_of[sdl_of("Down")], -1); // an empty line: no key gives DOWN
    EXPECT_EQ(m.scan_of[sdl_of("A")], key::left);
    EXPECT_EQ(m.scan_of[sdl_of("Left")], -1);
    EXPECT_EQ(m.scan_of[sdl_of("Right")], -1);     // its only key was another's already
    EXPECT_EQ(m.scan_of[sdl_of("KP5")], key::kp5); // untouched keys as today
    EXPECT_TRUE(m.pauses[sdl_of("F9")]);
    EXPECT_EQ(m.scan_of[sdl_of("F9")], -1);
    EXPECT_FALSE(m.pauses[sdl_of("Pause")]);
    EXPECT_EQ(m.scan_of[sdl_of("Pause")], key::stop); // STOP is its own again
    // Each game key left with no host key is told at the line that took its last one.
    const std::vector<std::string> told = {
        path + ":3: keys.up: W no longer gives W, which now has no host key",
        path + ":3: keys.up: KP8 no longer gives KP8, which now has no host key",
        path + ":5: keys.left: 'Nokey' is no host key; it is ignored",
        path + ":5: keys.left: A no longer gives A, which now has no host key",
        path + ":6: keys.right: LCtrl is keys.fire's already (line 2); it stays there",
        path + ":8: pause.keys: F9 no longer gives F9, which now has no host key",
    };
    EXPECT_EQ(r.messages, told) << all(r.messages);
}

// The written file, changed as docs/SETTINGS.md shows: its lines restate every default,
// so a move (UP = W) wins over the line that restates the moved key (W = W), and a game
// key left with no host key is told.
TEST(SettingsFile, TheDocumentedRemappingWorksInTheWrittenFile) {
    const std::string written = default_settings_text();
    // Replaces one whole line. The line breaks on both sides of the search text keep "UP = Up"
    // from matching the tail of a longer line, and at + 1 leaves the leading break in place. A
    // line that is not found fails the test and returns the text unchanged, since replace must not
    // be given a position made from npos.
    auto edited = [&](std::string t, const std::string& line, const std::string& to) {
        const size_t at = t.find("\n" + line + "\n");
        EXPECT_NE(at, std::string::npos) << line;
        if (at != std::string::npos) t.replace(at + 1, line.size(), to);
        return t;
    };
    auto changed = [&](const std::string& line, const std::string& to) {
        return edited(written, line, to);
    };
    // Counts from 1, as the messages do. The search stops at the line break before the wanted
    // line, and that break is not counted, hence the 2: for the second line of a text, nothing is
    // counted before it and the result is 2. The line must be in the text and must not be its
    // first.
    auto line_of = [&](const std::string& text, const std::string& line) {
        const size_t at = text.find("\n" + line + "\n");
        return 2 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
    };
    // The second case shows the difference from a file written by hand: the Space key still gives
    // SPACE beside LCtrl, because the line SPACE = Space is there to restate it. In the case with
    // two moves the added DOWN = W is refused, and the Down key goes on giving DOWN.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::pair<const char*, int>> gives; // host key, game key (-1: none)
        std::vector<std::string> says;                  // after "FILE:LINE: "
    } cases[] = {
        {"UP = W in UP's line",
         changed("UP = Up", "UP = W"),
         {{"W", key::up}, {"Up", -1}, {"KP8", key::kp8}},
         {"keys.up: W no longer gives W, which now has no host key"}},
        {"FIRE = LCtrl and UP = W at the end of [keys]",
         changed("CTRL = LCtrl, RCtrl", "CTRL = LCtrl, RCtrl\nFIRE = LCtrl\nUP = W"),
         {{"W", key::up}, {"LCtrl", key::space}, {"RCtrl", key::ctrl}, {"Space", key::space}},
         {"keys.up: W no longer gives W, which now has no host key"}},
        {"W given back a key of its own",
         edited(changed("W = W", "W = F11"), "UP = Up", "UP = W"),
         {{"W", key::up}, {"F11", key::w}, {"Up", -1}},
         {"keys.w: F11 no longer gives VF1, which now has no host key"}},
        {"two moves of one host key: the first keeps it, as in any file",
         changed("UP = Up", "UP = W\nDOWN = W"),
         {{"W", key::up}, {"Down", key::down}},
         {"keys.up: W no longer gives W, which now has no host key",
          "keys.down: W is keys.up's already"}},
        {"the written file as it is", written, {{"W", key::w}, {"Up", key::up}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write_temp_file("written.ini", c.text);
        Read r = read_file(path);
        InputMap m = build_input_map(r.settings, r.messages);
        for (const auto& [host, game] : c.gives) EXPECT_EQ(m.scan_of[sdl_of(host)], game) << host;
        ASSERT_EQ(r.messages.size(), c.says.size()) << all(r.messages);
        for (size_t i = 0; i < c.says.size(); i++) {
            const std::string& m_i = r.messages[i];
            // The search begins behind "path:", so a colon in the path itself cannot be taken for
            // the one after the line number. What follows colon + 2 is the message without its
            // place; the line number is checked once, after the loop.
            const size_t colon = m_i.find(": ", path.size() + 1);
            EXPECT_EQ(m_i.rfind(path + ":", 0), 0u) << m_i;
            EXPECT_EQ(m_i.substr(colon + 2).rfind(c.says[i], 0), 0u) << m_i;
        }
    }
    // The line told is the one that moved the key.
    const std::string text = changed("UP = Up", "UP = W");
    const std::string path = write_temp_file("written.ini", text);
    Read r = read_file(path);
    // The map is of no interest here; the call is made for the message it adds.
    build_input_map(r.settings, r.messages);
    ASSERT_EQ(r.messages.size(), 1u) << all(r.messages);
    EXPECT_EQ(r.messages[0].rfind(path + ":" + std::to_string(line_of(text, "UP = W")) + ": ", 0),
              0u)
        << r.messages[0];
}

// Stands in for a real controller: everything is at rest until a test sets it. The indexes are
// used unchecked by reading_of, so a number asked for must be below 16 for buttons and below 6 for
// axes.
struct FakeController {
    bool buttons[16] = {};
    int axes[6] = {};
};

// Wraps the fake in the form the map functions read: a pointer, and two functions that are handed
// that pointer back. The reading keeps the address and not a copy, so the controller must outlive
// it and later changes to it are seen.
ControllerReading reading_of(FakeController& c) {
    return {&c, [](void* p, int n) { return static_cast<FakeController*>(p)->buttons[n]; },
            [](void* p, int n) { return static_cast<FakeController*>(p)->axes[n]; }};
}

// Builds the Settings by hand, so that the order of claims is tested without the reader: the pause
// keys are served before the [keys] lines, even when they are just the default.
TEST(SettingsFile, ThePauseKeyIsTheGamesOnlyOnceThePauseGivesItUp) {
    Settings s;
    // Serves here as the start of each message; the text expected below begins with it.
    s.path = "zelb.ini";
    // A game key, the host keys for it and the line they stand on. The 4 comes back in the
    // message.
    s.keys.push_back({"STOP", {"Pause"}, 4});
    std::vector<std::string> messages;
    InputMap m = build_input_map(s, messages);
    EXPECT_TRUE(m.pauses[sdl_of("Pause")]);
    EXPECT_EQ(m.scan_of[sdl_of("Pause")], -1);
    // The other claim has no line of its own, so the message says (default) where it would
    // otherwise name one. The game key is spelled as in the entry, whereas names read from a file
    // come out in small letters.
    ASSERT_EQ(messages.size(), 1u) << all(messages);
    EXPECT_EQ(messages[0],
              "zelb.ini:4: keys.STOP: Pause is pause.keys's already (default); it stays there");
    // Naming another pause key sets Pause free, and the unchanged STOP entry, refused a moment
    // ago, now takes effect without a message.
    s.pause_keys = {"F10"};
    s.pause_keys_line = 2;
    // build_input_map adds to the list, so the message of the first build has to go before the
    // count is checked again.
    messages.clear();
    m = build_input_map(s, messages);
    ASSERT_EQ(messages.size(), 1u) << all(messages);
    EXPECT_EQ(messages[0], "zelb.ini:2: pause.keys: F10 no longer gives F10, which now has no "
                           "host key");
    EXPECT_EQ(m.scan_of[sdl_of("Pause")], key::stop);
    EXPECT_TRUE(m.pauses[sdl_of("F10")]);
    EXPECT_EQ(m.scan_of[sdl_of("F10")], -1); // F10 no longer gives the game's F10
}

// Compares a changed map with the default one on the same controller state. A [controller] line
// replaces all the inputs of its line, while lines the file does not name, here right and button
// 2, keep theirs.
TEST(SettingsFile, ControllerLinesComeFromTheInputsTheSettingsName) {
    std::string path = write_temp_file("pad.ini", "[controller]\n"
                                                  "button_1 = X, RightTrigger\n"
                                                  "up = RightStickUp\n"
                                                  "left = Wheel\n"
                                                  "[pause]\n"
                                                  "controller = Back\n");
    Read r = read_file(path);
    InputMap m = build_input_map(r.settings, r.messages);
    ASSERT_EQ(r.messages.size(), 1u) << all(r.messages);
    EXPECT_EQ(r.messages[0],
              path + ":4: controller.left: 'Wheel' is no controller button or axis; it is ignored");
    InputMap today = default_input_map();
    FakeController pad;
    // Takes pad by reference, so each call reads the controller as it is at that moment.
    auto lines = [&](const InputMap& map) { return controller_lines_held(map, reading_of(pad)); };
    EXPECT_EQ(lines(m), 0);
    pad.buttons[0] = true; // A: today's button 1, and no longer in these settings
    EXPECT_EQ(lines(today), joy_trigger_1);
    EXPECT_EQ(lines(m), 0);
    // Lets go of everything first, so that the next result comes from the one input set after it.
    pad = {};
    pad.buttons[2] = true; // X
    EXPECT_EQ(lines(m), joy_trigger_1);
    pad = {};
    // An axis counts as held once it is far enough out: 20000 of at most 32767 is past the half,
    // and the 10000 below is not. The trigger works beside X, as the line names both.
    pad.axes[5] = 20000; // the right trigger beyond half way
    EXPECT_EQ(lines(m), joy_trigger_1);
    pad.axes[5] = 10000;
    EXPECT_EQ(lines(m), 0);
    pad = {};
    pad.axes[3] = -20000; // the right stick up
    EXPECT_EQ(lines(m), joy_up);
    pad = {};
    pad.axes[1] = -20000; // the left stick up gives up today only
    EXPECT_EQ(lines(today), joy_up);
    EXPECT_EQ(lines(m), 0);
    // Axis 1 is still pushed up from the step before, yet joy_up is missing from the expected
    // value, because up now listens to the right stick alone. Two inputs held together give the OR
    // of their bits.
    pad.axes[0] = 30000; // the left stick right, and B, as today in both
    pad.buttons[1] = true;
    EXPECT_EQ(lines(m), joy_right | joy_trigger_2);
    pad = {};
    pad.buttons[6] = true; // Start
    EXPECT_TRUE(controller_pause_held(today, reading_of(pad)));
    EXPECT_FALSE(controller_pause_held(m, reading_of(pad)));
    // Start stays held, so the change from false to true between the two checks on m comes from
    // Back alone.
    pad.buttons[4] = true; // Back
    EXPECT_TRUE(controller_pause_held(m, reading_of(pad)));
}

// Follows the written file all the way round: its text, its way back through the reader and the
// map, the rights of the folders made for it, and the refusal to write a second time.
TEST(SettingsFile, WriteSettingsWritesEveryDefaultOnceAndNeverReplacesAFile) {
    std::string path = testing::TempDir() + "written/zelborat/zelb.ini";
    // Clears what an earlier run may have left; with the file there the write would be refused,
    // and with the folders there their rights would not come from this call.
    std::filesystem::remove_all(testing::TempDir() + "written");
    std::string error;
    ASSERT_TRUE(write_default_settings(path, error)) << error;
    std::string text = read_whole_file(path);
    EXPECT_EQ(text, default_settings_text());
    // Every setting is there, and read back it is the defaults without a word.
    for (const char* key : {"scale = 0", "fullscreen = no", "square_pixels = no", "volume = 100",
                            "keys = Pause", "controller = Start", "on_focus_loss = yes",
                            "\nUP = Up\n", "\nSPACE = Space\n", "\nRETURN = Return, KPEnter\n",
                            "\nSTOP =\n", "\nbutton_1 = A\n", "\nup = DPadUp, LeftStickUp\n"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    // Reading the text back is the real check: the file restates every default, and a restated
    // default must not be told as a conflict or change any entry of the map.
    Read r = read_file(path);
    EXPECT_TRUE(r.messages.empty()) << all(r.messages);
    InputMap m = build_input_map(r.settings, r.messages);
    InputMap today = default_input_map();
    // Compares the arrays over their full length, so host keys that host_keys does not list are
    // covered too.
    EXPECT_TRUE(std::equal(std::begin(m.scan_of), std::end(m.scan_of), std::begin(today.scan_of)));
    EXPECT_TRUE(std::equal(std::begin(m.pauses), std::end(m.pauses), std::begin(today.pauses)));
    FakeController pad;
    // One button at a time, so that two buttons that changed places would show; pressed together
    // they would give the same lines.
    for (int b = 0; b < 15; b++) {
        pad = {};
        pad.buttons[b] = true;
        EXPECT_EQ(controller_lines_held(m, reading_of(pad)),
                  controller_lines_held(today, reading_of(pad)))
            << "button " << b;
    }
    // The folders it made are the player's alone, as the player's data folder is; one
    // that was there keeps its rights.
    for (const std::string folder : {"written", "written/zelborat"}) {
        struct stat st {};
        ASSERT_EQ(stat((testing::TempDir() + folder).c_str(), &st), 0) << folder;
        // st_mode also holds the kind of file, so the mask leaves the nine permission bits. 0700
        // lets in the owner and nobody else.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    std::filesystem::remove_all(testing::TempDir() + "open");
    std::filesystem::create_directories(testing::TempDir() + "open");
    // Sets the rights outright, because those of a new folder depend on the umask the tests run
    // under.
    chmod((testing::TempDir() + "open").c_str(), 0755);
    ASSERT_TRUE(write_default_settings(testing::TempDir() + "open/zelborat/zelb.ini", error));
    struct stat open_folder {
    }, made{};
    ASSERT_EQ(stat((testing::TempDir() + "open").c_str(), &open_folder), 0);
    ASSERT_EQ(stat((testing::TempDir() + "open/zelborat").c_str(), &made), 0);
    // The missing folder is made as 0700 while its parent, which was there, still has its 0755:
    // the call sets rights on what it creates and leaves the rest.
    EXPECT_EQ(open_folder.st_mode & 0777, 0755u);
    EXPECT_EQ(made.st_mode & 0777, 0700u);
    // Once there, the file stays as the player left it.
    write_whole_file(path, "[sound]\nvolume = 5\n");
    // The refusal must come as false with a reason, and the shorter text read back afterwards
    // shows that the file was neither replaced nor added to.
    EXPECT_FALSE(write_default_settings(path, error));
    EXPECT_EQ(error, path + " is there already; it is left as it is");
    EXPECT_EQ(read_whole_file(path), "[sound]\nvolume = 5\n");
}

TEST(SettingsFile, TheFileIsFoundInTheXdgConfigFolderOrUnderHome) {
    const char* was_config = std::getenv("XDG_CONFIG_HOME");
    const char* was_home = std::getenv("HOME");
    // Copies the values before anything is set, since a pointer from getenv may stop being good
    // once the environment changes. The two pointers are used afterwards just to tell whether a
    // variable was there.
    std::string keep_config = was_config ? was_config : "", keep_home = was_home ? was_home : "";
    setenv("HOME", "/home/player", 1);
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(settings_file_path(), "/cfg/zelborat/zelb.ini");
    setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: as if unset
    EXPECT_EQ(settings_file_path(), "/home/player/.config/zelborat/zelb.ini");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(settings_file_path(), "/home/player/.config/zelborat/zelb.ini");
    unsetenv("HOME");
    // With neither variable there is no place for the file, and the empty path says so.
    EXPECT_EQ(settings_file_path(), "");
    // Both variables are unset by now, so one that was missing at the start needs nothing; putting
    // back an empty string would leave it set.
    if (was_config) setenv("XDG_CONFIG_HOME", keep_config.c_str(), 1);
    if (was_home) setenv("HOME", keep_home.c_str(), 1);
}

// docs/SETTINGS.md has a table row for every key of the [window], [sound] and [pause]
// sections with the default the written file gives it, and none other there.
TEST(SettingsFile, TheDocsTableEveryKeyWithItsDefault) {
    const std::string doc = read_whole_file(source_dir() + "/docs/SETTINGS.md");
    // An unreadable document would give no rows at all, so this tells that case apart from a table
    // that is wrong.
    ASSERT_FALSE(doc.empty());
    std::vector<std::string> documented;
    std::string section;
    size_t from = 0;
    while (from < doc.size()) {
        size_t end = doc.find('\n', from);
        // The last line may lack a line break; taking the end of the text lets it be read, and
        // from then passes the size and ends the loop.
        if (end == std::string::npos) end = doc.size();
        const std::string line = doc.substr(from, end - from);
        from = end + 1;
        // Cuts the name out of the brackets: in "## [window]" it starts at 4 and the bracket is at
        // 10, so 6 characters are taken. The section holds until the next heading of this form.
        if (line.rfind("## [", 0) == 0) section = line.substr(4, line.find(']') - 4);
        // The backquote tells a row for a setting from the table's heading and ruler rows. The
        // test is on the section's name, so the row for keys under [pause] is still taken.
        if (line.rfind("| `", 0) != 0 || section == "keys" || section == "controller") continue;
        // | `name` | values | default | what it does |
        std::vector<std::string> cells;
        // Starts behind the leading bar and takes the text up to each further bar; anything after
        // the last one is dropped.
        for (size_t at = 1, bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1) {
            std::string cell = line.substr(at, bar - at);
            // Trims both ends. In a cell of blanks nothing is found, so the first erase empties it
            // and the second, at npos + 1, which is 0, does no harm.
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            for (size_t q; (q = cell.find('`')) != std::string::npos;) cell.erase(q, 1);
            cells.push_back(cell);
        }
        // The default is the third cell, so a shorter row has to stop the test before cells[2] is
        // read.
        ASSERT_GE(cells.size(), 3u) << line;
        // A row "| `volume` | 0 to 100 | `100` |" under [sound] becomes "sound.volume = 100".
        documented.push_back(section + "." + cells[0] + " = " + cells[2]);
    }
    std::vector<std::string> rows;
    for (size_t i = 0; i < setting_key_count; i++)
        rows.push_back(std::string(setting_keys[i].section) + "." + setting_keys[i].name + " = " +
                       setting_keys[i].default_text);
    // Comparing the lists as a whole also fails on a row given twice, a row for an unknown
    // setting, or rows in another order than setting_keys.
    EXPECT_EQ(documented, rows);
    // And the written file holds each with its default.
    const std::string written = default_settings_text();
    // The line breaks around the text demand a whole line, so a default of 10 would not pass where
    // the file has 100.
    for (size_t i = 0; i < setting_key_count; i++)
        EXPECT_NE(written.find(std::string("\n") + setting_keys[i].name + " = " +
                               setting_keys[i].default_text + "\n"),
                  std::string::npos)
            << setting_keys[i].name;
}

} // namespace
