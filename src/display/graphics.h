// The graphics screen: two pages of four bit planes, lines, boxes, page copies and
// the palette with its fades. Everything draws into the drawing page.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A palette table: 16 entries of red, green, blue, levels 0..15.
constexpr int palette_table_bytes = 48;
extern const uint8_t default_palette[palette_table_bytes];
extern const uint8_t game_palette[palette_table_bytes];
extern const uint8_t title_palette[palette_table_bytes];
extern const uint8_t opening_palette[palette_table_bytes];

// Word masks as stored (low byte = left 8 pixels), indexed by x mod 16.
extern const uint16_t left_edge_masks[16];  // pixels m..15 set
extern const uint16_t right_edge_masks[16]; // pixels 0..m set

void graphics_on();
void graphics_off();
void show_page(int16_t page);
void draw_to_page(int16_t page);
void clear_drawing_page();
void clear_pages();
// Copies page src into page dst plane by plane; dst is the drawing page after. Result 0.
int16_t copy_page(int16_t src, int16_t dst);

void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
// The line drawn into page 1 and then into page 0, with page 0 the drawing page
// afterwards (the line is worked out once).
void draw_line_pages_1_and_0(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
// A byte of a page and the pixels of it that a drawing covers.
struct ByteMask {
    uint16_t offset; // in a plane, 0 .. 31999
    uint8_t pixels;
};
// The bytes the line covers, appended to out (the pixels draw_line would colour).
void line_byte_masks(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::vector<ByteMask>& out);
// The pixels set in masks (rows * 80 bytes, laid out as a plane's rows first_row on)
// take the colour on page 1 and on page 0, with page 0 the drawing page afterwards:
// what draw_line_pages_1_and_0 leaves for lines of that colour covering those pixels.
void colour_rows_pages_1_and_0(const uint8_t* masks, int first_row, int rows, int16_t colour);
// Top-left and bottom-right corner, both included.
void fill_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
// Two opposite corners in any order.
void fill_box_sorted(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);

void set_palette(const uint8_t* table);
void set_palette_entry(int16_t index, int16_t red, int16_t green, int16_t blue);
void fade_in(const uint8_t* table);  // 16 steps of two frames each, up to the table
void fade_out(const uint8_t* table); // 16 steps down to black
void palette_black();
