// Text on the graphics screen: the font slots, the loader with its narrow glyphs
// from the odd dots, the dither tiles, cell text and scaled text.
#include "graphic_text.h"

#include <algorithm>
#include <bit>
#include <cstring>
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
    // Narrow dot k is wide dot 2k + 1: the odd dots, packed from the left; a byte's
    // four odd dots (bits 6, 4, 2 and 0) make four narrow dots.
    auto odd_dots = [](uint8_t b) {
        return static_cast<uint8_t>((b >> 3 & 8) | (b >> 2 & 4) | (b >> 1 & 2) | (b & 1));
    };
    std::size_t offset = 32;
    for (int c = first; c <= last; c++, offset += 32) {
        uint8_t* wide = slot.wide.data() + c * 32;
        if (offset + 32 <= file.bytes.size())
            std::memcpy(wide, file.bytes.data() + offset, 32);
        else
            for (int i = 0; i < 32; i++) wide[i] = file.at(offset + i);
        for (int r = 0; r < 16; r++)
            slot.narrow[c * 16 + r] =
                static_cast<uint8_t>(odd_dots(wide[2 * r]) << 4 | odd_dots(wide[2 * r + 1]));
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

namespace {
// A row of the screen as ten 64-dot words (and two spare), the leftmost dot of a word in
// its top bit.
using DotRow = uint64_t[12];

// Each of the 8 dots of a byte widened to scale dots (scale 1..8), in the low 8 * scale
// bits, the first dot at the top.
struct WideDots {
    uint64_t of[9][256];
};
const WideDots& wide_dots() {
    static const WideDots table = [] {
        WideDots t{};
        for (int scale = 1; scale <= 8; scale++)
            for (int byte = 0; byte < 256; byte++)
                for (int d = 0; d < 8; d++)
                    if (byte & (0x80 >> d))
                        t.of[scale][byte] |= ((uint64_t{1} << scale) - 1)
                                             << (8 * scale - scale * (d + 1));
        return t;
    }();
    return table;
}

// Dots at..at + 16 * scale - 1 of a row take the 16 dots of bits (its top bit first),
// each widened to scale dots (scale 1..8).
void put_dots(DotRow& row, int at, uint16_t bits, int scale) {
    const WideDots& wide = wide_dots();
    const int half = 8 * scale; // bits of one byte widened
    const unsigned __int128 dots =
        static_cast<unsigned __int128>(wide.of[scale][bits >> 8]) << (128 - half) |
        static_cast<unsigned __int128>(wide.of[scale][bits & 0xFF]) << (128 - 2 * half);
    const uint64_t hi = static_cast<uint64_t>(dots >> 64), lo = static_cast<uint64_t>(dots);
    const int w = at / 64, o = at % 64;
    if (o == 0) {
        row[w] |= hi;
        row[w + 1] |= lo;
    } else {
        row[w] |= hi >> o;
        row[w + 1] |= hi << (64 - o) | lo >> o;
        row[w + 2] |= lo << (64 - o);
    }
}

// A word of dots in the byte order of a plane's row: its first eight dots first.
uint64_t plane_order(uint64_t dots) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(dots);
    return dots;
}

// The text wholly on the screen: no dot's box is cut at an edge and no two boxes meet,
// so the order they are filled in cannot matter. Each glyph row gives two masks across
// the screen row, the dots of colour A and of colour B, and each of its scale rows is
// written once a plane, eight bytes at a time.
void draw_scaled_on_screen(int x, int y, int scale, const char* text, size_t length,
                           const uint8_t* font) {
    const int first = x / 64, last = (x + 16 * scale * static_cast<int>(length) - 1) / 64;
    auto& page = graphics_memory.planes[graphics_memory.drawing_page];
    const int colour_a = display.text_colour_a, colour_b = display.text_colour_b;
    for (int r = 0; r < 16; r++) {
        DotRow dots_a, dots_b;
        for (int w = 0; w < 12; w++) dots_a[w] = dots_b[w] = 0;
        // Colour A where the dot's row and column add up to an even number.
        const uint16_t even = r % 2 == 0 ? 0xAAAA : 0x5555;
        int left = x;
        for (const char* t = text; *t; t++, left += 16 * scale) {
            const uint8_t* glyph = font + uint8_t(*t) * 32;
            const uint16_t bits = glyph[2 * r] << 8 | glyph[2 * r + 1];
            if (bits & even) put_dots(dots_a, left, bits & even, scale);
            if (bits & ~even) put_dots(dots_b, left, bits & ~even, scale);
        }
        uint64_t mask_a[10], mask_b[10];
        for (int w = first; w <= last; w++) {
            mask_a[w] = plane_order(dots_a[w]);
            mask_b[w] = plane_order(dots_b[w]);
        }
        for (int p = 0; p < 4; p++) {
            const uint64_t on_a = colour_a >> p & 1 ? ~uint64_t{0} : 0;
            const uint64_t on_b = colour_b >> p & 1 ? ~uint64_t{0} : 0;
            for (int row = y + r * scale, end = row + scale; row < end; row++) {
                uint8_t* bytes = page[p] + row * row_bytes;
                for (int w = first; w <= last; w++) {
                    uint64_t v;
                    std::memcpy(&v, bytes + 8 * w, 8);
                    v = (v & ~(mask_a[w] | mask_b[w])) | (mask_a[w] & on_a) | (mask_b[w] & on_b);
                    std::memcpy(bytes + 8 * w, &v, 8);
                }
            }
        }
    }
}
} // namespace

