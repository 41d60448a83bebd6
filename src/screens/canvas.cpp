// The canvas shapes of the opening. The trapezoid's sides are stepped row by row
// with integer error terms, so nothing is divided inside the row loop.
#include "canvas.h"

#include <algorithm>
#include <cstdlib>

#include "display/charger.h"
#include "display/graphics.h"
#include "hardware/graphics_memory.h"

namespace {
constexpr int max_x = canvas_width - 1;
constexpr int max_y = canvas_height - 1;

// Row y from x1 to x2, both on the canvas and in order.
void span(int y, int x1, int x2) {
    int w1 = x1 / 16, w2 = x2 / 16;
    uint16_t left = left_edge_masks[x1 % 16], right = right_edge_masks[x2 % 16];
    int row = y * row_bytes;
    if (w1 == w2) {
        plane_write_word(0, row + 2 * w1, left & right);
        return;
    }
    plane_write_word(0, row + 2 * w1, left);
    for (int w = w1 + 1; w < w2; w++) plane_write_word(0, row + 2 * w, 0xFFFF);
    plane_write_word(0, row + 2 * w2, right);
}

// One slanted side: its upper and lower point, then the stepping state.
struct Side {
    int x_upper, x_lower;
    int x, dx, dy, step, e;
};

// The side's x at row 0 and at row 199 where it reaches past them. Worked in 32 bits:
// the cut lies between the side's two ends, so it always fits their range.
void clip_side(Side& s, int& y_upper, int& y_lower) {
    int yu = y_upper, yl = y_lower;
    if (yu < 0) {
        s.x_upper = s.x_lower + (s.x_lower - s.x_upper) * yl / (yu - yl);
        yu = 0;
    }
    if (yl > max_y) {
        s.x_lower = s.x_upper + (s.x_lower - s.x_upper) * (max_y - yu) / (yl - yu);
        yl = max_y;
    }
    y_upper = yu;
    y_lower = yl;
}

void start_side(Side& s, int dy) {
    s.x = s.x_upper;
    s.dy = dy;
    s.dx = s.x_lower - s.x_upper;
    s.step = s.dx > 0 ? 1 : s.dx < 0 ? -1 : 0;
    s.e = -dy;
}

void advance_side(Side& s) {
    s.e += 2 * std::abs(s.dx);
    while (s.e >= 0) {
        s.e -= 2 * s.dy;
        s.x += s.step;
    }
}
} // namespace

void canvas_fill_box(int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
    if (y1 > max_y || x1 > max_x) return;
    if (y1 < 0) y1 = 0;
    if (x1 < 0) x1 = 0;
    if (y2 < y1 || x2 < x1) return;
    if (y2 > max_y) y2 = max_y;
    if (x2 > max_x) x2 = max_x;
    for (int y = y1; y <= y2; y++) span(y, x1, x2);
}

void canvas_fill_trapezoid(int16_t ya, int16_t xa1, int16_t xa2, int16_t yb, int16_t xb1,
                           int16_t xb2) {
    const int widest_left = std::min({xa1, xa2, xb1, xb2});
    const int widest_right = std::max({xa1, xa2, xb1, xb2});
    if (ya > yb) {
        std::swap(ya, yb);
        std::swap(xa1, xb1);
        std::swap(xa2, xb2);
    }
    if (xa1 > xa2) std::swap(xa1, xa2);
    if (xb1 > xb2) std::swap(xb1, xb2);
    if ((xa1 > max_x && xb1 > max_x) || (xa2 < 0 && xb2 < 0) || yb < 0 || ya > max_y) return;

    Side left{xa1, xb1, 0, 0, 0, 0, 0}, right{xa2, xb2, 0, 0, 0, 0, 0};
    int y_upper = ya, y_lower = yb;
    clip_side(left, y_upper, y_lower);
    y_upper = ya;
    y_lower = yb;
    clip_side(right, y_upper, y_lower);

    if (y_upper == y_lower) {
        span(y_upper, std::clamp(widest_left, 0, max_x), std::clamp(widest_right, 0, max_x));
        return;
    }
    start_side(left, y_lower - y_upper);
    start_side(right, y_lower - y_upper);
    for (int y = y_upper; y <= y_lower; y++) {
        int x1 = left.x, x2 = right.x;
        advance_side(left);
        advance_side(right);
        if (x1 > max_x || x2 < 0) continue;
        x1 = std::max(x1, 0);
        x2 = std::min(x2, max_x);
        if (x1 <= x2) span(y, x1, x2);
    }
}
