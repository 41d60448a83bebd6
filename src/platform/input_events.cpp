// Input scripts and replays: reading and writing the two text formats described
// in docs/INPUT.md, and the names and characters of the reference keyboard's keys.
#include "input_events.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "host_options.h"
#include "output_file.h"
#include "scan_codes.h"
#include "sound_board.h"

namespace {

// Turns input scripts and replays into lists of InputEvent, and writes the events of a run back
// out as a replay. Both readers take their lines from InputLines, which bounds line and file size,
// and stop at the first bad line with a message naming the file and the line. The key table serves
// the name, scan code and character lookups alike. Recording goes through one shared file handle:
// open it, write the events of the frames in order, then close it, which adds the end line that
// load_replay looks for.
struct KeyName {
    const char* name;
    uint8_t scan;
    // The character without shift, and below it the one with shift; 0 means the key types nothing.
    char plain;
    char shifted;
};

// The reference (JIS) keyboard: names used in scripts, and what each key types.
constexpr KeyName key_names[] = {
    {"ESC", key::esc, 0x1B, 0x1B},
    {"1", key::digit_1, '1', '!'},
    {"2", key::digit_2, '2', '"'},
    {"3", key::digit_3, '3', '#'},
    {"4", key::digit_4, '4', '$'},
    {"5", key::digit_5, '5', '%'},
    {"6", key::digit_6, '6', '&'},
    {"7", key::digit_7, '7', '\''},
    {"8", key::digit_8, '8', '('},
    {"9", key::digit_9, '9', ')'},
    {"0", key::digit_0, '0', 0},
    {"MINUS", key::minus, '-', '='},
    {"CARET", key::caret, '^', '~'},
    {"YEN", key::yen, '\\', '|'},
    {"BACKSPACE", key::backspace, 0x08, 0x08},
    {"TAB", key::tab, 0x09, 0x09},
    {"Q", key::q, 'q', 'Q'},
    {"W", key::w, 'w', 'W'},
    {"E", key::e, 'e', 'E'},
    {"R", key::r, 'r', 'R'},
    {"T", key::t, 't', 'T'},
    {"Y", key::y, 'y', 'Y'},
    {"U", key::u, 'u', 'U'},
    {"I", key::i, 'i', 'I'},
    {"O", key::o, 'o', 'O'},
    {"P", key::p, 'p', 'P'},
    {"AT", key::at, '@', '`'},
    {"LBRACKET", key::lbracket, '[', '{'},
    {"RETURN", key::ret, 0x0D, 0x0D},
    {"A", key::a, 'a', 'A'},
    {"S", key::s, 's', 'S'},
    {"D", key::d, 'd', 'D'},
    {"F", key::f, 'f', 'F'},
    {"G", key::g, 'g', 'G'},
    {"H", key::h, 'h', 'H'},
    {"J", key::j, 'j', 'J'},
    {"K", key::k, 'k', 'K'},
    {"L", key::l, 'l', 'L'},
    {"SEMICOLON", key::semicolon, ';', '+'},
    {"COLON", key::colon, ':', '*'},
    {"RBRACKET", key::rbracket, ']', '}'},
    {"Z", key::z, 'z', 'Z'},
    {"X", key::x, 'x', 'X'},
    {"C", key::c, 'c', 'C'},
    {"V", key::v, 'v', 'V'},
    {"B", key::b, 'b', 'B'},
    {"N", key::n, 'n', 'N'},
    {"M", key::m, 'm', 'M'},
    {"COMMA", key::comma, ',', '<'},
    {"PERIOD", key::period, '.', '>'},
    {"SLASH", key::slash, '/', '?'},
    {"UNDERSCORE", key::underscore, '_', '_'},
    {"SPACE", key::space, ' ', ' '},
    {"XFER", key::xfer, 0, 0},
    {"ROLLUP", key::roll_up, 0, 0},
    {"ROLLDOWN", key::roll_down, 0, 0},
    {"INS", key::ins, 0, 0},
    {"DEL", key::del, 0x7F, 0x7F},
    {"UP", key::up, 0x0B, 0x0B},
    {"LEFT", key::left, 0x08, 0x08},
    {"RIGHT", key::right, 0x0C, 0x0C},
    {"DOWN", key::down, 0x0A, 0x0A},
    {"HOME", key::home, 0x1A, 0x1E},
    {"HELP", key::help, 0, 0},
    {"KP_MINUS", key::kp_minus, '-', '-'},
    {"KP_SLASH", key::kp_slash, '/', '/'},
    {"KP7", key::kp7, '7', '7'},
    {"KP8", key::kp8, '8', '8'},
    {"KP9", key::kp9, '9', '9'},
    {"KP_STAR", key::kp_star, '*', '*'},
    {"KP4", key::kp4, '4', '4'},
    {"KP5", key::kp5, '5', '5'},
    {"KP6", key::kp6, '6', '6'},
    {"KP_PLUS", key::kp_plus, '+', '+'},
    {"KP1", key::kp1, '1', '1'},
    {"KP2", key::kp2, '2', '2'},
    {"KP3", key::kp3, '3', '3'},
    {"KP_EQUAL", key::kp_equal, '=', '='},
    {"KP0", key::kp0, '0', '0'},
    {"KP_COMMA", key::kp_comma, ',', ','},
    {"KP_PERIOD", key::kp_period, '.', '.'},
    {"NFER", key::nfer, 0, 0},
    {"VF1", key::vf1, 0, 0},
    {"VF2", key::vf2, 0, 0},
    {"VF3", key::vf3, 0, 0},
    {"VF4", key::vf4, 0, 0},
    {"VF5", key::vf5, 0, 0},
    {"STOP", key::stop, 0, 0},
    {"COPY", key::copy, 0, 0},
    {"F1", key::f1, 0, 0},
    {"F2", key::f2, 0, 0},
    {"F3", key::f3, 0, 0},
    {"F4", key::f4, 0, 0},
    {"F5", key::f5, 0, 0},
    {"F6", key::f6, 0, 0},
    {"F7", key::f7, 0, 0},
    {"F8", key::f8, 0, 0},
    {"F9", key::f9, 0, 0},
    {"F10", key::f10, 0, 0},
    {"SHIFT", key::shift, 0, 0},
    {"CAPS", key::caps, 0, 0},
    {"KANA", key::kana, 0, 0},
    {"GRPH", key::grph, 0, 0},
    {"CTRL", key::ctrl, 0, 0},
};

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char above 7F can have.
std::string upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A typed character as a key and the character it gives.
bool key_for_char(char c, uint8_t& scan) {
    // Without this test NUL would match the first entry that has a 0, the shifted "0" key.
    if (c == 0) return false; // no key types NUL
    // The first match wins, so the table's order matters: '7' gives the key of the main row and
    // not KP7, and 08 gives BACKSPACE and not LEFT.
    for (const auto& k : key_names)
        if (k.plain == c || k.shifted == c) {
            scan = k.scan;
            return true;
        }
    return false;
}

// Combines the words left in the stream into one set of lines, so "up a" gives joy_up and
// joy_trigger_1 together. "none" adds no line but counts as a word, which is how a script lets go
// of everything. On failure bad holds the word as written, or "(nothing)" when there was none.
bool parse_joystick_lines(std::istringstream& in, uint8_t& lines, std::string& bad) {
    lines = 0;
    std::string word;
    bool any = false;
    while (in >> word) {
        any = true;
        std::string w = upper(word);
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
        else if (w == "NONE") {
        } else {
            bad = word;
            return false;
        }
    }
    if (!any) bad = "(nothing)";
    return any;
}

bool parse_count(const std::string& s, uint64_t& v, uint64_t max = 100000000) {
    // Ten digits at most, all checked below, keep stoull from throwing: the largest value it can
    // meet here is 9999999999.
    if (s.empty() || s.size() > 10) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = std::stoull(s);
    return v <= max;
}

// The start of a message about a line, as in "demo.txt:12: ".
std::string where(const std::string& path, int line) {
    return path + ":" + std::to_string(line) + ": ";
}

// Words and keys that need no counting beyond this: a cursor or a hold of more
// frames is a mistake (100000000 frames are 20 days of play).
constexpr uint64_t max_script_frames = 100000000;
// No script or replay comes near these sizes; a file beyond them is not one (and
// a device such as /dev/zero is refused at its first line).
constexpr size_t max_line_bytes = 4096;
constexpr uint64_t max_input_bytes = 64ull << 20;

// The bytes of the whole UTF-8 character at text[i] (a printable one), else 1.
size_t utf8_length(const std::string& text, size_t i) {
    // Bytes are compared unsigned; with a signed char those from 80 up would be negative and miss
    // every range below.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b = byte(i);
    // The length follows from the lead byte: E3 gives 3, C3 gives 2. Continuation bytes (80..BF)
    // and the overlong leads C0 and C1 fall through to 1. F5 and up pass the E0 test and are put
    // back to 1 on the next line.
    size_t len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 1;
    if (b >= 0xF5) len = 1;
    // A character cut off by the end of the text counts as a single byte, so the loop below stays
    // inside the string.
    if (len == 1 || i + len > text.size()) return 1;
    for (size_t k = 1; k < len; k++)
        if ((byte(i + k) & 0xC0) != 0x80) return 1;
    if (b == 0xC2 && byte(i + 1) < 0xA0) return 1; // C2 80..9F are control characters
    return len;
}

// A file's text as it may stand in a message: printable ASCII and whole UTF-8
// characters as they are, any other byte as \xHH.
std::string shown(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        size_t len = utf8_length(text, i);
        // A length of 1 covers ASCII and broken bytes alike, so the byte itself decides: 'a' is
        // copied, while 1B becomes the four characters \x1B.
        if (len > 1 || (b >= 0x20 && b < 0x7F)) {
            out.append(text, i, len);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
        i += len;
    }
    return out;
}

// An input file read line by line within the sizes above, line ends CR LF or LF,
// a UTF-8 byte-order mark at its start skipped.
struct InputLines {
    // Owned by this object from a successful open until the destructor closes it.
    FILE* f = nullptr;
    std::string path;
    // The line last read, counted from 1; still 0 when the file had no line at all.
    int line_no = 0;
    // Bytes read so far, line ends included. It bounds pipes and devices, whose size is not known
    // beforehand.
    uint64_t total = 0;

