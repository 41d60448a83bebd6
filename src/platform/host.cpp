// The host side of a run: long options, the choice of input (live, script or
// replay), the recording and trace, the work of each vertical sync and the end
// of a run with its screenshot and audio files.
#include "host.h"
#include "run_end.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "audio_out.h"
#include "beeper.h"
#include "clock.h"
#include "graphics_memory.h"
#include "keyboard.h"
#include "png_write.h"
#include "program_dir.h"
#include "sound_board.h"
#include "text_memory.h"
#include "text_render.h"

// Turns the command line into options and game arguments, sets the machine up for one run, feeds
// it input at each vertical sync and closes the run's files at the end. The state of the run sits
// in host, which host_start clears and fills. parse_host_options supplies the options for
// host_start, and host_begin_recording comes after that because it copies the replay header
// host_start completed. From then on host_vsync moves events from script, replay or backend into
// the keyboard and joystick lines, numbering frames by machine_clock.vsync_count. host_finish does
// its work once per host_start.
HostState host;

namespace {

// Cleared and refilled at each sync; at file scope it keeps its storage from frame to frame.
std::vector<InputEvent> frame_events;

// Takes decimal digits only, so a sign or a space is refused. Twelve digits reach at most
// 999999999999, which stoull can hold without throwing; that is also below 2^40, so for
// --max-frames the length is the limit that counts.
bool parse_number(const std::string& s, uint64_t& v, uint64_t lo, uint64_t hi) {
    if (s.empty() || s.size() > 12) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    // v is written before the range check, so a caller may use it only when the result is true.
    v = std::stoull(s);
    return v >= lo && v <= hi;
}

// Called after the frame's events are applied, so a line shows the state the game will read, not
// the state before the sync.
void write_trace(uint64_t frame) {
    if (!host.trace) return;
    std::fprintf(host.trace, "%llu ticks=%u keys=", static_cast<unsigned long long>(frame),
                 host.trace_counter ? host.trace_counter() : 0u);
    for (uint8_t b : keyboard.key_table) std::fprintf(host.trace, "%02X", b);
    std::fprintf(host.trace, " joy=%02X buf=", sound_board.lines);
    for (int i = 0; i < keyboard.count; i++) {
        // The buffer is a ring: counting from head and wrapping at key_buffer_size lists the
        // waiting keys in order even when they run past the end of the array.
        const auto& e = keyboard.buffer[(keyboard.head + i) % key_buffer_size];
        std::fprintf(host.trace, "%s%02X:%02X", i ? "," : "", e.scan, e.chr);
    }
    std::fputc('\n', host.trace);
}

} // namespace

// The host options and their ranges are repeated by hand from parse_host_options, so a change
// there needs one here.
const char* host_usage() {
    return "usage: zelb [/J] [/B] [/Dn] [host options]\n"
           "game options (- or /, any case):\n"
           "  /J               read the joystick (game controller) besides the keyboard\n"
           "  /B               no music and no sound effects\n"
           "  /Dn              one game step lasts at least n frames (0..8, default 3)\n"
           "host options:\n"
           "  --headless       run without a window, in virtual time, as fast as possible\n"
           "  --input=FILE     take input from a script (docs/INPUT.md)\n"
           "  --record=FILE    write a replay of this run\n"
           "  --replay=FILE    play a replay; the game options it was recorded with\n"
           "                   are used, whatever this command line says\n"
           "  --screenshot=FILE.png  write the picture as a PNG when the run ends\n"
           "  --wav=FILE.wav   write the beeper's sound as a WAV file\n"
           "  --trace=FILE     write the input state of every frame\n"
           "  --start-time=YYYY-MM-DDTHH:MM:SS  the local time at start\n"
           "  --max-frames=N   end the run after N frames\n"
           "  --window-scale=N window size as N times 640x400 (1..8)\n"
           "  --fullscreen     start in fullscreen (Alt+Enter toggles)\n"
           "  --square-pixels  do not stretch to the 4:3 monitor shape\n"
           "  --help           this text\n"
           "  --version        the program's version\n"
           "in the window: Alt+Enter fullscreen, F12 screenshot beside the program\n";
}

// Reads the fields as if they were UTC, so the seconds stand for local time with no zone applied;
// time_of_day turns them back with gmtime_r in the same way. seconds is left alone on failure.
bool parse_start_time(const std::string& text, int64_t& seconds) {
    int y, mo, d, h, mi, s;
    // Filled only if something follows the seconds; sscanf then returns 7 instead of 6 and the
    // text is refused.
    char tail;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) !=
        6)
        return false;
    // The length of 19 insists on full-width fields: 2001-2-3T04:05:06 scans well but has only 17
    // characters.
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
    // timegm carries days over instead of failing: 31 February 2001 becomes 3 March, so the day
    // read back is 3, not 31.
    time_t t = timegm(&tm);
    struct tm back {};
    gmtime_r(&t, &back);
    if (back.tm_mday != d) return false; // 31 February and the like
    seconds = t;
    return true;
}

