// Graphics memory as the game addresses it: two pages of four bit planes, the
// drawing and shown page, display mode and the analog and digital palettes.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int screen_width = 640;
constexpr int screen_height = 400;
constexpr int plane_bytes = 32000; // 80 bytes a row, 400 rows
constexpr int row_bytes = 80;

struct GraphicsMemory {
    // planes[page][plane]: plane 0 blue, 1 red, 2 green, 3 the fourth plane.
    // Pixel (x, y) is bit 7 - x % 8 of byte y * 80 + x / 8.
    uint8_t planes[2][4][plane_bytes];
    uint8_t drawing_page;          // the page CPU access reaches
    uint8_t shown_page;            // the page on the display
    bool display_on;               // graphics display started
    bool analog_mode;              // 16-colour mode with the analog palette; else 8 colours
    bool line_doubled;             // 640x200 mode: each of the first 200 rows fills two screen rows
    uint8_t analog_palette[16][3]; // red, green, blue, 0..15
    uint8_t digital_palette[8];    // 3 bits a colour: bit 0 blue, bit 1 red, bit 2 green
};

extern GraphicsMemory graphics_memory;

// Power-on state: both pages cleared, page 0 shown and drawn, display off,
// 8-colour mode with the standard eight colours.
void graphics_memory_reset();

// The host's way to tell which of count 4 KB pages from first (on a page boundary) the
// process has never had: untouched[i] for page i. Such a page reads as zero without
// being written, and a write would make the kernel hand out a fresh page. False when
// it cannot tell; then every page counts as one in use.
using UntouchedPages = bool (*)(const void* first, size_t count, bool* untouched);
// Set by the host at power-on; nullptr (the default): every page counts as in use.
void graphics_memory_set_page_query(UntouchedPages query);
// Bytes of the planes made zero as memset makes them; the pages of them the process has
// never had read as zero already and are left alone, so that clearing memory that was
// never drawn on costs no fresh pages.
void gfx_zero(uint8_t* bytes, size_t n);
// Whether bytes of the planes are all zero, without reading the pages never had.
bool gfx_is_zero(const uint8_t* bytes, size_t n);
// The drawing page's four planes cleared (gfx_zero).
void gfx_clear_drawing_page();

// The four planes of the drawing page.
inline uint8_t* drawing_plane(int plane) {
    return graphics_memory.planes[graphics_memory.drawing_page][plane];
}
// Colour number 0..15 of a pixel on a page.
uint8_t page_pixel(int page, int x, int y);

// The machine has the fourth plane (BIOS byte 0000:054C, bit 2).
constexpr bool has_fourth_plane = true;

// Port-level operations the display code uses; each counts as activity.
void gfx_set_drawing_page(int page);
void gfx_set_shown_page(int page);
void gfx_set_display(bool on);
void gfx_set_analog_mode(bool analog);
void gfx_set_line_doubled(bool doubled);
void gfx_set_analog_entry(int index, int red, int green, int blue);
void gfx_set_digital_palette(const uint8_t colours[8]);

// The colour (0xRRGGBB) each colour number shows as in the present mode and palette.
void gfx_colours(uint32_t colour[16]);
// The picture the display shows now: 640x400 pixels of 0xRRGGBB, graphics only.
void gfx_render_shown_page(uint32_t* rgb);
// The same for picture rows first_row..end_row - 1 only, into their place in rgb.
void gfx_render_rows(uint32_t* rgb, int first_row, int end_row);
