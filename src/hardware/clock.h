// The machine clock: machine time, the vertical sync, the sound timer and the
// time of day. Interrupts are delivered on the game's own thread, in time order.
#pragma once
#include <cstdint>

// One vertical sync every 1/56.42 s (the 640x400 display: 24.83 kHz lines, 440 lines).
constexpr uint64_t vsync_rate_centihz = 5642;
// The vertical-retrace status bit stays set this long after each sync (40 blank lines).
constexpr uint64_t retrace_ns = 1611000;
// Input clock of the interval timer on our (2.4576 MHz family) host.
constexpr uint32_t pit_clock_hz = 2457600;

// The two input-clock families of the interval timer that the sound code knows
// (0: 2.4576 MHz, our host; 1: 1.9968 MHz), with the divisors it takes from each.
struct TimerFamily {
    uint16_t sound_timer_base; // sound-timer divisor at tempo 120
    uint16_t beeper_resting;   // the beeper's divisor at rest, about 2 kHz
    uint32_t tone_base;        // a tone's divisor is this over its frequency in Hz
};
constexpr TimerFamily timer_families[2] = {{2458, 1229, 2458000u}, {1996, 998, 1997000u}};

using InterruptHandler = void (*)();

// What the sound timer's handler can say of the ticks to come: how many of them only
// count (each reloads the timer with the one divisor given and changes nothing else a
// waiting loop reads), and how to count that many at once. A waiting loop in the
// headless machine then passes over them without running the handler for each.
struct TimerQuiet {
    uint32_t (*quiet_ticks)(uint32_t& divisor) = nullptr;
    void (*count_ticks)(uint32_t ticks) = nullptr;
};

struct MachineClock {
    uint64_t now_ns = 0;         // machine time since power-on
    uint64_t vsync_count = 0;    // vertical syncs delivered so far
    uint64_t next_vsync_ns = 0;  // time of vertical sync number vsync_count + 1
    uint64_t retrace_end_ns = 0; // end of the last sync's retrace (0 before the first)
    uint32_t timer_divisor = 0;  // counter 0 reload; 0 = the sound timer is stopped
    uint64_t timer_phase = 0;    // counter-0 input clocks since the timer was (re)loaded
    uint64_t timer_base_ns = 0;  // machine time of that load
    uint64_t next_timer_ns = 0;
    InterruptHandler timer_handler = nullptr;
    TimerQuiet timer_quiet;                     // what the handler says of the ticks to come
    InterruptHandler timer_quiet_for = nullptr; // the handler timer_quiet speaks for
    uint32_t quiet_divisor = 0;                 // the divisor of quiet_period_ns
    uint64_t quiet_period_ns = 0;
    InterruptHandler vsync_handler = nullptr; // the game's frame hook, when installed
    bool in_interrupt = false;
    int64_t start_time_of_day = 0; // local time at power-on, seconds since 1970 (as local)
    // Spin detection: how often each polled source (and argument) was read since
    // anything last happened; a third read is a spin. Only the touched counts are
    // cleared again.
    uint8_t poll_counts[7 * 160] = {};
    uint16_t poll_touched[256] = {};
    uint16_t poll_touched_count = 0;
    uint64_t activity = 0;
};

extern MachineClock machine_clock;

// Polled sources; a source read twice with nothing happening in between is a spin.
enum class Poll : uint8_t {
    frame_ticks,
    retrace,
    key_buffer,
    key_table,
    sound_flags,
    joystick,
    other,
};

// What the clock needs from the host, handed over at its reset as a chip takes its
// callbacks: the host's work at each vertical sync (before the game's frame hook)
// and, in the window, the real clock that paces machine time. Left out: nothing
// at the syncs, and virtual time.
struct ClockHooks {
    void (*on_vsync)() = nullptr;
    // Until real time reaches earliest_ns, the machine time of the next event less the
    // lead it may take; due_ns is the event's own time, which lateness is measured by.
    void (*sleep_until_ns)(uint64_t earliest_ns, uint64_t due_ns) = nullptr;
};

void clock_reset(int64_t start_time_of_day, const ClockHooks& hooks = ClockHooks{});
uint64_t clock_now_ns();
// Time of vertical sync number k (k >= 1).
uint64_t vsync_time_ns(uint64_t k);

// Machine time a polled read costs.
constexpr uint64_t poll_cost_ns = 250;

// A read of state that a loop may wait on. Costs a little machine time; the third
// read of the same source with nothing in between waits for the next interrupt.
void clock_poll(Poll source, uint32_t arg = 0);

// One read of a waiting loop: its source and argument, as clock_poll takes them.
struct PollRead {
    Poll source;
    uint32_t arg = 0;
};
// A waiting loop in one call: the reads of the cycle are made in turn, over and over,
// each costing what clock_poll costs, until stop(i), asked after read i, says that
// read ended the loop; its index is returned. The same reads come at the same machine
// times as in a loop of clock_poll calls, the interrupts between them delivered here
// in one tight loop. stop looks only at state that nothing but an interrupt changes.
template <class Stop> int clock_spin(const PollRead* cycle, int n, Stop&& stop);
// Something the game did that a spinning loop could be waiting for (a write to the
// machine); ends the current spin detection.
void clock_note_activity();
// Let machine time pass until the next interrupt is due and deliver it.
void clock_wait_next_event();
// Let machine time pass by ns, delivering due interrupts.
void clock_advance(uint64_t ns);

