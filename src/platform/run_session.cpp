// The run session: the choice of input (live, script or replay), the start time,
// the power-on of the platform's components, the recording and trace, and the end
// of a run with its screenshot and audio files.
#include "run_session.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "audio_out.h"
#include "beeper.h"
#include "clock.h"
#include "frame_pump.h"
#include "graphics_memory.h"
#include "keyboard.h"
#include "output_file.h"
#include "program_dir.h"
#include "run_end.h"
#include "screenshot.h"
#include "sound_board.h"
#include "text_memory.h"

// Sets a run up, traces it and closes it down, with run_session holding the state the steps share.
// host_start settles the input, the controller and the start time, checks the output files, and
// then resets the machine's components. It leaves the start time and controller in replay_header,
// which host_begin_recording copies, so recording can begin only after it. host_exit takes the
// screenshot and throws; host_finish closes the recording, audio and trace and shuts the backend
// down.
RunSession run_session;

namespace {
FILE* trace = nullptr;
// While this is null, trace lines show ticks=0.
uint16_t (*trace_counter)() = nullptr;
} // namespace

bool host_start(const HostOptions& options, const HostBackend& backend,
                const std::string& program_path, std::string& error) {
    RunSession& s = run_session;
    s.options = options;
    s.backend = backend;
    s.replaying = false;
    s.recording = false;
    s.finished = false;
    s.ending = false;
    s.screenshot_done = false;
    s.script_end_frame = 0;
    s.replay_header = ReplayHeader{};
    if (trace) std::fclose(trace); // a run before this one never finished
    trace = nullptr;
    program_dir_set(program_path);

    bool controller = backend.controller_connected && backend.controller_connected();
    std::string start = options.start_time;
    std::vector<InputEvent> scripted;
    // A replay file wins over an input script when both are given. Its own controller flag and
    // start time replace the host's and the option's, so that the run meets the conditions it was
    // recorded under.
    if (!options.replay_file.empty()) {
        if (!load_replay(options.replay_file, s.replay_header, scripted, error)) return false;
        s.replaying = true;
        controller = s.replay_header.controller;
        start = s.replay_header.start_time;
    } else if (!options.input_file.empty()) {
        InputScript script;
        if (!load_input_script(options.input_file, script, error)) return false;
        scripted = std::move(script.events);
        s.script_end_frame = script.end_frame;
        // A script can add a controller but not take away one that is connected.
        controller = controller || script.controller;
    }
    // With live input the list is empty; it is still handed over, in place of what an earlier run
    // set.
    pump_set_input(std::move(scripted));
    int64_t start_seconds;
    // Both forms of the time are needed: the seconds set the clock, the text goes into
    // replay_header for a recording.
    if (start.empty()) {
        local_time_now(start_seconds, start);
    } else if (!parse_start_time(start, start_seconds)) {
        error =
            (s.replaying ? options.replay_file + ": bad start time " : "bad start time ") + start;
        return false;
    }
    std::string reason;
    if (!options.screenshot_file.empty() &&
        !output_file_writable(options.screenshot_file, reason)) {
        error = options.screenshot_file + ": cannot be written: " + reason;
        return false;
    }
    if (!options.trace_file.empty()) {
        trace = std::fopen(options.trace_file.c_str(), "w");
        if (!trace) {
            error = options.trace_file + ": cannot be written: " + std::strerror(errno);
            return false;
        }
    }
    ClockHooks hooks;
    hooks.on_vsync = host_vsync;
    if (backend.real_now_ns) { // the window: real time paces machine time
        hooks.real_now_ns = backend.real_now_ns;
        hooks.sleep_until_ns = backend.sleep_until_ns;
    }
    // All that can fail on the input, the start time, the screenshot or the trace has returned by
    // now, so those failures leave the machine as it was.
    clock_reset(start_seconds, hooks);
    graphics_memory_reset();
    text_memory_reset();
    keyboard_reset();
    beeper_reset();
    audio_reset();
    sound_board_reset(controller);
    s.replay_header.start_time = start;
    s.replay_header.controller = controller;
    // Opened at the reset because the capture counts its frames from machine time 0.
    if (!options.wav_file.empty() && !wav_capture_open(options.wav_file, &reason)) {
        error = options.wav_file + ": cannot be written: " + reason;
        return false;
    }
    return true;
}

bool host_begin_recording(const std::vector<std::string>& game_args, std::string& error) {
    ReplayHeader h = run_session.replay_header;
    h.game_args = game_args;
    if (!replay_record_open(run_session.options.record_file, h, error)) return false;
    // Set only once the file is open, since host_finish closes the recording on the strength of
    // this flag.
    run_session.recording = true;
    return true;
}

void trace_counter_set(uint16_t (*counter)()) {
    trace_counter = counter;
}

void host_trace_note(const std::string& line) {
    if (trace) std::fprintf(trace, "%s\n", line.c_str());
}

// One line a frame: its number, the tick counter, the key table in hex, the joystick lines, then
// the waiting keys as scan:chr pairs.
void trace_frame(uint64_t frame) {
    if (!trace) return;
    std::fprintf(trace, "%llu ticks=%u keys=", static_cast<unsigned long long>(frame),
                 trace_counter ? trace_counter() : 0u);
    for (uint8_t b : keyboard.key_table) std::fprintf(trace, "%02X", b);
    std::fprintf(trace, " joy=%02X buf=", sound_board.lines);
    for (int i = 0; i < keyboard.count; i++) {
        // The buffer is a ring: with head at its last slot and count 2, the last slot is printed
        // and then slot 0.
        const auto& e = keyboard.buffer[(keyboard.head + i) % key_buffer_size];
        std::fprintf(trace, "%s%02X:%02X", i ? "," : "", e.scan, e.chr);
    }
    std::fputc('\n', trace);
}

void write_run_screenshot() {
    RunSession& s = run_session;
    if (s.screenshot_done || s.options.screenshot_file.empty()) return;
    // Marked before the attempt, so a failed write is reported once and not tried again.
    s.screenshot_done = true;
    std::string reason;
    if (!host_write_screenshot(s.options.screenshot_file, &reason))
        std::fprintf(stderr, "zelb: %s: cannot be written: %s\n", s.options.screenshot_file.c_str(),
                     reason.c_str());
}

// Later calls do nothing. The order matters: the screenshot and the last audio are taken from the
// machine before the backend is shut down.
void host_finish() {
    RunSession& s = run_session;
    if (s.finished) return;
    s.finished = true;
    if (s.recording) replay_record_close(machine_clock.vsync_count);
    s.recording = false;
    write_run_screenshot();
    if (!s.options.wav_file.empty()) {
        // Renders the sound between the last pump and the present machine time, which the file
        // would otherwise lack.
        wav_capture_pump(machine_clock.now_ns);
        std::string reason;
        if (!wav_capture_close(&reason))
            std::fprintf(stderr, "zelb: %s: cannot be written: %s\n", s.options.wav_file.c_str(),
                         reason.c_str());
    }
    if (trace) std::fclose(trace);
    trace = nullptr;
    if (s.backend.shutdown) s.backend.shutdown();
}

// Does not return: end_run throws. The screenshot is taken first, so it shows the picture as it
// stood when the exit was asked for, and the call in host_finish then finds it done.
void host_exit(int code) {
    RunSession& s = run_session;
    std::fflush(stdout);
    if (!s.ending) {
        s.ending = true;
        write_run_screenshot();
    }
    end_run(code);
}
