// Pages, boxes, lines, page copies and the palette over the graphics memory; all
// box and line pixels go through the word and byte colour writes.
#include "graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "display_state.h"
#include "hardware/graphics_memory.h"
#include "machine/waits.h"

// clang-format off
const uint8_t default_palette[palette_table_bytes] = {
    0, 0, 0,    0, 0, 15,   15, 0, 0,   15, 0, 15,  0, 15, 0,   0, 15, 15,  15, 15, 0,  15, 15, 15,
    0, 0, 0,    0, 0, 15,   15, 0, 0,   15, 0, 15,  0, 15, 0,   0, 15, 15,  15, 15, 0,  15, 15, 15,
};
const uint8_t game_palette[palette_table_bytes] = {
    0, 4, 2,    0, 8, 4,    13, 14, 15, 8, 12, 15,  15, 8, 12,  1, 3, 8,    2, 4, 11,   3, 6, 14,
    8, 2, 2,    11, 3, 3,   14, 5, 5,   3, 0, 6,    5, 0, 9,    7, 0, 12,   15, 13, 7,  7, 15, 13,
};
const uint8_t title_palette[palette_table_bytes] = {
    0, 3, 0,    0, 4, 0,    0, 5, 9,    5, 6, 13,   7, 8, 15,   8, 11, 15,  11, 13, 14, 15, 15, 15,
    6, 8, 8,    11, 9, 1,   12, 10, 2,  13, 2, 9,   14, 4, 10,  15, 6, 11,  2, 15, 12,  10, 10, 10,
};
const uint8_t opening_palette[palette_table_bytes] = {
    15, 15, 15, 15, 5, 0,   15, 15, 15, 15, 5, 0,   0, 15, 0,   0, 15, 15,  15, 15, 0,  15, 15, 15,
    0, 0, 0,    15, 5, 0,   15, 15, 15, 15, 5, 0,   0, 15, 0,   0, 15, 15,  15, 15, 0,  0, 0, 0,
};

const uint16_t left_edge_masks[16] = {
    0xFFFF, 0xFF7F, 0xFF3F, 0xFF1F, 0xFF0F, 0xFF07, 0xFF03, 0xFF01,
    0xFF00, 0x7F00, 0x3F00, 0x1F00, 0x0F00, 0x0700, 0x0300, 0x0100,
};
const uint16_t right_edge_masks[16] = {
    0x0080, 0x00C0, 0x00E0, 0x00F0, 0x00F8, 0x00FC, 0x00FE, 0x00FF,
    0x80FF, 0xC0FF, 0xE0FF, 0xF0FF, 0xF8FF, 0xFCFF, 0xFEFF, 0xFFFF,
};
// clang-format on

