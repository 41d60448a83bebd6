// The host's long options and the start time: reading them from the command line,
// the usage text, and the local time a run starts at.
#include "host_options.h"

#include <cstdio>
#include <ctime>

namespace {

// Takes a run of decimal digits and nothing else: a sign, a space or a point fails the digit test,
// so "-1" and "+5" are refused. Leading zeros count towards the 19 digits. v is left alone when
// the text is malformed, but it is already written when the number is merely outside lo..hi, so
// callers use it only on true.
bool parse_number(const std::string& s, uint64_t& v, uint64_t lo, uint64_t hi) {
    if (s.empty() || s.size() > 19) return false; // 19 digits always fit in 64 bits
    for (char c : s)
        if (c < '0' || c > '9') return false;
    // stoull throws on a text without digits and on overflow; the checks above exclude both, so no
    // exception leaves here.
    v = std::stoull(s);
    return v >= lo && v <= hi;
}

// file and time both end up as text in HostOptions, time after a check of its form. count fills a
// 64-bit field and number an int, through the same range check.
enum class OptionKind : uint8_t { flag, file, time, count, number };

// One host option: its name, what it takes, where it goes, and its help. The parser,
// the refusals and --help all come from these rows.
struct OptionRow {
    // Written with its leading dashes, since the parser compares it with everything before the
    // '='.
    const char* name;
    OptionKind kind;
    // Of these four member pointers a row sets the one that its kind names. take() follows that
    // pointer without a null test, so a row with the wrong one set crashes when its option is
    // used.
    bool HostOptions::*flag = nullptr;        // flag
    std::string HostOptions::*text = nullptr; // file, time
    uint64_t HostOptions::*count = nullptr;   // count
    int HostOptions::*number = nullptr;       // number
    // Both ends are allowed values. As hi 0 is taken for the chapter count, a row cannot have 0 as
    // its real upper end.
    uint64_t lo = 0, hi = 0;                  // count, number; hi 0: the game's chapters
    const char* what = "";        // count, number: the value in a refusal ("a whole number")
    const char* lowest = nullptr; // count, number: lo as a refusal names it, if not a number
    // Empty means that host_usage builds the text from name and kind. It must not be nullptr,
    // because its first character is read.
    const char* shown = "";       // how --help writes it, when not NAME or NAME=FILE
    // lines of --help; {chapters} is the game's chapter count, {input_doc} the input
    // scripts' document
    const char* help = "";
};

// 2^40, or 1099511627776 frames: 13 digits, well within what parse_number accepts.
constexpr uint64_t most_frames = UINT64_C(1) << 40;

// The order here is the order in --help. A new option needs a row and a field in HostOptions; a
// number row's hi must also fit an int, because take() narrows the value.
const OptionRow option_rows[] = {
    {.name = "--headless",
     .kind = OptionKind::flag,
     .flag = &HostOptions::headless,
     .help = "run without a window, in virtual time, as fast as possible;\n"
             "--input, --replay or --max-frames ends it"},
    {.name = "--input",
     .kind = OptionKind::file,
     .text = &HostOptions::input_file,
     .help = "take input from a script ({input_doc})"},
    {.name = "--record",
     .kind = OptionKind::file,
     .text = &HostOptions::record_file,
     .help = "write a replay of this run"},
    {.name = "--replay",
     .kind = OptionKind::file,
     .text = &HostOptions::replay_file,
     .help = "play a replay; the game options it was recorded with\n"
             "are used, whatever this command line says"},
    {.name = "--screenshot",
     .kind = OptionKind::file,
     .text = &HostOptions::screenshot_file,
     .shown = "--screenshot=FILE.png",
     .help = "write the picture as a PNG when the run ends"},
    {.name = "--wav",
     .kind = OptionKind::file,
     .text = &HostOptions::wav_file,
     .shown = "--wav=FILE.wav",
     .help = "write the beeper's sound as a WAV file"},
    {.name = "--trace",
     .kind = OptionKind::file,
     .text = &HostOptions::trace_file,
     .help = "write the input state of every frame"},
    {.name = "--start-time",
     .kind = OptionKind::time,
     .text = &HostOptions::start_time,
     .shown = "--start-time=YYYY-MM-DDTHH:MM:SS",
     .help = "the local time at start (1980..2099)"},
    {.name = "--max-frames",
     .kind = OptionKind::count,
     .count = &HostOptions::max_frames,
     .lo = 1,
     .hi = most_frames,
     .what = "a number of frames",
     .shown = "--max-frames=N",
     .help = "end the run after N frames"},
    {.name = "--chapter",
     .kind = OptionKind::number,
     .number = &HostOptions::start_chapter,
     .lo = 1,
     .hi = 0,
     .what = "a chapter",
     .shown = "--chapter=N",
     .help = "skip the opening and the title, start a game at chapter N\n"
             "(1..{chapters}; for making and testing chapters; kept in replays)"},
    {.name = "--window-scale",
     .kind = OptionKind::number,
     .number = &HostOptions::window_scale,
     .lo = 0,
     .hi = 8,
     .what = "a whole number",
     .lowest = "0 (fit the desktop)",
     .shown = "--window-scale=N",
     .help = "window size as N times 640x400 (1..8; 0 fits the desktop;\n"
             "a scale too large for the desktop comes down to one that fits)"},
    {.name = "--fullscreen",
     .kind = OptionKind::flag,
     .flag = &HostOptions::fullscreen,
     .help = "start in fullscreen (Alt+Enter toggles)"},
    {.name = "--square-pixels",
     .kind = OptionKind::flag,
     .flag = &HostOptions::square_pixels,
     .help = "do not stretch to the 4:3 monitor shape"},
    {.name = "--volume",
     .kind = OptionKind::number,
     .number = &HostOptions::volume,
     .lo = 0,
     .hi = 100,
     .what = "a whole number",
     .shown = "--volume=N",
     .help = "the speaker's volume, 0..100 (a --wav file is always full)"},
    {.name = "--write-settings",
     .kind = OptionKind::flag,
     .flag = &HostOptions::write_settings,
     .help = "write the settings file with every key at its default\n"
             "(never over one that is there) and end"},
    {.name = "--help", .kind = OptionKind::flag, .flag = &HostOptions::help, .help = "this text"},
    {.name = "--version",
     .kind = OptionKind::flag,
     .flag = &HostOptions::version,
     .help = "the program's version"},
};

// Replaces every occurrence of name in text, in place; a text without it stays as it is.
void fill_in(std::string& text, const std::string& name, const std::string& value) {
    // The search goes on behind the inserted value, so a value that itself contains name is not
    // expanded again and the loop ends.
    for (size_t at = 0; (at = text.find(name, at)) != std::string::npos; at += value.size())
        text.replace(at, name.size(), value);
}

// With a chapter count of 0 the range of --chapter becomes 1..0, which refuses every number.
uint64_t high_of(const OptionRow& row, int chapters) {
    return row.hi ? row.hi : static_cast<uint64_t>(chapters);
}

// A row's value taken into o; false with the refusal.
bool take(const OptionRow& row, HostOptions& o, const std::string& name, bool has_value,
          const std::string& value, int chapters, std::string& error) {
    uint64_t n;
    switch (row.kind) {
    case OptionKind::flag:
        // An '=' with nothing after it counts as a value too, so "--headless=" is refused.
        if (has_value) {
            error = name + " takes no value";
            return false;
        }
        o.*row.flag = true;
        return true;
    case OptionKind::file:
        // Refuses both "--wav" and "--wav=". An empty name must not get through, because an empty
        // field means that the option was not given.
        if (!has_value || value.empty()) {
            error = name + " needs a file: " + name + "=FILE";
            return false;
        }
        o.*row.text = value;
        return true;
    case OptionKind::time: {
        // Parsed only to check it; the text is what is kept, and host_start parses it again when
        // the run begins.
        int64_t t;
        if (!has_value || !parse_start_time(value, t)) {
            error = name +
                    " needs a time as YYYY-MM-DDTHH:MM:SS from 1980-01-01T00:00:00 to "
                    "2099-12-31T23:59:59 (the machine's calendar), not '" +
                    value + "'";
            return false;
        }
        o.*row.text = value;
        return true;
    }
    case OptionKind::count:
    case OptionKind::number:
        // The bounds are checked while the value still has 64 bits, so the cast to int below loses
        // nothing.
        if (!has_value || !parse_number(value, n, row.lo, high_of(row, chapters))) {
            // "--volume=101" gives "--volume needs a whole number from 0 to 100, not '101'".
            // Without a value the quotes stay empty.
            error = name + " needs " + row.what + " from " +
                    (row.lowest ? std::string(row.lowest) : std::to_string(row.lo)) + " to " +
                    std::to_string(high_of(row, chapters)) + ", not '" + value + "'";
            return false;
        }
        if (row.kind == OptionKind::count)
            o.*row.count = n;
        else
            o.*row.number = static_cast<int>(n);
        return true;
    }
    return false;
}

} // namespace