    ~InputLines() {
        if (f) std::fclose(f);
    }

    bool open(const std::string& file, std::string& error) {
        path = file;
        struct stat st {};
        // A directory can be opened for reading and would fail only at the first read, so it is
        // refused here with the fitting message.
        if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            error = path + ": cannot be read: " + std::strerror(EISDIR);
            return false;
        }
        // Only a regular file has a size to go by. Anything else passes here and is stopped by the
        // count in next().
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<uint64_t>(st.st_size) > max_input_bytes) {
            error = path + ": larger than 64 MiB, more than any script or replay holds";
            return false;
        }
        // Not blocking: a named pipe nobody writes to would otherwise hold the start,
        // deaf to Ctrl+C and kill (the run's signals wait for the game); it then reads
        // as empty. A pipe with a writer, as from <(...), reads as it comes.
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            // Only the opening must not wait. With the flag left on, a pipe whose writer is slow
            // would give EAGAIN, which next() would report as a read error.
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            f = fdopen(fd, "rb");
            // Once fdopen succeeds, the descriptor belongs to f and fclose closes it; when it
            // fails, it must be closed here.
            if (!f) close(fd);
        }
        if (!f) {
            error = path + ": cannot be read: " + std::strerror(errno);
            return false;
        }
        return true;
    }

    // The next line into text: false at the end (error empty) or on a fault.
    bool next(std::string& text, std::string& error) {
        text.clear();
        // The first byte is read apart to tell the end of the file from an empty line. The plain
        // end leaves error untouched, so a caller has to clear it before its loop to tell the two
        // kinds of false apart.
        int c = std::getc(f);
        if (c == EOF) {
            if (std::ferror(f)) error = path + ": read error: " + std::strerror(errno);
            return false;
        }
        line_no++;
        // A last line without a line end is still returned as a line; the call after it finds the
        // end.
        while (c != EOF && c != '\n') {
            // Tested before the byte is added: 4096 bytes pass and one more fails. The CR of a CR
            // LF counts, since it is taken off only afterwards.
            if (text.size() == max_line_bytes) {
                error = where(path, line_no) + "a line longer than 4096 bytes: not a script or "
                                               "a replay";
                return false;
            }
            text += static_cast<char>(c);
            c = std::getc(f);
        }
        if (c == EOF && std::ferror(f)) {
            error = path + ": read error: " + std::strerror(errno);
            return false;
        }
        // The line end counts too, so an endless run of empty lines also reaches the limit.
        total += text.size() + 1;
        if (total > max_input_bytes) {
            error = path + ": larger than 64 MiB, more than any script or replay holds";
            return false;
        }
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // Left in place, the mark would become part of the first word, and a replay would not be
        // recognized.
        if (line_no == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        return true;
    }
};

