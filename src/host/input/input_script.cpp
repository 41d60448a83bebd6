// Input scripts: a line split once into words, its first word looked up in the table
// of commands, which says what may follow it and what it does (docs/INPUT.md).
#include <string>
#include <vector>

#include "hardware/sound_board.h"
#include "input_events.h"
#include "input_lines.h"

namespace {

// Words and keys that need no counting beyond this: a cursor or a hold of more
// frames is a mistake (100000000 frames are 20 days of play).
constexpr uint64_t max_script_frames = 100000000;
// What a script may hold: each input takes memory while the run lasts (a file of
// "type" lines gives two for every byte), and no run of play asks for so many.
constexpr size_t max_script_inputs = 1000000;

std::string too_many_inputs() {
    return "more inputs than a script may hold (at most " + std::to_string(max_script_inputs) +
           " key presses, releases, joystick changes and quits)";
}

// A script being read: what it gave so far and the frame its next input goes to.
struct ScriptRead {
    InputScript& out;
    uint64_t frame;
};

// One line for a command: its text, its words ('#' and what follows cut off, except
// for a command that takes the whole line) and the command word as written.
struct ScriptLine {
    const std::string& text;
    const std::vector<LineWord>& words;
    const std::string& word;
};

using Handler = std::string (*)(ScriptRead& r, const ScriptLine& line); // "" or what is wrong

struct ScriptCommand {
    const char* word;  // in upper case; a script may write it in any case
    int least, most;   // words after it (most -1: any number)
    const char* wrong; // said when their number is wrong; "%s" is the word as written
    bool whole_line;   // the rest of the line as written, '#' included
    Handler run;
};

// The joystick lines a joy line names; false with the word that is none of them.
bool parse_joystick_lines(const std::vector<LineWord>& words, uint8_t& lines, std::string& bad) {
    lines = 0;
    for (size_t i = 1; i < words.size(); i++) {
        const std::string w = upper_case(words[i].text);
        if (w == "UP")
            lines |= joy_up;
        else if (w == "DOWN")
            lines |= joy_down;
        else if (w == "LEFT")
            lines |= joy_left;
        else if (w == "RIGHT")
            lines |= joy_right;
        else if (w == "A")
            lines |= joy_trigger_1;
        else if (w == "B")
            lines |= joy_trigger_2;
        else if (w != "NONE") {
            bad = words[i].text;
            return false;
        }
    }
    if (words.size() == 1) {
        bad = "(nothing)";
        return false;
    }
    return true;
}

void add(ScriptRead& r, InputKind kind, uint8_t scan, uint8_t chr, uint8_t lines) {
    r.out.events.push_back({r.frame, kind, scan, chr, lines});
}

std::string type_text(ScriptRead& r, const ScriptLine& line) {
    size_t p = line.words[0].at + line.word.size();
    if (p < line.text.size() && (line.text[p] == ' ' || line.text[p] == '\t')) p++;
    const std::string typed = line.text.substr(p);
    if (typed.empty()) return "type needs the text to type";
    if (r.out.events.size() + 2 * typed.size() > max_script_inputs) return too_many_inputs();
    for (size_t i = 0; i < typed.size(); i++) {
        const char ch = typed[i];
        uint8_t scan;
        if (!key_for_char(ch, scan)) // named whole, if it is a UTF-8 character
            return "no key types '" + shown_text(typed.substr(i, utf8_length(typed, i))) + "'";
        add(r, InputKind::key_down, scan, static_cast<uint8_t>(ch), 0);
        r.frame++;
        add(r, InputKind::key_up, scan, 0, 0);
        r.frame++;
    }
    return "";
}

std::string wait_for(ScriptRead& r, const ScriptLine& line) {
    uint64_t n;
    if (!parse_count(line.words[1].text, n, max_script_frames))
        return "wait needs a number of frames from 0 to 100000000";
    r.frame += n;
    return "";
}

std::string at_frame(ScriptRead& r, const ScriptLine& line) {
    uint64_t n;
    const std::string& arg = line.words[1].text;
    if (!parse_count(arg, n, max_script_frames)) return "at needs a frame number up to 100000000";
    if (n < r.frame) return "at " + arg + " lies before frame " + std::to_string(r.frame);
    r.frame = n;
    return "";
}

// The key a press, release or tap names, or what is wrong with it.
std::string named_key(const ScriptLine& line, uint8_t& scan) {
    const int s = scan_code_by_name(line.words[1].text);
    if (s < 0) return "unknown key '" + shown_text(line.words[1].text) + "'";
    scan = static_cast<uint8_t>(s);
    return "";
}

std::string press_key(ScriptRead& r, const ScriptLine& line) {
    uint8_t s;
    std::string wrong = named_key(line, s);
    if (wrong.empty()) add(r, InputKind::key_down, s, key_default_char(s, false), 0);
    return wrong;
}

std::string release_key(ScriptRead& r, const ScriptLine& line) {
    uint8_t s;
    std::string wrong = named_key(line, s);
    if (wrong.empty()) add(r, InputKind::key_up, s, 0, 0);
    return wrong;
}

std::string tap_key(ScriptRead& r, const ScriptLine& line) {
    uint8_t s;
    std::string wrong = named_key(line, s);
    if (!wrong.empty()) return wrong;
    add(r, InputKind::key_down, s, key_default_char(s, false), 0);
    uint64_t hold = 2;
    if (line.words.size() == 3 &&
        (!parse_count(line.words[2].text, hold, max_script_frames) || hold == 0))
        return "tap holds for a number of frames from 1 to 100000000";
    r.out.events.push_back({r.frame + hold, InputKind::key_up, s, 0, 0});
    r.frame += hold + 1;
    return "";
}

std::string set_joystick(ScriptRead& r, const ScriptLine& line) {
    uint8_t lines;
    std::string bad;
    if (!parse_joystick_lines(line.words, lines, bad))
        return "joy takes up, down, left, right, a, b or none, not " + shown_text(bad);
    add(r, InputKind::joystick, 0, 0, lines);
    return "";
}

std::string use_controller(ScriptRead& r, const ScriptLine&) {
    if (!r.out.events.empty()) return "controller must come before any input";
    r.out.controller = true;
    return "";
}

std::string quit_run(ScriptRead& r, const ScriptLine&) {
    add(r, InputKind::quit, 0, 0, 0);
    return "";
}

const ScriptCommand script_commands[] = {
    {"TYPE", 0, -1, "", true, type_text},
    {"WAIT", 1, 1, "wait needs a number of frames from 0 to 100000000", false, wait_for},
    {"AT", 1, 1, "at needs a frame number up to 100000000", false, at_frame},
    {"PRESS", 1, 1, "%s needs one key name", false, press_key},
    {"RELEASE", 1, 1, "%s needs one key name", false, release_key},
    {"TAP", 1, 2, "%s needs one key name and may give frames", false, tap_key},
    {"JOY", 0, -1, "", false, set_joystick},
    {"CONTROLLER", 0, 0, "controller takes nothing after it", false, use_controller},
    {"QUIT", 0, 0, "quit takes nothing after it", false, quit_run},
};

// The command a first word names (in any case); a command that takes the whole line
// is known only by its word standing alone ("type#" is no command).
const ScriptCommand* find_command(const std::string& word, bool cut) {
    const std::string w = upper_case(word);
    for (const auto& c : script_commands)
        if (w == c.word && !(cut && c.whole_line)) return &c;
    return nullptr;
}

// The words before the first '#': a comment may follow a command at once.
std::vector<LineWord> before_comment(std::vector<LineWord> words) {
    for (size_t i = 0; i < words.size(); i++) {
        const size_t hash = words[i].text.find('#');
        if (hash == std::string::npos) continue;
        words[i].text.resize(hash);
        words.resize(hash == 0 ? i : i + 1);
        break;
    }
    return words;
}

// The command run on its line once the number of its words is right; "" when it
// went through, else what is wrong.
std::string run_command(const ScriptCommand& c, ScriptRead& r, const ScriptLine& line) {
    const int args = static_cast<int>(line.words.size()) - 1;
    if (!c.whole_line && (args < c.least || (c.most >= 0 && args > c.most))) {
        std::string wrong = c.wrong;
        const size_t at = wrong.find("%s");
        if (at != std::string::npos) wrong.replace(at, 2, line.word);
        return wrong;
    }
    std::string wrong = c.run(r, line);
    if (wrong.empty() && r.out.events.size() > max_script_inputs) wrong = too_many_inputs();
    return wrong;
}

} // namespace

bool load_input_script(const std::string& path, InputScript& out, std::string& error) {
    InputLines f;
    if (!input_lines_open(f, path, error)) return false;
    out = InputScript{};
    ScriptRead r{out, 1};
    std::string text;
    error.clear();
    while (input_lines_next(f, text, error)) {
        const std::vector<LineWord> all = split_line(text);
        if (all.empty() || all[0].text[0] == '#') continue; // blank, or a comment
        const ScriptCommand* c = find_command(all[0].text, false);
        std::vector<LineWord> words = all;
        if (!c || !c->whole_line) {
            words = before_comment(all);
            c = find_command(words[0].text, true);
        }
        const std::string wrong = c ? run_command(*c, r, ScriptLine{text, words, words[0].text})
                                    : "unknown command '" + shown_text(words[0].text) + "'";
        if (!wrong.empty()) {
            error = line_place(path, f.line_no) + wrong;
            return false;
        }
    }
    out.end_frame = r.frame;
    return error.empty();
}
