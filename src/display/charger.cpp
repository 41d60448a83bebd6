// The graphic charger's plane writes. While it is on, a write to any plane reaches
// the planes of its mode, as on the machine, whichever plane was addressed.
#include "charger.h"

#include "display_state.h"
#include "hardware/graphics_memory.h"

void charger_set(uint8_t mode, uint8_t blue, uint8_t red, uint8_t green, uint8_t fourth) {
    display.charger_mode = mode;
    display.charger_tiles[0] = blue;
    display.charger_tiles[1] = red;
    display.charger_tiles[2] = green;
    display.charger_tiles[3] = fourth;
}

void charger_off() {
    display.charger_mode = 0;
}

namespace {
void charger_write_byte(int offset, uint8_t data) {
    auto& page = graphics_memory.planes[graphics_memory.drawing_page];
    for (int p = 0; p < 4; p++) {
        if (display.charger_mode >> p & 1) continue; // plane switched off
        uint8_t tile = display.charger_tiles[p];
        uint8_t& b = page[p][offset];
        b = display.charger_mode & charger_rmw_bit ? (b & ~data) | (tile & data) : tile;
    }
}
} // namespace

void plane_write_word(int plane, int offset, uint16_t word) {
    if (display.charger_mode & charger_on_bit) {
        charger_write_byte(offset, word & 0xFF);
        charger_write_byte(offset + 1, word >> 8);
        return;
    }
    uint8_t* bytes = drawing_plane(plane);
    bytes[offset] = word & 0xFF;
    bytes[offset + 1] = word >> 8;
}
