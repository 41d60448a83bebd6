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

void plane_write_word(int plane, int offset, uint16_t word) {
    const uint8_t mode = display.charger_mode;
    if (mode & charger_on_bit) {
        // Both bytes in every plane the mode leaves on: the 1 bits take the tile's bits
        // (read-modify-write), or the whole byte takes the tile (tile write).
        auto& page = graphics_memory.planes[graphics_memory.drawing_page];
        const uint8_t low = word & 0xFF, high = word >> 8;
        const bool rmw = mode & charger_rmw_bit;
        for (int p = 0; p < 4; p++) {
            if (mode >> p & 1) continue; // plane switched off
            const uint8_t tile = display.charger_tiles[p];
            uint8_t* b = page[p] + offset;
            b[0] = rmw ? (b[0] & ~low) | (tile & low) : tile;
            b[1] = rmw ? (b[1] & ~high) | (tile & high) : tile;
        }
        return;
    }
    uint8_t* bytes = drawing_plane(plane);
    bytes[offset] = word & 0xFF;
    bytes[offset + 1] = word >> 8;
}
