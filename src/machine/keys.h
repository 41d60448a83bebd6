// Keyboard and joystick input for the game: the BIOS key buffer, the key-state
// table and the input record filled from held keys and the joystick.
#pragma once
#include <cstdint>

// Scan codes of the reference keyboard that the game tests.
namespace key {
constexpr uint8_t esc = 0x00, q = 0x10, e = 0x12, y = 0x15, ret = 0x1C, s = 0x1E, d = 0x1F;
constexpr uint8_t h = 0x22, j = 0x23, k = 0x24, l = 0x25, z = 0x29, x = 0x2A, b = 0x2D, n = 0x2E;
constexpr uint8_t space = 0x34, up = 0x3A, left = 0x3B, right = 0x3C, down = 0x3D;
constexpr uint8_t kp_minus = 0x40, kp7 = 0x42, kp8 = 0x43, kp9 = 0x44, kp4 = 0x46, kp5 = 0x47;
constexpr uint8_t kp6 = 0x48, kp_plus = 0x49, kp1 = 0x4A, kp2 = 0x4B, kp3 = 0x4C, ctrl = 0x74;
} // namespace key

struct InputState {
    int16_t up, down, left, right, button_a, button_b;
};

extern InputState input_state;
extern uint8_t joystick_present;

void input_reset();

uint16_t key_waiting();
uint16_t read_key(); // waits while the buffer is empty; the character code is dropped
bool key_held(uint8_t scan);
uint16_t joystick_detect();
void read_input(InputState& record);
// The character code of the next key, for console input without echo (waits).
uint8_t read_key_char();
