// Graphics memory and the display's mode and palette state; the shown page is
// turned into a picture through the palette once a frame by the host.
#include "graphics_memory.h"

#include <array>

#include <cstring>

#include "clock.h"

GraphicsMemory graphics_memory;

namespace {
// The standard eight colours of the digital palette, as the BIOS sets them.
constexpr uint8_t standard_digital[8] = {0, 1, 2, 3, 4, 5, 6, 7};
} // namespace

void graphics_memory_reset() {
    std::memset(&graphics_memory, 0, sizeof graphics_memory);
    std::memcpy(graphics_memory.digital_palette, standard_digital, 8);
}

uint8_t page_pixel(int page, int x, int y) {
    int offset = y * row_bytes + x / 8;
    int bit = 7 - x % 8;
    uint8_t c = 0;
    for (int p = 0; p < 4; p++) c |= ((graphics_memory.planes[page][p][offset] >> bit) & 1) << p;
    return c;
}

void gfx_set_drawing_page(int page) {
    graphics_memory.drawing_page = page & 1;
    clock_note_activity();
}
void gfx_set_shown_page(int page) {
    graphics_memory.shown_page = page & 1;
    clock_note_activity();
}
void gfx_set_display(bool on) {
    graphics_memory.display_on = on;
    clock_note_activity();
}
void gfx_set_analog_mode(bool analog) {
    graphics_memory.analog_mode = analog;
    clock_note_activity();
}
void gfx_set_line_doubled(bool doubled) {
    graphics_memory.line_doubled = doubled;
    clock_note_activity();
}
void gfx_set_analog_entry(int index, int red, int green, int blue) {
    auto& e = graphics_memory.analog_palette[index & 15];
    e[0] = red & 15;
    e[1] = green & 15;
    e[2] = blue & 15;
    clock_note_activity();
}
void gfx_set_digital_palette(const uint8_t colours[8]) {
    for (int i = 0; i < 8; i++) graphics_memory.digital_palette[i] = colours[i] & 7;
    clock_note_activity();
}

void gfx_render_shown_page(uint32_t* rgb) {
    gfx_render_rows(rgb, 0, screen_height);
}

void gfx_colours(uint32_t colour[16]) {
    const auto& g = graphics_memory;
    for (int i = 0; i < 16; i++) {
        if (g.analog_mode) {
            const auto& e = g.analog_palette[i];
            colour[i] = (e[0] * 17u) << 16 | (e[1] * 17u) << 8 | e[2] * 17u;
        } else {
            // 8 colours: the fourth plane is not shown; digital entries are full level.
            uint8_t d = g.digital_palette[i & 7];
            colour[i] = (d & 2 ? 0xFF0000u : 0) | (d & 4 ? 0x00FF00u : 0) | (d & 1 ? 0x0000FFu : 0);
        }
    }
}

void gfx_render_rows(uint32_t* rgb, int first_row, int end_row) {
    const auto& g = graphics_memory;
    if (!g.display_on) {
        for (int i = first_row * screen_width; i < end_row * screen_width; i++) rgb[i] = 0;
        return;
    }
    uint32_t colour[16];
    gfx_colours(colour);
    // Each plane byte spread to one bit in each of eight nibbles, leftmost dot in the
    // top nibble: four spread bytes, shifted by plane and or-ed, give the eight dots'
    // colour numbers at once.
    static const auto spread = [] {
        std::array<uint32_t, 256> t{};
        for (int b = 0; b < 256; b++)
            for (int bit = 0; bit < 8; bit++)
                if (b & (1 << bit)) t[b] |= 1u << (4 * bit);
        return t;
    }();
    const auto& page = g.planes[g.shown_page];
    for (int y = first_row; y < end_row; y++) {
        int src_row = g.line_doubled ? y / 2 : y;
        const int base = src_row * row_bytes;
        uint32_t* out = rgb + y * screen_width;
        for (int xb = 0; xb < row_bytes; xb++) {
            const uint32_t dots = spread[page[0][base + xb]] | spread[page[1][base + xb]] << 1 |
                                  spread[page[2][base + xb]] << 2 | spread[page[3][base + xb]] << 3;
            for (int k = 7; k >= 0; k--) *out++ = colour[(dots >> (4 * k)) & 15];
        }
    }
}