// The replay being written, or null when nothing is recorded; the functions at the end of the file
// share it.
FILE* record_file = nullptr;

} // namespace

// Any case of the name is accepted, since the table's names are in capitals. The result is an int
// so that -1 can stand for an unknown name beside all the byte values.
int scan_code_by_name(const std::string& name) {
    std::string n = upper(name);
    for (const auto& k : key_names)
        if (n == k.name) return k.scan;
    return -1;
}

// The name points into the constant table, so the caller must not free it; null means the code is
// not in the table.
const char* scan_code_name(uint8_t scan) {
    for (const auto& k : key_names)
        if (k.scan == scan) return k.name;
    return nullptr;
}

// 0 is the answer both for a key that types nothing, such as F1, and for a code the table does not
// hold.
uint8_t key_default_char(uint8_t scan, bool shift) {
    for (const auto& k : key_names)
        if (k.scan == scan) return static_cast<uint8_t>(shift ? k.shifted : k.plain);
    return 0;
}

// Writes an option so that split_replay_words gives back the same bytes. A plain word stays bare;
// an empty one, or one with a blank, a quote, '#', a backslash or a byte outside printable ASCII,
// is quoted. So the option a b becomes "a b", and an empty one becomes "", which keeps its place
// in the list.
std::string replay_word(const std::string& option) {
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
            w += "\\n";
        } else if (c == '\r') {
            w += "\\r";
        } else if (c < 0x20 || c >= 0x7F) {
            // Always two digits, and the reader takes exactly two: byte 01 followed by the letter
            // A is written \x01A and cannot be misread.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            w += hex;
        } else {
            w += static_cast<char>(c);
        }
    }
    return w + "\"";
}

