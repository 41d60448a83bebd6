// The beeper's change log, shared with the audio side under a lock: the game
// stamps each change with machine time, the renderer takes them in order.
#include "beeper.h"

#include <mutex>
#include <vector>

#include "clock.h"

BeeperState beeper;

namespace {
std::mutex log_mutex;
std::vector<BeeperEvent> log_events;
size_t log_taken = 0;
BeeperState taken_state{beeper_resting_divisor, 0};

void log_change() {
    std::lock_guard<std::mutex> lock(log_mutex);
    if (log_taken > 4096 && log_taken * 2 > log_events.size()) {
        log_events.erase(log_events.begin(), log_events.begin() + log_taken);
        log_taken = 0;
    }
    log_events.push_back({clock_now_ns(), beeper.divisor, beeper.gate});
}
} // namespace

void beeper_reset() {
    std::lock_guard<std::mutex> lock(log_mutex);
    beeper = {beeper_resting_divisor, 0};
    log_events.clear();
    log_taken = 0;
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
    while (n < max && log_taken < log_events.size() && log_events[log_taken].time_ns < up_to_ns) {
        out[n] = log_events[log_taken++];
        taken_state = {out[n].divisor, out[n].gate};
        n++;
    }
    return n;
}

BeeperState beeper_taken_state() {
    std::lock_guard<std::mutex> lock(log_mutex);
    return taken_state;
}