// Stops at the first bad option with error set; options read before it stay in o. A repeated
// option overwrites the earlier value.
bool parse_host_options(int argc, char** argv, HostOptions& o, std::vector<std::string>& game_args,
                        std::string& error) {
    game_args.clear();
    if (argc > 0) game_args.push_back(argv[0]);
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // Anything without two leading dashes, such as /J or -J, goes to the game unread. A bare
        // -- does get past this test and ends as an unknown option.
        if (a.size() < 2 || a[0] != '-' || a[1] != '-') {
            game_args.push_back(a);
            continue;
        }
        size_t eq = a.find('=');
        // Split at the first equals sign only, so --wav=a=b.wav gives the value a=b.wav.
        std::string name = a.substr(0, eq);
        bool has_value = eq != std::string::npos;
        std::string value = has_value ? a.substr(eq + 1) : "";
        // Even an empty value counts as one: --headless= is refused.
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
            // t serves only as a check. The text itself is kept, because host_start parses it
            // again and puts it in the replay header.
            ok = has_value && parse_start_time(value, t);
            if (ok)
                o.start_time = value;
            else
                error = "--start-time needs a time as YYYY-MM-DDTHH:MM:SS, not '" + value + "'";
        } else if (name == "--max-frames") {
            // 0 is refused because host_vsync reads a max_frames of 0 as no limit.
            ok = has_value && parse_number(value, n, 1, UINT64_C(1) << 40);
            if (ok)
                o.max_frames = n;
            else
                error = "--max-frames needs a number of frames above 0, not '" + value + "'";
        } else if (name == "--window-scale") {
            ok = has_value && parse_number(value, n, 1, 8);
            if (ok)
                o.window_scale = static_cast<int>(n);
            else
                error = "--window-scale needs a whole number from 1 to 8, not '" + value + "'";
        } else {
            ok = false;
            error = "unknown option " + name;
        }
        if (!ok) return false;
    }
    // Both would fill host.scripted, and host_start looks at the replay first, so the script would
    // be ignored without a word.
    if (!o.input_file.empty() && !o.replay_file.empty()) {
        error = "--input and --replay cannot be used together";
        return false;
    }
    return true;
}

// Input is loaded before the machine is reset, because a replay or script can decide the start
// time or the controller that the resets are given.
bool host_start(const HostOptions& options, const HostBackend& backend,
                const std::string& program_path, std::string& error) {
    host.options = options;
    host.backend = backend;
    host.live = backend.real_now_ns != nullptr;
    host.replaying = false;
    host.recording = false;
    host.scripted.clear();
    host.scripted_next = 0;
    host.trace = nullptr;
    host.finished = false;
    host.replay_header = ReplayHeader{};
    host.program_dir = program_path.substr(0, program_dir_length(program_path));

    bool controller = backend.controller_connected && backend.controller_connected();
    std::string start = options.start_time;
    if (!options.replay_file.empty()) {
        if (!load_replay(options.replay_file, host.replay_header, host.scripted, error))
            return false;
        host.replaying = true;
        // The replay's own controller and start time replace what is plugged in and what
        // --start-time says, so the game meets the conditions of the recording.
        controller = host.replay_header.controller;
        start = host.replay_header.start_time;
    } else if (!options.input_file.empty()) {
        InputScript script;
        if (!load_input_script(options.input_file, script, error)) return false;
        host.scripted = std::move(script.events);
        // A script can add a controller but not take away one that is connected.
        controller = controller || script.controller;
    }
    int64_t start_seconds;
    if (start.empty()) {
        time_t now = time(nullptr);
        struct tm local {};
        localtime_r(&now, &local);
        // tm_gmtoff is the number of seconds east of UTC. At 12:00 UTC with an offset of 7200 the
        // sum reads as 14:00 through gmtime_r, the form clock_reset expects.
        start_seconds = static_cast<int64_t>(now) + local.tm_gmtoff;
        char text[32];
        struct tm as_local {};
        time_t shown = static_cast<time_t>(start_seconds);
        gmtime_r(&shown, &as_local);
        // Written in the format parse_start_time accepts, so a replay of this run can start at the
        // same second.
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &as_local);
        start = text;
    } else if (!parse_start_time(start, start_seconds)) {
        error = (host.replaying ? options.replay_file + ": bad start time " : "bad start time ") +
                start;
        return false;
    }
    if (!options.trace_file.empty()) {
        host.trace = std::fopen(options.trace_file.c_str(), "w");
        if (!host.trace) {
            error = options.trace_file + ": cannot be written";
            return false;
        }
    }
    clock_reset(start_seconds);
    graphics_memory_reset();
    text_memory_reset();
    keyboard_reset();
    beeper_reset();
    audio_reset();
    sound_board_reset(controller);
    host.controller_at_start = controller;
    // Filled in whether or not a recording follows, since host_begin_recording takes its header
    // from here.
    host.replay_header.start_time = start;
    host.replay_header.controller = controller;
    if (!options.wav_file.empty() && !wav_capture_open(options.wav_file)) {
        error = options.wav_file + ": cannot be written";
        return false;
    }
    return true;
}