// Splits a line at blanks and tabs and undoes the quoting of replay_word. '#' starts a comment
// only outside quotes, and also ends a bare word: ab#c gives ab. On failure words keeps those read
// before the fault.
bool split_replay_words(const std::string& line, std::vector<std::string>& words,
                        std::string& error) {
    words.clear();
    size_t p = 0, n = line.size();
    auto blank = [&](size_t i) { return line[i] == ' ' || line[i] == '\t'; };
    while (true) {
        while (p < n && blank(p)) p++;
        if (p == n || line[p] == '#') return true;
        std::string w;
        if (line[p] != '"') {
            while (p < n && !blank(p) && line[p] != '#' && line[p] != '"') w += line[p++];
            // Quotes must open a word, so ab"c" is an error and not two words joined.
            if (p < n && line[p] == '"') {
                error = "a quote inside the word '" + w + "'";
                return false;
            }
            words.push_back(w);
            continue;
        }
        // Steps over the opening quote. From here only an unescaped quote ends the word; blanks
        // and '#' belong to it.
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
            // A backslash as the last byte of the line gives NUL here, which matches no escape and
            // ends in the error below.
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
                // Both digits are checked by now, so stoi cannot throw: \x41 gives the letter A.
                w += static_cast<char>(std::stoi(line.substr(p, 2), nullptr, 16));
                p += 2;
            } else {
                error = "an unknown escape in a quoted word";
                return false;
            }
        }
        // After the closing quote only a blank, a comment or the end of the line may follow:
        // "a"#note is accepted, "a"b is not.
        if (p < n && !blank(p) && line[p] != '#') {
            error = "a quoted word runs on after its closing quote";
            return false;
        }
        words.push_back(w);
    }
}

