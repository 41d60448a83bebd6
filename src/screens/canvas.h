// The opening's canvas of 640 x 200 dots and its two shapes, a box and a trapezoid,
// written into plane 0 a word at a time through the graphic charger as it is set.
#pragma once
#include <cstdint>

constexpr int16_t canvas_width = 640;
constexpr int16_t canvas_height = 200;
constexpr int canvas_plane_bytes = 16000; // 200 rows of 80 bytes

// Columns x1..x2 of rows y1..y2, all included; clipped to the canvas. The end words
// carry their edge masks: with the charger off they replace all 16 dots of plane 0,
// with it on only their 1 bits take the tile colour.
void canvas_fill_box(int16_t x1, int16_t x2, int16_t y1, int16_t y2);
// The edge at row ya from xa1 to xa2 and the edge at row yb from xb1 to xb2, filled
// between the two slanted sides, rows cut at 0 and 199 along the sides.
void canvas_fill_trapezoid(int16_t ya, int16_t xa1, int16_t xa2, int16_t yb, int16_t xb1,
                           int16_t xb2);