// Builds the whole text as one string: the game's options, a block for each row of option_rows,
// then the keys, settings and exit statuses. Only the middle part follows the table; the rest is
// edited by hand.
std::string host_usage(int chapters, const std::string& input_doc,
                       const std::string& settings_doc) {
    std::string t = "usage: zelb [/J] [/B] [/Dn] [host options]\n"
                    "game options (- or /, any case):\n"
                    "  /J               read the joystick (game controller) besides the keyboard\n"
                    "  /B               no music and no sound effects\n"
                    "  /Dn              one game step lasts at least n frames (0..8, default 3)\n"
                    "host options (every argument that starts with --; an unknown one is "
                    "refused):\n";
    constexpr size_t column = 17; // where the help starts, after "  "
    for (const auto& row : option_rows) {
        std::string shown = *row.shown                     ? row.shown
                            : row.kind == OptionKind::file ? std::string(row.name) + "=FILE"
                                                           : std::string(row.name);
        // A copy, because the placeholders are filled in here while the table stays constant.
        std::string help = row.help;
        fill_in(help, "{chapters}", std::to_string(chapters));
        fill_in(help, "{input_doc}", input_doc);
        // "--headless" has 10 characters and gets 7 spaces. "--screenshot=FILE.png" has 21, past
        // the column, and gets two spaces so that its help does not touch it.
        t +=
            "  " + shown + (shown.size() < column ? std::string(column - shown.size(), ' ') : "  ");
        // One pass for each line of the help text. On the last line end is npos, and substr cuts
        // the oversized length down to what is left.
        for (size_t from = 0;;) {
            size_t end = help.find('\n', from);
            t += help.substr(from, end - from) + "\n";
            if (end == std::string::npos) break;
            from = end + 1;
            // Later lines are indented by 19 spaces, the two in front of the name and the 17 of
            // the column.
            t += std::string(2 + column, ' ');
        }
    }
    t += "in the window: F1 (or the controller's Back) the keys, Alt+Enter fullscreen,\n"
         "F12 screenshot into $XDG_DATA_HOME/zelborat/\n"
         "(~/.local/share/zelborat/; beside the program in a build the player may write),\n"
         "Pause (or the controller's Start) pauses and resumes\n"
         "the window reads its settings (window, volume, keys, controller, pause) from\n"
         "$XDG_CONFIG_HOME/zelborat/zelb.ini (~/.config/zelborat/zelb.ini when unset);\n"
         "these options go before it (" +
         settings_doc +
         ")\n"
         "exit status: 0 the game ended as it should, 1 its start-up failed, 2 a refused\n"
         "command line or no window, 3 the game ended but a --record, --trace, --wav or\n"
         "--screenshot file could not be written whole, 128+N after signal N\n";
    return t;
}

