// Text layer drawing over the composed picture: half- and full-width glyphs from
// the character generator, the user-defined characters, the attributes and the
// blinking cursor. Attribute bit 4 (vertical line or simple graphics) is not drawn.
#include "text_render.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "chargen.h"
#include "graphics_memory.h"
#include "text_memory.h"

namespace {

// Blinking characters and the cursor: shown for the first half of each period.
constexpr uint64_t blink_frames = 64;
constexpr uint64_t cursor_blink_frames = 32;

uint32_t attr_colour(uint8_t attr) {
    return (attr & 0x40 ? 0xFF0000u : 0) | (attr & 0x80 ? 0x00FF00u : 0) |
           (attr & 0x20 ? 0x0000FFu : 0);
}

// The 16 rows of dots of one cell, bit 7 leftmost. `next` is the word of the cell
// to its right: user-defined characters 0 and 128 have a high byte of 0 in their
// left half, which only their right half tells apart from the codes 0x56 and 0x57.
void cell_rows(uint16_t word, uint16_t next, uint8_t rows[16]) {
    uint8_t lo = static_cast<uint8_t>(word), hi = static_cast<uint8_t>(word >> 8);
    const uint8_t* glyph = nullptr;
    int stride = 1, half = 0;
    bool user_left = (lo == 0x56 || lo == 0x57) && next == (word | 0x8000);
    if (hi == 0 && !user_left) {
        glyph = chargen.loaded ? chargen.half[lo] : nullptr;
    } else {
        // Full width: low byte the JIS row byte - 0x20, high byte the column byte,
        // its bit 7 set in the right cell.
        stride = 2;
        half = hi & 0x80 ? 1 : 0;
        int column = hi & 0x7F;
        if (lo == 0x56 || lo == 0x57)
            glyph = text_memory.user_chars[(lo - 0x56) * 128 + column];
        else if (chargen.loaded)
            glyph = chargen_full_glyph(lo + 0x20, column);
    }
    for (int r = 0; r < 16; r++) rows[r] = glyph ? glyph[r * stride + half] : 0;
}

// A shown cell blinks: eight attributes at a time, bit 0 (visible) and bit 1 (blink)
// of each byte brought together.
bool any_cell_blinks(const TextMemory& t) {
    static_assert(attr_visible == 0x01 && attr_blink == 0x02 && text_cells % 8 == 0);
    for (int cell = 0; cell < text_cells; cell += 8) {
        uint64_t w;
        std::memcpy(&w, &t.attrs[cell], 8);
        if (w & (w >> 1) & 0x0101010101010101u) return true;
    }
    return false;
}

void load_chargen_once() {
    std::string error;
    if (!chargen_fetch_once(error))
        std::fprintf(stderr, "zelb: %s; the text screen shows no characters\n", error.c_str());
}

} // namespace

uint8_t text_layer_blink_phase(uint64_t frame) {
    const TextMemory& t = text_memory;
    uint8_t phase = 0;
    if (t.cursor_visible && frame % cursor_blink_frames < cursor_blink_frames / 2) phase |= 1;
    if (frame % blink_frames < blink_frames / 2 && any_cell_blinks(t)) phase |= 2;
    return phase;
}

void text_layer_compose(uint32_t* rgb, uint64_t frame) {
    text_layer_compose_rows(rgb, frame, 0, text_rows);
}

void text_layer_compose_rows(uint32_t* rgb, uint64_t frame, int first_row, int end_row) {
    const TextMemory& t = text_memory;
    if (!t.text_display_on) return;
    load_chargen_once();
    bool blink_shown = frame % blink_frames < blink_frames / 2;
    // The cursor reverses the dots of its cell, in the cell's colour, all 16 lines.
    int cursor_cell = -1;
    if (t.cursor_visible && frame % cursor_blink_frames < cursor_blink_frames / 2 &&
        t.cursor_row < text_rows && t.cursor_col < text_columns)
        cursor_cell = t.cursor_row * text_columns + t.cursor_col;
    for (int cell = first_row * text_columns; cell < end_row * text_columns; cell++) {
        uint8_t attr = t.attrs[cell];
        uint8_t rows[16] = {};
        if (!(attr & attr_visible)) {
            if (cell != cursor_cell) continue;
        } else if (!(attr & attr_blink) || blink_shown) {
            cell_rows(t.chars[cell], cell + 1 < text_cells ? t.chars[cell + 1] : 0, rows);
        }
        uint8_t flip = 0x00;
        if (attr & attr_visible) {
            if (attr & attr_underline) rows[15] = 0xFF;
            if (attr & attr_reverse) flip = 0xFF;
        }
        if (cell == cursor_cell) flip ^= 0xFF;
        uint8_t any = flip;
        for (uint8_t r : rows) any |= r;
        if (!any) continue; // a blank cell leaves the graphics as they are
        uint32_t colour = attr_colour(attr);
        uint32_t* top = rgb + (cell / text_columns) * 16 * screen_width + (cell % text_columns) * 8;
        for (int r = 0; r < 16; r++) {
            uint8_t bits = rows[r] ^ flip;
            for (int x = 0; x < 8; x++)
                if (bits & (0x80 >> x)) top[r * screen_width + x] = colour;
        }
    }
}
