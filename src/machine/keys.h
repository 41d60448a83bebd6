// Keyboard and joystick input for the game: the BIOS key buffer, the key-state
// table and the input record filled from held keys and the joystick.
#pragma once
#include <cstdint>

#include "hardware/scan_codes.h" // the keys the game tests, by name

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
