// Replays: a line split once into words and looked up in the table of header lines
// or, after its frame number, of the frame's inputs; and the writing of a replay.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/files/output_file.h"
#include "host/host_options.h"
#include "input_events.h"
#include "input_lines.h"

namespace {

// Reads a replay into a header and a list of inputs, and writes one while the game runs.
// load_replay checks the format line, then sends a line either to the header handler its first
// word names or, after a frame number, through the table of frame inputs. Writing goes from
// replay_record_open through replay_record_frame to replay_record_close, which share this stream
// and the path below, so one recording runs at a time. A null stream means none is running, and
// the last two then do nothing.
FILE* record_file = nullptr;
std::string record_path;

// A replay being read.
struct ReplayRead {
    // header and events are the caller's own objects, filled as lines are read, so after a failure
    // they may hold part of a replay.
    ReplayHeader& header;
    std::vector<InputEvent>& events;
    // Checked once the file has ended, because header lines are accepted anywhere after the format
    // line.
    bool have_start = false;
};

using Words = std::vector<LineWord>;

// A header line: "" when read, else what is wrong. text is the line as written.
using HeaderHandler = std::string (*)(ReplayRead& r, const Words& w, const std::string& text);

struct HeaderLine {
    const char* word;
    HeaderHandler read;
};

std::string read_args(ReplayRead& r, const Words&, const std::string& text) {
    // Options may hold blanks, '#' and line ends, quoted.
    std::vector<std::string> words;
    std::string bad;
    if (!split_replay_words(text, words, bad)) return "args: " + bad;
    // words[0] is "args" itself, which brought the line here, so begin() + 1 is valid even without
    // options. args /J "a b" gives the two options /J and a b.
    r.header.game_args.assign(words.begin() + 1, words.end());
    return "";
}

std::string read_start(ReplayRead& r, const Words& w, const std::string&) {
    // Needed only for the call: the time is parsed to prove it valid, and the header keeps it as
    // text.
    int64_t seconds;
    if (w.size() != 2 || !parse_start_time(w[1].text, seconds))
        return "start needs one YYYY-MM-DDTHH:MM:SS";
    r.header.start_time = w[1].text;
    r.have_start = true;
    return "";
}

std::string read_controller(ReplayRead& r, const Words& w, const std::string&) {
    if (w.size() != 2 || (w[1].text != "0" && w[1].text != "1")) return "controller is 0 or 1";
    r.header.controller = w[1].text == "1";
    return "";
}

// Searched before the first word is tried as a frame number; matching is exact, lower case
// included.
const HeaderLine header_lines[] = {
    {"args", read_args},
    {"start", read_start},
    {"controller", read_controller},
};

// What may happen at a frame: the word after the frame number, the two-digit hex
// fields after it (s scan code below 128, S any scan code, c character, j joystick
// lines) and the input it gives; "end" gives none, it marks where the recording stopped.
struct FrameInput {
    const char* word;
    // One letter for each word that must follow, so the length also fixes the word count of the
    // line.
    const char* fields;
    InputKind kind;
};

// "quit" and "end" share a kind; load_replay tells them apart by the word and makes no event for
// "end".
const FrameInput frame_inputs[] = {
    {"down", "sc", InputKind::key_down}, {"up", "s", InputKind::key_up},
    {"chr", "Sc", InputKind::chr},       {"joy", "j", InputKind::joystick},
    {"quit", "", InputKind::quit},       {"end", "", InputKind::quit},
};

// Takes one or two digits, so the value fits a byte: "7F" gives 127. w must not be empty, as
// std::stoul would throw.
bool hex_field(const std::string& w, uint8_t& v) {
    if (w.size() > 2) return false;
    for (char ch : w)
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
    v = static_cast<uint8_t>(std::stoul(w, nullptr, 16));
    return true;
}

// The input of a frame line after its number, as the table reads it; false when the
// line is none of its forms.
bool read_frame_input(const Words& w, const FrameInput& form, InputEvent& e) {
    // "12 down 1E 61" has the frame, the word and two fields for "sc", so four words.
    const size_t n = std::strlen(form.fields);
    if (w[1].text != form.word || w.size() != 2 + n) return false;
    for (size_t i = 0; i < n; i++) {
        const std::string& field = w[2 + i].text;
        const char f = form.fields[i];
        // Both s and S land in e.scan; they differ only in the limit tested below.
        uint8_t& v = f == 'c' ? e.chr : f == 'j' ? e.lines : e.scan;
        // An empty field cannot be: the words are never empty.
        if (!hex_field(field, v) || (f == 's' && v >= 128)) return false;
    }
    e.kind = form.kind;
    return true;
}

} // namespace

