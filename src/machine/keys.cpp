// Keys and joystick: the BIOS key calls over the key buffer, the key-state table
// tests, the sound-board probe and the input record of held keys and joystick.
#include "keys.h"

#include <initializer_list>

#include "hardware/clock.h"
#include "hardware/keyboard.h"
#include "hardware/sound_board.h"

InputState input_state;
uint8_t joystick_present = 0;

namespace {

void ssg_wait_ready() {
    while (ssg_status_read() & 0x80) clock_poll(Poll::other);
}

void ssg_write(uint8_t reg, uint8_t value) {
    ssg_wait_ready();
    ssg_address_write(reg);
    ssg_wait_ready();
    ssg_data_write(value);
}

uint8_t ssg_read(uint8_t reg) {
    ssg_wait_ready();
    ssg_address_write(reg);
    ssg_wait_ready();
    return ssg_data_read();
}

// Register 0 takes the value and gives it back if a board is there.
bool ssg_echoes(uint8_t value) {
    ssg_address_write(0);
    ssg_data_write(value);
    return ssg_data_read() == value;
}

int16_t any_held(std::initializer_list<uint8_t> scans) {
    int16_t n = 0;
    for (uint8_t s : scans) n += keyboard_table_bit(s) ? 1 : 0;
    return n;
}

} // namespace

void input_reset() {
    input_state = InputState{};
    joystick_present = 0;
}

uint16_t key_waiting() {
    return keyboard_buffer_waiting() ? 1 : 0;
}

uint16_t read_key() {
    while (!keyboard_buffer_waiting()) {
    }
    return keyboard_buffer_take().scan;
}

uint8_t read_key_char() {
    while (!keyboard_buffer_waiting()) {
    }
    return keyboard_buffer_take().chr;
}

bool key_held(uint8_t scan) {
    return keyboard_table_bit(scan);
}

uint16_t joystick_detect() {
    if (!ssg_echoes(0x7B)) return 0;
    if (!ssg_echoes(0x0C)) return 0;
    ssg_write(0x07, 0xBF); // tones and noise off; port A in, port B out
    joystick_present = 1;
    return 1;
}

void read_input(InputState& r) {
    r = InputState{};
    r.up = any_held({key::k, key::up, key::kp7, key::kp8, key::kp9});
    r.down = any_held({key::j, key::down, key::kp1, key::kp2, key::kp3});
    r.left = any_held({key::h, key::left, key::kp7, key::kp4, key::kp1});
    r.right = any_held({key::l, key::right, key::kp9, key::kp6, key::kp3});
    r.button_a = any_held({key::z, key::space});
    r.button_b = any_held({key::x, key::ret});
    if (joystick_present == 1) {
        ssg_write(0x0F, 0x80); // first connector
        uint8_t lines = static_cast<uint8_t>(~ssg_read(0x0E));
        auto held = [lines](uint8_t line) { return static_cast<int16_t>((lines & line) ? 1 : 0); };
        r.up += held(joy_up);
        r.down += held(joy_down);
        r.left += held(joy_left);
        r.right += held(joy_right);
        r.button_a += held(joy_trigger_1);
        r.button_b += held(joy_trigger_2);
    }
}
