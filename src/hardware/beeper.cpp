// The beeper's change log, shared with the audio side under a lock: the game
// stamps each change with machine time, the renderer takes them in order from a
// ring of fixed size, so that a log nobody reads never grows.
#include "beeper.h"

#include <mutex>

#include "clock.h"

BeeperState beeper;

namespace {
std::mutex log_mutex;
// A ring of the changes not taken yet, oldest at log_head; filled once at start-up.
BeeperEvent log_ring[beeper_log_capacity];
size_t log_head = 0;
size_t log_count = 0;
BeeperState taken_state{beeper_resting_divisor, 0};

void log_change() {
    std::lock_guard<std::mutex> lock(log_mutex);
    if (log_count == beeper_log_capacity) { // nobody took it in time: it counts as heard
        const BeeperEvent& oldest = log_ring[log_head];
        taken_state = {oldest.divisor, oldest.gate};
        log_head = (log_head + 1) % beeper_log_capacity;
        log_count--;
    }
    log_ring[(log_head + log_count) % beeper_log_capacity] = {clock_now_ns(), beeper.divisor,
                                                              beeper.gate};
    log_count++;
}
} // namespace

void beeper_reset() {
    std::lock_guard<std::mutex> lock(log_mutex);
    beeper = {beeper_resting_divisor, 0};
    log_head = 0;
    log_count = 0;
    taken_state = beeper;
}

void beeper_set_divisor(uint32_t divisor) {
    if (divisor == 0) divisor = 65536; // a count of 0 is the longest period
    if (beeper.divisor == divisor) return;
    beeper.divisor = divisor;
    log_change();
}

void beeper_set_gate(bool on) {
    uint8_t g = on ? 1 : 0;
    if (beeper.gate == g) return;
    beeper.gate = g;
    log_change();
}

size_t beeper_take_events(BeeperEvent* out, size_t max, uint64_t up_to_ns) {
    std::lock_guard<std::mutex> lock(log_mutex);
    size_t n = 0;
    while (n < max && log_count > 0 && log_ring[log_head].time_ns < up_to_ns) {
        out[n] = log_ring[log_head];
        taken_state = {out[n].divisor, out[n].gate};
        log_head = (log_head + 1) % beeper_log_capacity;
        log_count--;
        n++;
    }
    return n;
}

BeeperState beeper_taken_state() {
    std::lock_guard<std::mutex> lock(log_mutex);
    return taken_state;
}