namespace {
constexpr int max_x = screen_width - 1;
constexpr int max_y = screen_height - 1;
// The eight standard colours of the digital palette.
constexpr uint8_t standard_colours[8] = {0, 1, 2, 3, 4, 5, 6, 7};

// One byte of a plane under a mask: the bits set in it take the plane's colour bit.
inline void mask_byte(uint8_t& b, uint8_t mask, bool on) {
    b = on ? b | mask : b & ~mask;
}

// Rows y1..y2 from x1 to x2, all already on the screen and in order: the edge words
// under their masks, the whole words between them a plane's run of bytes at once
// (the pixels are those of a word at a time).
void fill_clamped(int x1, int y1, int x2, int y2, int colour) {
    if (display.pictures_unseen) return;
    int w1 = x1 / 16, w2 = x2 / 16;
    uint16_t left = left_edge_masks[x1 % 16], right = right_edge_masks[x2 % 16];
    if (w1 == w2) left &= right;
    const int middle = 2 * (w1 + 1), middle_bytes = w1 == w2 ? 0 : 2 * (w2 - w1 - 1);
    auto& page = graphics_memory.planes[graphics_memory.drawing_page];
    const int first = 2 * w1, bytes = 2 * (w2 - w1 + 1);
    if (bytes <= 8) {
        // A narrow box (a field square, a dot of big text): each row of a plane is one
        // read, mask and write of the eight bytes around it, inside the row. The masks
        // are laid out as the bytes are, so the host's byte order does not matter.
        const int at = std::min(first, row_bytes - 8), k = first - at;
        uint8_t mask_bytes[8] = {};
        mask_bytes[k] = left & 0xFF;
        mask_bytes[k + 1] = left >> 8;
        if (w1 != w2) {
            std::memset(mask_bytes + k + 2, 0xFF, middle_bytes);
            mask_bytes[k + bytes - 2] = right & 0xFF;
            mask_bytes[k + bytes - 1] = right >> 8;
        }
        uint64_t mask;
        std::memcpy(&mask, mask_bytes, sizeof mask);
        for (int p = 0; p < 4; p++) {
            const uint64_t set = colour >> p & 1 ? mask : 0;
            uint8_t* row = page[p] + y1 * row_bytes + at;
            for (int y = y1; y <= y2; y++, row += row_bytes) {
                uint64_t v;
                std::memcpy(&v, row, sizeof v);
                v = (v & ~mask) | set;
                std::memcpy(row, &v, sizeof v);
            }
        }
        return;
    }
    if (left == 0xFFFF && right == 0xFFFF) {
        // Whole words only: each row's bytes in one run, and whole rows in one block.
        for (int p = 0; p < 4; p++) {
            const uint8_t fill = colour >> p & 1 ? 0xFF : 0x00;
            if (bytes == row_bytes)
                std::memset(page[p] + y1 * row_bytes, fill, (y2 - y1 + 1) * row_bytes);
            else
                for (int y = y1; y <= y2; y++)
                    std::memset(page[p] + y * row_bytes + first, fill, bytes);
        }
        return;
    }
    for (int p = 0; p < 4; p++) {
        const bool on = colour >> p & 1;
        for (int y = y1; y <= y2; y++) {
            uint8_t* row = page[p] + y * row_bytes;
            mask_byte(row[2 * w1], left & 0xFF, on);
            mask_byte(row[2 * w1 + 1], left >> 8, on);
            if (w1 == w2) continue;
            std::memset(row + middle, on ? 0xFF : 0x00, middle_bytes);
            mask_byte(row[2 * w2], right & 0xFF, on);
            mask_byte(row[2 * w2 + 1], right >> 8, on);
        }
    }
}

int outcode(int x, int y) {
    int code = 0;
    if (x < 0) code |= 1;
    if (x > max_x) code |= 2;
    if (y > max_y) code |= 4;
    if (y < 0) code |= 8;
    return code;
}

// Moves (x, y) onto the boundary named by the first set bit of its outcode, in the
// order 8, 4, 1, 2, along the line to (xo, yo); returns the new outcode. With
// 16-bit ends the product fits 32 bits, as on the machine; the quotient truncates.
int clip_point(int& x, int& y, int code, int xo, int yo) {
    if (code & 12) {
        int edge = code & 8 ? 0 : max_y;
        x += static_cast<int>(int64_t(edge - y) * (xo - x) / (yo - y));
        y = edge;
    } else {
        int edge = code & 1 ? 0 : max_x;
        y += static_cast<int>(int64_t(edge - x) * (yo - y) / (xo - x));
        x = edge;
    }
    return outcode(x, y);
}

// Cohen-Sutherland with at most four clips, P1, P2, P1, P2. False: nothing to draw.
bool clip_line(int& x1, int& y1, int& x2, int& y2) {
    int c1 = outcode(x1, y1), c2 = outcode(x2, y2);
    for (int step = 0;; step++) {
        if (c1 & c2) return false;
        if (!(c1 | c2)) return true;
        if (step == 4) return false;
        if (step % 2 == 0) {
            if (c1) c1 = clip_point(x1, y1, c1, x2, y2);
        } else {
            if (c2) c2 = clip_point(x2, y2, c2, x1, y1);
        }
    }
}
} // namespace

