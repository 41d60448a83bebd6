// Graphics memory and the display's mode and palette state; the shown page is
// turned into a picture through the palette once a frame by the host.
#include "graphics_memory.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "clock.h"

// On a page boundary, so that its planes' pages are its own: a zero-initialised record
// lies in the program's zero-filled memory, whose pages the process has only once it
// writes them (or reads them).
alignas(4096) GraphicsMemory graphics_memory;

namespace {
// The standard eight colours of the digital palette, as the BIOS sets them.
constexpr uint8_t standard_digital[8] = {0, 1, 2, 3, 4, 5, 6, 7};

constexpr size_t page_size = 4096;
constexpr size_t plane_pages = (sizeof graphics_memory.planes + page_size - 1) / page_size;
static_assert(plane_pages <= 64);
static_assert(offsetof(GraphicsMemory, planes) == 0);

UntouchedPages page_query = nullptr;
// Bit i: page i of the planes is known to be in use. The process keeps a page once it
// has it, so only the others are ever asked about.
uint64_t pages_in_use = 0;

uint8_t* planes_start() {
    return &graphics_memory.planes[0][0][0];
}

// Of pages first..last of the planes, those the process has never had (a mask).
uint64_t untouched_pages(size_t first, size_t last) {
    uint64_t asked = 0;
    for (size_t i = first; i <= last; i++)
        if (!(pages_in_use >> i & 1)) asked |= uint64_t{1} << i;
    if (!asked) return 0;
    bool untouched[64];
    if (!page_query ||
        !page_query(planes_start() + first * page_size, last - first + 1, untouched)) {
        pages_in_use |= asked;
        return 0;
    }
    uint64_t result = 0;
    for (size_t i = first; i <= last; i++) {
        if (!(asked >> i & 1)) continue;
        if (untouched[i - first])
            result |= uint64_t{1} << i;
        else
            pages_in_use |= uint64_t{1} << i;
    }
    return result;
}

// The part of bytes[0..n) on each page of the planes, with whether the page was never had.
template <typename Each> void for_each_page_part(const uint8_t* bytes, size_t n, Each each) {
    if (n == 0) return;
    const size_t start = static_cast<size_t>(bytes - planes_start()), end = start + n;
    const uint64_t untouched = untouched_pages(start / page_size, (end - 1) / page_size);
    for (size_t at = start; at < end;) {
        const size_t page = at / page_size, stop = std::min(end, (page + 1) * page_size);
        each(at, stop - at, (untouched >> page & 1) != 0);
        at = stop;
    }
}
} // namespace

void graphics_memory_set_page_query(UntouchedPages query) {
    page_query = query;
    pages_in_use = 0;
}

void gfx_zero(uint8_t* bytes, size_t n) {
    for_each_page_part(bytes, n, [](size_t at, size_t count, bool untouched) {
        if (!untouched) std::memset(planes_start() + at, 0, count);
    });
}

bool gfx_is_zero(const uint8_t* bytes, size_t n) {
    bool zero = true;
    for_each_page_part(bytes, n, [&](size_t at, size_t count, bool untouched) {
        if (untouched || !zero) return;
        const uint8_t* p = planes_start() + at;
        for (size_t i = 0; i < count; i++)
            if (p[i]) {
                zero = false;
                return;
            }
    });
    return zero;
}

void gfx_clear_drawing_page() {
    gfx_zero(drawing_plane(0), sizeof graphics_memory.planes[0]);
}

void graphics_memory_reset() {
    gfx_zero(planes_start(), sizeof graphics_memory.planes);
    std::memset(reinterpret_cast<uint8_t*>(&graphics_memory) + sizeof graphics_memory.planes, 0,
                sizeof graphics_memory - sizeof graphics_memory.planes);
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
