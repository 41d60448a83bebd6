// The frame counter advanced by the vertical-sync hook, the hooks themselves and
// the BIOS flag byte the game changes for the length of a run.
#pragma once
#include <cstdint>

uint16_t frame_ticks_read();
// while (frame_ticks_read() < n) {}, in one call.
void frame_ticks_wait(uint16_t n);
// The counter as it stands, without the cost of a polled read (for the trace).
uint16_t frame_ticks_peek();
void frame_ticks_set(uint16_t value); // clients store 0
uint16_t frame_hooks_install();       // 0 installed, 1 already installed
uint16_t frame_hooks_remove();        // 0 removed, 1 nothing was installed
void bios_flag_set();
void bios_flag_restore();
// The BIOS work-area byte 0000:0500 (its bit 5 is set for the run).
uint8_t bios_flag_byte();
void bios_flag_byte_set_for_test(uint8_t value);
void frame_counter_reset();
