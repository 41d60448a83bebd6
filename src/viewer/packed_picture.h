// The packed title picture: 32000 groups of three bytes, eight pixels a group, row by
// row; the 24 bits of a group give each pixel its blue, red and green bit in turn.
#pragma once
#include <cstdint>

constexpr int picture_width = 640;
constexpr int picture_height = 400;
constexpr int picture_plane_bytes = 32000; // 80 bytes a row, bit 7 the leftmost pixel
constexpr int packed_picture_bytes = 96000;
// The viewer unpacks the picture in two halves, each of 48000 bytes.
constexpr int packed_half_bytes = packed_picture_bytes / 2;

// One packed group into the three plane bytes of its eight pixels.
inline void unpack_group(const uint8_t* group, uint8_t& blue, uint8_t& red, uint8_t& green) {
    uint32_t n = uint32_t(group[0]) << 16 | uint32_t(group[1]) << 8 | group[2];
    uint8_t b = 0, r = 0, g = 0;
    for (int p = 0; p < 8; p++) {
        uint32_t bits = n >> (21 - 3 * p);
        b = uint8_t(b << 1 | (bits >> 2 & 1));
        r = uint8_t(r << 1 | (bits >> 1 & 1));
        g = uint8_t(g << 1 | (bits & 1));
    }
    blue = b;
    red = r;
    green = g;
}

// The groups of one half, in order, into plane bytes first .. first + 15999.
inline void unpack_half(const uint8_t* packed_half, int first, uint8_t* blue, uint8_t* red,
                        uint8_t* green) {
    for (int i = 0; i < packed_half_bytes / 3; i++)
        unpack_group(packed_half + 3 * i, blue[first + i], red[first + i], green[first + i]);
}

// The whole picture into three planes of 32000 bytes: the first half, then the second.
inline void unpack_picture(const uint8_t* packed, uint8_t* blue, uint8_t* red, uint8_t* green) {
    unpack_half(packed, 0, blue, red, green);
    unpack_half(packed + packed_half_bytes, packed_half_bytes / 3, blue, red, green);
}

// Colour number of pixel (x, y) in three planes: green x 4 + red x 2 + blue.
inline int plane_colour(const uint8_t* blue, const uint8_t* red, const uint8_t* green, int x,
                        int y) {
    int offset = y * (picture_width / 8) + x / 8, bit = 7 - x % 8;
    return (green[offset] >> bit & 1) << 2 | (red[offset] >> bit & 1) << 1 |
           (blue[offset] >> bit & 1);
}

// A picture of colour numbers 0..7, one byte a pixel row by row, into its packed form.
inline void pack_picture(const uint8_t* colours, uint8_t* packed) {
    for (int g = 0; g < packed_picture_bytes / 3; g++) {
        uint32_t n = 0;
        for (int p = 0; p < 8; p++) {
            int c = colours[8 * g + p] & 7;
            uint32_t bits = uint32_t(c & 1) << 2 | uint32_t(c & 2) | uint32_t(c >> 2 & 1);
            n |= bits << (21 - 3 * p);
        }
        packed[3 * g] = uint8_t(n >> 16);
        packed[3 * g + 1] = uint8_t(n >> 8);
        packed[3 * g + 2] = uint8_t(n);
    }
}