// seconds is written only on success. The fields are counted as if they were UTC, so no time zone
// or summer time shifts them: 1980-01-01T00:00:00 is 315532800 on every host.
bool parse_start_time(const std::string& text, int64_t& seconds) {
    int y, mo, d, h, mi, s;
    // Catches anything behind the seconds: sscanf then reports 7 conversions instead of 6, and the
    // text is refused.
    char tail;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) !=
        6)
        return false;
    // The widths in the format are only upper limits, so "1999-1-2T3:4:5" gets through sscanf and
    // is stopped here by its length.
    if (text.size() != 19 || y < 1980 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > 31 ||
        h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
        return false;
    struct tm tm {};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm carries a day past the month's end into the next month: 2001-02-31 becomes 3 March.
    // Read back, the day is 3 and not 31, which gives it away.
    time_t t = timegm(&tm);
    struct tm back {};
    gmtime_r(&t, &back);
    if (back.tm_mday != d) return false; // 31 February and the like
    seconds = t;
    return true;
}

// Works in a single pass and stores into o as it goes, so after a refusal o and game_args hold
// what came before the bad argument. An option given twice keeps its last value.
bool parse_host_options(int argc, char** argv, int chapters, HostOptions& o,
                        std::vector<std::string>& game_args, std::string& error) {
    game_args.clear();
    if (argc > 0) game_args.push_back(argv[0]);
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // Single-dash and slash arguments such as "-J" or "/J" pass to the game unread. A bare
        // "--" counts as a host option and is refused as unknown.
        if (a.size() < 2 || a[0] != '-' || a[1] != '-') {
            game_args.push_back(a);
            continue;
        }
        // Split at the first '=' only, so "--input=a=b.txt" names the file a=b.txt.
        size_t eq = a.find('=');
        std::string name = a.substr(0, eq);
        // Kept apart from the value, because "--wav" and "--wav=" both leave the value empty.
        bool has_value = eq != std::string::npos;
        std::string value = has_value ? a.substr(eq + 1) : "";
        const OptionRow* row = nullptr;
        for (const auto& r : option_rows)
            if (name == r.name) row = &r;
        if (!row) {
            error = "unknown option " + name;
            return false;
        }
        if (!take(*row, o, name, has_value, value, chapters, error)) return false;
    }
    // Checked after the loop, so the order of the options on the command line does not matter.
    if (!o.input_file.empty() && !o.replay_file.empty()) {
        error = "--input and --replay cannot be used together";
        return false;
    }
    // max_frames is 0 only when it was not given, since its row starts at 1.
    if (o.headless && o.input_file.empty() && o.replay_file.empty() && !o.max_frames) {
        error = "--headless needs something that ends the run: --input=FILE, --replay=FILE or "
                "--max-frames=N (nobody can press a key)";
        return false;
    }
    return true;
}

