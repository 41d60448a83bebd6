// The text screen's user-defined characters: the saved copy of the machine's own,
// the stricter loader of the glyph file, and full-width cells that show them.
#include "user_chars.h"

#include <cstring>
#include <new>

#include "display_state.h"
#include "glyph_file.h"
#include "hardware/text_memory.h"

namespace {
constexpr size_t user_chars_bytes = sizeof text_memory.user_chars; // 256 x 32
constexpr uint8_t header[14] = {'B', 'F', 'N', 'T', 0x1A, 0, 0, 0, 16, 0, 16, 0, 0, 0};
} // namespace

int16_t load_user_chars(const char* path) {
    if (!display.user_chars_saved) {
        if (display.no_free_memory) return 1;
        try {
            display.saved_user_chars.assign(user_chars_bytes, 0);
        } catch (const std::bad_alloc&) {
            return 1;
        }
        std::memcpy(display.saved_user_chars.data(), text_memory.user_chars, user_chars_bytes);
        display.user_chars_saved = true;
    }
    GlyphFile file = read_glyph_file(path);
    if (!file.opened) return -1;
    for (size_t i = 0; i < sizeof header; i++)
        if (file.at(i) != header[i]) return -2;
    if (file.at(15) != 0) return -2;
    int last = file.at(14);
    size_t offset = 32;
    for (int k = 0; k <= last; k++)
        for (int i = 0; i < 32; i++) text_memory.user_chars[k][i] = file.at(offset++);
    display.simple_graphics_attrs = true;
    return 0;
}

void restore_user_chars() {
    if (!display.user_chars_saved) return;
    std::memcpy(text_memory.user_chars, display.saved_user_chars.data(), user_chars_bytes);
    display.saved_user_chars.clear();
    display.saved_user_chars.shrink_to_fit();
    display.simple_graphics_attrs = false;
    display.user_chars_saved = false;
}

// A user-defined character shows as (0x56, k) or (0x57, k - 128): the low byte of a
// cell word is the first byte, the high byte the second; the right half has bit 7
// of the high byte set. Cells past the end of the screen are not written.
void put_user_chars(int16_t row, int16_t column, uint8_t attribute, const char* text) {
    int start = row * text_columns + column;
    int cell = start;
    for (const char* t = text; *t; t++, cell += 2) {
        uint8_t b = *t;
        uint8_t first = b < 0x80 ? 0x56 : 0x57;
        uint8_t second = b & 0x7F;
        uint16_t left = first | second << 8, right = first | (second | 0x80) << 8;
        if (cell >= 0 && cell < text_cells) text_memory.chars[cell] = left;
        if (cell + 1 >= 0 && cell + 1 < text_cells) text_memory.chars[cell + 1] = right;
    }
    for (int c = start; c < cell; c++)
        if (c >= 0 && c < text_cells) text_memory.attrs[c] = attribute;
}
