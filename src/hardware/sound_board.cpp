// The SSG of the sound board: a register file behind an address and a data port.
// Register 0x0E reads the first joystick connector's lines, active low, when
// register 0x0F selects it. An absent board reads as 0xFF everywhere.
#include "sound_board.h"

#include <cstring>

#include "clock.h"

SoundBoard sound_board;

void sound_board_reset(bool present) {
    std::memset(&sound_board, 0, sizeof sound_board);
    sound_board.present = present;
}

uint8_t ssg_status_read() {
    return sound_board.present ? 0x00 : 0xFF;
}

void ssg_address_write(uint8_t reg) {
    if (sound_board.present) sound_board.address = reg;
}

void ssg_data_write(uint8_t value) {
    if (sound_board.present) sound_board.regs[sound_board.address & 15] = value;
}

uint8_t ssg_data_read() {
    if (sound_board.present && (sound_board.address & 15) == 0x0E) clock_poll(Poll::joystick);
    return ssg_data_peek();
}

uint8_t ssg_data_peek() {
    if (!sound_board.present) return 0xFF;
    uint8_t reg = sound_board.address & 15;
    if (reg == 0x0E) {
        // Connector 1 when bit 6 of port B is 0 (0x80 selects it); connector 2 has nothing.
        if ((sound_board.regs[0x0F] & 0x40) == 0) return static_cast<uint8_t>(~sound_board.lines);
        return 0xFF;
    }
    return sound_board.regs[reg];
}
