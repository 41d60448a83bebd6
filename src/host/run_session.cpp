// The run session: what a run is doing (its options, backend, replay or recording),
// the trace, and the end of a run with its screenshot and audio files.
#include "run_session.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hardware/clock.h"
#include "hardware/keyboard.h"
#include "hardware/sound_board.h"
#include "host/files/output_file.h"
#include "host/output/audio_out.h"
#include "host/output/screenshot.h"
#include "run_end.h"

RunSession run_session;

namespace {
FILE* trace = nullptr;
std::string trace_path;
const char* program_name = "zelb";
bool outputs_whole = true;

void output_failed(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: cannot be written: %s\n", program_name, path.c_str(),
                 reason.c_str());
    outputs_whole = false;
}
uint16_t (*trace_counter)() = nullptr;
} // namespace

bool host_begin_recording(const std::vector<std::string>& game_args, std::string& error) {
    ReplayHeader h = run_session.replay_header;
    h.game_args = game_args;
    if (!replay_record_open(run_session.options.record_file, h, error)) return false;
    run_session.recording = true;
    return true;
}

void trace_close() {
    std::string reason;
    trace_finish(reason);
}

bool trace_finish(std::string& reason) {
    if (!trace) return true;
    bool ok = output_file_close(trace, trace_path, reason);
    trace = nullptr;
    return ok;
}

bool trace_open(const std::string& path, std::string& error) {
    trace_close(); // a run before this one never finished
    if (path.empty()) return true;
    trace = std::fopen(path.c_str(), "we");
    trace_path = path;
    if (!trace) {
        error = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    return true;
}

void trace_flush() {
    if (trace) std::fflush(trace);
}

void trace_counter_set(uint16_t (*counter)()) {
    trace_counter = counter;
}

void host_trace_note(const std::string& line) {
    if (trace) std::fprintf(trace, "%s\n", line.c_str());
}

void trace_frame(uint64_t frame) {
    if (!trace) return;
    std::fprintf(trace, "%llu ticks=%u keys=", static_cast<unsigned long long>(frame),
                 trace_counter ? trace_counter() : 0u);
    for (uint8_t b : keyboard.key_table) std::fprintf(trace, "%02X", b);
    std::fprintf(trace, " joy=%02X buf=", sound_board.lines);
    for (int i = 0; i < keyboard.count; i++) {
        const auto& e = keyboard.buffer[(keyboard.head + i) % key_buffer_size];
        std::fprintf(trace, "%s%02X:%02X", i ? "," : "", e.scan, e.chr);
    }
    std::fputc('\n', trace);
}

void write_run_screenshot() {
    RunSession& s = run_session;
    if (s.screenshot_done || s.options.screenshot_file.empty()) return;
    s.screenshot_done = true;
    std::string reason;
    if (!host_write_screenshot(s.options.screenshot_file, reason))
        output_failed(s.options.screenshot_file, reason);
}

void host_program_name_set(const char* name) {
    program_name = name;
}

void host_outputs_reset() {
    outputs_whole = true;
}

bool host_finish() {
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
    if (!trace_finish(reason)) output_failed(s.options.trace_file, reason);
    if (s.backend.shutdown) s.backend.shutdown();
    return outputs_whole;
}

void host_exit(int code) {
    RunSession& s = run_session;
    std::fflush(stdout);
    if (!s.ending) {
        s.ending = true;
        write_run_screenshot();
    }
    end_run(code);
}
