// Keys and joystick: the BIOS key calls over the key buffer, the key-state table
// tests, the sound-board probe and the input record of held keys and joystick.
#include "keys.h"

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

// The keys of each counter of the input record, in the order read_input tests them.
struct InputKeys {
    int16_t InputState::*counter;
    uint8_t keys[5];
    int count;
};
constexpr InputKeys input_keys[] = {
    {&InputState::up, {key::k, key::up, key::kp7, key::kp8, key::kp9}, 5},
    {&InputState::down, {key::j, key::down, key::kp1, key::kp2, key::kp3}, 5},
    {&InputState::left, {key::h, key::left, key::kp7, key::kp4, key::kp1}, 5},
    {&InputState::right, {key::l, key::right, key::kp9, key::kp6, key::kp3}, 5},
    {&InputState::button_a, {key::z, key::space}, 2},
    {&InputState::button_b, {key::x, key::ret}, 2},
};

// The record of the keys, each looked at through held, in read_input's order.
template <class Held> InputState keys_record(Held held) {
    InputState r{};
    for (const InputKeys& k : input_keys)
        for (int i = 0; i < k.count; i++) r.*k.counter += held(k.keys[i]) ? 1 : 0;
    return r;
}

// The joystick's lines (active high) added to a record.
InputState with_lines(InputState r, uint8_t lines) {
    auto line = [lines](uint8_t l) { return static_cast<int16_t>((lines & l) ? 1 : 0); };
    r.up += line(joy_up);
    r.down += line(joy_down);
    r.left += line(joy_left);
    r.right += line(joy_right);
    r.button_a += line(joy_trigger_1);
    r.button_b += line(joy_trigger_2);
    return r;
}

} // namespace

void input_reset() {
    input_state = InputState{};
    joystick_present = 0;
}

uint16_t key_waiting() {
    return keyboard_buffer_waiting() ? 1 : 0;
}

namespace {
void wait_for_key() {
    static constexpr PollRead reads[] = {{Poll::key_buffer}};
    clock_spin(reads, 1, [](int) { return keyboard.count > 0; });
}
} // namespace

uint16_t read_key() {
    wait_for_key();
    return keyboard_buffer_take().scan;
}

uint8_t read_key_char() {
    wait_for_key();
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
    const InputState keys = keys_record(keyboard_table_bit); // before the joystick is read
    uint8_t lines = 0;
    if (joystick_present == 1) {
        ssg_write(0x0F, 0x80); // first connector
        lines = static_cast<uint8_t>(~ssg_read(0x0E));
    }
    r = with_lines(keys, lines);
}

int input_reads(PollRead* reads) {
    int n = 0;
    for (const InputKeys& k : input_keys)
        for (int i = 0; i < k.count; i++) reads[n++] = {Poll::key_table, k.keys[i]};
    if (joystick_present == 1) reads[n++] = {Poll::joystick};
    return n;
}

void input_read_step(int i, InputState& record) {
    if (i == 0) record = InputState{};
    for (const InputKeys& k : input_keys) {
        if (i < k.count) {
            record.*k.counter += keyboard_bit(k.keys[i]) ? 1 : 0;
            return;
        }
        i -= k.count;
    }
    // The joystick: the writes read_input makes before its read (no register access
    // waits on a board that answered), then the lines.
    ssg_address_write(0x0F);
    ssg_data_write(0x80);
    ssg_address_write(0x0E);
    record = with_lines(record, static_cast<uint8_t>(~ssg_data_peek()));
}

bool keyboard_bit(uint32_t scan) {
    return scan < 128 && (keyboard.key_table[scan >> 3] >> (scan & 7) & 1);
}