std::string chapter_option(int chapter) {
    return "--chapter=" + std::to_string(chapter);
}

// 0 can stand for "not it" because chapters count from 1. With 5 chapters "--chapter=3" gives 3,
// while "--chapter=9" and "--chapter=x" give 0.
int chapter_from_option(const std::string& arg, int chapters) {
    const std::string head = "--chapter=";
    if (arg.compare(0, head.size(), head) != 0) return 0;
    uint64_t n;
    return parse_number(arg.substr(head.size()), n, 1, static_cast<uint64_t>(chapters))
               ? static_cast<int>(n)
               : 0;
}

// Both results come from one reading of the clock, so they name the same second.
void local_time_now(int64_t& seconds, std::string& text) {
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    // Adding the zone's offset makes the count read as local time when it is taken for UTC: at
    // 10:00 UTC in a zone two hours ahead, 7200 is added and the count reads 12:00. This is the
    // same way of counting as in parse_start_time.
    seconds = static_cast<int64_t>(now) + local.tm_gmtoff;
    char shown[32];
    struct tm as_local {};
    time_t t = static_cast<time_t>(seconds);
    // gmtime_r, not localtime_r: the offset is already in the count and would otherwise be added
    // twice.
    gmtime_r(&t, &as_local);
    std::strftime(shown, sizeof shown, "%Y-%m-%dT%H:%M:%S", &as_local);
    text = shown;
}