bool host_begin_recording(const std::vector<std::string>& game_args, std::string& error) {
    ReplayHeader h = host.replay_header;
    h.game_args = game_args;
    if (!replay_record_open(host.options.record_file, h, error)) return false;
    // Set only once the file is open, since host_vsync and host_finish write to the recording
    // whenever this is true.
    host.recording = true;
    return true;
}

// The empty hooks are tested before use throughout; without real_now_ns, host_start also marks the
// run as not live.
HostBackend headless_backend() {
    HostBackend b{};
    b.name = "headless";
    return b;
}

void host_trace_note(const std::string& line) {
    if (host.trace) std::fprintf(host.trace, "%s\n", line.c_str());
}

// Gathers the frame's events, records them, applies them, then traces and shows the result. Each
// event is stamped with the current frame, so a recording holds the frame at which it took effect.
void host_vsync() {
    uint64_t frame = machine_clock.vsync_count;
    // A replay ends where its recording stopped; a run that ended by itself before
    // then ends the same way here, so this only stops a game still going.
    if (host.replaying && host.replay_header.end_frame && frame > host.replay_header.end_frame)
        host_exit(0);
    frame_events.clear();
    // Needs the events sorted by frame, as the scan stops at the first later one. The clock counts
    // a sync before its hook runs, so the first frame is 1 and an event marked 0 arrives there,
    // restamped as 1.
    while (host.scripted_next < host.scripted.size() &&
           host.scripted[host.scripted_next].frame <= frame) {
        InputEvent e = host.scripted[host.scripted_next++];
        e.frame = frame;
        frame_events.push_back(e);
    }
    if (host.backend.poll_input) {
        if (!host.replaying) {
            host.backend.poll_input(frame_events, frame);
        } else {
            // A replay brings all of its input; the window still answers, and
            // closing it ends the run.
            std::vector<InputEvent> live;
            host.backend.poll_input(live, frame);
            for (const auto& e : live)
                if (e.kind == InputKind::quit) frame_events.push_back(e);
        }
    }
    // Done before a quit is acted on, so the recording contains the quit as well.
    if (host.recording) replay_record_frame(frame_events);
    keyboard_frame();
    // A quit is only noted in the loop; the frame's other events, its trace line, picture and
    // sound are still completed before the run ends.
    bool quit = false;
    for (const auto& e : frame_events) {
        switch (e.kind) {
        case InputKind::key_down: keyboard_key_down(e.scan, e.chr); break;
        case InputKind::key_up: keyboard_key_up(e.scan); break;
        case InputKind::chr: keyboard_push(e.scan, e.chr); break;
        // The event carries the state of all lines at once, so it replaces the old value instead
        // of being merged into it.
        case InputKind::joystick: sound_board.lines = e.lines & joy_all_lines; break;
        case InputKind::quit: quit = true; break;
        }
    }
    write_trace(frame);
    if (host.backend.present) host.backend.present();
    if (!host.options.wav_file.empty()) wav_capture_pump(machine_clock.now_ns);
    if (quit) host_exit(0);
    // Tested after the frame's work: with a limit of 100, frame 100 is still traced and shown.
    if (host.options.max_frames && frame >= host.options.max_frames) {
        // The replay ends here too, as if the window had been closed.
        if (host.recording) replay_record_frame({{frame, InputKind::quit, 0, 0, 0}});
        std::fprintf(stderr, "zelb: stopped after %llu frames\n",
                     static_cast<unsigned long long>(frame));
        host_exit(0);
    }
}

// rgb must have room for 640x400 pixels. Graphics go first because they overwrite every pixel, and
// the text is then laid over them.
void host_compose_frame(uint32_t* rgb) {
    gfx_render_shown_page(rgb);
    text_layer_compose(rgb, machine_clock.vsync_count);
}

// Composes the picture afresh from machine memory, so it works without a window.
bool host_write_screenshot(const std::string& path) {
    std::vector<uint32_t> rgb(screen_width * screen_height);
    host_compose_frame(rgb.data());
    return write_png_rgb(path, rgb.data(), screen_width, screen_height);
}

// The flag is set before the work, so a second call does nothing. A file that cannot be written is
// reported, and the remaining steps still run.
void host_finish() {
    if (host.finished) return;
    host.finished = true;
    // The current frame is passed as the recording's end; on replay, host_vsync stops a game that
    // goes beyond its end_frame.
    if (host.recording) replay_record_close(machine_clock.vsync_count);
    host.recording = false;
    if (!host.options.screenshot_file.empty() &&
        !host_write_screenshot(host.options.screenshot_file))
        std::fprintf(stderr, "zelb: %s: cannot be written\n", host.options.screenshot_file.c_str());
    if (!host.options.wav_file.empty()) {
        // Takes in the sound made since the last sync, which would otherwise be missing from the
        // end of the file.
        wav_capture_pump(machine_clock.now_ns);
        if (!wav_capture_close())
            std::fprintf(stderr, "zelb: %s: cannot be written\n", host.options.wav_file.c_str());
    }
    if (host.trace) std::fclose(host.trace);
    host.trace = nullptr;
    if (host.backend.shutdown) host.backend.shutdown();
}

void host_exit(int code) {
    std::fflush(stdout);
    end_run(code);
}