void graphics_on() {
    gfx_set_drawing_page(0);
    gfx_set_shown_page(0);
    gfx_set_analog_mode(true);
    clear_drawing_page();
    set_palette(default_palette);
    gfx_set_line_doubled(false); // 640 x 400 colour display
    gfx_set_analog_mode(true);
    gfx_set_display(true);
}

void graphics_off() {
    gfx_set_display(false);
    gfx_set_analog_mode(false);
    gfx_set_analog_mode(true);
    gfx_set_drawing_page(0);
    gfx_set_shown_page(0);
    clear_drawing_page();
    set_palette(default_palette);
    gfx_set_analog_mode(false);
    gfx_set_digital_palette(standard_colours);
}

void show_page(int16_t page) {
    gfx_set_shown_page(page);
}
void draw_to_page(int16_t page) {
    gfx_set_drawing_page(page);
}

void clear_drawing_page() {
    gfx_clear_drawing_page();
}

void clear_pages() {
    draw_to_page(1);
    clear_drawing_page();
    draw_to_page(0);
    clear_drawing_page();
}

int16_t copy_page(int16_t src, int16_t dst) {
    int planes = has_fourth_plane ? 4 : 3;
    std::unique_ptr<uint8_t[]> block;
    if (!display.no_free_memory) block.reset(new (std::nothrow) uint8_t[plane_bytes]);
    if (block) {
        for (int p = 0; p < planes; p++) {
            draw_to_page(src);
            std::memcpy(block.get(), drawing_plane(p), plane_bytes);
            draw_to_page(dst);
            std::memcpy(drawing_plane(p), block.get(), plane_bytes);
        }
        return 0;
    }
    // No block to be had: one row at a time through a buffer of our own.
    uint8_t row[row_bytes];
    for (int p = 0; p < planes; p++) {
        for (int y = 0; y < screen_height; y++) {
            draw_to_page(src);
            std::memcpy(row, drawing_plane(p) + y * row_bytes, row_bytes);
            draw_to_page(dst);
            std::memcpy(drawing_plane(p) + y * row_bytes, row, row_bytes);
        }
    }
    draw_to_page(dst);
    return 0;
}

namespace {
// The bytes a line covers, each with the mask of its pixels there, handed to put.
// Every pixel of a line takes the same colour, so the pixels that fall in one byte are
// gathered and the byte written once, in whatever order.
template <class Put> void line_bytes(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Put&& put) {
    if (y1 == y2) { // a row from a to b, as one row of fill_box
        int a = std::min(x1, x2), b = std::max(x1, x2);
        if (a > max_x || b < 0 || y1 < 0 || y1 > max_y) return;
        a = std::max(a, 0);
        b = std::min(b, max_x);
        const int row = y1 * row_bytes;
        if (a / 8 == b / 8) {
            put(row + a / 8, static_cast<uint8_t>((0xFF >> (a % 8)) & (0xFF << (7 - b % 8))));
            return;
        }
        put(row + a / 8, static_cast<uint8_t>(0xFF >> (a % 8)));
        for (int i = a / 8 + 1; i < b / 8; i++) put(row + i, uint8_t{0xFF});
        put(row + b / 8, static_cast<uint8_t>(0xFF << (7 - b % 8)));
        return;
    }
    int ax = x1, ay = y1, bx = x2, by = y2;
    if (!clip_line(ax, ay, bx, by)) return;
    if (bx < ax) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    int dx = bx - ax, dy = std::abs(by - ay);
    int s = by > ay ? 1 : -1;
    int at = -1;
    uint8_t mask = 0;
    auto pixel = [&](int x, int y) {
        const int offset = y * row_bytes + x / 8;
        if (offset != at) {
            if (mask) put(at, mask);
            at = offset;
            mask = 0;
        }
        mask |= 0x80 >> (x % 8);
    };
    if (dx > dy) {
        uint32_t m = (static_cast<uint32_t>(dy) << 16) / dx;
        for (int k = 0; k <= dx; k++) pixel(ax + k, ay + s * int((32768 + k * m) >> 16));
    } else if (dy > dx) {
        uint32_t m = (static_cast<uint32_t>(dx) << 16) / dy;
        for (int k = 0; k <= dy; k++) pixel(ax + int((32768 + k * m) >> 16), ay + s * k);
    } else {
        for (int k = 0; k <= dx; k++) pixel(ax + k, ay + s * k);
    }
    if (mask) put(at, mask);
}

// The pixels of mask at offset take the colour in all four planes of a page.
inline void colour_page_byte(int page, int offset, uint8_t mask, int colour) {
    for (int p = 0; p < 4; p++) {
        uint8_t& b = graphics_memory.planes[page][p][offset];
        b = (colour >> p & 1) ? b | mask : b & ~mask;
    }
}
} // namespace

