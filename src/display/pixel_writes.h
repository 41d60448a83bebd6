// Colour writes into the drawing page as the graphic charger does them: every bit
// set in a mask takes the colour in all four planes, other bits keep their value.
#pragma once
#include <cstdint>

#include "hardware/graphics_memory.h"

inline void colour_byte(int offset, uint8_t mask, int colour) {
    auto& page = graphics_memory.planes[graphics_memory.drawing_page];
    for (int p = 0; p < 4; p++) {
        uint8_t& b = page[p][offset];
        b = (colour >> p & 1) ? b | mask : b & ~mask;
    }
}

inline void colour_pixel(int x, int y, int colour) {
    colour_byte(y * row_bytes + x / 8, 0x80 >> (x % 8), colour);
}
