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

void clock_poll_touch(uint16_t slot) {
    auto& c = machine_clock;
    if (c.poll_touched_count == std::size(c.poll_touched)) { // many sources: start again
        std::fill(std::begin(c.poll_counts), std::end(c.poll_counts), 0);
        c.poll_touched_count = 0;
    }
    c.poll_touched[c.poll_touched_count++] = slot;
}

void clock_poll_run_until(uint64_t t) {
    run_until(t);
}

void clock_poll(Poll source, uint32_t arg) {
    auto& c = machine_clock;
    if (c.in_interrupt) return;
    const uint16_t slot = poll_slot(source, arg);
    uint8_t& count = c.poll_counts[slot];
    if (count >= 2) {
        clock_wait_next_event();
        return;
    }
    if (count == 0) clock_poll_touch(slot);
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
    machine_clock.timer_quiet = TimerQuiet{};
    machine_clock.timer_quiet_for = nullptr;
    schedule_timer();
}

void sound_timer_quiet(InterruptHandler handler, const TimerQuiet& quiet) {
    machine_clock.timer_quiet = quiet;
    machine_clock.timer_quiet_for = handler;
}

uint32_t clock_pass_quiet_ticks(uint64_t span_ns) {
    auto& c = machine_clock;
    // Only where machine time is virtual: the window's pacing sleeps before each tick.
    if (hooks.sleep_until_ns || c.in_interrupt || !c.timer_handler ||
        c.timer_handler != c.timer_quiet_for || !c.timer_quiet.quiet_ticks)
        return 0;
    // The first tick must be the next change, and each tick's round of reads must end
    // before the sync or the retrace bit's fall.
    uint64_t limit = c.next_vsync_ns;
    if (c.vsync_count != 0 && c.retrace_end_ns > c.now_ns && c.retrace_end_ns < limit)
        limit = c.retrace_end_ns;
    const uint64_t first = c.next_timer_ns;
    if (first + span_ns >= limit) return 0;
    uint32_t divisor = 0;
    const uint32_t quiet = c.timer_quiet.quiet_ticks(divisor);
    if (quiet == 0 || divisor == 0) return 0;
    if (divisor != c.quiet_divisor) { // the period of the divisor, kept while it holds
        c.quiet_divisor = divisor;
        c.quiet_period_ns = timer_time_ns(0, divisor);
    }
    const uint64_t period = c.quiet_period_ns;
    if (period <= span_ns) return 0;
    // Ticks first + j * period for j = 0, 1, ... while their rounds end before limit.
    const uint64_t fit = (limit - 1 - span_ns - first) / period + 1;
    const uint32_t ticks = static_cast<uint32_t>(fit < quiet ? fit : quiet);
    const uint64_t last = first + (ticks - 1) * period;
    c.timer_quiet.count_ticks(ticks);
    // As the last tick's reload leaves the timer, and its wait the reads.
    c.now_ns = last;
    c.timer_divisor = divisor;
    c.timer_phase = 0;
    c.timer_base_ns = last;
    schedule_timer();
    clear_polls();
    c.activity += ticks;
    return ticks;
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