// The vertical-retrace bit of the display status (bit 5 of port 0x60).
inline bool display_in_retrace() {
    const MachineClock& c = machine_clock;
    return c.vsync_count != 0 && c.now_ns < c.retrace_end_ns;
}

// Counter 0 of the interval timer, the sound timer. divisor 0 stops it.
void sound_timer_set(uint32_t divisor, InterruptHandler handler);
void sound_timer_stop();
// The handler's word on its quiet ticks (kept until the timer stops or takes another).
void sound_timer_quiet(InterruptHandler handler, const TimerQuiet& quiet);

struct TimeOfDay {
    int year, month, day, hour, minute, second;
};
// Local date and time of now: the start time of day plus machine time.
TimeOfDay time_of_day();
// Seconds since local midnight 1970-01-01 of now (for seeding).
int64_t time_of_day_seconds();

// What clock_spin needs of the clock's inside.
inline uint16_t poll_slot(Poll source, uint32_t arg) {
    return static_cast<uint16_t>(static_cast<uint32_t>(source) * 160 + (arg < 160 ? arg : 159));
}
// The first read of a slot since the counts were last cleared: noted for the clearing.
void clock_poll_touch(uint16_t slot);
// Machine time passes to t, the interrupts due by then delivered.
void clock_poll_run_until(uint64_t t);
// At the end of a waiting loop's regular round (its reads all made or counted), with
// the next change a quiet tick: passes over as many quiet ticks as come before anything
// else could, each followed by a round of reads of span_ns, and stands where the wait
// for the last of them would have left the loop. The number passed over.
uint32_t clock_pass_quiet_ticks(uint64_t span_ns);

template <class Stop> int clock_spin(const PollRead* cycle, int n, Stop&& stop) {
    constexpr int most = 32;
    MachineClock& c = machine_clock;
    if (c.in_interrupt || n < 1 || n > most) { // as the loop itself would run
        for (;;)
            for (int i = 0; i < n; i++) {
                clock_poll(cycle[i].source, cycle[i].arg);
                if (stop(i)) return i;
            }
    }
    uint16_t slots[most];
    bool distinct = true;
    for (int i = 0; i < n; i++) {
        slots[i] = poll_slot(cycle[i].source, cycle[i].arg);
        for (int j = 0; j < i; j++) distinct = distinct && slots[j] != slots[i];
    }
    const uint64_t round_ns = poll_cost_ns * static_cast<uint64_t>(n);
    for (int i = 0;; i = i + 1 == n ? 0 : i + 1) {
        uint8_t& count = c.poll_counts[slots[i]];
        if (count < 2) { // a read that costs its time
            if (count == 0) clock_poll_touch(slots[i]);
            count++;
            const uint64_t t = c.now_ns + poll_cost_ns;
            if (t < c.next_vsync_ns && t < c.next_timer_ns)
                c.now_ns = t;
            else
                clock_poll_run_until(t);
            if (stop(i)) return i;
            continue;
        }
        // The third read of a source: the wait for the next change, which clears the
        // counts. Then, with distinct sources, each is read twice more at its cost
        // before the next one waits. When nothing is due meanwhile and the retrace bit
        // stands still, the second round reads the same as the first: the first is
        // made, the second only counted in time.
        clock_wait_next_event();
        if (stop(i)) return i;
        for (;;) {
            const uint64_t from = c.now_ns, to = from + 2 * round_ns;
            if (!distinct || c.poll_touched_count != 0 || to >= c.next_vsync_ns ||
                to >= c.next_timer_ns ||
                (c.vsync_count != 0 && c.retrace_end_ns > from && c.retrace_end_ns <= to))
                break;
            int j = i;
            for (int d = 1; d < n; d++) {
                j = j + 1 == n ? 0 : j + 1;
                c.now_ns = from + poll_cost_ns * static_cast<uint64_t>(d);
                if (stop(j)) { // this read ended it: the reads before it counted once
                    for (int k = i + 1 == n ? 0 : i + 1;; k = k + 1 == n ? 0 : k + 1) {
                        clock_poll_touch(slots[k]);
                        c.poll_counts[slots[k]] = 1;
                        if (k == j) break;
                    }
                    return j;
                }
            }
            // The rest of the first round and the whole second read the same; the
            // read after them, of the source after i, is the next wait. A tick that
            // only counts changes nothing read: its round reads what this one read,
            // and the wait after it is of the next source again.
            c.now_ns = to;
            const uint32_t passed = clock_pass_quiet_ticks(2 * round_ns);
            if (passed == 0) {
                i = i + 1 == n ? 0 : i + 1;
                clock_wait_next_event();
            } else { // each tick's wait was of the source after the one before
                i = static_cast<int>((i + passed % static_cast<uint32_t>(n)) % n);
            }
            if (stop(i)) return i;
        }
    }
}
