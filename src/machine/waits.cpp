// wait_frames counts rising edges of the display's retrace bit itself (it does not
// use frame_ticks); ask_yes_no answers from the key-state table and the joystick.
#include "waits.h"

#include "game_state.h"
#include "hardware/clock.h"
#include "keys.h"

namespace {
bool retrace() {
    clock_poll(Poll::retrace);
    return display_in_retrace();
}
} // namespace

void flush_keys() {
    while (key_waiting()) read_key();
}

void wait_frames(int16_t n) {
    flush_keys();
    for (int16_t i = 0; i < n; i++) {
        while (retrace())
            if (key_waiting()) return;
        while (!retrace())
            if (key_waiting()) return;
    }
}

uint16_t ask_yes_no() {
    for (;;) {
        if (key_held(key::y)) return 1;
        if (key_held(key::n)) return 0;
        if (key_held(key::esc)) return 0;
        if (game.joystick_in_use == 1) {
            read_input(input_state);
            if (input_state.button_a) return 1;
            if (input_state.button_b) return 0;
        }
    }
}
