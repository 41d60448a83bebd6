// The trace of --trace: one line a vertical sync with the game's frame counter, the key
// table, the joystick lines and the key buffer, and the lines the game notes itself.
#include "trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hardware/keyboard.h"
#include "hardware/sound_board.h"
#include "host/files/output_file.h"

namespace {
FILE* trace = nullptr;
std::string trace_path;
uint16_t (*trace_counter)() = nullptr;
} // namespace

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

void trace_note(const std::string& line) {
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
