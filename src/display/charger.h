// The graphic charger for single-plane writes: off, a word written to a plane is
// stored as it is; on, the planes it enables take their tile bits instead.
#pragma once
#include <cstdint>

// Mode values as the game writes them to the charger: bit 7 on, bit 6 read-modify-
// write (else tile write), bits 0..3 switch the blue, red, green and fourth planes off.
constexpr uint8_t charger_on_bit = 0x80;
constexpr uint8_t charger_rmw_bit = 0x40;

// Sets the mode and the four tiles (blue, red, green, fourth plane).
void charger_set(uint8_t mode, uint8_t blue, uint8_t red, uint8_t green, uint8_t fourth);
void charger_off();
// A word (low byte the left 8 dots) written at an even offset of one plane of the
// drawing page. Charger off: stored in that plane. On in read-modify-write mode:
// in every enabled plane the dots of the 1 bits take the tile's bits, the others
// keep theirs. On in tile-write mode: every enabled plane takes its tile whole.
void plane_write_word(int plane, int offset, uint16_t word);
