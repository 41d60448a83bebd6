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

// A read of state that a loop may wait on. Costs a little machine time; the third
// read of the same source with nothing in between waits for the next interrupt.
void clock_poll(Poll source, uint32_t arg = 0);
// Something the game did that a spinning loop could be waiting for (a write to the
// machine); ends the current spin detection.
void clock_note_activity();
// Let machine time pass until the next interrupt is due and deliver it.
void clock_wait_next_event();
// Let machine time pass by ns, delivering due interrupts.
void clock_advance(uint64_t ns);

// The vertical-retrace bit of the display status (bit 5 of port 0x60).
bool display_in_retrace();

// Counter 0 of the interval timer, the sound timer. divisor 0 stops it.
void sound_timer_set(uint32_t divisor, InterruptHandler handler);
void sound_timer_stop();

struct TimeOfDay {
    int year, month, day, hour, minute, second;
};
// Local date and time of now: the start time of day plus machine time.
TimeOfDay time_of_day();
// Seconds since local midnight 1970-01-01 of now (for seeding).
int64_t time_of_day_seconds();
