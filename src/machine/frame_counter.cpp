// frame_ticks, advanced by the vertical-sync hook while it is installed, and the
// BIOS flag byte 0000:0500 whose bit 5 the game sets for the length of a run.
#include "frame_counter.h"

#include "hardware/clock.h"

namespace {

struct FrameCounter {
    uint16_t frame_ticks = 0;
    bool installed = false; // the saved vector is non-zero
    uint8_t bios_byte = 0x00;
    uint8_t saved_bios_byte = 0;
};
FrameCounter counter;

void vsync_hook() {
    counter.frame_ticks++;
}

} // namespace

void frame_counter_reset() {
    counter = FrameCounter{};
}

uint16_t frame_ticks_peek() {
    return counter.frame_ticks;
}

uint16_t frame_ticks_read() {
    clock_poll(Poll::frame_ticks);
    return counter.frame_ticks;
}

void frame_ticks_wait(uint16_t n) {
    static constexpr PollRead reads[] = {{Poll::frame_ticks}};
    clock_spin(reads, 1, [n](int) { return counter.frame_ticks >= n; });
}

void frame_ticks_set(uint16_t value) {
    counter.frame_ticks = value;
    clock_note_activity();
}

uint16_t frame_hooks_install() {
    if (counter.installed) return 1;
    counter.installed = true;
    machine_clock.vsync_handler = vsync_hook;
    return 0;
}

uint16_t frame_hooks_remove() {
    if (!counter.installed) return 1;
    counter.installed = false;
    machine_clock.vsync_handler = nullptr;
    return 0;
}

void bios_flag_set() {
    counter.saved_bios_byte = counter.bios_byte;
    counter.bios_byte |= 0x20;
}

void bios_flag_restore() {
    counter.bios_byte = counter.saved_bios_byte;
}

uint8_t bios_flag_byte() {
    return counter.bios_byte;
}
void bios_flag_byte_set_for_test(uint8_t value) {
    counter.bios_byte = value;
}
