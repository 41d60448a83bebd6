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
// read_input made read by read in a waiting loop (machine/waits.h): the polled reads
// it makes, in its order, written to reads (at most input_reads_most), and their
// number; and what read i of them adds to the record being made, looked at now without
// its cost (read 0 starts the record; after the last one it is what read_input gives).
constexpr int input_reads_most = 25;
struct PollRead;
int input_reads(PollRead* reads);
void input_read_step(int i, InputState& record);
// A key's bit of the key-state table, without the cost of a polled read.
bool keyboard_bit(uint32_t scan);
// The character code of the next key, for console input without echo (waits).
uint8_t read_key_char();