// The pair of split_replay_words: /J stays as it is, a b becomes "a b".
std::string replay_word(const std::string& option) {
    // An empty option needs its quotes, or it would vanish between the blanks of the line.
    bool plain = !option.empty();
    for (unsigned char c : option)
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '#' || c == '\\') plain = false;
    if (plain) return option;
    std::string w = "\"";
    for (unsigned char c : option) {
        if (c == '"' || c == '\\') {
            w += '\\';
            w += static_cast<char>(c);
        } else if (c == '\t') {
            w += "\\t";
        } else if (c == '\n') {
            // A raw line end would split the args line in two, as the file is read line by line.
            w += "\\n";
        } else if (c == '\r') {
            w += "\\r";
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            // Always two digits, because the reader takes exactly two: byte 01 followed by the
            // character 2 is written \x012 and read back as those two.
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            w += hex;
        } else {
            w += static_cast<char>(c);
        }
    }
    return w + "\"";
}

// On failure, words holds what was read before the broken word.
bool split_replay_words(const std::string& line, std::vector<std::string>& words,
                        std::string& error) {
    words.clear();
    size_t p = 0, n = line.size();
    // Narrower than split_line, which splits at any white space.
    auto blank = [&](size_t i) { return line[i] == ' ' || line[i] == '\t'; };
    while (true) {
        while (p < n && blank(p)) p++;
        if (p == n || line[p] == '#') return true;
        std::string w;
        if (line[p] != '"') {
            while (p < n && !blank(p) && line[p] != '#' && line[p] != '"') w += line[p++];
            // A bare word stops at a quote, so ab"c" is refused rather than taken as two words.
            if (p < n && line[p] == '"') {
                error = "a quote inside the word '" + w + "'";
                return false;
            }
            words.push_back(w);
            continue;
        }
        p++;
        while (true) {
            if (p == n) {
                error = "a quoted word without its closing quote";
                return false;
            }
            char c = line[p++];
            if (c == '"') break;
            if (c != '\\') {
                w += c;
                continue;
            }
            // A backslash at the very end of the line gives '\0' here, which falls through to the
            // unknown escape.
            char e = p < n ? line[p++] : '\0';
            if (e == '"' || e == '\\')
                w += e;
            else if (e == 't')
                w += '\t';
            else if (e == 'n')
                w += '\n';
            else if (e == 'r')
                w += '\r';
            else if (e == 'x' && p + 1 < n && std::isxdigit(static_cast<unsigned char>(line[p])) &&
                     std::isxdigit(static_cast<unsigned char>(line[p + 1]))) {
                w += static_cast<char>(std::stoi(line.substr(p, 2), nullptr, 16));
                p += 2;
            } else {
                error = "an unknown escape in a quoted word";
                return false;
            }
        }
        // After the closing quote only a blank, a '#' or the end may follow: "a"b is refused.
        if (p < n && !blank(p) && line[p] != '#') {
            error = "a quoted word runs on after its closing quote";
            return false;
        }
        // Pushed even when empty, so "" comes back as the empty option it was written for.
        words.push_back(w);
    }
}

