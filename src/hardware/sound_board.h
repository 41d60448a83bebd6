// The SSG part of the sound board as far as the game uses it: its address and data
// ports and the joystick on I/O port A. A host game controller drives the lines.
#pragma once
#include <cstdint>

// Joystick lines as active-high bits (the chip reads them inverted).
constexpr uint8_t joy_up = 0x01, joy_down = 0x02, joy_left = 0x04, joy_right = 0x08;
constexpr uint8_t joy_trigger_1 = 0x10, joy_trigger_2 = 0x20;
constexpr uint8_t joy_all_lines = 0x3F;

struct SoundBoard {
    bool present;    // the board answers on its ports
    uint8_t address; // selected register
    uint8_t regs[16];
    uint8_t lines; // joystick lines, active high
};

extern SoundBoard sound_board;

void sound_board_reset(bool present);
// Ports 0x188 (address and status) and 0x18A (data).
uint8_t ssg_status_read();
void ssg_address_write(uint8_t reg);
void ssg_data_write(uint8_t value);
uint8_t ssg_data_read();
// What ssg_data_read gives now, without the cost of a polled read (the read itself
// already paid for).
uint8_t ssg_data_peek();