// Reads a script with a frame cursor that starts at 1. Commands put their events at the cursor,
// and only type, tap, wait and at move it. It never moves back, so the events come out in frame
// order. With "tap a" on the first line the key goes down at frame 1 and up at 3, and the next
// command acts at 4.
bool load_input_script(const std::string& path, InputScript& out, std::string& error) {
    InputLines f;
    if (!f.open(path, error)) return false;
    out = InputScript{};
    uint64_t frame = 1;
    std::string text;
    // A reference, so that fail names the line being read at the time of the fault.
    const int& line_no = f.line_no;
    auto fail = [&](const std::string& what) {
        error = where(path, line_no) + what;
        return false;
    };
    // next() sets error only on a fault, and the return value at the end rests on that.
    error.clear();
    while (f.next(text, error)) {
        std::string line = text;
        std::istringstream in(line);
        std::string cmd;
        if (!(in >> cmd)) continue; // blank, whatever the white space
        std::string c = upper(cmd);
        if (c[0] == '#') continue;
        // "type" keeps the rest of its line as typed, '#' included.
        if (c == "TYPE") {
            // Searched as written, not in capitals. Only white space stands before the command, so
            // the first match is the command itself. One blank after it is the separator; further
            // ones are typed.
            size_t p = line.find(cmd) + cmd.size();
            if (p < line.size() && (line[p] == ' ' || line[p] == '\t')) p++;
            std::string typed = line.substr(p);
            if (typed.empty()) return fail("type needs the text to type");
            for (size_t i = 0; i < typed.size(); i++) {
                char ch = typed[i];
                uint8_t scan;
                if (!key_for_char(ch, scan)) // named whole, if it is a UTF-8 character
                    return fail("no key types '" + shown(typed.substr(i, utf8_length(typed, i))) +
                                "'");
                // The event carries the character itself, so 'a' and 'A' share a scan code and
                // differ only here; no SHIFT key is pressed for the capital. Each character takes
                // two frames: "type hi" at frame 10 presses h at 10 and i at 12, and leaves the
                // cursor at 14.
                out.events.push_back(
                    {frame, InputKind::key_down, scan, static_cast<uint8_t>(ch), 0});
                out.events.push_back({frame + 1, InputKind::key_up, scan, 0, 0});
                frame += 2;
            }
            continue;
        }
        auto hash = line.find('#');
        // The command is read again after the cut, because in "quit#done" the first word was the
        // whole of it. A line that starts with '#' was skipped above, so some command is left.
        if (hash != std::string::npos) { // a comment may follow the command at once
            line = line.substr(0, hash);
            in = std::istringstream(line);
            in >> cmd;
            c = upper(cmd);
        }
        std::vector<std::string> args;
        std::string a;
        while (in >> a) args.push_back(a);
        if (c == "WAIT" || c == "AT") {
            uint64_t n;
            if (args.size() != 1 || !parse_count(args[0], n, max_script_frames))
                return fail(c == "WAIT" ? "wait needs a number of frames from 0 to 100000000"
                                        : "at needs a frame number up to 100000000");
            // wait counts from the cursor, at names the frame itself. Naming the current frame is
            // allowed, while an earlier one would break the order of the events.
            if (c == "WAIT")
                frame += n;
            else if (n < frame)
                return fail("at " + args[0] + " lies before frame " + std::to_string(frame));
            else
                frame = n;
        } else if (c == "PRESS" || c == "RELEASE" || c == "TAP") {
            if (args.empty() || args.size() > 2 || (c != "TAP" && args.size() != 1))
                return fail(cmd + " needs one key name" +
                            (c == "TAP" ? " and may give frames" : ""));
            int scan = scan_code_by_name(args[0]);
            // The test comes before the cast to a byte, which would turn -1 into scan code 255.
            if (scan < 0) return fail("unknown key '" + shown(args[0]) + "'");
            uint8_t s = static_cast<uint8_t>(scan);
            // press and release leave the cursor alone, so without a wait between them both fall
            // on the same frame.
            if (c == "RELEASE") {
                out.events.push_back({frame, InputKind::key_up, s, 0, 0});
            } else {
                // The character is the unshifted one, even if the script holds SHIFT at the time.
                out.events.push_back(
                    {frame, InputKind::key_down, s, key_default_char(s, false), 0});
                if (c == "TAP") {
                    // Two frames unless the line says otherwise. The cursor ends one frame past
                    // the release: "tap a 5" at frame 10 releases at 15 and goes on at 16.
                    uint64_t hold = 2;
                    if (args.size() == 2 &&
                        (!parse_count(args[1], hold, max_script_frames) || hold == 0))
                        return fail("tap holds for a number of frames from 1 to 100000000");
                    out.events.push_back({frame + hold, InputKind::key_up, s, 0, 0});
                    frame += hold + 1;
                }
            }
        } else if (c == "JOY") {
            // parse_joystick_lines gets the line behind the command, with a comment already cut
            // off.
            std::istringstream rest(line.substr(line.find(cmd) + cmd.size()));
            uint8_t lines;
            std::string bad;
            if (!parse_joystick_lines(rest, lines, bad))
                return fail("joy takes up, down, left, right, a, b or none, not " + shown(bad));
            // The event holds just the lines this command names; nothing is carried over from an
            // earlier joy.
            out.events.push_back({frame, InputKind::joystick, 0, 0, lines});
        } else if (c == "CONTROLLER") {
            if (!args.empty()) return fail("controller takes nothing after it");
            // Only events count as input here, so a wait before the controller line is accepted.
            if (!out.events.empty()) return fail("controller must come before any input");
            out.controller = true;
        } else if (c == "QUIT") {
            if (!args.empty()) return fail("quit takes nothing after it");
            // Reading goes on after quit, so later lines must still be valid.
            out.events.push_back({frame, InputKind::quit, 0, 0, 0});
        } else {
            return fail("unknown command '" + shown(cmd) + "'");
        }
    }
    // The end is the cursor and not the last event, so a wait at the end of a script lengthens the
    // run: "tap a" and "wait 60" end at 4 + 60 = 64.
    out.end_frame = frame;
    // The loop also stops on a read fault; only an empty error means the end was reached.
    return error.empty();
}