bool load_replay(const std::string& path, ReplayHeader& header, std::vector<InputEvent>& events,
                 std::string& error) {
    InputLines f;
    if (!input_lines_open(f, path, error)) return false;
    // Reset only once the file is open: when it cannot be opened, the caller's header and events
    // stay untouched.
    header = ReplayHeader{};
    events.clear();
    ReplayRead r{header, events};
    std::string text;
    // A reference, so that fail names the line being read at that moment.
    int& line_no = f.line_no;
    auto fail = [&](const std::string& what) {
        error = line_place(path, line_no) + what;
        return false;
    };
    bool magic = false;
    uint64_t last = 0;
    error.clear();
    while (input_lines_next(f, text, error)) {
        // This cuts at a '#' inside quotes too, which is why a header handler also gets the uncut
        // text.
        const Words w = split_line(text.substr(0, text.find('#'))); // '#' starts a comment
        if (w.empty()) continue;
        if (!magic) {
            if (w.size() != 2 || w[0].text != "zelb-replay") return fail("not a zelb replay");
            if (w[1].text != "1")
                return fail("replay format " + shown_text(w[1].text) +
                            " is not known (this build reads 1)");
            magic = true;
            continue;
        }
        const HeaderLine* h = nullptr;
        for (const auto& line : header_lines)
            if (w[0].text == line.word) h = &line;
        if (h) {
            const std::string wrong = h->read(r, w, text);
            if (!wrong.empty()) return fail(wrong);
            continue;
        }
        uint64_t frame;
        // Frames count from 1, so 0 is refused. The limit is above parse_count's default, which
        // would stop at 100000000.
        if (!parse_count(w[0].text, frame, UINT64_C(1) << 40) || frame == 0)
            return fail("expected a frame number, found '" + shown_text(w[0].text) + "'");
        // An equal frame is allowed: several inputs may fall on one vertical sync.
        if (frame < last)
            return fail("frame " + w[0].text + " comes after frame " + std::to_string(last));
        last = frame;
        if (w.size() < 2) return fail("a frame needs what happens at it");
        // Fields the matching form does not name stay 0.
        InputEvent e{frame, InputKind::quit, 0, 0, 0};
        const FrameInput* form = nullptr;
        for (const auto& input : frame_inputs)
            if (read_frame_input(w, input, e)) {
                form = &input;
                break;
            }
        if (!form) return fail("cannot read '" + shown_text(text) + "'");
        if (std::strcmp(form->word, "end") == 0)
            header.end_frame = frame; // the recording stopped here
        else
            events.push_back(e);
    }
    // The loop also ends on a read fault or an oversized line; the message is then already set.
    if (!error.empty()) return false;
    if (!magic) {
        line_no = line_no ? line_no : 1;
        return fail("not a zelb replay (empty)");
    }
    if (!r.have_start) {
        error = path + ": the replay has no start line";
        return false;
    }
    // A recording cut short ends at its last input, as a script does.
    if (!header.end_frame) header.end_frame = last ? last : 1;
    return true;
}

bool replay_record_open(const std::string& path, const ReplayHeader& header, std::string& error) {
    std::string args = "args";
    // The line is built as it will be written, so its length can be held against the limit
    // input_lines_next enforces on reading.
    for (const auto& a : header.game_args) args += " " + replay_word(a);
    // A replay that could never be played back is refused before anything is written.
    if (args.size() > max_line_bytes) {
        error = path + ": the game options take " + std::to_string(args.size()) +
                " bytes, more than a replay's line of 4096 holds: not recorded";
        return false;
    }
    // The e closes the stream in any program this process starts.
    record_file = std::fopen(path.c_str(), "we");
    record_path = path;
    if (!record_file) {
        error = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    // The format line must come first, since load_replay accepts nothing but blanks and comments
    // before it.
    std::fprintf(record_file, "zelb-replay %d\n%s\nstart %s\ncontroller %d\n", header.version,
                 args.c_str(), header.start_time.c_str(), header.controller ? 1 : 0);
    return true;
}

// Events must arrive in frame order, from one call to the next as well, or load_replay refuses the
// file. A press of scan 1E with character 61 at frame 12 is written "12 down 1E 61".
void replay_record_frame(const std::vector<InputEvent>& events) {
    if (!record_file) return;
    for (const auto& e : events) {
        auto f = static_cast<unsigned long long>(e.frame);
        switch (e.kind) {
        case InputKind::key_down:
            std::fprintf(record_file, "%llu down %02X %02X\n", f, e.scan, e.chr);
            break;
        case InputKind::key_up: std::fprintf(record_file, "%llu up %02X\n", f, e.scan); break;
        case InputKind::chr:
            std::fprintf(record_file, "%llu chr %02X %02X\n", f, e.scan, e.chr);
            break;
        case InputKind::joystick: std::fprintf(record_file, "%llu joy %02X\n", f, e.lines); break;
        case InputKind::quit: std::fprintf(record_file, "%llu quit\n", f); break;
        }
    }
}

// Without a recording this counts as success. last_frame must not lie before the last input
// written, as the end line is held to the same frame order.
bool replay_record_close(uint64_t last_frame, std::string& reason) {
    if (!record_file) return true;
    std::fprintf(record_file, "%llu end\n", static_cast<unsigned long long>(last_frame));
    bool ok = output_file_close(record_file, record_path, reason);
    // Cleared whether or not closing succeeded, so a later call finds no recording instead of a
    // closed stream.
    record_file = nullptr;
    return ok;
}
