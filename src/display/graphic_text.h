// Text on the graphics screen: the font slot read from the glyph file, text
// colours with their dither tiles, cell text at 16 and 8 dots and scaled text.
#pragma once
#include <cstdint>

constexpr int wide_font_bytes = 8192;   // 256 glyphs of 16 x 16 dots, 32 bytes each
constexpr int narrow_font_bytes = 4096; // 256 glyphs of 8 x 16 dots, 16 bytes each

// Allocates count font slots, zero-filled. 0 done (also for count <= 0), 1 no memory.
int16_t alloc_font(int16_t count);
// Reads glyphs into slot 0 and derives the narrow glyphs from the odd dots.
// -1 file cannot be opened, -2 header not accepted, else last code - first code.
int16_t load_font(const char* path);
// Colour A, colour B (a checkerboard dither) and the cell text mode: 0 opaque,
// 1 inverse, 2 transparent; any other mode makes cell text draw nothing.
void set_text_colours(int16_t colour_a, int16_t colour_b, int16_t mode);
// Wide glyphs at any pixel position, every dot a scale x scale box; clipped.
void draw_text_scaled(int16_t x, int16_t y, int16_t scale, const char* text);
// Wide glyphs into the 16 x 16 cells (column + i, row); column 0..39, row 0..24.
void draw_text_16(int16_t column, int16_t row, const char* text);
// Narrow glyphs into the 8 x 16 cells (column + i, row); column 0..79, row 0..24.
void draw_text_8(int16_t column, int16_t row, const char* text);
