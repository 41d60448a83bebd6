// Text on the graphics screen: the font slots, the loader with its narrow glyphs
// from the odd dots, the dither tiles, cell text and scaled text.
#include "graphic_text.h"

#include <new>

#include "display_state.h"
#include "glyph_file.h"
#include "graphics.h"
#include "hardware/graphics_memory.h"

int16_t alloc_font(int16_t count) {
    std::vector<FontSlot> taken;
    for (int i = 0; i < count; i++) {
        if (display.no_free_memory) return 1; // the blocks of this call go with `taken`
        try {
            taken.push_back(FontSlot{std::vector<uint8_t>(wide_font_bytes, 0),
                                     std::vector<uint8_t>(narrow_font_bytes, 0)});
        } catch (const std::bad_alloc&) {
            return 1;
        }
    }
    for (auto& slot : taken) display.font_slots.push_back(std::move(slot));
    return 0;
}

int16_t load_font(const char* path) {
    // Without a slot the glyphs have nowhere to go: as when memory ran out.
    if (display.font_slots.empty()) return 1;
    GlyphFile file = read_glyph_file(path);
    if (!file.opened) return -1;
    if (file.at(0) != 'B' || file.at(1) != 'F' || file.at(8) != 16 || file.at(10) != 16) return -2;
    int first = file.at(12), last = file.at(14);
    FontSlot& slot = display.font_slots[0];
    std::size_t offset = 32;
    for (int c = first; c <= last; c++) {
        uint8_t* wide = slot.wide.data() + c * 32;
        for (int i = 0; i < 32; i++) wide[i] = file.at(offset++);
        for (int r = 0; r < 16; r++) {
            // Narrow dot k is wide dot 2k + 1: the odd dots, packed from the left.
            uint16_t row = wide[2 * r] << 8 | wide[2 * r + 1];
            uint8_t narrow = 0;
            for (int k = 0; k < 8; k++)
                if (row & (0x8000 >> (2 * k + 1))) narrow |= 0x80 >> k;
            slot.narrow[c * 16 + r] = narrow;
        }
    }
    return int16_t(last - first);
}

void set_text_colours(int16_t colour_a, int16_t colour_b, int16_t mode) {
    display.text_colour_a = colour_a & 15;
    display.text_colour_b = colour_b & 15;
    display.text_mode = mode & 0xFF;
    for (int p = 0; p < 4; p++)
        display.text_tiles[p] = (colour_a >> p & 1 ? 0xAA : 0) | (colour_b >> p & 1 ? 0x55 : 0);
}

void draw_text_scaled(int16_t x, int16_t y, int16_t scale, const char* text) {
    if (display.font_slots.empty()) return;
    const uint8_t* font = display.font_slots[0].wide.data();
    auto clamp = [](int v, int high) { return v < 0 ? 0 : v > high ? high : v; };
    for (const char* t = text; *t; t++) {
        const uint8_t* glyph = font + uint8_t(*t) * 32;
        for (int r = 0; r < 16; r++) {
            uint16_t bits = glyph[2 * r] << 8 | glyph[2 * r + 1];
            for (int d = 0; d < 16; d++) {
                if (!(bits & (0x8000 >> d))) continue;
                int x1 = clamp(x + d * scale, screen_width - 1);
                int y1 = clamp(y + r * scale, screen_height - 1);
                int x2 = clamp(x + d * scale + scale - 1, screen_width - 1);
                int y2 = clamp(y + r * scale + scale - 1, screen_height - 1);
                if (scale != 1 && (x1 == x2 || y1 == y2)) continue;
                int colour = (r + d) % 2 == 0 ? display.text_colour_a : display.text_colour_b;
                fill_box_sorted(x1, y1, x2, y2, colour);
            }
        }
        x += 16 * scale;
    }
}

namespace {
// Cell text: row by row, plane by plane, character by character, with the tiles
// inverted on every row so that the dither alternates. Bytes off the screen are
// skipped.
// One plane's bytes of one glyph row across the text, the mode's write for each; the
// columns off the screen are skipped.
template <int mode>
void write_row(uint8_t* row, int left_byte, const char* text, const uint8_t* font, int glyph_bytes,
               int width, uint8_t tile) {
    int column = left_byte;
    for (const char* t = text; *t; t++) {
        const uint8_t* glyph = font + uint8_t(*t) * glyph_bytes;
        for (int i = 0; i < width; i++, column++) {
            if (column < 0 || column >= row_bytes) continue;
            uint8_t g = glyph[i];
            uint8_t& b = row[column];
            if constexpr (mode == 0)
                b = g & tile;
            else if constexpr (mode == 1)
                b = ~g & tile;
            else
                b = (b & ~g) | (g & tile);
        }
    }
}

void draw_cells(int left_byte, int top, const char* text, const uint8_t* font, int glyph_bytes) {
    int width = glyph_bytes / 16; // bytes a glyph row
    int mode = display.text_mode;
    if (mode > 2) return;
    auto& page = graphics_memory.planes[graphics_memory.drawing_page];
    for (int r = 0; r < 16; r++) {
        int y = top + r;
        bool row_on_screen = y >= 0 && y < screen_height;
        for (int p = 0; p < 4; p++) {
            uint8_t& tile = display.text_tiles[p];
            if (tile != 0x00 && tile != 0xFF) tile = 0xFF - tile;
            if (!row_on_screen) continue;
            uint8_t* row = page[p] + y * row_bytes;
            const uint8_t* glyphs = font + r * width;
            if (mode == 0)
                write_row<0>(row, left_byte, text, glyphs, glyph_bytes, width, tile);
            else if (mode == 1)
                write_row<1>(row, left_byte, text, glyphs, glyph_bytes, width, tile);
            else
                write_row<2>(row, left_byte, text, glyphs, glyph_bytes, width, tile);
        }
    }
}
} // namespace

void draw_text_16(int16_t column, int16_t row, const char* text) {
    if (display.font_slots.empty()) return;
    draw_cells(2 * column, 16 * row, text, display.font_slots[0].wide.data(), 32);
}

void draw_text_8(int16_t column, int16_t row, const char* text) {
    if (display.font_slots.empty()) return;
    draw_cells(column, 16 * row, text, display.font_slots[0].narrow.data(), 16);
}
