// wait_frames counts rising edges of the display's retrace bit itself (it does not
// use frame_ticks); ask_yes_no answers from the key-state table and the joystick.
#include "waits.h"

#include <initializer_list>

#include "game_state.h"
#include "hardware/clock.h"
#include "hardware/keyboard.h"
#include "keys.h"

void flush_keys() {
    while (key_waiting()) read_key();
}

void wait_frames(int16_t n) {
    flush_keys();
    // Each frame: while the retrace bit is set, then while it is clear, the key buffer
    // looked at after every look at the bit; a key ends the wait.
    static constexpr PollRead reads[] = {{Poll::retrace}, {Poll::key_buffer}};
    for (int16_t i = 0; i < n; i++) {
        for (bool set : {true, false}) {
            const int ended = clock_spin(reads, 2, [set](int r) {
                return r == 0 ? display_in_retrace() != set : keyboard.count > 0;
            });
            if (ended == 1) return;
        }
    }
}

uint16_t ask_yes_no() {
    // Y, N and ESC, then with the joystick in use every read of read_input, round
    // and round; the input record takes what its reads gave at their last one.
    PollRead reads[3 + input_reads_most];
    reads[0] = {Poll::key_table, key::y};
    reads[1] = {Poll::key_table, key::n};
    reads[2] = {Poll::key_table, key::esc};
    const bool joystick = game.joystick_in_use == 1;
    const int n = 3 + (joystick ? input_reads(reads + 3) : 0);
    uint16_t answer = 0;
    InputState reading{};
    clock_spin(reads, n, [&](int i) {
        if (i < 3) {
            answer = i == 0 ? 1 : 0;
            return keyboard_bit(reads[i].arg);
        }
        input_read_step(i - 3, reading); // each key as it stood at its own read
        if (i < n - 1) return false;
        input_state = reading;
        answer = input_state.button_a ? 1 : 0;
        return input_state.button_a || input_state.button_b;
    });
    return answer;
}
