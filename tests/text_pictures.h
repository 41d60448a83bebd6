// Pictures of a page worked out by hand from a test font, for the tests that draw
// text: a page as colours, the first difference of two, and text in cells or at scale 2.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/display_state.h"
#include "display/graphics.h"

// A picture of one page as colours, worked out by hand from the test font.
struct Picture {
    std::vector<uint8_t> colour = std::vector<uint8_t>(640 * 400);
    uint8_t& at(int x, int y) { return colour[y * 640 + x]; }
    bool operator==(const Picture&) const = default;
};

inline Picture page_picture(int page) {
    Picture p;
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++) p.at(x, y) = page_pixel(page, x, y);
    return p;
}

// The first pixel where two pictures differ, as a message; empty when equal.
inline std::string picture_difference(Picture& got, Picture& want) {
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++)
            if (got.at(x, y) != want.at(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") cell (" +
                       std::to_string(x / 16) + ", " + std::to_string(y / 16) + ") is " +
                       std::to_string(got.at(x, y)) + ", expected " + std::to_string(want.at(x, y));
    return "";
}

inline bool wide_dot(uint8_t code, int r, int d) {
    return display.font_slots[0].wide[code * 32 + 2 * r + d / 8] & (0x80 >> (d % 8));
}
inline bool narrow_dot(uint8_t code, int r, int d) {
    return display.font_slots[0].narrow[code * 16 + r] & (0x80 >> d);
}

// Cell text of width 16 or 8 dots: colour a where x + y is odd, b where it is even.
// Mode 0: glyph dots in colour, the rest of the cell 0; mode 1: the rest of the cell
// in colour, glyph dots 0; mode 2: only the glyph dots change.
inline void cell_text(Picture& p, int width, int column, int row, int a, int b, int mode,
                      const char* text) {
    for (int i = 0; text[i]; i++)
        for (int r = 0; r < 16; r++)
            for (int d = 0; d < width; d++) {
                const uint8_t code = static_cast<uint8_t>(text[i]);
                const bool dot = width == 16 ? wide_dot(code, r, d) : narrow_dot(code, r, d);
                const int x = (column + i) * width + d, y = row * 16 + r;
                const uint8_t colour = static_cast<uint8_t>((x + y) % 2 ? a : b);
                if (mode == 0)
                    p.at(x, y) = dot ? colour : 0;
                else if (mode == 1)
                    p.at(x, y) = dot ? 0 : colour;
                else if (dot)
                    p.at(x, y) = colour;
            }
}

// Text at scale 2 from dot (x, y): every glyph dot a 2 x 2 box, colour a where r + d is
// even and b where it is odd, characters 32 dots apart; nothing else changes.
inline void big_text(Picture& p, int x, int y, int a, int b, const char* text) {
    for (int i = 0; text[i]; i++)
        for (int r = 0; r < 16; r++)
            for (int d = 0; d < 16; d++) {
                if (!wide_dot(static_cast<uint8_t>(text[i]), r, d)) continue;
                for (int j = 0; j < 4; j++)
                    p.at(x + 32 * i + 2 * d + j % 2, y + 2 * r + j / 2) =
                        static_cast<uint8_t>((r + d) % 2 ? b : a);
            }
}
