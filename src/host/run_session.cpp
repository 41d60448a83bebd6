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

RunSession run_session;

void run_session_reset(const HostOptions& options, const HostBackend& backend) {
    run_session = RunSession{};
    run_session.options = options;
    run_session.backend = backend;
}

bool host_begin_recording(const std::vector<std::string>& game_args, std::string& error) {
    ReplayHeader h = run_session.replay_header;
    h.game_args = game_args;
    if (!replay_record_open(run_session.options.record_file, h, error)) return false;
    run_session.recording = true;
    return true;
}

void write_run_screenshot() {
    RunSession& s = run_session;
    if (s.screenshot_done || s.options.screenshot_file.empty()) return;
    s.screenshot_done = true;
    std::string reason;
    if (!host_write_screenshot(s.options.screenshot_file, reason))
        std::fprintf(stderr, "zelb: %s: cannot be written: %s\n", s.options.screenshot_file.c_str(),
                     reason.c_str());
}

void run_end_finish() {
    RunSession& s = run_session;
    if (s.finished) return;
    s.finished = true;
    std::string reason;
    if (s.recording && !replay_record_close(machine_clock.vsync_count, reason))
        std::fprintf(stderr, "zelb: %s: cannot be written: %s\n", s.options.record_file.c_str(),
                     reason.c_str());
    s.recording = false;
    write_run_screenshot();
    if (!s.options.wav_file.empty()) {
        wav_capture_pump(machine_clock.now_ns);
        if (!wav_capture_close(reason))
            std::fprintf(stderr, "zelb: %s: cannot be written: %s\n", s.options.wav_file.c_str(),
                         reason.c_str());
    }
    if (!trace_finish(reason))
        std::fprintf(stderr, "zelb: %s: cannot be written: %s\n", s.options.trace_file.c_str(),
                     reason.c_str());
    if (s.backend.shutdown) s.backend.shutdown();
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
