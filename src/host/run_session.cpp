// The run session: what a run is doing (its options, backend, replay or recording),
// and the end of a run with its screenshot, recording, audio and trace files.
#include "run_session.h"

#include <cstdio>

#include "hardware/clock.h"
#include "host/files/output_file.h"
#include "host/output/audio_out.h"
#include "host/output/screenshot.h"
#include "run_end.h"
#include "trace.h"

// Holds the state of the one run and brings it to its end in two steps. run_end_now takes the
// picture of that moment and throws; run_end_finish, called afterwards, closes the recording,
// screenshot, sound and trace, then shuts the backend down. Flags in run_session keep the
// screenshot and the finish from happening twice, and outputs_whole gathers their failures into
// the result.
RunSession run_session;

namespace {
const char* program_name = "zelb";
bool outputs_whole = true;

void output_failed(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: cannot be written: %s\n", program_name, path.c_str(),
                 reason.c_str());
    outputs_whole = false;
}
} // namespace

void run_session_reset(const HostOptions& options, const HostBackend& backend) {
    run_session = RunSession{};
    run_session.options = options;
    run_session.backend = backend;
    outputs_whole = true;
}

bool host_begin_recording(const std::vector<std::string>& game_args, std::string& error) {
    // The game's options go into a copy, so the session's own header stays as it was. recording
    // turns true only once the file is open, which keeps run_end_finish from closing a recording
    // that never began.
    ReplayHeader h = run_session.replay_header;
    h.game_args = game_args;
    if (!replay_record_open(run_session.options.record_file, h, error)) return false;
    run_session.recording = true;
    return true;
}

void write_run_screenshot() {
    RunSession& s = run_session;
    if (s.screenshot_done || s.options.screenshot_file.empty()) return;
    // Set before the write, so a failed screenshot is told once and not tried again at the finish.
    s.screenshot_done = true;
    std::string reason;
    if (!host_write_screenshot(s.options.screenshot_file, reason))
        output_failed(s.options.screenshot_file, reason);
}

void host_program_name_set(const char* name) {
    program_name = name;
}

bool run_end_finish() {
    RunSession& s = run_session;
    if (s.finished) return outputs_whole;
    s.finished = true;
    std::string reason;
    if (s.recording && !replay_record_close(machine_clock.vsync_count, reason))
        output_failed(s.options.record_file, reason);
    s.recording = false;
    write_run_screenshot();
    if (!s.options.wav_file.empty()) {
        wav_capture_pump(machine_clock.now_ns);
        if (!wav_capture_close(reason)) output_failed(s.options.wav_file, reason);
        // A sound longer than a WAV header counts was said at once; the file is cut.
        if (wav_capture_was_full()) outputs_whole = false;
    }
    // With no trace open this gives true, so it needs no test of its own.
    if (!trace_finish(reason)) output_failed(s.options.trace_file, reason);
    if (s.backend.shutdown) s.backend.shutdown();
    return outputs_whole;
}

void run_end_now(int code) {
    RunSession& s = run_session;
    std::fflush(stdout);
    if (!s.ending) {
        s.ending = true;
        write_run_screenshot();
    }
    run_end_throw(code);
}