// Reads what the recording functions below write. The first line with content must be the format
// line; the args, start and controller lines are known by their first word, and any other line has
// to start with a frame number. Words are matched in lower case only, unlike in a script. header
// and events are filled along the way, so on failure they may hold part of the file.
bool load_replay(const std::string& path, ReplayHeader& header, std::vector<InputEvent>& events,
                 std::string& error) {
    InputLines f;
    if (!f.open(path, error)) return false;
    header = ReplayHeader{};
    events.clear();
    std::string text;
    int& line_no = f.line_no;
    auto fail = [&](const std::string& what) {
        error = where(path, line_no) + what;
        return false;
    };
    bool magic = false, have_start = false;
    uint64_t last = 0;
    error.clear();
    while (f.next(text, error)) {
        std::istringstream in(text.substr(0, text.find('#'))); // '#' starts a comment
        std::vector<std::string> w;
        std::string a;
        while (in >> a) w.push_back(a);
        if (w.empty()) continue;
        if (!magic) {
            if (w.size() != 2 || w[0] != "zelb-replay") return fail("not a zelb replay");
            if (w[1] != "1")
                return fail("replay format " + shown(w[1]) + " is not known (this build reads 1)");
            magic = true;
            continue;
        }
        if (w[0] == "args") { // options may hold blanks, '#' and line ends, quoted
            std::vector<std::string> words;
            std::string bad;
            // Split again from the whole text, as the words above were cut at the first '#', which
            // may stand inside a quoted option.
            if (!split_replay_words(text, words, bad)) return fail("args: " + bad);
            // The first word is "args" itself. A later args line replaces the options of an
            // earlier one.
            header.game_args.assign(words.begin() + 1, words.end());
            continue;
        }
        if (w[0] == "start") {
            // Parsed only to refuse a bad time with its line number; the header keeps the text.
            int64_t seconds;
            if (w.size() != 2 || !parse_start_time(w[1], seconds))
                return fail("start needs one YYYY-MM-DDTHH:MM:SS");
            header.start_time = w[1];
            have_start = true;
            continue;
        }
        if (w[0] == "controller") {
            if (w.size() != 2 || (w[1] != "0" && w[1] != "1")) return fail("controller is 0 or 1");
            header.controller = w[1] == "1";
            continue;
        }
        uint64_t frame;
        if (!parse_count(w[0], frame, UINT64_C(1) << 40) || frame == 0)
            return fail("expected a frame number, found '" + shown(w[0]) + "'");
        // Several events may share a frame, but the numbers must not fall.
        if (frame < last)
            return fail("frame " + w[0] + " comes after frame " + std::to_string(last));
        last = frame;
        // Reads word i as a byte of one or two hex digits. A missing word gives false, and the
        // digit check keeps stoul from throwing.
        auto hex = [&](size_t i, uint8_t& v) {
            if (i >= w.size() || w[i].size() > 2) return false;
            for (char ch : w[i])
                if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
            v = static_cast<uint8_t>(std::stoul(w[i], nullptr, 16));
            return true;
        };
        InputEvent e{frame, InputKind::quit, 0, 0, 0};
        if (w.size() < 2) return fail("a frame needs what happens at it");
        const std::string& k = w[1];
        // The number of words is checked as well, so nothing extra on a line is silently dropped.
        // "120 down 1E 61" presses scan code 1E at frame 120 with the character 'a'. Key codes of
        // down and up must stay below 80 hex; chr takes any byte. A line that fails its own test
        // matches no other kind and ends in the error below.
        if (k == "down" && w.size() == 4 && hex(2, e.scan) && hex(3, e.chr) && e.scan < 128)
            e.kind = InputKind::key_down;
        else if (k == "up" && w.size() == 3 && hex(2, e.scan) && e.scan < 128)
            e.kind = InputKind::key_up;
        else if (k == "chr" && w.size() == 4 && hex(2, e.scan) && hex(3, e.chr))
            e.kind = InputKind::chr;
        else if (k == "joy" && w.size() == 3 && hex(2, e.lines))
            e.kind = InputKind::joystick;
        else if (k == "quit" && w.size() == 2)
            e.kind = InputKind::quit;
        else if (k == "end" && w.size() == 2) {
            // The end goes into the header and makes no event. Its frame went through the order
            // check above, so it cannot lie before the last input.
            header.end_frame = frame; // the recording stopped here
            continue;
        } else
            return fail("cannot read '" + shown(text) + "'");
        events.push_back(e);
    }
    if (!error.empty()) return false;
    if (!magic) {
        line_no = line_no ? line_no : 1;
        return fail("not a zelb replay (empty)");
    }
    // A run could not be repeated from an unknown time, so there is no default for it. Missing
    // args or controller lines leave the header's own defaults.
    if (!have_start) {
        error = path + ": the replay has no start line";
        return false;
    }
    // A recording cut short ends at its last input, as a script does.
    if (!header.end_frame) header.end_frame = last ? last : 1;
    return true;
}

