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
// For a waiting loop that reads the input (machine/waits.h): the polled reads that
// read_input makes, in its order, written to reads (at most input_reads_most), and
// their number; and what read_input gives once they are made, without their cost.
constexpr int input_reads_most = 25;
struct PollRead;
int input_reads(PollRead* reads);
InputState input_from_machine();
// A key's bit of the key-state table, without the cost of a polled read.
bool keyboard_bit(uint32_t scan);
// The character code of the next key, for console input without echo (waits).
uint8_t read_key_char();
