// The beeper: counter 1 of the interval timer as a square-wave tone generator
// and its gate. Every change is stamped with machine time for the audio side.
#pragma once
#include <cstddef>
#include <cstdint>

#include "clock.h"

// Where the beeper rests at power-on and whenever the game silences it.
constexpr uint32_t beeper_resting_divisor = timer_families[0].beeper_resting;

struct BeeperEvent {
    uint64_t time_ns;
    uint32_t divisor; // tone = pit_clock_hz / divisor; may pass 65535 (true pitch)
    uint8_t gate;     // 1 sounding, 0 silent
};

struct BeeperState {
    uint32_t divisor;
    uint8_t gate;
};

extern BeeperState beeper;

void beeper_reset();
// Counter 1 takes a new reload value.
void beeper_set_divisor(uint32_t divisor);
// Port 0x37: bit 3 of system port C (0x06 on, 0x07 off).
void beeper_set_gate(bool on);

// Changes kept for the audio side: seconds of the busiest music. Nothing grows
// while nobody listens (no audio device, no --wav): past this the oldest change
// is dropped, as if it had been heard.
constexpr size_t beeper_log_capacity = 8192;

// Audio side: take the changes stamped before up_to_ns, oldest first. Safe to call
// from the audio thread while the game runs.
size_t beeper_take_events(BeeperEvent* out, size_t max, uint64_t up_to_ns);
// The state in force before the first event not yet taken.
BeeperState beeper_taken_state();