void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    if (display.pictures_unseen) return;
    line_bytes(x1, y1, x2, y2, [colour](int offset, uint8_t mask) {
        colour_page_byte(graphics_memory.drawing_page, offset, mask, colour);
    });
}

void draw_line_pages_1_and_0(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    draw_to_page(1);
    draw_to_page(0);
    if (display.pictures_unseen) return;
    line_bytes(x1, y1, x2, y2, [colour](int offset, uint8_t mask) {
        colour_page_byte(1, offset, mask, colour);
        colour_page_byte(0, offset, mask, colour);
    });
}

void line_byte_masks(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::vector<ByteMask>& out) {
    line_bytes(x1, y1, x2, y2, [&out](int offset, uint8_t mask) {
        out.push_back({static_cast<uint16_t>(offset), mask});
    });
}

void colour_rows_pages_1_and_0(const uint8_t* masks, int first_row, int rows, int16_t colour) {
    draw_to_page(1);
    draw_to_page(0);
    if (display.pictures_unseen) return;
    const size_t words = static_cast<size_t>(rows) * row_bytes / 8;
    for (int page : {1, 0})
        for (int p = 0; p < 4; p++) {
            uint8_t* d = graphics_memory.planes[page][p] + first_row * row_bytes;
            const bool on = colour >> p & 1;
            for (size_t i = 0; i < words; i++) {
                uint64_t w, m;
                std::memcpy(&w, d + 8 * i, 8);
                std::memcpy(&m, masks + 8 * i, 8);
                w = on ? w | m : w & ~m;
                std::memcpy(d + 8 * i, &w, 8);
            }
        }
}

void fill_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    if (y1 > max_y) return;
    if (y1 < 0) y1 = 0;
    if (y2 < y1) return;
    if (y2 > max_y) y2 = max_y;
    if (x1 > max_x) return;
    if (x1 < 0) x1 = 0;
    if (x2 < x1) return;
    if (x2 > max_x) x2 = max_x;
    fill_clamped(x1, y1, x2, y2, colour);
}

void fill_box_sorted(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x1 > max_x || x2 < 0 || y1 > max_y || y2 < 0) return;
    fill_clamped(std::max<int>(x1, 0), std::max<int>(y1, 0), std::min<int>(x2, max_x),
                 std::min<int>(y2, max_y), colour);
}

void set_palette(const uint8_t* table) {
    for (int i = 0; i < 16; i++)
        set_palette_entry(i, table[3 * i], table[3 * i + 1], table[3 * i + 2]);
}

void set_palette_entry(int16_t index, int16_t red, int16_t green, int16_t blue) {
    gfx_set_analog_entry(index & 15, red, green, blue);
}

namespace {
void palette_at_level(const uint8_t* table, int level) {
    for (int i = 0; i < 16; i++)
        set_palette_entry(i, std::min<int>(table[3 * i], level),
                          std::min<int>(table[3 * i + 1], level),
                          std::min<int>(table[3 * i + 2], level));
}
} // namespace

void fade_in(const uint8_t* table) {
    for (int level = 0; level <= 15; level++) {
        wait_frames(2);
        palette_at_level(table, level);
    }
}

void fade_out(const uint8_t* table) {
    for (int level = 15; level >= 0; level--) {
        wait_frames(2);
        palette_at_level(table, level);
    }
}

void palette_black() {
    for (int i = 0; i < 16; i++) set_palette_entry(i, 0, 0, 0);
}
