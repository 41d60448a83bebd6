// Machine time and the two interrupt sources. Time is virtual: reads cost a little
// and a spinning read jumps to the next interrupt; in the window no interrupt comes
// before its real time, so a spinning read sleeps. Machine time never takes the
// host's own slowness in, so a run in the window replays exactly headless.
#include "clock.h"

#include <algorithm>
#include <ctime>
#include <iterator>

MachineClock machine_clock;

namespace {

ClockHooks hooks;

// Machine time a polled read costs.
constexpr uint64_t poll_cost_ns = 250;

void clear_polls() {
    auto& c = machine_clock;
    for (int i = 0; i < c.poll_touched_count; i++) c.poll_counts[c.poll_touched[i]] = 0;
    c.poll_touched_count = 0;
}

uint64_t timer_time_ns(uint64_t base_ns, uint64_t clocks) {
    // The timer is loaded again at every tick, so its count stays small and the product
    // fits 64 bits; the wide form is the same number, for a count that ran long.
    if (clocks < (uint64_t{1} << 34)) return base_ns + clocks * 1000000000u / pit_clock_hz;
    return base_ns + static_cast<uint64_t>(static_cast<unsigned __int128>(clocks) * 1000000000u /
                                           pit_clock_hz);
}

void schedule_timer() {
    auto& c = machine_clock;
    c.next_timer_ns = c.timer_divisor
                          ? timer_time_ns(c.timer_base_ns, c.timer_phase + c.timer_divisor)
                          : UINT64_MAX;
}

uint64_t next_event_ns() {
    auto& c = machine_clock;
    return c.next_vsync_ns < c.next_timer_ns ? c.next_vsync_ns : c.next_timer_ns;
}

// In the window a sound-timer tick may come up to this much before its real time:
// its beeper changes carry their machine time and the audio side plays them a fixed
// latency (at least 20 ms) behind the real clock, so nothing is heard early, and the
// game sees the real clock only through the vertical sync, which still waits for its
// real time. This spares a wake-up for every one of the thousand ticks a second.
constexpr uint64_t timer_lead_ns = 10000000;

// The real time at which the window may deliver an event due at machine time e.
uint64_t real_time_for(uint64_t e) {
    const auto& c = machine_clock;
    if (e == c.next_timer_ns && e < c.next_vsync_ns && e > timer_lead_ns) return e - timer_lead_ns;
    return e;
}

// Deliver every interrupt due at or before t, in time order, then stand at t.
void run_until(uint64_t t) {
    auto& c = machine_clock;
    if (c.in_interrupt) { // an interrupt handler never sees time pass inside itself
        if (t > c.now_ns) c.now_ns = t;
        return;
    }
    for (;;) {
        uint64_t e = next_event_ns();
        if (e > t) break;
        // In the window no interrupt comes before its real time, even while the game
        // keeps busy (writes between its reads) and so never spins.
        if (hooks.sleep_until_ns) hooks.sleep_until_ns(real_time_for(e), e);
        c.now_ns = e;
        c.in_interrupt = true;
        if (e == c.next_timer_ns) {
            c.timer_phase += c.timer_divisor;
            schedule_timer();
            if (c.timer_handler) c.timer_handler();
        } else {
            c.vsync_count++;
            c.retrace_end_ns = c.next_vsync_ns + retrace_ns;
            c.next_vsync_ns = vsync_time_ns(c.vsync_count + 1);
            if (hooks.on_vsync) hooks.on_vsync();
            if (c.vsync_handler) c.vsync_handler();
        }
        c.in_interrupt = false;
        clear_polls();
        c.activity++;
    }
    if (t > c.now_ns) c.now_ns = t;
}

// The retrace bit also changes without an interrupt: at the end of the blank.
uint64_t next_change_ns() {
    auto& c = machine_clock;
    uint64_t e = next_event_ns();
    if (c.vsync_count > 0) {
        uint64_t end = c.retrace_end_ns;
        if (end > c.now_ns && end < e) e = end;
    }
    return e;
}

void wait_until(uint64_t t) {
    if (hooks.sleep_until_ns) hooks.sleep_until_ns(real_time_for(t), t);
    run_until(t);
}

} // namespace

uint64_t vsync_time_ns(uint64_t k) {
    return static_cast<uint64_t>(static_cast<unsigned __int128>(k) * 100000000000u /
                                 vsync_rate_centihz);
}

void clock_reset(int64_t start_time_of_day, const ClockHooks& with) {
    hooks = with;
    machine_clock = MachineClock{};
    machine_clock.next_vsync_ns = vsync_time_ns(1);
    machine_clock.next_timer_ns = UINT64_MAX;
    machine_clock.start_time_of_day = start_time_of_day;
}

uint64_t clock_now_ns() {
    return machine_clock.now_ns;
}

void clock_note_activity() {
    clear_polls();
    machine_clock.activity++;
}

void clock_poll(Poll source, uint32_t arg) {
    auto& c = machine_clock;
    if (c.in_interrupt) return;
    uint16_t slot =
        static_cast<uint16_t>(static_cast<uint32_t>(source) * 160 + (arg < 160 ? arg : 159));
    uint8_t& count = c.poll_counts[slot];
    if (count >= 2) {
        clock_wait_next_event();
        return;
    }
    if (count == 0) {
        if (c.poll_touched_count == std::size(c.poll_touched)) { // many sources: start again
            std::fill(std::begin(c.poll_counts), std::end(c.poll_counts), 0);
            c.poll_touched_count = 0;
        }
        c.poll_touched[c.poll_touched_count++] = slot;
    }
    count++;
    // Most reads find no interrupt due before their cost has passed.
    const uint64_t t = c.now_ns + poll_cost_ns;
    if (t < next_event_ns()) {
        c.now_ns = t;
        return;
    }
    run_until(t);
}

void clock_wait_next_event() {
    auto& c = machine_clock;
    if (c.in_interrupt) return;
    uint64_t t = next_change_ns();
    wait_until(t);
    clear_polls();
}

void clock_advance(uint64_t ns) {
    wait_until(machine_clock.now_ns + ns);
}

bool display_in_retrace() {
    auto& c = machine_clock;
    if (c.vsync_count == 0) return false;
    return c.now_ns < c.retrace_end_ns;
}

void sound_timer_set(uint32_t divisor, InterruptHandler handler) {
    auto& c = machine_clock;
    c.timer_handler = handler;
    c.timer_divisor = divisor;
    c.timer_phase = 0;
    c.timer_base_ns = c.now_ns;
    schedule_timer();
}

void sound_timer_stop() {
    machine_clock.timer_divisor = 0;
    machine_clock.timer_handler = nullptr;
    schedule_timer();
}

int64_t time_of_day_seconds() {
    clock_poll(Poll::other, 1); // a loop may wait for the second to change
    return machine_clock.start_time_of_day +
           static_cast<int64_t>(machine_clock.now_ns / 1000000000u);
}

TimeOfDay time_of_day() {
    time_t t = static_cast<time_t>(time_of_day_seconds());
    struct tm tm {};
    gmtime_r(&t, &tm); // the start time is already local time
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}
