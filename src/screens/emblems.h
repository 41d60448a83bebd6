// The two emblems of the opening: the shrinking one in emblem units, scaled down
// frame by frame, and the final one in canvas dots around the canvas centre.
#pragma once
#include <cstdint>

// Columns x1..x2 and rows y1..y2.
struct EmblemBox {
    int16_t x1, x2, y1, y2;
};
// The edge at row ya runs from xa1 to xa2, the edge at row yb from xb1 to xb2.
struct EmblemTrapezoid {
    int16_t xa1, xa2, xb1, xb2, ya, yb;
};

constexpr int shrinking_box_count = 2;
constexpr int shrinking_trapezoid_count = 7;
constexpr int final_box_count = 9;
constexpr int final_trapezoid_count = 7;

// The ringed ball: emblem units, multiples of 2048 within -24576..16384.
extern const EmblemBox shrinking_boxes[shrinking_box_count];
extern const EmblemTrapezoid shrinking_trapezoids[shrinking_trapezoid_count];
// The house's winged G: dots from the canvas centre, x -288..293, y -80..85.
extern const EmblemBox final_boxes[final_box_count];
extern const EmblemTrapezoid final_trapezoids[final_trapezoid_count];