// Starts a recording with the four lines load_replay expects at the top. The header must already
// hold the start time and controller of the run.
bool replay_record_open(const std::string& path, const ReplayHeader& header, std::string& error) {
    std::string args = "args";
    for (const auto& a : header.game_args) args += " " + replay_word(a);
    // A replay that could never be played back is refused before anything is written.
    if (args.size() > max_line_bytes) {
        error = path + ": the game options take " + std::to_string(args.size()) +
                " bytes, more than a replay's line of 4096 holds: not recorded";
        return false;
    }
    // The "e" closes the file in any program started by exec.
    record_file = std::fopen(path.c_str(), "we");
    if (!record_file) {
        error = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    // The args line is written even without options, then as the bare word.
    std::fprintf(record_file, "zelb-replay %d\n%s\nstart %s\ncontroller %d\n", header.version,
                 args.c_str(), header.start_time.c_str(), header.controller ? 1 : 0);
    return true;
}

// Appends the events in the order given and does nothing when no recording is open. Their frames
// must not fall from one call to the next, or load_replay refuses the file.
void replay_record_frame(const std::vector<InputEvent>& events) {
    if (!record_file) return;
    for (const auto& e : events) {
        // The cast makes the type match %llu on every platform.
        auto f = static_cast<unsigned long long>(e.frame);
        switch (e.kind) {
        case InputKind::key_down:
            // Two hex digits for each byte, the form the hex reader of load_replay takes.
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

// Writes the end line, so that a replay lasts as long as the run even when its last frames had no
// input. last_frame must be at least 1 and not before the last event recorded, or the file cannot
// be loaded. Without a recording it returns true at once.
bool replay_record_close(uint64_t last_frame, std::string& reason) {
    if (!record_file) return true;
    std::fprintf(record_file, "%llu end\n", static_cast<unsigned long long>(last_frame));
    bool ok = output_file_close(record_file, reason);
    // Cleared whether or not the closing worked, so later calls find no recording and do not touch
    // a closed file.
    record_file = nullptr;
    return ok;
}