void draw_text_scaled(int16_t x, int16_t y, int16_t scale, const char* text) {
    if (display.font_slots.empty() || display.pictures_unseen) return;
    const uint8_t* font = display.font_slots[0].wide.data();
    const size_t length = std::strlen(text);
    if (scale >= 1 && scale <= 8 && x >= 0 && y >= 0 && length <= 40 &&
        x + 16 * scale * static_cast<int>(length) <= screen_width &&
        y + 16 * scale <= screen_height) {
        draw_scaled_on_screen(x, y, scale, text, length, font);
        return;
    }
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
// Cell text: row by row, plane by plane, with the tiles inverted on every row so that
// the dither alternates. Bytes off the screen are skipped. The glyphs of different
// characters never share a byte, so each row's bytes across the text are gathered
// first and every plane's row written in one pass; the tiles are inverted as often as
// the rows go by (sixteen times: back where they were).
void draw_cells(int left_byte, int top, const char* text, const uint8_t* font, int glyph_bytes) {
    int width = glyph_bytes / 16; // bytes a glyph row
    int mode = display.text_mode;
    if (mode > 2 || display.pictures_unseen) return;
    const int length = static_cast<int>(std::strlen(text));
    const int first = std::max(left_byte, 0), end = std::min(left_byte + length * width, row_bytes);
    if (first >= end) return; // the tiles: sixteen inversions, back where they were
    auto& page = graphics_memory.planes[graphics_memory.drawing_page];
    // The glyph bytes of every row across the screen row (none outside the text), and
    // which bytes the text covers; then each plane's row is written eight bytes at once.
    // Every byte from first to end is some character's; only the words at the two ends
    // have bytes outside, which are cleared first.
    alignas(8) uint8_t glyphs[16][row_bytes];
    const int first_word = first / 8, end_word = (end + 7) / 8;
    const uint64_t none = 0;
    for (auto& row : glyphs) {
        std::memcpy(row + 8 * first_word, &none, 8);
        std::memcpy(row + 8 * (end_word - 1), &none, 8);
    }
    alignas(8) uint8_t covered[row_bytes];
    for (int c = 8 * first_word; c < 8 * end_word; c++)
        covered[c] = c >= first && c < end ? 0xFF : 0x00;
    for (int column = left_byte, i = 0; i < length; i++, column += width) {
        if (column + width <= first || column >= end) continue;
        const uint8_t* glyph = font + uint8_t(text[i]) * glyph_bytes;
        if (column >= first && column + width <= end && width <= 2) {
            for (int r = 0; r < 16; r++) {
                glyphs[r][column] = glyph[r * width];
                if (width == 2) glyphs[r][column + 1] = glyph[r * width + 1];
            }
            continue;
        }
        for (int r = 0; r < 16; r++)
            for (int b = 0; b < width; b++)
                if (column + b >= first && column + b < end)
                    glyphs[r][column + b] = glyph[r * width + b];
    }
    for (int r = 0; r < 16; r++) {
        const int y = top + r;
        if (y < 0 || y >= screen_height) continue;
        for (int p = 0; p < 4; p++) {
            uint8_t tile = display.text_tiles[p];
            if (tile != 0x00 && tile != 0xFF && r % 2 == 0) tile = 0xFF - tile;
            const uint64_t tiles = tile * 0x0101010101010101u;
            uint8_t* row = page[p] + y * row_bytes;
            for (int w = first_word; w < end_word; w++) {
                uint64_t b, g, m;
                std::memcpy(&b, row + 8 * w, 8);
                std::memcpy(&g, glyphs[r] + 8 * w, 8);
                std::memcpy(&m, covered + 8 * w, 8);
                if (mode == 0)
                    b = (b & ~m) | (g & tiles & m);
                else if (mode == 1)
                    b = (b & ~m) | (~g & tiles & m);
                else
                    b = (b & ~g) | (g & tiles);
                std::memcpy(row + 8 * w, &b, 8);
            }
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
