// The host's long options and the start time: reading them from the command line,
// the usage text, and the local time a run starts at.
#include "host_options.h"

#include <cstdio>
#include <ctime>

namespace {

bool parse_number(const std::string& s, uint64_t& v, uint64_t lo, uint64_t hi) {
    if (s.empty() || s.size() > 19) return false; // 19 digits always fit in 64 bits
    for (char c : s)
        if (c < '0' || c > '9') return false;
    v = std::stoull(s);
    return v >= lo && v <= hi;
}

} // namespace

std::string host_usage(const std::string& input_doc, const std::string& settings_doc) {
    return std::string(
               "usage: zelb [/J] [/B] [/Dn] [host options]\n"
               "game options (- or /, any case):\n"
               "  /J               read the joystick (game controller) besides the keyboard\n"
               "  /B               no music and no sound effects\n"
               "  /Dn              one game step lasts at least n frames (0..8, default 3)\n"
               "host options (every argument that starts with --; an unknown one is refused):\n"
               "  --headless       run without a window, in virtual time, as fast as possible;\n"
               "                   --input, --replay or --max-frames ends it\n"
               "  --input=FILE     take input from a script (") +
           input_doc +
           ")\n"
           "  --record=FILE    write a replay of this run\n"
           "  --replay=FILE    play a replay; the game options it was recorded with\n"
           "                   are used, whatever this command line says\n"
           "  --screenshot=FILE.png  write the picture as a PNG when the run ends\n"
           "  --wav=FILE.wav   write the beeper's sound as a WAV file\n"
           "  --trace=FILE     write the input state of every frame\n"
           "  --start-time=YYYY-MM-DDTHH:MM:SS  the local time at start (1980..2099)\n"
           "  --max-frames=N   end the run after N frames\n"
           "  --chapter=N      skip the opening and the title, start a game at chapter N\n"
           "                   (1..60; for making and testing chapters; kept in replays)\n"
           "  --window-scale=N window size as N times 640x400 (1..8; 0 fits the desktop;\n"
           "                   a scale too large for the desktop comes down to one that fits)\n"
           "  --fullscreen     start in fullscreen (Alt+Enter toggles)\n"
           "  --square-pixels  do not stretch to the 4:3 monitor shape\n"
           "  --volume=N       the speaker's volume, 0..100 (a --wav file is always full)\n"
           "  --write-settings write the settings file with every key at its default\n"
           "                   (never over one that is there) and end\n"
           "  --help           this text\n"
           "  --version        the program's version\n"
           "in the window: F1 (or the controller's Back) the keys, Alt+Enter fullscreen,\n"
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
}

bool parse_start_time(const std::string& text, int64_t& seconds) {
    int y, mo, d, h, mi, s;
    char tail;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) !=
        6)
        return false;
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
    time_t t = timegm(&tm);
    struct tm back {};
    gmtime_r(&t, &back);
    if (back.tm_mday != d) return false; // 31 February and the like
    seconds = t;
    return true;
}

bool parse_host_options(int argc, char** argv, HostOptions& o, std::vector<std::string>& game_args,
                        std::string& error) {
    game_args.clear();
    if (argc > 0) game_args.push_back(argv[0]);
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a.size() < 2 || a[0] != '-' || a[1] != '-') {
            game_args.push_back(a);
            continue;
        }
        size_t eq = a.find('=');
        std::string name = a.substr(0, eq);
        bool has_value = eq != std::string::npos;
        std::string value = has_value ? a.substr(eq + 1) : "";
        auto flag = [&](bool& target) {
            if (has_value) {
                error = name + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        auto file = [&](std::string& target) {
            if (!has_value || value.empty()) {
                error = name + " needs a file: " + name + "=FILE";
                return false;
            }
            target = value;
            return true;
        };
        bool ok;
        uint64_t n;
        if (name == "--headless")
            ok = flag(o.headless);
        else if (name == "--fullscreen")
            ok = flag(o.fullscreen);
        else if (name == "--square-pixels")
            ok = flag(o.square_pixels);
        else if (name == "--help")
            ok = flag(o.help);
        else if (name == "--version")
            ok = flag(o.version);
        else if (name == "--write-settings")
            ok = flag(o.write_settings);
        else if (name == "--input")
            ok = file(o.input_file);
        else if (name == "--record")
            ok = file(o.record_file);
        else if (name == "--replay")
            ok = file(o.replay_file);
        else if (name == "--screenshot")
            ok = file(o.screenshot_file);
        else if (name == "--wav")
            ok = file(o.wav_file);
        else if (name == "--trace")
            ok = file(o.trace_file);
        else if (name == "--start-time") {
            int64_t t;
            ok = has_value && parse_start_time(value, t);
            if (ok)
                o.start_time = value;
            else
                error = "--start-time needs a time as YYYY-MM-DDTHH:MM:SS from "
                        "1980-01-01T00:00:00 to 2099-12-31T23:59:59 (the machine's calendar), "
                        "not '" +
                        value + "'";
        } else if (name == "--max-frames") {
            ok = has_value && parse_number(value, n, 1, UINT64_C(1) << 40);
            if (ok)
                o.max_frames = n;
            else
                error = "--max-frames needs a number of frames from 1 to 1099511627776, not '" +
                        value + "'";
        } else if (name == "--chapter") {
            ok = has_value && parse_number(value, n, 1, 60);
            if (ok)
                o.start_chapter = static_cast<int>(n);
            else
                error = "--chapter needs a chapter from 1 to 60, not '" + value + "'";
        } else if (name == "--window-scale") {
            ok = has_value && parse_number(value, n, 0, 8);
            if (ok)
                o.window_scale = static_cast<int>(n);
            else
                error = "--window-scale needs a whole number from 0 (fit the desktop) to 8, not '" +
                        value + "'";
        } else if (name == "--volume") {
            ok = has_value && parse_number(value, n, 0, 100);
            if (ok)
                o.volume = static_cast<int>(n);
            else
                error = "--volume needs a whole number from 0 to 100, not '" + value + "'";
        } else {
            ok = false;
            error = "unknown option " + name;
        }
        if (!ok) return false;
    }
    if (!o.input_file.empty() && !o.replay_file.empty()) {
        error = "--input and --replay cannot be used together";
        return false;
    }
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

int chapter_from_option(const std::string& arg) {
    const std::string head = "--chapter=";
    if (arg.compare(0, head.size(), head) != 0) return 0;
    uint64_t n;
    return parse_number(arg.substr(head.size()), n, 1, 60) ? static_cast<int>(n) : 0;
}

void local_time_now(int64_t& seconds, std::string& text) {
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    seconds = static_cast<int64_t>(now) + local.tm_gmtoff;
    char shown[32];
    struct tm as_local {};
    time_t t = static_cast<time_t>(seconds);
    gmtime_r(&t, &as_local);
    std::strftime(shown, sizeof shown, "%Y-%m-%dT%H:%M:%S", &as_local);
    text = shown;
}
